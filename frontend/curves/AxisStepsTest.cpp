// Step ladders at their band edges, label masks, both roundings of the limits and the page
// conversions.
#include "curves/AxisSteps.h"
#include "curves/PageGeometry.h"
#include "curves/PageHelpers.h"

#include "core/context/PendingError.h"

#include "platform/grid/TestPrinting.h"

#include <gtest/gtest.h>

namespace ombreval::curves {
namespace {

TEST(AxisSteps, LaddersAtTheirBandEdges) {
  const struct {
    const char* ladder;
    double value;
    double step;
    const char* subdivisions;
  } cases[] = {
      {"nice", 1000000, 4000, "5"},
      {"nice", 1000000.5, 5000, "2"},
      {"nice", -9999999999.0 - 999999999.0, 0.5, "2"},  // the extent of a file without points
      {"nice", 0, 1, "2"},
      {"nice", 10, 0.5, "2"},
      {"nice", 0.8, 0.01, "5"},
      {"nice", -25, 1, "5"},
      {"y", 0.008, 0.001, "5"},
      {"y", 10, 0.2, "5"},
      {"y", 10.5, 0.5, "2"},
      {"y", -1000000, 0.5, "2"},
      {"x", -600, 10, "5"},
      {"x", 30, 1, "1"},
      {"x", 80000.1, 2000, "10"},
      {"x", 80000, 1000, "5"},
      {"x", 0.1, 0.001, "5"},
      {"x", 0.3, 0.01, "1"},
  };
  for (const auto& c : cases) {
    const std::string ladder = c.ladder;
    // With vMin 0, the range passed to the ladder is the value itself.
    const StepChoice got = ladder == "nice" ? MstNiceStep(0.0, c.value)
                           : ladder == "y"  ? MstStepForY(c.value)
                                            : MstStepForX(c.value);
    EXPECT_EQ(got.step, c.step) << c.ladder << " " << c.value;
    EXPECT_EQ(got.subdivisions, QString::fromLatin1(c.subdivisions)) << c.ladder << " " << c.value;
  }
}

TEST(AxisSteps, LabelMasks) {
  const struct {
    const char* step;
    const char* mask;
  } masks[] = {{"0.5", "#######0.0"}, {"2000", "#########0"}, {"0.0001", "#########0"},
               {"0.05", "######0.00"}, {".002", "#####0.000"}};
  for (const auto& m : masks) {
    EXPECT_EQ(MstNumFormat(QString::fromLatin1(m.step)), QString::fromLatin1(m.mask)) << m.step;
  }
  // StepText of 0.2 has one decimal, which gives the one-decimal mask; 5000 has none.
  EXPECT_EQ(MstNumFormat(StepText(0.2)), QStringLiteral("#######0.0"));
  EXPECT_EQ(MstNumFormat(StepText(5000)), QStringLiteral("#########0"));

  const struct {
    double value;
    const char* mask;
    const char* text;
  } values[] = {{0, "######0.00", "0.00"},      {100, "######0.00", "100.00"},
                {3.14159, "######0.00", "3.14"}, {2.005, "######0.00", "2.01"},
                {-0.5, "#######0.0", "-0.5"},    {0.4, "#########0", "0"},
                {-1e-12, "######0.00", "0.00"},  {1234.5, "#########0", "1235"},
                {0.25, "#.00", ".25"},           {7, "000", "007"}};
  for (const auto& v : values) {
    EXPECT_EQ(FormatMask(v.value, QString::fromLatin1(v.mask)), QString::fromLatin1(v.text))
        << v.value << " " << v.mask;
  }
}

// A traced case: step 2, run 0 to 11. The minimum 0.3 finds 2 and becomes 0. The maximum 9.6 finds
// 10, and the Y maximum goes one step further, to 12. A maximum of 30 lies past the run's last
// value, 10, and stays 30.
TEST(AxisSteps, RoundingTheLimitsOntoTheGrid) {
  const struct {
    bool profile;
    int step, from, to;
    double in[4];
    double out[4];
  } cases[] = {
      {false, 5, 0, 100, {12.3, 47.2, 12.3, 47.2}, {10, 50, 5, 55}},
      {false, 2, 0, 11, {0.3, 9.6, 0.3, 9.6}, {0, 10, 0, 12}},
      // A maximum beyond the run keeps its value.
      {false, 2, 0, 11, {0.3, 30, 0.3, 30}, {0, 30, 0, 30}},
      {true, 5, 0, 0, {0, 0, 3, 7}, {0, 0, 5, 10}},
      {true, 2, 0, 0, {0.3, 9.6, 45.3, 51.2}, {0, 10, 44, 52}},
      {true, 2, 0, 0, {10, 1500, 1200, 1500}, {10, 1500, 1198, 1500}},
  };
  for (const auto& c : cases) {
    double v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    if (c.profile) {
      MstRoundLimitsProf(static_cast<std::int16_t>(c.step), v[0], v[1], v[2], v[3]);
    } else {
      MstRoundLimits(static_cast<std::int16_t>(c.step), c.from, c.to, c.from, c.to, v[0], v[1],
                     v[2], v[3]);
    }
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(v[i], c.out[i]) << "case " << c.in[0] << " " << i;
  }
}

// An A4 landscape sheet on a 1000 x 700 canvas, with the frame 2-28 x 2-20 cm.
PageGeometry A4Landscape() {
  PageGeometry g;
  g.pageXMinCm = -0.095;
  g.pageXMaxCm = 29.7 - 0.095;
  g.pageYMinCm = -0.04;
  g.pageYMaxCm = 21.0 - 0.04;
  g.plotLogXMin = 0;
  g.plotLogXMax = 1000;
  g.plotLogYMin = 0;
  g.plotLogYMax = 700;
  g.frameX1Cm = 2;
  g.frameX2Cm = 28;
  g.frameY1Cm = 2;
  g.frameY2Cm = 20;
  g.scaleXMin = 0;
  g.scaleXMax = 100;
  g.scaleYMin = -1;
  g.scaleYMax = 1;
  return g;
}

TEST(PageGeometry, ConversionsBothWaysAndClamping) {
  const PageGeometry g = A4Landscape();
  // (2 + 0.095) / 29.7 x 1000 = 70.5, rounded to 71. For Y, (20.96 - 20) / 21 x 700 = 32.
  EXPECT_EQ(RoundLog(g.CmToLogX(2)), 71);
  EXPECT_EQ(RoundLog(g.CmToLogX(28)), 946);
  EXPECT_EQ(RoundLog(g.CmToLogY(20)), 32);
  EXPECT_EQ(RoundLog(g.CmToLogY(2)), 632);
  EXPECT_NEAR(g.LogToCmX(500), 14.755, 1e-9);
  EXPECT_NEAR(g.LogToCmY(0), 20.96, 1e-9);
  // One logical unit is 21 / 700 = 0.03 cm, so rounding to a unit moves a point by at most 0.015
  // cm.
  EXPECT_NEAR(g.LogToCmY(RoundLog(g.CmToLogY(10.5))), 10.5, 0.02);

  const struct {
    double x, y;
    double clampedX, clampedY;
    int logX, logY;
  } cases[] = {{50, 0, 50, 0, 508, 332},
               {250, 7, 100, 1, 946, 32},
               {-3, -9, 0, -1, 71, 632}};
  for (const auto& c : cases) {
    double x = c.x, y = c.y;
    EXPECT_EQ(RoundLog(g.DataToLogX(x)), c.logX);
    EXPECT_EQ(RoundLog(g.DataToLogY(y)), c.logY);
    EXPECT_EQ(x, c.clampedX);
    EXPECT_EQ(y, c.clampedY);
  }
}

// Equal scale limits raise error 11, the number the view procedures use for a zero zoom.
TEST(PageGeometry, EqualLimitsAreACalculationError) {
  PageGeometry g = A4Landscape();
  g.scaleXMax = g.scaleXMin;
  double x = 1;
  try {
    g.DataToLogX(x);
    FAIL() << "no error";
  } catch (const core::OmbrevalError& e) {
    EXPECT_EQ(e.number(), 11);
  }
}

TEST(PageHelpers, ExtremesOfRangesAndPairs) {
  const std::vector<double> v{0, 3, -2, 7};
  EXPECT_EQ(ArrayMax(1, 3, v), 7.0);
  EXPECT_EQ(ArrayMin(1, 2, v), -2.0);
  // A reversed index range reads nothing and returns the -99999999 start value.
  EXPECT_EQ(ArrayMax(3, 1, v), -99999999.0);
  EXPECT_EQ(ArrayMin(2, 9, v), -2.0) << "indexes beyond the array are not read";
  EXPECT_EQ(MaxOfTwo(1, 2), 2.0);
  EXPECT_EQ(MinOfTwo(1, 2), 1.0);
  double a = 1, b = 2;
  SwapDoubles(a, b);
  EXPECT_EQ(a, 2.0);
  canvas::Canvas canvas;
  const canvas::Handle h = canvas.AddPrimitive(canvas::ObjectType::Line, {0, 0, 1, 1});
  canvas.SetSelected(true);
  canvas.AddPrimitive(canvas::ObjectType::Line, {0, 0, 1, 1});
  // h was the one selected; afterwards it is the current object and no longer selected.
  CanvasUnselect(canvas);
  EXPECT_EQ(canvas.CurrentObject(), h);
  EXPECT_FALSE(canvas.IsSelected(h));
}

}  // namespace
}  // namespace ombreval::curves
