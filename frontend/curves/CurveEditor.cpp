#include "curves/CurveEditor.h"

#include "core/editing/SelectionEditing.h"
#include "core/files/PathUtilities.h"
#include "core/grid/GridRoutines.h"
#include "curves/CurveWriting.h"
#include "curves/PageGenerator.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <cmath>

namespace ombreval::curves {

CurveEditor::CurveEditor(core::ProgramContext& ctx, grid::GridModel& grid,
                         canvas::Canvas* mainCanvas)
    : ctx_(ctx), grid_(grid), mainCanvas_(mainCanvas) {}

namespace {

// A cell's reading of a value that goes into the curve file: as the curve file holds it, then
// within the bounds and decimals of the cell (`decimals` below 0: the file's); kept whole.
grid::CellReader CurveCellReader(int decimals, double minimum, double maximum) {
  return [decimals, minimum, maximum](const QString& given) {
    QString why = CurveValueRefusal(given);
    if (why.isEmpty() && decimals >= 0)
      why = grid::TypedNumberRefusal(given, minimum, maximum, decimals);
    if (!why.isEmpty()) return grid::CellReading{{}, why};
    return grid::CellReading{
        QString::fromStdString(network::DoubleToText(*grid::WholeTypedNumber(given))), {}};
  };
}

}  // namespace

void CurveEditor::SetColumnRule(int col, int decimals, double minimum, double maximum) {
  grid_.SetNumberCell(col, -1, decimals, minimum, maximum);
  grid_.SetCellReader(col, -1, CurveCellReader(decimals, minimum, maximum));
}

int CurveEditor::Open() {
  path_ = ctx_.handOver.path;
  kind_ = ctx_.handOver.kind;
  columns_ = 2;
  if (!ctx_.handOver.text[2].isEmpty()) columns_ = 3;
  if (!ctx_.handOver.text[3].isEmpty()) columns_ = 4;
  grid_.SetMaxCols(columns_);
  // Every value as the curve file holds it: a number the file would round or could not hold is
  // refused at its cell with the grid's box, typed or pasted.
  grid_.SetNumberCell(-1, -1, kCurveDecimals, -HUGE_VAL, HUGE_VAL);
  grid_.SetCellReader(-1, -1, CurveCellReader(-1, -HUGE_VAL, HUGE_VAL));
  for (int c = 1; c <= columns_; ++c) {
    grid_.SetText(c, 0, ctx_.handOver.text[static_cast<std::size_t>(c - 1)]);
  }
  int n = 0;
  if (columns_ == 2) {
    core::SS_LoadCrbXY(grid_, path_, kind_, n);
  } else if (columns_ == 3) {
    core::SS_LoadCrbXYZ(grid_, path_, kind_, n);
  } else {
    core::SS_LoadCrbXYZT(grid_, path_, kind_, n);
  }
  rows_ = n;
  grid_.SetMaxRows(rows_);
  grid_.SetActiveCell(1, std::max(rows_, 1));
  return rows_;
}

bool CurveEditor::AtRowLimit(int rows) {
  if (pointLimit_ <= 0 || rows <= pointLimit_) return false;
  ctx_.ui().information(QStringLiteral("Le tableau est limité à ") + QString::number(pointLimit_) +
                            QStringLiteral(" points."),
                        caption_);
  return true;
}

void CurveEditor::Add() {
  if (AtRowLimit(grid_.MaxRows() + 1)) return;
  rows_ = grid_.MaxRows() + 1;
  grid_.SetMaxRows(rows_);
  grid_.SetActiveCell(1, rows_);
}

void CurveEditor::Insert() {
  int row = grid_.ActiveRow();
  if (row < 1 || grid_.MaxRows() == ctx_.handOver.count) return;
  core::SS_InsLigne(grid_, row);
  rows_ = grid_.MaxRows();
  grid_.SetActiveCell(1, rows_);
}

void CurveEditor::Delete() {
  int row = grid_.ActiveRow();
  if (row < 1) return;
  core::SS_DelLigne(grid_, row);
  rows_ = grid_.MaxRows();
  grid_.SetActiveCell(1, std::min(row, std::max(rows_, 1)));
}

bool CurveEditor::Save() {
  // The leading run of rows whose first cell is filled; a row whose cells are all blank ends it.
  const int filled = core::SS_NbLignesRemplies(grid_, grid_.MaxRows());
  CurveBlock curve{kind_, columns_, {}};
  for (int r = 1; r <= filled; ++r) {
    QString joined;
    for (int c = 1; c <= columns_; ++c) joined += grid_.Text(c, r).trimmed();
    if (joined.isEmpty()) break;
    CurvePoint p{};
    for (int c = 1; c <= columns_; ++c) {
      // A cell left blank in a row is 0 (a branch that diverts nothing); a value the cell would
      // refuse typed (a text, a number the file would not hold as it stands, one its element's
      // window refuses) is named with its cell before the file is written, where it would have
      // been 0, its leading number or the number rounded.
      const QString text = grid_.Text(c, r);
      if (text.trimmed().isEmpty()) continue;
      if (const QString why = grid_.Format(c, r).reader(text).refusal; !why.isEmpty()) {
        core::GridForm form;
        form.caption = caption_;
        return core::RefuseCell(ctx_, form, grid_, c, r, why);
      }
      p[static_cast<std::size_t>(c - 1)] = *grid::WholeTypedNumber(text);
    }
    curve.points.push_back(p);
  }
  if (AtRowLimit(static_cast<int>(curve.points.size()))) return false;
  if (curve.points.size() < 2) {
    ctx_.ui().information(QStringLiteral("Il faut au moins 2 lignes pour la courbe !"), caption_);
    return false;
  }
  const std::size_t checked = ctx_.currentAction == QLatin1String("SEC") ? 1 : 0;
  for (std::size_t i = 1; i < curve.points.size(); ++i) {
    if (curve.points[i][checked] < curve.points[i - 1][checked]) {
      ctx_.ui().information(QStringLiteral("Les hauteurs doivent être croissants !"), caption_);
      return false;
    }
  }
  if (tableRule_) {
    if (const std::optional<RowRefusal> refused =
            tableRule_(grid_, static_cast<int>(curve.points.size()))) {
      ctx_.ui().information(refused->text, caption_);
      grid_.SetActiveCell(1, refused->row);
      return false;
    }
  }
  QStringList lines;
  int badPoint = 0;
  if (!CurveFileLines({curve}, lines, badPoint)) {
    ctx_.ui().information(CurveRowRefusal(badPoint), caption_);
    return false;
  }
  if (mainCanvas_ != nullptr && ctx_.currentElement > 10 && !ctx_.handOver.id.isEmpty()) {
    editing::ClearNumberedTags(*mainCanvas_, ctx_.currentElement,
                            static_cast<std::int16_t>(ctx_.handOver.count),
                            ctx_.handOver.id.toStdString());
  }
  int bad = 0;
  // The curve file was read wherever the case of its name: it is written back under that name.
  if (!WriteCurveFile(core::RewritePath(path_), {curve}, bad)) {
    ctx_.ui().information(QStringLiteral("Ecriture impossible : ") + path_, caption_);
    return false;
  }
  ctx_.handOver.count = static_cast<std::int32_t>(curve.points.size());
  return true;
}

void CurveEditor::Visu() {
  QString crb = QStringLiteral("xy.crb");
  const QString page =
      SS2Mst(ctx_, grid_, ctx_.WorkFilesFolder() + QStringLiteral("/xy.mst"), crb, kind_);
  ctx_.handOver.lastPageFile = page;
  if (page.isEmpty()) return;
  PutPageForDrawingWindow(ctx_, page);
  if (showDrawingWindow) showDrawingWindow();
}

}  // namespace ombreval::curves
