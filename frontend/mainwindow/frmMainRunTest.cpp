// Runs from the main window's menus, offscreen: the samples generated and run by the engines, their
// result tables, and a generation refused before the engines.
#include "mainwindow/frmMainFixture.h"
#include "mainwindow/MenuTree.h"
#include "model/EngineRuns.h"

#include <map>

namespace ombreval::mainwindow {
namespace {

using fixture::FrmMainTest;
using fixture::PaintCounter;
using gestures::WhenShown;

// The sample network run from the scenario menu, under its own names and under the names a French
// engineer gives: a network "Réseau Nord.mtf" and a scenario "Été_2024". Both engines run, the run
// log says so, and the data recap is written under the names.
TEST(FrmMainRun, TheSampleNetworkRunsFromTheScenarioMenu) {
  const struct {
    QString network;   // the network file's base name
    QString scenario;  // the scenario's identifier
  } cases[] = {
      {QStringLiteral("Tilleuls"), QStringLiteral("Decennale")},
      {QStringLiteral("Réseau Nord"), QStringLiteral("Été_2024")},
  };
  FrmMainTest::SetUpTestSuite();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.network.toStdString());
    QTemporaryDir dir;
    const QString folder = dir.path();
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), folder + "/ombreval.ini"));
    QFile(folder + "/ombreval.ini").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RUXENTA_EXE), folder + "/ruxenta"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUAV_EXE), folder + "/quav"));
    ASSERT_TRUE(QDir(folder).mkdir(c.network));
    const QString network = folder + "/" + c.network + "/" + c.network + ".mtf";
    {
      QFile sample(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/montana-storm/Tilleuls.mtf"));
      ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
      QByteArray drawing = sample.readAll();
      drawing.replace("[\"Id\",\"Decennale\"]", "[\"Id\",\"" + c.scenario.toUtf8() + "\"]");
      QFile out(network);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(drawing);
    }

    frmMain window;  // the window's own port: boxes and the log window are real windows
    ASSERT_TRUE(window.Load(folder, QStringLiteral("ombreval"), {}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.FirstActivated(); }));
    window.Document().pOpenMdFile(true, network);
    ASSERT_EQ(window.Context().activeScenarioId, c.scenario);

    std::vector<QString> statuses;
    std::vector<int> gauge;
    window.UserInterface().setStatusHandlers(
        [&](const QString& text) {
          statuses.push_back(text);
          window.Document().StatusBar().SetStatus(text);
        },
        [&](int value) {
          gauge.push_back(value);
          window.Document().StatusBar().SetProgress(value);
        });
    // A box would wait for a click that never comes: close it and let the test fail.
    const auto noBox = [](QWidget* modal) {
      ADD_FAILURE() << "box: " << modal->windowTitle().toStdString();
    };
    {
      const gestures::ModalWatch watchdog(noBox);
      window.MenuAction("mnuScn_ModeleRun")->trigger();
    }

    EXPECT_EQ(gauge, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100, 0}));
    EXPECT_FALSE(window.Panel("pnlProgress")->isVisible());
    EXPECT_EQ(statuses, (std::vector<QString>{"calcul de ruissellement en cours...", "",
                                              "calcul de routage d'hydrogramme en cours...", ""}));
    const QString run = folder + "/" + c.network + "/" + c.scenario + "/";
    const QString prefix = c.scenario + "_" + c.network;
    for (const char* extension : {".hys", ".sor", ".deb", ".out"}) {
      EXPECT_TRUE(QFile::exists(run + prefix + QLatin1String(extension))) << extension;
    }
    QStringList runLog;
    ASSERT_TRUE(core::ReadTextLines(run + prefix + ".msg", runLog));
    EXPECT_TRUE(runLog.contains(QStringLiteral("Exécution réussie (Quav)."))) << runLog.join('\n').toStdString();

    ui::MessageWindowDialog* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<ui::MessageWindowDialog*>(w); d && d->isVisible()) shown = d;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Génération du modèle ") + c.scenario);
    QStringList listed;
    for (int i = 0; i < shown->List()->count(); ++i) listed << shown->List()->item(i)->text();
    const QStringList closing{QString(), QStringLiteral("<<< Traitement terminé >>>"), QString()};
    EXPECT_EQ(listed, runLog + closing);
    shown->close();

    // The data recap of the run's names, from the Exploitation menu.
    window.Document().DropDown("mnuExploitation");
    {
      const gestures::ModalWatch watchdog(noBox);
      window.MenuAction("mnuExploit_RecapData")->trigger();
    }
    QStringList recap;
    ASSERT_TRUE(core::ReadTextLines(run + prefix + ".Txt", recap));
    EXPECT_TRUE(recap.contains(QStringLiteral("Scénario : ") + c.scenario)) << recap.join('\n').toStdString();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w != &window && w->isVisible()) w->close();
    }
    window.Context().quitAsked = true;
    window.close();
  }
}

