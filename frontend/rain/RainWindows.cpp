#include "rain/RainWindows.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace ombreval::rain {

namespace {

using Items = std::initializer_list<std::pair<const char*, QString>>;

QMenuBar* MakeMenu(QDialog& dialog, Items items) {
  auto* menu = new QMenuBar(&dialog);
  for (const auto& [name, caption] : items) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
  }
  return menu;
}

QAction* Item(QMenuBar& menu, const char* name) {
  return menu.findChild<QAction*>(QString::fromLatin1(name));
}

void Arrange(QDialog& dialog, QMenuBar* menu, grid::GridWidget* grid) {
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menu);
  layout->addWidget(grid);
}

}  // namespace

void FitDialogToGrid(QDialog& dialog, grid::GridWidget& grid, const core::GridForm& form) {
  const grid::GridModel& model = grid.Model();
  int width = 0;
  for (int col = 0; col <= model.MaxCols(); ++col)
    width += grid::GridWidget::TwipsToPixels(model.ColWidth(col));
  width += grid.verticalScrollBar()->sizeHint().width() + 2 * grid.frameWidth();
  grid.setMinimumSize(width, grid::GridWidget::TwipsToPixels(form.gridHeight));
  dialog.resize(width, grid::GridWidget::TwipsToPixels(form.gridHeight) + 30);
  dialog.adjustSize();
}

RainListDialog::RainListDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                               QWidget* parent)
    : QDialog(parent), form_(ctx, canvas) {
  setObjectName(QStringLiteral("frmPluie_Liste"));
  setModal(true);
  setWindowTitle(frmPluie_Liste::Caption());
  menu_ = MakeMenu(*this, {{"mnuImport", QStringLiteral("&Importer")},
                           {"mnuSelect", QStringLiteral("&Ok_Sélection")},
                           {"mnuClose", QStringLiteral("&Fermer")}});
  grid_ = new grid::GridWidget(form_.Grid(), &ctx.ui(), this);
  grid_->setObjectName(QStringLiteral("Spread1"));
  grid_->SetPasteOnCtrlV(false);
  Arrange(*this, menu_, grid_);
  form_.Load();

  connect(Item(*menu_, "mnuSelect"), &QAction::triggered, this, [this] { SelectAndClose(); });
  connect(Item(*menu_, "mnuClose"), &QAction::triggered, this, [this] { reject(); });
  connect(grid_, &QTableView::doubleClicked, this, [this] { SelectAndClose(); });
  connect(grid_, &grid::GridWidget::keyPressed, this,
          [this](int key, Qt::KeyboardModifiers modifiers) {
            if (key == Qt::Key_V && (modifiers & Qt::ControlModifier)) form_.PasteBlock();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) SelectAndClose();
          });
  FitDialogToGrid(*this, *grid_, form_.Form());
}

void RainListDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    SelectAndClose();
    return;
  }
  QDialog::keyPressEvent(event);  // Escape closes without a selection
}

void RainListDialog::SelectAndClose() {
  form_.Select();
  accept();
}

MontanaDialog::MontanaDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent)
    : QDialog(parent), form_(ctx, canvas) {
  setObjectName(QStringLiteral("frmMontana"));
  setModal(true);
  setWindowTitle(frmMontana::Caption());
  menu_ = MakeMenu(*this, {{"mnAdd", QStringLiteral("&Ajouter")},
                           {"mnIns", QStringLiteral("&Insérer")},
                           {"mnDel", QStringLiteral("&Supprimer")},
                           {"mnSave", QStringLiteral("&Enregistrer")},
                           {"mnQuit", QStringLiteral("&Fermer")}});
  grid_ = new grid::GridWidget(form_.Grid(), &ctx.ui(), this);
  grid_->setObjectName(QStringLiteral("Spread1"));
  grid_->SetPasteOnCtrlV(false);
  Arrange(*this, menu_, grid_);
  form_.Load();

  const auto refit = [this] {
    grid_->setFocus();
    FitDialogToGrid(*this, *grid_, form_.Form());
  };
  connect(Item(*menu_, "mnAdd"), &QAction::triggered, this, [this, refit] {
    form_.Add();
    refit();
  });
  connect(Item(*menu_, "mnIns"), &QAction::triggered, this, [this, refit] {
    form_.Insert();
    refit();
  });
  connect(Item(*menu_, "mnDel"), &QAction::triggered, this, [this] {
    form_.Delete();
    grid_->setFocus();
  });
  connect(Item(*menu_, "mnSave"), &QAction::triggered, this, [this] {
    if (form_.Save()) accept();
  });
  connect(Item(*menu_, "mnQuit"), &QAction::triggered, this, [this] { reject(); });
  connect(grid_, &grid::GridWidget::cellChanged, this,
          [this](int col, int row) { form_.CellChanged(col, row); });
  connect(grid_, &grid::GridWidget::cellClicked, this,
          [this](int col, int row) { form_.CellClicked(col, row); });
  connect(grid_, &grid::GridWidget::keyPressed, this,
          [this](int key, Qt::KeyboardModifiers modifiers) {
            if (key == Qt::Key_V && (modifiers & Qt::ControlModifier)) form_.PasteBlock();
          });
  FitDialogToGrid(*this, *grid_, form_.Form());
}

void ShowRainList(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent) {
  RainListDialog dialog(ctx, canvas, parent);
  dialog.exec();
}

void ShowMontana(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent) {
  MontanaDialog dialog(ctx, canvas, parent);
  dialog.exec();
}

}  // namespace ombreval::rain
