/*
 * Drives the drawing widget's view: zooming to a rectangle, to the network's extent or to a
 * background factor, measuring the visible area, and switching the pointer among edit, pick and
 * draw modes. The zoom factor in ctx.view is shared state: ZoomToRect and ZoomOneToOneAt write it,
 * while GetVisibleArea, CountObjectsInView and ToggleGrid read it, and the first two of those
 * throw error 11 on zero. Several procedures make the page or all objects current and set the kept
 * handle back afterwards. Multi-step view changes are wrapped between turning redraw off and on.
 * Some procedures catch failures and report them under a French tag, and pick mode ignores its
 * own.
 */
#include "core/view/CanvasViewProcedures.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "core/files/ErrorReport.h"
#include "platform/ui/UserInterface.h"
#include "network/number_text.h"

namespace ombreval::view {

namespace {

using canvasview::kTwipsPerPixel;
using canvasview::ViewSettings;

// Error number of a division by zero, as the callers' handlers know it.
constexpr std::int32_t kErrDivisionByZero = 11;
// Error number given to a failure that is not an OmbrevalError when it is passed through Report.
constexpr std::int32_t kErrInvalidCall = 5;

// Whole numbers are taken to the nearest, halves to the even one.
std::int32_t Nearest(double v) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. A result outside the 32-bit range
  // throws error 6 instead of converting, and so does NaN, which fails both comparisons.
  const double r = std::nearbyint(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
    throw core::OmbrevalError(6, QStringLiteral("Dépassement de capacité"));
  }
  return static_cast<std::int32_t>(r);
}

// An OmbrevalError keeps its own number and text. Any other exception is wrapped with number 5 and
// its what() text, so ReportFailure always receives an OmbrevalError and the tag.
void Report(core::ProgramContext& ctx, const std::exception& failure, const char* tag) {
  if (const auto* own = dynamic_cast<const core::OmbrevalError*>(&failure)) {
    core::ReportFailure(ctx, *own, QString::fromUtf8(tag));
  } else {
    core::ReportFailure(ctx, core::OmbrevalError(kErrInvalidCall, QString::fromUtf8(failure.what())),
                        QString::fromUtf8(tag));
  }
}

// The zoom factor of a rectangle, or 0 when the rectangle is refused.
double ZoomOfRect(const CanvasView& view, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2) {
  // The widths are taken in double so that subtracting two extreme 32-bit values cannot overflow.
  const double dx = std::abs(static_cast<double>(x2) - x1);
  const double dy = std::abs(static_cast<double>(y2) - y1);
  // A rectangle less than 2 units wide or high is refused.
  if (dx < 2 || dy < 2) return 0.0;
  // The smaller ratio lets the whole rectangle fit. A control 800 by 600 and a rectangle 400 by
  // 100 give min(600/100, 800/400) = 2.
  const double f = std::min(view.ControlHeight() / dy, view.ControlWidth() / dx);
  // The rectangle is also refused when the scaled client width would pass the 32-bit maximum.
  if (view.Settings().clientSize.x * f > 2147483647.0) return 0.0;
  return f;
}

void ApplyZoom(CanvasView& view, double f, std::int32_t x1, std::int32_t y1) {
  // Redraw is turned off before and on after, so the fit mode, size and origin change together
  // instead of drawing after each step.
  view.Update([](ViewSettings& s) { s.redraw = false; });
  view.Update([&](ViewSettings& s) {
    s.fitMode = canvasview::kFitNone;
    s.viewSize = {s.clientSize.x * f, s.clientSize.y * f};
    // The origin is the rectangle's corner measured from the client origin, scaled by the same
    // factor as the size.
    s.viewOrigin = {(x1 - s.clientOrigin.x) * f, (y1 - s.clientOrigin.y) * f};
  });
  view.Update([](ViewSettings& s) { s.redraw = true; });
}

double ZoomFactorForDivision(const core::ProgramContext& ctx) {
  if (ctx.view.zoomFactor == 0.0) {
    throw core::OmbrevalError(kErrDivisionByZero, QStringLiteral("Division par zéro"));
  }
  return ctx.view.zoomFactor;
}

const canvasview::ToolBand* DisplayBand(const CanvasView& view) {
  if (!view.Host().hasToolbar) return nullptr;
  for (const canvasview::ToolBand& band : view.Host().toolBands) {
    if (QString::fromStdString(band.name).compare(QStringLiteral("DisplayManagerBand"),
                                                  Qt::CaseInsensitive) == 0) {
      return &band;
    }
  }
  return nullptr;
}

bool Vertical(int dockingArea) { return dockingArea == 4 || dockingArea == 8; }
bool Horizontal(int dockingArea) { return dockingArea == 1 || dockingArea == 2; }

}  // namespace

