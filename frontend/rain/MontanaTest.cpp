/*
 * Tests for frmMontana on a fixture network. Helpers place Montana sets (kind 102) and design
 * storms that name them. Each test drives the form the way the window would, through Load, grid
 * edits, Add, Insert, Delete, Save and CellChanged, then checks the canvas tags, the recorded
 * message boxes and the undo count. The fixture's `ui` records every message and answers the
 * questions from `messageAnswers` in order, so a test clears it before the step whose messages it
 * counts.
 */
#include "rain/Montana.h"

#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

using network::testing::TagList;
using ui::MessageAnswer;

class MontanaTest : public network::testing::NetworkFixture {
 protected:
  // Every set gets the same box, location "Lyon" and return period 10; only the identifier and the
  // two coefficients change from call to call.
  canvas::Handle Set(const std::string& id, const std::string& a = "5.9",
                     const std::string& b = "0.6") {
    return AddObject({0, 0, 10, 10}, {{"iName", "102"},
                                      {"Id", id},
                                      {"Design", "Lyon"},
                                      {"Pret", "10"},
                                      {"Ca", a},
                                      {"Cb", b}});
  }
  // The kind is passed as text ("104", "105" or "106"). Two storms of one kind share the Id "S" +
  // kind, so the tests keep the returned handles instead of looking storms up by Id.
  canvas::Handle Storm(const std::string& kind, const TagList& refs) {
    TagList tags{{"iGroup", "-1"}, {"iName", kind}, {"Id", "S" + kind}};
    tags.insert(tags.end(), refs.begin(), refs.end());
    return AddObject({0, 0, 10, 10}, tags);
  }
  // `Tag` reads the current object, so the handle is made current first.
  std::string TagOf(canvas::Handle h, const char* key) {
    canvas.SetCurrentObject(h);
    return canvas.Tag(key);
  }
  // Counts the set records on the canvas, not the rows of the grid.
  int SetCount() { return static_cast<int>(canvas.FindAllByTag("iName", "102").size()); }
};

// Both cases start from the rows "M1" and a second row. "m1" is a duplicate whatever its case, and
// the fault is put on row 1. "  " trims to empty, and row 2 becomes active. A set count of zero
// shows that Add only writes the grid and that a refused save creates nothing.
TEST_F(MontanaTest, SaveRefusesEmptyAndCaseDuplicateIdentifiersAndWritesNothing) {
  struct Case {
    QString second;
    QString message;
    int row;  // the first row at fault
  };
  for (const Case& c : {Case{QStringLiteral("m1"), QStringLiteral("Aucun doublon n'est permis."), 1},
                        Case{QStringLiteral("  "),
                             QStringLiteral("Renseignez tous les identificateurs."), 2}}) {
    // The canvas is shared by both iterations, and nothing was written to it. Only the recorded
    // messages need clearing.
    ui.clear();
    frmMontana form(ctx, canvas);
    form.Load();
    form.Add();
    form.Grid().SetText(1, 1, QStringLiteral("M1"));
    form.Add();
    form.Grid().SetText(1, 2, c.second);
    EXPECT_FALSE(form.Save());
    ASSERT_EQ(ui.recorded.size(), 1u);
    EXPECT_EQ(ui.recorded[0].text, c.message);
    EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Coefficients régionaux de Montana"));
    EXPECT_EQ(ui.recorded[0].icon, ui::MessageIcon::Exclamation);
    EXPECT_EQ(form.Grid().ActiveRow(), c.row);
    EXPECT_EQ(SetCount(), 0);
  }
}

// Row 1 is cleared and then refilled, so the set OLD is deleted and a new set M2 is made. Row 2
// keeps M1 with a changed a. Storms naming "m1" or "M1 " both match, because names are trimmed and
// case is ignored.
TEST_F(MontanaTest, SaveWritesTheSetsAndRefreshesEveryStormUsingThem) {
  const canvas::Handle gone = Set("OLD");
  const canvas::Handle m1 = Set("M1");
  const canvas::Handle caq1 = Storm("104", {{"IdMonta", "m1"}, {"Ca", "1"}, {"Cb", "1"}});
  const canvas::Handle caq2 = Storm("104", {{"IdMonta", "M1 "}, {"Ca", "1"}, {"Cb", "1"}});
  // This storm names M2, which exists only once the save has run. It still takes the new a = 4.5.
  const canvas::Handle tri = Storm("105", {{"IdMonta", "M2"}, {"Ca", "1"}, {"Cb", "1"}});
  const canvas::Handle dbl = Storm("106", {{"IdTot", "M1"}, {"IdInt", "M1"}});
  frmMontana form(ctx, canvas);
  form.Load();
  ASSERT_EQ(form.RowCount(), 2);
  form.Grid().SetActiveCell(1, 1);
  form.Grid().ClearRow(1);  // OLD no longer listed
  form.Grid().SetText(1, 1, QStringLiteral("M2"));
  form.Grid().SetText(3, 1, QStringLiteral("20"));
  form.Grid().SetText(4, 1, QStringLiteral("4.5"));
  form.Grid().SetText(5, 1, QStringLiteral("0.55"));
  // "6,5" is stored as "6.5", as the tag check below and the storms' `Ca` show.
  form.Grid().SetText(4, 2, QStringLiteral("6,5"));  // the decimal comma is the point
  ui.clear();
  ASSERT_TRUE(form.Save());
  EXPECT_FALSE(canvas.Exists(gone));
  EXPECT_EQ(TagsOf(m1), (TagList{{"iName", "102"}, {"Id", "M1"}, {"Design", "Lyon"},
                                 {"Pret", "10"}, {"Ca", "6.5"}, {"Cb", "0.6"}}));
  const canvas::Handle m2 = network::testing::TestNetwork::canvas.FindAllByTag("Id", "M2")[0];
  // Column 2 of the refilled row was emptied by ClearRow, so the new set's `Design` is empty.
  EXPECT_EQ(TagsOf(m2), (TagList{{"iName", "102"}, {"Id", "M2"}, {"Design", ""},
                                 {"Pret", "20"}, {"Ca", "4.5"}, {"Cb", "0.55"}}));
  for (const canvas::Handle h : {caq1, caq2}) {
    EXPECT_EQ(TagOf(h, "Ca"), "6.5");
    EXPECT_EQ(TagOf(h, "Cb"), "0.6");
  }
  EXPECT_EQ(TagOf(tri, "Ca"), "4.5");
  for (const char* key : {"CaTot", "CaInt"}) EXPECT_EQ(TagOf(dbl, key), "6.5");
  // The deletion, both set writes and every storm refresh count as one undoable edit.
  EXPECT_EQ(canvas.UndoCount(), 1u);
}

