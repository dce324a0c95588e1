/*
 * Tests the network import against a scripted user interface, a fresh canvas and a temporary
 * folder that holds each table and map file. The fixture writes tables, answers the column-map
 * dialog through an opener that fills the grid and presses Ok or Cancel, and reads back the tags
 * of the created elements. The drawing is calibrated by hand or, when it is not, by the node
 * extent. PipeImport first imports four nodes, so that the collector tests can name their ends by
 * label.
 */
#include "tools/NetworkImport.h"

#include "network/CoordinateTransform.h"
#include "network/TagQueries.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ombreval::tools {
namespace {

using canvas::Handle;

// Each test gets its own context, canvas, grid and temporary folder, so no map file, Id counter or
// undo entry carries over from one test to the next.
struct NetworkImport : ::testing::Test {
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  canvas::Canvas canvas;
  QTemporaryDir dir;
  grid::GridModel grid{1, 0};
  // Counts the calls to the opener, so a test can tell whether the dialog was shown at all or was
  // skipped because the table could not be read.
  int dialogsShown = 0;

  // With a 30000 × 30000 drawing area, the extent calibration places nodes in the middle third,
  // from 10000 to 20000 in each direction; the link thickness of 40 is the width the collector
  // tests expect.
  NetworkImport() {
    ctx.symbolsFolder = QStringLiteral(OMBREVAL_SYMBOLS_DIR);
    ctx.view.drawExtentX = 30000;
    ctx.view.drawExtentY = 30000;
    ctx.view.curSymbolSize = 100;
    ctx.view.curLinkThick = 40;
  }

