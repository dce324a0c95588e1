/*
 * Tests for element editing on the editing fixture's small network. A property-window callback is
 * registered for every code from 1 to 150, recording the code and the object current when it runs,
 * so a test sees which window opened and on what. ObservingUserInterface wraps the scripted
 * interface, forwarding every call and running a hook just before each message box, which lets a
 * test inspect the drawing while the box is up. The tests cover the kind table, the duplicate
 * warning with its temporary highlight, and symbol changes by selection, for a whole kind and from
 * a picture file.
 */
#include "core/editing/ElementEditing.h"

#include "core/editing/EditingFixture.h"
#include "core/editing/Reaches.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <vector>

namespace ombreval::editing {
namespace {

using ::testing::ElementsAre;
using canvas::Handle;
using testing::EditingFixture;

// The scripted port, with a look at the drawing while a box is shown.
class ObservingUserInterface final : public ui::UserInterface {
 public:
  // Holds a reference only: the scripted interface must outlive the observer.
  explicit ObservingUserInterface(ui::ScriptedUserInterface& scripted) : scripted_(scripted) {}
  // Runs before each message box is forwarded, while the drawing still shows whatever the caller
  // set up for the box.
  std::function<void()> whileShown;

  ui::MessageAnswer messageBox(const QString& text, const QString& title, ui::MessageIcon icon,
                               ui::MessageButtons buttons) override {
    if (whileShown) whileShown();
    return scripted_.messageBox(text, title, icon, buttons);
  }
  // Every other call is passed on unchanged, so scripted answers and recorded texts stay in the
  // fixture's ui.
  std::optional<QString> askText(const QString& p, const QString& t, const QString& d) override {
    return scripted_.askText(p, t, d);
  }
  std::optional<QString> openFileDialog(const ui::FileDialogRequest& r) override {
    return scripted_.openFileDialog(r);
  }
  std::optional<QString> saveFileDialog(const ui::FileDialogRequest& r) override {
    return scripted_.saveFileDialog(r);
  }
  std::optional<QString> chooseFolder(const QString& t, const QString& s) override {
    return scripted_.chooseFolder(t, s);
  }
  std::optional<std::uint32_t> chooseColour(std::uint32_t c) override {
    return scripted_.chooseColour(c);
  }
  std::optional<ui::FontChoice> chooseFont(const ui::FontChoice& f) override {
    return scripted_.chooseFont(f);
  }
  void showListing(const QString& t, const QString& x) override { scripted_.showListing(t, x); }
  void beep() override { scripted_.beep(); }
  void showStatus(const QString& text) override { scripted_.showStatus(text); }
  void showProgress(int value) override { scripted_.showProgress(value); }

