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
  // gives, beside them, as a run of it leaves it.
  bool MarkAsTheDrawingsRun(const QString& runFolder) {
    core::ProgramContext& ctx = window.Context();
    const QString model = ctx.activeScenarioId + QLatin1Char('_') + ctx.networkBaseName;
    const QString mark = model::DrawingModelMark(window.MDraw1(), ctx, model);
    return !mark.isEmpty() &&
           core::WriteRunFile(runFolder + QLatin1Char('/') + model + model::kModelMarkExtension, {mark});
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
