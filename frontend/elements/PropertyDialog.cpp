/*
 * Opens the modal property window of a canvas element and passes the grid's signals to the
 * PropertyForm that fills and writes it. ShowPropertyWindow builds the form for a kind code. It
 * gives overflow forms their law and curve windows, sends point-table forms to their own dialog,
 * and otherwise builds a PropertyDialog. That constructor loads the form before the grid widget is
 * made over the form's model. OK runs through TakeValues to the form's Ok, and each Qt close runs
 * through done, which unloads the form once. ShowLawWindow is a separate small modal dialog over a
 * frmDqzParam with its own grid and OK button.
 */
#include "elements/PropertyDialog.h"

#include "elements/OverflowForms.h"
#include "elements/PointTableDialog.h"
#include "curves/trevanil/CurveEditorWindow.h"
#include "curves/trevanil/TrevanilWindow.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombreval::elements {

void FollowCaptionGrid(QObject& window, grid::GridWidget& view, PropertyForm& form) {
  QObject::connect(&view, &grid::GridWidget::cellClicked, &window, [&form](int col, int row) {
    // The form makes the cell clicked the active one before the grid moves to it, and the grid
    // then sees no cell left: the leaving is told here (a collector's highlight goes when the
    // user clicks the identifier or the count).
    const int fromCol = form.Grid().ActiveCol();
    const int fromRow = form.Grid().ActiveRow();
    // A leaving is told only from a real cell (column and row from 1) that differs from the
    // clicked one. Clicking the active cell again, or clicking while no cell is active, tells
    // none.
    if (fromCol >= 1 && fromRow >= 1 && (fromCol != col || fromRow != row))
      form.LeaveCell(fromCol, fromRow, col, row);
    form.CellClicked(col, row);
  });
  QObject::connect(&view, &grid::GridWidget::comboDroppedDown, &window,
                   [&form](int col, int row) { form.ListOpened(col, row); });
  QObject::connect(&view, &grid::GridWidget::cellChanged, &window, [&form](int col, int row) {
    // For a combo cell, a change is the end of a list choice, so it goes to ListClosed; every
    // other cell type reports CellChanged.
    if (form.Grid().Format(col, row).type == grid::CellType::Combo) {
      form.ListClosed(col, row);
    } else {
      form.CellChanged(col, row);
    }
  });
  QObject::connect(&view, &grid::GridWidget::leaveCell, &window,
                   [&form](int col, int row, int newCol, int newRow, bool*) {
                     form.LeaveCell(col, row, newCol, newRow);
                   });
}

void UnloadForm(ProgramContext& ctx, const QWidget& window, PropertyForm& form) {
  form.Unload();
  // The place is stored in the context only for kinds whose habits save it; the constructor reads
  // the same two fields back when restoresPosition is set.
  if (form.Habits().savesPosition) {
    ctx.propertyWindowTop = window.y();
    ctx.propertyWindowLeft = window.x();
  }
}

PropertyDialog::PropertyDialog(ProgramContext& ctx, std::unique_ptr<PropertyForm> form,
                               QWidget* parent)
    : GridDialog(parent), ctx_(ctx), form_(std::move(form)) {
  setObjectName(form_->Name());
  setModal(true);
  // Load must run before MakeGrid: it takes the canvas's current object and fills the grid model
  // that the widget is built over.
  form_->Load();

  grid::GridWidget* view = &MakeGrid(form_->Grid(), &ctx_.ui());
  ShowAsCaptionGrid();
  // The cancel caption of kind 12 has no '&' mnemonic; every other kind gets the Alt+A
  // accelerator.
  MakeButtons(form_->KindCode() == 12 ? QStringLiteral("Annuler") : QStringLiteral("&Annuler"));
  StackGridOverButtons().setContentsMargins(0, 0, 0, 6);

  FollowCaptionGrid(*this, *view, *form_);
  connect(view, &grid::GridWidget::buttonClicked, this,
          [this](int col, int row) { form_->ButtonClicked(col, row); });

  const WindowHabits& habits = form_->Habits();
  if (habits.restoresPosition) {
    ui::InitFrmProp(this, nullptr, ctx_.propertyWindowTop, ctx_.propertyWindowLeft);
  }
  setWindowTitle(form_->Caption());
  // The size is fixed before OpenOverWindow, so the window is placed at the size it keeps.
  FitToGrid();
  ui::OpenOverWindow(this, parent);
}

