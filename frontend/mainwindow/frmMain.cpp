#include "mainwindow/frmMain.h"

#include "core/text/StringConversions.h"
#include "curves/trevanil/QuickViewerWindow.h"
#include "elements/ElementWindows.h"
#include "rain/ScenarioWindows.h"
#include "tools/SelectionWindow.h"
#include "tools/ColumnMapWindow.h"
#include "tools/TagToolWindows.h"
#include "rain/PluImportDialog.h"
#include "rain/RainWindows.h"
#include "rain/StormEditorWindows.h"
#include "curves/trevanil/TrevanilWindow.h"

#include "core/files/ErrorReport.h"
#include "core/messages/TagMessageLocate.h"
#include "core/system/SystemServices.h"
#include "mainwindow/CoherenceChecks.h"
#include "mainwindow/MaintenanceMenu.h"
#include "mainwindow/MergeMenu.h"
#include "mainwindow/frmApropos.h"
#include "mainwindow/FileExportMenu.h"
#include "mainwindow/frmImpfileDlg.h"
#include "mainwindow/frmPreference.h"
#include "mainwindow/MenuTree.h"
#include "mainwindow/QuickCurveView.h"
#include "platform/statusbar/StatusBarWidget.h"
#include "network/CoordinateTransform.h"
#include "network/number_text.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

#include <cmath>

namespace ombreval::mainwindow {
namespace {

using core::Q;

// How long the logo of the start-up stays in sight, in milliseconds.
constexpr int kLogoInSight = 1500;

// Twips of the window's design at 15 to the pixel.
constexpr int Px(int twips) { return twips / 15; }

}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), ui_(this), ctx_(ui_) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Ombreval"));
  canvas_ = new canvasview::CanvasWidget(model_, this);
  canvas_->setObjectName(QStringLiteral("MDraw1"));
  setCentralWidget(canvas_);
  document_ = std::make_unique<NetworkDocument>(ctx_, canvas_->View(), resourceDll_);
  document_->changed = [this] { ApplyDocument(); };
  document_->processEvents = [] { QCoreApplication::processEvents(); };
  RegisterWindowCommands();
  // The element windows: the property window of each kind, opened by the element editing, and
  // the collector-section library of the Option menu.
  elements::RegisterElementWindows(ctx_, model_, this);
  document_->AddCommand("mnuOpt_SecOpn", [this] {
    elements::ShowSectionLibrary(ctx_, model_, this,
                                 elements::SectionCurveEditor(ctx_, model_, this));
    ApplyDocument();
  });
  // The quick curve viewer of the Util menu; it proposes the file it showed last.
  document_->AddCommand("mnuUtil_Trevanil", [this, last = QString()]() mutable {
    const QString file = AskQuickViewFile(ctx_, last);
    if (!file.isEmpty()) curves::ShowQuickViewer(ctx_, file, this);
  });
  // The rain libraries of the rain menu.
  document_->AddCommand("mnuPlu_Lst", [this] {
    ctx_.currentAction.clear();
    rain::ShowRainList(ctx_, model_, this);
  });
  const std::pair<const char*, int> storms[] = {{"mnuPlu_Proj_Caquot", 104},
                                                 {"mnuPlu_Proj_1Tri", 105},
                                                 {"mnuPlu_Proj_2Tri", 106},
                                                 {"mnuPlu_Proj_Synth", 107}};
  for (const auto& [command, kind] : storms) {
    document_->AddCommand(command, [this, kind = kind] {
      rain::ShowStormList(ctx_, model_, kind, this);
      ApplyDocument();
    });
  }
  rain::StormEditors()[104] = [this] { rain::ShowCaquot(ctx_, model_, this); };
  // The simple-triangle, double-triangle and I(t) editors; the I(t) curve in the drawing window.
  rain::RegisterStormEditors(ctx_, model_, this, [this](QWidget* owner) {
    curves::Trevanil32 window(ctx_, owner);
    window.exec();
  });
  document_->gaugeEventsWindow = [this] {
    rain::ShowGaugeEvents(ctx_, model_, this, [this](QWidget* owner) {
      curves::Trevanil32 window(ctx_, owner);
      window.exec();
    });
    ApplyDocument();
  };
  document_->outsideRainWindow = [this] {
    rain::ShowPluImport(ctx_, model_, this);
    ApplyDocument();
  };
  document_->AddCommand("mnuPlu_Real_Radar", [this] {
    rain::ShowRadarEvents(ctx_, model_, this);
    ApplyDocument();
  });
  document_->AddCommand("mnuPlu_Proj_Montana", [this] {
    rain::ShowMontana(ctx_, model_, this);
    ApplyDocument();
  });
  // The scenarios: their list and parameters, the choice of the active one, and the copy of
  // data records into another network file.
  document_->AddCommand("mnuScn_Edit", [this] {
    if (NoNetworkOpen(*document_)) return;
    rain::ShowScenarioList(ctx_, model_, this);
    // The active scenario may have been renamed there: the status panel shows its new name.
    document_->ReadActiveScenario();
    ApplyDocument();
  });
  document_->AddCommand("mnuScn_Select", [this] {
    if (NoNetworkOpen(*document_)) return;
    const canvasview::PointF origin = canvas_->View().Settings().viewOrigin;
    rain::ShowScenarioChoice(ctx_, model_, {origin.x, origin.y}, [this](const QString& text) {
      statusbar::StatusBarModel& bar = document_->StatusBar().Bar();
      bar.SetVisible(QStringLiteral("sbrSCN"), true);
      bar.SetText(QStringLiteral("sbrSCN"), text);
    }, this);
    ApplyDocument();
  });
  document_->AddCommand("mnuUtil_ImportObjAlpha", [this] {
    rain::ShowExportObjAlpha(ctx_, model_, scratch_, this);
  });

  BuildMenus();
  BuildStatusBar();

  text1_ = new QPlainTextEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setReadOnly(true);
  text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The box is sized to its text: no scroll bar takes its room.
  text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text1_->setGeometry(0, 0, Px(1600), Px(500));
  // It stands beside the pointer: a pointer moved quickly onto it still moves over the canvas
  // beneath, so the bubble keeps following the elements under it.
  text1_->setAttribute(Qt::WA_TransparentForMouseEvents);
  text1_->hide();

  connect(canvas_, &canvasview::CanvasWidget::filesDropped, this,
          [this](const QStringList& paths) {
            if (!paths.isEmpty()) document_->OpenAnewMdFile(paths.first());
            ApplyDocument();
          });
  resize(1200, 800);
}

