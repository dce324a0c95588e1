/*
 * Implements frmPluImport. Load reads the keyword and the kind code from the hand-over, appends a
 * row for each canvas record of that kind, and remembers column 1 row by row. From then on, edits
 * reach the canvas at once: Add and Insert create a record, a changed designation renames one, and
 * Delete marks one inside its own transaction. Save deletes the marked records and clears the
 * scenario references to them, then writes each row's comment and file in one transaction. Import
 * reads a chosen file's blocks into new records as one edit, reloads the grid and colours the new
 * rows. Remember has to run after each step that sets column 1, because CellChanged compares
 * against `ids_` to find the record to rename.
 */
#include "rain/PluImport.h"

#include "core/files/FileDialogs.h"
#include "core/files/PathUtilities.h"
#include "core/text/TextLine.h"
#include "network/ElementLookups.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"
#include "rain/RainImport.h"
#include "rain/RainRecords.h"
#include "rain/StormLists.h"
#include "rain/RainGrids.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <string>

namespace ombreval::rain {

namespace {

QString Trimmed(const grid::GridModel& grid, int col, int row) {
  return core::TrimBlanks(grid.Text(col, row));
}

// This changes the canvas's current object. pLoadUnePluieInSpread saves and restores that object
// around its calls.
QString TagText(canvas::Canvas& canvas, canvas::Handle h, const char* key) {
  canvas.SetCurrentObject(h);
  return QString::fromStdString(canvas.Tag(key));
}

}  // namespace

// The grid starts with no data rows. Row 0 holds the headers and column 0 is the number column.
frmPluImport::frmPluImport(core::ProgramContext& ctx, canvas::Canvas& canvas)
    : ctx_(ctx), canvas_(canvas), grid_(3, 0) {
  // The "PR" title is used until Load reads the real keyword.
  form_.caption = Title(QStringLiteral("PR"));
  grid_.SetText(0, 0, QStringLiteral("N°"));
  grid_.SetText(1, 0, QStringLiteral("Désignation de l'événement"));
  grid_.SetText(2, 0, QStringLiteral("Commentaire"));
  grid_.SetText(3, 0, QStringLiteral("Fichier des enregistrements Hcum(t)"));
  grid_.SetColWidth(0, 465);
  grid_.SetColWidth(1, 2600);
  grid_.SetColWidth(2, 2800);
  grid_.SetColWidth(3, 3600);
  grid_.SetRowHeight(0, 434);
  grid_.SetRowHeight(-1, kRowHeight);
  grid_.SetTextCell(1, -1, 30);
  grid_.SetTextCell(2, -1, 255);
  grid_.SetTextCell(3, -1, 255);
  form_.width = 9000;
  form_.height = 3500;
}

// The keyword is compared upper-cased, so "pphy" also gets the hyetograph title. "PR", an empty
// keyword and any unknown one all fall through to the rain-gauge title.
QString frmPluImport::Title(const QString& keyword) {
  const QString k = keyword.toUpper();
  if (k == QStringLiteral("CAQ"))
    return QStringLiteral("Bibliothèque des pluies de projet externes type Caquot");
  if (k == QStringLiteral("PPST"))
    return QStringLiteral("Bibliothèque des pluies de projet externes type simple triangle");
  if (k == QStringLiteral("PPDT"))
    return QStringLiteral("Bibliothèque des pluies de projet externes type double triangles");
  if (k == QStringLiteral("PPHY")) return QStringLiteral("Bibliothèque des hyétogrammes externes");
  if (k == QStringLiteral("PRAD"))
    return QStringLiteral("Bibliothèque des pluies réelles externes issues des données radar");
  return QStringLiteral("Bibliothèque des pluies réelles externes issues des pluviomètres");
}

// The tooltip is kept in step with the text. An empty path leaves the tip as just "fichier ".
void frmPluImport::SetFile(int row, const QString& path) {
  grid_.SetText(3, row, path);
  grid_.SetCellTip(3, row, QStringLiteral("fichier ") + path);
}

void frmPluImport::FitRows() {
  core::SS_AjusteHauteur(form_, grid_, std::min(rows_, kRowsShown));
}

void frmPluImport::Remember() {
  ids_.clear();
  for (int r = 1; r <= grid_.MaxRows(); ++r) ids_ << grid_.Text(1, r);
}

QString frmPluImport::Remembered() const {
  const int row = grid_.ActiveRow();
  return row >= 1 && row <= ids_.size() ? core::TrimBlanks(ids_[row - 1]) : QString();
}

// Rows are appended after the ones already in the grid, so callers empty the grid first. The
// current object is saved here and restored at the end, because TagText changes it.
int frmPluImport::pLoadUnePluieInSpread(int kindCode, grid::GridModel& grid, const QString& path,
                                        const std::vector<canvas::Handle>& imported) {
  const canvas::Handle before = canvas_.CurrentObject();
  // With an empty path, `file` stays empty and no record takes a file. Load relies on this.
  const QString file = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  int found = 0;
  for (const canvas::Handle h :
       canvas_.FindAllByTag("iName", std::to_string(kindCode))) {
    // Each record grows the grid by one row. With 2 rows already present, the next record goes to
    // row 3.
    const int row = grid.MaxRows() + 1;
    grid.SetMaxRows(row);
    grid.SetText(1, row, TagText(canvas_, h, "Id"));
    grid.SetText(2, row, TagText(canvas_, h, "UsId"));
    QString spec = core::TrimBlanks(TagText(canvas_, h, "FileSpec"));
    // Only the records this import made take its file: an older record without a file names
    // none of the blocks just read.
    if (spec.isEmpty() && !file.isEmpty() &&
        std::find(imported.begin(), imported.end(), h) != imported.end()) {
      canvas_.SetTag("FileSpec", file.toStdString());
      spec = file;
    }
    grid.SetText(3, row, spec);
    grid.SetCellTip(3, row, QStringLiteral("fichier ") + spec);
    ++found;
  }
  canvas_.SetCurrentObject(before);
  return found;
}

void frmPluImport::Load() {
  // The kind code is parsed from the hand-over id text and then truncated to an int.
  mode_ = core::TrimBlanks(ctx_.handOver.kind);
  kind_ = static_cast<int>(network::TextToNumber(ctx_.handOver.id.toStdString()));
  form_.caption = Title(mode_);
  // Hyetograph files hold intensities I(t) instead of cumulative depths, so the header of column 3
  // changes.
  if (mode_.compare(QStringLiteral("PPHY"), Qt::CaseInsensitive) == 0)
    grid_.SetText(3, 0, QStringLiteral("Fichier des enregistrements I(t)"));
  grid_.SetMaxRows(0);
  rows_ = pLoadUnePluieInSpread(kind_, grid_, QString(), {});
  grid_.SetRowHeight(-1, kRowHeight);
  core::SS_InitTextTip(grid_);
  // The comment read whole, as the file is.
  core::SS_AjusteColonne(form_, grid_, 2);
  core::SS_AjusteColonne(form_, grid_, 3);
  core::SS_AjusteLargeur(form_, grid_);
  FitRows();
  // The last row becomes active, or row 1 when the kind has no records.
  grid_.SetActiveCell(1, std::max(rows_, 1));
  Remember();
}

// The row count is read back after the row was added. A designation is proposed with the given
// prefix, the file is left blank, and the record is created straight away. Remember then makes the
// new designation the remembered one, so no rename follows.
void frmPluImport::NameAndCreate(int row, const QString& prefix) {
  rows_ = grid_.MaxRows();
  FitRows();
  const QString id = ProposeDesignation(ctx_, canvas_, grid_, row, prefix);
  grid_.SetText(2, row, id);
  SetFile(row, QString());
  NewBibObj(ctx_, canvas_, kind_, id);
  grid_.SetActiveCell(1, row);
  Remember();
}

void frmPluImport::Add() { NameAndCreate(core::SS_AjouteLigne(grid_), QStringLiteral("xPR_")); }

// Nothing happens without an active row, or when SS_InsLigneBib returns 0. In that case no name is
// proposed and no record is created.
void frmPluImport::Insert() {
  const int row = grid_.ActiveRow();
  if (row < 1) return;
  int at = row;
  if (core::SS_InsLigneBib(grid_, at) == 0) return;
  NameAndCreate(row, QStringLiteral("Prx_"));
}

// Delete only marks the record, as one undoable edit. Save removes the marked records.
void frmPluImport::Delete() {
  int row = grid_.ActiveRow();
  if (row < 1 || row > grid_.MaxRows()) return;
  canvas::Transaction edit(canvas_, "Suppression de pluie externe");
  core::SS_MarqueSuppr(canvas_, kind_, grid_, row);
  edit.Commit();
}

// The checks run in order: the grid is not empty, no designation is blank, no designation is
// repeated, and none clashes with the network's other rains. Any failure returns false before the
// transaction opens, so nothing is written.
bool frmPluImport::Save() {
  if (!core::SS_ControleVide(ctx_, form_, grid_, 1)) return false;
  if (core::SS_ControleBlanc(ctx_, grid_, 1)) return false;
  if (core::SS_ControleDoublon(ctx_, grid_, 1) != 0) return false;
  if (!CheckRainListNames(ctx_, canvas_, kind_, grid_)) return false;
  canvas::Transaction edit(canvas_, "Pluies externes");
  QStringList removed;
  // Marked records are deleted first. Their designations are collected so that the scenarios
  // naming them can drop the reference.
  DelObjMarkedForDel(canvas_, kind_, removed);
  if (!removed.isEmpty()) EffaceRefPluieInScn(canvas_, removed);
  // The comment and the file chosen in a row are the record's: a path picked in column 3 is
  // the one the model writer reads the rain from.
  for (int r = 1; r <= grid_.MaxRows(); ++r) {
    const canvas::Handle h =
        network::FindElementById(canvas_, kind_, Trimmed(grid_, 1, r).toStdString());
    if (h <= 10) continue;
    canvas_.SetCurrentObject(h);
    canvas_.SetTag("UsId", Trimmed(grid_, 2, r).toStdString());
    const QString file = Trimmed(grid_, 3, r);
    // A blank file cell leaves the record's `FileSpec` as it was, so clearing the cell never
    // erases the file.
    if (!file.isEmpty()) canvas_.SetTag("FileSpec", file.toStdString());
  }
  edit.Commit();
  return true;
}

void frmPluImport::Edit() { EditFileOfActiveCell(ctx_, grid_); }

// Column 3 only refreshes its tip. A row beyond `ids_` has nothing remembered and never renames. A
// rename needs a non-empty remembered designation that differs while ignoring case. For example,
// "PR1" changed to "pr1" renames nothing, and "PR1" changed to "PR2" renames the record PR1.
void frmPluImport::CellChanged(int col, int row) {
  if (row < 1 || row > grid_.MaxRows()) return;
  if (col == 3) grid_.SetCellTip(3, row, QStringLiteral("fichier ") + grid_.Text(3, row));
  if (row > ids_.size()) return;
  const QString old = core::TrimBlanks(ids_[row - 1]);
  const QString now = Trimmed(grid_, 1, row);
  if (!old.isEmpty() && old.compare(now, Qt::CaseInsensitive) != 0) {
    RenameDesignation(ctx_, canvas_, grid_, form_, kind_, row, ids_[row - 1]);
  }
  // The designation now in the row is the remembered one: a second change renames from it.
  Remember();
}

// Cancelling the dialog returns an empty path and keeps the row's file. A chosen path widens
// column 3 and the form.
void frmPluImport::CellClicked(int col, int row) {
  if (row < 1 || row > grid_.MaxRows()) return;
  grid_.SetActiveCell(col, row);
  if (col != 3) return;
  const QString path = core::TrimBlanks(core::ShowOpenFileDialog(
      ctx_, QStringLiteral("Importer un événnement pluviométrique Hcum(t)"),
      QStringLiteral("Fichier Plu|*.Plu|Fichier Txt|*.Txt|Fichier Crb|*.Crb|Fichier *.*|*.*"),
      QStringLiteral("Plu"), QStringLiteral("*.txt;*.plu;*.dat")));
  if (path.isEmpty()) return;
  SetFile(row, path);
  core::SS_AjusteColonne(form_, grid_, 3);
  core::SS_AjusteLargeur(form_, grid_);
}

// Ctrl+X empties the grid row only. Ctrl+Enter accepts the current designations as the remembered
// ones without renaming anything.
void frmPluImport::KeyPressed(int key, bool control) {
  if (key == Qt::Key_Insert) {
    Insert();
  } else if (control && key == Qt::Key_X) {
    const int row = grid_.ActiveRow();
    if (row >= 1 && row <= grid_.MaxRows()) core::SS_VideLigne(grid_, row);
  } else if (control && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    Remember();
  }
}

// The steps are: pick the file, collect every rain designation for the duplicate check, then count
// the lines, where a file that cannot be read counts as empty. ControlePluieImport returns the
// number of block headers. When it returns 0, the import stops before any edit opens.
void frmPluImport::Import() {
  const QString path = core::TrimBlanks(core::ShowOpenFileDialog(
      ctx_, QStringLiteral("Importer le fichier pluie"),
      QStringLiteral("Fichier Text|*.Txt|Fichier Plu|*.Plu|Tout (*.*)|*.*"), QStringLiteral("Txt"),
      QStringLiteral("*.Txt;*.plu;*.dat")));
  if (path.isEmpty()) return;
  QStringList ids;
  std::vector<canvas::Handle> handles;
  GetTabPluieIds(canvas_, ids, handles);
  std::int32_t lines = 0;
  try {
    lines = core::CountFileLines(path);
  } catch (const std::exception&) {
    lines = 0;
  }
  if (lines == 0) {
    ctx_.ui().plain(QStringLiteral("attention le fichier des pluies est vide."));
    return;
  }
  const int headers = ControlePluieImport(ctx_, path, lines, mode_, ids);
  ctx_.ui().showProgress(0);
  if (headers == 0) return;

  // The records and the files the reload gives them: one edit.
  canvas::Transaction edit(canvas_, "Import de pluies");
  // The new records and the files the reload gives them belong to the same transaction, so one
  // undo takes both back.
  const RainImportResult imported = ImportRainBlocks(ctx_, canvas_, path, mode_, kind_);
  // Every block refused: their boxes have said so.
  if (imported.count > 0) {
    ctx_.ui().plain(imported.count == 1
                        ? QStringLiteral("ok une pluie a été importée.")
                        : QStringLiteral("ok ") + QString::number(imported.count) +
                              QStringLiteral(" pluies ont été importées."));
  }

  // The grid is emptied because pLoadUnePluieInSpread appends. Passing `created` lets only the new
  // records take this file.
  grid_.SetMaxRows(0);
  rows_ = pLoadUnePluieInSpread(kind_, grid_, path, imported.created);
  edit.Commit();
  grid_.SetRowHeight(-1, kRowHeight);
  FitRows();
  for (int r = 1; r <= rows_; ++r) {
    // The progress runs over the reloaded rows. With 4 rows it shows 25, 50, 75 and then 100.
    ctx_.ui().showProgress(static_cast<int>(std::lround(100.0 * r / rows_)));
    // Rows whose designation matches an imported name, ignoring case, get the imported background
    // colour.
    if (imported.names.contains(Trimmed(grid_, 1, r), Qt::CaseInsensitive))
      grid_.SetBackColour(-1, r, kImportedRowColour);
  }
  grid_.SetActiveCell(1, std::max(rows_, 1));
  ctx_.ui().showProgress(0);
  core::SS_AjusteColonne(form_, grid_, 2);
  core::SS_AjusteColonne(form_, grid_, 3);
  core::SS_AjusteLargeur(form_, grid_);
  Remember();
}

}  // namespace ombreval::rain
