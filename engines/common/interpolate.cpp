#include "interpolate.h"

#include "engine_run.h"

#include <algorithm>

namespace ombreval::engines {

void nterpn(EngineRun& run, std::span<const float> x, std::span<const float> y,
            std::span<const float> xx, std::span<float> yy) {
  const std::size_t n = std::min(x.size(), y.size());
  const std::size_t m = std::min(xx.size(), yy.size());
  if (n == 0) {
    run.log("  erreur de coherence dans sp nterpn");
    run.stop_on_error();
  }
  // The search for v resumes at the bracket found for the last value searched
  // when v is not below it: every point before that bracket lies below the
  // last value, so below v too, and the first bracketing point is the same.
  // A hydrograph put on the time grid thus costs n + m steps, not n x m.
  std::size_t from = 1;
  float searched = 0.0f;
  bool resume = false;
  for (std::size_t i = 0; i < m; ++i) {
    const float v = xx[i];
    if (v <= x[0]) {
      yy[i] = y[0];
      continue;
    }
    if (v >= x[n - 1]) {
      yy[i] = y[n - 1];
      continue;
    }
    std::size_t j = resume && v >= searched ? from : 1;
    while (j < n && !(x[j] >= v)) ++j;
    from = j;
    searched = v;
    resume = true;
    if (j >= n) {
      run.log("  erreur de coherence dans sp nterpn");
      run.stop_on_error();
    }
    // x(j-1) < v <= x(j): the bracket is never empty.
    yy[i] = y[j - 1] + (v - x[j - 1]) * (y[j] - y[j - 1]) / (x[j] - x[j - 1]);
  }
}

} // namespace ombreval::engines
