// The result views of the main window, offscreen: the quick curve views, the result tables and
// windows, the capacity map and the profile, renamed elements in every view, and the work files
// removed on quitting.
#include "mainwindow/frmMainFixture.h"

#include "core/files/PathUtilities.h"
#include "core/settings/GeneralProcedures.h"
#include "curves/ReachProfile.h"
#include "mainwindow/AsAnotherUser.h"
#include "model/ModelMark.h"

#include <QMainWindow>
#include <QProcess>

#include <sys/stat.h>

#include <unistd.h>

#include "unwritable_files.h"

namespace ombreval::mainwindow {
namespace {

using fixture::BoxesBeforeView;
using fixture::FrmMainTest;
using fixture::kResultViews;
using fixture::PaintCounter;
using gestures::WhenShown;

// The quick viewer behind "&Visu rapide de courbe Quorel" and the routed hydrographs: the
// selection list of the file's curves, then the drawing window on the ticked ones.
TEST_F(FrmMainTest, QuickCurveViewsOpenTheSelectionListThenTheDrawing) {
  struct Seen {
    QString list;
    int rows = 0;
    QString drawing;
    bool drawn = false;
  };
  const auto whenShown = [](Seen& seen) {
    WhenShown<tools::frmSelection>([&seen](tools::frmSelection& shown) {
      tools::frmSelection* list = &shown;
      seen.list = list->windowTitle();
      seen.rows = list->Grid().MaxRows();
      WhenShown([&seen](QWidget* drawing) {  // the window after the list
        seen.drawing = drawing->windowTitle();
        seen.drawn = true;
        drawing->close();
      });
      list->Command(QStringLiteral("mnSelection"))->trigger();
      list->Command(QStringLiteral("mnDessiner"))->trigger();
    });
  };
  core::ProgramContext& ctx = window.Context();
  const QString curves = "'Q1'\r\n         0       1.5\r\n        60       2.5\r\n'Q2'\r\n         0       0.5\r\n        60       1.0\r\n";
  const auto write = [](const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toLatin1());
  };
  const QString mine = folder + QStringLiteral("/apports.hys");
  write(mine, curves);

  port.textAnswers.push_back(mine);
  Seen util;
  whenShown(util);
  window.Document().Dispatch("mnuUtil_Trevanil");
  ASSERT_FALSE(port.recorded.empty());
  EXPECT_EQ(port.recorded[0].fileRequest.title, QStringLiteral("Charger un fichier crb d'Quorel"));
  EXPECT_EQ(port.recorded[0].fileRequest.initialName, QStringLiteral("*.deb"));
  EXPECT_EQ(util.rows, 2);
  EXPECT_TRUE(util.drawn);
  // The file shown last is proposed next time, its extension the default one; no answer, no view.
  port.clear();
  port.textAnswers.push_back(std::nullopt);
  window.Document().Dispatch("mnuUtil_Trevanil");
  ASSERT_EQ(port.recorded.size(), 1u);
  EXPECT_EQ(port.recorded[0].fileRequest.initialName, mine);
  EXPECT_EQ(port.recorded[0].fileRequest.defaultExtension, QStringLiteral("hys"));

