#pragma once
// The page generator of the drawing window: the columns of a data grid become curves of a curve
// file ("xy.crb" beside the page) and a one-page, one-frame page description plotting them with
// scales fitted to the data.
#include "core/context/ProgramContext.h"
#include "platform/grid/GridModel.h"

#include <QString>

namespace ombreval::curves {

// The colour of the curve of a grid column (R + 256 G + 65536 B); column 0 is the selected
// block's curve. Columns 8 and beyond take dark colours in turn, visible on the white page.
long CurveColourOfColumn(int column);

// Writes the curves of the grid (column 1 is X; each further column, or the two selected blocks,
// a curve named kind + column number) into "xy.crb" in the page's folder, and the page file.
// crbFile: in, the curve-file name written in the page's PLOTXY lines; out, the full path of the
// curve file. With kind "Pluvio" the first point of each curve is left out. With the context's
// current action "SEC" the rows (width, height) become the outline of the section and both axes
// take the same span. Returns mstFile, or an empty text when a curve has no points (after the
// grid routine's message; the page is not touched), when the last curve has fewer than two points
// (the page is left empty), or when a value is too wide for the curve file (" revoir ligne ").
QString SS2Mst(core::ProgramContext& ctx, grid::GridModel& grid, const QString& mstFile,
               QString& crbFile, const QString& kind);

// Puts a written page where the drawing window (`trevanil`) reads it: "Trevanil.Mst" in the
// program's own work folder (ProgramContext::WorkFilesFolder), noted as a work file of the
// session, and named in the hand-over's page file.
bool PutPageForDrawingWindow(core::ProgramContext& ctx, const QString& page);

// The preview of a grid's curves in the drawing window: the page of `title` written by SS2Mst
// ("xy.mst" and "xy.crb" in the program's own work folder, the curves named after `kind`), kept as the
// last page generated (the scale dialog's defaults), then put for the drawing window. False when
// no page was written or it could not be put there.
bool PreviewGridCurves(core::ProgramContext& ctx, grid::GridModel& grid, const QString& title,
                       const QString& kind);

}  // namespace ombreval::curves
