#include "tools/ColumnMapWindow.h"

#include "platform/grid/GridWidget.h"
#include "platform/ui/WindowPlacement.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombreval::tools {

namespace {

// The heading of the row captions ("Paramètre", cell (0, 0)) shown over the grid's corner, kept
// there as the grid is shown and resized.
class CornerTitle : public QLabel {
 public:
  explicit CornerTitle(grid::GridWidget* grid) : QLabel(grid), grid_(grid) {
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setText(grid->Model().Text(0, 0));
    grid->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == grid_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize ||
                             event->type() == QEvent::LayoutRequest)) {
      setGeometry(grid_->frameWidth(), grid_->frameWidth(), grid_->verticalHeader()->width(),
                  grid_->horizontalHeader()->height());
      raise();
    }
    return false;
  }

 private:
  grid::GridWidget* grid_;
};

}  // namespace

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
  new CornerTitle(view_);
  ok_ = new QPushButton(QStringLiteral("&Ok"), this);
  ok_->setObjectName(QStringLiteral("cmdOk"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("&Annuler"), this);
  cancel_->setObjectName(QStringLiteral("cmdAnnul"));
  connect(ok_, &QPushButton::clicked, this, [this] {
    form_.Ok();
    accept();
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
  resize(420, 50 + (form_.RowCount() + 1) * rowHeight + ok_->sizeHint().height());
  if (parent != nullptr) ui::PlaceFormAtCursor(this, parent);
  view_->setFocus();
}

void frmParamImport::reject() {
  form_.Cancel();
  QDialog::reject();
}

void frmParamImport::Ask(core::ProgramContext& ctx, ColumnMapKind kind, QWidget* parent) {
  frmParamImport dialog(ctx, kind, parent);
  dialog.exec();
}

}  // namespace ombreval::tools
