// The engine runs and their verdicts: stand-in engines that write a chosen error file and log give
// each verdict and run-log block; the clean-ups; and the real engines on every sample of examples/.
#include "model/EngineRuns.h"

#include "canvas/drawing_file.h"
#include "core/files/TextFiles.h"
#include "model/GenModele.h"
#include "platform/grid/TestPrinting.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "unwritable_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::model {
namespace {

using ui::MessageWindowKind;
using ui::ScriptedUserInterface;

const QString kPrefix = QStringLiteral("Scn-1_Reseau");

// A failed ASSERT here returns only from this helper, so the calling test goes on. The file is
// opened WriteOnly, so earlier contents are replaced.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// Reads a file with the project's own line reader, so expected and actual lines are split the same
// way. The reader's result is ignored; the caller gets only the lines it filled in.
QStringList FileLines(const QString& path) {
  QStringList lines;
  core::ReadTextLines(path, lines);
  return lines;
}

// A program folder holding the stand-in engines, a run folder with the run log's header, and a
// context for them.
class RunFolders {
 public:
  RunFolders() : ctx(port) {
    QDir(tmp.path()).mkpath(QStringLiteral("prog"));
    // The run folder is named after the active scenario, as the end-to-end tests name it with
    // tmp.filePath(activeScenarioId).
    QDir(tmp.path()).mkpath(QStringLiteral("Scn-1"));
    ctx.programFolder = tmp.path() + QStringLiteral("/prog");
    ctx.workingFolder = tmp.path() + QStringLiteral("/Scn-1");
    ctx.settingsFile = ctx.programFolder + QStringLiteral("/ombreval.ini");
    ctx.activeScenarioId = QStringLiteral("Scn-1");
    // One executable is copied under both engine names. What each run does comes from
    // "<engine>.fake" in the run folder. A case removes a copy to get the "Programme introuvable"
    // line.
    for (const char* engine : {"ruxenta", "quav"}) {
      QFile::copy(QStringLiteral(FAKE_ENGINE_EXE), Prog(QLatin1String(engine)));
    }
    // The header is written before any run, as the generation would leave it. Block() cuts it off,
    // so each case states only what the runs append.
    core::WriteTextFile(RunLog(), Header());
  }
  QString Prog(const QString& name) const { return ctx.programFolder + QLatin1Char('/') + name; }
  QString Run(const QString& name) const { return ctx.workingFolder + QLatin1Char('/') + name; }
  QString RunLog() const { return Run(kPrefix + QStringLiteral(".msg")); }
  // The header is 13 lines: start marker, blank, title, blank, the eight model paths and a closing
  // blank. Block() drops exactly that many lines.
  QStringList Header() const {
    QStringList h{QStringLiteral("<<< Début du traitement >>>"), QString(),
                  QStringLiteral("Fichiers mis en oeuvre pour le modèle ") + kPrefix + QStringLiteral(" :"),
                  QString()};
    // The model files in the order NettoieFicModele counts them: a fileCount of 3 reaches .NOD,
    // .GEN and .LI1.
    for (const char* e : {".NOD", ".GEN", ".LI1", ".LI2", ".BRN", ".SEC", ".APP", ".PLU"}) {
      h << Run(kPrefix + QLatin1String(e));
    }
    return h << QString();
  }
  // The run-log lines after the header.
  QStringList Block() const { return FileLines(RunLog()).mid(Header().size()); }
  // Names of the engines started, one per line in start order, as the engines record them in
  // calls.txt. When no engine started, the list is empty (see the missing-runoff-engine case).
  QStringList Calls() const { return FileLines(Run(QStringLiteral("calls.txt"))); }

