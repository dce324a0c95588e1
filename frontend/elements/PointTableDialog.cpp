/*
 * Builds the window of a point-table form and keeps its layout. The constructor loads the form,
 * makes the caption grid and the table widget on the form's models, and adds the four table
 * buttons wired to `Visu`, `AddLine`, `InsLine` and `DelLine`. It then places everything with
 * `FrmResize`. A resize hands the extra height to the table and lays out again. `TakeValues` runs
 * the form's OK and moves focus to the cell at fault. `done` unloads the form once before the
 * dialog closes.
 */
#include "elements/PointTableDialog.h"

#include "elements/PropertyDialog.h"

#include "platform/ui/WindowPlacement.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace ombreval::elements {

// Example: with a caption grid 200 high, a table 300 high and buttons 25 high, the buttons stack
// from 501 to 601. OK sits at 576 + 37 = 613, and the window is 613 + 37 + 27 = 677 high.
void FrmResize(QWidget* window, QWidget* captionGrid, QWidget* table, QWidget* visu,
               QWidget* add, QWidget* insert, QWidget* remove, QWidget* ok, QWidget* cancel) {
  const int width = captionGrid->width();
  table->move(0, captionGrid->height());
  table->resize(width, table->height());
  int top = table->y() + table->height() + 1;  // 10 twips
  for (QWidget* button : {visu, add, insert, remove}) {
    // Every table button takes `visu`'s height, so all four are the same height.
    button->setGeometry(0, top, width, visu->height());
    top += button->height();
  }
  const int okTop = remove->y() + remove->height() * 3 / 2;
  ok->move(ok->x(), okTop);
  cancel->move(cancel->x(), okTop);
  window->resize(width + 6, okTop + ok->height() * 3 / 2 + 27);  // 90 and 400 twips
}

PointTableDialog::PointTableDialog(ProgramContext& ctx, std::unique_ptr<PointTableForm> form,
                                   QWidget* parent)
    : GridDialog(parent), ctx_(ctx), form_(std::move(form)) {
  setObjectName(form_->Name());
  setModal(true);
  form_->Load();

  grid::GridWidget* view = &MakeGrid(form_->Grid(), &ctx_.ui());
  ShowAsCaptionGrid();
  const QSize cells = CaptionGridSize();
  const int width = cells.width();
  // The caption grid is just its cells plus the frame on each side, with no room left to scroll.
  view->setGeometry(0, 0, width + 2 * view->frameWidth(),
                    cells.height() + 2 * view->frameWidth());

  table_ = new grid::GridWidget(form_->Table(), &ctx_.ui(), this);
  table_->setObjectName(QStringLiteral("Spread2"));
  table_->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment::fromInt(Qt::TextWordWrap));
  table_->setWordWrap(true);
  // Only kind 10 pastes through the widget. The Ctrl+V handler below calls `PasteBlock`, which
  // does nothing for kind 10, so a paste never runs twice.
  table_->SetPasteOnCtrlV(form_->KindCode() == 10);
  // Ten rows in sight under the headers.
  table_->resize(width, grid::GridWidget::TwipsToPixels(form_->Table().RowHeight(0) + 10 * form_->Table().RowHeight(1)) +
                            2 * table_->frameWidth() + 2);

  AddButton(QStringLiteral("&Visu"), "cmdVisu");
  AddButton(QStringLiteral("&Ajouter une ligne"), "cmdAddLine");
  AddButton(QStringLiteral("&Insérer une ligne"), "cmdInsLine");
  AddButton(QStringLiteral("&Supprimer une ligne"), "cmdDelLine");
  MakeButtons(QStringLiteral("Annuler"));
  QPushButton* ok = &OkButton();
  QPushButton* cancel = &CancelButton();
  // With no auto-default button, Enter typed in a grid does not press OK or Cancel.
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  ok->resize(100, ok->sizeHint().height());
  cancel->resize(100, ok->height());
  // OK and Cancel, 100 wide each, sit 20 apart around the middle of the table's width.
  ok->move(width / 2 - 110, 0);
  cancel->move(width / 2 + 10, 0);
  for (const char* name : {"cmdVisu", "cmdAddLine", "cmdInsLine", "cmdDelLine"}) {
    Button(name).resize(width, ok->height());
  }

  // Each table button acts on the form, then puts focus back on the table at the form's active
  // cell.
  connect(&Button("cmdVisu"), &QPushButton::clicked, this, [this] {
    form_->Visu();
    FocusTable();
  });
  connect(&Button("cmdAddLine"), &QPushButton::clicked, this, [this] {
    form_->AddLine();
    FocusTable();
  });
  connect(&Button("cmdInsLine"), &QPushButton::clicked, this, [this] {
    form_->InsLine();
    FocusTable();
  });
  connect(&Button("cmdDelLine"), &QPushButton::clicked, this, [this] {
    form_->DelLine();
    FocusTable();
  });
  FollowCaptionGrid(*this, *view, *form_);
  connect(table_, &grid::GridWidget::cellClicked, this,
          [this](int col, int row) { form_->TableCellClicked(col, row); });
  connect(table_, &grid::GridWidget::keyPressed, this,
          [this](int key, Qt::KeyboardModifiers modifiers) {
            if (key == Qt::Key_V && (modifiers & Qt::ControlModifier)) form_->PasteBlock();
          });

  // The position comes from the context's last property-window top and left only when the form's
  // habits ask for it.
  if (form_->Habits().restoresPosition) {
    ui::InitFrmProp(this, nullptr, ctx_.propertyWindowTop, ctx_.propertyWindowLeft);
  }
  setWindowTitle(form_->Caption());
  ui::OpenOverWindow(this, parentWidget());
  if (form_->KeepsOnTop()) ui::SetFormTopmost(this, true);
  FrmResize(this, view, table_, &Button("cmdVisu"), &Button("cmdAddLine"),
            &Button("cmdInsLine"), &Button("cmdDelLine"), ok, cancel);
}

