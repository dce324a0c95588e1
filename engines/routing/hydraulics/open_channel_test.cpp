#include "open_channel.h"

#include "conduit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ombreval::routing {
namespace {

// Expected values come from reference_values.py in this folder (double
// precision, written from the formulas apart from the C++ code); compared
// within 1e-4 relative, with a floor of 1e-6 near 0.
void expect_close_to(float got, double want, const std::string& what) {
  const double tol = 1e-4 * std::max(std::fabs(want), 0.01);
  EXPECT_NEAR(static_cast<double>(got), want, tol) << what;
}

// A trapezoidal minor bed: bottom 2 m, 4 m wide at 1 m, 6 m at 1.5 m (banks).
SectionTable trapeze() {
  SectionTable t{{0.0f, 1.0f, 1.5f}, {2.0f, 4.0f, 6.0f}};
  pad_section(t);
  return t;
}

ChannelData channel(const SectionTable& t, float length, float slope, float bmaj, float kmaj) {
  const MinorBed bed = minor_bed(t);
  ChannelData d;
  d.length = length;
  d.slope = slope;
  d.kmin = 30.0f;
  d.amin = bed.area;
  d.pmin = bed.perimeter;
  d.qps = bankfull_discharge(bed, d.kmin, slope);
  d.bmaj = bmaj;
  d.kmaj = kmaj;
  return d;
}

TEST(MinorBed, BankfullGeometryAndCapacity) {
  const SectionTable t = trapeze();
  const MinorBed bed = minor_bed(t);
  expect_close_to(bed.area, 5.5, "Amin");
  expect_close_to(bed.perimeter, 7.064495, "Pmin");  // bottom and both banks, no top
  expect_close_to(bankfull_discharge(bed, 30.0f, 0.001f), 4.423131, "Qps");
}

TEST(ChannelCoefficients, CelerityDiffusionAndRouting) {
  const SectionTable t = trapeze();
  // cdlmin(trapeze, Ls 125, I 0.001, K 30, Qr 1.5) = c 0.71303459, Dd 44.564662
  const auto minor = cdlmin(t, 125.0f, 0.001f, 30.0f, 1.5f);
  ASSERT_TRUE(minor);
  expect_close_to(minor->c, 0.7130345908876218, "c minor");
  expect_close_to(minor->dd, 44.56466193047636, "Dd minor");
  // cdlmaj(I 0.001, Bmaj 20, Kmaj 15, Ls 125, Qr 10) = c 0.72666462, Dd 45.416539 (capped)
  const Celerity major = cdlmaj(0.001f, 20.0f, 15.0f, 125.0f, 10.0f);
  expect_close_to(major.c, 0.7266646208979474, "c major");
  expect_close_to(major.dd, 45.41653880612171, "Dd major");
  // mkc_coef(125, 5, 0.6, 1.2, 30) = Cb 0.58813839, Ca -1.1861614
  const BedCoefficients k = mkc_coef(125.0f, 5.0f, 0.6f, 1.2f, 30.0f);
  expect_close_to(k.cb, 0.5881383855024712, "Cb");
  expect_close_to(k.ca, -1.186161449752883, "Ca");
}

TEST(ChannelCoefficients, SlowBedsKeepACelerityOfAtLeastOneTenth) {
  const SectionTable t = trapeze();
  const auto slow = cdlmin(t, 100.0f, 0.0005f, 0.5f, 0.01f);
  ASSERT_TRUE(slow);
  EXPECT_EQ(slow->c, 0.1f);
  EXPECT_LE(slow->dd, 0.5f * 100.0f * 0.1f);
  EXPECT_EQ(cdlmaj(0.0005f, 50.0f, 0.5f, 100.0f, 0.01f).c, 0.1f);
  // A zero reference discharge on a table whose first two points coincide:
  // the slowest celerity, not 0/0.
  SectionTable flat{{0.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 2.0f}};
  pad_section(flat);
  const auto still = cdlmin(flat, 100.0f, 0.001f, 30.0f, 0.0f);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->c, 0.1f);
  EXPECT_TRUE(std::isfinite(still->dd));
  // No table point carries the discharge.
  EXPECT_FALSE(cdlmin(t, 100.0f, 0.001f, 30.0f, 1000.0f));
}

