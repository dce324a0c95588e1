#include "elements/PropertyDialog.h"

#include "elements/OverflowForms.h"
#include "elements/PointTableDialog.h"
#include "curves/trevanil/CurveEditorWindow.h"
#include "curves/trevanil/TrevanilWindow.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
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
  connect(grid_, &grid::GridWidget::buttonClicked, this,
          [this](int col, int row) { form_->ButtonClicked(col, row); });
  connect(grid_, &grid::GridWidget::leaveCell, this,
          [this](int col, int row, int newCol, int newRow, bool*) {
            form_->LeaveCell(col, row, newCol, newRow);
          });

  const WindowHabits& habits = form_->Habits();
  if (habits.restoresPosition) {
    ui::InitFrmProp(this, nullptr, ctx_.propertyWindowTop, ctx_.propertyWindowLeft);
  }
  setWindowTitle(form_->Caption());
  FitToGrid();
  ui::OpenOverWindow(this, parent);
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

void ShowLawWindow(ProgramContext& ctx, Canvas& canvas, QWidget* parent) {
  frmDqzParam law(ctx, canvas);
  law.Load();
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("frmDqzParam"));
  dialog.setWindowTitle(law.Caption());
  auto* grid = new grid::GridWidget(law.Grid(), &ctx.ui(), &dialog);
  grid->setObjectName(QStringLiteral("Spread1"));
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setFixedSize(grid::GridWidget::TwipsToPixels(4200) + 2 * grid->frameWidth(),
                     3 * grid::GridWidget::TwipsToPixels(law.Grid().RowHeight(1)) +
                         2 * grid->frameWidth());
  auto* ok = new QPushButton(QStringLiteral("&Ok"), &dialog);
  ok->setObjectName(QStringLiteral("cmdOk"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 6);
  layout->addWidget(grid);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    law.Ok();
    dialog.accept();
  });
  ui::SetFormTopmost(&dialog, true);
  ui::PlaceFormAtCursor(&dialog, parent);
  dialog.exec();
  delete grid;
}

bool ShowPropertyWindow(ProgramContext& ctx, Canvas& canvas, int kindCode, QWidget* parent) {
  auto form = MakePropertyForm(ctx, canvas, kindCode);
  if (!form) return false;
  if (auto* overflow = dynamic_cast<frmDqz*>(form.get())) {
    overflow->SetLawWindow([&ctx, &canvas] {
      ShowLawWindow(ctx, canvas, QApplication::activeModalWidget());
    });
    overflow->SetCurveEditor([&ctx, &canvas](const QString& caption) {
      curves::frmCrbx editor(ctx, &canvas, QApplication::activeModalWidget(), caption);
      editor.exec();
    });
  }
  if (auto* table = dynamic_cast<PointTableForm*>(form.get())) {
    if (kindCode != 4) {
      // The basins and the flow split show their page in the drawing window.
      table->SetPageViewer([&ctx](const QString&) {
        curves::Trevanil32 window(ctx, QApplication::activeModalWidget());
        window.exec();
      });
    }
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
