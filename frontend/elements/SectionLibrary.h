// The collector-section library window `frmSect` ("Géométrie des collecteurs... "), headless:
// one grid row per section record (kind 101) with its identifier and a button that edits the
// section's curve (widths of the free surface against heights above the invert) in the curve
// editor; add, insert, delete and save. The canvas changes at three moments only, each one
// edit: a delete removes the record at once; a curve button makes a missing record at once and
// rewrites its points from the editor; the save makes records for the new identifiers.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "platform/grid/GridModel.h"

#include <QString>

#include <functional>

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
  // "&Enregistrer": records made for the new identifiers; the window then closes.
  void Save();
  void CellClicked(int col, int row);
  void PasteBlock();  // Ctrl+V
  void Unload();

  // Makes a section record (`Id`, `iName` 101, `iGroup` -1) for every identifier of column 1
  // that no object of the network bears; changes nothing else.
  static void pSaveSpread2Obj(core::ProgramContext& ctx, canvas::Canvas& canvas,
                              grid::GridModel& grid);

 private:
  void FitHeight();

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  CurveEditor editor_;
  grid::GridModel grid_;
  core::GridForm form_;
  int count_ = 0;
  canvas::Handle section_ = 0;  // the section whose curve is being edited
};

}  // namespace ombreval::elements
