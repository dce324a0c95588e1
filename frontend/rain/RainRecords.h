// The record layer of the rain and scenario libraries: every library entry (Montana coefficient
// set, rain-gauge event, design storm, radar event, external rain, scenario) is a data record, a
// canvas object never drawn as an element that carries its data as text tags. These procedures
// make records, list the records of a kind in a library grid and write the grid back, mark and
// remove records, copy a record's tags, fill the Montana picker and copy its row, and serve the
// rain import (the identifiers of every rain, the refusal of a rain file naming a rain already in
// the network, the opening of a grid cell's file).
//
// Common tags of a record: `Id` (identifier, unique within its kind), `UsId` (the user's comment),
// `iName` (the kind code as text), `iGroup` ("-1" on the records these procedures make or save)
// and `okDel` ("$": removed by the next save of a list of its kind).
//
// Every procedure that changes the canvas does it as one edit (one undo entry, rolled back whole
// on a failure); called inside a window's own edit, it joins it. They keep no state.
//
// The rain import and list windows call the same procedures under other names:
//   NewDataRecord = NewBibObj, CopyRecordTags = CopyBibObjTags,
//   LoadRecordsIntoGrid = LoadBibInSpread, SaveGridRecords = SaveSpreadInBib,
//   DelMarkedRecords = DelObjMarkedForDel, ClearRainOfScenarios = EffaceRefPluieInScn,
//   LoadMontanaSetsIntoGrid = LoadMontanaInSpread, CopyPickedRow = CopyPickedRowToSpread,
//   CollectRainIds = GetTabPluieIds, CheckRainFileBlocks = ControlePluieImport,
//   EditGridCellFile = EditFileOfActiveCell.
//
// Headless: Qt Core only.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::rain {

using canvas::Canvas;
using canvas::Handle;
using core::GridForm;
using core::ProgramContext;
using grid::GridModel;

// Record kinds of the rain and scenario libraries (`iName`).
inline constexpr int kKindSection = 101;
inline constexpr int kKindMontana = 102;
inline constexpr int kKindGaugeEvent = 103;
inline constexpr int kKindScenario = 111;

// The number a grid cell holds, written as the records store numbers ("." decimal point): the
// cell's leading number, 0 when there is none. A "," typed as the decimal point (a French
// keyboard's) is the point: 12,5 is 12.5, not 12.
std::string CellNumberText(const QString& cell);

// A new record of the kind (core::NewLibraryObject) with `Id` and `UsId` the identifier, `iName`
// the kind and `iGroup` -1, in this order. A handle of 10 or less is returned with no tag written.
Handle NewBibObj(ProgramContext& ctx, Canvas& canvas, int kindCode, const QString& id);

// Copies onto the record of the kind named `target` (made with NewLibraryObject when there is
// none) every tag of the record named `source`, keys and values trimmed, but `Id`, `UsId` and
// the removal mark `okDel` (a copy of a record marked for removal is not itself removed). False,
// nothing written, for an empty source identifier or one that names no record of the kind.
bool CopyBibObjTags(ProgramContext& ctx, Canvas& canvas, int kindCode, const QString& source,
                    const QString& target);

// One grid row per record of the kind, in the canvas's order: `Id` in column 1, `UsId` in
// column 2; other columns as the grid has them. Returns the number of records (the row count).
int LoadBibInSpread(Canvas& canvas, int kindCode, GridModel& grid);

// Writes the grid back into the records of the kind: column 1 must be filled
// (SS_ControleVide) and hold no blank (SS_ControleBlanc), else false with nothing changed; the
// records no row names are deleted; each row's record (made when missing) gets `iGroup` -1,
// `iName`, `Id` (column 1 trimmed) and `UsId` (column 2 trimmed). Rows marked for removal are
// written like the others: DelObjMarkedForDel removes them afterwards.
bool SaveSpreadInBib(ProgramContext& ctx, Canvas& canvas, int kindCode, GridModel& grid,
                     const GridForm& form);

// Deletes the records of the kind (`iName` the text) whose `Id` is not in the grid column
// (SS_ChercheTexte: trimmed, without regard to case); returns how many.
int DelObjAbsentFromSpread(Canvas& canvas, const QString& kindCode, GridModel& grid, int col);

// Deletes the records of the kind marked "$" in `okDel`, appending their `Id` (trimmed) to
// `removed` in the order the searches found them; returns how many.
int DelObjMarkedForDel(Canvas& canvas, int kindCode, QStringList& removed);

// The save of the scenario list: the marked records of the kind removed (their number in
// `removed`), then each row naming a record rewrites its `iGroup`, `iName`, `Id` and `UsId`
// (adding 1 to `updated` for each); a row without a record makes none. Returns true.
bool SaveScnSpreadInBib(Canvas& canvas, int kindCode, GridModel& grid, int& removed,
                        int& updated);

// Empties `IdPluie` and `UsIdPluie` of the scenarios naming one of the removed rains (without
// regard to case).
void EffaceRefPluieInScn(Canvas& canvas, const QStringList& removed);

