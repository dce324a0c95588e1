/*
 * Checks the calibration transform against worked numbers. MapOf builds real points from a chosen
 * rotation, scale, shear and offset, CalageFromPts solves them, and the four converters must give
 * the points back both ways, while refused point sets must leave the terms exactly as they were. A
 * fixture then places calibration records (kind 150) and symbols (kind 15) on a canvas to check
 * three things: that they are read in order, that moved symbols are written back, and that an
 * object's position tags are rewritten from the centre of its rectangle.
 */
#include "network/CoordinateTransform.h"

#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ombreval::network {
namespace {

using canvas::Handle;
using testing::NetworkFixture;
using testing::TagList;

// The real point that a drawing point stands for in a calibration of the given rotation (degrees,
// anticlockwise), scale (metres per drawing unit), shear and offset; drawing Y grows downwards.
core::RealPoint MapOf(core::LogicalPoint p, double degrees, double scale, double shear,
                      double offsetX, double offsetY) {
  // The shear adds a share of the upward drawing Y to X before the turn: with shear 0.3 the
  // drawing point (0, -10) gets u = 3 and w = 10, so the cases also reach transforms that are not
  // a plain rotation and scale.
  const double a = degrees * std::numbers::pi / 180.0;
  const double u = p.x + shear * (-p.y);
  const double w = -p.y;
  return {offsetX + scale * (std::cos(a) * u - std::sin(a) * w),
          offsetY + scale * (std::sin(a) * u + std::cos(a) * w)};
}

// The comparison is exact on purpose: a refused calibration must leave all seven terms untouched,
// not merely close.
bool SameTerms(const core::CalibrationTerms& a, const core::CalibrationTerms& b) {
  return a.xori == b.xori && a.yori == b.yori && a.xmucos == b.xmucos && a.xmusin == b.xmusin &&
         a.xlamu == b.xlamu && a.xlacos == b.xlacos && a.xlasin == b.xlasin;
}

// Default-constructed terms act as the identity in both directions, Y included, so the drawing Y
// is not flipped before a calibration is solved.
TEST(CoordinateTransform, UncalibratedTermsGiveTheDrawingPointItself) {
  const core::CalibrationTerms terms;
  EXPECT_DOUBLE_EQ(XlogToXus(terms, 1234, 5678), 1234.0);
  EXPECT_DOUBLE_EQ(YlogToYus(terms, 1234, 5678), 5678.0);
  EXPECT_EQ(XusToXlog(terms, 1234.0, 5678.0), 1234);
  EXPECT_EQ(YusToYlog(terms, 1234.0, 5678.0), 5678);
}

TEST(CoordinateTransform, DefaultCalibrationTurnsYUpwardsOverTheExtent) {
  ui::ScriptedUserInterface fake;
  core::ProgramContext ctx(fake);
  ctx.view.drawExtentX = 10000;
  ctx.view.drawExtentY = 10000;
  // With an extent of 10000 the drawing point (1234, 5678) stands for the real point (1234, 10000
  // - 5678 = 4322), and the inverse gives the drawing point back exactly.
  ASSERT_TRUE(InitCalageDefaut(ctx));
  const core::CalibrationTerms& t = ctx.calibration;
  EXPECT_NEAR(t.xmucos, 1.0, 1e-12);
  EXPECT_NEAR(t.xlacos, 1.0, 1e-12);
  EXPECT_NEAR(t.xlamu, 1.0, 1e-12);
  EXPECT_NEAR(t.xmusin, 0.0, 1e-12);
  EXPECT_NEAR(t.xlasin, 0.0, 1e-12);
  EXPECT_NEAR(t.xori, 0.0, 1e-9);
  EXPECT_NEAR(t.yori, -10000.0, 1e-9);
  EXPECT_NEAR(XlogToXus(t, 1234, 5678), 1234.0, 1e-9);
  EXPECT_NEAR(YlogToYus(t, 1234, 5678), 4322.0, 1e-9);
  EXPECT_EQ(XusToXlog(t, 1234.0, 4322.0), 1234);
  EXPECT_EQ(YusToYlog(t, 1234.0, 4322.0), 5678);
  // The calibration pairs are kept in the context.
  EXPECT_EQ(ctx.calibration.pointsDrawing[2].x, 6667);
  EXPECT_EQ(ctx.calibration.pointsReal[2].y, 3333.0);

  // A zero extent puts all three points on one spot: refused, the terms stay.
  const core::CalibrationTerms before = ctx.calibration;
  ctx.view.drawExtentX = 0;
  ctx.view.drawExtentY = 0;
  EXPECT_FALSE(InitCalageDefaut(ctx));
  EXPECT_TRUE(SameTerms(ctx.calibration, before));
}

TEST(CoordinateTransform, CalibrationPointsConvertToTheirRealPointsAndBack) {
  const DrawingPoints drawing{{{100, 200}, {5000, 300}, {2000, 4000}}};
  const struct {
    const char* name;
    double degrees, scale, shear, offsetX, offsetY;
  } cases[] = {
      {"plain metres", 0.0, 1.0, 0.0, 0.0, 0.0},
      {"rotated 30 degrees, half scale", 30.0, 0.5, 0.0, 652000.0, 6862000.0},
      {"rotated 90 degrees", 90.0, 2.0, 0.0, 1000.0, -500.0},
      {"rotated -135 degrees, scale 3", -135.0, 3.0, 0.0, -20.0, 40.0},
      {"sheared", 10.0, 0.25, 0.3, 5.0, 7.0},
  };
  // Each case solves on fresh terms, so one case's result cannot leak into the next, and
  // SCOPED_TRACE names the case in any failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RealPoints real;
    for (std::size_t i = 0; i < 3; ++i) {
      real[i] = MapOf(drawing[i], c.degrees, c.scale, c.shear, c.offsetX, c.offsetY);
    }
    core::CalibrationTerms terms;
    ASSERT_TRUE(CalageFromPts(terms, real, drawing));
    // Real results are compared within 1e-6 m, but the way back must land exactly on the integer
    // drawing point. Rounding to the nearest unit allows this because the error stays far below
    // half a unit.
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(XlogToXus(terms, drawing[i].x, drawing[i].y), real[i].x, 1e-6);
      EXPECT_NEAR(YlogToYus(terms, drawing[i].x, drawing[i].y), real[i].y, 1e-6);
      EXPECT_EQ(XusToXlog(terms, real[i].x, real[i].y), drawing[i].x);
      EXPECT_EQ(YusToYlog(terms, real[i].x, real[i].y), drawing[i].y);
    }
    // Any other point follows the same map, both ways.
    for (const core::LogicalPoint p :
         {core::LogicalPoint{0, 0}, core::LogicalPoint{7777, -321}, core::LogicalPoint{-40, 9}}) {
      // Points off the calibration triangle, one with a negative drawing Y, check that the solved
      // terms give the whole map and not only a fit of the three pairs.
      const core::RealPoint expected = MapOf(p, c.degrees, c.scale, c.shear, c.offsetX, c.offsetY);
      const double x = XlogToXus(terms, p.x, p.y);
      const double y = YlogToYus(terms, p.x, p.y);
      EXPECT_NEAR(x, expected.x, 1e-6);
      EXPECT_NEAR(y, expected.y, 1e-6);
      EXPECT_EQ(XusToXlog(terms, x, y), p.x);
      EXPECT_EQ(YusToYlog(terms, x, y), p.y);
    }
  }
}