TEST(CaoSplit, SharesTheDischargeByTheDepthAboveTheBanks) {
  const SectionTable t = trapeze();
  const MinorBed bed = minor_bed(t);
  const ChannelBeds beds{0.001f, 30.0f, bed.area, 6.0f, bed.perimeter, 20.0f, 15.0f};
  const float qcap = bankfull_discharge(bed, 30.0f, 0.001f);

  float y = 0.3f;
  const BedSplit below = cao_split(beds, qcap, 3.0f, y);
  EXPECT_EQ(below.q1, 3.0f);
  EXPECT_EQ(below.q2, 0.0f);
  EXPECT_EQ(y, 0.3f);  // unchanged below the capacity

  for (float q : {5.0f, 25.0f, 400.0f, 3.0e6f}) {
    for (float start : {0.0f, 2.0f, 40.0f}) {
      float depth = start;
      const BedSplit s = cao_split(beds, qcap, q, depth);
      EXPECT_EQ(s.q1 + s.q2, q) << q;
      EXPECT_GE(depth, 0.0f);
      EXPECT_TRUE(std::isfinite(s.q1) && std::isfinite(s.q2)) << q;
      // The depth found carries q within the tolerance, or within single
      // precision for discharges where 0.001 m3/s is out of reach.
      const float total = cao_qmin(beds, depth) + cao_qmaj(beds, depth);
      EXPECT_NEAR(total, q, std::max(0.001f, 1e-5f * q)) << q << " from " << start;
    }
  }
}

struct ChannelCase {
  const char* name;
  std::vector<float> qin;
  float length;
  int option_c;
  std::vector<double> qout;
  double areq;
  int n;
};

void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.name; }

class CaoPropTable : public testing::TestWithParam<ChannelCase> {};

TEST_P(CaoPropTable, MatchesTheIndependentReckoning) {
  const ChannelCase& c = GetParam();
  SectionTable t = trapeze();
  const ChannelData data = channel(t, c.length, 0.001f, 20.0f, 15.0f);
  std::vector<float> qin = c.qin;
  std::vector<float> qout(qin.size());
  const ChannelResult r = cao_prop(qin, qout, 5.0f, t, data, c.option_c);
  ASSERT_EQ(r.status, ChannelStatus::ok);
  EXPECT_EQ(r.n, c.n);
  ASSERT_EQ(qout.size(), c.qout.size());
  for (std::size_t i = 0; i < qout.size(); ++i)
    expect_close_to(qout[i], c.qout[i], "point " + std::to_string(i + 1));
  expect_close_to(r.areq, c.areq, "Areq");
}

