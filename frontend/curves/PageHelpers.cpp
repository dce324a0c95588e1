/*
 * Numeric helpers (two-value and index-range extremes, a swap) and a canvas unselect that acts
 * only when the canvas holds an object.
 */
#include "curves/PageHelpers.h"

#include <algorithm>
#include <utility>

namespace ombreval::curves {

double MaxOfTwo(double a, double b) { return a > b ? a : b; }

double MinOfTwo(double a, double b) { return a < b ? a : b; }

double ArrayMax(int first, int last, const std::vector<double>& values) {
  double result = -99999999.0;
  // first is clamped to 0 and the loop stops at the vector's end, so first -2, last 1 over {3, 7,
  // 5} reads 3 and 7 and gives 7.
  for (int i = std::max(first, 0); i <= last && i < static_cast<int>(values.size()); ++i) {
    result = std::max(result, values[static_cast<std::size_t>(i)]);
  }
  return result;
}

double ArrayMin(int first, int last, const std::vector<double>& values) {
  double result = 99999999.0;
  for (int i = std::max(first, 0); i <= last && i < static_cast<int>(values.size()); ++i) {
    result = std::min(result, values[static_cast<std::size_t>(i)]);
  }
  return result;
}

void SwapDoubles(double& a, double& b) { std::swap(a, b); }

void CanvasUnselect(canvas::Canvas& canvas) {
  // A canvas with no object is left untouched.
  if (canvas.FirstObject() == canvas::kNoObject) return;
  if (canvas.Selected()) canvas.SetSelected(false);
}

}  // namespace ombreval::curves
