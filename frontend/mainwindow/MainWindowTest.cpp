// The main window's logic without a display: start-up from the settings file, the network
// document, recent files, status and progress, the menu tree, its state and its commands. Every
// box goes through the scripted port.
#include "mainwindow/MenuTree.h"
#include "mainwindow/NetworkDocument.h"
#include "mainwindow/RecentFiles.h"
#include "mainwindow/ScenarioMenu.h"
#include "mainwindow/StartUp.h"
#include "mainwindow/StatusProgress.h"

#include "canvas/drawing_file.h"
#include "canvasview/PictureExport.h"
#include "core/settings/GeneralProcedures.h"
#include "network/TagQueries.h"
#include "network/kinds.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <fstream>
#include <optional>
#include <sstream>

namespace ombreval::mainwindow {
namespace {

using ui::MessageAnswer;
using ui::MessageIcon;
using ui::RecordedKind;

using Tags = std::vector<std::pair<std::string, std::string>>;

// Each tag is set with SetTag on the current object right after AddPrimitive, and the tests find
// these tags on the new ellipse. The handle is returned so a test can reach the object again; the
// default rectangle is used when none is given.
canvas::Handle AddObject(canvas::Canvas& c, const Tags& tags,
                         canvas::Rect r = {100, 100, 200, 200}) {
  c.SetCurrentObject(canvas::kTemplate);
  const canvas::Handle h = c.AddPrimitive(canvas::ObjectType::Ellipse, r);
  for (const auto& [k, v] : tags) c.SetTag(k, v);
  return h;
}

// Reads the whole file in binary mode, so a test can compare a file's exact bytes before and after
// a command.
std::string ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A program folder holding the default settings file and a symbols folder.
class MainWindowTest : public ::testing::Test {
 protected:
  // Every test gets a new temporary folder with its own copy of the default settings file. The
  // copy is set to owner read-write so that IniWrite and later copies can change it.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path();
    ini = folder + QStringLiteral("/ombreval.ini");
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Load stops the start-up when the symbols folder is missing, as
    // MissingSymbolsFolderEndsTheStartUp shows, so the fixture must create the folder.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
  }

  // Load only reads the settings and the command line. Start also runs FirstActivation and then
  // clears the port, so a test's assertions see only the boxes raised by its own commands.
  bool Load(const QStringList& commandLine = {}) {
    return document.Load(folder, QStringLiteral("ombreval"), commandLine);
  }
  void Start(const QStringList& commandLine = {}) {
    ASSERT_TRUE(Load(commandLine));
    ASSERT_TRUE(document.FirstActivation(folder));
    port.clear();
  }
  QString Setting(const QString& section, const QString& key) {
    return core::IniRead(section, key, 255, ini);
  }
  void SetSetting(const QString& section, const QString& key, const QString& value) {
    core::IniWrite(section, key, value, ini);
  }
  // Writes a network file holding these objects (drawn on a scratch canvas).
  QString WriteNetwork(const QString& name, const std::vector<Tags>& objects) {
    canvas::Canvas c;
    for (const Tags& t : objects) AddObject(c, t);
    const QString path = folder + QStringLiteral("/") + name;
    // The network is written with the same drawing-file writer the application saves with, so the
    // document reads it back as a network file.
    canvas::WriteDrawingFile(c, std::filesystem::path(path.toStdString()));
    return path;
  }
  // Collects only the message boxes' texts, in the order they were shown, so a test can compare
  // several boxes at once.
  std::vector<QString> BoxTexts() const {
    std::vector<QString> texts;
    for (const auto& r : port.boxes()) texts.push_back(r.text);
    return texts;
  }

  QTemporaryDir dir;
  QString folder;
  QString ini;
  ui::ScriptedUserInterface port;
  // The context is built on the scripted port, so every box, dialog and gauge value the document
  // produces is recorded there.
  core::ProgramContext ctx{port};
  canvas::Canvas model;
  canvasview::CanvasView view{model};
  resources::CResDll resources;
  // Members are built in the order they are declared, so ctx, view and resources exist before the
  // document that holds them and are destroyed after it.
  NetworkDocument document{ctx, view, resources};
};

// --- Start-up ----------------------------------------------------------------------------------

struct SettingCase {
  const char* section;
  const char* key;
  std::optional<const char*> value;  // nullopt: the key is removed
  // Reads the value under test from the freshly loaded context or document. It returns a double so
  // that one table can cover extents, thicknesses, sizes, colours and docking areas.
  std::function<double(const core::ProgramContext&, const NetworkDocument&)> read;
  double expected;
  bool said = false;  // one box lists the value taken in place of the file's
};

TEST_F(MainWindowTest, SettingsTableGivesItsDefaultsAndLimits) {
  const auto extent = [](const core::ProgramContext& c, const NetworkDocument&) {
    return static_cast<double>(c.view.drawExtentX);
  };
  const auto thick = [](const core::ProgramContext& c, const NetworkDocument&) {
    return c.view.curLinkThick;
  };
  const auto size = [](const core::ProgramContext& c, const NetworkDocument&) {
    return c.view.curSymbolSize;
  };
  const auto colour = [](const core::ProgramContext& c, const NetworkDocument&) {
    return static_cast<double>(c.view.backgroundColour);
  };
  const auto dock = [](const core::ProgramContext&, const NetworkDocument& d) {
    return static_cast<double>(d.Settings().toolbarDockArea);
  };
  // Each row gives a setting, the text written for it (or the key removed) and the value Load must
  // end with. Half-way values round to the even integer: "25000.5" gives 25000 and "25001.5" gives
  // 25002. "2147483648" is held to 2147483647, the largest 32-bit int.
  const std::vector<SettingCase> cases{
      {"Paramètres", "Résolution Maxi", std::nullopt, extent, 1000},
      // Raised to 1000 as the program always did, without a word.
      {"Paramètres", "Résolution Maxi", "500", extent, 1000},
      {"Paramètres", "Résolution Maxi", "-3e9", extent, 1000},
      {"Paramètres", "Résolution Maxi", "0", extent, 1000},
      {"Paramètres", "Résolution Maxi", "25000.5", extent, 25000},
      {"Paramètres", "Résolution Maxi", "25001.5", extent, 25002},
      {"Paramètres", "Résolution Maxi", "", extent, 1000},
      // Beyond the guidance of the preference window, still drawn.
      {"Paramètres", "Résolution Maxi", "500000000", extent, 500000000},
      {"Paramètres", "Résolution Maxi", "2147483647", extent, 2147483647},
      {"Paramètres", "Epaisseur de trait", "0", thick, 50},
      {"Paramètres", "Epaisseur de trait", std::nullopt, thick, 50},
      {"Paramètres", "Epaisseur de trait", "", thick, 50},
      {"Paramètres", "Epaisseur de trait", "10", thick, 10},
      {"Paramètres", "Epaisseur de trait", "400", thick, 400},
      {"Paramètres", "Taille des symboles", "0", size, 120},
      {"Paramètres", "Taille des symboles", "", size, 120},
      {"Paramètres", "Taille des symboles", "5", size, 5},
      {"Paramètres", "Taille des symboles", "1000", size, 1000},
      {"Autres", "CoBack Ecran", " ", colour, 16777215},
      {"Autres", "CoBack Ecran", "255", colour, 255},
      {"Autres", "CoBack Ecran", "16777215", colour, 16777215},
      {"Paramètres", "Position de la BO", "0", dock, 4},
      {"Paramètres", "Position de la BO", "2", dock, 2},
      {"Paramètres", "Position de la BO", "", dock, 4},
      // What cannot work: no number, a size below 0, a drawing space beyond the canvas's 32-bit
      // coordinates, a colour beyond 24 bits, a docking area that does not exist.
      {"Paramètres", "Résolution Maxi", "beaucoup", extent, 1000, true},
      {"Paramètres", "Résolution Maxi", "2147483648", extent, 2147483647, true},
      {"Paramètres", "Résolution Maxi", "1e308", extent, 2147483647, true},
      {"Paramètres", "Résolution Maxi", "1e999", extent, 2147483647, true},
      {"Paramètres", "Epaisseur de trait", "-1", thick, 50, true},
      {"Paramètres", "Epaisseur de trait", "nan", thick, 50, true},
      {"Paramètres", "Epaisseur de trait", "1e308", thick, 50, true},
      {"Paramètres", "Taille des symboles", "-5", size, 120, true},
      {"Paramètres", "Taille des symboles", "inf", size, 120, true},
      {"Paramètres", "Taille des symboles", "1e308", size, 120, true},
      {"Autres", "CoBack Ecran", "16777216", colour, 16777215, true},
      {"Autres", "CoBack Ecran", "1e308", colour, 16777215, true},
      {"Autres", "CoBack Ecran", "-1", colour, 16777215, true},
      {"Autres", "CoBack Ecran", "blanc", colour, 16777215, true},
      {"Paramètres", "Position de la BO", "1e308", dock, 4, true},
      {"Paramètres", "Position de la BO", "-8", dock, 4, true},
      {"Paramètres", "Position de la BO", "3", dock, 4, true},
      {"Paramètres", "Position de la BO", "gauche", dock, 4, true},
  };
  // Each row starts again from a pristine copy of the default file, so one row's edit never
  // carries into the next row.
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + (c.value ? *c.value : "(missing)"));
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (c.value) {
      SetSetting(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(*c.value));
    } else {
      // A missing key is made by deleting it through IniFile, not by writing an empty value,
      // because the empty value is a separate row.
      auto file = platform::IniFile::Load(ini.toStdString());
      file.removeKey(c.section, c.key);
      ASSERT_TRUE(file.save(ini.toStdString()));
    }
    port.clear();
    // Each row builds its own context, canvas, view and document on the shared port, so the values
    // come only from this row's file. The fixture's own document is not loaded here.
    core::ProgramContext fresh{port};
    canvas::Canvas m;
    canvasview::CanvasView v{m};
    NetworkDocument d{fresh, v, resources};
    ASSERT_TRUE(d.Load(folder, QStringLiteral("ombreval"), {}));
    EXPECT_EQ(c.read(fresh, d), c.expected);
    // An unusable value gives exactly one box. Values beyond the preference window's guidance but
    // still drawable are taken without a box.
    ASSERT_EQ(port.boxes().size(), c.said ? 1u : 0u);
    if (c.said) {
      // The box text has a header line, then the key, the trimmed file value and the kept value
      // with no decimals. For example, the row "Epaisseur de trait" = "-1" expects "Epaisseur de
      // trait=-1 : 50 retenu".
      EXPECT_EQ(port.boxes().front().text,
                QStringLiteral("Valeurs inutilisables dans le fichier ombreval.ini :\r\n") +
                    QString::fromUtf8(c.key) + QStringLiteral("=") +
                    QString::fromUtf8(*c.value).trimmed() + QStringLiteral(" : ") +
                    QString::number(c.expected, 'f', 0) + QStringLiteral(" retenu"));
    }
    // The first activation frames the drawing extent whatever it is.
    EXPECT_TRUE(d.FirstActivation(folder));
  }
}

