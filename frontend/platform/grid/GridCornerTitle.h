// The grid's corner shows the text of cell (0, 0), the heading of the row titles: a label over
// the table's corner button, kept on it as the grid is shown and resized. Every grid has one.
#pragma once

#include "platform/grid/GridWidget.h"

#include <QLabel>

namespace ombreval::grid {

class CornerTitle : public QLabel {
 public:
  // The label belongs to the grid, which makes it.
  explicit CornerTitle(GridWidget* grid);
  // Reads the heading again (a form may write it when it loads, after the window is made) and
  // makes the row titles at least as wide as the heading, so that it reads whole.
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();
  GridWidget* grid_;
};

}  // namespace ombreval::grid
