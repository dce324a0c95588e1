#include "tools/TagEditor.h"

#include "network/CoordinateTransform.h"
#include "network/NetworkFixture.h"
#include "network/number_text.h"

#include <gtest/gtest.h>

namespace ombreval::tools {
namespace {

using canvas::Handle;
using canvas::Rect;

class TagEditorTest : public network::testing::NetworkFixture {
 protected:
  Rect BoundsOf(Handle h) { return canvas.Find(h)->bounds; }
  // Matches on key plus " : ", so "Id" does not match "IdAval". A missing key returns -1, which
  // ChooseLine ignores, so a following SetValueText would edit whatever line is already loaded.
  int LineOf(const QString& key) {
    for (int i = 0; i < editor.Lines().size(); ++i)
      if (editor.Lines()[i].startsWith(key + kTagLineSeparator)) return i;
    ADD_FAILURE() << "no line " << key.toStdString();
    return -1;
  }
  // Opens the editor on the element as the right click does, the window then activated.
  void Open(Handle element) {
    ShowObjTags(editor, canvas, element);
    editor.Activate();
  }
  // The typed value stays only in Text1. It reaches its line when the next ChooseLine or Save
  // calls StoreEditedLine, which is why successive Edits keep each earlier value.
  void Edit(const QString& key, const QString& value) {
    editor.ChooseLine(LineOf(key));
    editor.SetValueText(value);
  }

