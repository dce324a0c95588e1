#include "basin.h"

#include "engine_run.h"
#include "reference_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

namespace ombreval::routing {
namespace {

using testing_support::expect_reference;

// Expected values come from reference_values.py in this folder: the RS, RD and
// RSP steps reckoned again in double precision from the formulas.

const TableValues rsp_basin_z = {10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f};
const TableValues rsp_basin_s = {1000, 1500, 2000, 2600, 3200, 3800, 4400};

// Inflows of 25 points every 5 minutes: triangles from 0.05 m3/s rising over 7
// steps and falling over 12.
const std::vector<float> qin_a = {
    0.05f,     0.214286f, 0.378571f, 0.542857f, 0.707143f, 0.871429f, 1.035714f,
    1.2f,      1.104167f, 1.008333f, 0.9125f,   0.816667f, 0.720833f, 0.625f,
    0.529167f, 0.433333f, 0.3375f,   0.241667f, 0.145833f, 0.05f,     0.05f,
    0.05f,     0.05f,     0.05f,     0.05f};
const std::vector<float> qin_b = {
    0.05f,     0.614286f, 1.178571f, 1.742857f, 2.307143f, 2.871429f, 3.435714f,
    4.0f,      3.670833f, 3.341667f, 3.0125f,   2.683333f, 2.354167f, 2.025f,
    1.695833f, 1.366667f, 1.0375f,   0.708333f, 0.379167f, 0.05f,     0.05f,
    0.05f,     0.05f,     0.05f,     0.05f};
// Never above the leak of 0.2 m3/s.
const std::vector<float> qin_c = {
    0.02f,     0.038571f, 0.057143f, 0.075714f, 0.094286f, 0.112857f, 0.131429f,
    0.15f,     0.139167f, 0.128333f, 0.1175f,   0.106667f, 0.095833f, 0.085f,
    0.074167f, 0.063333f, 0.0525f,   0.041667f, 0.030833f, 0.02f,     0.02f,
    0.02f,     0.02f,     0.02f,     0.02f};

std::vector<float> constant(std::size_t n, float v) { return std::vector<float>(n, v); }

std::vector<float> tail(const std::vector<float>& v, std::size_t from) {
  return {v.begin() + static_cast<std::ptrdiff_t>(from), v.end()};
}

bool all_finite(const std::vector<float>& v) {
  for (float x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

const BasinStep diagnostic{5.0f, false, 0};
const BasinStep sizing{5.0f, true, 0};

class BasinRouting : public ::testing::Test {
protected:
  BasinTable table = basin_table(rsp_basin_z, rsp_basin_s);
  engines::EngineRun run{engines::EngineProfile::routing(), {}, engines::Console(nullptr, nullptr)};
};

TEST_F(BasinRouting, RsStoresWhatPassesTheLeak) {
  const auto r = rs_route(table, qin_a, 0.2f, diagnostic, std::nullopt);
  ASSERT_EQ(r.status, BasinStatus::ok);
  std::vector<float> qout = constant(25, 0.2f);
  qout[0] = 0.05f;
  expect_reference(r.qout, qout, "qout");
  expect_reference(r.qover, constant(25, 0.0f), "qover");
  // reference_values.py "RS A": highest level and (highest - Z(1)) Sm
  EXPECT_REFERENCE(r.highest, 10.97082f);
  EXPECT_REFERENCE(r.volume_used, 2556.5f);
  EXPECT_FALSE(r.base_warning);
}

TEST_F(BasinRouting, RsOverflowsAboveItsTopLevel) {
  const auto r = rs_route(table, qin_b, 0.2f, diagnostic, std::nullopt);
  ASSERT_EQ(r.status, BasinStatus::ok);
  // reference_values.py "RS B"
  std::vector<float> qover = constant(25, 0.0f);
  qover[12] = 1.92788f;
  qover[13] = 2.112584f;
  qover[14] = 1.564074f;
  qover[15] = 1.239913f;
  qover[16] = 0.9177522f;
  qover[17] = 0.5991129f;
  qover[18] = 0.2887804f;
  qover[19] = 0.01344503f;
  expect_reference(r.qover, qover, "qover");
  EXPECT_REFERENCE(r.highest, 13.06368f);
  EXPECT_REFERENCE(r.volume_used, 8067.693f);
}

TEST_F(BasinRouting, RsSizingNeverOverflowsAndMeasuresTheStorageNeeded) {
  const auto r = rs_route(table, qin_b, 0.2f, sizing, std::nullopt);
  ASSERT_EQ(r.status, BasinStatus::ok);
  expect_reference(r.qover, constant(25, 0.0f), "qover");
  // reference_values.py "RS B sizing": above V(10) = 7900 m3
  EXPECT_REFERENCE(r.highest, 13.98886f);
  EXPECT_REFERENCE(r.volume_used, 10504.0f);
}

TEST_F(BasinRouting, RsBelowItsLeakPassesTheInflowUnchanged) {
  const auto r = rs_route(table, qin_c, 0.2f, diagnostic, std::nullopt);
  ASSERT_EQ(r.status, BasinStatus::ok);
  // The level hovers at Zlow, 1 % of the height, where a leak between the
  // inflow and QF is read over 0.03 m: a few single-precision steps of a level
  // near 10 m move it by some 1e-5 m3/s, so the comparison is absolute here.
  for (std::size_t i = 0; i < qin_c.size(); ++i) EXPECT_NEAR(r.qout[i], qin_c[i], 1e-4f) << i;
  // reference_values.py: highest 10.03 m, volume 79 m3
  EXPECT_NEAR(r.highest, 10.03f, 2e-5f);
  EXPECT_NEAR(r.volume_used, 79.0f, 0.05f);
}

TEST_F(BasinRouting, RsWholeBasinBelowZeroMetresGetsItsTrueMaximum) {
  TableValues z = rsp_basin_z;
  for (int j = 0; j < 7; ++j) z[static_cast<std::size_t>(j)] -= 20.0f;
  const auto low = basin_table(z, rsp_basin_s);
  const auto r = rs_route(low, qin_a, 0.2f, diagnostic, std::nullopt);
  // The same basin 20 m lower: the same volume, the level 20 m lower.
  EXPECT_REFERENCE(r.highest, 10.97082f - 20.0f);
  EXPECT_REFERENCE(r.volume_used, 2556.5f);
}

TEST_F(BasinRouting, RsWarnsWhenTheFirstInflowPassesTheLeak) {
  EXPECT_TRUE(rs_route(table, qin_b, 0.04f, diagnostic, std::nullopt).base_warning);
  // A restarted basin gives no warning.
  EXPECT_FALSE(rs_route(table, qin_b, 0.04f, diagnostic, BasinState{10.5f, 0.04f, 0.0f})
                   .base_warning);
}

TEST_F(BasinRouting, RestartFromTheSavedStateContinuesTheHydrographs) {
  // A first run saves at point 11; a second run starting at that point from
  // the saved state gives the rest of the first run's hydrographs.
  for (const bool rsp_basin : {false, true}) {
    SCOPED_TRACE(rsp_basin ? "RSP" : "RS");
    RspLaws laws;
    laws.hf = {10.0f, 10.5f, 11.0f, 12.0f, 13.0f};
    laws.qf = {0.0f, 0.05f, 0.08f, 0.12f, 0.15f};
    laws.hd = {10.0f, 12.5f, 12.6f, 12.8f, 13.0f};
    laws.qd = {0.0f, 0.0f, 0.5f, 2.0f, 4.0f};
    pad_table(laws.hf, laws.qf);
    pad_table(laws.hd, laws.qd);
    auto route = [&](std::span<const float> q, int save_point,
                     const std::optional<BasinState>& restart) {
      const BasinStep step{5.0f, false, save_point};
      return rsp_basin ? rsp_route(run, table, laws, 10.2f, q, step, restart)
                       : rs_route(table, q, 0.2f, step, restart);
    };
    const auto first = route(qin_b, 11, std::nullopt);
    const auto second = route(tail(qin_b, 10), 0, first.held);
    // The saved state is the level and the two discharges, in single
    // precision: what the release still owes the reported hydrographs is not
    // part of it, so the second run follows the first within the reference
    // tolerance rather than to the bit.
    expect_reference(second.qout, tail(first.qout, 10), "qout");
    expect_reference(second.qover, tail(first.qover, 10), "qover");
    EXPECT_FLOAT_EQ(first.held.qout, first.qout[10]);
    // The restarted run holds at its start what the first held at the save
    // point: both hold the same at the end.
    EXPECT_GT(first.held_at_start, 0.0);
    EXPECT_GT(second.held_at_start, first.held_at_start);
    EXPECT_NEAR(second.held_at_start + second.stored_change,
                first.held_at_start + first.stored_change, 1e-3 * first.stored_change);

    // Saved at point 1: the starting state.
    const auto at_start = route(qin_b, 1, std::nullopt);
    EXPECT_FLOAT_EQ(at_start.held.qout, at_start.qout[0]);
    EXPECT_FLOAT_EQ(at_start.held.qover, at_start.qover[0]);
    EXPECT_FLOAT_EQ(at_start.held.level, rsp_basin ? 10.2f : table.low_level());
  }
}

TEST_F(BasinRouting, RdTakesThePartAboveTheReferenceDischarge) {
  const auto r = rd_route(table, qin_b, 0.5f, 0.1f, diagnostic);
  ASSERT_EQ(r.status, BasinStatus::ok);
  // reference_values.py "RD B"
  std::vector<float> qrest = constant(25, 0.1f);
  qrest[0] = 0.0f;
  std::vector<float> qover = constant(25, 0.0f);
  qover[15] = 1.106353f;
  qover[16] = 0.4860724f;
  qover[17] = 0.1646926f;
  const std::vector<float> qout = {0.05f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                                   0.5f,  0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                                   0.379167f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f};
  expect_reference(r.qrest, qrest, "qrest");
  expect_reference(r.qover, qover, "qover");
  expect_reference(r.qout, qout, "qout");
  EXPECT_REFERENCE(r.highest, 13.01529f);
  EXPECT_REFERENCE(r.volume_used, 7967.292f);
  EXPECT_FALSE(r.base_warning);
}

TEST_F(BasinRouting, RdBelowTheReferenceLeavesTheBasinEmpty) {
  const auto r = rd_route(table, qin_a, 1.5f, 0.1f, diagnostic);
  ASSERT_EQ(r.status, BasinStatus::ok);
  expect_reference(r.qout, qin_a, "qout");
  expect_reference(r.qrest, constant(25, 0.0f), "qrest");
  expect_reference(r.qover, constant(25, 0.0f), "qover");
  // The level falls from Zlow to the bottom: the highest is the start.
  EXPECT_FLOAT_EQ(r.highest, table.low_level());
}

class RspRouting : public BasinRouting {
protected:
  RspLaws laws;
  void SetUp() override {
    laws.hf = {10.0f, 10.5f, 11.0f, 12.0f, 13.0f};
    laws.qf = {0.0f, 0.05f, 0.08f, 0.12f, 0.15f};
    laws.hd = {10.0f, 12.5f, 12.6f, 12.8f, 13.0f};
    laws.qd = {0.0f, 0.0f, 0.5f, 2.0f, 4.0f};
    pad_table(laws.hf, laws.qf);
    pad_table(laws.hd, laws.qd);
  }
};

TEST_F(RspRouting, LeakAndOverflowFollowTheirLaws) {
  const auto r = rsp_route(run, table, laws, 10.2f, qin_b, diagnostic, std::nullopt);
  ASSERT_EQ(r.status, BasinStatus::ok);
  // reference_values.py "RSP B"
  const std::vector<float> qout = {
      0.02f, 0.02747716f, 0.04631345f, 0.06364906f, 0.0815387f, 0.09489819f, 0.1086971f,
      0.1220769f, 0.1316813f, 0.1388137f, 0.1428834f, 0.1445245f, 0.1448398f, 0.1444678f,
      0.1437529f, 0.1428108f, 0.1417014f, 0.1404938f, 0.1392288f, 0.1379248f, 0.1368109f,
      0.1360525f, 0.1355394f, 0.1351938f, 0.1349543f};
  const std::vector<float> qover = {
      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
      0.0f, 0.0f, 0.7034245f, 1.720847f, 2.174819f, 2.279921f, 2.15594f,
      1.938236f, 1.702689f, 1.42534f, 1.123454f, 0.8072048f, 0.4874624f, 0.3018223f,
      0.1754175f, 0.08990153f, 0.03230645f, 0.0f};
  expect_reference(r.qout, qout, "qout");
  expect_reference(r.qover, qover, "qover");
  EXPECT_REFERENCE(r.highest, 12.82799f);
  EXPECT_REFERENCE(r.volume_used, 7096.37f);
}

TEST_F(RspRouting, SizingLeavesOutTheOverflow) {
  const auto r = rsp_route(run, table, laws, 10.2f, qin_b, sizing, std::nullopt);
  ASSERT_EQ(r.status, BasinStatus::ok);
  // reference_values.py "RSP B sizing": the level rises above Z(10)
  const std::vector<float> qout = {
      0.02f, 0.02747716f, 0.04631345f, 0.06364906f, 0.0815387f, 0.09489819f, 0.1086971f,
      0.1220769f, 0.1316813f, 0.1396104f, 0.1462432f, 0.15f, 0.15f, 0.15f,
      0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f,
      0.15f, 0.15f, 0.15f, 0.15f};
  expect_reference(r.qout, qout, "qout");
  expect_reference(r.qover, constant(25, 0.0f), "qover");
  EXPECT_REFERENCE(r.highest, 13.72462f);
  EXPECT_REFERENCE(r.volume_used, 11088.34f);
}

TEST_F(RspRouting, ChecksOfTheLawsAgainstTheBasin) {
  const struct {
    const char* name;
    float hf1, hd1, hf10, hd10;
    int check;
    const char* line;
  } cases[] = {
      {"leak starts below", 9.5f, 10.0f, 13.0f, 13.0f, 1, " hf(1)<h0(1)       9.500    10.000"},
      {"overflow starts below", 10.0f, 9.75f, 13.0f, 13.0f, 2,
       " hd(1)<h0(1)       9.750    10.000"},
      {"leak ends above", 10.0f, 10.0f, 13.25f, 13.0f, 3, " hf(10)>h0(10)      13.250    13.000"},
      {"overflow ends above", 10.0f, 10.0f, 13.0f, 14.0f, 4,
       " hd(10)>h0(10)      14.000    13.000"},
      // the first failed check is the one reported
      {"two faults", 9.0f, 9.0f, 13.0f, 13.0f, 1, " hf(1)<h0(1)       9.000    10.000"},
  };
  EXPECT_FALSE(rsp_check(table, laws).has_value());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RspLaws l = laws;
    l.hf[0] = c.hf1;
    l.hd[0] = c.hd1;
    l.hf[9] = c.hf10;
    l.hd[9] = c.hd10;
    const auto failure = rsp_check(table, l);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->check, c.check);
    const auto lines = rsp_check_lines(*failure);
    EXPECT_EQ(lines[0], "  erreur de coherence dans les donnees du modume RSP");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], c.line);
  }
}

