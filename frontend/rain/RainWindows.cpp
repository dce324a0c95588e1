/*
 * Builds the rain dialogs as thin Qt windows over form objects, each a menu bar above one or two
 * grid widgets, with menu items and grid signals connected to the form's methods. Menu items are
 * created with object names and found again by those names, so the name given at creation is the
 * one each connection looks up. Each constructor loads its form before sizing the window, because
 * the column widths and heights it reads come from the loaded model. Window sizes are computed
 * from the model's widths, which are kept in twips and converted to pixels. Each Show function
 * builds its dialog on the stack and runs it with exec, so it returns only once the window has
 * closed.
 */
#include "rain/RainWindows.h"

#include "platform/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace ombreval::rain {

namespace {

// Two items of one menu bar may share their access key (the height grid's "Vi&su" and
// "&Supprimer"). Qt runs them in turn, one per press, so that the key pressed again to redraw
// deleted a row; the key runs the first item that has it, every time.
class SharedAccessKey : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Acts only on an ambiguous Shortcut event seen by a menu bar. It scans the bar's actions in
  // menu order and runs the first one whose access key matches. In the height grid, "Vi&su" comes
  // before "&Supprimer", so Alt+S always previews and never deletes.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    const auto& shortcut = *static_cast<QShortcutEvent*>(event);
    auto* bar = qobject_cast<QMenuBar*>(watched);
    // Unambiguous keys, and objects that are not menu bars, get Qt's normal handling.
    if (!shortcut.isAmbiguous() || bar == nullptr) return false;
    for (QAction* action : bar->actions()) {
      if (QKeySequence::mnemonic(action->text()) != shortcut.key()) continue;
      if (action->isEnabled() && action->isVisible()) action->trigger();
      // Returning true consumes the event even when the matching item is disabled or hidden, so Qt
      // never passes the key on to the second item.
      return true;
    }
    // No item carries that access key, so the event is left to Qt.
    return false;
  }
};

}  // namespace

// Each action gets its object name from the pair, which is how DialogMenuItem and the tests find
// it. The bar is parented to the dialog and owned by it.
QMenuBar* MakeDialogMenu(QDialog& dialog,
                         std::initializer_list<std::pair<const char*, QString>> items) {
  auto* menu = new QMenuBar(&dialog);
  for (const auto& [name, caption] : items) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
  }
  // The filter is parented to the menu bar, so it is destroyed with it.
  menu->installEventFilter(new SharedAccessKey(menu));
  return menu;
}

// setMenuBar puts the bar above the content, outside the area where the layout places widgets. The
// zero margins let the grid reach the window's edges.
void ArrangeMenuAndGrid(QDialog& dialog, QMenuBar* menu, QWidget* content) {
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menu);
  layout->addWidget(content);
}

// findChild looks up the object name given in MakeDialogMenu and returns null when no action has
// it.
QAction* DialogMenuItem(QMenuBar& menu, const char* name) {
  return menu.findChild<QAction*>(QString::fromLatin1(name));
}

// The item names are the ones WireRecordMenu connects to. `closeItem` lets the Montana window name
// its close item "mnQuit" while the other lists keep "mnClose".
QMenuBar* MakeRecordMenu(QDialog& dialog, const QString& saveCaption, const char* closeItem) {
  return MakeDialogMenu(dialog, {{"mnAdd", QStringLiteral("&Ajouter")},
                                 {"mnIns", QStringLiteral("&Insérer")},
                                 {"mnDel", QStringLiteral("&Supprimer")},
                                 {"mnSave", saveCaption},
                                 {closeItem, QStringLiteral("&Fermer")}});
}

grid::GridWidget* AddGridUnderMenu(QDialog& dialog, QMenuBar* menu, grid::GridModel& model,
                                   ui::UserInterface& ui) {
  auto* grid = new grid::GridWidget(model, &ui, &dialog);
  grid->setObjectName(QStringLiteral("Spread1"));
  ArrangeMenuAndGrid(dialog, menu, grid);
  return grid;
}