  QString Path(const QString& name) const { return dir.filePath(name); }
  // The bytes are written as they are, so tests choose their own line ends ("\r\n" or "\n"), blank
  // lines and quoting.
  QString Table(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return Path(name);
  }
  // The dialog answered with these columns, row 1 first ("" leaves a cell empty).
  ColumnMapOpener Answer(QStringList columns) {
    // Stands in for the dialog: it loads the form for the requested kind, writes each given column
    // into column 1 of rows 1 on, and stops at the form's row count. Ok then writes the map, with
    // "0" in every cell left empty.
    return [this, columns](ColumnMapKind kind) {
      ++dialogsShown;
      ColumnMapForm form(ctx, grid, kind);
      form.Load();
      for (int r = 1; r <= columns.size() && r <= form.RowCount(); ++r) {
        grid.SetText(1, r, columns[r - 1]);
      }
      // Ok is what writes the map file that the import then reads; the test after the node
      // numbering loads that file back to check it.
      form.Ok();
    };
  }
  ColumnMapOpener Cancel() {
    return [this](ColumnMapKind kind) {
      ++dialogsShown;
      ColumnMapForm form(ctx, grid, kind);
      form.Load();
      // Cancel writes no map, so the import has no columns and must stop before it creates
      // anything.
      form.Cancel();
    };
  }
  // A drawing calibrated at 10 drawing units a metre, real (1000, 3000) at drawing (1000, 1000).
  void Calibrate() {
    // Maps real (1000, 3000), (1000, 2000) and (2000, 2000) onto drawing (1000, 1000), (1000,
    // 11000) and (11000, 11000). For example, real (1100, 2100) gives x = 1000 + 100 × 10 = 2000
    // and y = 11000 − 100 × 10 = 10000, since real north points up the drawing.
    ASSERT_TRUE(network::CalageFromPts(ctx.calibration,
                                       {{{1000, 3000}, {1000, 2000}, {2000, 2000}}},
                                       {{{1000, 1000}, {1000, 11000}, {11000, 11000}}}));
  }
  // Finds elements by their kind tag "iName"; the tests index the result in the order the elements
  // were created.
  std::vector<Handle> OfKind(int code) {
    return canvas.FindAllByTag("iName", std::to_string(code));
  }
  std::string Tag(Handle h, const char* key) {
    const canvas::CanvasObject* o = canvas.Find(h);
    const std::optional<std::string_view> v = o ? o->FindTag(key) : std::nullopt;
    return std::string(v.value_or("<none>"));
  }
  // Stands in for a node drawn by hand: the tags go to the picture just added, with kind and group
  // 99 as the import gives them, and a label that is kept exactly as typed.
  Handle AddNode(const std::string& id, const std::string& label) {
    const Handle h = canvas.AddPicture({0, 0, 100, 100});
    canvas.SetTag("Id", id);
    canvas.SetTag("libell", label);
    canvas.SetTag("iName", "99");
    canvas.SetTag("iGroup", "99");
    return h;
  }
};

TEST_F(NetworkImport, NodesFromATextTableOnACalibratedDrawing) {
  Calibrate();
  // Four lines with one blank: the quoted label "n 12" stays one field, the second line has no Z,
  // and the third has "-" as its label.
  const QString table = Table("Noeuds.txt", "\"n 12\" 1000 2000 35.2\r\n"
                                            "nd4 1100 2100\r\n"
                                            "\r\n"
                                            "- 1200 2200 36\r\n");
  const QString map = Path("Noeuds.Fld");
  const core::CalibrationTerms before = ctx.calibration;
  // Returns 3 because the blank line is not counted, and the map path is where the dialog's answer
  // is written beside the table.
  EXPECT_EQ(imp_GenNod_TxtFile2Md(ctx, canvas, table, map, " ", Answer({"1", "2", "3", "4"})), 3);
  const std::vector<Handle> nodes = OfKind(99);
  ASSERT_EQ(nodes.size(), 3u);
  struct Expected {
    const char* id;
    const char* label;
    const char* xus;
    const char* yus;
    const char* xlog;
    const char* ylog;
    const char* zus;
  };
  // The labels show the rewriting: "n 12" becomes N_12, nd4 becomes ND4, and "-" takes the Id
  // Nod_3, upper-cased to NOD_3. Xlog and Ylog follow the hand calibration, and the missing Z
  // leaves no Zus tag.
  const Expected expected[] = {{"Nod_1", "N_12", "1000", "2000", "1000", "11000", "35.2"},
                               {"Nod_2", "ND4", "1100", "2100", "2000", "10000", "<none>"},
                               {"Nod_3", "NOD_3", "1200", "2200", "3000", "9000", "36"}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(Tag(nodes[i], "Id"), expected[i].id);
    EXPECT_EQ(Tag(nodes[i], "libell"), expected[i].label);
    EXPECT_EQ(Tag(nodes[i], "Xus"), expected[i].xus);
    EXPECT_EQ(Tag(nodes[i], "Yus"), expected[i].yus);
    EXPECT_EQ(Tag(nodes[i], "Xlog"), expected[i].xlog);
    EXPECT_EQ(Tag(nodes[i], "Ylog"), expected[i].ylog);
    EXPECT_EQ(Tag(nodes[i], "Zus"), expected[i].zus);
    EXPECT_EQ(Tag(nodes[i], "iGroup"), "99");
    const canvas::Rect b = canvas.Find(nodes[i])->bounds;
    // The symbol is centred on its drawing x, so the middle of its bounds equals Xlog whatever the
    // symbol size.
    EXPECT_EQ((b.left + b.right) / 2, std::stoi(expected[i].xlog));
  }
  // The calibrated drawing keeps its transform; the map is kept beside the table.
  EXPECT_EQ(ctx.calibration.xlamu, before.xlamu);
  EXPECT_EQ(ctx.calibration.xori, before.xori);
  EXPECT_TRUE(QFile::exists(map));
  EXPECT_EQ(ctx.currentKindCode, 99);
  // One undo entry takes the whole import back; the next node drawn by hand is Nod_4.
  EXPECT_EQ(canvas.UndoCount(), 1u);
  // The counter is raised to the last number given, 3, so the next node drawn by hand takes 4.
  EXPECT_EQ(ctx.idCounters.Get(99), 3);
  EXPECT_EQ(ui.progressValues.back(), 0);
  // 100 × counter / (table lines, the blank one included, + nodes before).
  EXPECT_EQ(ui.progressValues.front(), 25);
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(NetworkImport, NewNodesAreNumberedAfterTheHighestId) {
  Calibrate();
  // Forty nodes already exist, so the highest number and the count of the kind both give 40.
  for (int i = 1; i <= 40; ++i) AddNode("Nod_" + std::to_string(i), "N" + std::to_string(i));
  const QString table = Table("n.txt", "a 1000 2000\n\nb 1100 2000\n");
  EXPECT_EQ(imp_GenNod_TxtFile2Md(ctx, canvas, table, Path("n.Fld"), " ", Answer({"1", "2", "3"})),
            2);
  const std::vector<Handle> nodes = OfKind(99);
  ASSERT_EQ(nodes.size(), 42u);
  EXPECT_EQ(Tag(nodes[40], "Id"), "Nod_41");
  EXPECT_EQ(Tag(nodes[41], "Id"), "Nod_42");
  // Two nodes were added after Nod_40, so the counter stands at 42, while the table's blank middle
  // line is not counted in the return value of 2.
  EXPECT_EQ(ctx.idCounters.Get(99), 42);
  // The map file answered before: the dialog shows it.
  ColumnMapForm form(ctx, grid, ColumnMapKind::Nodes);
  // Loads the map file just written through the hand-over path, as the dialog does when it reopens
  // on a table that was answered before.
  ctx.handOver.path = Path("n.Fld");
  form.Load();
  EXPECT_EQ(grid.Text(1, 3), QStringLiteral("3"));
  // Row 4 (Z) was not answered, so Ok stored "0" in it.
  EXPECT_EQ(grid.Text(1, 4), QStringLiteral("0"));
}

// Checks two refusals: a cancelled dialog, and a table that does not exist.
TEST_F(NetworkImport, CancelledOrUnreadableImportsChangeNothing) {
  const QString table = Table("n.txt", "a 1000 2000\n");
  // A cancelled dialog returns 0, and no map file is left behind.
  EXPECT_EQ(imp_GenNod_TxtFile2Md(ctx, canvas, table, Path("n.Fld"), " ", Cancel()), 0);
  EXPECT_EQ(dialogsShown, 1);
  EXPECT_FALSE(QFile::exists(Path("n.Fld")));
  // A map of zeros only: every value absent, nodes at the origin with their Id as label.
  EXPECT_EQ(imp_GenBv_TxtFile2Md(ctx, canvas, Path("absent.txt"), Path("b.Fld"), " ",
                                 Answer({})),
            0);
  // The count is still 1: an unreadable table stops the catchment import before its dialog opens,
  // and the opener given is never called.
  EXPECT_EQ(dialogsShown, 1);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text,
            QStringLiteral("Lecture impossible du fichier ") + Path("absent.txt"));
  EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Import des BV"));
  EXPECT_EQ(canvas.ObjectCount(), 0u);
  EXPECT_EQ(canvas.UndoCount(), 0u);
  // No calibration was attempted, so the scale term keeps its default of 1.
  EXPECT_EQ(ctx.calibration.xlamu, 1.0);
}

// The dialog's "&Ok" on empty cells writes a map of zeros: no value can be read, and no element
// is placed at the origin; each line is listed as refused.
TEST_F(NetworkImport, AMapOfZerosPlacesNothingAndListsEveryLine) {
  // With every cell at zero, no X or Y can be read, so no node is placed.
  Calibrate();
  const QString table = Table("n.txt", "a 1000 2000 5\n\nb 1100 2000\n");
  EXPECT_EQ(imp_GenNod_TxtFile2Md(ctx, canvas, table, Path("n.Fld"), " ", Answer({})), 2);
  EXPECT_TRUE(OfKind(99).empty());
  ui::MessageWindow* window = ui.openMessageWindow(ui::MessageWindowKind::Log);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Lines(),
            (QStringList{"Ligne 1 : la table des colonnes ne désigne aucune colonne (que des zéros)",
                         "Ligne 3 : la table des colonnes ne désigne aucune colonne (que des zéros)",
                         "", "0 éléments créés, 2 lignes refusées", "", "<<< Traitement terminé >>>",
                         ""}));
}

