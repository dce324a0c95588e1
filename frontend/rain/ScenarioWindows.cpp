/*
 * Builds the on-screen dialogs over the scenario forms. Each constructor lays out widgets around
 * the form's grids, calls the form's Load, sizes the grids, and connects grid signals, menu
 * actions and buttons to form methods, so the form does the work and the dialog only routes
 * gestures to it. The list's form is given a callback that runs the parameter dialog modally, and
 * the parameter form is given one that runs the rain list, so the windows stack. The Show
 * functions run the list and choice dialogs modally; the export window is modeless and kept single
 * through a static guarded pointer.
 */
#include "rain/ScenarioWindows.h"

#include "rain/RainWindows.h"
#include "platform/ui/WindowPlacement.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ombreval::rain {

namespace {

// The width in pixels of a grid showing every column, row headers included.
int GridWidth(grid::GridWidget& grid) {
  // Sums column 0, the row headers, through MaxCols inclusive, each converted from twips; the
  // frame counts twice, once per side, plus two pixels.
  int width = 0;
  for (int col = 0; col <= grid.Model().MaxCols(); ++col)
    width += grid::GridWidget::TwipsToPixels(grid.Model().ColWidth(col));
  return width + 2 * grid.frameWidth() + 2;
}

// The height in pixels of a grid showing its header and every row.
int GridHeight(grid::GridWidget& grid) {
  // Row 0 is the header row and is counted only while the header is shown; rows 1 to MaxRows
  // follow.
  int height = grid.horizontalHeader()->isHidden()
                   ? 0
                   : grid::GridWidget::TwipsToPixels(grid.Model().RowHeight(0));
  for (int row = 1; row <= grid.Model().MaxRows(); ++row)
    height += grid::GridWidget::TwipsToPixels(grid.Model().RowHeight(row));
  return height + 2 * grid.frameWidth() + 2;
}

// Passed to RainKey in place of Qt::Key_Delete, since the form takes its own key code rather than
// Qt's.
constexpr int kKeyDelete = 46;

}  // namespace

// --- The list ------------------------------------------------------------------------------------

ScenarioListDialog::ScenarioListDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                       QWidget* parent)
    : QDialog(parent), form_(ctx, canvas, [this, &ctx, &canvas] {
        // The form calls this to show a row's parameters; exec returns only once that dialog
        // closes.
        ScenarioParameterDialog dialog(ctx, canvas, this);
        dialog.exec();
      }) {
  setObjectName(QStringLiteral("frmScnSim_Param"));
  ui::OpenOverWindow(this, parent);
  setModal(true);
  setWindowTitle(frmScnSim_Param::Caption());
  // The menu is made first so that the grid can be added under it.
  menu_ = MakeRecordMenu(*this);
  grid_ = AddGridUnderMenu(*this, menu_, form_.Grid(), ctx.ui());
  form_.Load();

  WireRecordMenu(*this, form_, *menu_, *grid_);
  connect(grid_, &grid::GridWidget::buttonClicked, this, [this](int col, int row) {
    // Only buttons in column 3 open a row's parameters through Edit; buttons in other columns are
    // ignored.
    if (col == 3) form_.Edit(row);
  });
  connect(grid_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { form_.MakeCurrentRow(index.row() + 1); });
  connect(grid_, &grid::GridWidget::leaveCell, this,
          [this](int, int, int newCol, int newRow, bool*) {
            // Moving into the designation column makes the row entered the current record.
            if (newCol == 1) form_.MakeCurrentRow(newRow);
          });
  connect(grid_, &grid::GridWidget::keyPressed, this,
          [this](int key, Qt::KeyboardModifiers modifiers) {
            // Ctrl with Enter or Return makes the active row current; either key alone does
            // nothing here.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                (modifiers & Qt::ControlModifier))
              form_.MakeCurrentRow(form_.Grid().ActiveRow());
          });
  connect(grid_, &grid::GridWidget::cellChanged, this, [this](int col, int row) {
    // A designation edit renames its record at once, without waiting for the save.
    if (col == 1) form_.DesignationChanged(row);
  });
  FitDialogToGrid(*this, *grid_, form_.Form());
}