  // Declared first so the whole tree, folders and files, is removed last, after ctx and port are
  // gone.
  QTemporaryDir tmp;
  ScriptedUserInterface port;
  core::ProgramContext ctx;
};

const QString kRunoffFailure = QStringLiteral("Erreur détectée dans Ruxenta, génération non réussie.");
const QString kRoutingFailure = QStringLiteral("Erreur détectée dans Quav, exécution non réussie.");
const QString kUnreadable = QStringLiteral("Fichier d'erreur absent ou illisible : <run>/ruxenta.err");

// Each case writes the orders for both engines and the files present before the runs. It then runs
// both commands' path with routing and compares three things: the engines started, the run-log
// lines after the header, and that no box was raised.
TEST(EngineRuns, VerdictAndRunLogBlockOfEachCase) {
  struct Case {
    const char* name;
    // As the expected blocks show, "err N" makes the error file's first number N, "log" adds a
    // line to the engine log (copied with one leading space), "out" creates a result file, "wrn"
    // adds a warning after the number, and "ref" makes the engine refuse.
    QByteArray ruxenta;  // orders of the stand-in engines
    QByteArray quav;
    QStringList filesBefore;  // files of the run folder before the runs
    QStringList removed;      // engines missing from the program folder
    QStringList calls;
    QStringList block;  // "<run>" and "<prog>" stand for the folders
  };
  const QString ok = QStringLiteral("Génération réussie (Ruxenta)");
  const QString routed = QStringLiteral("Exécution réussie (Quav).");
  const QString listed = QStringLiteral("Les fichiers suivants sont générés:");
  const QStringList both{QStringLiteral("ruxenta"), QStringLiteral("quav")};
  const QStringList runoffOnly{QStringLiteral("ruxenta")};
  // Worked verdicts: 0 and -1 are below 1, so they succeed; 2 fails and quav is never called.
  // 40000 does not fit a 16-bit count, so it reads as an unreadable file, like "abc" or an empty
  // one. A result list follows a fixed extension order (.APP, .hys, .deb, .sor), not the order the
  // engine wrote them. A ".ctl" file is found whatever its letter case.
  const Case cases[] = {
      {"both succeed, results listed in order under their names on disk",
       "err     0\nlog  ruxenta: bilan\nout Scn-1_Reseau.hys\n",
       "err     0\nlog  quav: bilan\nout Scn-1_Reseau.sor\nout Scn-1_Reseau.deb\n",
       {kPrefix + ".APP"}, {}, both,
       {"", ok, "", " ruxenta: bilan", "", routed, "", listed, "", "<run>/Scn-1_Reseau.APP",
        "<run>/Scn-1_Reseau.hys", "<run>/Scn-1_Reseau.deb", "<run>/Scn-1_Reseau.sor", "", " quav: bilan"}},
      {"a count of 2 fails and starts no routing run", "err     2\nlog  ** erreur fatale\n", "", {}, {},
       runoffOnly, {"", kRunoffFailure, "", " ** erreur fatale"}},
      {"a count of -1 succeeds", "err    -1\n", "err     0\n", {}, {}, both,
       {"", ok, "", "", routed, "", listed, "", ""}},
      {"no error file", "log une ligne\n", "", {}, {}, runoffOnly, {"", kRunoffFailure, kUnreadable, "", "une ligne"}},
      {"an empty error file", "err\n", "", {}, {}, runoffOnly, {"", kRunoffFailure, kUnreadable, ""}},
      {"an error file holding abc", "err abc\n", "", {}, {}, runoffOnly, {"", kRunoffFailure, kUnreadable, ""}},
      {"a count beyond 16 bits", "err 40000\n", "", {}, {}, runoffOnly, {"", kRunoffFailure, kUnreadable, ""}},
      {"a missing runoff engine", "", "", {}, {"ruxenta"}, {},
       {"", kRunoffFailure, "Programme introuvable : <prog>/ruxenta", ""}},
      {"a missing routing engine", "err     0\n", "", {}, {"quav"}, runoffOnly,
       {"", ok, "", "", kRoutingFailure, "Programme introuvable : <prog>/quav", ""}},
      {"ruxenta.ctl diverts the runoff engine: warning, no routing run", "err     0\n", "", {"RUXENTA.CTL"}, {},
       runoffOnly,
       {"", "Ombreval a détecté l'existence du fichier 'ruxenta.ctl' dans le répertoire", "<run>",
        "Veuillez le déplacer dans un autre répertoire.", "", ""}},
      {"quav.ctl: a warning in place of the success and its list", "err     0\n",
       "err     0\nout Scn-1_Reseau.sor\n", {"quav.ctl"}, {}, both,
       {"", ok, "", "", "Ombreval a détecté l'existence du fichier 'quav.ctl' dans le répertoire", "<run>",
        "Veuillez le déplacer dans un autre répertoire.", "", ""}},
      {"a failed routing run lists no result", "err     0\n",
       "err     1\nout Scn-1_Reseau.sor\nout Scn-1_Reseau.deb\n", {}, {}, both,
       {"", ok, "", "", kRoutingFailure, ""}},
      {"a warning after a count of 0 follows the success line; the verdict stays a success",
       "err     0\nwrn  ** attention: pluie nette a verifier\nlog  erreur de continuite des volumes :  0.1000E+01 m3 "
       "soit    0.010 % de la pluie nette\n",
       "err     0\nwrn  ** attention: erreur de continuite des volumes de  -34.274 % des apports, soit -0.1234E+04 m3 : "
       "superieure a 1 %, resultats a verifier (voir quav.log)\n"
       "log  erreur de continuite des volumes : -0.1234E+04 m3 soit  -34.274 % des apports\nout Scn-1_Reseau.sor\n",
       {}, {}, both,
       {"", ok, " ** attention: pluie nette a verifier", "",
        " erreur de continuite des volumes :  0.1000E+01 m3 soit    0.010 % de la pluie nette", "", routed,
        " ** attention: erreur de continuite des volumes de  -34.274 % des apports, soit -0.1234E+04 m3 : "
        "superieure a 1 %, resultats a verifier (voir quav.log)",
        "", listed, "", "<run>/Scn-1_Reseau.sor", "",
        " erreur de continuite des volumes : -0.1234E+04 m3 soit  -34.274 % des apports"}},
      {"a warning after a failure and after the control-file warning", "err     0\nwrn  ** attention: a\n",
       "err     3\nwrn  ** attention: b\n", {"RUXENTA.CTL"}, {}, runoffOnly,
       {"", "Ombreval a détecté l'existence du fichier 'ruxenta.ctl' dans le répertoire", "<run>",
        "Veuillez le déplacer dans un autre répertoire.", " ** attention: a", "", ""}},
      {"a warning after a failed routing run", "err     0\n", "err     2\nwrn  ** attention: b\n", {}, {}, both,
       {"", ok, "", "", kRoutingFailure, " ** attention: b", ""}},
      // A control file that made the engine fail is named as when the engine succeeds.
      {"ruxenta.ctl and a failed runoff run", "err     1\nwrn  ** attention: a\nlog  fichier des noeuds illisible\n",
       "", {"ruxenta.ctl"}, {}, runoffOnly,
       {"", kRunoffFailure, " ** attention: a",
        "Ombreval a détecté l'existence du fichier 'ruxenta.ctl' dans le répertoire", "<run>",
        "Veuillez le déplacer dans un autre répertoire.", "", "", " fichier des noeuds illisible"}},
      {"quav.ctl and a routing run without its error file", "err     0\n", "log  ouverture impossible\n",
       {"Quav.ctl"}, {}, both,
       {"", ok, "", "", kRoutingFailure, "Fichier d'erreur absent ou illisible : <run>/quav.err",
        "Ombreval a détecté l'existence du fichier 'quav.ctl' dans le répertoire", "<run>",
        "Veuillez le déplacer dans un autre répertoire.", "", "", " ouverture impossible"}},
      {"stale results and engine logs are deleted before each run", "err     0\n", "err     0\n",
       {"SCN-1_RESEAU.HYS", "Scn-1_Reseau.lim", "scn-1_reseau.deb", "Scn-1_Reseau.Sor", "ruxenta.log", "QUAV.LOG",
        "quav.err"},
       {}, both,
       {"", QStringLiteral("Résultats de routage d'un calcul précédent retirés :"),
        "<run>/Scn-1_Reseau.Sor", "<run>/scn-1_reseau.deb", "", ok, "", "", routed, "", listed, "",
        ""}},
  };
  // A fresh RunFolders per case, so no order file, result or run log carries over from the
  // previous case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolders f;
    // Both order files are always written. In runoff-only cases quav.fake is never read because
    // quav is never started.
    WriteFile(f.Run("ruxenta.fake"), c.ruxenta);
    WriteFile(f.Run("quav.fake"), c.quav);
    // Only the presence and names of these files matter: control files, stale results and engine
    // logs whose removal or warning the block shows.
    for (const QString& name : c.filesBefore) WriteFile(f.Run(name), "ancien\r\n");
    for (const QString& name : c.removed) QFile::remove(f.Prog(name));

    // fileCount 8 matches the eight header files. Routing is asked for, so whether quav runs
    // depends only on the runoff verdict and on ruxenta.ctl.
    RunModelEngines(f.ctx, kPrefix, 8, true);

    EXPECT_EQ(f.Calls(), c.calls);
    QStringList expected;
    // Taken by value because QString::replace changes the string in place.
    for (QString line : c.block) {
      expected << line.replace(QStringLiteral("<run>"), f.ctx.workingFolder)
                      .replace(QStringLiteral("<prog>"), f.ctx.programFolder);
    }
    EXPECT_EQ(f.Block(), expected);
    // Every verdict in the table, failures included, goes only to the run log: none raises a box.
    EXPECT_TRUE(f.port.boxes().empty());
  }
}

