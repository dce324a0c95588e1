// The Caquot design-storm editor `frmCaq_Plus` ("Edition de la pluie Caquot"), headless: a
// Caquot storm is the Montana set it uses, copied into its record (set identifier, location,
// return period, coefficients a and b). The one-row grid shows the storm's set; its button
// (column 6) shows the list of the network's sets in its place, and a click on a row of the list
// picks that set. The save writes the record handed over by the list (`currentElement`, named
// `id`).
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "platform/grid/GridModel.h"

#include <QString>

namespace ombreval::rain {

class frmCaq_Plus {
 public:
  frmCaq_Plus(core::ProgramContext& ctx, canvas::Canvas& canvas);

  static QString Caption() { return QStringLiteral("Edition de la pluie Caquot"); }
  static QString Label() {
    return QStringLiteral("  Sélection de la localisation et de la période de retour :");
  }
  grid::GridModel& SSMontana() { return ssMontana_; }
  grid::GridModel& Spread1() { return spread1_; }
  core::GridForm& Form() { return form_; }
  bool PickerShown() const { return pickerShown_; }
  int SetCount() const { return sets_; }

  void Load();
  // The button of column 6: the list of sets replaces the storm's grid.
  void ShowPicker();
  // A click on a row of the list while it is shown: the set is picked. The header row picks
  // nothing.
  void PickRow(int row);
  void CellClicked(int col, int row);  // on the storm's grid
  // "&Enregistrer": true when written (the window then closes).
  bool Save();

  // Window height (twips) for a grid top (twips): header row + (rows + 1) row heights, times
  // the factor, the larger of both grids' while the list is shown. 1.55 when the window is
  // activated, 1.65 after a switch between the grids.
  int FittedHeight(int gridTop, double factor) const;

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  grid::GridModel ssMontana_;
  grid::GridModel spread1_;
  core::GridForm form_;
  bool pickerShown_ = false;
  int sets_ = 0;
};

}  // namespace ombreval::rain
