// The rain list `frmPluie_Liste` ("Liste des pluies"), headless: one grid row per rain record
// of the network (rain-gauge events, the four kinds of design storm, external hyetographs, radar
// rain, external rain-gauge records, kind after kind), with its identifier and label shown and
// its kind and mode kept in hidden columns. Opened from the main menu to look, or from the
// scenario parameters to pick: a selection answers through the hand-over (`status`
// "ScnPluieSelected", `text` the identifier, label, kind and mode). It changes no record.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "platform/grid/GridModel.h"

#include <QString>

namespace ombreval::rain {

class frmPluie_Liste {
 public:
  frmPluie_Liste(core::ProgramContext& ctx, canvas::Canvas& canvas);

  static QString Caption() { return QStringLiteral("Liste des pluies"); }
  grid::GridModel& Grid() { return grid_; }
  core::GridForm& Form() { return form_; }
  int RowCount() const { return rows_; }

  // Fills the grid, warns of rain gauges sharing one identifier, puts the active scenario's
  // rain into the hand-over texts and makes its row active.
  void Load();
  // Double-click, Enter or "&Ok_Sélection": the active row goes to the hand-over; the window
  // then closes.
  void Select();
  void PasteBlock();  // Ctrl+V

  // Appends one row per record of the kind; `count` receives the number of rows added.
  void pLoadUnePluieInSpread(grid::GridModel& grid, int kindCode, int& count);

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  grid::GridModel grid_;
  core::GridForm form_;
  int rows_ = 0;
};

}  // namespace ombreval::rain