  // One editor is reused across every Open in a test, the way the single window is refilled.
  TagEditor editor{ctx, canvas};
};

TEST_F(TagEditorTest, ShowObjTagsListsEveryTagInOrder) {
  const Handle record = AddObject({0, 0, 10, 10}, {{"Id", "Scn1"}, {"UsId", "Projet 2026"},
                                                  {"iName", "111"}, {"Comment", ""}});
  // kNoObject is below 1, so ShowObjTags returns before Debut and Runs stays 0.
  ShowObjTags(editor, canvas, canvas::kNoObject);
  EXPECT_EQ(editor.Runs(), 0);

  ShowObjTags(editor, canvas, record);
  EXPECT_EQ(editor.Caption(), QStringLiteral("elm sélectionné : Projet 2026"));
  EXPECT_EQ(editor.Lines(), (QStringList{QStringLiteral("Id : Scn1"),
                                         QStringLiteral("UsId : Projet 2026"),
                                         QStringLiteral("iName : 111"),
                                         QStringLiteral("Comment : ")}));
  // Only fIn sets Ended; Debut clears it.
  EXPECT_TRUE(editor.Ended());  // light cyan, no closing line
  EXPECT_TRUE(editor.SaveEnabled());
  EXPECT_FALSE(editor.GaugeVisible());

  const Handle node = AddNode("Nod_1", 0, 0);
  ShowObjTags(editor, canvas, node);
  // Without a UsId tag the title ends at the separator and adds nothing.
  EXPECT_EQ(editor.Caption(), QStringLiteral("elm sélectionné : "));  // no UsId on a node
  EXPECT_EQ(editor.Lines().front(), QStringLiteral("Id : Nod_1"));
}

TEST_F(TagEditorTest, DisplayKeysInCurLineSplitsAtTheFirstSeparatorOnly) {
  struct Case {
    QString line;
    std::int16_t fields;
    QString key;
    QString value;
  };
  // "libell :" has lost its trailing blank and so lacks " : ". It is handled by the branch that
  // checks for a trailing " :". "Design : a : b" is split at the first separator only.
  const Case cases[] = {
      {QStringLiteral("Xus : 1000"), 2, QStringLiteral("Xus"), QStringLiteral("1000")},
      {QStringLiteral("CrbFile : C:\\pluies\\a.crb"), 2, QStringLiteral("CrbFile"),
       QStringLiteral("C:\\pluies\\a.crb")},
      {QStringLiteral("Heure : 12:30"), 2, QStringLiteral("Heure"), QStringLiteral("12:30")},
      {QStringLiteral("Design : a : b"), 2, QStringLiteral("Design"), QStringLiteral("a : b")},
      {QStringLiteral("libell : "), 2, QStringLiteral("libell"), QString()},
      {QStringLiteral("libell :"), 2, QStringLiteral("libell"), QString()},
      {QStringLiteral("  Ci :  0.6  "), 2, QStringLiteral("Ci"), QStringLiteral("0.6")},
      {QStringLiteral("Id"), 1, QStringLiteral("Id"), QString()},
  };
  for (const Case& c : cases) {
    QString key = QStringLiteral("old");
    QString value = QStringLiteral("old");
    EXPECT_EQ(editor.DisplayKeysInCurLine(c.line, key, value), c.fields) << c.line.toStdString();
    EXPECT_EQ(key, c.key) << c.line.toStdString();
    EXPECT_EQ(value, c.value) << c.line.toStdString();
    EXPECT_EQ(editor.Label1(), c.key + QStringLiteral(" = "));
    EXPECT_EQ(editor.Text1(), c.value);
  }
  QString key = QStringLiteral("k");
  QString value = QStringLiteral("v");
  // A blank line returns 0 before the out-parameters are cleared, so they keep "k" and "v".
  EXPECT_EQ(editor.DisplayKeysInCurLine(QStringLiteral("   "), key, value), 0);
  EXPECT_EQ(key, QStringLiteral("k"));
  EXPECT_EQ(value, QStringLiteral("v"));
}

TEST_F(TagEditorTest, SavingWritesEachEditedValueIntoTheTagOfItsKey) {
  const Handle element = AddObject(
      {0, 0, 80, 80}, {{"Id", "Hy_1"}, {"libell", "H1"}, {"iName", "4"}, {"iGroup", "1"},
                       {"File", "D:\\apports\\hy1.txt"}, {"Start", "12:30"}, {"Qb", "0.5"}});
  const auto before = TagsOf(element);

  // The line shown in the editor, saved at once.
  Open(element);
  EXPECT_EQ(editor.EditedLine(), 0);
  EXPECT_EQ(editor.Label1(), QStringLiteral("Id = "));
  // The padding is removed twice: StoreEditedLine trims Text1, and Save trims the value again
  // before writing "H-one".
  Edit(QStringLiteral("libell"), QStringLiteral("  H-one  "));
  editor.Save();
  EXPECT_TRUE(editor.Closed());
  EXPECT_EQ(TagOf(element, "libell"), "H-one");

  // One line edited, another clicked and edited, the first clicked again: all kept.
  Open(element);
  Edit(QStringLiteral("Qb"), QStringLiteral("0.75"));
  Edit(QStringLiteral("libell"), QStringLiteral("H2"));
  // Choosing the loaded line stores "H2" first and then reloads it from that same line, so nothing
  // typed is lost.
  editor.ChooseLine(LineOf(QStringLiteral("libell")));  // the same line chosen again
  Edit(QStringLiteral("Start"), QString());             // an empty value empties the tag
  editor.Save();
  EXPECT_EQ(TagOf(element, "Qb"), "0.75");
  EXPECT_EQ(TagOf(element, "libell"), "H2");
  EXPECT_EQ(TagOf(element, "Start"), "");
  EXPECT_EQ(TagOf(element, "File"), "D:\\apports\\hy1.txt");  // its colons survive
  // Tags never move.
  const auto after = TagsOf(element);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].first, before[i].first);
  // Each Save that reaches the canvas opens one Transaction, so two saves give two undo steps.
  EXPECT_EQ(canvas.UndoCount(), 2u);  // each save is one edit
}

// A collector renamed in the raw tag editor: the basin standing on its upstream node that named
// it by its former name follows, in the save's one edit.
TEST_F(TagEditorTest, ALinkRenamedHereIsFollowedByTheBasinNamingIt) {
  const Handle up = AddNode("Nod_1", 0, 0);
  const Handle down = AddNode("Nod_2", 800, 0);
  const Handle link = AddLink(up, down, "CI_3", "5");
  canvas.SetCurrentObject(link);
  canvas.SetTag("libell", "C3");
  const Handle basin = AddObject({0, 0, 80, 80}, {{"Id", "Rs_1"}, {"libell", "R1"}, {"iName", "10"},
                                                  {"iGroup", "3"}, {"sNodAm", "Nod_1"},
                                                  {"IdAval", "C3"}, {"IdSurv", ""}});
  const std::size_t undo = canvas.UndoCount();
  Open(link);
  // Save reads libell before writing ("C3") and after writing ("CI_3"). For a link kind it hands
  // both to CarryLinkNames, which updates the basin's IdAval inside the same transaction, hence
  // undo + 1.
  Edit(QStringLiteral("libell"), QStringLiteral("CI_3"));
  editor.Save();
  EXPECT_EQ(TagOf(link, "libell"), "CI_3");
  EXPECT_EQ(TagOf(basin, "IdAval"), "CI_3");
  EXPECT_EQ(canvas.UndoCount(), undo + 1);
}

