/*
 * Keeps a label with the text of cell (0, 0) over the grid's corner. It watches the grid's events,
 * reading the heading again when the grid is shown and moving the label when the grid is resized
 * or relaid out.
 */
#include "platform/grid/GridCornerTitle.h"

#include <QEvent>
#include <QHeaderView>

namespace ombreval::grid {

CornerTitle::CornerTitle(GridWidget* grid) : QLabel(grid), grid_(grid) {
  setObjectName(QStringLiteral("corner"));
  setAlignment(Qt::AlignCenter);
  // Clicks pass through the label to whatever lies beneath it in the corner.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  grid->installEventFilter(this);
  Refresh();
}

void CornerTitle::Refresh() {
  const QString title = grid_->Model().Text(0, 0);
  setText(title);
  if (!title.isEmpty()) {
    const int width = grid_->TextWidthTwips(title) + 150;  // 5 pixels each side
    if (grid_->Model().ColWidth(0) < width) grid_->Model().SetColWidth(0, width);
  }
  Place();
}

void CornerTitle::Place() {
  // The label needs both headers: its size is the vertical header's width by the horizontal
  // header's height.
  const bool shown = !text().isEmpty() && !grid_->verticalHeader()->isHidden() &&
                     !grid_->horizontalHeader()->isHidden();
  setVisible(shown);
  if (!shown) return;
  setGeometry(grid_->frameWidth(), grid_->frameWidth(), grid_->verticalHeader()->width(),
              grid_->horizontalHeader()->height());
  raise();
}

bool CornerTitle::eventFilter(QObject* watched, QEvent* event) {
  if (watched != grid_) return false;
  if (event->type() == QEvent::Show) {
    Refresh();
  } else if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
    Place();
  }
  // Always false, so the grid itself still gets every event watched here.
  return false;
}

}  // namespace ombreval::grid
