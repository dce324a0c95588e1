// Small private versions of foundation services the main window calls and that are not in the
// foundation libraries yet: the calibration records rebuilt from the calibration symbols, the
// full-extent calibration and the Save dialog of the drawing. Each keeps
// the name, arguments and effect the callers rely on, so that the library version replaces it
// without touching the callers.
#pragma once

#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"

#include <QString>

#include <cstdint>

namespace ombreval::mainwindow::interim {

// The calibration records Pt1..Pt3 rewritten from the calibration symbols, when there are any,
// and the context's calibration points reloaded from them.
void RegenPtsCalage(core::ProgramContext& ctx, canvas::Canvas& canvas);
// The calibration in which real X is drawing X and real Y is the extent less drawing Y.
bool CalageIdentite(core::ProgramContext& ctx);
// The Save dialog of the drawing: when the canvas holds objects, asks for a ".mtf" name, writes
// it back into `name` (empty when cancelled), makes its folder the working folder and saves the
// canvas. A failed write is reported and empties `name`.
void SaveDrawing(core::ProgramContext& ctx, canvas::Canvas& canvas, QString& name);

}  // namespace ombreval::mainwindow::interim