// The drawing is not calibrated, so the node import first calibrates it on the table's extent: X
// runs from 1000 to 4000 and Y from 2000 to 5000.
TEST_F(NetworkImport, ExtentCalibrationOfAnUncalibratedDrawing) {
  const QString table = Table("ext.txt", "A 1000 5000\nB 4000 2000\nC 2500 3500\nD 1234.5 4321.7\n");
  EXPECT_EQ(imp_GenNod_TxtFile2Md(ctx, canvas, table, Path("ext.Fld"), " ", Answer({"1", "2", "3"})),
            4);
  std::map<std::string, std::pair<std::string, std::string>> at;
  for (const Handle h : OfKind(99)) at[Tag(h, "libell")] = {Tag(h, "Xlog"), Tag(h, "Ylog")};
  // The extent fills 10000 to 20000, with real north at the top. A, at (1000, 5000), is the
  // top-left corner (10000, 10000), and B, at (4000, 2000), is the bottom-right corner (20000,
  // 20000).
  EXPECT_EQ(at["A"], std::make_pair(std::string("10000"), std::string("10000")));
  EXPECT_EQ(at["B"], std::make_pair(std::string("20000"), std::string("20000")));
  EXPECT_EQ(at["C"], std::make_pair(std::string("15000"), std::string("15000")));
  // For D, x = 10000 + 234.5 × 10000 / 3000 ≈ 10781.7, kept as 10782, and y = 10000 + (5000 −
  // 4321.7) × 10000 / 3000 ≈ 12261.
  EXPECT_EQ(at["D"], std::make_pair(std::string("10782"), std::string("12261")));
  // The first calibration point is the real top-left of the extent, at minimum X and maximum Y,
  // and the third drawing point is the bottom-right corner of the middle third.
  EXPECT_EQ(ctx.calibration.pointsReal[0].x, 1000);
  EXPECT_EQ(ctx.calibration.pointsReal[0].y, 5000);
  EXPECT_EQ(ctx.calibration.pointsDrawing[2].x, 20000);
  EXPECT_EQ(ctx.calibration.pointsDrawing[2].y, 20000);
}