TEST_F(TagEditorTest, EscapeSavesNothingAndAVanishedTagIsNotCreated) {
  const Handle element = AddObject({0, 0, 80, 80}, {{"Id", "Mrk_1"}, {"iName", "16"},
                                                   {"libell", "M1"}, {"Old", "x"}});
  Open(element);
  Edit(QStringLiteral("libell"), QStringLiteral("M2"));
  // Close sets closed_, and Save returns at its first line while closed_ is set.
  editor.Close();  // Escape
  EXPECT_EQ(TagOf(element, "libell"), "M1");
  editor.Save();  // a closed window saves nothing
  EXPECT_EQ(TagOf(element, "libell"), "M1");

  Open(element);
  Edit(QStringLiteral("Old"), QStringLiteral("y"));
  Edit(QStringLiteral("libell"), QStringLiteral("M3"));
  canvas.SetCurrentObject(element);
  // Save skips any key the object no longer has (HasTag), so "Old" is not recreated. TagOf reports
  // it as "<no tag>".
  canvas.RemoveTag("Old");  // meanwhile, on the canvas
  editor.Save();
  EXPECT_EQ(TagOf(element, "Old"), "<no tag>");
  EXPECT_EQ(TagOf(element, "libell"), "M3");
}

TEST_F(TagEditorTest, ANewObjectStartsWithAnEmptyEditor) {
  const Handle a = AddObject({0, 0, 80, 80}, {{"Id", "Hy_1"}, {"libell", "A"}});
  const Handle b = AddObject({0, 0, 80, 80}, {{"Id", "Hy_2"}, {"Xx", "1"}, {"libell", "B"}});
  Open(a);
  Edit(QStringLiteral("libell"), QStringLiteral("typed for A"));
  ShowObjTags(editor, canvas, b);  // the window refilled with another object
  EXPECT_EQ(editor.Text1(), QString());
  editor.Activate();
  editor.Save();
  EXPECT_EQ(TagsOf(b), (network::testing::TagList{{"Id", "Hy_2"}, {"Xx", "1"}, {"libell", "B"}}));
  EXPECT_EQ(TagOf(a, "libell"), "A");
}

TEST_F(TagEditorTest, CtrlACtrlCCopiesEveryLineAndPasteIsRefused) {
  const Handle element = AddObject({0, 0, 80, 80}, {{"Id", "Hy_1"}, {"libell", "H1"}});
  Open(element);
  editor.SelectAll();
  editor.CopySelection();
  EXPECT_EQ(ui.clipboardText(), QStringLiteral("Id : Hy_1\nlibell : H1\n"));
  // SetSelectedLines keeps only rows inside the list. CopySelection writes the rows in ascending
  // order, each followed by LF.
  editor.SetSelectedLines({1});
  editor.CopySelection();
  EXPECT_EQ(ui.clipboardText(), QStringLiteral("libell : H1\n"));

  editor.RefusePaste();
  const auto boxes = ui.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Coller avec Ctrl+V n'est pas permis"));
  // RefusePaste uses the plain box, which carries no icon.
  EXPECT_EQ(boxes[0].icon, ui::MessageIcon::None);
}

// A calibration of 2 drawing units per metre, drawing Y growing downwards.
void CalibrateTwoUnitsPerMetre(core::ProgramContext& ctx) {
  // Real x 1000 maps to drawing x 2000, and real y 1000 maps to drawing y 18000. So x = 2·Xus and
  // y = 20000 − 2·Yus.
  const network::RealPoints real{{{0, 0}, {1000, 0}, {0, 1000}}};
  const network::DrawingPoints drawing{{{0, 20000}, {2000, 20000}, {0, 18000}}};
  ASSERT_TRUE(network::CalageFromPts(ctx.calibration, real, drawing));
}

