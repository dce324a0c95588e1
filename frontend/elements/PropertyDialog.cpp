#include "elements/PropertyDialog.h"

#include "elements/PointTableDialog.h"
#include "platform/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombreval::elements {

PropertyDialog::PropertyDialog(ProgramContext& ctx, std::unique_ptr<PropertyForm> form,
                               QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(std::move(form)) {
  setObjectName(form_->Name());
  setModal(true);
  form_->Load();

  grid_ = new grid::GridWidget(form_->Grid(), &ctx_.ui(), this);
  grid_->setObjectName(QStringLiteral("Spread1"));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setWordWrap(true);

  ok_ = new QPushButton(QStringLiteral("&Ok"), this);
  ok_->setObjectName(QStringLiteral("cmdOk"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(form_->KindCode() == 12 ? QStringLiteral("Annuler")
                                                    : QStringLiteral("&Annuler"),
                            this);
  cancel_->setObjectName(QStringLiteral("cmdAnnul"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);
  layout->addWidget(grid_);
  layout->addLayout(buttons);

  connect(ok_, &QPushButton::clicked, this, [this] { OnOk(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  connect(grid_, &grid::GridWidget::cellClicked, this,
          [this](int col, int row) { form_->CellClicked(col, row); });
  connect(grid_, &grid::GridWidget::comboDroppedDown, this,
          [this](int col, int row) { form_->ListOpened(col, row); });
  connect(grid_, &grid::GridWidget::cellChanged, this, [this](int col, int row) {
    if (form_->Grid().Format(col, row).type == grid::CellType::Combo) form_->ListClosed(col, row);
  });

  const WindowHabits& habits = form_->Habits();
  if (habits.restoresPosition) {
    ui::InitFrmProp(this, nullptr, ctx_.propertyWindowTop, ctx_.propertyWindowLeft);
  }
  setWindowTitle(form_->Caption());
  FitToGrid();
}

// The grid goes before the form whose model it listens to.
PropertyDialog::~PropertyDialog() { delete grid_; }

void PropertyDialog::FitToGrid() {
  const GridModel& model = form_->Grid();
  int width = 0;
  for (int col = 1; col <= model.MaxCols(); ++col) {
    width += grid::GridWidget::TwipsToPixels(model.ColWidth(col));
  }
  int height = 0;
  for (int row = 1; row <= model.MaxRows(); ++row) {
    height += grid::GridWidget::TwipsToPixels(model.RowHeight(row));
  }
  const int frame = 2 * grid_->frameWidth();
  grid_->setFixedSize(width + frame, height + frame);
  const int margin = grid::GridWidget::TwipsToPixels(form_->Habits().widthMarginTwips);
  if (margin > 0) {
    setFixedWidth(width + frame + margin);
  }
  adjustSize();
}

void PropertyDialog::OnOk() {
  // An entry still open in the grid was written to the model when the button took the focus.
  if (form_->Ok()) {
    accept();
    return;
  }
  grid_->setCurrentIndex(grid_->model()->index(form_->Grid().ActiveRow() - 1,
                                               form_->Grid().ActiveCol() - 1));
}

void PropertyDialog::done(int result) {
  if (!unloaded_) {
    unloaded_ = true;
    form_->Unload();
    if (form_->Habits().savesPosition) {
      ctx_.propertyWindowTop = y();
      ctx_.propertyWindowLeft = x();
    }
  }
  QDialog::done(result);
}

bool ShowPropertyWindow(ProgramContext& ctx, Canvas& canvas, int kindCode, QWidget* parent) {
  auto form = MakePropertyForm(ctx, canvas, kindCode);
  if (!form) return false;
  if (auto* table = dynamic_cast<PointTableForm*>(form.get())) {
    form.release();
    PointTableDialog dialog(ctx, std::unique_ptr<PointTableForm>(table), parent);
    dialog.exec();
    return true;
  }
  PropertyDialog dialog(ctx, std::move(form), parent);
  dialog.exec();
  return true;
}

}  // namespace ombreval::elements