// A settings file that is empty, or that cannot be read, starts on the defaults and says so in
// the box of the values held.
TEST_F(MainWindowTest, AnEmptyOrUnreadableSettingsFileSaysSo) {
  struct Case {
    const char* what;
    QFileDevice::Permissions permissions;
    QString line;
  };
  // Each case gives a label, the permissions set on the file after it is written, and the line the
  // box must show below its header.
  std::vector<Case> cases{{"empty", QFile::ReadOwner | QFile::WriteOwner,
                           QStringLiteral("le fichier est vide : valeurs par défaut retenues")}};
  // The owner of every file reads it whatever its permissions: no unreadable file for root.
  if (::geteuid() != 0) {
    cases.push_back({"unreadable", QFile::WriteOwner,
                     QStringLiteral("le fichier ne peut pas être lu : valeurs par défaut retenues")});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file holds only line breaks and spaces, so it exists but has no section or key. In the
    // unreadable case the same content is then left without ReadOwner.
    file.write("\r\n  \r\n");
    file.close();
    file.setPermissions(c.permissions);
    port.clear();
    core::ProgramContext fresh{port};
    canvas::Canvas m;
    canvasview::CanvasView v{m};
    NetworkDocument d{fresh, v, resources};
    ASSERT_TRUE(d.Load(folder, QStringLiteral("ombreval"), {}));
    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes().front().text,
              QStringLiteral("Valeurs inutilisables dans le fichier ombreval.ini :\r\n") + c.line);
    // Either cause falls back to the same defaults the table test expects for missing keys: extent
    // 1000, symbol size 120 and thickness 50.
    EXPECT_EQ(fresh.view.drawExtentX, 1000);
    EXPECT_EQ(fresh.view.curSymbolSize, 120.0);
    EXPECT_EQ(fresh.view.curLinkThick, 50.0);
    // The owner's read and write rights are put back before the next case and the folder's
    // removal.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  }
}

// A symbols setting with no path separator is taken as a folder name inside the program folder, so
// the result is the program folder joined with "Mes symboles".
TEST_F(MainWindowTest, SymbolsFolderTakenInProgramFolderUnlessItHoldsASeparator) {
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Mes symboles")));
  SetSetting(QStringLiteral("Paramètres"), QStringLiteral("Répertoire des symboles"),
             QStringLiteral("Mes symboles"));
  ASSERT_TRUE(Load());
  EXPECT_EQ(ctx.symbolsFolder, folder + QStringLiteral("/Mes symboles"));
  EXPECT_EQ(ctx.settingsFile, ini);
  EXPECT_EQ(ctx.workingFolder, folder);
}

// Load returns false after one exclamation box, and the folder ends with no files: no default
// settings file is created in place of the missing one.
TEST_F(MainWindowTest, MissingSettingsFileShowsItsBoxAndWritesNothing) {
  ASSERT_TRUE(QFile::remove(ini));
  EXPECT_FALSE(Load());
  ASSERT_EQ(port.boxes().size(), 1u);
  const auto box = port.boxes().front();
  EXPECT_EQ(box.text, ini + QStringLiteral("\r\n\r\nCe fichier de paramétrage est requis !"));
  EXPECT_EQ(box.title, QStringLiteral("Ombreval"));
  EXPECT_EQ(box.icon, MessageIcon::Exclamation);
  EXPECT_FALSE(QFile::exists(ini));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 0);
}

// The symbols folder made by SetUp is removed, so Load fails and shows one box with no icon.
TEST_F(MainWindowTest, MissingSymbolsFolderEndsTheStartUp) {
  ASSERT_TRUE(QDir(folder + QStringLiteral("/Symboles")).removeRecursively());
  EXPECT_FALSE(Load());
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes().front().text,
            QStringLiteral("Attention!\nLe nom du répertoire des symboles est mal défini dans le "
                           "fichier ombreval.ini"));
  EXPECT_EQ(port.boxes().front().icon, MessageIcon::None);
}