// The words of a result table's heading that stand over each column of its values: a row holds
// its name in `nameWidth` columns, then values `width` columns wide; the words of one column,
// from every heading line, joined by blanks.
QStringList HeadingColumns(const QStringList& heading, int nameWidth, int width, int count) {
  QStringList columns;
  for (int k = 0; k < count; ++k) {
    QStringList words;
    for (const QString& line : heading) {
      const QString cell = line.mid(nameWidth + k * width, width).trimmed();
      if (!cell.isEmpty()) words << cell;
    }
    columns << words.join(QLatin1Char(' '));
  }
  return columns;
}

// A program folder holding the default settings, the symbols' folder and both engines, with the
// sample of examples/ copied into it; the network's path, empty when something could not be made.
QString ProgramFolderWithSample(const QString& folder, const char* sample) {
  const QString ini = folder + "/ombreval.ini";
  const QString network = folder + "/" + QFileInfo(QString::fromLatin1(sample)).fileName();
  if (!QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini) ||
      !QDir(folder).mkdir(QStringLiteral("Symboles")) ||
      !QFile::copy(QStringLiteral(RUXENTA_EXE), folder + "/ruxenta") ||
      !QFile::copy(QStringLiteral(QUAV_EXE), folder + "/quav") ||
      !QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/") + QLatin1String(sample), network)) {
    return {};
  }
  QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  QFile(network).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  return network;
}

// The main window, its boxes answered by a scripted port, opened on a sample of examples/ in a
// program folder of its own (ProgramFolderWithSample).
struct WindowOnSample {
  QTemporaryDir dir;
  ui::ScriptedUserInterface port;
  frmMain window;
  // False when the program folder could not be made or the window not loaded.
  bool Open(const char* sample) {
    const QString network = ProgramFolderWithSample(dir.path(), sample);
    if (network.isEmpty()) return false;
    window.Context().setUi(port);
    if (!window.Load(dir.path(), QStringLiteral("ombreval"), {})) return false;
    window.Document().pOpenMdFile(true, network);
    return true;
  }
};

// The samples run from the scenario menu, then their result tables from the Exploitation menu:
// each word of a table's heading, units included, stands over its own values ("(m3/s)" over
// "qmax", not over "cr" before it), the runoff coefficient's form, the Caquot form and the
// routing engine's diversions alike.
TEST(FrmMainRun, TheResultTablesShowEveryUnitOverItsColumn) {
  const QStringList bvTail{"qmax apport (m3/s)", "lag time apport (mn)", "vruis apport (mm3)",
                           "qmax aval (m3/s)",   "tmax aval (mn)",       "vruis aval (mm3)"};
  const struct {
    const char* sample;   // the folder of examples/ and its network file
    const char* item;     // the table's menu item
    QString marker;       // the line the heading is found by
    int skip;             // the heading's first line after the marker
    int lines;            // the heading's lines
    int nameWidth;        // the columns of a row's name
    QStringList columns;  // the words over each column of values
  } cases[] = {
      {"montana-storm/Tilleuls.mtf", "mnuExploit_ResBV", QStringLiteral("  exutoire "), 0, 3, 18,
       QStringList{"hbrut (mm)", "hnet (mm)", "cr"} + bvTail},
      {"caquot/Tilleuls.mtf", "mnuExploit_ResBV", QStringLiteral("  exutoire "), 0, 3, 18,
       QStringList{"hbrut (mm)", "hnet (mm)", "qcaquot (m3/s)"} + bvTail},
      {"diversion-basin/Prairie.mtf", "mnuExploit_ResReso",
       QStringLiteral("          **** ORGANES DE DERIVATION ****"), 3, 5, 21,
       {"debit de base amont (m3/s)", "debit maximum amont (m3/s)", "debit maximum aval (m3/s)",
        "volume ruissele aval (m3)", "debit maximum deriv.1 (m3/s)",
        "volume ruissele deriv.1 (m3)", "debit maximum deriv.2 (m3/s)",
        "volume ruissele deriv.2 (m3)", "debit maximum deriv.3 (m3/s)",
        "volume ruissele deriv.3 (m3)"}},
  };
  FrmMainTest::SetUpTestSuite();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    WindowOnSample opened;
    ASSERT_TRUE(opened.Open(c.sample));
    frmMain& window = opened.window;
    ui::ScriptedUserInterface& port = opened.port;
    window.MenuAction("mnuScn_ModeleRun")->trigger();
    window.Document().DropDown("mnuExploitation");
    port.clear();
    QAction* table = window.MenuAction(c.item);
    ASSERT_TRUE(table->isEnabled());
    table->trigger();
    ASSERT_EQ(port.count(ui::RecordedKind::Listing), 1);
    const QStringList shown = port.recorded.back().text.split(QLatin1Char('\n'));
    const qsizetype marker = shown.indexOf(QRegularExpression(
        QStringLiteral("^") + QRegularExpression::escape(c.marker) + QStringLiteral(".*")));
    ASSERT_GE(marker, 0) << port.recorded.back().text.toStdString();
    const QStringList heading = shown.mid(marker + c.skip, c.lines);
    EXPECT_EQ(HeadingColumns(heading, c.nameWidth, 12, static_cast<int>(c.columns.size())),
              c.columns)
        << heading.join('\n').toStdString();
    window.Context().quitAsked = true;
  }
}