TEST(CoordinateTransform, AQuarterTurnConvertsBackToo) {
  // Turned by exactly 90 degrees: the drawing Y carries no weight in the real Y (XLACOS is 0), yet
  // the transform is invertible and converts both ways.
  core::CalibrationTerms terms;
  // Drawing (100, 0) stands for real (0, 100) and drawing (0, 100) for real (100, 0), so real X
  // equals drawing Y and real Y equals drawing X: (30, 70) goes to (70, 30) and back.
  ASSERT_TRUE(CalageFromPts(terms, {{{0, 0}, {0, 100}, {100, 0}}}, {{{0, 0}, {100, 0}, {0, 100}}}));
  EXPECT_EQ(terms.xlacos, 0.0);
  EXPECT_NEAR(XlogToXus(terms, 30, 70), 70.0, 1e-9);
  EXPECT_NEAR(YlogToYus(terms, 30, 70), 30.0, 1e-9);
  EXPECT_EQ(XusToXlog(terms, 70.0, 30.0), 30);
  EXPECT_EQ(YusToYlog(terms, 70.0, 30.0), 70);
}

TEST(CoordinateTransform, ResultsBeyondTheDrawingRangeAreHeldAtItsEdges) {
  core::CalibrationTerms terms;  // uncalibrated: a real point converts to itself
  // 1e12 lies far beyond 2147483647, so the converters must hold the result at the edge instead of
  // overflowing the cast. The lowest value is written as -2147483647 - 1 because the literal
  // 2147483648 does not fit an int.
  EXPECT_EQ(XusToXlog(terms, 1e12, 0.0), 2147483647);
  EXPECT_EQ(YusToYlog(terms, 0.0, 1e12), 2147483647);
  EXPECT_EQ(YusToYlog(terms, 0.0, -1e12), -2147483647 - 1);
}

