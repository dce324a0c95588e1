// The calibration points on the canvas: three visible symbols (kind 15, "CAL.wmf" of the symbols
// folder) that the user places, and three hidden records (kind 150) at the data point that travel
// with the data objects; both carry Id "Pt1" to "Pt3", Xcal, Ycal (metres) and Xlog, Ylog
// (drawing units). Also the full-extent calibration of a new drawing and the refresh of the real
// coordinates of the placed elements after a calibration change.
//
// Each procedure that changes the drawing is one edit of the canvas.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "network/CoordinateTransform.h"

#include <cstdint>

namespace ombreval::calibration {

// The calibration of a new drawing over its whole extent W x H (view.drawExtentX/Y): drawing
// points (0, 0), (0, H), (W, H) stand for the real points (0, H), (0, 0), (W, 0), so the real Y
// is H minus the drawing Y. Fills the context's calibration points and solves them; false (the
// terms in force kept) when they determine no transform, as with a zero extent.
bool CalageIdentite(core::ProgramContext& ctx);

// Replaces every calibration record by three new ones from the points.
void CreatePtCalageObjs(core::ProgramContext& ctx, canvas::Canvas& canvas,
                        const network::RealPoints& real, const network::DrawingPoints& drawing);

// Loads the points from the calibration symbols, in the canvas's search order, then replaces
// every calibration record by one per symbol. Returns the number of symbols; with none the
// points are left as they were and no record remains. Only the first three symbols are points.
std::int32_t RegenPtCalageObjs(core::ProgramContext& ctx, canvas::Canvas& canvas,
                               network::RealPoints& real, network::DrawingPoints& drawing);
// The same on the context's calibration points.
std::int32_t RegenPtsCalage(core::ProgramContext& ctx, canvas::Canvas& canvas);

// Replaces every calibration symbol by three new ones, squares of side CurSymbolSize centred
// on the drawing points.
void CreatePtCalageSymbols(core::ProgramContext& ctx, canvas::Canvas& canvas,
                           const network::RealPoints& real,
                           const network::DrawingPoints& drawing);

// After a calibration change: every node, rain gauge, catchment and simple nodal catchment gets
// Xlog, Ylog at the centre of its rectangle (".5" when the sides' sum is odd) and Xus, Yus from
// that centre rounded (halves to even). Links and elements on nodes take their real positions
// from their nodes. Returns how many objects were updated; the page object is current on return.
std::int32_t MajAllXYus(core::ProgramContext& ctx, canvas::Canvas& canvas);

}  // namespace ombreval::calibration
