// The import menu without a display: each item reaches its importer with the file names built
// beside the chosen file, the checks before an import, the calibration question, and whole
// imports through the tools room with the column map answered by the test.
#include "mainwindow/ImportMenu.h"

#include "network/TagQueries.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "platform/grid/TestPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace ombreval::mainwindow {
namespace {

// Each test starts from a fresh temporary folder holding a copy of the default ini and the
// Symboles, Tables and work subfolders, with a document loaded from it. The menu's column-map
// opener is a lambda that fills the dialog's grid from `columns` and confirms it, so no display is
// needed.
class ImportMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path();
    const QString ini = folder + QStringLiteral("/ombreval.ini");
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    // The copied ini is made owner-readable and owner-writable, so the document can write to it
    // whatever permissions the copy brought along.
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Tables")));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("work")));
    // Load must succeed before FirstActivation, and both must come before any Dispatch: each test
    // drives the menu only through the document.
    ASSERT_TRUE(document.Load(folder, QStringLiteral("ombreval"), {}));
    ASSERT_TRUE(document.FirstActivation(folder));
    ctx.symbolsFolder = QStringLiteral(OMBREVAL_SYMBOLS_DIR);
    // The working folder lies inside the temporary folder, so anything written there is removed
    // with it. The node copy must not land here; it goes to ctx.OwnWorkFolder().
    ctx.workingFolder = folder + QStringLiteral("/work");
    // Clearing drops whatever loading recorded, so in each test recorded[0] is the first
    // interaction the menu itself asks for.
    port.clear();
  }
  QString Tables() const { return folder + QStringLiteral("/Tables"); }
  // Writes the bytes as given, with no newline translation, under Tables and returns the full
  // path. A failed open is a non-fatal expectation, so the test goes on and fails later on the
  // missing table.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = Tables() + QStringLiteral("/") + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // One node (iName 99, Id Nod_1) is enough to pass the "nodes present" check that catchment and
  // collector imports make before asking for a file.
  void AddNode() {
    canvas::Canvas& c = document.Canvas();
    c.AddPicture({0, 0, 100, 100});
    c.SetTag("Id", "Nod_1");
    c.SetTag("iName", "99");
  }
  // `count` elements of the kind, as an importer makes them.
  void Make(const char* kind, int count) {
    // Each SetTag right after AddPicture tags the picture just added, as AddNode also relies on.
    canvas::Canvas& c = document.Canvas();
    for (int i = 0; i < count; ++i) {
      c.AddPicture({0, 0, 100, 100});
      c.SetTag("iName", kind);
    }
  }
  // Replaces the importers by recorders, each making fewer elements than the lines it says it
  // read: the status counts the elements made.
  void Record() {
    // Each recorder returns more than it makes: nodes return 5 and make 3, catchments return 6 and
    // make 2, pipes return 7 and make 4. The expected statuses "ok 3 NOD", "ok 2 BV" and "ok 4 CI"
    // therefore prove the status counts tagged elements, not the importer's return.
    ImportMenu::Importers& calls = menu.Calls();
    calls.nodes = [this](const QString& t, const QString& m, const QString& s) {
      calls_ << QStringLiteral("nodes ") + t + "|" + m + "|" + s;
      Make("99", 3);
      return 5;
    };
    calls.catchments = [this](const QString& t, const QString& m, const QString& s) {
      calls_ << QStringLiteral("bv ") + t + "|" + m + "|" + s;
      Make("1", 2);
      return 6;
    };
    calls.pipes = [this](const QString& c, const QString& t, const QString& m, const QString& s) {
      calls_ << c + " " + t + "|" + m + "|" + s;
      // The iName codes the status counts by: CI 5, PF 6, PO 7.
      Make(c == QStringLiteral("CI") ? "5" : c == QStringLiteral("PF") ? "6" : "7", 4);
      return 7;
    };
    // A return of 1 lets the node import go on after the copy. The calibration test swaps in a
    // copier returning 0 to show the command then stops.
    calls.midNodeCopy = [this](const QString& mid, const QString& copy) {
      calls_ << QStringLiteral("copy ") + mid + "|" + copy;
      return 1;
    };
  }

  QTemporaryDir dir;
  QString folder;
  ui::ScriptedUserInterface port;
  // The context routes every dialog, box and status text to the scripted port. Members are built
  // in declaration order, so port must precede ctx, and model, view and resources must precede
  // document.
  core::ProgramContext ctx{port};
  canvas::Canvas model;
  canvasview::CanvasView view{model};
  resources::CResDll resources;
  NetworkDocument document{ctx, view, resources};
  // Row r of the map takes columns[r - 1]. Rows past the list keep what the form loaded.
  QStringList columns;  // the column map the dialog answers
  std::vector<tools::ColumnMapKind> dialogs;
  // The grid the column-map form edits: column 1 holds the column number of each row.
  grid::GridModel grid{1, 0};
  std::vector<bool> busyStates;
  // Records each dialog's kind, then answers it as the user would. The EXPECT checks that the last
  // busy report was false, so the user's input was given back while the dialog is up.
  ImportMenu menu{document, [this](tools::ColumnMapKind kind) {
                    dialogs.push_back(kind);
                    // The user answers the dialog: input is not held off.
                    EXPECT_TRUE(busyStates.empty() || !busyStates.back());
                    tools::ColumnMapForm form(ctx, grid, kind);
                    form.Load();
                    // Rows are 1-based. The loop stops at the shorter of the list and the form, so
                    // a list longer than the form is not an error.
                    for (int r = 1; r <= columns.size() && r <= form.RowCount(); ++r) {
                      grid.SetText(1, r, columns[r - 1]);
                    }
                    // Ok writes the map back; the real importer then reads the columns from it.
                    form.Ok();
                  }};
  QStringList calls_;
};

