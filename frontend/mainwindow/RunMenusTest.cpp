// The scenario and exploitation menus without a display: the pre-run check, the run folder and the
// calls into the model room (a fake recording them), the coherence checks into the tag window,
// the result commands and the preferences dialog's form.
#include "mainwindow/AsAnotherUser.h"
#include "mainwindow/CoherenceChecks.h"
#include "mainwindow/ExploitationMenu.h"
#include "mainwindow/TextExportMenu.h"
#include "core/files/TextFiles.h"
#include "mainwindow/NetworkDocument.h"
#include "mainwindow/PreferenceForm.h"
#include "mainwindow/ScenarioMenu.h"

#include "canvas/drawing_file.h"
#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/messages/TagMessageLocate.h"
#include "core/settings/GeneralProcedures.h"
#include "curves/CurveFiles.h"
#include "curves/QuickViewer.h"
#include "network/TagQueries.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "platform/grid/TestPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "run_folder_lock.h"
#include "run_program.h"
#include "unwritable_files.h"

#include <optional>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace ombreval::mainwindow {
namespace {

using ui::MessageIcon;
using Tags = std::vector<std::pair<std::string, std::string>>;

std::string ReadFileBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const QString& path, const std::string& bytes) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out << bytes;
}

// Records the calls of the run commands into the model room.
class FakeModelRuns final : public ModelRunService {
 public:
  explicit FakeModelRuns(core::ProgramContext& ctx) : ctx_(ctx) {}
  int GenModele(canvas::Canvas&, const QString& prefix) override {
    calls << QStringLiteral("GenModele ") + prefix + QStringLiteral(" in ") + ctx_.workingFolder;
    return filesWritten;
  }
  bool ExecModeleGen(const QString& prefix) override {
    calls << QStringLiteral("ExecModeleGen ") + prefix;
    // Once: the command it gives again runs no engine of its own.
    if (const auto during = std::exchange(duringRunoff, nullptr)) during();
    return runoffSucceeds;
  }
  void ExecModeleRun(const QString& prefix) override {
    calls << QStringLiteral("ExecModeleRun ") + prefix;
  }
  void AfficheFicMsg(const QString& runLogPath) override {
    calls << QStringLiteral("AfficheFicMsg ") + runLogPath;
  }
  void NettoieFicModele(const QString& runLogPath, int fileCount) override {
    calls << QStringLiteral("NettoieFicModele ") + runLogPath + QStringLiteral(" ") +
                 QString::number(fileCount);
  }

  QStringList calls;
  int filesWritten = 8;
  bool runoffSucceeds = true;
  // What happens while the runoff engine runs.
  std::function<void()> duringRunoff;

 private:
  core::ProgramContext& ctx_;
};

class RunMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path();
    ini = folder + QStringLiteral("/ombreval.ini");
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    ASSERT_TRUE(document.Load(folder, QStringLiteral("ombreval"), {}));
    ASSERT_TRUE(document.FirstActivation(folder));
    port.clear();
  }

  canvas::Handle Add(const Tags& tags, canvas::Rect r = {100, 100, 200, 200}) {
    canvas::Canvas& c = document.Canvas();
    c.SetCurrentObject(canvas::kTemplate);
    const canvas::Handle h = c.AddPrimitive(canvas::ObjectType::Ellipse, r);
    for (const auto& [k, v] : tags) c.SetTag(k, v);
    return h;
  }
  // The active scenario with its record and, when given, its rain.
  void Scenario(const std::string& id, const std::string& rain = "Plu_1",
                const std::string& mode = "1: mode diagnostic") {
    Add({{"iName", "111"}, {"iGroup", "-1"}, {"Id", id}, {"IdPluie", rain}, {"CalcMode", mode}});
    Add({{"iName", "112"}, {"iGroup", "-1"}, {"Id", id}});
    ctx.activeScenarioId = QString::fromStdString(id);
  }
  // The network saved as this file name in its own folder.
  QString Save(const QString& name, const QString& sub = QStringLiteral("Etudes")) {
    QDir(folder).mkpath(sub);
    const QString path = folder + QStringLiteral("/") + sub + QStringLiteral("/") + name;
    canvas::WriteDrawingFile(document.Canvas(), std::filesystem::path(path.toStdString()));
    ctx.networkFile = path;
    return path;
  }
  std::vector<QString> BoxTexts() const {
    std::vector<QString> texts;
    for (const auto& r : port.boxes()) texts.push_back(r.text);
    return texts;
  }
  ui::MessageWindow& TagWindow() { return port.messageWindow(ui::MessageWindowKind::Tag); }

  QTemporaryDir dir;
  QString folder;
  QString ini;
  ui::ScriptedUserInterface port;
  core::ProgramContext ctx{port};
  canvas::Canvas model;
  canvasview::CanvasView view{model};
  resources::CResDll resources;
  NetworkDocument document{ctx, view, resources};
  FakeModelRuns runs{ctx};
  ScenarioMenu scenarioMenu{document, runs};
};

// --- The pre-run check -------------------------------------------------------------------------

const QString kSaveFirst = QStringLiteral(
    "Votre réseau n'est pas encore sauvegardé\n\nUtilisez 'Fichier/Sauvegarder sous...'\n"
    "pour le sauvegarder sous un nom désiré.");
const QString kRainFirst = QStringLiteral(
    "Un scénario de pluie doit être défini\n\nUtilisez 'Scénario/Paramétrage d'un scénario de simulation...'\n"
    "pour définir un scénario de pluie sous un nom désiré.");

struct CheckCase {
  const char* what;
  std::string scenario;    // "" : no scenario at all
  QString network;         // "" : never saved
  std::string rain = "Plu_1";
  QString expected;        // "" : the check passes
};

TEST_F(RunMenusTest, PreRunCheckTableGivesTheFirstFailingMessageOnly) {
  const QString badScenario = QStringLiteral(
      "Le nom du scénario ne doit contenir que des lettres, des chiffres, des espaces, '_' et "
      "'-', et ne pas commencer par '-'.");
  const QString badNetwork = QStringLiteral(
      "Le nom du réseau ne doit contenir que des lettres, des chiffres, des espaces, '_' et "
      "'-', et ne pas commencer par '-'.");
  const QString tooLong = QStringLiteral(
      "Attention.\n\nLe nom du scénario + le caractère de liaison '_' + le nom du réseau\n"
      "est limité à 24 caractères.\nActuellement cette concaténation présente 25 caractères.\n"
      "(ABCDEFGHIJKL_RESEAU_NORD1)\n\nRéduire le nom du scénario ou celui du réseau puis "
      "réessayer.");
  const std::vector<CheckCase> cases{
      {"16 characters", "ABCDEFGHIJKLMNOP", QStringLiteral("R.mtf"), "Plu_1", QString()},
      {"17 characters", "ABCDEFGHIJKLMNOPQ", QStringLiteral("R.mtf"), "Plu_1",
       QStringLiteral("Le nom du scénario de calcul doit être limité à 16 caractères")},
      {"24 together", "ABCDEFGHIJK", QStringLiteral("RESEAU_NORD1.mtf"), "Plu_1", QString()},
      {"25 together", "ABCDEFGHIJKL", QStringLiteral("RESEAU_NORD1.mtf"), "Plu_1", tooLong},
      {"never saved", "Scn-1", QString(), "Plu_1", kSaveFirst},
      {"no rain", "Scn-1", QStringLiteral("R.mtf"), "", kRainFirst},
      {"no scenario at all", "", QStringLiteral("R.mtf"), "Plu_1", kRainFirst},
      {"scenario naming a path", "../x", QStringLiteral("R.mtf"), "Plu_1", badScenario},
      {"scenario with a quote", "Scn\"1", QStringLiteral("R.mtf"), "Plu_1", badScenario},
      {"scenario with a control character", "Scn\x01", QStringLiteral("R.mtf"), "Plu_1",
       badScenario},
      {"scenario beginning with '-'", "-Scn", QStringLiteral("R.mtf"), "Plu_1", badScenario},
      {"accented names and a blank", "Été_2024", QStringLiteral("Réseau Nord.mtf"), "Plu_1",
       QString()},
      {"network name with a quote", "Scn-1", QStringLiteral("Mon'reseau.mtf"), "Plu_1",
       badNetwork},
      {"network name out of the engines' code page", "Scn-1", QStringLiteral("Łódź.mtf"),
       "Plu_1", badNetwork},
  };
  for (const CheckCase& c : cases) {
    document.Canvas().Clear();
    ctx.networkFile.clear();
    ctx.activeScenarioId.clear();
    Add({{"iName", "111"}, {"Id", "Zz"}, {"IdPluie", "Plu_1"}});  // some other scenario
    if (!c.scenario.empty()) Scenario(c.scenario, c.rain);
    if (!c.network.isEmpty()) Save(c.network);
    port.clear();
    const bool failed = ErreurDeCoherence(document, ctx.activeScenarioId);
    EXPECT_EQ(failed, !c.expected.isEmpty()) << c.what;
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(port.boxes().empty()) << c.what;
      continue;
    }
    ASSERT_EQ(port.boxes().size(), 1u) << c.what;
    EXPECT_EQ(port.boxes()[0].text, c.expected) << c.what;
    EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Contrôle de cohérence")) << c.what;
    EXPECT_EQ(port.boxes()[0].icon, MessageIcon::Information) << c.what;
  }
}

TEST_F(RunMenusTest, PassingCheckGivesANetworkWithoutParametersItsShortOne) {
  Scenario("Scn-1");
  Save(QStringLiteral("Reseau.mtf"));
  ASSERT_EQ(network::CountByTag(document.Canvas(), "Id", "ParamReseau"), 0);
  EXPECT_FALSE(ErreurDeCoherence(document, ctx.activeScenarioId));
  ASSERT_EQ(network::CountByTag(document.Canvas(), "Id", "ParamReseau"), 1);
  const canvas::Handle h = network::FindHandleById(document.Canvas(), "ParamReseau");
  document.Canvas().SetCurrentObject(h);
  EXPECT_EQ(document.Canvas().Tag("CalcDuree"), "120");
  // A second pass does not add another.
  EXPECT_FALSE(ErreurDeCoherence(document, ctx.activeScenarioId));
  EXPECT_EQ(network::CountByTag(document.Canvas(), "Id", "ParamReseau"), 1);
}

// --- The run commands --------------------------------------------------------------------------

