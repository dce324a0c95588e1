/*
 * Tests CanvasView without a display. A table of settings is checked in both mapping directions.
 * It also checks that VisibleRect covers the control in drawing units, and that redraw off
 * silences the listener while refreshes are still counted.
 */
#include "canvasview/CanvasView.h"

#include <gtest/gtest.h>

namespace ombreval::canvasview {
namespace {

// One row: the settings to apply, a control pixel and the drawing point it must map to; both
// directions are checked, so each row must be an exact inverse pair.
struct MappingCase {
  const char* name;
  PointF clientOrigin;
  PointF clientSize;
  PointF viewOrigin;
  PointF viewSize;
  int fitMode;
  PointF pixel;
  PointF drawing;
};

// An 800 x 600 pixel control is 12000 x 9000 window units.
const MappingCase kCases[] = {
    {"one twip per unit", {0, 0}, {20000, 15000}, {0, 0}, {20000, 15000}, kFitNone, {0, 0},
     {0, 0}},
    {"one twip per unit, a pixel is 15 units", {0, 0}, {20000, 15000}, {0, 0}, {20000, 15000},
     kFitNone, {100, 10}, {1500, 150}},
    {"zoom 2 scrolled", {0, 0}, {20000, 15000}, {3000, 600}, {40000, 30000}, kFitNone, {20, 40},
     {1650, 600}},
    {"client origin shifts the drawing", {-500, 1000}, {20000, 15000}, {0, 0}, {20000, 15000},
     kFitNone, {0, 0}, {-500, 1000}},
    {"x and y scales differ", {0, 0}, {10000, 10000}, {0, 0}, {5000, 20000}, kFitNone, {10, 10},
     {300, 75}},
    {"fit whole area keeps the proportions", {0, 0}, {24000, 9000}, {999, 999}, {1, 1},
     kFitWhole, {800, 300}, {24000, 9000}},
};

TEST(CanvasView, PixelAndDrawingUnitsBothWays) {
  canvas::Canvas model;
  for (const MappingCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh view per row keeps one row's settings from leaking into the next.
    CanvasView view(model);
    view.SetControlGeometry(0, 0, 800, 600);
    view.Update([&](ViewSettings& s) {
      s.clientOrigin = c.clientOrigin;
      s.clientSize = c.clientSize;
      s.viewOrigin = c.viewOrigin;
      s.viewSize = c.viewSize;
      s.fitMode = c.fitMode;
    });
    // For the zoom-2 row, pixel (20, 40) is (300, 600) twips, plus origin (3000, 600) gives (3300,
    // 1200), divided by scale 2 gives (1650, 600). In the fit row the odd view origin and size are
    // ignored: scale min(12000/24000, 9000/9000) = 0.5, so pixel 800 gives 12000 / 0.5 = 24000.
    const PointF d = view.PixelToDrawing(c.pixel);
    EXPECT_NEAR(d.x, c.drawing.x, 1e-6);
    EXPECT_NEAR(d.y, c.drawing.y, 1e-6);
    const PointF p = view.DrawingToPixel(c.drawing);
    EXPECT_NEAR(p.x, c.pixel.x, 1e-6);
    EXPECT_NEAR(p.y, c.pixel.y, 1e-6);
  }
}

TEST(CanvasView, VisibleRectIsTheControlInDrawingUnits) {
  canvas::Canvas model;
  CanvasView view(model);
  view.SetControlGeometry(0, 0, 800, 600);
  view.Update([](ViewSettings& s) {
    s.viewOrigin = {1500, 3000};  // window units
    s.viewSize = {40000, 30000};  // two twips per drawing unit
  });
  const RectF v = view.VisibleRect();
  // The origin of 1500 twips at two twips per unit is 750 drawing units; the 12000-twip control
  // width spans 6000 units.
  EXPECT_DOUBLE_EQ(v.left, 750);
  EXPECT_DOUBLE_EQ(v.top, 1500);
  EXPECT_DOUBLE_EQ(v.right, 750 + 12000 / 2.0);
  EXPECT_DOUBLE_EQ(v.bottom, 1500 + 9000 / 2.0);
}

TEST(CanvasView, RedrawOffKeepsTheListenerQuietUntilItIsBack) {
  canvas::Canvas model;
  CanvasView view(model);
  int told = 0;
  view.SetListener([&] { ++told; });
  // Update calls the listener after the change is applied, so this very change is already silent.
  view.Update([](ViewSettings& s) { s.redraw = false; });
  view.Update([](ViewSettings& s) { s.viewOrigin = {10, 10}; });
  view.Refresh();
  EXPECT_EQ(told, 0);
  // Refresh is counted although the listener stayed quiet.
  EXPECT_EQ(view.RefreshCount(), 1);
  view.Update([](ViewSettings& s) { s.redraw = true; });
  // Turning redraw back on notifies once; the earlier silent changes are not replayed.
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace ombreval::canvasview
