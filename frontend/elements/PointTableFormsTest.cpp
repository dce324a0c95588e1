/*
 * Tests for the point-table property windows: the hydrograph injection, the storage basins and the
 * flow-split overflow. The fixture places the elements on the fixture's nodes, seeds their point
 * tags and opens each window the way the program does, by the element's `iName` kind. Each test
 * edits the caption grid and the point table, then calls `Ok`, `Visu`, `ListClosed` or `Unload`.
 * It then checks the element's tags, the boxes recorded by `ui`, the files written and the link
 * colours on the canvas. Refused saves must leave every tag as it was.
 */
#include "elements/PointTableForms.h"

#include "core/editing/Reaches.h"
#include "elements/ElementsFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace ombreval::elements {
namespace {

using testing::ElementsFixture;
using testing::Handle;
using testing::TagList;

// Member initialisers run in declaration order, so `hy` and `basin` exist on the canvas before any
// test body runs.
class PointTableFormsTest : public ElementsFixture {
 protected:
  // Opens the window the program would build for the element's kind code and loads it. `Form`
  // narrows the result to the subclass a test needs.
  template <typename Form = PointTableForm>
  std::unique_ptr<Form> Open(Handle element) {
    // The window edits the canvas's current object, so the element is made current before the form
    // is built.
    canvas.SetCurrentObject(element);
    auto form = MakePropertyForm(ctx, canvas, std::stoi(TagOf(element, "iName")));
    auto* typed = dynamic_cast<Form*>(form.get());
    EXPECT_NE(typed, nullptr);
    // The base pointer gives up ownership before the typed pointer takes it, so the form has
    // exactly one owner.
    form.release();
    std::unique_ptr<Form> result(typed);
    result->Load();
    return result;
  }
  // Writes a table of `count` points on the element, with X_i = (i-1)*step and Y_i = "i.5". For
  // example, count 3 with step 10 gives X 0, 10, 20 and Y 1.5, 2.5, 3.5. Tests recognise the last
  // shown row by its "n.5" value.
  Handle Points(Handle element, int count, int step = 10) {
    canvas.SetCurrentObject(element);
    canvas.SetTag("NbPt", std::to_string(count));
    for (int i = 1; i <= count; ++i) {
      canvas.SetTag("X" + std::to_string(i), std::to_string((i - 1) * step));
      canvas.SetTag("Y" + std::to_string(i), std::to_string(i) + ".5");
    }
    return element;
  }
  // Resizes the point table to the values' count and fills one column from row 1. Row 0 holds the
  // headers. The other columns keep whatever text the kept rows had.
  void SetColumn(PointTableForm& form, int col, const std::vector<const char*>& values) {
    form.Table().SetMaxRows(static_cast<int>(values.size()));
    for (std::size_t r = 0; r < values.size(); ++r) {
      form.Table().SetText(col, static_cast<int>(r) + 1, QString::fromUtf8(values[r]));
    }
  }
  Handle hy = AddOnNode(n3, "Hy_3", "4", "3");
  Handle basin = Basin("10");
  // `SetTag` writes to the current object, so these tags land on the new basin only while
  // `AddOnNode` leaves it current.
  Handle Basin(const std::string& kind) {
    const Handle h = AddOnNode(n1, "Rs_1", kind, "3");
    for (const auto& [key, value] : TagList{{"IdAval", "Cac_1"}, {"IdSurv", "Caf_1"},
                                            {"Qf", "0.2"}, {"Z0", "100"}}) {
      canvas.SetTag(key, value);
    }
    return h;
  }
};

// An empty cell counts 0, so {"1", "", "2"} falls from row 1 to row 2 and names row 1. The last
// case expects "abc" read as 0 and "7x" read as 7: the values -1, 0, 7, 6.5 fall after row 3.
TEST_F(PointTableFormsTest, EstCroissantNamesTheRowBeforeTheFirstDecrease) {
  const struct {
    std::vector<const char*> values;
    bool increasing;
    int badRow;
  } cases[] = {{{"0", "10", "5"}, false, 2},   {{"0", "10", "10", "20"}, true, -1},
               {{"3"}, true, -1},              {{}, true, -1},
               {{"1", "", "2"}, false, 1},     {{"-1", "abc", "7x", "6.5"}, false, 3}};
  for (const auto& c : cases) {
    grid::GridModel grid(2, 0);
    for (std::size_t r = 0; r < c.values.size(); ++r) {
      grid.SetText(1, static_cast<int>(r) + 1, QString::fromUtf8(c.values[r]));
    }
    // Starts at -1 so the increasing cases also prove `badRow` is left untouched.
    int bad = -1;
    EXPECT_EQ(EstCroissant(grid, 1, bad), c.increasing) << c.values.size();
    EXPECT_EQ(bad, c.badRow);
    if (!c.increasing) {
      EXPECT_EQ(grid.ActiveRow(), c.badRow);
    }
  }
}

// The hydrograph table loads 12 points. A time that falls (10 then 5 at row 3) is refused with the
// row before it, 2, made active, and `NbPt` is left alone. Equal times pass. An empty flow cell is
// refused even though an empty cell counts 0 in the order check. The accepted save writes 5 points
// and empties X6..X12 and Y6..Y12.
TEST_F(PointTableFormsTest, HydrographChecksTimesAndSavesTheTable) {
  Points(hy, 12);
  auto form = Open(hy);
  EXPECT_EQ(form->Caption(), QStringLiteral("Injection d'Hydrogramme"));
  EXPECT_EQ(form->Table().MaxRows(), 12);
  EXPECT_EQ(form->Table().Text(2, 3), QStringLiteral("3.5"));
  EXPECT_EQ(form->Grid().Text(2, 2), QStringLiteral("0"));  // no `Qsec` yet
  EXPECT_EQ(form->Table().ActiveRow(), 0);

  // Only five rows are kept, so rows 6 to 12 disappear from the table and must be emptied on the
  // canvas by the save.
  SetColumn(*form, 1, {"0", "10", "5", "20", "30"});
  EXPECT_FALSE(form->Ok());
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].text,
            QStringLiteral("Les temps doivent être croissants !\r\n revoir ligne  2"));
  EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Injection d'Hydrogramme"));
  EXPECT_TRUE(form->FaultInTable());
  EXPECT_EQ(form->Table().ActiveRow(), 2);
  // A refused `Ok` writes nothing, so the count loaded from the canvas is still 12.
  EXPECT_EQ(TagOf(hy, "NbPt"), "12");

  form->Table().SetText(1, 3, QStringLiteral("10"));  // equal times pass
  form->Table().SetText(2, 5, QString());               // an empty cell is no 0: it is named
  form->Grid().SetText(2, 2, QStringLiteral("0.125"));
  ui.recorded.clear();
  EXPECT_FALSE(form->Ok());
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].text,
            QStringLiteral("Donnée non renseignée dans la colonne 'Débit (m3/s)'\r à la ligne 5"));
  EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Injection d'Hydrogramme"));
  EXPECT_TRUE(form->FaultInTable());
  EXPECT_EQ(TagOf(hy, "NbPt"), "12");
  form->Table().SetText(2, 5, QStringLiteral("0"));
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(hy, "NbPt"), "5");
  EXPECT_EQ(TagOf(hy, "Qsec"), "0.125");
  EXPECT_EQ(TagOf(hy, "SR"), "0");
  EXPECT_EQ(TagOf(hy, "X3"), "10");
  EXPECT_EQ(TagOf(hy, "Y5"), "0");
  for (int i = 6; i <= 12; ++i) {
    EXPECT_EQ(TagOf(hy, "X" + std::to_string(i)), "") << i;
    EXPECT_EQ(TagOf(hy, "Y" + std::to_string(i)), "") << i;
  }
}

