#include "platform/ui/WindowPlacement.h"

#include "platform/ui/WindowGeometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ombreval::ui {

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
  // The reference is taken as filling the screen from its top-left corner: only its size counts.
  const QPoint cursor = QCursor::pos();
  const WindowPoint p =
      PositionAtCursor({cursor.x(), cursor.y()}, window->frameGeometry().width(),
                       window->frameGeometry().height(), reference->width(), reference->height());
  window->move(p.x, p.y);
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
