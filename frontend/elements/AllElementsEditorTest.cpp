/*
 * Tests that drive the headless editor against the fixture's network, or against a small test
 * network, with no window: they open it, type into its grids, press keys and menu items through
 * its methods, and then read the canvas tags, the undo count, the recorded message boxes and the
 * progress values. `LastEditTab` is shared state that outlives each editor, so every test starts
 * from 0 and some set it to choose the tab that opens. Each edit is checked only after `Save`,
 * `Close` or `ExportText`, because the tags are written only at that point.
 */
#include "elements/AllElementsEditor.h"

#include "elements/ElementsFixture.h"
#include "network/CoordinateTransform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::elements {
namespace {

using testing::ElementsFixture;
using testing::Handle;
using ui::MessageIcon;

class AllElementsEditorTest : public ElementsFixture {
 protected:
  // `LastEditTab` outlives every editor, so without this reset the tab left open by one test would
  // decide which tab the next test opens on.
  void SetUp() override { LastEditTab() = 0; }
  // The user types into a cell of the current tab.
  static void Type(AllElementsEditor& editor, int col, int row, const QString& text) {
    // This is an ASSERT inside a void helper, so a refused text ends only the helper. The message
    // names the cell and the text that was refused.
    ASSERT_TRUE(editor.EnterText(col, row, text)) << col << "," << row << " " << text.toStdString();
  }
  std::vector<QString> BoxTexts() const {
    std::vector<QString> texts;
    for (const auto& box : ui.boxes()) texts.push_back(box.text);
    return texts;
  }
};

TEST(AllElementsLayout, TabRowsFollowTheWidthInTwips) {
  // Each pair sits on a boundary, with the threshold width first and one twip less second. For
  // example, 10450 lays the tabs on 2 rows and 10449 needs 3. Any width below 2000, down to 0,
  // gives 8 rows.
  const std::pair<int, int> cases[] = {{10450, 2}, {10449, 3}, {5660, 3}, {5659, 4}, {3250, 4},
                                       {3249, 5},  {3045, 5},  {3044, 6}, {3010, 6}, {3009, 7},
                                       {2000, 7},  {1999, 8},  {0, 8}};
  for (const auto& [width, rows] : cases) EXPECT_EQ(TabRowCount(width), rows) << width;
}

TEST(AllElementsOpening, NoWindowWithoutElementsOfTheThirteenKinds) {
  network::testing::TestNetwork net;
  const Handle n1 = net.AddNode("N1", 0, 0);
  const Handle n2 = net.AddNode("N2", 1000, 0);
  net.AddLink(n1, n2, "T1", "13");
  AllElementsEditor editor(net.ctx, net.canvas);
  // A network made only of nodes and one link has no element on any of the thirteen tabs, so
  // `Open` refuses quietly and shows no box.
  EXPECT_FALSE(editor.Open());
  EXPECT_TRUE(net.ui.boxes().empty());
}

TEST_F(AllElementsEditorTest, OpensOnTheRememberedTabOrTheFirstWithElements) {
  // Pairs of remembered tab and tab shown. Tabs 3 and 12 have no elements in the fixture, so
  // remembering them falls back to tab 1, as 0 does. Tabs 5 and 8 have elements and are reopened.
  const std::pair<int, int> cases[] = {{0, 1}, {5, 5}, {12, 1}, {3, 1}, {8, 8}};
  for (const auto& [last, shown] : cases) {
    LastEditTab() = last;
    AllElementsEditor editor(ctx, canvas);
    ASSERT_TRUE(editor.Open());
    EXPECT_EQ(editor.TabCur(), shown) << last;
    EXPECT_TRUE(editor.Loaded(shown));
    EXPECT_EQ(editor.ShownCaption(3), QString());
    // Selecting an empty tab fails and leaves the current tab unchanged, which the next check
    // confirms.
    EXPECT_FALSE(editor.SelectTab(3));
    EXPECT_EQ(editor.TabCur(), shown);
    editor.Close();
    // `Close` stores the tab shown, so the next `Open` can return to it.
    EXPECT_EQ(LastEditTab(), shown);
  }
}

TEST_F(AllElementsEditorTest, CatchmentModelsLockTheirParameterCells) {
  // The fixture's catchment `bv` is row 1, so Bv_2 is row 2 and Bv_3 is row 3. " 3 selon" is held
  // with a leading blank and no full stop, yet the grid shows the list entry "3. selon Holtan".
  const Handle bv2 = AddObject({0, 0, 10, 10}, {{"Id", "Bv_2"}, {"libell", "Bv_2"},
                                                {"iName", "1"}, {"Fpluie", " 3 selon"},
                                                {"Fpluie1", "1"}, {"Fpluie2", "2"},
                                                {"Fpluie3", "3"}, {"Fruissel", "4. K"},
                                                {"K", "9"}});
  const Handle bv3 = AddObject({0, 0, 10, 10}, {{"Id", "Bv_3"}, {"libell", "Bv_3"},
                                                {"iName", "1"}, {"Fpluie", ""},
                                                {"Fpluie2", ""}, {"Fruissel", "2"}});
  AllElementsEditor editor(ctx, canvas);
  ASSERT_TRUE(editor.Open());
  grid::GridModel& g = editor.Grid(1);
  ASSERT_EQ(g.MaxRows(), 3);
  EXPECT_EQ(g.Text(0, 0), QStringLiteral("BV"));
  EXPECT_EQ(g.Text(6, 2), QStringLiteral("3. selon Holtan"));
  EXPECT_EQ(g.Text(6, 3), QString());
  const grid::CellFormat locked = g.Format(8, 3);
  EXPECT_TRUE(locked.locked);
  // 14737632 is `kLockColour` (0xE0E0E0). A locked cell's text has the same colour as its
  // background, so its value cannot be seen.
  EXPECT_EQ(locked.backColour, 14737632u);
  EXPECT_EQ(locked.textColour, 14737632u);
  // Column 11 holds K. It is open on row 2, whose runoff model is "4. K", and locked on row 3,
  // whose model is "2".
  EXPECT_FALSE(g.Format(11, 2).locked);  // "4. K imposé"
  EXPECT_TRUE(g.Format(11, 3).locked);
  EXPECT_EQ(editor.CellTip(9, 2), QStringLiteral("Capacité de stockage du sol T"));
  EXPECT_EQ(g.CellTip(9, 2), QStringLiteral("Capacité de stockage du sol T"));
  // The runoff list: K typed for models 4 and 5 only.
  for (const auto& [entry, open] : std::vector<std::pair<const char*, bool>>{
           {"4. K imposé", true}, {"1. K Desbordes", false}, {"5. Tc imposé", true}}) {
    // Each entry is typed into the runoff list and the list is then closed. The lock on K is
    // judged when the list closes, not when the text is typed.
    Type(editor, 10, 3, QString::fromUtf8(entry));
    editor.ListClosed(10, 3);
    EXPECT_EQ(!g.Format(11, 3).locked, open) << entry;
  }
  // Model 1 on row 2, model 2 on row 3.
  Type(editor, 6, 2, QStringLiteral("1. CR constant"));
  editor.ListClosed(6, 2);
  EXPECT_TRUE(g.Format(8, 2).locked);
  EXPECT_TRUE(g.Format(9, 2).locked);
  EXPECT_EQ(g.CellTip(7, 2), QStringLiteral("Coef. de ruissellement"));
  EXPECT_EQ(g.CellTip(9, 2), QString());
  Type(editor, 6, 3, QStringLiteral("2. selon Horner"));
  editor.ListClosed(6, 3);
  EXPECT_FALSE(g.Format(8, 3).locked);
  EXPECT_TRUE(g.Format(9, 3).locked);
  Type(editor, 8, 3, QStringLiteral("0.5"));
  // After saving, Bv_2 keeps Fpluie1 and loses Fpluie2 and Fpluie3, the cells its new model
  // locked. Bv_3's typed 0.5 is written with three decimals.
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(TagOf(bv2, "Fpluie"), "1. CR constant");
  EXPECT_EQ(TagOf(bv2, "Fpluie1"), "1");
  EXPECT_EQ(TagOf(bv2, "Fpluie2"), "");
  EXPECT_EQ(TagOf(bv2, "Fpluie3"), "");
  EXPECT_EQ(TagOf(bv3, "Fpluie2"), "0.500");
  EXPECT_EQ(TagOf(bv3, "Fpluie3"), "");
  EXPECT_EQ(TagOf(bv, "Fpluie2"), "7");  // a row not changed is not written
}

TEST_F(AllElementsEditorTest, EnterFollowsTheLastArrowKey) {
  // Tab 5 opens first. The arrow key only records a direction: from (2,1), Return then moves one
  // column right after either horizontal arrow and one row down after either vertical arrow.
  LastEditTab() = 5;
  AllElementsEditor editor(ctx, canvas);
  ASSERT_TRUE(editor.Open());
  const struct {
    int arrow;
    int col;
    int row;
  } cases[] = {{Qt::Key_Left, 3, 1}, {Qt::Key_Right, 3, 1}, {Qt::Key_Up, 2, 2},
               {Qt::Key_Down, 2, 2}};
  for (const auto& c : cases) {
    editor.Grid(5).SetActiveCell(2, 1);
    editor.KeyPressed(c.arrow);
    editor.KeyPressed(Qt::Key_Return);
    EXPECT_EQ(editor.Grid(5).ActiveCol(), c.col) << c.arrow;
    EXPECT_EQ(editor.Grid(5).ActiveRow(), c.row) << c.arrow;
  }
}

// Renaming Bv_1 to Bv_2 and Bv_2 to Bv_1 gives each row a name still held by the other element
// when it is checked. Both renames are refused, each in its own information box, while the surface
// column S of the same rows is written at two decimals.
TEST_F(AllElementsEditorTest, SwappedIdentifiersAreBothRefusedTheirOtherColumnsWritten) {
  const Handle bv2 = AddObject({0, 0, 10, 10}, {{"Id", "Bv_2"}, {"libell", "Bv_2"},
                                                {"iName", "1"}, {"S", "3"}});
  AllElementsEditor editor(ctx, canvas);
  ASSERT_TRUE(editor.Open());
  Type(editor, 1, 1, QStringLiteral("Bv_2"));
  Type(editor, 1, 2, QStringLiteral("Bv_1"));
  Type(editor, 2, 1, QStringLiteral("6"));
  Type(editor, 2, 2, QStringLiteral("7"));
  ASSERT_TRUE(editor.Save());
  const auto boxes = ui.boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Bv_2 existe déjà."));
  EXPECT_EQ(boxes[1].text, QStringLiteral("Bv_1 existe déjà."));
  for (const auto& box : boxes) {
    EXPECT_EQ(box.title, QStringLiteral("Bassin versant"));
    EXPECT_EQ(box.icon, MessageIcon::Information);
  }
  EXPECT_EQ(TagOf(bv, "libell"), "Bv_1");
  EXPECT_EQ(TagOf(bv2, "libell"), "Bv_2");
  EXPECT_EQ(TagOf(bv, "S"), "6.00");
  EXPECT_EQ(TagOf(bv2, "S"), "7.00");
}

TEST_F(AllElementsEditorTest, LinkRenamedIsCarriedIntoTheOverflowsTrimmed) {
  LastEditTab() = 5;
  AllElementsEditor editor(ctx, canvas);
  ASSERT_TRUE(editor.Open());
  ASSERT_EQ(editor.RowHandle(5, 2), r1);
  // The blanks around " R9 " are trimmed before it is written. The overflow whose downstream link
  // was r1 gets the new name in IdAval.
  Type(editor, 1, 2, QStringLiteral(" R9 "));
  // Row 1 of tab 5 is Cac_1, and an emptied diameter cell is written as the text "0".
  Type(editor, 4, 1, QString());  // an emptied diameter saves 0
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(TagOf(r1, "libell"), "R9");
  EXPECT_EQ(TagOf(overflow, "IdAval"), "R9");
  EXPECT_EQ(TagOf(cac, "Dn"), "0");
}

TEST_F(AllElementsEditorTest, OverflowTabsWarnCountLinksAndTitleTheirTables) {
  // Dqq_2 on N3, which no link leaves; N1 gets four leaving links for Dqq_3.
  const Handle dqq2 = AddOnNode(n3, "Dqq_2", "8", "3");
  const Handle n4 = AddNode("N4", 7000, 1000);
  AddLink(n1, n4, "C9", "5");
  AddLink(n1, n4, "C8", "5");
  const Handle dqq3 = AddOnNode(n1, "Dqq_3", "8", "3");
  const Handle dqz = AddOnNode(n2, "Dqz_1", "9", "3");
  LastEditTab() = 8;
  QStringList titles;
  AllElementsHooks hooks;
  hooks.pointTable = [&](const QStringList& t, const QString&, bool four) {
    EXPECT_TRUE(four);
    titles = t;
  };
  AllElementsEditor editor(ctx, canvas, hooks);
  ASSERT_TRUE(editor.Open());
  ASSERT_EQ(editor.RowHandle(8, 2), dqq2);
  ASSERT_EQ(editor.RowHandle(8, 3), dqq3);
  grid::GridModel& g = editor.Grid(8);
  EXPECT_EQ(g.Text(2, 1), QStringLiteral(" r1 "));
  // Row 1's node has two leaving links, so only the first derivation can take a link and column 4
  // is locked. Row 3, with four links, keeps column 5 open.
  EXPECT_TRUE(g.Format(4, 1).locked);  // 2 links: no second nor third derivation
  EXPECT_FALSE(g.Format(5, 3).locked);
  EXPECT_EQ(g.Format(2, 3).items.size(), 4);  // Cac_1, Caf_1, C9, C8
  // A link fills one link cell of a row.
  Type(editor, 5, 3, QStringLiteral("C9"));
  editor.ListClosed(5, 3);
  // Once C9 is chosen in column 2, it is cleared from column 5 of the same row, because a link
  // fills only one link cell per row.
  Type(editor, 2, 3, QStringLiteral("C9"));
  editor.ListClosed(2, 3);
  EXPECT_EQ(g.Text(5, 3), QString());
  // The button cell of a row with four links opens the point table with four columns and these
  // four titles, one upstream flow and three derivations.
  editor.ButtonClicked(6, 3);
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Débit amont (m3/s)"),
                                 QStringLiteral("Débit der1 (m3/s)"),
                                 QStringLiteral("Débit der2 (m3/s)"),
                                 QStringLiteral("Débit der3 (m3/s)")}));
  editor.CellClicked(2, 2);
  EXPECT_TRUE(editor.SelectTab(9));
  EXPECT_EQ(editor.TabCur(), 9);
  // Leaving tab 8 after clicking row 2 gives exactly one warning, for the overflow without a
  // downstream element.
  EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("attention Dqq_2 : pas d'elm aval ?")});
  ui.recorded.clear();
  ASSERT_EQ(editor.RowHandle(9, 1), dqz);
  // A double click on the geometric overflow row only tells the user to open its flow split and
  // calls no hook, so this test needs no geometric overflow hook.
  editor.DoubleClicked(2, 1);
  const auto boxes = ui.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Ouvrir le détail de la répartition de débits\r\n"
                                          "pour éditer le déversoir Dqz_1"));
  EXPECT_EQ(boxes[0].title, QStringLiteral("Déversoir géométrique"));
  EXPECT_EQ(boxes[0].icon, MessageIcon::Information);
}