// An error file the run could not remove before the engine started (another user's, in a folder
// of mode 1777 that lets only its owner remove it; here one made unchangeable) and that the engine
// did not write (refused, it wrote its refusal instead) is an earlier run's: no verdict of this
// run, whatever it says. The run fails, its block naming the file, then the engine's refusal.
TEST(EngineRuns, AnErrorFileTheEngineDidNotWriteIsNoSuccess) {
  RunFolders f;
  // The error file already says 0, which would be a success if it were read as this run's verdict.
  WriteFile(f.Run(QStringLiteral("ruxenta.err")), "    0\r\n");
  const QByteArray refusal =
      " ** erreur: calcul ruxenta (pid 7) refuse : le fichier ruxenta.err, d un calcul de l "
      "utilisateur alice, ne peut etre remplace";
  WriteFile(f.Run(QStringLiteral("ruxenta.fake")), "ref " + refusal + "\n");
  // Makes the old error file impossible to remove or rewrite, so the run cannot clear it before
  // starting the engine.
  const engines::testing_support::Unchangeable frozen(
      f.Run(QStringLiteral("ruxenta.err")).toStdString());
  // On a file system where the file cannot be frozen, the engine could replace it and the case
  // would not hold, so the test is skipped.
  if (!frozen.set()) GTEST_SKIP() << "this file system cannot make a file unchangeable";
  // Fails although the file's first number is 0, because the engine did not write that file.
  EXPECT_FALSE(ExecModeleGen(f.ctx, kPrefix));
  // Expected block: blank, failure line, the line naming the earlier run's error file, the refusal
  // copied from the engine log as written (it already starts with a space), and the closing blank.
  EXPECT_EQ(f.Block(),
            (QStringList{QString(), kRunoffFailure,
                         QStringLiteral("Fichier d'erreur d'un calcul précédent, non réécrit par "
                                        "ce calcul : ") +
                             f.Run(QStringLiteral("ruxenta.err")),
                         QString::fromLatin1(refusal), QString()}));
}

