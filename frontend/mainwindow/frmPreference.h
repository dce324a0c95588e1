// The preferences dialog "Paramètres des objets dessin": the grid of the headless form
// (PreferenceForm) with "&Ok" and "&Annuler". OK closes it only when the form accepted the values.
#pragma once

#include "mainwindow/PreferenceForm.h"

#include <QDialog>

class QPushButton;

namespace ombreval::grid {
class GridWidget;
}

namespace ombreval::mainwindow {

class frmPreference : public QDialog {
  Q_OBJECT

 public:
  frmPreference(NetworkDocument& document, ui::UserInterface& ui, QWidget* parent = nullptr);

  PreferenceForm& Form() { return form_; }
  grid::GridWidget& Spread1() const { return *grid_; }
  QPushButton* cmdOk() const { return ok_; }
  QPushButton* cmdAnnul() const { return cancel_; }

 private:
  PreferenceForm form_;
  grid::GridWidget* grid_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace ombreval::mainwindow