// Triangular inflows, DT 5 min, the trapeze above, I 0.001, Kmin 30, major bed
// 20 m wide with K 15.
INSTANTIATE_TEST_SUITE_P(Table, CaoPropTable, testing::Values(
    // peak 3.0 below Qps 4.42: minor bed only; 250 m in 2 sub-reaches of 125 m
    ChannelCase{"minor_bed_only",
                {0.5f, 1.125f, 1.75f, 2.375f, 3.0f, 2.583333f, 2.166667f, 1.75f, 1.333333f,
                 0.9166667f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                250.0f, 1,
                {0.5, 0.7067982, 1.206409, 1.821765, 2.446183, 2.726487, 2.5188, 2.118207,
                 1.702512, 1.285898, 0.8692338, 0.5904327, 0.5068402, 0.5004108, 0.5000223,
                 0.5000011},
                5.5, 2},
    // peak 25: both beds
    ChannelCase{"major_bed",
                {0.5f, 6.625f, 12.75f, 18.875f, 25.0f, 20.91667f, 16.83333f, 12.75f, 8.666667f,
                 4.583333f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                250.0f, 1,
                {0.5, 2.518555, 7.298155, 13.17507, 19.21205, 22.12756, 20.38253, 16.58951,
                 12.52483, 8.418091, 4.249952, 1.426536, 0.5722957, 0.5045798, 0.5002717,
                 0.5000161},
                5.5, 2},
    // sizing, peak twice Qps: every width doubles, Areq is the doubled area
    ChannelCase{"sizing_peak_twice_capacity",
                {0.5f, 2.586565f, 4.673131f, 6.759696f, 8.846261f, 7.455218f, 6.064174f,
                 4.673131f, 3.282087f, 1.891044f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                150.0f, 2,
                {0.5, 1.637443, 3.637206, 5.715833, 7.801672, 7.992433, 6.746054, 5.368241,
                 3.978407, 2.587474, 1.196441, 0.5636932, 0.5058251, 0.5005327, 0.5000487,
                 0.5000045},
                11.0, 1}));

TEST(CaoProp, SubReachesOfOneHundredMetres) {
  for (auto [length, n] : {std::pair{250.0f, 2}, std::pair{99.0f, 1}, std::pair{1000.0f, 10}}) {
    SectionTable t = trapeze();
    std::vector<float> qin(5, 1.0f);
    std::vector<float> qout(5);
    const ChannelResult r = cao_prop(qin, qout, 5.0f, t, channel(t, length, 0.001f, 20.0f, 15.0f), 1);
    EXPECT_EQ(r.n, n) << length;
    for (float q : qout) EXPECT_NEAR(q, 1.0f, 1e-5f);  // steady flow stays steady
  }
  EXPECT_FLOAT_EQ(sub_reaches(250.0f, channel_step).length, 125.0f);
}

// A channel keeps no state between runs: restarted, it starts carrying its
// first inflow, and holds then what that flow fills above its base flow, both
// beds alike. Back to its base flow, it has let out what it held.
TEST(CaoProp, ARestartedChannelHoldsItsFirstFlowAboveItsBaseFlow) {
  for (const float first : {2.0f, 12.0f}) {  // within its banks, and over them
    SCOPED_TRACE(first);
    std::vector<float> qin(40, 0.5f);
    for (std::size_t i = 0; i < 6; ++i) qin[i] = first - static_cast<float>(i) * (first - 0.5f) / 6.0f;
    std::vector<float> qout(qin.size());
    SectionTable t = trapeze();
    const ChannelData data = channel(t, 250.0f, 0.001f, 20.0f, 15.0f);
    std::vector<float> work = qin;
    EXPECT_EQ(cao_prop(work, qout, 5.0f, t, data, 1).held_at_start, 0.0);
    work = qin;
    const ChannelResult r = cao_prop(work, qout, 5.0f, t, data, 1, 0.5f);
    EXPECT_GT(r.held_at_start, 0.0);
    EXPECT_NEAR(r.held_at_start + r.stored_change, 0.0, 1e-3 * r.held_at_start);
  }
}

TEST(CaoProp, BelowCapacityTheMajorBedTakesNoPart) {
  const std::vector<float> qin{0.5f, 1.5f, 3.0f, 2.0f, 1.0f, 0.5f, 0.5f};
  std::vector<float> with_bed(qin.size());
  std::vector<float> without_bed(qin.size());
  SectionTable t = trapeze();
  std::vector<float> a = qin;
  std::vector<float> b = qin;
  ASSERT_EQ(cao_prop(a, with_bed, 5.0f, t, channel(t, 250.0f, 0.001f, 20.0f, 15.0f), 1).status,
            ChannelStatus::ok);
  // Without a usable major bed the run goes on as long as it is not needed.
  ASSERT_EQ(cao_prop(b, without_bed, 5.0f, t, channel(t, 250.0f, 0.001f, 0.0f, 0.0f), 1).status,
            ChannelStatus::ok);
  EXPECT_EQ(with_bed, without_bed);
}

TEST(CaoProp, MissingMajorBedWhenNeededIsReported) {
  SectionTable t = trapeze();
  std::vector<float> qin{0.5f, 10.0f, 25.0f, 10.0f, 0.5f};
  std::vector<float> qout(qin.size());
  for (auto [bmaj, kmaj] : {std::pair{0.0f, 15.0f}, std::pair{20.0f, 0.0f}, std::pair{-5.0f, 15.0f}}) {
    const ChannelResult r =
        cao_prop(qin, qout, 5.0f, t, channel(t, 250.0f, 0.001f, bmaj, kmaj), 1);
    EXPECT_EQ(r.status, ChannelStatus::no_major_bed);
  }
}

TEST(CaoProp, TinyOutflowsAreWrittenAsZero) {
  SectionTable t = trapeze();
  std::vector<float> qin{0.0f, 0.00005f, 0.0f, 0.0f, 0.0f, 0.0f};
  std::vector<float> qout(qin.size(), -1.0f);
  cao_prop(qin, qout, 5.0f, t, channel(t, 150.0f, 0.001f, 20.0f, 15.0f), 1);
  for (float q : qout) EXPECT_EQ(q, 0.0f);
}

} // namespace
} // namespace ombreval::routing