// The grids go before the form whose models they listen to.
PointTableDialog::~PointTableDialog() {
  delete table_;
  delete &GridView();
}

QPushButton* PointTableDialog::AddButton(const QString& text, const char* name) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

QPushButton& PointTableDialog::Button(const char* name) {
  return *findChild<QPushButton*>(QString::fromLatin1(name));
}

void PointTableDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // `FrmResize` resizes the window, which comes back here; `laying_` stops that loop. `table_` is
  // null while the constructor has not yet built the table.
  if (laying_ || table_ == nullptr) return;
  laying_ = true;
  // The table takes what the window gives beyond the grid and the buttons.
  const int button = Button("cmdVisu").height();
  // The heights `FrmResize` keeps around the table. Example: grid 200, button 25 gives 200 + 1 +
  // 100 + 12 + 37 + 27 = 377, so a 677-high window leaves the table 300. The table never shrinks
  // below 80.
  const int fixed = GridView().height() + 1 + 4 * button + button / 2 + button * 3 / 2 + 27;
  table_->resize(table_->width(), std::max(80, height() - fixed));
  FrmResize(this, &GridView(), table_, &Button("cmdVisu"), &Button("cmdAddLine"),
            &Button("cmdInsLine"), &Button("cmdDelLine"), &Button("cmdOk"),
            &Button("cmdAnnul"));
  laying_ = false;
}

void PointTableDialog::FocusTable() {
  const GridModel& model = form_->Table();
  table_->setFocus();
  // Model cells count from 1, with row and column 0 as headers; view indexes count from 0. With no
  // active cell, only focus moves.
  if (model.ActiveRow() >= 1 && model.ActiveCol() >= 1) {
    table_->setCurrentIndex(table_->model()->index(model.ActiveRow() - 1, model.ActiveCol() - 1));
  }
}

bool PointTableDialog::TakeValues() {
  // A refused OK keeps the window open on the fault: the table when the form blamed a point, else
  // the caption grid's active cell.
  if (form_->Ok()) return true;
  if (form_->FaultInTable()) {
    FocusTable();
    return false;
  }
  GoToActiveCell();
  return false;
}

void PointTableDialog::done(int result) {
  // `done` can be reached more than once. The form is unloaded only the first time, after the
  // window stops being topmost.
  if (!unloaded_) {
    unloaded_ = true;
    if (form_->KeepsOnTop()) ui::SetFormTopmost(this, false);
    UnloadForm(ctx_, *this, *form_);
  }
  QDialog::done(result);
}

}  // namespace ombreval::elements

// The meta-object code of the header's classes, compiled with this file.
#include "moc_PointTableDialog.cpp"