bool ZoomToRect(core::ProgramContext& ctx, CanvasView& view, std::int32_t x1, std::int32_t y1,
                std::int32_t x2, std::int32_t y2) {
  // The factor is stored only when the rectangle is accepted; a refused rectangle leaves both the
  // view and ctx.view.zoomFactor as they were.
  const double f = ZoomOfRect(view, x1, y1, x2, y2);
  if (f <= 0.0) return false;
  ctx.view.zoomFactor = f;
  ApplyZoom(view, f, x1, y1);
  return true;
}

void ZoomOneToOneAt(core::ProgramContext& ctx, CanvasView& view, std::int32_t x1,
                    std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // The rectangle is checked as in ZoomToRect, but only to accept it; the view is then set at
  // factor 1 from the rectangle's corner.
  if (ZoomOfRect(view, x1, y1, x2, y2) <= 0.0) return;
  ctx.view.zoomFactor = 1.0;
  ApplyZoom(view, 1.0, x1, y1);
}

std::int32_t NetworkMargin(const core::ProgramContext& ctx, const NetworkBounds& b) {
  // The margin is the larger of the current symbol size and 4% of the network's larger extent.
  // Extents 10000 by 5000 with symbol size 120 give max(120, 400) = 400.
  const double extent = std::max(static_cast<double>(b.xMax) - b.xMin,
                                 static_cast<double>(b.yMax) - b.yMin);
  return Nearest(std::max(ctx.view.curSymbolSize, extent * 0.04));
}

void ZoomAll(core::ProgramContext& ctx, CanvasView& view) {
  view.Update([](ViewSettings& s) { s.redraw = false; });
  const NetworkBounds b = ergetResoBound(ctx, view);
  // Zooming happens only when both maximum coordinates are at least 1; otherwise the view is just
  // refreshed.
  if (b.xMax >= 1 && b.yMax >= 1) {
    std::int32_t h = 0;
    if (view.Host().hasStatusBar) h = Nearest(view.Host().statusBarHeight);
    // The status bar height is added to the far corner, three times over when scroll bars are
    // shown, and the margin widens every side.
    if (view.Settings().scrollBars != 0) h *= 3;
    const std::int32_t m = NetworkMargin(ctx, b);
    ZoomToRect(ctx, view, b.xMin - m, b.yMin - m, b.xMax + h + m, b.yMax + h + m);
  }
  view.Refresh();
  view.Update([](ViewSettings& s) { s.redraw = true; });
}

void SetViewOriginScale(CanvasView& view, double scaleX, double scaleY, double originX,
                        double originY) {
  // Unlike ApplyZoom, the two scales may differ, and ctx.view.zoomFactor is not changed.
  view.Update([&](ViewSettings& s) {
    s.fitMode = canvasview::kFitNone;
    s.viewOrigin = {originX, originY};
    s.viewSize = {s.clientSize.x * scaleX, s.clientSize.y * scaleY};
  });
}

void DisplayZoomToutBkGround(core::ProgramContext& ctx, CanvasView& view, double factor) {
  canvas::Canvas& canvas = view.Model();
  const canvas::Handle kept = canvas.CurrentObject();
  try {
    view.Update([](ViewSettings& s) { s.fitMode = canvasview::kFitNone; });
    const int mode = ctx.view.backgroundMode;
    // Mode 1 puts the origin at the drawing's corner. Mode 2 centres the scaled drawing extent in
    // the control: extent 2000, factor 1 and control width 800 give an x origin of 600. Other
    // modes only clear the fit mode.
    if (mode == 1 || mode == 2) {
      view.Update([&](ViewSettings& s) {
        if (mode == 1) {
          s.viewOrigin = {0.0, 0.0};
        } else {
          s.viewOrigin = {(ctx.view.drawExtentX * factor - view.ControlWidth()) / 2,
                          (ctx.view.drawExtentY * factor - view.ControlHeight()) / 2};
        }
        s.viewSize = {s.clientSize.x * factor, s.clientSize.y * factor};
      });
    }
    canvas.SetCurrentObject(kept);
  } catch (const std::exception& failure) {
    Report(ctx, failure, "Le zoom sur le fond de plan n'est pas fait");
  }
}

