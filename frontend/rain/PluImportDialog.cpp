#include "rain/PluImportDialog.h"

#include "platform/ui/WindowPlacement.h"
#include "rain/RainWindows.h"

#include <QAction>
#include <QMenuBar>
#include <QTimer>

namespace ombreval::rain {

PluImportDialog::PluImportDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                 QWidget* parent)
    : QDialog(parent), form_(ctx, canvas) {
  setObjectName(QStringLiteral("frmPluImport"));
  setModal(true);
  form_.Load();
  setWindowTitle(form_.Caption());
  menu_ = MakeDialogMenu(*this, {{"mnImporter", QStringLiteral("I&mporter")},
                                 {"mnAdd", QStringLiteral("&Ajouter")},
                                 {"mnIns", QStringLiteral("&Insérer")},
                                 {"mnDel", QStringLiteral("&Supprimer")},
                                 {"mnSave", QStringLiteral("&Enregistrer")},
                                 {"mnEdit", QStringLiteral("E&diter")}});
  grid_ = new grid::GridWidget(form_.Grid(), &ctx.ui(), this);
  grid_->setObjectName(QStringLiteral("Spread1"));
  ArrangeMenuAndGrid(*this, menu_, grid_);

  connect(Command("mnImporter"), &QAction::triggered, this, [this] {
    form_.Import();
    Refit();
  });
  connect(Command("mnAdd"), &QAction::triggered, this, [this] {
    form_.Add();
    Refit();
  });
  connect(Command("mnIns"), &QAction::triggered, this, [this] {
    form_.Insert();
    Refit();
  });
  connect(Command("mnDel"), &QAction::triggered, this, [this] {
    form_.Delete();
    grid_->setFocus();
  });
  connect(Command("mnSave"), &QAction::triggered, this, [this] {
    if (form_.Save()) accept();
  });
  connect(Command("mnEdit"), &QAction::triggered, this, [this] { form_.Edit(); });
  connect(grid_, &grid::GridWidget::cellChanged, this,
          [this](int col, int row) { form_.CellChanged(col, row); });
  // Queued: the file dialog of column 3 opens once the grid has taken the click.
  connect(
      grid_, &grid::GridWidget::cellClicked, this,
      [this](int col, int row) {
        form_.CellClicked(col, row);
        if (col == 3) Refit();
      },
      Qt::QueuedConnection);
  connect(grid_, &grid::GridWidget::keyPressed, this,
          [this](int key, Qt::KeyboardModifiers modifiers) {
            form_.KeyPressed(key, modifiers.testFlag(Qt::ControlModifier));
            if (key == Qt::Key_Insert) Refit();
          });
  Refit();
  // Opened where the user clicked the menu, kept inside the main window.
  if (parent != nullptr) ui::PlaceFormAtCursor(this, parent);
}

// The grid widget reads the form's grid until it goes: it goes first, also from a dialog still
// shown.
PluImportDialog::~PluImportDialog() { delete grid_; }

QAction* PluImportDialog::Command(const char* name) const {
  return DialogMenuItem(*menu_, name);
}

void PluImportDialog::Refit() {
  grid_->setFocus();
  FitDialogToGrid(*this, *grid_, form_.Form());
}

void ShowPluImport(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent) {
  PluImportDialog dialog(ctx, canvas, parent);
  dialog.exec();
}

}  // namespace ombreval::rain

// The meta-object code of the header's classes, compiled with this file.
#include "moc_PluImportDialog.cpp"