// What a basin takes in, less what it lets out by its leak (restitution) and
// its overflow and what it holds more at the end, m3: trapezes over the grid.
double unbalanced(std::span<const float> qin, std::initializer_list<std::span<const float>> outs,
                  double stored, float dt = 5.0f) {
  const auto volume = [&](std::span<const float> q) {
    double v = 0.0;
    for (std::size_t i = 1; i < q.size(); ++i)
      v += 30.0 * static_cast<double>(dt) * (static_cast<double>(q[i - 1]) + static_cast<double>(q[i]));
    return v;
  };
  double rest = volume(qin) - stored;
  for (auto q : outs) rest -= volume(q);
  return rest;
}

TEST_F(RspRouting, NoStorageAtTheLevelEmptiesTheBasinWithNumbers) {
  // A basin whose area is 0 at its bottom, with a leak law that is flat there:
  // once empty, it lets out what comes in and no more.
  TableValues s = rsp_basin_s;
  s[0] = 0.0f;
  const auto cone = basin_table(rsp_basin_z, s);
  RspLaws flat = laws;
  flat.hf = {10.0f, 13.0f};
  flat.qf = {5.0f, 5.0f};
  pad_table(flat.hf, flat.qf);
  const auto r = rsp_route(run, cone, flat, 10.2f, qin_a, diagnostic, std::nullopt);
  ASSERT_EQ(r.status, BasinStatus::ok);
  EXPECT_TRUE(all_finite(r.qout));
  EXPECT_TRUE(all_finite(r.qover));
  EXPECT_NEAR(unbalanced(qin_a, {r.qout, r.qover}, r.stored_change), 0.0, 1e-6 * 3637.5);
}