// Each case reopens the window on the same element and compares all its tags before and after. A
// refusal must leave every one unchanged. A node's name is accepted because nodes are named among
// themselves.
TEST_F(PointTableFormsTest, HydrographRefusalsWriteNothing) {
  Points(hy, 3);
  const struct {
    int rows;
    const char* id;
    const char* message;
  } cases[] = {{1, "Hy_3", "Il faut au moins 2 lignes dans une courbe !"},
               // Another element's name, of another kind: the links name elements by it.
               {3, "cac_1",
                "cac_1 existe déjà : Collecteur circulaire Cac_1.\r\nHydrogramme Hy_3 ne peut "
                "pas porter le nom d'un autre élément : les déversoirs et les bassins désignent "
                "leurs liaisons par leur nom."},
               {3, "N1", nullptr},  // a node's: nodes are named among themselves
               {3, "Hy_9", "Hy_9 existe déjà."}};
  // The second hydrograph must exist before the loop for the last case to find its name taken.
  AddOnNode(n2, "Hy_9", "4", "3");
  for (const auto& c : cases) {
    ui.recorded.clear();
    const auto before = TagsOf(hy);
    auto form = Open(hy);
    // Trims the three loaded points to `c.rows`, so one row triggers the "at least 2 lines"
    // refusal.
    form->Table().SetMaxRows(c.rows);
    form->Grid().SetText(2, 1, QString::fromUtf8(c.id));
    form->Grid().SetText(2, 3, QStringLiteral("12"));
    const bool ok = form->Ok();
    EXPECT_EQ(ok, c.message == nullptr) << c.id;
    if (ok) continue;
    EXPECT_EQ(ui.recorded.back().text, QString::fromUtf8(c.message));
    EXPECT_EQ(TagsOf(hy), before);
  }
}

