#pragma once
// The curve editor window frmCrbx over CurveEditor: the grid Spread1 and the menus "&Visu",
// "&Ajouter", "&Insérer", "&Supprimer", "&Enregistrer". Ctrl+V in the grid pastes and fills the
// selected blocks; Escape closes without writing; selecting a cell shows its text in the status
// panel. "&Visu" shows the grid's curves in the drawing window Trevanil32.
#include "curves/CurveEditor.h"

#include <QDialog>

class QAction;

namespace ombreval::grid {
class GridWidget;
}

namespace ombreval::curves {

class frmCrbx : public QDialog {
  Q_OBJECT

 public:
  frmCrbx(core::ProgramContext& ctx, canvas::Canvas* mainCanvas, QWidget* parent = nullptr,
          const QString& caption = QString());
  ~frmCrbx() override;

  grid::GridModel& Grid() { return grid_; }
  grid::GridWidget& Spread1() { return *view_; }
  CurveEditor& Editor() { return editor_; }
  // mnVisu, mnAdd, mnInsert, mnDelete, mnSave.
  QAction* Command(const QString& name) const;
  // Opens the drawing window (tests replace it).
  std::function<void()> showDrawingWindow;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnGridKey(int key, Qt::KeyboardModifiers modifiers);
  void FitRows();

  core::ProgramContext& ctx_;
  grid::GridModel grid_;
  CurveEditor editor_;
  grid::GridWidget* view_ = nullptr;
};

}  // namespace ombreval::curves
