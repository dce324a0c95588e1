/*
 * Runs the grid routines against a ScriptedUserInterface that records every message box and
 * supplies the clipboard text, so each test can check a box's title, text and icon and the active
 * cell afterwards. The fixture builds one-column grids headed "Nom", and most tests run a table of
 * cases in a loop, streaming a context string into each expectation. Curve loading reads a file
 * written to a temporary directory, and the record tests work on the fixture's canvas.
 */
#include "core/grid/GridRoutines.h"

#include "canvas/canvas.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace ombreval::core {
namespace {

using ui::MessageIcon;

// ui is declared before ctx, which is built from it, so the members initialise in that order.
class GridRoutinesTest : public ::testing::Test {
 protected:
  // A one-column grid headed "Nom" holding the texts.
  GridModel Column(const QStringList& texts) {
    // GridModel takes the column count first, then the row count; row 0 holds the header.
    GridModel g(1, static_cast<int>(texts.size()));
    g.SetText(1, 0, "Nom");
    for (int r = 0; r < texts.size(); ++r) g.SetText(1, r + 1, texts[r]);
    g.SetActiveCell(1, 1);
    return g;
  }
  ui::ScriptedUserInterface ui;
  ProgramContext ctx{ui};
  canvas::Canvas canvas;
};

TEST_F(GridRoutinesTest, EachCheckShowsItsBoxAndMakesTheFaultyCellActive) {
  GridForm form;
  form.caption = "Sections";
  struct Case {
    const char* check;
    QStringList column;
    int result;
    QString title;
    QString text;
    int activeRow;  // 0: no box expected, active cell unchanged (1)
  };
  // A "Blanc" result of 1 is the failing case. The second "Doublon" case shows empty cells counted
  // as duplicates. The "Complet" text falls back to "ligne 2" because the grid has neither row
  // headers nor locked captions.
  const Case cases[] = {
      {"Vide", {"a", " ", "c"}, 0, "Sections",
       "Donnée non renseignée dans la colonne 'Nom'\r à la ligne 2", 2},
      {"Vide", {"a", "b"}, 1, "", "", 0},
      {"Blanc", {" a ", "deux mots"}, 1, "Contrôle de valeur interdite",
       "Attention Pas de blanc dans \rla colonne 'Nom' ligne 2", 2},
      {"Blanc", {" a ", "b "}, 0, "", "", 0},
      {"Doublon", {"A", "b", "a"}, 3, "Contrôle de doublon",
       "Attention à la colonne 'Nom'\rdoublon entre les lignes 1 et 3", 1},
      {"Doublon", {"x", "", "y", ""}, 4, "Contrôle de doublon",
       "Attention à la colonne 'Nom'\rdoublon entre les lignes 2 et 4", 2},
      {"Doublon", {"x", "y"}, 0, "", "", 0},
      {"Complet", {"a", ""}, 0, "Sections",
       "Renseignez toutes les données necessaires\rligne 2, colonne 'Nom'", 2},
  };
  for (const Case& c : cases) {
    ui.clear();
    GridModel g = Column(c.column);
    // Row 3 is a marker that no failing case moves to, so an unchanged active row shows that no
    // box moved the focus.
    g.SetActiveCell(1, 3);
    const std::string check = c.check;
    // -1 stays when the check name matches none of the four.
    int result = -1;
    if (check == "Vide") result = SS_ControleVide(ctx, form, g, 1) ? 1 : 0;
    if (check == "Blanc") result = SS_ControleBlanc(ctx, g, 1) ? 1 : 0;
    if (check == "Doublon") result = SS_ControleDoublon(ctx, g, 1);
    if (check == "Complet") result = SS_ControleComplet(ctx, form, g) ? 1 : 0;
    const std::string where = check + " " + c.column.join('|').toStdString();
    EXPECT_EQ(result, c.result) << where;
    if (c.activeRow == 0) {
      EXPECT_TRUE(ui.boxes().empty()) << where;
      EXPECT_EQ(g.ActiveRow(), 3) << where;
      continue;
    }
    ASSERT_EQ(ui.boxes().size(), 1u) << where;
    EXPECT_EQ(ui.boxes()[0].title, c.title) << where;
    EXPECT_EQ(ui.boxes()[0].text, c.text) << where;
    EXPECT_EQ(ui.boxes()[0].icon, MessageIcon::Exclamation) << where;
    EXPECT_EQ(g.ActiveCol(), 1) << where;
    EXPECT_EQ(g.ActiveRow(), c.activeRow) << where;
  }
  // A hidden grid keeps its active cell.
  form.gridVisible = false;
  GridModel g = Column({"", "b"});
  g.SetActiveCell(1, 2);
  // Row 1 is empty, yet the active row stays 2.
  EXPECT_FALSE(SS_ControleVide(ctx, form, g, 1));
  EXPECT_EQ(g.ActiveRow(), 2);
}

TEST_F(GridRoutinesTest, IncreasingValuesNeedAStepOfAtLeastATenThousandth) {
  // 1 to 1.00005 rises by less than the step and reports row 1; 1.0002 passes; the drop from 5 to
  // 4 reports row 2; a single value passes and leaves row at 0.
  const struct {
    QStringList values;
    bool ok;
    int row;
  } cases[] = {{{"1", "1.00005", "2"}, false, 1},
               {{"1", "1.0002", "2"}, true, 0},
               {{"0", "5", "4"}, false, 2},
               {{"7"}, true, 0}};
  for (const auto& c : cases) {
    GridModel g = Column(c.values);
    int row = 0;
    EXPECT_EQ(SS_ControleCroissant(g, 1, row), c.ok) << c.values.join('|').toStdString();
    EXPECT_EQ(row, c.row);
    if (!c.ok) {
      EXPECT_EQ(g.ActiveRow(), c.row);
    }
  }
  // SS_ControleCroissant shows no box; its caller words the message.
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(GridRoutinesTest, CurveLoadersAddTheBaseValueToXyOnly) {
  QTemporaryDir dir;
  const QString path = dir.filePath("courbes.crb");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file puts a curve named Autre before the wanted one, a blank line inside the Debit curve,
  // a blank third field in its last point, and a Fin header that ends it. The name is looked up in
  // three spellings.
  f.write("'Autre\r\n       1.0       9.0\r\n"
          "' Debit \r\n"
          "       0.0       1.0       0.5       7.0\r\n"
          "\r\n"
          "      10.0       2.0       0.0       8.0\r\n"
          "      20.0       3.0                 9.0\r\n"
          "'Fin\r\n");
  f.close();
  struct Case {
    int columns;
    std::vector<QStringList> rows;
  };
  // The XY rows add the base 0.5 to every Y; the XYZ and XYZT rows show the raw fields, with the
  // blank field read as 0.
  const Case cases[] = {
      {2, {{"0", "1.5"}, {"10", "2.5"}, {"20", "3.5"}}},
      {3, {{"0", "1", "0.5"}, {"10", "2", "0"}, {"20", "3", "0"}}},
      {4, {{"0", "1", "0.5", "7"}, {"10", "2", "0", "8"}, {"20", "3", "0", "9"}}},
  };
  for (const Case& c : cases) {
    GridModel g(c.columns, 1);  // room for one point: the grid grows
    int count = 0;
    int n = 0;
    if (c.columns == 2) n = SS_LoadCrbXY(g, path, "debit", count);
    if (c.columns == 3) n = SS_LoadCrbXYZ(g, path, "DEBIT", count);
    if (c.columns == 4) n = SS_LoadCrbXYZT(g, path, "Debit", count);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(count, 3);
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < c.columns; ++k) {
        EXPECT_EQ(g.Text(k + 1, r + 1), c.rows[static_cast<std::size_t>(r)][k])
            << c.columns << " row " << r + 1 << " col " << k + 1;
      }
    }
  }
  GridModel g(2, 1);
  g.SetText(1, 1, "keep");
  int count = 42;
  // An absent curve leaves count at 42 and the grid's text in place.
  EXPECT_EQ(SS_LoadCrbXY(g, path, "Absente", count), 0);
  EXPECT_EQ(count, 42);
  EXPECT_EQ(g.Text(1, 1), "keep");
}

