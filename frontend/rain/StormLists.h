// The four design-storm libraries, one list window each, told by one class set by a table of
// their differences: Caquot storms (104, `frmCaqBib`), simple-triangle (105, `frmPstBib`),
// double-triangle (106, `frmPdtBib`) and synthetic intensity I(t) (107, `frmPitBib`). A row is a
// storm: designation (`Id`, the key scenarios name their rain by), comment (`UsId`) and the
// button opening the storm's editor. Headless.
//
// The canvas changes at once, each one edit: add and insert make the storm's record, a renamed
// designation renames the record and the scenarios naming it, delete marks the record for
// removal. The save writes the comments, removes the storms no row names or marked and clears
// the scenarios that named a removed storm. A storm's designation is unique among all the rains
// of the network (RainRecords.h, FindRainByName).
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace ombreval::rain {

// Column 1 of a record list, trimmed, row by row. nullopt after the box naming the first empty
// identifier or the first one another row repeats in any case, the active cell on it.
std::optional<QStringList> ReadUniqueIdentifiers(ui::UserInterface& ui, grid::GridModel& grid,
                                                 const QString& caption);

// What sets one list apart from the others.
struct StormListKind {
  int kind = 0;
  const char* window = "";  // the window's name
  QString caption;
  QString column1;
  int column2Width = 0;  // twips
  QString prefix;        // of new designations ("PST_" then the row)
  QString saveCaption;   // "&Enregistrer"
  int headerHeight = 0;  // twips
  bool statusOnClick = true;
  bool ownTips = true;
};

// The list of the kind (104 to 107); nullptr for any other.
const StormListKind* FindStormListKind(int kindCode);

// The editors of one storm, by kind: shown modally, they read the hand-over's `id` (the
// designation) and `currentElement` (the record) and write the record when confirmed.
using StormEditor = std::function<void()>;
std::map<int, StormEditor>& StormEditors();

// Shared by the rain lists. Writes prefix + row into column 1 of the row, growing it by "_1"
// while another row holds it (after the duplicate box of the grid check) or a rain of the
// network, of any kind, does (after RefuseTakenRainName's box); returns it.
QString ProposeDesignation(core::ProgramContext& ctx, const canvas::Canvas& canvas,
                           grid::GridModel& grid, int row, const QString& prefix);
// The user changed column 1 of the row from `oldText`: the record of the kind named so gets the
// new designation at once and the scenarios naming that rain of that kind follow. An empty
// designation, one holding a blank or one another row holds (any case) is refused with the grid
// check's box, one another rain of the network holds, whatever its kind, with
// RefuseTakenRainName's, and the old text put back. A designation naming no record renames
// nothing (a row whose record the save makes is checked by the save). True when renamed.
bool RenameDesignation(core::ProgramContext& ctx, canvas::Canvas& canvas, grid::GridModel& grid,
                       const core::GridForm& form, int kindCode, int row, const QString& oldText);

class frmStormBib {
 public:
  frmStormBib(core::ProgramContext& ctx, canvas::Canvas& canvas, const StormListKind& kind);

  const StormListKind& Kind() const { return kind_; }
  grid::GridModel& Grid() { return grid_; }
  core::GridForm& Form() { return form_; }

  void Load();
  void Add();     // "&Ajouter"
  void Insert();  // "&Insérer"
  void Delete();  // "&Supprimer": the storm marked, its row greyed
  bool Save();    // true when written (the window then closes)
  // The button of column 3: the kind's editor on the row's storm ("Fonction non disponible"
  // when the kind has none yet).
  void Edit(int row);
  // The user changed the cell: a designation renamed (refused at once, old text back, when
  // empty, holding a blank or equal to another row's).
  void CellChanged(int col, int row);
  void CellClicked(int col, int row);

 private:
  void NameAndCreate(int row);
  void Remember();

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  const StormListKind& kind_;
  grid::GridModel grid_;
  core::GridForm form_;
  QStringList ids_;  // column 1 before the user's edit, by row
};

}  // namespace ombreval::rain