TEST(CoordinateTransform, DegeneratePointSetsAreRefusedAndStoreNothing) {
  const DrawingPoints good{{{100, 200}, {5000, 300}, {2000, 4000}}};
  const struct {
    const char* name;
    RealPoints real;
    DrawingPoints drawing;
  } cases[] = {
      {"real points on one line", {{{0, 0}, {10, 10}, {25, 25}}}, good},
      {"two real points the same", {{{5, 5}, {5, 5}, {100, 0}}}, good},
      {"real triangle within a millimetre", {{{0, 0}, {0.001, 0}, {0, 0.001}}}, good},
      {"drawing points on one line", {{{0, 0}, {100, 0}, {0, 100}}},
       {{{0, 0}, {10, 10}, {30, 30}}}},
      {"drawing points on one spot", {{{0, 0}, {100, 0}, {0, 100}}},
       {{{7, 7}, {7, 7}, {7, 7}}}},
  };
  // The millimetre triangle has a doubled area of 0.001 × 0.001 = 1e-6 m2, below the 0.0001 m2
  // floor, even though its points are distinct and not on one line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core::CalibrationTerms terms;
    // A sound calibration is solved first, so each refusal is checked against terms in force
    // rather than defaults, and the converted point (40, 60) must also stay the same.
    ASSERT_TRUE(CalageFromPts(terms, {{{652000, 6862000}, {652100, 6862000}, {652000, 6862100}}},
                              {{{0, 0}, {100, 0}, {0, -100}}}));
    const core::CalibrationTerms before = terms;
    const double x = XlogToXus(terms, 40, 60);
    const double y = YlogToYus(terms, 40, 60);
    EXPECT_FALSE(CalageFromPts(terms, c.real, c.drawing));
    EXPECT_TRUE(SameTerms(terms, before));
    EXPECT_EQ(XlogToXus(terms, 40, 60), x);
    EXPECT_EQ(YlogToYus(terms, 40, 60), y);
  }
}

TEST(CoordinateTransform, AZeroDivisorGivesZeroBothWays) {
  core::CalibrationTerms terms;
  // Only XLAMU is zeroed: that alone means no transform and gives 0 both ways, whatever the other
  // terms hold.
  terms.xlamu = 0.0;
  EXPECT_EQ(XlogToXus(terms, 10, 20), 0.0);
  EXPECT_EQ(YlogToYus(terms, 10, 20), 0.0);
  EXPECT_EQ(XusToXlog(terms, 10.0, 20.0), 0);
  EXPECT_EQ(YusToYlog(terms, 10.0, 20.0), 0);
}

class CalibrationObjects : public NetworkFixture {
 protected:
  Handle AddPoint(const std::string& id, const std::string& code, double xcal, double ycal,
                  std::int32_t x, std::int32_t y) {
    // Each point is a 20 by 20 rectangle centred on its drawing point, carrying both the real and
    // the drawing tags that the readers take.
    return AddObject({x - 10, y - 10, x + 10, y + 10},
                     {{"Id", id}, {"iName", code}, {"Xcal", std::to_string(xcal)},
                      {"Ycal", std::to_string(ycal)}, {"Xlog", std::to_string(x)},
                      {"Ylog", std::to_string(y)}});
  }
};