TEST_F(RspRouting, InflowAtTheEdgeOfSinglePrecisionGivesNumbers) {
  // An inflow near the largest float: the level rises far above the rim and
  // the overflow carries it; nothing routed is anything but a number, and the
  // water is held.
  const std::vector<float> huge = {0.05f, 3.0e38f, 3.0e38f, 3.0e38f, 3.0e38f};
  const auto rsr = rs_route(table, huge, 0.2f, diagnostic, std::nullopt);
  const auto rdr = rd_route(table, huge, 0.5f, 0.1f, diagnostic);
  const auto rspr = rsp_route(run, table, laws, 10.2f, huge, diagnostic, std::nullopt);
  for (const auto* v : {&rsr.qout, &rsr.qover, &rdr.qrest, &rdr.qover, &rspr.qout, &rspr.qover})
    EXPECT_TRUE(all_finite(*v));
  const double in = 4.0 * 300.0 * 3.0e38;
  if (rsr.status == BasinStatus::ok) {
    EXPECT_NEAR(unbalanced(huge, {rsr.qout, rsr.qover}, rsr.stored_change) / in, 0.0, 1e-6);
  }
  if (rspr.status == BasinStatus::ok) {
    EXPECT_NEAR(unbalanced(huge, {rspr.qout, rspr.qover}, rspr.stored_change) / in, 0.0, 1e-6);
  }
}