// Ten items, each given a chosen file and " 2 " for a calibration question. With no calibration
// symbol, only the node items ask it. The MapInfo collector items name the table base + ".MID",
// while catchments and nodes use ".Mid". Text items pass the chosen file itself. The map is always
// base + ".Fld", and the separator is "," for MapInfo and a space for text.
TEST_F(ImportMenuTest, EachItemReachesItsImporterWithTheFileNames) {
  Record();
  AddNode();
  const QString mif = Write(QStringLiteral("Reseau.mif"), "Version 300\n");
  const QString txt = Write(QStringLiteral("Reseau.txt"), "N1 1 2\n");
  // The chosen path without its extension: Tables/Reseau. Every derived table and map name starts
  // with it.
  const QString t = Tables() + QStringLiteral("/Reseau");
  struct Case {
    const char* item;
    QString chosen;
    QStringList calls;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"MnuFi_Import_Mif_CI", mif, {"CI " + t + ".MID|" + t + ".Fld|,"}, "ok 4 CI ont été importés."},
      {"MnuFi_Import_Mif_PF", mif, {"PF " + t + ".MID|" + t + ".Fld|,"}, "ok 4 PF ont été importés."},
      {"MnuFi_Import_Mif_PO", mif, {"PO " + t + ".MID|" + t + ".Fld|,"}, "ok 4 PO ont été importés."},
      {"MnuFi_Import_Txt_CI", txt, {"CI " + txt + "|" + t + ".Fld| "}, "ok 4 CI ont été importés."},
      {"MnuFi_Import_Txt_PF", txt, {"PF " + txt + "|" + t + ".Fld| "}, "ok 4 PF ont été importés."},
      {"MnuFi_Import_Txt_PO", txt, {"PO " + txt + "|" + t + ".Fld| "}, "ok 4 PO ont été importés."},
      {"MnuFi_Import_Mif_BV", mif, {"bv " + t + ".Mid|" + t + ".Fld|,"}, "ok 2 BV ont été importés."},
      {"MnuFi_Import_Txt_BV", txt, {"bv " + txt + "|" + t + ".Fld| "}, "ok 2 BV ont été importés."},
      {"MnuFi_Import_Mif_Nod", mif,
       {"copy " + t + ".Mid|" + ctx.OwnWorkFolder() + "/Reseau.Txt",
        "nodes " + t + ".Mid|" + t + ".Fld|,"},
       "ok 3 NOD ont été importés."},
      {"MnuFi_Import_Txt_Nod", txt, {"nodes " + txt + "|" + t + ".Fld| "},
       "ok 3 NOD ont été importés."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    calls_.clear();
    port.clear();
    // Answers are taken in order: the file dialog first, then the calibration question when one is
    // asked. The padded " 2 " shows spaces around the answer are accepted.
    port.textAnswers = {c.chosen, QStringLiteral(" 2 ")};
    document.Dispatch(c.item);
    EXPECT_EQ(calls_, c.calls);
    ASSERT_FALSE(port.statusTexts.empty());
    EXPECT_EQ(port.statusTexts.back(), QString::fromUtf8(c.status));
    ASSERT_FALSE(port.recorded.empty());
    // Since the port was cleared, recorded[0] is the file dialog; its filter and initial name
    // follow the item's source.
    const ui::FileDialogRequest& request = port.recorded[0].fileRequest;
    const bool mifItem = c.chosen == mif;
    EXPECT_EQ(request.filter, mifItem ? QStringLiteral("fichier mif|*.mif")
                                      : QStringLiteral("fichier txt|*.txt|fichier dat|*.dat|tout|*.*"));
    EXPECT_EQ(request.initialName, mifItem ? QStringLiteral("*.mif") : QStringLiteral("*.txt"));
  }
  // The status while the importer runs.
  calls_.clear();
  // Only the file is answered, because a collector import asks no calibration question.
  // statusTexts.front() is the text set before the importer runs, and statusTexts.back() is the
  // final count.
  port.clear();
  port.textAnswers = {txt};
  document.Dispatch("MnuFi_Import_Txt_PF");
  EXPECT_EQ(port.statusTexts.front(), QStringLiteral("Importation des PF"));
  EXPECT_EQ(port.recorded[0].fileRequest.title,
            QStringLiteral("Charger un fichier texte contenant des collecteurs"));
}