 private:
  ui::ScriptedUserInterface& scripted_;
};

class ElementEditingTest : public EditingFixture {
 protected:
  ElementEditingTest() {
    // Codes 1 to 150 all have a window here, so a window that does not open in a test is refused
    // by KindHasPropertyWindow, not missing from the registry.
    for (int code = 1; code <= 150; ++code) {
      ctx.windows.SetPropertyWindow(code, [this, code] {
        opened.push_back(code);
        // The current object at opening time, checked against the edited element.
        openedOn.push_back(canvas.CurrentObject());
      });
    }
  }
  std::vector<int> opened;
  std::vector<Handle> openedOn;
  Handle n1 = AddNode("N1", 0, 0);
  Handle n2 = AddNode("N2", 1000, 0);
};

TEST_F(ElementEditingTest, EachKindOpensItsWindowOrNone) {
  // A node: no window and, because it returns first, no status text.
  EditSelectedElement(ctx, canvas, n1);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(ui.statusTexts.empty());
  struct Row {
    const char* code;
    bool window;
  };
  // Each row is a fresh object with its own Id, so no duplicate box interferes; 15 and 17 in the
  // gaps and 21 and 100 beyond the table open nothing but still show their label.
  const Row rows[] = {{"1", true},   {"3", true},   {"8", true},   {"12", true},
                      {"14", true},  {"16", true},  {"15", false}, {"17", false},
                      {"21", false}, {"100", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    opened.clear();
    // Cleared per row so the status list holds only this row's label.
    ui.clear();
    const std::string label = std::string("Elt ") + row.code;
    const Handle h = AddObject({0, 0, 10, 10}, {{"Id", label}, {"libell", label},
                                                {"iName", row.code}, {"iGroup", "1"}});
    EditSelectedElement(ctx, canvas, h);
    EXPECT_EQ(opened.size(), row.window ? 1u : 0u);
    if (row.window) {
      EXPECT_EQ(openedOn.back(), h);
    }
    EXPECT_THAT(ui.statusTexts, ElementsAre(QString::fromStdString(label)));
  }
}

TEST_F(ElementEditingTest, DuplicatesAreReportedBeforeTheWindowOpens) {
  // Two basins of kind 10 and a link, all with the Id Rs_4, give a count of 3.
  const Handle basin = AddOnNode(n1, "Rs_4", "10", "3");
  AddOnNode(n2, "Rs_4", "10", "3");
  AddLink(n1, n2, "Rs_4", "5");
  EditSelectedElement(ctx, canvas, basin);
  const auto boxes = ui.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Il y a 3 doublon(s) pour Rs_4");
  EXPECT_EQ(boxes[0].title, "Edition d'élément");
  EXPECT_EQ(boxes[0].buttons, ui::MessageButtons::Ok);
  // The window still opens after the box, on the edited basin rather than on a duplicate.
  EXPECT_THAT(opened, ElementsAre(10));
  EXPECT_EQ(openedOn.back(), basin);
  // The three duplicates stay selected after the edit.
  EXPECT_EQ(canvas.SelectedCount(), 3u);
}

TEST_F(ElementEditingTest, DuplicateCollectorsAreYellowDuringTheBoxOnly) {
  // Drawn in their kinds' colours.
  const Handle a = AddLink(n1, n2, "Cac_1", "5");
  canvas.SetLineColour(kBlue);
  const Handle b = AddLink(n2, n1, "Cac_1", "6");
  canvas.SetLineColour(kRed);
  // c keeps the colour it was drawn with, checked as kBlack below.
  const Handle c = AddLink(n1, n2, "Cac_1", "13");
  // Undo is cleared and then one labelled edit is made, so any undo entry left by the highlight
  // would show as a second entry or another label.
  canvas.ClearUndo();
  Handle first = 0;
  {
    canvas::Transaction edit(canvas, "Autre");
    first = AddNode("N3", 5000, 0);
    edit.Commit();
  }
  ObservingUserInterface observer(ui);
  std::vector<canvas::Colour> seen;
  // Records the three links' colours at the moment the box is shown.
  observer.whileShown = [&] {
    for (Handle h : {a, b, c}) seen.push_back(ColourOf(h));
  };
  // The context now talks to the observer, which forwards to the fixture's ui.
  ctx.setUi(observer);
  EditSelectedElement(ctx, canvas, a);
  EXPECT_THAT(seen, ElementsAre(kHighlight, kHighlight, kHighlight));
  EXPECT_EQ(ColourOf(a), kBlue);
  EXPECT_EQ(ColourOf(b), kRed);
  EXPECT_EQ(ColourOf(c), kBlack);
  EXPECT_THAT(opened, ElementsAre(5));
  // Nothing to undo from the highlight: the earlier entry is still the last one.
  EXPECT_EQ(canvas.UndoCount(), 1u);
  EXPECT_EQ(canvas.UndoLabel(), "Autre");
  // The node from the earlier edit still exists, so that edit was not undone by the highlight.
  EXPECT_TRUE(canvas.Exists(first));
}

TEST_F(ElementEditingTest, SymbolsOfAKindChangeInTheSelectionOrEverywhere) {
  const Handle basin1 = AddOnNode(n1, "Rs_1", "10", "3");
  const Handle basin2 = AddOnNode(n2, "Rs_2", "10", "3");
  const Handle overflow = AddOnNode(n2, "Dqq_1", "8", "3");
  // basin1 of kind 10 and the overflow of kind 8 are selected; only basin1 is of kind 10.
  for (Handle h : {basin1, overflow}) {
    canvas.SetCurrentObject(h);
    canvas.SetSelected(true);
  }
  // With a selection only its matching members change: basin2, unselected, and the overflow, of
  // another kind, keep their picture symbol.
  EXPECT_EQ(SetKindSymbol(ctx, view, 10, "ROND"), 1);
  EXPECT_EQ(canvas.Find(basin1)->type, canvas::ObjectType::Ellipse);
  EXPECT_EQ(canvas.Find(basin2)->type, canvas::ObjectType::Picture);
  EXPECT_EQ(canvas.Find(overflow)->type, canvas::ObjectType::Picture);
  canvas.SelectNone();
  // Nothing selected: both kind-10 elements change.
  EXPECT_EQ(SetKindSymbol(ctx, view, 10, "CARRE"), 2);
  EXPECT_EQ(canvas.Find(basin1)->type, canvas::ObjectType::Rectangle);
  EXPECT_EQ(canvas.Find(basin2)->type, canvas::ObjectType::Rectangle);

  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("Bassin.svg");
  // A minimal SVG file, written into a temporary folder that is removed at the end of the scope.
  std::ofstream(path.toStdString()) << "<svg xmlns='http://www.w3.org/2000/svg'/>";
  const canvas::Rect bounds = canvas.Find(basin2)->bounds;
  EXPECT_EQ(SetKindSymbol(ctx, view, 10, path.toStdString()), 2);
  EXPECT_EQ(canvas.Find(basin2)->type, canvas::ObjectType::Picture);
  // The picture takes the rectangle's bounds exactly.
  EXPECT_EQ(canvas.Find(basin2)->bounds, bounds);
  EXPECT_EQ(canvas.Find(basin2)->picture->format, "svg");
  // A picture that cannot be read changes nothing.
  const std::string before = Drawing();
  // The unreadable path throws, and the serialized drawing is compared before and after to show
  // that nothing changed.
  EXPECT_THROW(SetKindSymbol(ctx, view, 10, "/nulle/part/Bassin.svg"), canvas::CanvasError);
  EXPECT_EQ(Drawing(), before);
}

}  // namespace
}  // namespace ombreval::editing
