#include "conduit.h"
#include "zero_stretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <cmath>
#include <string>
#include <vector>

namespace ombreval::routing {
namespace {

// Expected values below come from reference_values.py in this folder: a second
// reckoning of the formulas in double precision, written apart from the C++
// code. The library runs in single precision, hence the 1e-4 relative
// tolerance (with a floor of 1e-6 for values near 0).
void expect_close(float got, double want, const std::string& what) {
  const double tol = 1e-4 * std::max(std::fabs(want), 0.01);
  EXPECT_NEAR(static_cast<double>(got), want, tol) << what;
}

void expect_series(const std::vector<float>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(std::isfinite(got[i])) << "point " << i + 1;
    expect_close(got[i], want[i], "point " + std::to_string(i + 1));
  }
}

// The sums that pass over blocks of +0 give, bit for bit, what adding every
// point in order gives: the volumes and the listing's figures must not move
// by a last bit.
TEST(ZeroStretches, SumsInOrderAreThoseOfThePlainLoop) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto series = [](std::initializer_list<std::pair<std::size_t, float>> runs) {
    std::vector<float> q;
    for (const auto& [count, value] : runs) q.insert(q.end(), count, value);
    return q;
  };
  const struct {
    const char* what;
    float start;
    std::vector<float> q;
  } rows[] = {
      {"every point +0, from -0", -0.0f, series({{32, 0.0f}})},
      {"every point -0, from -0", -0.0f, series({{40, -0.0f}})},
      {"a block of -0, then +0", -0.0f, series({{16, -0.0f}, {16, 0.0f}})},
      {"-0 points among +0 blocks", -0.0f, series({{16, 0.0f}, {3, -0.0f}, {32, 0.0f}})},
      {"a wave between dry stretches", 0.5f,
       series({{35, 0.0f}, {7, 1.0e-4f}, {20, 0.3333333f}, {9, 2.5e7f}, {50, 0.0f}, {3, 1.0e-9f}})},
      {"a value that is no number", 0.0f, series({{16, 0.0f}, {1, nan}, {31, 0.0f}})},
      {"fewer points than a block", -0.0f, series({{5, 0.0f}, {2, 0.1f}})},
      {"no point", 1.0f, {}},
  };
  for (const auto& row : rows) {
    float plain_float = row.start;
    double plain_double = static_cast<double>(row.start);
    for (float v : row.q) {
      plain_float += v;
      plain_double += static_cast<double>(v);
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(add_in_order(row.start, std::span<const float>(row.q))),
              std::bit_cast<std::uint32_t>(plain_float))
        << row.what;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(
                  add_in_order(static_cast<double>(row.start), std::span<const float>(row.q))),
              std::bit_cast<std::uint64_t>(plain_double))
        << row.what;
  }
}

TEST(CircleGeometry, MatchesTheFormulas) {
  // circ_theta(0.25): 2 (1.5708 - atan(0.5 / sqrt(0.75))), close to 2 pi / 3.
  const float theta = circ_theta(0.25f);
  expect_close(theta, 2.094402448803402, "theta");
  expect_close(circ_rh(0.8f, theta), 0.11730130653249081, "rh");
  expect_close(circ_area(0.8f, theta), 0.09827045745979492, "area");
  // Half full: a half circle.
  expect_close(circ_theta(0.5f), 3.1416, "theta half");
  // 0.7853975 D^2 K (D/4)^0.66 sqrt(I) with D 1, K 70, I 0.002.
  expect_close(full_pipe_discharge(1.0f, 70.0f, 0.002f), 0.9847884766038558, "qps");
  // Exponent 0.66, not 2/3: the 2/3 value 0.9733 is a wrong result here.
  EXPECT_GT(full_pipe_discharge(1.0f, 70.0f, 0.002f), 0.98f);
}

TEST(CondMkpar, FlowTableOfTheCircle) {
  // mkpar(1.0, 300, 0.002, 70, qps, 0.1, 0.8) = X 0.17893571, Km 2.9187663 min.
  const float qps = full_pipe_discharge(1.0f, 70.0f, 0.002f);
  const Muskingum m = cond_mkpar(1.0f, 300.0f, 0.002f, 70.0f, qps, 0.1f, 0.8f);
  expect_close(m.x, 0.17893570779570778, "X");
  expect_close(m.km, 2.9187662927662927, "Km");
  // A weight that would fall below 0 is 0.
  const float qw = full_pipe_discharge(1.0f, 70.0f, 0.0005f);
  const Muskingum flat = cond_mkpar(1.0f, 5.0f, 0.0005f, 70.0f, qw, 0.9f * qw, 0.9f * qw);
  EXPECT_EQ(flat.x, 0.0f);
}