// Each case starts from an empty canvas and the default calibration terms, then either adds an
// object of a calibration kind or gives a table that cannot span an area.
TEST_F(NetworkImport, ExtentCalibrationActsOnlyWhenThereIsNone) {
  const QString extent = Table("ext.txt", "A 1000 5000\nB 4000 2000\n");
  struct Case {
    const char* name;
    QString table;
    const char* calibrationKind;  // an object of this kind in the drawing, "" none
    bool changed;
  };
  const std::vector<Case> cases = {
      {"uncalibrated", extent, "", true},
      {"calibration symbol", extent, "15", false},
      {"calibration record", extent, "150", false},
      {"no data line", Table("empty.txt", "\r\n  \r\n"), "", false},
      {"one node", Table("one.txt", "A 1000 5000\n"), "", false},
      {"nodes on one vertical", Table("vert.txt", "A 1000 5000\nB 1000 2000\n"), "", false},
  };
  // The columns 2 and 3 passed directly are the X and Y columns, read as the node import reads
  // them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Clear();
    ctx.calibration = core::CalibrationTerms{};
    if (*c.calibrationKind != '\0') {
      canvas.AddPicture({0, 0, 10, 10});
      canvas.SetTag("iName", c.calibrationKind);
    }
    imp_CalageFromNodExtent(ctx, canvas, c.table, " ", 2, 3);
    // A scale term other than 1 shows that a calibration took place; in every refused case the
    // first real point stays at 0.
    EXPECT_EQ(ctx.calibration.xlamu != 1.0, c.changed);
    if (!c.changed) {
      EXPECT_EQ(ctx.calibration.pointsReal[0].x, 0.0);
    }
  }
  // Already calibrated (scale term not 1): nothing changes.
  Calibrate();
  // After the hand calibration the scale term is no longer 1, so even on an empty canvas the
  // extent must not replace it.
  const core::CalibrationTerms before = ctx.calibration;
  canvas.Clear();
  imp_CalageFromNodExtent(ctx, canvas, extent, " ", 2, 3);
  EXPECT_EQ(ctx.calibration.xlamu, before.xlamu);
  EXPECT_EQ(ctx.calibration.pointsReal[0].x, before.pointsReal[0].x);
}

// The copy keeps field 1 quoted with its blank and its case, leaves field 4 ("rue basse") unquoted
// and unchanged, and stops after field 15, so p and q on the last line are dropped.
TEST_F(NetworkImport, MidNodeTableCopy) {
  const QString mid = Table("Noeuds.Mid",
                            "\"N 1\",12.5,30,\"rue basse\",7,\"zone a\"\r\n"
                            "\r\n"
                            " \"seul\" \r\n"
                            "a,b,c,d,e,f,g,h,i,j,\"k k\",l,m,n,o,p,q\r\n");
  const QString copy = Path("work/Noeuds.Txt");
  ASSERT_TRUE(QDir().mkpath(Path("work")));
  // The blank line is skipped, so 3 of the 4 lines count; the padded " \"seul\" " line yields a
  // single trimmed field.
  EXPECT_EQ(imp_GenNod_MidFile2TxtFile(ctx, mid, copy), 3);
  QFile f(copy);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Each line ends with "\r\n", and fields 6 and 11 are the only ones rewritten as labels: "zone
  // a" becomes ZONE_A, f becomes F, and "k k" becomes K_K.
  EXPECT_EQ(f.readAll(),
            QByteArray("\"N 1\"     12.5     30     rue basse     7     \"ZONE_A\"\r\n"
                       "\"seul\"\r\n"
                       "\"a\"     b     c     d     e     \"F\"     g     h     i     j     "
                       "\"K_K\"     l     m     n     o\r\n"));
  EXPECT_TRUE(ui.boxes().empty());
  // A missing table: the common error report, no copy.
  EXPECT_EQ(imp_GenNod_MidFile2TxtFile(ctx, Path("absent.Mid"), Path("work/absent.Txt")), 0);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Fichier introuvable : ")));
  EXPECT_TRUE(ui.boxes()[0].text.endsWith(QStringLiteral("La table des noeuds n'est pas importée")));
  EXPECT_FALSE(QFile::exists(Path("work/absent.Txt")));
}

// The comma inside "rue, basse" stays in field 4, so column 5 still holds Z = 35.5.
TEST_F(NetworkImport, NodesFromAMidTable) {
  Calibrate();
  // The second line lacks its closing quote: the splitter's box once, and a line without fields.
  const QString mid = Table("Noeuds.Mid",
                            "\"n 1\",1000,2000,\"rue, basse\",35.5\r\n\"n 2,1100,2000\r\n");
  // The separator "," selects MID splitting. Both lines are counted, though only the first gives a
  // node.
  EXPECT_EQ(imp_GenNod_TxtFile2Md(ctx, canvas, mid, Path("Noeuds.Fld"), ",",
                                  Answer({"1", "2", "3", "5"})),
            2);
  const Handle node = OfKind(99).at(0);
  EXPECT_EQ(Tag(node, "libell"), "N_1");
  EXPECT_EQ(Tag(node, "Zus"), "35.5");
  // The line without fields has no coordinates: it places no node at the origin.
  EXPECT_EQ(OfKind(99).size(), 1u);
  const ui::MessageWindow* logWindow = ui.openMessageWindow(ui::MessageWindowKind::Log);
  ASSERT_NE(logWindow, nullptr);
  EXPECT_EQ(logWindow->Lines().mid(0, 3),
            (QStringList{"Ligne 2 : coordonnée X absente", "", "1 éléments créés, 1 lignes refusées"}));
  // The unclosed quote is reported once by the splitter's own box, separate from the log line for
  // the refused line.
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text,
            QStringLiteral("Un 2eme guillemet manque pour l'element n 2,1100,2000"));
}