  // "&Hydrogramme de routage" of a run of Scn-1.
  ctx.networkFile = folder + QStringLiteral("/Reseau.mtf");
  ctx.activeScenarioId = QStringLiteral("Scn-1");
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Scn-1")));
  write(folder + QStringLiteral("/Scn-1/Scn-1_Reseau.Deb"), curves);
  window.Document().DropDown("mnuExploitation");
  Seen routed;
  whenShown(routed);
  window.Document().Dispatch("mnuExploit_ResDeb");
  EXPECT_EQ(routed.rows, 2);
  EXPECT_TRUE(routed.drawn);
  EXPECT_EQ(routed.drawing, QStringLiteral("Hydrogramme de routage"));
}

// The results of a run folder the user can read but not write (a colleague's, a read-only share):
// the routed hydrographs are drawn and the capacity map filled, without a box, every work file of
// the views going to the program's own work folder: the run folder holds afterwards exactly what
// it held.
TEST_F(FrmMainTest, ResultsOfAFolderTheUserCannotWriteAreShown) {
  const QString run = OpenInItsRunFolder(folder + QStringLiteral("/Tilleuls.mtf"));
  ASSERT_FALSE(run.isEmpty());
  for (const char* result : {"Decennale_Tilleuls.sor", "Decennale_Tilleuls.deb"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/../engines/chain/expected/montana-storm/") +
                                QLatin1String(result),
                            run + QLatin1String(result)));
  ASSERT_TRUE(MarkAsTheDrawingsRun(run));
  const QStringList before = QDir(run).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  core::ProgramContext& ctx = window.Context();
  {
    // Read-only for its owner, and for root too where the file system keeps the immutable flag;
    // where neither holds, the folder's entries still show whether anything was written there.
    ASSERT_TRUE(QFile(run).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    const engines::testing_support::Unchangeable locked(run.toStdString());
    if (!locked.set()) RecordProperty("run folder", "writable by root");
    port.clear();
    window.Document().DropDown("mnuExploitation");
    ASSERT_TRUE(window.Document().Menus().Enabled("mnuExploit_ResDeb"));
    int rows = 0;
    bool drawn = false;
    WhenShown<tools::frmSelection>([&](tools::frmSelection& list) {
      rows = list.Grid().MaxRows();
      WhenShown([&drawn](QWidget* drawing) {
        drawn = drawing->windowTitle() == QStringLiteral("Hydrogramme de routage");
        drawing->close();
      });
      list.Command(QStringLiteral("mnSelection"))->trigger();
      list.Command(QStringLiteral("mnDessiner"))->trigger();
    });
    window.Click("mnuExploit_ResDeb");
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(drawn);

    QString rate;
    WhenShown<curves::frmMapCapacite>([&rate](curves::frmMapCapacite& map) {
      canvas::Canvas& drawing = map.MDraw1();
      rate = QString::fromStdString(drawing.TagOf(drawing.FindAllByTag("Id", "C_HAUT").at(0), "Taux"));
      map.close();
    });
    window.Click("mnuExploit_ResCarto");
    EXPECT_EQ(rate, QStringLiteral("   46.82"));
    EXPECT_TRUE(port.boxes().empty()) << port.boxes()[0].text.toStdString();
    EXPECT_EQ(QDir(run).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  }
  ASSERT_TRUE(QFile(run).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // The work files lie in the program's own folder, and quitting deletes them.
  const QString own = ctx.OwnWorkFolder();
  for (const char* name : {"crb.Deb", "ficSor.tmp"})
    EXPECT_TRUE(QFile::exists(own + QLatin1Char('/') + QLatin1String(name))) << name;
  port.messageAnswers = {ui::MessageAnswer::No};
  window.Click("mnuFile_Quit");
  for (const char* name : {"crb.Deb", "ficSor.tmp"})
    EXPECT_FALSE(QFile::exists(own + QLatin1Char('/') + QLatin1String(name))) << name;
  EXPECT_EQ(QDir(run).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// Two windows on one network file: B gives the three catchments 20 ha in their windows, leaves
// the drawing unsaved and runs; A, whose drawing keeps its areas, opens every result view of the
// "Exploitation" menu: each first says in a box that the results are not its drawing's. A's own
// run then shows them without a word. Results whose folder keeps no mark of their drawing (an
// earlier version's run) are said to be of a drawing not known, once, and again once they were
// known in between.
TEST_F(FrmMainTest, ResultsOfAnotherWindowsDrawingAreSaidSoBeforeEveryView) {
  ASSERT_TRUE(CopyTheEngines());
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(OpenTilleuls(path));
  ui::ScriptedUserInterface otherPort;
  frmMain other;
  other.Context().setUi(otherPort);
  ASSERT_TRUE(other.Load(folder, QStringLiteral("ombreval"), {}));
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  other.Document().pOpenMdFile(true, path);
  canvas::Canvas& drawn = other.MDraw1();
  const toolbar::Band* band = other.Bar().FindBand(QStringLiteral("DisplayManagerBand"));
  QAction* editor = nullptr;
  for (int i = 0; i < static_cast<int>(band->tools.size()); ++i)
    if (band->tools[static_cast<std::size_t>(i)].name == QStringLiteral("MDEDIT1"))
      editor = other.ToolbarView().ToolAction(band->name, i);
  ASSERT_NE(editor, nullptr);
  const std::vector<canvas::Handle> catchments = drawn.FindAllByTag("iName", "1");
  ASSERT_EQ(catchments.size(), 3u);
  for (const canvas::Handle bv : catchments) {
    WhenShown<elements::PropertyDialog>([](elements::PropertyDialog& dialog) {
      QWidget& grid = dialog.GridView();
      grid::gestures::ClickCell(dialog.GridView(), 2, 2);  // "Surface (ha)="
      // Each key to the cell being typed once the first one opened it, as the keyboard sends it.
      for (const QChar c : QStringLiteral("20\r")) {
        QWidget* target = &grid;
        for (QLineEdit* edit : grid.findChildren<QLineEdit*>())
          if (edit->isVisible()) target = edit;
        const int key = c == u'\r' ? int(Qt::Key_Return) : c.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'\r' ? QString() : QString(c));
        QApplication::sendEvent(target, &press);
      }
      QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton);
    });
    drawn.SelectNone();
    drawn.SetCurrentObject(bv);
    drawn.SetSelected(true);
    other.Context().currentElement = bv;
    editor->trigger();
    QTest::keyClick(other.Canvas().viewport(), Qt::Key_Escape);
    EXPECT_EQ(drawn.TagOf(bv, "S"), "20.00");
  }
  other.MenuAction("mnuScn_ModeleRun")->trigger();
  const QString run = folder + QStringLiteral("/Decennale/");
  QStringList runLog;
  ASSERT_TRUE(core::ReadTextLines(run + QStringLiteral("Decennale_Tilleuls.msg"), runLog));
  ASSERT_TRUE(runLog.contains(QStringLiteral("Exécution réussie (Quav).")))
      << runLog.join('\n').toStdString();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &window && w != &other && w->isVisible()) w->close();
  EXPECT_EQ(window.MDraw1().TagOf(window.MDraw1().FindAllByTag("Id", "BV_NORD").at(0), "S"), "3.8");

  // Each view of A: the boxes shown before it, the view closed as soon as it comes.
  const QString another = model::ResultsOfAnotherDrawingMessage(QStringLiteral("Decennale"),
                                                                folder + QStringLiteral("/Decennale"));
  const auto boxesBefore = [&](const char* item) { return BoxesBeforeView(window, port, item); };
  const auto& views = kResultViews;
  const std::string before = canvas::SerializeDrawing(window.MDraw1());
  const std::uint64_t revision = window.MDraw1().Revision();
  for (const char* item : views) EXPECT_EQ(boxesBefore(item), QStringList{another}) << item;
  // Looking changed nothing of A's drawing: no edit, no node number.
  EXPECT_EQ(canvas::SerializeDrawing(window.MDraw1()), before);
  EXPECT_EQ(window.MDraw1().Revision(), revision);

  // A's own run: its results, shown without a box; B's drawing now differs.
  window.MenuAction("mnuScn_ModeleRun")->trigger();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &window && w != &other && w->isVisible()) w->close();
  for (const char* item : views) EXPECT_EQ(boxesBefore(item), QStringList{}) << item;
  otherPort.clear();
  other.Document().DropDown("mnuExploitation");
  other.Click("mnuExploit_ResReso");
  ASSERT_FALSE(otherPort.boxes().empty());
  EXPECT_EQ(otherPort.boxes()[0].text, another);

  // Results that keep no mark of their drawing: said once.
  ASSERT_TRUE(QFile::remove(run + QStringLiteral("Decennale_Tilleuls") + model::kModelMarkExtension));
  const QString unknown = model::ResultsOfAnUnknownDrawingMessage(QStringLiteral("Decennale"),
                                                                  folder + QStringLiteral("/Decennale"));
  EXPECT_EQ(boxesBefore("mnuExploit_ResReso"), QStringList{unknown});
  EXPECT_EQ(boxesBefore("mnuExploit_ResCarto"), QStringList{});
  EXPECT_EQ(boxesBefore("mnuExploit_ResReso"), QStringList{});
  // Known again after a run, then again not: told anew.
  window.MenuAction("mnuScn_ModeleRun")->trigger();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &window && w != &other && w->isVisible()) w->close();
  EXPECT_EQ(boxesBefore("mnuExploit_ResReso"), QStringList{});
  ASSERT_TRUE(QFile::remove(run + QStringLiteral("Decennale_Tilleuls") + model::kModelMarkExtension));
  EXPECT_EQ(boxesBefore("mnuExploit_ResReso"), QStringList{unknown});
  other.Context().quitAsked = true;
  other.close();
  window.close();
}

// A new I(t) storm of the rain menu, two points typed, then "&Visu": the title of the drawing
// window it opens, empty when none opens.
QString DrawANewSyntheticStorm(frmMain& window) {
  QString drawn;
  WhenShown<rain::StormListDialog>([&drawn](rain::StormListDialog& list) {
    WhenShown<rain::PitDialog>([&drawn](rain::PitDialog& editor) {
      rain::DialogMenuItem(editor.Menu(), "mnAdd")->trigger();
      rain::DialogMenuItem(editor.Menu(), "mnAdd")->trigger();
      QAbstractItemModel* points = editor.GridView().model();
      const char* typed[2][2] = {{"0", "12"}, {"30", "48"}};
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
          points->setData(points->index(r, c), QString::fromLatin1(typed[r][c]), Qt::EditRole);
      WhenShown<curves::Trevanil32>([&drawn](curves::Trevanil32& drawing) {
        drawn = drawing.windowTitle();
        drawing.close();
      });
      rain::DialogMenuItem(editor.Menu(), "mnVisu")->trigger();
      editor.close();
    });
    rain::DialogMenuItem(list.Menu(), "mnAdd")->trigger();
    emit list.GridView().buttonClicked(3, list.Form().Grid().MaxRows());
    list.close();
  });
  window.Document().Dispatch("mnuPlu_Proj_Synth");
  return drawn;
}

// The files of the run folder each result view shows, by their extensions.
const std::map<std::string, QStringList> kViewFiles = {
    {"mnuExploit_ResHys", {QStringLiteral("App"), QStringLiteral("Hys")}},
    {"mnuExploit_ResDeb", {QStringLiteral("Deb")}},
    {"mnuExploit_ResBV", {QStringLiteral("BV")}},
    {"mnuExploit_ResReso", {QStringLiteral("Sor")}},
    {"mnuExploit_ResCarto", {QStringLiteral("Sor")}},
};

// The bytes of each file of a folder, by name.
std::map<QString, QByteArray> FilesOf(const QString& folder) {
  std::map<QString, QByteArray> files;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
    QFile file(folder + QLatin1Char('/') + name);
    if (file.open(QIODevice::ReadOnly)) files[name] = file.readAll();
  }
  return files;
}