TEST(SubReaches, TruncatedCountOfThreeHundredMetres) {
  struct Case {
    float length;
    int n;
    float each;
  };
  for (const Case c : {Case{900.0f, 3, 300.0f}, Case{250.0f, 1, 250.0f}, Case{299.0f, 1, 299.0f},
                       Case{650.0f, 2, 325.0f}, Case{30299.0f, 100, 302.99f}}) {
    const SubReaches s = sub_reaches(c.length, conduit_step);
    EXPECT_EQ(s.n, c.n) << c.length;
    EXPECT_FLOAT_EQ(s.length, c.each) << c.length;
  }
}

struct Routed {
  std::vector<float> qin;
  std::vector<float> qout;
  ConduitData data;
  ConduitResult result;
};

Routed route(std::vector<float> qin, ConduitData data, int option_c = 1, float dt = 5.0f) {
  Routed r;
  r.qin = std::move(qin);
  r.qout.assign(r.qin.size(), -1.0f);
  r.data = data;
  ConduitState state;
  r.result = cond_prop(r.qin, r.qout, dt, r.data, option_c, state);
  return r;
}

TEST(CondProp, ConstantInflowBelowCapacityComesOutUnchanged) {
  // C0 + C1 + C2 = 1: a steady flow stays steady through every sub-reach.
  for (float length : {250.0f, 900.0f, 1300.0f}) {
    const Routed r = route(std::vector<float>(20, 0.6f), {1.0f, length, 0.002f, 70.0f, 2.0f, 0.0f});
    for (float q : r.qout) EXPECT_NEAR(q, 0.6f, 1e-6f) << length;
    EXPECT_EQ(r.result.vloss, 0.0f);
  }
  const Routed zero = route(std::vector<float>(20, 0.0f), {1.0f, 900.0f, 0.002f, 70.0f, 2.0f, 0.0f});
  for (float q : zero.qout) EXPECT_EQ(q, 0.0f);
  EXPECT_EQ(zero.result.vloss, 0.0f);
}

TEST(CondProp, SlopeAndOverflowLevelAreFloored) {
  const std::vector<float> qin{0.2f, 0.8f, 1.4f, 2.0f, 2.6f, 2.1f, 1.6f, 1.1f, 0.6f, 0.2f};
  // A slope of 0.0001 is routed as 0.0005.
  const Routed low = route(qin, {1.0f, 250.0f, 0.0001f, 70.0f, 3.0f, 20.0f});
  const Routed floored = route(qin, {1.0f, 250.0f, 0.0005f, 70.0f, 3.0f, 20.0f});
  EXPECT_EQ(low.data.slope, 0.0005f);
  EXPECT_EQ(low.qout, floored.qout);
  EXPECT_EQ(low.result.qps, floored.result.qps);
  // An overflow level below D + 0.5 is routed as D + 0.5.
  const Routed under = route(qin, {1.0f, 250.0f, 0.002f, 70.0f, 0.3f, 2.0f});
  const Routed raised = route(qin, {1.0f, 250.0f, 0.002f, 70.0f, 1.5f, 2.0f});
  EXPECT_EQ(under.data.overflow, 1.5f);
  EXPECT_EQ(under.qout, raised.qout);
  EXPECT_EQ(under.result.vloss, raised.result.vloss);
}

TEST(CondProp, SurchargedStartIsCappedAtTheOverflowLevel) {
  // D 0.8, H 0.9 raised to 1.3; the first inflow 4.0 is far above Qps 0.761:
  // the start is capped at Qw (1 + sqrt((H - D) / hreq)) = 1.321129.
  const Routed r = route({4.0f, 3.5f, 3.0f, 2.0f, 1.0f, 0.5f, 0.5f, 0.5f},
                      {0.8f, 200.0f, 0.003f, 80.0f, 0.9f, 2.0f});
  expect_close(r.result.qps, 0.7613773, "qps");
  expect_close(r.qout[0], 1.321129, "capped start");
  expect_series(r.qout, {1.321129, 1.544535, 1.442824, 1.392513, 1.136649, 0.6020533, 0.4801221,
                         0.5025592});
  expect_close(r.result.vloss, 1621.381, "vloss");
}