TEST_F(RunMenusTest, RunsCallTheModelRoomInOrderInTheScenarioFolder) {
  Scenario("Scn-1");
  const QString network = Save(QStringLiteral("Reseau.mtf"));
  const QString runFolder = folder + QStringLiteral("/Etudes/Scn-1");
  const QString log = runFolder + QStringLiteral("/Scn-1_Reseau.msg");
  const QString gen = QStringLiteral("GenModele Scn-1_Reseau in ") + runFolder;
  struct RunCase {
    const char* item;
    bool runoffSucceeds;
    QStringList calls;
  };
  const std::vector<RunCase> cases{
      {"mnuScn_ModeleGen", true,
       {gen, QStringLiteral("ExecModeleGen Scn-1_Reseau"), "AfficheFicMsg " + log,
        "NettoieFicModele " + log + " 8"}},
      {"mnuScn_ModeleGen", false,
       {gen, QStringLiteral("ExecModeleGen Scn-1_Reseau"), "AfficheFicMsg " + log,
        "NettoieFicModele " + log + " 8"}},
      {"mnuScn_ModeleRun", true,
       {gen, QStringLiteral("ExecModeleGen Scn-1_Reseau"), QStringLiteral("ExecModeleRun Scn-1_Reseau"),
        "AfficheFicMsg " + log, "NettoieFicModele " + log + " 8"}},
      {"mnuScn_ModeleRun", false,
       {gen, QStringLiteral("ExecModeleGen Scn-1_Reseau"), "AfficheFicMsg " + log,
        "NettoieFicModele " + log + " 8"}},
  };
  for (const RunCase& c : cases) {
    runs.calls.clear();
    runs.runoffSucceeds = c.runoffSucceeds;
    port.clear();
    document.Dispatch(c.item);
    EXPECT_EQ(runs.calls, c.calls) << c.item << " " << c.runoffSucceeds;
    EXPECT_TRUE(port.boxes().empty());
    EXPECT_TRUE(QFileInfo(runFolder).isDir());
    EXPECT_EQ(ctx.workingFolder, runFolder);
    EXPECT_EQ(ctx.networkBaseName, QStringLiteral("Reseau"));
    const bool routed = c.calls.size() == 5;
    const std::vector<QString> routingStatus{
        QStringLiteral("calcul de routage d'hydrogramme en cours..."), QString()};
    EXPECT_EQ(port.statusTexts, routed ? routingStatus : std::vector<QString>{}) << c.item;
  }
  EXPECT_EQ(ctx.networkFile, network);
}

TEST_F(RunMenusTest, FailedCheckFolderOrGenerationStopsTheRun) {
  Scenario("Scn-1", "");
  Save(QStringLiteral("Reseau.mtf"));
  const QString before = ctx.workingFolder;
  document.Dispatch("mnuScn_ModeleRun");
  EXPECT_TRUE(runs.calls.isEmpty());
  EXPECT_EQ(BoxTexts(), std::vector<QString>{kRainFirst});
  EXPECT_EQ(ctx.workingFolder, before);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Etudes/Scn-1")));

  // A file standing where the run folder goes.
  document.Canvas().Clear();
  Scenario("Scn-1");
  Save(QStringLiteral("Reseau.mtf"));
  WriteBytes(folder + QStringLiteral("/Etudes/Scn-1"), "x");
  port.clear();
  document.Dispatch("mnuScn_ModeleRun");
  EXPECT_TRUE(runs.calls.isEmpty());
  EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("Le dossier de calcul ne peut pas être créé :\n") +
                                             folder + QStringLiteral("/Etudes/Scn-1")});

  // A generation that wrote nothing runs no engine, and shows no earlier run's log.
  QFile::remove(folder + QStringLiteral("/Etudes/Scn-1"));
  runs.filesWritten = 0;
  port.clear();
  document.Dispatch("mnuScn_ModeleRun");
  ASSERT_EQ(runs.calls.size(), 1);
  EXPECT_TRUE(runs.calls[0].startsWith(QStringLiteral("GenModele")));
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Contrôle de cohérence"));
}

// The name the system gives this test program, as a refusal names the run holding a folder.
QString ThisProgramName() {
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  return QString::fromStdString(name);
}

QString BusyText(const QString& runFolder,
                 const QString& command = QStringLiteral("la génération")) {
  return QStringLiteral("Le dossier de calcul\n") + runFolder +
         QStringLiteral("\nest pris par un autre calcul en cours : ") + ThisProgramName() +
         QStringLiteral(" (pid ") + QString::number(::getpid()) +
         QStringLiteral(").\n\nAucun fichier du dossier n'a été modifié : relancez ") + command +
         QStringLiteral(" une fois ce calcul terminé.");
}

// The files of a folder, hidden ones included, with their bytes.
std::map<QString, std::string> FolderBytes(const QString& path) {
  std::map<QString, std::string> files;
  for (const QString& name : QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System))
    files[name] = ReadFileBytes(path + QLatin1Char('/') + name);
  return files;
}

// A run folder that another run holds (an engine started by hand, another window): both run
// commands are refused with a box naming the folder and the run, and nothing of the folder is
// written or removed, the other run's fresh results, engine files and run log included; a command
// its own checks refuse says why, then names that run, and writes no run log of its refusal there.
// Once that run is over the commands run.
TEST_F(RunMenusTest, ARunFolderAnotherRunHoldsIsRefusedAndLeftAsItIs) {
  const QString runFolder = folder + QStringLiteral("/Etudes/Scn-1");
  ASSERT_TRUE(QDir().mkpath(runFolder));
  // What the other window's run has written so far.
  for (const char* name : {"quav.err", "ruxenta.err", "ruxenta.log", "Scn-1_Reseau.hys",
                           "Scn-1_Reseau.bv", "Scn-1_Reseau.msg", "Scn-1_Reseau.NOD"}) {
    WriteBytes(runFolder + QLatin1Char('/') + QLatin1String(name), std::string(name) + "\r\n");
  }
  engines::RunFolderLock other;
  ASSERT_EQ(other.take(runFolder.toStdString(), false), engines::RunFolderLock::Outcome::taken);
  const auto before = FolderBytes(runFolder);
  const QString simple = QStringLiteral(
      "Le modèle ne peut pas être généré :\n\nBVS_1 : bassin versant simple (posé au noeud N1) "
      "qu'aucun moteur ne calcule ; remplacez-le par un bassin versant, son routage et son "
      "exutoire");
  const struct {
    const char* item;
    std::string rain;   // the scenario's rain: "" as after its storm was deleted
    bool simpleCatchment;
    std::vector<QString> boxes;
  } cases[] = {
      {"mnuScn_ModeleGen", "Plu_1", false, {BusyText(runFolder)}},
      {"mnuScn_ModeleRun", "Plu_1", false, {BusyText(runFolder)}},
      {"mnuScn_ModeleRun", "", false, {kRainFirst, BusyText(runFolder)}},
      {"mnuScn_ModeleGen", "", false, {kRainFirst, BusyText(runFolder)}},
      {"mnuScn_ModeleRun", "Plu_1", true, {simple, BusyText(runFolder)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " rain '" + c.rain + "'" +
                 (c.simpleCatchment ? " simple catchment" : ""));
    document.Canvas().Clear();
    Scenario("Scn-1", c.rain);
    if (c.simpleCatchment) {
      Add({{"iName", "21"}, {"iGroup", "1"}, {"Id", "BVS_1"}, {"sNodAm", "N1"}});
    }
    Save(QStringLiteral("Reseau.mtf"));
    port.clear();
    runs.calls.clear();
    document.Dispatch(c.item);
    EXPECT_TRUE(runs.calls.isEmpty()) << runs.calls.join(u'|').toStdString();
    EXPECT_EQ(BoxTexts(), c.boxes);
    for (const auto& box : port.boxes()) {
      EXPECT_EQ(box.title, QStringLiteral("Contrôle de cohérence"));
    }
    EXPECT_EQ(FolderBytes(runFolder), before);
  }
  other.release();
  document.Canvas().Clear();
  Scenario("Scn-1");
  Save(QStringLiteral("Reseau.mtf"));
  port.clear();
  runs.calls.clear();
  document.Dispatch("mnuScn_ModeleRun");
  EXPECT_TRUE(port.boxes().empty());
  EXPECT_EQ(runs.calls.size(), 5);
  EXPECT_FALSE(QFileInfo::exists(runFolder + QStringLiteral("/.~ombreval.verrou")));
}

// A run folder the user may not list cannot be opened to be locked: both run commands are
// refused with a box naming the folder and the cause, and nothing of the folder is written or
// removed. The administrator may list any folder: run as the administrator, the commands are
// another user's, `nobody`'s, and the folder the administrator's.
TEST_F(RunMenusTest, ARunFolderTheUserMayNotListIsRefused) {
  const bool administrator = ::geteuid() == 0;
  if (administrator && !AsAnotherUser().set()) {
    GTEST_SKIP() << "the administrator may list any folder, and this process cannot run the "
                    "commands as another user";
  }
  // The other user reaches the network and the program's folder.
  if (administrator) {
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
  }
  Scenario("Scn-1");
  Save(QStringLiteral("Reseau.mtf"));
  const QString runFolder = folder + QStringLiteral("/Etudes/Scn-1");
  ASSERT_TRUE(QDir().mkpath(runFolder));
  WriteBytes(runFolder + QStringLiteral("/Scn-1_Reseau.hys"), "hys\r\n");
  const auto before = FolderBytes(runFolder);
  const std::string path = runFolder.toStdString();
  ASSERT_EQ(::chmod(path.c_str(), 0300), 0);
  for (const char* item : {"mnuScn_ModeleGen", "mnuScn_ModeleRun"}) {
    SCOPED_TRACE(item);
    port.clear();
    runs.calls.clear();
    {
      std::optional<AsAnotherUser> other;
      if (administrator) {
        other.emplace();
        ASSERT_TRUE(other->set());
      }
      document.Dispatch(item);
    }
    EXPECT_TRUE(runs.calls.isEmpty()) << runs.calls.join(u'|').toStdString();
    EXPECT_EQ(BoxTexts(),
              std::vector<QString>{QStringLiteral("Le dossier de calcul\n") + runFolder +
                                   QStringLiteral("\nne peut être pris : accès refusé.\n\nAucun "
                                                  "fichier du dossier n'a été modifié : relancez "
                                                  "la génération une fois la cause levée.")});
  }
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
  EXPECT_EQ(FolderBytes(runFolder), before);
}

// While a command runs the engines, the folder is its own: the command given again (a second
// click, a second window of this program) is refused with its box and writes nothing, an engine
// started there by hand is refused, and the engines the command starts get its lock. Once the
// command is over, the folder is free again.
TEST_F(RunMenusTest, ASecondRunOfAModelThatIsRunningIsRefused) {
  Scenario("Scn-1");
  Save(QStringLiteral("Reseau.mtf"));
  const QString runFolder = folder + QStringLiteral("/Etudes/Scn-1");
  int handedLock = -1;
  QStringList innerCalls;
  std::vector<ui::RecordedInteraction> innerBoxes;
  engines::testing_support::ProgramResult byHand;
  runs.duringRunoff = [&] {
    handedLock = ctx.runFolderLock;
    const QStringList outer = runs.calls;
    document.Dispatch("mnuScn_ModeleRun");
    innerCalls = runs.calls.mid(outer.size());
    innerBoxes = port.boxes();
    byHand = engines::testing_support::run_program(RUXENTA_EXE, {}, runFolder.toStdString());
  };
  document.Dispatch("mnuScn_ModeleRun");
  EXPECT_GE(handedLock, 0);
  EXPECT_EQ(ctx.runFolderLock, -1);
  EXPECT_TRUE(innerCalls.isEmpty()) << innerCalls.join(u'|').toStdString();
  ASSERT_EQ(innerBoxes.size(), 1u);
  EXPECT_EQ(innerBoxes[0].title, QStringLiteral("Contrôle de cohérence"));
  EXPECT_EQ(innerBoxes[0].text, BusyText(runFolder));
  EXPECT_EQ(byHand.exit_status, 1);
  EXPECT_FALSE(QFileInfo::exists(runFolder + QStringLiteral("/ruxenta.err")));
  EXPECT_NE(ReadFileBytes(runFolder + QStringLiteral("/ruxenta.refus"))
                .find("refuse : le dossier du calcul est pris par un autre calcul en cours : " +
                      ThisProgramName().toStdString() + " (pid " + std::to_string(::getpid()) + ")"),
            std::string::npos);
  EXPECT_EQ(runs.calls.size(), 5);

  port.clear();
  runs.calls.clear();
  document.Dispatch("mnuScn_ModeleRun");
  EXPECT_TRUE(port.boxes().empty());
  EXPECT_EQ(runs.calls.size(), 5);
}

TEST_F(RunMenusTest, DropDownCaptionAndScenarioPanel) {
  document.DropDown("mnuScn");
  EXPECT_EQ(document.Menus().at("mnuScn_ModeleGen").caption, QStringLiteral("Génération du &modèle "));
  EXPECT_FALSE(document.ScenarioPanelVisible());
  EXPECT_EQ(document.ScenarioPanel(), QString());

  Scenario("Scn-1");
  ctx.activeScenarioId.clear();
  document.DropDown("mnuScn");
  EXPECT_EQ(document.Menus().at("mnuScn_ModeleGen").caption,
            QStringLiteral("Génération du &modèle Scn-1"));
  EXPECT_EQ(ctx.activeScenarioId, QStringLiteral("Scn-1"));
  EXPECT_TRUE(document.ScenarioPanelVisible());
  EXPECT_EQ(document.ScenarioPanel(), QStringLiteral("Scn-1 (diag)"));
  EXPECT_TRUE(document.Menus().Enabled("mnuScn_ModeleRun"));
}

// --- The coherence checks ----------------------------------------------------------------------

TEST_F(RunMenusTest, ChecksNeedASavedNetwork) {
  RunCoherenceCheck(document, CoherenceCheck::ForbiddenValues);
  EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("un reseau doit être chargé !")});
  EXPECT_EQ(port.openMessageWindow(ui::MessageWindowKind::Tag), nullptr);
}

