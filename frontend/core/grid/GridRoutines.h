// The grid routines every data dialog calls: sizing a grid and its window to the content, rows,
// searches, filling selected blocks, the checks run before a dialog accepts its grid (filled
// cells, no blanks, no duplicates, increasing values) with their messages, loading a named curve
// of a curve file, reading two columns into value arrays, and keeping a whole grid in a data
// record of the canvas. They keep no state; each works on the grid model (platform/grid) it is
// given. Boxes go through the context's user-interface port.
//
// Cells are addressed (column, row) from 1, as in GridModel.
// Headless: Qt Core only.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/TypedNumber.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ombreval::core {

using grid::GridModel;

// The window that holds a grid, as the sizing routines and the checks see it. Sizes in twips.
// GridWidget.h fills it from a dialog and applies it back.
struct GridForm {
  QString caption;
  int width = 0;
  int height = 0;
  int gridWidth = 0;
  int gridHeight = 0;
  int screenHeight = 11520;  // 768 pixels
  // Width of a text in the window's font.
  std::function<int(const QString&)> textWidth = [](const QString& text) {
    return static_cast<int>(text.size()) * 105;  // 7 pixels a character
  };
  // The checks move the input focus to an empty cell only when the grid is shown.
  bool gridVisible = true;
};

// A number typed in a grid cell is read by grid::TypedNumber (platform/grid/TypedNumber.h): the
// leading number, 0 for none, its decimal comma taken as the point.

// --- Sizing and appearance ----------------------------------------------------------------------
// Widens the column to its longest text (the header's when the grid has no rows) plus one "X";
// never narrows it.
void SS_AjusteColonne(GridForm& form, GridModel& grid, int col);
// Grid height for the rows: row 1's height x (rows + 2) + 1.5 x the header's, held within the
// screen (less 800) and at least 1500; the window two rows higher (and one grid higher again
// when the grid has no rows).
void SS_AjusteHauteur(GridForm& form, GridModel& grid, int rowCount);
// Grid width: the sum of the column widths (the window's less 500 without rows); the window 500
// wider than the grid.
void SS_AjusteLargeur(GridForm& form, GridModel& grid);
// Cell tips on: Arial 11 bold, navy on yellow, after 200 ms.
void SS_InitTextTip(GridModel& grid);

// --- Rows and cells -----------------------------------------------------------------------------
// Appends a row and makes its first cell active; returns its number.
int SS_AjouteLigne(GridModel& grid);
// Inserts a row above the active row (returned in `row`); returns the new row count; 0 and
// nothing done when the grid has no rows. The two names serve different dialogs.
int SS_InsLigne(GridModel& grid, int& row);
int SS_InsLigneBib(GridModel& grid, int& row);
// Deletes the row; the row count becomes the rows holding data; returns it (0 and nothing done
// on a grid without rows). A row below 1 becomes 1.
int SS_DelLigne(GridModel& grid, int& row);
void SS_VideLigne(GridModel& grid, int row);
// Rows from row 1 whose first cell is not blank, at most `count`.
int SS_NbLignesRemplies(const GridModel& grid, int count);
// Finds the text (trimmed, without regard to case) in the column; its cell becomes active.
bool SS_ChercheTexte(const QString& text, GridModel& grid, int col);
// Ctrl+V of the grids: the clipboard pasted at the active cell; with blocks selected, each block
// filled from the text of its first cell after the paste. The values the cells refused and those
// past the grid are told in one box, "Erreur de saisie", as the grid's own paste tells them.
void SS_RecopieBloc(ProgramContext& ctx, GridModel& grid);
// Marks for deletion (okDel "$") the record of the kind named in column 1 of the row, greys the
// row and moves to the next row when there is one.
void SS_MarqueSuppr(canvas::Canvas& canvas, int kindCode, GridModel& grid, int& row);

