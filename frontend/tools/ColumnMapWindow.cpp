/*
 * Qt dialog around ColumnMapForm. The form is loaded before the widgets are built, and the window
 * is sized to its row count. Ok closes the dialog only when the form accepts its values; Annuler,
 * Escape and closing the window all go through reject, so ColumnMapForm::Cancel runs on each of
 * them. Ask shows the dialog modally.
 */
#include "tools/ColumnMapWindow.h"

#include "platform/grid/GridWidget.h"
#include "platform/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombreval::tools {

frmParamImport::frmParamImport(core::ProgramContext& ctx, ColumnMapKind kind, QWidget* parent)
    : QDialog(parent), grid_(1, 0), form_(ctx, grid_, kind) {
  setObjectName(ColumnMapDialogName(kind));
  form_.Load();
  setWindowTitle(form_.Caption());
  view_ = new grid::GridWidget(grid_, &ctx.ui(), this);
  // Row headers wide enough for the longest caption, the numbers in a narrower column.
  grid_.SetColWidth(0, 3600);
  grid_.SetColWidth(1, 1800);
  view_->horizontalHeader()->setStretchLastSection(true);
  ok_ = new QPushButton(QStringLiteral("&Ok"), this);
  ok_->setObjectName(QStringLiteral("cmdOk"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("&Annuler"), this);
  cancel_->setObjectName(QStringLiteral("cmdAnnul"));
  connect(ok_, &QPushButton::clicked, this, [this] {
    // When form_.Ok() returns false the dialog stays open.
    if (form_.Ok()) accept();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_);
  layout->addLayout(buttons);
  const int rowHeight = view_->verticalHeader()->defaultSectionSize();
  // Height in pixels: for example 4 rows of 30 and a 30-pixel button give 50 + 5 × 30 + 30 = 230.
  resize(420, 50 + (form_.RowCount() + 1) * rowHeight + ok_->sizeHint().height());
  if (parent != nullptr) ui::PlaceFormAtCursor(this, parent);
  view_->setFocus();
}

void frmParamImport::reject() {
  // QDialog sends Escape and the window's close through reject too, so each of them cancels the
  // form.
  form_.Cancel();
  QDialog::reject();
}

void frmParamImport::Ask(core::ProgramContext& ctx, ColumnMapKind kind, QWidget* parent) {
  frmParamImport dialog(ctx, kind, parent);
  // Blocks until the dialog closes; the result of exec is not passed back to the caller.
  dialog.exec();
}

}  // namespace ombreval::tools

// The meta-object code of the header's classes, compiled with this file.
#include "moc_ColumnMapWindow.cpp"
