// The fast paths of the I/O kit and the interpolation give exactly what the
// plain forms give: compared on pseudo-random inputs, the awkward ones
// included (points out of order, a grid that turns back, repeated values).

#include "engine_run.h"
#include "interpolate.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ombreval::engines {
namespace {

using testing_support::TestFolder;

// nterpn as a search from the first point for every value.
std::vector<float> reference(const std::vector<float>& x, const std::vector<float>& y,
                             const std::vector<float>& xx) {
  const std::size_t n = x.size();
  std::vector<float> yy(xx.size());
  for (std::size_t i = 0; i < xx.size(); ++i) {
    const float v = xx[i];
    if (v <= x[0]) yy[i] = y[0];
    else if (v >= x[n - 1]) yy[i] = y[n - 1];
    else {
      std::size_t j = 1;
      while (!(x[j] >= v)) ++j;
      yy[i] = y[j - 1] + (v - x[j - 1]) * (y[j] - y[j - 1]) / (x[j] - x[j - 1]);
    }
  }
  return yy;
}

struct Lcg {
  unsigned s;
  float next(float scale) {
    s = s * 1103515245u + 12345u;
    return scale * static_cast<float>((s >> 8) % 10000u) / 10000.0f;
  }
};

TEST(InterpolationSpeed, GivesWhatTheSearchFromTheFirstPointGives) {
  TestFolder dir;
  EngineRun run(EngineProfile::routing(), dir.path(), Console(nullptr, nullptr));
  for (unsigned seed = 1; seed <= 200; ++seed) {
    Lcg g{seed};
    const std::size_t n = 2 + seed % 40;
    std::vector<float> x(n), y(n);
    float t = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
      // Rising points, with every third seed a few out of order or repeated.
      t += seed % 3 == 0 ? g.next(20.0f) - 5.0f : g.next(10.0f);
      x[k] = t;
      y[k] = g.next(3.0f);
    }
    std::vector<float> xx(300);
    float v = -20.0f;
    for (auto& w : xx) {
      // A rising grid, turning back now and then on some seeds.
      v += seed % 4 == 0 ? g.next(8.0f) - 2.0f : g.next(2.0f);
      w = v;
    }
    std::vector<float> yy(xx.size());
    nterpn(run, x, y, xx, yy);
    const auto want = reference(x, y, xx);
    ASSERT_EQ(std::memcmp(yy.data(), want.data(), yy.size() * sizeof(float)), 0) << "seed " << seed;
  }
}

} // namespace
} // namespace ombreval::engines
