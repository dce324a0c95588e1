// The main window's drawing editor on screen: the toolbar `barMain`, the canvas's gestures and
// keys handed to the headless DrawingEditor, the tooltip box it fills, and the "&Réseau" command
// that pops the creation band up.
#include "mainwindow/frmMain.h"

#include "mainwindow/MaintenanceMenu.h"
#include "platform/toolbar/ToolbarWidget.h"
#include "tools/TagEditWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace ombreval::mainwindow {
namespace {

// Qt's key codes to the virtual-key codes the editor's key handler takes.
int VirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return keys::kEnter;
    case Qt::Key_Escape:
      return keys::kEscape;
    case Qt::Key_Left:
      return keys::kLeft;
    case Qt::Key_Up:
      return keys::kUp;
    case Qt::Key_Right:
      return keys::kRight;
    case Qt::Key_Down:
      return keys::kDown;
    case Qt::Key_Delete:
      return keys::kDelete;
    default:
      break;
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return keys::kF1 + (qtKey - Qt::Key_F1);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // 'A' .. 'Z'
  return 0;
}

}  // namespace

void frmMain::SetUpDrawingEditor() {
  BuildBarMain(bar_, ctx_.symbolsFolder, document_->Settings().toolbarDockArea);
  toolbar_ = new toolbar::ToolbarWidget(bar_, this);
  editor_ = std::make_unique<DrawingEditor>(*document_, bar_, resourceDll_);
  EditorHooks& hooks = editor_->Hooks();
  hooks.processEvents = [] { QCoreApplication::processEvents(); };
  hooks.textPopUpMenu = [this](int, int) {
    if (QMenu* menu = Menu("mnuPopUp_txt")) menu->popup(QCursor::pos());
  };
  SetUpDrawingDialogs();
  // The network tools the canvas reaches: a clicked element put on its node, the raw tag editor
  // of the right click.
  SetMaintenanceHooks(*document_, hooks);
  hooks.showObjTags = [this] { tools::ShowTagEditor(ctx_, model_, ctx_.currentElement, this); };
  SetUpResultViews();
  editor_->tooltipChanged = [this] { ApplyTooltip(); };
  document_->AddCommand("mnuReso", [this] {
    // At the pointer, over the main window (the command may come from the keyboard).
    const QRect frame = frameGeometry();
    const QPoint at = QCursor::pos();
    editor_->PopUpCreationBand(std::clamp(at.x(), frame.left(), frame.right()),
                               std::clamp(at.y(), frame.top(), frame.bottom()));
    if (MDraw1().ObjectCount() >= 2) {
      for (const char* m : {"mnuPluie", "mnuOption", "mnuExploitation", "mnuFile_Import",
                            "mnuFile_Export"})
        document_->Menus().Enable(m, true);
    }
  });

  using canvasview::CanvasWidget;
  // The canvas's drawing tools own the left button: the editor's gestures stay out of their way.
  auto drawing = [this](int button) {
    return button == canvasview::kButtonLeft && canvasview::IsDrawingTool(model_.Tool());
  };
  connect(canvas_, &CanvasWidget::mouseDown, this, [this, drawing](int b, int s, double x, double y) {
    if (drawing(b)) return;
    editor_->MouseDown(b, s, x, y);
    document_->FollowNodes();
    ApplyDocument();
  });
  connect(canvas_, &CanvasWidget::mouseMoved, this, [this](int b, int s, double x, double y) {
    editor_->MouseMove(b, s, x, y);
    editor_->InfoBubbleAt(x, y);
    if (canvas_->HoveredObject() != canvas::kNoObject)
      editor_->PointerOverObject(canvas_->HoveredObject(), 2);
  });
  connect(canvas_, &CanvasWidget::mouseUp, this, [this, drawing](int b, int s, double x, double y) {
    if (drawing(b)) return;
    editor_->MouseUp(b, s, x, y);
    document_->FollowNodes();
    ApplyDocument();
  });
  connect(canvas_, &CanvasWidget::keyDown, this, [this](int qtKey, int shift) {
    int key = VirtualKey(qtKey);
    if (key == 0) return;
    editor_->KeyDown(key, shift);
    document_->FollowNodes();
    ApplyDocument();
  });
  // The keys the display tools show in their tooltips run the tool as its button does, wherever
  // the focus stands in the window (the canvas hands on only the keys of the drawing).
  const struct {
    const char* tool;
    Qt::Key key;
  } toolKeys[] = {{"MDSHOWLNKARROW", Qt::Key_F},
                  {"MdAscens", Qt::Key_F6},
                  {"MdGrid", Qt::Key_F7},
                  {"MdCoBack", Qt::Key_F8}};
  for (const auto& k : toolKeys) {
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("key_") + QString::fromUtf8(k.tool));
    action->setShortcut(QKeySequence(k.key));
    addAction(action);
    const QString tool = QString::fromUtf8(k.tool);
    connect(action, &QAction::triggered, this, [this, tool] {
      const QString band = QStringLiteral("DisplayManagerBand");
      const toolbar::Band* b = bar_.FindBand(band);
      if (!b) return;
      for (int i = 0; i < static_cast<int>(b->tools.size()); ++i) {
        if (b->tools[static_cast<std::size_t>(i)].name == tool) {
          bar_.Click(band, i);
          break;
        }
      }
    });
  }
  // Ctrl+U is the drawing's arrangement key while the canvas holds a selection; the menu's
  // "S&auvegarder sous..." takes it otherwise.
  canvas_->installEventFilter(this);
  canvas_->viewport()->installEventFilter(this);
  connect(canvas_, &CanvasWidget::hotSpotEntered, this,
          [this](int h) { editor_->PointerOverObject(h, 0); });
  connect(canvas_, &CanvasWidget::hotSpotLeft, this,
          [this](int h) { editor_->PointerOverObject(h, 1); });
  connect(canvas_, &CanvasWidget::ellipseFramed, this,
          [this](int x1, int y1, int x2, int y2) { editor_->EllipseFramed(x1, y1, x2, y2); });
  connect(canvas_, &CanvasWidget::zoomFrameDone, this,
          [this](int x1, int y1, int x2, int y2) { editor_->ZoomFrameDone(x1, y1, x2, y2); });
}

