// Production models and evapotranspiration. Expected values come from
// reference_values.py ("production"), which runs each model's formulas in
// double precision: gross rain pb below, dt 300 s, start on 20 May at 06:30.
// A state saved at step 10 holds the stores as step 10 finds them: a run
// restarted from it begins with step 10 and takes that step's rain itself.

#include "hydrology_fault.h"
#include "production.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ombreval::runoff::hydrology {
namespace {

using testing_support::expect_series;
using testing_support::near_rel;

const std::vector<float> gross{0.0f, 2e-6f, 1e-5f, 2.5e-5f, 1.5e-5f, 5e-6f, 0.0f, 0.0f, 3e-6f, 0.0f};
constexpr float step_seconds = 300.0f;

NetRainInput input(int code, float p1, float p2, float p3, float ci = 0.6f) {
  NetRainInput in;
  in.ci = ci;
  in.model = {code, p1, p2, p3};
  in.dt = step_seconds;
  in.start_date_known = true;
  in.start_day = start_day_of_year(5, 20, 6, 30);
  return in;
}

TEST(Evapotranspiration, StartDayAndTableLookup) {
  // The time of day is a fraction of the day: 06:30 adds 6/24 + 30/1440.
  EXPECT_TRUE(near_rel(start_day_of_year(5, 20, 6, 30), 142.27083333333334));
  const auto d = etp_days();
  const auto v = etp_values();
  EXPECT_TRUE(near_rel(etp_lookup(d, v, 142.27083f, 0.0f), 3.2408163265306125));
  EXPECT_TRUE(near_rel(etp_lookup(d, v, 100.0f, 0.0f), 2.04375));
  // Day 400 is day 35 of the next year.
  EXPECT_TRUE(near_rel(etp_lookup(d, v, 390.0f, 10.0f), 0.4642857142857143));
  EXPECT_TRUE(near_rel(etp_lookup(d, v, 364.9f, 0.0f), 0.4));
}

TEST(Production, ConstantCoefficientScalesTheGrossRain) {
  auto pb = gross;
  const auto pn = net_rain(input(1, 0.5f, 0.0f, 0.0f), pb, {});
  for (std::size_t j = 0; j < gross.size(); ++j) EXPECT_FLOAT_EQ(pn[j], 0.5f * gross[j]);
}

TEST(Production, HornerLosesLessAsItsStoreFills) {
  auto pb = gross;
  StateRecord saved;
  const auto pn = net_rain(input(2, 0.3f, 0.2f, 0.0f), pb, {nullptr, &saved, 10});
  expect_series(pn, {0.0, 8.399999999999999e-07, 4.2597352935568844e-06, 1.1336012409555206e-05,
                     7.472582739473536e-06, 2.561995109799007e-06, 0.0, 0.0,
                     1.5467554397713404e-06, 0.0});
  EXPECT_TRUE(near_rel(saved.slot(1), 0.003901436828185052));
}

TEST(Production, HoltanInfiltratesUpToItsCapacity) {
  auto pb = gross;
  StateRecord saved;
  const auto pn = net_rain(input(3, 2.0f, 30.0f, 20.0f), pb, {nullptr, &saved, 10});
  expect_series(pn, {0.0, 0.0, 1.2765637804072544e-06, 1.70601244952687e-05,
                     7.805037732682315e-06, 0.0, 0.0, 0.0, 0.0, 0.0});
  EXPECT_TRUE(near_rel(saved.slot(1), 0.010048483569024857));
}

TEST(Production, HoltanWithAFullStoreInfiltratesItsFinalCapacity) {
  // By hand: a full store (L = p3) leaves only p1 = 36 mm/h = 1.0008e-5 m/s
  // with the engine's factor 2.78e-7.
  StateRecord full;
  full.slot(1) = 0.020f;
  auto in = input(3, 36.0f, 30.0f, 20.0f);
  in.start_date_known = false;
  std::vector<float> pb{3.0e-5f};
  const auto pn = net_rain(in, pb, {&full, nullptr, 0});
  EXPECT_TRUE(near_rel(pn[0], 3.0e-5 - 36.0 * 0.000000278));
}

TEST(Production, ScsFromEmptyStores) {
  auto pb = gross;
  StateRecord saved;
  const auto pn = net_rain(input(4, 40.0f, 2.0f, 1.0f), pb, {nullptr, &saved, 10});
  expect_series(pn, {0.0, 0.0, 0.0, 1.4916055156630554e-08, 1.4891277004522635e-06,
                     1.3086272511317946e-06, 8.796258406042936e-08, 8.780987124088001e-08,
                     8.967447963104186e-07, 9.111354656688261e-08},
                1e-4, 1e-15);
  // The gross rain becomes the overflow of the first store.
  expect_series(pb, {0.0, 0.0, 8.591647770219198e-06, 2.496249055177627e-05,
                     1.4962490551776268e-05, 4.962490551776266e-06, 0.0, 0.0,
                     2.887471655328798e-06, 0.0});
  EXPECT_TRUE(near_rel(saved.slot(1), 0.015744420846757316));
  EXPECT_TRUE(near_rel(saved.slot(2), 0.001));
}

TEST(Production, ScsRestartsFromTheStoresItSaved) {
  StateRecord state;
  state.slot(1) = 0.004f;   // S2
  state.slot(2) = 0.0002f;  // S1
  auto pb = gross;
  StateRecord saved;
  const auto pn = net_rain(input(4, 40.0f, 2.0f, 1.0f), pb, {&state, &saved, 10});
  expect_series(pn, {2.3148148148148148e-08, 2.31079603909465e-08, 2.306784240415666e-08,
                     3.903613606085453e-08, 3.839654345619905e-06, 1.8313817960067942e-06,
                     1.0705245442481503e-07, 1.0686659946921638e-07, 1.1778740944723672e-06,
                     1.0964911849940251e-07});
  EXPECT_TRUE(near_rel(saved.slot(1), 0.018947367676696754));
}

TEST(Production, ARunRestartedFromItsSavedStoresGoesOnAsTheWholeRun) {
  // Saved at step 4, restarted there: the restarted run's step 1 is step 4.
  const struct {
    const char* name;
    NetRainInput in;
  } rows[] = {{"Horner", input(2, 0.3f, 0.2f, 0.0f)},
              {"Holtan", input(3, 2.0f, 30.0f, 20.0f)},
              {"SCS", input(4, 40.0f, 2.0f, 1.0f)}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto pb = gross;
    StateRecord saved;
    const auto whole = net_rain(row.in, pb, {nullptr, &saved, 4});
    std::vector<float> rest(gross.begin() + 3, gross.end());
    const auto again = net_rain(row.in, rest, {&saved, nullptr, 0});
    ASSERT_EQ(again.size(), whole.size() - 3);
    for (std::size_t j = 0; j < again.size(); ++j)
      EXPECT_FLOAT_EQ(again[j], whole[j + 3]) << "step " << j + 4;
  }
}

TEST(Production, ScsWithNoRetentionPassesTheOverflowOnceItsStoreHoldsWater) {
  // By hand: p1 = 0 gives c = 1 as soon as S2 > 0; p2 = 0 gives no base flow;
  // p3 = 0 lets all rain overflow. Step 1 fills S2 with nothing (c = 0 while
  // S2 = 0, all of u is stored); from step 2 on, Pn = u.
  auto in = input(4, 0.0f, 0.0f, 0.0f);
  std::vector<float> pb{1.0e-5f, 1.0e-5f, 1.0e-5f};
  in.start_day = 0.0f;  // 0.4 mm/day of evapotranspiration
  const double e = 0.4 / 86400000.0;
  const auto pn = net_rain(in, pb, {});
  EXPECT_EQ(pn[0], 0.0f);
  EXPECT_TRUE(near_rel(pn[1], 1.0e-5 - e));
  EXPECT_TRUE(near_rel(pn[2], 1.0e-5 - e));
}

TEST(Production, ModelsThatCannotRunAreDataErrorsNamingTheCatchment) {
  struct Case {
    Production p;
    bool refused;
  };
  const Case cases[] = {
      {{1, 0.8f, 0.0f, 0.0f}, false}, {{2, 0.3f, 0.2f, 0.0f}, false},
      {{3, 2.0f, 30.0f, 20.0f}, false}, {{4, 40.0f, 2.0f, 1.0f}, false},
      {{4, 40.0f, 0.0f, 0.0f}, false},  // no base flow, no first store
      {{0, 0.0f, 0.0f, 0.0f}, true},    {{5, 0.5f, 0.0f, 0.0f}, true},
      {{3, 2.0f, 30.0f, 0.0f}, true},   // Holtan store of no capacity
      {{4, -1.0f, 2.0f, 1.0f}, true},   {{4, 40.0f, 2.0f, -1.0f}, true},
  };
  for (const auto& c : cases) {
    const auto lines = production_faults("BV_NORD", c.p);
    if (!c.refused) {
      EXPECT_TRUE(lines.empty()) << c.p.code;
      continue;
    }
    ASSERT_EQ(lines.size(), 3u) << c.p.code;
    EXPECT_EQ(lines[0], " ** erreur de donnees pour le bv BV_NORD          **");
  }
}

} // namespace
} // namespace ombreval::runoff::hydrology
