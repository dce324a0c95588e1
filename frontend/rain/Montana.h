// The Montana coefficient sets `frmMontana` ("Coefficients régionaux de Montana"), headless: all
// sets of the network (kind 102: identifier, location, return period, coefficients a and b of
// the intensity-duration law i = a t^-b) in one grid. The save writes the grid into the set
// records and refreshes the coefficients copied into every design storm that uses a set; two
// changes reach the canvas at once, each one edit: deleting a set and renaming it (the storms
// naming it follow).
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ombreval::rain {

// Writes the coefficient texts into the design storms of the kind that use the set: Caquot
// (104) and simple-triangle (105) storms by `IdMonta` into `Ca`, `Cb`; double-triangle (106)
// storms by `IdTot` into `CaTot`, `CbTot` and by `IdInt` into `CaInt`, `CbInt` (identifiers
// trimmed, any case). Every storm using the set is refreshed, not only the first one. Other
// kinds: nothing. Returns the number of storms written.
int pMajCoefMontanaPourLaPluie(canvas::Canvas& canvas, const QString& setId, const QString& a,
                               const QString& b, std::uint8_t kindCode);

class frmMontana {
 public:
  frmMontana(core::ProgramContext& ctx, canvas::Canvas& canvas);

  static QString Caption() { return QStringLiteral("Coefficients régionaux de Montana"); }
  grid::GridModel& Grid() { return grid_; }
  core::GridForm& Form() { return form_; }
  int RowCount() const { return rows_; }

  void Load();
  void Add();     // "&Ajouter": a row "Mont<n>" at the end
  void Insert();  // "&Insérer": an empty row at the active row
  // "&Supprimer": after the question, the row and its set are deleted at once. Never the last
  // row.
  void Delete();
  // "&Enregistrer": true when the grid was written (the window then closes).
  bool Save();
  // The user changed the cell: a set renamed in column 1 is renamed at once, with the storms
  // that name it. An empty identifier or one another row holds is refused, old text back.
  void CellChanged(int col, int row);
  void CellClicked(int col, int row);
  void PasteBlock();  // Ctrl+V

 private:
  bool pSaveSpread2Obj102();
  void Remember();  // the identifiers as the canvas knows them, row by row
  QString OldMontanaId(int row) const;

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  grid::GridModel grid_;
  core::GridForm form_;
  int rows_ = 0;
  QStringList ids_;  // column 1 before the user's edit, by row (index 0 is row 1)
};

}  // namespace ombreval::rain