// A generation after a run of both engines, alone or refused, starts by removing the run's
// results and the engines' error files and logs, named at the end of the run log: "Exploitation"
// never offers the results of the run before as those of the drawing. A generation alone then
// offers the runoff results of its own run only; a refused one offers none.
TEST(FrmMainRun, AGenerationAfterARunLeavesNoResultsOfTheRunBefore) {
  const struct {
    const char* what;
    const char* calcDt;  // the scenario's time step set before the generation, or none
    bool runoffRun;      // the runoff engine ran on the new model
  } cases[] = {
      {"a generation alone", nullptr, true},
      {"a generation refused for its scenario's time step", "0", false},
  };
  FrmMainTest::SetUpTestSuite();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowOnSample opened;
    ASSERT_TRUE(opened.Open("montana-storm/Tilleuls.mtf"));
    frmMain& window = opened.window;
    const QString folder = opened.dir.path() + "/Decennale/";
    const QString run = folder + "Decennale_Tilleuls";
    const char* results[] = {".hys", ".sor", ".deb", ".out"};
    const auto offered = [&](const char* item) {
      window.Document().DropDown("mnuExploitation");
      return window.MenuAction(item)->isEnabled();
    };
    window.Document().DropDown("mnuScn");
    window.MenuAction("mnuScn_ModeleRun")->trigger();
    for (const char* extension : results) {
      ASSERT_TRUE(QFile::exists(run + QLatin1String(extension))) << extension;
    }
    ASSERT_TRUE(QFile::exists(folder + "quav.log"));
    ASSERT_TRUE(offered("mnuExploit_ResReso"));

    if (c.calcDt != nullptr) {
      canvas::Canvas& drawing = window.MDraw1();
      drawing.SetCurrentObject(network::FindElementById(drawing, 111, "Decennale"));
      drawing.SetTag("CalcDt", c.calcDt);
    }
    opened.port.clear();
    window.Document().DropDown("mnuScn");
    window.MenuAction("mnuScn_ModeleGen")->trigger();
    for (const char* extension : {".sor", ".deb", ".out"}) {
      EXPECT_FALSE(QFile::exists(run + QLatin1String(extension))) << extension;
    }
    EXPECT_EQ(QFile::exists(run + ".hys"), c.runoffRun);
    EXPECT_FALSE(QFile::exists(folder + "quav.err"));
    EXPECT_FALSE(QFile::exists(folder + "quav.log"));
    EXPECT_EQ(QFile::exists(folder + "ruxenta.err"), c.runoffRun);
    for (const char* item : {"mnuExploit_ResReso", "mnuExploit_ResDeb", "mnuExploit_ResCarto"}) {
      EXPECT_FALSE(offered(item)) << item;
    }
    EXPECT_EQ(offered("mnuExploit_ResHys"), c.runoffRun);
    EXPECT_EQ(offered("mnuExploit_ResBV"), c.runoffRun);
    QStringList log;
    ASSERT_TRUE(core::ReadTextLines(run + ".msg", log));
    const qsizetype said = log.indexOf(model::kEarlierResultsRemoved);
    ASSERT_GE(said, 0) << log.join('\n').toStdString();
    for (const QString& name : {run + ".sor", run + ".hys", folder + "quav.log"}) {
      EXPECT_TRUE(log.mid(said).contains(name)) << name.toStdString() << "\n" << log.join('\n').toStdString();
    }
    window.Context().quitAsked = true;
  }
}

