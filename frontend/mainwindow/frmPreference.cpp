#include "mainwindow/frmPreference.h"

namespace ombreval::mainwindow {

frmPreference::frmPreference(NetworkDocument& document, ui::UserInterface& ui, QWidget* parent)
    : GridDialog(parent), form_(document) {
  setObjectName(QStringLiteral("frmPreference"));
  setWindowTitle(kPreferenceCaption);
  setAttribute(Qt::WA_DeleteOnClose, false);
  grid::GridModel& model = form_.Spread1();
  model.SetText(1, 0, QStringLiteral("Valeur"));
  model.SetColWidth(0, 3900);
  model.SetColWidth(1, 1800);
  MakeGrid(model, &ui);
  MakeButtons();
  StackGridOverButtons();
  resize(420, 170);
}

}  // namespace ombreval::mainwindow

// The meta-object code of the header's classes, compiled with this file.
#include "moc_frmPreference.cpp"