struct BranchCase {
  const char* name;
  std::vector<float> qin;
  ConduitData data;
  int option_c;
  std::vector<double> qout;
  double qps;
  double vloss;
  double dreq;
  int n;
};

void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.name; }

class CondPropBranches : public testing::TestWithParam<BranchCase> {};

TEST_P(CondPropBranches, MatchesTheIndependentReckoning) {
  const BranchCase& c = GetParam();
  const Routed r = route(c.qin, c.data, c.option_c);
  expect_series(r.qout, c.qout);
  expect_close(r.result.qps, c.qps, "qps");
  expect_close(r.result.vloss, c.vloss, "vloss");
  expect_close(r.result.dreq, c.dreq, "dreq");
  EXPECT_EQ(r.result.n, c.n);
}

// Triangular inflows, DT 5 min. The comment of each case names the branches of
// the scheme that reference_values.py went through for it.
INSTANTIATE_TEST_SUITE_P(Table, CondPropBranches, testing::Values(
    // free surface only
    BranchCase{"free_surface",
               {0.1f, 0.3333333f, 0.5666667f, 0.8f, 0.66f, 0.52f, 0.38f, 0.24f, 0.1f, 0.1f, 0.1f, 0.1f},
               {1.0f, 250.0f, 0.002f, 70.0f, 2.0f, 0.0f}, 1,
               {0.1, 0.2113678, 0.4537893, 0.6864455, 0.7416408, 0.5870959, 0.4481797, 0.3080989,
                0.168105, 0.09492519, 0.1003781, 0.09997182},
               0.9847885, 0.0, 1.0, 1},
    // free surface, loading during a step, under load, unloading
    BranchCase{"load_surcharge_unload",
               {0.2f, 0.8f, 1.4f, 2.0f, 2.6f, 2.12f, 1.64f, 1.16f, 0.68f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f},
               {1.0f, 250.0f, 0.002f, 70.0f, 3.0f, 20.0f}, 1,
               {0.2, 0.4988959, 1.277637, 1.955407, 2.513481, 2.238255, 1.663335, 1.179537,
                0.8310375, 0.4415217, 0.2008889, 0.2000033, 0.2, 0.2},
               0.9847885, 0.0, 1.0, 1},
    // free surface, loading, under load, overflow, unloading
    BranchCase{"overflow",
               {0.2f, 2.133333f, 4.066667f, 6.0f, 4.84f, 3.68f, 2.52f, 1.36f, 0.2f, 0.2f, 0.2f, 0.2f,
                0.2f, 0.2f},
               {1.0f, 280.0f, 0.002f, 70.0f, 1.6f, 5.0f}, 1,
               {0.2, 1.510463, 2.03978, 2.11996, 2.076678, 2.014732, 1.938589, 1.54795,
                0.6020521, 0.2157662, 0.2005199, 0.2000171, 0.2000006, 0.2},
               0.9847885, 3280.048, 1.0, 1},
    // the same in 3 sub-reaches of 300 m: the losses of the three add up
    // (3321.218 + 206.8707 + 68.49995), not the last one's 68.50 alone; the
    // release of the first is held back at its inflow peak
    BranchCase{"overflow_three_sub_reaches",
               {0.2f, 2.133333f, 4.066667f, 6.0f, 4.84f, 3.68f, 2.52f, 1.36f, 0.2f, 0.2f, 0.2f, 0.2f,
                0.2f, 0.2f},
               {1.0f, 900.0f, 0.002f, 70.0f, 1.6f, 5.0f}, 1,
               {0.2, 0.4267554, 1.728499, 1.850264, 1.836057, 1.835974, 1.833598, 1.6553, 0.9521465,
                0.6898276, 0.3758619, 0.224425, 0.2024403, 0.2002067},
               0.9847885, 3596.588, 1.0, 3},
    // sizing with a peak of 2.6 above Qps: Dreq = (2.6 / (0.3145 K sqrt(I)))^0.375
    BranchCase{"sizing",
               {0.2f, 0.8f, 1.4f, 2.0f, 2.6f, 2.12f, 1.64f, 1.16f, 0.68f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f},
               {1.0f, 250.0f, 0.002f, 70.0f, 3.0f, 20.0f}, 2,
               {0.2, 0.5347904, 1.165546, 1.76198, 2.362393, 2.359722, 1.824368, 1.350787,
                0.8700425, 0.3901288, 0.1779511, 0.202557, 0.1997035, 0.2000344},
               0.9847885, 0.0, 1.439303, 1},
    // a first outflow just above Qps: the start level on the linear law, below 0.5 m above
    // the crown, then under load and back to the free surface
    BranchCase{"surcharged_start_on_the_linear_law",
               {1.08f, 1.05f, 1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f},
               {1.0f, 250.0f, 0.002f, 70.0f, 3.0f, 20.0f}, 1,
               {1.08, 1.052369, 1.002035, 0.9461323, 0.8594562, 0.7608022, 0.6609351, 0.5609482},
               0.9847885, 0.0, 1.0, 1}));