TEST_F(GridRoutinesTest, ValueArraysAreRefusedWhenTheyDoNotRise) {
  struct Case {
    QString action;
    std::vector<QStringList> rows;  // X, Y
    int count;
    QString message;
  };
  // The first case skips the row with a blank X, giving two points and Y[1] = 5. The last case
  // passes although X falls, because a "SEC" curve checks only Y.
  const Case cases[] = {
      {"", {{"0", "5"}, {"", "9"}, {"10", "1"}}, 2, ""},
      {"", {{"10", "1"}, {"0", "2"}}, 0, "Les abscisses doivent être croissantes"},
      {"SEC", {{"0", "2"}, {"1", "2"}}, 0, "Les hauteurs doivent être croissantes"},
      {"SEC", {{"1", "0"}, {"0", "2"}}, 2, ""},
  };
  for (const Case& c : cases) {
    ui.clear();
    ctx.currentAction = c.action;
    GridModel g(2, static_cast<int>(c.rows.size()));
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      g.SetText(1, static_cast<int>(r) + 1, c.rows[r][0]);
      g.SetText(2, static_cast<int>(r) + 1, c.rows[r][1]);
    }
    std::vector<double> x;
    std::vector<double> y;
    EXPECT_EQ(SS_GetTabXY(ctx, g, x, y, 0), c.count);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(ui.boxes().empty());
      ASSERT_EQ(x.size(), static_cast<std::size_t>(c.count) + 1);
      EXPECT_EQ(y[1], c.rows[0][1].toDouble());
    } else {
      ASSERT_EQ(ui.boxes().size(), 1u);
      EXPECT_EQ(ui.boxes()[0].text, c.message);
      EXPECT_EQ(ui.boxes()[0].title, "Ombreval");
      EXPECT_EQ(ui.boxes()[0].icon, MessageIcon::None);
    }
  }
  // Two selected blocks: the first gives X, the second Y.
  ctx.currentAction.clear();
  GridModel g(3, 3);
  for (int r = 1; r <= 3; ++r) {
    g.SetText(1, r, QString::number(r));
    g.SetText(3, r, QString::number(10 * r));
  }
  // The first block yields rows 1 to 3 of column 1 and the second rows 2 and 3 of column 3, so X
  // gets three values and Y two, and the count follows Y.
  g.SetSelection({{1, -1, 1, -1}, {3, 2, 3, 3}});
  std::vector<double> x;
  std::vector<double> y;
  EXPECT_EQ(SS_GetTabXY(ctx, g, x, y, 0), 2);
  EXPECT_EQ(x, (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(y, (std::vector<double>{0, 20, 30}));
}

TEST_F(GridRoutinesTest, SizingFollowsRowsColumnsAndTexts) {
  GridForm form;
  GridModel g(2, 0);
  // The expected heights take 240 as row 1's height and 300 as the header's.
  g.SetRowHeight(-1, 240);
  g.SetRowHeight(0, 300);
  // With no rows the grid sits at the 1500 minimum and the window adds a second grid height.
  SS_AjusteHauteur(form, g, 0);
  EXPECT_EQ(form.gridHeight, 1500);
  EXPECT_EQ(form.height, 240 * 2 + 1500 + 1500);
  g.SetMaxRows(10);
  SS_AjusteHauteur(form, g, 10);
  // 12 rows of 240 plus 1.5 x 300.
  EXPECT_EQ(form.gridHeight, 240 * 12 + 450);
  EXPECT_EQ(form.height, 240 * 12 + 450 + 480);
  form.screenHeight = 2000;
  SS_AjusteHauteur(form, g, 10);
  EXPECT_EQ(form.gridHeight, 1500);  // 1200, then the minimum

  g.SetColWidth(0, 300);
  g.SetColWidth(1, 1000);
  g.SetColWidth(2, 500);
  SS_AjusteLargeur(form, g);
  // Column 0 counts too: 300 + 1000 + 500.
  EXPECT_EQ(form.gridWidth, 1800);
  EXPECT_EQ(form.width, 2300);

  form.textWidth = [](const QString& t) { return static_cast<int>(t.size()) * 100; };
  g.SetText(2, 3, "  douze lettres  ");
  SS_AjusteColonne(form, g, 2);
  EXPECT_EQ(g.ColWidth(2), 1400);  // "douze lettresX"
  g.SetText(2, 4, "court");
  SS_AjusteColonne(form, g, 2);
  EXPECT_EQ(g.ColWidth(2), 1400);  // never narrowed
}

TEST_F(GridRoutinesTest, RowRoutinesMoveTheActiveCell) {
  GridModel g(2, 3);
  for (int r = 1; r <= 3; ++r) g.SetText(1, r, QString::number(r));
  g.SetActiveCell(2, 2);
  int row = 0;
  // Inserting at active row 2 of three moves the old row 2 down to row 3.
  EXPECT_EQ(SS_InsLigne(g, row), 4);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(g.Text(1, 3), "2");
  EXPECT_EQ(SS_AjouteLigne(g), 5);
  EXPECT_EQ(g.ActiveRow(), 5);
  row = 1;
  EXPECT_EQ(SS_DelLigne(g, row), 3);  // the blank rows at the end go too
  // Row 1 is now blank, so no leading row is filled, and "3" sits at row 3.
  EXPECT_EQ(g.Text(1, 1), "");
  EXPECT_EQ(SS_NbLignesRemplies(g, 3), 0);
  EXPECT_TRUE(SS_ChercheTexte("3", g, 1));
  EXPECT_EQ(g.ActiveRow(), 3);
  GridModel empty(2, 0);
  // On a grid without rows, both routines do nothing and return 0.
  EXPECT_EQ(SS_InsLigne(empty, row), 0);
  EXPECT_EQ(SS_DelLigne(empty, row), 0);
}

TEST_F(GridRoutinesTest, PasteFillsEverySelectedBlockFromItsFirstCell) {
  GridModel g(3, 4);
  ui.setClipboardText("7.5\r\n");
  // A 2x2 block at the top left and the single cell (3,4); cell (3,1) lies outside both and stays
  // blank.
  g.SetSelection({{1, 1, 2, 2}, {3, 4, 3, 4}});
  SS_RecopieBloc(ctx, g);
  for (const auto& [c, r] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 4}}) {
    EXPECT_EQ(g.Text(c, r), "7.5") << c << "," << r;
  }
  EXPECT_EQ(g.Text(3, 1), "");
  g.ClearSelection();
  g.SetActiveCell(2, 3);
  // Without a selection, a three-row, two-column paste at (2,3) ends at (3,5), beyond the grid's
  // four rows.
  ui.setClipboardText("a\tb\nc\td\ne\tf\n");
  SS_RecopieBloc(ctx, g);
  EXPECT_EQ(g.Text(3, 5), "f");
}

