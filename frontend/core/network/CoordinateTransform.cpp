/*
 * Converts between drawing coordinates, 32-bit integers, and real coordinates in metres through an
 * affine transform held in CalibrationTerms and solved from three pairs of points. CalcTransfo
 * solves the terms, CalageFromPts negates the drawing y values before calling it, and
 * InitCalageDefaut builds a default calibration from the drawing extent. ReadPoints reads the
 * objects Pt1 to Pt3 of one kind, MajTagsPtCalage writes the points back onto them, and MajXYObj
 * tags an object's centre in both systems. A conversion answers 0 when the terms cannot be used.
 */
#include "network/CoordinateTransform.h"

#include "network/ElementLookups.h"
#include "network/TagText.h"
#include "network/kinds.h"
#include "network/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace ombreval::network {
namespace {

// The real-triangle test: twice its signed area, in m2, must reach this in absolute value.
constexpr double kMinimumDeterminant = 0.0001;

// Half-even rounding, then clamped to the 32-bit range: 2.5 gives 2 and 3.5 gives 4, and 3e9 gives
// the maximum. NaN fails the first test and gives the minimum.
std::int32_t RoundToLong(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (rounded > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(rounded);
}

// True when three drawing points lie on one line. Exact: the cross product of 33-bit differences
// needs 66 bits.
bool OnOneLine(std::int64_t u1, std::int64_t w1, std::int64_t u2, std::int64_t w2,
               std::int64_t u3, std::int64_t w3) {
  __extension__ using Wide = __int128;
  const Wide d1 = u1 - u2, d2 = u1 - u3, d3 = w1 - w2, d4 = w1 - w3;
  // Zero cross product: (0,0), (1,1), (2,2) give d1 = -1, d2 = -2, d3 = -1, d4 = -2, so 2 == 2.
  return d1 * d4 == d2 * d3;
}

// The divisor of the inverse conversions; 0 when the transform cannot be inverted.
double InverseDivisor(const core::CalibrationTerms& t) {
  // xlamu of 0 marks terms that cannot be inverted.
  if (t.xlamu == 0.0) return 0.0;
  return t.xmucos * t.xlacos + t.xmusin * t.xlasin;
}

// Reads the calibration objects Pt1 to Pt3 of one kind.
bool ReadPoints(canvas::Canvas& canvas, int code, RealPoints& real, DrawingPoints& drawing) {
  const canvas::Handle entry = canvas.CurrentObject();
  bool all = true;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string id = "Pt" + std::to_string(i + 1);
    const canvas::Handle h =
        FindHandleByTwoTags(canvas, "iName", std::to_string(code), "Id", id);
    if (!canvas::IsRealHandle(h)) {
      // A missing point stops the read: earlier entries are filled, later ones keep their values.
      all = false;
      break;
    }
    canvas.SetCurrentObject(h);
    real[i] = {TextToNumber(canvas.Tag("Xcal")), TextToNumber(canvas.Tag("Ycal"))};
    drawing[i] = {TextToLong(canvas.Tag("Xlog")), TextToLong(canvas.Tag("Ylog"))};
  }
  // The entry object is made current again when it was none, is not a real handle, or still
  // exists; otherwise the last point found stays current.
  if (entry == canvas::kNoObject || canvas.Exists(entry) || !canvas::IsRealHandle(entry)) {
    canvas.SetCurrentObject(entry);
  }
  return all;
}

}  // namespace

double XlogToXus(const core::CalibrationTerms& t, std::int32_t x, std::int32_t y) {
  if (t.xlamu == 0.0) return 0.0;
  return (x * t.xmucos - y * t.xmusin) / t.xlamu - t.xori;
}

double YlogToYus(const core::CalibrationTerms& t, std::int32_t x, std::int32_t y) {
  if (t.xlamu == 0.0) return 0.0;
  // Worked example with the default terms for a 300 by 300 drawing: xmucos = xlacos = xlamu = 1,
  // xlasin = xmusin = 0, xori = 0, yori = -300, so drawing (100,100) gives real x = 100 and y =
  // -100 + 300 = 200.
  return -(x * t.xlasin + y * t.xlacos) / t.xlamu - t.yori;
}

std::int32_t XusToXlog(const core::CalibrationTerms& t, double x, double y) {
  const double n = InverseDivisor(t);
  if (n == 0.0) return 0;
  const double xs = x + t.xori;
  const double ys = y + t.yori;
  // With the same terms, real (100,200) gives n = 1 and xs = 100, back to 100.
  return RoundToLong(t.xlamu * (t.xlacos * xs - t.xmusin * ys) / n);
}

