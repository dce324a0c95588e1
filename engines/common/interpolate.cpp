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
  // The bracket of v is the first j with x(j) >= v, so it never moves back
  // while v does not decrease: a search goes on from the last one then, which
  // makes resampling on a rising grid linear instead of quadratic.
  std::size_t last_j = 1;
  float last_v = 0.0f;
  bool searched = false;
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
    std::size_t j = searched && v >= last_v ? last_j : 1;
    while (j < n && !(x[j] >= v)) ++j;
    searched = true;
    last_v = v;
    last_j = j;
    if (j >= n) {
      run.log("  erreur de coherence dans sp nterpn");
      run.stop_on_error();
    }
    // x(j-1) < v <= x(j): the bracket is never empty.
    yy[i] = y[j - 1] + (v - x[j - 1]) * (y[j] - y[j - 1]) / (x[j] - x[j - 1]);
  }
}

} // namespace ombreval::engines