// Without AddNode the drawing holds no node. Both items stop at an information box titled by kind
// and call no importer.
TEST_F(ImportMenuTest, CatchmentsAndCollectorsNeedNodes) {
  Record();
  const QString lf = QStringLiteral("\n");
  const QString need = QStringLiteral("La présence de noeuds est obligatoire.") + lf + lf +
                       QStringLiteral("Vous devez d'abord importer les noeuds.") + lf;
  document.Dispatch("MnuFi_Import_Txt_BV");
  document.Dispatch("MnuFi_Import_Mif_PO");
  ASSERT_EQ(port.boxes().size(), 2u);
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Import de BV"));
  EXPECT_EQ(port.boxes()[0].text,
            need + QStringLiteral("Il s'agit des noeuds du même réseau que les BV"));
  EXPECT_EQ(port.boxes()[0].icon, ui::MessageIcon::Information);
  EXPECT_EQ(port.boxes()[1].title, QStringLiteral("Import de canalisations"));
  EXPECT_EQ(port.boxes()[1].text,
            need + QStringLiteral("Il s'agit des noeuds portant les mêmes Identifiants que") + lf +
                QStringLiteral("ceux des collecteurs que vous désirez importer."));
  // Only two interactions are recorded in all, and calls_ stays empty, so nothing past each check
  // ran.
  EXPECT_EQ(port.recorded.size(), 2u);
  EXPECT_TRUE(calls_.isEmpty());
}