TEST_F(RunMenusTest, ForbiddenValuesTable) {
  struct Row {
    Tags tags;
    QString line;  // "" : not reported
  };
  const std::vector<Row> rows{
      {{{"iName", "1"}, {"Id", "Bv_1"}, {"m", "1E-8"}}, ""},
      {{{"iName", "1"}, {"Id", "Bv_2"}, {"m", "0"}}, "Id : Bv_2 : pente nulle"},
      {{{"iName", "1"}, {"Id", "Bv_3"}, {"m", "-0.01"}}, "Id : Bv_3 : pente nulle"},
      {{{"iName", "21"}, {"Id", "Bvs_1"}, {"m", "abc"}}, "Id : Bvs_1 : pente nulle"},
      {{{"iName", "5"}, {"Id", "Cac_1"}, {"Dn", "0.001"}}, ""},
      {{{"iName", "5"}, {"Id", "Cac_2"}, {"Dn", "0.0009"}}, "Id : Cac_2 : diametre nul"},
      {{{"iName", "2"}, {"Id", "Rou_1"}, {"m", "0.01"}}, ""},
      {{{"iName", "2"}, {"Id", "Rou_2"}, {"Dn", "0"}}, "Id : Rou_2 : diametre nul"},
      {{{"iName", "6"}, {"Id", "Caf_1"}, {"IdSect", "  "}}, "Id : Caf_1 : section inconnue"},
      {{{"iName", "6"}, {"Id", "Caf_2"}, {"IdSect", "S1"}}, "Id : Caf_2 : section non définie (S1)"},
      {{{"iName", "7"}, {"Id", "Cao_1"}, {"IdSect", "S2"}}, ""},
      {{{"iName", "7"}, {"Id", "Cao_2"}, {"IdSect", "S9"}}, "Id : Cao_2 : section inconnue (S9)"},
      // A section whose count says more points than it holds defines nothing.
      {{{"iName", "7"}, {"Id", "Cao_3"}, {"IdSect", "S3"}}, "Id : Cao_3 : section non définie (S3)"},
      {{{"iName", "99"}, {"Id", "Nod_1"}}, ""},
      // A value the element file keeps at the decimals its window shows passes, as the
      // generation takes it; one it does not keep is refused by the generation, and named here.
      {{{"iName", "5"}, {"Id", "Cac_3"}, {"Dn", "0.6"}, {"L", "1200.66731445476"}}, ""},
      {{{"iName", "5"}, {"Id", "Cac_4"}, {"Dn", "0.6"}, {"L", "99999999.994"}},
       "Id : Cac_4 : L = 99999999.99 ne tient pas dans le fichier des éléments (lu 100000000.00)"},
  };
  std::map<QString, canvas::Handle> reported;
  for (const Row& r : rows) {
    const canvas::Handle h = Add(r.tags);
    if (!r.line.isEmpty()) reported[r.line] = h;
  }
  Add({{"iName", "101"}, {"Id", "S1"}, {"NbPt", "0"}});
  Add({{"iName", "101"}, {"Id", "S2"}, {"NbPt", "3"}, {"X1", "0"}, {"Y1", "0"}, {"X2", "2"},
       {"Y2", "1"}, {"X3", "2"}, {"Y3", "1.5"}});
  const canvas::Handle s3 = Add({{"iName", "101"}, {"Id", "S3"}, {"NbPt", "3"}, {"X1", "0"},
                                  {"Y1", "0"}, {"X2", "2"}, {"Y2", "1"}});
  Save(QStringLiteral("Reseau.mtf"));
  RunCoherenceCheck(document, CoherenceCheck::ForbiddenValues);

  ui::MessageWindow& w = TagWindow();
  EXPECT_EQ(w.Caption(), QStringLiteral("Recherche de valeur interdite"));
  QStringList expected;
  for (const Row& r : rows)
    if (!r.line.isEmpty()) expected << r.line;
  // What the generation refuses to write, in its words: a slope that is no number, a section's
  // count its points cannot fill.
  expected << QStringLiteral("Id : Bvs_1 : m = abc n'est pas un nombre")
           << QStringLiteral("Id : S3 : NbPt = 3 hors limites (l'objet tient 2 points)");
  reported[expected.back()] = s3;
  expected << QString() << QStringLiteral("19 éléments ont été scannés")
           << QStringLiteral("12 éléments trouvés : ") << QString()
           << QStringLiteral("<<< Traitement terminé >>>");
  // Kind by kind: the order of the kinds, then of the canvas.
  QStringList lines = w.Lines();
  QStringList sortedExpected = expected;
  std::sort(lines.begin(), lines.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(lines, sortedExpected);
  EXPECT_EQ(w.Lines().mid(w.Lines().size() - 5), expected.mid(expected.size() - 5));
  EXPECT_EQ(document.Canvas().SelectedCount(), reported.size());
  for (const auto& [line, h] : reported) EXPECT_TRUE(document.Canvas().IsSelected(h)) << line.toStdString();
  EXPECT_FALSE(w.GaugeVisible());

  // A line chosen in the window locates its object.
  document.Canvas().SelectNone();
  core::AttachTagMessageWindow(ctx, document.Canvas());
  w.ChooseLine(static_cast<int>(w.Lines().indexOf(QStringLiteral("Id : Cac_2 : diametre nul"))));
  EXPECT_EQ(document.Canvas().SelectedCount(), 1u);
  EXPECT_TRUE(document.Canvas().IsSelected(reported[QStringLiteral("Id : Cac_2 : diametre nul")]));
}

// "Les données interdites" names a diversion or basin placed on the node of an element that stands
// on one node, which the runoff engine refuses only after the generation.
TEST_F(RunMenusTest, ForbiddenValuesNameABranchingOnTheNodeOfAnInflow) {
  Add({{"iName", "99"}, {"Id", "Nod_1"}});
  Add({{"iName", "99"}, {"Id", "Nod_2"}});
  Add({{"iName", "99"}, {"Id", "Nod_3"}});
  Add({{"iName", "3"}, {"Id", "Hbv_1"}, {"sNodAm", "Nod_1"}});
  Add({{"iName", "10"}, {"Id", "Rs_1"}, {"sNodAm", "Nod_1"}});
  Add({{"iName", "16"}, {"Id", "Mrk_1"}, {"sNodAm", "nod_2 "}});  // named in another case
  Add({{"iName", "4"}, {"Id", "Hy_1"}, {"sNodAm", "Nod_2"}});
  Add({{"iName", "8"}, {"Id", "Dqq_1"}, {"sNodAm", "Nod_2"}});
  Add({{"iName", "11"}, {"Id", "Rsp_1"}, {"sNodAm", "Nod_3"}});  // alone on its node
  Add({{"iName", "3"}, {"Id", "Hbv_2"}, {"sNodAm", "Nod_4"}});
  Save(QStringLiteral("Reseau.mtf"));
  RegisterCoherenceChecks(document);  // as the main window does
  document.Dispatch("mnuExploit_Coherence_D0");
  const QString rule = QStringLiteral(
      " : un noeud ne peut porter à la fois une liaison latérale et une dérivation");
  EXPECT_EQ(TagWindow().Lines(),
            (QStringList{"Id : Dqq_1 : le noeud Nod_2 porte aussi Hy_1" + rule,
                         "Id : Dqq_1 : le noeud Nod_2 porte aussi Mrk_1" + rule,
                         "Id : Rs_1 : le noeud Nod_1 porte aussi Hbv_1" + rule, "",
                         "10 éléments ont été scannés", "3 éléments trouvés : ", "",
                         "<<< Traitement terminé >>>"}));
  EXPECT_EQ(document.Canvas().SelectedCount(), 2u);
}

TEST_F(RunMenusTest, DuplicatesTable) {
  const canvas::Handle n1 = Add({{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}, {"libell", "Nod_1"}});
  const canvas::Handle n2 = Add({{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}, {"libell", "Nod_1"}});
  const canvas::Handle n3 = Add({{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_3"}, {"libell", "Amont"}});
  const canvas::Handle n4 = Add({{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_4"}, {"libell", "AMONT"}});
  Add({{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_5"}, {"libell", "Cac_1"}});
  // Links are known by their Id only: the same label on two collectors is allowed.
  Add({{"iName", "5"}, {"iGroup", "2"}, {"Id", "Cac_1"}, {"libell", "C"}});
  Add({{"iName", "5"}, {"iGroup", "2"}, {"Id", "Cac_2"}, {"libell", "C"}});
  Add({{"iName", "1"}, {"iGroup", "1"}, {"Id", ""}, {"libell", "Bv"}});
  Save(QStringLiteral("Reseau.mtf"));
  RunCoherenceCheck(document, CoherenceCheck::Duplicates);
  ui::MessageWindow& w = TagWindow();
  EXPECT_EQ(w.Caption(), QStringLiteral("Recherche de doublon"));
  EXPECT_EQ(w.Lines(), (QStringList{"Id : Nod_1 : 2 doublons", "Id : Nod_1 : 2 doublons",
                                    "Id : Nod_3 : 2 doublons", "Id : Nod_4 : 2 doublons", "",
                                    "8 éléments ont été scannés", "8 doublons trouvés : ", "",
                                    "<<< Traitement terminé >>>"}));
  EXPECT_EQ(document.Canvas().SelectedCount(), 4u);
  for (canvas::Handle h : {n1, n2, n3, n4}) EXPECT_TRUE(document.Canvas().IsSelected(h));
}

// "Les &doublons" from the menu: each member of a group of n reports n, and the count line adds
// n for each of them; a single object or an empty Id reports nothing.
TEST_F(RunMenusTest, DuplicateCountsAddTheGroupSizeForEachMember) {
  const struct {
    const char* name;
    std::vector<Tags> objects;
    QStringList reports;
    QString found;
  } cases[] = {
      {"two nodes of one Id, labelled by it",
       {{{"iName", "99"}, {"iGroup", "99"}, {"Id", "N"}, {"libell", "N"}},
        {{"iName", "99"}, {"iGroup", "99"}, {"Id", "N"}, {"libell", "N"}}},
       {"Id : N : 2 doublons", "Id : N : 2 doublons"},
       "4 doublons trouvés : "},
      {"three collectors of one Id",
       {{{"iName", "5"}, {"iGroup", "2"}, {"Id", "C"}},
        {{"iName", "5"}, {"iGroup", "2"}, {"Id", "C"}},
        {{"iName", "5"}, {"iGroup", "2"}, {"Id", "C"}}},
       {"Id : C : 3 doublons", "Id : C : 3 doublons", "Id : C : 3 doublons"},
       "9 doublons trouvés : "},
      // A calibration point is its symbol and its record, under one Id.
      {"calibration points",
       {{{"iName", "15"}, {"Id", "Pt1"}},
        {{"iName", "150"}, {"Id", "Pt1"}},
        {{"iName", "15"}, {"Id", "Pt2"}},
        {{"iName", "150"}, {"Id", "Pt2"}}},
       {},
       "0 doublons trouvés : "},
      {"two symbols of one calibration point",
       {{{"iName", "15"}, {"Id", "Pt1"}},
        {{"iName", "15"}, {"Id", "Pt1"}},
        {{"iName", "150"}, {"Id", "Pt1"}}},
       {"Id : Pt1 : 2 doublons", "Id : Pt1 : 2 doublons"},
       "4 doublons trouvés : "},
      {"a node named as a calibration point",
       {{{"iName", "99"}, {"iGroup", "99"}, {"Id", "Pt1"}, {"libell", "Pt1"}},
        {{"iName", "15"}, {"Id", "Pt1"}},
        {{"iName", "150"}, {"Id", "Pt1"}}},
       {"Id : Pt1 : 2 doublons", "Id : Pt1 : 2 doublons"},
       "4 doublons trouvés : "},
      {"nothing shared",
       {{{"iName", "99"}, {"iGroup", "99"}, {"Id", "A"}, {"libell", "A"}},
        {{"iName", "99"}, {"iGroup", "99"}, {"Id", "B"}, {"libell", "B"}},
        {{"iName", "1"}, {"iGroup", "1"}, {"Id", ""}, {"libell", "Z"}},
        {{"iName", "1"}, {"iGroup", "1"}, {"Id", ""}, {"libell", "Z"}}},
       {},
       "0 doublons trouvés : "},
  };
  RegisterCoherenceChecks(document);  // as the main window does
  for (const auto& c : cases) {
    document.Canvas().Clear();
    for (const Tags& tags : c.objects) Add(tags);
    Save(QStringLiteral("Reseau.mtf"));
    document.Dispatch("mnuExploit_Coherence_Doublon");
    const QStringList lines = TagWindow().Lines();
    ASSERT_GE(lines.size(), 5) << c.name;
    EXPECT_EQ(lines.mid(0, lines.size() - 5), c.reports) << c.name;
    EXPECT_EQ(lines[lines.size() - 3], c.found) << c.name;
  }
}

TEST_F(RunMenusTest, OrphansTable) {
  Add({{"iName", "99"}, {"Id", "Nod_1"}, {"iLink", "1"}}, {100, 100, 200, 200});
  const canvas::Handle b = Add({{"iName", "99"}, {"Id", "Nod_2"}, {"iLink", "1"}}, {500, 100, 600, 200});
  Add({{"iName", "99"}, {"Id", "Nod_3"}, {"iLink", "0"}}, {900, 100, 1000, 200});
  const canvas::Handle bv1 = Add({{"iName", "1"}, {"Id", "Bv_1"}}, {300, 300, 400, 400});
  Add({{"iName", "1"}, {"Id", "Bv_2"}});  // drained by no routing reach
  canvas::Canvas& c = document.Canvas();
  c.SetCurrentObject(canvas::kTemplate);
  c.AddConnector(bv1, b);
  for (const auto& [k, v] : Tags{{"iName", "2"}, {"iGroup", "2"}, {"Id", "Rou_1"}})
    c.SetTag(k, v);
  Add({{"iName", "8"}, {"Id", "Dqq_1"}, {"sNodAm", "Nod_1"}}, {100, 100, 200, 200});  // on its node
  Add({{"iName", "8"}, {"Id", "Dqq_2"}, {"sNodAm", "Nod_1"}}, {101, 100, 201, 200});  // moved off
  Add({{"iName", "10"}, {"Id", "Rs_1"}, {"sNodAm", ""}});
  Add({{"iName", "16"}, {"Id", "Mrk_1"}, {"sNodAm", "Nod_9"}});
  Add({{"iName", "3"}, {"Id", "Hbv_1"}, {"sNodAm", "Nod_2"}}, {500, 100, 600, 200});  // Rou_1 ends there
  Add({{"iName", "3"}, {"Id", "Hbv_2"}, {"sNodAm", "Nod_1"}}, {100, 100, 200, 200});  // no reach ends there
  Add({{"iName", "4"}, {"Id", " "}, {"sNodAm", "Nod_1"}}, {100, 100, 200, 200});
  Save(QStringLiteral("Reseau.mtf"));
  RunCoherenceCheck(document, CoherenceCheck::Orphans);
  ui::MessageWindow& w = TagWindow();
  EXPECT_EQ(w.Caption(), QStringLiteral("Recherche d'élément orphelin"));
  EXPECT_EQ(w.Lines(), (QStringList{"Id : Bv_2", "Id : Hbv_2", "Id : ", "iName : 4", "Id : Dqq_2",
                                    "Id : Rs_1", "Id : Mrk_1", "Id : Nod_3", "",
                                    "13 éléments ont été scannés", "7 éléments trouvés : ", "",
                                    "<<< Traitement terminé >>>"}));
}

// --- The exploitation menu ---------------------------------------------------------------------

class ExploitationTest : public RunMenusTest {
 protected:
  // The sample "Tilleuls" saved in "Etudes" and opened (active scenario "Caquot10"), with the
  // stand-in engines in the program folder.
  void OpenSampleWithStandInEngines() {
    const QString network = folder + QStringLiteral("/Etudes/Tilleuls.mtf");
    QDir(folder).mkpath(QStringLiteral("Etudes"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/caquot/Tilleuls.mtf"), network));
    document.pOpenMdFile(true, network);
    ctx.programFolder = folder + QStringLiteral("/prog");
    ASSERT_TRUE(QDir().mkpath(ctx.programFolder));
    for (const char* engine : {"/ruxenta", "/quav"})
      ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_ENGINE_EXE), ctx.programFolder + QLatin1String(engine)));
  }

  QStringList viewed;
  QStringList viewedTitles;
  QStringList viewedContents;
  QStringList viewedIn;  // the working folder while the view is shown
  std::function<void(const QString&)> view;  // what the viewer does besides recording
  ExploitationMenu exploitation{document, [this](const QString& file) {
    viewed << file;
    viewedTitles << ctx.handOver.pageTitle;
    viewedContents << QString::fromStdString(ReadFileBytes(file));
    viewedIn << ctx.workingFolder;
    if (view) view(file);
  }};
};

TEST_F(ExploitationTest, DropDownEnablesWhatTheRunFolderHolds) {
  Scenario("Scn-1");
  Save(QStringLiteral("Reseau.mtf"));
  const QString run = folder + QStringLiteral("/Etudes/Scn-1");
  document.DropDown("mnuExploitation");
  EXPECT_TRUE(QFileInfo(run).isDir());
  EXPECT_EQ(ctx.workingFolder, run);
  EXPECT_EQ(ctx.networkBaseName, QStringLiteral("Reseau"));
  for (const char* item : {"mnuExploit_ResDeb", "mnuExploit_ResHys", "mnuExploit_ResLim",
                           "mnuExploit_ResBV", "mnuExploit_ResReso", "mnuExploit_ResCarto"})
    EXPECT_FALSE(document.Menus().Enabled(item)) << item;
  EXPECT_TRUE(document.Menus().Enabled("mnuExploit_RecapData"));

  // What the engines wrote, in their own letter case.
  WriteBytes(run + QStringLiteral("/Scn-1_Reseau.deb"), "'Q1'\r\n         0       1.5\r\n        10       2.5\r\n");
  WriteBytes(run + QStringLiteral("/Scn-1_Reseau.sor"), "resultats\r\n");
  document.DropDown("mnuExploitation");
  const std::map<std::string, bool> expected{
      {"mnuExploit_ResDeb", true}, {"mnuExploit_ResHys", false}, {"mnuExploit_ResLim", false},
      {"mnuExploit_ResBV", false}, {"mnuExploit_ResReso", true}, {"mnuExploit_ResCarto", true}};
  for (const auto& [item, enabled] : expected) EXPECT_EQ(document.Menus().Enabled(item), enabled) << item;

  document.Dispatch("mnuExploit_ResDeb");
  ASSERT_EQ(viewed.size(), 1);
  // The copy is a work file of the program's own folder, the working folder while it is shown.
  EXPECT_EQ(viewed[0], ctx.OwnWorkFolder() + QStringLiteral("/crb.Deb"));
  EXPECT_EQ(viewedIn[0], ctx.OwnWorkFolder());
  EXPECT_EQ(ctx.workingFolder, run);
  EXPECT_EQ(viewedTitles[0], QStringLiteral("Hydrogramme de routage"));
  EXPECT_TRUE(viewedContents[0].startsWith(QStringLiteral("'Q1'\r\n")));
  EXPECT_TRUE(QFileInfo::exists(viewed[0])) << "the copy stays";
  EXPECT_FALSE(QFileInfo::exists(run + QStringLiteral("/crb.Deb")));

  port.clear();
  document.Dispatch("mnuExploit_ResReso");
  ASSERT_EQ(port.recorded.size(), 1u);
  EXPECT_EQ(port.recorded[0].kind, ui::RecordedKind::Listing);
  EXPECT_EQ(port.recorded[0].text, QStringLiteral("resultats"));

  // Removed between the drop-down and the click.
  QFile::remove(run + QStringLiteral("/Scn-1_Reseau.sor"));
  port.clear();
  document.Dispatch("mnuExploit_ResReso");
  EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("Le fichier Scn-1_Reseau.Sor  est introuvable ou\n"
                                                            "n'a pas encore été généré dans\n") + run});
}

// The recap lists each value of an element as its window shows it and the engines' files hold
// it, whatever the drawing holds beyond the decimals of its cell (a value set with the tag
// editor, an import): the file and the listing window alike.
TEST_F(ExploitationTest, DataRecapListsEachValueAsItsWindowShowsIt) {
  Scenario("Scn-1");
  Add({{"iName", "1"}, {"iGroup", "1"}, {"Id", "Bv_1"}, {"libell", "B1"}, {"S", "3.805"},
       {"m", "1E-08"}});
  Add({{"iName", "5"}, {"iGroup", "2"}, {"Id", "Cac_1"}, {"libell", "C1"}, {"ZRam", "49.505"},
       {"Dn", "0.6049"}, {"L", "300.004"}});
  Add({{"iName", "10"}, {"iGroup", "3"}, {"Id", "Rs_1"}, {"libell", "R1"}, {"Qf", "0.0625"},
       {"Z0", "abc"}});
  Save(QStringLiteral("Reseau.mtf"));
  document.DropDown("mnuExploitation");
  port.clear();
  document.Dispatch("mnuExploit_RecapData");
  ASSERT_EQ(port.recorded.size(), 1u);
  const auto lines = [](const QString& text) {
    QStringList trimmed;
    for (const QString& line : text.split(QLatin1Char('\n'))) trimmed << line.trimmed();
    return trimmed;
  };
  const QStringList listed = lines(port.recorded[0].text);
  // The recap is written in the Windows code page, one byte a character.
  const QStringList written = lines(QString::fromLatin1(
      ReadFileBytes(folder + QStringLiteral("/Etudes/Scn-1/Scn-1_Reseau.Txt"))));
  for (const char* line : {"Superficie (ha)                          = 3.81",
                           "Pente moyenne (m/m)                      = 0.00000",
                           "Cote radier amont (m) = 49.51", "Diamètre          (m) = 0.60",
                           "Longueur          (m) = 300.00",
                           "Débit de fuite         (m3/s) = 0.062",
                           "Z initiale dans le bassin (m) = abc"}) {
    EXPECT_TRUE(listed.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(written.contains(QString::fromUtf8(line))) << line;
  }
}

TEST_F(ExploitationTest, DataRecapIsWrittenInTheRunFolderAndListed) {
  Scenario("Scn-1");
  Save(QStringLiteral("Reseau.mtf"));
  const QString run = folder + QStringLiteral("/Etudes/Scn-1");
  document.DropDown("mnuExploitation");
  // A listing of the user's whose name differs in letter case only is another file: it stays.
  const QString users = run + QStringLiteral("/scn-1_reseau.txt");
  WriteBytes(users, "ma liste\r\n");
  port.clear();
  document.Dispatch("mnuExploit_RecapData");
  const QString recap = run + QStringLiteral("/Scn-1_Reseau.Txt");
  ASSERT_TRUE(QFileInfo::exists(recap));
  EXPECT_EQ(ReadFileBytes(users), "ma liste\r\n");
  ASSERT_EQ(port.recorded.size(), 1u);
  EXPECT_EQ(port.recorded[0].kind, ui::RecordedKind::Listing);
  EXPECT_EQ(port.recorded[0].title, QStringLiteral("Editer ") + recap);
  EXPECT_TRUE(port.recorded[0].text.contains(QStringLiteral("Scénario : Scn-1")));

  // A run going on in the folder (another window's): the box names it, the recap stays as it was.
  {
    WriteBytes(recap, "ancien\r\n");
    engines::RunFolderLock other;
    ASSERT_EQ(other.take(run.toStdString(), false), engines::RunFolderLock::Outcome::taken);
    const auto before = FolderBytes(run);
    port.clear();
    document.Dispatch("mnuExploit_RecapData");
    EXPECT_EQ(BoxTexts(), std::vector<QString>{BusyText(run, QStringLiteral("le récapitulatif"))});
    EXPECT_EQ(port.recorded.size(), 1u);
    EXPECT_EQ(FolderBytes(run), before);
  }

  // A folder gone between the drop-down and the click: a box naming the file, no listing.
  QDir(run).removeRecursively();
  port.clear();
  document.Dispatch("mnuExploit_RecapData");
  EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("écriture impossible du fichier ") + recap});

  // A network base name that cannot name a file: the box, nothing written.
  ctx.networkBaseName = QStringLiteral("Rés\"eau");
  port.clear();
  document.Dispatch("mnuExploit_RecapData");
  EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral(
                            "Le nom du réseau ne doit contenir que des lettres, des chiffres, des "
                            "espaces, '_' et '-', et ne pas commencer par '-'.")});
}

TEST_F(ExploitationTest, InflowViewGathersBothFilesAndRemovesItsCopy) {
  Scenario("Scn-1");
  Save(QStringLiteral("Reseau.mtf"));
  document.DropDown("mnuExploitation");
  const QString run = ctx.workingFolder;
  WriteBytes(run + QStringLiteral("/Scn-1_Reseau.APP"), "'Hy_1'\n         0         1\n");
  WriteBytes(run + QStringLiteral("/Scn-1_Reseau.hys"), "'Bv_1'\r\n         0         2\r\n");
  document.Dispatch("mnuExploit_ResHys");
  ASSERT_EQ(viewed.size(), 1);
  EXPECT_EQ(viewedTitles[0], QStringLiteral("Hydrogramme d'apport"));
  EXPECT_EQ(viewedContents[0].toStdString(),
            "'Hy_1'\r\n         0         1\r\n'Bv_1'\r\n         0         2\r\n");
  EXPECT_EQ(viewedIn[0], ctx.OwnWorkFolder());
  EXPECT_FALSE(QFileInfo::exists(viewed[0]));
  EXPECT_EQ(QDir(run).entryList(QDir::Files),
            (QStringList{"Scn-1_Reseau.APP", "Scn-1_Reseau.hys"}));
}

TEST_F(ExploitationTest, WithoutASavedNetworkNoFolderIsMadeAndNoResultOffered) {
  Scenario("Scn-1");
  const QString before = ctx.workingFolder;
  const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  document.DropDown("mnuExploitation");
  EXPECT_EQ(ctx.workingFolder, before);
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
  EXPECT_FALSE(document.Menus().Enabled("mnuExploit_ResReso"));
}

// The routed hydrographs through the quick viewer: one frame holding every ticked curve.
TEST_F(ExploitationTest, RoutedHydrographsShowEveryTickedCurveOnOnePage) {
  Scenario("Scn-1");
  Save(QStringLiteral("Reseau.mtf"));
  document.DropDown("mnuExploitation");
  const QString run = ctx.workingFolder;
  WriteBytes(run + QStringLiteral("/Scn-1_Reseau.Deb"),
             "'Q1'\r\n         0       1.5\r\n        60       2.5\r\n'Q2'\r\n         0       0.5\r\n");
  document.DropDown("mnuExploitation");
  const QStringList runFiles = QDir(run).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  QString page;
  curves::QuickViewerWindows windows;
  windows.chooseCurves = [&] { WriteBytes(ctx.handOver.status, "Q1\r\nQ2\r\n"); };
  windows.showDrawing = [&] { page = QString::fromLatin1(ReadFileBytes(ctx.handOver.pageFile)); };
  view = [&](const QString& file) { curves::VisuCrbQuorel(ctx, file, windows); };
  document.Dispatch("mnuExploit_ResDeb");
  ASSERT_EQ(viewed.size(), 1);
  // The list of curves and the page were written in the program's own folder, not the run's.
  EXPECT_EQ(QDir(run).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), runFiles);
  view = nullptr;
  EXPECT_TRUE(page.startsWith(QStringLiteral("PAGE  \"A4\"  \"H\"  \"Hydrogramme de routage\"\r\n")));
  EXPECT_TRUE(page.contains(QStringLiteral("    Plotxy 1 \"crb.Deb\" \"Q1\" \"Q1\" 0 2 16711680  16711680 4\r\n")));
  EXPECT_TRUE(page.contains(QStringLiteral("    Plotxy 1 \"crb.Deb\" \"Q2\" \"Q2\" 0 2 255  255 4\r\n")));
  EXPECT_TRUE(page.contains(QStringLiteral("\"Temps(mn)\"  \"Débit (m3/s)\"")));
  EXPECT_TRUE(QFileInfo::exists(viewed[0])) << "the copy stays";
  port.clear();
  WriteBytes(viewed[0], "pas une courbe\r\n");
  curves::VisuCrbQuorel(ctx, viewed[0], windows);
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Visu de courbe Quorel"));
}

// --- Both runs end to end ---------------------------------------------------------------------

TEST_F(ExploitationTest, BothRunsOnASavedSampleLeaveTheirResultsForTheMenu) {
  const QString network = folder + QStringLiteral("/Etudes/Tilleuls.mtf");
  QDir(folder).mkpath(QStringLiteral("Etudes"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/caquot/Tilleuls.mtf"), network));
  document.pOpenMdFile(true, network);
  ASSERT_EQ(ctx.activeScenarioId, QStringLiteral("Caquot10"));
  // The engines of this build, from their program folder.
  ctx.programFolder = QFileInfo(QStringLiteral(RUXENTA_EXE)).absolutePath();
  EngineModelRuns engines(document);
  ScenarioMenu menu(document, engines);
  const QString run = folder + QStringLiteral("/Etudes/Caquot10");

  document.Dispatch("mnuScn_ModeleGen");
  EXPECT_TRUE(port.boxes().empty());
  ui::MessageWindow* log = port.openMessageWindow(ui::MessageWindowKind::Log);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->Caption(), QStringLiteral("Génération du modèle Caquot10"));
  EXPECT_TRUE(log->Lines().contains(QStringLiteral("Génération réussie (Ruxenta)"))) << log->Lines().join(u'|').toStdString();
  document.DropDown("mnuExploitation");
  EXPECT_TRUE(document.Menus().Enabled("mnuExploit_ResHys"));
  EXPECT_FALSE(document.Menus().Enabled("mnuExploit_ResDeb")) << "no routing run yet";

  port.clear();
  document.Dispatch("mnuScn_ModeleRun");
  EXPECT_TRUE(port.boxes().empty());
  log = port.openMessageWindow(ui::MessageWindowKind::Log);
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->Lines().contains(QStringLiteral("Exécution réussie (Quav).")))
      << log->Lines().join(u'|').toStdString();
  EXPECT_TRUE(core::FileExists(run + QStringLiteral("/Caquot10_Tilleuls.Sor")));
  document.DropDown("mnuExploitation");
  for (const char* item : {"mnuExploit_ResDeb", "mnuExploit_ResHys", "mnuExploit_ResReso",
                           "mnuExploit_ResCarto"})
    EXPECT_TRUE(document.Menus().Enabled(item)) << item;
  document.Dispatch("mnuExploit_ResDeb");
  ASSERT_EQ(viewed.size(), 1);
  bool drawn = false;
  curves::QuickViewerWindows windows;
  windows.chooseCurves = [&] {
    QStringList names;
    for (const QString& line : QString::fromStdString(ReadFileBytes(viewed[0])).split(QStringLiteral("\r\n")))
      if (curves::IsCurveHeader(line)) names << curves::CurveHeaderName(line);
    ASSERT_FALSE(names.isEmpty());
    WriteBytes(ctx.handOver.status, names.join(QStringLiteral("\r\n")).toStdString());
  };
  windows.showDrawing = [&] { drawn = core::FileExists(ctx.handOver.pageFile); };
  curves::VisuCrbQuorel(ctx, viewed[0], windows);
  EXPECT_TRUE(drawn);
}

// A run whose volumes are out by more than 1 %: the routing engine succeeds with a warning after
// its count. The run log the command shows carries each engine's continuity line and the warning
// after the routing run's success line. Stand-in engines write what the engines write.
TEST_F(ExploitationTest, AContinuityWarningStandsInTheRunLogOfTheSuccessfulRun) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleWithStandInEngines());
  const QString run = folder + QStringLiteral("/Etudes/Caquot10");
  ASSERT_TRUE(QDir().mkpath(run));
  const std::string runoffContinuity =
      " erreur de continuite des volumes :  0.1520E+00 m3 soit    0.002 % de la pluie nette";
  const std::string routingContinuity =
      " erreur de continuite des volumes : -0.3427E+04 m3 soit  -34.274 % des apports";
  const std::string warning =
      " ** attention: erreur de continuite des volumes de  -34.274 % des apports, soit -0.3427E+04 m3 : "
      "superieure a 1 %, resultats a verifier (voir quav.log)";
  WriteBytes(run + QStringLiteral("/ruxenta.fake"), "err     0\nlog " + runoffContinuity + "\n");
  WriteBytes(run + QStringLiteral("/quav.fake"), "err     0\nwrn " + warning + "\nlog " + routingContinuity +
                                                     "\nout Caquot10_Tilleuls.sor\n");
  EngineModelRuns engines(document);
  ScenarioMenu menu(document, engines);

  document.Dispatch("mnuScn_ModeleRun");
  EXPECT_TRUE(port.boxes().empty());
  const ui::MessageWindow* log = port.openMessageWindow(ui::MessageWindowKind::Log);
  ASSERT_NE(log, nullptr);
  const QStringList lines = log->Lines();
  const std::string shown = lines.join(u'|').toStdString();
  const qsizetype routed = lines.indexOf(QStringLiteral("Exécution réussie (Quav)."));
  ASSERT_GE(routed, 0) << shown;
  ASSERT_LT(routed + 1, lines.size());
  EXPECT_EQ(lines[routed + 1], QString::fromStdString(warning)) << shown;
  EXPECT_TRUE(lines.contains(run + QStringLiteral("/Caquot10_Tilleuls.sor"))) << shown;
  const qsizetype generated = lines.indexOf(QStringLiteral("Génération réussie (Ruxenta)"));
  ASSERT_GE(generated, 0) << shown;
  EXPECT_EQ(lines.indexOf(QString::fromStdString(runoffContinuity)), generated + 2) << shown;
  EXPECT_EQ(lines.last(4),
            (QStringList{QString::fromStdString(routingContinuity), "", "<<< Traitement terminé >>>", ""}))
      << shown;
}

// The files of a folder and their bytes.
std::map<QString, std::string> FolderFiles(const QString& folder) {
  std::map<QString, std::string> files;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
    files[name] = ReadFileBytes(folder + QLatin1Char('/') + name);
  }
  return files;
}

