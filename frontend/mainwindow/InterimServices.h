// Small private versions of foundation services the main window calls and that are not in the
// foundation libraries yet: the network parameter objects (`ParamReseau`, `ZoomFactors`), the
// calculation-mode label of the active scenario, the calibration records rebuilt from the
// calibration symbols, the full-extent calibration and the Save dialog of the drawing. Each keeps
// the name, arguments and effect the callers rely on, so that the library version replaces it
// without touching the callers.
#pragma once

#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"

#include <QString>

#include <cstdint>

namespace ombreval::mainwindow::interim {

// Rewrites `ParamReseau` (Id, CalcMode, CalcDuree, CalcDt, SymbolSize, LinkThick, Xecran, Yecran
// and the seven transform terms) and `ZoomFactors` (Id, iGroup -1, zZoom, zDx, zDy) as hidden
// objects on the data point, every earlier copy deleted first.
void SaveParamReseau(core::ProgramContext& ctx, canvasview::CanvasView& view);
// Moves every object of kind low..high, and `ParamReseau`, onto (x, y), hidden; their number.
std::int32_t MoveDataObjectsToDataPoint(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                        int low, int high, std::int32_t x, std::int32_t y);
// The calculation mode of the active scenario (kind 111 whose Id is the active one) into the
// context and " (dim)" or " (diag)"; "" when there is no such scenario. Current object kept.
QString GetCalcModeLabel(core::ProgramContext& ctx, canvas::Canvas& canvas);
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