// A node already on the drawing checks that centroids are attached to no node (sNodAm stays
// empty).
TEST_F(NetworkImport, CatchmentCentroids) {
  Calibrate();
  AddNode("Nod_1", "N1");
  const QString table = Table("bv.txt",
                              "\"bv 7\" 1000 2000 2.5 120 0.01 0.45\n"
                              "bv7 1100 2100 3\n"
                              "- 1200 2200\n");
  // Rows 4 to 7 map columns 4 to 7 to S, L, m and ci; the shorter lines leave the missing ones at
  // the defaults.
  EXPECT_EQ(imp_GenBv_TxtFile2Md(ctx, canvas, table, Path("bv.Fld"), " ",
                                 Answer({"1", "2", "3", "4", "5", "6", "7"})),
            3);
  const std::vector<Handle> bv = OfKind(1);
  ASSERT_EQ(bv.size(), 3u);
  struct Expected {
    const char* id;
    const char* label;
    const char* s;
    const char* l;
    const char* ci;
    const char* xlog;
  };
  // S, L, m, ci as read when the line has them, else the factory's.
  const Expected expected[] = {{"BV_1", "BV_7", "2.5", "120", "0.45", "1000"},
                               {"BV_2", "bv7", "3", "50", "0.60", "2000"},
                               {"BV_3", "BV_3", "5", "50", "0.60", "3000"}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(Tag(bv[i], "Id"), expected[i].id);
    EXPECT_EQ(Tag(bv[i], "libell"), expected[i].label);
    EXPECT_EQ(Tag(bv[i], "S"), expected[i].s);
    EXPECT_EQ(Tag(bv[i], "L"), expected[i].l);
    EXPECT_EQ(Tag(bv[i], "ci"), expected[i].ci);
    EXPECT_EQ(Tag(bv[i], "Xlog"), expected[i].xlog);
    // The centroid stands alone even though Nod_1 exists: the import sets no upstream node.
    EXPECT_EQ(Tag(bv[i], "sNodAm"), "");
  }
  EXPECT_EQ(Tag(bv[0], "m"), "0.01");
  EXPECT_EQ(Tag(bv[0], "Xus"), "1000");
  EXPECT_EQ(ctx.currentKindCode, 1);
  EXPECT_EQ(ctx.idCounters.Get(1), 3);
}

// Every collector test starts from nodes N1, N2, N3 and N_4 (the last one written from "n 4"),
// with Ids Nod_1 to Nod_4 in that order.
struct PipeImport : NetworkImport {
  PipeImport() {
    Calibrate();
    const QString nodes = Table("nodes.txt",
                                "N1 1000 2000\nN2 1100 2000\nN3 1200 2000\n\"n 4\" 1300 2000\n");
    EXPECT_EQ(imp_GenNod_TxtFile2Md(ctx, canvas, nodes, Path("nodes.Fld"), " ",
                                    Answer({"1", "2", "3"})),
              4);
    // Clears the boxes, log and progress from the node import, so each test sees only what its own
    // collector import reports.
    ui.clear();
  }
  std::vector<Handle> Links(int kind) { return OfKind(kind); }
};

// Maps rows 1 to 11 to the table's columns 1 to 11, in the order the collector lines below are
// written.
const QStringList kPipeMap = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};

TEST_F(PipeImport, CircularCollectorFromATextTable) {
  const QString table = Table("cana.txt", "C1 N1 N2 100.50 100.20 0.50 50 CI 70 1.2 0\n");
  EXPECT_EQ(imp_GenCana_TxtFile2Md(ctx, canvas, "CI", table, Path("cana.Fld"), " ",
                                   Answer(kPipeMap)),
            1);
  const std::vector<Handle> links = Links(5);
  ASSERT_EQ(links.size(), 1u);
  const Handle c = links[0];
  // The numbers are stored in their own format, so "100.50" reads back as 100.5. iGroup is 2, not
  // the kind code 5 that iName holds.
  const std::vector<std::pair<const char*, const char*>> tags = {
      {"Id", "CI_1"}, {"libell", "C1"},     {"sNodAm", "Nod_1"}, {"sNodAv", "Nod_2"},
      {"ZRam", "100.5"}, {"ZRav", "100.2"}, {"L", "50"},         {"Dn", "0.5"},
      {"K", "70"},    {"HD", "1.2"},        {"SR", "0"},         {"iGroup", "2"}};
  for (const auto& [key, value] : tags) EXPECT_EQ(Tag(c, key), value) << key;
  canvas.SetCurrentObject(c);
  EXPECT_EQ(canvas.ConnectorEnd(0), OfKind(99)[0]);
  EXPECT_EQ(canvas.ConnectorEnd(1), OfKind(99)[1]);
  // The current link's attributes carry the kind's colour, line style 16 and the link thickness
  // 40. The canvas holds the width as −40.
  EXPECT_EQ(canvas.GetAttributes().lineColour, 0xFF0000u);
  EXPECT_EQ(canvas.GetAttributes().lineStyle, 16);
  EXPECT_EQ(canvas.GetAttributes().lineWidth, -40.0);
  // The attributes stay those of the last kind imported.
  EXPECT_EQ(ctx.attributes.lineStyle, 16);
  EXPECT_EQ(ctx.attributes.lineWidth, 40.0);
  EXPECT_EQ(ctx.attributes.lineColour, 0xFF0000u);
  EXPECT_EQ(ctx.idCounters.Get(5), 1);
}

