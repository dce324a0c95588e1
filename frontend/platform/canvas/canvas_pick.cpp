// What a click picks: the object whose drawn shape lies under the pointer, not the one whose
// bounding rectangle happens to hold it. A ring drawn around part of the network (the design
// storm's action circle, a frame) lets the links and symbols inside it be picked.
#include "canvas/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace ombreval::canvas {
namespace {

enum class Seen { No, Drawn, Inside };

struct PointD {
  double x = 0.0;
  double y = 0.0;
};

double SegmentDistance(PointD p, PointD a, PointD b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double u =
      length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - a.x - u * dx, p.y - a.y - u * dy);
}

double PolylineDistance(PointD p, const std::vector<PointD>& points, bool closed) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < points.size(); ++i) {
    best = std::min(best, SegmentDistance(p, points[i - 1], points[i]));
  }
  if (closed && points.size() > 2) best = std::min(best, SegmentDistance(p, points.back(), points[0]));
  if (points.size() == 1) best = std::hypot(p.x - points[0].x, p.y - points[0].y);
  return best;
}

bool InsidePolygon(PointD p, const std::vector<PointD>& points) {
  bool in = false;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const PointD& a = points[i];
    const PointD& b = points[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

std::vector<PointD> PointsOf(const CanvasObject& o) {
  std::vector<PointD> points;
  points.reserve(o.points.size());
  for (const Point& q : o.points) points.push_back({double(q.x), double(q.y)});
  return points;
}

std::vector<PointD> Corners(const Rect& r) {
  return {{double(r.left), double(r.top)},
          {double(r.right), double(r.top)},
          {double(r.right), double(r.bottom)},
          {double(r.left), double(r.bottom)}};
}

// Degrees anticlockwise from the +x axis, Y growing downwards, as the painter turns arcs.
double Direction(PointD centre, PointD to) {
  return std::atan2(centre.y - to.y, to.x - centre.x) * 180.0 / std::numbers::pi;
}

// Arcs, chords and pies run from the direction of their first point anticlockwise to that of
// their second; without two points they are whole.
bool WithinSpan(const CanvasObject& o, PointD centre, PointD p) {
  if (o.points.size() < 2) return true;
  const double a0 = Direction(centre, {double(o.points[0].x), double(o.points[0].y)});
  const double a1 = Direction(centre, {double(o.points[1].x), double(o.points[1].y)});
  double span = std::fmod(a1 - a0 + 720.0, 360.0);
  if (span == 0.0) span = 360.0;
  return std::fmod(Direction(centre, p) - a0 + 720.0, 360.0) <= span;
}

// The ellipse inscribed in r: the distance from p to its outline along the ray from the centre,
// and whether p lies inside it.
struct EllipseHit {
  double distance = std::numeric_limits<double>::infinity();
  bool inside = false;
};
EllipseHit OnEllipse(const Rect& r, PointD p) {
  const PointD c{(double(r.left) + r.right) / 2, (double(r.top) + r.bottom) / 2};
  const double rx = (double(r.right) - r.left) / 2;
  const double ry = (double(r.bottom) - r.top) / 2;
  if (rx <= 0 || ry <= 0) {
    return {SegmentDistance(p, {double(r.left), double(r.top)}, {double(r.right), double(r.bottom)}),
            false};
  }
  const double dx = p.x - c.x;
  const double dy = p.y - c.y;
  const double k = std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
  if (k == 0.0) return {std::min(rx, ry), true};
  return {std::hypot(dx, dy) * std::abs(1.0 - 1.0 / k), k <= 1.0};
}

// Where the segment from the centre of r towards `to` leaves the ellipse inscribed in r: links
// are drawn from edge to edge of their end symbols.
PointD LeaveEllipse(const Rect& r, PointD to) {
  const PointD c{(double(r.left) + r.right) / 2, (double(r.top) + r.bottom) / 2};
  const double rx = (double(r.right) - r.left) / 2;
  const double ry = (double(r.bottom) - r.top) / 2;
  const double dx = to.x - c.x;
  const double dy = to.y - c.y;
  if (rx <= 0 || ry <= 0 || (dx == 0 && dy == 0)) return c;
  const double k = 1.0 / std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
  if (k >= 1.0) return c;  // the other end lies inside this one
  return {c.x + dx * k, c.y + dy * k};
}

// How the shape of a (not connector) object lies under p, within t drawing units: drawn there
// (a filled area, an outline, a line, a picture or a text), or only inside a hollow outline.
Seen ShapeAt(const CanvasObject& o, PointD p, double t) {
  // A pen given in drawing units widens what is drawn.
  if (o.attributes.lineWidth < 0) t += -o.attributes.lineWidth / 2;
  const Rect& r = o.bounds;
  const bool filled = o.attributes.fillStyle != 1;
  const bool inBox = p.x >= r.left - t && p.x <= r.right + t && p.y >= r.top - t && p.y <= r.bottom + t;
  // A hollow shape whose links end on it is a node's ring: its inside is the node.
  const bool ring = !o.connectors.empty();
  const auto closed = [&](double outline, bool inside) {
    if (outline <= t || (inside && filled)) return Seen::Drawn;
    if (inside) return ring ? Seen::Drawn : Seen::Inside;
    return Seen::No;
  };
  switch (o.type) {
    case ObjectType::Rectangle: {
      if (!inBox) return Seen::No;
      const bool inside = p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
      return closed(PolylineDistance(p, Corners(r), true), inside);
    }
    case ObjectType::Ellipse: {
      const EllipseHit e = OnEllipse(r, p);
      return closed(e.distance, e.inside);
    }
    case ObjectType::Arc:
    case ObjectType::Chord:
    case ObjectType::Pie: {
      const PointD c{(double(r.left) + r.right) / 2, (double(r.top) + r.bottom) / 2};
      if (!WithinSpan(o, c, p)) return Seen::No;
      const EllipseHit e = OnEllipse(r, p);
      if (o.type == ObjectType::Arc) return e.distance <= t ? Seen::Drawn : Seen::No;
      return closed(e.distance, e.inside);
    }
    case ObjectType::Polygon: {
      const std::vector<PointD> points = o.points.empty() ? Corners(r) : PointsOf(o);
      return closed(PolylineDistance(p, points, true), InsidePolygon(p, points));
    }
    case ObjectType::Line:
    case ObjectType::Polyline:
    case ObjectType::DimensionLine: {
      std::vector<PointD> points = PointsOf(o);
      if (o.type == ObjectType::DimensionLine && points.size() > 2) points = {points.front(), points.back()};
      if (points.empty() && o.type != ObjectType::Polyline) {
        points = {{double(r.left), double(r.top)}, {double(r.right), double(r.bottom)}};
      }
      return PolylineDistance(p, points, false) <= t ? Seen::Drawn : Seen::No;
    }
    case ObjectType::Bezier: {
      const std::vector<PointD> control = PointsOf(o);
      if (control.size() < 2) return Seen::No;
      std::vector<PointD> points{control[0]};
      std::size_t i = 1;
      for (; i + 2 < control.size(); i += 3) {
        const PointD a = control[i - 1], b = control[i], c = control[i + 1], d = control[i + 2];
        for (int step = 1; step <= 16; ++step) {
          const double u = step / 16.0;
          const double v = 1.0 - u;
          points.push_back({v * v * v * a.x + 3 * v * v * u * b.x + 3 * v * u * u * c.x + u * u * u * d.x,
                            v * v * v * a.y + 3 * v * v * u * b.y + 3 * v * u * u * c.y + u * u * u * d.y});
        }
      }
      for (; i < control.size(); ++i) points.push_back(control[i]);  // an incomplete last segment
      return PolylineDistance(p, points, false) <= t ? Seen::Drawn : Seen::No;
    }
    case ObjectType::Text:
      if (o.attributes.text.angle != 0) {
        // The point turned back about the anchor, then compared with the bounds.
        const Point anchor = TextAnchor(r, o.attributes.text);
        const double a = o.attributes.text.angle * std::numbers::pi / 180.0;
        const double dx = p.x - anchor.x;
        const double dy = p.y - anchor.y;
        const PointD u{anchor.x + dx * std::cos(a) - dy * std::sin(a),
                       anchor.y + dx * std::sin(a) + dy * std::cos(a)};
        return u.x >= r.left - t && u.x <= r.right + t && u.y >= r.top - t && u.y <= r.bottom + t
                   ? Seen::Drawn
                   : Seen::No;
      }
      return inBox ? Seen::Drawn : Seen::No;
    default:  // pictures
      return inBox ? Seen::Drawn : Seen::No;
  }
}

}  // namespace

Handle Canvas::PickAt(Point at, std::int32_t tolerance) const {
  const double t = std::max<std::int32_t>(tolerance, 0);
  const PointD p{double(at.x), double(at.y)};
  Handle drawn = kNoObject;
  Handle inside = kNoObject;
  const auto above = [this](Handle h, const CanvasObject& o, Handle best) {
    return best == kNoObject || DrawnBefore(best, objects_.at(best), h, o);
  };
  const auto consider = [&](Handle h, const CanvasObject& o) {
    const Seen seen = ShapeAt(o, p, t);
    if (seen == Seen::Drawn && above(h, o, drawn)) drawn = h;
    if (seen == Seen::Inside && above(h, o, inside)) inside = h;
  };
  const auto clamp = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  };
  const std::int64_t reach = static_cast<std::int64_t>(t) + 1;
  const Rect around{clamp(at.x - reach), clamp(at.y - reach), clamp(at.x + reach),
                    clamp(at.y + reach)};
  for (Handle h : grid_.Candidates(around)) {
    const CanvasObject& o = objects_.at(h);
    if (o.hidden || o.IsConnector()) continue;
    if (o.type == ObjectType::Text && o.attributes.text.angle != 0) continue;  // below
    consider(h, o);
  }
  // A turned text reaches out of the bounds that the index knows it by.
  for (const auto& [h, o] : objects_) {
    if (!o.hidden && o.type == ObjectType::Text && o.attributes.text.angle != 0) consider(h, o);
  }
  // Symbols and shapes come before the links that end on them or pass under them.
  if (drawn != kNoObject) return drawn;
  Handle link = kNoObject;
  for (const auto& [h, o] : objects_) {
    if (!o.IsConnector() || o.hidden || !above(h, o, link)) continue;
    const Rect& ra = objects_.at(o.ends[0]).bounds;
    const Rect& rb = objects_.at(o.ends[1]).bounds;
    const Point ca = Centre(ra);
    const Point cb = Centre(rb);
    const PointD a = LeaveEllipse(ra, {double(cb.x), double(cb.y)});
    const PointD b = LeaveEllipse(rb, {double(ca.x), double(ca.y)});
    double width = t;
    if (o.attributes.lineWidth < 0) width += -o.attributes.lineWidth / 2;
    if (SegmentDistance(p, a, b) <= width) link = h;
  }
  return link != kNoObject ? link : inside;
}

}  // namespace ombreval::canvas
