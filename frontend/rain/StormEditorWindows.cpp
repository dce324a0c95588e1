/*
 * Wraps the headless storm forms in modal Qt dialogs and registers them as the editors of storm
 * kinds 105, 106 and 107. TriangleStormDialog shows a triangle grid, one grid per Montana row, and
 * a picker list that takes the rows' place while the form reports it shown. Every position in it
 * comes from the form's twip layout through Arrange. PitDialog puts frmPit_Plus in one grid and
 * hands menu items and keys to it. In both dialogs the form is loaded before its grids are built,
 * and the grids are deleted before the form.
 */
#include "rain/StormEditorWindows.h"

#include "platform/ui/WindowPlacement.h"
#include "rain/RainWindows.h"
#include "rain/StormLists.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>

#include <algorithm>

namespace ombreval::rain {

namespace {

constexpr int kMargin = 4;  // pixels left of the grids

// Pixel width that shows every column, 0 to MaxCols inclusive, without scrolling. It adds the
// converted twip widths, a vertical scroll bar when asked, and the frame on both sides.
int WidthOf(const grid::GridWidget& grid, bool scrollBar) {
  const grid::GridModel& model = grid.Model();
  int width = 0;
  for (int col = 0; col <= model.MaxCols(); ++col)
    width += grid::GridWidget::TwipsToPixels(model.ColWidth(col));
  if (scrollBar) width += grid.verticalScrollBar()->sizeHint().width();
  return width + 2 * grid.frameWidth();
}

int Px(int twips) { return grid::GridWidget::TwipsToPixels(twips); }

}  // namespace

TriangleStormDialog::TriangleStormDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                         int kindCode, QWidget* parent)
    : QDialog(parent) {
  // Kind 106 takes frmPdt_Plus and any other code takes frmPst_Plus. Kind() then gives the names
  // and caption used below.
  if (kindCode == 106)
    form_ = std::make_unique<frmPdt_Plus>(ctx, canvas);
  else
    form_ = std::make_unique<frmPst_Plus>(ctx, canvas);
  const TriangleStormKind& kind = form_->Kind();
  setObjectName(QString::fromLatin1(kind.window));
  setModal(true);
  setWindowTitle(kind.caption);
  menu_ = MakeDialogMenu(*this, {{"mnSave", QStringLiteral("&Enregistrer")},
                           {kind.closeName, QStringLiteral("&Fermer")}});
  form_->Load();
  area_ = new QWidget(this);
  triangle_ = new grid::GridWidget(form_->SSTriangle(), &ctx.ui(), area_);
  triangle_->setObjectName(QStringLiteral("SSTriangle"));
  // Episodes count from 1 while kind.montanaRows counts from 0, hence e - 1. Each lambda keeps its
  // own episode, so the button in column 6 opens that row's picker and cell clicks reach the form
  // tagged with it.
  for (int e = 1; e <= form_->MontanaRowCount(); ++e) {
    auto* row = new grid::GridWidget(form_->MontanaRow(e), &ctx.ui(), area_);
    row->setObjectName(QString::fromLatin1(kind.montanaRows[static_cast<std::size_t>(e - 1)].name));
    connect(row, &grid::GridWidget::buttonClicked, this, [this, e](int col, int) {
      if (col == 6) ShowList(e);
    });
    connect(row, &grid::GridWidget::cellClicked, this,
            [this, e](int col, int r) { form_->CellClicked(e, col, r); });
    montana_.push_back(row);
  }
  list_ = new grid::GridWidget(form_->Spread1(), &ctx.ui(), area_);
  list_->setObjectName(QStringLiteral("Spread1"));
  list_->hide();
  listHeading_ = new QLabel(area_);
  listHeading_->setObjectName(QStringLiteral("ListHeading"));
  listHeading_->hide();
  // A pick may leave the picker open; the list hides only once the form reports it closed.
  connect(list_, &grid::GridWidget::cellClicked, this, [this](int, int row) {
    form_->PickRow(row);
    if (!form_->PickerShown()) HideList();
  });
  // Every grid is sized to its rows: no scroll bars.
  std::vector<grid::GridWidget*> grids = montana_;
  grids.push_back(triangle_);
  grids.push_back(list_);
  for (grid::GridWidget* grid : grids) {
    WidenToHeaders(*grid);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }

  ArrangeMenuAndGrid(*this, menu_, area_);
  connect(DialogMenuItem(*menu_, "mnSave"), &QAction::triggered, this, [this] {
    if (form_->Save()) accept();
  });
  connect(DialogMenuItem(*menu_, kind.closeName), &QAction::triggered, this, [this] { reject(); });

  // The window is as wide as the widest grid, hidden list included, so showing the list never
  // changes the width.
  int width = WidthOf(*triangle_, false);
  for (grid::GridWidget* row : montana_) width = std::max(width, WidthOf(*row, false));
  width = std::max(width, WidthOf(*list_, false));
  setFixedWidth(width + 2 * kMargin);
  Arrange();
  // The keyboard opens in the first duration: the values typed first are the storm's own.
  triangle_->setFocus();
  if (parent != nullptr) ui::PlaceFormAtCursor(this, parent);
}