// A result view shows results as its drawing's only where a run of that drawing made them,
// whatever ended or ran in the run folder since. After A's run (the sample as saved), the folder
// is brought to each state of the table; then each result view opens in a window of its own on
// the file, A's drawing, and in one whose catchments are at 20 ha, unsaved (B's): a view of A
// that no box warned of (a window says once that nothing vouches for a folder's results) shows
// exactly the bytes A's run made; every view of B is warned of, the results being not, or not
// known to be, its drawing's.
//  - a generation of B (the console's, B's drawing saved aside) killed at each of its renames
//    and removals in turn, and once it ends: its model beside A's results, A's results partly
//    removed;
//  - B run by a build that writes no mark: B's model and results beside A's mark as it stood.
// A mark its user may not read (an administrator's run under umask 077, the views given as
// `nobody`) is named with its owner and cause, not said to be an earlier version's.
TEST_F(FrmMainTest, AViewShowsResultsAsTheDrawingsOnlyWhereARunOfItMadeThem) {
  ASSERT_TRUE(CopyTheEngines());
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(OpenTilleuls(path));
  window.MenuAction("mnuScn_ModeleRun")->trigger();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &window && w->isVisible()) w->close();
  const QString run = folder + QStringLiteral("/Decennale");
  const QString model = QStringLiteral("Decennale_Tilleuls");
  QStringList runLog;
  ASSERT_TRUE(core::ReadTextLines(run + QLatin1Char('/') + model + QStringLiteral(".msg"), runLog));
  ASSERT_TRUE(runLog.contains(QStringLiteral("Exécution réussie (Quav).")))
      << runLog.join('\n').toStdString();
  const std::map<QString, QByteArray> aRun = FilesOf(run);
  const auto bringBackARun = [&] {
    ASSERT_TRUE(QDir(run).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(run));
    for (const auto& [name, bytes] : aRun) {
      QFile file(run + QLatin1Char('/') + name);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
  };
  // A window of its own on the file, B's drawing or A's; the boxes before each view it can open.
  const auto views = [&](bool b, const std::function<void(frmMain&)>& before = {}) {
    ui::ScriptedUserInterface shownPort;
    frmMain shown;
    shown.Context().setUi(shownPort);
    EXPECT_TRUE(shown.Load(folder, QStringLiteral("ombreval"), {}));
    shown.show();
    shown.Document().pOpenMdFile(true, path);
    if (b) {
      canvas::Canvas& drawing = shown.MDraw1();
      canvas::Transaction edit(drawing, "essai");
      for (const canvas::Handle bv : drawing.FindAllByTag("iName", "1")) {
        drawing.SetCurrentObject(bv);
        drawing.SetTag("S", "20.00");
      }
      edit.Commit();
    }
    if (before) before(shown);
    // Each view it opens, in turn, and whether a box said before it, or before an earlier view,
    // that nothing vouches for the results (a window says it once).
    std::vector<std::pair<std::string, bool>> said;
    bool told = false;
    for (const char* item : kResultViews) {
      shown.Document().DropDown("mnuExploitation");
      if (!shown.Document().Menus().Enabled(item)) continue;
      const QStringList boxes = BoxesBeforeView(shown, shownPort, item);
      said.emplace_back(item, told || !boxes.isEmpty());
      told = told || !boxes.filter(QStringLiteral("ne disent pas de quel dessin")).isEmpty();
    }
    shown.Context().quitAsked = true;
    shown.close();
    return said;
  };
  const auto shownAsTheirs = [&](const QString& state) {
    SCOPED_TRACE(state.toStdString());
    for (const auto& [item, boxed] : views(false)) {
      if (boxed) continue;
      // Shown as A's: the bytes A's run made.
      for (const QString& extension : kViewFiles.at(item)) {
        const QString found = core::ResolveExistingPath(run + QLatin1Char('/') + model +
                                                        QLatin1Char('.') + extension);
        if (found.isEmpty()) continue;  // not shown
        QFile file(found);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << item;
        EXPECT_EQ(file.readAll(), aRun.at(QFileInfo(found).fileName())) << item << " shows "
                                                                        << found.toStdString();
      }
    }
    for (const auto& [item, boxed] : views(true)) EXPECT_TRUE(boxed) << item;
  };

  // B's drawing saved aside for the console's generation.
  const QString bFolder = folder + QStringLiteral("/B");
  ASSERT_TRUE(QDir().mkpath(bFolder));
  views(true, [&](frmMain& b) {
    canvas::WriteDrawingFile(b.MDraw1(), (bFolder + QStringLiteral("/Tilleuls.mtf")).toStdString());
  });
  const char* const changes = "unlink,unlinkat,rename,renameat,renameat2,rmdir";
  bool ended = false;
  int k = 1;
  for (; !ended && k < 200; ++k) {
    bringBackARun();
    QProcess generation;
    generation.start(QStringLiteral("strace"),
                     {QStringLiteral("-qq"), QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                      QStringLiteral("-e"), QStringLiteral("trace=") + QLatin1String(changes), QStringLiteral("-e"),
                      QStringLiteral("inject=") + QLatin1String(changes) + QStringLiteral(":signal=KILL:when=") +
                          QString::number(k),
                      QStringLiteral(MODEL_GENERATE_EXE), bFolder + QStringLiteral("/Tilleuls.mtf"), run});
    if (!generation.waitForFinished(60000) || generation.error() == QProcess::FailedToStart) {
      GTEST_SKIP() << "no strace to end the generation at each change";
    }
    ended = generation.exitStatus() == QProcess::NormalExit && generation.exitCode() == 0;
    shownAsTheirs(ended ? QStringLiteral("B's generation ended")
                        : QStringLiteral("B's generation killed at change ") + QString::number(k));
  }
  EXPECT_TRUE(ended);
  RecordProperty("generation's changes", k - 1);

  // A build that writes no mark runs B: its model and results, A's mark as it stood.
  bringBackARun();
  views(true, [](frmMain& b) {
    b.MenuAction("mnuScn_ModeleRun")->trigger();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != &b && w->isVisible() && w->isWindow() && qobject_cast<QMainWindow*>(w) == nullptr) w->close();
  });
  const QString mark = model + model::kModelMarkExtension;
  {
    QFile::remove(run + QLatin1Char('/') + mark);
    QFile file(run + QLatin1Char('/') + mark);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aRun.at(mark));
  }
  ASSERT_NE(FilesOf(run).at(model + QStringLiteral(".sor")), aRun.at(model + QStringLiteral(".sor")));
  shownAsTheirs(QStringLiteral("B run by a build that writes no mark"));

  // A's mark readable by its owner alone, the views given as another user.
  bringBackARun();
  ASSERT_EQ(::chmod(QFile::encodeName(run + QLatin1Char('/') + mark).constData(), 0600), 0);
  for (const QString& reached : {folder, run}) {
    ASSERT_EQ(::chmod(QFile::encodeName(reached).constData(), 0755), 0);
  }
  QStringList boxes;
  views(false, [&](frmMain& a) {
    ASSERT_EQ(::chmod(QFile::encodeName(a.Context().OwnWorkFolder()).constData(), 0777), 0);
    const AsAnotherUser nobody;
    if (!nobody.set()) return;
    boxes = BoxesBeforeView(a, dynamic_cast<ui::ScriptedUserInterface&>(a.Context().ui()),
                            "mnuExploit_ResReso");
  });
  if (::geteuid() != 0) GTEST_SKIP() << "two users are needed: run as root to act as the user nobody";
  model::ResultsOrigin origin{model::ResultsDrawing::Unreadable, run + QLatin1Char('/') + mark,
                              QStringLiteral("root"), QStringLiteral("nobody"),
                              QStringLiteral("accès refusé")};
  EXPECT_EQ(boxes, QStringList{model::UnreadableMarkMessage(QStringLiteral("Decennale"), origin)});
}

