#pragma once
// Counts and indices worked out from reals read in files (points from a
// duration and a step, sub-reaches from a length): the integer part is taken
// only when the real is finite and fits, since converting anything else is
// undefined. The caller turns "no value" into a data error naming the file or
// the element.

#include <cmath>
#include <limits>
#include <optional>

namespace ombreval::engines {

// The integer part (toward zero) of v, when v is finite and it fits an int.
inline std::optional<int> whole_part(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  const double t = std::trunc(v);
  if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
      t > static_cast<double>(std::numeric_limits<int>::max()))
    return std::nullopt;
  return static_cast<int>(t);
}

// The same, held to [lowest, highest] when v is beyond them; no value only
// for a NaN.
inline std::optional<int> whole_part_held(double v, int lowest, int highest) {
  if (std::isnan(v)) return std::nullopt;
  if (v <= static_cast<double>(lowest)) return lowest;
  if (v >= static_cast<double>(highest)) return highest;
  return static_cast<int>(std::trunc(v));
}

} // namespace ombreval::engines