TEST_F(GridRoutinesTest, MarkedRecordsAreGreyedAndTheRowAdvances) {
  // One record of kind 101 with Id "SEC_1"; the grid holds " sec_1 ", which the routine trims
  // before the lookup.
  canvas.AddPrimitive(canvas::ObjectType::Rectangle, {0, 0, 1, 1});
  canvas.SetTag("iName", "101");
  canvas.SetTag("Id", "SEC_1");
  const canvas::Handle sec = canvas.CurrentObject();
  GridModel g(2, 2);
  g.SetText(1, 1, " sec_1 ");
  g.SetText(1, 2, "SEC_9");
  int row = 1;
  SS_MarqueSuppr(canvas, 101, g, row);
  // Tag reads the current object, which SS_MarqueSuppr changed.
  canvas.SetCurrentObject(sec);
  EXPECT_EQ(canvas.Tag("okDel"), "$");
  // Column 2 of row 1 being greyed shows the whole row was coloured.
  EXPECT_EQ(g.Format(2, 1).backColour, grid::kButtonFace);
  EXPECT_EQ(row, 2);
  SS_MarqueSuppr(canvas, 101, g, row);  // no such record
  EXPECT_EQ(row, 2);
  EXPECT_EQ(g.ActiveRow(), 2);
}

