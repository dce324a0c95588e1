/*
 * Tests the canvas view procedures on a fixture that holds a scripted user interface, a program
 * context, a canvas and a view of that canvas. Members are built in declaration order, so fake
 * exists before ctx is built from it, and canvas exists before view. Each test sets fields of the
 * context or the host window, calls one procedure, then checks the zoom factor, the view settings,
 * the page or the pixel-to-drawing mapping. Network() gives the bounds, counts and selections a
 * known layout: two nodes, a connector, and a hidden data record far away.
 */
#include "core/view/CanvasViewProcedures.h"

#include <gtest/gtest.h>

#include "platform/ui/ScriptedUserInterface.h"

namespace ombreval::view {
namespace {

// A square control of 800 x 800 pixels: 12000 x 12000 window units.
class ViewProcedures : public ::testing::Test {
 protected:
  // At zoom 1 each of the 800 pixels covers 15 drawing units, so a pixel's x of 1 maps 15 units
  // past the origin.
  ViewProcedures() : ctx(fake), view(canvas) { view.SetControlGeometry(0, 0, 800, 800); }

  // SetTag and the later SetHidden take no handle and act on the canvas's current object; the
  // expectations rely on the object just added being current. The "iName" tag holds the kind code
  // the procedures filter on: 99 for a node, 5 for the link, 101 for the data record.
  canvas::Handle Add(canvas::Rect r, const char* kind) {
    const canvas::Handle h = canvas.AddPrimitive(canvas::ObjectType::Ellipse, r);
    canvas.SetTag("iName", kind);
    return h;
  }
  // Two nodes and a collector between them; a data record far away.
  void Network() {
    n1 = Add({1000, 2000, 1200, 2200}, "99");
    n2 = Add({5000, 4000, 5200, 4200}, "99");
    link = canvas.AddConnector(n1, n2);
    canvas.SetTag("iName", "5");
    // The record lies far outside the nodes and is hidden, so it would widen the bounds, the count
    // in view and the selection if it were not left out.
    record = Add({90000, 90000, 91000, 91000}, "101");
    canvas.SetHidden(true);
    // Clearing the current object lets a test choose its own current object and check that a
    // procedure keeps it.
    canvas.SetCurrentObject(canvas::kNoObject);
  }

