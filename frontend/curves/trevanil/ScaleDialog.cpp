/*
 * Shows the scales of the page being drawn in a grid and writes the edited values back into that
 * page. The grid's columns 1 and 3 hold locked labels, and columns 2 and 4 hold the X and Y
 * values. Rows 1 to 5 hold the minimum, the maximum, the unit step, the label interval and the
 * grid-line interval. On construction the statement of handOver.pageFile is read into kept_ and
 * into the grid. Draw and Defaults set the caller's result, rewrite the page from the grid when
 * kept_ was found, and close the dialog; Cancel only sets the result and closes.
 */
#include "curves/trevanil/ScaleDialog.h"

#include "core/files/PathUtilities.h"
#include "platform/grid/GridWidget.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombreval::curves {

namespace {

// Index 0 is the heading of a side's label column and indexes 1 to 5 are the labels of value rows
// 1 to 5; side 0 is X and side 1 is Y.
const char* const kLabels[2][6] = {
    {"Echelle des X", "Xmin", "Xmax", "Unité X", "Libellé tous les n Ux", "Verticale tous les n Ux"},
    {"Echelle des Y", "Ymin", "Ymax", "Unité Y", "Libellé tous les n Uy",
     "Horizontale tous les n Uy"}};

// A value of the grid as the page reads it: a number with "." as its decimal point (the comma
// a French keyboard types would end the number, 20,5 drawn as 20), or a date, which holds none.
QString TypedValue(const grid::GridModel& grid, int col, int row) {
  return grid::TypedNumberText(grid.Text(col, row).trimmed());
}

}  // namespace

// A page without a scale statement leaves the grid's values as they were. Row r takes element r-1,
// so row 1 gets the minimum and row 5 the grid-line interval.
void FillScaleGrid(grid::GridModel& grid, const ScaleStatement& s) {
  if (!s.found) return;
  const QString x[5] = {s.xMin, s.xMax, s.xStep, s.xLabels, s.vGrid};
  const QString y[5] = {s.yMin, s.yMax, s.yStep, s.yLabels, s.hGrid};
  for (int r = 1; r <= 5; ++r) {
    grid.SetText(2, r, x[r - 1]);
    grid.SetText(4, r, y[r - 1]);
  }
}

// The statement arrives by value, so every field the grid does not hold, found included, comes
// back as it was read; only the ten values are replaced.
ScaleStatement ScaleFromGrid(const grid::GridModel& grid, ScaleStatement s) {
  s.xMin = TypedValue(grid, 2, 1);
  s.xMax = TypedValue(grid, 2, 2);
  s.xStep = TypedValue(grid, 2, 3);
  s.xLabels = TypedValue(grid, 2, 4);
  s.vGrid = TypedValue(grid, 2, 5);
  s.yMin = TypedValue(grid, 4, 1);
  s.yMax = TypedValue(grid, 4, 2);
  s.yStep = TypedValue(grid, 4, 3);
  s.yLabels = TypedValue(grid, 4, 4);
  s.hGrid = TypedValue(grid, 4, 5);
  return s;
}

