#pragma once
// The scale dialog frmEchDef ("Définition des échelles"): the limits, steps, label and grid
// intervals of the page shown (handOver.pageFile), read from its first ECHELLE and GRILLE
// statements and written back into every one of them. The page as generated
// (handOver.lastPageFile) gives the default scales.
#include "core/context/ProgramContext.h"
#include "curves/PageWriting.h"
#include "platform/grid/GridModel.h"

#include <QDialog>

class QPushButton;

namespace ombreval::grid {
class GridWidget;
}

namespace ombreval::curves {

// The drawing window's outcome of the dialog.
inline constexpr int kScaleDefault = 1;
inline constexpr int kScaleNew = 2;
inline constexpr int kScaleCancelled = 3;

// Fills the value columns (2 and 4, rows 1 to 5) from the statement.
void FillScaleGrid(grid::GridModel& grid, const ScaleStatement& statement);
// The statement with the grid's values.
ScaleStatement ScaleFromGrid(const grid::GridModel& grid, ScaleStatement kept);

class frmEchDef : public QDialog {
  Q_OBJECT

 public:
  // result: the drawing window's ScaleDlgResult, set by the buttons.
  frmEchDef(core::ProgramContext& ctx, int& result, QWidget* parent = nullptr);
  ~frmEchDef() override;

  grid::GridModel& Grid() { return grid_; }
  grid::GridWidget& GridView() { return *view_; }
  // Command1 "&Dessiner", Command2 "&Par défaut", Command3 "&Annuler".
  QPushButton* Button(int number) const;
  // The check of an edited cell (column 2 or 4, row 2).
  void CheckCell(int col, int row);

 private:
  void Draw();
  void Defaults();
  void Cancel();

  core::ProgramContext& ctx_;
  int& result_;
  grid::GridModel grid_;
  grid::GridWidget* view_ = nullptr;
  ScaleStatement kept_;
};

}  // namespace ombreval::curves