TEST_F(TagEditorTest, ASavedNodeFollowsItsRealCoordinatesWithItsSymbolsAndLinks) {
  CalibrateTwoUnitsPerMetre(ctx);
  auto realNode = [&](const std::string& id, double xus, double yus) {
    const std::int32_t x = network::XusToXlog(ctx.calibration, xus, yus);
    const std::int32_t y = network::YusToYlog(ctx.calibration, xus, yus);
    const Handle h = AddNode(id, x, y);
    canvas.SetCurrentObject(h);
    canvas.SetTag("Xus", network::DoubleToText(xus));
    canvas.SetTag("Yus", network::DoubleToText(yus));
    return h;
  };
  // Node A lands at drawing (2000, 2000) and node B at (2000, 2100).
  const Handle a = realNode("A", 1000, 9000);
  const Handle b = realNode("B", 1000, 8950);
  const Handle link = AddLink(a, b, "L", "5");
  const Handle symbol = AddOnNode(a, "Hy_1", "4", "1");
  const Rect aBefore = BoundsOf(a);
  const Rect symbolBefore = BoundsOf(symbol);
  const Rect bBefore = BoundsOf(b);

  Open(a);
  Edit(QStringLiteral("Xus"), QStringLiteral("1030"));
  // Saving runs UpdateNodeFromXYus, which moves A by x − cx = 2060 − 2000 = 60 along with the
  // symbol standing on it. Node B is not moved.
  editor.Save();

  // 30 m to the east is 60 drawing units to the right.
  EXPECT_EQ(BoundsOf(a), (Rect{aBefore.left + 60, aBefore.top, aBefore.right + 60,
                               aBefore.bottom}));
  EXPECT_EQ(BoundsOf(symbol), (Rect{symbolBefore.left + 60, symbolBefore.top,
                                    symbolBefore.right + 60, symbolBefore.bottom}));
  EXPECT_EQ(BoundsOf(b), bBefore);
  // Xlog is 2·1030 = 2060 and Ylog is 20000 − 2·9000 = 2000.
  EXPECT_EQ(TagOf(a, "Xlog"), "2060");
  EXPECT_EQ(TagOf(a, "Ylog"), "2000");
  // The new length is √(30² + 50²) = √3400 ≈ 58.3095 m.
  EXPECT_EQ(TagOf(link, "L"), "58.31");  // 58.3095 m, at the 2 decimals its window shows
  // The node's own Transaction runs inside the one opened by Save, and the test expects a single
  // undo step.
  EXPECT_EQ(canvas.UndoCount(), 1u);
}

TEST_F(TagEditorTest, PositionsFollowedOnSavingByKind) {
  struct Case {
    const char* kind;
    Rect bounds;
    const char* xus;
    const char* yus;
    Rect expected;
  };
  // Each object is moved by its real point's drawing position minus the centre of its bounds. The
  // expected bounds put the centre at (1200, 1000) for kind 1 and at (1000, 900) for kind 12.
  const Case cases[] = {
      // A node at the drawing's origin without real coordinates stays.
      {"99", {-50, -50, 50, 50}, "0", "0", {-50, -50, 50, 50}},
      // A catchment and a rain gauge go to the drawing point of their real coordinates.
      {"1", {900, 900, 1100, 1100}, "1200", "1000", {1100, 900, 1300, 1100}},
      {"12", {900, 900, 1100, 1100}, "1000", "900", {900, 800, 1100, 1000}},
      // Other kinds stay where they are.
      {"4", {900, 900, 1100, 1100}, "5000", "5000", {900, 900, 1100, 1100}},
  };
  for (const Case& c : cases) {
    network::testing::TestNetwork n;
    // Each case gets its own network, so no case sees another's objects or edits.
    TagEditor e(n.ctx, n.canvas);
    const Handle h = n.AddObject(c.bounds, {{"Id", "E"}, {"iName", c.kind}, {"Xus", c.xus},
                                            {"Yus", c.yus}, {"Xlog", "0"}, {"Ylog", "0"}});
    // On the second save the centre already sits at the computed point. Both dx and dy are 0, so
    // MoveBy is skipped.
    for (int save = 0; save < 2; ++save) {  // a second save moves nothing more
      ShowObjTags(e, n.canvas, h);
      e.Activate();
      e.Save();
      EXPECT_EQ(n.canvas.Find(h)->bounds, c.expected) << c.kind << " save " << save;
    }
  }
}

}  // namespace
}  // namespace ombreval::tools