TEST_F(MainWindowTest, CommandLineNamingNoNetworkEndsThroughTheShutdown) {
  QFile notes(folder + QStringLiteral("/notes.txt"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.close();
  // The docking area is set to 0, which Load replaces with 4 without a box (see the table test).
  // Reading 4 after Unload therefore shows that the settings were written back.
  SetSetting(QStringLiteral("Paramètres"), QStringLiteral("Position de la BO"),
             QStringLiteral("0"));
  for (const QString& arg : {QStringLiteral("notes.txt"), QStringLiteral("absent.mtf")}) {
    SCOPED_TRACE(arg.toStdString());
    port.clear();
    core::ProgramContext fresh{port};
    canvas::Canvas m;
    canvasview::CanvasView v{m};
    NetworkDocument d{fresh, v, resources};
    // Both an existing non-network file and a missing .mtf get through Load. The refusal comes at
    // FirstActivation, which returns false after its single box.
    ASSERT_TRUE(d.Load(folder, QStringLiteral("ombreval"), {arg}));
    EXPECT_FALSE(d.FirstActivation(folder));
    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes().front().text, QStringLiteral("Fichier MTF inconnu"));
    // With no network opened, QueryClose returns true and the shutdown goes on through Unload.
    ASSERT_TRUE(d.QueryClose());
    d.Unload();
    EXPECT_EQ(Setting(QStringLiteral("Paramètres"), QStringLiteral("Position de la BO")),
              QStringLiteral("4"));
    // No network was opened: the recent files stay as they were.
    EXPECT_EQ(Setting(QStringLiteral("Fichiers recents"), QStringLiteral("nbFichiers")),
              QStringLiteral("0"));
    EXPECT_EQ(platform::IniFile::Load(ini.toStdString()).value("Fichiers recents", "1"),
              std::nullopt);
  }
}

TEST(CommandLineTest, FieldsAndPaths) {
  QTemporaryDir dir;
  const QString folder = dir.path();
  ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Etudes/A")));
  for (const char* name : {"Etudes/A/R.mtf", "Etudes/A/Tilleuls.v1.mtf", "Etudes/A/R.mtf.txt",
                           "notes.txt"}) {
    QFile f(folder + QStringLiteral("/") + QString::fromUtf8(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  struct Row {
    QStringList args;
    bool blank;
    QString path;
    bool isNetwork;
    int result;
  };
  // Each row gives the arguments and the expected fields: blank, the resolved path, isNetwork, and
  // the value of the third field. Relative names are joined to the folder, and backslashes become
  // slashes while the letter case stays ("r.MTF"). "2.5" gives 2. isNetwork is false for
  // notes.txt, for the missing absent.mtf and for R.mtf.txt.
  const Row rows[] = {
      {{}, true, {}, false, 0},
      {{QStringLiteral("  ")}, true, {}, false, 0},
      {{QStringLiteral("Etudes/A/R.mtf")}, false, folder + "/Etudes/A/R.mtf", true, 0},
      {{folder + "/Etudes/A/R.mtf", "0", "-1"}, false, folder + "/Etudes/A/R.mtf", true, -1},
      {{folder + "\\Etudes\\A\\r.MTF", "0", "2.5"}, false, folder + "/Etudes/A/r.MTF", true, 2},
      {{QStringLiteral("notes.txt")}, false, folder + "/notes.txt", false, 0},
      {{QStringLiteral("absent.mtf")}, false, folder + "/absent.mtf", false, 0},
      {{QStringLiteral("Etudes/A/Tilleuls.v1.mtf")}, false, folder + "/Etudes/A/Tilleuls.v1.mtf",
       true, 0},
      {{QStringLiteral("Etudes/A/R.mtf.txt")}, false, folder + "/Etudes/A/R.mtf.txt", false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args.join(u' ').toStdString());
    const CommandLineNetwork c = ReadCommandLine(r.args, folder);
    EXPECT_EQ(c.blank, r.blank);
    // When a line is blank, its other fields are not checked.
    if (r.blank) continue;
    EXPECT_EQ(c.path, r.path);
    EXPECT_EQ(c.isNetwork, r.isNetwork);
    EXPECT_EQ(c.result, r.result);
  }
}

TEST_F(MainWindowTest, CommandLineOpensABareNetworkNameAndAThirdFieldOfMinusOne) {
  WriteNetwork(QStringLiteral("Reseau.MTF"), {{{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}}});
  // The bare name resolves against the program folder. A third field of -1 still lets the network
  // open, and the caption becomes the network's full path.
  Start({QStringLiteral("Reseau.MTF"), QStringLiteral("0"), QStringLiteral("-1")});
  EXPECT_EQ(ctx.networkFile, folder + QStringLiteral("/Reseau.MTF"));
  EXPECT_EQ(document.Caption(), ctx.networkFile);
}

// A network named with a dot in its base name, as versions are often named, is a network file by
// the extension after its last dot, from the command line and from the recent files alike.
TEST_F(MainWindowTest, NetworkNamedWithADotOpensFromTheCommandLineAndTheRecentFiles) {
  const QString path = WriteNetwork(QStringLiteral("Tilleuls.v1.mtf"),
                                    {{{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}}});
  Start({path});
  EXPECT_TRUE(port.boxes().empty());
  EXPECT_EQ(ctx.networkFile, path);
  EXPECT_EQ(model.ObjectCount(), 1u);

  // A second document on the same port, with its own context, canvas and view, so the opening
  // through the recent files does not depend on the first opening.
  core::ProgramContext fresh{port};
  canvas::Canvas m;
  canvasview::CanvasView v{m};
  NetworkDocument d{fresh, v, resources};
  ASSERT_TRUE(d.Load(folder, QStringLiteral("ombreval"), {}));
  ASSERT_TRUE(d.FirstActivation(folder));
  port.clear();
  // The file added last becomes entry 1 of the recent list, and mnuRUF(1) opens entry 1.
  d.Recent().RufAddFile(path);
  d.Dispatch("mnuRUF(1)");
  EXPECT_TRUE(port.boxes().empty());
  EXPECT_EQ(fresh.networkFile, path);
  EXPECT_EQ(m.ObjectCount(), 1u);
}

// --- Network document --------------------------------------------------------------------------

TEST_F(MainWindowTest, OpeningFillsCountersScenarioPanelAndGauge) {
  const QString path = WriteNetwork(
      QStringLiteral("Tilleuls.mtf"),
      {{{"iName", "5"}, {"iGroup", "2"}, {"Id", "Cac_3"}},
       {{"iName", "5"}, {"iGroup", "2"}, {"Id", "Cac_12"}},
       {{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_7"}},
       {{"iName", "1"}, {"iGroup", "1"}, {"Id", "Bv_2"}},
       {{"iName", "111"}, {"iGroup", "-1"}, {"Id", "S1"}, {"CalcMode", "2: mode dimensionnement"}},
       {{"iName", "112"}, {"iGroup", "-1"}, {"Id", "S1"}}});
  Start();
  // The Open dialog takes its name from textAnswers, so the scripted path is the one that opens.
  port.textAnswers.push_back(path);
  document.Dispatch("mnuFile_Open");

  EXPECT_EQ(ctx.networkFile, path);
  EXPECT_EQ(ctx.workingFolder, folder);
  // A counter holds the highest number found after the prefix of that kind, not how many objects
  // there are: Cac_3 and Cac_12 give 12 for kind 5.
  EXPECT_EQ(ctx.idCounters.Get(5), 12);
  EXPECT_EQ(ctx.idCounters.Get(99), 7);
  EXPECT_EQ(ctx.idCounters.Get(1), 2);
  // A new Id for a kind is its counter plus one, with the kind's prefix added: 12 gives "Cac_13".
  EXPECT_EQ(network::GetNewIdForKind(ctx.idCounters, 5, "Cac_"), "Cac_13");
  std::vector<int> gauge;
  // The gauge must step through k/99*100, rounded, for k from 1 to 99, and then go back to 0 to
  // hide. For example, k = 1 gives 1.01, which rounds to 1, and k = 99 gives 100.
  for (int k = 1; k <= 99; ++k) gauge.push_back(static_cast<int>(std::lround(k / 99.0 * 100.0)));
  gauge.push_back(0);
  EXPECT_EQ(port.progressValues, gauge);
  EXPECT_EQ(gauge.front(), 1);
  EXPECT_EQ(gauge[98], 100);
  // The marker with iName 111 makes S1 the active scenario. Its CalcMode "2: mode dimensionnement"
  // shows as "(dim)" in the panel, and the opening leaves calc.mode at 1.
  EXPECT_EQ(ctx.activeScenarioId, QStringLiteral("S1"));
  EXPECT_EQ(document.ScenarioPanel(), QStringLiteral("S1 (dim)"));
  EXPECT_TRUE(document.ScenarioPanelVisible());
  EXPECT_EQ(ctx.calc.mode, 1);
  EXPECT_EQ(document.Recent().Items().front(), path);
  EXPECT_TRUE(document.Menus().Enabled("mnuPluie"));  // the network has a node
}

TEST_F(MainWindowTest, GarbledRecentFileChangesNothingAndTheNextSaveRewritesTheOldFile) {
  const QString good = WriteNetwork(QStringLiteral("A.mtf"),
                                    {{{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}}});
  const QString bad = folder + QStringLiteral("/B.mtf");
  {
    std::ofstream out(bad.toStdString(), std::ios::binary);
    // The file begins like a drawing file but breaks off inside its object list, so reading it
    // fails partway.
    out << "{\"format\":\"ombreval-drawing\",\"version\":1,\"objects\":[garbled";
  }
  Start();
  document.pOpenMdFile(true, bad);  // refused: records nothing but the message
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_TRUE(port.boxes().front().text.contains(QStringLiteral("refusé")));
  document.pOpenMdFile(true, good);
  // The garbled file is put first in the recent list while A.mtf stays open.
  document.Recent().RufAddFile(bad);
  const std::string before = ReadBytes(bad);
  port.clear();
  document.Dispatch("mnuRUF(1)");  // the network open is unchanged: no save question
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_TRUE(port.boxes()[0].text.contains(QStringLiteral("refusé")));
  EXPECT_EQ(ctx.networkFile, good);
  EXPECT_EQ(document.Caption(), good);
  EXPECT_EQ(model.ObjectCount(), 1u);

  // After an edit, Save writes to A.mtf, the network still open. The bytes of B.mtf, taken before
  // the refused reopening, must stay the same.
  AddObject(model, {{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_2"}});
  document.Dispatch("mnuFile_Save");
  EXPECT_EQ(ReadBytes(bad), before);
  canvas::Canvas reread;
  canvas::ReadDrawingFile(reread, std::filesystem::path(good.toStdString()),
                          canvas::LoadMode::Replace);
  // The reread file holds both nodes plus one ParamReseau and one ZoomFactors object, which the
  // save adds to what WriteNetwork wrote.
  EXPECT_EQ(network::CountByTag(reread, "iName", "99"), 2);
  EXPECT_EQ(network::CountByTag(reread, "Id", "ParamReseau"), 1);
  EXPECT_EQ(network::CountByTag(reread, "Id", "ZoomFactors"), 1);
}

TEST_F(MainWindowTest, RecentEntriesOfOtherKindsAndMissingFiles) {
  const QString txt = folder + QStringLiteral("/Etude.Txt");
  QFile f(txt);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  Start();
  document.Recent().RufAddFile(folder + QStringLiteral("/absent.mtf"));
  document.Recent().RufAddFile(txt);
  // Entry 1 is the text file, added last, and entry 2 is the missing .mtf. The boxes follow that
  // order: the suffix as written ("Txt"), then "introuvable" with a lone CR before the path.
  document.Dispatch("mnuRUF(1)");
  document.Dispatch("mnuRUF(2)");
  EXPECT_EQ(BoxTexts(), (std::vector<QString>{
                            QStringLiteral("Txt : type de fichier inconnu !"),
                            QStringLiteral("Fichier introuvable:\r") + folder +
                                QStringLiteral("/absent.mtf")}));
  EXPECT_TRUE(ctx.networkFile.isEmpty());
}

TEST_F(MainWindowTest, DropIsCheckedOnItsSuffixAndOpensWithoutRecentEntry) {
  const QString path = WriteNetwork(QStringLiteral("Drop.mtf"),
                                    {{{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_4"}}});
  QFile::copy(path, folder + QStringLiteral("/Drop.mtf.txt"));
  Start();
  // A drop is judged on its last suffix only, so Drop.mtf.txt is refused even though its content
  // is a valid network.
  document.OpenAnewMdFile(folder + QStringLiteral("/Drop.mtf.txt"));
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes().front().text,
            folder + QStringLiteral("/Drop.mtf.txt n'est pas de type Ombreval !!!"));
  EXPECT_TRUE(ctx.networkFile.isEmpty());
  document.OpenAnewMdFile(path);
  EXPECT_EQ(ctx.networkFile, path);
  EXPECT_EQ(document.Caption(), path);
  EXPECT_EQ(ctx.idCounters.Get(99), 4);
  // A dropped file opens without joining the recent list. The list's first entry stays the empty
  // one that a fresh list holds.
  EXPECT_TRUE(document.Recent().Items().front().isEmpty());
}

TEST_F(MainWindowTest, SaveQuestionCoversANeverSavedDrawingAndCancelKeepsTheWindow) {
  Start();
  EXPECT_TRUE(document.QueryClose());  // nothing drawn: nothing asked
  EXPECT_TRUE(port.boxes().empty());
  AddObject(model, {{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}});
  // Three closes with scripted answers. Cancel keeps the window. Yes followed by a cancelled Save
  // dialog also keeps it. Yes with a name saves Nouveau.mtf and lets the window close. Each close
  // asks once, so three boxes are shown.
  port.messageAnswers = {MessageAnswer::Cancel};
  EXPECT_FALSE(document.QueryClose());
  port.messageAnswers = {MessageAnswer::Yes};
  port.textAnswers = {std::nullopt};  // the Save dialog cancelled
  EXPECT_FALSE(document.QueryClose());
  port.messageAnswers = {MessageAnswer::Yes};
  port.textAnswers = {folder + QStringLiteral("/Nouveau.mtf")};
  EXPECT_TRUE(document.QueryClose());
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Nouveau.mtf")));
  ASSERT_EQ(port.boxes().size(), 3u);
  EXPECT_EQ(port.boxes()[0].buttons, ui::MessageButtons::YesNoCancel);
  EXPECT_EQ(port.boxes()[0].text, QStringLiteral("Voulez-vous sauvegarder le réseau en cours ?"));
}

TEST_F(MainWindowTest, QuitAsksOnceAndDeletesOnlyOurTemporaryFiles) {
  const QString path = WriteNetwork(QStringLiteral("Q.mtf"),
                                    {{{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}},
                                     {{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_2"}}});
  const QString ours = folder + QStringLiteral("/ours.tmp");
  const QString theirs = folder + QStringLiteral("/theirs.tmp");
  for (const QString& p : {ours, theirs}) {
    QFile t(p);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  }
  Start();
  document.pOpenMdFile(true, path);
  // Only files registered with AddTemporaryFile are deleted when the program quits; theirs.tmp is
  // never registered.
  document.AddTemporaryFile(ours);
  {
    // An edit since the opening: quitting has something to lose.
    canvas::Transaction edit(model, "Edition");
    model.SetCurrentObject(model.FindAllByTag("Id", "Nod_2").at(0));
    model.SetTag("libell", "Aval");
    edit.Commit();
  }
  port.clear();
  port.messageAnswers = {MessageAnswer::Cancel};
  // After Cancel, Dispatch returns false and the registered temporary file is still there.
  EXPECT_FALSE(document.Dispatch("mnuFile_Quit"));
  EXPECT_TRUE(QFile::exists(ours));
  port.messageAnswers = {MessageAnswer::No};
  // After No, the quit goes ahead. The QueryClose that follows returns true without asking again,
  // so only two boxes were shown in all.
  EXPECT_TRUE(document.Dispatch("mnuFile_Quit"));
  EXPECT_TRUE(document.QueryClose());
  EXPECT_EQ(port.boxes().size(), 2u);
  EXPECT_FALSE(QFile::exists(ours));
  EXPECT_TRUE(QFile::exists(theirs));
}

TEST_F(MainWindowTest, CloseEmptiesTheCanvasAndLeavesAShortParameterObject) {
  const QString path = WriteNetwork(QStringLiteral("C.mtf"),
                                    {{{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_9"}}});
  Start();
  document.pOpenMdFile(true, path);
  port.messageAnswers = {MessageAnswer::No};
  document.Dispatch("mnuFile_Close");
  EXPECT_TRUE(ctx.networkFile.isEmpty());
  EXPECT_TRUE(document.Caption().isEmpty());
  // Closing sets the kind 99 counter back to 0, although the closed network had Nod_9.
  EXPECT_EQ(ctx.idCounters.Get(99), 0);
  // The canvas keeps exactly one object: a ParamReseau record carrying a CalcDuree of 120.
  ASSERT_EQ(model.ObjectCount(), 1u);
  model.SetCurrentObject(model.Objects().begin()->first);
  EXPECT_EQ(model.Tag("Id"), "ParamReseau");
  EXPECT_EQ(model.Tag("CalcDuree"), "120");
  // With no node left, the rain menu is disabled, while import stays enabled.
  EXPECT_FALSE(document.Menus().Enabled("mnuPluie"));
  EXPECT_TRUE(document.Menus().Enabled("mnuFile_Import"));
}

// --- Parameters and view ---------------------------------------------------------------------

TEST_F(MainWindowTest, NetworkParametersAreReadBackUnderTheirContract) {
  const QString path = WriteNetwork(
      QStringLiteral("P.mtf"),
      {{{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}},
       {{"Id", "ParamReseau"}, {"CalcMode", "0"}, {"CalcDuree", "300"}, {"CalcDt", "0"},
        {"SymbolSize", "80"}, {"LinkThick", "20"}, {"Xecran", "0"}, {"Yecran", "30000.5"},
        {"XORI", "0"}, {"YORI", " "}, {"XLAMU", "2"}},
       {{"Id", "ZoomFactors"}, {"iGroup", "-1"}, {"zZoom", "0.5"}, {"zDx", "150"}, {"zDy", "250"}}});
  Start();
  // These values are set before the opening so the test can tell which ones the file replaces.
  // XORI "0" replaces xori; the blank YORI leaves yori at 9; CalcMode "0" leaves calc.mode at 1.
  ctx.calibration.xori = 7;
  ctx.calibration.yori = 9;
  ctx.calc.mode = 1;
  document.pOpenMdFile(true, path);
  EXPECT_EQ(ctx.calc.mode, 1);
  EXPECT_EQ(ctx.calc.duration, 300);
  // The zero time step and the zero horizontal extent are not taken: the context holds 2 and
  // 20000. "30000.5" gives 30000, rounding half to even as the settings do.
  EXPECT_EQ(ctx.calc.timeStep, 2);
  EXPECT_EQ(ctx.view.curSymbolSize, 80);
  EXPECT_EQ(ctx.view.curLinkThick, 20);
  EXPECT_EQ(ctx.view.drawExtentX, 20000);
  EXPECT_EQ(ctx.view.drawExtentY, 30000);
  EXPECT_EQ(ctx.calibration.xori, 0);
  EXPECT_EQ(ctx.calibration.yori, 9);
  EXPECT_EQ(ctx.calibration.xlamu, 2);
  document.getParamReseau();  // the zoom before the view is fitted to the network
  EXPECT_EQ(ctx.view.zoomFactor, 0.5);
  // The rectangle's width and height come from zDx and zDy of the ZoomFactors record.
  EXPECT_EQ(document.RectWidth(), 150);
  EXPECT_EQ(document.RectHeight(), 250);
}

TEST_F(MainWindowTest, RefusedCalibrationRecordsGiveTheFileTermsNotThePreviousNetworks) {
  const Tags pt1{{"iName", "150"}, {"iGroup", "-1"}, {"Id", "Pt1"}, {"Xcal", "0"}, {"Ycal", "0"},
                 {"Xlog", "0"}, {"Ylog", "0"}};
  // Pt2 and Pt3 are copied from Pt1 and changed by position: index 2 is Id, 3 is Xcal, 4 is Ycal,
  // 5 is Xlog and 6 is Ylog.
  Tags pt2 = pt1, pt3 = pt1;
  pt2[2].second = "Pt2";
  pt2[3].second = "10";
  pt2[4].second = "10";
  pt2[5].second = "100";
  pt3[2].second = "Pt3";
  pt3[3].second = "20";
  pt3[4].second = "20";  // on the line of the first two: refused
  pt3[6].second = "100";
  const QString path = WriteNetwork(
      QStringLiteral("Cal.mtf"),
      {{{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}}, pt1, pt2, pt3,
       {{"Id", "ParamReseau"}, {"XORI", "12.5"}, {"YORI", "-3"}, {"XMUCOS", "1"}, {"XMUSIN", "0"},
        {"XLAMU", "1"}, {"XLACOS", "-1"}, {"XLASIN", "0"}}});
  Start();
  // A value left over from an earlier network; the refused calibration must not keep it.
  ctx.calibration.xori = 999;
  document.pOpenMdFile(true, path);
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes().front().title, QStringLiteral("Calage"));
  EXPECT_EQ(port.boxes().front().text,
            QStringLiteral("Les valeurs de calage sont incohérentes !\nRecommencez le calage s.v.p."));
  // After the refusal box, xori and yori come from the file's ParamReseau (12.5 and -3), not from
  // the 999 left over.
  EXPECT_EQ(ctx.calibration.xori, 12.5);
  EXPECT_EQ(ctx.calibration.yori, -3);
}

TEST_F(MainWindowTest, ViewIsWrittenToTheSettingsFile) {
  Start();
  for (const auto& [zoom, text] : std::vector<std::pair<double, const char*>>{
           {1.0, "1.00000000"}, {0.125, "0.12500000"}}) {
    ctx.view.zoomFactor = zoom;
    document.saveZoomParam2IniFile();
    EXPECT_EQ(Setting(QStringLiteral("Autres"), QStringLiteral("Zoom Ini")), QString::fromUtf8(text));
  }
  // After these writes, the file's Résolution Maxi reads 20000.
  EXPECT_EQ(Setting(QStringLiteral("Paramètres"), QStringLiteral("Résolution Maxi")),
            QStringLiteral("20000"));
}

TEST_F(MainWindowTest, SaveUnderTheProductNameAsksForAName) {
  Start();
  // With no network named, the caption is the product name, and Save opens the Save dialog the way
  // Save As does.
  EXPECT_EQ(document.Caption(), QStringLiteral("Ombreval"));
  AddObject(model, {{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}});
  port.textAnswers = {folder + QStringLiteral("/Premier.mtf")};
  document.Dispatch("mnuFile_Save");
  // Exactly one Save dialog is recorded, with the title SaveDrawing gives it.
  ASSERT_EQ(port.count(RecordedKind::SaveFile), 1);
  EXPECT_EQ(port.recorded.front().title, QStringLiteral("Sauvegarder le dessin en fichier"));
  EXPECT_EQ(ctx.networkFile, folder + QStringLiteral("/Premier.mtf"));
  EXPECT_EQ(document.Caption(), ctx.networkFile);
  EXPECT_TRUE(QFile::exists(ctx.networkFile));
}

TEST_F(MainWindowTest, SaveAsWritesTheParameterObjectsOfTheMoment) {
  Start();
  AddObject(model, {{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}});
  // The duration is changed after the start, and the written ParamReseau must carry 360. So Save
  // As writes the parameter objects from the context as it is at that moment.
  ctx.calc.duration = 360;
  const QString path = folder + QStringLiteral("/Sous.mtf");
  port.textAnswers = {path};
  document.Dispatch("mnuFile_SaveAs");
  EXPECT_EQ(ctx.networkFile, path);
  EXPECT_EQ(document.Caption(), path);
  canvas::Canvas reread;
  canvas::ReadDrawingFile(reread, std::filesystem::path(path.toStdString()),
                          canvas::LoadMode::Replace);
  reread.SetCurrentObject(network::FindHandleById(reread, "ParamReseau"));
  EXPECT_EQ(reread.Tag("CalcDuree"), "360");
}

TEST_F(MainWindowTest, TagTooltipListsTheTagsButKindAndGroup) {
  Start();
  // With the page as the current object, no tooltip is shown.
  model.SetCurrentObject(canvas::kPage);
  EXPECT_FALSE(document.mTag2InfoBulle().visible);
  AddObject(model, {{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_3"}});
  auto tip = document.mTag2InfoBulle();
  EXPECT_TRUE(tip.visible);
  // Only Id is listed; iName and iGroup are left out. longest is 10, the length of "Id : Nod_3",
  // and lines is 4.
  EXPECT_EQ(tip.text, QStringLiteral("Id : Nod_3\r\n"));
  EXPECT_EQ(tip.longest, 10);
  EXPECT_EQ(tip.lines, 4);
  AddObject(model, {{"iName", "1"}, {"iGroup", "1"}});
  tip = document.mTag2InfoBulle();
  EXPECT_EQ(tip.text, QString());
  EXPECT_EQ(tip.longest, 2);
  EXPECT_EQ(tip.lines, 3);
}

// --- Status and progress -----------------------------------------------------------------------

TEST(StatusProgressTest, OutOfRangeValuesAreIgnoredAndZeroHides) {
  StatusProgress s;
  // A value of 0 creates the gauge but leaves it hidden.
  s.SetProgress(0);
  EXPECT_TRUE(s.GaugeCreated());
  EXPECT_FALSE(s.GaugeVisible());
  s.SetProgress(50);
  // 150 here, and -1 below, are ignored, so the gauge keeps 50.
  s.SetProgress(150);
  EXPECT_EQ(s.Progress(), 50);
  EXPECT_TRUE(s.GaugeVisible());
  s.SetProgress(-1);
  EXPECT_EQ(s.Progress(), 50);
  s.SetProgress(0);
  EXPECT_FALSE(s.GaugeVisible());
  s.SetStatus(QStringLiteral("Grillage activé"));
  EXPECT_EQ(s.Status(), QStringLiteral("Grillage activé"));
}

// --- Recent files ------------------------------------------------------------------------------

TEST_F(MainWindowTest, RecentFilesKeepTheirOrderNamesAndMaximum) {
  const auto path = [&](const char* n) { return QStringLiteral("/etudes/") + QString::fromUtf8(n); };
  RecentFiles r;
  r.RufLoadList(ini);
  for (const char* n : {"a.mtf", "b.mtf", "c.mtf", "d.mtf"}) r.RufAddFile(path(n));
  r.RufAddFile(path("e.mtf"));  // a fifth over a maximum of 4: the oldest drops out
  EXPECT_EQ(r.Items(), (QStringList{path("e.mtf"), path("d.mtf"), path("c.mtf"), path("b.mtf")}));
  QStringList keys;
  for (int i = 1; i <= 4; ++i) keys << Setting(QStringLiteral("Fichiers recents"), QString::number(i));
  EXPECT_EQ(keys, r.Items());  // written at once
  // Adding c.mtf again reorders the list in memory. The next insertion, built on the file's
  // entries, gives e, d, c after the new name, so the file still held e, d, c, b.
  r.RufAddFile(path("c.mtf"));  // again: it comes first
  EXPECT_EQ(r.Items(), (QStringList{path("c.mtf"), path("e.mtf"), path("d.mtf"), path("b.mtf")}));
  // A name that differs in letter case only is another network, with its own entry, inserted
  // before the entries as the settings file holds them.
  r.RufAddFile(QStringLiteral("/etudes/C.MTF"));
  EXPECT_EQ(r.Items(), (QStringList{QStringLiteral("/etudes/C.MTF"), path("e.mtf"), path("d.mtf"),
                                    path("c.mtf")}));
  EXPECT_EQ(r.RufCount(), 4);
  // RufSaveList writes the list in memory to the file, so entry 1 in the file becomes C.MTF.
  r.RufSaveList();
  EXPECT_EQ(Setting(QStringLiteral("Fichiers recents"), QStringLiteral("1")),
            QStringLiteral("/etudes/C.MTF"));
}

TEST_F(MainWindowTest, RecentFilesCountAboveTheMaximumIsCorrectedAtLoading) {
  SetSetting(QStringLiteral("Fichiers recents"), QStringLiteral("nbFichiers"), QStringLiteral("6"));
  for (int i = 1; i <= 6; ++i)
    SetSetting(QStringLiteral("Fichiers recents"), QString::number(i),
               QStringLiteral("/r/%1.mtf").arg(i));
  RecentFiles r;
  // Six entries with a count of 6 load as the first four, and loading rewrites the file's count to
  // 4.
  r.RufLoadList(ini);
  EXPECT_EQ(r.Items().size(), 4);
  EXPECT_EQ(r.Items().back(), QStringLiteral("/r/4.mtf"));
  EXPECT_EQ(Setting(QStringLiteral("Fichiers recents"), QStringLiteral("nbFichiers")),
            QStringLiteral("4"));
}

TEST_F(MainWindowTest, FirstRecordedFileBecomesEntryOne) {
  RecentFiles r;
  r.RufLoadList(ini);
  // A fresh list holds one empty entry, not none. The first file added takes that entry's place
  // rather than pushing it down to entry 2.
  EXPECT_EQ(r.Items(), QStringList{QString()});
  r.RufAddFile(QStringLiteral("/x/Premier.mtf"));
  EXPECT_EQ(r.Items(), QStringList{QStringLiteral("/x/Premier.mtf")});
  EXPECT_EQ(Setting(QStringLiteral("Fichiers recents"), QStringLiteral("nbFichiers")),
            QStringLiteral("1"));
  EXPECT_EQ(Setting(QStringLiteral("Fichiers recents"), QStringLiteral("2")), QString());
}

// --- Menus ---------------------------------------------------------------------------------------

TEST(MenuTreeTest, CaptionsShortcutsAndHiddenEntriesAreTheSystemsOwn) {
  struct Row {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool hidden;
  };
  const Row rows[] = {
      {"mnuFile_Open", "&Ouvrir...", "Ctrl+O", false},
      {"mnuFile_Save", "&Sauvegarder", "Ctrl+S", false},
      {"mnuFile_SaveAs", "S&auvegarder sous...", "Ctrl+U", false},
      {"mnuFile_Quit", "&Quitter ", "", false},
      {"mnuFile_Load", "&Charger un dessin", "", true},
      {"mnuFile_Print", "&Imprimer", "", true},
      {"mnuFile_PrtCfg", "&Configurer imprimante...", "", true},
      {"mnuRufList", "&Derniers fichiers utilisés", "", false},
      {"mnuPreference", "&Préférence...", "", false},
      {"mnuOpt_SecExport", "&Exporter...", "", true},
      {"mnuPlu_Real_Radar", "Pluie réelle issue de données &radar......", "", false},
      {"mnuPlu_Proj_Montana", "Coeff. de &Montana...", "", false},
      {"mnuUtil", "   &Util", "", false},
      {"mnuMyUtil", "   &myUtil", "", true},
      {"mnuUtil_LocObjByUsId", "Localiser un elm via son libellé...", "Ctrl+F", false},
      {"mnuUtil_LocObjById", "&Localiser un elm via son Id...", "", true},
      {"mnuAide", "     &?", "", false},
      {"mnuPopUp_txt", "PopUp_Attribut_Text", "", true},
      {"mnuExploit_ResLim", "&Limnigramme des bassins de retenue", "", true},
      {"mnuExploit_Coherence_orphelin", "Les &orphelins", "", true},
      {"MnuFi_Import_Mtf", "Fichier &Mtf de Ombreval", "", true},
      {"MnAtlWei(3)", "Epaisseur 3 (si style ligne =0 ou 6)", "", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const MenuItemDef* def = FindMenuItem(r.name);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->caption, std::string_view(r.caption));
    EXPECT_EQ(def->shortcut, std::string_view(r.shortcut));
    EXPECT_EQ(def->hidden, r.hidden);
  }
  // Top-level entries are those with no parent. Their captions keep their leading spaces and the &
  // marks.
  std::vector<std::string> bar;
  for (const MenuItemDef& def : MainMenuTree())
    if (def.parent.empty()) bar.emplace_back(def.caption);
  EXPECT_EQ(bar, (std::vector<std::string>{"&Fichier", "&Option", "&Pluie", "&Réseau", "&Scénario",
                                           "E&xploitation", "   &Util", "   &myUtil", "     &?",
                                           "PopUp_Attribut_Text"}));
  // Every entry names an earlier menu as its parent, and names are unique.
  std::set<std::string_view> seen, menus;
  // A menu is recorded only after its own parent has been checked, so a parent must come earlier
  // in the tree than any of its children.
  for (const MenuItemDef& def : MainMenuTree()) {
    EXPECT_TRUE(seen.insert(def.name).second) << def.name;
    if (!def.parent.empty()) {
      EXPECT_TRUE(menus.count(def.parent)) << def.name;
    }
    if (def.kind == MenuKind::Menu) menus.insert(def.name);
  }
  // PlainCaption trims the padding, drops a single & and turns && into &.
  EXPECT_EQ(PlainCaption(QStringLiteral("     &?")), QStringLiteral("?"));
  EXPECT_EQ(PlainCaption(QStringLiteral("Pertes && profits")), QStringLiteral("Pertes & profits"));
}

TEST_F(MainWindowTest, CommandsNotBuiltSayFonctionNonDisponible) {
  Start();
  const std::vector<std::pair<std::string, QString>> rows{
      {"mnuPreference", QStringLiteral("Préférence...")},
      {"mnuScn_Edit", QStringLiteral("Paramétrage d'un scénario de simulation...")},
      {"mnuAide", QStringLiteral("?")},
      {"MnuFi_Import_Txt_CI", QStringLiteral("Circulaires...")},
  };
  // Each of these commands shows an information box with the caption stripped of its & marks and
  // padding; for example, "     &?" becomes "?".
  for (const auto& [name, caption] : rows) {
    port.clear();
    document.Dispatch(name);
    ASSERT_EQ(port.boxes().size(), 1u) << name;
    EXPECT_EQ(port.boxes().front().text, QStringLiteral("Fonction non disponible : ") + caption);
    EXPECT_EQ(port.boxes().front().title, QStringLiteral("Ombreval"));
    EXPECT_EQ(port.boxes().front().icon, MessageIcon::Information);
  }
  // Every command of the tree answers: its own work or that box, never silence or a crash.
  for (const MenuItemDef& def : MainMenuTree()) {
    if (def.kind != MenuKind::Command || def.name == "mnuFile_Quit" || def.name == "mnuFile_Open" ||
        def.name == "mnuFile_Load" || def.name == "mnuFile_SaveAs")
      continue;
    port.clear();
    document.Dispatch(std::string(def.name));
    // Only commands with no handler must show the "Fonction non disponible" box. Commands that
    // have a handler may show any box or none.
    if (!document.HasCommand(std::string(def.name))) {
      ASSERT_EQ(port.boxes().size(), 1u) << def.name;
      EXPECT_TRUE(port.boxes().front().text.startsWith(QStringLiteral("Fonction non disponible : ")));
    }
  }
  // The hidden, disabled export of the sections does nothing, silently.
  port.clear();
  document.Dispatch("mnuOpt_SecExport");
  EXPECT_TRUE(port.boxes().empty());
}

TEST_F(MainWindowTest, PrintPutsTheViewOnOneSheetAndWantsAPrinter) {
  Start();
  // A red block in the middle of the view, a blue one just right of it, out of view.
  const canvasview::RectF shown = view.VisibleRect();
  const double w = shown.right - shown.left, h = shown.bottom - shown.top;
  const auto block = [&](double x, canvas::Colour colour) {
    model.SetCurrentObject(canvas::kTemplate);
    model.AddPrimitive(canvas::ObjectType::Rectangle,
                       {static_cast<std::int32_t>(x), static_cast<std::int32_t>(shown.top + h * 0.4),
                        static_cast<std::int32_t>(x + w * 0.2),
                        static_cast<std::int32_t>(shown.top + h * 0.6)});
    model.SetFillStyle(0);
    model.SetFillColour(colour);
  };
  // The sheet check below expects QColor(255, 0, 0) at this block's centre, so the canvas colour
  // 0x0000FF prints as red.
  block(shown.left + w * 0.4, 0x0000FF);
  block(shown.right + w * 0.05, 0xFF0000);

  // Without windows (no graphical application) there is neither printer nor PDF file: both
  // commands say so. With windows, printing goes into a PDF file (frmMainEditingTest).
  for (const char* command : {"mnuFile_Print", "mnuFile_PrtCfg"}) {
    SCOPED_TRACE(command);
    port.clear();
    document.Dispatch(command);
    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes()[0].text, QStringLiteral("Aucune imprimante n'est installée."));
    EXPECT_EQ(port.boxes()[0].icon, MessageIcon::Exclamation);
  }
  EXPECT_TRUE(port.printedSheets.empty());

  // Once a printer is reported, setup is counted once and printing gives one sheet image, with no
  // box.
  port.printerInstalled = true;
  port.clear();
  document.Dispatch("mnuFile_PrtCfg");
  document.Dispatch("mnuFile_Print");
  EXPECT_TRUE(port.boxes().empty());
  EXPECT_EQ(port.printerSetups, 1);
  ASSERT_EQ(port.printedSheets.size(), 1u);
  const QImage& sheet = port.printedSheets[0];
  // PrintedViewRect maps the visible rectangle onto the sheet at 72 per inch. The red block sits
  // in the middle of the view, so the centre of the mapped rectangle must be red.
  const QRectF target = canvasview::PrintedViewRect(shown, QRectF(sheet.rect()), 72);
  EXPECT_EQ(sheet.pixelColor(target.center().toPoint()), QColor(255, 0, 0));
  // Nothing beyond the view's rectangle: the block out of view is not printed.
  int inked = 0;
  // Any non-white pixel outside the mapped rectangle (one pixel of edge allowed) would have to
  // come from the block beyond the view.
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x)
      if (!target.adjusted(-1, -1, 1, 1).contains(x, y) && sheet.pixelColor(x, y) != Qt::white) ++inked;
  EXPECT_EQ(inked, 0);
}

TEST_F(MainWindowTest, ARunIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    bool saved;
    const char* scenario;  // the marker's Id; nullptr: no marker
    const char* network;
    QString message;
  };
  const QString unsaved = QStringLiteral(
      "Votre réseau n'est pas encore sauvegardé\n\nUtilisez 'Fichier/Sauvegarder sous...'\n"
      "pour le sauvegarder sous un nom désiré.");
  const QString badScenario = QStringLiteral(
      "Le nom du scénario ne doit contenir que des lettres, des chiffres, des espaces, '_' et "
      "'-', et ne pas commencer par '-'.");
  const Case cases[] = {
      {"never saved", false, "Scn-1", "R.mtf", unsaved},
      // Without an active scenario there is no rain to run either: the rain is asked for first.
      {"no active scenario", true, nullptr, "R.mtf",
       QStringLiteral("Un scénario de pluie doit être défini\n\nUtilisez 'Scénario/Paramétrage "
                      "d'un scénario de simulation...'\npour définir un scénario de pluie sous un nom désiré.")},
      {"a scenario naming a parent folder", true, "..", "R.mtf", badScenario},
      {"a scenario with a slash", true, "Scn/1", "R.mtf", badScenario},
      {"a network name with a quote", true, "Scn-1", "Mon \"réseau\".mtf",
       QStringLiteral("Le nom du réseau ne doit contenir que des lettres, des chiffres, des "
                      "espaces, '_' et '-', et ne pas commencer par '-'.")},
  };
  Start();
  EngineModelRuns engines(document);
  ScenarioMenu menu(document, engines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Tags> objects{{{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}}};
    if (c.scenario) {
      // A scenario is the pair of markers with iName 111 and 112 that share the same Id.
      objects.push_back({{"iName", "111"}, {"iGroup", "-1"}, {"Id", c.scenario}, {"IdPluie", "Plu_1"}});
      objects.push_back({{"iName", "112"}, {"iGroup", "-1"}, {"Id", c.scenario}});
    }
    const QString path = WriteNetwork(QString::fromUtf8(c.network), objects);
    port.messageAnswers = {MessageAnswer::No};  // the network opened before is not saved
    document.pOpenMdFile(true, path);
    ASSERT_EQ(ctx.networkFile, path);
    // Clearing the network file makes the opened network look as if it was never saved.
    if (!c.saved) ctx.networkFile.clear();
    // The folder is listed before and after the run; the two lists must match, so a refused run
    // creates no file.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    port.clear();
    document.Dispatch("mnuScn_ModeleRun");
    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes().front().text, c.message);
    EXPECT_EQ(port.boxes().front().title, QStringLiteral("Contrôle de cohérence"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // The network is removed so that the next case's folder listing does not include it.
    QFile::remove(path);
  }
}

TEST_F(MainWindowTest, SectionImportShowsItsLogAndLeavesNoFileBehind) {
  const QString sec = folder + QStringLiteral("/ovoides.sec");
  {
    QFile f(sec);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One section named 'T130', followed by two lines of numbers.
    f.write("'T130'\n0 0.4 0.9 1.3\n0 0.6 0.8 0.5\n");
  }
  const QString mine = folder + QStringLiteral("/ovoides.msg");  // a file of the user's own
  {
    QFile f(mine);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("notes");
  }
  Start();
  // The file dialog is answered with the section file.
  port.textAnswers = {sec};
  document.Dispatch("mnuOpt_SecImport");
  ASSERT_EQ(port.count(RecordedKind::Listing), 1);
  const auto& listing = port.recorded.back();
  EXPECT_EQ(listing.title, QStringLiteral("import de section"));
  EXPECT_TRUE(listing.text.startsWith(QStringLiteral("T130\t: importé")));
  EXPECT_TRUE(listing.text.endsWith(QStringLiteral("<<< Traitement terminé >>>")));
  // The import adds exactly one object with iName 101.
  EXPECT_EQ(network::CountElmByIname(model, 101), 1);
  EXPECT_EQ(ReadBytes(mine), "notes");
  // Exactly three files remain, so the import leaves no log or work file behind. The .msg file
  // with the section's base name keeps its bytes.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);  // settings, section file, notes
}

TEST_F(MainWindowTest, AFailingCommandIsReportedAndTheWindowGoesOn) {
  Start();
  // The command is replaced by one that throws a CanvasError, to check how a failing command is
  // reported.
  document.AddCommand("mnuUtil_XChange", [] { throw canvas::CanvasError("objet inexistant"); });
  // Dispatch returns false and shows one exclamation box.
  EXPECT_FALSE(document.Dispatch("mnuUtil_XChange"));
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes().front().icon, MessageIcon::Exclamation);
  // The cause, then the command by the caption the user chose, never by its internal name.
  EXPECT_EQ(port.boxes().front().text,
            QStringLiteral("objet inexistant\rInverser le sens d'écoulement"));
  EXPECT_EQ(port.boxes().front().title, QStringLiteral("Ombreval (erreur n° 5, L 0)"));
  EXPECT_EQ(ctx.error.number, 0);  // reported and cleared
}

TEST_F(MainWindowTest, RainDropDownFollowsTheRecordsOfTheNetwork) {
  Start();
  AddObject(model, {{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}});
  // Records with iName 102 and 105 are added next to a node.
  AddObject(model, {{"iName", "102"}, {"iGroup", "-1"}, {"Id", "Mt_1"}});
  AddObject(model, {{"iName", "105"}, {"iGroup", "-1"}, {"Id", "Pst_1"}});
  document.DropDown("mnuPluie");
  const MenuState& m = document.Menus();
  // These rain projections become enabled and the pluvio entry stays disabled. The checked items
  // are 1Tri and Montana, in the order Items() gives them.
  for (const char* item : {"mnuPlu_Proj_Caquot", "mnuPlu_Proj_1Tri", "mnuPlu_Proj_2Tri"})
    EXPECT_TRUE(m.Enabled(item)) << item;
  EXPECT_FALSE(m.Enabled("mnuPlu_Real_Pluvio"));
  std::vector<std::string> ticked;
  for (const auto& [name, state] : m.Items())
    if (state.checked) ticked.push_back(name);
  EXPECT_EQ(ticked, (std::vector<std::string>{"mnuPlu_Proj_1Tri", "mnuPlu_Proj_Montana"}));
  // Even though it is disabled, the pluvio entry still answers when dispatched, with a box of its
  // own title.
  document.Dispatch("mnuPlu_Real_Pluvio");
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes().front().title, QStringLiteral("Pluviométrie en mode interne"));
}

TEST_F(MainWindowTest, FileAndOptionDropDownsAndMenusWithoutNodes) {
  Start();
  // With no node, the rain and Util menus start disabled, while import is enabled.
  EXPECT_FALSE(document.Menus().Enabled("mnuPluie"));
  EXPECT_FALSE(document.Menus().Enabled("mnuUtil"));
  EXPECT_TRUE(document.Menus().Enabled("mnuFile_Import"));
  // DropDown recomputes a menu's entries from the drawing; on an empty drawing Save and Close are
  // off.
  document.DropDown("mnuFile");
  EXPECT_FALSE(document.Menus().Enabled("mnuFile_Save"));
  EXPECT_FALSE(document.Menus().Enabled("mnuFile_Close"));
  AddObject(model, {{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}});
  AddObject(model, {{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_2"}});
  // With two nodes drawn, Save becomes available.
  document.DropDown("mnuFile");
  EXPECT_TRUE(document.Menus().Enabled("mnuFile_Save"));
  document.DropDown("mnuOption");
  EXPECT_FALSE(document.Menus().Enabled("mnuOpt_Bief_Profil"));
  // Bief_Profil, disabled but dispatched anyway, answers with a consistency-check box.
  document.Dispatch("mnuOpt_Bief_Profil");
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes().front().title, QStringLiteral("Contrôle de cohérence"));
  // Bief_New starts an interactive action: currentAction becomes ADDBIEF and the status bar shows
  // the prompt.
  document.Dispatch("mnuOpt_Bief_New");
  EXPECT_EQ(ctx.currentAction, QStringLiteral("ADDBIEF"));
  EXPECT_EQ(port.statusTexts.back(),
            QStringLiteral("Sélectionnez les collecteurs constitutifs du bief à créer (touche "
                           "Entrée pour finir)."));
}

}  // namespace
}  // namespace ombreval::mainwindow
