// Routing along a flow path and hydrograph statistics. Expected values come
// from reference_values.py ("reach routing"), which computes the equivalent
// values and runs the sub-reach scheme in double precision, or by hand.

#include "reach_routing.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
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
