// The preferences dialog "Paramètres des objets dessin": the grid of the headless form
// (PreferenceForm) with "&Ok" and "&Annuler". OK closes it only when the form accepted the values.
#pragma once

#include "mainwindow/PreferenceForm.h"
#include "platform/grid/GridDialog.h"

namespace ombreval::mainwindow {

class frmPreference : public grid::GridDialog {
  Q_OBJECT

 public:
  frmPreference(NetworkDocument& document, ui::UserInterface& ui, QWidget* parent = nullptr);

  PreferenceForm& Form() { return form_; }
  grid::GridWidget& Spread1() const { return GridView(); }
  QPushButton* cmdOk() const { return &OkButton(); }
  QPushButton* cmdAnnul() const { return &CancelButton(); }

 protected:
  bool TakeValues() override { return form_.cmdOk_Click(); }

 private:
  PreferenceForm form_;
};

}  // namespace ombreval::mainwindow
