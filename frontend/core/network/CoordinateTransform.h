// The affine transform between drawing coordinates (Xlog, Ylog: drawing units, Y growing
// downwards) and real coordinates (Xus, Yus: metres of the map projection, Y growing upwards),
// solved from three calibration points, and the calibration points kept on the canvas: visible
// symbols of kind 15 and hidden records of kind 150, both with Id "Pt1" to "Pt3" and the tags
// Xcal, Ycal (real) and Xlog, Ylog (drawing).
//
// The seven terms live in the program context (ProgramContext::calibration) and are only ever
// replaced whole, by a solved and accepted transform.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>

#include <array>
#include <cstdint>

namespace ombreval::network {

using RealPoints = std::array<core::RealPoint, 3>;        // calibration points 1 to 3, metres
using DrawingPoints = std::array<core::LogicalPoint, 3>;  // calibration points 1 to 3, drawing

// Drawing to real. Both give 0 while XLAMU is 0 (no transform).
double XlogToXus(const core::CalibrationTerms& terms, std::int32_t x, std::int32_t y);
double YlogToYus(const core::CalibrationTerms& terms, std::int32_t x, std::int32_t y);
// Real to drawing, rounded to the nearest drawing unit (halves to even) and held within the
// 32-bit range. Both give 0 when the transform cannot be inverted.
std::int32_t XusToXlog(const core::CalibrationTerms& terms, double x, double y);
std::int32_t YusToYlog(const core::CalibrationTerms& terms, double x, double y);

// Why an element cannot be placed at the real point (x, y), metres: its drawing point lies off
// the drawing area (0 to view.drawExtentX by 0 to view.drawExtentY), which no view shows and no
// tool reaches. Names the real bounds of the area's corners: "hors de la zone de dessin (X de
// 0.00 à 20000.00, Y de 0.00 à 20000.00)"; empty when the point lies on it.
QString OffDrawingArea(const core::ProgramContext& ctx, double x, double y);

// Solves the transform in which the drawing point (u_i, w_i), w being the negated drawing Y,
// stands for the real point (X_i, Y_i). The terms are computed aside and stored only when the
// transform is sound: real points whose doubled triangle area is below 0.0001 m2, drawing points
// on one line (a zero divisor XLAMU) or a result that is not finite are refused with false, and
// the terms in force stay as they were.
bool CalcTransfo(core::CalibrationTerms& terms, std::int32_t u1, std::int32_t w1, std::int32_t u2,
                 std::int32_t w2, std::int32_t u3, std::int32_t w3, double x1, double y1,
                 double x2, double y2, double x3, double y3);
// CalcTransfo on three calibration pairs; the drawing Y is negated here.
bool CalageFromPts(core::CalibrationTerms& terms, const RealPoints& real,
                   const DrawingPoints& drawing);
// The start-up calibration over the drawing extent (view.drawExtentX, drawExtentY): real X =
// drawing X, real Y = extent Y - drawing Y. Fills the context's calibration points and solves
// them; false (terms untouched) for a zero extent.
bool InitCalageDefaut(core::ProgramContext& ctx);

// Reads the calibration records Pt1, Pt2, Pt3 (kind 150) in this order into the arrays; at the
// first one missing returns false, the earlier entries filled and the later ones untouched.
bool GetPtsCalage(canvas::Canvas& canvas, RealPoints& real, DrawingPoints& drawing);
// The same with the calibration symbols (kind 15).
bool GetPtsCalageSymbols(canvas::Canvas& canvas, RealPoints& real, DrawingPoints& drawing);
// After calibration symbols moved: reads the symbols into the context's calibration points
// (missing ones keep their entries), then writes each point into the record of the same number.
// True when at least one record exists. Does not solve the transform: CalageFromPts follows.
bool MajTagsPtCalage(core::ProgramContext& ctx, canvas::Canvas& canvas);
// Rewrites Xlog, Ylog (centre of the object's rectangle, halves to even) and Xus, Yus of one
// object; the current object is kept. A handle of 0 or less changes nothing.
void MajXYObj(const core::CalibrationTerms& terms, canvas::Canvas& canvas, canvas::Handle handle);

}  // namespace ombreval::network
