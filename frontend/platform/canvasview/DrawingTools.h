// The canvas's own drawing tools, headless: the gestures that draw a shape with the attributes
// of the template (object 4), the placing of a text, and the rotation tool. The widget hands
// them the pointer in drawing units and paints their preview; a test drives them directly.
//
//   - line, dimension line, rectangle, ellipse: a drag from one corner (or end) to the other;
//     Shift keeps a rectangle square and an ellipse round;
//   - arc, pie, chord: a drag frames the ellipse, then a click gives the direction of the start
//     and a second click that of the end (anticlockwise from the start);
//   - polyline, polygon, Bézier: a click for each point, a double click (or Enter) on the last;
//     the Bézier curve runs smoothly through the points clicked;
//   - text: a click gives the anchor point, where the widget opens its editor; PlaceText makes
//     the text;
//   - rotation: a drag turns the selected texts about their anchor points (their angle) and the
//     selected shapes drawn from points about the centre of the selection.
// Escape (Cancel) drops the shape being drawn. Each shape made, and each rotation, is one edit
// of the model (one undo entry).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas.h"

namespace ombreval::canvasview {

// Tool codes of the model (Canvas::SetTool) for these tools.
inline constexpr int kDrawLine = 101;
inline constexpr int kDrawDimension = 102;
inline constexpr int kDrawPolyline = 103;
inline constexpr int kDrawPolygon = 104;
inline constexpr int kDrawRectangle = 105;
inline constexpr int kDrawEllipse = 106;
inline constexpr int kDrawArc = 107;
inline constexpr int kDrawPie = 108;
inline constexpr int kDrawChord = 109;
inline constexpr int kDrawBezier = 110;
inline constexpr int kDrawText = 111;
inline constexpr int kToolRotate = 120;

// True for the tools above.
bool IsDrawingTool(int tool);
// The object type a drawing tool makes (Text for the text tool).
canvas::ObjectType ShapeOfTool(int tool);

// What the widget shows while a shape is being drawn.
struct ShapePreview {
  bool active = false;
  canvas::ObjectType type = canvas::ObjectType::Line;
  canvas::Rect bounds;
  std::vector<canvas::Point> points;
};

// Control points of a smooth Bézier curve through the points (3n + 1 points for n + 1 points).
std::vector<canvas::Point> BezierThrough(const std::vector<canvas::Point>& points);

// Makes a shape of the type with the template's attributes, in one edit ("Dessin"); it becomes
// the current object.
canvas::Handle DrawShape(canvas::Canvas& model, canvas::ObjectType type, canvas::Rect bounds,
                         std::vector<canvas::Point> points);
// Places a text of the given size (drawing units) with its anchor at the point, with the
// template's attributes, in one edit ("Texte"); 0 for a blank text.
canvas::Handle PlaceText(canvas::Canvas& model, canvas::Point anchor, const std::string& text,
                         std::int32_t width, std::int32_t height);

// The corners of a text's bounds turned by its angle about its anchor point (drawing units,
// top left, top right, bottom right, bottom left before the turn): where the text is drawn.
std::array<std::pair<double, double>, 4> TextCorners(const canvas::CanvasObject& text);

class DrawingTool {
 public:
  explicit DrawingTool(canvas::Canvas& model) : model_(model) {}
  DrawingTool(const DrawingTool&) = delete;
  DrawingTool& operator=(const DrawingTool&) = delete;
  ~DrawingTool();

  // The pointer, in drawing units, with the model's current tool. Release, DoubleClick and
  // Finish return the shape they complete, 0 when none.
  void Press(canvas::Point p, bool shift);
  void Move(canvas::Point p, bool shift);
  canvas::Handle Release(canvas::Point p, bool shift);
  canvas::Handle DoubleClick(canvas::Point p);
  canvas::Handle Finish();
  void Cancel();
  // A shape or a rotation is under way.
  bool Busy() const { return stage_ != Stage::Idle; }
  // The tool of the shape under way.
  int Tool() const { return tool_; }
  const ShapePreview& Preview() const { return preview_; }

 private:
  enum class Stage { Idle, Dragging, Clicking, ArcStart, ArcEnd, Rotating };

  canvas::Point Corner(canvas::Point p, bool shift) const;
  void UpdatePreview(canvas::Point pointer);
  canvas::Handle Complete();
  void Reset();
  void Rotate(canvas::Point p);

  canvas::Canvas& model_;
  int tool_ = 0;
  Stage stage_ = Stage::Idle;
  canvas::Point press_;
  canvas::Point last_;
  canvas::Rect box_;
  std::vector<canvas::Point> points_;
  ShapePreview preview_;
  // Rotation: the pivot, the angle of the press about it, and what each object was.
  struct Turned {
    canvas::Handle handle = canvas::kNoObject;
    double angle = 0.0;
    std::vector<canvas::Point> points;
  };
  double pivotX_ = 0.0;
  double pivotY_ = 0.0;
  double pressAngle_ = 0.0;
  std::vector<Turned> turned_;
  bool rotationEditOpen_ = false;
};

}  // namespace ombreval::canvasview