TEST_F(AllElementsEditorTest, ValiderWritesEveryTabAsOneEditQuitWritesNothing) {
  // The same edits are made on tabs 1 and 5 and then either quit or validated. Both paths close
  // the editor, clear the current action and remember tab 5.
  for (const bool validate : {false, true}) {
    ui.progressValues.clear();
    LastEditTab() = 0;
    const std::size_t undo = canvas.UndoCount();
    AllElementsEditor editor(ctx, canvas);
    ctx.currentAction = QStringLiteral("MDEDITALL");
    ASSERT_TRUE(editor.Open());
    Type(editor, 3, 1, QStringLiteral("60"));
    ASSERT_TRUE(editor.SelectTab(5));
    Type(editor, 5, 1, QStringLiteral("210"));
    if (validate) {
      ASSERT_TRUE(editor.Save());
      // Every one of the thirteen tabs moves the gauge by 100/13, rounded, whether or not it was
      // loaded. Tab 4 gives 30.77, shown as 31, and the gauge goes back to 0 at the end.
      EXPECT_EQ(ui.progressValues, (std::vector<int>{8, 15, 23, 31, 38, 46, 54, 62, 69, 77, 85,
                                                     92, 100, 0}));
      // Writing both tabs adds a single undo entry.
      EXPECT_EQ(canvas.UndoCount(), undo + 1);
      // Each column keeps its own format: a catchment length is written at two decimals, while a
      // collector length is written as typed.
      EXPECT_EQ(TagOf(bv, "L"), "60.00");
      EXPECT_EQ(TagOf(cac, "L"), "210");
    } else {
      editor.Close();
      // Quitting writes nothing, so both lengths keep the fixture's values and the undo count does
      // not change.
      EXPECT_EQ(TagOf(bv, "L"), "50");
      EXPECT_EQ(TagOf(cac, "L"), "200");
      EXPECT_EQ(canvas.UndoCount(), undo);
    }
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_EQ(ctx.currentAction, QString());
    EXPECT_EQ(LastEditTab(), 5);
  }
}