// A surcharged conduit holds its water: over the run, the trapezes of the
// inflow less those of the outflow equal the overflow loss plus what the
// sub-reaches hold more at the end, whatever the plan area of the reservoir
// (1 m2 to a wide roadway), the step and the load; and the outflow never rises
// above the inflow peak.
TEST(CondProp, SurchargedConduitHoldsItsWater) {
  struct Case {
    const char* name;
    ConduitData data;
    float load;  // inflow peak / full-pipe discharge
    float dt;    // min
  };
  const Case cases[] = {
      {"small reservoir, 2.6 x", {0.6f, 250.0f, 0.003f, 70.0f, 1.1f, 0.0f}, 2.6f, 5.0f},
      {"small reservoir, 20 x, 1 min", {0.6f, 250.0f, 0.003f, 70.0f, 1.1f, 0.0f}, 20.0f, 1.0f},
      {"at capacity", {1.0f, 600.0f, 0.002f, 70.0f, 1.5f, 0.0f}, 1.0f, 5.0f},
      {"overflow far above, 10 x", {1.0f, 900.0f, 0.002f, 70.0f, 30.0f, 5.0f}, 10.0f, 5.0f},
      {"wide roadway, 5 x", {0.8f, 300.0f, 0.005f, 80.0f, 1.3f, 5000.0f}, 5.0f, 5.0f},
      {"short pipe, 20 x", {0.4f, 20.0f, 0.01f, 70.0f, 0.9f, 1.0f}, 20.0f, 5.0f},
      {"ten sub-reaches, 3 x, 1 min", {1.0f, 3000.0f, 0.001f, 70.0f, 1.5f, 0.0f}, 3.0f, 1.0f},
  };
  for (const Case& c : cases) {
    const float qps = full_pipe_discharge(c.data.d, c.data.k, std::max(c.data.slope, 0.0005f));
    const int npt = static_cast<int>(360.0f / c.dt) + 1;
    std::vector<float> qin(static_cast<std::size_t>(npt));
    for (int i = 0; i < npt; ++i) {
      const float time = static_cast<float>(i) * c.dt;
      const float rise = time <= 60.0f ? time / 60.0f : std::max(0.0f, (180.0f - time) / 120.0f);
      qin[static_cast<std::size_t>(i)] = qps * (0.05f + (c.load - 0.05f) * rise);
    }
    const auto volume = [&](const std::vector<float>& q) {
      double v = 0.0;
      for (std::size_t i = 1; i < q.size(); ++i)
        v += 30.0 * static_cast<double>(c.dt) * (static_cast<double>(q[i - 1]) + static_cast<double>(q[i]));
      return v;
    };
    const double in = volume(qin);
    const float peak_in = *std::max_element(qin.begin(), qin.end());
    const Routed r = route(qin, c.data, 1, c.dt);
    const double error = in - volume(r.qout) - static_cast<double>(r.result.vloss) - r.result.stored_change;
    EXPECT_LT(std::fabs(error), 5e-4 * in) << c.name << ": " << error << " m3 of " << in;
    for (float q : r.qout) {
      ASSERT_TRUE(std::isfinite(q)) << c.name;
      EXPECT_GE(q, 0.0f) << c.name;
      EXPECT_LE(q, peak_in) << c.name;
    }
  }
}