  ui::ScriptedUserInterface fake;
  core::ProgramContext ctx;
  canvas::Canvas canvas;
  canvasview::CanvasView view;
  canvas::Handle n1 = 0, n2 = 0, link = 0, record = 0;
};

struct ZoomCase {
  const char* name;
  canvas::Rect rect;  // x1, y1, x2, y2
  double clientWidth;
  bool changed;
  double zoom;
  canvasview::PointF origin;  // window units
};

// Traced cases: a 4000 x 2000 rectangle on a control 12000 units wide gives zoom 12000 / 4000 = 3,
// with the origin at (1000 x 3, 500 x 3). With the corners swapped, the origin comes from the
// first corner: (15000, 7500). A 2 x 2 rectangle would need zoom 6000, and a client width of 1e6
// times 6000 passes 2147483647, so it is refused.
TEST_F(ViewProcedures, ZoomToRectTable) {
  const ZoomCase cases[] = {
      {"one unit wide is refused", {0, 0, 1, 100}, 20000, false, 1.0, {0, 0}},
      {"one unit high is refused", {0, 0, 100, 1}, 20000, false, 1.0, {0, 0}},
      {"twice as wide as high on a square: the width ratio", {1000, 500, 5000, 2500}, 20000, true,
       3.0, {3000, 1500}},
      {"corners in any order: the first one is the origin", {5000, 2500, 1000, 500}, 20000, true,
       3.0, {15000, 7500}},
      {"a client width passing 2147483647 window units is refused", {0, 0, 2, 2}, 1e6, false,
       1.0, {0, 0}},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The zoom and the view settings are reset for each case, so one case's result never feeds the
    // next.
    ctx.view.zoomFactor = 1.0;
    view.Update([&](canvasview::ViewSettings& s) {
      s.clientSize = {c.clientWidth, 15000};
      s.viewOrigin = {0, 0};
    });
    EXPECT_EQ(ZoomToRect(ctx, view, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom),
              c.changed);
    EXPECT_DOUBLE_EQ(ctx.view.zoomFactor, c.zoom);
    EXPECT_DOUBLE_EQ(view.Settings().viewOrigin.x, c.origin.x);
    EXPECT_DOUBLE_EQ(view.Settings().viewOrigin.y, c.origin.y);
    if (c.changed) {
      // The rectangle's first corner is now at the top left of the control.
      const canvasview::PointF p = view.DrawingToPixel({static_cast<double>(c.rect.left),
                                                        static_cast<double>(c.rect.top)});
      EXPECT_NEAR(p.x, 0.0, 1e-9);
      EXPECT_NEAR(p.y, 0.0, 1e-9);
      EXPECT_DOUBLE_EQ(view.Settings().viewSize.x, c.clientWidth * c.zoom);
    }
  }
}

TEST_F(ViewProcedures, ZoomOneToOneAtPutsTheCornerAtTheTopLeft) {
  ctx.view.zoomFactor = 3.0;
  // 1001 - 1000 is 1 unit, below the 2-unit minimum, so zoom 3 stays.
  ZoomOneToOneAt(ctx, view, 1000, 2000, 1001, 5000);  // refused: 1 unit wide
  EXPECT_DOUBLE_EQ(ctx.view.zoomFactor, 3.0);
  ZoomOneToOneAt(ctx, view, 1000, 2000, 9000, 5000);
  EXPECT_DOUBLE_EQ(ctx.view.zoomFactor, 1.0);
  EXPECT_DOUBLE_EQ(view.PixelToDrawing({0, 0}).x, 1000.0);
  EXPECT_DOUBLE_EQ(view.PixelToDrawing({0, 0}).y, 2000.0);
  EXPECT_DOUBLE_EQ(view.PixelToDrawing({1, 0}).x, 1015.0);
}

// Height 2200 + 336 + 100 = 2636. The width of 4636 sets the zoom: 12000 / 4636.
TEST_F(ViewProcedures, ZoomAllFramesTheNetworkNotItsDataRecords) {
  Network();
  view.Host().hasStatusBar = true;
  view.Host().statusBarHeight = 100;
  ZoomAll(ctx, view);
  // Bounds (1000, 2000)-(5200, 4200) with a margin of 4 % of 4200 (168) all round, widened by
  // the status bar's 100: 4636 x 2636 units.
  EXPECT_DOUBLE_EQ(ctx.view.zoomFactor, 12000.0 / 4636.0);
  EXPECT_NEAR(view.PixelToDrawing({0, 0}).x, 1000.0 - 168, 1e-9);
  EXPECT_NEAR(view.PixelToDrawing({0, 0}).y, 2000.0 - 168, 1e-9);
  // Scroll bars shown: three times the status bar.
  view.Update([](canvasview::ViewSettings& s) { s.scrollBars = 2; });
  ZoomAll(ctx, view);
  // With scroll bars the widening is 300, so the width is 4200 + 336 + 300 = 4836.
  EXPECT_DOUBLE_EQ(ctx.view.zoomFactor, 12000.0 / 4836.0);
  // A small network keeps a symbol's size round it.
  EXPECT_EQ(NetworkMargin(ctx, {0, 1000, 0, 500}), 120);
}

// An empty canvas has no bounds, so the zoom stays 1. The only effect is one more refresh with
// redraw on.
TEST_F(ViewProcedures, ZoomAllOnAnEmptyNetworkOnlyRefreshes) {
  const int refreshes = view.RefreshCount();
  ZoomAll(ctx, view);
  EXPECT_DOUBLE_EQ(ctx.view.zoomFactor, 1.0);
  EXPECT_EQ(view.RefreshCount(), refreshes + 1);
  EXPECT_TRUE(view.Settings().redraw);
}

// The bounds come from n1 and n2 only; the hidden record of kind 101 is left out.
TEST_F(ViewProcedures, BoundsLeaveDataRecordsOutAndStayEmptyUnderABackgroundPicture) {
  Network();
  canvas.SetCurrentObject(n2);
  NetworkBounds b = ergetResoBound(ctx, view);
  EXPECT_EQ(b.xMin, 1000);
  EXPECT_EQ(b.xMax, 5200);
  EXPECT_EQ(b.yMin, 2000);
  EXPECT_EQ(b.yMax, 4200);
  EXPECT_EQ(canvas.CurrentObject(), n2);

  // With a display factor set, the bounds come back as the empty sentinels and the view fits the
  // whole drawing. ZoomAll then has nothing to frame and leaves zoom 2 alone.
  ctx.view.displayFactor = 1.5;
  ctx.view.zoomFactor = 2.0;
  b = ergetResoBound(ctx, view);
  EXPECT_EQ(b.xMin, 999999999);
  EXPECT_EQ(b.xMax, -999999999);
  EXPECT_EQ(view.Settings().fitMode, canvasview::kFitWhole);
  EXPECT_EQ(canvas.CurrentObject(), n2);
  ZoomAll(ctx, view);
  EXPECT_DOUBLE_EQ(ctx.view.zoomFactor, 2.0);
}

// 12000 / 6000 gives zoom 2, so drawing units 0 to 6000 are in view. Both nodes and their link
// count; the hidden far record does not.
TEST_F(ViewProcedures, VisibleAreaAndObjectsInView) {
  Network();
  ASSERT_TRUE(ZoomToRect(ctx, view, 0, 0, 6000, 6000));  // zoom 2: 6000 units in view
  VisibleArea a = GetVisibleArea(ctx, view);
  EXPECT_EQ(a.xMin, 0);
  EXPECT_EQ(a.xMax, 6000);
  EXPECT_EQ(a.yMax, 6000);
  EXPECT_EQ(CountObjectsInView(ctx, view), 3);  // two nodes and their link

  // A display band docked at the left takes its width off the visible width.
  view.Host().hasToolbar = true;
  // Of these two bands, only the one named DisplayManagerBand counts; its 500 width takes xMax
  // from 6000 to 5500 and leaves yMax alone.
  view.Host().toolBands = {{"Fichier", 4, 900, 300}, {"DisplayManagerBand", 4, 500, 9000}};
  a = GetVisibleArea(ctx, view);
  EXPECT_EQ(a.xMax, 5500);
  EXPECT_EQ(a.yMax, 6000);

  // Zoom 12000 / 3000 = 4 shows units 0 to 3000. n1 (1000 to 1200) is inside, n2 (5000 and up) is
  // not, and the link still meets the view.
  ASSERT_TRUE(ZoomToRect(ctx, view, 0, 0, 3000, 3000));
  EXPECT_EQ(CountObjectsInView(ctx, view), 2);  // n1 and its link

  ctx.view.zoomFactor = 0.0;
  EXPECT_THROW(GetVisibleArea(ctx, view), core::OmbrevalError);
  EXPECT_THROW(CountObjectsInView(ctx, view), core::OmbrevalError);
}

// The expectations show docking codes 4 and 8 adding widths (500 + 300 = 800) and code 1 adding a
// height (200). Code 16 and other names add nothing, and no toolbar gives 0 for both.
TEST_F(ViewProcedures, ToolBandsNamedInAnyCaseAllCount) {
  view.Host().hasToolbar = true;
  view.Host().toolBands = {{"DisplayManagerBand", 4, 500, 100},
                           {"DISPLAYMANAGERBAND", 8, 300, 100},
                           {"displaymanagerband", 1, 700, 200},
                           {"DisplayManagerBand", 16, 999, 999},
                           {"Outils", 4, 999, 999}};
  std::int32_t height = -1, width = -1;
  GetToolBandSize(view, height, width);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 200);
  view.Host().hasToolbar = false;
  GetToolBandSize(view, height, width);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

TEST_F(ViewProcedures, GridStepFollowsTheZoom) {
  const struct {
    double zoom;
    std::int32_t step;
  } cases[] = {{0.0005, 124}, {2.0, 62}, {1.0, 124}, {0.5, 248}};
  for (const auto& c : cases) {
    ctx.view.zoomFactor = c.zoom;
    const bool shown = canvas.Page().grid;
    ToggleGrid(ctx, view);
    EXPECT_EQ(canvas.Page().gridStep.x, c.step);
    EXPECT_EQ(canvas.Page().gridStep.y, c.step);
    // Each call flips the grid's visibility, so the check compares with the state read before the
    // call.
    EXPECT_NE(canvas.Page().grid, shown);
  }
}

TEST_F(ViewProcedures, RefreshClearsTheSelectionAndKeepsTheCurrentObject) {
  Network();
  SelectAll(view);
  // SelectAll skips the hidden record: two nodes plus the link.
  EXPECT_EQ(canvas.SelectedCount(), 3u);  // the hidden record is not selected
  canvas.SetCurrentObject(n2);
  RefreshCanvas(view);
  EXPECT_EQ(canvas.SelectedCount(), 0u);
  EXPECT_EQ(canvas.CurrentObject(), n2);
}

TEST_F(ViewProcedures, BackColourChosenOrCancelled) {
  // The scripted interface answers colour requests in queue order; nullopt plays a cancelled
  // dialog, which returns 0 and leaves the page white.
  fake.colourAnswers.push_back(std::nullopt);
  EXPECT_EQ(ChooseBackColour(ctx, view), 0u);
  EXPECT_EQ(canvas.Page().backColour, canvas::kWhite);
  fake.colourAnswers.push_back(0x00C0FF);
  EXPECT_EQ(ChooseBackColour(ctx, view), 0x00C0FFu);
  EXPECT_EQ(canvas.Page().backColour, 0x00C0FFu);
}

TEST_F(ViewProcedures, ToolsModesAndPointer) {
  SetPickMode(view, true);
  EXPECT_EQ(canvas.Tool(), canvasview::kToolNone);
  EXPECT_TRUE(view.Settings().pickMode);
  EXPECT_EQ(view.Settings().hotSpotStyle, 3);
  SetPickMode(view, false);
  EXPECT_EQ(canvas.Tool(), canvasview::kToolSelect);
  EXPECT_FALSE(view.Settings().pickMode);

  // Sets a pointer code, a custom pointer with an icon and the picture tool, so ResetDrawMode has
  // each of them to clear.
  ctx.view.canvasPointer = 99;
  view.Update([](canvasview::ViewSettings& s) {
    s.mousePointer = canvasview::kPointerCustom;
    s.mouseIcon = std::make_shared<canvas::Picture>();
  });
  canvas.SetTool(canvasview::kToolPicture);
  ResetDrawMode(ctx, view);
  EXPECT_EQ(ctx.view.canvasPointer, 0);
  EXPECT_EQ(view.Settings().mousePointer, canvasview::kPointerDefault);
  EXPECT_FALSE(view.Settings().mouseIcon);
  EXPECT_EQ(canvas.Tool(), canvasview::kToolSelect);

  // The zoom frame ends with the template's attributes given back and no object deleted.
  Network();
  canvas.SetCurrentObject(n1);
  canvas.SetTool(canvasview::kToolZoomFrame);
  ctx.attributes.lineColour = 0x0000FF;
  // A negative line width is passed through to the template unchanged.
  ctx.attributes.lineWidth = -30;
  EndZoomFrame(ctx, view);
  EXPECT_TRUE(canvas.Exists(n1));
  EXPECT_EQ(canvas.TemplateAttributes().lineColour, 0x0000FFu);
  EXPECT_DOUBLE_EQ(canvas.TemplateAttributes().lineWidth, -30.0);
  EXPECT_EQ(canvas.Tool(), canvasview::kToolSelect);
  // Ending the zoom frame sets the three low selection-option bits.
  EXPECT_EQ(view.Settings().selectionOptions & 7, 7);

  ToggleScrollBars(view);
  EXPECT_EQ(view.Settings().scrollBars, 2);
  ToggleScrollBars(view);
  EXPECT_EQ(view.Settings().scrollBars, 0);
}

TEST_F(ViewProcedures, SavedViewAndBackgroundPlacement) {
  // A scale of 2 with window origin (300, 600) maps pixel 0 to drawing (150, 300): the origin
  // divided by the scale.
  SetViewOriginScale(view, 2.0, 2.0, 300.0, 600.0);
  EXPECT_DOUBLE_EQ(view.PixelToDrawing({0, 0}).x, 150.0);
  EXPECT_DOUBLE_EQ(view.PixelToDrawing({0, 0}).y, 300.0);

  ctx.view.backgroundMode = 2;
  ctx.view.drawExtentX = 20000;
  ctx.view.drawExtentY = 15000;
  // Centred mode at factor 1 puts the origin at half the excess of the drawing over the 12000-unit
  // control: (20000 - 12000) / 2 = 4000 and (15000 - 12000) / 2 = 1500.
  DisplayZoomToutBkGround(ctx, view, 1.0);
  EXPECT_DOUBLE_EQ(view.Settings().viewOrigin.x, (20000 - 12000) / 2.0);
  EXPECT_DOUBLE_EQ(view.Settings().viewOrigin.y, (15000 - 12000) / 2.0);
  ctx.view.backgroundMode = 1;
  DisplayZoomToutBkGround(ctx, view, 0.5);
  EXPECT_DOUBLE_EQ(view.Settings().viewOrigin.x, 0.0);
  EXPECT_DOUBLE_EQ(view.Settings().viewSize.x, 10000.0);

  SetCanvasExtent(view, 30000, 20000);
  EXPECT_DOUBLE_EQ(view.Settings().clientSize.x, 30000.0);
  EXPECT_EQ(canvas.Page().area, (canvas::Rect{0, 0, 30000, 20000}));
  // An extent as large as 32 bits hold (a network file's "Xecran"), the canvas away from the
  // window's corner: the far corner stays within 32 bits.
  view.SetControlGeometry(120, 80, 800, 600);
  // The control's offset of 120 added to INT32_MAX would overflow 32 bits; the page's far corner
  // stays at INT32_MAX.
  SetCanvasExtent(view, INT32_MAX, INT32_MAX);
  EXPECT_EQ(canvas.Page().area, (canvas::Rect{120, 80, INT32_MAX, INT32_MAX}));
  // The square geometry and a normal extent are restored so that Reinit starts from the fixture's
  // layout.
  view.SetControlGeometry(0, 0, 800, 800);
  SetCanvasExtent(view, 30000, 20000);

  int placed = 0;
  view.Host().innerWidth = 9000;
  view.Host().innerHeight = 6000;
  view.Host().hasStatusBar = true;
  view.Host().statusBarHeight = 400;
  view.Host().placeCanvas = [&](std::int32_t, std::int32_t, std::int32_t w, std::int32_t h) {
    ++placed;
    EXPECT_EQ(w, 9000);
    // The host's inner 6000 less the status bar's 400 leaves a canvas 5600 high.
    EXPECT_EQ(h, 5600);
  };
  Reinit(ctx, view);
  EXPECT_EQ(placed, 1);
}

}  // namespace
}  // namespace ombreval::view