struct ModelWriteFailure {
  const char* what;
  const char* folderInPlaceOf = nullptr;  // a folder made under this name in the run folder
  const char* unchangeable = nullptr;     // this file ("": the run folder) made unchangeable
  rlim_t sizeLimit = 0;                   // each file limited to this size (0: no limit)
  const char* named = "";                 // what the box names, in the run folder ("": the folder)
  const char* cause = "";                 // and why
};

// A sample run once, then run again where its model cannot be written whole (a folder under the
// name of one of its files, a file or the run folder that cannot be changed, a full disk): no
// engine runs, a box names what could not be written and why, the earlier run's log is not shown
// for this one's, and each earlier file stands whole or is gone, none cut short.
TEST_F(ExploitationTest, AModelThatCannotBeWrittenWholeRunsNoEngine) {
  const ModelWriteFailure cases[] = {
      {"NodesFileIsAFolder", "Caquot10_Tilleuls.NOD", nullptr, 0, "Caquot10_Tilleuls.NOD",
       "un dossier porte ce nom"},
      {"ScenarioNameFileIsAFolder", "scenario.nom", nullptr, 0, "scenario.nom",
       "un dossier porte ce nom"},
      {"RunLogIsAFolder", "Caquot10_Tilleuls.msg", nullptr, 0, "Caquot10_Tilleuls.msg",
       "un dossier porte ce nom"},
      {"RainFileUnchangeable", nullptr, "Caquot10_Tilleuls.PLU", 0, "Caquot10_Tilleuls.PLU",
       "accès refusé"},
      {"RunFolderUnchangeable", nullptr, "", 0, "", "accès refusé"},
      {"ElementDataBeyondTheFileSizeLimit", nullptr, nullptr, 2048, "Caquot10_Tilleuls.LI2",
       "taille de fichier limite dépassée"},
  };
  ASSERT_NO_FATAL_FAILURE(OpenSampleWithStandInEngines());
  const QString run = folder + QStringLiteral("/Etudes/Caquot10");
  EngineModelRuns engines(document);
  ScenarioMenu menu(document, engines);
  for (const ModelWriteFailure& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QDir(run).removeRecursively() || !QFileInfo::exists(run));
    ASSERT_TRUE(QDir().mkpath(run));
    WriteBytes(run + QStringLiteral("/ruxenta.fake"), "err     0\n");
    WriteBytes(run + QStringLiteral("/quav.fake"), "err     0\n");
    port.clear();
    document.Dispatch("mnuScn_ModeleRun");
    ASSERT_TRUE(port.boxes().empty());
    ASSERT_TRUE(QFile::remove(run + QStringLiteral("/calls.txt")));
    // The second model differs from the first (the scenario's duration in ".GEN"): an earlier
    // file left in place is told from a new one.
    canvas::Canvas& drawing = document.Canvas();
    for (const canvas::Handle h : drawing.FindAllByTag("Id", "Caquot10")) {
      drawing.SetCurrentObject(h);
      if (drawing.Tag("iName") != "111") continue;
      drawing.SetTag("CalcDuree", std::to_string(std::stoi(drawing.Tag("CalcDuree")) + 10));
    }
    if (c.folderInPlaceOf != nullptr) {
      const QString name = QString::fromLatin1(c.folderInPlaceOf);
      QFile::remove(run + QLatin1Char('/') + name);
      ASSERT_TRUE(QDir(run).mkdir(name));
    }
    const std::map<QString, std::string> before = FolderFiles(run);
    std::optional<engines::testing_support::Unchangeable> unchangeable;
    if (c.unchangeable != nullptr) {
      unchangeable.emplace((run + (*c.unchangeable ? QLatin1Char('/') + QLatin1String(c.unchangeable) : QString())).toStdString());
      if (!unchangeable->set()) {
        std::cout << "[ SKIPPED  ] " << c.what << ": no unchangeable files here\n";
        continue;
      }
    }
    const ui::MessageWindow* log = port.openMessageWindow(ui::MessageWindowKind::Log);
    ASSERT_NE(log, nullptr);
    const int shown = log->Runs();
    port.clear();
    {
      std::optional<engines::testing_support::FileSizeLimit> limit;
      if (c.sizeLimit > 0) limit.emplace(c.sizeLimit);
      document.Dispatch("mnuScn_ModeleRun");
    }
    unchangeable.reset();
    EXPECT_FALSE(QFileInfo::exists(run + QStringLiteral("/calls.txt"))) << "an engine ran";
    const QString named = *c.named ? run + QLatin1Char('/') + QLatin1String(c.named) : run;
    const std::vector<QString> boxes = BoxTexts();
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const QString& text) {
      return text.contains(named) && text.contains(QString::fromUtf8(c.cause));
    })) << QStringList(QList<QString>(boxes.begin(), boxes.end())).join(u'|').toStdString();
    if (log->Runs() > shown) {
      EXPECT_FALSE(log->Lines().contains(QStringLiteral("Exécution réussie (Quav).")))
          << "the earlier run's log shown";
    }
    for (const auto& [name, bytes] : FolderFiles(run)) {
      if (name.endsWith(QStringLiteral(".msg"))) continue;
      EXPECT_TRUE(before.contains(name) && before.at(name) == bytes) << name.toStdString();
    }
  }
}