frmEchDef::frmEchDef(core::ProgramContext& ctx, int& result, QWidget* parent)
    : QDialog(parent), ctx_(ctx), result_(result), grid_(4, 5) {
  setWindowTitle(QStringLiteral("Définition des échelles"));
  for (int side = 0; side < 2; ++side) {
    const int labelCol = side == 0 ? 1 : 3;
    grid_.SetText(labelCol, 0, QString::fromUtf8(kLabels[side][0]));
    grid_.SetText(labelCol + 1, 0, side == 0 ? QStringLiteral("Valeur X") : QStringLiteral("Valeur Y"));
    for (int r = 1; r <= 5; ++r) {
      grid_.SetText(labelCol, r, QString::fromUtf8(kLabels[side][r]));
      // Rows 1 to 5 of the label columns are locked, so typing lands in the value columns.
      grid_.SetLocked(labelCol, r, true);
    }
  }
  // Widths are in twips; TwipsToPixels converts them when the window width is summed below.
  grid_.SetColWidth(1, 2700);
  grid_.SetColWidth(2, 1500);
  grid_.SetColWidth(3, 2900);
  grid_.SetColWidth(4, 1500);
  // Without a page file, kept_ keeps its default, and Draw then writes nothing back unless
  // Defaults finds a statement first.
  if (core::FileExists(ctx_.handOver.pageFile)) {
    kept_ = ReadScaleStatement(ctx_.ui(), ctx_.handOver.pageFile);
    FillScaleGrid(grid_, kept_);
  }
  view_ = new grid::GridWidget(grid_, &ctx.ui(), this);
  connect(view_, &grid::GridWidget::cellChanged, this, &frmEchDef::CheckCell);
  auto* buttons = new QHBoxLayout;
  const QString captions[3] = {QStringLiteral("&Dessiner"), QStringLiteral("&Par défaut"),
                               QStringLiteral("&Annuler")};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(captions[i], this);
    b->setObjectName(QStringLiteral("Command%1").arg(i + 1));
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  connect(Button(1), &QPushButton::clicked, this, &frmEchDef::Draw);
  connect(Button(2), &QPushButton::clicked, this, &frmEchDef::Defaults);
  connect(Button(3), &QPushButton::clicked, this, &frmEchDef::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_);
  layout->addLayout(buttons);
  // The four columns and the five rows shown whole.
  int width = view_->verticalHeader()->sizeHint().width() + 2 * view_->frameWidth() + 70;
  for (int c = 1; c <= 4; ++c) width += grid::GridWidget::TwipsToPixels(grid_.ColWidth(c));
  const int rowPx = view_->verticalHeader()->defaultSectionSize();
  // Six rows: the heading row plus the five value rows.
  view_->setMinimumHeight(6 * rowPx + 2 * view_->frameWidth() + 4);
  resize(width, 6 * rowPx + 80);
  // The cursor starts on Xmin.
  grid_.SetActiveCell(2, 1);
  ui::SetFormTopmost(this, true);
}

frmEchDef::~frmEchDef() = default;

QPushButton* frmEchDef::Button(int number) const {
  return findChild<QPushButton*>(QStringLiteral("Command%1").arg(number));
}

// Only edits of Xmax (column 2, row 2) or Ymax (column 4, row 2) are checked, against the minimum
// in row 1 of the same column. An empty message means the limits pass and no box is shown.
void frmEchDef::CheckCell(int col, int row) {
  if (row != 2 || (col != 2 && col != 4)) return;
  const QString message =
      ScaleLimitsMessage(col == 2 ? 'X' : 'Y', TypedValue(grid_, col, 1), TypedValue(grid_, col, 2));
  if (!message.isEmpty()) ctx_.ui().information(message, QStringLiteral("Définition des Echelles"));
}

void frmEchDef::Draw() {
  // The result is set before accept, so the caller reads it once exec returns.
  result_ = kScaleNew;
  if (kept_.found) RewriteScaleLines(ctx_.handOver.pageFile, ScaleFromGrid(grid_, kept_));
  accept();
}

void frmEchDef::Defaults() {
  const QString initial = ctx_.handOver.lastPageFile;
  // Without the generated page, the dialog stays open and the result is left unchanged.
  if (initial.isEmpty() || !core::FileExists(initial)) {
    ctx_.ui().information(QStringLiteral("Fichier Mst initial ") + initial +
                              QStringLiteral("introuvale."),
                          windowTitle());
    return;
  }
  const ScaleStatement defaults = ReadScaleStatement(ctx_.ui(), initial);
  // A default page with no statement leaves kept_ and the grid as they were. The dialog still
  // closes with kScaleDefault, rewriting the page from the grid when kept_ was already found.
  if (defaults.found) {
    kept_ = defaults;
    FillScaleGrid(grid_, kept_);
  }
  result_ = kScaleDefault;
  if (kept_.found) RewriteScaleLines(ctx_.handOver.pageFile, ScaleFromGrid(grid_, kept_));
  accept();
}

void frmEchDef::Cancel() {
  // kScaleCancelled makes the drawing window's DrawPage return without redrawing.
  result_ = kScaleCancelled;
  reject();
}

}  // namespace ombreval::curves

// The meta-object code of the header's classes, compiled with this file.
#include "moc_ScaleDialog.cpp"