// The grids go before the form whose models they listen to.
TriangleStormDialog::~TriangleStormDialog() { delete area_; }

void TriangleStormDialog::ShowList(int episode) {
  // The form may refuse to open the picker; the window then stays as it is.
  form_->ShowPicker(episode);
  if (!form_->PickerShown()) return;
  for (grid::GridWidget* row : montana_) row->hide();
  listHeading_->setText(
      form_->Kind().montanaRows.at(static_cast<std::size_t>(form_->Episode() - 1)).heading);
  listHeading_->show();
  list_->show();
  list_->setFocus();
  Arrange();
}

void TriangleStormDialog::HideList() {
  list_->hide();
  listHeading_->hide();
  for (grid::GridWidget* row : montana_) row->show();
  // Focus returns to the row the form names as FocusEpisode, counted from 1; at() throws when no
  // such row exists.
  montana_.at(static_cast<std::size_t>(form_->FocusEpisode() - 1))->setFocus();
  Arrange();
}

// The grids where the form's layout puts them, the window as high as it says below its menu.
void TriangleStormDialog::Arrange() {
  const TriangleStormEditor::Layout layout = form_->ComputeLayout();
  // Each grid as high as its heading and rows: the layout's extra row stays as space below it.
  const auto place = [](grid::GridWidget* grid, int top) {
    const grid::GridModel& model = grid->Model();
    // Every body row is taken as high as row 1. For example, a 300-twip header and 3 body rows of
    // 240 twips give Px(300) + 3 * Px(240), plus both frame edges.
    const int height =
        Px(model.RowHeight(0)) + model.MaxRows() * Px(model.RowHeight(1)) + 2 * grid->frameWidth();
    grid->setGeometry(kMargin, Px(top) + kMargin, WidthOf(*grid, false), height);
  };
  place(triangle_, layout.triangleTop);
  for (std::size_t e = 0; e < montana_.size(); ++e) place(montana_[e], layout.montanaTops[e]);
  // The list under its heading, the window that much higher while they are shown.
  const int heading = !listHeading_->isHidden() ? listHeading_->sizeHint().height() : 0;
  listHeading_->setGeometry(kMargin, Px(layout.listTop) + kMargin, WidthOf(*list_, false),
                            listHeading_->sizeHint().height());
  place(list_, layout.listTop);
  list_->move(list_->x(), list_->y() + heading);
  const int height = Px(layout.windowHeight) + heading + 2 * kMargin;
  area_->setFixedHeight(height);
  setFixedHeight(height + menu_->sizeHint().height());
}