void SetCanvasExtent(CanvasView& view, std::int32_t width, std::int32_t height) {
  view.Update([&](ViewSettings& s) {
    s.clientOrigin = {view.ControlLeft(), view.ControlTop()};
    s.clientSize = {static_cast<double>(width), static_cast<double>(height)};
  });
  // The drawing area (left, top, width, height) travels with the drawing as the page's area.
  canvas::PageSettings page = view.Model().Page();
  const auto left = static_cast<std::int32_t>(view.ControlLeft());
  const auto top = static_cast<std::int32_t>(view.ControlTop());
  // The far corner held within 32 bits, whatever extent a network file or a setting gives.
  const auto corner = [](std::int32_t origin, std::int32_t size) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{origin} + size, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
  };
  // For example, left 100 and width 2147483647 would sum past the maximum, so the corner becomes
  // 2147483647.
  page.area = {left, top, corner(left, width), corner(top, height)};
  view.Model().SetPage(page);
}

void Reinit(core::ProgramContext& ctx, CanvasView& view) {
  try {
    view.Update([](ViewSettings& s) { s.redraw = false; });
    const canvasview::HostWindow& host = view.Host();
    // The canvas gets the host's inner area less the status bar, and only when that leaves a
    // positive height and a placement callback is set.
    const std::int32_t h = host.hasStatusBar ? host.statusBarHeight : 0;
    if (host.innerHeight - h > 0 && host.placeCanvas) {
      host.placeCanvas(host.innerLeft, host.innerTop, host.innerWidth, host.innerHeight - h);
    }
    view.Refresh();
    view.Update([](ViewSettings& s) { s.redraw = true; });
  } catch (const std::exception& failure) {
    Report(ctx, failure, "La fenêtre du dessin n'est pas remise en place");
  }
}

NetworkBounds ergetResoBound(core::ProgramContext& ctx, CanvasView& view) {
  NetworkBounds b;
  canvas::Canvas& canvas = view.Model();
  const canvas::Handle kept = canvas.CurrentObject();
  try {
    canvas.SetCurrentObject(canvas::kPage);
    // With a positive display factor the view is fitted whole instead, and the bounds are returned
    // as constructed, with no object examined.
    if (ctx.view.displayFactor > 0) {
      view.Update([](ViewSettings& s) { s.fitMode = canvasview::kFitWhole; });
      canvas.SetCurrentObject(kept);
      return b;
    }
    for (const auto& [handle, object] : canvas.Objects()) {
      // Only objects whose iName tag reads as a number strictly between 0 and 100 count; an object
      // without the tag reads as 0 and is skipped.
      const std::optional<std::string_view> code = object.FindTag("iName");
      const double kind = code ? network::TextToNumber(*code) : 0.0;
      if (!(kind > 0 && kind < 100)) continue;
      // The bounds grow to the union of the counted objects' rectangles.
      b.xMin = std::min(b.xMin, object.bounds.left);
      b.xMax = std::max(b.xMax, object.bounds.right);
      b.yMin = std::min(b.yMin, object.bounds.top);
      b.yMax = std::max(b.yMax, object.bounds.bottom);
    }
    canvas.SetCurrentObject(kept);
  } catch (const std::exception& failure) {
    Report(ctx, failure, "L'étendue du réseau n'est pas calculée");
  }
  return b;
}

core::LogicalRect GetObjectBounds(const canvas::Canvas& canvas) {
  const canvas::Rect r = canvas.Bounds();
  return {r.left, r.top, r.right, r.bottom};
}

void GetObjectCentre(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle handle,
                     double& x, double& y) {
  const canvas::Handle kept = canvas.CurrentObject();
  // The handle is made current only to read its bounds, which are also left in
  // ctx.view.boundsRect; the previous current object is set back afterwards.
  canvas.SetCurrentObject(handle);
  const canvas::Rect r = canvas.Bounds();
  ctx.view.boundsRect = {r.left, r.top, r.right, r.bottom};
  // The sum is taken in double so two large coordinates cannot overflow; left 10 and right 21 give
  // a centre of 15.5.
  x = (static_cast<double>(r.left) + r.right) / 2;
  y = (static_cast<double>(r.top) + r.bottom) / 2;
  canvas.SetCurrentObject(kept);
}

