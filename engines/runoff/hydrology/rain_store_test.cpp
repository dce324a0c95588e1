// Rain series built from the values of a rain file. Expected values come from
// reference_values.py ("design storms"), which computes them
// from the formulas in double precision, or by hand where a comment says so.

#include "hydrology_fault.h"
#include "rain_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ombreval::runoff::hydrology {
namespace {

using testing_support::area;
using testing_support::expect_series;
using testing_support::near_rel;

std::vector<std::string> fault_lines(const auto& action) {
  try {
    action();
  } catch (const HydrologyFault& f) {
    return f.lines();
  }
  return {"(no fault)"};
}

TEST(DesignStorms, SimpleTriangleHoldsTheDepthOfItsDuration) {
  // By hand: 2 * 5 * 100^-0.5 = 1.0 mm/min at 30 min; depth 5 * 100^0.5 = 50 mm.
  const auto s = simple_triangle(5.0f, -0.5f, 100.0f, 30.0f);
  expect_series(s.t, {0.0, 1800.0, 6000.0});
  expect_series(s.v, {0.0, 1.0 / 60000.0, 0.0});
  EXPECT_TRUE(near_rel(area(s.t, s.v), 0.050));  // m
}

TEST(DesignStorms, DoubleTriangleHoldsTheTotalDepth) {
  // reference_values.py: a_tot 6, b_tot -0.6, a_int 4, b_int -0.4, D 240, d 30,
  // tp 90; h_tot = 48.76312701437899 mm.
  const auto s = double_triangle(6.0f, -0.6f, 4.0f, -0.4f, 240.0f, 30.0f, 90.0f);
  expect_series(s.t, {0.0, 76.25145691307583 * 60, 90.0 * 60, 103.74854308692417 * 60,
                      240.0 * 60});
  expect_series(s.v, {0.0, 0.1712245871569017 / 60000, 2.0523030241936207 / 60000,
                      0.1712245871569017 / 60000, 0.0});
  EXPECT_TRUE(near_rel(area(s.t, s.v), 48.76312701437899 / 1000.0));
}

TEST(DesignStorms, HyetographIsConvertedFromMinutesAndMillimetresPerHour) {
  const std::vector<float> t{0.0f, 10.0f, 25.0f};
  const std::vector<float> i{0.0f, 36.0f, 6.0f};
  const auto s = hyetograph_series(t, i);
  expect_series(s.t, {0.0, 600.0, 1500.0});
  expect_series(s.v, {0.0, 1.0e-5, 6.0 / 3600000.0});  // mm/h / 3.6e6 = m/s
}

TEST(DesignStorms, DurationsThatDoNotFitAreRefused) {
  const std::vector<std::string> duration{" ** erreur de donnees pour la pluie de projet **",
                                          " incoherence entre les donnees de duree de temps ",
                                          ""};
  EXPECT_NO_THROW(simple_triangle(5.0f, -0.5f, 100.0f, 100.0f));  // peak at the end
  EXPECT_EQ(fault_lines([] { simple_triangle(5.0f, -0.5f, 100.0f, 101.0f); }), duration);
  EXPECT_EQ(fault_lines([] { simple_triangle(5.0f, -0.5f, 100.0f, 0.0f); }), duration);

  struct Case {
    float duration, intense, peak;
    bool refused;
  };
  const Case cases[] = {
      {240.0f, 30.0f, 90.0f, false},
      {119.0f, 30.0f, 60.0f, true},    // total episode below 2 h
      {240.0f, 121.0f, 120.0f, true},  // intense episode above 2 h
      {240.0f, 30.0f, 10.0f, true},    // starts before 0
      {240.0f, 30.0f, 230.0f, true},   // ends after D
      {120.0f, 120.0f, 60.0f, true},   // no time left for the base episode
  };
  for (const auto& c : cases) {
    const auto lines =
        fault_lines([&] { double_triangle(6.0f, -0.6f, 4.0f, -0.4f, c.duration, c.intense, c.peak); });
    if (c.refused) EXPECT_EQ(lines, duration) << c.duration << " " << c.intense << " " << c.peak;
    else EXPECT_EQ(lines, std::vector<std::string>{"(no fault)"});
  }
  // An intense episode holding more than the whole event.
  EXPECT_EQ(fault_lines([] { double_triangle(1.0f, -0.6f, 9.0f, -0.2f, 240.0f, 30.0f, 90.0f); }),
            (std::vector<std::string>{"  ** erreur de coherence pour les donnees de la pluie",
                                      "     double triangle **",
                                      " Haut pluie totale sup.haut. pluie duree intense", ""}));
  // An intense episode without rain (its coefficient 0) is refused, not lost.
  EXPECT_EQ(fault_lines([] { double_triangle(6.0f, -0.6f, 0.0f, -0.4f, 240.0f, 30.0f, 90.0f); }),
            (std::vector<std::string>{"  ** erreur de coherence pour les donnees de la pluie",
                                      "     double triangle **",
                                      " Haut. pluie duree intense nulle ou illisible", ""}));
}

TEST(GaugeSeries, ARecordIsKeptWholeAndReadLinearlyBetweenItsPoints) {
  // One point a minute for 20 minutes: every point kept, in s and m.
  std::vector<float> t;
  std::vector<float> h;
  for (int k = 0; k <= 20; ++k) {
    t.push_back(static_cast<float>(k));
    h.push_back(0.5f * static_cast<float>(k));
  }
  const auto s = gauge_record(t, h, "P1");
  ASSERT_EQ(s.t.size(), 21u);
  EXPECT_EQ(s.t[20], 1200.0f);
  EXPECT_TRUE(near_rel(s.v[20], 0.010));
  // By hand: (0,0) (5,2) (12,5) (20,6) in min and mm.
  const auto r = gauge_record(std::vector<float>{0, 5, 12, 20}, std::vector<float>{0, 2, 5, 6}, "P1");
  EXPECT_EQ(cumulated_depth(r, -60.0f), 0.0f);
  EXPECT_TRUE(near_rel(cumulated_depth(r, 150.0f), 0.001));
  EXPECT_TRUE(near_rel(cumulated_depth(r, 300.0f), 0.002));
  EXPECT_TRUE(near_rel(cumulated_depth(r, 510.0f), 0.0035));
  EXPECT_TRUE(near_rel(cumulated_depth(r, 1200.0f), 0.006));
  EXPECT_TRUE(near_rel(cumulated_depth(r, 5000.0f), 0.006));
}

TEST(GaugeSeries, AGaugeOfOneGroupOrWithTimesThatDoNotRiseIsRefusedByName) {
  const std::vector<float> one{0.0f};
  const auto lines = fault_lines([&] { gauge_record(one, one, "PLUVIO_NORD"); });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("PLUVIO_NORD"), std::string::npos);

  const auto again = fault_lines([&] {
    gauge_record(std::vector<float>{0, 0, 10, 15}, std::vector<float>{0, 1, 2, 2}, "PLUVIO_SUD");
  });
  ASSERT_EQ(again.size(), 3u);
  EXPECT_NE(again[1].find("PLUVIO_SUD"), std::string::npos);
}

TEST(RadarGrid, ReadsZeroWhereNothingWasStored) {
  RadarGrid g;
  g.set(3, 70, 1, 2.0e-6f);
  EXPECT_EQ(g.at(3, 70, 1), 2.0e-6f);
  EXPECT_EQ(g.at(3, 1, 70), 0.0f);
  EXPECT_EQ(g.at(1, 70, 1), 0.0f);
  EXPECT_EQ(g.at(4, 70, 1), 0.0f);
  EXPECT_EQ(g.at(0, 70, 1), 0.0f);
  EXPECT_EQ(g.steps(), 3);
}

} // namespace
} // namespace ombreval::runoff::hydrology