// The sample opened from a folder the user can only read (and root too, where the file system
// keeps the immutable flag), and its first reach drawn as a user does it: "Profil en long...",
// the reach's check box ticked with a click and Space, "&Visu profil". A stand-in for the plotting
// program beside this one keeps the page and the curves it is given, read from its working
// folder.
class ProfileOfAReadOnlyNetwork : public FrmMainTest {
 protected:
  void SetUp() override {
    FrmMainTest::SetUp();
    networkFolder = folder + QStringLiteral("/partage");
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("partage")));
    ASSERT_TRUE(OpenTilleuls(networkFolder + QStringLiteral("/Tilleuls.mtf")));
    QFile plotter(folder + QStringLiteral("/trevanil"));
    ASSERT_TRUE(plotter.open(QIODevice::WriteOnly));
    // The page names its curve file "Prof.crb": found whatever the case of its name.
    plotter.write(("#!/bin/sh\ncat \"$1\" Prof.[Cc]rb > '" + drawn.toUtf8() + "'\n"));
    plotter.close();
    plotter.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    before = QDir(networkFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  }
  // Draws reach 1 with the network's folder unwritable; false when root can still write it.
  bool DrawTheFirstReach() {
    EXPECT_TRUE(QFile(networkFolder).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    const engines::testing_support::Unchangeable locked(networkFolder.toStdString());
    if (!locked.set() && ::geteuid() == 0) return false;
    bool shown = false;
    WhenShown<curves::frmProf>([&shown](curves::frmProf& dialog) {
      shown = true;
      auto* view = dialog.findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellRect(1, 1).center());
      QTest::keyClick(view, Qt::Key_Space);
      dialog.findChild<QPushButton*>(QStringLiteral("cmdVisu"))->click();
      if (dialog.isVisible()) dialog.close();
    });
    port.clear();
    window.Click("mnuOpt_Bief_Profil");
    EXPECT_TRUE(shown);
    EXPECT_EQ(QDir(networkFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    return true;
  }
  void TearDown() override {
    QFile(networkFolder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString networkFolder;
  QString drawn = dir.path() + QStringLiteral("/dessin.txt");
  QStringList before;
};

// The page and its curve file are written in the program's own work folder and drawn from there.
TEST_F(ProfileOfAReadOnlyNetwork, IsDrawnFromTheProgramsOwnFolder) {
  if (!DrawTheFirstReach()) GTEST_SKIP() << "the folder stays writable by root";
  EXPECT_TRUE(port.boxes().empty()) << port.boxes()[0].text.toStdString();
  QStringList lines;
  ASSERT_TRUE(core::ReadTextLines(drawn, lines));
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines[0], QStringLiteral("PAGE  \"A4\"  \"H\"  \"Profil en long\""));
  EXPECT_TRUE(lines.contains(QStringLiteral("'ZR_1'")));
  EXPECT_TRUE(QFile::exists(window.Context().OwnWorkFolder() + QStringLiteral("/Prof.Mst")));
}

// Where no folder of its own can be made either (a system's temporary folder that cannot be
// written), the box names the file and the cause, and nothing is handed to the plotting program.
TEST_F(ProfileOfAReadOnlyNetwork, NamesTheFileAndTheCauseWhereNoFolderCanBeWritten) {
  const QString temporary = folder + QStringLiteral("/temporaire");
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("temporaire")));
  ASSERT_TRUE(QFile(temporary).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
  bool done = false;
  {
    const engines::testing_support::Unchangeable locked(temporary.toStdString());
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.toUtf8());
    done = (locked.set() || ::geteuid() != 0) && DrawTheFirstReach();
    if (tmp.isNull()) {
      qunsetenv("TMPDIR");
    } else {
      qputenv("TMPDIR", tmp);
    }
  }
  QFile(temporary).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (!done) GTEST_SKIP() << "the folders stay writable by root";
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Profil en long"));
  EXPECT_EQ(port.boxes()[0].text,
            curves::ProfileNotWrittenText(networkFolder + QStringLiteral("/Prof.Crb"),
                                          QStringLiteral("accès refusé")));
  EXPECT_FALSE(QFile::exists(drawn));
}