// Two networks of one folder whose names are one up to their first dot would share each
// scenario's run files: the generation is refused with a box naming the other network, before
// anything is written or removed in the run folder, and "Exploitation" offers no result of the
// folder as this network's. A name that differs before the dot runs.
TEST(FrmMainRun, NetworksWhoseRunFilesWouldBeOneAreRefused) {
  const struct {
    QString opened;  // the network's file name
    QString other;   // another network of its folder
    bool refused;
  } cases[] = {
      {QStringLiteral("Tilleuls.v1.mtf"), QStringLiteral("Tilleuls.v2.mtf"), true},
      {QStringLiteral("Tilleuls.mtf"), QStringLiteral("TILLEULS.ancien.MTF"), true},
      {QStringLiteral("Tilleuls.mtf"), QStringLiteral("Tilleuls-v2.mtf"), false},
  };
  FrmMainTest::SetUpTestSuite();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened.toStdString() + " / " + c.other.toStdString());
    QTemporaryDir dir;
    const QString sample = ProgramFolderWithSample(dir.path(), "montana-storm/Tilleuls.mtf");
    ASSERT_FALSE(sample.isEmpty());
    const QString network = dir.path() + "/" + c.opened;
    if (network != sample) {
      ASSERT_TRUE(QFile::rename(sample, network));
    }
    ASSERT_TRUE(QFile::copy(network, dir.path() + "/" + c.other));
    // A result of the other network's run.
    const QString runFolder = dir.path() + "/Decennale";
    ASSERT_TRUE(QDir(dir.path()).mkdir("Decennale"));
    const QString othersResult = runFolder + "/Decennale_Tilleuls.hys";
    core::WriteTextFile(othersResult, {QStringLiteral("'BV_1'"), QStringLiteral("       0.0     0.000")});

    ui::ScriptedUserInterface port;
    frmMain window;
    window.Context().setUi(port);
    ASSERT_TRUE(window.Load(dir.path(), QStringLiteral("ombreval"), {}));
    window.Document().pOpenMdFile(true, network);
    port.clear();
    window.Document().DropDown("mnuScn");
    window.MenuAction("mnuScn_ModeleGen")->trigger();
    window.Document().DropDown("mnuExploitation");
    const bool offered = window.MenuAction("mnuExploit_ResHys")->isEnabled();
    if (c.refused) {
      ASSERT_EQ(port.boxes().size(), 1u);
      EXPECT_EQ(port.boxes()[0].text,
                QStringLiteral("Les réseaux ") + c.opened + QStringLiteral(" et ") + c.other +
                    QStringLiteral(" du même dossier partageraient leurs fichiers de calcul : "
                                   "leurs noms ne diffèrent qu'après le premier point.\n\n"
                                   "Renommez l'un des deux réseaux puis réessayez."));
      EXPECT_EQ(QDir(runFolder).entryList(QDir::Files), QStringList{"Decennale_Tilleuls.hys"});
      EXPECT_FALSE(offered);
    } else {
      EXPECT_TRUE(port.boxes().empty());
      EXPECT_TRUE(QFile::exists(runFolder + "/Decennale_Tilleuls.NOD"));
      EXPECT_TRUE(offered);
    }
    window.Context().quitAsked = true;
  }
}

