// The main window of the front end: the network canvas over the one canvas model it owns with the
// program context, a scratch model `MDraw2` for pictures drawn aside, the menu bar built from the
// menu tree, the status bar (panels "pnlStatus", "pnlProgress", "sbrXY", "sbrSCN") and the tag
// tooltip box. What it does with them lives in NetworkDocument; this window only shows it and
// hands it the user's gestures.
#pragma once

#include "canvas/canvas.h"
#include "canvasview/CanvasWidget.h"
#include "core/context/ProgramContext.h"
#include "core/resources/ResourceLibrary.h"
#include "mainwindow/DrawingEditor.h"
#include "mainwindow/DrawingForms.h"
#include "mainwindow/ExploitationMenu.h"
#include "mainwindow/TextExportMenu.h"
#include "mainwindow/ImportMenu.h"
#include "mainwindow/UtilMenus.h"
#include "mainwindow/DrawingMenus.h"
#include "mainwindow/NetworkDocument.h"
#include "mainwindow/ScenarioMenu.h"
#include "platform/toolbar/ToolbarModel.h"
#include "platform/ui/QtUserInterface.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace ombreval::elements {
class AllElementsWindow;
}

namespace ombreval::toolbar {
class ToolbarWidget;
}

namespace ombreval::statusbar {
class StatusBarWidget;
}

namespace ombreval::mainwindow {

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // The load: false when the program must end at once (its box has been shown).
  bool Load(const QString& programFolder, const QString& programName,
            const QStringList& commandLine);

  NetworkDocument& Document() { return *document_; }
  // True once the first activation after the load has run (the start-up settings applied, a
  // network named on the command line opened): until then the window takes no command.
  bool FirstActivated() const { return firstActivated_; }
  core::ProgramContext& Context() { return ctx_; }
  canvas::Canvas& MDraw1() { return model_; }
  canvas::Canvas& MDraw2() { return scratch_; }
  canvasview::CanvasWidget& Canvas() { return *canvas_; }
  ui::QtUserInterface& UserInterface() { return ui_; }

  // The action of a menu entry by control name (its menu's action for a menu); null when none.
  QAction* MenuAction(const std::string& name) const;
  QMenu* Menu(const std::string& name) const;
  // Fills and sizes the tooltip box `Text1` from the tags of the canvas's current object.
  void mTag2InfoBulle();
  // Runs a menu command as a click would.
  void Click(const std::string& name);

  // The label showing a panel of the status bar ("pnlStatus", "pnlProgress", "sbrXY", "sbrSCN").
  QLabel* Panel(const QString& key) const;
  QPlainTextEdit* TooltipBox() const { return text1_; }

  // The drawing editor: the toolbar `barMain` and the canvas's gestures and keys.
  DrawingEditor& Editor() { return *editor_; }
  toolbar::ToolbarModel& Bar() { return bar_; }
  toolbar::ToolbarWidget& ToolbarView() { return *toolbar_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenus();
  void BuildStatusBar();
  void ApplyDocument();
  void ApplyRecentFiles();
  void FirstActivation();
  void ShowPointer(double x, double y);
  void RegisterWindowCommands();
  // Shows a curve file as a page of curves in the plotting program, and waits for it.
  void ShowCurves(const QString& curveFile);
  // frmMainEditing.cpp: the toolbar and the editor wired to the canvas.
  void SetUpDrawingEditor();
  void SetUpDrawingDialogs();
  // frmMainResults.cpp: the reach list, the profile and the capacity map.
  void SetUpResultViews();
  void ApplyTooltip();
  void SaveToolbarPosition();

  canvas::Canvas model_;
  canvas::Canvas scratch_;
  ui::QtUserInterface ui_;
  core::ProgramContext ctx_;
  resources::CResDll resourceDll_;
  canvasview::CanvasWidget* canvas_ = nullptr;
  std::unique_ptr<NetworkDocument> document_;
  std::unique_ptr<EngineModelRuns> modelRuns_;
  std::unique_ptr<ScenarioMenu> scenarioMenu_;
  std::unique_ptr<ExploitationMenu> exploitationMenu_;
  std::unique_ptr<TextExportMenu> textExportMenu_;
  std::unique_ptr<ImportMenu> importMenu_;
  std::unique_ptr<UtilMenus> utilMenus_;
  std::unique_ptr<DrawingMenus> drawingMenus_;
  std::map<std::string, QAction*> actions_;
  std::map<std::string, QMenu*> menus_;
  // The menu holding each item that has a shortcut, by the item's key sequence.
  std::vector<std::pair<QKeySequence, std::string>> shortcutMenus_;
  std::vector<QAction*> recentActions_;
  statusbar::StatusBarWidget* sbrStatus_ = nullptr;
  QPlainTextEdit* text1_ = nullptr;
  toolbar::ToolbarModel bar_;
  toolbar::ToolbarWidget* toolbar_ = nullptr;
  std::unique_ptr<DrawingEditor> editor_;
  std::unique_ptr<CalibrationForm> calibrationForm_;
  QPointer<elements::AllElementsWindow> allElementsWindow_;  // frmEdit while it is open
  QDialog* calibrationDialog_ = nullptr;
  bool firstActivationDone_ = false;
  bool firstActivated_ = false;
  bool loaded_ = false;
  bool closing_ = false;
};

}  // namespace ombreval::mainwindow