// --- Checks (one box each, the offending cell made active) -----------------------------------
// True when every cell of the column is filled.
bool SS_ControleVide(ProgramContext& ctx, const GridForm& form, GridModel& grid, int col);
// The words of that check for the empty cell (col, row): its column's title and its row.
QString EmptyCellText(const GridModel& grid, int col, int row);
// True when a cell of the column holds a blank inside its text: the check FAILED.
bool SS_ControleBlanc(ProgramContext& ctx, GridModel& grid, int col);
// 0 when the column holds no duplicate (without regard to case), else the row of the second
// occurrence of the first duplicated text.
int SS_ControleDoublon(ProgramContext& ctx, GridModel& grid, int col);
// The position (from 1) where the text is met the second time in the texts, upper case; 0 if
// never.
int SS_RangDoublon(const QString& text, const QStringList& texts);
// True when every cell of the grid is filled; else the box names the first empty cell (its row
// and column), made active.
bool SS_ControleComplet(ProgramContext& ctx, const GridForm& form, GridModel& grid);
// True when the column's values rise by at least 0.0001 from row to row; else false, the row
// before the fault in `row`, no box (the caller words it).
bool SS_ControleCroissant(GridModel& grid, int col, int& row);

// The number a form takes from a cell when it saves: the whole text one typed number within
// [minimum, maximum], with at most `decimals` decimals (below 0: any), read as the grid reads a
// typed number (grid::TypedNumberRefusal). Otherwise a box titled with the form's caption names
// the cell (its row's caption or number, its column's heading) and its text, the cell becomes
// active, and nullopt: the form then saves nothing. Every form reads its numbers through it
// before it changes anything, so that a text never becomes 0 or its leading number in silence.
std::optional<double> SavedCellNumber(ProgramContext& ctx, const GridForm& form, GridModel& grid,
                                      int col, int row, double minimum = -HUGE_VAL,
                                      double maximum = HUGE_VAL, int decimals = -1);
// A number cell holding a value it would refuse typed (one loaded from the drawing: a text, a
// length of -150, more decimals than its file keeps): false after the box the cell gives it
// typed ("Erreur de saisie"), the cell active. Every window judges the values it loaded so
// before it writes any: it never writes one back, nor closes on one, without a word.
bool HeldNumberTaken(ProgramContext& ctx, GridModel& grid, int col, int row);
// The same box for a value the form refuses for a reason of its own (`why`, after the cell's
// name); false, the cell made active.
bool RefuseCell(ProgramContext& ctx, const GridForm& form, GridModel& grid, int col, int row,
                const QString& why);

// --- Curves and value arrays --------------------------------------------------------------------
// Loads the curve of that name (the comment of its heading line) of a curve file into 2, 3 or 4
// columns: fields of 10 characters. XY adds the base value (characters 21-30 of the first point)
// to every Y. Returns the number of points (also in `count`); 0 and the grid untouched when the
// curve is not there. The grid grows to hold every point; the row count is the caller's to set.
int SS_LoadCrbXY(GridModel& grid, const QString& path, const QString& name, int& count);
int SS_LoadCrbXYZ(GridModel& grid, const QString& path, const QString& name, int& count);
int SS_LoadCrbXYZT(GridModel& grid, const QString& path, const QString& name, int& count);
// Reads X (column 1) and Y (column yCol, 2 when 0) of the rows whose first cell is filled, or of
// two selected blocks (the first gives X, the second Y). Arrays from index 1 (index 0 holds 0).
// Returns the count; 0 after the box "Les abscisses doivent être croissantes" (or, for a section
// curve, "Les hauteurs doivent être croissantes") when the last value is not above the first.
int SS_GetTabXY(ProgramContext& ctx, GridModel& grid, std::vector<double>& x,
                std::vector<double>& y, int yCol);

// --- Grids kept in data records -----------------------------------------------------------------
// Writes the grid into a new record at the data point (tags iGroup, iName, Id, iRow, iCol, then
// L<row>C<col> for every cell), after deleting the records of that kind carrying that Id.
// Returns the record's handle.
canvas::Handle SS_SaveToObj(ProgramContext& ctx, canvas::Canvas& canvas, int group, int kindCode,
                            const QString& id, GridModel& grid);
// Fills the grid from the first object whose Id is the identifier; returns its row count, 0 and
// the grid untouched when there is none or it holds no rows or no columns. Current object kept.
int SS_LoadFromObj(canvas::Canvas& canvas, const QString& id, GridModel& grid);

}  // namespace ombreval::core