// The curve views opened over a network in a folder the user may not write (and root neither, where
// the file system keeps the immutable flag): "&Visu rapide de courbe Quorel" on a curve file of the
// user's, then "&Visu" of the I(t) storm's editor, each drawn from the program's own work folder
// without a box, the network's folder left as it was.
TEST_F(ProfileOfAReadOnlyNetwork, TheCurveViewsToo) {
  const QString curves = folder + QStringLiteral("/apports.hys");
  {
    QFile file(curves);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("'Q1'\r\n         0       1.5\r\n        60       2.5\r\n");
  }
  ASSERT_TRUE(QFile(networkFolder).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
  QStringList drawings;
  {
    const engines::testing_support::Unchangeable locked(networkFolder.toStdString());
    if (!locked.set() && ::geteuid() == 0) GTEST_SKIP() << "the folder stays writable by root";
    port.clear();
    port.textAnswers.push_back(curves);
    WhenShown<tools::frmSelection>([&drawings](tools::frmSelection& list) {
      WhenShown([&drawings](QWidget* drawing) {
        drawings << QString::fromLatin1(drawing->metaObject()->className());
        drawing->close();
      });
      list.Command(QStringLiteral("mnSelection"))->trigger();
      list.Command(QStringLiteral("mnDessiner"))->trigger();
    });
    window.Document().Dispatch("mnuUtil_Trevanil");
    drawings << DrawANewSyntheticStorm(window);
    EXPECT_EQ(QDir(networkFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  }
  EXPECT_EQ(drawings.size(), 2);
  EXPECT_FALSE(drawings.contains(QString())) << drawings.join(u'|').toStdString();
  EXPECT_TRUE(port.boxes().empty()) << port.boxes()[0].text.toStdString();
}

// The reach list, the profile and the capacity map open from their menus over the sample.
TEST_F(FrmMainTest, ResultViewsOpenFromTheirMenus) {
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  const QString runFolder = OpenInItsRunFolder(path);
  ASSERT_FALSE(runFolder.isEmpty());
  core::ProgramContext& ctx = window.Context();
  QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/../engines/chain/expected/montana-storm/"
                             "Decennale_Tilleuls.sor"),
              runFolder + QStringLiteral("Decennale_Tilleuls.sor"));
  ASSERT_TRUE(MarkAsTheDrawingsRun(runFolder));
  const std::string before = canvas::SerializeDrawing(window.MDraw1());
  QString seen;
  const auto closeModal = [&seen](auto check) {
    WhenShown([&seen, check](QWidget* modal) {
      seen = modal->objectName();
      check(modal);
      modal->close();
    });
  };
  closeModal([](QWidget* w) {
    auto* list = qobject_cast<curves::frmBiefLst*>(w);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Grid().Text(1, 1), "1");
  });
  window.Click("mnuOpt_Bief_Old");
  EXPECT_EQ(seen, "frmBiefLst");
  closeModal([](QWidget* w) {
    auto* map = qobject_cast<curves::frmMapCapacite*>(w);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->windowTitle(), "Synthèse cartographique - Mode diagnostic");
    map->MDraw1().SetCurrentObject(map->MDraw1().FindAllByTag("Id", "C_HAUT").at(0));
    EXPECT_EQ(map->MDraw1().Tag("Taux"), "   46.82");
  });
  window.Click("mnuExploit_ResCarto");
  EXPECT_TRUE(port.boxes().empty());
  EXPECT_EQ(seen, "frmMapCapacite");
  closeModal([](QWidget* w) {
    auto* profile = qobject_cast<curves::frmProf*>(w);
    ASSERT_NE(profile, nullptr);
    profile->Grid().SetText(1, 1, "1");
    EXPECT_TRUE(profile->cmdVisu_Click());
  });
  port.clear();
  window.Click("mnuOpt_Bief_Profil");
  EXPECT_EQ(seen, "frmProf");
  // The page goes to the plotting program as "Trevanil.Mst" in the program's own work folder (no
  // trevanil in this test's folder).
  EXPECT_TRUE(QFile::exists(ctx.OwnWorkFolder() + QStringLiteral("/Trevanil.Mst")));
  EXPECT_EQ(canvas::SerializeDrawing(window.MDraw1()), before);
  window.close();
}