// Column 0 is skipped, and so are columns of width 0, which stay hidden. A column only grows, to
// its header text plus 240 twips. For example, a 900-twip header asks for 1140, so a 1000-twip
// column grows to 1140 and a 1500-twip column is left as it is.
void WidenToHeaders(grid::GridWidget& grid) {
  grid::GridModel& model = grid.Model();
  for (int col = 1; col <= model.MaxCols(); ++col) {
    if (model.ColWidth(col) == 0) continue;
    const int wanted = grid.TextWidthTwips(model.Text(col, 0)) + 240;
    if (model.ColWidth(col) < wanted) model.SetColWidth(col, wanted);
  }
}

// Widening runs first so that the sum below uses the widened columns.
void FitDialogToGrid(QDialog& dialog, grid::GridWidget& grid, const core::GridForm& form) {
  // The width is the sum over every column, including column 0, plus the vertical scroll bar and
  // both frame edges. The height is the form's gridHeight plus 30 pixels.
  WidenToHeaders(grid);
  const grid::GridModel& model = grid.Model();
  int width = 0;
  for (int col = 0; col <= model.MaxCols(); ++col)
    width += grid::GridWidget::TwipsToPixels(model.ColWidth(col));
  width += grid.verticalScrollBar()->sizeHint().width() + 2 * grid.frameWidth();
  // The minimum size keeps every column visible even if the user shrinks the window.
  grid.setMinimumSize(width, grid::GridWidget::TwipsToPixels(form.gridHeight));
  dialog.resize(width, grid::GridWidget::TwipsToPixels(form.gridHeight) + 30);
  // adjustSize lets the layout grow the window further if the menu bar and the grid's minimum need
  // more room than the resize gave.
  dialog.adjustSize();
}

namespace {

// The record lists share their menu and grid wiring: the record menu, cell events to the form.
template <typename Form>
void WireRecordList(QDialog& dialog, Form& form, QMenuBar& menu, grid::GridWidget& grid,
                    const char* closeItem = "mnClose") {
  // All of these connections use the dialog as their context, so they end when the dialog is
  // destroyed. The lambdas hold the form by reference, and the form lives inside that dialog.
  WireRecordMenu(dialog, form, menu, grid, closeItem);
  QObject::connect(&grid, &grid::GridWidget::cellChanged, &dialog,
                   [&form](int col, int row) { form.CellChanged(col, row); });
  QObject::connect(&grid, &grid::GridWidget::cellClicked, &dialog,
                   [&form](int col, int row) { form.CellClicked(col, row); });
}

}  // namespace

RainListDialog::RainListDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                               QWidget* parent)
    : QDialog(parent), form_(ctx, canvas) {
  setObjectName(QStringLiteral("frmPluie_Liste"));
  setModal(true);
  setWindowTitle(frmPluie_Liste::Caption());
  menu_ = MakeDialogMenu(*this, {{"mnuImport", QStringLiteral("&Importer")},
                                 {"mnuSelect", QStringLiteral("&Ok_Sélection")},
                                 {"mnuClose", QStringLiteral("&Fermer")}});
  grid_ = new grid::GridWidget(form_.Grid(), &ctx.ui(), this);
  grid_->setObjectName(QStringLiteral("Spread1"));
  // The grid's own Ctrl+V is turned off, and the keyPressed handler below sends Ctrl+V to the
  // form's PasteBlock instead.
  grid_->SetPasteOnCtrlV(false);
  grid_->SetEnterMove(grid::EnterMove::Stay);  // Enter picks the rain
  ArrangeMenuAndGrid(*this, menu_, grid_);
  // The form must be loaded before FitDialogToGrid reads the model's widths.
  form_.Load();

  connect(DialogMenuItem(*menu_, "mnuSelect"), &QAction::triggered, this,
          [this] { SelectAndClose(); });
  connect(DialogMenuItem(*menu_, "mnuClose"), &QAction::triggered, this, [this] { reject(); });
  connect(grid_, &QTableView::doubleClicked, this, [this] { SelectAndClose(); });
  // Enter pressed inside the grid arrives through this signal. Enter pressed elsewhere in the
  // dialog reaches keyPressEvent.
  connect(grid_, &grid::GridWidget::keyPressed, this,
          [this](int key, Qt::KeyboardModifiers modifiers) {
            if (key == Qt::Key_V && (modifiers & Qt::ControlModifier)) form_.PasteBlock();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) SelectAndClose();
          });
  FitDialogToGrid(*this, *grid_, form_.Form());
}

