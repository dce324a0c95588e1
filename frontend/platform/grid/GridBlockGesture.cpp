/*
 * Turns a finished block selection in the grid into the blockSelected signal, with 1-based column
 * and row bounds. A selection change only sets a flag. A left-button release on the grid or a
 * header, or the end of a keyboard selection, then emits the block, as long as the selection is
 * one rectangle. A single cell emits only when it was chosen through a header.
 */
#include "platform/grid/GridBlockGesture.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ombreval::grid {

// The grid owns the gesture as its parent. Filters go on the viewports as well, because mouse
// releases land on those widgets and not on the grid.
BlockGesture::BlockGesture(GridWidget* grid) : QObject(grid), grid_(grid) {
  connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { changed_ = true; });
  grid->installEventFilter(this);
  grid->viewport()->installEventFilter(this);
  grid->verticalHeader()->viewport()->installEventFilter(this);
  grid->horizontalHeader()->viewport()->installEventFilter(this);
}

bool BlockGesture::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      Finish(watched == grid_->verticalHeader()->viewport() ||
             watched == grid_->horizontalHeader()->viewport());
    }
  } else if (event->type() == QEvent::KeyRelease && watched == grid_) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift+arrows grow the block while Shift is held.
    if (!key->isAutoRepeat() &&
        (key->key() == Qt::Key_Shift || !(key->modifiers() & Qt::ShiftModifier))) {
      Finish(false);
    }
  }
  // Events are only watched, never consumed.
  return false;
}

void BlockGesture::Finish(bool byHeader) {
  if (!changed_) return;
  changed_ = false;
  const QItemSelection selection = grid_->selectionModel()->selection();
  // A selection of several ranges (for example Ctrl-clicked) emits nothing, but the flag is still
  // cleared.
  if (selection.size() != 1) return;
  const QItemSelectionRange& range = selection.first();
  if (!byHeader && range.top() == range.bottom() && range.left() == range.right()) return;
  // For example, columns 0 to 2 of row 4 emit (1, 5, 3, 5).
  emit blockSelected(range.left() + 1, range.top() + 1, range.right() + 1, range.bottom() + 1);
}

}  // namespace ombreval::grid

// The meta-object code of the header's classes, compiled with this file.
#include "moc_GridBlockGesture.cpp"
