// The library of outside rain records on screen: a thin modal dialog over frmPluImport, its menu
// above its grid. ShowPluImport is what the main window's "Pluviométrie en mode externe" items
// call after handing over the keyword and the kind.
#pragma once

#include "rain/PluImport.h"
#include "platform/grid/GridWidget.h"

#include <QDialog>

class QMenuBar;

namespace ombreval::rain {

class PluImportDialog : public QDialog {
  Q_OBJECT
 public:
  PluImportDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent = nullptr);
  ~PluImportDialog() override;

  frmPluImport& Form() { return form_; }
  grid::GridWidget& GridView() { return *grid_; }
  QMenuBar& Menu() { return *menu_; }
  QAction* Command(const char* name) const;

 private:
  void Refit();

  frmPluImport form_;
  grid::GridWidget* grid_ = nullptr;
  QMenuBar* menu_ = nullptr;
};

// The library of the hand-over's keyword (`handOver.kind`) and kind (`handOver.id`), modal.
void ShowPluImport(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent);

}  // namespace ombreval::rain