// Return and Enter are taken here before QDialog's default-button handling can run. All other
// keys, Escape included, go on to QDialog.
void RainListDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    SelectAndClose();
    return;
  }
  QDialog::keyPressEvent(event);  // Escape closes without a selection
}

// Select runs before accept, so the form has recorded the pick before exec returns to the caller.
void RainListDialog::SelectAndClose() {
  form_.Select();
  accept();
}

MontanaDialog::MontanaDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent)
    : QDialog(parent), form_(ctx, canvas) {
  setObjectName(QStringLiteral("frmMontana"));
  setModal(true);
  setWindowTitle(frmMontana::Caption());
  // "mnQuit" is passed both here and to WireRecordList, so that the close item is found by the
  // same name that was used to create it.
  menu_ = MakeRecordMenu(*this, QStringLiteral("&Enregistrer"), "mnQuit");
  grid_ = AddGridUnderMenu(*this, menu_, form_.Grid(), ctx.ui());
  // With ByLastArrow, Enter moves the way the last Left or Right arrow pointed.
  grid_->SetEnterMove(grid::EnterMove::ByLastArrow);
  grid_->SetPasteOnCtrlV(false);
  form_.Load();

  WireRecordList(*this, form_, *menu_, *grid_, "mnQuit");
  connect(grid_, &grid::GridWidget::keyPressed, this,
          [this](int key, Qt::KeyboardModifiers modifiers) {
            if (key == Qt::Key_V && (modifiers & Qt::ControlModifier)) form_.PasteBlock();
          });
  FitDialogToGrid(*this, *grid_, form_.Form());
}

// The window's name, title and save caption all come from `kind`, so one class serves every storm
// list.
StormListDialog::StormListDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                 const StormListKind& kind, QWidget* parent)
    : QDialog(parent), form_(ctx, canvas, kind) {
  setObjectName(QString::fromLatin1(kind.window));
  setModal(true);
  setWindowTitle(kind.caption);
  menu_ = MakeRecordMenu(*this, kind.saveCaption);
  grid_ = AddGridUnderMenu(*this, menu_, form_.Grid(), ctx.ui());
  form_.Load();
  WireRecordList(*this, form_, *menu_, *grid_);
  // A cell button opens the editor for the row it sits on. The column is ignored.
  connect(grid_, &grid::GridWidget::buttonClicked, this,
          [this](int, int row) { form_.Edit(row); });
  FitDialogToGrid(*this, *grid_, form_.Form());
}

