// The radar rain events `frmPradarBib` ("Bibliothèque des événements pluvieux de source
// radar"), headless: one row per event (kind 108) naming two files prepared outside the system,
// the active areas of the sub-catchments cut by the radar meshes (".CRB") and the hyetograms of
// the meshes (".PRF"); the model writer copies their names into the rain file. Add and insert
// make no record (the save does); delete and rename act on the canvas at once.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>

namespace ombreval::rain {

class frmPradarBib {
 public:
  frmPradarBib(core::ProgramContext& ctx, canvas::Canvas& canvas);

  static QString Caption() {
    return QStringLiteral("Bibliothèque des événements pluvieux de source radar");
  }
  // The caption of a file button never used.
  static QString Browse() { return QStringLiteral("parcourir..."); }
  grid::GridModel& Grid() { return grid_; }
  core::GridForm& Form() { return form_; }
  int RowCount() const { return rows_; }

  void Load();  // pLoadObj2Spread108
  void Add();
  void Insert();
  void Delete();  // the row and its record at once; the scenarios naming it lose their rain
  // pSaveSpread2Obj108; true when written (the window then closes). A row named as a rain of
  // another kind is refused (CheckRainListNames).
  bool Save();
  // The file button of column 3 or 4: the open-file dialog; the chosen path becomes its caption.
  void ChooseFile(int col, int row);
  void CellChanged(int col, int row);
  void CellClicked(int col, int row);

 private:
  void Propose(int row);
  void SetFile(int col, int row, const QString& path);
  QString File(int col, int row) const;
  void Remember();

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  grid::GridModel grid_;
  core::GridForm form_;
  int rows_ = 0;
  QStringList ids_;
};

}  // namespace ombreval::rain
