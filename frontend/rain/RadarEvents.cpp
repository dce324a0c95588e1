/*
 * Shows the radar rain records (kind 108) on the canvas in a grid and writes the grid back. Load
 * fills one row per record with its identifier, comment and .CRB and .PRF paths. Save rewrites
 * every record from the rows inside one canvas transaction, deleting records no row names. Add and
 * Insert only propose a row, while Delete and a rename in column 1 change the canvas at once. Each
 * of these ends with Remember, so ids_ keeps the identifiers that CellChanged compares against.
 */
#include "rain/RadarEvents.h"

#include "core/files/FileDialogs.h"
#include "core/parameters/NetworkParameters.h"
#include "core/text/TextLine.h"
#include "network/ElementLookups.h"
#include "platform/ui/UserInterface.h"
#include "rain/RainRecords.h"
#include "rain/StormLists.h"
#include "rain/RainGrids.h"

#include <algorithm>

namespace ombreval::rain {

namespace {

// Load and Save search the iName tag for the same number written as the text "108", so the two
// must change together.
constexpr int kKindRadar = 108;

}  // namespace

// Row 0 holds the headings and column 0 the row number; columns 1 to 4 take the identifier, the
// comment, and the .CRB and .PRF file buttons.
frmPradarBib::frmPradarBib(core::ProgramContext& ctx, canvas::Canvas& canvas)
    : ctx_(ctx), canvas_(canvas), grid_(4, 0) {
  form_.caption = Caption();
  grid_.SetText(0, 0, QStringLiteral("N°"));
  grid_.SetText(1, 0, QStringLiteral("Désignation de l'événement"));
  grid_.SetText(2, 0, QStringLiteral("Commentaire"));
  grid_.SetText(3, 0, QStringLiteral("Fichier des surfaces actives des sous-BV découpés (*.CRB)"));
  grid_.SetText(4, 0, QStringLiteral("Fichier des hyétogrammes des mailles radars (*.PRF)"));
  grid_.SetColWidth(0, 465);
  grid_.SetColWidth(1, 2300);
  grid_.SetColWidth(2, 2500);
  grid_.SetColWidth(3, 3300);
  grid_.SetColWidth(4, 3100);
  grid_.SetRowHeight(0, 700);
  grid_.SetTextCell(1, -1, 16);
  grid_.SetTextCell(2, -1, 255);
  form_.width = 12000;
  form_.height = 3500;
}

// The tip repeats the path, so a path too long for the button can still be read whole.
void frmPradarBib::SetFile(int col, int row, const QString& path) {
  grid_.SetButtonCell(col, row, path);
  grid_.SetCellTip(col, row, path);
}

// A button still showing Browse() reads as empty, so a file never chosen is written as an empty
// tag rather than as "parcourir...".
QString frmPradarBib::File(int col, int row) const {
  const QString caption = core::TrimBlanks(grid_.Format(col, row).buttonText);
  return caption == Browse() ? QString() : caption;
}

// ids_[r - 1] is row r's identifier as it stood after the last load, save, add, insert, delete or
// rename.
void frmPradarBib::Remember() {
  ids_.clear();
  for (int r = 1; r <= grid_.MaxRows(); ++r) ids_ << grid_.Text(1, r);
}

void frmPradarBib::Load() {
  // Tag reads act on the current object, so the loop moves it and the selection found before the
  // loop is restored after it.
  const canvas::Handle before = canvas_.CurrentObject();
  rows_ = 0;
  for (const canvas::Handle h : canvas_.FindAllByTag("iName", "108")) {
    canvas_.SetCurrentObject(h);
    ++rows_;
    grid_.SetMaxRows(rows_);
    grid_.SetText(1, rows_, QString::fromStdString(canvas_.Tag("Id")));
    grid_.SetText(2, rows_, QString::fromStdString(canvas_.Tag("UsId")));
    SetFile(3, rows_, QString::fromStdString(canvas_.Tag("CrbFile")));
    SetFile(4, rows_, QString::fromStdString(canvas_.Tag("PrfFile")));
  }
  canvas_.SetCurrentObject(before);
  // Set again after the loop so that no record at all leaves zero rows.
  grid_.SetMaxRows(rows_);
  core::SS_InitTextTip(grid_);
  // The window fits between 3 and 20 rows: 1 record gives 3, 30 records give 20.
  core::SS_AjusteHauteur(form_, grid_, std::clamp(rows_, 3, kRowsShown));
  // The last row is made active, or row 1 when the list is empty.
  grid_.SetActiveCell(1, std::max(rows_, 1));
  Remember();
}

void frmPradarBib::Propose(int row) {
  // ProposeDesignation fills column 1 itself (RAD_4_1 when RAD_1, RAD_2 and RAD_4 exist), and its
  // result also becomes the comment; no record is made until Save.
  const QString id = ProposeDesignation(ctx_, canvas_, grid_, row, QStringLiteral("RAD_"));
  grid_.SetText(2, row, id);
  // Both buttons go back to the Browse caption, so File() reads them as empty until a file is
  // chosen.
  SetFile(3, row, Browse());
  SetFile(4, row, Browse());
  rows_ = grid_.MaxRows();
  grid_.SetActiveCell(1, row);
  core::SS_AjusteHauteur(form_, grid_, std::clamp(rows_, 3, kRowsShown));
  Remember();
}

void frmPradarBib::Add() { Propose(core::SS_AjouteLigne(grid_)); }

// Needs an active row and at least one row; the new row takes the active row's place.
void frmPradarBib::Insert() {
  int row = grid_.ActiveRow();
  if (row < 1 || grid_.MaxRows() < 1) return;
  core::SS_InsLigneBib(grid_, row);
  Propose(row);
}

void frmPradarBib::Delete() {
  int row = grid_.ActiveRow();
  if (row < 1 || row > grid_.MaxRows()) return;
  // Read before SS_DelLigne removes the row, since afterwards that row holds another event.
  const QString id = core::TrimBlanks(grid_.Text(1, row));
  const int deleted = row;
  rows_ = core::SS_DelLigne(grid_, row);
  const canvas::Handle h = network::FindElementById(canvas_, kKindRadar, id.toStdString());
  // A handle of 10 or less means no record, as in every lookup here; the row still goes.
  if (h > 10) {
    // The record's removal and the clearing of scenarios that name it as their rain commit
    // together.
    canvas::Transaction edit(canvas_, "Suppression d'événement radar");
    canvas_.DeleteObject(h);
    EffaceRefPluieInScn(canvas_, {id});
    edit.Commit();
  }
  // The active row stays where the deleted one was, limited to the last row: deleting row 3 of 3
  // leaves row 2 active.
  grid_.SetActiveCell(1, std::min(deleted, std::max(grid_.MaxRows(), 1)));
  Remember();
}

bool frmPradarBib::Save() {
  // Each check shows its own box and stops the save before the canvas changes; an empty
  // identifier, a blank inside one and a duplicate (the test refuses "rad_1" beside "RAD_1") are
  // refused in that order.
  if (!core::SS_ControleVide(ctx_, form_, grid_, 1)) return false;
  // Unlike the check above, ControleBlanc reports a fault as true and ControleDoublon as nonzero.
  if (core::SS_ControleBlanc(ctx_, grid_, 1)) return false;
  if (core::SS_ControleDoublon(ctx_, grid_, 1) != 0) return false;
  if (!CheckRainListNames(ctx_, canvas_, kKindRadar, grid_)) return false;
  canvas::Transaction edit(canvas_, "Evénements radar");
  QStringList removed;
  // Records whose identifier no row holds are deleted, and their identifiers are gathered so that
  // one call clears every scenario that named them.
  for (const canvas::Handle h : canvas_.FindAllByTag("iName", "108")) {
    canvas_.SetCurrentObject(h);
    const QString id = core::TrimBlanks(QString::fromStdString(canvas_.Tag("Id")));
    if (core::SS_ChercheTexte(id, grid_, 1)) continue;
    removed << id;
    canvas_.DeleteObject(h);
  }
  if (!removed.isEmpty()) EffaceRefPluieInScn(canvas_, removed);
  // Each row rewrites the record with its identifier, or a new library object when none exists;
  // the comment goes to both UsId and Design.
  for (int r = 1; r <= grid_.MaxRows(); ++r) {
    const std::string id = core::TrimBlanks(grid_.Text(1, r)).toStdString();
    const std::string comment = core::TrimBlanks(grid_.Text(2, r)).toStdString();
    canvas::Handle h = network::FindElementById(canvas_, kKindRadar, id);
    if (h <= 10) h = core::NewLibraryObject(ctx_, canvas_);
    canvas_.SetCurrentObject(h);
    canvas_.SetTag("iGroup", "-1");
    canvas_.SetTag("iName", "108");
    canvas_.SetTag("Id", id);
    canvas_.SetTag("UsId", comment);
    canvas_.SetTag("Design", comment);
    canvas_.SetTag("iMode", "0");
    canvas_.SetTag("CrbFile", File(3, r).toStdString());
    canvas_.SetTag("PrfFile", File(4, r).toStdString());
  }
  edit.Commit();
  Remember();
  return true;
}

void frmPradarBib::ChooseFile(int col, int row) {
  // Only the file columns of existing rows open a dialog.
  if ((col != 3 && col != 4) || row < 1 || row > grid_.MaxRows()) return;
  const QString path =
      col == 3 ? core::ShowOpenFileDialog(
                     ctx_,
                     QStringLiteral("Importer les surfaces actives des sous BV découpés par les "
                                    "mailles radars"),
                     QStringLiteral("Fichier Crb|*.Crb|Fichier Txt|*.Txt"), QStringLiteral("Crb"),
                     QStringLiteral("*.Crb"))
               : core::ShowOpenFileDialog(
                     ctx_, QStringLiteral("Importer les hyétogrammes des mailles radars"),
                     QStringLiteral("Fichier Prf|*.Prf|Fichier Txt|*.Txt"), QStringLiteral("Prf"),
                     QStringLiteral("*.Prf;*.Txt"));
  // An empty or blank answer, as from a cancelled dialog, leaves the caption unchanged.
  if (!core::TrimBlanks(path).isEmpty()) SetFile(col, row, core::TrimBlanks(path));
}

void frmPradarBib::CellChanged(int col, int row) {
  // Only identifier edits are handled; ids_[row - 1] is the name before the edit, which
  // RenameDesignation uses to find the record and the scenarios to rename.
  if (col != 1 || row < 1 || row > ids_.size()) return;
  RenameDesignation(ctx_, canvas_, grid_, form_, kKindRadar, row, ids_[row - 1]);
  // Taken again, so that a second rename of the row starts from the new name.
  Remember();
}

void frmPradarBib::CellClicked(int col, int row) {
  grid_.SetActiveCell(col, row);
  // Shows the cell's whole text in the status bar, which is useful for a file path cut off by its
  // button.
  ctx_.ui().showStatus(grid_.Text(col, row));
}

}  // namespace ombreval::rain