CaquotDialog::CaquotDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent)
    : QDialog(parent), form_(ctx, canvas) {
  setObjectName(QStringLiteral("frmCaq_Plus"));
  setModal(true);
  setWindowTitle(frmCaq_Plus::Caption());
  menu_ = MakeDialogMenu(*this, {{"mnSave", QStringLiteral("&Enregistrer")},
                                 {"mnClose", QStringLiteral("&Fermer")}});
  // Form_.Load runs below, after the label is created and before both grid widgets are built over
  // the form's two models.
  auto* label = new QLabel(frmCaq_Plus::Label(), this);
  label->setObjectName(QStringLiteral("Label1"));
  form_.Load();
  montana_ = new grid::GridWidget(form_.SSMontana(), &ctx.ui(), this);
  montana_->setObjectName(QStringLiteral("SSMontana"));
  list_ = new grid::GridWidget(form_.Spread1(), &ctx.ui(), this);
  list_->setObjectName(QStringLiteral("Spread1"));
  // The picker list starts hidden, and the two grids then swap places as shown below.
  list_->hide();
  WidenToHeaders(*montana_);
  WidenToHeaders(*list_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menu_);
  layout->addWidget(label);
  layout->addWidget(montana_);
  layout->addWidget(list_);
  layout->addStretch();
  connect(DialogMenuItem(*menu_, "mnSave"), &QAction::triggered, this, [this] {
    if (form_.Save()) accept();
  });
  connect(DialogMenuItem(*menu_, "mnClose"), &QAction::triggered, this, [this] { reject(); });
  // Only the button in column 6 opens the picker. The Montana grid is then hidden, the list is
  // shown, and the window is refitted with the larger factor.
  connect(montana_, &grid::GridWidget::buttonClicked, this, [this](int col, int) {
    if (col != 6) return;
    form_.ShowPicker();
    montana_->hide();
    list_->show();
    list_->setFocus();
    Fit(1.65);
  });
  connect(montana_, &grid::GridWidget::cellClicked, this,
          [this](int col, int row) { form_.CellClicked(col, row); });
  // After PickRow, the list stays up as long as the form still reports the picker as shown.
  // Otherwise the Montana grid comes back.
  connect(list_, &grid::GridWidget::cellClicked, this, [this](int, int row) {
    form_.PickRow(row);
    if (form_.PickerShown()) return;
    list_->hide();
    montana_->show();
    montana_->setFocus();
    Fit(1.65);
  });
  // The width is fixed to the Montana grid's columns (column 0 included), plus both frame edges
  // and 4 pixels. Swapping in the list grid therefore never changes the window's width.
  int width = 0;
  for (int col = 0; col <= form_.SSMontana().MaxCols(); ++col)
    width += grid::GridWidget::TwipsToPixels(form_.SSMontana().ColWidth(col));
  setFixedWidth(width + 2 * montana_->frameWidth() + 4);
  Fit(1.55);
}

// Fit runs again once the window is shown, so the height uses the menu bar's size hint at that
// moment.
void CaquotDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Fit(1.55);
}

// The fitting rule of the window: header row + (rows + 1) rows, times the factor, below the
// grid's top; measured here in pixels of the grids shown.
void CaquotDialog::Fit(double factor) {
  // The 24 pixels leave room for the label between the menu and the grid.
  const int top = menu_->sizeHint().height() + 24;  // menu and label above the grid
  // Each grid is fixed to its header row plus MaxRows + 1 data rows, using RowHeight(1) for every
  // data row. For example, a header of 300 twips, data rows of 240 and MaxRows 2 give 300 + 3 ×
  // 240 = 1020 twips.
  const auto height = [](const grid::GridModel& g) {
    return grid::GridWidget::TwipsToPixels(g.RowHeight(0) + (g.MaxRows() + 1) * g.RowHeight(1));
  };
  montana_->setFixedHeight(height(form_.SSMontana()));
  list_->setFixedHeight(height(form_.Spread1()));
  // With a grid of 68 pixels, a top of 50 and factor 1.55, the height is 50 + int(105.4) = 155
  // pixels.
  int own = top + static_cast<int>(factor * height(form_.SSMontana()));
  // While the picker is shown, the window is at least tall enough for the list grid as well.
  if (form_.PickerShown())
    own = std::max(own, top + static_cast<int>(factor * height(form_.Spread1())));
  // The window never drops below the top plus 40 pixels, even when the grid has no rows.
  setFixedHeight(std::max(own, top + 40));
}

RadarDialog::RadarDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent)
    : QDialog(parent), form_(ctx, canvas) {
  setObjectName(QStringLiteral("frmPradarBib"));
  setModal(true);
  setWindowTitle(frmPradarBib::Caption());
  menu_ = MakeRecordMenu(*this);
  grid_ = AddGridUnderMenu(*this, menu_, form_.Grid(), ctx.ui());
  form_.Load();
  WireRecordList(*this, form_, *menu_, *grid_);
  // The column is passed on, so the form can tell which of the row's buttons was clicked.
  connect(grid_, &grid::GridWidget::buttonClicked, this,
          [this](int col, int row) { form_.ChooseFile(col, row); });
  FitDialogToGrid(*this, *grid_, form_.Form());
}