// Starting at 99 points leaves room for exactly one append. `InsLine` and `DelLine` do nothing
// while no row is active. `AddLine` makes row 100 active, and a further add or insert is refused
// at the limit of 100.
TEST_F(PointTableFormsTest, TableRowsStopAtTheLimitAndNeedAnActiveRow) {
  Points(hy, 99);
  auto form = Open(hy);
  form->InsLine();  // no active row yet
  form->DelLine();
  EXPECT_EQ(form->TableRowCount(), 99);
  form->AddLine();
  EXPECT_EQ(form->Table().ActiveRow(), 100);
  form->AddLine();
  form->InsLine();
  EXPECT_EQ(form->TableRowCount(), 100);
  form->TableCellClicked(1, 4);
  // Deleting row 4 removes it and the empty appended row, going from 100 to 98 rows. Row 4 now
  // shows the old row 5's time, (5-1)*10 = 40.
  form->DelLine();
  EXPECT_EQ(form->TableRowCount(), 98);  // the empty last row goes too
  EXPECT_EQ(form->Table().Text(1, 4), QStringLiteral("40"));
  form->InsLine();
  EXPECT_EQ(form->TableRowCount(), 99);
  EXPECT_EQ(form->Table().Text(1, 4), QString());
  EXPECT_EQ(form->Table().MaxRows(), form->TableRowCount());
}