TEST_F(CalibrationObjects, RecordsAreReadInOrderUntilOneIsMissing) {
  // The Id " pt1 " still matches Pt1, so blanks and case do not matter to the reader. Pt2 exists
  // only as a symbol, so reading the records stops there: Pt1 is filled and the sentinels -2 and
  // -3 of Pt2 and Pt3 stay untouched.
  AddPoint(" pt1 ", "150", 10.5, 20.25, 100, 200);
  AddPoint("Pt3", "150", 30, 40, 300, 400);
  AddPoint("Pt2", "15", 99, 99, 9, 9);  // a symbol, not a record
  RealPoints real{{{-1, -1}, {-2, -2}, {-3, -3}}};
  DrawingPoints drawing{{{-1, -1}, {-2, -2}, {-3, -3}}};
  canvas.SetCurrentObject(canvas::kPage);
  EXPECT_FALSE(GetPtsCalage(canvas, real, drawing));
  EXPECT_EQ(real[0].x, 10.5);
  EXPECT_EQ(real[0].y, 20.25);
  EXPECT_EQ(drawing[0].y, 200);
  EXPECT_EQ(real[1].x, -2);
  EXPECT_EQ(drawing[2].x, -3);
  // Reading through the canvas must leave the current object as it was set.
  EXPECT_EQ(canvas.CurrentObject(), canvas::kPage);

  AddPoint("Pt1", "15", 1, 2, 11, 12);
  AddPoint("Pt3", "15", 5, 6, 15, 16);
  // All three symbols now exist, and Pt2's real X of 99 comes from the symbol added at the start.
  EXPECT_TRUE(GetPtsCalageSymbols(canvas, real, drawing));
  EXPECT_EQ(real[1].x, 99);
  EXPECT_EQ(drawing[2].y, 16);
}

TEST_F(CalibrationObjects, MovedSymbolsAreWrittenIntoTheRecords) {
  const Handle r1 = AddPoint("Pt1", "150", 0, 0, 0, 0);
  const Handle r2 = AddPoint("Pt2", "150", 0, 0, 0, 0);
  AddPoint("Pt1", "15", 652000.5, 6862000, 101, 202);
  AddPoint("Pt2", "15", 652100, 6862000.25, 303, 404);
  // No Pt3 record exists, yet the call returns true because at least one record was written.
  // Numbers are written without trailing zeros, as in "652000.5".
  EXPECT_TRUE(MajTagsPtCalage(ctx, canvas));
  EXPECT_EQ(TagOf(r1, "Xcal"), "652000.5");
  EXPECT_EQ(TagOf(r1, "Ylog"), "202");
  EXPECT_EQ(TagOf(r2, "Ycal"), "6862000.25");
  EXPECT_EQ(TagOf(r2, "Xlog"), "303");
  // The context's points are filled from the symbols, not from the old record tags.
  EXPECT_EQ(ctx.calibration.pointsDrawing[1].y, 404);

  canvas::Canvas empty;
  EXPECT_FALSE(MajTagsPtCalage(ctx, empty));
}

TEST_F(CalibrationObjects, ObjectPositionIsTheCentreWithHalvesToEven) {
  const Handle a = AddObject({1, 1, 2, 2}, {});
  const Handle b = AddObject({2, 3, 3, 4}, {});
  canvas.SetCurrentObject(canvas::kPage);
  // Rectangle {1, 1, 2, 2} has centre (1.5, 1.5), which rounds to even as 2. Rectangle {2, 3, 3,
  // 4} has centre (2.5, 3.5), which rounds to 2 and 4. Under the fixture's calibration the real
  // tags equal the drawing ones.
  MajXYObj(ctx.calibration, canvas, a);
  MajXYObj(ctx.calibration, canvas, b);
  // Handle 0 writes no tags and does not change the current object.
  MajXYObj(ctx.calibration, canvas, 0);
  EXPECT_EQ(canvas.CurrentObject(), canvas::kPage);
  EXPECT_EQ(TagsOf(a), (TagList{{"Xlog", "2"}, {"Ylog", "2"}, {"Xus", "2"}, {"Yus", "2"}}));
  EXPECT_EQ(TagsOf(b), (TagList{{"Xlog", "2"}, {"Ylog", "4"}, {"Xus", "2"}, {"Yus", "4"}}));
}

}  // namespace
}  // namespace ombreval::network