GaugeEventsDialog::GaugeEventsDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                     frmPrealBib::HeightGrid heightGrid, QWidget* parent)
    : QDialog(parent), form_(ctx, canvas, std::move(heightGrid)) {
  setObjectName(QStringLiteral("frmPrealBib"));
  setModal(true);
  setWindowTitle(frmPrealBib::Caption());
  menu_ = MakeRecordMenu(*this);
  grid_ = AddGridUnderMenu(*this, menu_, form_.Grid(), ctx.ui());
  form_.Load();
  WireRecordList(*this, form_, *menu_, *grid_);
  connect(grid_, &grid::GridWidget::buttonClicked, this,
          [this](int, int row) { form_.Edit(row); });
  FitDialogToGrid(*this, *grid_, form_.Form());
}

HeightGridDialog::HeightGridDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                   std::function<void(QWidget*)> drawingWindow, QWidget* parent)
    : QDialog(parent), form_(ctx, canvas) {
  setObjectName(QStringLiteral("frmPluHtCrb"));
  setModal(true);
  // Visu must come before Delete in this list. The shared-access-key filter runs the first item
  // that has the key, so Alt+S always previews.
  menu_ = MakeDialogMenu(*this, {{"mnVisu", QStringLiteral("Vi&su")},
                                 {"mnAdd", QStringLiteral("&Ajouter")},
                                 {"mnIns", QStringLiteral("&Insérer")},
                                 {"mnDel", QStringLiteral("&Supprimer")},
                                 {"mnSave", QStringLiteral("&Valider")},
                                 {"mnQuit", QStringLiteral("&Fermer")}});
  // The title is set after Load because it comes from the form's Caption, which names the event.
  form_.Load();
  setWindowTitle(form_.Caption());
  grid_ = new grid::GridWidget(form_.Grid(), &ctx.ui(), this);
  grid_->SetEnterMove(grid::EnterMove::ByLastArrow);
  grid_->setObjectName(QStringLiteral("Spread1"));
  grid_->SetPasteOnCtrlV(false);
  ArrangeMenuAndGrid(*this, menu_, grid_);
  // The preview window opens only when Preview succeeds and a drawing window was supplied, and it
  // opens with this dialog as its parent.
  connect(DialogMenuItem(*menu_, "mnVisu"), &QAction::triggered, this, [this, drawingWindow] {
    if (form_.Preview() && drawingWindow) drawingWindow(this);
  });
  connect(DialogMenuItem(*menu_, "mnAdd"), &QAction::triggered, this, [this] { form_.Add(); });
  connect(DialogMenuItem(*menu_, "mnIns"), &QAction::triggered, this, [this] { form_.Insert(); });
  connect(DialogMenuItem(*menu_, "mnDel"), &QAction::triggered, this, [this] { form_.Delete(); });
  connect(DialogMenuItem(*menu_, "mnSave"), &QAction::triggered, this, [this] {
    if (form_.Validate()) accept();
  });
  connect(DialogMenuItem(*menu_, "mnQuit"), &QAction::triggered, this, [this] { reject(); });
  // Only an edit in row 1, the gauge-state row, tells the form that the state changed.
  connect(grid_, &grid::GridWidget::cellChanged, this, [this](int, int row) {
    if (row == 1) form_.StateChanged();
  });
  connect(grid_, &grid::GridWidget::cellClicked, this,
          [this](int col, int row) { form_.CellClicked(col, row); });
  connect(grid_, &grid::GridWidget::keyPressed, this,
          [this, &ctx](int key, Qt::KeyboardModifiers modifiers) {
            // Ctrl+V copies a block through core::SS_RecopieBloc, because the grid's own paste is
            // turned off above.
            if (key == Qt::Key_V && (modifiers & Qt::ControlModifier))
              core::SS_RecopieBloc(ctx, form_.Grid());
          });
  WidenToHeaders(*grid_);
  const grid::GridModel& model = form_.Grid();
  int width = 0;
  for (int col = 0; col <= model.MaxCols(); ++col)
    width += grid::GridWidget::TwipsToPixels(model.ColWidth(col));
  // The width is at least 420 pixels and the height is a fixed 420. WidenForTitle may then widen
  // the window further to fit its title.
  resize(std::max(width + 40, 420), 420);
  ui::WidenForTitle(this);
}