// A class of the colour scale that the settings file holds beyond its type, or without a number,
// is named in a box with the value taken, and the map is drawn whole with its legend.
TEST_F(FrmMainTest, TheCapacityMapNamesAScaleValueItHoldsAndDrawsItsLegend) {
  const QString runFolder = OpenInItsRunFolder(folder + QStringLiteral("/Tilleuls.mtf"));
  ASSERT_FALSE(runFolder.isEmpty());
  ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/../engines/chain/expected/"
                                         "montana-storm/Decennale_Tilleuls.sor"),
                          runFolder + QStringLiteral("Decennale_Tilleuls.sor")));
  ASSERT_TRUE(MarkAsTheDrawingsRun(runFolder));
  const QString ini = window.Context().settingsFile;
  const struct {
    const char* key;
    const char* value;
    const char* taken;
  } cases[] = {
      {"Co2", "48870,99999", "48870,32767"},
      {"Co2", "48870,-40000", "48870,-32768"},
      {"Co1", "abc,xyz", "0,0"},
      {"Co3", "1e12,80", "2147483647,80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(core::IniWrite(QStringLiteral("Co Echelle"), QString::fromUtf8(c.key),
                               QString::fromUtf8(c.value), ini));
    bool shown = false;
    WhenShown<curves::frmMapCapacite>([&](curves::frmMapCapacite& map) {
      shown = true;
      EXPECT_EQ(map.Map().legendBoxes.size(), 5u);
      canvas::Canvas& drawn = map.MDraw1();
      const canvas::Handle h = drawn.FindAllByTag("Id", "C_HAUT").at(0);
      EXPECT_EQ(drawn.TagOf(h, "Taux"), "   46.82");
      map.close();
    });
    port.clear();
    window.Click("mnuExploit_ResCarto");
    EXPECT_TRUE(shown);
    QStringList boxes;
    for (const auto& r : port.boxes()) boxes << r.text;
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Valeur inutilisable dans la section [Co Echelle] "
                                                "du fichier ") +
                                 ini + QStringLiteral(" :\r\n") + QString::fromUtf8(c.key) +
                                 QStringLiteral("=") + QString::fromUtf8(c.value) +
                                 QStringLiteral(" : ") + QString::fromUtf8(c.taken) +
                                 QStringLiteral(" retenu")});
  }
  window.close();
}