frmMain::~frmMain() {
  rain::StormEditors().erase(104);
  rain::UnregisterStormEditors();
  document_->changed = nullptr;
  ui_.setStatusHandlers(nullptr, nullptr);
  // The status bar shows the document's panels: it goes before the document does.
  delete sbrStatus_;
  sbrStatus_ = nullptr;
}

bool frmMain::Load(const QString& programFolder, const QString& programName,
                   const QStringList& commandLine) {
  if (!document_->Load(programFolder, programName, commandLine)) return false;
  SetUpDrawingEditor();
  statusBar()->hide();
  loaded_ = true;
  ApplyDocument();
  return true;
}

void frmMain::RegisterWindowCommands() {
  modelRuns_ = std::make_unique<EngineModelRuns>(*document_);
  scenarioMenu_ = std::make_unique<ScenarioMenu>(*document_, *modelRuns_);
  exploitationMenu_ = std::make_unique<ExploitationMenu>(
      *document_, [this](const QString& file) { ShowCurves(file); });
  textExportMenu_ = std::make_unique<TextExportMenu>(
      *document_, [this] { tools::frmSelection::Choose(ctx_, this); });
  importMenu_ = std::make_unique<ImportMenu>(
      *document_, [this](tools::ColumnMapKind kind) { tools::frmParamImport::Ask(ctx_, kind, this); });
  importMenu_->busy = [this](bool on) {
    canvas_->setEnabled(!on);
    menuBar()->setEnabled(!on);
    for (QToolBar* bar : findChildren<QToolBar*>()) bar->setEnabled(!on);
  };
  RegisterCoherenceChecks(*document_);
  RegisterFileExportCommands(*document_);
  RegisterBackgroundCommand(*document_,
                            [this](ImpfileForm& form) { frmImpfileDlg::Choose(form, this); });
  RegisterMaintenanceCommands(*document_);
  RegisterMergeMenuCommands(*document_);
  // The tag tools of "   &Util" and "   &myUtil".
  utilMenus_ = std::make_unique<UtilMenus>(
      *document_,
      UtilMenus::Windows{[this] { tools::ShowTagsViewer(ctx_, canvas_->View(), this); },
                         [this] { tools::ShowTagsValChanger(ctx_, model_, this); },
                         [this] { tools::PickKind(ctx_, model_, this); }});
  // The drawing tools, attributes and text pop-up, groups and stacking of "   &myUtil".
  drawingMenus_ = std::make_unique<DrawingMenus>(*document_);
  core::AttachTagMessageWindow(ctx_, model_);
  document_->AddCommand("mnuPreference", [this] {
    frmPreference dialog(*document_, ui_, this);
    dialog.exec();
    canvas_->update();
  });
  document_->AddCommand("mnuAide", [this] {
    frmApropos about(this);
    about.exec();
  });
  document_->splash = [this] {
    auto* about = new frmApropos(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    // Drawn and left in sight a moment: a box closed as soon as it is drawn is never seen. Enter or
    // Escape closes it sooner; the main window takes no click before it has gone.
    about->setWindowModality(Qt::ApplicationModal);
    // The time in sight counts from the box's first drawing: at start-up the window system and the
    // main window's own first drawing may keep it from the screen a good part of a second. Should
    // it never be drawn, it goes after that time from its showing.
    struct FirstPaint : QObject {
      QEventLoop* loop = nullptr;
      bool painted = false;
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
          painted = true;
          QTimer::singleShot(kLogoInSight, loop, &QEventLoop::quit);
        }
        return QObject::eventFilter(watched, event);
      }
    };
    QEventLoop inSight;
    FirstPaint drawn;
    drawn.loop = &inSight;
    about->installEventFilter(&drawn);
    about->show();
    QPointer<frmApropos> shown(about);
    connect(about, &QDialog::finished, &inSight, &QEventLoop::quit);
    QTimer::singleShot(kLogoInSight, &inSight, [&inSight, &drawn] {
      if (!drawn.painted) inSight.quit();
    });
    inSight.exec();
    if (frmApropos* left = shown.data()) left->removeEventFilter(&drawn);
    if (frmApropos* left = shown.data(); left != nullptr && left->isVisible()) left->close();
  };
}

