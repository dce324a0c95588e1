#include "platform/ui/WindowPlacement.h"

#include "platform/ui/WindowGeometry.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace ombreval::ui {
namespace {

WindowRect ToRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Moves the window back wholly onto the available area of its screen (or the reference's).
void KeepOnScreen(QWidget* window, const QWidget* reference) {
  QScreen* screen = reference != nullptr ? reference->screen() : window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const WindowPoint p = InsideArea(ToRect(window->frameGeometry()), ToRect(screen->availableGeometry()));
  if (QPoint(p.x, p.y) != window->frameGeometry().topLeft()) window->move(p.x, p.y);
}

class OverWindowOnShow : public QObject {
 public:
  OverWindowOnShow(QWidget* window, const QWidget* reference)
      : QObject(window), window_(window), reference_(reference) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) KeepOverWindow(window_, reference_);
    return false;
  }

 private:
  QWidget* window_;
  QPointer<const QWidget> reference_;
};

}  // namespace

void SetFormTopmost(QWidget* window, bool onTop) {
  if (window == nullptr) return;
  const bool wasOnTop = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  if (wasOnTop == onTop) return;
  const bool visible = window->isVisible();
  window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  // Changing a window flag hides a shown window: show it again where it was.
  if (visible) window->show();
}

void CenterForm(QWidget* window) {
  if (window == nullptr || window->isMinimized()) return;
  QScreen* screen =
      window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const WindowPoint p =
      CenteredPosition(area.width(), area.height(), window->frameGeometry().width(),
                       window->frameGeometry().height());
  window->move(area.x() + p.x, area.y() + p.y);
}

void PlaceFormAtCursor(QWidget* window, const QWidget* reference) {
  if (window == nullptr || reference == nullptr) return;
  // The cursor in the reference's frame; the window goes back to the screen's frame after.
  const QRect frame = reference->window()->frameGeometry();
  const QPoint cursor = QCursor::pos() - frame.topLeft();
  const WindowPoint p =
      PositionAtCursor({cursor.x(), cursor.y()}, window->frameGeometry().width(),
                       window->frameGeometry().height(), frame.width(), frame.height());
  window->move(frame.x() + p.x, frame.y() + p.y);
  KeepOnScreen(window, reference);
}

void OpenOverWindow(QWidget* window, const QWidget* reference) {
  if (window == nullptr) return;
  window->installEventFilter(new OverWindowOnShow(window, reference));
}

void KeepOverWindow(QWidget* window, const QWidget* reference) {
  if (window == nullptr) return;
  if (reference != nullptr && reference->window()->isVisible()) {
    const QRect over = reference->window()->frameGeometry();
    const QRect frame = window->frameGeometry();
    // The place 0,0 is the one a window holds before it has a place of its own (the property
    // windows' saved place at start-up): it lies over a maximized main window, or one at the
    // screen's corner, yet it puts the window over the main window's menu bar. Before the
    // window system frames the window, either its frame or its inside stands at 0,0.
    const bool placed = frame.topLeft() != QPoint(0, 0) && window->geometry().topLeft() != QPoint(0, 0);
    if (!placed || !LiesOver(ToRect(frame), ToRect(over))) {
      const WindowPoint p = CenteredOver(frame.width(), frame.height(), ToRect(over));
      window->move(p.x, p.y);
    }
  }
  KeepOnScreen(window, reference);
}

void WidenForTitle(QWidget* window) {
  if (window == nullptr) return;
  const int width = window->fontMetrics().horizontalAdvance(window->windowTitle()) * 6 / 5 + 120;
  if (window->minimumWidth() < width) window->setMinimumWidth(width);
}

void InitFrmProp(QWidget* window, QWidget* grid, int top, int left) {
  if (window == nullptr) return;
  if (grid != nullptr) grid->move(0, 0);
  window->setWindowTitle(QStringLiteral(" "));
  window->move(left, top);
}

void SetCaptionFichier(QWidget* window, const QString& networkFile) {
  if (window != nullptr) window->setWindowTitle(networkFile);
}

}  // namespace ombreval::ui