// Each kind of basin holds its water whatever the inflow, the step and the
// mode: the trapezes of the inflow less those of what it lets out equal what it
// holds more at the end, and no hydrograph it gives rises above its inflow
// peak, or above the leak of its law.
TEST_F(RspRouting, EveryBasinHoldsItsWater) {
  struct Case {
    const char* name;
    float peak;   // m3/s
    float dt;     // min
    bool sizing;
  };
  const Case cases[] = {{"below the leak", 0.15f, 5.0f, false}, {"filling", 1.2f, 5.0f, false},
                        {"overflowing", 4.0f, 5.0f, false},      {"far over", 40.0f, 1.0f, false},
                        {"far over, 5 min", 40.0f, 5.0f, false}, {"sizing", 4.0f, 5.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BasinStep step{c.dt, c.sizing, 0};
    const auto n = static_cast<std::size_t>(240.0f / c.dt) + 1;
    std::vector<float> qin(n);
    for (std::size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) * c.dt;
      qin[i] = 0.05f + (c.peak - 0.05f) * (t <= 35.0f ? t / 35.0f : std::max(0.0f, (95.0f - t) / 60.0f));
    }
    const double in = unbalanced(qin, {}, 0.0, c.dt);
    const auto rs = rs_route(table, qin, 0.2f, step, std::nullopt);
    const auto rd = rd_route(table, qin, 0.5f, 0.1f, step);
    const auto rsp = rsp_route(run, table, laws, 10.2f, qin, step, std::nullopt);
    ASSERT_EQ(rs.status, BasinStatus::ok);
    ASSERT_EQ(rd.status, BasinStatus::ok);
    ASSERT_EQ(rsp.status, BasinStatus::ok);
    EXPECT_NEAR(unbalanced(qin, {rs.qout, rs.qover}, rs.stored_change, c.dt), 0.0, 5e-4 * in) << "RS";
    EXPECT_NEAR(unbalanced(qin, {rd.qout, rd.qrest, rd.qover}, rd.stored_change, c.dt), 0.0,
                5e-4 * in)
        << "RD";
    EXPECT_NEAR(unbalanced(qin, {rsp.qout, rsp.qover}, rsp.stored_change, c.dt), 0.0, 5e-4 * in)
        << "RSP";
    for (const auto* q : {&rs.qover, &rd.qrest, &rd.qover, &rsp.qout, &rsp.qover})
      for (float v : *q) EXPECT_LE(v, c.peak);
    for (std::size_t i = 1; i < n; ++i) EXPECT_LE(rs.qout[i], std::max(0.2f, qin[i]));
  }
}

TEST_F(BasinRouting, OnePointRunKeepsTheStartingLevel) {
  const std::vector<float> one = {0.3f};
  const auto rsr = rs_route(table, one, 0.2f, diagnostic, std::nullopt);
  EXPECT_FLOAT_EQ(rsr.highest, table.low_level());
  EXPECT_TRUE(std::isfinite(rsr.volume_used));
  const auto rdr = rd_route(table, one, 0.1f, 0.2f, diagnostic);
  EXPECT_FLOAT_EQ(rdr.highest, table.low_level());
  EXPECT_TRUE(std::isfinite(rdr.volume_used));
}

} // namespace
} // namespace ombreval::routing
