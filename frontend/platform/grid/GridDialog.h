// A data dialog on the grid: the grid `Spread1` over a model, then the buttons "&Ok" (`cmdOk`, the
// window's default button, Alt+O) and "&Annuler" (`cmdAnnul`, some windows without the Alt+A). OK closes the window only when the
// window took its values; Cancel, like Escape or the title bar's close button, closes it keeping
// nothing. The value still being typed in a cell is the grid's: its CommandWatch takes it before
// either button or the closing acts, so OK sees it in the model.
//
// A window builds its grid once its model exists (often its form, a member built after this
// base), then adds its own controls, then the two buttons: the Tab key visits them in that order.
#pragma once

#include "platform/grid/GridWidget.h"

#include <QDialog>
#include <QSize>

class QPushButton;
class QVBoxLayout;

namespace ombreval::grid {

class GridDialog : public QDialog {
  Q_OBJECT
 public:
  explicit GridDialog(QWidget* parent = nullptr);

  GridWidget& GridView() const { return *grid_; }
  QPushButton& OkButton() const { return *ok_; }
  QPushButton& CancelButton() const { return *cancel_; }

 protected:
  // The grid over the model (which, with the port, must outlive it).
  GridWidget& MakeGrid(GridModel& model, ui::UserInterface* ui);
  // A grid of captions and values: no headers, no scroll bars, long captions wrapped.
  void ShowAsCaptionGrid();
  // The grid's rows and columns, headers left out, in pixels (its frame not counted).
  QSize CaptionGridSize() const;
  void MakeButtons(const QString& cancelText = QStringLiteral("&Annuler"),
                   const QString& cancelName = QStringLiteral("cmdAnnul"));
  // The model's active cell made the grid's current one (after a refused OK, the cell at fault).
  void GoToActiveCell();
  // The grid above the buttons, these at the right; the layout is the window's.
  QVBoxLayout& StackGridOverButtons();

  // OK: true when the window took its values and closes.
  virtual bool TakeValues() = 0;
  // Cancel clicked, before the window closes.
  virtual void DropValues() {}

 private:
  GridWidget* grid_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace ombreval::grid