std::int32_t YusToYlog(const core::CalibrationTerms& t, double x, double y) {
  const double n = InverseDivisor(t);
  if (n == 0.0) return 0;
  const double xs = x + t.xori;
  const double ys = y + t.yori;
  // Negated before rounding (half-even rounding is symmetric), so a result at
  // the edge of the 32-bit range is held there instead of overflowing.
  return RoundToLong(-(t.xlamu * (t.xmucos * ys + t.xlasin * xs) / n));
}

QString OffDrawingArea(const core::ProgramContext& ctx, double x, double y) {
  const core::CalibrationTerms& t = ctx.calibration;
  const std::int32_t w = ctx.view.drawExtentX;
  const std::int32_t h = ctx.view.drawExtentY;
  const std::int32_t u = XusToXlog(t, x, y);
  const std::int32_t v = YusToYlog(t, x, y);
  // Inside the drawing area the answer is empty; otherwise it gives the real range covered by the
  // area's four corners.
  if (u >= 0 && u <= w && v >= 0 && v <= h) return {};
  // Infinite starting values, so the first corner sets both bounds.
  double xs[2] = {HUGE_VAL, -HUGE_VAL};
  double ys[2] = {HUGE_VAL, -HUGE_VAL};
  for (const std::int32_t cu : {0, w}) {
    for (const std::int32_t cv : {0, h}) {
      const double cx = XlogToXus(t, cu, cv);
      const double cy = YlogToYus(t, cu, cv);
      xs[0] = std::min(xs[0], cx);
      xs[1] = std::max(xs[1], cx);
      ys[0] = std::min(ys[0], cy);
      ys[1] = std::max(ys[1], cy);
    }
  }
  const auto n = [](double value) { return QString::number(value, 'f', 2); };
  return QStringLiteral("hors de la zone de dessin (X de ") + n(xs[0]) + QStringLiteral(" à ") +
         n(xs[1]) + QStringLiteral(", Y de ") + n(ys[0]) + QStringLiteral(" à ") + n(ys[1]) +
         QStringLiteral(")");
}

bool CalcTransfo(core::CalibrationTerms& terms, std::int32_t u1, std::int32_t w1, std::int32_t u2,
                 std::int32_t w2, std::int32_t u3, std::int32_t w3, double x1, double y1,
                 double x2, double y2, double x3, double y3) {
  // Differences of drawing coordinates in doubles: exact, and free of 32-bit overflow.
  const double d1 = static_cast<double>(u1) - u2;
  const double d2 = static_cast<double>(u1) - u3;
  const double d3 = static_cast<double>(w1) - w2;
  const double d4 = static_cast<double>(w1) - w3;
  const double e1 = x1 - x2;
  const double e2 = x1 - x3;
  const double e3 = y1 - y2;
  const double e4 = y1 - y3;
  const double det = e1 * e4 - e2 * e3;
  // Written as a negated test so a NaN determinant is refused too: the real points must not lie
  // on, or nearly on, one line.
  if (!(std::fabs(det) >= kMinimumDeterminant)) return false;
  // Drawing points on one line: no transform, and the offsets would divide by zero.
  if (OnOneLine(u1, w1, u2, w2, u3, w3)) return false;

  // Solved on a copy, so a refusal leaves the caller's terms untouched; fields not solved here are
  // carried over.
  core::CalibrationTerms solved = terms;
  solved.xmucos = (d4 * e1 - d3 * e2) / det;
  solved.xlasin = (d3 * e4 - d4 * e3) / det;
  solved.xlacos = (d1 * e4 - d2 * e3) / det;
  solved.xmusin = (d1 * e2 - d2 * e1) / det;
  solved.xlamu = (d1 * d4 - d2 * d3) / det;
  // Guards the two divisions of the offsets below.
  if (solved.xlamu == 0.0) return false;
  solved.xori = (u1 * solved.xmucos + w1 * solved.xmusin) / solved.xlamu - x1;
  solved.yori = (w1 * solved.xlacos - u1 * solved.xlasin) / solved.xlamu - y1;
  // Any infinite or NaN term, from huge inputs, refuses the whole calibration.
  for (double term : {solved.xmucos, solved.xlasin, solved.xlacos, solved.xmusin, solved.xlamu,
                      solved.xori, solved.yori}) {
    if (!std::isfinite(term)) return false;
  }
  terms = solved;
  return true;
}

