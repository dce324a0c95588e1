/*
 * Implements the four design-storm list windows with one class driven by the kLists table, plus
 * naming helpers the rain lists share. Load fills the grid from the canvas records of the kind and
 * snapshots column 1 into `ids_`; CellChanged compares an edited cell with that snapshot to rename
 * the record and its scenario references at once, then takes a new snapshot. Add and Insert name a
 * row with ProposeDesignation and create its record in one transaction; Delete only marks it. Save
 * checks column 1, writes the rows, removes the records marked for deletion and clears scenario
 * references to them.
 */
#include "rain/StormLists.h"

#include "core/parameters/NetworkParameters.h"
#include "core/text/TextLine.h"
#include "network/ElementLookups.h"
#include "platform/ui/UserInterface.h"
#include "rain/RainRecords.h"
#include "rain/RenameRefs.h"
#include "rain/RainGrids.h"

#include <algorithm>

namespace ombreval::rain {

namespace {

// Rows 280 twips (14 points) high; 20 rows shown before the list scrolls.

const StormListKind kLists[] = {
    {104, "frmCaqBib", QStringLiteral("Pluie Caquot (CAQ)"),
     QStringLiteral("Désignation de la pluie Caquot"), 2295, QStringLiteral("CAQ_"),
     QStringLiteral("&Enregistrer"), 504, false, false},
    {105, "frmPstBib", QStringLiteral("Bibliothèque Pluie Simple Triangle (PST)"),
     QStringLiteral("Désignation de la PST"), 2295, QStringLiteral("PST_"),
     QStringLiteral("&Enregistrer"), 434, true, true},
    {106, "frmPdtBib", QStringLiteral("Bibliothèque Pluie Double Triangle (PDT)"),
     QStringLiteral("Désignation de la PDT"), 2055, QStringLiteral("PDT_"),
     QStringLiteral("&Enregistrer"), 434, true, true},
    {107, "frmPitBib", QStringLiteral("Bibliothèque de la Pluie Synthétique (PIT)"),
     QStringLiteral("Désignation de la PIT"), 1695, QStringLiteral("PIT_"),
     QStringLiteral("&Enregistrer"), 434, true, true},
};

// Trimmed and case-insensitive: " pst_1" and "PST_1 " count as the same designation.
bool Same(const QString& a, const QString& b) {
  return core::TrimBlanks(a).compare(core::TrimBlanks(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<QStringList> ReadUniqueIdentifiers(ui::UserInterface& ui, grid::GridModel& grid,
                                                 const QString& caption) {
  QStringList ids;
  // First pass stops on the first empty identifier; all ids are collected trimmed before
  // duplicates are sought.
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    const QString id = core::TrimBlanks(grid.Text(1, r));
    if (id.isEmpty()) {
      ui.exclamation(QStringLiteral("Renseignez tous les identificateurs."), caption);
      grid.SetActiveCell(1, r);
      return std::nullopt;
    }
    ids << id;
  }
  for (int r = 1; r <= ids.size(); ++r) {
    // Counts every id equal to this one, itself included, so a count above 1 is a repeat; for ids
    // A, b, a the box points at row 1.
    const auto same = std::count_if(ids.begin(), ids.end(), [&](const QString& other) {
      return other.compare(ids[r - 1], Qt::CaseInsensitive) == 0;
    });
    if (same > 1) {
      ui.exclamation(QStringLiteral("Aucun doublon n'est permis."), caption);
      grid.SetActiveCell(1, r);
      return std::nullopt;
    }
  }
  return ids;
}

const StormListKind* FindStormListKind(int kindCode) {
  // Linear search over the four table entries.
  for (const StormListKind& k : kLists)
    if (k.kind == kindCode) return &k;
  return nullptr;
}

std::map<int, StormEditor>& StormEditors() {
  // A function-local static: one registry for the program, created on first call; Edit looks
  // editors up in it by kind.
  static std::map<int, StormEditor> editors;
  return editors;
}

frmStormBib::frmStormBib(core::ProgramContext& ctx, canvas::Canvas& canvas,
                         const StormListKind& kind)
    : ctx_(ctx), canvas_(canvas), kind_(kind), grid_(3, 0) {
  form_.caption = kind.caption;
  grid_.SetText(0, 0, QStringLiteral("N°"));
  grid_.SetText(1, 0, kind.column1);
  grid_.SetText(2, 0, QStringLiteral("Commentaire"));
  grid_.SetText(3, 0, QStringLiteral("Edition de données"));
  grid_.SetColWidth(0, 465);
  grid_.SetColWidth(1, 2600);
  // The comment column's width comes from the table, widened by 600 twips.
  grid_.SetColWidth(2, kind.column2Width + 600);
  grid_.SetColWidth(3, 1500);
  grid_.SetRowHeight(0, kind.headerHeight);
  grid_.SetTextCell(1, -1, 30);
  grid_.SetTextCell(2, -1, 60);
  grid_.SetButtonCell(3, -1, QStringLiteral("&Editer..."));
  form_.width = 7000;
  form_.height = 3500;
}

void frmStormBib::Remember() {
  // Snapshots column 1 as displayed, untrimmed; it must be retaken after any change to column 1 so
  // CellChanged compares against the right old text.
  ids_.clear();
  for (int r = 1; r <= grid_.MaxRows(); ++r) ids_ << grid_.Text(1, r);
}

void frmStormBib::Load() {
  const int n = LoadBibInSpread(canvas_, kind_.kind, grid_);
  grid_.SetMaxRows(n);
  // Row heights are set after SetMaxRows so the rows just created get them; the header height is
  // set again after the -1 call.
  grid_.SetRowHeight(-1, kRowHeight);
  grid_.SetRowHeight(0, kind_.headerHeight);
  core::SS_InitTextTip(grid_);
  if (kind_.ownTips) {
    for (int r = 1; r <= n; ++r) grid_.SetCellTip(3, r, QStringLiteral("Edition de données"));
  }
  // The window fits between 3 and kRowsShown rows, whatever the count.
  core::SS_AjusteHauteur(form_, grid_, std::clamp(n, 3, kRowsShown));
  // The last row becomes active, or row 1 when the list is empty.
  grid_.SetActiveCell(1, std::max(n, 1));
  Remember();
}

QString ProposeDesignation(core::ProgramContext& ctx, const canvas::Canvas& canvas,
                           grid::GridModel& grid, int row, const QString& prefix) {
  // For row 3 with prefix "PST_" the candidate is "PST_3".
  QString id = prefix + QString::number(row);
  grid.SetText(1, row, id);
  // The candidate is compared with the other rows, and each clash is told once with the grid
  // check's words: two other rows sharing an older designation never stop the naming. A name
  // a rain of the network holds, whatever its kind, is told as the rain lists refuse it.
  for (;;) {
    int other = 0;
    // Stops at the first other row holding the candidate.
    for (int r = 1; r <= grid.MaxRows() && other == 0; ++r)
      if (r != row && Same(grid.Text(1, r), id)) other = r;
    if (other == 0) {
      // Leaves the loop only when no other row and no rain of the network holds the name.
      if (FindRainByName(canvas, id) == canvas::kNoObject) break;
      RefuseTakenRainName(ctx, id);
      // Trace: "PST_3" held by a rain becomes "PST_3_1"; if another row holds that, it becomes
      // "PST_3_1_1", each step with its own box.
      id += QStringLiteral("_1");
      grid.SetText(1, row, id);
      continue;
    }
    // The two row numbers are given smaller first, whichever row is being named.
    ctx.ui().messageBox(QStringLiteral("Attention à la colonne '") + grid.Text(1, 0) +
                            QStringLiteral("'\rdoublon entre les lignes ") +
                            QString::number(std::min(row, other)) + QStringLiteral(" et ") +
                            QString::number(std::max(row, other)),
                        QStringLiteral("Contrôle de doublon"), ui::MessageIcon::Exclamation,
                        ui::MessageButtons::Ok);
    id += QStringLiteral("_1");
    grid.SetText(1, row, id);
  }
  return id;
}

bool RenameDesignation(core::ProgramContext& ctx, canvas::Canvas& canvas, grid::GridModel& grid,
                       const core::GridForm& form, int kindCode, int row, const QString& oldText) {
  const QString oldId = core::TrimBlanks(oldText);
  const QString newId = core::TrimBlanks(grid.Text(1, row));
  // No old designation, or an unchanged one, returns false without a box.
  if (oldId.isEmpty() || oldId == newId) return false;
  const canvas::Handle h = network::FindElementById(canvas, kindCode, oldId.toStdString());
  if (h <= 10) return false;
  // Refused at once: two records under one designation would merge the scenarios' references.
  bool refused = false;
  if (newId.isEmpty()) {
    // SS_ControleVide returns true when the column passes, so its result is negated here.
    refused = !core::SS_ControleVide(ctx, form, grid, 1);
  } else if (newId.contains(QLatin1Char(' '))) {
    // SS_ControleBlanc's result is used directly as the refusal, unlike SS_ControleVide's.
    refused = core::SS_ControleBlanc(ctx, grid, 1);
  } else {
    for (int r = 1; r <= grid.MaxRows(); ++r)
      if (r != row && Same(grid.Text(1, r), newId)) refused = true;
    if (refused) {
      core::SS_ControleDoublon(ctx, grid, 1);
    } else if (FindRainByName(canvas, newId, h) != canvas::kNoObject) {
      // A rain of another kind, or of this kind without a row, holds the name.
      RefuseTakenRainName(ctx, newId);
      refused = true;
    }
  }
  if (refused) {
    // The old text goes back as it was, untrimmed.
    grid.SetText(1, row, oldText);
    grid.SetActiveCell(1, row);
    return false;
  }
  // The record's Id and the scenario references change in one transaction, so they are renamed
  // together.
  canvas::Transaction edit(canvas, "Renommage de pluie");
  canvas.SetCurrentObject(h);
  canvas.SetTag("Id", newId.toStdString());
  RenameRainRefs(canvas, kindCode, oldId, newId);
  edit.Commit();
  // The grid gets the trimmed designation.
  grid.SetText(1, row, newId);
  return true;
}

void frmStormBib::NameAndCreate(int row) {
  // The row is named before the record exists, so the record gets the final designation, boxes
  // included.
  const QString id = ProposeDesignation(ctx_, canvas_, grid_, row, kind_.prefix);
  if (kind_.ownTips) grid_.SetCellTip(3, row, QStringLiteral("Edition de données"));
  grid_.SetActiveCell(1, row);
  canvas::Transaction edit(canvas_, "Nouvelle pluie de projet");
  const canvas::Handle h = core::NewLibraryObject(ctx_, canvas_);
  canvas_.SetCurrentObject(h);
  canvas_.SetTag("Id", id.toStdString());
  // A new storm's comment starts equal to its designation.
  canvas_.SetTag("UsId", id.toStdString());
  canvas_.SetTag("iName", std::to_string(kind_.kind));
  canvas_.SetTag("iGroup", "-1");
  edit.Commit();
  // The window is resized and the snapshot retaken, so CellChanged sees the generated name as the
  // old text.
  core::SS_AjusteHauteur(form_, grid_, std::clamp(grid_.MaxRows(), 3, kRowsShown));
  Remember();
}

// SS_AjouteLigne returns the new row's number.
void frmStormBib::Add() { NameAndCreate(core::SS_AjouteLigne(grid_)); }

void frmStormBib::Insert() {
  int row = grid_.ActiveRow();
  // An empty list has no row to insert above: nothing is named or made.
  if (row < 1 || grid_.MaxRows() < 1) return;
  core::SS_InsLigneBib(grid_, row);
  NameAndCreate(row);
}

void frmStormBib::Delete() {
  int row = grid_.ActiveRow();
  if (row < 1 || row > grid_.MaxRows()) return;
  canvas::Transaction edit(canvas_, "Suppression de pluie de projet");
  // Only marks the record; Save removes it.
  core::SS_MarqueSuppr(canvas_, kind_.kind, grid_, row);
  edit.Commit();
}

bool frmStormBib::Save() {
  // The checks run in order (empty, duplicate, names other rains hold), each returning before any
  // transaction opens.
  if (!core::SS_ControleVide(ctx_, form_, grid_, 1)) return false;
  if (core::SS_ControleDoublon(ctx_, grid_, 1) != 0) return false;
  if (!CheckRainListNames(ctx_, canvas_, kind_.kind, grid_)) return false;
  canvas::Transaction edit(canvas_, "Pluies de projet");
  if (!SaveSpreadInBib(ctx_, canvas_, kind_.kind, grid_, form_)) return false;
  QStringList removed;
  // Scenario references are cleared only when a record was removed; `removed` collects their
  // designations.
  if (DelObjMarkedForDel(canvas_, kind_.kind, removed) > 0) EffaceRefPluieInScn(canvas_, removed);
  edit.Commit();
  Remember();
  return true;
}

void frmStormBib::Edit(int row) {
  if (row < 1 || row > grid_.MaxRows()) return;
  const auto it = StormEditors().find(kind_.kind);
  // A kind with no registered editor, or an empty one, gets an information box.
  if (it == StormEditors().end() || !it->second) {
    ctx_.ui().information(QStringLiteral("Fonction non disponible : Edition de données"),
                          kind_.caption);
    return;
  }
  const QString id = core::TrimBlanks(grid_.Text(1, row));
  ctx_.handOver.id = id;
  canvas::Handle h = network::FindElementById(canvas_, kind_.kind, id.toStdString());
  // With no record of this kind under the designation, a blank library record is made in its own
  // transaction, so the editor always receives a handle.
  if (h <= 10) {
    canvas::Transaction edit(canvas_, "Nouvelle pluie de projet");
    h = core::NewLibraryObject(ctx_, canvas_);
    edit.Commit();
  }
  ctx_.currentElement = h;
  // The editor runs synchronously, reading `handOver.id` and `currentElement` set just above.
  it->second();
}

void frmStormBib::CellChanged(int col, int row) {
  // Only column 1 rows present in the snapshot are handled; other columns have no immediate
  // effect.
  if (col != 1 || row < 1 || row > ids_.size()) return;
  RenameDesignation(ctx_, canvas_, grid_, form_, kind_.kind, row, ids_[row - 1]);
  // Retaken even after a refusal, so the snapshot matches the grid.
  Remember();
}

void frmStormBib::CellClicked(int col, int row) {
  grid_.SetActiveCell(col, row);
  // Only the kinds whose table entry asks for it show the clicked cell's text in the status line.
  if (kind_.statusOnClick) ctx_.ui().showStatus(grid_.Text(col, row));
}

}  // namespace ombreval::rain
