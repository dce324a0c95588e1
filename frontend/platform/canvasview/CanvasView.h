// The view of a network canvas: what part of the drawing a window shows and how its pointer acts,
// kept apart from the model (which knows nothing of windows) and from the widget (which paints
// what this says). Headless: standard library only, so the view procedures are tested without a
// display.
//
// Units. Drawing units are the model's 32-bit logical coordinates, Y growing downwards. Window
// units are twips, 15 to a pixel, the unit the view procedures count in: the zoom factor is the
// number of window units per drawing unit. The drawing area (client origin and size, in drawing
// units) is laid out on a virtual page of `viewSize` window units, of which the window shows the
// part that starts at `viewOrigin`:
//   drawing x = client origin x + (view origin x + window x) * client width / view size x
// and the same for y. Fit mode 3 ignores view origin and size and fits the whole drawing area in
// the window, keeping its proportions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas.h"

namespace ombreval::canvasview {

// Window units (twips) per screen pixel, in both directions.
inline constexpr double kTwipsPerPixel = 15.0;

// Drawing tools of the view besides the model's 0 (none) and 11 (select and edit).
inline constexpr int kToolNone = 0;
inline constexpr int kToolSelect = 11;
inline constexpr int kToolPicture = 16;    // a picture is being placed from the template
inline constexpr int kToolZoomFrame = 40;  // the user frames the rectangle to zoom on
inline constexpr int kToolEllipse = 4;     // the user frames an ellipse (Shift: a circle)
// Shape tools numbered as the object they make: the user drags a line or a rectangle, or clicks
// where a text goes; the widget reports the gesture (shapeDrawn) and the window creates the object.
inline constexpr int kToolLine = 1;
inline constexpr int kToolRectangle = 2;
inline constexpr int kToolText = 10;

inline constexpr int kFitNone = 0;   // the program sets view origin and size itself
inline constexpr int kFitWhole = 3;  // the whole drawing area fits the window

inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerCustom = 99;  // show the mouse icon

struct PointF {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const PointF&, const PointF&) = default;
};

struct RectF {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

// A band of the main window's toolbar, as the view procedures see it (window units).
struct ToolBand {
  std::string name;
  int dockingArea = 0;  // 1 top, 2 bottom, 4 left, 8 right
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// What the view procedures read of the window that holds the canvas (window units).
struct HostWindow {
  bool hasStatusBar = false;
  std::int32_t statusBarHeight = 0;
  bool hasToolbar = false;
  std::vector<ToolBand> toolBands;
  std::int32_t innerLeft = 0;
  std::int32_t innerTop = 0;
  std::int32_t innerWidth = 0;
  std::int32_t innerHeight = 0;
  // Places the canvas control in the window (window units); the window's own layout otherwise.
  std::function<void(std::int32_t left, std::int32_t top, std::int32_t width,
                     std::int32_t height)>
      placeCanvas;
};

struct ViewSettings {
  PointF clientOrigin{0.0, 0.0};       // drawing units
  PointF clientSize{20000.0, 15000.0}; // drawing units
  PointF viewOrigin{0.0, 0.0};         // window units
  PointF viewSize{20000.0, 15000.0};   // window units: one twip per drawing unit
  int fitMode = kFitNone;
  bool redraw = true;
  int scrollBars = 0;  // 0 off, 2 on
  int mousePointer = kPointerDefault;
  canvas::PicturePtr mouseIcon;  // a cursor picture; empty for none
  bool pickMode = false;         // objects with a hot spot report the pointer entering them
  int hotSpotMode = 0;
  int hotSpotStyle = 0;
  int refreshOption = 1;   // 0 while an element is placed
  int editOption = 6;
  int selectionOptions = 0;
  bool autoScale = true;
  // A picture shown behind the drawing, over a rectangle in drawing units.
  canvas::PicturePtr background;
  canvas::Rect backgroundRect;
};

class CanvasView {
 public:
  explicit CanvasView(canvas::Canvas& model) : model_(&model) {}

  canvas::Canvas& Model() const { return *model_; }

  const ViewSettings& Settings() const { return settings_; }
  // Changes the settings and tells the listener (the widget repaints or re-lays itself out).
  void Update(const std::function<void(ViewSettings&)>& change);

  // Size of the canvas control in pixels and its place in its window (window units); the widget
  // keeps them up to date.
  void SetControlGeometry(std::int32_t left, std::int32_t top, int widthPx, int heightPx);
  int WidthPx() const { return widthPx_; }
  int HeightPx() const { return heightPx_; }
  double ControlLeft() const { return controlLeft_; }
  double ControlTop() const { return controlTop_; }
  double ControlWidth() const { return widthPx_ * kTwipsPerPixel; }
  double ControlHeight() const { return heightPx_ * kTwipsPerPixel; }

  // Window units per drawing unit in each direction, as the settings give them now.
  double ScaleX() const;
  double ScaleY() const;
  // The view origin in use (0 in fit mode 3).
  PointF EffectiveViewOrigin() const;

  // Pixel of the control <-> drawing units, both ways.
  PointF PixelToDrawing(PointF pixel) const;
  PointF DrawingToPixel(PointF drawing) const;
  // Pixels per drawing unit in each direction.
  double PixelsPerUnitX() const { return ScaleX() / kTwipsPerPixel; }
  double PixelsPerUnitY() const { return ScaleY() / kTwipsPerPixel; }
  // The part of the drawing the control shows, in drawing units.
  RectF VisibleRect() const;

  // Refresh: the widget repaints at once (counted, for tests of the view procedures).
  void Refresh();
  int RefreshCount() const { return refreshCount_; }

  HostWindow& Host() { return host_; }
  const HostWindow& Host() const { return host_; }

  // The widget listens here; one listener.
  void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  void Tell() const;

  canvas::Canvas* model_;
  ViewSettings settings_;
  HostWindow host_;
  double controlLeft_ = 0.0;
  double controlTop_ = 0.0;
  int widthPx_ = 800;
  int heightPx_ = 600;
  int refreshCount_ = 0;
  std::function<void()> listener_;
};

}  // namespace ombreval::canvasview