// Every entry of a folder, hidden ones and folders included: its bytes, rights and owner.
std::map<QString, std::string> FolderState(const QString& folder) {
  std::map<QString, std::string> state;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(
           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    struct stat status {};
    ::lstat(QFile::encodeName(entry.filePath()).constData(), &status);
    state[entry.fileName()] = std::to_string(status.st_mode) + " " + std::to_string(status.st_uid) +
                              " " + (entry.isFile() ? ReadFileBytes(entry.filePath()) : "");
  }
  return state;
}

struct ChangeRefusedCase {
  const char* what;
  const char* item;
  mode_t runFolderRights;
  bool othersRun;    // the earlier run is the administrator's, the command another user's
  bool rainDeleted;  // the command's own check refuses it (the scenario's storm deleted)
  const char* named;  // the file the box names, in the run folder
  const char* owner;
  const char* cause;  // "": the sticky bit's
  mode_t umask = 022;  // of the earlier run's files
};

// A run folder where an earlier run succeeded, whose files the user of a run command may not
// replace or remove: another user's (the earlier run the administrator's, the command `nobody`'s)
// in a folder every user may write, with or without the sticky bit, or the user's own run log
// made read-only; the command run or stopped by its own check. Each is refused before anything
// is written or removed: a box names the file, its owner, the user and the cause, no engine runs,
// and the folder holds every file as it was, bytes, rights and owner, the earlier run's log
// saying its run succeeded. Where every user may write the files, the other user's run goes.
TEST_F(ExploitationTest, ARunFolderWhoseFilesTheUserMayNotChangeIsLeftAsItWas) {
  if (::geteuid() != 0 || !AsAnotherUser().set()) {
    GTEST_SKIP() << "only the administrator, when allowed to change user, can run the window as "
                    "another user";
  }
  const QString sticky = QStringLiteral(
      "le dossier de calcul (droits rwxrwxrwt, sticky bit) ne laisse remplacer ou retirer un "
      "fichier qu'à son propriétaire");
  const ChangeRefusedCase cases[] = {
      {"another user's run, folder open to all", "mnuScn_ModeleRun", 0777, true, false,
       "Caquot10_Tilleuls.msg", "root", "fichier en lecture seule pour cet utilisateur (droits rw-r--r--)"},
      {"another user's run, folder with the sticky bit", "mnuScn_ModeleRun", 01777, true, false,
       "Caquot10_Tilleuls.msg", "root", ""},
      {"another user's run, generation only, sticky bit", "mnuScn_ModeleGen", 01777, true, false,
       "Caquot10_Tilleuls.msg", "root", ""},
      {"another user's run, the command's check refuses", "mnuScn_ModeleRun", 0777, true, true,
       "Caquot10_Tilleuls.msg", "root", "fichier en lecture seule pour cet utilisateur (droits rw-r--r--)"},
      {"another user's run, sticky bit, the command's check refuses", "mnuScn_ModeleGen", 01777,
       true, true, "Caquot10_Tilleuls.msg", "root", ""},
      {"another user's files every user may write, sticky bit", "mnuScn_ModeleRun", 01777, true,
       false, "Caquot10_Tilleuls.msg", "root", "", 0},
      {"the user's own run log read-only", "mnuScn_ModeleRun", 0755, false, false,
       "Caquot10_Tilleuls.msg", "nobody", "fichier en lecture seule pour cet utilisateur (droits r--r--r--)"},
      {"the user's own run log read-only, the command's check refuses", "mnuScn_ModeleGen", 0755,
       false, true, "Caquot10_Tilleuls.msg", "nobody",
       "fichier en lecture seule pour cet utilisateur (droits r--r--r--)"},
  };
  ASSERT_NO_FATAL_FAILURE(OpenSampleWithStandInEngines());
  // The other user reaches the network, the program and its run folder.
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
  const QString run = folder + QStringLiteral("/Etudes/Caquot10");
  const QString log = run + QStringLiteral("/Caquot10_Tilleuls.msg");
  EngineModelRuns engines(document);
  ScenarioMenu menu(document, engines);
  canvas::Canvas& drawing = document.Canvas();
  const auto setRain = [&](const std::string& rain) {
    for (const canvas::Handle h : drawing.FindAllByTag("Id", "Caquot10")) {
      drawing.SetCurrentObject(h);
      if (drawing.Tag("iName") == "111") drawing.SetTag("IdPluie", rain);
    }
  };
  const mode_t umaskBefore = ::umask(022);
  for (const ChangeRefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The earlier run, whole, as its user's files.
    ASSERT_TRUE(QDir(run).removeRecursively() || !QFileInfo::exists(run));
    ASSERT_TRUE(QDir().mkpath(run));
    WriteBytes(run + QStringLiteral("/ruxenta.fake"),
               "err     0\nlog ruissellement\nout Caquot10_Tilleuls.hys\nout Caquot10_Tilleuls.lim\n"
               "out Caquot10_Tilleuls.bv\n");
    WriteBytes(run + QStringLiteral("/quav.fake"),
               "err     0\nlog routage\nout Caquot10_Tilleuls.out\nout Caquot10_Tilleuls.sor\n"
               "out Caquot10_Tilleuls.deb\nout Caquot10_Tilleuls.ext\nout Caquot10_Tilleuls.res\n");
    setRain("Caquot_T10");
    port.clear();
    ::umask(c.umask);
    document.Dispatch("mnuScn_ModeleRun");
    ::umask(022);
    ASSERT_TRUE(port.boxes().empty()) << port.boxes()[0].text.toStdString();
    for (const QFileInfo& entry : QDir(run).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot)) {
      if (!c.othersRun) {
        ASSERT_EQ(::lchown(QFile::encodeName(entry.filePath()).constData(), AsAnotherUser::kNobody,
                           AsAnotherUser::kNobody), 0);
      }
    }
    if (!c.othersRun) {
      ASSERT_EQ(::chown(QFile::encodeName(run).constData(), AsAnotherUser::kNobody,
                        AsAnotherUser::kNobody), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0444), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(run).constData(), c.runFolderRights), 0);
    QStringList earlierLog;
    ASSERT_TRUE(core::ReadTextLines(log, earlierLog));
    ASSERT_TRUE(earlierLog.contains(QStringLiteral("Exécution réussie (Quav).")));
    ASSERT_TRUE(QFile::remove(run + QStringLiteral("/calls.txt")));
    const std::map<QString, std::string> before = FolderState(run);
    if (c.rainDeleted) setRain("");

    port.clear();
    {
      const AsAnotherUser other;
      ASSERT_TRUE(other.set());
      document.Dispatch(c.item);
    }
    EXPECT_EQ(FolderState(run), before);
    const std::vector<QString> boxes = BoxTexts();
    const QString cause = *c.cause ? QString::fromUtf8(c.cause) : sticky;
    const QString named = QStringLiteral("Le fichier\n") + run + QLatin1Char('/') +
                          QString::fromUtf8(c.named) + QStringLiteral("\n(propriétaire : ") +
                          QString::fromUtf8(c.owner) +
                          QStringLiteral(") ne peut être ni remplacé ni retiré par l'utilisateur nobody : ") +
                          cause + QLatin1Char('.');
    // What helps: in a folder with the sticky bit only the owner may replace the file, whatever
    // its rights; elsewhere a file its owner makes writable for this user.
    const QString remedy =
        *c.cause ? QStringLiteral("Aucun fichier du dossier de calcul n'a été modifié : faites "
                                  "rendre ce fichier modifiable par son propriétaire")
                 : QStringLiteral("Aucun fichier du dossier de calcul n'a été modifié : faites "
                                  "retirer ce fichier par son propriétaire (ou l'administrateur), "
                                  "seul à pouvoir le remplacer dans ce dossier");
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const QString& text) {
      return text.startsWith(named) && text.contains(remedy);
    })) << named.toStdString() << "\nboxes: "
        << QStringList(QList<QString>(boxes.begin(), boxes.end())).join(u'|').toStdString();
    if (c.rainDeleted) {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes.front(), kRainFirst);
    }
  }
  // Files every user may write, in a folder without the sticky bit: the other user's command
  // runs, and its run log is that user's.
  ::umask(0);
  ASSERT_TRUE(QDir(run).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(run));
  ASSERT_EQ(::chmod(QFile::encodeName(run).constData(), 0777), 0);
  WriteBytes(run + QStringLiteral("/ruxenta.fake"), "err     0\nout Caquot10_Tilleuls.hys\n");
  WriteBytes(run + QStringLiteral("/quav.fake"), "err     0\nout Caquot10_Tilleuls.sor\n");
  setRain("Caquot_T10");
  port.clear();
  document.Dispatch("mnuScn_ModeleRun");
  ASSERT_TRUE(port.boxes().empty());
  port.clear();
  {
    const AsAnotherUser other;
    ASSERT_TRUE(other.set());
    document.Dispatch("mnuScn_ModeleRun");
  }
  ::umask(umaskBefore);
  EXPECT_TRUE(port.boxes().empty()) << port.boxes()[0].text.toStdString();
  const ui::MessageWindow* shown = port.openMessageWindow(ui::MessageWindowKind::Log);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->Lines().contains(QStringLiteral("Exécution réussie (Quav).")));
  EXPECT_EQ(QFileInfo(log).ownerId(), AsAnotherUser::kNobody);
}