// A table without a length column, or a line without its length, gives each collector the
// distance between the coordinates the node table gave its ends (not that of their drawn
// positions, whole drawing units: 192.1 m here), at the decimals of its window: never L = 0.
TEST_F(PipeImport, ACollectorWithoutItsLengthTakesTheDistanceOfItsNodesCoordinates) {
  // N5 and N6 take Ids Nod_5 and Nod_6 after the four fixture nodes, with coordinates whose
  // distance, 192.09, is not a whole number of drawing units.
  const QString nodes = Table("nodes2.txt", "N5 1000.04 2000\nN6 1192.13 2000\n");
  ASSERT_EQ(imp_GenNod_TxtFile2Md(ctx, canvas, nodes, Path("nodes.Fld"), " ", Answer({"1", "2", "3"})), 2);
  const QString table = Table("sans_longueur.txt",
                              "C1 N1 N2 100.50 100.20 0.50 CI 70 1.2 0\n"
                              "C2 N1 N3 100.20 99.80 0.60 CI 70 1.2 0\n"
                              "C3 N5 N6 100.20 99.80 0.60 CI 70 1.2 0\n");
  EXPECT_EQ(imp_GenCana_TxtFile2Md(ctx, canvas, "CI", table, Path("sans_longueur.Fld"), " ",
                                   Answer({"1", "2", "3", "4", "5", "6", "0", "7", "8", "9", "10"})),
            3);
  const std::vector<Handle> links = Links(5);
  ASSERT_EQ(links.size(), 3u);
  // N1 to N2 is 1100 − 1000 = 100 and N1 to N3 is 1200 − 1000 = 200, both measured on the table's
  // coordinates.
  EXPECT_EQ(Tag(links[0], "L"), "100");
  EXPECT_EQ(Tag(links[1], "L"), "200");
  EXPECT_EQ(Tag(links[1], "Dn"), "0.6");
  // 1192.13 − 1000.04 = 192.09, kept at two decimals.
  EXPECT_EQ(Tag(links[2], "L"), "192.09");
}

// A number with more decimals than the cell of its value keeps is listed (line, column, text)
// with the value the window shows and the engines are given, the line counted as changed; a
// number the cell keeps as it is says nothing.
TEST_F(PipeImport, NumbersWithMoreDecimalsThanTheirCellAreListed) {
  const QString table = Table("cana.txt",
                              "C1 N1 N2 100.506 100.20 0.50 181.123 CI 70 1.2 0\n"
                              "C2 N2 N3 100.20 99.80 0.5 50.1 CI 70 1.2 0\n");
  EXPECT_EQ(imp_GenCana_TxtFile2Md(ctx, canvas, "CI", table, Path("cana.Fld"), " ", Answer(kPipeMap)), 2);
  const ui::MessageWindow* list = ui.openMessageWindow(ui::MessageWindowKind::Log);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Lines().mid(0, 4),
            (QStringList{"Ligne 1 : Z radier amont '100.506' : trop de décimales, la cellule en garde 2, 100.51 retenu",
                         "Ligne 1 : Longueur du collecteur '181.123' : trop de décimales, la cellule en garde 2, 181.12 retenu",
                         "",
                         "2 éléments créés, 0 lignes refusées, 1 lignes importées avec une valeur modifiée"}));

  // The catchment cells differ: the area keeps two decimals (2.556 becomes 2.56), the slope keeps
  // five (0.0123456 becomes 0.01235), and 120.5 and 0.45 are not listed.
  const QString catchments = Table("bv.txt", "B1 1000 2000 2.556 120.5 0.0123456 0.45\n");
  EXPECT_EQ(imp_GenBv_TxtFile2Md(ctx, canvas, catchments, Path("bv.Fld"), " ",
                                 Answer({"1", "2", "3", "4", "5", "6", "7"})),
            1);
  list = ui.openMessageWindow(ui::MessageWindowKind::Log);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Lines().mid(0, 2),
            (QStringList{"Ligne 1 : Superficie du BV '2.556' : trop de décimales, la cellule en garde 2, 2.56 retenu",
                         "Ligne 1 : Pente du cheminnement '0.0123456' : trop de décimales, la cellule en garde 5, 0.01235 retenu"}));
}