TEST(EngineRuns, StatusTextsAndTheLogWindow) {
  RunFolders f;
  WriteFile(f.Run("ruxenta.fake"), "err     0\n");
  WriteFile(f.Run("quav.fake"), "err     0\n");
  RunModelEngines(f.ctx, kPrefix, 8, true);
  // Each engine's status text is set before it runs and cleared with "" after, so two runs give
  // four entries in that order.
  EXPECT_EQ(f.port.statusTexts, (std::vector<QString>{kRunoffRunning, "", kRoutingRunning, ""}));

  // The log window's caption takes the active scenario id. Its lines are the run log plus three
  // closing lines that the file itself does not hold.
  const ui::MessageWindow* log = f.port.openMessageWindow(MessageWindowKind::Log);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->Caption(), QStringLiteral("Génération du modèle Scn-1"));
  const QStringList closing{"", "<<< Traitement terminé >>>", ""};
  EXPECT_EQ(log->Lines(), FileLines(f.RunLog()) + closing);
  EXPECT_TRUE(log->PrintEnabled());
  EXPECT_TRUE(log->CloseEnabled());

  // The first command runs the runoff engine only; without a run log nothing is shown.
  RunFolders g;
  WriteFile(g.Run("ruxenta.fake"), "err     0\n");
  // withRouting false starts only ruxenta, even after a runoff success; no quav.fake is written
  // here.
  RunModelEngines(g.ctx, kPrefix, 8, false);
  EXPECT_EQ(g.Calls(), QStringList{"ruxenta"});
  EXPECT_EQ(g.port.statusTexts, (std::vector<QString>{kRunoffRunning, ""}));
  RunFolders h;
  // A run log that does not exist opens no window and raises no box.
  AfficheFicMsg(h.ctx, h.Run("absent.msg"));
  EXPECT_EQ(h.port.openMessageWindow(MessageWindowKind::Log), nullptr);
}