void frmMain::ShowCurves(const QString& curveFile) {
  curves::ShowQuickViewer(ctx_, curveFile, this);
}

void frmMain::BuildMenus() {
  for (const MenuItemDef& def : MainMenuTree()) {
    const std::string name(def.name);
    QMenu* parentMenu = def.parent.empty() ? nullptr : menus_.at(std::string(def.parent));
    QAction* action = nullptr;
    switch (def.kind) {
      case MenuKind::Menu: {
        QMenu* menu = new QMenu(Q(def.caption), this);
        menu->setObjectName(QString::fromStdString(name));
        if (parentMenu) {
          parentMenu->addMenu(menu);
        } else {
          menuBar()->addMenu(menu);
        }
        menus_[name] = menu;
        action = menu->menuAction();
        connect(menu, &QMenu::aboutToShow, this, [this, name] {
          document_->DropDown(name);
          ApplyDocument();
        });
        break;
      }
      case MenuKind::Separator:
        action = parentMenu->addSeparator();
        break;
      case MenuKind::Command:
        action = new QAction(Q(def.caption), this);
        if (!def.shortcut.empty()) {
          action->setShortcut(QKeySequence(Q(def.shortcut)));
          shortcutMenus_.emplace_back(action->shortcut(), std::string(def.parent));
        }
        if (parentMenu) {
          parentMenu->addAction(action);
        } else {
          menuBar()->addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, name] { Click(name); });
        break;
    }
    action->setObjectName(QString::fromStdString(name));
    actions_[name] = action;
  }
}

bool frmMain::event(QEvent* event) {
  // An item's shortcut acts as the item would at that moment. Its state is decided by its menu's
  // drop-down rule, which the menu's opening runs; what the rule reads (the network opened,
  // closed, saved or drawn) may have changed since, so the key runs it too before the window
  // matches the key to an enabled item.
  if (event->type() == QEvent::ShortcutOverride && document_) {
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const auto& [keys, menu] : shortcutMenus_) {
      if (keys != pressed || menu.empty()) continue;
      document_->DropDown(menu);
      ApplyDocument();
      break;
    }
  }
  return QMainWindow::event(event);
}

void frmMain::BuildStatusBar() {
  sbrStatus_ = new statusbar::StatusBarWidget(document_->StatusBar().Bar(), this);
  sbrStatus_->setObjectName(QStringLiteral("sbrStatus"));
  setStatusBar(sbrStatus_);
  ui_.setStatusHandlers([this](const QString& text) { document_->StatusBar().SetStatus(text); },
                        [this](int value) { document_->StatusBar().SetProgress(value); });
}

QLabel* frmMain::Panel(const QString& key) const { return sbrStatus_->PanelLabel(key); }