void frmMain::ApplyTooltip() {
  const mainwindow::TooltipBox& box = editor_->Text1();
  if (!box.visible) {
    text1_->hide();
    return;
  }
  const QFontMetrics metrics(text1_->font());
  text1_->setPlainText(box.text);
  // The text's lines and columns, with the frame and the document's margins around them.
  const int border = 2 * (text1_->frameWidth() +
                          static_cast<int>(std::ceil(text1_->document()->documentMargin())));
  int textWidth = std::max(box.widthChars, 8) * metrics.horizontalAdvance(u'n');
  for (const QString& line : box.text.split(QStringLiteral("\r\n")))
    textWidth = std::max(textWidth, metrics.horizontalAdvance(line) + metrics.horizontalAdvance(u'n'));
  const int lines = std::max({box.heightLines, 2, static_cast<int>(box.text.count(u'\n')) + 1});
  text1_->resize(textWidth + border + 2, lines * metrics.lineSpacing() + border + 2);
  // The box stands beside the pointer, on the element's side away from the canvas's edges, so
  // that it never covers what it describes.
  const QRect area = canvas_->geometry();
  const QPoint pointer = mapFromGlobal(QCursor::pos());
  QPoint at = pointer + QPoint(16, 16);
  if (at.x() + text1_->width() > area.right()) at.setX(pointer.x() - 16 - text1_->width());
  if (at.y() + text1_->height() > area.bottom()) at.setY(pointer.y() - 16 - text1_->height());
  at.setX(std::max(at.x(), area.left()));
  at.setY(std::max(at.y(), area.top()));
  text1_->move(at);
  text1_->show();
  text1_->raise();
}

void frmMain::keyPressEvent(QKeyEvent* event) {
  int key = VirtualKey(event->key());
  // No key reaches the drawing while the canvas is held off (an import running).
  if (key == 0 || !editor_ || !canvas_->isEnabled()) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  int shift = 0;
  if (event->modifiers() & Qt::ShiftModifier) shift |= kShift;
  if (event->modifiers() & Qt::ControlModifier) shift |= kCtrl;
  if (event->modifiers() & Qt::AltModifier) shift |= kAlt;
  editor_->KeyDown(key, shift);
  document_->FollowNodes();
  ApplyDocument();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && canvas_ &&
      (watched == canvas_ || watched == canvas_->viewport())) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_U && key->modifiers() == Qt::ControlModifier &&
        canvas_->isEnabled() && model_.SelectedCount() > 0) {
      event->accept();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::SaveToolbarPosition() {
  if (!toolbar_) return;
  toolbar_->ReadDockingAreas();
  document_->SetToolbarDockArea(bar_.DockingArea(QStringLiteral("DisplayManagerBand")));
}

}  // namespace ombreval::mainwindow
