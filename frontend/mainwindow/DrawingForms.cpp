/*
 * Implements three headless dialog forms that work on grid models and the canvas, passing state
 * through the program context's hand-over (newReachNumber, id, count) and its calibration point
 * arrays. ReachNumberForm marks which numbers 1 to 100 the records tagged iName "100" already use,
 * shows them ticked and locked, and on OK accepts exactly one newly ticked free number.
 * CalibrationForm syncs calibration records and symbols in one transaction on load, lets the user
 * place, select and remove Pt1 to Pt3, and on OK writes the grid coordinates into the symbols,
 * solves the transform and updates the network. CalibrationPointForm takes the real coordinates of
 * the symbol just placed. On unload it copies them into CalibrationForm's grid and moves the
 * hand-over to the next point, whose id and count cmdNew_Click first set.
 */
#include "mainwindow/DrawingForms.h"

#include "core/calibration/CalibrationObjects.h"
#include "core/grid/GridRoutines.h"
#include "core/placing/Placing.h"
#include "core/text/TextLine.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/CoordinateTransform.h"
#include "network/TagQueries.h"
#include "network/number_text.h"
#include "platform/grid/TypedNumber.h"
#include "platform/ui/UserInterface.h"

#include <cmath>

namespace ombreval::mainwindow {
namespace {

// Grid row to symbol Id: row 2 gives "Pt2"; rows 1 to 3 are the three calibration symbols.
QString Point(int row) { return QStringLiteral("Pt%1").arg(row); }

// The calibration symbol of a point, real objects only; 0 when none.
canvas::Handle Symbol(canvas::Canvas& canvas, const QString& id) {
  // An empty id finds nothing, which is how a cancelled point, whose id Form_Unload cleared, skips
  // the grid update.
  if (id.isEmpty()) return canvas::kNoObject;
  const canvas::Handle h = network::FindElementByKind(canvas, "15", "Id", id.toStdString());
  // A handle of 10 or less counts as no object, the same threshold
  // CalibrationPointForm::cmdOk_Click uses before tagging.
  return h > 10 ? h : canvas::kNoObject;
}

}  // namespace

// --- Reach number -------------------------------------------------------------------------------

ReachNumberForm::ReachNumberForm(core::ProgramContext& ctx, canvas::Canvas& canvas)
    : ctx_(ctx), canvas_(canvas) {}

// Column 0 shows the numbers and column 1 the check boxes; flags_ must be loaded before
// LoadBiefTab2SS, which reads it.
void ReachNumberForm::Form_Load() {
  grid_.SetMaxCols(1);
  grid_.SetMaxRows(kNumbers);
  grid_.SetText(0, 0, QStringLiteral("N° Bief"));
  grid_.SetText(1, 0, QStringLiteral("Biefs actifs"));
  for (int r = 1; r <= kNumbers; ++r) {
    grid_.SetText(0, r, QString::number(r));
    grid_.SetCheckBoxCell(1, r);
  }
  LoadBiefStruct2BiefTab();
  LoadBiefTab2SS();
}

// flags_ is indexed by the reach number itself, so index 0 stays unused. count_ counts distinct
// numbers: two records both numbered 7 add 1, not 2.
int ReachNumberForm::LoadBiefStruct2BiefTab() {
  flags_.fill(0);
  count_ = 0;
  for (canvas::Handle h : canvas_.FindAllByTag("iName", "100")) {
    const std::string id = canvas_.TagOf(h, "Id");
    const double value = network::TextToNumber(id);
    // A record whose number is no whole number from 1 to 100 has no row: it is left out.
    if (value < 1 || value > kNumbers || value != std::floor(value)) continue;
    const int number = static_cast<int>(value);
    if (flags_[static_cast<std::size_t>(number)] == 0) ++count_;
    flags_[static_cast<std::size_t>(number)] = 1;
  }
  return count_;
}

// Rebuilds column 1 from flags_ alone, discarding any tick the user made, and clears the pending
// number; count_ comes out equal to the count from loading.
void ReachNumberForm::LoadBiefTab2SS() {
  ctx_.handOver.newReachNumber = 0;
  count_ = 0;
  for (int r = 1; r <= kNumbers; ++r) {
    grid_.SetBackColour(1, r, 0xFFFFFF);
    const bool used = flags_[static_cast<std::size_t>(r)] == 1;
    grid_.SetText(1, r, used ? QStringLiteral("1") : QStringLiteral("0"));
    grid_.SetLocked(1, r, used);
    if (used) ++count_;
  }
}

// A click on a free row records it for now; SaveSS2BiefStruct replaces it with the ticked free
// row, and a click on a used row changes nothing.
void ReachNumberForm::Grid_Click(int col, int row) {
  (void)col;
  if (row < 1 || row > kNumbers) return;
  if (grid_.Text(1, row) == QStringLiteral("0")) ctx_.handOver.newReachNumber = row;
}

// ticked also counts the locked rows already in use, so a right answer has exactly count_ + 1
// ticks. With 1 and 2 in use (count_ 2), ticking 5 gives ticked 3 and chosen 5, so it returns 1.
// Ticking 5 and 8 gives 4 and a box naming " 2". Ticking none gives 2, which is not above count_.
int ReachNumberForm::SaveSS2BiefStruct() {
  int ticked = 0;
  int chosen = 0;
  for (int r = 1; r <= kNumbers; ++r) {
    if (grid_.Text(1, r) != QStringLiteral("1")) continue;
    ++ticked;
    // chosen keeps the last free ticked row; it only matters when that row is the sole extra tick,
    // since other cases are rejected below.
    if (flags_[static_cast<std::size_t>(r)] == 0) chosen = r;
  }
  if (ticked > count_ + 1) {
    // Str() writes a blank before a positive number.
    ctx_.ui().plain(QStringLiteral("Vous avez affecté ") + QStringLiteral(" %1").arg(ticked - count_) +
                    QStringLiteral(" numéros au bief ?\nUn seul numéro suffit."));
    // Both rejections reload from the records, so the user starts again from the numbers in use
    // with no extra tick.
    LoadBiefStruct2BiefTab();
    LoadBiefTab2SS();
    return 0;
  }
  if (ticked <= count_) {
    ctx_.ui().plain(QStringLiteral("Le bief venant d'être créé n'a reçu aucun numéro ?\n"
                                   "Vous devez lui affecter un numéro disponible."));
    LoadBiefStruct2BiefTab();
    LoadBiefTab2SS();
    return 0;
  }
  // The number is the free row ticked now, whatever row was clicked last.
  ctx_.handOver.newReachNumber = chosen;
  return 1;
}

bool ReachNumberForm::Command1_Click() { return SaveSS2BiefStruct() == 1; }

// The caller tells a cancel by the "ANNUL" tag, and newReachNumber 0 means no number.
void ReachNumberForm::Command2_Click() {
  tag_ = QStringLiteral("ANNUL");
  ctx_.handOver.newReachNumber = 0;
}

// --- Calibration points -------------------------------------------------------------------------

CalibrationForm::CalibrationForm(core::ProgramContext& ctx, canvasview::CanvasView& view,
                                 resources::CResDll& resourceDll)
    : ctx_(ctx), view_(view), resourceDll_(resourceDll) {}

// The hand-over id is cleared before syncing. Both sync steps share one "Calage" transaction, so
// they form a single edit.
void CalibrationForm::Form_Load() {
  ctx_.handOver.id.clear();
  canvas::Canvas& canvas = view_.Model();
  {
    canvas::Transaction edit(canvas, "Calage");
    pRecordsFromSymbols();
    pLoadSymbolPts();
    edit.Commit();
  }
  grid_.SetText(0, 0, QStringLiteral("point"));
  grid_.SetText(1, 0, QStringLiteral("Coord X"));
  grid_.SetText(2, 0, QStringLiteral("Coord Y"));
  int symbols = 0;
  for (int r = 1; r <= 3; ++r) {
    grid_.SetText(0, r, Point(r));
    if (Symbol(canvas, Point(r)) != canvas::kNoObject) ++symbols;
  }
  // With no symbol on the canvas the coordinate cells are left as they are; otherwise pointsReal,
  // just refreshed by pLoadSymbolPts, fills rows 1 to 3.
  if (symbols > 0) {
    for (int r = 1; r <= 3; ++r) {
      const core::RealPoint& p = ctx_.calibration.pointsReal[static_cast<std::size_t>(r - 1)];
      grid_.SetText(1, r, core::FormatFixed(p.x, 10, 2));
      grid_.SetText(2, r, core::FormatFixed(p.y, 10, 2));
    }
  }
  grid_.SetActiveCell(1, 1);
  // Nouveau stays enabled while fewer than three symbols exist.
  newEnabled_ = symbols < 3;
  currentRow_ = 1;
  view::RefreshCanvas(view_);
  // Opening the form arms placement at once for the active row, row 1.
  cmdNew_Click();
}

// Does nothing when element "150" exists or no element has iName 15. Otherwise it reads the points
// from the symbols and creates the record objects from them.
void CalibrationForm::pRecordsFromSymbols() {
  canvas::Canvas& canvas = view_.Model();
  if (network::ElementExists(canvas, "150")) return;
  if (network::CountElmByIname(canvas, 15) == 0) return;
  network::GetPtsCalageSymbols(canvas, ctx_.calibration.pointsReal,
                               ctx_.calibration.pointsDrawing);
  calibration::CreatePtCalageObjs(ctx_, canvas, ctx_.calibration.pointsReal,
                                  ctx_.calibration.pointsDrawing);
}

// The points are read from the records in every case; symbols are only rebuilt from them when
// element "150" exists.
void CalibrationForm::pSymbolsFromRecords() {
  canvas::Canvas& canvas = view_.Model();
  network::GetPtsCalage(canvas, ctx_.calibration.pointsReal, ctx_.calibration.pointsDrawing);
  if (!network::ElementExists(canvas, "150")) return;
  calibration::CreatePtCalageSymbols(ctx_, canvas, ctx_.calibration.pointsReal,
                                     ctx_.calibration.pointsDrawing);
  view::ResetDrawMode(ctx_, view_);
}

// After the records are read, each symbol found overrides its row's real coordinates with its
// Xcal/Ycal tags; a row without a symbol keeps the record's values.
void CalibrationForm::pLoadSymbolPts() {
  pSymbolsFromRecords();
  canvas::Canvas& canvas = view_.Model();
  for (int r = 1; r <= 3; ++r) {
    const canvas::Handle h = Symbol(canvas, Point(r));
    if (h == canvas::kNoObject) continue;
    core::RealPoint& p = ctx_.calibration.pointsReal[static_cast<std::size_t>(r - 1)];
    p.x = network::TextToNumber(canvas.TagOf(h, "Xcal"));
    p.y = network::TextToNumber(canvas.TagOf(h, "Ycal"));
  }
}

// ActiveRow below 1 falls back to row 1. id "Pt" plus count is what CalibrationPointForm shows and
// tags, and the X_CALAGE kind is what Form_Unload later disarms.
void CalibrationForm::cmdNew_Click() {
  ctx_.handOver.count = std::max(1, grid_.ActiveRow());
  ctx_.handOver.id = Point(ctx_.handOver.count);
  ctx_.currentAction = QStringLiteral("CREATE OBJ");
  placing::SetCreationKind(ctx_, view_, resourceDll_, "X_CALAGE");
  view_.Model().SetTool(canvasview::kToolSelect);
  ctx_.ui().showStatus(QStringLiteral("clique gauche pour placer le point de calage ") +
                       ctx_.handOver.id);
}

// Selection works through the current object, so a row without a symbol changes nothing.
void CalibrationForm::pShowCalageRow(int row, bool select) {
  canvas::Canvas& canvas = view_.Model();
  const canvas::Handle h = Symbol(canvas, Point(row));
  if (h == canvas::kNoObject) return;
  canvas.SetCurrentObject(h);
  canvas.SetSelected(select);
}

// The previous row is deselected before the new one is selected, so only the clicked point stays
// highlighted.
void CalibrationForm::Grid_Click(int col, int row) {
  (void)col;
  if (row < 1 || row > 3) return;
  pShowCalageRow(currentRow_, false);
  pShowCalageRow(row, true);
  currentRow_ = row;
  ctx_.ui().showStatus(QStringLiteral(" point Pt") + QString::number(row));
}

// The symbol is deleted in its own transaction. The cells are cleared even when no symbol was
// found, and the cursor moves to the next row unless row 3 was removed.
void CalibrationForm::cmdDel_Click() {
  const int r = grid_.ActiveRow();
  if (r < 1 || r > 3) return;
  canvas::Canvas& canvas = view_.Model();
  if (const canvas::Handle h = Symbol(canvas, Point(r)); h != canvas::kNoObject) {
    canvas::Transaction edit(canvas, "Calage");
    canvas.DeleteObject(h);
    edit.Commit();
  }
  grid_.SetText(1, r, QString());
  grid_.SetText(2, r, QString());
  if (r < 3) grid_.SetActiveCell(1, r + 1);
  newEnabled_ = true;
}

// Writes the row's grid coordinates into the symbol's tags and into index row - 1 of both point
// arrays. The drawing point comes from the Xlog/Ylog tags, rounded half to even: 12.5 gives 12 and
// 13.5 gives 14.
bool CalibrationForm::pCheckCalageRow(int row) {
  canvas::Canvas& canvas = view_.Model();
  const canvas::Handle h = Symbol(canvas, Point(row));
  if (h == canvas::kNoObject) {
    ctx_.ui().information(Point(row) + QStringLiteral(" non trouvé dans la base graphique!\r\n"
                                                      "Créez le avec le bouton Nouveau."),
                          Caption());
    grid_.SetActiveCell(1, row);
    return false;
  }
  // Read whole by cmdOk_Click before any point changes.
  const double x = grid::WholeTypedNumber(grid_.Text(1, row)).value_or(0.0);
  const double y = grid::WholeTypedNumber(grid_.Text(2, row)).value_or(0.0);
  canvas.SetCurrentObject(h);
  canvas.SetTag("iName", "15");
  canvas.SetTag("Id", Point(row).toStdString());
  canvas.SetTag("Xcal", network::DoubleToText(x));
  canvas.SetTag("Ycal", network::DoubleToText(y));
  const auto i = static_cast<std::size_t>(row - 1);
  ctx_.calibration.pointsReal[i] = {x, y};
  ctx_.calibration.pointsDrawing[i] = {
      static_cast<std::int32_t>(network::RoundHalfEven(network::TextToNumber(canvas.TagOf(h, "Xlog")))),
      static_cast<std::int32_t>(network::RoundHalfEven(network::TextToNumber(canvas.TagOf(h, "Ylog"))))};
  return true;
}

// Checks go first, outside any transaction: the full grid check, then each of the six coordinate
// cells. Only then do the writes, the solve and the network update share one "Calage" transaction.
bool CalibrationForm::cmdOk_Click() {
  core::GridForm form;
  form.caption = Caption();
  if (!core::SS_ControleComplet(ctx_, form, grid_)) return false;
  // A coordinate that is no number is named before any point changes: read as 0 or as its
  // leading number, it would move the whole network in silence.
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 2; ++c)
      if (!core::SavedCellNumber(ctx_, form, grid_, c, r)) return false;
  }
  canvas::Canvas& canvas = view_.Model();
  canvas::Transaction edit(canvas, "Calage");
  for (int r = 1; r <= 3; ++r) {
    if (!pCheckCalageRow(r)) {
      // Committing on a missing symbol keeps the tags already written for earlier rows; false
      // keeps the dialog open.
      edit.Commit();
      return false;
    }
  }
  // When the three points give no transform, the tags and point arrays just written stay as they
  // are, and the network coordinates are not recomputed.
  if (!network::CalageFromPts(ctx_.calibration, ctx_.calibration.pointsReal,
                              ctx_.calibration.pointsDrawing)) {
    edit.Commit();
    ctx_.ui().information(QStringLiteral("Les valeurs de calage sont incohérentes !\n"
                                         "Recommencez le calage s.v.p."),
                          QStringLiteral("Calage"));
    return false;
  }
  // Network real coordinates are recomputed only after the transform has been solved from all
  // three rows.
  calibration::MajAllXYus(ctx_, canvas);
  // The records follow the symbols, so that a save keeps the points the transform came from.
  calibration::CreatePtCalageObjs(ctx_, canvas, ctx_.calibration.pointsReal,
                                  ctx_.calibration.pointsDrawing);
  edit.Commit();
  return true;
}