// Elements renamed in their dialogs, an open channel among them, and names with accents: the
// model files, the engines' tables and every result view name and find the same element. The
// sample's middle collector is made an open channel of a library section; the user renames it
// "Fossé_Nord" (the dialog then reminds of the identifiers, which the user leaves alone), the
// last collector "C_Prés_Straße", the first "C_PRÉS_STRASSE" (another name for the engines, whose
// code page has no capital ß), a catchment "BV_Prés" and its outlet "Ex_Prés", and runs the
// scenario.
TEST_F(FrmMainTest, RenamedAndAccentedElementsKeepTheirResultsInEveryView) {
  ASSERT_TRUE(CopyTheEngines());
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(OpenTilleuls(path));
  core::ProgramContext& ctx = window.Context();
  canvas::Canvas& net = window.MDraw1();
  const auto byId = [&net](const char* id) { return net.FindAllByTag("Id", id).at(0); };
  const canvas::Handle channel = byId("C_ECOLE");
  const canvas::Handle accented = byId("C_AVAL");
  const canvas::Handle upper = byId("C_HAUT");
  const canvas::Handle catchment = byId("BV_SUD");
  const canvas::Handle outlet = byId("EX_SUD");
  net.SetCurrentObject(channel);
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"iName", "7"}, {"IdSect", "TRAP"}, {"Kmin", "30"}, {"Largeur", "10"}, {"Kmaj", "15"}})
    net.SetTag(key, value);
  net.SetCurrentObject(net.FindAllByTag("iName", "100").at(0));  // the reach through it
  ASSERT_EQ(net.Tag("IdColl2"), "C_ECOLE");
  net.SetTag("InameColl2", "7");
  net.SetCurrentObject(canvas::kTemplate);
  net.AddPrimitive(canvas::ObjectType::Ellipse, {0, 0, 10, 10});
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"Id", "TRAP"}, {"iName", "101"}, {"iGroup", "-1"}, {"NbPt", "4"}, {"X1", "2"},
           {"X2", "4"}, {"X3", "6"}, {"X4", "10"}, {"Y1", "0"}, {"Y2", "0.5"}, {"Y3", "1"}, {"Y4", "2"}})
    net.SetTag(key, value);

  // The element editor on the chosen element; the name typed over row 1, then Ok.
  const toolbar::Band* band = window.Bar().FindBand(QStringLiteral("DisplayManagerBand"));
  QAction* editor = nullptr;
  for (int i = 0; i < static_cast<int>(band->tools.size()); ++i)
    if (band->tools[static_cast<std::size_t>(i)].name == QStringLiteral("MDEDIT1"))
      editor = window.ToolbarView().ToolAction(band->name, i);
  ASSERT_NE(editor, nullptr);
  const auto rename = [&](canvas::Handle element, const QString& name) {
    bool shown = false;
    WhenShown<elements::PropertyDialog>([&](elements::PropertyDialog& dialog) {
      shown = true;
      QWidget& grid = dialog.GridView();
      QTest::keyClick(&grid, Qt::Key_Up);
      for (const QChar c : name + QLatin1Char('\r')) {
        QWidget* target = &grid;
        for (QLineEdit* edit : grid.findChildren<QLineEdit*>())
          if (edit->isVisible()) target = edit;
        const int key = c == u'\r' ? int(Qt::Key_Return) : c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'\r' ? QString() : QString(c));
        QApplication::sendEvent(target, &press);
      }
      QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton);
    });
    net.SelectNone();
    net.SetCurrentObject(element);
    net.SetSelected(true);
    ctx.currentElement = element;
    editor->trigger();
    EXPECT_TRUE(shown) << name.toStdString();
    QTest::keyClick(window.Canvas().viewport(), Qt::Key_Escape);
  };
  port.clear();
  rename(channel, QStringLiteral("Fossé_Nord"));
  const QString reminder = QStringLiteral("Le collecteur ouvert est renommé : les déversoirs et les bassins qui le désignent prennent son nouveau nom.");
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].text, reminder);
  rename(accented, QStringLiteral("C_Prés_Straße"));
  rename(upper, QStringLiteral("C_PRÉS_STRASSE"));
  rename(catchment, QStringLiteral("BV_Prés"));
  rename(outlet, QStringLiteral("Ex_Prés"));
  EXPECT_EQ(net.TagOf(channel, "libell"), "Fossé_Nord");
  EXPECT_EQ(net.TagOf(channel, "Id"), "C_ECOLE");
  EXPECT_EQ(net.TagOf(accented, "libell"), "C_Prés_Straße");
  EXPECT_EQ(net.TagOf(upper, "libell"), "C_PRÉS_STRASSE");
  EXPECT_EQ(port.boxes().size(), 1u) << port.boxes().back().text.toStdString();
  EXPECT_EQ(net.TagOf(catchment, "libell"), "BV_Prés");
  EXPECT_EQ(net.TagOf(outlet, "libell"), "Ex_Prés");

  port.clear();
  window.MenuAction("mnuScn_ModeleRun")->trigger();
  const QString run = folder + QStringLiteral("/Decennale/");
  const QString prefix = run + QStringLiteral("Decennale_Tilleuls");
  QStringList runLog;
  ASSERT_TRUE(core::ReadTextLines(prefix + ".msg", runLog));
  ASSERT_TRUE(runLog.contains(QStringLiteral("Exécution réussie (Quav).")))
      << runLog.join('\n').toStdString();
  // The element list names each element as its dialog left it (Windows-1252, right-aligned).
  QStringList list;
  ASSERT_TRUE(core::ReadTextLines(prefix + ".LI1", list));
  const auto listed = [&list](const QString& name) {
    for (const QString& line : list)
      if (line.mid(5, 20) == name.rightJustified(20)) return true;
    return false;
  };
  for (const char* name : {"Fossé_Nord", "C_Prés_Straße", "C_PRÉS_STRASSE", "BV_Prés", "Ex_Prés"})
    EXPECT_TRUE(listed(QString::fromUtf8(name))) << name << "\n" << list.join('\n').toStdString();
  EXPECT_FALSE(listed(QStringLiteral("C_ECOLE")));
  // The engines' tables under the names upper-cased as the front end does.
  QStringList sor;
  ASSERT_TRUE(core::ReadTextLines(prefix + ".sor", sor));
  // The fill rate of a row: maximum upstream discharge over capacity, in percent.
  const auto rate = [&sor](const QString& name) {
    for (const QString& line : sor) {
      const QString text = core::TrimBlanks(line.mid(1));
      if (!line.startsWith(QLatin1Char('"')) || text.left(16).trimmed() != name) continue;
      const QStringList f = text.mid(16).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      return f.size() > 3 ? 100.0 * f[1].toDouble() / f[3].toDouble() : -1.0;
    }
    return -1.0;
  };
  const std::pair<const char*, QString> rows[] = {{"C_ECOLE", QStringLiteral("FOSSÉ_NORD")},
                                                  {"C_AVAL", QStringLiteral("C_PRÉS_STRAßE")},
                                                  {"C_HAUT", QStringLiteral("C_PRÉS_STRASSE")}};
  for (const auto& [id, name] : rows) EXPECT_GT(rate(name), 0.0) << sor.join('\n').toStdString();

  // The capacity map gives each renamed collector the fill rate of its own row, colours it by that
  // rate and names it in its tip.
  QStringList tips;
  bool mapShown = false;
  window.Document().DropDown("mnuExploitation");
  WhenShown<curves::frmMapCapacite>([&](curves::frmMapCapacite& map) {
    mapShown = true;
    canvas::Canvas& drawn = map.MDraw1();
    for (const auto& [id, name] : rows) {
      SCOPED_TRACE(id);
      const canvas::Handle h = drawn.FindAllByTag("Id", id).at(0);
      const std::string taux = drawn.TagOf(h, "Taux");
      EXPECT_FALSE(core::TrimBlanks(QString::fromStdString(taux)).isEmpty());
      const double taken = std::atof(taux.c_str());
      EXPECT_NEAR(taken, rate(name), 0.01);
      EXPECT_EQ(drawn.Find(h)->attributes.lineColour,
                static_cast<canvas::Colour>(curves::CoDeSaturation(taken, map.Map().scale.colours,
                                                                   map.Map().scale.bounds)));
      tips << map.Map().TipText(h).value_or(QString());
    }
    map.close();
  });
  window.Click("mnuExploit_ResCarto");
  ASSERT_TRUE(mapShown);
  ASSERT_EQ(tips.size(), 3);
  EXPECT_TRUE(tips[0].startsWith(QStringLiteral("Désignation = Fossé_Nord\r\nTaux de remplissage (%) = ")));
  EXPECT_TRUE(tips[1].startsWith(QStringLiteral("Désignation = C_Prés_Straße\r\nTaux de remplissage (%) = ")));
  EXPECT_TRUE(tips[2].startsWith(QStringLiteral("Désignation = C_PRÉS_STRASSE\r\nTaux de remplissage (%) = ")));

  // The result tables as the menu shows them.
  window.Document().DropDown("mnuExploitation");
  port.clear();
  window.Document().Dispatch("mnuExploit_ResReso");
  ASSERT_EQ(port.recorded.size(), 1u);
  EXPECT_TRUE(port.recorded[0].text.contains(QStringLiteral("FOSSÉ_NORD")));
  EXPECT_TRUE(port.recorded[0].text.contains(QStringLiteral("C_PRÉS_STRAßE")));
  port.clear();
  window.Document().Dispatch("mnuExploit_ResBV");
  ASSERT_EQ(port.recorded.size(), 1u);
  EXPECT_TRUE(port.recorded[0].text.contains(QStringLiteral("  BV_PRÉS ")));
  EXPECT_TRUE(port.recorded[0].text.contains(QStringLiteral("  EX_PRÉS ")));

  // The curve list of the runoff hydrographs offers the outlet under its name.
  QStringList offered;
  WhenShown<tools::frmSelection>([&](tools::frmSelection& choice) {
    for (int r = 1; r <= choice.Grid().MaxRows(); ++r) offered << choice.Grid().Text(1, r);
    choice.close();
  });
  window.Document().Dispatch("mnuExploit_ResHys");
  EXPECT_TRUE(offered.contains(QStringLiteral("EX_PRÉS"))) << offered.join(' ').toStdString();

  // The profile of the reach finds its three collectors, the renamed ones included.
  port.clear();
  WhenShown<curves::frmProf>([&](curves::frmProf& profile) {
    profile.Grid().SetText(1, 1, "1");
    EXPECT_TRUE(profile.cmdVisu_Click());
    profile.close();
  });
  window.Click("mnuOpt_Bief_Profil");
  QStringList curvesOfProfile;
  ASSERT_TRUE(core::ReadTextLines(ctx.OwnWorkFolder() + QStringLiteral("/Prof.Crb"), curvesOfProfile));
  const qsizetype invert = curvesOfProfile.indexOf(QStringLiteral("'ZR_1'"));
  ASSERT_GE(invert, 0);
  EXPECT_EQ(curvesOfProfile.indexOf(QStringLiteral("'ZV_1'")), invert + 7) << "two points a collector";
  window.close();
}

