#pragma once
// The tick list of the network tools (frmSelection): items read from a file, ticked by the user,
// the ticked ones written to another file that the opener then reads (its absence means the list
// was closed without choosing). Two modes: "export" lists the lines of an item file, any other
// mode lists the curve names of a curve file. Headless: the window only shows the grid.
//
// The opener's values: handOver.path (the input file), handOver.status (the output file) and
// handOver.id (the mode).
#include "core/context/ProgramContext.h"
#include "platform/grid/GridModel.h"

#include <QString>

namespace ombreval::tools {

class SelectionList {
 public:
  SelectionList(core::ProgramContext& ctx, grid::GridModel& grid);

  // Deletes the output file, sets the captions and loads the rows (nothing ticked).
  void Load();
  QString Caption() const { return caption_; }
  QString ValidateCaption() const { return validateCaption_; }
  int RowCount() const { return rows_; }

  // Reverses the tick of each row from row1 to row2 ("1" becomes "0", anything else "1").
  void ToggleRows(int row1, int row2);
  void SelectAll(bool ticked);
  // Writes the ticked items and answers true (the window closes); with nothing ticked the box
  // "aucune ligne n'a été cochée !!!" and false.
  bool Validate();

 private:
  core::ProgramContext& ctx_;
  grid::GridModel& grid_;
  QString caption_;
  QString validateCaption_;
  int rows_ = 0;
};

// One row per non-blank line of the file (the line as read); heading "identifiant".
int pLoadIdentif2Spread(const QString& path, grid::GridModel& grid);
// One row per curve name of the curve file (but "PkFin"; in mode "crb2" only names holding
// "Mark"); heading "Id. courbe". A missing file: "Fichier <path> introuvable!" and no row.
int pLoadIdCrb2Spread(core::ProgramContext& ctx, const QString& path, grid::GridModel& grid,
                      const QString& mode);

}  // namespace ombreval::tools