// The current row's symbol is deselected first, so no calibration point stays selected once the
// form closes.
void CalibrationForm::Form_Unload() {
  pShowCalageRow(currentRow_, false);
  // The point tool ends with the window: a later click places no stray point.
  if (ctx_.currentKindKey == QStringLiteral("X_CALAGE")) {
    ctx_.currentAction.clear();
    ctx_.currentKindKey.clear();
    ctx_.currentKindCode = 0;
  }
  view::ResetDrawMode(ctx_, view_);
  view::RefreshCanvas(view_);
}

// --- One calibration point ----------------------------------------------------------------------

CalibrationPointForm::CalibrationPointForm(core::ProgramContext& ctx, canvas::Canvas& canvas)
    : ctx_(ctx), canvas_(canvas) {}

// Any other key gives an empty caption.
QString CalibrationPointForm::TagCaption(const std::string& key) {
  if (key == "Id") return QStringLiteral("Identificateur :");
  if (key == "Xcal") return QStringLiteral("Abscisse X :");
  if (key == "Ycal") return QStringLiteral("Ordonnée Y :");
  return {};
}

// Column 1 holds the locked captions; column 2 row 1 shows the hand-over id, and the cursor starts
// on the X cell.
void CalibrationPointForm::Form_Load() {
  grid_.SetText(1, 1, TagCaption("Id"));
  grid_.SetText(1, 2, TagCaption("Xcal"));
  grid_.SetText(1, 3, TagCaption("Ycal"));
  grid_.SetLocked(1, 1, true);
  grid_.SetLocked(1, 2, true);
  grid_.SetLocked(1, 3, true);
  grid_.SetText(2, 1, ctx_.handOver.id);
  grid_.SetActiveCell(2, 2);
}