QAction* frmMain::MenuAction(const std::string& name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* frmMain::Menu(const std::string& name) const {
  const auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

void frmMain::Click(const std::string& name) {
  if (editor_) editor_->EndHighlight();
  const bool close = document_->Dispatch(name);
  ApplyDocument();
  if (close) this->close();
}

void frmMain::ApplyDocument() {
  // The document's caption is the network file's path; the title bar names the network first,
  // then the program, as the user looks for the network among the windows. A network not yet
  // saved is captioned with the program's own name, which the title does not repeat.
  const QString caption = document_->Caption();
  const QString program = QStringLiteral("Ombreval");
  setWindowTitle(caption.trimmed().isEmpty() || caption.compare(program, Qt::CaseInsensitive) == 0
                     ? program
                     : QFileInfo(caption).fileName() + QStringLiteral(" - ") + program);
  for (const auto& [name, state] : document_->Menus().Items()) {
    QAction* action = MenuAction(name);
    if (!action) continue;
    if (!action->isSeparator()) action->setText(state.caption);
    action->setEnabled(state.enabled);
    action->setVisible(state.visible);
    if (state.checked || action->isCheckable()) {
      action->setCheckable(true);
      action->setChecked(state.checked);
    }
  }
  ApplyRecentFiles();
}

void frmMain::ApplyRecentFiles() {
  QMenu* list = Menu("mnuRufList");
  if (!list) return;
  const QStringList& items = document_->Recent().Items();
  bool same = static_cast<qsizetype>(recentActions_.size()) == items.size();
  for (std::size_t i = 0; same && i < recentActions_.size(); ++i)
    same = recentActions_[i]->data().toString() == items[static_cast<qsizetype>(i)];
  if (same) return;
  for (QAction* a : recentActions_) {
    list->removeAction(a);
    a->deleteLater();
  }
  recentActions_.clear();
  bool any = false;
  for (qsizetype i = 0; i < items.size(); ++i) {
    QString text = items[i];
    QAction* a = new QAction(text.replace(u'&', QStringLiteral("&&")), this);
    const std::string name = "mnuRUF(" + std::to_string(i + 1) + ")";
    a->setObjectName(QString::fromStdString(name));
    a->setData(items[i]);
    // Before anything has been recorded item 1 has no caption: it is not shown.
    a->setVisible(!items[i].trimmed().isEmpty());
    any = any || a->isVisible();
    connect(a, &QAction::triggered, this, [this, name] { Click(name); });
    list->addAction(a);
    recentActions_.push_back(a);
  }
  list->menuAction()->setEnabled(any);
}

void frmMain::mTag2InfoBulle() {
  try {
    const NetworkDocument::TagTooltip tip = document_->mTag2InfoBulle();
    if (!tip.visible) {
      text1_->hide();
      text1_->clear();
      return;
    }
    text1_->move(0, 0);
    const QFontMetrics metrics(font());
    text1_->resize((tip.longest + 1) * metrics.horizontalAdvance(u'n'),
                   tip.lines * metrics.boundingRect(QStringLiteral("Text1")).height());
    text1_->setPlainText(tip.text);
    text1_->show();
    text1_->raise();
  } catch (const std::exception& failure) {
    ctx_.raise(5, QString::fromUtf8(failure.what()));
    core::ShowErrorReport(ctx_, QStringLiteral("Les données de l'élément ne peuvent être affichées"));
  }
}

void frmMain::ShowPointer(double x, double y) {
  const auto lx = static_cast<std::int32_t>(std::lround(x));
  const auto ly = static_cast<std::int32_t>(std::lround(y));
  ctx_.mouseLogX = lx;
  ctx_.mouseLogY = ly;
  const auto text = [](double v) {
    return QString::fromStdString(network::DoubleToText(network::RoundHalfEven(v * 100.0) / 100.0));
  };
  document_->StatusBar().Bar().SetText(
      QStringLiteral("sbrXY"), text(network::XlogToXus(ctx_.calibration, lx, ly)) +
                                   QStringLiteral(", ") +
                                   text(network::YlogToYus(ctx_.calibration, lx, ly)));
}

void frmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!firstActivationDone_ && loaded_) {
    firstActivationDone_ = true;
    // After the window has painted once, as the first activation comes after the load.
    QTimer::singleShot(0, this, [this] { FirstActivation(); });
  }
  statusBar()->show();
}

void frmMain::FirstActivation() {
  // The status bar shown above changes the canvas's height: lay the window out now, so that a
  // network opened from the command line is framed in the canvas as the user sees it.
  if (layout()) layout()->activate();
  const bool goOn = document_->FirstActivation(QDir::currentPath());
  ApplyDocument();
  statusBar()->show();
  firstActivated_ = true;
  if (!goOn) close();
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (loaded_ && !document_->QueryClose()) {
    ApplyDocument();
    event->ignore();
    return;
  }
  if (loaded_ && !closing_) {
    closing_ = true;
    SaveToolbarPosition();
    document_->Unload();
  }
  event->accept();
}

void frmMain::resizeEvent(QResizeEvent* event) { QMainWindow::resizeEvent(event); }

}  // namespace ombreval::mainwindow

// The meta-object code of the header's classes, compiled with this file.
#include "moc_frmMain.cpp"