// The first Delete is answered No and M2 stays. The second is answered Yes and removes the set at
// once, with no Save.
TEST_F(MontanaTest, DeleteAsksTheFiveLinesAndRemovesTheSetAtOnceOnYes) {
  Set("M1");
  const canvas::Handle m2 = Set("M2");
  frmMontana form(ctx, canvas);
  form.Load();
  form.Grid().SetActiveCell(1, 2);
  ui.messageAnswers = {MessageAnswer::No, MessageAnswer::Yes};
  form.Delete();
  EXPECT_TRUE(canvas.Exists(m2));
  form.Delete();
  ASSERT_EQ(ui.recorded.size(), 2u);
  EXPECT_EQ(ui.recorded[1].title, QStringLiteral("suppression de coef. de Montana"));
  EXPECT_EQ(ui.recorded[1].text,
            QStringLiteral("attention:\rla suppression des coeff. de Montana M2 pourrait "
                           "perturber\rle fonctionnement des pluies de projet utilisant ces "
                           "coeff.\r(ex. pluies de caquot, simple et double triangle)\rN'oubliez "
                           "pas de remettre également à jour les pluies de projet concernées."));
  EXPECT_FALSE(canvas.Exists(m2));
  EXPECT_EQ(form.RowCount(), 1);
  form.Grid().SetActiveCell(1, 1);
  form.Delete();  // the last row stays, without a question
  EXPECT_EQ(ui.recorded.size(), 2u);
  EXPECT_EQ(SetCount(), 1);
}

// Renaming row 1 to M9 renames the set and every storm naming it, whatever the case, including
// both halves of the double triangle. The form is then destroyed without Save, and the renames
// stay on the canvas.
TEST_F(MontanaTest, RenameCarriesIntoTheStormsAtOnceAndRefusesAnotherRowsIdentifier) {
  const canvas::Handle m1 = Set("M1");
  Set("M2");
  const canvas::Handle caq = Storm("104", {{"IdMonta", "M1"}});
  const canvas::Handle tri = Storm("105", {{"IdMonta", "m1"}});
  const canvas::Handle dbl = Storm("106", {{"IdTot", "M1"}, {"IdInt", "M1"}});
  {
    frmMontana form(ctx, canvas);
    form.Load();
    form.Grid().SetText(1, 1, QStringLiteral("M9"));
    form.CellChanged(1, 1);
    // "m9" matches row 1's M9 when case is ignored, so row 2 gets its old text "M2" back, with one
    // message.
    form.Grid().SetText(1, 2, QStringLiteral("m9"));
    form.CellChanged(1, 2);
    EXPECT_EQ(form.Grid().Text(1, 2), QStringLiteral("M2"));
    EXPECT_EQ(ui.recorded.at(0).text, QStringLiteral("Aucun doublon n'est permis."));
  }  // closed without saving
  EXPECT_EQ(TagOf(m1, "Id"), "M9");
  EXPECT_EQ(TagOf(caq, "IdMonta"), "M9");
  EXPECT_EQ(TagOf(tri, "IdMonta"), "M9");
  EXPECT_EQ(TagOf(dbl, "IdTot"), "M9");
  EXPECT_EQ(TagOf(dbl, "IdInt"), "M9");
  EXPECT_EQ(SetCount(), 2);
}

// With one set loaded, Add gives row 2 the name "Mont2" and makes it active. Insert at row 2
// pushes that name down to row 3 and leaves an empty row 2, which the save then refuses.
TEST_F(MontanaTest, AddProposesMontNAndInsertLeavesAnEmptyRowTheSaveRefuses) {
  Set("M1");
  frmMontana form(ctx, canvas);
  form.Load();
  form.Add();
  EXPECT_EQ(form.Grid().Text(1, 2), QStringLiteral("Mont2"));
  EXPECT_EQ(form.Grid().ActiveRow(), 2);
  form.Insert();
  EXPECT_EQ(form.RowCount(), 3);
  EXPECT_TRUE(form.Grid().Text(1, 2).isEmpty());
  EXPECT_EQ(form.Grid().Text(1, 3), QStringLiteral("Mont2"));
  EXPECT_FALSE(form.Save());
  EXPECT_EQ(ui.recorded.at(0).text, QStringLiteral("Renseignez tous les identificateurs."));
}

}  // namespace
}  // namespace ombreval::rain
