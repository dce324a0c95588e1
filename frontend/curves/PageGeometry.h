#pragma once
// Where a page lands on the canvas: the sheet in centimetres (X from the left, Y from the bottom),
// the frame being drawn and its scale, and the canvas area the window gives (Y growing
// downwards). The page drawing owns one of these; the six conversions read it.
//
// A conversion whose denominator is zero (equal scale limits, page edges or canvas edges) or
// whose canvas difference leaves 32 bits throws core::OmbrevalError (11 division by zero,
// 6 overflow), which the drawing reports.

#include <cstdint>

namespace ombreval::curves {

struct PageGeometry {
  // Scale limits of the current frame (on a date scale, X in days from the date origin).
  double scaleXMin = 0.0;
  double scaleXMax = 1.0;
  double scaleYMin = 0.0;
  double scaleYMax = 1.0;
  // The frame's left, right, bottom and plotting-top sides, cm.
  double frameX1Cm = 0.0;
  double frameX2Cm = 1.0;
  double frameY1Cm = 0.0;
  double frameY2Cm = 1.0;
  // The sheet's left, right, bottom and top edges, cm.
  double pageXMinCm = 0.0;
  double pageXMaxCm = 1.0;
  double pageYMinCm = 0.0;
  double pageYMaxCm = 1.0;
  // The canvas area of the sheet (PlotLogYMin is the top edge).
  std::int32_t plotLogXMin = 0;
  std::int32_t plotLogXMax = 1;
  std::int32_t plotLogYMin = 0;
  std::int32_t plotLogYMax = 1;

  double LogToCmX(std::int32_t xLog) const;
  double LogToCmY(std::int32_t yLog) const;
  double CmToLogX(double xCm) const;
  double CmToLogY(double yCm) const;
  // The value is clamped into the scale in place first.
  double DataToLogX(double& x) const;
  double DataToLogY(double& y) const;

  // Canvas units per centimetre of the sheet, across and up.
  double UnitsPerCmX() const;
  double UnitsPerCmY() const;
};

// Rounds a canvas position to a whole number, halves to the even one.
std::int32_t RoundLog(double value);

}  // namespace ombreval::curves
