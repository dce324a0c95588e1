/*
 * Holds a canvas's view settings and maps between control pixels and drawing units. Every settings
 * change goes through Update, which notifies the single listener unless redraw is off. ScaleX and
 * ScaleY give window units per drawing unit, and PixelToDrawing and DrawingToPixel invert each
 * other through them. Fit mode 3 reads the control size, so SetControlGeometry must be kept
 * current for its scale and for VisibleRect to be right.
 */
#include "canvasview/CanvasView.h"

#include <algorithm>

namespace ombreval::canvasview {

void CanvasView::Update(const std::function<void(ViewSettings&)>& change) {
  change(settings_);
  Tell();
}

void CanvasView::SetControlGeometry(std::int32_t left, std::int32_t top, int widthPx,
                                    int heightPx) {
  controlLeft_ = left;
  controlTop_ = top;
  // Clamped to at least one pixel so ControlWidth and ControlHeight never reach zero and the fit
  // scale stays positive.
  widthPx_ = std::max(widthPx, 1);
  heightPx_ = std::max(heightPx, 1);
}

double CanvasView::ScaleX() const {
  if (settings_.fitMode == kFitWhole) {
    // An 800 x 600 control is 12000 x 9000 twips; for an area of 24000 x 9000 this gives sx 0.5
    // and sy 1, so both axes use 0.5 and the proportions hold.
    const double sx = ControlWidth() / std::max(settings_.clientSize.x, 1.0);
    const double sy = ControlHeight() / std::max(settings_.clientSize.y, 1.0);
    return std::min(sx, sy);
  }
  // The tiny floor only keeps a zero client size from dividing by zero.
  return settings_.viewSize.x / std::max(settings_.clientSize.x, 1e-9);
}

double CanvasView::ScaleY() const {
  if (settings_.fitMode == kFitWhole) return ScaleX();
  return settings_.viewSize.y / std::max(settings_.clientSize.y, 1e-9);
}

PointF CanvasView::EffectiveViewOrigin() const {
  if (settings_.fitMode == kFitWhole) return {0.0, 0.0};
  return settings_.viewOrigin;
}

PointF CanvasView::PixelToDrawing(PointF pixel) const {
  const PointF origin = EffectiveViewOrigin();
  // The pixel goes to twips, is offset by the view origin and divided by the scale; at scale 1,
  // pixel 100 gives 1500 drawing units.
  return {settings_.clientOrigin.x + (origin.x + pixel.x * kTwipsPerPixel) / ScaleX(),
          settings_.clientOrigin.y + (origin.y + pixel.y * kTwipsPerPixel) / ScaleY()};
}

PointF CanvasView::DrawingToPixel(PointF drawing) const {
  const PointF origin = EffectiveViewOrigin();
  return {((drawing.x - settings_.clientOrigin.x) * ScaleX() - origin.x) / kTwipsPerPixel,
          ((drawing.y - settings_.clientOrigin.y) * ScaleY() - origin.y) / kTwipsPerPixel};
}

RectF CanvasView::VisibleRect() const {
  const PointF a = PixelToDrawing({0.0, 0.0});
  const PointF b = PixelToDrawing({static_cast<double>(widthPx_), static_cast<double>(heightPx_)});
  // Taking min and max keeps the rectangle ordered even if a scale is negative.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void CanvasView::Refresh() {
  // The count rises even when redraw is off and the listener is not told.
  ++refreshCount_;
  Tell();
}

void CanvasView::Tell() const {
  // Nothing is queued while redraw is off; the next Update that sets it back on notifies once.
  if (listener_ && settings_.redraw) listener_();
}

}  // namespace ombreval::canvasview