void TriangleStormDialog::keyPressEvent(QKeyEvent* event) {
  // Escape in the list gives the Montana rows back; elsewhere it closes the window unsaved.
  if (event->key() == Qt::Key_Escape && form_->PickerShown()) {
    form_->Escape();
    HideList();
    // Returned here, so QDialog's own Escape handling, which rejects the dialog, never sees this
    // key.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

PitDialog::PitDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                     std::function<void(QWidget*)> drawingWindow, QWidget* parent)
    : QDialog(parent), form_(ctx, canvas) {
  setObjectName(QStringLiteral("frmPit_Plus"));
  setModal(true);
  setWindowTitle(frmPit_Plus::Caption());
  menu_ = MakeDialogMenu(*this, {{"mnVisu", QStringLiteral("&Visu")},
                                 {"mnAdd", QStringLiteral("&Ajouter")},
                                 {"mnIns", QStringLiteral("&Insérer")},
                                 {"mnDel", QStringLiteral("&Supprimer")},
                                 {"mnSave", QStringLiteral("&Enregistrer")}});
  form_.Load();
  grid_ = new grid::GridWidget(form_.Spread1(), &ctx.ui(), this);
  grid_->setObjectName(QStringLiteral("Spread1"));
  // The widget's own Ctrl+V paste is off: the key reaches keyPressed below and the form pastes the
  // block.
  grid_->SetPasteOnCtrlV(false);
  grid_->SetEnterMove(grid::EnterMove::Stay);  // the form moves on Enter (after Left: right)
  WidenToHeaders(*grid_);
  ArrangeMenuAndGrid(*this, menu_, grid_);
  connect(DialogMenuItem(*menu_, "mnVisu"), &QAction::triggered, this, [this, drawingWindow] {
    if (form_.Visu() && drawingWindow) drawingWindow(this);
    grid_->setFocus();
  });
  // Turns a form step into a menu action that runs it and then gives focus back to the grid.
  const auto then = [this](void (frmPit_Plus::*step)()) {
    return [this, step] {
      (form_.*step)();
      grid_->setFocus();
    };
  };
  connect(DialogMenuItem(*menu_, "mnAdd"), &QAction::triggered, this, then(&frmPit_Plus::Add));
  connect(DialogMenuItem(*menu_, "mnIns"), &QAction::triggered, this, then(&frmPit_Plus::Insert));
  connect(DialogMenuItem(*menu_, "mnDel"), &QAction::triggered, this, then(&frmPit_Plus::Delete));
  connect(DialogMenuItem(*menu_, "mnSave"), &QAction::triggered, this, [this] {
    if (form_.Save()) accept();
  });
  connect(grid_, &grid::GridWidget::keyPressed, this,
          [this](int key, Qt::KeyboardModifiers modifiers) {
            if (key == Qt::Key_V && (modifiers & Qt::ControlModifier)) {
              form_.PasteBlock();
              return;
            }
            form_.KeyPressed(key);
          });
  // The window 100 twips wider than the grid's columns; the grid takes its whole height.
  const int width = WidthOf(*grid_, true) + Px(100);
  resize(std::max(width, menu_->sizeHint().width()), 420);
  grid_->setFocus();
  if (parent != nullptr) ui::PlaceFormAtCursor(this, parent);
}

PitDialog::~PitDialog() {
  // Deleted here because form_ is destroyed before the QDialog base deletes its children, and the
  // grid shows form_'s model. The pointer is cleared so a later resizeEvent skips the grid.
  delete grid_;
  grid_ = nullptr;
}

void PitDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The grid stays 100 twips narrower than the window, never below 0 pixels, as at construction.
  if (grid_ != nullptr) grid_->setFixedWidth(std::max(0, width() - Px(100)));
}

void ShowTriangleStorm(core::ProgramContext& ctx, canvas::Canvas& canvas, int kindCode,
                       QWidget* parent) {
  TriangleStormDialog dialog(ctx, canvas, kindCode, parent);
  dialog.exec();
}

void ShowPit(core::ProgramContext& ctx, canvas::Canvas& canvas,
             std::function<void(QWidget*)> drawingWindow, QWidget* parent) {
  PitDialog dialog(ctx, canvas, std::move(drawingWindow), parent);
  dialog.exec();
}

void RegisterStormEditors(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent,
                          std::function<void(QWidget*)> drawingWindow) {
  // ctx and canvas are kept by reference, so both must outlive the registration until
  // UnregisterStormEditors runs. Each closure keeps its own kind.
  for (const int kind : {105, 106})
    StormEditors()[kind] = [&ctx, &canvas, parent, kind] {
      ShowTriangleStorm(ctx, canvas, kind, parent);
    };
  StormEditors()[107] = [&ctx, &canvas, parent, drawingWindow = std::move(drawingWindow)] {
    ShowPit(ctx, canvas, drawingWindow, parent);
  };
}

void UnregisterStormEditors() {
  for (const int kind : {105, 106, 107}) StormEditors().erase(kind);
}

}  // namespace ombreval::rain

// The meta-object code of the header's classes, compiled with this file.
#include "moc_StormEditorWindows.cpp"