// The page and curve file must go to `OwnWorkFolder`, with nothing left beside the network. A
// shell script named like the plotting program records its working directory and arguments.
// Because `Visu` waits for the program, `started.txt` can be read straight after.
TEST_F(PointTableFormsTest, HydrographDrawStartsThePlottingProgramOnThePage) {
  QTemporaryDir network;
  QTemporaryDir program;
  ctx.workingFolder = network.path();
  ctx.programFolder = program.path();
  // The page and its curves go to the program's own work folder, where the plotting program draws
  // them; nothing beside the network.
  const QString work = ctx.OwnWorkFolder();
  // A plotting program that notes its folder and arguments.
  QFile script(program.path() + QStringLiteral("/trevanil"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script writes `started.txt` relative to its working directory, so finding it in `work`
  // proves where the program was started.
  script.write("#!/bin/sh\npwd > started.txt\necho \"$@\" >> started.txt\n");
  script.close();
  // Without the owner's execute bit the script could not be started as the plotting program.
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  canvas.SetCurrentObject(hy);
  canvas.SetTag("libell", "Injection");
  canvas.SetTag("NbPt", "2");
  for (const auto& [key, value] : TagList{{"X1", "0"}, {"Y1", "0.5"}, {"X2", "10"}, {"Y2", "1.25"}}) {
    canvas.SetTag(key, value);
  }
  auto form = Open(hy);
  // The active cell is set before the draw so the test can check that `Preview` keeps it.
  form->TableCellClicked(2, 2);
  form->Visu();
  EXPECT_EQ(ctx.handOver.pageTitle, QStringLiteral(" hydrogramme d'apport Hy_3"));
  QFile curves(work + QStringLiteral("/xy.crb"));
  ASSERT_TRUE(curves.open(QIODevice::ReadOnly));
  // Each point line is two fields ten characters wide with three decimals, e.g. 10 → "    10.000",
  // joined by CR LF.
  EXPECT_EQ(QString::fromLatin1(curves.readAll()).split(QStringLiteral("\r\n")).mid(0, 3),
            (QStringList{"'Hy_32'", "     0.000     0.500", "    10.000     1.250"}));
  EXPECT_EQ(ctx.handOver.pageFile, work + QStringLiteral("/Trevanil.Mst"));
  EXPECT_TRUE(QFile::exists(ctx.handOver.pageFile));
  QFile started(work + QStringLiteral("/started.txt"));
  ASSERT_TRUE(started.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(started.readAll()).split(QLatin1Char('\n')).mid(0, 2),
            (QStringList{QDir(work).canonicalPath(), QStringLiteral("Trevanil.Mst")}));
  EXPECT_EQ(QDir(network.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  EXPECT_EQ(form->Table().ActiveRow(), 2);
}

// The initial level must lie within the first and last levels, bounds included: 100 and 102 pass
// for 100..102. Kind 10 prints the bounds fixed-width with two decimals, and kind 11 prints them
// plainly. A falling level column is refused by the order check even when Z0 would pass.
TEST_F(PointTableFormsTest, BasinInitialLevelLiesBetweenTheFirstAndLastLevels) {
  const struct {
    const char* kind;
    std::vector<const char*> levels;
    const char* z0;
    const char* message;
  } cases[] = {
      {"10", {"100", "101", "102"}, "99",
       "La cote retenue initiale doit être rentrée entre Z1 et Z3\r\n càd (    100.00 et    "
       "102.00)."},
      {"11", {"100.5", "101", "102"}, "103",
       "La cote retenue initiale doit être rentrée\r\nentre Z1 et Z3 càd (100.5 et 102)."},
      {"10", {"100", "101", "102"}, "100", nullptr},
      {"11", {"100.5", "101", "102"}, "102", nullptr},
      {"10", {"100", "100", "101"}, "100.5", nullptr},
      {"10", {"100", "101", "100.5"}, "100",
       "Les cotes doivent être rentrées dans l'ordre croissant des valeurs !\r\n revoir ligne  2"},
  };
  for (const auto& c : cases) {
    canvas.SetCurrentObject(basin);
    // The same basin element is switched between kinds 10 and 11. Emptying `NbPt` opens an empty
    // table, so the three `AddLine` calls give exactly three rows.
    canvas.SetTag("iName", c.kind);
    canvas.SetTag("NbPt", "");
    ui.recorded.clear();
    auto form = Open(basin);
    // `Z0` sits on caption row 5 in a kind-10 window and on row 4 in a kind-11 window.
    const int levelRow = std::string(c.kind) == "10" ? 5 : 4;
    form->AddLine();
    form->AddLine();
    form->AddLine();
    for (std::size_t r = 0; r < c.levels.size(); ++r) {
      form->Table().SetText(1, static_cast<int>(r) + 1, QString::fromUtf8(c.levels[r]));
      // Every other column gets 1 so the filled-cell check never refuses before the level checks
      // are reached.
      for (int col = 2; col <= form->Table().MaxCols(); ++col)
        form->Table().SetText(col, static_cast<int>(r) + 1, QStringLiteral("1"));
    }
    form->Grid().SetText(2, levelRow, QString::fromUtf8(c.z0));
    EXPECT_EQ(form->Ok(), c.message == nullptr) << c.kind << " " << c.z0;
    if (c.message == nullptr) {
      EXPECT_EQ(TagOf(basin, "Z0"), c.z0);
      EXPECT_EQ(TagOf(basin, "NbPt"), "3");
      continue;
    }
    ASSERT_EQ(ui.recorded.size(), 1u);
    EXPECT_EQ(ui.recorded[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(ui.recorded[0].title, form->Caption());
    // A refusal leaves the emptied count untouched: no points were written.
    EXPECT_EQ(TagOf(basin, "NbPt"), "");
  }
}

// A count its element's tags cannot fill (a damaged file, named at its opening) is never looped
// on: the table shows the points the element holds, within the window's limit.
TEST_F(PointTableFormsTest, ADamagedCountShowsThePointsHeld) {
  // Each count is one the element's tags cannot fill: too large, negative, or not a number. The
  // hydrograph shows its 3 stored points without a box. The basin's 12 points are cut to its limit
  // of 10 with one box.
  for (const auto& [element, count, rows, box] :
       {std::tuple{hy, "999999999", 3, false}, std::tuple{hy, "-4", 3, false},
        std::tuple{hy, "abc", 3, false}, std::tuple{basin, "999999999", 10, true}}) {
    SCOPED_TRACE(count);
    // `Points` makes the element current, so the damaged `NbPt` written next overwrites the valid
    // one.
    Points(element, element == hy ? 3 : 12);
    canvas.SetTag("NbPt", count);
    ui.clear();
    auto form = Open(element);
    EXPECT_EQ(form->TableRowCount(), rows);
    EXPECT_EQ(form->Table().Text(2, rows), QString::number(rows) + QStringLiteral(".5"));
    EXPECT_EQ(ui.recorded.size(), box ? 1u : 0u);  // the basin's "limitée à 10 points"
    form->Unload();
  }
}

// Kind 11 loads 12 points cut to 10, with the limit box. A missing fourth-column tag shows as 0,
// as in T2. The stored levels run from 0 to 90 (step 10), so `Z0` 100 would be refused. Setting it
// to 0 lets `Ok` pass.
TEST_F(PointTableFormsTest, BasinLoadsTenPointsAtMostAndSavesItsColumns) {
  canvas.SetCurrentObject(basin);
  canvas.SetTag("iName", "11");
  Points(basin, 12);
  canvas.SetTag("Z2", "0.3");
  auto form = Open(basin);
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].text,
            QStringLiteral("Attention la courbe de remplissage du bassin est limitée à 10 points"));
  EXPECT_EQ(form->Caption(), QStringLiteral("Bassin à Qf et Qs paramétriques"));
  EXPECT_EQ(form->Table().MaxRows(), 10);
  EXPECT_EQ(form->Table().Text(3, 2), QStringLiteral("0.3"));
  EXPECT_EQ(form->Table().Text(4, 2), QStringLiteral("0"));
  EXPECT_EQ(form->Table().Text(1, 0), QStringLiteral("Cote retenue (ngf)"));
  EXPECT_TRUE(canvas.IsSelected(basin));
  // The table already holds its 10th row, so the append is refused and the count stays 10.
  form->AddLine();
  EXPECT_EQ(form->TableRowCount(), 10);
  form->Grid().SetText(2, 4, QStringLiteral("0"));
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(basin, "NbPt"), "10");
  EXPECT_EQ(TagOf(basin, "T10"), "0");
  // Points 11 and 12 lie beyond the rows shown and are not emptied by the save: X11 = (11-1)*10 =
  // 100, Y12 = "12.5".
  EXPECT_EQ(TagOf(basin, "X11"), "100");  // beyond the points shown: kept
  EXPECT_EQ(TagOf(basin, "Y12"), "12.5");
  form->Unload();
  // Opening left the basin selected; closing the window deselects it.
  EXPECT_FALSE(canvas.IsSelected(basin));
}

// Caption rows 2 and 3 choose the basin's outflow and overflow links from the links leaving its
// node. Clicking row 3 draws Caf_1 in yellow and puts its `Id` in the status text. Choosing Caf_1
// as the outflow empties the overflow row, since one link cannot fill both. Leaving the rows
// restores the link's kind colour.
TEST_F(PointTableFormsTest, BasinCollectorRowsHighlightTheLeavingLink) {
  auto form = Open(basin);
  EXPECT_EQ(form->Grid().Format(2, 2).items, (QStringList{"Cac_1", "Caf_1"}));
  const canvas::Colour red = *editing::LinkKindColour(6);
  form->CellClicked(2, 3);
  canvas.SetCurrentObject(caf);
  EXPECT_EQ(canvas.GetAttributes().lineColour, 65535u);
  EXPECT_EQ(ui.statusTexts.front(), QStringLiteral("Caf_1"));
  // Choosing the overflow link for the outflow empties the overflow row.
  ASSERT_TRUE(form->Grid().EnterText(2, 2, QStringLiteral("Caf_1")));
  form->ListClosed(2, 2);
  EXPECT_EQ(form->Grid().Text(2, 3), QString());
  form->LeaveCell(2, 2, 2, 1);
  canvas.SetCurrentObject(caf);
  EXPECT_EQ(canvas.GetAttributes().lineColour, red);
  // A label no longer among the leaving links highlights nothing.
  form->Grid().SetText(2, 3, QStringLiteral("R1"));
  form->CellClicked(2, 3);
  canvas.SetCurrentObject(cac);
  EXPECT_NE(canvas.GetAttributes().lineColour, 65535u);
  form->CellClicked(2, 2);
  form->Unload();
  // Highlighting makes a link current; closing the window makes the basin current again.
  EXPECT_EQ(canvas.CurrentObject(), basin);
  canvas.SetCurrentObject(caf);
  EXPECT_EQ(canvas.GetAttributes().lineColour, red);
}

}  // namespace
}  // namespace ombreval::elements

namespace ombreval::elements {
namespace {

// `extra` is declared before `split`, so Cac_2 already leaves n1 when the overflow is placed
// there. The stored `NbDer` of 7 is not what the window shows, because the branch count comes from
// the leaving links at load.
class FlowSplitTest : public PointTableFormsTest {
 protected:
  Handle extra = AddLink(n1, n2, "Cac_2", "5");
  Handle split = Split();
  Handle Split() {
    const Handle h = AddOnNode(n1, "Dqq_2", "8", "3");
    for (const auto& [key, value] : TagList{{"IdAval", "Cac_1"}, {"NbDer", "7"},
                                            {"IdDer_a", "Caf_1"}, {"IdDer_b", "Cac_2"},
                                            {"IdDer_c", ""}}) {
      canvas.SetTag(key, value);
    }
    return h;
  }
  // Drops the loaded rows before growing the table back. Cells a row does not list stay empty,
  // e.g. the blank Qamont of a one-column row.
  void Fill(PointTableForm& form, const std::vector<std::vector<const char*>>& rows) {
    form.Table().SetMaxRows(0);
    form.Table().SetMaxRows(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        form.Table().SetText(static_cast<int>(c) + 1, static_cast<int>(r) + 1,
                             QString::fromUtf8(rows[r][c]));
      }
    }
  }
};

// Three leaving links minus the downstream Cac_1 give two branches: `NbDer` 2, five caption rows
// and three table columns. The blank last row is dropped, leaving `NbPt` 3. Row 2's diverted sum,
// 0.75 + 0.25, equals its Qamont 1.0 and passes. Only three columns are written, so no T2 tag
// appears.
TEST_F(FlowSplitTest, ThreeLeavingLinksGiveTwoBranchesAndThreeColumns) {
  auto form = Open(split);
  EXPECT_EQ(form->Caption(), QStringLiteral("Dérivation en fonction de Q amont"));
  EXPECT_EQ(form->Grid().MaxRows(), 5);
  EXPECT_EQ(form->Grid().Text(2, 3), QStringLiteral("2"));
  EXPECT_EQ(form->Grid().Format(2, 4).items, (QStringList{"Cac_1", "Caf_1", "Cac_2"}));
  ASSERT_EQ(form->Table().MaxCols(), 3);
  EXPECT_EQ(form->Table().Text(1, 0), QStringLiteral("Qamont (m3/s)"));
  EXPECT_EQ(form->Table().Text(2, 0), QStringLiteral("Qd1  (m3/s)"));
  EXPECT_EQ(form->Table().Text(3, 0), QStringLiteral("Qd2 (m3/s)"));
  EXPECT_TRUE(form->KeepsOnTop());
  Fill(*form, {{"0", "0", "0"}, {"1.0", "0.75", "0.25"}, {"2", "1", "0.5"}, {"", "", ""}});
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(split, "NbDer"), "2");
  EXPECT_EQ(TagOf(split, "NbPt"), "3");
  EXPECT_EQ(TagOf(split, "Z2"), "0.25");
  EXPECT_EQ(TagOf(split, "T2"), "<no tag>");
  EXPECT_EQ(TagOf(split, "IdDer_c"), "");  // no row for a third branch
}

// A third branch named though no third link leaves the node (its collector deleted): the window
// shows it, counts it and keeps its column; Ok writes them back.
TEST_F(FlowSplitTest, ABranchWhoseLinkHasGoneIsShownCountedAndKept) {
  // Naming a third branch that no leaving link carries makes `HeldBranches` count 3. That adds a
  // sixth caption row and a fourth column, whose T values the save keeps.
  canvas.SetCurrentObject(split);
  for (const auto& [key, value] : TagList{{"IdDer_c", "old"}, {"NbPt", "2"}, {"X1", "0"},
                                          {"Y1", "0"}, {"Z1", "0"}, {"T1", "0"}, {"X2", "3"},
                                          {"Y2", "1"}, {"Z2", "0.5"}, {"T2", "1.5"}}) {
    canvas.SetTag(key, value);
  }
  auto form = Open(split);
  EXPECT_EQ(form->Grid().MaxRows(), 6);
  EXPECT_EQ(form->Grid().Text(2, 3), QStringLiteral("3"));
  EXPECT_EQ(form->Grid().Text(2, 6), QStringLiteral("old"));
  ASSERT_EQ(form->Table().MaxCols(), 4);
  EXPECT_EQ(form->Table().Text(4, 2), QStringLiteral("1.5"));
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(split, "NbDer"), "3");
  EXPECT_EQ(TagOf(split, "IdDer_c"), "old");
  EXPECT_EQ(TagOf(split, "T2"), "1.5");
}