VisibleArea GetVisibleArea(core::ProgramContext& ctx, CanvasView& view) {
  // Auto-scale is switched off first, then a zero zoom factor throws error 11 before any size is
  // computed.
  view.Update([](ViewSettings& s) { s.autoScale = false; });
  const double zoom = ZoomFactorForDivision(ctx);
  VisibleArea a;
  // The top-left pixel mapped into drawing units is the area's corner. The pixel sizes are
  // converted with kTwipsPerPixel and divided by the zoom factor.
  const canvasview::PointF corner = view.PixelToDrawing({0.0, 0.0});
  const canvasview::ToolBand* band = DisplayBand(view);
  a.xMin = Nearest(corner.x);
  std::int32_t width = Nearest(view.WidthPx() * kTwipsPerPixel / zoom);
  // Only the first band named DisplayManagerBand counts: docked at area 4 or 8 it reduces the
  // width, at 1 or 2 the height.
  if (band && Vertical(band->dockingArea)) width -= band->width;
  a.xMax = a.xMin + width;
  a.yMin = Nearest(corner.y);
  std::int32_t height = Nearest(view.HeightPx() * kTwipsPerPixel / zoom);
  if (band && Horizontal(band->dockingArea)) height -= band->height;
  a.yMax = a.yMin + height;
  return a;
}

// Every band named DisplayManagerBand, compared ignoring case, adds to the sizes, so two such
// bands add twice; both sizes stay 0 without a toolbar.
void GetToolBandSize(const CanvasView& view, std::int32_t& height, std::int32_t& width) {
  height = 0;
  width = 0;
  if (!view.Host().hasToolbar) return;
  for (const canvasview::ToolBand& band : view.Host().toolBands) {
    if (QString::fromStdString(band.name).toUpper() != QStringLiteral("DISPLAYMANAGERBAND")) {
      continue;
    }
    if (Vertical(band.dockingArea)) width += band.width;
    if (Horizontal(band.dockingArea)) height += band.height;
  }
}

// Counts the objects the model finds in the visible rectangle. The rectangle is built as in
// GetVisibleArea, but with the summed band sizes, and its height also loses the status bar height
// divided by kTwipsPerPixel.
std::int32_t CountObjectsInView(core::ProgramContext& ctx, CanvasView& view) {
  std::int32_t bandHeight = 0;
  std::int32_t bandWidth = 0;
  GetToolBandSize(view, bandHeight, bandWidth);
  view.Update([](ViewSettings& s) { s.fitMode = canvasview::kFitNone; });
  const double zoom = ZoomFactorForDivision(ctx);
  const canvasview::PointF corner = view.PixelToDrawing({0.0, 0.0});
  const std::int32_t x0 = Nearest(corner.x);
  const std::int32_t x1 = x0 + Nearest(view.WidthPx() * kTwipsPerPixel / zoom) - bandWidth;
  const std::int32_t y0 = Nearest(corner.y);
  std::int32_t h = Nearest(view.HeightPx() * kTwipsPerPixel / zoom) - bandHeight;
  if (view.Host().hasStatusBar) h -= Nearest(view.Host().statusBarHeight / kTwipsPerPixel);
  const std::int32_t y1 = y0 + h;
  return static_cast<std::int32_t>(view.Model().ObjectsInRect({x0, y0, x1, y1}).size());
}

void SetEditMode(core::ProgramContext& ctx, CanvasView& view) {
  canvas::Canvas& canvas = view.Model();
  // The page is made current and deselected, and the select tool is chosen, before the view
  // settings change.
  canvas.SetCurrentObject(canvas::kPage);
  canvas.SetSelected(false);
  canvas.SetTool(canvasview::kToolSelect);
  view.Update([&](ViewSettings& s) {
    s.mousePointer = canvasview::kPointerDefault;
    s.editOption = ctx.view.editModeOption;
    s.refreshOption = 1;
    s.redraw = true;
  });
  view.Refresh();
  // The three selection option bits are added after the refresh; bits already set stay set.
  view.Update([](ViewSettings& s) { s.selectionOptions |= 1 | 2 | 4; });
}

