/*
 * Builds a grid dialog in steps that a subclass calls. MakeGrid comes first, because every other
 * helper reads the grid. MakeButtons comes before StackGridOverButtons, which lays out the buttons
 * it made. OK runs TakeValues and closes only when that returns true; Cancel runs DropValues, then
 * rejects.
 */
#include "platform/grid/GridDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombreval::grid {

GridDialog::GridDialog(QWidget* parent) : QDialog(parent) {}

GridWidget& GridDialog::MakeGrid(GridModel& model, ui::UserInterface* ui) {
  // The dialog is the grid's parent, so the grid goes with the dialog.
  grid_ = new GridWidget(model, ui, this);
  grid_->setObjectName(QStringLiteral("Spread1"));
  return *grid_;
}

void GridDialog::ShowAsCaptionGrid() {
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setWordWrap(true);
}

QSize GridDialog::CaptionGridSize() const {
  const GridModel& model = grid_->Model();
  int width = 0;
  // Counting starts at 1 because column 0 and row 0 are the headers, which a caption grid hides.
  for (int col = 1; col <= model.MaxCols(); ++col) {
    width += GridWidget::TwipsToPixels(model.ColWidth(col));
  }
  int height = 0;
  for (int row = 1; row <= model.MaxRows(); ++row) {
    height += GridWidget::TwipsToPixels(model.RowHeight(row));
  }
  return {width, height};
}

void GridDialog::MakeButtons(const QString& cancelText, const QString& cancelName) {
  ok_ = new QPushButton(QStringLiteral("&Ok"), this);
  ok_->setObjectName(QStringLiteral("cmdOk"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(cancelText, this);
  cancel_->setObjectName(cancelName);
  connect(ok_, &QPushButton::clicked, this, [this] {
    // A false TakeValues leaves the window open, so the subclass can point to the faulty cell with
    // GoToActiveCell.
    if (TakeValues()) accept();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    DropValues();
    reject();
  });
}

void GridDialog::GoToActiveCell() {
  const GridModel& model = grid_->Model();
  // The model counts from 1 and Qt's index from 0: active cell (col 2, row 3) becomes index row 2,
  // column 1.
  grid_->setCurrentIndex(grid_->model()->index(model.ActiveRow() - 1, model.ActiveCol() - 1));
}

QVBoxLayout& GridDialog::StackGridOverButtons() {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  // Passing `this` makes the layout the dialog's own.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(buttons);
  return *layout;
}

}  // namespace ombreval::grid

// The meta-object code of the header's classes, compiled with this file.
#include "moc_GridDialog.cpp"