// A length held with more decimals than its cell (set by hand) shows at the cell's decimals,
// the value the generation gives the engines; "Valider" writes the rows the user changed only.
TEST_F(AllElementsEditorTest, AValueIsShownAtTheDecimalsOfItsCell) {
  canvas.SetCurrentObject(cac);
  canvas.SetTag("L", "1200.66731445476");
  LastEditTab() = 5;
  AllElementsEditor editor(ctx, canvas);
  ASSERT_TRUE(editor.Open());
  // The held value has 11 decimals. The cell rounds it to 2 and shows 1200.67, and since nothing
  // was typed the tag is never rewritten.
  EXPECT_EQ(editor.Grid(5).Text(5, 1).toStdString(), "1200.67");
}

TEST_F(AllElementsEditorTest, RowsStayTiedToTheirElements) {
  const Handle bv2 = AddObject({0, 0, 10, 10}, {{"Id", "Bv_2"}, {"libell", "Bv_2"},
                                                {"iName", "1"}, {"S", "3"}});
  AllElementsEditor editor(ctx, canvas);
  ASSERT_TRUE(editor.Open());
  // Row 2 is Bv_2. The edit is made before Bv_1 changes and is deleted, which tests that rows
  // follow their handles rather than their position.
  Type(editor, 2, 2, QStringLiteral("9"));
  // Meanwhile a property dialog changes Bv_1, and the first catchment is deleted.
  canvas.SetCurrentObject(bv);
  canvas.SetTag("L", "77");
  canvas.DeleteObject(bv);
  // Bv_1 no longer exists, so its row is skipped and the save still succeeds. Bv_2's change
  // reaches the right element.
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(TagOf(bv2, "S"), "9.00");
  EXPECT_EQ(TagOf(bv2, "libell"), "Bv_2");
}