void ResetDrawMode(core::ProgramContext& ctx, CanvasView& view) {
  // The pointer kept in ctx.view is cleared along with the canvas's tool and mouse icon.
  ctx.view.canvasPointer = 0;
  view.Model().SetTool(canvasview::kToolSelect);
  view.Update([](ViewSettings& s) {
    s.mouseIcon.reset();
    s.mousePointer = canvasview::kPointerDefault;
  });
}

std::int32_t SelectAll(CanvasView& view) {
  canvas::Canvas& canvas = view.Model();
  canvas.SetTool(canvasview::kToolSelect);
  canvas.SetCurrentObject(canvas::kAllObjects);
  canvas.SetSelected(true);
  // Returns the count the canvas reports after every object is selected.
  return static_cast<std::int32_t>(canvas.SelectedCount());
}

void RefreshCanvas(CanvasView& view) {
  canvas::Canvas& canvas = view.Model();
  const canvas::Handle kept = canvas.CurrentObject();
  canvas.SetCurrentObject(canvas::kAllObjects);
  canvas.SetSelected(false);
  view.Update([](ViewSettings& s) { s.refreshOption = 1; });
  view.Refresh();
  // A real handle that no longer exists is replaced by kNoObject; a special handle or an object
  // that still exists is set back.
  canvas.SetCurrentObject(canvas.Exists(kept) || !canvas::IsRealHandle(kept) ? kept
                                                                             : canvas::kNoObject);
}

void EndZoomFrame(core::ProgramContext& ctx, CanvasView& view) {
  canvas::Canvas& canvas = view.Model();
  canvas.SetTool(canvasview::kToolSelect);
  // The widget draws the zoom frame itself, as a band over the drawing, never as an object: the
  // object current here is the user's and stays.
  canvas.SetCurrentObject(canvas::kTemplate);
  // The context's line and fill attributes go to the template, then SetEditMode returns the canvas
  // to selection with the page current.
  canvas.SetLineColour(ctx.attributes.lineColour);
  canvas.SetLineStyle(ctx.attributes.lineStyle);
  canvas.SetFillStyle(ctx.attributes.fillStyle);
  canvas.SetLineWidth(ctx.attributes.lineWidth);
  SetEditMode(ctx, view);
}

void SetPickMode(CanvasView& view, bool on) {
  try {
    view.Model().SetCurrentObject(canvas::kAllObjects);
    // Pick mode removes the tool and sets hot-spot mode 2 and style 3; turning it off restores the
    // select tool and zeros both.
    view.Model().SetTool(on ? canvasview::kToolNone : canvasview::kToolSelect);
    view.Update([on](ViewSettings& s) {
      s.pickMode = on;
      s.hotSpotMode = on ? 2 : 0;
      s.hotSpotStyle = on ? 3 : 0;
    });
  } catch (const std::exception&) {
    // Pick mode is a convenience of the pointer: a failure leaves the view as it is.
  }
}

void ToggleScrollBars(CanvasView& view) {
  // Any non-zero setting turns the bars off; zero turns them on as 2.
  view.Update([](ViewSettings& s) { s.scrollBars = s.scrollBars == 0 ? 2 : 0; });
  view.Refresh();
}

void ToggleGrid(core::ProgramContext& ctx, CanvasView& view) {
  const double zoom = ctx.view.zoomFactor;
  // The grid step is 124 units divided by the zoom, so zoom 2 gives 62 and zoom 0.5 gives 248. A
  // zoom below 0.001, including 0, keeps 124 and avoids dividing by zero.
  const std::int32_t step = zoom < 0.001 ? 124 : Nearest(124 / zoom);
  canvas::PageSettings page = view.Model().Page();
  page.gridStep = {step, step};
  page.grid = !page.grid;
  view.Model().SetPage(page);
  view.Refresh();
}

std::uint32_t ChooseBackColour(core::ProgramContext& ctx, CanvasView& view) {
  canvas::Canvas& canvas = view.Model();
  canvas.SetCurrentObject(canvas::kPage);
  // The page's back colour is stored in the context attributes and offered as the dialog's
  // starting colour.
  ctx.attributes.colour = canvas.Page().backColour;
  const std::optional<std::uint32_t> chosen = ctx.ui().chooseColour(ctx.attributes.colour);
  // A cancelled dialog returns 0 and leaves the page unchanged.
  if (!chosen) return 0;
  canvas::PageSettings page = canvas.Page();
  page.backColour = *chosen;
  canvas.SetPage(page);
  view.Refresh();
  return *chosen;
}

}  // namespace ombreval::view