// With no calibration symbol, the node import asks how to proceed. Answer "1" or a cancel (an
// empty optional) imports nothing.
TEST_F(ImportMenuTest, TheCalibrationQuestionComesOnlyWithoutACalibrationSymbol) {
  Record();
  const QString txt = Write(QStringLiteral("Reseau.txt"), "N1 1 2\n");
  // Answer "1" (or cancelling) imports nothing.
  for (const std::optional<QString>& answer : {std::optional<QString>(QStringLiteral("1")),
                                               std::optional<QString>()}) {
    port.clear();
    port.textAnswers = {txt, answer};
    document.Dispatch("MnuFi_Import_Txt_Nod");
    EXPECT_TRUE(calls_.isEmpty());
  }
  // The port was cleared in each pass, so these two are the last pass's file dialog and question.
  // The question's default is "1".
  ASSERT_EQ(port.recorded.size(), 2u);
  const ui::RecordedInteraction& question = port.recorded[1];
  EXPECT_EQ(question.kind, ui::RecordedKind::AskText);
  EXPECT_EQ(question.title, QStringLiteral("Import des noeuds"));
  EXPECT_EQ(question.defaultText, QStringLiteral("1"));
  EXPECT_EQ(question.text,
            QStringLiteral("L' espace de travail n'est pas calé.\n\nVous pouvez\n1: importer un "
                           "fond de plan puis définir le calage.\n2: ne pas définir le calage, "
                           "auquel cas les coordonnées\n    seront relatives.\n"));
  // A calibration symbol: no question.
  canvas::Canvas& c = document.Canvas();
  // A picture tagged iName 15 counts as a calibration symbol: the question is skipped and the
  // importer is called once.
  c.AddPicture({0, 0, 10, 10});
  c.SetTag("iName", "15");
  port.clear();
  port.textAnswers = {txt};
  document.Dispatch("MnuFi_Import_Txt_Nod");
  EXPECT_EQ(port.count(ui::RecordedKind::AskText), 0);
  EXPECT_EQ(calls_.size(), 1);
  // A MID table whose copy fails ends the command.
  calls_.clear();
  // The copier's 0 stops the MapInfo node item before the node importer. Even an empty .mif is
  // enough to reach the copy.
  menu.Calls().midNodeCopy = [](const QString&, const QString&) { return 0; };
  port.textAnswers = {Write(QStringLiteral("Autre.mif"), "")};
  document.Dispatch("MnuFi_Import_Mif_Nod");
  EXPECT_TRUE(calls_.isEmpty());
}

// Real importers through the tools room: nodes, catchments, then CI and PF collectors from one
// table. Each import's map dialog is answered with the `columns` set just before it.
TEST_F(ImportMenuTest, ANetworkImportedFromMapInfoTables) {
  // Records each busy report so the order of holds and releases can be checked at the end.
  menu.busy = [this](bool on) { busyStates.push_back(on); };
  Write(QStringLiteral("Noeuds.mif"), "Version 300\n");
  Write(QStringLiteral("Noeuds.MID"),
        "\"n 1\",1000,5000,35\r\n\"n 2\",2000,4000,34\r\n\"n 3\",4000,2000,33\r\n");
  Write(QStringLiteral("Bv.mif"), "");
  Write(QStringLiteral("Bv.mid"), "\"bv 1\",1200,4800,2.5\r\n");
  Write(QStringLiteral("Cana.mif"), "");
  Write(QStringLiteral("Cana.mid"),
        "\"c1\",\"N 1\",\"n 2\",34,33,0.4,120,\"CI\"\r\n\"c2\",\"n 2\",\"n 3\",33,32,\"t1\",200,\"PF\"\r\n");
  columns = {"1", "2", "3", "4"};
  // "2" answers the calibration question; coordinates stay relative.
  port.textAnswers = {Tables() + QStringLiteral("/Noeuds.mif"), QStringLiteral("2")};
  document.Dispatch("MnuFi_Import_Mif_Nod");
  EXPECT_EQ(port.statusTexts.back(), QStringLiteral("ok 3 NOD ont été importés."));
  // The copy went into the program's own work folder, none beside the tables or the network.
  EXPECT_TRUE(QFile::exists(ctx.OwnWorkFolder() + QStringLiteral("/Noeuds.Txt")));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/work/Noeuds.Txt")));
  EXPECT_FALSE(QFile::exists(Tables() + QStringLiteral("/Noeuds.Txt")));
  EXPECT_TRUE(QFile::exists(Tables() + QStringLiteral("/Noeuds.Fld")));

  columns = {"1", "2", "3", "4"};
  port.textAnswers = {Tables() + QStringLiteral("/Bv.mif")};
  document.Dispatch("MnuFi_Import_Mif_BV");
  EXPECT_EQ(port.statusTexts.back(), QStringLiteral("ok 1 BV ont été importés."));

  columns = {"1", "2", "3", "4", "5", "6", "7", "8"};
  // Both items read the same table. Each keeps only the lines of its own type, so c1 makes one CI
  // and c2 one PF. Both show the ClosedPipes map.
  for (const char* item : {"MnuFi_Import_Mif_CI", "MnuFi_Import_Mif_PF"}) {
    port.textAnswers = {Tables() + QStringLiteral("/Cana.mif")};
    document.Dispatch(item);
  }
  EXPECT_EQ(port.statusTexts.back(), QStringLiteral("ok 1 PF ont été importés."));
  canvas::Canvas& c = document.Canvas();
  // The tallies by iName: 3 nodes (99), 1 catchment (1), 1 CI (5) and 1 PF (6).
  EXPECT_EQ(network::CountElmByIname(c, 99), 3);
  EXPECT_EQ(network::CountElmByIname(c, 1), 1);
  EXPECT_EQ(network::CountElmByIname(c, 5), 1);
  EXPECT_EQ(network::CountElmByIname(c, 6), 1);
  EXPECT_EQ(dialogs, (std::vector<tools::ColumnMapKind>{
                         tools::ColumnMapKind::Nodes, tools::ColumnMapKind::Catchments,
                         tools::ColumnMapKind::ClosedPipes, tools::ColumnMapKind::ClosedPipes}));
  // c1 names its upstream node "N 1" while the table holds "n 1". Yet sNodAm is Nod_1, so the node
  // is found whatever the case. Dn takes c1's sixth field, 0.4.
  const canvas::Handle ci = network::FindHandleById(c, "CI_1");
  ASSERT_GT(ci, 0);
  c.SetCurrentObject(ci);
  EXPECT_EQ(c.Tag("sNodAm"), "Nod_1");
  EXPECT_EQ(c.Tag("Dn"), "0.4");
  EXPECT_EQ(port.unscriptedAnswers, 0);
  EXPECT_TRUE(port.boxes().empty());
  // Each import held the user's input off but while its dialog was shown, and gave it back.
  const std::vector<bool> oneImport = {true, false, true, false};
  std::vector<bool> expected;
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), oneImport.begin(), oneImport.end());
  EXPECT_EQ(busyStates, expected);
}