// What stands in the way of the engines' runs in the run folder, from the list of each engine's
// files kept beside the engines, each judged by the engines' own rule: another user's runoff file
// in a folder with the sticky bit (the command `nobody`'s, the file the administrator's), a folder
// under the routing engine's working name for a result. Both commands are refused before
// anything is written or removed, the first box naming the file as it stands, its owner and the
// cause; no engine runs and the folder is left as it was.
TEST_F(ExploitationTest, AnEnginesFileInTheWayRefusesTheCommandBeforeItChangesAnything) {
  const bool administrator = ::geteuid() == 0 && AsAnotherUser().set();
  const struct {
    const char* name;   // in the run folder
    bool folder;        // a folder stands under the name, else another user's file
    const char* cause;  // "": the sticky bit's
  } cases[] = {
      {"Caquot10_Tilleuls.cmd", false, ""},
      {"Caquot10_Tilleuls.ops", false, ""},
      {"Caquot10_Tilleuls.hye", false, ""},
      {"Caquot10_Tilleuls.sc1", false, ""},
      {".Caquot10_Tilleuls.out.~quav.partiel", true, "un dossier porte ce nom"},
  };
  ASSERT_NO_FATAL_FAILURE(OpenSampleWithStandInEngines());
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
  const QString run = folder + QStringLiteral("/Etudes/Caquot10");
  EngineModelRuns engines(document);
  ScenarioMenu menu(document, engines);
  for (const auto& c : cases) {
    for (const char* item : {"mnuScn_ModeleRun", "mnuScn_ModeleGen"}) {
      SCOPED_TRACE(std::string(c.name) + " " + item);
      if (!c.folder && !administrator) {
        GTEST_SKIP() << "two users are needed: run as root to act as the user nobody";
      }
      ASSERT_TRUE(QDir(run).removeRecursively() || !QFileInfo::exists(run));
      ASSERT_TRUE(QDir().mkpath(run));
      const QString path = run + QLatin1Char('/') + QLatin1String(c.name);
      if (c.folder) {
        ASSERT_TRUE(QDir().mkpath(path));
      } else {
        WriteBytes(path, "resultat\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(run).constData(), 01777), 0);
      }
      const std::map<QString, std::string> before = FolderState(run);
      port.clear();
      {
        std::optional<AsAnotherUser> other;
        if (!c.folder) {
          other.emplace();
          ASSERT_TRUE(other->set());
        }
        document.Dispatch(item);
      }
      EXPECT_EQ(FolderState(run), before);
      const QString user = c.folder && !administrator
                               ? QString::fromLocal8Bit(qgetenv("USER"))
                               : QStringLiteral("nobody");
      const QString owner = c.folder ? (::geteuid() == 0 ? QStringLiteral("root") : user)
                                     : QStringLiteral("root");
      const QString cause =
          *c.cause ? QString::fromUtf8(c.cause)
                   : QStringLiteral("le dossier de calcul (droits rwxrwxrwt, sticky bit) ne laisse "
                                    "remplacer ou retirer un fichier qu'à son propriétaire");
      const std::vector<QString> boxes = BoxTexts();
      const QString first = boxes.empty() ? QString() : boxes.front();
      EXPECT_TRUE(first.startsWith(QStringLiteral("Le fichier\n") + path +
                                      QStringLiteral("\n(propriétaire : ") + owner +
                                      QStringLiteral(") ne peut être ni remplacé ni retiré par l'utilisateur ")))
          << first.toStdString();
      EXPECT_TRUE(first.contains(QStringLiteral(" : ") + cause + QStringLiteral(".\n")))
          << first.toStdString();
      EXPECT_TRUE(first.contains(QStringLiteral("Aucun fichier du dossier de calcul n'a été modifié")));
      ASSERT_EQ(::chmod(QFile::encodeName(run).constData(), 0755), 0);
    }
  }
}

// A run folder moved aside while the run command writes the model, at each step of the gauge, and
// a copy of it put at its path (a user moving the folder away and copying the scenario anew): the
// generation and the runs go on in the folder they took, under its new name, and leave the copy
// at the former path exactly as it was put there.
TEST_F(ExploitationTest, ARunFolderMovedWhileItsModelIsWrittenIsFollowedAndItsCopyLeftAsItWas) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleWithStandInEngines());
  const QString run = folder + QStringLiteral("/Etudes/Caquot10");
  const QString moved = run + QStringLiteral(".deplace");
  EngineModelRuns engines(document);
  ScenarioMenu menu(document, engines);
  for (const int step : {12, 25, 38, 50, 62, 75, 88, 100}) {
    SCOPED_TRACE(step);
    for (const QString& f : {run, moved})
      ASSERT_TRUE(QDir(f).removeRecursively() || !QFileInfo::exists(f));
    ASSERT_TRUE(QDir().mkpath(run));
    WriteBytes(run + QStringLiteral("/ruxenta.fake"), "err     0\nout Caquot10_Tilleuls.hys\n");
    WriteBytes(run + QStringLiteral("/Caquot10_Tilleuls.msg"), "journal d'avant\r\n");
    WriteBytes(run + QStringLiteral("/Caquot10_Tilleuls.NOD"), "modele d'avant\r\n");
    WriteBytes(run + QStringLiteral("/Caquot10_Tilleuls.hys"), "resultats d'avant\r\n");
    std::map<QString, std::string> copy;
    port.onProgress = [&](int value) {
      if (value != step || !copy.empty()) return;
      ASSERT_TRUE(QDir().rename(run, moved));
      ASSERT_TRUE(QDir().mkpath(run));
      for (const QString& name : QDir(moved).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(moved + QLatin1Char('/') + name, run + QLatin1Char('/') + name));
      copy = FolderState(run);
    };
    port.clear();
    document.Dispatch("mnuScn_ModeleGen");
    port.onProgress = nullptr;
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(port.boxes().empty()) << port.boxes()[0].text.toStdString();
    EXPECT_EQ(FolderState(run), copy);
    // The folder taken holds the new model, the runoff engine's verdict and no earlier result.
    EXPECT_NE(ReadFileBytes(moved + QStringLiteral("/Caquot10_Tilleuls.NOD")), "modele d'avant\r\n");
    EXPECT_TRUE(QFileInfo::exists(moved + QStringLiteral("/ruxenta.err")));
    QStringList log;
    ASSERT_TRUE(core::ReadTextLines(moved + QStringLiteral("/Caquot10_Tilleuls.msg"), log));
    EXPECT_TRUE(log.contains(QStringLiteral("Génération réussie (Ruxenta)"))) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(run + QStringLiteral("/Caquot10_Tilleuls.hys"))) << "named under its path";
  }
}

