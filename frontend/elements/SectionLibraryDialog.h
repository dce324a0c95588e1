// The collector-section library on screen: a thin modal dialog over frmSect, its menu
// ("&Ajouter", "&Insérer", "&Supprimer", "&Enregistrer") above the grid of sections, each row
// with its curve button. No close command: the close box closes it.
#pragma once

#include "elements/SectionLibrary.h"
#include "platform/grid/GridWidget.h"

#include <QDialog>

class QMenuBar;

namespace ombreval::elements {

class SectionLibraryDialog : public QDialog {
  Q_OBJECT
 public:
  SectionLibraryDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                       frmSect::CurveEditor editor, QWidget* parent = nullptr);

  frmSect& Form() { return form_; }
  grid::GridWidget& GridView() { return *grid_; }
  QMenuBar& Menu() { return *menu_; }
  void done(int result) override;

 private:
  void ApplySize();

  frmSect form_;
  grid::GridWidget* grid_ = nullptr;
  QMenuBar* menu_ = nullptr;
  bool unloaded_ = false;
};

}  // namespace ombreval::elements