// Every line an import does not take is listed in its window with its number and the reason,
// and the last line counts the elements made and the lines refused. A coordinate that is no
// number places nothing at the origin; a coordinate beyond the drawing shows no box.
TEST_F(ImportMenuTest, LinesNotImportedAreListedWithTheirReason) {
  const QString done = QStringLiteral("<<< Traitement terminé >>>");
  struct Case {
    const char* what;
    const char* item;
    QByteArray table;
    QStringList columns;
    bool calibrated;      // a calibration symbol in the drawing: no question, no extent
    QString caption;
    QStringList lines;    // the window's lines before its closing lines
    QStringList labels;   // the labels made, in order
  };
  const std::vector<Case> cases{
      {"nodes", "MnuFi_Import_Txt_Nod",
       "N1 1000 5000 35\n"
       "N2 abc 4000\n"
       "\n"
       "N3 2000\n"
       "N4 1e999 3000 33\n"
       "N5 4000 2000 1e999\n"
       "N\x0b" "6 3000 3000\n",
       {"1", "2", "3", "4"}, false, QStringLiteral("Import des noeuds"),
       {"Ligne 2 : coordonnée X 'abc' non numérique", "Ligne 4 : coordonnée Y absente",
        "Ligne 5 : coordonnée X '1e999' hors limites", "Ligne 6 : cote Z '1e999' hors limites",
        "Ligne 7 : libellé avec caractère de contrôle, N_6 retenu", "",
        "2 éléments créés, 4 lignes refusées, 1 lignes importées avec une valeur modifiée"},
       {"N1", "N_6"}},
      {"nodes beyond the drawing", "MnuFi_Import_Txt_Nod",
       "N7 1000 5000\nN8 1e12 5000\n", {"1", "2", "3"}, true, QStringLiteral("Import des noeuds"),
       {"Ligne 2 : coordonnées 1e12 5000 hors limites du dessin", "",
        "1 éléments créés, 1 lignes refusées"},
       {"N7"}},
      {"a map of zeros", "MnuFi_Import_Txt_Nod", "N1 1000 5000\nN2 2000 4000\n",
       {"0", "0", "0", "0"}, false, QStringLiteral("Import des noeuds"),
       {"Ligne 1 : la table des colonnes ne désigne aucune colonne (que des zéros)",
        "Ligne 2 : la table des colonnes ne désigne aucune colonne (que des zéros)", "",
        "0 éléments créés, 2 lignes refusées"},
       {}},
      {"catchments", "MnuFi_Import_Txt_BV",
       "bv1 1200 4800 2.5\nbv2 - 4700\nb\x01v3 1300 4600\n", {"1", "2", "3", "4"}, true,
       QStringLiteral("Import des BV"),
       {"Ligne 2 : coordonnée X '-' non numérique",
        "Ligne 3 : libellé avec caractère de contrôle, B_V3 retenu", "",
        "2 éléments créés, 1 lignes refusées, 1 lignes importées avec une valeur modifiée"},
       {"bv1", "B_V3"}},
      {"collectors", "MnuFi_Import_Txt_CI",
       "c1 Amont Aval 34 33 0.4 120 CI\n"
       "c2 Amont Nulle 34 33 0.4 120 CI\n"
       "c3 Amont amont 34 33 0.4 120 CI\n"
       "c4 Aval Amont 1e999 33 0.4 120 CI\n"
       "c5 Amont Aval 34 33 t1 200 PF\n"
       "c6 - Aval 34 33 0.4 120\n"
       "c\x0b" "7 Aval Amont 33 32 0.5 90 CI\n",
       {"1", "2", "3", "4", "5", "6", "7", "8"}, true, QStringLiteral("Import des CI"),
       {"Ligne 2 : noeud aval 'Nulle' inconnu",
        "Ligne 3 : collecteur d'un noeud vers lui-même ('Amont')",
        "Ligne 4 : Z radier amont '1e999' hors limites",
        "Ligne 5 : type 'PF', autre type de collecteur", "Ligne 6 : noeud amont '-' inconnu",
        "Ligne 7 : libellé avec caractère de contrôle, C_7 retenu", "",
        "2 éléments créés, 4 lignes refusées, 1 lignes importées avec une valeur modifiée, 1 "
        "lignes d'un autre type"},
       {"C1", "C_7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas::Canvas& canvas = document.Canvas();
    // The canvas and the calibration are reset per case, so no element or setting carries over
    // from the previous case.
    canvas.Clear();
    ctx.calibration = {};
    // Every case gets the nodes Amont and Aval, with Ids Nod_Amont and Nod_Aval, for the collector
    // lines to link.
    for (const char* label : {"Amont", "Aval"}) {
      canvas.AddPicture({0, 0, 100, 100});
      canvas.SetTag("Id", std::string("Nod_") + label);
      canvas.SetTag("libell", label);
      canvas.SetTag("iName", "99");
    }
    if (c.calibrated) {
      canvas.AddPicture({0, 0, 10, 10});
      canvas.SetTag("iName", "15");
    }
    // The table's name comes from the case's description with spaces made underscores, so each
    // case writes its own file.
    const QString table = Write(QString::fromLatin1(c.what).replace(u' ', u'_') + ".txt", c.table);
    columns = c.columns;
    port.clear();
    port.textAnswers = {table};
    // The calibration question comes only without a symbol, so only then is a second answer
    // scripted.
    if (!c.calibrated) port.textAnswers.push_back(QStringLiteral("2"));  // relative coordinates
    document.Dispatch(c.item);
    EXPECT_TRUE(port.boxes().empty()) << (port.boxes().empty() ? "" : port.boxes()[0].text.toStdString());
    ui::MessageWindow* window = port.openMessageWindow(ui::MessageWindowKind::Log);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Caption(), c.caption);
    // Each log ends with its listed lines, then an empty line, the "Traitement terminé" line and
    // another empty line.
    EXPECT_EQ(window->Lines(), (c.lines + QStringList{QString(), done, QString()}));
    // The elements made, none at the origin.
    const char* kind = c.item == std::string("MnuFi_Import_Txt_BV") ? "1"
                       : c.item == std::string("MnuFi_Import_Txt_CI") ? "5"
                                                                      : "99";
    QStringList labels;
    for (const canvas::Handle h : canvas.FindAllByTag("iName", kind)) {
      const std::string label = canvas.TagOf(h, "libell");
      // Skips the fixture nodes, so only the labels made by the import are compared.
      if (label == "Amont" || label == "Aval") continue;
      labels << QString::fromStdString(label);
      // Collectors are not checked for a position. Nodes and catchments must not sit at the
      // origin, which would show a failed coordinate was placed at 0.
      if (std::string(kind) != "5") {
        EXPECT_FALSE(canvas.TagOf(h, "Xus") == "0" && canvas.TagOf(h, "Yus") == "0") << label;
      }
    }
    EXPECT_EQ(labels, c.labels);
  }
}

// The status line counts the nodes made, not the lines read; a line imported with a value dropped
// or changed is listed with its number and the reason: a level that is no number (while a level
// no real holds refuses the line), a label of control bytes, a label already taken, a label
// longer than the model files hold.
TEST_F(ImportMenuTest, TheStatusCountsTheElementsMadeAndChangedValuesAreListed) {
  canvas::Canvas& canvas = document.Canvas();
  canvas.AddPicture({0, 0, 10, 10});
  // The calibration symbol skips the question, so only the file is answered.
  canvas.SetTag("iName", "15");  // calibrated: no question
  const QString table = Write(QStringLiteral("Noeuds.txt"),
                              "N_IMP1 1000 5000 35\n"
                              "N_IMP2 abc 4000\n"
                              "N_IMP3 2000 4000 xyz\n"
                              "n_imp1 3000 3000 30\n"
                              "N_IMP5 1e999 3000\n"
                              "\x01\x02 4000 2000 31\n"
                              "UN_NOM_BIEN_TROP_LONG_POUR_LE_MODELE 5000 1000 29\n"
                              "N_IMP8 6000 1000 1e400\n");
  columns = {"1", "2", "3", "4"};
  port.textAnswers = {table};
  document.Dispatch("MnuFi_Import_Txt_Nod");
  EXPECT_TRUE(port.boxes().empty());
  ASSERT_FALSE(port.statusTexts.empty());
  EXPECT_EQ(port.statusTexts.back(), QStringLiteral("ok 5 NOD ont été importés."));
  ui::MessageWindow* window = port.openMessageWindow(ui::MessageWindowKind::Log);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Lines(),
            (QStringList{
                "Ligne 2 : coordonnée X 'abc' non numérique",
                "Ligne 3 : cote Z 'xyz' non numérique, 0 retenu",
                "Ligne 4 : libellé N_IMP1 déjà pris, NOD_3 retenu",
                "Ligne 5 : coordonnée X '1e999' hors limites",
                "Ligne 6 : libellé avec caractère de contrôle, NOD_4 retenu",
                "Ligne 7 : libellé UN_NOM_BIEN_TROP_LONG_POUR_LE_MODELE coupé à 16 caractères, "
                "UN_NOM_BIEN_TROP retenu",
                "Ligne 8 : cote Z '1e400' hors limites",
                "",
                "5 éléments créés, 3 lignes refusées, 4 lignes importées avec une valeur modifiée",
                "",
                "<<< Traitement terminé >>>",
                ""}));
  QStringList labels;
  for (const canvas::Handle h : canvas.FindAllByTag("iName", "99")) {
    labels << QString::fromStdString(canvas.TagOf(h, "libell"));
  }
  EXPECT_EQ(labels, (QStringList{"N_IMP1", "N_IMP3", "NOD_3", "NOD_4", "UN_NOM_BIEN_TROP"}));
  // The second node made, N_IMP3, kept Z 0 after "xyz".
  EXPECT_EQ(canvas.TagOf(network::FindHandleById(canvas, "Nod_2"), "Zus"), "0");
}

