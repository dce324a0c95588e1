#pragma once
// Axis steps, label formats and scale limits of the page writers and the page interpreter.
//
// A step ladder compares its value with a descending list of thresholds; the first threshold the
// value passes strictly decides, so a value equal to a threshold falls into the band below. The
// subdivision count (the number of steps between two labels) travels as text: "1", "2", "4",
// "5" or "10".

#include <QString>

#include <cstdint>

namespace ombreval::curves {

struct StepChoice {
  double step = 0.0;
  QString subdivisions;
};

// From the range vMax - vMin (an empty extent, 999999999 to -9999999999, gives 0.5 and "2").
StepChoice MstNiceStep(double vMin, double vMax);
// From the value of the Y maximum itself.
StepChoice MstStepForY(double yMax);
// From |xMax|.
StepChoice MstStepForX(double xMax);

// The label mask for the decimals of a step written as text: 1 "#######0.0", 2 "######0.00",
// 3 "#####0.000", none or more "#########0".
QString MstNumFormat(const QString& stepText);
// A step as the writers put it into a label-format choice: shortest text, "." as point.
QString StepText(double step);

// Writes the value with a mask of "#" (optional digit) and "0" (compulsory digit) and "." as
// decimal point, rounded half away from zero ("######0.00": 3.14159 gives "3.14"; "#########0":
// 0.4 gives "0"). The result is trimmed.
QString FormatMask(double value, const QString& mask);

// Rounds the limits onto the grid runs from, from + step, ... up to `to` of each axis: the
// minimum one step below the first grid value above it, the X maximum on the first grid value
// at or above it, the Y maximum one step above that; then a Y minimum above step + 0.01 goes one
// step lower. A limit whose run holds no such value keeps its value.
void MstRoundLimits(std::int16_t step, std::int32_t xFrom, std::int32_t xTo, std::int32_t yFrom,
                    std::int32_t yTo, double& xMin, double& xMax, double& yMin, double& yMax);
// The profile's rounding: both runs -100 to 1000; the Y limits land on the grid values
// themselves.
void MstRoundLimitsProf(std::int16_t step, double& xMin, double& xMax, double& yMin, double& yMax);

}  // namespace ombreval::curves
