#pragma once
// Small numeric and canvas helpers of the page drawing and its neighbours.

#include "canvas/canvas.h"

#include <vector>

namespace ombreval::curves {

// The larger (smaller) of two values; b when they are equal.
double MaxOfTwo(double a, double b);
double MinOfTwo(double a, double b);
// The largest of values[first..last], starting from -99999999 (an empty range gives it); indexes
// outside the array are not read.
double ArrayMax(int first, int last, const std::vector<double>& values);
// The smallest, starting from 99999999.
double ArrayMin(int first, int last, const std::vector<double>& values);
void SwapDoubles(double& a, double& b);
// Makes the first object of the canvas current and clears its selected state; the views, told of
// the change, repaint.
void CanvasUnselect(canvas::Canvas& canvas);

}  // namespace ombreval::curves