// The grid goes before the form whose model it listens to.
PropertyDialog::~PropertyDialog() { delete &GridView(); }

void PropertyDialog::FitToGrid() {
  // The grid widget is fixed to its cells plus one frame width on each side. For example, cells
  // 400 wide with a frame of 1 give a widget 402 wide; a margin of 20 px then fixes the dialog at
  // 422.
  const QSize cells = CaptionGridSize();
  const int frame = 2 * GridView().frameWidth();
  GridView().setFixedSize(cells.width() + frame, cells.height() + frame);
  const int margin = grid::GridWidget::TwipsToPixels(form_->Habits().widthMarginTwips);
  // With a zero margin the dialog's width is left to adjustSize.
  if (margin > 0) {
    setFixedWidth(cells.width() + frame + margin);
  }
  adjustSize();
}

bool PropertyDialog::TakeValues() {
  // An entry still open in the grid was written to the model when the button took the focus.
  if (form_->Ok()) return true;
  // Each refusal path in the form has already made the faulty cell active, so the grid goes back
  // to that cell, and returning false keeps the dialog open.
  GoToActiveCell();
  return false;
}

void PropertyDialog::done(int result) {
  // The flag keeps Unload from running twice if done is called more than once.
  if (!unloaded_) {
    unloaded_ = true;
    UnloadForm(ctx_, *this, *form_);
  }
  QDialog::done(result);
}

void ShowLawWindow(ProgramContext& ctx, Canvas& canvas, QWidget* parent) {
  // The form, the dialog and the grid all live in this call, so the captured references in the OK
  // handler stay valid while exec runs.
  frmDqzParam law(ctx, canvas);
  law.Load();
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("frmDqzParam"));
  dialog.setWindowTitle(law.Caption());
  auto* grid = new grid::GridWidget(law.Grid(), &ctx.ui(), &dialog);
  grid->setObjectName(QStringLiteral("Spread1"));
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  // The width is a fixed 4200 twips, and the height is three times the height of row 1. Both are
  // converted to pixels, and a frame width is added on each side.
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
    // A refused Ok leaves the dialog open; nothing closes it but a successful Ok or the window's
    // own close.
    if (law.Ok()) dialog.accept();
  });
  ui::SetFormTopmost(&dialog, true);
  ui::PlaceFormAtCursor(&dialog, parent);
  dialog.exec();
  // The grid is deleted while the dialog and the law form are still alive.
  delete grid;
}

bool ShowPropertyWindow(ProgramContext& ctx, Canvas& canvas, int kindCode, QWidget* parent) {
  auto form = MakePropertyForm(ctx, canvas, kindCode);
  if (!form) return false;
  // Only overflow forms get these callbacks. They capture ctx and canvas by reference, which
  // outlive the dialog run below.
  if (auto* overflow = dynamic_cast<frmDqz*>(form.get())) {
    overflow->SetLawWindow([&ctx, &canvas] {
      // The active modal widget, which is the property dialog then showing, becomes the parent, so
      // the law window opens over it.
      ShowLawWindow(ctx, canvas, QApplication::activeModalWidget());
    });
    overflow->SetCurveEditor([&ctx, &canvas](const QString& caption) {
      curves::frmCrbx editor(ctx, &canvas, QApplication::activeModalWidget(), caption);
      editor.exec();
    });
  }
  if (auto* table = dynamic_cast<PointTableForm*>(form.get())) {
    // Kind 4 gets no page viewer; the other point-table kinds do.
    if (kindCode != 4) {
      // The basins and the flow split show their page in the drawing window.
      table->SetPageViewer([&ctx](const QString&) {
        curves::Trevanil32 window(ctx, QApplication::activeModalWidget());
        window.exec();
      });
    }
    // Ownership moves from the base pointer to a PointTableForm pointer. Releasing first keeps the
    // form from being owned, and deleted, twice.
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

// The meta-object code of the header's classes, compiled with this file.
#include "moc_PropertyDialog.cpp"
