/*
 * Loads an I(t) storm record's points from the canvas into a two-column grid, checks them and
 * writes them back, and wraps both steps in an editor class that also edits rows, previews the
 * curve and moves the cell on Enter. pLoadPit2Spread fills the grid from the `X<i>`/`Y<i>` tags of
 * one handle. pSaveSpread2Pit runs every check before it opens its single canvas transaction, so a
 * refused grid leaves the record untouched. frmPit_Plus keeps `n_` equal to the grid's row count
 * after each load, add, insert and delete, and reads the record and designation from the context's
 * `currentElement` and `handOver.id`.
 */
#include "rain/StormIt.h"

#include "curves/PageGenerator.h"
#include "network/CountTags.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"
#include "rain/RainRecords.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ombreval::rain {

namespace {

constexpr int kKindPit = 107;
const QString kLineBreak = QStringLiteral("\r\n");

// Reads a cell's text as a number through CellNumberText and TextToNumber; only the intensity sign
// check uses it.
double NumberOf(const QString& text) { return network::TextToNumber(CellNumberText(text)); }

// Builds a point tag key, e.g. Key("X", 3) gives "X3"; the points are numbered from 1.
std::string Key(const char* prefix, int i) { return prefix + std::to_string(i); }

}  // namespace

int pLoadPit2Spread(canvas::Canvas& canvas, canvas::Handle handle, grid::GridModel& grid) {
  int n = 0;
  // A handle of 0 or less, or one the canvas no longer holds, leaves n at 0.
  if (handle > 0 && canvas.Exists(handle)) {
    // Tag() below takes no handle and reads the current object, so this must come first.
    canvas.SetCurrentObject(handle);
    // A count the record's tags cannot fill (named at the opening) gives way to the points it
    // holds.
    n = network::ShownCount(*canvas.Find(handle), "NbPt", "X");
  }
  // Runs even when n is 0, so loading a record without points empties the grid.
  grid.SetMaxRows(n);
  for (int i = 1; i <= n; ++i) {
    grid.SetText(1, i, QString::fromStdString(canvas.Tag(Key("X", i))));
    grid.SetText(2, i, QString::fromStdString(canvas.Tag(Key("Y", i))));
  }
  return n;
}

bool pSaveSpread2Pit(core::ProgramContext& ctx, canvas::Canvas& canvas, const core::GridForm& form,
                     grid::GridModel& grid, canvas::Handle handle, const QString& id) {
  const int n = grid.MaxRows();
  if (n < 2) {
    ctx.ui().information(QStringLiteral("Il faut au moins 2 lignes dans une courbe !"),
                         form.caption);
    return false;
  }
  // The completeness check comes first, so an empty cell is named before the number rule below
  // reads it.
  if (!core::SS_ControleComplet(ctx, form, grid)) return false;
  // Every cell one whole number, as the rain import takes a hyetograph's, and as the storm file
  // holds it, before the checks read them and anything is written.
  std::vector<std::pair<std::string, std::string>> points;
  for (int r = 1; r <= n; ++r) {
    // The same rule the constructor gives the grid's number cells, so typing and saving apply one
    // minimum, maximum and decimal count.
    constexpr StormValueRule kRule = kHyetographRule;
    const std::optional<double> t =
        core::SavedCellNumber(ctx, form, grid, 1, r, kRule.minimum, kRule.maximum, kRule.decimals);
    if (!t) return false;
    const std::optional<double> i =
        core::SavedCellNumber(ctx, form, grid, 2, r, kRule.minimum, kRule.maximum, kRule.decimals);
    if (!i) return false;
    // Values are kept as DoubleToText renders them, so a typed "12,50" is written as "12.5".
    points.emplace_back(network::DoubleToText(*t), network::DoubleToText(*i));
  }
  int row = 0;
  // On failure `row` is the first row of the pair out of order: times 0, 10, 5 give row 2; times
  // 0, 0 give row 1.
  if (!core::SS_ControleCroissant(grid, 1, row)) {
    ctx.ui().information(QStringLiteral("Les temps doivent être croissants !") + kLineBreak +
                             QStringLiteral(" revoir ligne ") + QString::number(row),
                         form.caption);
    return false;
  }
  // A negative intensity would give the runoff engine a negative rain depth.
  for (int r = 1; r <= n; ++r) {
    // Zero passes: a dry step is an intensity of 0.
    if (NumberOf(grid.Text(2, r)) >= 0) continue;
    grid.SetActiveCell(2, r);
    ctx.ui().information(QStringLiteral("Les intensités ne peuvent être négatives !") +
                             kLineBreak + QStringLiteral(" revoir ligne ") + QString::number(r),
                         form.caption);
    return false;
  }
  // Reached only after every check; a handle of 10 or less, or a missing object, fails with no
  // box.
  if (handle <= 10 || !canvas.Exists(handle)) return false;
  // All tags are written inside one transaction, committed only at the end.
  canvas::Transaction edit(canvas, "Pluie de projet I(t)");
  canvas.SetCurrentObject(handle);
  canvas.SetTag("iGroup", "-1");
  canvas.SetTag("iName", std::to_string(kKindPit));
  canvas.SetTag("Id", id.toStdString());
  canvas.SetTag("NbPt", std::to_string(n));
  for (int i = 1; i <= n; ++i) {
    canvas.SetTag(Key("X", i), points[static_cast<std::size_t>(i - 1)].first);
    canvas.SetTag(Key("Y", i), points[static_cast<std::size_t>(i - 1)].second);
  }
  edit.Commit();
  return true;
}

