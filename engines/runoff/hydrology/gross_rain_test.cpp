// Gross rain at a catchment. Weighted values come from reference_values.py
// ("inverse square distance"); the rest are read off the series by hand.

#include "gross_rain.h"
#include "hydrology_fault.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ombreval::runoff::hydrology {
namespace {

using testing_support::expect_series;
using testing_support::near_rel;

TEST(Interpolation, PolylineIsLinearInsideAndHeldOutside) {
  const std::vector<float> x{0.0f, 10.0f, 20.0f};
  const std::vector<float> y{1.0f, 3.0f, 2.0f};
  const std::vector<float> xx{-5.0f, 0.0f, 5.0f, 10.0f, 15.0f, 20.0f, 25.0f};
  expect_series(nterp2_pp(x, y, xx), {1.0, 1.0, 2.0, 3.0, 2.5, 2.0, 2.0});
}

TEST(Interpolation, ATimeInNoIntervalStopsWithItsMessage) {
  // Between its ends every time lies in some interval; a time that is not a
  // number lies in none.
  const std::vector<float> x{0.0f, 20.0f, 10.0f, 30.0f};
  const std::vector<float> y{0.0f, 1.0f, 2.0f, 3.0f};
  const std::vector<float> xx{std::nanf("")};
  try {
    nterp2_pp(x, y, xx);
    FAIL();
  } catch (const HydrologyFault& f) {
    EXPECT_EQ(f.lines().front(), "erreur de coherence ds p. nterp2_pp");
    EXPECT_TRUE(f.counted());
    EXPECT_EQ(f.report(), HydrologyFault::Report::console_and_log);
  }
}

RainStore storm_at_origin(float radius) {
  RainStore rain;
  rain.type = RainType::simple_triangle;
  rain.radius = radius;
  rain.series.push_back(simple_triangle(5.0f, -0.5f, 100.0f, 30.0f));
  return rain;
}

TEST(GrossRain, DesignStormFallsInsideItsActionRadiusOnly) {
  const auto rain = storm_at_origin(500.0f);
  const std::vector<float> t{0.0f, 900.0f, 1800.0f, 7200.0f};
  // 900 s is half way up to the peak of 1 mm/min.
  const std::vector<double> storm{0.0, 0.5 / 60000.0, 1.0 / 60000.0, 0.0};
  expect_series(sprod_pb(rain, 300.0f, 400.0f, t, "BV1"), storm);  // exactly 500 m
  expect_series(sprod_pb(rain, 300.0f, 401.0f, t, "BV1"), {0.0, 0.0, 0.0, 0.0});
}

RainStore gauges(int mode) {
  RainStore rain;
  rain.type = RainType::gauges;
  rain.interpolation_mode = mode;
  // Three gauges, each a constant intensity from 0 to 3600 s: their records
  // cumulate it.
  const struct {
    float x, y, v;
  } g[] = {{0.0f, 0.0f, 1.2e-5f}, {300.0f, 400.0f, 3.0e-6f}, {-100.0f, 50.0f, 0.0f}};
  for (const auto& s : g) rain.series.push_back({s.x, s.y, {0.0f, 3600.0f}, {0.0f, s.v * 3600.0f}});
  return rain;
}

TEST(GrossRain, NearestGaugeTakesTheFirstOfEqualDistances) {
  const std::vector<float> t{600.0f, 1200.0f};
  // (150, 200) lies 250 m from gauges 1 and 2.
  expect_series(sprod_pb(gauges(0), 150.0f, 200.0f, t, "BV1"), {1.2e-5, 1.2e-5});
  expect_series(sprod_pb(gauges(0), 290.0f, 390.0f, t, "BV1"), {3.0e-6, 3.0e-6});
}

TEST(GrossRain, DistanceWeightingAndAGaugeOnTheNode) {
  // The step from 3000 to 4200 s holds 600 s of rain: half the intensity.
  const std::vector<float> t{1800.0f, 3000.0f, 4200.0f};
  // reference_values.py "inverse square distance" at (100, 100); 0 after the record.
  expect_series(sprod_pb(gauges(1), 100.0f, 100.0f, t, "BV1"),
                {7.671309192200556e-06, 0.5 * 7.671309192200556e-06, 0.0});
  // On gauge 2 its weight is 1/0.001 against 1/250000 and 1/(400^2 + 350^2).
  const double w2 = 1.0 / 0.001;
  const double w1 = 1.0 / 250000.0;
  const double w3 = 1.0 / (400.0 * 400.0 + 350.0 * 350.0);
  const double expected = (1.2e-5 * w1 + 3.0e-6 * w2) / (w1 + w2 + w3);
  const auto pb = sprod_pb(gauges(1), 300.0f, 400.0f, t, "BV1");
  EXPECT_TRUE(near_rel(pb[0], expected));
}

// A gauge's record finer or coarser than the step, or off its points: each step takes the depth
// the record holds between its two ends, so that the depth of the steps up to the end of any
// step is the record's there. Once, a record finer than 5 minutes was thinned to a point every 5 minutes and
// sampled at the step's end: a one-minute record of 30 mm (1 mm in each odd minute of
// an hour) gave 30.0, 24.0, 30.0 and 30.0 mm at 1, 2, 3 and 5 min, each wrong along the way.
TEST(GrossRain, AGaugeStepTakesTheDepthItsRecordHoldsOverTheStep) {
  struct Record {
    const char* what;
    std::vector<double> t;  // min
    std::vector<double> h;  // mm
  };
  Record one_minute{"one minute, 1 mm in odd minutes", {}, {}};
  for (int k = 0; k <= 60; ++k) {
    one_minute.t.push_back(k);
    one_minute.h.push_back((k + 1) / 2);
  }
  // An irregular record of 23.45 mm.
  const Record irregular{"irregular", {0, 1, 2, 3.5, 4, 7, 8, 9, 13, 14, 20, 26, 27, 41},
                         {0, 0.4, 2.1, 2.2, 5.9, 6.0, 9.3, 11.0, 11.05, 17.0, 20.0, 22.4, 23.2, 23.45}};
  // The gauge-event sample's P_MAIRIE: a point every 5 minutes, then 10 and 15.
  const Record five_minutes{"five minutes", {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 75, 90},
                            {0, 0.4, 1.6, 4.2, 9.8, 16.4, 20.2, 22.6, 24.0, 25.1, 25.8, 26.6, 27.2, 27.5}};
  const auto record_at = [](const Record& r, double t) {
    if (t <= r.t.front()) return r.h.front();
    for (std::size_t k = 1; k < r.t.size(); ++k)
      if (t <= r.t[k])
        return r.h[k - 1] + (r.h[k] - r.h[k - 1]) * (t - r.t[k - 1]) / (r.t[k] - r.t[k - 1]);
    return r.h.back();
  };
  for (const Record& r : {one_minute, irregular, five_minutes})
    for (const float step : {1.0f, 2.0f, 3.0f, 5.0f, 0.25f, 7.0f}) {
      RainStore rain;
      rain.type = RainType::gauges;
      const std::vector<float> minutes(r.t.begin(), r.t.end());
      const std::vector<float> mm(r.h.begin(), r.h.end());
      rain.series.push_back(gauge_record(minutes, mm, "P1"));
      const float dt = step * 60.0f;
      std::vector<float> t;
      for (int j = 0; static_cast<float>(j) * step <= 120.0f; ++j) t.push_back(static_cast<float>(j) * dt);
      const auto pb = sprod_pb(rain, 0.0f, 0.0f, t, "BV1");
      double depth = 0.0;  // mm
      for (std::size_t j = 0; j < t.size(); ++j) {
        depth += static_cast<double>(pb[j]) * static_cast<double>(dt) * 1000.0;
        // The step that begins at point j ends a step later.
        const double held = record_at(r, static_cast<double>(t[j] + dt) / 60.0);
        EXPECT_NEAR(depth, held, 1.0e-3 * std::max(held, 0.1))
            << r.what << " at " << step << " min, point " << j;
      }
      EXPECT_NEAR(depth, r.h.back(), 1.0e-3 * r.h.back()) << r.what << " at " << step << " min";
    }
}

TEST(GrossRain, RadarSumsTheWeightedPixelsOfTheCatchmentStepByStep) {
  RainStore rain;
  rain.type = RainType::radar;
  rain.radar_catchments.push_back({"BVA", {{1, 1, 1.0f}}});
  rain.radar_catchments.push_back({"BVB", {{2, 3, 0.25f}, {70, 70, 0.75f}}});
  rain.radar.set(1, 2, 3, 4.0e-6f);
  rain.radar.set(2, 70, 70, 8.0e-6f);
  rain.radar.set(2, 2, 3, 2.0e-6f);
  const std::vector<float> t{0.0f, 300.0f, 600.0f};
  expect_series(sprod_pb(rain, 0.0f, 0.0f, t, "BVB"), {1.0e-6, 0.5e-6 + 6.0e-6, 0.0});
  try {
    sprod_pb(rain, 0.0f, 0.0f, t, "BVC");
    FAIL();
  } catch (const HydrologyFault& f) {
    EXPECT_EQ(f.lines(), (std::vector<std::string>{
                             "erreur detectee dans etape de calcul de la pluie brute : pour le bv  : "
                             "BVC             ",
                             " bv non trouve dans le fichier des connectivites (.crb)"}));
  }
}

TEST(GrossRain, CaquotRainHasNoGrossRainSeries) {
  RainStore rain;
  rain.type = RainType::caquot;
  const std::vector<float> t{0.0f};
  try {
    sprod_pb(rain, 0.0f, 0.0f, t, "BV1");
    FAIL();
  } catch (const HydrologyFault& f) {
    EXPECT_EQ(f.lines().front(), "erreur de coherence ds p. sprod_pb");
    EXPECT_TRUE(f.counted());
  }
}

} // namespace
} // namespace ombreval::runoff::hydrology