// One table holds all three kinds. Each call takes only the lines whose type contains its code, so
// the same file is imported three times.
TEST_F(PipeImport, TheTypeColumnSelectsTheKind) {
  const QString table = Table("mixte.txt",
                              "C1 N1 N2 100.50 100.20 0.50 50 CI 70 1.2 0\n"
                              "P1 N2 N3 99 98 T180 40 PF 80 0 0\n"
                              "O1 N3 n_4 97 96 Fosse1 30 PO 30 8 15\n"
                              "C2 N3 N1 96 95 0.8 20 ci 70\n");
  // CI takes C1 and also C2, whose type "ci" matches once upper-cased; P1 and O1 are skipped.
  EXPECT_EQ(imp_GenCana_TxtFile2Md(ctx, canvas, "CI", table, Path("mixte.Fld"), " ",
                                   Answer(kPipeMap)),
            2);
  EXPECT_EQ(imp_GenCana_TxtFile2Md(ctx, canvas, "PF", table, Path("mixte.Fld"), " ",
                                   Answer(kPipeMap)),
            1);
  EXPECT_EQ(imp_GenCana_TxtFile2Md(ctx, canvas, "PO", table, Path("mixte.Fld"), " ",
                                   Answer(kPipeMap)),
            1);
  // C2 has only nine fields, yet its HD tag reads "0".
  ASSERT_EQ(Links(5).size(), 2u);
  // A lower-case type still contains CI once upper-cased; rows 9 to 11 only when present.
  EXPECT_EQ(Tag(Links(5)[1], "Dn"), "0.8");
  EXPECT_EQ(Tag(Links(5)[1], "HD"), "0");
  ASSERT_EQ(Links(6).size(), 1u);
  const Handle pf = Links(6)[0];
  EXPECT_EQ(Tag(pf, "Id"), "PF_1");
  EXPECT_EQ(Tag(pf, "IdSect"), "T180");
  EXPECT_EQ(Tag(pf, "K"), "80");
  canvas.SetCurrentObject(pf);
  EXPECT_EQ(canvas.GetAttributes().lineColour, 0x0000FFu);
  ASSERT_EQ(Links(7).size(), 1u);
  const Handle po = Links(7)[0];
  EXPECT_EQ(Tag(po, "IdSect"), "Fosse1");
  EXPECT_EQ(Tag(po, "Kmin"), "30");
  EXPECT_EQ(Tag(po, "Largeur"), "8");
  EXPECT_EQ(Tag(po, "Kmaj"), "15");
  // The end node "n_4" names the node imported from "n 4".
  EXPECT_EQ(Tag(po, "sNodAv"), "Nod_4");
  canvas.SetCurrentObject(po);
  EXPECT_EQ(canvas.GetAttributes().lineColour, 0xFFFF00u);
  // Without a type column every line is taken.
  EXPECT_EQ(imp_GenCana_TxtFile2Md(ctx, canvas, "PF", table, Path("mixte.Fld"), " ",
                                   Answer({"1", "2", "3", "4", "5", "6", "7", "0"})),
            4);
  // With the type row at "0", all four lines become PF links, on top of the one PF link already
  // there, which makes five.
  EXPECT_EQ(Links(6).size(), 5u);
}

// Of the five lines, the unknown end N9, the line whose ends are one node, and the line with "-"
// upstream are refused; all five still count as lines of the kind, since none has a type.
TEST_F(PipeImport, SkippedLinesUnlabelledPipesAndASecondImport) {
  const QString table = Table("cana.txt",
                              "X1 N1 N9 1 1 0.3 10\n"   // unknown downstream node
                              "X2 N1 n1 1 1 0.3 10\n"   // both ends one node
                              "\"\" N1 N2 1 1 0.3 10\n"  // no label
                              "- - N2\n"                // "-" as the upstream node
                              "X4 N2 N3\n");            // nothing beyond the ends
  // Returns 5, the lines of the kind, while only two links are drawn.
  EXPECT_EQ(imp_GenCana_TxtFile2Md(ctx, canvas, "CI", table, Path("cana.Fld"), " ",
                                   Answer(kPipeMap)),
            5);
  // The Ids number only the links drawn, CI_1 and CI_2.
  std::vector<Handle> links = Links(5);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(Tag(links[0], "Id"), "CI_1");
  // The label counts the lines accepted, the Id the links drawn.
  EXPECT_EQ(Tag(links[0], "libell"), "CI_3");
  EXPECT_EQ(Tag(links[1], "Id"), "CI_2");
  EXPECT_EQ(Tag(links[1], "libell"), "X4");
  // An absent diameter gives 0; absent levels keep what the builder gave (none).
  EXPECT_EQ(Tag(links[1], "Dn"), "0");
  EXPECT_EQ(Tag(links[1], "ZRam"), "<none>");
  // The same table again: new Ids, and no label a link already holds. "X4" gives way to the
  // line's own name; the unlabelled line, whose own name "CI_3" is held too, is refused.
  EXPECT_EQ(imp_GenCana_TxtFile2Md(ctx, canvas, "CI", table, Path("cana.Fld"), " ",
                                   Answer(kPipeMap)),
            5);
  links = Links(5);
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(Tag(links[2], "Id"), "CI_3");
  EXPECT_EQ(Tag(links[2], "libell"), "CI_5");
  EXPECT_EQ(ctx.idCounters.Get(5), 3);
  // Three undo entries: one for the fixture's node import and one for each collector import.
  EXPECT_EQ(canvas.UndoCount(), 3u);
}

