/*
 * Turns pointer gestures into shapes and rotations through a stage machine, reading the tool from
 * the model at each first press. Press starts a gesture, Move refreshes the preview, and Release,
 * DoubleClick or Finish end it through Complete. Complete hands the press point, last corner, arc
 * frame and clicked points to DrawShape, so each shape is one model transaction. Rotation instead
 * records each selected text's angle and each point-drawn shape's points at the press, then opens
 * one model edit. Every later pointer position re-derives the objects from those records; Release
 * commits the edit, and Cancel or destruction rolls it back.
 */
#include "canvasview/DrawingTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ombreval::canvasview {

namespace {

using canvas::ObjectType;
using canvas::Point;
using canvas::Rect;

// Rounds to the nearest integer and clamps to the int32 range before the cast, so a value such as
// 3e9 becomes 2147483647 and never reaches the cast out of range.
std::int32_t Round32(double v) {
  return static_cast<std::int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

// Normalised box of two corners, whichever way the drag went: (900, 800) and (100, 200) give {100,
// 200, 900, 800}.
Rect BoxOf(Point a, Point b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The points must not be empty, since the first one seeds the box; callers pass at least two
// clicked points, or the preview's points, which always include the pointer.
Rect BoxOf(const std::vector<Point>& points) {
  Rect box{points.front().x, points.front().y, points.front().x, points.front().y};
  for (const Point& p : points) box = {std::min(box.left, p.x), std::min(box.top, p.y),
                                       std::max(box.right, p.x), std::max(box.bottom, p.y)};
  return box;
}

bool IsArcLike(int tool) { return tool == kDrawArc || tool == kDrawPie || tool == kDrawChord; }
// Tools whose shapes are gathered click by click and ended by DoubleClick or Finish; the other
// drawing tools start with a drag.
bool IsClicked(int tool) {
  return tool == kDrawPolyline || tool == kDrawPolygon || tool == kDrawBezier;
}

// Degrees anticlockwise on the screen (drawing Y grows downwards) of the point about the pivot.
double AngleAbout(double px, double py, Point p) {
  // Negating the Y offset gives the mathematical sense on a screen whose Y grows down: about
  // (1000, 1000), the point (2000, 1000) is at 0 and (1000, 0), above it, at 90; results lie in
  // (-180, 180].
  return std::atan2(-(p.y - py), p.x - px) * 180.0 / std::numbers::pi;
}

// Only these types turn by moving their stored points; rectangles, ellipses, arcs and other types
// drawn from their bounds stay as they are, as does any of these types without points.
bool TurnsByItsPoints(const canvas::CanvasObject& o) {
  switch (o.type) {
    case ObjectType::Line:
    case ObjectType::Polyline:
    case ObjectType::Polygon:
    case ObjectType::Bezier:
    case ObjectType::DimensionLine:
      return !o.points.empty();
    default:
      return false;
  }
}

}  // namespace

// Codes 101 to 111 (line through text), plus the rotation tool 120.
bool IsDrawingTool(int tool) {
  return (tool >= kDrawLine && tool <= kDrawText) || tool == kToolRotate;
}

// Any other code, the line tool and the rotation tool included, falls to Line.
ObjectType ShapeOfTool(int tool) {
  switch (tool) {
    case kDrawDimension: return ObjectType::DimensionLine;
    case kDrawPolyline: return ObjectType::Polyline;
    case kDrawPolygon: return ObjectType::Polygon;
    case kDrawRectangle: return ObjectType::Rectangle;
    case kDrawEllipse: return ObjectType::Ellipse;
    case kDrawArc: return ObjectType::Arc;
    case kDrawPie: return ObjectType::Pie;
    case kDrawChord: return ObjectType::Chord;
    case kDrawBezier: return ObjectType::Bezier;
    case kDrawText: return ObjectType::Text;
    default: return ObjectType::Line;
  }
}

std::vector<Point> BezierThrough(const std::vector<Point>& points) {
  // Catmull-Rom through the points, as cubic segments: each control point leaves its point
  // along the chord of its two neighbours, a sixth of it long; the ends use themselves.
  std::vector<Point> out;
  if (points.empty()) return out;
  out.push_back(points.front());
  const std::size_t n = points.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Point& p0 = points[i == 0 ? 0 : i - 1];
    const Point& p1 = points[i];
    const Point& p2 = points[i + 1];
    // At each end the missing neighbour is the end point itself, so for {0, 0} and {600, 0} the
    // controls are 0 + 600 / 6 = 100 and 600 - 600 / 6 = 500, a straight curve; n points give 3(n
    // - 1) + 1 outputs.
    const Point& p3 = points[i + 2 < n ? i + 2 : n - 1];
    out.push_back({Round32(p1.x + (static_cast<double>(p2.x) - p0.x) / 6.0),
                   Round32(p1.y + (static_cast<double>(p2.y) - p0.y) / 6.0)});
    out.push_back({Round32(p2.x - (static_cast<double>(p3.x) - p1.x) / 6.0),
                   Round32(p2.y - (static_cast<double>(p3.y) - p1.y) / 6.0)});
    out.push_back(p2);
  }
  return out;
}

canvas::Handle DrawShape(canvas::Canvas& model, ObjectType type, Rect bounds,
                         std::vector<Point> points) {
  // Adding the object and setting its shape share one transaction, so the model records a single
  // undo entry labelled "Dessin" for the whole shape.
  canvas::Transaction edit(model, "Dessin");
  const canvas::Handle h = model.AddPrimitive(type, bounds);
  // Rectangles and ellipses pass no points and are described by their bounds alone.
  if (!points.empty()) model.SetShape(bounds, std::move(points));
  edit.Commit();
  return h;
}

canvas::Handle PlaceText(canvas::Canvas& model, Point anchor, const std::string& text,
                         std::int32_t width, std::int32_t height) {
  // Empty text, or text of only spaces, tabs, carriage returns and line feeds, returns before any
  // transaction, so it leaves no object and no undo entry.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return canvas::kNoObject;
  canvas::Transaction edit(model, "Texte");
  const canvas::TextStyle& style = model.TemplateAttributes().text;
  // Negative sizes become 0; TextBoundsAt places the box about the anchor by the style's
  // alignment, so centred and bottom-aligned, anchor (1000, 2000) with 800 by 200 gives {600,
  // 1800, 1400, 2000}.
  const canvas::Handle h = model.AddText(
      canvas::TextBoundsAt(anchor, std::max(width, 0), std::max(height, 0), style), text);
  edit.Commit();
  return h;
}

std::array<std::pair<double, double>, 4> TextCorners(const canvas::CanvasObject& text) {
  const Rect& b = text.bounds;
  const Point anchor = canvas::TextAnchor(b, text.attributes.text);
  const double a = text.attributes.text.angle * std::numbers::pi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  auto turn = [&](double x, double y) {
    // Anticlockwise on the screen, whose Y axis points down.
    const double dx = x - anchor.x;
    const double dy = y - anchor.y;
    // With angle 90 (c = 0, s = 1), a corner 10 units right of the anchor moves 10 units above it:
    // (ax + 10, ay) becomes (ax, ay - 10).
    return std::pair<double, double>{anchor.x + dx * c + dy * s, anchor.y - dx * s + dy * c};
  };
  return {turn(b.left, b.top), turn(b.right, b.top), turn(b.right, b.bottom),
          turn(b.left, b.bottom)};
}

DrawingTool::~DrawingTool() {
  // A tool destroyed in the middle of a rotation drag undoes the partial turn instead of leaving
  // the edit open.
  if (rotationEditOpen_) model_.RollbackEdit();
}

void DrawingTool::Reset() {
  // Leaves turned_ and the rotation edit alone; the rotation paths clear those themselves.
  stage_ = Stage::Idle;
  points_.clear();
  preview_ = ShapePreview{};
}

void DrawingTool::Cancel() {
  if (rotationEditOpen_) {
    // The flag is cleared first so that the destructor cannot roll back the same edit a second
    // time.
    rotationEditOpen_ = false;
    model_.RollbackEdit();
  }
  turned_.clear();
  Reset();
}

Point DrawingTool::Corner(Point p, bool shift) const {
  // Shift keeps a rectangle square and an ellipse round.
  if (!shift || (tool_ != kDrawRectangle && tool_ != kDrawEllipse && !IsArcLike(tool_))) return p;
  // The square's side is the larger absolute offset from the press, and each axis keeps its own
  // sign: press (0, 0) and pointer (400, -300) give (400, -400). The offsets are 64-bit so that
  // extreme coordinates cannot overflow.
  const std::int64_t dx = static_cast<std::int64_t>(p.x) - press_.x;
  const std::int64_t dy = static_cast<std::int64_t>(p.y) - press_.y;
  const std::int64_t side = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  return {Round32(static_cast<double>(press_.x + (dx < 0 ? -side : side))),
          Round32(static_cast<double>(press_.y + (dy < 0 ? -side : side)))};
}

void DrawingTool::Press(Point p, bool shift) {
  (void)shift;
  if (stage_ == Stage::Idle) {
    tool_ = model_.Tool();
    // The text tool, and any code outside the drawing tools, leaves the stage Idle; texts are made
    // through PlaceText.
    if (!IsDrawingTool(tool_) || tool_ == kDrawText) return;
    press_ = last_ = p;
    if (tool_ == kToolRotate) {
      // The selected texts turn about their anchors, the shapes drawn from points about the
      // centre of the selection (a single text: about its anchor).
      turned_.clear();
      // The box spans every selected non-connector object, including ones that will not turn, such
      // as a rectangle, so those still move the pivot.
      std::optional<Rect> box;
      for (const auto& [h, object] : model_.Objects()) {
        if (!model_.IsSelected(h) || object.IsConnector()) continue;
        const Rect& b = object.bounds;
        box = box ? Rect{std::min(box->left, b.left), std::min(box->top, b.top),
                         std::max(box->right, b.right), std::max(box->bottom, b.bottom)}
                  : b;
        if (object.type == ObjectType::Text) {
          turned_.push_back({h, object.attributes.text.angle, {}});
        } else if (TurnsByItsPoints(object)) {
          // Starting angles and points are kept, and Rotate always works from them, so repeated
          // moves never accumulate rounding.
          turned_.push_back({h, 0.0, object.points});
        }
      }
      // With nothing to turn, the stage stays Idle and no edit is opened, so later moves and the
      // release do nothing.
      if (turned_.empty()) return;
      const canvas::CanvasObject& first = *model_.Find(turned_.front().handle);
      if (turned_.size() == 1 && first.type == ObjectType::Text) {
        const Point anchor = canvas::TextAnchor(first.bounds, first.attributes.text);
        pivotX_ = anchor.x;
        pivotY_ = anchor.y;
      } else {
        // The pivot is the box centre computed in double: a line {0, 0, 1000, 0} with a rectangle
        // {400, -100, 600, 100} gives (500, 0).
        pivotX_ = (static_cast<double>(box->left) + box->right) / 2;
        pivotY_ = (static_cast<double>(box->top) + box->bottom) / 2;
      }
      pressAngle_ = AngleAbout(pivotX_, pivotY_, p);
      // The edit stays open across every move, which makes the whole drag one undo entry.
      model_.BeginEdit("Rotation");
      rotationEditOpen_ = true;
      stage_ = Stage::Rotating;
      return;
    }
    if (IsClicked(tool_)) {
      points_ = {p};
      stage_ = Stage::Clicking;
    } else {
      stage_ = Stage::Dragging;
    }
    UpdatePreview(p);
    return;
  }
  switch (stage_) {
    case Stage::Clicking:
      // A press on the last point adds nothing, so the double click that ends a polyline does not
      // repeat its point.
      if (points_.empty() || !(points_.back() == p)) points_.push_back(p);
      break;
    case Stage::ArcStart:
      // After the frame, the first click gives the start direction and the second the end; any
      // later press is ignored.
      points_ = {p};
      stage_ = Stage::ArcEnd;
      break;
    case Stage::ArcEnd:
      if (points_.size() == 1) points_.push_back(p);
      break;
    default:
      break;
  }
  UpdatePreview(p);
}

void DrawingTool::Move(Point p, bool shift) {
  if (stage_ == Stage::Idle) return;
  if (stage_ == Stage::Rotating) {
    Rotate(p);
    return;
  }
  // Only a drag applies the Shift constraint; the clicked and arc stages follow the raw pointer.
  last_ = stage_ == Stage::Dragging ? Corner(p, shift) : p;
  UpdatePreview(last_);
}

canvas::Handle DrawingTool::Release(Point p, bool shift) {
  switch (stage_) {
    case Stage::Rotating: {
      // The release point is applied before the commit, so it decides the angle even without a
      // move to it.
      Rotate(p);
      rotationEditOpen_ = false;
      model_.CommitEdit();
      turned_.clear();
      Reset();
      return canvas::kNoObject;
    }
    case Stage::Dragging: {
      last_ = Corner(p, shift);
      const Rect box = BoxOf(press_, last_);
      if (IsArcLike(tool_)) {
        // An arc frame of zero width or height gives up; otherwise the frame is kept and the tool
        // waits for the two direction clicks without making a shape yet.
        if (box.left == box.right || box.top == box.bottom) {
          Reset();
          return canvas::kNoObject;
        }
        box_ = box;
        stage_ = Stage::ArcStart;
        UpdatePreview(p);
        return canvas::kNoObject;
      }
      // Rectangles and ellipses need both a width and a height; a line or dimension needs only two
      // distinct ends, so a horizontal one from (100, 500) to (900, 500) is kept.
      const bool flat = tool_ == kDrawRectangle || tool_ == kDrawEllipse
                            ? box.left == box.right || box.top == box.bottom
                            : press_ == last_;
      if (flat) {
        Reset();
        return canvas::kNoObject;
      }
      return Complete();
    }
    case Stage::ArcEnd:
      // Only the release after the second direction click completes an arc; releases while points
      // are being clicked do nothing.
      if (points_.size() == 2) return Complete();
      return canvas::kNoObject;
    default:
      return canvas::kNoObject;
  }
}

canvas::Handle DrawingTool::DoubleClick(Point p) {
  if (stage_ != Stage::Clicking) return canvas::kNoObject;
  // The double-click point is added unless it repeats the last one, then the shape is completed.
  if (points_.empty() || !(points_.back() == p)) points_.push_back(p);
  return Complete();
}

canvas::Handle DrawingTool::Finish() {
  if (stage_ != Stage::Clicking) return canvas::kNoObject;
  return Complete();
}

canvas::Handle DrawingTool::Complete() {
  const ObjectType type = ShapeOfTool(tool_);
  canvas::Handle h = canvas::kNoObject;
  switch (tool_) {
    case kDrawLine:
    case kDrawDimension:
      h = DrawShape(model_, type, BoxOf(press_, last_), {press_, last_});
      break;
    case kDrawRectangle:
    case kDrawEllipse:
      h = DrawShape(model_, type, BoxOf(press_, last_), {});
      break;
    case kDrawArc:
    case kDrawPie:
    case kDrawChord:
      // The dragged frame gives the bounds, and the two clicked direction points become the
      // shape's points.
      h = DrawShape(model_, type, box_, points_);
      break;
    case kDrawPolyline:
    case kDrawPolygon:
    case kDrawBezier: {
      // A polygon needs three points, a polyline or Bézier two; with fewer nothing is drawn and no
      // edit is made, but Reset still drops the gesture.
      const std::size_t least = tool_ == kDrawPolygon ? 3 : 2;
      if (points_.size() < least) break;
      // A Bézier stores the control points computed through the clicks, and its box spans those
      // control points.
      std::vector<Point> points = tool_ == kDrawBezier ? BezierThrough(points_) : points_;
      const Rect box = BoxOf(points);
      h = DrawShape(model_, type, box, std::move(points));
      break;
    }
    default:
      break;
  }
  Reset();
  return h;
}

void DrawingTool::UpdatePreview(Point pointer) {
  preview_.active = true;
  preview_.type = ShapeOfTool(tool_);
  preview_.points.clear();
  switch (stage_) {
    case Stage::Dragging:
      preview_.bounds = BoxOf(press_, last_);
      if (tool_ == kDrawLine || tool_ == kDrawDimension) preview_.points = {press_, last_};
      // While the frame of an arc, pie or chord is dragged, the whole ellipse is shown.
      if (IsArcLike(tool_)) preview_.type = ObjectType::Ellipse;
      break;
    case Stage::Clicking:
      preview_.points = points_;
      // The pointer is shown as the next point, so the last segment follows it before it is
      // clicked.
      preview_.points.push_back(pointer);
      if (tool_ == kDrawBezier) preview_.points = BezierThrough(preview_.points);
      preview_.bounds = BoxOf(preview_.points);
      break;
    case Stage::ArcStart:
    case Stage::ArcEnd: {
      // The ellipse so far, with the end directions given and the one under the pointer.
      preview_.bounds = box_;
      preview_.points = points_;
      // Before the start click the pointer stands for the start and a plain ellipse is shown;
      // after it the pointer gives the end and the real arc type shows.
      if (preview_.points.size() < 2) preview_.points.push_back(pointer);
      if (preview_.points.size() < 2) preview_.type = ObjectType::Ellipse;
      break;
    }
    default:
      // Idle and Rotating show no preview; a rotation changes the model directly.
      preview_.active = false;
      break;
  }
}

void DrawingTool::Rotate(Point p) {
  // Angles are measured from the press, so a drag from (1500, 0) to (500, -1000) about (500, 0)
  // turns by 90 - 0 = 90 degrees.
  const double delta = AngleAbout(pivotX_, pivotY_, p) - pressAngle_;
  const double radians = delta * std::numbers::pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const canvas::Handle current = model_.CurrentObject();
  for (const Turned& t : turned_) {
    if (!model_.Exists(t.handle)) continue;
    // The setters used below take no handle, so each object is made current in turn; objects
    // deleted since the press are skipped.
    model_.SetCurrentObject(t.handle);
    if (t.points.empty()) {
      canvas::TextStyle style = model_.GetAttributes().text;
      // The angle is kept in [0, 360): 10 turned by -30 gives fmod(-20, 360) = -20, which is
      // raised to 340.
      double angle = std::fmod(t.angle + delta, 360.0);
      if (angle < 0) angle += 360.0;
      style.angle = std::round(angle * 10.0) / 10.0;  // a tenth of a degree
      model_.SetTextStyle(style);
      continue;
    }
    std::vector<Point> points;
    points.reserve(t.points.size());
    for (const Point& q : t.points) {
      // Turned anticlockwise on the screen, whose Y axis points down.
      const double x = q.x - pivotX_;
      const double y = -(q.y - pivotY_);
      // With a 90-degree delta (c = 0, s = 1), the point (0, 0) about (500, 0) has x = -500 and y
      // = 0, and goes to (500, 0 - (-500)) = (500, 500).
      points.push_back({Round32(pivotX_ + x * c - y * s), Round32(pivotY_ - (x * s + y * c))});
    }
    model_.SetPoints(std::move(points));
  }
  // The earlier current object is put back: a pseudo handle as it was, a real handle only if it
  // still exists, and otherwise no object.
  const bool pseudo = current == canvas::kNoObject || current == canvas::kAllObjects ||
                      current == canvas::kSelection || current == canvas::kTemplate ||
                      current == canvas::kPage;
  model_.SetCurrentObject(pseudo || model_.Exists(current) ? current : canvas::kNoObject);
}

}  // namespace ombreval::canvasview