// For `Ok`, Qamont may repeat: 1, 1 passes. A row whose diverted sum exceeds its Qamont is named
// itself, e.g. 0.75 + 0.26 = 1.01 > 1.0 at row 2. A falling Qamont names the row before the fall.
// Trailing blank rows go before the count and order checks, so {3, ""} keeps one row.
TEST_F(FlowSplitTest, OkChecksIdentifiersRowsOrderAndSums) {
  const struct {
    std::vector<std::vector<const char*>> rows;
    const char* branch;
    const char* message;
  } cases[] = {
      {{{"0", "0", "0"}, {"1.0", "0.75", "0.26"}}, "Cac_2",
       "La somme des Q derivés doit être <= Q amont !\r\n revoir ligne  2"},
      {{{"0", "0", "0"}, {"1.0", "0.75", "0.25"}}, "Cac_2", nullptr},
      {{{"0"}, {"1"}, {"1"}, {"2"}}, "Cac_2", nullptr},
      {{{"0"}, {"2"}, {"1"}}, "Cac_2", "Les Qamont doivent être croissants !\r\n revoir ligne  2"},
      // A row left without its Qamont above rows that hold values is named; blank rows at the
      // end go.
      {{{"0"}, {""}, {"1"}}, "Cac_2",
       "Donnée non renseignée dans la colonne 'Qamont (m3/s)'\r à la ligne 2"},
      {{{"0"}, {"1"}, {"0.5"}, {""}}, "Cac_2",
       "Les Qamont doivent être croissants !\r\n revoir ligne  2"},
      {{{"3"}, {""}}, "Cac_2", "Il faut au moins 2 lignes pour la loi de dérivation !"},
      {{{"0"}, {"1"}}, " ", "Renseignez tous les identificateurs nécessaires."},
  };
  for (const auto& c : cases) {
    ui.recorded.clear();
    auto form = Open(split);
    Fill(*form, c.rows);
    // Caption row 5 is the second branch, here Cac_2; a blank name is refused.
    form->Grid().SetText(2, 5, QString::fromUtf8(c.branch));
    EXPECT_EQ(form->Ok(), c.message == nullptr) << c.rows.size();
    if (c.message == nullptr) continue;
    ASSERT_EQ(ui.recorded.size(), 1u);
    EXPECT_EQ(ui.recorded[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Dérivation en fonction de Q amont"));
  }
}

// The draw needs strictly rising Qamont, so 0, 1, 1, 2, which `Ok` accepts, is refused and no page
// is handed over. Once row 3 is changed to 1.5, the stub writer records the curve name. It is the
// overflow's `Id` even while a highlighted link is current.
TEST_F(FlowSplitTest, DrawNeedsStrictlyIncreasingQamont) {
  auto form = Open(split);
  Fill(*form, {{"0"}, {"1"}, {"1"}, {"2"}});
  form->Visu();
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].text, QStringLiteral("Vous devez rentrer des valeurs croissantes de Qam"));
  EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Erreur de saisie"));
  EXPECT_TRUE(ctx.handOver.pageTitle.isEmpty());
  form->Table().SetText(1, 3, QStringLiteral("1.5"));
  QString name;
  form->SetPageWriter([&](grid::GridModel&, const QString&, QString&, const QString& curve) {
    name = curve;
    return QString();
  });
  form->CellClicked(2, 2);  // a highlighted link is current: the curve still names the overflow
  form->Visu();
  EXPECT_EQ(ctx.handOver.pageTitle, QStringLiteral("Dérivation en fonction de Qam : Dqq_2"));
  EXPECT_EQ(name, QStringLiteral("Dqq_2"));
}