// --- The parameters ------------------------------------------------------------------------------

ScenarioParameterDialog::ScenarioParameterDialog(core::ProgramContext& ctx,
                                                 canvas::Canvas& canvas, QWidget* parent)
    : QDialog(parent), form_(ctx, canvas, [this, &ctx, &canvas] {
        // Runs when the form asks for a rain to be chosen; it blocks until the rain list closes.
        RainListDialog list(ctx, canvas, this);
        list.exec();
      }) {
  setObjectName(QStringLiteral("frmScnSim_Param_Plus"));
  ui::OpenOverWindow(this, parent);
  setModal(true);
  menu_ = MakeDialogMenu(*this, {{"mnSave", QStringLiteral("&Valider")},
                                 {"mnClose", QStringLiteral("&Fermer")}});
  spread1_ = new grid::GridWidget(form_.Parameters(), &ctx.ui(), this);
  spread1_->setObjectName(QStringLiteral("Spread1"));
  spread0_ = new grid::GridWidget(form_.Rain(), &ctx.ui(), this);
  spread0_->setObjectName(QStringLiteral("Spread0"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menu_);
  layout->addWidget(spread1_);
  layout->addWidget(spread0_);
  // Load comes before the title and the sizing, which read the form and its grids as loaded.
  form_.Load();
  setWindowTitle(form_.Caption());
  // Hidden before the sizing loop, so GridHeight leaves out row 0 for this grid.
  spread1_->horizontalHeader()->hide();  // one value column: no heading to show
  for (grid::GridWidget* view : {spread1_, spread0_}) {
    // Each grid is fixed to show every row and column, so the scroll bars can stay off without
    // hiding any cell.
    view->setFixedSize(GridWidth(*view), GridHeight(*view));
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  layout->setSpacing(12);
  // The dialog then fits itself around the two fixed grids and the 12-pixel gap between them.
  adjustSize();

  connect(DialogMenuItem(*menu_, "mnSave"), &QAction::triggered, this, [this] {
    // A refused value keeps the window open for the user to correct it.
    if (form_.Validate()) accept();
  });
  connect(DialogMenuItem(*menu_, "mnClose"), &QAction::triggered, this, [this] { reject(); });
  connect(spread0_, &grid::GridWidget::buttonClicked, this, [this](int col, int) {
    // The button in column 1 of the rain row opens the rain choice.
    if (col == 1) form_.ChooseRain();
  });
  connect(spread0_, &grid::GridWidget::keyPressed, this,
          [this](int key, Qt::KeyboardModifiers modifiers) {
            const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
            // Delete and X are forwarded together with whether Ctrl was held.
            if (key == Qt::Key_Delete) form_.RainKey(kKeyDelete, ctrl);
            if (key == Qt::Key_X) form_.RainKey('X', ctrl);
          });
}

// --- The choice ----------------------------------------------------------------------------------

ScenarioChoiceDialog::ScenarioChoiceDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                           core::ScrollPosition scroll,
                                           frmScnSim_Param_Select::ShowScenario show,
                                           QWidget* parent)
    : GridDialog(parent), form_(ctx, canvas, scroll, std::move(show)) {
  setObjectName(QStringLiteral("frmScnSim_Param_Select"));
  ui::OpenOverWindow(this, parent);
  setModal(true);
  setWindowTitle(frmScnSim_Param_Select::Caption());
  grid::GridWidget& view = MakeGrid(form_.Grid(), &ctx.ui());
  MakeButtons(QStringLiteral("&Annuler"), QStringLiteral("cmdAnnuler"));
  StackGridOverButtons();
  form_.Load();
  // Sized after Load, as in the parameter dialog, so the grid shows its loaded rows with no scroll
  // bars.
  view.setFixedSize(GridWidth(view), GridHeight(view));
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  adjustSize();
}

bool ScenarioChoiceDialog::TakeValues() {
  // Returns true whatever Ok did with the pick.
  form_.Ok();
  return true;
}

// --- The copy into another network file ----------------------------------------------------------

ExportObjAlphaDialog::ExportObjAlphaDialog(core::ProgramContext& ctx, canvas::Canvas& network,
                                           canvas::Canvas& scratch, QWidget* parent)
    : QDialog(parent), form_(ctx, network, scratch) {
  setObjectName(QStringLiteral("frmExportObjAlpha"));
  setModal(false);
  // Deleted on close, which nulls the QPointer in ShowExportObjAlpha, so the next call builds a
  // new window.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(frmExportObjAlpha::Caption());
  auto* label1 = new QLabel(QStringLiteral("Type de données à exporter:"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  kinds_ = new QComboBox(this);
  kinds_->setObjectName(QStringLiteral("cboTags"));
  // Editable, so a kind can be typed as well as picked from the list.
  kinds_->setEditable(true);
  auto* label2 = new QLabel(QStringLiteral("Fichier Mtf destination:"), this);
  label2->setObjectName(QStringLiteral("Label2"));
  target_ = new QLineEdit(this);
  target_->setObjectName(QStringLiteral("txtFicMtf"));
  // Watched for a double-click, which eventFilter turns into the file choice.
  target_->installEventFilter(this);
  go_ = new QPushButton(QStringLiteral("&Go"), this);
  go_->setObjectName(QStringLiteral("cmdGo"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label1);
  layout->addWidget(kinds_);
  layout->addWidget(label2);
  layout->addWidget(target_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(go_);
  layout->addLayout(buttons);

  // The form fills its items first; the combo then shows them with the form's kind text and target
  // path.
  form_.pLoadItm2Combo();
  kinds_->addItems(form_.Items());
  kinds_->setEditText(form_.kindText);
  target_->setText(form_.targetPath);
  setMinimumWidth(460);
  connect(go_, &QPushButton::clicked, this, [this] {
    // The widgets' texts are copied into the form before Go reads them; the window closes only
    // when Go succeeds, so an error leaves it open.
    form_.kindText = kinds_->currentText();
    form_.targetPath = target_->text();
    if (form_.Go()) close();
  });
}

bool ExportObjAlphaDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == target_ && event->type() == QEvent::MouseButtonDblClick) {
    // The typed path goes to the form first so that the chooser starts from it, and the result is
    // written back. Returning true keeps the line edit from handling the double-click itself.
    form_.targetPath = target_->text();
    form_.ChooseTarget();
    target_->setText(form_.targetPath);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// --- Opening -------------------------------------------------------------------------------------

void ShowScenarioList(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent) {
  ScenarioListDialog dialog(ctx, canvas, parent);
  dialog.exec();
}

void ShowScenarioChoice(core::ProgramContext& ctx, canvas::Canvas& canvas,
                        core::ScrollPosition scroll, frmScnSim_Param_Select::ShowScenario show,
                        QWidget* parent) {
  ScenarioChoiceDialog dialog(ctx, canvas, scroll, std::move(show), parent);
  dialog.exec();
}

void ShowExportObjAlpha(core::ProgramContext& ctx, canvas::Canvas& network,
                        canvas::Canvas& scratch, QWidget* parent) {
  // Static across calls: it holds the single export window and becomes null once that window is
  // deleted on close.
  static QPointer<ExportObjAlphaDialog> window;
  if (!frmExportObjAlpha::CanOpen(ctx, network)) return;
  // Made only when none exists; otherwise the open window is shown, raised and activated.
  if (window.isNull()) window = new ExportObjAlphaDialog(ctx, network, scratch, parent);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace ombreval::rain

// The meta-object code of the header's classes, compiled with this file.
#include "moc_ScenarioWindows.cpp"
