// What the drawing canvas shows and how it reacts to the mouse: zoom on a rectangle, on the whole
// network or at scale 1, a saved view restored, the background picture fitted, the canvas sized
// to its window, the bounds of the network and the visible part of the drawing, the objects in
// view, scroll bars and grid, the background colour, and the return to the selection tool.
//
// They work on any canvas view (the main window's as a rule) and on the context's canvas settings
// (zoomFactor, displayFactor, backgroundMode, drawExtentX/Y, editModeOption, boundsRect and the
// current drawing attributes). The zoom factor is in window units per drawing unit
// (canvasview/CanvasView.h).
#pragma once

#include <cstdint>

#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"

namespace ombreval::view {

using canvasview::CanvasView;

// Zooms so that the rectangle fills the control (the first corner at the top left). False, and
// nothing changed, for a rectangle narrower or lower than 2 units or a zoom whose client width
// would pass 2147483647 window units.
bool ZoomToRect(core::ProgramContext& ctx, CanvasView& view, std::int32_t x1, std::int32_t y1,
                std::int32_t x2, std::int32_t y2);
// The same tests; then zoom factor 1 with the first corner at the top left.
void ZoomOneToOneAt(core::ProgramContext& ctx, CanvasView& view, std::int32_t x1,
                    std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Zooms on the bounds of the network with a margin all round (NetworkMargin), widened to the
// right and below by the status bar's height (three times with scroll bars); only refreshes when
// there are no bounds.
void ZoomAll(core::ProgramContext& ctx, CanvasView& view);
void SetViewOriginScale(CanvasView& view, double scaleX, double scaleY, double originX,
                        double originY);
// Places the view for the background picture by the context's backgroundMode (1 upper-left
// corner, 2 centred). Errors are reported: "Le zoom sur le fond de plan n'est pas fait".
void DisplayZoomToutBkGround(core::ProgramContext& ctx, CanvasView& view, double factor);
void SetCanvasExtent(CanvasView& view, std::int32_t width, std::int32_t height);
// Lays the canvas over the host window's inner area less its status bar. Errors are reported
// with "La fenêtre du dessin n'est pas remise en place".
void Reinit(core::ProgramContext& ctx, CanvasView& view);

struct NetworkBounds {
  std::int32_t xMin = 999999999;
  std::int32_t xMax = -999999999;
  std::int32_t yMin = 999999999;
  std::int32_t yMax = -999999999;
};
// The bounds of the network elements and nodes (kind codes above 0 and below 100), the data
// records left out. With a background picture shown the bounds stay empty and the canvas fits
// the whole drawing. Errors are reported: "L'étendue du réseau n'est pas calculée". The current object is kept.
NetworkBounds ergetResoBound(core::ProgramContext& ctx, CanvasView& view);
// The margin kept round the network when a view frames it, in drawing units: a symbol's size, or
// 4 % of the network's larger extent when that is more, so that the symbols at its ends show
// whole.
std::int32_t NetworkMargin(const core::ProgramContext& ctx, const NetworkBounds& b);
// The current object's bounds.
core::LogicalRect GetObjectBounds(const canvas::Canvas& canvas);
// The centre of an object's bounds (left in the context's boundsRect); current object kept.
void GetObjectCentre(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle handle,
                     double& x, double& y);

struct VisibleArea {
  std::int32_t xMin = 0;
  std::int32_t yMin = 0;
  std::int32_t xMax = 0;
  std::int32_t yMax = 0;
};
// The part of the drawing in view, less a display band docked on its side. Throws
// core::OmbrevalError (11, division by zero) when the zoom factor is 0.
VisibleArea GetVisibleArea(core::ProgramContext& ctx, CanvasView& view);
// The shown objects that meet the window's part of the drawing. Same error as GetVisibleArea.
std::int32_t CountObjectsInView(core::ProgramContext& ctx, CanvasView& view);
// The sizes of the toolbar bands named "DisplayManagerBand" in any case: widths of those docked
// left or right, heights of those docked top or bottom.
void GetToolBandSize(const CanvasView& view, std::int32_t& height, std::int32_t& width);

void SetEditMode(core::ProgramContext& ctx, CanvasView& view);
// Leaves an element-creation tool: no custom cursor, the selection tool.
void ResetDrawMode(core::ProgramContext& ctx, CanvasView& view);
std::int32_t SelectAll(CanvasView& view);
// Clears the selection and repaints; the current object is kept.
void RefreshCanvas(CanvasView& view);
// Ends the zoom-frame tool: the template gets back the current drawing attributes, then the
// selection tool.
void EndZoomFrame(core::ProgramContext& ctx, CanvasView& view);
// Pick mode: objects with a hot spot report the pointer passing over them; no selection.
void SetPickMode(CanvasView& view, bool on);
void ToggleScrollBars(CanvasView& view);
// Grid step 124 window units (124 drawing units below zoom 0.001); shows or hides the grid.
void ToggleGrid(core::ProgramContext& ctx, CanvasView& view);
// The colour chosen for the page's background, 0 when none was chosen.
std::uint32_t ChooseBackColour(core::ProgramContext& ctx, CanvasView& view);

}  // namespace ombreval::view