// The overflows and basins name their links by label, whatever their kinds: a collector's label
// that an element of another kind holds gives way to the collector's own name, the change naming
// that element; a line whose own name is held too is refused naming both. A node's label is of
// another scope: it stays.
TEST_F(ImportMenuTest, ALabelAnElementOfAnotherKindHoldsGivesWayNamingIt) {
  canvas::Canvas& canvas = document.Canvas();
  const auto add = [&](const char* kind, const char* id, const char* label) {
    canvas.AddPicture({0, 0, 100, 100});
    canvas.SetTag("Id", id);
    canvas.SetTag("libell", label);
    canvas.SetTag("iName", kind);
  };
  // Nodes Amont and Aval, plus catchments labelled C_FUITE and CI_3, so collector labels clash
  // with elements of another kind.
  add("99", "Nod_Amont", "Amont");
  add("99", "Nod_Aval", "Aval");
  add("1", "Bv_1", "C_FUITE");
  add("1", "Bv_2", "CI_3");
  add("15", "Pt1", "");  // calibrated: no question
  const QString table = Write(QStringLiteral("Collecteurs.txt"),
                              "c_fuite Amont Aval 34 33 0.4 120 CI\n"
                              "amont Amont Aval 34 33 0.4 120 CI\n"
                              "C_FUITE Aval Amont 33 32 0.5 90 CI\n");
  columns = {"1", "2", "3", "4", "5", "6", "7", "8"};
  port.textAnswers = {table};
  document.Dispatch("MnuFi_Import_Txt_CI");
  EXPECT_TRUE(port.boxes().empty());
  ui::MessageWindow* window = port.openMessageWindow(ui::MessageWindowKind::Log);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Lines(),
            (QStringList{"Ligne 1 : libellé C_FUITE déjà pris par Bassins Versants C_FUITE, "
                         "CI_1 retenu",
                         "Ligne 3 : libellé C_FUITE déjà pris par Bassins Versants C_FUITE, "
                         "libellé CI_3 déjà pris par Bassins Versants CI_3",
                         "",
                         "2 éléments créés, 1 lignes refusées, 1 lignes importées avec une "
                         "valeur modifiée",
                         "", "<<< Traitement terminé >>>", ""}));
  QStringList labels;
  for (const canvas::Handle h : canvas.FindAllByTag("iName", "5")) {
    labels << QString::fromStdString(canvas.TagOf(h, "libell"));
  }
  EXPECT_EQ(labels, (QStringList{"CI_1", "AMONT"}));
}