// Two data columns and no rows; row 0 and column 0 hold the headers.
frmPit_Plus::frmPit_Plus(core::ProgramContext& ctx, canvas::Canvas& canvas)
    : ctx_(ctx), canvas_(canvas), grid_(2, 0) {
  form_.caption = Caption();
  grid_.SetText(0, 0, QStringLiteral("I(t)"));
  grid_.SetText(1, 0, QStringLiteral("Temps (mn)"));
  grid_.SetText(2, 0, QStringLiteral("Intensité (mm/h)"));
  grid_.SetColWidth(0, 600);
  grid_.SetColWidth(1, 1600);
  grid_.SetColWidth(2, 1900);
  grid_.SetNumberCell(-1, -1, kHyetographRule.decimals, kHyetographRule.minimum,
                     kHyetographRule.maximum);
  // A paste grows the table no further than "&Ajouter" does; the rows past it are told.
  grid_.SetRowLimit(kPointLimit);
}

void frmPit_Plus::Load() {
  n_ = pLoadPit2Spread(canvas_, ctx_.currentElement, grid_);
  // Set even when the grid is empty.
  grid_.SetActiveCell(1, 1);
}

void frmPit_Plus::TellLimit() {
  ctx_.ui().information(QStringLiteral("Une pluie de projet I(t) est limitée à ") +
                            QString::number(kPointLimit) + QStringLiteral(" points."),
                        form_.caption);
}

void frmPit_Plus::Add() {
  // The limit is checked before adding, so a 101st Add leaves 100 rows and shows the box.
  if (grid_.MaxRows() >= kPointLimit) {
    TellLimit();
    return;
  }
  core::SS_AjouteLigne(grid_);
  n_ = grid_.MaxRows();
}

void frmPit_Plus::Insert() {
  int row = grid_.ActiveRow();
  // An empty grid has no valid active row, so Insert does nothing there.
  if (row < 1 || row > grid_.MaxRows()) return;
  if (grid_.MaxRows() >= kPointLimit) {
    TellLimit();
    return;
  }
  // SS_InsLigne returns the new row count; the active cell goes back to `row`, now the inserted
  // empty row.
  n_ = core::SS_InsLigne(grid_, row);
  grid_.SetActiveCell(grid_.ActiveCol(), row);
}

void frmPit_Plus::Delete() {
  int row = grid_.ActiveRow();
  if (row < 1 || row > grid_.MaxRows()) return;
  core::SS_DelLigne(grid_, row);
  n_ = grid_.MaxRows();
  // The active cell stays on the same row number, which now holds the following point: deleting
  // row 41 puts the former row 42 under it.
  grid_.SetActiveCell(1, row);
}

bool frmPit_Plus::Save() {
  return pSaveSpread2Pit(ctx_, canvas_, form_, grid_, ctx_.currentElement, ctx_.handOver.id);
}

// Reads the grid, not the record, so unsaved edits are drawn.
bool frmPit_Plus::Visu() {
  return curves::PreviewGridCurves(
      ctx_, grid_, QStringLiteral(" Pluie synthétique ") + QStringLiteral("PluieIt"),
      QStringLiteral("PluieIt"));
}

// Trace from (1,1) in a 3-row grid: Return goes to (1,2); Left sets rightward; Return goes to
// (2,2); another Return would reach column 3, past MaxCols, so it stays; Down sets downward; Enter
// goes to (2,3).
void frmPit_Plus::KeyPressed(int key) {
  if (key == Qt::Key_Left) {
    enterGoesRight_ = true;
  } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
    enterGoesRight_ = false;
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    const int col = grid_.ActiveCol() + (enterGoesRight_ ? 1 : 0);
    const int row = grid_.ActiveRow() + (enterGoesRight_ ? 0 : 1);
    // A move that would leave the table is dropped and the active cell stays.
    if (col >= 1 && col <= grid_.MaxCols() && row >= 1 && row <= grid_.MaxRows())
      grid_.SetActiveCell(col, row);
  }
}

void frmPit_Plus::PasteBlock() { core::SS_RecopieBloc(ctx_, grid_); }

}  // namespace ombreval::rain
