#pragma once
// What the merge of another network file runs on the objects it brought in (the canvas's
// selection) to make them fit the host network: nodes placed by their real coordinates under the
// host's calibration, Ids and labels prefixed with the merged file's name, references to merged
// nodes and links remapped through the merge tables of the context, symbols put back on their
// nodes. Also the highest reach number of the drawing. Headless.
#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"

#include <QString>

#include <cstdint>

namespace ombreval::tools {

// Every selected node (`iName` 99) gets `Xlog`, `Ylog` from its `Xus`, `Yus` under the context's
// calibration, and its drawing moves by the difference from the old tags. The gauge shows the
// share of the selection visited, then 0.
void MajXYlogFromXYus(core::ProgramContext& ctx, canvas::Canvas& canvas);

// For the selected elements of the kind, in selection order: raises the kind's Id counter,
// remaps the references (links take the Ids of their end nodes; `sNodAm` of elements on a node
// takes the new Id of the merged node it named; the downstream links of overflows and basins
// take prefix + "_" + their value, looked up in the merge tables), prefixes `Id` and `libell`
// with prefix + "_" (not for catchments, kind 1, nor downstream boundary conditions, kind 14),
// records the Id before and after in ctx.merge and puts the symbol back on its node (catchments
// and rain gauges at their real coordinates, `Xlog`, `Ylog` rewritten to match). An empty
// reference stays empty. Shows " Maj " and the kind's name; the redrawing is off during the walk.
// Returns the number of elements updated: 0 at once for a kind above 99, 0 for kind 15 or an
// empty selection (then the redrawing stays off; the merge switches it on at its end).
std::int32_t MajImportedKind(core::ProgramContext& ctx, canvasview::CanvasView& view,
                             std::int16_t kind, const QString& prefix);

// The Id that a merged element of the kind ends with once the updates have run: prefix + "_" +
// its Id, but for catchments (1), downstream boundary conditions (14) and the kinds the merge
// does not update (calibration points, design-storm circles, simple nodal catchments), which keep
// theirs. For checking a merge before it is made.
QString MergedElementId(int kind, const QString& id, const QString& prefix);

// The highest `Id` of the reach records (kind 100) read as a number and rounded; -999 when the
// drawing holds no reach.
std::int32_t GetMaxIdBief(canvas::Canvas& canvas);

}  // namespace ombreval::tools