bool CalibrationPointForm::cmdOk_Click() {
  for (int r = 1; r <= 3; ++r) {
    // A coordinate that is no number ("abc", "20abc") is asked for as a blank one: read as 0 or
    // its leading number, it would place the network far from where the point lies.
    const QString text = grid_.Text(2, r);
    // Row 1 (the Id) must only be non-blank; rows 2 and 3 must be whole numbers.
    if (text.trimmed().isEmpty() || (r > 1 && !grid::WholeTypedNumber(text))) {
      ctx_.ui().exclamation(
          QStringLiteral("Renseignez les coordonnées X,Y du point ") + ctx_.handOver.id,
          Caption());
      grid_.SetActiveCell(2, r);
      return false;
    }
  }
  // The dialog is accepted even when no object above handle 10 is current; only then are no tags
  // written. Both coordinates passed the loop's check, so each optional here holds a value.
  if (canvas_.CurrentObject() > 10) {
    canvas_.SetTag("iName", "15");
    canvas_.SetTag("Id", ctx_.handOver.id.toStdString());
    canvas_.SetTag("Xcal", network::DoubleToText(*grid::WholeTypedNumber(grid_.Text(2, 2))));
    canvas_.SetTag("Ycal", network::DoubleToText(*grid::WholeTypedNumber(grid_.Text(2, 3))));
  }
  accepted_ = true;
  return true;
}

