#pragma once
// The four column-map dialogs of the network import ("Import des BV", "Import des noeuds",
// "Import des CI ou PF", "Import des PO"): one window over ColumnMapForm with its grid and the
// buttons "&Ok" (cmdOk) and "&Annuler" (cmdAnnul). Closing the window cancels.
#include "tools/ColumnMaps.h"

#include <QDialog>

class QPushButton;

namespace ombreval::grid {
class GridWidget;
}

namespace ombreval::tools {

class frmParamImport : public QDialog {
  Q_OBJECT

 public:
  frmParamImport(core::ProgramContext& ctx, ColumnMapKind kind, QWidget* parent = nullptr);

  ColumnMapForm& Form() { return form_; }
  grid::GridModel& Grid() { return grid_; }
  grid::GridWidget& GridView() { return *view_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Shows the dialog of the kind modally on the context's hand-over values.
  static void Ask(core::ProgramContext& ctx, ColumnMapKind kind, QWidget* parent = nullptr);

  void reject() override;

 private:
  grid::GridModel grid_;
  ColumnMapForm form_;
  grid::GridWidget* view_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace ombreval::tools