// The clean-up depends on the "Place Nette" value and on fileCount. " oui " passes, so the value
// is trimmed and compared without case; "yes", "" and a missing key do nothing. With fileCount 3
// only .NOD, .GEN and .LI1 go, plus the page files. With fileCount 0 nothing goes, not even the
// page files.
TEST(EngineRuns, CleanUpAfterTheRuns) {
  struct Case {
    const char* setting;  // nullptr: no key
    std::int16_t fileCount;
    QStringList deleted;
  };
  // .SEC is left out: these are files that exist and should be removed. Trevanil.Mst and xy.mst
  // are the page files the clean-up removes.
  const QStringList all{"Scn-1_Reseau.NOD", "Scn-1_Reseau.GEN", "Scn-1_Reseau.LI1", "Scn-1_Reseau.LI2",
                        "Scn-1_Reseau.BRN", "Scn-1_Reseau.PLU", "Trevanil.Mst",    "xy.mst"};
  const Case cases[] = {
      {" oui ", 8, all},
      {"TRUE", 8, all},
      {"-1", 8, all},
      {"1", 3, {"Scn-1_Reseau.NOD", "Scn-1_Reseau.GEN", "Scn-1_Reseau.LI1", "Trevanil.Mst", "xy.mst"}},
      {"OUI", 0, {}},
      {"yes", 8, {}},
      {"", 8, {}},
      {nullptr, 8, {}},
  };
  // These must survive every case: the injections in any letter case (.app), the results, the
  // engine files, and .mst or .err files the front end does not write.
  const QStringList kept{"Scn-1_Reseau.app", "Scn-1_Reseau.Scn", "Scn-1_Reseau.hys", "scenario.nom", "ruxenta.err",
                         "ruxenta.log",      "notes.mst",        "Scn-1.err"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "(none)") + " " + std::to_string(c.fileCount));
    RunFolders f;
    // A run log whose lines name a file elsewhere: the clean-up takes no path from it.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim.NOD"));
    WriteFile(victim, "x");
    // The run log keeps only four header lines and the foreign path, so no model path can come
    // from its contents.
    core::WriteTextFile(f.RunLog(), f.Header().mid(0, 4) + QStringList{victim});
    for (const QString& name : all + kept) {
      if (!name.endsWith(QStringLiteral(".SEC"))) WriteFile(f.Run(name), "x");  // ".SEC" already gone
    }
    // The settings file has CRLF lines and an "[Autres]" section. Without a setting, the section
    // holds only another key.
    WriteFile(f.ctx.settingsFile, c.setting ? "[Autres]\r\nPlace Nette=" + QByteArray(c.setting) + "\r\n"
                                        : "[Autres]\r\nAutre=1\r\n");
    NettoieFicModele(f.ctx, f.RunLog(), c.fileCount);
    for (const QString& name : all + kept) {
      EXPECT_EQ(QFileInfo::exists(f.Run(name)), !c.deleted.contains(name)) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(victim));
    // The run log itself is never part of the clean-up.
    EXPECT_TRUE(QFileInfo::exists(f.RunLog()));
  }
}

// Only the files noted in temporaryFiles and the working folder's Trevanil.mst go, matched in any
// case (TREVANIL.MST). notes.tmp and plan.mst stay because they are not listed. P2.TMP is listed
// but never existed, and raises no box.
TEST(EngineRuns, CleanUpAtQuitDeletesOnlyTheFrontEndsOwnFiles) {
  RunFolders f;
  for (const char* name : {"TREVANIL.MST", "P1.TMP", "IdCrb.Tmp", "notes.tmp", "plan.mst"}) {
    WriteFile(f.Run(QLatin1String(name)), "x");
  }
  f.ctx.temporaryFiles = QStringList{f.Run("P1.TMP"), f.Run("IdCrb.Tmp"), f.Run("P2.TMP")};
  NettoieFicTmp(f.ctx);
  for (const auto& [name, stays] : {std::pair{"TREVANIL.MST", false}, std::pair{"P1.TMP", false},
                                    std::pair{"IdCrb.Tmp", false}, std::pair{"notes.tmp", true},
                                    std::pair{"plan.mst", true}}) {
    EXPECT_EQ(QFileInfo::exists(f.Run(QLatin1String(name))), stays) << name;
  }
  // The list of noted work files is emptied once they are handled.
  EXPECT_TRUE(f.ctx.temporaryFiles.isEmpty());
  EXPECT_TRUE(f.port.boxes().empty());
}