TEST_F(AllElementsEditorTest, RainGaugeMovesOnlyBeyondOneCentimetre) {
  struct Case {
    double dx;
    bool moves;
  };
  // The coordinates typed as the cells show them, to the centimetre, move nothing.
  ctx.view.drawExtentX = 20000;  // a drawing area that holds the places typed
  ctx.view.drawExtentY = 20000;
  for (const Case c : {Case{0.0, false}, Case{50.0, true}}) {
    const Handle gauge = AddObject({950, 950, 1050, 1050},
                                   {{"Id", "Plu_1"}, {"libell", "Plu_1"}, {"iName", "12"},
                                    {"Xlog", "1000"}, {"Ylog", "1000"}, {"Xus", "1"},
                                    {"Yus", "2"}});
    // The typed coordinates come from the gauge's own logical place, written at two decimals. A
    // difference of 0 therefore moves nothing, while 50 moves the bounds and Xlog by 50.
    const double x = network::XlogToXus(ctx.calibration, 1000, 1000);
    const double y = network::YlogToYus(ctx.calibration, 1000, 1000);
    LastEditTab() = 12;
    AllElementsEditor editor(ctx, canvas);
    ASSERT_TRUE(editor.Open());
    ASSERT_EQ(editor.RowHandle(12, editor.Count(12)), gauge);
    const int row = editor.Count(12);
    Type(editor, 2, row, QString::number(x + c.dx, 'f', 2));
    Type(editor, 3, row, QString::number(y, 'f', 2));
    ASSERT_TRUE(editor.Save());
    canvas.SetCurrentObject(gauge);
    const canvas::Rect bounds = canvas.Bounds();
    EXPECT_EQ(bounds.left, c.moves ? 1000 : 950) << c.dx;
    EXPECT_EQ(TagOf(gauge, "Xlog"), c.moves ? "1050" : "1000");
    // Even when the gauge does not move, the user-coordinate tags are rewritten from the typed
    // cells, so the fixture's "1" does not survive.
    EXPECT_NE(TagOf(gauge, "Xus"), "1");
    // Deleting each gauge leaves tab 12 as it was before the next case is run.
    canvas.DeleteObject(gauge);
  }
}