TEST_F(GridRoutinesTest, AGridKeptInARecordComesBackWhole) {
  GridModel g(3, 2);
  g.SetText(1, 1, "Débit");
  g.SetText(3, 2, "1.2E-17");
  g.SetText(2, 2, "");
  // A record of another kind under the same Id stays; the earlier grid of the kind goes.
  canvas.AddPrimitive(canvas::ObjectType::Rectangle, {0, 0, 1, 1});
  canvas.SetTag("iName", "150");
  canvas.SetTag("Id", "Grille");
  const canvas::Handle other = canvas.CurrentObject();
  // Saving twice checks that the earlier kind-160 record is replaced, not kept beside the new one.
  SS_SaveToObj(ctx, canvas, -1, 160, "Grille", g);
  const canvas::Handle saved = SS_SaveToObj(ctx, canvas, -1, 160, "Grille", g);
  EXPECT_TRUE(canvas.Exists(other));
  EXPECT_EQ(canvas.FindAllByTag("iName", "160").size(), 1u);
  EXPECT_TRUE(canvas.Find(saved)->hidden);
  EXPECT_EQ(canvas.Find(saved)->tags[0], (canvas::Tag{"iGroup", "-1"}));
  // L1C1 sits at index 5, after iGroup, iName, Id, iRow and iCol.
  EXPECT_EQ(canvas.Find(saved)->tags[5], (canvas::Tag{"L1C1", "Débit"}));

  // SS_LoadFromObj matches the Id without regard to kind, so the other record is removed to leave
  // only the saved grid.
  canvas.DeleteObject(other);
  canvas.SetCurrentObject(saved);
  GridModel back(1, 0);
  // back starts with one column and no rows, so the load must resize both.
  EXPECT_EQ(SS_LoadFromObj(canvas, "Grille", back), 2);
  EXPECT_EQ(back.MaxCols(), 3);
  for (int r = 1; r <= 2; ++r) {
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(back.Text(c, r), g.Text(c, r));
  }
  EXPECT_EQ(canvas.CurrentObject(), saved);
  GridModel untouched(1, 1);
  EXPECT_EQ(SS_LoadFromObj(canvas, "Absent", untouched), 0);
  EXPECT_EQ(untouched.MaxRows(), 1);
  // Rows or columns its cells cannot fill (a damaged file) load nothing, never looped on.
  for (const auto& [rows, cols] : {std::pair{"40", "40"}, std::pair{"999999999", "3"},
                                   std::pair{"2", "999999999"}}) {
    canvas.SetCurrentObject(saved);
    canvas.SetTag("iRow", rows);
    canvas.SetTag("iCol", cols);
    GridModel damaged(1, 1);
    // ASSERT stops at the first damaged size that loads anything.
    ASSERT_EQ(SS_LoadFromObj(canvas, "Grille", damaged), 0) << rows << " x " << cols;
    EXPECT_EQ(damaged.MaxRows(), 1);
  }
}

}  // namespace
}  // namespace ombreval::core
