// The grid's corner shows the text of cell (0, 0), the heading of the row titles: a label over
// the table's corner button, kept on it as the grid is shown and resized.
#pragma once

#include "platform/grid/GridWidget.h"

#include <QLabel>

namespace ombreval::grid {

class CornerTitle : public QLabel {
 public:
  // The label belongs to the grid. Its text is read when it is made and again each time the grid
  // is shown (a form may write its headings when it loads, after the window is made); the row
  // titles are then made at least as wide as the heading.
  explicit CornerTitle(GridWidget* grid);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  GridWidget* grid_;
};

}  // namespace ombreval::grid