// --- Preferences -------------------------------------------------------------------------------

TEST_F(RunMenusTest, PreferencesAreCheckedOnOkAndWrittenAsTyped) {
  const std::string before = ReadFileBytes(ini);
  const double symbol = ctx.view.curSymbolSize;
  const std::int32_t extent = ctx.view.drawExtentX;
  {
    PreferenceForm form(document);  // opened, then cancelled
    EXPECT_EQ(form.Spread1().Text(0, 1), QStringLiteral("Taille des symboles (20 à 400)"));
    form.Spread1().SetText(1, 1, QStringLiteral("250"));
  }
  EXPECT_EQ(ReadFileBytes(ini), before);
  EXPECT_EQ(ctx.view.curSymbolSize, symbol);
  EXPECT_EQ(ctx.view.drawExtentX, extent);

  struct Bad {
    int row;
    QString text;
    QString label;
  };
  // Refused: what start-up would hold, a value beyond the range its label states, and a
  // drawing space of nothing.
  const std::vector<Bad> bad{
      {1, QStringLiteral("-1"), QStringLiteral("Taille des symboles (20 à 400)")},
      {1, QStringLiteral("19.99"), QStringLiteral("Taille des symboles (20 à 400)")},
      {1, QStringLiteral("401"), QStringLiteral("Taille des symboles (20 à 400)")},
      {1, QStringLiteral("1e-999"), QStringLiteral("Taille des symboles (20 à 400)")},
      {2, QStringLiteral("150.01"), QStringLiteral("Epaisseur des traits (20 à 150)")},
      {1, QStringLiteral("abc"), QStringLiteral("Taille des symboles (20 à 400)")},
      {1, QString(), QStringLiteral("Taille des symboles (20 à 400)")},
      {2, QStringLiteral("-0.5"), QStringLiteral("Epaisseur des traits (20 à 150)")},
      {2, QStringLiteral("3e9"), QStringLiteral("Epaisseur des traits (20 à 150)")},
      {3, QStringLiteral("0"), QStringLiteral("Espace de travail (1000 à 100 000 000)")},
      {3, QStringLiteral("2147483648"), QStringLiteral("Espace de travail (1000 à 100 000 000)")},
      {3, QStringLiteral("beaucoup"), QStringLiteral("Espace de travail (1000 à 100 000 000)")},
      {4, QStringLiteral("peut-être"), QStringLiteral("Afficher le logo au démarrage")},
  };
  for (const Bad& b : bad) {
    PreferenceForm form(document);
    form.Spread1().SetText(1, b.row, b.text);
    port.clear();
    EXPECT_FALSE(form.cmdOk_Click()) << b.row;
    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes()[0].text, b.label + QStringLiteral(" : \"") + b.text +
                                        QStringLiteral("\"\rrevoir ligne ") + QString::number(b.row));
    EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Erreur de saisie"));
    EXPECT_EQ(form.Spread1().ActiveRow(), b.row);
    EXPECT_EQ(ReadFileBytes(ini), before);
    EXPECT_EQ(ctx.view.curSymbolSize, symbol);
  }

  // A symbol on the canvas is redrawn at the new size.
  const canvas::Handle node = Add({{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}}, {1000, 1000, 1120, 1120});
  Add({{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_2"}}, {3000, 1000, 3120, 1120});
  PreferenceForm form(document);
  form.Spread1().SetText(1, 1, QStringLiteral("200"));
  form.Spread1().SetText(1, 4, QStringLiteral("Vrai"));
  const bool baseSize = ctx.view.symbolScaleFlag;
  EXPECT_TRUE(form.cmdOk_Click());
  EXPECT_EQ(core::IniRead(QStringLiteral("Paramètres"), QStringLiteral("Taille des symboles"), 80, ini),
            QStringLiteral("200"));
  EXPECT_NE(ReadFileBytes(ini).find("Taille des symboles=200"), std::string::npos);
  EXPECT_EQ(core::IniRead(QStringLiteral("Autres"), QStringLiteral("FlashScreen"), 80, ini),
            QStringLiteral("Vrai"));
  EXPECT_EQ(ctx.view.curSymbolSize, 200.0);
  document.Canvas().SetCurrentObject(node);
  const canvas::Rect r = document.Canvas().Bounds();
  // Symbols are drawn on a square of twice the symbol size, at the zoom of the view.
  EXPECT_NEAR(r.right - r.left, 2 * 200 / ctx.view.zoomFactor, 2);
  EXPECT_EQ(ctx.view.symbolScaleFlag, baseSize);
  EXPECT_EQ(ctx.currentAction, QStringLiteral("MDREFRESH"));
}

TEST_F(RunMenusTest, SplashScreenAtTheFirstActivationWhenTheSettingsAskForIt) {
  for (const auto& [value, shown] : std::vector<std::pair<QString, int>>{
           {QStringLiteral("Vrai"), 1}, {QStringLiteral("-1"), 1}, {QStringLiteral("0"), 0},
           {QStringLiteral("False"), 0}, {QString(), 0}}) {
    core::IniWrite(QStringLiteral("Autres"), QStringLiteral("FlashScreen"), value, ini);
    int splashes = 0;
    document.splash = [&splashes] { ++splashes; };
    ASSERT_TRUE(document.FirstActivation(folder));
    EXPECT_EQ(splashes, shown) << value.toStdString();
  }
}

TEST(TruthValueTest, Spellings) {
  const std::vector<std::pair<QString, std::optional<bool>>> rows{
      {"True", true}, {"vrai", true}, {"-1", true}, {"1", true}, {"False", false},
      {"FAUX", false}, {"0", false}, {"0,0", false}, {"1,5", true}, {"", std::nullopt},
      {"oui", std::nullopt}};
  for (const auto& [text, value] : rows) EXPECT_EQ(ReadTruthValue(text), value) << text.toStdString();
}

}  // namespace
// --- The text exports --------------------------------------------------------------------------

namespace {

class TextExportTest : public RunMenusTest {
 protected:
  void SetUp() override {
    RunMenusTest::SetUp();
    ctx.workingFolder = folder;
    QDir(folder).mkpath(QStringLiteral("dest"));
  }
  // What the selection list was offered each time it was shown, and what it ticks.
  QStringList offered;
  QStringList ticked;
  int shown = 0;
  TextExportMenu exports{document, [this] {
    ++shown;
    QStringList lines;
    core::ReadTextLines(ctx.handOver.path, lines);
    offered = lines;
    EXPECT_EQ(ctx.handOver.id, QStringLiteral("export"));
    if (!ticked.isEmpty()) core::WriteTextFile(ctx.handOver.status, ticked);
  }};
  QString Dest() const { return folder + QStringLiteral("/dest"); }
};

TEST_F(TextExportTest, InflowsOfferThePresentKindsAndLeaveOnlyTheirFiles) {
  Add({{"iName", "1"}, {"iGroup", "1"}, {"Id", "Bv_1"}, {"libell", "B1"}});
  Save(QStringLiteral("Reseau.mtf"));
  ticked = {QStringLiteral("BV : Centroïde de BV")};
  // The folder browser cancelled once brings the list back.
  port.textAnswers = {std::nullopt, Dest()};
  document.Dispatch("MnuFi_Export_Txt_App");
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(offered, QStringList{QStringLiteral("BV : Centroïde de BV")});
  EXPECT_TRUE(QFileInfo::exists(Dest() + QStringLiteral("/Reseau_BV.txt")));
  EXPECT_EQ(port.statusTexts.back(), QStringLiteral("ok 1 fichiers générés."));
  const ui::MessageWindow* log = port.openMessageWindow(ui::MessageWindowKind::Log);
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->Lines().contains(QStringLiteral("<<< Export des singularités hydrauliques du reseau = Reseau.mtf >>>")));
  for (const char* work : {"ExportApp_In.tmp", "ExportApp_Sel.tmp", "ExportApp.msg"}) {
    for (const QString& where : {folder, ctx.OwnWorkFolder()})
      EXPECT_FALSE(QFileInfo::exists(where + QStringLiteral("/") + QString::fromLatin1(work))) << work;
  }

  // Closed without a choice: no folder asked, nothing written, the offer stays, in the program's
  // own work folder, never beside the network.
  ticked.clear();
  port.clear();
  document.Dispatch("MnuFi_Export_Txt_Can");
  EXPECT_TRUE(offered.isEmpty());
  EXPECT_TRUE(port.recorded.empty());
  EXPECT_TRUE(QFileInfo::exists(ctx.OwnWorkFolder() + QStringLiteral("/ExportApp_In.tmp")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/ExportApp_In.tmp")));
}

TEST_F(TextExportTest, NodesAreCountedInTheMessage) {
  Add({{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}, {"libell", "N1"}, {"Xus", "1"}});
  Save(QStringLiteral("Reseau.mtf"));
  port.textAnswers = {Dest()};
  document.Dispatch("MnuFi_Export_Txt_Nod");
  const QString file = Dest() + QStringLiteral("/Reseau_Nod.txt");
  EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("ok, 1 noeuds ont été regénérés dans le fichier \r") + file});
  EXPECT_TRUE(QFileInfo::exists(file));

  port.clear();
  port.textAnswers = {std::nullopt};
  document.Dispatch("MnuFi_Export_Txt_Nod");
  EXPECT_TRUE(BoxTexts().empty());
}

// The lists an export leaves when its selection list closes without a choice are the program's
// own: quitting deletes them, and nothing else of the folder.
TEST_F(TextExportTest, QuittingDeletesTheListsAnExportLeftAndNothingElse) {
  Add({{"iName", "1"}, {"iGroup", "1"}, {"Id", "Bv_1"}, {"libell", "B1"}});
  Add({{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}, {"libell", "N1"}});
  Save(QStringLiteral("Reseau.mtf"));
  const QString left = ctx.OwnWorkFolder() + QStringLiteral("/ExportApp_In.tmp");
  const QString users = folder + QStringLiteral("/notes.tmp");
  QFile notes(users);
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.close();
  document.Dispatch("MnuFi_Export_Txt_App");
  ASSERT_TRUE(QFileInfo::exists(left));
  port.messageAnswers = {ui::MessageAnswer::No};
  document.Dispatch("mnuFile_Quit");
  EXPECT_TRUE(ctx.quitAsked);
  EXPECT_FALSE(QFileInfo::exists(left));
  EXPECT_TRUE(QFileInfo::exists(users));
}

}  // namespace
}  // namespace ombreval::mainwindow
