/*
 * Edits the Montana coefficient sets (kind 102: Id, designation, return period, a and b) in a
 * headless grid, and pushes a set's a and b into the storms of kinds 104, 105 and 106 that
 * reference it. Load fills the grid through LoadMontanaInSpread. Delete and an Id rename in
 * CellChanged act on the drawing at once, while pSaveSpread2Obj102 rewrites all records in one
 * transaction. ids_ keeps the column-1 texts as last remembered, so CellChanged can find a record
 * under its old Id.
 */
#include "rain/Montana.h"

#include "core/grid/GridRoutines.h"
#include "core/parameters/NetworkParameters.h"
#include "core/settings/GeneralProcedures.h"
#include "core/text/TextLine.h"
#include "network/ElementLookups.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"
#include "rain/RainRecords.h"
#include "rain/RenameRefs.h"
#include "rain/StormLists.h"
#include "rain/RainGrids.h"

#include <algorithm>

namespace ombreval::rain {

namespace {

QString Number(const QString& cell) {
  // Turns cell text into stored number text; Save sends the same a and b text both to the set and
  // to its storms.
  return QString::fromStdString(
      network::DoubleToText(grid::TypedNumber(cell)));
}

// Compares the current object's tag with id, blank-trimmed and ignoring case.
bool SameId(canvas::Canvas& canvas, const char* key, const QString& id) {
  return core::TrimBlanks(QString::fromStdString(canvas.Tag(key)))
             .compare(core::TrimBlanks(id), Qt::CaseInsensitive) == 0;
}

// Sets aKey and bKey on every object of the kind whose key tag matches id and returns how many
// matched, leaving the last visited object current.
int WriteWhere(canvas::Canvas& canvas, const char* kind, const char* key, const QString& id,
               const char* aKey, const char* bKey, const QString& a, const QString& b) {
  int n = 0;
  for (const canvas::Handle h : canvas.FindAllByTag("iName", kind)) {
    canvas.SetCurrentObject(h);
    if (!SameId(canvas, key, id)) continue;
    canvas.SetTag(aKey, a.toStdString());
    canvas.SetTag(bKey, b.toStdString());
    ++n;
  }
  return n;
}

}  // namespace

// Kinds other than 104, 105 and 106 return 0 untouched. A kind-106 storm has two references, IdTot
// and IdInt, each with its own pair, so one storm naming the set in both gets CaTot/CbTot and
// CaInt/CbInt and adds 2 to the count.
int pMajCoefMontanaPourLaPluie(canvas::Canvas& canvas, const QString& setId, const QString& a,
                               const QString& b, std::uint8_t kindCode) {
  if (kindCode != 104 && kindCode != 105 && kindCode != 106) return 0;
  const canvas::Handle before = canvas.CurrentObject();
  canvas::Transaction edit(canvas, "Coefficients de Montana des pluies");
  int n = 0;
  if (kindCode == 106) {
    n += WriteWhere(canvas, "106", "IdTot", setId, "CaTot", "CbTot", a, b);
    n += WriteWhere(canvas, "106", "IdInt", setId, "CaInt", "CbInt", a, b);
  } else {
    n += WriteWhere(canvas, kindCode == 104 ? "104" : "105", "IdMonta", setId, "Ca", "Cb", a, b);
  }
  edit.Commit();
  // The previous current object is restored only when nothing matched; otherwise the last storm
  // written stays current.
  if (n == 0) canvas.SetCurrentObject(before);
  return n;
}

frmMontana::frmMontana(core::ProgramContext& ctx, canvas::Canvas& canvas)
    : ctx_(ctx), canvas_(canvas), grid_(5, 0) {
  form_.caption = Caption();
  const QString headers[] = {
      QStringLiteral("Identif. de Montana"), QStringLiteral("Désignation de la localisation"),
      QStringLiteral("Période de retour"), QStringLiteral("Coefficient a"),
      QStringLiteral("Coefficient b")};
  const int widths[] = {1800, 3000, 1500, 1400, 1400};
  for (int c = 1; c <= 5; ++c) {
    grid_.SetText(c, 0, headers[c - 1]);
    grid_.SetColWidth(c, widths[c - 1]);
  }
  grid_.SetColWidth(0, 450);
  grid_.SetTextCell(1, -1, 30);
  grid_.SetTextCell(2, -1, 60);
  // The coefficients are numbers: the storms receive them as the set stores them, and the storm
  // file holds them as typed.
  SetMontanaNumberCells(grid_);
  form_.width = 9800;
  form_.height = 3500;
}

void frmMontana::Remember() {
  ids_.clear();
  for (int r = 1; r <= grid_.MaxRows(); ++r) ids_ << grid_.Text(1, r);
}

QString frmMontana::OldMontanaId(int row) const {
  // Rows beyond the snapshot give an empty Id, which CellChanged treats as a row with nothing to
  // rename.
  return row >= 1 && row <= ids_.size() ? ids_[row - 1] : QString();
}

void frmMontana::Load() {
  rows_ = LoadMontanaInSpread(canvas_, grid_);
  grid_.SetMaxRows(rows_);
  core::SS_AjusteHauteur(form_, grid_, std::clamp(rows_, 3, kRowsShown));
  grid_.SetActiveCell(1, 1);
  Remember();
}

void frmMontana::Add() {
  rows_ = grid_.MaxRows() + 1;
  grid_.SetMaxRows(rows_);
  // The default Id is "Mont" plus the row number, e.g. "Mont4"; duplicates are caught when saving.
  grid_.SetText(1, rows_, QStringLiteral("Mont") + QString::number(rows_));
  grid_.SetActiveCell(1, rows_);
  core::SS_AjusteHauteur(form_, grid_, std::clamp(rows_, 3, kRowsShown));
  Remember();
}

void frmMontana::Insert() {
  int row = grid_.ActiveRow();
  if (row < 1 || row > grid_.MaxRows()) return;
  grid_.InsertRows(row);
  rows_ = grid_.MaxRows();
  grid_.SetActiveCell(1, row);
  core::SS_AjusteHauteur(form_, grid_, std::clamp(rows_, 3, kRowsShown));
  Remember();
}

void frmMontana::Delete() {
  // The last remaining row is never deleted.
  if (grid_.MaxRows() == 1) return;
  int row = grid_.ActiveRow();
  if (row < 1 || row > grid_.MaxRows()) return;
  const QString id = grid_.Text(1, row);
  const QString question =
      QStringLiteral("attention:\r") + QStringLiteral("la suppression des coeff. de Montana ") +
      id + QStringLiteral(" pourrait perturber\r") +
      QStringLiteral("le fonctionnement des pluies de projet utilisant ces coeff.\r") +
      QStringLiteral("(ex. pluies de caquot, simple et double triangle)\r") +
      QStringLiteral("N'oubliez pas de remettre également à jour les pluies de projet concernées.");
  // Deleting needs confirmation; the storms that use the set keep their coefficients and are not
  // touched here.
  if (!core::AskConfirmation(ctx_, question, QStringLiteral("suppression de coef. de Montana")))
    return;
  const int deleted = row;
  rows_ = core::SS_DelLigne(grid_, row);
  const canvas::Handle h =
      network::FindElementById(canvas_, kKindMontana, core::TrimBlanks(id).toStdString());
  // A handle of 10 or less means the row was never saved, so it is only dropped from the grid.
  if (h > 10) {
    canvas::Transaction edit(canvas_, "Suppression de coef. de Montana");
    canvas_.DeleteObject(h);
    edit.Commit();
  }
  grid_.SetActiveCell(1, std::min(deleted, std::max(grid_.MaxRows(), 1)));
  Remember();
}

bool frmMontana::pSaveSpread2Obj102() {
  const std::optional<QStringList> read = ReadUniqueIdentifiers(ctx_.ui(), grid_, Caption());
  if (!read) return false;
  const QStringList& ids = *read;
  // A value of a set the storm file would not hold as it stands (read from an older drawing with
  // more decimals) is named at its cell before anything is saved.
  for (int r = 1; r <= ids.size(); ++r) {
    for (int c = 3; c <= 5; ++c) {
      const grid::CellFormat f = grid_.Format(c, r);
      if (core::TrimBlanks(grid_.Text(c, r)).isEmpty()) continue;
      // Checked against each cell's own minimum, maximum and decimals, so a value outside them
      // stops the save before any record changes.
      if (!core::SavedCellNumber(ctx_, form_, grid_, c, r, f.minimum, f.maximum, f.decimals))
        return false;
    }
  }
  canvas::Transaction edit(canvas_, "Coefficients de Montana");
  for (const canvas::Handle h : canvas_.FindAllByTag("iName", "102")) {
    canvas_.SetCurrentObject(h);
    const QString id = core::TrimBlanks(QString::fromStdString(canvas_.Tag("Id")));
    // Records whose Id left the grid are deleted; any storms that still name them are left as they
    // are.
    if (!ids.contains(id, Qt::CaseInsensitive)) canvas_.DeleteObject(h);
  }
  for (int r = 1; r <= ids.size(); ++r) {
    const QString& id = ids[r - 1];
    canvas::Handle h = network::FindElementById(canvas_, kKindMontana, id.toStdString());
    if (h <= 10) h = core::NewLibraryObject(ctx_, canvas_);
    canvas_.SetCurrentObject(h);
    const QString a = Number(grid_.Text(4, r));
    const QString b = Number(grid_.Text(5, r));
    canvas_.SetTag("iName", "102");
    canvas_.SetTag("Id", id.toStdString());
    canvas_.SetTag("Design", core::TrimBlanks(grid_.Text(2, r)).toStdString());
    canvas_.SetTag("Pret", Number(grid_.Text(3, r)).toStdString());
    canvas_.SetTag("Ca", a.toStdString());
    canvas_.SetTag("Cb", b.toStdString());
    // Every saved set refreshes a and b in all storms of the three kinds that reference it.
    for (const std::uint8_t kind : {std::uint8_t{104}, std::uint8_t{105}, std::uint8_t{106}})
      pMajCoefMontanaPourLaPluie(canvas_, id, a, b, kind);
  }
  edit.Commit();
  return true;
}

bool frmMontana::Save() {
  const bool saved = pSaveSpread2Obj102();
  // The snapshot is refreshed even when the save was refused.
  Remember();
  return saved;
}

// Renames in the drawing at once, but only when the row had a non-blank old Id held by a record
// and the new Id differs case-sensitively. A blank new Id, or one another row already uses
// ignoring case, is refused and the old text put back. Otherwise the record's Id and its
// references change in one transaction.
void frmMontana::CellChanged(int col, int row) {
  if (col != 1) return;
  const QString oldId = OldMontanaId(row);
  const QString newId = core::TrimBlanks(grid_.Text(1, row));
  if (core::TrimBlanks(oldId).isEmpty()) {
    Remember();
    return;
  }
  const canvas::Handle h =
      network::FindElementById(canvas_, kKindMontana, core::TrimBlanks(oldId).toStdString());
  if (h <= 10 || newId.compare(core::TrimBlanks(oldId), Qt::CaseSensitive) == 0) {
    Remember();  // a row not saved yet: the save checks it
    return;
  }
  // Two sets under one identifier would merge the storms' references for good.
  bool taken = false;
  for (int r = 1; r <= grid_.MaxRows(); ++r) {
    if (r != row && core::TrimBlanks(grid_.Text(1, r)).compare(newId, Qt::CaseInsensitive) == 0)
      taken = true;
  }
  if (newId.isEmpty() || taken) {
    ctx_.ui().exclamation(newId.isEmpty() ? QStringLiteral("Renseignez tous les identificateurs.")
                                          : QStringLiteral("Aucun doublon n'est permis."),
                          Caption());
    grid_.SetText(1, row, oldId);
    grid_.SetActiveCell(1, row);
    return;
  }
  canvas::Transaction edit(canvas_, "Renommage de coef. de Montana");
  canvas_.SetCurrentObject(h);
  canvas_.SetTag("Id", newId.toStdString());
  RenameMontanaRefs(canvas_, core::TrimBlanks(oldId), newId);
  edit.Commit();
  Remember();
}

void frmMontana::CellClicked(int col, int row) {
  grid_.SetActiveCell(col, row);
  ctx_.ui().showStatus(grid_.Text(col, row));
}

void frmMontana::PasteBlock() {
  // Block pasting is delegated whole to SS_RecopieBloc on this grid.
  core::SS_RecopieBloc(ctx_, grid_);
}

}  // namespace ombreval::rain