// A column map found beside a MapInfo table whatever the case of its name is written back under
// that name: no second map in another case stands beside it, and no other file goes.
TEST_F(ImportMenuTest, AColumnMapIsWrittenBackUnderTheNameItWasFoundWith) {
  Write(QStringLiteral("pipes.mif"), "Version 300\n");
  Write(QStringLiteral("pipes.mid"), "\"n 1\",1000,5000,35\r\n\"n 2\",2000,4000,34\r\n");
  // An existing lower-case map of three rows, and an upper-case PIPES.TXT that belongs to the
  // user.
  Write(QStringLiteral("pipes.fld"), "1\r\n2\r\n3\r\n");
  Write(QStringLiteral("PIPES.TXT"), "les notes de l'utilisateur\r\n");
  columns = {"1", "2", "3", "4"};
  port.textAnswers = {Tables() + QStringLiteral("/pipes.mif"), QStringLiteral("2")};
  document.Dispatch("MnuFi_Import_Mif_Nod");
  EXPECT_EQ(port.statusTexts.back(), QStringLiteral("ok 2 NOD ont été importés."));
  QStringList entries = QDir(Tables()).entryList(QDir::Files | QDir::Hidden);
  entries.sort();
  // Only the four files written before the import remain: the map was rewritten as pipes.fld, not
  // as a second file in another case, and PIPES.TXT was left alone.
  EXPECT_EQ(entries, (QStringList{"PIPES.TXT", "pipes.fld", "pipes.mid", "pipes.mif"}));
  QFile map(Tables() + QStringLiteral("/pipes.fld"));
  ASSERT_TRUE(map.open(QIODevice::ReadOnly));
  // The map now holds the four rows the dialog answered, with CRLF endings like the three it
  // replaced.
  EXPECT_EQ(map.readAll(), QByteArray("1\r\n2\r\n3\r\n4\r\n"));
  // Both nodes were placed through the map written.
  EXPECT_EQ(network::CountElmByIname(document.Canvas(), 99), 2);
}

}  // namespace
}  // namespace ombreval::mainwindow
