// Routing along a flow path and hydrograph statistics. Expected values come
// from reference_values.py ("reach routing"), which computes the equivalent
// values and runs the sub-reach scheme in double precision, or by hand.

#include "reach_routing.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace ombreval::runoff::hydrology {
namespace {

using testing_support::expect_series;
using testing_support::near_rel;

FlowPath two_reaches() {
  FlowPathSums sums;
  sums.add_reach(0.8f, 400.0f, 0.01f);
  sums.add_reach(1.5f, 300.0f, 0.004f);
  return equivalent_path(sums);
}

TEST(FlowPath, EquivalentSlopeAndValue) {
  const auto p = two_reaches();
  EXPECT_EQ(p.lp, 700.0f);
  EXPECT_TRUE(near_rel(p.ieq, 0.0064096416144362005));
  EXPECT_TRUE(near_rel(p.ceq, 1.030768767381251));
  const auto none = equivalent_path({});
  EXPECT_EQ(none.ieq, 0.0001f);
  EXPECT_EQ(none.ceq, 0.0f);
  // Reaches without data: no length adds nothing; a slope or value of 0 gives
  // an equivalent of 0, which the routing raises to its floor; never NaN.
  FlowPathSums empty;
  empty.add_reach(0.0f, 0.0f, 0.0f);
  EXPECT_EQ(equivalent_path(empty).lp, 0.0f);
  FlowPathSums flat;
  flat.add_reach(0.0f, 100.0f, 0.0f);
  const auto f = equivalent_path(flat);
  EXPECT_EQ(f.ieq, 0.0f);
  EXPECT_EQ(f.ceq, 0.0f);
}

TEST(FlowPath, SubReachesOfAboutThreeHundredMetres) {
  EXPECT_EQ(sub_reach_count(1000.0f), 3);
  EXPECT_EQ(sub_reach_count(250.0f), 1);
  EXPECT_EQ(sub_reach_count(0.0f), 1);
  EXPECT_EQ(sub_reach_count(30300.0f), 101);
}

TEST(ReachRouting, HydrographRoutedThroughTwoSubReaches) {
  auto path = two_reaches();
  std::vector<float> q{0.0f, 0.1f, 0.4f, 0.9f, 0.6f, 0.3f, 0.1f, 0.0f, 0.0f, 0.0f};
  StateRecord saved;
  propagate_reach_chain(path, 300.0f, q, {nullptr, &saved, 5});
  expect_series(q, {0.0, 0.02561815855219055, 0.14012054497372295, 0.4042830422168865,
                    0.5941784044876302, 0.5504960800538115, 0.37282767831494, 0.19384585436352758,
                    0.07909671733902218, 0.027242945449189336});
  EXPECT_FLOAT_EQ(saved.slot(102), q[4]);
  EXPECT_GT(saved.slot(101), 0.0f);
  EXPECT_EQ(saved.slot(103), 0.0f);
}

TEST(ReachRouting, NoPathGetsItsFloors) {
  FlowPath path;  // Lp 0, Ceq 0, Ieq 0
  std::vector<float> q{0.0f, 1.0f, 0.0f};
  propagate_reach_chain(path, 60.0f, q, {});
  EXPECT_EQ(path.lp, 0.1f);
  EXPECT_EQ(path.ceq, 0.01f);
  EXPECT_EQ(path.ieq, 0.0005f);
  // By hand: V = 40 sqrt(0.0005) 0.01^0.33, a = 1.1 V 60, and the first rise
  // passes as (a - 0.1) / (a + 0.1) of itself.
  const double v = 40.0 * std::sqrt(0.0005) * std::pow(0.01, 0.33);
  const double a = 1.1 * v * 60.0;
  EXPECT_TRUE(near_rel(q[1], (a - 0.1) / (a + 0.1)));
}

// A path of 1200.67 m at a slope of 0.005 and a value of 1: V = 2.83 m/s,
// whose water takes 96.5 s through each of its 4 sub-reaches of 300.17 m.
// A shorter step cuts it into sub-reaches the water runs through in a step,
// at a weight c1 of 0 or above; a rise of the inflow then drives no outflow
// below 0, and what leaves and what the sub-reaches hold is what came in.
struct CutCase {
  float dt;  // s
  int r;
};

TEST(ReachRouting, AStepShorterThanASubReachTakesCutsThePathAndKeepsTheWater) {
  for (const CutCase c : {CutCase{15.0f, 26}, {30.0f, 13}, {60.0f, 7}, {96.0f, 5}, {97.0f, 4},
                          {120.0f, 4}}) {
    SCOPED_TRACE(c.dt);
    FlowPath path{1200.67f, 0.005f, 1.0f};
    const ReachScheme s = reach_scheme(path, c.dt);
    EXPECT_EQ(s.r, c.r);
    EXPECT_FLOAT_EQ(s.dl, 1200.67f / static_cast<float>(c.r));
    EXPECT_GE(s.c1, 0.0f);
    EXPECT_LE(s.dl, s.a);
    EXPECT_NEAR(s.crossing, 300.1675 / (1.1 * 40.0 * std::sqrt(0.005)), 1.0e-3);

    // A sharp rise to 2 m3/s held for 10 min, then dry for 2 hours.
    const auto steps = static_cast<std::size_t>(7800.0f / c.dt);
    std::vector<float> q(steps + 1, 0.0f);
    for (std::size_t j = 1; static_cast<float>(j) * c.dt <= 600.0f; ++j) q[j] = 2.0f;
    const auto in = static_cast<double>(hyd_stats(q, c.dt).volume);
    const double held = propagate_reach_chain(path, c.dt, q, {});
    EXPECT_NEAR(static_cast<double>(hyd_stats(q, c.dt).volume) + held, in, 1.0e-4 * in);
    EXPECT_LE(*std::max_element(q.begin(), q.end()), 2.0f);
  }
}

// What the sub-reaches hold by the storage law behind the scheme (m3), their
// outflows `w` (inflow `in` at the head) at the step dt (s).
double path_storage(FlowPath path, float dt, float in, std::span<const float> w) {
  const ReachScheme s = reach_scheme(path, dt);
  const double step = static_cast<double>(dt);
  const double k = step * static_cast<double>(s.dl) / static_cast<double>(s.a);
  double held = 0.0;
  double inflow = static_cast<double>(in);
  for (const float o : w) {
    held += (k - 0.5 * step) * inflow + (k + 0.5 * step) * static_cast<double>(o);
    inflow = static_cast<double>(o);
  }
  return held;
}

// A small catchment's hydrograph (a peak of 0.0008 m3/s) on a path of 3,000
// m at a slope of 0.0005: a sub-reach whose outflow would be below the floor
// of 0.0001 m3/s lets nothing out and keeps the water, which leaves later or
// counts as held at the end: what leaves and what the path holds is what
// came in, at every step (131 sub-reaches at 15 s, 3 at 300 s).
TEST(ReachRouting, TheFloorKeepsWhatItHoldsBack) {
  for (const float dt : {15.0f, 60.0f, 300.0f}) {
    SCOPED_TRACE(dt);
    FlowPath path{3000.0f, 0.0005f, 3.8f};
    const auto npt = static_cast<std::size_t>(36000.0f / dt) + 1;
    std::vector<float> q(npt, 0.0f);
    for (std::size_t j = 0; j < npt; ++j)
      q[j] = 0.0008f * std::max(0.0f, 1.0f - std::fabs(static_cast<float>(j) * dt - 1800.0f) / 1800.0f);
    const auto volume = [&](const std::vector<float>& v) {
      double sum = 0.0;
      for (std::size_t j = 1; j < npt; ++j)
        sum += 0.5 * static_cast<double>(dt) * (static_cast<double>(v[j - 1]) + static_cast<double>(v[j]));
      return sum;
    };
    const double in = volume(q);
    const double held = propagate_reach_chain(path, dt, q, {});
    const double out = volume(q);
    EXPECT_NEAR(out + held, in, 1.0e-5 * in);
    EXPECT_GT(out, 0.5 * in);
  }
}

// A state saved at one step, whose cut was another, taken up at the step of
// the restart: the discharge along the path read at the run's sub-reaches
// holds the water the saved ones held (each by its own step's law), the
// outlet's discharge kept where the run has inner sub-reaches; at the
// saving run's cut, or from a record that does not say its cut, the
// outflows are taken sub-reach by sub-reach.
TEST(ReachRouting, AStateSavedAtAnotherStepIsCarriedOntoTheRunsCutWithItsWater) {
  const FlowPath path{1200.67f, 0.005f, 1.0f};
  // A rise and a fall routed at 0.5 min (13 sub-reaches), saved at point 40 (19.5 min).
  std::vector<float> q(80, 0.0f);
  for (std::size_t j = 0; j < q.size(); ++j)
    q[j] = 2.0f * std::max(0.0f, 1.0f - std::fabs(static_cast<float>(j) - 30.0f) / 30.0f);
  const float inflow = q[39];
  StateRecord saved;
  FlowPath routed = path;
  propagate_reach_chain(routed, 30.0f, q, {nullptr, &saved, 40});
  EXPECT_EQ(saved.slot(StateRecord::saved_sub_reaches_slot), 13.0f);
  saved.slot(StateRecord::saved_step_slot) = 0.5f;
  const std::vector<float> outflows(&saved.values[100], &saved.values[113]);
  const double held = path_storage(path, 30.0f, inflow, outflows);
  ASSERT_GT(held, 100.0);
  for (const CutCase c : {CutCase{15.0f, 26}, {60.0f, 7}, {120.0f, 4}, {300.0f, 4}, {600.0f, 4}}) {
    SCOPED_TRACE(c.dt);
    FlowPath at_step = path;
    const ReachScheme s = reach_scheme(at_step, c.dt);
    ASSERT_EQ(s.r, c.r);
    const auto w = restart_outflows(s, c.dt, inflow, {&saved, nullptr, 0});
    ASSERT_EQ(w.size(), static_cast<std::size_t>(c.r));
    EXPECT_NEAR(path_storage(path, c.dt, inflow, w), held, 1.0e-5 * held);
    EXPECT_FLOAT_EQ(w.back(), outflows.back());
    for (const float o : w) EXPECT_GE(o, 0.0f);
  }
  FlowPath at_save = path;
  EXPECT_EQ(restart_outflows(reach_scheme(at_save, 30.0f), 30.0f, inflow, {&saved, nullptr, 0}), outflows);
  StateRecord unsaid = saved;
  unsaid.slot(StateRecord::saved_sub_reaches_slot) = 0.0f;
  unsaid.slot(StateRecord::saved_step_slot) = 0.0f;
  FlowPath at_two = path;
  EXPECT_EQ(restart_outflows(reach_scheme(at_two, 120.0f), 120.0f, inflow, {&unsaid, nullptr, 0}),
            std::vector<float>(outflows.begin(), outflows.begin() + 4));
}

TEST(ReachRouting, TheStepAtWhichAPathFitsTheSavedState) {
  // 20 km at a slope of 0.00015, a value of 8.5: V = 0.99 m/s, 131 m in a
  // step of 2 min, 153 sub-reaches; at most 100 from 3.06 min.
  const FlowPath flat{20000.0f, 0.00015f, 8.5f};
  FlowPath path = flat;
  EXPECT_EQ(reach_scheme(path, 120.0f).r, 153);
  EXPECT_EQ(step_for_sub_reaches(flat, 100), 3.06);
  EXPECT_LE(reach_scheme(path, 3.06f * 60.0f).r, 100);
  EXPECT_GT(reach_scheme(path, 3.05f * 60.0f).r, 100);
  // A path whose sub-reaches of 300 m are more than 100 fits at no step.
  EXPECT_EQ(step_for_sub_reaches({40000.0f, 0.01f, 8.5f}, 100), std::nullopt);
  // One that fits at any step: the shortest step a scenario gives.
  EXPECT_EQ(step_for_sub_reaches({250.0f, 0.01f, 8.5f}, 100), 0.01);
}

TEST(HydStats, FirstLargestValueAndTrapezoidVolume) {
  const std::vector<float> x{1.0f, 3.0f, 2.0f, 3.0f, 0.0f};
  const auto s = hyd_stats(x, 60.0f);
  EXPECT_EQ(s.maximum, 3.0f);
  EXPECT_EQ(s.time_of_maximum, 60.0f);
  EXPECT_EQ(s.volume, (2.0f + 2.5f + 2.5f + 1.5f) * 60.0f);
}

TEST(StateSlots, OverlappingSlotsAreRefusedForTheCatchment) {
  // Socose with Tc 20 min: n = 60 at dt 60 s fits (slots 11..70), n = 90 at
  // dt 40 s fits (11..100), n = 92 at dt 39 s runs into slot 101.
  EXPECT_TRUE(state_slot_faults("BV1", 5, 20.0f, 60.0f, 700.0f).empty());
  EXPECT_TRUE(state_slot_faults("BV1", 5, 20.0f, 40.0f, 700.0f).empty());
  EXPECT_EQ(state_slot_faults("BV1", 5, 20.0f, 39.0f, 700.0f).size(), 4u);
  // The reservoir uses slot 11 only; a path of 101 sub-reaches overflows.
  EXPECT_TRUE(state_slot_faults("BV1", 4, 20.0f, 39.0f, 700.0f).empty());
  EXPECT_TRUE(state_slot_faults("BV1", 4, 20.0f, 60.0f, 30000.0f).empty());
  EXPECT_EQ(state_slot_faults("BV1", 4, 20.0f, 60.0f, 30300.0f).front(),
            " ** erreur de donnees pour le bv BV1              **");
}

} // namespace
} // namespace ombreval::runoff::hydrology