bool CalageFromPts(core::CalibrationTerms& terms, const RealPoints& real,
                   const DrawingPoints& drawing) {
  // The negation is done in 64 bits: -(-2147483648) has no 32-bit value; such a point is refused.
  auto negated = [](std::int32_t y) { return -static_cast<std::int64_t>(y); };
  for (const core::LogicalPoint& p : drawing) {
    // Only a drawing y of INT32_MIN exceeds the maximum once negated.
    if (negated(p.y) > std::numeric_limits<std::int32_t>::max()) return false;
  }
  return CalcTransfo(terms, drawing[0].x, static_cast<std::int32_t>(negated(drawing[0].y)),
                     drawing[1].x, static_cast<std::int32_t>(negated(drawing[1].y)), drawing[2].x,
                     static_cast<std::int32_t>(negated(drawing[2].y)), real[0].x, real[0].y,
                     real[1].x, real[1].y, real[2].x, real[2].y);
}

bool InitCalageDefaut(core::ProgramContext& ctx) {
  const double w = ctx.view.drawExtentX;
  const double h = ctx.view.drawExtentY;
  const std::int32_t a = RoundToLong(w / 3.0);
  const std::int32_t b = RoundToLong(h / 3.0);
  const std::int32_t c = RoundToLong(2.0 * w / 3.0);
  const std::int32_t d = RoundToLong(2.0 * h / 3.0);
  // With w = h = 300: a = b = 100 and c = d = 200; real points are the drawing points with b and d
  // swapped, so real y is 300 minus drawing y.
  const DrawingPoints drawing{{{a, b}, {a, d}, {c, d}}};
  const RealPoints real{{{double(a), double(d)}, {double(a), double(b)}, {double(c), double(b)}}};
  ctx.calibration.pointsDrawing = drawing;
  ctx.calibration.pointsReal = real;
  return CalageFromPts(ctx.calibration, real, drawing);
}

bool GetPtsCalage(canvas::Canvas& canvas, RealPoints& real, DrawingPoints& drawing) {
  return ReadPoints(canvas, kind::kCalibrationRecord, real, drawing);
}

bool GetPtsCalageSymbols(canvas::Canvas& canvas, RealPoints& real, DrawingPoints& drawing) {
  return ReadPoints(canvas, kind::kCALAGE, real, drawing);
}

bool MajTagsPtCalage(core::ProgramContext& ctx, canvas::Canvas& canvas) {
  core::CalibrationTerms& calibration = ctx.calibration;
  // The result is not checked: any symbol that cannot be found leaves that point and the later
  // ones as they were.
  GetPtsCalageSymbols(canvas, calibration.pointsReal, calibration.pointsDrawing);
  bool walked = false;
  canvas.SetCurrentObject(canvas::kPage);
  for (canvas::Handle h = canvas.FindFirstByTag("iName", "150"); h > 0;
       h = canvas.FindNextByTag()) {
    walked = true;
    const std::string id = TrimBlanks(canvas.Tag("Id"));
    for (std::size_t i = 0; i < 3; ++i) {
      if (!SameTextIgnoringCase(id, "Pt" + std::to_string(i + 1))) continue;
      canvas.SetTag("Xcal", DoubleToText(calibration.pointsReal[i].x));
      canvas.SetTag("Ycal", DoubleToText(calibration.pointsReal[i].y));
      canvas.SetTag("Xlog", IntegerToText(calibration.pointsDrawing[i].x));
      canvas.SetTag("Ylog", IntegerToText(calibration.pointsDrawing[i].y));
    }
  }
  return walked;
}

void MajXYObj(const core::CalibrationTerms& terms, canvas::Canvas& canvas, canvas::Handle handle) {
  // Handles 0 and below are ignored.
  if (handle <= 0) return;
  const canvas::Handle entry = canvas.CurrentObject();
  canvas.SetCurrentObject(handle);
  const canvas::Rect r = canvas.Bounds();
  // Centre of the bounds, summed in double so it cannot overflow; left 0 and right 5 give 2.5,
  // which rounds to 2.
  const std::int32_t x = RoundToLong((static_cast<double>(r.left) + r.right) / 2.0);
  const std::int32_t y = RoundToLong((static_cast<double>(r.top) + r.bottom) / 2.0);
  canvas.SetTag("Xlog", IntegerToText(x));
  canvas.SetTag("Ylog", IntegerToText(y));
  canvas.SetTag("Xus", DoubleToText(XlogToXus(terms, x, y)));
  canvas.SetTag("Yus", DoubleToText(YlogToYus(terms, x, y)));
  // The entry object is made current again only when it is positive and either not a real handle
  // or still present; otherwise the handle stays current.
  if (entry > 0 && (!canvas::IsRealHandle(entry) || canvas.Exists(entry))) {
    canvas.SetCurrentObject(entry);
  }
}

}  // namespace ombreval::network
