// The collector-section library window `frmSect` ("Géométrie des collecteurs... "), headless:
// one grid row per section record (kind 101) with its identifier and a button that edits the
// section's curve (widths of the free surface against heights above the invert) in the curve
// editor; add, insert, delete and save. The canvas changes at three moments only, each one
// edit: a delete removes the record at once; a curve button makes a missing record at once and
// rewrites its points from the editor; the save renames the records whose rows were given
// another name and makes records for the new ones. Each row stands for the record it was loaded
// from (or made by its curve button): a name typed over it renames that record.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "platform/grid/GridModel.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace ombreval::elements {

class frmSect {
 public:
  // Shows the curve editor modally under the caption, on the hand-over values (path, curve name
  // in `kind`, row limit in `count`, column titles in `text`); its save rewrites the curve in
  // the file and leaves the number of points written in `count`.
  using CurveEditor = std::function<void(const QString& caption)>;

  frmSect(core::ProgramContext& ctx, canvas::Canvas& canvas, CurveEditor editor);

  static QString Caption() { return QStringLiteral("Géométrie des collecteurs... "); }
  grid::GridModel& Grid() { return grid_; }
  // Window and grid sizes (twips) as the sizing routines leave them.
  core::GridForm& Form() { return form_; }
  int SectionCount() const { return count_; }

  // "SEC" becomes the current action (the curve editor's section mode); one row per section.
  void Load();
  void Add();     // "&Ajouter"
  void Insert();  // "&Insérer"
  void Delete();  // "&Supprimer": the row's record is deleted at once, without a question
  // The button of column 2 on the row.
  void EditCurve(int row);
  // "&Enregistrer": each row's record renamed as the row now names it (the collectors naming it
  // by `IdSect` follow), a record made for each new name; one edit. A name is an `Id`, which no
  // two objects of the network hold: a name that two rows hold, or that another object holds,
  // compared trimmed and without regard to case, is refused with a box naming both, the row
  // made active, and nothing is written; false then (the window stays open).
  bool Save();
  void CellClicked(int col, int row);
  void PasteBlock();  // Ctrl+V
  void Unload();

 private:
  void FitHeight();
  // The rows' records in step with the grid's rows (a row without one: kNoObject).
  void FitRecords();
  // The record of the row: the one it stands for, else the section the row names.
  canvas::Handle RowSection(int row);
  // The box refusing the row's name, which `holder` (row `otherRow` when it is a row's) holds.
  void RefuseName(int row, const QString& name, canvas::Handle holder, int otherRow);
  // The collector's `IdSect` naming oldId (trimmed, any case) becomes newId.
  void RenameSectionOf(canvas::Handle collector, const std::string& oldId,
                       const std::string& newId);

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  CurveEditor editor_;
  grid::GridModel grid_;
  core::GridForm form_;
  int count_ = 0;
  canvas::Handle section_ = 0;  // the section whose curve is being edited
  std::vector<canvas::Handle> records_;  // the record of each row, row r at r - 1
};

}  // namespace ombreval::elements
