#include "mainwindow/frmPreference.h"

#include "grid/GridWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombreval::mainwindow {

frmPreference::frmPreference(NetworkDocument& document, ui::UserInterface& ui, QWidget* parent)
    : QDialog(parent), form_(document) {
  setObjectName(QStringLiteral("frmPreference"));
  setWindowTitle(kPreferenceCaption);
  setAttribute(Qt::WA_DeleteOnClose, false);
  grid::GridModel& model = form_.Spread1();
  model.SetText(1, 0, QStringLiteral("Valeur"));
  model.SetColWidth(0, 3900);
  model.SetColWidth(1, 1800);
  grid_ = new grid::GridWidget(model, &ui, this);
  grid_->setObjectName(QStringLiteral("Spread1"));
  ok_ = new QPushButton(QStringLiteral("&Ok"), this);
  ok_->setObjectName(QStringLiteral("cmdOk"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("&Annuler"), this);
  cancel_->setObjectName(QStringLiteral("cmdAnnul"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (form_.cmdOk_Click()) accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  resize(420, 170);
}

}  // namespace ombreval::mainwindow