// The comma in "c, 2" stays inside its field and survives upper-casing, which gives the label
// C,_2. "N 4" as an end matches N_4, and the ci line is skipped by the PF import.
TEST_F(PipeImport, MidTablesAreSplitThenUpperCased) {
  const QString mid = Table("Cana.MID",
                            "\"c, 2\",\"n1\",\"N 4\",101,100,\"t 200\",35,\"pf\",60,0,0\r\n"
                            "\"c3\",\"n2\",\"n3\",101,100,\"t 200\",35,\"ci\",60,0,0\r\n");
  EXPECT_EQ(imp_GenCana_TxtFile2Md(ctx, canvas, "PF", mid, Path("Cana.Fld"), ",",
                                   Answer(kPipeMap)),
            1);
  ASSERT_EQ(Links(6).size(), 1u);
  const Handle pf = Links(6)[0];
  // The label has its blank rewritten, but IdSect "T 200" is only upper-cased, and keeps its
  // blank.
  EXPECT_EQ(Tag(pf, "libell"), "C,_2");
  EXPECT_EQ(Tag(pf, "IdSect"), "T 200");
  EXPECT_EQ(Tag(pf, "sNodAm"), "Nod_1");
  EXPECT_EQ(Tag(pf, "sNodAv"), "Nod_4");
  EXPECT_EQ(Tag(pf, "ZRam"), "101");
  EXPECT_EQ(Tag(pf, "L"), "35");
}

// Hand-drawn labels test the matching: trimming (" r 2 "), blanks against "_", case with accents,
// and ß upper-cased to SS.
TEST_F(PipeImport, EndsAreFoundByLabelWhateverTheCaseBlanksAndAccents) {
  // Nodes drawn by hand: labels as typed, not as the node import writes them.
  AddNode("Nod_10", "Regard é1");
  AddNode("Nod_11", " r 2 ");
  AddNode("Nod_12", "n2");      // after the imported N2: never found by that label
  AddNode("Nod_13", "straße");  // upper case of ß is SS
  AddNode("Nod_14", "");        // no label: found by no name
  const QString table = Table("cana.txt",
                              "A1 \"regard é1\" R_2\n"
                              "A2 \"R 2\" n2\n"
                              "A3 STRASSE N1\n"
                              "A4 N1 \"\"\n"
                              "A5 N3 É1\n");
  // All five lines count, but only three draw links. A4's empty end finds no node, even Nod_14
  // with its empty label, and "É1" does not match the whole label "Regard é1".
  EXPECT_EQ(imp_GenCana_TxtFile2Md(ctx, canvas, "CI", table, Path("cana.Fld"), " ",
                                   Answer(kPipeMap)),
            5);
  const std::vector<Handle> links = Links(5);
  ASSERT_EQ(links.size(), 3u);
  // A2's "n2" resolves to the imported Nod_2, which was created before Nod_12, since the first
  // node found wins.
  const std::vector<std::pair<std::string, std::string>> ends = {
      {"Nod_10", "Nod_11"}, {"Nod_11", "Nod_2"}, {"Nod_13", "Nod_1"}};
  for (std::size_t i = 0; i < ends.size(); ++i) {
    EXPECT_EQ(Tag(links[i], "sNodAm"), ends[i].first) << i;
    EXPECT_EQ(Tag(links[i], "sNodAv"), ends[i].second) << i;
  }
}

// Cancelling the dialog must leave the objects, the drawing colour and the undo history as they
// were.
TEST_F(PipeImport, CancelledPipeImportChangesNothing) {
  const QString table = Table("cana.txt", "C1 N1 N2\n");
  const std::size_t objects = canvas.ObjectCount();
  const std::uint32_t colour = ctx.attributes.lineColour;
  EXPECT_EQ(imp_GenCana_TxtFile2Md(ctx, canvas, "CI", table, Path("cana.Fld"), " ", Cancel()), 0);
  EXPECT_EQ(canvas.ObjectCount(), objects);
  EXPECT_EQ(ctx.attributes.lineColour, colour);
  // The single entry is the fixture's node import; the cancelled collector import adds none.
  EXPECT_EQ(canvas.UndoCount(), 1u);
}

}  // namespace
}  // namespace ombreval::tools