// Removes the symbol carrying the hand-over id; accepted_ false makes Form_Unload clear that id.
void CalibrationPointForm::cmdAnnuler_Click() {
  if (const canvas::Handle h = Symbol(canvas_, ctx_.handOver.id); h != canvas::kNoObject)
    canvas_.DeleteObject(h);
  accepted_ = false;
}

// Whether accepted or not, the count still advances. With count 1 and a cancel, the id is cleared,
// the grid is left alone, count becomes 2 and id "Pt2".
void CalibrationPointForm::Form_Unload(CalibrationForm* calibration) {
  if (!accepted_) ctx_.handOver.id.clear();
  if (const canvas::Handle h = Symbol(canvas_, ctx_.handOver.id);
      h != canvas::kNoObject && calibration) {
    // ShowPtCalageInSS hands each cell to the callback, which writes it into CalibrationForm's
    // grid.
    network::ShowPtCalageInSS(ctx_, canvas_, h, [&](int row, int column, const std::string& text) {
      // Shown as the grid shows every point: 10 columns, 2 decimals.
      calibration->Grid().SetText(column, row,
                                  core::FormatFixed(network::TextToNumber(text), 10, 2));
    });
  }
  // The count stops at 3; after Pt3 the id is kept, or stays cleared after a cancel.
  if (ctx_.handOver.count < 3) {
    ++ctx_.handOver.count;
    if (calibration) calibration->Grid().SetActiveCell(1, ctx_.handOver.count);
    ctx_.handOver.id = Point(ctx_.handOver.count);
  }
}

}  // namespace ombreval::mainwindow