// The fixture network as a damaged file would hold it: each row sets tags on the objects it
// names, then a model generation from the scenario menu. Data the engines cannot be given stop
// the generation with a box naming the fault; the run log names the fault and no file; the run
// folder keeps the model of the run before, byte for byte, without that run's results, and no
// engine runs.
TEST_F(FrmMainTest, AGenerationOfDamagedDataStopsBeforeTheEngines) {
  ASSERT_TRUE(CopyTheEngines());
  struct Damage {
    const char* kind;  // iName of the object
    const char* id;
    const char* key;
    const char* value;
  };
  const QString refused = QStringLiteral("Le modèle ne peut pas être généré :\n\n");
  const QString stopped = QStringLiteral("Génération du modèle non réussie : aucun calcul lancé.");
  const QString run = folder + QStringLiteral("/Etudes/Essai/Essai_Reseau");
  const struct {
    const char* what;
    const char* item;
    std::vector<Damage> damages;
    QString box;              // "": no box
    QStringList written;      // extensions listed in the run log, in order
    QStringList tail;         // the run log's lines after them ("" for the intact network)
  } cases[] = {
      {"intact", "mnuScn_ModeleGen", {}, QString(),
       {".NOD", ".GEN", ".LI1", ".LI2", ".BRN", ".SEC", ".APP", ".PLU"}, {}},
      // The run log says why as the box did.
      {"time step 0", "mnuScn_ModeleRun", {{"111", "Essai", "CalcDt", "0"}},
       QStringLiteral("Le scénario Essai est mal paramétré.\r\n\r\nPas de temps de calcul (mn) : \"0\"\r\n\r\n"
                      "Revoir 'Scénario/Paramétrage d'un scénario de simulation...'"),
       {}, {QString(), run + QStringLiteral(".GEN : non écrit"),
            QStringLiteral("Le scénario Essai est mal paramétré."),
            QStringLiteral("Pas de temps de calcul (mn) : \"0\""),
            QStringLiteral("Revoir 'Scénario/Paramétrage d'un scénario de simulation...'"), stopped}},
      {"time step no number", "mnuScn_ModeleGen", {{"111", "Essai", "CalcDt", "cinq"}},
       QStringLiteral("Le scénario Essai est mal paramétré.\r\n\r\nPas de temps de calcul (mn) : \"cinq\"\r\n\r\n"
                      "Revoir 'Scénario/Paramétrage d'un scénario de simulation...'"),
       {}, {QString(), run + QStringLiteral(".GEN : non écrit"),
            QStringLiteral("Le scénario Essai est mal paramétré."),
            QStringLiteral("Pas de temps de calcul (mn) : \"cinq\""),
            QStringLiteral("Revoir 'Scénario/Paramétrage d'un scénario de simulation...'"), stopped}},
      {"label holding a line break", "mnuScn_ModeleRun", {{"5", "C_HAUT", "libell", "C_\nHAUT"}},
       refused + QStringLiteral("Id C_HAUT : libell 'C_<0a>HAUT' contient un caractère de contrôle"),
       {}, {QStringLiteral("Id C_HAUT : libell 'C_<0a>HAUT' contient un caractère de contrôle"), stopped}},
      {"node label holding a control character", "mnuScn_ModeleGen", {{"99", "N2", "libell", "N\x01" "2"}},
       refused + QStringLiteral("Id N2 : libell 'N<01>2' contient un caractère de contrôle"),
       {}, {QStringLiteral("Id N2 : libell 'N<01>2' contient un caractère de contrôle"), stopped}},
      // The links of the basin name the collector by label: a reach under its label would be
      // taken for it.
      {"reach under a collector's label", "mnuScn_ModeleRun", {{"2", "R_NORD", "libell", "C_HAUT"}},
       refused + QStringLiteral("Id C_HAUT (Collecteur circulaire) : libell 'C_HAUT' est aussi "
                                "celui de Id R_NORD (Routage)"),
       {},
       {QStringLiteral("Id C_HAUT (Collecteur circulaire) : libell 'C_HAUT' est aussi celui de "
                       "Id R_NORD (Routage)"),
        stopped}},
      {"kind code out of range", "mnuScn_ModeleRun", {{"6", "C_OVO", "iName", "99999999999"}},
       refused + QStringLiteral("C_OVO : code de type (iName) 99999999999 hors limites"),
       {}, {QStringLiteral("C_OVO : code de type (iName) 99999999999 hors limites"), stopped}},
      {"reach count out of range", "mnuScn_ModeleRun", {{"100", "TRONC_01", "NbColl", "100000000"}},
       refused + QStringLiteral("TRONC_01 : NbColl = 100000000 hors limites (l'objet tient 2 collecteurs)"),
       {},
       {QString(), run + QStringLiteral(".BRN : non écrit"),
        QStringLiteral("TRONC_01 : NbColl = 100000000 hors limites (l'objet tient 2 collecteurs)"), stopped}},
      {"injection count out of range", "mnuScn_ModeleGen", {{"4", "HY_AMONT", "NbPt", "-3"}},
       refused + QStringLiteral("HY_AMONT : NbPt = -3 hors limites (l'objet tient 3 points)"),
       {},
       {QString(), run + QStringLiteral(".LI2 : non écrit"),
        QStringLiteral("HY_AMONT : NbPt = -3 hors limites (l'objet tient 3 points)"), stopped}},
      // A count above the points the injection holds, below its tags: never points of zeros.
      {"injection count above its points", "mnuScn_ModeleRun", {{"4", "HY_AMONT", "NbPt", "5"}},
       refused + QStringLiteral("HY_AMONT : NbPt = 5 hors limites (l'objet tient 3 points)"),
       {},
       {QString(), run + QStringLiteral(".LI2 : non écrit"),
        QStringLiteral("HY_AMONT : NbPt = 5 hors limites (l'objet tient 3 points)"), stopped}},
      // The engines read each value from its columns: one wider would be read cut. 1e10 is kept
      // whole by the element file's 4-byte real, not by the 10 columns of ".APP".
      {"injection time too wide for its column", "mnuScn_ModeleRun", {{"4", "HY_AMONT", "X2", "1e10"}},
       refused + QStringLiteral("HY_AMONT : X2 = 10000000000 ne tient pas dans les 10 colonnes de son champ"),
       {},
       {QString(), run + QStringLiteral(".APP : non écrit"),
        QStringLiteral("HY_AMONT : X2 = 10000000000 ne tient pas dans les 10 colonnes de son champ"),
        stopped}},
      // The injection file holds whole minutes: a time with decimals is never written rounded.
      {"injection time with decimals", "mnuScn_ModeleGen", {{"4", "HY_AMONT", "X2", "30.49"}},
       refused + QStringLiteral("HY_AMONT : X2 = 30.49 : le fichier ne garde qu'un nombre entier"),
       {},
       {QString(), run + QStringLiteral(".APP : non écrit"),
        QStringLiteral("HY_AMONT : X2 = 30.49 : le fichier ne garde qu'un nombre entier"), stopped}},
      {"duration too wide for its column", "mnuScn_ModeleGen", {{"111", "Essai", "CalcDuree", "123456789"}},
       refused + QStringLiteral("Essai : CalcDuree = 123456789 ne tient pas dans les 10 colonnes de son champ"),
       {},
       {QString(), run + QStringLiteral(".GEN : non écrit"),
        QStringLiteral("Essai : CalcDuree = 123456789 ne tient pas dans les 10 colonnes de son champ"),
        stopped}},
      // A value that is no number, or no finite one, is never written 0.
      {"catchment area no number", "mnuScn_ModeleRun", {{"1", "Bv_1", "S", "abc"}},
       refused + QStringLiteral("BV_NORD : S = abc n'est pas un nombre"), {},
       {QString(), run + QStringLiteral(".LI2 : non écrit"),
        QStringLiteral("BV_NORD : S = abc n'est pas un nombre"), stopped}},
      {"catchment rain loss picked no number", "mnuScn_ModeleGen", {{"1", "Bv_1", "Fpluie", "CR constant"}},
       refused + QStringLiteral("BV_NORD : Fpluie = CR constant n'est pas un nombre"), {},
       {QString(), run + QStringLiteral(".LI2 : non écrit"),
        QStringLiteral("BV_NORD : Fpluie = CR constant n'est pas un nombre"), stopped}},
      {"injection discharge beyond a double", "mnuScn_ModeleGen", {{"4", "HY_AMONT", "Qsec", "1e999"}},
       refused + QStringLiteral("HY_AMONT : Qsec = 1e999 n'est pas un nombre"), {},
       {QString(), run + QStringLiteral(".LI2 : non écrit"),
        QStringLiteral("HY_AMONT : Qsec = 1e999 n'est pas un nombre"), stopped}},
      {"section point no number", "mnuScn_ModeleRun", {{"101", "OVO_T130", "Y1", "abc"}},
       refused + QStringLiteral("OVO_T130 : Y1 = abc n'est pas un nombre"), {},
       {QString(), run + QStringLiteral(".SEC : non écrit"),
        QStringLiteral("OVO_T130 : Y1 = abc n'est pas un nombre"), stopped}},
      {"gauge height no number", "mnuScn_ModeleGen", {{"103", "Orage_0607", "Pt3", "5\tabc\t0.2"}},
       refused + QStringLiteral("Orage_0607 : Pt3 (P_MAIRIE) = abc n'est pas un nombre"), {},
       {QString(), run + QStringLiteral(".PLU : non écrit"),
        QStringLiteral("Orage_0607 : Pt3 (P_MAIRIE) = abc n'est pas un nombre"), stopped}},
      // A scenario naming a rain the network does not hold (renamed or removed), or naming it
      // under another kind, or naming none, would give the runoff engine an empty rain file.
      {"scenario naming a rain the network lacks", "mnuScn_ModeleRun",
       {{"111", "Essai", "IdPluie", "T10_DT"}},
       refused + QStringLiteral("Scénario Essai : la pluie réelle issue des pluviomètres 'T10_DT' "
                                "n'existe pas dans le réseau"),
       {},
       {QStringLiteral("Scénario Essai : la pluie réelle issue des pluviomètres 'T10_DT' n'existe "
                       "pas dans le réseau"),
        stopped}},
      {"scenario naming its rain under another kind", "mnuScn_ModeleGen",
       {{"111", "Essai", "iPluie", "107"}},
       refused + QStringLiteral("Scénario Essai : le hyétogramme I(t) 'Orage_0607' n'existe pas "
                                "dans le réseau"),
       {},
       {QStringLiteral("Scénario Essai : le hyétogramme I(t) 'Orage_0607' n'existe pas dans le "
                       "réseau"),
        stopped}},
      {"scenario naming no rain", "mnuScn_ModeleRun", {{"111", "Essai", "IdPluie", "Parcourir..."}},
       refused + QStringLiteral("Scénario Essai : aucune pluie n'est choisie"), {},
       {QStringLiteral("Scénario Essai : aucune pluie n'est choisie"), stopped}},
      // The checks the menu makes before the generation: the run log says why as the box did,
      // in place of the earlier run's.
      {"scenario without its rain", "mnuScn_ModeleRun", {{"111", "Essai", "IdPluie", ""}},
       QStringLiteral("Un scénario de pluie doit être défini\n\n"
                      "Utilisez 'Scénario/Paramétrage d'un scénario de simulation...'\n"
                      "pour définir un scénario de pluie sous un nom désiré."),
       {},
       {QStringLiteral("Un scénario de pluie doit être défini"),
        QStringLiteral("Utilisez 'Scénario/Paramétrage d'un scénario de simulation...'"),
        QStringLiteral("pour définir un scénario de pluie sous un nom désiré."), stopped}},
      {"simple catchment", "mnuScn_ModeleGen", {{"1", "Bv_2", "iName", "21"}},
       refused + QStringLiteral("Bv_2 : bassin versant simple (posé au noeud ) qu'aucun moteur ne "
                                "calcule ; remplacez-le par un bassin versant, son routage et son "
                                "exutoire"),
       {},
       {QStringLiteral("Bv_2 : bassin versant simple (posé au noeud ) qu'aucun moteur ne calcule ; "
                       "remplacez-le par un bassin versant, son routage et son exutoire"),
        stopped}},
      // A table saved with more points than its window holds (the basin's law has 10 at most) and
      // than its object holds: the points held are the bound the box says.
      {"basin table beyond its limit", "mnuScn_ModeleRun", {{"10", "BASSIN", "NbPt", "12"}},
       refused + QStringLiteral("BASSIN : NbPt = 12 hors limites (l'objet tient 2 points)"), {},
       {QString(), run + QStringLiteral(".LI2 : non écrit"),
        QStringLiteral("BASSIN : NbPt = 12 hors limites (l'objet tient 2 points)"), stopped}},
  };
  ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Etudes")));
  const QString network = folder + QStringLiteral("/Etudes/Reseau.mtf");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.FirstActivated(); }));
  // The run folder as a listing of every entry, hidden ones included, with the bytes of each
  // file; the run log aside, which says what became of the generation.
  const QString runFolder = folder + QStringLiteral("/Etudes/Essai");
  const auto listing = [&] {
    std::map<QString, QByteArray> entries;
    for (const QFileInfo& entry : QDir(runFolder).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
      if (entry.fileName() == QStringLiteral("Essai_Reseau.msg")) continue;
      QFile file(entry.filePath());
      entries[entry.fileName()] =
          entry.isDir() ? QByteArray("<dossier>") : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return entries;
  };
  // The files of a run: the engines' results of the model and their error files and logs.
  const auto isResult = [](const QString& name) {
    static const QRegularExpression files(QStringLiteral(
        "^(essai_reseau\\.(lim|hys|bv|out|sor|deb|ext|res)|(ruxenta|quav)\\.(err|log))$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return files.match(name).hasMatch();
  };
  bool firstRefusal = true;
  QDir(runFolder).removeRecursively();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The drawing file holds one object a line, its tags as [key, value] pairs.
    QFile fixture(QStringLiteral(OMBREVAL_MODEL_FIXTURE));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QStringList drawing = QString::fromUtf8(fixture.readAll()).split(QLatin1Char('\n'));
    // The fixture's simple catchment, which no engine computes and the run refuses, taken out.
    drawing.removeIf([](const QString& line) { return line.contains(QStringLiteral("[\"iName\",\"21\"]")); });
    const auto pair = [](const QString& key, const QString& value) {
      return QString::fromUtf8(QJsonDocument(QJsonArray{key, value}).toJson(QJsonDocument::Compact));
    };
    for (const Damage& d : c.damages) {
      bool found = false;
      for (QString& line : drawing) {
        if (!line.contains(pair(QStringLiteral("iName"), QString::fromLatin1(d.kind))) ||
            !line.contains(pair(QStringLiteral("Id"), QString::fromLatin1(d.id)))) {
          continue;
        }
        const QRegularExpression tag(QStringLiteral("\\[\"") + QLatin1String(d.key) +
                                     QStringLiteral("\",\"(?:[^\"\\\\]|\\\\.)*\"\\]"));
        ASSERT_TRUE(line.contains(tag)) << d.key;
        line.replace(tag, pair(QString::fromLatin1(d.key), QString::fromUtf8(d.value)));
        found = true;
      }
      ASSERT_TRUE(found) << d.id;
    }
    QFile out(network);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(drawing.join(QLatin1Char('\n')).toUtf8());
    out.close();

    port.clear();
    // The network of the row before, changed by its generation, is not saved.
    if (window.MDraw1().ObjectCount() >= 1) port.messageAnswers = {ui::MessageAnswer::No};
    window.Document().pOpenMdFile(true, network);
    ASSERT_EQ(window.Context().activeScenarioId, QStringLiteral("Essai"))
        << (port.recorded.empty() ? std::string() : port.recorded.back().text.toStdString());
    port.clear();
    const std::map<QString, QByteArray> before = listing();
    window.Document().DropDown("mnuScn");
    window.MenuAction(c.item)->trigger();
    const QString shownBox = port.boxes().empty() ? QString() : port.boxes()[0].text;

    if (c.box.isEmpty()) {
      EXPECT_TRUE(port.boxes().empty());
    } else {
      EXPECT_EQ(port.boxes().size(), 1u);
      if (!port.boxes().empty()) {
        EXPECT_EQ(port.boxes()[0].text, c.box);
        EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Contrôle de cohérence"));
      }
    }
    QStringList log;
    ASSERT_TRUE(core::ReadTextLines(run + QStringLiteral(".msg"), log));
    QStringList expected = log.mid(0, 4);
    for (const QString& extension : c.written) expected << run + extension;
    if (c.tail.isEmpty()) {
      EXPECT_EQ(log.mid(0, expected.size()), expected);
      // The runoff engine ran on the complete model.
      EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Etudes/Essai/ruxenta.err")));
    } else {
      // The model of the intact network's run as it was: no file written, nothing left aside.
      // The results of that run and the engines' files are removed, and named last in the run
      // log: the first refusal finds them.
      std::map<QString, QByteArray> kept = before;
      QStringList removed;
      for (auto it = kept.begin(); it != kept.end();) {
        if (isResult(it->first)) {
          removed << runFolder + QLatin1Char('/') + it->first;
          it = kept.erase(it);
        } else {
          ++it;
        }
      }
      if (firstRefusal) {
        EXPECT_TRUE(removed.contains(runFolder + QStringLiteral("/ruxenta.err")));
      }
      firstRefusal = false;
      const QStringList stoppedLog = expected + c.tail;
      EXPECT_EQ(log.mid(0, stoppedLog.size()), stoppedLog);
      QStringList note = log.mid(stoppedLog.size());
      QStringList named = note.mid(2);
      named.sort();
      removed.sort();
      EXPECT_EQ(note.mid(0, 2) + named, model::EarlierResultsNote(removed).mid(0, 2) + removed);
      const std::map<QString, QByteArray> after = listing();
      EXPECT_TRUE(before.contains(QStringLiteral("Essai_Reseau.LI2")));
      QStringList names;
      for (const auto& [name, bytes] : after) names << name;
      QStringList found;
      for (const auto& [name, bytes] : kept) found << name;
      EXPECT_EQ(names, found);
      EXPECT_TRUE(after == kept);
    }
    ui::MessageWindow* shown = port.openMessageWindow(ui::MessageWindowKind::Log);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Lines().mid(0, log.size()), log);

    // A box that sends the user to a menu item ('Menu/Item') names one the window has, and the
    // item opens the scenarios, where the rows named are set.
    // Captions end with "..." and may hold an apostrophe ("d'un").
    static const QRegularExpression menuPath(QStringLiteral("'([^'/]+)/(.+?\\.\\.\\.)'"));
    for (const QRegularExpressionMatch& path : menuPath.globalMatch(shownBox)) {
      SCOPED_TRACE(path.captured(0).toStdString());
      QAction* item = nullptr;
      for (QAction* top : window.menuBar()->actions()) {
        if (top->menu() == nullptr || PlainCaption(top->text()) != path.captured(1)) continue;
        window.Document().DropDown(top->menu()->objectName().toStdString());
        for (QAction* a : top->menu()->actions())
          if (PlainCaption(a->text()) == path.captured(2)) item = a;
      }
      if (item == nullptr) {
        ADD_FAILURE() << "no such menu item";
        continue;
      }
      EXPECT_TRUE(item->isEnabled());
      bool opened = false;
      WhenShown<rain::ScenarioListDialog>([&opened](rain::ScenarioListDialog& list) {
        opened = true;
        list.close();
      });
      item->trigger();
      EXPECT_TRUE(opened);
    }
  }
}

}  // namespace
}  // namespace ombreval::mainwindow
