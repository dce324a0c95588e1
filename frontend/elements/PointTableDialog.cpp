#include "elements/PointTableDialog.h"

#include "platform/ui/WindowPlacement.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace ombreval::elements {

void FrmResize(QWidget* window, QWidget* captionGrid, QWidget* table, QWidget* visu,
               QWidget* add, QWidget* insert, QWidget* remove, QWidget* ok, QWidget* cancel) {
  const int width = captionGrid->width();
  table->move(0, captionGrid->height());
  table->resize(width, table->height());
  int top = table->y() + table->height() + 1;  // 10 twips
  for (QWidget* button : {visu, add, insert, remove}) {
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
  const GridModel& model = form_->Grid();
  int width = 0;
  for (int col = 1; col <= model.MaxCols(); ++col) {
    width += grid::GridWidget::TwipsToPixels(model.ColWidth(col));
  }
  int height = 0;
  for (int row = 1; row <= model.MaxRows(); ++row) {
    height += grid::GridWidget::TwipsToPixels(model.RowHeight(row));
  }
  grid_->setGeometry(0, 0, width + 2 * grid_->frameWidth(), height + 2 * grid_->frameWidth());

  table_ = new grid::GridWidget(form_->Table(), &ctx_.ui(), this);
  table_->setObjectName(QStringLiteral("Spread2"));
  table_->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment::fromInt(Qt::TextWordWrap));
  table_->setWordWrap(true);
  table_->SetPasteOnCtrlV(form_->KindCode() == 10);
  // Ten rows in sight under the headers.
  table_->resize(width, grid::GridWidget::TwipsToPixels(form_->Table().RowHeight(0) + 10 * form_->Table().RowHeight(1)) +
                            2 * table_->frameWidth() + 2);

  AddButton(QStringLiteral("&Visu"), "cmdVisu");
  AddButton(QStringLiteral("&Ajouter une ligne"), "cmdAddLine");
  AddButton(QStringLiteral("&Insérer une ligne"), "cmdInsLine");
  AddButton(QStringLiteral("&Supprimer une ligne"), "cmdDelLine");
  QPushButton* ok = AddButton(QStringLiteral("&Ok"), "cmdOk");
  ok->setDefault(true);
  QPushButton* cancel = AddButton(QStringLiteral("Annuler"), "cmdAnnul");
  ok->resize(100, ok->sizeHint().height());
  cancel->resize(100, ok->height());
  ok->move(width / 2 - 110, 0);
  cancel->move(width / 2 + 10, 0);
  for (const char* name : {"cmdVisu", "cmdAddLine", "cmdInsLine", "cmdDelLine"}) {
    Button(name).resize(width, ok->height());
  }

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
  connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(grid_, &grid::GridWidget::cellClicked, this,
          [this](int col, int row) { form_->CellClicked(col, row); });
  connect(grid_, &grid::GridWidget::comboDroppedDown, this,
          [this](int col, int row) { form_->ListOpened(col, row); });
  connect(grid_, &grid::GridWidget::cellChanged, this, [this](int col, int row) {
    if (form_->Grid().Format(col, row).type == grid::CellType::Combo) form_->ListClosed(col, row);
  });
  connect(grid_, &grid::GridWidget::leaveCell, this,
          [this](int col, int row, int newCol, int newRow, bool*) {
            form_->LeaveCell(col, row, newCol, newRow);
          });
  connect(table_, &grid::GridWidget::cellClicked, this,
          [this](int col, int row) { form_->TableCellClicked(col, row); });
  connect(table_, &grid::GridWidget::keyPressed, this,
          [this](int key, Qt::KeyboardModifiers modifiers) {
            if (key == Qt::Key_V && (modifiers & Qt::ControlModifier)) form_->PasteBlock();
          });

  if (form_->Habits().restoresPosition) {
    ui::InitFrmProp(this, nullptr, ctx_.propertyWindowTop, ctx_.propertyWindowLeft);
  }
  setWindowTitle(form_->Caption());
  ui::OpenOverWindow(this, parentWidget());
  if (form_->KeepsOnTop()) ui::SetFormTopmost(this, true);
  FrmResize(this, grid_, table_, &Button("cmdVisu"), &Button("cmdAddLine"),
            &Button("cmdInsLine"), &Button("cmdDelLine"), ok, cancel);
}

// The grids go before the form whose models they listen to.
PointTableDialog::~PointTableDialog() {
  delete table_;
  delete grid_;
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
  if (laying_ || table_ == nullptr) return;
  laying_ = true;
  // The table takes what the window gives beyond the grid and the buttons.
  const int button = Button("cmdVisu").height();
  const int fixed = grid_->height() + 1 + 4 * button + button / 2 + button * 3 / 2 + 27;
  table_->resize(table_->width(), std::max(80, height() - fixed));
  FrmResize(this, grid_, table_, &Button("cmdVisu"), &Button("cmdAddLine"),
            &Button("cmdInsLine"), &Button("cmdDelLine"), &Button("cmdOk"),
            &Button("cmdAnnul"));
  laying_ = false;
}

void PointTableDialog::FocusTable() {
  const GridModel& model = form_->Table();
  table_->setFocus();
  if (model.ActiveRow() >= 1 && model.ActiveCol() >= 1) {
    table_->setCurrentIndex(table_->model()->index(model.ActiveRow() - 1, model.ActiveCol() - 1));
  }
}

void PointTableDialog::OnOk() {
  if (form_->Ok()) {
    accept();
    return;
  }
  if (form_->FaultInTable()) {
    FocusTable();
    return;
  }
  grid_->setCurrentIndex(grid_->model()->index(form_->Grid().ActiveRow() - 1,
                                               form_->Grid().ActiveCol() - 1));
}

void PointTableDialog::done(int result) {
  if (!unloaded_) {
    unloaded_ = true;
    if (form_->KeepsOnTop()) ui::SetFormTopmost(this, false);
    form_->Unload();
    if (form_->Habits().savesPosition) {
      ctx_.propertyWindowTop = y();
      ctx_.propertyWindowLeft = x();
    }
  }
  QDialog::done(result);
}

}  // namespace ombreval::elements