// A step under load is cut into as many sub-steps as the change of its flows
// asks for: a level that follows a slow inflow keeps to one or two, a sharp
// rise takes more, and none more than 16.
TEST(CondProp, LoadedStepsTakeTheSubStepsTheirChangeNeeds) {
  struct Case {
    const char* name;
    float rise;  // min from 5 % of the peak to the peak, then twice as long back
    float dt;    // min
    double least, most;  // sub-steps per loaded step
  };
  const Case cases[] = {
      {"slow storm, 1 min", 180.0f, 1.0f, 1.0, 2.5},
      {"sharp storm, 5 min", 10.0f, 5.0f, 12.0, 16.0},
  };
  const ConduitData pipe{0.6f, 250.0f, 0.003f, 70.0f, 1.1f, 0.0f};
  const float qps = full_pipe_discharge(pipe.d, pipe.k, pipe.slope);
  for (const Case& c : cases) {
    const int npt = static_cast<int>(720.0f / c.dt) + 1;
    std::vector<float> qin(static_cast<std::size_t>(npt));
    for (int i = 0; i < npt; ++i) {
      const float time = static_cast<float>(i) * c.dt;
      const float up =
          time <= c.rise ? time / c.rise : std::max(0.0f, 1.0f - (time - c.rise) / (2.0f * c.rise));
      qin[static_cast<std::size_t>(i)] = qps * (0.05f + 2.55f * up);
    }
    const Routed r = route(qin, pipe, 1, c.dt);
    ASSERT_GT(r.result.loaded_steps, 0) << c.name;
    const double per_step =
        static_cast<double>(r.result.sub_steps) / static_cast<double>(r.result.loaded_steps);
    EXPECT_GE(per_step, c.least) << c.name;
    EXPECT_LE(per_step, c.most) << c.name;
  }
}

// An outflow below 0.0001 m3/s is reported as 0, and what it carries stays
// with the conduit until the outflow rises again or the run ends: on the way
// down and up again, the trapezes of the inflow less those of the outflow are
// what the conduit holds more at the end, to the last rounding.
TEST(CondProp, OutflowsTooSmallToReportAreHeld) {
  struct Case {
    const char* name;
    float length;
    float dt;  // min
  };
  // Muskingum coefficients of either sign: C2 above 0 for the 1-minute step,
  // below 0 for the 5-minute one, whose recession swings about 0.
  const Case cases[] = {{"1 min", 900.0f, 1.0f}, {"5 min", 250.0f, 5.0f}};
  for (const Case& c : cases) {
    std::vector<float> qin;
    for (float q : {0.0f, 0.02f, 0.05f, 0.05f, 0.03f, 0.01f}) qin.push_back(q);
    qin.resize(40, 0.0f);
    for (float q : {0.00005f, 0.0003f, 0.001f, 0.0004f}) qin.push_back(q);
    qin.resize(80, 0.0f);
    const auto volume = [&](const std::vector<float>& q) {
      double v = 0.0;
      for (std::size_t i = 1; i < q.size(); ++i)
        v += 30.0 * static_cast<double>(c.dt) * (static_cast<double>(q[i - 1]) + static_cast<double>(q[i]));
      return v;
    };
    const double in = volume(qin);
    const Routed r = route(qin, {1.0f, c.length, 0.002f, 70.0f, 2.0f, 0.0f}, 1, c.dt);
    const double error = in - volume(r.qout) - r.result.stored_change;
    EXPECT_LT(std::fabs(error), 1e-6 * in) << c.name << ": " << error << " m3 of " << in;
    for (std::size_t i = 0; i < r.qout.size(); ++i)
      EXPECT_TRUE(r.qout[i] == 0.0f || r.qout[i] >= 0.0001f) << c.name << ", point " << i + 1;
  }
}

