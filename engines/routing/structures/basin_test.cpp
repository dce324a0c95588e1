#include "basin.h"

#include "engine_run.h"
#include "reference_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ombreval::routing {
namespace {

using testing_support::expect_reference;

// Expected values come from reference_values.py in this folder: the RS, RD and
// RSP steps reckoned again in double precision from the formulas.

const TableValues basin_z = {10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f};
const TableValues basin_s = {1000, 1500, 2000, 2600, 3200, 3800, 4400};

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
  BasinTable table = basin_table(basin_z, basin_s);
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
  EXPECT_REFERENCE(r.highest, 10.964462f);
  EXPECT_REFERENCE(r.volume_used, 2539.7501f);
  EXPECT_FALSE(r.base_warning);
}

TEST_F(BasinRouting, RsOverflowsAboveItsTopLevel) {
  const auto r = rs_route(table, qin_b, 0.2f, diagnostic, std::nullopt);
  ASSERT_EQ(r.status, BasinStatus::ok);
  // reference_values.py "RS B"
  std::vector<float> qover = constant(25, 0.0f);
  qover[13] = 3.366495f;
  qover[14] = 1.506492f;
  qover[15] = 1.413164f;
  qover[16] = 1.037731f;
  qover[17] = 0.7253475f;
  qover[18] = 0.407916f;
  qover[19] = 0.103753f;
  expect_reference(r.qover, qover, "qover");
  EXPECT_REFERENCE(r.highest, 13.207437f);
  EXPECT_REFERENCE(r.volume_used, 8446.25f);
}

TEST_F(BasinRouting, RsSizingNeverOverflowsAndMeasuresTheStorageNeeded) {
  const auto r = rs_route(table, qin_b, 0.2f, sizing, std::nullopt);
  ASSERT_EQ(r.status, BasinStatus::ok);
  expect_reference(r.qover, constant(25, 0.0f), "qover");
  // reference_values.py "RS B sizing": above V(10) = 7900 m3
  EXPECT_REFERENCE(r.highest, 13.982405f);
  EXPECT_REFERENCE(r.volume_used, 10487.0f);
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
  TableValues z = basin_z;
  for (int j = 0; j < 7; ++j) z[static_cast<std::size_t>(j)] -= 20.0f;
  const auto low = basin_table(z, basin_s);
  const auto r = rs_route(low, qin_a, 0.2f, diagnostic, std::nullopt);
  // The same basin 20 m lower: the same volume, the level 20 m lower.
  EXPECT_REFERENCE(r.highest, 10.964462f - 20.0f);
  EXPECT_REFERENCE(r.volume_used, 2539.7501f);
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
    EXPECT_EQ(second.qout, tail(first.qout, 10));
    EXPECT_EQ(second.qover, tail(first.qover, 10));
    EXPECT_FLOAT_EQ(first.held.qout, first.qout[10]);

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
  qover[16] = 1.444068f;
  qover[17] = 0.1420557f;
  qover[18] = 0.08372241f;
  const std::vector<float> qout = {0.05f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                                   0.5f,  0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                                   0.379167f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f};
  expect_reference(r.qrest, qrest, "qrest");
  expect_reference(r.qover, qover, "qover");
  expect_reference(r.qout, qout, "qout");
  EXPECT_REFERENCE(r.highest, 13.100633f);
  EXPECT_REFERENCE(r.volume_used, 8342.7847f);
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
      0.02f,      0.02856763f, 0.04796572f, 0.06488422f, 0.0824449f, 0.0958671f, 0.1097023f,
      0.1228546f, 0.1322728f,  0.1383377f,  0.1414382f,  0.1430882f, 0.1438164f, 0.1438892f,
      0.1435316f, 0.1428757f,  0.1420114f,  0.1410012f,  0.1398884f, 0.1387036f, 0.1376737f,
      0.1368897f, 0.1362959f,  0.1358474f,  0.1355095f};
  const std::vector<float> qover = {
      0.0f,       0.0f,       0.0f,       0.0f,       0.0f,       0.0f,       0.0f,
      0.0f,       0.0f,       0.5844312f, 1.359538f,  1.772061f,  1.954107f,  1.972296f,
      1.8829f,    1.718919f,  1.502859f,  1.250293f,  0.9720928f, 0.6758886f, 0.4456179f,
      0.3149465f, 0.2159773f, 0.1412371f, 0.08492073f};
  expect_reference(r.qout, qout, "qout");
  expect_reference(r.qover, qover, "qover");
  EXPECT_REFERENCE(r.highest, 12.800856f);
  EXPECT_REFERENCE(r.volume_used, 6993.253f);
}

TEST_F(RspRouting, SizingLeavesOutTheOverflow) {
  const auto r = rsp_route(run, table, laws, 10.2f, qin_b, sizing, std::nullopt);
  ASSERT_EQ(r.status, BasinStatus::ok);
  // reference_values.py "RSP B sizing": the level rises above Z(10)
  const std::vector<float> qout = {
      0.02f,      0.02856763f, 0.04796572f, 0.06488422f, 0.0824449f, 0.0958671f, 0.1097023f,
      0.1228546f, 0.1322728f,  0.1400613f,  0.1465809f,  0.15f,      0.15f,      0.15f,
      0.15f,      0.15f,       0.15f,       0.15f,       0.15f,      0.15f,      0.15f,
      0.15f,      0.15f,       0.15f,       0.15f};
  expect_reference(r.qout, qout, "qout");
  expect_reference(r.qover, constant(25, 0.0f), "qover");
  EXPECT_REFERENCE(r.highest, 13.716284f);
  EXPECT_REFERENCE(r.volume_used, 11051.649f);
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

TEST_F(RspRouting, NoStorageAtTheLevelFailsTheStepInsteadOfGivingNaN) {
  // A basin whose area is 0 at its bottom, with a leak law that is flat there:
  // once empty, a step has nothing to divide by.
  TableValues s = basin_s;
  s[0] = 0.0f;
  const auto cone = basin_table(basin_z, s);
  RspLaws flat = laws;
  flat.hf = {10.0f, 13.0f};
  flat.qf = {5.0f, 5.0f};
  pad_table(flat.hf, flat.qf);
  const auto r = rsp_route(run, cone, flat, 10.2f, qin_a, diagnostic, std::nullopt);
  EXPECT_EQ(r.status, BasinStatus::step_failed);
  EXPECT_TRUE(all_finite(r.qout));
  EXPECT_TRUE(all_finite(r.qover));
}

TEST_F(RspRouting, InflowBeyondSinglePrecisionFailsTheStepInsteadOfGivingNaN) {
  // The level runs past any overflow the floats can hold: the step fails,
  // and what was routed before it is made of numbers.
  const std::vector<float> huge = {0.05f, 3.0e38f, 3.0e38f, 3.0e38f, 3.0e38f};
  const auto rsr = rs_route(table, huge, 0.2f, diagnostic, std::nullopt);
  const auto rdr = rd_route(table, huge, 0.5f, 0.1f, diagnostic);
  const auto rspr = rsp_route(run, table, laws, 10.2f, huge, diagnostic, std::nullopt);
  EXPECT_EQ(rsr.status, BasinStatus::step_failed);
  EXPECT_EQ(rdr.status, BasinStatus::step_failed);
  EXPECT_EQ(rspr.status, BasinStatus::step_failed);
  for (const auto* v : {&rsr.qout, &rsr.qover, &rdr.qrest, &rdr.qover, &rspr.qout, &rspr.qover})
    EXPECT_TRUE(all_finite(*v));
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
