/*
 * Headless editors for the simple and double triangle design storms, each built from a static
 * TriangleStormKind table. The constructor lays out a grid of durations, one Montana row per
 * episode and the list of the network's Montana sets. Load fills the list from the canvas and the
 * grids from the tags of ctx_.currentElement, and resets the picking state. ShowPicker, PickRow
 * and Escape then move one set at a time from the list into an episode's row. Save checks every
 * cell before it writes anything, then writes the handed-over record in a single canvas
 * transaction.
 */
#include "rain/TriangleStorms.h"

#include "core/text/TextLine.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"
#include "rain/RainRecords.h"
#include "rain/RainGrids.h"

#include <algorithm>
#include <optional>
#include <string>

namespace ombreval::rain {

namespace {

// ComputeLayout leaves this gap under the durations grid and under each Montana row.
constexpr int kGridGap = 50;      // between two grids, twips
// The window is as tall as the lower grid's top plus this many times that grid's height; a
// 600-twip grid adds int(1.65 × 600) = 990.
constexpr double kHeightFactor = 1.65;

const QString kMontanaHeaders[] = {QStringLiteral("Identif. de Montana"),
                                   QStringLiteral("Désignation de la localisation"),
                                   QStringLiteral("Période de retour"),
                                   QStringLiteral("Coefficient a"), QStringLiteral("Coefficient b")};
// Twip widths of the five set columns, in the same order as the headers above.
const int kMontanaWidths[] = {1800, 3000, 1500, 1400, 1400};

std::string Number(const QString& text) { return CellNumberText(text); }

// The Montana rows and the list share these headers and widths so that the list's columns 1–5 sit
// exactly under the rows' columns when the list is shown in their place.
void SetUpMontanaColumns(grid::GridModel& grid) {
  for (int c = 1; c <= 5; ++c) {
    grid.SetText(c, 0, kMontanaHeaders[c - 1]);
    grid.SetColWidth(c, kMontanaWidths[c - 1]);
  }
  grid.SetColWidth(0, 450);
}

}  // namespace

// Built on the first call and kept for the life of the program; this matters because
// TriangleStormEditor keeps only a reference to its kind.
const TriangleStormKind& SimpleTriangleKind() {
  static const TriangleStormKind kind{
      105,
      "frmPst_Plus",
      QStringLiteral("Edition de la pluie  simple triangle"),
      "mnClose",
      {{QStringLiteral("Durée totale de la précipitation (mn)="), "Duree"},
       {QStringLiteral("Instant du pic pluvieux (mn)="), "Timax"}},
      {{"SSMontana", QStringLiteral("Choix des coef. de Montana"),
        {"IdMonta", "Design", "Pret", "Ca", "Cb"}}},
      true};
  return kind;
}

// Two Montana rows, total episode first and intense second, so that episodes 1 and 2 index them.
// trimmed is false, so the set's texts are stored as they stand in the cells.
const TriangleStormKind& DoubleTriangleKind() {
  static const TriangleStormKind kind{
      106,
      "frmPdt_Plus",
      QStringLiteral("Pluie de projet double triangle"),
      "mnQuit",
      {{QStringLiteral("Durée totale de l'épisode pluvieux (mn)="), "DureeTot"},
       {QStringLiteral("Durée de l'épisode intense (mn)="), "DureeInt"},
       {QStringLiteral("Instant du pic pluvieux (mn)="), "Timax"}},
      {{"SSmontaTot", QStringLiteral("Coef. de Montana pour l'épisode total"),
        {"IdTot", "DesignTot", "PretTot", "CaTot", "CbTot"}},
       {"SSmontaInt", QStringLiteral("Coef de Montana pour l'épisode intense"),
        {"IdInt", "DesignInt", "PretInt", "CaInt", "CbInt"}}},
      false};
  return kind;
}

// triangle_ has 2 columns and one row per duration; the list starts with no rows until Load counts
// the sets.
TriangleStormEditor::TriangleStormEditor(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                         const TriangleStormKind& kind)
    : ctx_(ctx),
      canvas_(canvas),
      kind_(kind),
      triangle_(2, static_cast<int>(kind.durations.size())),
      list_(5, 0) {
  form_.caption = kind.caption;
  triangle_.SetText(1, 0, QStringLiteral("Paramètre"));
  triangle_.SetText(2, 0, QStringLiteral("Valeur"));
  // A zero width hides the row-number column of the durations grid.
  triangle_.SetColWidth(0, 0);
  triangle_.SetColWidth(1, 4300);
  triangle_.SetColWidth(2, 1400);
  // With the labels locked, only column 2 takes input, as numbers held to the storm duration
  // rule's decimals and bounds.
  triangle_.SetLocked(1, -1, true);
  triangle_.SetNumberCell(2, -1, kStormDurationRule.decimals, kStormDurationRule.minimum,
                          kStormDurationRule.maximum);
  // Grid rows count from 1 (row 0 is the heading), hence the r - 1 index into the durations table.
  for (int r = 1; r <= triangle_.MaxRows(); ++r)
    triangle_.SetText(1, r, kind.durations[static_cast<std::size_t>(r - 1)].first);
  triangle_.SetRowHeight(-1, kRowHeight);
  for (const MontanaRowKind& row : kind.montanaRows) {
    // Each Montana row is a 6-column, 1-row grid; column 6 holds the heading and the button that
    // opens the list.
    auto grid = std::make_unique<grid::GridModel>(6, 1);
    SetUpMontanaColumns(*grid);
    grid->SetText(6, 0, row.heading);
    grid->SetColWidth(6, 2200);
    SetMontanaNumberCells(*grid);
    // The set's values are its record's: picked from the list, never typed here.
    for (int c = 1; c <= 5; ++c) grid->SetLocked(c, -1, true);
    grid->SetButtonCell(6, 1, QStringLiteral("..."));
    grid->SetRowHeight(-1, kRowHeight);
    montana_.push_back(std::move(grid));
  }
  SetUpMontanaColumns(list_);
  // The list is read-only as well; a set is chosen by clicking one of its rows.
  for (int c = 1; c <= 5; ++c) list_.SetLocked(c, -1, true);
  list_.SetText(0, 0, QStringLiteral("Coef. de Montana"));
  list_.SetColWidth(0, 450);  // the sets' columns under the Montana rows' own
}

void TriangleStormEditor::Load() {
  // LoadMontanaInSpread fills the list and returns the number of sets, which then sets the row
  // count.
  sets_ = LoadMontanaInSpread(canvas_, list_);
  list_.SetMaxRows(sets_);
  list_.SetRowHeight(-1, kRowHeight);
  const canvas::Handle h = ctx_.currentElement;
  // With no current element, or one no longer on the canvas, the value cells stay blank.
  if (h > 0 && canvas_.Exists(h)) {
    canvas_.SetCurrentObject(h);
    // Tags are read from the current object, so SetCurrentObject has to come just before this.
    const auto tag = [this](const char* key) { return QString::fromStdString(canvas_.Tag(key)); };
    for (int r = 1; r <= triangle_.MaxRows(); ++r)
      triangle_.SetText(2, r, tag(kind_.durations[static_cast<std::size_t>(r - 1)].second));
    for (std::size_t e = 0; e < montana_.size(); ++e) {
      for (int c = 1; c <= 5; ++c)
        montana_[e]->SetText(c, 1, tag(kind_.montanaRows[e].tags[static_cast<std::size_t>(c - 1)]));
      ShowNamedMontanaSet(list_, *montana_[e]);
    }
  }
  for (auto& row : montana_) {
    row->SetActiveCell(1, 1);
    core::SS_InitTextTip(*row);
    row->SetCellTip(6, 1, kMontanaButtonTip);
  }
  triangle_.SetActiveCell(2, 1);
  // Every Load starts with no episode chosen and the list hidden.
  episode_ = 0;
  pickerShown_ = false;
}

void TriangleStormEditor::ShowPicker(int episode) {
  // Out-of-range episodes are ignored and leave the state as it was; for the double triangle only
  // 1 and 2 are accepted.
  if (episode < 1 || episode > MontanaRowCount()) return;
  episode_ = episode;
  pickerShown_ = true;
}

void TriangleStormEditor::ShowMontanaRow(int episode) {
  // The list is hidden even for episode 0, but then no row takes the focus and the status is left
  // alone.
  pickerShown_ = false;
  if (episode < 1) return;
  grid::GridModel& row = MontanaRow(episode);
  row.SetActiveCell(1, 1);
  ctx_.ui().showStatus(row.Text(1, 1));
}

void TriangleStormEditor::PickRow(int row) {
  // Row 0 (the heading) and rows past the last set are ignored, and the list stays shown.
  if (row < 1 || row > list_.MaxRows()) return;
  // With episode 0, nothing is copied, yet the call below still hides the list.
  if (episode_ >= 1) CopyPickedRowToSpread(list_, row, MontanaRow(episode_));
  ShowMontanaRow(episode_);
}

void TriangleStormEditor::Escape() {
  // Nothing is copied: the row keeps its set and the status shows that set's identifier.
  ShowMontanaRow(episode_);
  triangle_.SetActiveCell(2, 1);
}

void TriangleStormEditor::CellClicked(int episode, int col, int row) {
  // Same range check as ShowPicker, so a click on a row that does not exist does nothing.
  if (episode < 1 || episode > MontanaRowCount()) return;
  grid::GridModel& grid = MontanaRow(episode);
  grid.SetActiveCell(col, row);
  ctx_.ui().showStatus(grid.Text(col, row));
}

bool TriangleStormEditor::Save() {
  // The durations, then each set identifier, in the order the window shows them.
  if (!core::SS_ControleVide(ctx_, form_, triangle_, 2)) return false;
  for (auto& row : montana_)
    if (!core::SS_ControleVide(ctx_, form_, *row, 1)) return false;
  // Every number is read before anything is written: a text refused leaves the record whole.
  std::vector<std::string> durations;
  for (int r = 1; r <= triangle_.MaxRows(); ++r) {
    // As the storm file holds it: a value loaded with more decimals, or below 0, is named.
    const std::optional<double> value =
        core::SavedCellNumber(ctx_, form_, triangle_, 2, r, kStormDurationRule.minimum,
                              kStormDurationRule.maximum, kStormDurationRule.decimals);
    if (!value) return false;
    durations.push_back(network::DoubleToText(*value));
  }
  // A Montana value left blank is 0, as a set imported without its return period holds it.
  std::vector<std::array<std::string, 3>> coefficients;
  for (auto& row : montana_) {
    std::array<std::string, 3>& values = coefficients.emplace_back();
    // Columns 3–5 (return period, a, b) go into values[0..2]; for example column 4, coefficient a,
    // goes into index 1.
    for (int c = 3; c <= 5; ++c) {
      std::string& value = values[static_cast<std::size_t>(c - 3)];
      // Blank is judged on the trimmed text, so a cell holding only spaces counts as blank.
      if (core::TrimBlanks(row->Text(c, 1)).isEmpty()) {
        value = Number(row->Text(c, 1));
        continue;
      }
      // The bounds and decimals come from the cell's own format, set in the constructor by
      // SetMontanaNumberCells.
      const grid::CellFormat f = row->Format(c, 1);
      const std::optional<double> number =
          core::SavedCellNumber(ctx_, form_, *row, c, 1, f.minimum, f.maximum, f.decimals);
      if (!number) return false;
      value = network::DoubleToText(*number);
    }
  }
  const canvas::Handle h = ctx_.currentElement;
  // Returns false with nothing written when the handed-over handle is 10 or below or no longer on
  // the canvas, even though every cell passed the checks above.
  if (h <= 10 || !canvas_.Exists(h)) return false;
  // Applies only to the identifier and location; the numbers are already formatted text.
  const auto text = [this](const QString& cell) {
    return (kind_.trimmed ? core::TrimBlanks(cell) : cell).toStdString();
  };
  // No return comes between here and Commit, so either every tag is written or none is.
  canvas::Transaction edit(canvas_, kind_.caption.toStdString());
  canvas_.SetCurrentObject(h);
  canvas_.SetTag("iGroup", "-1");
  canvas_.SetTag("iName", std::to_string(kind_.kind));
  // The record's name comes from the hand-over, not from any cell of this window.
  canvas_.SetTag("Id", ctx_.handOver.id.toStdString());
  for (std::size_t r = 0; r < durations.size(); ++r)
    canvas_.SetTag(kind_.durations[r].second, durations[r]);
  for (std::size_t e = 0; e < montana_.size(); ++e) {
    const auto& tags = kind_.montanaRows[e].tags;
    const grid::GridModel& row = *montana_[e];
    canvas_.SetTag(tags[0], text(row.Text(1, 1)));
    canvas_.SetTag(tags[1], text(row.Text(2, 1)));
    // tags[2..4] (return period, a, b) take coefficients[e][0..2].
    for (std::size_t c = 2; c < 5; ++c) canvas_.SetTag(tags[c], coefficients[e][c - 2]);
  }
  edit.Commit();
  return true;
}

int TriangleStormEditor::GridHeight(const grid::GridModel& grid) {
  // Row 1's height stands for every row, plus one extra row. Example: rows of 300, 3 rows and a
  // 300 heading give 300 × 4 + 300 = 1500.
  return grid.RowHeight(1) * (grid.MaxRows() + 1) + grid.RowHeight(0);
}

TriangleStormEditor::Layout TriangleStormEditor::ComputeLayout() const {
  // Needs at least one Montana row; both kinds have one or two.
  Layout layout;
  int top = layout.triangleTop + GridHeight(triangle_) + kGridGap;
  layout.listTop = top;
  for (const auto& row : montana_) {
    layout.montanaTops.push_back(top);
    top += GridHeight(*row) + kGridGap;
  }
  // Example: durations grid 1200 high at top 0, so the first row is at 1250; a 600-high row puts
  // the second at 1900, and the window is 1900 + 990 = 2890 while the list is hidden.
  const int lowest = layout.montanaTops.back();
  const int own = lowest + static_cast<int>(kHeightFactor * GridHeight(*montana_.back()));
  layout.windowHeight =
      pickerShown_
          ? std::max(own, layout.listTop + static_cast<int>(kHeightFactor * GridHeight(list_)))
          : own;
  return layout;
}

int TriangleStormEditor::FocusEpisode() const {
  // Before any choice the lowest row takes the focus, which is 2 for the double triangle and 1 for
  // the simple one.
  return episode_ >= 1 ? episode_ : MontanaRowCount();
}

}  // namespace ombreval::rain