// The real engines of this build on every sample drawing: the model generated, both runs, the run
// log line by line, and the routing results the engine chain expects.
TEST(EngineRuns, EverySampleDrawnGeneratedAndRunEndToEnd) {
  struct DrawnSample {
    const char* folder;
    const char* drawing;
  };
  // Four samples; three share one drawing name and differ by folder, so each gets its own
  // temporary folder.
  for (const DrawnSample& s : {DrawnSample{"montana-storm", "Tilleuls.mtf"}, DrawnSample{"gauge-event", "Tilleuls.mtf"},
                          DrawnSample{"caquot", "Tilleuls.mtf"}, DrawnSample{"diversion-basin", "Prairie.mtf"}}) {
    SCOPED_TRACE(s.folder);
    QTemporaryDir tmp;
    const QString network = tmp.filePath(QLatin1String(s.drawing));
    ASSERT_TRUE(QFile::copy(QStringLiteral(EXAMPLES_DIR "/") + s.folder + "/" + s.drawing, network));
    ScriptedUserInterface port;
    core::ProgramContext ctx(port);
    // The real engines are run from the folder of the built runoff engine, which must hold the
    // routing engine as well.
    ctx.programFolder = QFileInfo(QStringLiteral(RUXENTA_EXE)).absolutePath();
    canvas::Canvas canvas;
    // Opening the drawing sets activeScenarioId and networkBaseName, which make up the prefix and
    // the run folder below.
    ASSERT_TRUE(OpenModelDrawing(canvas, ctx, network));
    const QString prefix = ctx.activeScenarioId + QLatin1Char('_') + ctx.networkBaseName;
    ctx.workingFolder = tmp.filePath(ctx.activeScenarioId);
    ASSERT_TRUE(QDir().mkpath(ctx.workingFolder));

    // GenModele writes the eight model files of the header and returns their count. That count
    // then bounds the clean-up.
    const int count = GenModele(canvas, ctx, port, ctx.workingFolder, prefix);
    ASSERT_EQ(count, 8);
    RunModelEngines(ctx, prefix, static_cast<std::int16_t>(count), true);

    const QString run = ctx.workingFolder + QLatin1Char('/');
    // Two blanks come before the success line: the header's closing blank and the block's own
    // opening blank. The engine logs are copied in whole, so their lines are read back from disk.
    QStringList expected{"<<< Début du traitement >>>", "", "Fichiers mis en oeuvre pour le modèle " + prefix + " :",
                         ""};
    for (const char* e : {".NOD", ".GEN", ".LI1", ".LI2", ".BRN", ".SEC", ".APP", ".PLU"}) expected << run + prefix + e;
    expected << "" << "" << "Génération réussie (Ruxenta)" << "";
    expected << FileLines(run + "ruxenta.log");
    expected << "" << "Exécution réussie (Quav)." << "" << "Les fichiers suivants sont générés:" << "";
    // The listed results in their fixed order: the injections, the runoff hydrographs, then .deb
    // before .sor.
    for (const char* e : {".APP", ".hys", ".deb", ".sor"}) expected << run + prefix + e;
    expected << "";
    expected << FileLines(run + "quav.log");
    EXPECT_EQ(FileLines(run + prefix + ".msg"), expected);
    const ui::MessageWindow* logWindow = port.openMessageWindow(MessageWindowKind::Log);
    ASSERT_NE(logWindow, nullptr);
    EXPECT_EQ(logWindow->Caption(),
              "Génération du modèle " + ctx.activeScenarioId);

    // The routing results are compared byte for byte with the expected chain outputs. Converting
    // to std::string makes a mismatch print readably.
    for (const char* e : {".sor", ".deb"}) {
      QFile made(run + prefix + e);
      QFile kept(QStringLiteral(CHAIN_EXPECTED_DIR "/") + s.folder + "/" + prefix + e);
      ASSERT_TRUE(made.open(QIODevice::ReadOnly)) << e;
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << e;
      EXPECT_EQ(made.readAll().toStdString(), kept.readAll().toStdString()) << e;
    }
    EXPECT_TRUE(port.boxes().empty());
  }
}

