// A block of cells as the user finishes selecting it. Dragging over cells or row and column
// headers, or holding Shift while moving with the arrows, changes the selection at every step;
// the block is reported once, when the mouse button or Shift is released, so that a window acting
// on a block (ticking its rows) acts on the block the user chose and not on each step of it.
// A single cell is a plain click, no block; a row or a column chosen by its header is one.
#pragma once

#include "platform/grid/GridWidget.h"

#include <QObject>

namespace ombreval::grid {

class BlockGesture : public QObject {
  Q_OBJECT
 public:
  // Belongs to the grid.
  explicit BlockGesture(GridWidget* grid);

 signals:
  // The finished block, in the grid's numbering (from 1), first row and column first.
  void blockSelected(int col1, int row1, int col2, int row2);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Finish(bool byHeader);

  GridWidget* grid_;
  bool changed_ = false;  // the selection changed since the last block reported
};

}  // namespace ombreval::grid