// The window can end through accept, reject or close. The flag makes Unload run once whichever way
// it ends, before QDialog closes the window.
void HeightGridDialog::done(int result) {
  if (!unloaded_) {
    unloaded_ = true;
    form_.Unload();
  }
  QDialog::done(result);
}

void ShowGaugeEvents(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent,
                     std::function<void(QWidget*)> drawingWindow) {
  // `self` is still null while the dialog is being built. The lambda holds it by reference and
  // reads it when it is called, so a height grid opened from the running event list gets that list
  // as its parent.
  GaugeEventsDialog* self = nullptr;
  GaugeEventsDialog dialog(
      ctx, canvas,
      [&ctx, &canvas, &self, drawingWindow] {
        HeightGridDialog heights(ctx, canvas, drawingWindow, self);
        heights.exec();
      },
      parent);
  self = &dialog;
  dialog.exec();
}

void ShowRadarEvents(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent) {
  RadarDialog dialog(ctx, canvas, parent);
  dialog.exec();
}

// An unknown kind code returns without showing any window.
void ShowStormList(core::ProgramContext& ctx, canvas::Canvas& canvas, int kindCode,
                   QWidget* parent) {
  const StormListKind* kind = FindStormListKind(kindCode);
  if (kind == nullptr) return;
  StormListDialog dialog(ctx, canvas, *kind, parent);
  dialog.exec();
}

void ShowCaquot(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent) {
  CaquotDialog dialog(ctx, canvas, parent);
  dialog.exec();
}

void ShowRainList(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent) {
  RainListDialog dialog(ctx, canvas, parent);
  dialog.exec();
}

void ShowMontana(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent) {
  MontanaDialog dialog(ctx, canvas, parent);
  dialog.exec();
}

ActionRadiusDialog::ActionRadiusDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                       QWidget* parent)
    : QDialog(parent), form_(ctx, canvas) {
  // The form is loaded before the grid is built over its model.
  form_.Load();
  setObjectName(QStringLiteral("frmPluRayon"));
  setWindowTitle(frmPluRayon::Caption());
  auto* layout = new QVBoxLayout(this);
  grid_ = new grid::GridWidget(form_.Grid(), &ctx.ui(), this);
  grid_->setObjectName(QStringLiteral("Spread1"));
  // With both headers hidden, the fixed size below is exactly the cells: 3900 twips wide, three
  // rows of RowHeight(1) high, plus the frames.
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setFixedSize(grid::GridWidget::TwipsToPixels(3900) + 2 * grid_->frameWidth(),
                      3 * grid::GridWidget::TwipsToPixels(form_.Grid().RowHeight(1)) +
                          2 * grid_->frameWidth());
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
  ok->setObjectName(QStringLiteral("cmdOk"));
  auto* remove = new QPushButton(QStringLiteral("&Enlever"), this);
  remove->setObjectName(QStringLiteral("cmdDel"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(remove);
  layout->addLayout(buttons);
  // "&Ok" closes the window only when the form's Ok succeeds. "&Enlever" always closes it, after
  // Enlever has run.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (form_.Ok()) accept();
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    form_.Enlever();
    accept();
  });
  // The grid gets the focus first, so typing can start without a click.
  grid_->setFocus();
  ui::WidenForTitle(this);
}

// The grid goes before the form whose model it listens to.
ActionRadiusDialog::~ActionRadiusDialog() { delete grid_; }

}  // namespace ombreval::rain

// The meta-object code of the header's classes, compiled with this file.
#include "moc_RainWindows.cpp"
