/*
 * Converts between three coordinate systems for drawing a page: canvas units (Y growing
 * downwards), sheet centimetres (Y growing upwards), and data values within the current frame's
 * scale. The data conversions clamp the value into the scale, place it in the frame in cm, then
 * pass through the cm-to-canvas conversion. Every division goes through Divide, and every
 * canvas-edge difference goes through Span, so a zero span or a 32-bit overflow throws
 * OmbrevalError instead of producing infinities or wrapped values.
 */
#include "curves/PageGeometry.h"

#include "core/context/PendingError.h"
#include "network/number_text.h"

#include <QString>

#include <cmath>
#include <limits>

namespace ombreval::curves {

namespace {

constexpr std::int32_t kErrOverflow = 6;
constexpr std::int32_t kErrDivisionByZero = 11;

double Divide(double numerator, double denominator) {
  if (denominator == 0.0) {
    throw core::OmbrevalError(kErrDivisionByZero, QStringLiteral("Division par zéro"));
  }
  return numerator / denominator;
}

// The difference of two canvas edges, formed in 32 bits as the canvas keeps them.
double Span(std::int32_t low, std::int32_t high) {
  // Computed in 64 bits so the check itself cannot wrap: -2147483648 to 2147483647 gives
  // 4294967295, which is out of range and throws.
  const std::int64_t d = static_cast<std::int64_t>(high) - low;
  if (d > std::numeric_limits<std::int32_t>::max() || d < std::numeric_limits<std::int32_t>::min()) {
    throw core::OmbrevalError(kErrOverflow, QStringLiteral("Dépassement de capacité"));
  }
  return static_cast<double>(d);
}

}  // namespace

double PageGeometry::LogToCmX(std::int32_t xLog) const {
  // Linear from the canvas X range onto the sheet. With a canvas of 0..1000 and a sheet of 0..20
  // cm, x = 500 gives 10 cm.
  return pageXMinCm + Divide(static_cast<double>(xLog) - plotLogXMin, Span(plotLogXMin, plotLogXMax)) *
                          (pageXMaxCm - pageXMinCm);
}

double PageGeometry::LogToCmY(std::int32_t yLog) const {
  // Flipped: canvas Y at plotLogYMin (the top edge) gives pageYMaxCm, and moving down the canvas
  // lowers the cm value.
  return pageYMaxCm - Divide((static_cast<double>(yLog) - plotLogYMin) * (pageYMaxCm - pageYMinCm),
                             Span(plotLogYMin, plotLogYMax));
}

double PageGeometry::CmToLogX(double xCm) const {
  return plotLogXMin +
         Divide(xCm - pageXMinCm, pageXMaxCm - pageXMinCm) * Span(plotLogXMin, plotLogXMax);
}

double PageGeometry::CmToLogY(double yCm) const {
  return plotLogYMin +
         Divide((pageYMaxCm - yCm) * Span(plotLogYMin, plotLogYMax), pageYMaxCm - pageYMinCm);
}

// The clamped value is written back to the caller's variable; frameY2Cm is the plotting top, so a
// full-scale Y lands there, not at the frame's top edge.
double PageGeometry::DataToLogX(double& x) const {
  if (x < scaleXMin) x = scaleXMin;
  if (x > scaleXMax) x = scaleXMax;
  const double xCm =
      frameX1Cm + Divide(x - scaleXMin, scaleXMax - scaleXMin) * (frameX2Cm - frameX1Cm);
  return CmToLogX(xCm);
}

double PageGeometry::DataToLogY(double& y) const {
  if (y < scaleYMin) y = scaleYMin;
  if (y > scaleYMax) y = scaleYMax;
  const double yCm =
      frameY1Cm + Divide((y - scaleYMin) * (frameY2Cm - frameY1Cm), scaleYMax - scaleYMin);
  return CmToLogY(yCm);
}

double PageGeometry::UnitsPerCmX() const {
  return Divide(Span(plotLogXMin, plotLogXMax), pageXMaxCm - pageXMinCm);
}

double PageGeometry::UnitsPerCmY() const {
  return Divide(Span(plotLogYMin, plotLogYMax), pageYMaxCm - pageYMinCm);
}

std::int32_t RoundLog(double value) {
  const double r = network::RoundHalfEven(value);
  // Written as a negated range test so that NaN, which fails every comparison, also throws.
  if (!(r >= std::numeric_limits<std::int32_t>::min() &&
        r <= std::numeric_limits<std::int32_t>::max())) {
    throw core::OmbrevalError(6, QStringLiteral("Dépassement de capacité"));
  }
  return static_cast<std::int32_t>(r);
}

}  // namespace ombreval::curves
