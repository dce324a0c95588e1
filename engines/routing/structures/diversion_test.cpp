#include "diversion.h"

#include "engine_run.h"
#include "interpolate.h"
#include "reference_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ombreval::routing {
namespace {

using testing_support::expect_reference;

// Expected values come from reference_values.py in this folder: the laws, the
// Strickler rating tables and the DH table reckoned again in double precision
// from the formulas.

class Diversion : public ::testing::Test {
protected:
  engines::EngineRun run{engines::EngineProfile::routing(), {}, engines::Console(nullptr, nullptr)};

  static DerivationLaw weir() {
    DerivationLaw l;
    l.type = law_weir;
    l.p[0] = 1.0f;  // crest, m
    l.p[1] = 2.0f;  // width, m
    l.p[2] = 0.4f;  // coefficient
    return l;
  }
  static DerivationLaw orifice() {
    DerivationLaw l;
    l.type = law_orifice;
    l.p[0] = 0.5f;  // invert, m
    l.p[1] = 0.6f;  // diameter, m
    l.p[2] = 0.6f;  // coefficient
    return l;
  }
  // A text table of 4 points: discharges then levels.
  static DerivationLaw table() {
    DerivationLaw l;
    l.type = law_table;
    const float q[] = {0.0f, 0.2f, 0.5f, 1.0f};
    const float h[] = {0.8f, 1.0f, 1.2f, 1.5f};
    for (std::size_t j = 0; j < 4; ++j) {
      l.p[j] = q[j];
      l.p[10 + j] = h[j];
    }
    text_table_law(l);
    return l;
  }
  // A circular collector of 0.8 m, K 70, slope 0.003, 120 m, threshold 1.2 m.
  static DerivationLaw circular() {
    DerivationLaw l;
    l.type = law_strickler;
    const float slope = strickler_slope(0.003f);
    strickler_law(l, strk_circ(1.2f, 0.8f, strickler_factor(70.0f, 0.003f)), 120.0f, slope);
    return l;
  }
};

TEST_F(Diversion, DqTableDerivesTheDownstreamDischargeAndPadsFromTheThirdPoint) {
  // Four real points; the two diverted branches take their share above 0.5.
  const TableValues qam = {0.0f, 0.5f, 1.0f, 2.0f};
  const std::vector<TableValues> qd = {{0.0f, 0.0f, 0.3f, 1.0f}, {0.0f, 0.0f, 0.1f, 0.4f}};
  const DqTable t = dq_table(qam, qd);
  EXPECT_EQ(t.n, 2);
  expect_reference(t.qam, TableValues{0.0f, 0.5f, 1.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f},
                   "Qam");
  expect_reference(t.qav, TableValues{0.0f, 0.5f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f},
                   "Qav");
  expect_reference(t.qd[0], TableValues{0, 0, 0.3f, 1, 1, 1, 1, 1, 1, 1}, "Qd1");
  expect_reference(t.qd[1], TableValues{0, 0, 0.1f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f},
                   "Qd2");

  // The first two points always stand, even when both are 0.
  const DqTable zero = dq_table(TableValues{0.0f, 0.0f, 1.0f}, {});
  EXPECT_EQ(zero.qam, (TableValues{0.0f, 0.0f, 1.0f, 1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(Diversion, DqShareOfAnInflow) {
  const TableValues qam = {0.0f, 0.5f, 1.0f, 2.0f};
  const std::vector<TableValues> qd = {{0.0f, 0.0f, 0.3f, 1.0f}};
  const DqTable t = dq_table(qam, qd);
  // Interpolated in Qam; above the table the last discharges, no extrapolation.
  const std::vector<float> qin = {0.25f, 0.75f, 1.5f, 5.0f};
  std::vector<float> down(qin.size());
  std::vector<float> branch(qin.size());
  engines::nterpn(run, t.qam, t.qav, qin, down);
  engines::nterpn(run, t.qam, t.qd[0], qin, branch);
  expect_reference(down, std::vector<float>{0.25f, 0.6f, 0.85f, 1.0f}, "downstream");
  expect_reference(branch, std::vector<float>{0.0f, 0.15f, 0.65f, 1.0f}, "branch 1");

  // No diverted branch: Qav is Qam and the inflow passes through, up to the
  // last upstream discharge.
  const DqTable none = dq_table(qam, {});
  engines::nterpn(run, none.qam, none.qav, qin, down);
  expect_reference(down, std::vector<float>{0.25f, 0.75f, 1.5f, 2.0f}, "pass-through");
}

TEST_F(Diversion, LawsBothWays) {
  // reference_values.py "laws": level -> discharge at 0.7, 1.1, 1.4, 2.0 m and
  // discharge -> level at 0, 0.3, 1.5 m3/s.
  const struct {
    const char* name;
    DerivationLaw law;
    float q[4];
    float h[3];
  } cases[] = {
      // below the crest a weir gives 0
      {"weir", weir(), {0.0f, 0.1120711f, 0.896569f, 3.544f}, {1.0f, 1.19599f, 1.566963f}},
      {"orifice", orifice(), {0.3359249f, 0.5818389f, 0.7126042f, 0.9199681f},
       {0.5f, 0.6595101f, 4.487753f}},
      // a padded table, held at its ends
      {"table", table(), {0.0f, 0.35f, 0.8333333f, 1.0f}, {0.8f, 1.066667f, 1.5f}},
  };
  const float levels[] = {0.7f, 1.1f, 1.4f, 2.0f};
  const float discharges[] = {0.0f, 0.3f, 1.5f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k = 0; k < 4; ++k) EXPECT_REFERENCE(law_discharge(run, c.law, levels[k]), c.q[k]);
    for (int k = 0; k < 3; ++k) EXPECT_REFERENCE(law_level(run, c.law, discharges[k]), c.h[k]);
  }
}

TEST_F(Diversion, StricklerRatingOfACircularCollector) {
  const auto r = strk_circ(1.2f, 0.8f, strickler_factor(70.0f, 0.003f));
  // reference_values.py "strk_circ"
  expect_reference(r.q,
                   TableValues{0.0f, 0.01746348f, 0.07239045f, 0.1599351f, 0.2714937f,
                               0.3963082f, 0.5215896f, 0.6317534f, 0.705163f, 0.6690174f},
                   "Q");
  expect_reference(r.h,
                   TableValues{1.2f, 1.288809f, 1.377698f, 1.466587f, 1.555476f, 1.644364f,
                               1.733253f, 1.822142f, 1.911031f, 1.99992f},
                   "h");
  EXPECT_REFERENCE(r.full_area, 0.502654f);
  EXPECT_TRUE(strickler_usable(r));
}

TEST_F(Diversion, StricklerLawFollowsTheLoadLawAboveTheTop) {
  const auto law = circular();
  // reference_values.py "circ": 2.0 m is in the table; 2.5 m is above the top
  // (1.99992 m) and follows Q(10) (1 + sqrt((h - h(10)) / hq)).
  EXPECT_REFERENCE(law_discharge(run, law, 1.5f), 0.20187f);
  EXPECT_REFERENCE(law_discharge(run, law, 2.0f), 0.6766743f);
  EXPECT_REFERENCE(law_discharge(run, law, 2.5f), 1.274398f);
  // 0.3 m3/s in the table; 1.0 and 2.5 m3/s above Q(10) follow the inverse.
  EXPECT_REFERENCE(law_level(run, law, 0.3f), 1.575777f);
  EXPECT_REFERENCE(law_level(run, law, 1.0f), 2.149403f);
  EXPECT_REFERENCE(law_level(run, law, 2.5f), 6.5745f);
}

TEST_F(Diversion, StricklerRatingOfAClosedSection) {
  SectionTable section;
  section.h = {0.0f, 0.5f, 1.0f, 1.5f, 1.8f};
  section.b = {0.8f, 1.2f, 1.4f, 1.2f, 0.4f};
  // The slope 0.0002 is taken as 0.0005.
  const auto r = strk_sect(0.4f, section, strickler_factor(60.0f, 0.0002f));
  // reference_values.py "strk_sect": cumulated area and perimeter of the
  // padded section, Q = s (A/P)^0.66 A
  expect_reference(r.q,
                   TableValues{0.0f, 0.2801786f, 0.838542f, 1.445658f, 1.531515f, 1.531515f,
                               1.531515f, 1.531515f, 1.531515f, 1.531515f},
                   "Q");
  expect_reference(r.h, TableValues{0.4f, 0.9f, 1.4f, 1.9f, 2.2f, 2.2f, 2.2f, 2.2f, 2.2f, 2.2f},
                   "h");
  EXPECT_REFERENCE(r.full_area, 2.04f);

  // An empty section carries nothing and cannot serve the load law.
  const auto empty = strk_sect(0.4f, SectionTable{}, 1.0f);
  EXPECT_FALSE(strickler_usable(empty));
  for (float q : empty.q) EXPECT_FALSE(std::isnan(q));
  EXPECT_FALSE(strickler_usable(strk_circ(1.0f, 0.0f, 1.0f)));
}

void expect_rows(const DerivationTable& t, const std::vector<std::vector<float>>& rows) {
  ASSERT_EQ(rows.size(), 10u);
  for (std::size_t m = 0; m < 10; ++m) {
    SCOPED_TRACE("row " + std::to_string(m + 1));
    const auto& row = rows[m];
    EXPECT_REFERENCE(t.h[m], row[0]);
    EXPECT_REFERENCE(t.qt[m], row[1]);
    EXPECT_REFERENCE(t.qav[m], row[2]);
    for (int i = 0; i < t.n; ++i)
      EXPECT_REFERENCE(t.qd[static_cast<std::size_t>(i)][m], row[3 + static_cast<std::size_t>(i)]);
  }
}

TEST_F(Diversion, DhTableOfAWeirAnOrificeAndATable) {
  const std::vector<DerivationLaw> laws = {weir(), orifice(), table()};
  const auto r = dh_table(run, laws, 3.0f);
  ASSERT_EQ(r.status, DerivationStatus::ok);
  EXPECT_EQ(r.table.n, 2);
  // reference_values.py "DH weir/orifice/table qmax 3": H, Qt, Qav, Qd1, Qd2
  expect_rows(r.table, {{0.5f, 0.0f, 0.0f, 0.0f, 0.0f},
                        {0.6111111f, 0.2503836f, 0.0f, 0.2503836f, 0.0f},
                        {0.7222222f, 0.3540959f, 0.0f, 0.3540959f, 0.0f},
                        {0.8333333f, 0.4670104f, 0.0f, 0.4336771f, 0.03333333f},
                        {0.9444444f, 0.6452116f, 0.0f, 0.5007672f, 0.1444444f},
                        {1.055556f, 0.8896152f, 0.04640716f, 0.5598748f, 0.2833333f},
                        {1.166667f, 1.304451f, 0.2411387f, 0.6133121f, 0.45f},
                        {1.277778f, 1.81093f, 0.5188478f, 0.6624527f, 0.6296296f},
                        {1.388889f, 2.382479f, 0.8594726f, 0.7081918f, 0.8148148f},
                        {1.5f, 3.004144f, 1.252993f, 0.7511508f, 1.0f}});
}

TEST_F(Diversion, DhTableWithAStricklerBranch) {
  const std::vector<DerivationLaw> laws = {weir(), circular()};
  const auto r = dh_table(run, laws, 2.0f);
  ASSERT_EQ(r.status, DerivationStatus::ok);
  // reference_values.py "DH weir/strickler qmax 2"
  expect_rows(r.table, {{1.0f, 0.0f, 0.0f, 0.0f},
                        {1.067705f, 0.06243413f, 0.06243413f, 0.0f},
                        {1.135409f, 0.1765904f, 0.1765904f, 0.0f},
                        {1.203114f, 0.3250296f, 0.3244173f, 0.000612369f},
                        {1.270819f, 0.513399f, 0.4994731f, 0.0139259f},
                        {1.338524f, 0.7462184f, 0.6980348f, 0.0481836f},
                        {1.406228f, 1.01808f, 0.9175906f, 0.1004895f},
                        {1.473933f, 1.325451f, 1.156296f, 0.169155f},
                        {1.541638f, 1.66685f, 1.412723f, 0.2541268f},
                        {1.609342f, 2.032853f, 1.685722f, 0.3471316f}});
}

TEST_F(Diversion, DhZeroInflowStillBuildsATableForTheSmallestPeak) {
  const std::vector<float> zero(12, 0.0f);
  EXPECT_FLOAT_EQ(dh_peak(zero), 0.1f);
  EXPECT_FLOAT_EQ(dh_peak(std::vector<float>{-1.0f, 0.05f}), 0.1f);
  EXPECT_FLOAT_EQ(dh_peak(std::vector<float>{0.3f, 2.5f, 1.0f}), 2.5f);
  const std::vector<DerivationLaw> laws = {weir(), orifice()};
  const auto r = dh_table(run, laws, dh_peak(zero));
  ASSERT_EQ(r.status, DerivationStatus::ok);
  // reference_values.py "DH weir/orifice qmax 0.1": the orifice alone
  EXPECT_REFERENCE(r.table.h[9], 0.5177233f);
  EXPECT_REFERENCE(r.table.qt[9], 0.1f);
  EXPECT_REFERENCE(r.table.qd[0][4], 0.06666667f);
}

TEST_F(Diversion, DhTablesThatCannotBeBuilt) {
  // Two tables that never carry 0.99 of the peak.
  DerivationLaw small = table();
  const std::vector<DerivationLaw> below = {small, small};
  EXPECT_EQ(dh_table(run, below, 5.0f).status, DerivationStatus::impossible);

  DerivationLaw unknown = weir();
  unknown.type = 7;
  const std::vector<DerivationLaw> bad = {weir(), unknown};
  EXPECT_EQ(dh_table(run, bad, 1.0f).status, DerivationStatus::bad_law_type);

  // Weirs of no width and a coefficient of the wrong sign give levels that
  // are no numbers: refused, never a table of NaN.
  DerivationLaw narrow = weir();
  narrow.p[1] = 0.0f;
  DerivationLaw negative = weir();
  negative.p[2] = -0.4f;
  for (const auto& law : {narrow, negative}) {
    const std::vector<DerivationLaw> laws = {law};
    EXPECT_EQ(dh_table(run, laws, 1.0f).status, DerivationStatus::impossible);
  }
}

TEST_F(Diversion, BinaryTableBlocksSwapTheirHalvesAndRepeatUnusedPoints) {
  DerivationLaw l;
  l.type = law_table;
  // The record: 10 levels, then 10 discharges; the front end writes -999 for
  // the points it does not use.
  const float levels[] = {0.8f, 1.0f, 1.2f, -999, -999, -999, -999, -999, -999, -999};
  const float discharges[] = {0.0f, 0.2f, 0.5f, -999, -999, -999, -999, -999, -999, -999};
  for (std::size_t j = 0; j < 10; ++j) {
    l.p[j] = levels[j];
    l.p[10 + j] = discharges[j];
  }
  binary_table_law(l);
  for (std::size_t j = 0; j < 10; ++j) {
    EXPECT_FLOAT_EQ(l.p[j], j < 3 ? discharges[j] : 0.5f) << j;
    EXPECT_FLOAT_EQ(l.p[10 + j], j < 3 ? levels[j] : 1.2f) << j;
  }
  // Discharges stay real: 1.1 m gives 0.35 m3/s, never a -999 mixture.
  EXPECT_REFERENCE(law_discharge(run, l, 1.1f), 0.35f);
  EXPECT_REFERENCE(law_discharge(run, l, 3.0f), 0.5f);
}

} // namespace
} // namespace ombreval::routing
