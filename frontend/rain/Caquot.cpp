/*
 * Edits a Caquot design storm, whose record is a copy of one Montana set. `ssMontana_` holds the
 * record's five columns in one locked row, with a button in column 6. `spread1_` lists the
 * network's sets and is filled by LoadMontanaInSpread. Load fills the list, copies the tags of
 * `currentElement` into row 1 when that object exists, and leaves the list hidden. ShowPicker only
 * raises `pickerShown_`; PickRow acts only while it is raised, and the copy's callback lowers it.
 * Save requires a set identifier, then writes the kind-104 record in one transaction.
 */
#include "rain/Caquot.h"

#include "core/grid/GridRoutines.h"
#include "core/text/TextLine.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"
#include "rain/RainRecords.h"
#include "rain/RainGrids.h"

#include <algorithm>

namespace ombreval::rain {

namespace {

const QString kHeaders[] = {QStringLiteral("Identif. de Montana"),
                            QStringLiteral("Désignation de la localisation"),
                            QStringLiteral("Période de retour"), QStringLiteral("Coefficient a"),
                            QStringLiteral("Coefficient b")};
const int kWidths[] = {1800, 3000, 1500, 1400, 1400};

// For example, a header of 300 and rows of 250 with 3 rows give 300 + 4 × 250 = 1300.
int GridHeight(const grid::GridModel& grid) {
  return grid.RowHeight(0) + (grid.MaxRows() + 1) * grid.RowHeight(1);
}

}  // namespace

frmCaq_Plus::frmCaq_Plus(core::ProgramContext& ctx, canvas::Canvas& canvas)
    : ctx_(ctx), canvas_(canvas), ssMontana_(6, 1), spread1_(5, 0) {
  form_.caption = Caption();
  form_.gridVisible = true;
  for (int c = 1; c <= 5; ++c) {
    ssMontana_.SetText(c, 0, kHeaders[c - 1]);
    spread1_.SetText(c, 0, kHeaders[c - 1]);
    ssMontana_.SetColWidth(c, kWidths[c - 1]);
    spread1_.SetColWidth(c, kWidths[c - 1]);
    // The record columns are locked, so the set changes only by picking a row of the list.
    ssMontana_.SetLocked(c, -1, true);
    spread1_.SetLocked(c, -1, true);
  }
  ssMontana_.SetText(6, 0, QStringLiteral("Choix des coef. de Montana"));
  ssMontana_.SetColWidth(6, 2200);
  ssMontana_.SetButtonCell(6, 1, QStringLiteral("..."));
  ssMontana_.SetColWidth(0, 450);
  spread1_.SetText(0, 0, QStringLiteral("Coef. de Montana"));
  spread1_.SetColWidth(0, 1500);
}

void frmCaq_Plus::Load() {
  sets_ = LoadMontanaInSpread(canvas_, spread1_);
  spread1_.SetMaxRows(sets_);
  spread1_.SetRowHeight(-1, kRowHeight);
  const canvas::Handle h = ctx_.currentElement;
  // Load shows any existing handle above 0, while Save refuses handles of 10 and below.
  if (h > 0 && canvas_.Exists(h)) {
    canvas_.SetCurrentObject(h);
    const char* keys[] = {"IdMonta", "Design", "Pret", "Ca", "Cb"};
    for (int c = 1; c <= 5; ++c)
      ssMontana_.SetText(c, 1, QString::fromStdString(canvas_.Tag(keys[c - 1])));
    ShowNamedMontanaSet(spread1_, ssMontana_);
  }
  ssMontana_.SetRowHeight(-1, kRowHeight);
  ssMontana_.SetActiveCell(1, 1);
  core::SS_InitTextTip(ssMontana_);
  pickerShown_ = false;
}

void frmCaq_Plus::ShowPicker() { pickerShown_ = true; }

void frmCaq_Plus::PickRow(int row) {
  // Row 0 is the header. Rows past the set count, and clicks while the list is hidden, pick
  // nothing.
  if (!pickerShown_ || row < 1 || row > spread1_.MaxRows()) return;
  // The callback hides the list once the row has been copied into the record grid.
  CopyPickedRowToSpread(spread1_, row, ssMontana_, [this] { pickerShown_ = false; });
  ssMontana_.SetActiveCell(1, 1);
  ctx_.ui().showStatus(ssMontana_.Text(1, 1));
}

void frmCaq_Plus::CellClicked(int col, int row) {
  ssMontana_.SetActiveCell(col, row);
  ctx_.ui().showStatus(ssMontana_.Text(col, row));
}

bool frmCaq_Plus::Save() {
  grid::GridModel check(1, 1);
  check.SetText(1, 0, ssMontana_.Text(1, 0));
  check.SetText(1, 1, ssMontana_.Text(1, 1));
  if (!core::SS_ControleVide(ctx_, form_, check, 1)) {
    ssMontana_.SetActiveCell(1, 1);
    return false;
  }
  const canvas::Handle h = ctx_.currentElement;
  // A missing record makes Save fail without a box.
  if (h <= 10 || !canvas_.Exists(h)) return false;
  // Each coefficient is read as a typed number and written back as number text: "7.25" stays
  // "7.25".
  const auto number = [this](int col) {
    return network::DoubleToText(grid::TypedNumber(ssMontana_.Text(col, 1)));
  };
  canvas::Transaction edit(canvas_, "Pluie Caquot");
  canvas_.SetCurrentObject(h);
  // The tags are written in this order, and the test checks that order on the record.
  canvas_.SetTag("iGroup", "-1");
  canvas_.SetTag("iName", "104");
  canvas_.SetTag("Id", ctx_.handOver.id.toStdString());
  canvas_.SetTag("IdMonta", core::TrimBlanks(ssMontana_.Text(1, 1)).toStdString());
  canvas_.SetTag("Design", core::TrimBlanks(ssMontana_.Text(2, 1)).toStdString());
  canvas_.SetTag("Pret", number(3));
  canvas_.SetTag("Ca", number(4));
  canvas_.SetTag("Cb", number(5));
  edit.Commit();
  return true;
}

int frmCaq_Plus::FittedHeight(int gridTop, double factor) const {
  // While the list is shown, the window takes the taller of the two grids' heights.
  const int own = gridTop + static_cast<int>(factor * GridHeight(ssMontana_));
  if (!pickerShown_) return own;
  return std::max(own, gridTop + static_cast<int>(factor * GridHeight(spread1_)));
}

}  // namespace ombreval::rain