// A sub-reach whose outflow never rises above its first value hands nothing
// on: the next one routes the same inflow again. What such a sub-reach holds
// and spills is held and spilled again downstream and counts once: the
// trapezes of the inflow less those of the outflow are the loss plus what the
// conduit holds more at the end, and the loss stays below the inflow. A long
// flat conduit on a short run (the water not yet through, none out) and a
// surcharged start on a falling inflow (the outflow falling from its first
// value) show it.
TEST(CondProp, SubReachesThatHandNothingOnCountOnce) {
  struct Case {
    const char* name;
    std::vector<float> qin;
    ConduitData data;
    float dt;     // min
    bool dry;     // no outflow at all within the run
  };
  // 0 to 0.3 m3/s at 20 min, back to 0 at 60 min, every 2 min.
  const auto storm = [](float end) {
    std::vector<float> q;
    for (float time = 0.0f; time <= end; time += 2.0f)
      q.push_back(time <= 20.0f ? 0.015f * time : std::max(0.0f, 0.3f - 0.0075f * (time - 20.0f)));
    return q;
  };
  const Case cases[] = {
      {"flat, 3900 m, 30 min", storm(30.0f), {1.0f, 3900.0f, 0.0f, 60.0f, 0.0f, 0.0f}, 2.0f, true},
      {"flat, 3900 m, 90 min", storm(90.0f), {1.0f, 3900.0f, 0.0f, 60.0f, 0.0f, 0.0f}, 2.0f, false},
      // 600 m3 in, spilling from the start; three sub-reaches of 300 m.
      {"surcharged start, falling", {4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
       {0.8f, 900.0f, 0.003f, 80.0f, 0.9f, 2.0f}, 5.0f, false},
  };
  for (const Case& c : cases) {
    const auto volume = [&](const std::vector<float>& q) {
      double v = 0.0;
      for (std::size_t i = 1; i < q.size(); ++i)
        v += 30.0 * static_cast<double>(c.dt) * (static_cast<double>(q[i - 1]) + static_cast<double>(q[i]));
      return v;
    };
    const double in = volume(c.qin);
    const Routed r = route(c.qin, c.data, 1, c.dt);
    const double error = in - volume(r.qout) - static_cast<double>(r.result.vloss) - r.result.stored_change;
    EXPECT_LT(std::fabs(error), 1e-5 * in) << c.name << ": " << error << " m3 of " << in;
    EXPECT_LT(static_cast<double>(r.result.vloss), in) << c.name;
    EXPECT_EQ(volume(r.qout) == 0.0, c.dry) << c.name;
  }
}

TEST(CondProp, SizingBelowCapacityEqualsDiagnostic) {
  const std::vector<float> qin{0.1f, 0.3f, 0.6f, 0.9f, 0.7f, 0.5f, 0.3f, 0.1f, 0.1f};
  for (float length : {250.0f, 900.0f}) {
    const ConduitData data{1.0f, length, 0.002f, 70.0f, 2.0f, 0.0f};
    const Routed diagnostic = route(qin, data, 1);
    const Routed sizing = route(qin, data, 2);
    EXPECT_EQ(sizing.qout, diagnostic.qout);
    EXPECT_EQ(sizing.result.dreq, 1.0f);
    EXPECT_EQ(diagnostic.result.dreq, 1.0f);
    EXPECT_EQ(sizing.result.vloss, diagnostic.result.vloss);
  }
}

TEST(CondProp, WorkArrayHoldsTheInputOfTheLastSubReach) {
  std::vector<float> qin{0.1f, 0.4f, 0.8f, 0.5f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
  std::vector<float> qout(qin.size());
  ConduitData data{1.0f, 600.0f, 0.002f, 70.0f, 2.0f, 0.0f};
  ConduitState none;
  cond_prop(qin, qout, 5.0f, data, 1, none);
  // Route the two halves one after the other: the second gets what the work
  // array holds, and gives the same outflow.
  std::vector<float> first_in{0.1f, 0.4f, 0.8f, 0.5f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
  std::vector<float> first_out(first_in.size());
  ConduitData half{1.0f, 300.0f, 0.002f, 70.0f, 2.0f, 0.0f};
  cond_prop(first_in, first_out, 5.0f, half, 1, none);
  EXPECT_EQ(qin, first_out);
}

TEST(CondProp, SavesAndRestartsOneOutflowPerSubReach) {
  std::vector<float> qin{0.2f, 0.8f, 1.4f, 2.0f, 2.6f, 2.1f, 1.6f, 1.1f, 0.6f, 0.2f};
  std::vector<float> qout(qin.size());
  ConduitData data{1.0f, 900.0f, 0.002f, 70.0f, 3.0f, 20.0f};
  ConduitState save;
  save.save_point = 4;
  cond_prop(qin, qout, 5.0f, data, 1, save);
  ASSERT_EQ(save.saved.size(), 3u);
  EXPECT_EQ(save.saved[2], qout[3]);  // the last sub-reach's outflow at point 4

  // A restart starts each sub-reach from its saved outflow.
  std::vector<float> steady(6, 0.5f);
  std::vector<float> out(steady.size());
  ConduitData again{1.0f, 900.0f, 0.002f, 70.0f, 3.0f, 20.0f};
  const std::vector<float> states{0.3f, 0.35f, 0.4f};
  ConduitState restart;
  restart.restart = &states;
  cond_prop(steady, out, 5.0f, again, 1, restart);
  EXPECT_EQ(out[0], 0.4f);
}

// A conduit restarted from the outflows saved during a storm holds at its
// start what they fill above its base flow, by its own storage law (its
// reference discharge is the restarted run's): back to its base flow, it has
// let out just that beyond its inflow.
TEST(CondProp, ARestartedConduitLetsOutWhatItHeldAtItsStart) {
  std::vector<float> qin{0.2f, 0.8f, 1.4f, 2.0f, 2.6f, 2.1f, 1.6f, 1.1f, 0.6f, 0.2f};
  std::vector<float> qout(qin.size());
  ConduitData data{1.0f, 900.0f, 0.002f, 70.0f, 3.0f, 20.0f};
  ConduitState save;
  save.save_point = 5;
  EXPECT_EQ(cond_prop(qin, qout, 5.0f, data, 1, save).held_at_start, 0.0);

  std::vector<float> rest{2.6f, 2.1f, 1.6f, 1.1f, 0.6f};
  rest.resize(30, 0.2f);
  const std::vector<float> inflow = rest;
  std::vector<float> out(rest.size());
  ConduitData again{1.0f, 900.0f, 0.002f, 70.0f, 3.0f, 20.0f};
  ConduitState restart;
  restart.restart = &save.saved;
  restart.base_flow = 0.2f;
  const ConduitResult r = cond_prop(rest, out, 5.0f, again, 1, restart);
  double let_out = 0.0;  // m3, the outflow's trapezes beyond the inflow's
  for (std::size_t i = 1; i < out.size(); ++i)
    let_out += 150.0 * static_cast<double>(out[i - 1] + out[i] - inflow[i - 1] - inflow[i]);
  EXPECT_GT(r.held_at_start, 0.0);
  EXPECT_NEAR(r.held_at_start, let_out, 0.01 * r.held_at_start);
  EXPECT_NEAR(r.held_at_start + r.stored_change, 0.0, 0.01 * r.held_at_start);
}

TEST(SecClosed, EquivalentDiameterOfThePaddedTable) {
  struct Case {
    const char* name;
    SectionTable table;
    double deq, area, perimeter;
  };
  // From reference_values.py: 1.5483 (A (A/P)^0.66)^0.375 over the padded table.
  const Case cases[] = {
      {"rectangle 1.2 x 1.5 in 4 points",
       {{0.0f, 0.0f, 1.5f, 1.5f}, {0.0f, 1.2f, 1.2f, 0.0f}}, 1.470601, 1.8, 5.4},
      {"egg-shaped 6 points",
       {{0.0f, 0.2f, 0.6f, 1.0f, 1.3f, 1.5f}, {0.3f, 0.7f, 1.0f, 0.9f, 0.5f, 0.0f}},
       1.160677, 1.08, 3.887734},
  };
  for (Case c : cases) {
    const ClosedSection s = sec_closed(c.table);
    expect_close(s.deq, c.deq, c.name);
    expect_close(s.area, c.area, c.name);
    expect_close(s.perimeter, c.perimeter, c.name);
  }
  // The caller's table comes back padded.
  SectionTable four{{0.0f, 0.0f, 1.5f, 1.5f}, {0.0f, 1.2f, 1.2f, 0.0f}};
  sec_closed(four);
  for (std::size_t j = 4; j < 10; ++j) {
    EXPECT_EQ(four.h[j], 1.5f);
    EXPECT_EQ(four.b[j], 0.0f);
  }
  // An empty section gives no diameter rather than 0/0.
  SectionTable empty{};
  const ClosedSection none = sec_closed(empty);
  EXPECT_EQ(none.deq, 0.0f);
  EXPECT_EQ(none.area, 0.0f);
}

} // namespace
} // namespace ombreval::routing