TEST_F(AllElementsEditorTest, ExportWritesTheGridsAsTheyStand) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  ctx.networkFile = QDir(dir.path()).filePath(QStringLiteral("Tilleuls.mtf"));
  QFile network(ctx.networkFile);
  ASSERT_TRUE(network.open(QIODevice::WriteOnly));
  network.close();
  LastEditTab() = 5;
  AllElementsEditor editor(ctx, canvas);
  ASSERT_TRUE(editor.Open());
  Type(editor, 5, 1, QStringLiteral("222"));
  const QString path = QDir(dir.path()).filePath(QStringLiteral("Tilleuls.Txt"));
  QByteArray first;
  // Two exports in a row must give identical bytes, so exporting changes neither the grids nor the
  // file's contents.
  for (int pass = 0; pass < 2; ++pass) {
    ui.recorded.clear();
    editor.ExportText();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (pass == 0) first = bytes;
    EXPECT_EQ(bytes, first);
    // The lines are separated by a carriage return alone, with no line feed.
    EXPECT_FALSE(bytes.contains('\n'));
    const auto boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Ok les données sont sauvegardées dans le fichier ") + path);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Editeur général/Sauvegade données"));
  }
  EXPECT_EQ(editor.TabCur(), 5);
  EXPECT_TRUE(first.contains("Cac\tId. (16 car maxi)\tZ radier amont (ngf)"));
  EXPECT_TRUE(first.contains("1\tCac_1\t101.5\t100\t0.8\t222.00\t"));
  // Block of the circular collectors, accents in Windows-1252; a never-filled grid: its header.
  EXPECT_TRUE(first.contains("Diam\xE8tre (m)"));
  // A tab that was never loaded still exports its header row, right after the carriage return.
  EXPECT_TRUE(first.contains("\rHy\tId. (16 car maxi)\tD\xE9" "bit de temps sec (m3/s)"));
  EXPECT_EQ(TagOf(cac, "L"), "200");
  QFile log(QDir(dir.path()).filePath(QStringLiteral("Tilleuls.Log")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The export also writes a log beside the text file, with a count for each kind, here two
  // circular collectors.
  EXPECT_TRUE(log.readAll().contains("Coll. circulaire\t2"));
}

// The folder of the export gone, with the network's file, since the network was saved: the box
// names the file that cannot be written and why, not an unsaved network.
TEST_F(AllElementsEditorTest, ExportIntoAFolderThatIsGoneNamesTheFolder) {
  QTemporaryDir dir;
  const QString gone = QDir(dir.path()).filePath(QStringLiteral("Projet"));
  ASSERT_TRUE(QDir().mkpath(gone));
  ctx.workingFolder = gone;
  ctx.networkFile = QDir(gone).filePath(QStringLiteral("Tilleuls.mtf"));
  QFile network(ctx.networkFile);
  ASSERT_TRUE(network.open(QIODevice::WriteOnly));
  network.close();
  AllElementsEditor editor(ctx, canvas);
  ASSERT_TRUE(editor.Open());
  // The folder is removed after `Open`, so only the export sees it missing. The box must name the
  // text file and the reason it cannot be written.
  ASSERT_TRUE(QDir(gone).removeRecursively());
  ui.recorded.clear();
  editor.ExportText();
  const auto boxes = ui.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Les données ne sont pas sauvegardées : écriture impossible du "
                                          "fichier ") +
                               QDir(gone).filePath(QStringLiteral("Tilleuls.Txt")) +
                               QStringLiteral(" (fichier ou dossier introuvable)"));
  EXPECT_EQ(boxes[0].title, QStringLiteral("Editeur général/Sauvegade données"));
  EXPECT_EQ(boxes[0].icon, ui::MessageIcon::Exclamation);
  // The failed export does not create the folder again.
  EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(AllElementsEditorTest, ExportWithoutANetworkFileAsksForOne) {
  AllElementsEditor editor(ctx, canvas);
  ASSERT_TRUE(editor.Open());
  // The fixture has no network file, so the export stops at a box asking the user to save the
  // network first.
  editor.ExportText();
  const auto boxes = ui.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Votre réseau n'est pas encore sauvegardé\n\n"
                                          "Utilisez 'Fichier/Sauvegarder sous...'\n"
                                          "pour le sauvegarder sous un nom désiré."));
  EXPECT_EQ(boxes[0].title, QStringLiteral("Contrôle de cohérence"));
}

}  // namespace
}  // namespace ombreval::elements