// Labels holding an apostrophe, as a user may type them: the injection and the outlet of the
// diversion-basin sample renamed. The element list, the injections and the runoff hydrographs
// write the apostrophe twice; both engines run, and the routing engine finds the injection and
// the outlet's hydrograph under their whole names.
TEST(EngineRuns, LabelsWithAnApostropheRunEndToEnd) {
  QTemporaryDir tmp;
  const QString network = tmp.filePath(QStringLiteral("Prairie.mtf"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(EXAMPLES_DIR "/diversion-basin/Prairie.mtf"), network));
  ScriptedUserInterface port;
  core::ProgramContext ctx(port);
  ctx.programFolder = QFileInfo(QStringLiteral(RUXENTA_EXE)).absolutePath();
  canvas::Canvas canvas;
  ASSERT_TRUE(OpenModelDrawing(canvas, ctx, network));
  // Each label is found by its "libell" tag, must be unique, and is renamed in place to hold one
  // apostrophe.
  for (const auto& [from, to] : {std::pair{"HY_AMONT", "HY_L'AMONT"}, std::pair{"EX_PRAIRIE", "EX_L'EST"}}) {
    const auto found = canvas.FindAllByTag("libell", from);
    ASSERT_EQ(found.size(), 1u) << from;
    canvas.SetCurrentObject(found.front());
    canvas.SetTag("libell", to);
  }
  const QString prefix = ctx.activeScenarioId + QLatin1Char('_') + ctx.networkBaseName;
  ctx.workingFolder = tmp.filePath(ctx.activeScenarioId);
  ASSERT_TRUE(QDir().mkpath(ctx.workingFolder));
  const int count = GenModele(canvas, ctx, port, ctx.workingFolder, prefix);
  ASSERT_EQ(count, 8);
  RunModelEngines(ctx, prefix, static_cast<std::int16_t>(count), true);

  const QString run = ctx.workingFolder + QLatin1Char('/');
  const auto text = [&](const char* ext) {
    QFile f(run + prefix + ext);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  };
  const auto file = [&](const char* name) {
    QFile f(run + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  };
  // The count sits right-aligned in five columns, so "    0" is a zero verdict. On a mismatch the
  // engine log is printed to show why.
  EXPECT_EQ(file("ruxenta.err").substr(0, 5), "    0") << file("ruxenta.log");
  EXPECT_EQ(file("quav.err").substr(0, 5), "    0") << file("quav.log");
  // Inside a quoted label the apostrophe is written twice: 'HY_L''AMONT'.
  EXPECT_NE(text(".APP").find("'HY_L''AMONT'"), std::string::npos);
  // The runoff hydrograph's label is padded. "EX_L'EST" is 8 characters and 8 spaces follow, so
  // the doubled quote counts once in the width.
  EXPECT_NE(text(".hys").find("'EX_L''EST        '"), std::string::npos);
  // The routing engine found the injection and the outlet's hydrograph under their whole names,
  // and the run brings in the water of the sample with its own labels.
  const std::string listing = text(".out");
  // In the routing listing the names appear with a single apostrophe, after the heading and five
  // spaces, so each was read back whole.
  for (const char* name : {"HY_L'AMONT", "EX_L'EST"})
    EXPECT_NE(listing.find(std::string("** apport d hydrogramme **     ") + name), std::string::npos)
        << name;
  // Takes the 60 characters from the runoff-inflow heading on, or nothing when the heading is
  // missing.
  const auto inflow = [](const std::string& sor) {
    const auto at = sor.find("apports de ruissellement (m3)");
    return at == std::string::npos ? std::string() : sor.substr(at, 60);
  };
  // The expected .sor of the unrenamed sample: renaming the labels must leave the inflow volume
  // unchanged.
  QFile kept(QStringLiteral(CHAIN_EXPECTED_DIR "/diversion-basin/") + prefix + ".sor");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(inflow(text(".sor")), inflow(kept.readAll().toStdString()));
  EXPECT_TRUE(port.boxes().empty());
}

}  // namespace
}  // namespace ombreval::model