// The files the result views write under fixed names (the profile's curves and page, the page copy
// the plotting program draws and the routed hydrographs' copy, all in the program's own work
// folder) are the program's work files: "&Quitter" deletes them; a file of such a name the user
// had in the run folder is neither written nor deleted.
TEST_F(FrmMainTest, QuittingRemovesTheWorkFilesOfTheResultViews) {
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  const QString run = OpenInItsRunFolder(path);
  ASSERT_FALSE(run.isEmpty());
  core::ProgramContext& ctx = window.Context();
  for (const char* result : {"Decennale_Tilleuls.sor", "Decennale_Tilleuls.deb"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/../engines/chain/expected/montana-storm/") +
                                QLatin1String(result),
                            run + QLatin1String(result)));
  ASSERT_TRUE(WriteUsersFile(run + QStringLiteral("Prof.Crb")));
  WhenShown<curves::frmProf>([](curves::frmProf& shown) {
    curves::frmProf* profile = &shown;
    profile->Grid().SetText(1, 1, "1");
    EXPECT_TRUE(profile->cmdVisu_Click());
    profile->close();
  });
  window.Click("mnuOpt_Bief_Profil");
  // The routed hydrographs' list closed without a choice.
  WhenShown([](QWidget* list) { list->close(); });
  window.Document().DropDown("mnuExploitation");
  window.Click("mnuExploit_ResDeb");
  const QString own = ctx.OwnWorkFolder() + QLatin1Char('/');
  const QStringList work{"Trevanil.Mst", "Prof.Mst", "Prof.Crb", "crb.Deb"};
  for (const QString& name : work) ASSERT_TRUE(QFile::exists(own + name)) << name.toStdString();
  QStringList users;
  ASSERT_TRUE(core::ReadTextLines(run + QStringLiteral("Prof.Crb"), users));
  EXPECT_EQ(users, QStringList{"le fichier de l'utilisateur"});

  port.clear();
  port.messageAnswers = {ui::MessageAnswer::No};
  window.Click("mnuFile_Quit");
  EXPECT_TRUE(ctx.quitAsked);
  for (const QString& name : work) EXPECT_FALSE(QFile::exists(own + name)) << name.toStdString();
  for (const char* kept : {"Prof.Crb", "Decennale_Tilleuls.sor", "Decennale_Tilleuls.deb"})
    EXPECT_TRUE(QFile::exists(run + QLatin1String(kept))) << kept;
  EXPECT_TRUE(QFile::exists(path));
}

// The curve windows write their curves and page under fixed names beside the page copy ("xy.crb",
// "xy.mst") in the program's own work folder: a file of such a name the user has in the run folder
// is left as it was, and "&Quitter" deletes them.
TEST_F(FrmMainTest, QuittingRemovesTheWorkFilesOfTheCurveWindows) {
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  const QString run = OpenInItsRunFolder(path);
  ASSERT_FALSE(run.isEmpty());
  core::ProgramContext& ctx = window.Context();
  ASSERT_TRUE(WriteUsersFile(run + QStringLiteral("xy.mst")));
  ASSERT_FALSE(DrawANewSyntheticStorm(window).isEmpty());
  const QString own = ctx.OwnWorkFolder() + QLatin1Char('/');
  for (const char* name : {"xy.crb", "xy.mst", "Trevanil.Mst"}) {
    ASSERT_TRUE(QFile::exists(own + QLatin1String(name))) << name;
    if (std::string(name) != "xy.mst") {
      EXPECT_FALSE(QFile::exists(run + QLatin1String(name))) << name;
    }
  }
  const auto users = [&run] {
    QFile file(run + QStringLiteral("xy.mst"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  EXPECT_EQ(users(), QByteArray("le fichier de l'utilisateur\r\n"));

  port.clear();
  port.messageAnswers = {ui::MessageAnswer::No};
  window.Click("mnuFile_Quit");
  EXPECT_TRUE(ctx.quitAsked);
  for (const char* name : {"xy.crb", "xy.mst", "Trevanil.Mst"})
    EXPECT_FALSE(QFile::exists(own + QLatin1String(name))) << name;
  EXPECT_EQ(users(), QByteArray("le fichier de l'utilisateur\r\n"));
}

TEST_F(FrmMainTest, TheCapacityMapLeavesTheSavedZoomOfTheNetworkAsItWas) {
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  const QString runFolder = OpenInItsRunFolder(path);
  ASSERT_FALSE(runFolder.isEmpty());
  QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/../engines/chain/expected/montana-storm/"
                             "Decennale_Tilleuls.sor"),
              runFolder + QStringLiteral("Decennale_Tilleuls.sor"));
  const auto savedZoom = [&] {
    window.Click("mnuFile_Save");
    canvas::Canvas saved;
    canvas::ReadDrawingFile(saved, std::filesystem::path(path.toStdString()), canvas::LoadMode::Replace);
    saved.SetCurrentObject(network::FindHandleByTwoTags(saved, "iGroup", "-1", "Id", "ZoomFactors"));
    return saved.Tag("zZoom");
  };
  const std::string before = savedZoom();
  ASSERT_FALSE(before.empty());
  bool shown = false;
  WhenShown([&shown](QWidget* map) {
    shown = map->objectName() == QStringLiteral("frmMapCapacite");
    map->close();
  });
  window.Click("mnuExploit_ResCarto");
  EXPECT_TRUE(shown);
  EXPECT_EQ(savedZoom(), before);
  window.close();
}

}  // namespace
}  // namespace ombreval::mainwindow
