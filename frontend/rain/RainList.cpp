/*
 * Lists the canvas's rain records in a five-column grid, kind after kind in the order of
 * kRainKinds, with the kind and the mode kept in zero-width columns. Every tag is read through the
 * canvas's current object, so each reader makes the record current and then puts back the one that
 * was current before. Load also warns once when two rain-gauge records (iName 12) share an
 * identifier. It then copies the active scenario's rain into the hand-over texts and makes that
 * rain's row active. Select later overwrites those texts from the chosen row.
 */
#include "rain/RainList.h"

#include "core/settings/GeneralProcedures.h"
#include "core/text/TextLine.h"
#include "network/ElementLookups.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"
#include "rain/RainRecords.h"
#include "rain/RainGrids.h"

#include <algorithm>

namespace ombreval::rain {

namespace {

// More rows than this and the grid scrolls.

QString TagText(canvas::Canvas& canvas, const char* key) {
  // Reads the tag of the canvas's current object, so the caller must first have made the wanted
  // record current.
  return QString::fromStdString(canvas.Tag(key));
}

}  // namespace

// The grid starts with five columns and no rows; row 0 holds the locked headers, and column 0 is
// the narrow one given 450.
frmPluie_Liste::frmPluie_Liste(core::ProgramContext& ctx, canvas::Canvas& canvas)
    : ctx_(ctx), canvas_(canvas), grid_(5, 0) {
  form_.caption = Caption();
  const QString headers[] = {QStringLiteral("Identifiant de la pluie"),
                             QStringLiteral("Libellé de la pluie"), QStringLiteral("iName"),
                             QStringLiteral("iMode (project ou real)"),
                             QStringLiteral("Mode externe")};
  for (int c = 1; c <= 5; ++c) {
    grid_.SetText(c, 0, headers[c - 1]);
    grid_.SetLocked(c, -1, true);
  }
  grid_.SetColWidth(0, 450);
  grid_.SetColWidth(1, 2400);
  grid_.SetColWidth(2, 3600);
  // Hidden columns: the kind and the mode travel with the row to the hand-over.
  grid_.SetColWidth(3, 0);
  grid_.SetColWidth(4, 0);
  grid_.SetColWidth(5, 1300);
  form_.width = 8000;
  form_.height = 4000;
}

// Rows are added after `rows_`, so successive calls stack one kind under another and `rows_` must
// be reset before the first call. Only kinds 127, 108 and 103 show their iMode, and only 128, 127
// and 108 are marked "x". A radar record of kind 108 therefore shows both its mode and an x.
void frmPluie_Liste::pLoadUnePluieInSpread(grid::GridModel& grid, int kindCode, int& count) {
  count = 0;
  const QString kind = QString::number(kindCode);
  const canvas::Handle before = canvas_.CurrentObject();
  for (const canvas::Handle h : canvas_.FindAllByTag("iName", kind.toStdString())) {
    canvas_.SetCurrentObject(h);
    ++rows_;
    ++count;
    grid.SetMaxRows(rows_);
    grid.SetText(1, rows_, TagText(canvas_, "Id"));
    grid.SetText(2, rows_, TagText(canvas_, "UsId"));
    grid.SetText(3, rows_, kind);
    const bool hasMode = kindCode == 127 || kindCode == 108 || kindCode == 103;
    grid.SetText(4, rows_, hasMode ? TagText(canvas_, "iMode") : QString());
    const bool external = kindCode == 128 || kindCode == 127 || kindCode == 108;
    grid.SetText(5, rows_, external ? QStringLiteral("x") : QString());
  }
  canvas_.SetCurrentObject(before);
}

void frmPluie_Liste::Load() {
  // The status is cleared first, so closing without Select leaves no earlier answer behind.
  ctx_.handOver.status.clear();
  rows_ = 0;
  grid_.SetMaxRows(0);
  for (const int kind : kRainKinds) {
    int added = 0;
    pLoadUnePluieInSpread(grid_, kind, added);
  }
  // The window grows with the rows, but only up to kRowsShown of them.
  core::SS_AjusteHauteur(form_, grid_, std::min(rows_, kRowsShown));

  // Two gauges under one identifier would make the rain file ambiguous: say so, list anyway.
  QStringList gauges;
  for (const canvas::Handle h : canvas_.FindAllByTag("iName", "12")) {
    const canvas::Handle before = canvas_.CurrentObject();
    canvas_.SetCurrentObject(h);
    gauges << core::TrimBlanks(TagText(canvas_, "Id"));
    canvas_.SetCurrentObject(before);
  }
  // The loop runs over a copy because CountAndMarkInArray is given `gauges` itself, and entries
  // equal to "$" are passed over. Identifiers match regardless of case (P1 and p1 count 2), and
  // only the first duplicate found is reported.
  for (const QString& id : QStringList(gauges)) {
    if (id == QStringLiteral("$")) continue;
    const int n = core::CountAndMarkInArray(gauges, id);
    if (n > 1) {
      ctx_.ui().messageBox(QStringLiteral("Attention, doublon de pluviomètre non autorisé\r\n") +
                               QString::number(n) + QStringLiteral(" pluviomètres ") + id +
                               QStringLiteral(" ont été trouvés."),
                           QStringLiteral("Controle de cohérence de pluviomètre"),
                           ui::MessageIcon::Information, ui::MessageButtons::Ok);
      break;
    }
  }
  core::SS_AjusteLargeur(form_, grid_);

  if (!ctx_.activeScenarioId.isEmpty()) {
    const canvas::Handle before = canvas_.CurrentObject();
    const canvas::Handle scn =
        network::FindElementById(canvas_, kKindScenario, ctx_.activeScenarioId.toStdString());
    // A handle above 10 counts as found. iPluie is read as a number and written back, so "104.0"
    // becomes "104".
    if (scn > 10) {
      canvas_.SetCurrentObject(scn);
      ctx_.handOver.text = {
          TagText(canvas_, "IdPluie"), TagText(canvas_, "UsIdPluie"),
          QString::fromStdString(network::DoubleToText(
              network::TextToNumber(canvas_.Tag("iPluie")))),
          TagText(canvas_, "iModePluie")};
    }
    canvas_.SetCurrentObject(before);
  }
  // The search ignores case ("caq_1" finds CAQ_1). With no match, or with no active scenario, the
  // first row becomes active.
  if (!core::SS_ChercheTexte(core::TrimBlanks(ctx_.handOver.text[0]), grid_, 1))
    grid_.SetActiveCell(1, 1);
}

void frmPluie_Liste::Select() {
  ctx_.handOver.status = QStringLiteral("ScnPluieSelected");
  const int row = grid_.ActiveRow();
  if (row >= 1 && row <= grid_.MaxRows()) {
    // Only columns 1 to 4 are handed over; the outside mark is not. With no valid active row, the
    // texts stay as Load left them.
    for (int c = 1; c <= 4; ++c) ctx_.handOver.text[static_cast<std::size_t>(c - 1)] = grid_.Text(c, row);
  }
}

void frmPluie_Liste::PasteBlock() { core::SS_RecopieBloc(ctx_, grid_); }

}  // namespace ombreval::rain
