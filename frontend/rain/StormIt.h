// The synthetic intensity design-storm editor `frmPit_Plus` ("Pluie de projet I(t)"), headless:
// an I(t) storm (kind 107) is a hyetograph, times in minutes (`X1`..`Xn`) and intensities in
// mm/h (`Y1`..`Yn`), `NbPt` = n. The grid holds the points until "&Enregistrer" writes them into
// the record handed over by the list (`currentElement`, named `id`); "&Visu" draws the grid's
// points as they stand, saved or not.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "platform/grid/GridModel.h"

#include <QString>

namespace ombreval::rain {

// Puts the record's points into the grid (one row a point, the tags' texts as they stand) and
// returns their number (`NbPt`; none or not a positive number: 0).
int pLoadPit2Spread(canvas::Canvas& canvas, canvas::Handle handle, grid::GridModel& grid);

// Checks the grid (at least 2 rows, every cell filled with one whole number, times rising by
// 0.0001 at least, no negative intensity), each failure in a box titled with the form's caption
// and the cell at fault made active; then writes `iGroup`, `iName`, `Id`, `NbPt` and the points
// into the record. Points beyond n of a longer former record
// stay: `NbPt` tells the readers where to stop. True when written.
bool pSaveSpread2Pit(core::ProgramContext& ctx, canvas::Canvas& canvas, const core::GridForm& form,
                     grid::GridModel& grid, canvas::Handle handle, const QString& id);

class frmPit_Plus {
 public:
  // Points the table holds: "&Ajouter", "&Insérer" and a paste stop there (a box names the
  // limit, a paste the rows it left out).
  static constexpr int kPointLimit = 100;

  frmPit_Plus(core::ProgramContext& ctx, canvas::Canvas& canvas);

  static QString Caption() { return QStringLiteral("Pluie de projet I(t)"); }
  grid::GridModel& Spread1() { return grid_; }
  core::GridForm& Form() { return form_; }
  int Count() const { return n_; }

  void Load();
  void Add();     // "&Ajouter"
  void Insert();  // "&Insérer"
  void Delete();  // "&Supprimer"
  bool Save();    // "&Enregistrer": true when written (the window then closes)
  // "&Visu": writes "xy.crb" and "xy.mst" of the grid in the working folder and copies the page
  // over "Trevanil.Mst" (the page the drawing window draws). True when there is a page to show.
  bool Visu();
  // A key of the grid (Qt key code): after Left the Enter key moves the active cell to the right,
  // after Up or Down it moves it down (down too before any arrow).
  void KeyPressed(int key);
  void PasteBlock();  // Ctrl+V: each selected block filled from its first cell
  bool EnterGoesRight() const { return enterGoesRight_; }

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  grid::GridModel grid_;
  void TellLimit();

  core::GridForm form_;
  int n_ = 0;
  bool enterGoesRight_ = false;
};

}  // namespace ombreval::rain