// A value of the rain records as the storm file (".PLU") holds it, for the number cells that edit
// it and the saves that read it: its decimals and bounds. A Montana set's coefficients a and b
// are written in 10 columns with 3 decimals, a design storm's durations and instants (minutes,
// never below 0) with 2; each keeps a blank before it in its field.
struct StormValueRule {
  int decimals;
  double minimum;
  double maximum;
};
inline constexpr StormValueRule kReturnPeriodRule{2, 0.0, 100000.0};  // years: 0.5 a half-year
inline constexpr StormValueRule kMontanaCoefficientRule{3, -9999.999, 99999.999};
inline constexpr StormValueRule kStormDurationRule{2, 0.0, 999999.99};
// A hyetograph's times (minutes) and intensities (mm/h); an intensity below 0 is refused by its
// save, naming the row.
inline constexpr StormValueRule kHyetographRule{2, -99999.99, 999999.99};

// Columns 3 to 5 of a grid showing Montana sets (return period, a, b) as number cells of their
// rules, every row.
void SetMontanaNumberCells(GridModel& grid);

// The Montana sets (kind 102) in the picker grid, one row each: `Id`, `Design`, `Pret`, `Ca`,
// `Cb`. Returns their number.
int LoadMontanaInSpread(Canvas& canvas, GridModel& picker);

// Copies the picker's row into row 1 of the one-row data grid (each cell trimmed) and returns the
// row as text, each cell followed by a tab. `showDataGrid`, when given, hides the picker and
// shows the data grid. A row below 1 returns the empty text and changes nothing; a blank row is
// returned without being written.
QString CopyPickedRowToSpread(GridModel& picker, int row, GridModel& data,
                              const std::function<void()>& showDataGrid = {});

// A Montana set has one home, its record (kind 102): a storm's window shows the values of the set
// its row names (column 1, trimmed, without regard to case) from the picker grid of the sets
// (LoadMontanaInSpread), not the storm's copy of them, and keeps the row's cells locked. A row
// naming no set keeps the values it holds.
void ShowNamedMontanaSet(const GridModel& picker, GridModel& row);

// Kinds of the rain records, in the order their identifiers are listed.
inline constexpr int kRainKinds[] = {103, 104, 105, 106, 107, 128, 108, 127};

// The kind code a tag holds (a record's `iName`, a scenario's `iPluie`): its number rounded to
// the nearest whole (halves to even), as the generation reads a scenario's rain kind; 0 when the
// tag holds no number. Every comparison of a rain kind reads it so.
int RainKindCode(std::string_view tag);

// Appends the `Id` (trimmed) and the handle of every rain record, kind after kind in the order
// above; returns how many were appended.
int GetTabPluieIds(Canvas& canvas, QStringList& ids, std::vector<Handle>& handles);

// The rain record (of a kind above) other than `except`, and not of the kind `exceptKind` when
// it is given, whose `Id` is the name, both trimmed and compared without regard to case;
// canvas::kNoObject when there is none. A rain's name is unique among all the rains of the
// network, whatever their kinds: the rain list shows them all by name, and a scenario naming one
// must not be able to name another.
Handle FindRainByName(const Canvas& canvas, const QString& name,
                      Handle except = canvas::kNoObject, int exceptKind = 0);

// "la pluie '<name>' existe déjà dans la base de données " CR LF "<network file>": the words a
// rain name already taken is refused with, by the rain import and by the rain lists.
QString RainNameTakenText(const ProgramContext& ctx, const QString& name);

// The save of a rain list of the kind: the first row (column 1 trimmed) naming a rain of another
// kind is refused with the box "<RainNameTakenText>", "Choisissez un autre nom.", titled
// "Contrôle de doublon", the active cell on it; false then. The rows of the kind's own records
// match those records by name.
bool CheckRainListNames(ProgramContext& ctx, Canvas& canvas, int kindCode, GridModel& grid);

// The box refusing a rain name already taken (as CheckRainListNames gives it).
void RefuseTakenRainName(ProgramContext& ctx, const QString& name);

// The number of record lines of a rain file (first field equal to the keyword, any case), or 0
// after the refusal box "Controle de cohérence d'import de pluie" when a record names a rain
// among `existingIds` (any case). The rain's name is the second field's text between its first
// apostrophe and the next one (or the field's end), trimmed. A file naming one rain twice (any
// case) is refused the same way, the box naming it; a file holding no record line of the keyword
// gives 0 after a box of the same title saying so. `lineCount` (above 0) drives the progress
// gauge; a file that cannot be read counts 0 records. The file is read as UTF-8 when its bytes
// are, else as Windows-1252, its lines ended by CR LF, LF or CR.
int ControlePluieImport(ProgramContext& ctx, const QString& path, int lineCount,
                        const QString& keyword, const QStringList& existingIds);

// Opens in the text editor the file named by the grid's active cell (a button cell's caption,
// else its text, trimmed), the status text saying so meanwhile; "fichier introuvable:" CR and the
// path, information icon, when there is no such file.
void EditFileOfActiveCell(ProgramContext& ctx, GridModel& grid);

}  // namespace ombreval::rain
