// The Caquot computation. Expected values come from reference_values.py
// ("caquot"), which evaluates the Caquot formula and runs the lag search with
// its hyetograph and reservoir in double precision. Rain a = 5.9, b = -0.59.

#include "caquot.h"
#include "hydrology_fault.h"
#include "test_support.h"
#include "transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ombreval::runoff::hydrology {
namespace {

using testing_support::near_rel;

constexpr float montana_a = 5.9f;
constexpr float montana_b = -0.59f;

std::vector<float> grid(int npt, float dt) {
  std::vector<float> t;
  for (int j = 0; j < npt; ++j) t.push_back(static_cast<float>(j) * dt);
  return t;
}

TEST(Caquot, PeakDischargeWithTheShapeCorrection) {
  EXPECT_TRUE(near_rel(caquot_peak(12.0f, 450.0f, 0.015f, 0.45f, montana_a, montana_b), 1.460862473787172));
}

TEST(Caquot, HyetographIsASingleTriangleUpToAFirstLagOfTenMinutes) {
  const auto t = grid(100, 60.0f);
  // K = 12 min: (0,0) (24,0) (30, 2 a K^b = 2.723736383517528 mm/min) (36,0) (60,0).
  const auto single = caquot_hyetograph(montana_a, montana_b, 12.0f, 10.0f, 0.5f, 60.0f, t);
  EXPECT_TRUE(near_rel(single.p[30], 0.5 * 2.723736383517528 / 60000));
  EXPECT_TRUE(near_rel(single.p[27], 0.5 * 0.5 * 2.723736383517528 / 60000));
  EXPECT_EQ(single.p[24], 0.0f);
  // The grid holds every corner, so the depth is the triangle's: 12 min * peak / 2.
  EXPECT_TRUE(near_rel(single.hb, 12.0 * 2.723736383517528 / 2 / 1000));
  EXPECT_TRUE(near_rel(single.hn, 0.5 * static_cast<double>(single.hb)));
  // First lag 10.5 min: (27, 0.715384259923961) (30, 3.384511072170982) (33, i1).
  const auto twin = caquot_hyetograph(montana_a, montana_b, 12.0f, 10.5f, 1.0f, 60.0f, t);
  EXPECT_TRUE(near_rel(twin.p[27], 0.715384259923961 / 60000));
  EXPECT_TRUE(near_rel(twin.p[30], 3.384511072170982 / 60000));
  EXPECT_TRUE(near_rel(twin.p[33], 0.715384259923961 / 60000));
}

TEST(Caquot, LagSearchConvergesOnThePeakWithinOnePercent) {
  // 12 ha, 450 m, 0.015, ci 0.45, dt 60 s, 300 points: the search converges
  // at the fourth hydrograph with K = 4.343107824212864 min.
  const auto t = grid(300, 60.0f);
  const auto r = debit_caquot(12.0f, 450.0f, 0.015f, 0.45f, 60.0f, t, montana_a, montana_b);
  EXPECT_TRUE(near_rel(r.qcaquot, 1.460862473787172));
  const float qmax = *std::max_element(r.q.begin(), r.q.end());
  EXPECT_LE(std::abs(qmax - r.qcaquot) / qmax, 0.01f);
  EXPECT_TRUE(near_rel(qmax, 1.4632277898340957, 1e-3));
  EXPECT_TRUE(near_rel(r.lag, 4.343107824212864, 1e-3));
  EXPECT_EQ(r.hydrographs, 4);
  EXPECT_TRUE(near_rel(r.hb, 0.010773092352657679, 1e-3));
  EXPECT_TRUE(near_rel(r.hn, 0.004847891558695956, 1e-3));
  // The inflow is the net rain over the area, in m3/s: it holds hn over 12 ha.
  double volume = 0.0;
  for (float v : r.inflow) volume += static_cast<double>(v) * 60.0;
  EXPECT_TRUE(near_rel(volume, static_cast<double>(r.hn) * 12.0e4, 1e-4));
}

// The peak of the reservoir over a grid.
float peak_of(const CaquotResult& r) { return *std::max_element(r.q.begin(), r.q.end()); }

// A lag falling below 1.01 times its floor of 2 steps after the fourth hydrograph: the floor
// stands where its peak is within 1 % of the Caquot peak; elsewhere the lag is looked for above
// the floor, or the peak is said out of reach. Once, the floor stood whatever its peak.
TEST(Caquot, ALagFallingToItsFloorStandsThereOnlyWhereItsPeakIsTheCaquotPeak) {
  struct Case {
    const char* what;
    float area, length, slope, ci, dt_minutes;
    float floor_peak;  // m3/s, the peak of a lag of 2 steps
    bool stands;       // the floor is the lag found
    float step;        // min, the step a refusal names; 0: the lag is found
  };
  const Case cases[] = {
      {"floor within 1 %", 1.28392f, 500.656f, 0.05f, 0.3f, 2.0f, 0.1070f, true, 0.0f},
      // Lags 4.745, 2.616, 2.156, 2.0072: the floor of 2 min gives 1.2543 m3/s for 1.1094.
      {"floor 13 % above", 5.0f, 300.0f, 0.02f, 0.6f, 1.0f, 1.2543f, false, 0.0f},
      // The floor of 4 min gives 0.2711 m3/s for 0.2347; a lag of 4.25 min gives 0.8 % below.
      {"floor 15 % above", 1.22f, 284.2f, 0.005f, 0.8f, 2.0f, 0.2711f, false, 0.0f},
      // The floor of 10 min gives 0.0647 m3/s for 0.1428, and no longer lag gives more.
      {"floor 55 % below", 0.5f, 181.9f, 0.01f, 0.8f, 5.0f, 0.0647f, false, 1.32f},
  };
  for (const Case& c : cases) {
    const float dt = c.dt_minutes * 60.0f;
    const auto t = grid(static_cast<int>(120.0f / c.dt_minutes) + 1, dt);
    const float floor = 2.0f * c.dt_minutes;
    float hp = 0.0f;
    float tp = 0.0f;
    const float first_lag = f_desbordes(c.area, c.length, c.slope, c.ci, hp, tp, 3);
    std::vector<float> p = caquot_hyetograph(montana_a, montana_b, floor, first_lag, c.ci, dt, t).p;
    const auto q = caquot_reservoir(floor, dt, p, c.area);
    EXPECT_TRUE(near_rel(*std::max_element(q.begin(), q.end()), c.floor_peak, 1e-3)) << c.what;
    try {
      const auto r = debit_caquot(c.area, c.length, c.slope, c.ci, dt, t, montana_a, montana_b);
      EXPECT_EQ(c.step, 0.0f) << c.what << ": found " << r.lag;
      EXPECT_LE(std::abs(peak_of(r) - r.qcaquot) / peak_of(r), 0.01f) << c.what << " lag " << r.lag;
      if (c.stands) {
        EXPECT_EQ(r.lag, floor) << c.what;
        EXPECT_EQ(r.hydrographs, 4) << c.what;
      } else {
        EXPECT_GT(r.lag, floor) << c.what;
      }
    } catch (const CaquotPeakOutOfReach& f) {
      EXPECT_EQ(f.remedy.at_most, c.step) << c.what;
      EXPECT_TRUE(near_rel(f.reached, c.floor_peak, 1e-3)) << c.what;
      EXPECT_EQ(f.lag, floor) << c.what;
    }
  }
}

TEST(Caquot, APeakNoLagOfTwoStepsReachesNamesTheLargestPeakAndAStepThatReachesIt) {
  struct Case {
    const char* what;
    float area, length, slope, ci, dt_minutes, run_minutes;
    float reached;  // m3/s, the largest peak of a lag of at least 2 steps
    float lag;      // min, its lag
    float step;     // min, every step up to it reaches the Caquot peak; 0: none
  };
  const Case cases[] = {
      // A catchment as the element window creates it: its Caquot peak, 2.171 m3/s, needs a lag
      // of 0.81 min, which a step of 2 or 1 min cannot sample; every step up to 0.40 min does.
      // The step named is the longest below which every step reaches the peak.
      {"new catchment, 2 min", 5.0f, 50.0f, 0.005f, 0.6f, 2.0f, 60.0f, 0.8333f, 4.0f, 0.40f},
      {"new catchment, 1 min", 5.0f, 50.0f, 0.005f, 0.6f, 1.0f, 60.0f, 1.2543f, 2.0f, 0.40f},
      {"new catchment, 100 m", 5.0f, 100.0f, 0.005f, 0.6f, 2.0f, 60.0f, 0.8333f, 4.0f, 0.81f},
      {"1.5 ha, 150 m", 1.5f, 150.0f, 0.02f, 0.6f, 1.0f, 300.0f, 0.3763f, 2.0f, 0.73f},
      // A peak of 3.969 m3/s from 1 ha over a path of 1 m: no step of 2000 points gives it.
      {"1 ha, 1 m", 1.0f, 1.0f, 0.005f, 0.6f, 2.0f, 120.0f, 0.1667f, 4.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const float dt = c.dt_minutes * 60.0f;
    const auto t = grid(static_cast<int>(c.run_minutes / c.dt_minutes) + 1, dt);
    try {
      debit_caquot(c.area, c.length, c.slope, c.ci, dt, t, montana_a, montana_b);
      ADD_FAILURE() << c.what;
    } catch (const CaquotPeakOutOfReach& f) {
      EXPECT_TRUE(near_rel(f.qcaquot, static_cast<double>(caquot_peak(c.area, c.length, c.slope, c.ci,
                                                                        montana_a, montana_b))))
          << c.what;
      EXPECT_TRUE(near_rel(f.reached, static_cast<double>(c.reached), 1e-3)) << c.what << " " << f.reached;
      EXPECT_EQ(f.lag, c.lag) << c.what;
      EXPECT_EQ(f.step, c.dt_minutes) << c.what;
      EXPECT_EQ(f.remedy.at_most, c.step) << c.what;
    }
  }
  // A grid that starts after the storm gives no peak at all, at any step.
  std::vector<float> late;
  for (int j = 0; j < 50; ++j) late.push_back(36000.0f + static_cast<float>(j) * 60.0f);
  try {
    debit_caquot(12.0f, 450.0f, 0.015f, 0.45f, 60.0f, late, montana_a, montana_b);
    ADD_FAILURE();
  } catch (const CaquotPeakOutOfReach& f) {
    EXPECT_EQ(f.reached, 0.0f);
    EXPECT_EQ(f.remedy.at_most, 0.0f);
    EXPECT_TRUE(f.remedy.steps.empty());
  }
}

// Catchments over the ranges the element window accepts (areas and flow paths from 0.01 to
// 9999999999.99, slopes from 0.00001 to 99.99999, imperviousness from 0.01 to 1) at steps of 1,
// 2 and 5 minutes over a run of 2 hours: each gets a lag whose peak is within 1 % of its Caquot
// peak, or a refusal whose peak reached is below the Caquot peak and where it names a step, every
// step of a scenario up to it (within the routing engine's 2000 points) gives the same run such
// a lag; where it names steps one by one, each does. A storm too long for any run of the step
// (paths of ten million km) is refused as such. The search never runs out of tries.
TEST(Caquot, TheLagSearchEndsForEveryCatchmentTheWindowAccepts) {
  const auto within = [](const CaquotResult& r) {
    return std::abs(peak_of(r) - r.qcaquot) / peak_of(r) <= 0.01f;
  };
  int found = 0;
  int out_of_reach = 0;
  int named = 0;
  // The same run at a step of k hundredths of a minute, as a scenario holds it.
  const auto reaches_at = [&](const std::string& what, float area, float length, float slope, float ci,
                              int k) {
    const float finer = static_cast<float>(k / 100.0) * 60.0f;
    try {
      const auto r = debit_caquot(area, length, slope, ci, finer,
                                  grid(static_cast<int>(std::floor(120.0 * 100.0 / k)) + 1, finer),
                                  montana_a, montana_b);
      EXPECT_TRUE(within(r)) << what << " at " << k << " hundredths: lag " << r.lag << " peak "
                             << peak_of(r) << " for " << r.qcaquot;
    } catch (const CaquotPeakOutOfReach&) {
      ADD_FAILURE() << what << ": refused at " << k << " hundredths of a minute, a step named";
    }
  };
  for (const float area : {0.01f, 0.5f, 1.22f, 5.0f, 50.0f, 1.0e4f, 9999999999.99f})
    for (const float length : {0.01f, 50.0f, 181.9f, 284.2f, 700.0f, 5000.0f, 9999999999.99f})
      for (const float slope : {0.00001f, 0.005f, 0.01f, 0.05f, 0.3f, 99.99999f})
        for (const float ci : {0.01f, 0.3f, 0.6f, 0.8f, 1.0f})
          for (const float dt_minutes : {1.0f, 2.0f, 5.0f}) {
            const float dt = dt_minutes * 60.0f;
            const auto t = grid(static_cast<int>(120.0f / dt_minutes) + 1, dt);
            const std::string what = std::to_string(area) + " ha " + std::to_string(length) + " m " +
                                     std::to_string(slope) + " ci " + std::to_string(ci) + " dt " +
                                     std::to_string(dt_minutes);
            try {
              const auto r = debit_caquot(area, length, slope, ci, dt, t, montana_a, montana_b);
              ++found;
              // The run's peak may lie beyond its end: the lag's whole hydrograph holds it.
              const auto whole = debit_caquot(area, length, slope, ci, dt,
                                              grid(static_cast<int>(5.0f * r.lag / dt_minutes) + 3, dt),
                                              montana_a, montana_b);
              EXPECT_EQ(whole.lag, r.lag) << what;
              EXPECT_TRUE(within(whole)) << what << ": lag " << r.lag << " peak " << peak_of(whole)
                                         << " for " << r.qcaquot;
            } catch (const CaquotPeakOutOfReach& f) {
              ++out_of_reach;
              EXPECT_LT(f.reached, f.qcaquot) << what;
              const int at_most = static_cast<int>(std::lround(f.remedy.at_most * 100.0f));
              EXPECT_TRUE(at_most == 0 || f.remedy.steps.empty()) << what;
              EXPECT_LT(at_most, static_cast<int>(std::lround(dt_minutes * 100.0f))) << what;
              named += at_most > 0 || !f.remedy.steps.empty();
              const int shortest = static_cast<int>(std::lround(f.remedy.shortest * 100.0f));
              // The shortest step of at most 2000 points over the 2 hours.
              if (at_most > 0) {
                EXPECT_EQ(shortest, 7) << what;
              }
              for (int k = shortest; k <= at_most; ++k) reaches_at(what, area, length, slope, ci, k);
              for (const float step : f.remedy.steps)
                reaches_at(what, area, length, slope, ci, static_cast<int>(std::lround(step * 100.0f)));
            } catch (const HydrologyFault& f) {
              EXPECT_EQ(f.lines().front().rfind(" hydrogramme de Caquot trop long pour le pas de temps", 0), 0u)
                  << what << ": " << f.lines().front();
            }
          }
  EXPECT_GT(found, 0);
  EXPECT_GT(out_of_reach, 0);
  EXPECT_GT(named, 0);
}

// A catchment of 30 ha on a path of 3 km at a slope of 0.005, ci 0.6, step 2 min: its
// hydrograph peaks after 2 hours. A run of 2 hours gets the lag of a run that holds the whole
// hydrograph, and the first 2 hours of its hydrograph; once, the search fitted the peak to the
// run's last point (lag 46.6 min for 55.0).
TEST(Caquot, TheLagIsTheSameWhateverTheRunsLength) {
  const float dt = 120.0f;
  const auto whole = debit_caquot(30.0f, 3000.0f, 0.005f, 0.6f, dt, grid(301, dt), montana_a, montana_b);
  EXPECT_LE(std::abs(peak_of(whole) - whole.qcaquot) / peak_of(whole), 0.01f);
  EXPECT_GT(std::max_element(whole.q.begin(), whole.q.end()) - whole.q.begin(), 60);
  for (const int npt : {61, 121, 151}) {
    const auto r = debit_caquot(30.0f, 3000.0f, 0.005f, 0.6f, dt, grid(npt, dt), montana_a, montana_b);
    EXPECT_EQ(r.lag, whole.lag) << npt;
    ASSERT_EQ(r.q.size(), static_cast<std::size_t>(npt));
    for (int j = 0; j < npt; ++j) EXPECT_EQ(r.q[static_cast<std::size_t>(j)], whole.q[static_cast<std::size_t>(j)]) << npt << " " << j;
  }
}

// Lags the secant search left at 1.01 times the floor until its count ran out, where the peak
// is reached at the floor or just above it.
TEST(Caquot, ALagTheSecantSearchMissesIsFoundByHalvingABracket) {
  struct Case {
    float area, length, slope, ci, dt_minutes;
  };
  for (const Case& c : {Case{5.0f, 300.0f, 0.005f, 1.0f, 2.0f}, Case{1.0f, 100.0f, 0.005f, 0.6f, 1.0f},
                        Case{20.0f, 300.0f, 0.005f, 0.6f, 2.0f}}) {
    const float dt = c.dt_minutes * 60.0f;
    const auto t = grid(static_cast<int>(120.0f / c.dt_minutes) + 1, dt);
    const auto r = debit_caquot(c.area, c.length, c.slope, c.ci, dt, t, montana_a, montana_b);
    EXPECT_LE(std::abs(peak_of(r) - r.qcaquot) / peak_of(r), 0.01f)
        << c.area << " ha " << c.length << " m";
    EXPECT_GE(r.lag, 2.0f * c.dt_minutes);
    EXPECT_GT(r.hydrographs, 20);
  }
}

TEST(Caquot, CatchmentsOutsideTheFormulasAreDataErrors) {
  EXPECT_TRUE(caquot_faults("BV1", 12.0f, 450.0f, 0.015f, 0.45f).empty());
  EXPECT_EQ(caquot_faults("BV1", 12.0f, 450.0f, 0.015f, 0.0f).size(), 4u);
  EXPECT_EQ(caquot_faults("BV1", 0.0f, 450.0f, 0.015f, 0.45f).front(),
            " ** erreur de donnees pour le bv BV1              **");
}

} // namespace
} // namespace ombreval::runoff::hydrology
