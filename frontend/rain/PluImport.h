// The library of outside rain records `frmPluImport`, headless: the records of one kind whose
// values stay in an outside rain file named by their `FileSpec`, one grid row each (designation
// `Id`, comment `UsId`, file `FileSpec`). The main window opens it on the rain-gauge records
// (keyword "PR", kind 127) or the hyetographs ("PPHY", 128), handed over in `handOver.kind` (the
// keyword) and `handOver.id` (the kind as text); the keywords "CAQ", "PPST", "PPDT" and "PRAD"
// give their own titles and imports.
//
// Add and insert make the record at once; a designation typed over renames the record and the
// scenarios naming it; delete marks the record, which the save removes (the scenarios naming it
// lose their rain). The save writes each row's comment and, when one is chosen, its file. A
// designation is unique among all the rains of the network, whatever their kinds.
// "I&mporter" reads a rain file's blocks into new records and shows them in light green.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ombreval::rain {

// Background of the rows an import made: RGB(192, 255, 192).
inline constexpr grid::Colour kImportedRowColour = 0xC0FFC0;

class frmPluImport {
 public:
  frmPluImport(core::ProgramContext& ctx, canvas::Canvas& canvas);

  // The window's title for the keyword; any other keyword keeps the "PR" one.
  static QString Title(const QString& keyword);

  QString Caption() const { return form_.caption; }
  QString Mode() const { return mode_; }
  int Kind() const { return kind_; }
  grid::GridModel& Grid() { return grid_; }
  core::GridForm& Form() { return form_; }
  int RowCount() const { return rows_; }
  // The designation the active row held before the user's change: a change of the row renames
  // the record so named. Each row keeps its own, so a change in one row never renames the record
  // of another.
  QString Remembered() const;

  void Load();    // the hand-over read, the records listed
  void Import();  // "I&mporter"
  void Add();     // "&Ajouter"
  void Insert();  // "&Insérer", also the Insert key
  void Delete();  // "&Supprimer": the record marked, its row greyed
  // "&Enregistrer" (CheckAndSaveRainGrid): true when saved (the window then closes).
  bool Save();
  void Edit();  // "E&diter": the active cell's file in the listing window

  // A cell the user changed: column 1 compared with the remembered designation.
  void CellChanged(int col, int row);
  // A click makes the cell active; in column 3 it asks for the row's file.
  void CellClicked(int col, int row);
  // Keys of the grid: Insert inserts, Ctrl+X empties the active row (records unchanged),
  // Ctrl+Enter takes the designations as they stand as the remembered ones.
  void KeyPressed(int key, bool control);

  // Appends one row per record of the kind (Id, UsId, FileSpec); the records among `imported`
  // whose `FileSpec` is blank take `path`. Returns the number of rows appended.
  int pLoadUnePluieInSpread(int kindCode, grid::GridModel& grid, const QString& path,
                            const std::vector<canvas::Handle>& imported);

 private:
  void NameAndCreate(int row, const QString& prefix);
  void SetFile(int row, const QString& path);
  void FitRows();
  void Remember();

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  grid::GridModel grid_;
  core::GridForm form_;
  QString mode_;
  int kind_ = 0;
  int rows_ = 0;
  QStringList ids_;  // column 1 before the user's change, by row
};

}  // namespace ombreval::rain
