/*
 * Shows frmSect as a modal dialog. The constructor loads the form, puts a four-entry menu above a
 * GridWidget over the form's grid model, and routes the menu, button, click and key signals to the
 * form. ApplySize runs again after commands that can change the row count. Only a successful Save
 * closes the dialog. done runs the form's Unload once, however the dialog closes.
 */
#include "elements/SectionLibraryDialog.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ombreval::elements {

SectionLibraryDialog::SectionLibraryDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                           frmSect::CurveEditor editor, QWidget* parent)
    : QDialog(parent), form_(ctx, canvas, std::move(editor)) {
  setObjectName(QStringLiteral("frmSect"));
  setModal(true);
  setWindowTitle(frmSect::Caption());
  form_.Load();

  menu_ = new QMenuBar(this);
  const struct {
    const char* name;
    QString caption;
  } items[] = {{"mnuAdd", QStringLiteral("&Ajouter")},
               {"mnuIns", QStringLiteral("&Insérer")},
               {"mnuDel", QStringLiteral("&Supprimer")},
               {"mnuSave", QStringLiteral("&Enregistrer")}};
  QAction* actions[4] = {};
  for (int i = 0; i < 4; ++i) {
    actions[i] = menu_->addAction(items[i].caption);
    actions[i]->setObjectName(QString::fromLatin1(items[i].name));
  }
  grid_ = new grid::GridWidget(form_.Grid(), &ctx.ui(), this);
  grid_->setObjectName(QStringLiteral("Spread1"));
  // The widget's own Ctrl+V is turned off, so the keyPressed handler below does the only paste.
  grid_->SetPasteOnCtrlV(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menu_);
  layout->addWidget(grid_);

  const auto command = [this](QAction* action, auto slot) {
    connect(action, &QAction::triggered, this, slot);
  };
  command(actions[0], [this] {
    form_.Add();
    ApplySize();
  });
  command(actions[1], [this] {
    form_.Insert();
    ApplySize();
  });
  command(actions[2], [this] {
    form_.Delete();
    grid_->setFocus();
  });
  command(actions[3], [this] {
    // A refused save keeps the dialog open, with the offending row active.
    if (form_.Save()) accept();
  });
  connect(grid_, &grid::GridWidget::buttonClicked, this,
          [this](int, int row) { form_.EditCurve(row); });
  connect(grid_, &grid::GridWidget::cellClicked, this,
          [this](int col, int row) { form_.CellClicked(col, row); });
  connect(grid_, &grid::GridWidget::keyPressed, this,
          [this](int key, Qt::KeyboardModifiers modifiers) {
            if (key == Qt::Key_V && (modifiers & Qt::ControlModifier)) form_.PasteBlock();
          });
  ApplySize();
}

void SectionLibraryDialog::ApplySize() {
  const grid::GridModel& model = form_.Grid();
  int width = 0;
  // Column 0 counts too. The width then adds the vertical scroll bar and both frame edges, and the
  // window gets 100 twips more.
  for (int col = 0; col <= model.MaxCols(); ++col) {
    width += grid::GridWidget::TwipsToPixels(model.ColWidth(col));
  }
  width += grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth();
  grid_->setFixedSize(width, grid::GridWidget::TwipsToPixels(form_.Form().gridHeight));
  setFixedWidth(width + grid::GridWidget::TwipsToPixels(100));
  adjustSize();
}

void SectionLibraryDialog::done(int result) {
  // Both accept and the close box end here, and the flag limits Unload to one call.
  if (!unloaded_) {
    unloaded_ = true;
    form_.Unload();
  }
  QDialog::done(result);
}

}  // namespace ombreval::elements

// The meta-object code of the header's classes, compiled with this file.
#include "moc_SectionLibraryDialog.cpp"
