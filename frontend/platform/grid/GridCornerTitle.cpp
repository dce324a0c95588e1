#include "platform/grid/GridCornerTitle.h"

#include <QEvent>
#include <QHeaderView>

namespace ombreval::grid {

CornerTitle::CornerTitle(GridWidget* grid) : QLabel(grid), grid_(grid) {
  setObjectName(QStringLiteral("corner"));
  setAlignment(Qt::AlignCenter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setText(grid->Model().Text(0, 0));
  grid->installEventFilter(this);
}

bool CornerTitle::eventFilter(QObject* watched, QEvent* event) {
  if (watched != grid_) return false;
  if (event->type() == QEvent::Show) {
    const QString title = grid_->Model().Text(0, 0);
    setText(title);
    const int width = grid_->TextWidthTwips(title) + 150;  // 5 pixels each side
    if (grid_->Model().ColWidth(0) < width) grid_->Model().SetColWidth(0, width);
  }
  if (event->type() == QEvent::Show || event->type() == QEvent::Resize ||
      event->type() == QEvent::LayoutRequest) {
    setGeometry(grid_->frameWidth(), grid_->frameWidth(), grid_->verticalHeader()->width(),
                grid_->horizontalHeader()->height());
    raise();
  }
  return false;
}

}  // namespace ombreval::grid
