// The Caquot computation. Expected values come from reference_values.py
// ("caquot"), which evaluates the Caquot formula and runs the lag search with
// its hyetograph and reservoir in double precision. Rain a = 5.9, b = -0.59.

#include "caquot.h"
#include "hydrology_fault.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(Caquot, ALagFallingToItsFloorAfterTheFourthHydrographStopsThere) {
  // 5 ha, 300 m, 0.02, ci 0.6: lags 4.745, 2.616, 2.156, then 2.0072, below
  // 1.01 times the floor of 2 min: the search ends at 2 min without a test.
  const auto t = grid(200, 60.0f);
  const auto r = debit_caquot(5.0f, 300.0f, 0.02f, 0.6f, 60.0f, t, montana_a, montana_b);
  EXPECT_EQ(r.lag, 2.0f);
  EXPECT_EQ(r.hydrographs, 4);
  EXPECT_TRUE(near_rel(r.qcaquot, 1.1093729132468728));
}

TEST(Caquot, ASearchThatCannotReachThePeakGivesTheConvergenceError) {
  // 1.5 ha, 150 m: even at the lag floor the reservoir stays below the Caquot
  // peak, and the lag sits at 1.01 times the floor until the count runs out.
  const auto t = grid(300, 60.0f);
  try {
    debit_caquot(1.5f, 150.0f, 0.02f, 0.6f, 60.0f, t, montana_a, montana_b);
    FAIL();
  } catch (const HydrologyFault& f) {
    EXPECT_EQ(f.lines(), (std::vector<std::string>{" convergence non atteinte apres 20 iterations",
                                                   " dans routine debit_caquot",
                                                   " diminuer le pas de temps de simulation "}));
    EXPECT_EQ(f.report(), HydrologyFault::Report::log);
  }
  // A grid that starts after the storm gives no peak at all: the same error.
  std::vector<float> late;
  for (int j = 0; j < 50; ++j) late.push_back(36000.0f + static_cast<float>(j) * 60.0f);
  EXPECT_THROW(debit_caquot(12.0f, 450.0f, 0.015f, 0.45f, 60.0f, late, montana_a, montana_b), HydrologyFault);
}

TEST(Caquot, CatchmentsOutsideTheFormulasAreDataErrors) {
  EXPECT_TRUE(caquot_faults("BV1", 12.0f, 450.0f, 0.015f, 0.45f).empty());
  EXPECT_EQ(caquot_faults("BV1", 12.0f, 450.0f, 0.015f, 0.0f).size(), 4u);
  EXPECT_EQ(caquot_faults("BV1", 0.0f, 450.0f, 0.015f, 0.45f).front(),
            " ** erreur de donnees pour le bv BV1              **");
}

} // namespace
} // namespace ombreval::runoff::hydrology
