#pragma once
// The tick-list window frmSelection over SelectionList: a grid of items with a tick box each and
// the menus "&Visu" (or "&Export"), "&Sélection_tout", "&Désélection_tout", "&fermer". A block
// of cells or rows, once the user has finished selecting it, or a double click on a row, reverses
// the ticks of its rows; Escape closes without writing.
#include "tools/SelectionList.h"

#include <QDialog>

class QAction;

namespace ombreval::grid {
class GridWidget;
}

namespace ombreval::tools {

class frmSelection : public QDialog {
  Q_OBJECT

 public:
  explicit frmSelection(core::ProgramContext& ctx, QWidget* parent = nullptr);
  ~frmSelection() override;

  grid::GridModel& Grid() { return grid_; }
  grid::GridWidget& GridView() { return *view_; }
  SelectionList& List() { return list_; }
  // The menu items by control name: mnDessiner, mnSelection, mnDeselect, mnClose.
  QAction* Command(const QString& name) const;

  // Shows the window modally on the opener's values; the output file exists afterwards only when
  // the user validated.
  static void Choose(core::ProgramContext& ctx, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  grid::GridModel grid_;
  SelectionList list_;
  grid::GridWidget* view_ = nullptr;
};

}  // namespace ombreval::tools
