// Transfer functions. Expected values come from reference_values.py
// ("transfer"), which evaluates the formulas and runs the reservoir and the
// unit hydrograph in double precision, or by hand where a comment says so.

#include "hydrology_fault.h"
#include "test_support.h"
#include "transfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ombreval::runoff::hydrology {
namespace {

using testing_support::expect_series;
using testing_support::near_rel;

TEST(LagFormulas, DesbordesGiandottiPassini) {
  // A 12 ha, L 450 m, m 0.015, C 0.45.
  float hp = 25.0f;
  float tp = 30.0f;
  EXPECT_TRUE(near_rel(f_desbordes(12.0f, 450.0f, 0.015f, 0.45f, hp, tp, 1), 13.790819239168956));
  EXPECT_TRUE(near_rel(f_desbordes(12.0f, 450.0f, 0.015f, 0.45f, hp, tp, 2), 13.71418279305611));
  EXPECT_TRUE(near_rel(f_desbordes(12.0f, 450.0f, 0.015f, 0.45f, hp, tp, 3), 7.843160901449484));
  // An HP of 0 counts as 1 mm, and the caller sees it changed.
  hp = 0.0f;
  EXPECT_TRUE(near_rel(f_desbordes(12.0f, 450.0f, 0.015f, 0.45f, hp, tp, 1), 17.27610626309429));
  EXPECT_EQ(hp, 1.0f);
  EXPECT_TRUE(near_rel(k_giandotti(12.0f, 450.0f, 0.015f), 59.48557158514987));
  EXPECT_TRUE(near_rel(k_passini(12.0f, 450.0f, 0.015f), 19.488227772825233));
  try {
    f_desbordes(12.0f, 450.0f, 0.015f, 0.45f, hp, tp, 4);
    FAIL();
  } catch (const HydrologyFault& f) {
    EXPECT_EQ(f.lines(), (std::vector<std::string>{" erreur ds p. f_desbordes ",
                                                   "mauvaise selection de la formule desbordes"}));
    EXPECT_EQ(f.report(), HydrologyFault::Report::console_and_log);
  }
}

TEST(IntenseRain, DepthIsTheLargestSumOfBothEndsOverMoreThanHalfAnHour) {
  // By hand: a uniform 1e-5 m/s with 5-minute steps: 7 steps (2100 s) per
  // window, each adding 2e-5 * 300 m: HP = 2 * 1e-5 * 2100 * 1000 = 42 mm.
  const std::vector<float> uniform(20, 1.0e-5f);
  const auto r = intense_rain_depth(uniform, 300.0f);
  EXPECT_EQ(r.tp, 30.0f);
  EXPECT_TRUE(near_rel(r.hp, 42.0));
  // reference_values.py "HP ramp dt 300": a rising ramp then a dry end.
  std::vector<float> ramp;
  for (int k = 0; k < 12; ++k) ramp.push_back(1.0e-6f * static_cast<float>(k));
  ramp.insert(ramp.end(), 3, 0.0f);
  EXPECT_TRUE(near_rel(intense_rain_depth(ramp, 300.0f).hp, 32.1));
  // Exactly the depth of each window summed on its own from its start, on
  // series short and long, with steps that do and do not divide 30 minutes.
  unsigned seed = 3;
  for (const std::size_t npt : {std::size_t{2}, std::size_t{9}, std::size_t{40}, std::size_t{2000}})
    for (const float dt : {60.0f, 70.0f, 300.0f, 1900.0f}) {
      std::vector<float> pb(npt);
      for (auto& v : pb) {
        seed = seed * 1103515245u + 12345u;
        v = 1.0e-5f * static_cast<float>((seed >> 8) % 1000u) / 999.0f;
      }
      float want = 0.0f;
      for (std::size_t i = 0; i + 1 < npt; ++i) {
        float h = 0.0f;
        float time = 0.0f;
        for (std::size_t k = i; k + 1 < npt; ++k) {
          time += dt;
          h += (pb[k] + pb[k + 1]) * dt;
          if (time > 1800.0f) break;
        }
        if (h * 1000.0f > want) want = h * 1000.0f;
      }
      EXPECT_EQ(intense_rain_depth(pb, dt).hp, want) << npt << " " << dt;
    }
}

TransferInput reservoir_input(int code, float k) {
  TransferInput in;
  in.name = "BV1";
  in.area = 1.0f;
  in.length = 450.0f;
  in.slope = 0.015f;
  in.rc = 0.45f;
  in.code = code;
  in.k = k;
  in.dt = 60.0f;
  in.rain = {30.0f, 25.0f};
  return in;
}

TEST(LinearReservoir, ResponseToABlockOfRain) {
  // K 10 min, dt 60 s, 1 ha, 2e-5 m/s during the first 15 steps.
  // reference_values.py "reservoir" at steps 2, 6, 15, 16, 21, 40.
  std::vector<float> pn(40, 0.0f);
  for (int j = 0; j < 15; ++j) pn[static_cast<std::size_t>(j)] = 2.0e-5f;
  StateRecord saved;
  const auto r = catchment_transfer(reservoir_input(4, 10.0f), pn, {nullptr, &saved, 21});
  EXPECT_EQ(r.lag, 10.0f);
  EXPECT_EQ(r.q[0], 0.0f);
  const std::size_t at[] = {1, 5, 14, 15, 20, 39};
  const double expected[] = {0.01904761904761905, 0.07874447767085095, 0.1507381993141974,
                             0.1459059898557024,  0.08845953505452361, 0.013209806941391148};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_TRUE(near_rel(r.q[at[k]], expected[k])) << at[k];
  // Close to the continuous reservoir 0.2 (1 - exp(-t/K)): 0.1507 at 14 min.
  EXPECT_TRUE(near_rel(r.q[14], 0.15068060721167872, 2e-3));
  // The net rain became the inflow in m3/s.
  EXPECT_FLOAT_EQ(pn[0], 0.2f);
  EXPECT_FLOAT_EQ(saved.slot(11), r.q[20]);
}

TEST(LinearReservoir, ConstantRainTendsToRainTimesArea) {
  std::vector<float> pn(400, 3.0e-6f);
  const auto r = catchment_transfer(reservoir_input(4, 10.0f), pn, {});
  EXPECT_TRUE(near_rel(r.q.back(), 3.0e-6 * 10000.0, 1e-4));
}

TEST(LinearReservoir, RestartStartsFromTheSavedOutflowAndSmallFlowsAreZero) {
  StateRecord state;
  state.slot(11) = 0.5f;
  std::vector<float> pn(200, 0.0f);
  const auto r = catchment_transfer(reservoir_input(4, 10.0f), pn, {&state, nullptr, 0});
  EXPECT_EQ(r.q[0], 0.5f);
  // By hand: c3 = 1140/1260; the recession 0.5 c3^(j-1) stays until below 1e-4.
  const double c3 = 1140.0 / 1260.0;
  EXPECT_TRUE(near_rel(r.q[10], 0.5 * std::pow(c3, 10)));
  EXPECT_EQ(r.q.back(), 0.0f);
}

// A net rain whose inflow rises and falls slowly around the floor of 0.0001
// m3/s (0.1 ha at a tenth of a 10-minute storm of 30 mm/h, a lag of 25 min):
// the reservoir lets nothing out while its discharge would be below the
// floor, and keeps that water; what leaves and what it holds at the end is
// the net rain, at every step, and it is let out once the discharge grows
// again (or by the next point where a restart takes the state up).
TEST(LinearReservoir, TheFloorKeepsWhatItHoldsBack) {
  for (const float dt : {15.0f, 60.0f, 300.0f}) {
    SCOPED_TRACE(dt);
    const auto npt = static_cast<std::size_t>(36000.0f / dt) + 1;
    std::vector<float> pn(npt, 0.0f);
    for (std::size_t j = 0; j < npt; ++j) {
      const float t = static_cast<float>(j) * dt;
      // A triangle from 0 to 8.3e-7 m/s at 20 min and back to 0 at 40 min.
      pn[j] = 8.3e-7f * std::max(0.0f, 1.0f - std::fabs(t - 1200.0f) / 1200.0f);
    }
    auto in = reservoir_input(4, 25.0f);
    in.area = 0.1f;
    in.dt = dt;
    StateRecord saved;
    const auto r = catchment_transfer(in, pn, {nullptr, &saved, 2});
    double carried = 0.0;
    for (std::size_t j = 1; j < npt; ++j)
      carried += 0.5 * static_cast<double>(dt) * (static_cast<double>(r.q[j - 1]) + static_cast<double>(r.q[j]));
    EXPECT_TRUE(near_rel(carried + r.stored_change, r.net_rain_volume, 1e-5));
    EXPECT_GT(carried, 0.5 * r.net_rain_volume);
    // Saved while held back: the state is what the store gives, not the 0 written.
    EXPECT_EQ(r.q[1], 0.0f);
    EXPECT_GT(saved.slot(11), 0.0f);
  }
}

// Rain held over its steps (radar images, each the rain of the 5 minutes that begin at its
// point): each step's rain enters whole, the first one's from the first point on; the
// hydrograph and what the reservoir still holds carry the rain the run states, every step
// added. By hand: K 10 min, dt 300 s, c1 = 0.2, c3 = 0.6, 1 ha.
TEST(LinearReservoir, RainHeldOverItsStepsEntersWhole) {
  std::vector<float> pn(40, 0.0f);
  pn[0] = 1.0e-5f;
  pn[1] = 2.5e-5f;
  pn[2] = 5.0e-6f;
  auto in = reservoir_input(4, 10.0f);
  in.dt = 300.0f;
  in.held_over_steps = true;
  const auto r = catchment_transfer(in, pn, {});
  EXPECT_TRUE(near_rel(r.q[1], 2.0 * 0.2 * 0.1));
  EXPECT_TRUE(near_rel(r.q[2], 0.6 * 0.04 + 2.0 * 0.2 * 0.25, 1e-5));
  const double stated = (1.0e-5 + 2.5e-5 + 5.0e-6) * 300.0 * 1.0e4;  // 120 m3
  EXPECT_TRUE(near_rel(r.net_rain_volume, stated, 1e-6));
  double carried = 0.0;
  for (std::size_t j = 1; j < r.q.size(); ++j)
    carried += 0.5 * 300.0 * (static_cast<double>(r.q[j - 1]) + static_cast<double>(r.q[j]));
  // The tail under the reservoir's floor of 0.0001 m3/s stays in it, counted as stored.
  EXPECT_TRUE(near_rel(carried + r.stored_change, stated, 1e-5));
  // Taken in a line between the points, the same rain lost half its first step: 105 m3.
  in.held_over_steps = false;
  pn.assign(40, 0.0f);
  pn[0] = 1.0e-5f;
  pn[1] = 2.5e-5f;
  pn[2] = 5.0e-6f;
  EXPECT_TRUE(near_rel(catchment_transfer(in, pn, {}).net_rain_volume, 105.0, 1e-6));
}

TEST(LinearReservoir, LagFromTheFormulas) {
  // 0.8 times the Giandotti and Passini times; Desbordes with C = rc.
  std::vector<float> pn(3, 0.0f);
  auto in = reservoir_input(2, 0.0f);
  in.area = 12.0f;
  EXPECT_TRUE(near_rel(catchment_transfer(in, pn, {}).lag, 0.8 * 59.48557158514987));
  in.code = 3;
  EXPECT_TRUE(near_rel(catchment_transfer(in, pn, {}).lag, 0.8 * 19.488227772825233));
  in.code = 1;
  EXPECT_TRUE(near_rel(catchment_transfer(in, pn, {}).lag, 13.790819239168956));
}

TEST(Socose, UnitHydrographOfABlockOfRain) {
  // Tc 20 min, dt 60 s, 2 ha, 1e-5 m/s during 5 steps: n = 60 ordinates.
  // reference_values.py "socose" at steps 2, 11, 26, 41, 71.
  std::vector<float> pn(90, 0.0f);
  for (int j = 0; j < 5; ++j) pn[static_cast<std::size_t>(j)] = 1.0e-5f;
  auto in = reservoir_input(5, 20.0f);
  in.area = 2.0f;
  StateRecord saved;
  const auto r = catchment_transfer(in, pn, {nullptr, &saved, 4});
  EXPECT_EQ(socose_ordinates(20.0f, 60.0f), 60);
  EXPECT_EQ(r.lag, 20.0f);
  const std::size_t at[] = {1, 10, 25, 40, 70};
  const double expected[] = {1.513264337454241e-07, 0.0036773484734117768, 0.051554471261900936,
                             0.009358755183627152, 0.0};
  for (std::size_t k = 0; k < 5; ++k)
    EXPECT_TRUE(near_rel(r.q[at[k]], expected[k], 1e-4, 1e-9)) << at[k];
  // The hydrograph carries the whole net rain: 5 x 1e-5 m/s x 60 s on 2 ha.
  double volume = 0.0;
  for (float q : r.q) volume += static_cast<double>(q) * 60.0;
  EXPECT_NEAR(volume, 60.0, 60.0 * 0.002);
  // The net rain of the 3 steps before step 4, latest first, then zeros.
  EXPECT_EQ(saved.slot(11), 1.0e-5f);
  EXPECT_EQ(saved.slot(13), 1.0e-5f);
  EXPECT_EQ(saved.slot(14), 0.0f);
  EXPECT_FLOAT_EQ(pn[0], 1.0e-5f);  // the unit hydrograph leaves Pn as it was
}

TEST(Socose, RestartCarriesTheRainStillOnItsWay) {
  // A continuous run equals a run restarted at step 4 from the state saved
  // there, from that step on: the restart adds the history, the run the rest.
  std::vector<float> pn(90, 0.0f);
  for (int j = 0; j < 5; ++j) pn[static_cast<std::size_t>(j)] = 1.0e-5f;
  auto in = reservoir_input(5, 20.0f);
  StateRecord saved;
  auto whole_pn = pn;
  const auto whole = catchment_transfer(in, whole_pn, {nullptr, &saved, 4});
  std::vector<float> rest(pn.begin() + 3, pn.end());
  const auto restarted = catchment_transfer(in, rest, {&saved, nullptr, 0});
  for (std::size_t j = 0; j < 60; ++j)
    EXPECT_TRUE(near_rel(restarted.q[j], whole.q[j + 3], 1e-4, 1e-9)) << j;
}

// At most 100 ordinates, the whole part of 3 Tc / dt: a step above 3 Tc / 101. A Tc of 25 min
// runs at 0.75 min (100 ordinates) and 0.743 (100.9), not at 0.74 (101.4); a Tc of 20 min not at
// 0.5 min (120). The message says that bound (it once said dt > Tc / 30, 0.833 min for 25).
TEST(Socose, TooManyOrdinatesForTheStep) {
  struct Case {
    float tc, dt_minutes;
    bool runs;
  };
  for (const Case& c : {Case{25.0f, 0.75f, true}, Case{25.0f, 0.743f, true}, Case{25.0f, 0.74f, false},
                        Case{20.0f, 0.5f, false}}) {
    std::vector<float> pn(10, 0.0f);
    auto in = reservoir_input(5, c.tc);
    in.dt = c.dt_minutes * 60.0f;
    try {
      catchment_transfer(in, pn, {});
      EXPECT_TRUE(c.runs) << c.tc << " min at " << c.dt_minutes;
    } catch (const HydrologyFault& f) {
      EXPECT_FALSE(c.runs) << c.tc << " min at " << c.dt_minutes;
      EXPECT_EQ(f.lines(), (std::vector<std::string>{
                               "pb detecte pour la fonction de transfert Socose",
                               " temps de reponse trop grand par rapport au pas de temps",
                               " augmenter le pas de temps dt ou revoir le temps de reponse :",
                               " il faut respecter dt > 3 rkp/101."}));
      EXPECT_GT(3.0 * static_cast<double>(c.tc) / 101.0, static_cast<double>(c.dt_minutes) - 1e-6);
    }
  }
}

TEST(Transfer, CodesAndValuesThatCannotRunAreDataErrorsNamingTheCatchment) {
  struct Case {
    int code;
    float area, length, slope, k;
    bool refused;
  };
  const Case cases[] = {
      {1, 12.0f, 450.0f, 0.015f, 0.0f, false}, {4, 12.0f, 0.0f, 0.0f, 10.0f, false},
      {5, 12.0f, 0.0f, 0.0f, 20.0f, false},    {0, 12.0f, 450.0f, 0.015f, 10.0f, true},
      {6, 12.0f, 450.0f, 0.015f, 10.0f, true}, {4, 12.0f, 450.0f, 0.015f, 0.0f, true},
      {4, 12.0f, 450.0f, 0.015f, -5.0f, true}, {5, 12.0f, 450.0f, 0.015f, 0.0f, true},
      {1, 12.0f, 450.0f, 0.0f, 0.0f, true},    {2, 12.0f, 0.0f, 0.015f, 0.0f, true},
      {3, 0.0f, 450.0f, 0.015f, 0.0f, true},
      {5, 12.0f, 0.0f, 0.0f, 0.3f, true},     // 3 * 18 s / 60 s: no ordinate
      {5, 12.0f, 0.0f, 0.0f, 0.34f, false},   // one ordinate
  };
  for (const auto& c : cases) {
    const auto lines = transfer_faults("BV_SUD", c.code, c.area, c.length, c.slope, c.k, 60.0f);
    if (!c.refused) {
      EXPECT_TRUE(lines.empty()) << c.code;
      continue;
    }
    ASSERT_EQ(lines.size(), 3u) << c.code;
    EXPECT_EQ(lines[0], " ** erreur de donnees pour le bv BV_SUD           **");
  }
  // A runoff coefficient of -1 leaves the Desbordes lag undefined.
  auto in = reservoir_input(1, 0.0f);
  in.rc = -1.0f;
  std::vector<float> pn(3, 0.0f);
  EXPECT_THROW(catchment_transfer(in, pn, {}), HydrologyFault);
}

} // namespace
} // namespace ombreval::runoff::hydrology
