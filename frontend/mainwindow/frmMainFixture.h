// The main window's tests, offscreen: the window loaded over a folder of its own with the default
// settings file, its boxes and dialogs answered through the scripted user-interface port.
#pragma once

#include "mainwindow/frmMain.h"
#include "mainwindow/frmApropos.h"
#include "mainwindow/frmPreference.h"
#include "curves/trevanil/TrevanilWindow.h"
#include "curves/windows/ResultWindows.h"
#include "elements/PropertyDialog.h"
#include "grid/GridGestures.h"
#include "grid/GridWidget.h"
#include "platform/grid/DialogGestures.h"
#include "platform/toolbar/ToolbarWidget.h"

#include "canvas/drawing_file.h"
#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "model/ModelMark.h"
#include "network/ElementLookups.h"
#include "network/TagQueries.h"
#include "platform/ui/MessageWindowDialog.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "core/parameters/NetworkParameters.h"
#include "rain/ScenarioWindows.h"
#include "rain/RainWindows.h"
#include "rain/StormEditorWindows.h"
#include "rain/StormLists.h"
#include "tools/ColumnMapWindow.h"
#include "tools/SelectionWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace ombreval::mainwindow::fixture {

using gestures::WhenShown;

// Counts the paint events of the widgets it watches.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The five result views of the "Exploitation" menu.
inline constexpr const char* kResultViews[] = {"mnuExploit_ResHys", "mnuExploit_ResDeb",
                                               "mnuExploit_ResBV", "mnuExploit_ResReso",
                                               "mnuExploit_ResCarto"};

// The texts of the boxes a window shows before the result view of `item` comes, the view closed
// as soon as it comes (the tables go to the listing window, after the boxes).
inline QStringList BoxesBeforeView(frmMain& window, ui::ScriptedUserInterface& port,
                                   const char* item) {
  port.clear();
  std::optional<std::size_t> atView;
  {
    const gestures::ModalWatch views([&](QWidget*) {
      if (!atView) atView = port.boxes().size();
    });
    window.Document().DropDown("mnuExploitation");
    EXPECT_TRUE(window.Document().Menus().Enabled(item)) << item;
    window.Click(item);
  }
  std::size_t boxes = 0;
  for (const ui::RecordedInteraction& r : port.recorded) {
    if (r.kind == ui::RecordedKind::Listing && !atView) atView = boxes;
    if (r.kind == ui::RecordedKind::MessageBox) ++boxes;
  }
  EXPECT_TRUE(atView.has_value()) << item << ": no view";
  QStringList texts;
  for (const auto& box : port.boxes()) texts << box.text;
  return texts.mid(0, static_cast<int>(atView.value_or(0)));
}

class FrmMainTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "frmmain_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    folder = dir.path();
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), folder + "/ombreval.ini"));
    QFile(folder + "/ombreval.ini").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    window.Context().setUi(port);
    ASSERT_TRUE(window.Load(folder, QStringLiteral("ombreval"), {}));
  }

 protected:
  // The montana-storm sample copied to path and opened in the shown window, its run folder made
  // the working folder as "Exploitation" does; that folder with a closing "/", empty on failure.
  QString OpenInItsRunFolder(const QString& path) {
    if (!OpenTilleuls(path)) return {};
    window.Document().DropDown("mnuExploitation");
    return window.Context().workingFolder + QLatin1Char('/');
  }
  // The montana-storm sample copied to path, writable, and opened in the shown window.
  bool OpenTilleuls(const QString& path) {
    if (!QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/montana-storm/Tilleuls.mtf"), path))
      return false;
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    window.Document().pOpenMdFile(true, path);
    return true;
  }
  // Results copied into the run folder made the drawing's own: the mark of the model the drawing
  // gives, vouching for them, beside them, as a run of it leaves it.
  bool MarkAsTheDrawingsRun(const QString& runFolder) {
    core::ProgramContext& ctx = window.Context();
    const QString model = ctx.activeScenarioId + QLatin1Char('_') + ctx.networkBaseName;
    const QString mark = model::DrawingModelMark(window.MDraw1(), ctx, model);
    QStringList results;
    for (const char* extension : {".Hys", ".BV", ".Lim", ".Sor", ".Deb"})
      results << model + QLatin1String(extension);
    return !mark.isEmpty() && model::WriteResultsMark(runFolder, model, mark, results);
  }
  // The engines beside the program, so that a run from the menus computes.
  bool CopyTheEngines() {
    return QFile::copy(QStringLiteral(RUXENTA_EXE), folder + "/ruxenta") &&
           QFile::copy(QStringLiteral(QUAV_EXE), folder + "/quav");
  }
  // A file of the user's own, under a name the program also writes.
  static bool WriteUsersFile(const QString& path) {
    QFile users(path);
    return users.open(QIODevice::WriteOnly) && users.write("le fichier de l'utilisateur\r\n") > 0;
  }

  QTemporaryDir dir;
  QString folder;
  ui::ScriptedUserInterface port;
  frmMain window;
};

}  // namespace ombreval::mainwindow::fixture