// Twelve stored points load as the first ten, with the limit box. The add and insert that follow
// leave the table at 10 rows.
TEST_F(FlowSplitTest, TableLimitedToTenRows) {
  Points(split, 12, 1);
  auto form = Open(split);
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].text,
            QStringLiteral("Attention la loi de dérivation est limitée à 10 points"));
  EXPECT_EQ(form->Table().MaxRows(), 10);
  form->AddLine();
  form->TableCellClicked(1, 3);
  form->InsLine();
  EXPECT_EQ(form->Table().MaxRows(), 10);
}

// Choosing Cac_2 as the downstream link empties the branch row that held it (row 5) but not the
// first branch row. Closing without `Ok` puts back the link's kind colour and writes nothing, so
// `IdAval` stays Cac_1.
TEST_F(FlowSplitTest, ChosenLinkIsYellowUntilTheWindowCloses) {
  auto form = Open(split);
  form->CellClicked(2, 5);
  canvas.SetCurrentObject(extra);
  EXPECT_EQ(canvas.GetAttributes().lineColour, 65535u);
  ASSERT_TRUE(form->Grid().EnterText(2, 2, QStringLiteral("Cac_2")));
  form->ListClosed(2, 2);
  EXPECT_EQ(form->Grid().Text(2, 5), QString());
  EXPECT_EQ(form->Grid().Text(2, 4), QStringLiteral("Caf_1"));
  form->Unload();  // Cancel
  canvas.SetCurrentObject(extra);
  EXPECT_EQ(canvas.GetAttributes().lineColour, 16711680u);
  EXPECT_EQ(TagOf(split, "IdAval"), "Cac_1");
}

}  // namespace
}  // namespace ombreval::elements
