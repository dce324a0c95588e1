/*
 * Draws the first page of a curve page description onto a canvas. MstDraw splits the description
 * into page files, has a record file built from page 1, and reads its records in a fixed order:
 * the page, then for each frame its frame, scale and grid records and its curve records, then the
 * comments. Each frame is drawn as title and legend, border, axes and grid, then curves.
 * PageDrawing keeps the page, frame and scale geometry in g_, a point buffer in which each shape
 * is built before DrawPageShape turns it into a canvas object, the current line and fill
 * attributes, and a cache of symbol pictures. A fault in one curve is reported and the other
 * curves are still drawn; any other fault ends the page with one message.
 */
#include "curves/PageDrawing.h"

#include "canvasview/PictureExport.h"
#include "core/context/PendingError.h"
#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "curves/AxisSteps.h"
#include "curves/CurveFiles.h"
#include "curves/PageLanguage.h"
#include "curves/PageSplitter.h"
#include "platform/ui/UserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ombreval::curves {

namespace {

// One typographic point in centimetres, about 0.0353, so a 12-point title is about 0.42 cm high.
constexpr double kCmPerPoint = 2.54 / 72.0;
constexpr double kLongTick = 0.2;      // cm, centred on the axis; a short tick is half as long
constexpr double kLabelGap = 0.2;      // cm between an axis and its labels
constexpr double kXTitleGap = 0.6;     // cm below the X label line
constexpr double kYTitleDrop = 2.0;    // cm below the initial top edge
constexpr double kTitleDrop = 0.2;     // cm from the initial top edge to the title's top
// Slack past the end of a walk, so that a tick landing on the far edge is still drawn despite
// floating-point rounding.
constexpr double kLoopTolerance = 0.001;
// The smallest scale range that is drawn, and the tolerance of the visibility and clipping tests.
constexpr double kSmallestRange = 0.000001;
// Ticks, labels and grid lines of one axis never pass this count: the step is doubled until
// they fit, so that a step far too small for its scale cannot flood the canvas.
constexpr long kMaxTicks = 2000;

// An A4 sheet fills a window of about a thousand pixels: its 4 to 6 point labels would come out
// five or six pixels high. No text is drawn smaller than this many canvas units (pixels), so that
// labels stay readable on screen.
constexpr double kSmallestTextUnits = 10.0;

// The line named by the general message of a failure that lies on no line of the description
// (a file that cannot be read or written, the canvas failing): the lines count from 1.
constexpr qsizetype kNoPageLine = 0;

// Kinds drawn as one shape through the points: 1 is an open line, 9 is closed on its first point,
// 10 is a polygon, and 11 is filled down to the frame bottom.
bool IsLineType(int t) { return t == 1 || t == 9 || t == 10 || t == 11; }
// Kinds 2 to 8 draw a marker at each visible point instead; kind 0 draws no points, though it may
// still draw bars.
bool IsMarkerType(int t) { return t >= 2 && t <= 8; }

canvas::Colour ColourOfText(const QString& text) { return ColourOfNumber(ReadWhole(text)); }

// The records of the record file, read one after the other.
class RecordReader {
 public:
  // Every line is read at once; an unreadable record file throws, which ends the page in MstDraw's
  // handler.
  explicit RecordReader(const QString& path) {
    if (!core::ReadTextLines(path, lines_)) {
      throw core::OmbrevalError(core::kErrFileNotFound,
                                QStringLiteral("Fichier introuvable : ") + path);
    }
  }
  bool AtEnd() const { return next_ >= lines_.size(); }
  // Each call takes the next line; running out throws error 62, so a record file shorter than its
  // counts ends the page.
  QString Next() {
    if (AtEnd()) {
      throw core::OmbrevalError(62, QStringLiteral("Enregistrement manquant dans le fichier de contrôle"));
    }
    return lines_[next_++];
  }

 private:
  QStringList lines_;
  qsizetype next_ = 0;
};

// Runs `loop(k, position)` for k = 0, 1, ... while position = start + k * step stays below
// end + tolerance, never more than kMaxTicks + 1 times: the step is doubled until they fit.
template <typename F>
void Walk(double start, double end, double step, int interval, F&& loop) {
  // A step that is zero, negative, NaN or infinite runs nothing.
  if (!(step > 0.0) || !std::isfinite(step)) return;
  double s = step * std::max(interval, 1);
  while ((end - start) / s > static_cast<double>(kMaxTicks)) s *= 2.0;
  // factor is a power of two that turns the loop count back into a count of the original spacings,
  // so callers' k % interval and label values stay right. For example, 26 cm at 0.01 cm is 2600
  // spacings; this is doubled once to 0.02 cm, and k then runs 0, 2, 4 and so on.
  const double factor = s / (step * std::max(interval, 1));
  for (long k = 0;; ++k) {
    const double position = start + static_cast<double>(k) * s;
    // Written as a negated comparison so that a NaN position also ends the loop.
    if (!(position < end + kLoopTolerance)) break;
    loop(static_cast<long>(std::lround(static_cast<double>(k) * factor)), position);
  }
}

}  // namespace

QSizeF MeasureText(const QString& text, const QString& family, double pixelHeight, bool bold) {
  // Font metrics are used only when a GUI application exists; otherwise a fixed estimate is
  // returned.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    // Measured at a large size and scaled, so that hinting at small sizes does not count.
    constexpr int kReference = 200;
    QFont font(family);
    font.setPixelSize(kReference);
    font.setBold(bold);
    const QFontMetricsF metrics(font);
    const double k = pixelHeight / kReference;
    return {metrics.horizontalAdvance(text) * k, metrics.height() * k};
  }
  // The estimate uses 0.6 of the height per character and 1.17 times the height, so "abc" at 10
  // units is 18 by 11.7.
  return {0.6 * pixelHeight * static_cast<double>(text.size()), 1.17 * pixelHeight};
}

QString PageTitleOfFile(const QString& mstFile) {
  QStringList lines;
  if (!core::ReadTextLines(mstFile, lines)) return {};
  for (const QString& line : lines) {
    // The first PAGE statement gives the title as element 2 of what KorbaneGetEline returns; an
    // unreadable file, or one with no PAGE statement, gives an empty title.
    if (KeywordOf(line) == Keyword::Page) return KorbaneGetEline(StatementFields(line), 3)[2];
  }
  return {};
}

PageDrawing::PageDrawing(canvas::Canvas& canvas, ui::UserInterface& ui, QString workingFolder)
    : canvas_(canvas), ui_(ui), workingFolder_(std::move(workingFolder)) {}

void PageDrawing::SetCanvasArea(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin,
                                std::int32_t yMax) {
  g_.plotLogXMin = xMin;
  g_.plotLogXMax = xMax;
  g_.plotLogYMin = yMin;
  g_.plotLogYMax = yMax;
}

void PageDrawing::SetFrame(double left, double right, double bottom, double top) {
  g_.frameX1Cm = left;
  g_.frameX2Cm = right;
  g_.frameY1Cm = bottom;
  g_.frameY2Cm = top;
  // Each frame starts with its plot top at the frame's top. The title and legend then lower
  // plotTop_, while initialTop_ keeps the first top for the title box and the Y title.
  initialTop_ = top;
  plotTop_ = top;
}

void PageDrawing::SetScale(double xMin, double xMax, double yMin, double yMax) {
  g_.scaleXMin = xMin;
  g_.scaleXMax = xMax;
  g_.scaleYMin = yMin;
  g_.scaleYMax = yMax;
}

// --- Canvas helpers -------------------------------------------------------------------------

double PageDrawing::UnitsOfPoints(double points) const {
  // Converts points to centimetres, then to canvas units on the vertical scale: 12 points are
  // 0.423 cm.
  return points * kCmPerPoint * g_.UnitsPerCmY();
}

double PageDrawing::LogToCmXF(double x) const {
  return g_.pageXMinCm + (x - g_.plotLogXMin) / g_.UnitsPerCmX();
}

// Canvas Y grows downwards while page centimetres grow upwards, so the offset is taken down from
// the page's top.
double PageDrawing::LogToCmYF(double y) const {
  return g_.pageYMaxCm - (y - g_.plotLogYMin) / g_.UnitsPerCmY();
}

canvas::Point PageDrawing::ToLog(double xCm, double yCm) const {
  return {RoundLog(g_.CmToLogX(xCm)), RoundLog(g_.CmToLogY(yCm))};
}

// Only the five drawing attributes are replaced, and the canvas's other settings stay as they
// were. DrawPageShape calls this right after adding each shape.
void PageDrawing::ApplyAttributes() {
  canvas::Attributes a = canvas_.GetAttributes();
  a.lineStyle = attributes_.lineStyle;
  a.lineWidth = -attributes_.lineWidth;
  a.lineColour = attributes_.lineColour;
  a.fillStyle = attributes_.fillStyle;
  a.fillColour = attributes_.fillColour;
  canvas_.SetAttributes(a);
}

void PageDrawing::AppendPoint(canvas::Point p) {
  // The buffer holds at most kPagePointsCapacity points. PlotUcm catches this throw and reports it
  // under the curve's name; PlotLegendSample catches it and says nothing.
  if (points_.size() >= kPagePointsCapacity) {
    throw core::OmbrevalError(9, QStringLiteral("L'indice n'appartient pas à la sélection"));
  }
  points_.push_back(p);
}

canvas::Handle PageDrawing::DrawPageShape(int kind, bool finish) {
  const std::size_t n = points_.size();
  canvas::ObjectType type;
  switch (kind) {
    case kShapeLine: type = canvas::ObjectType::Line; break;
    case kShapeRectangle: type = canvas::ObjectType::Rectangle; break;
    case kShapeEllipse: type = canvas::ObjectType::Ellipse; break;
    case kShapePolyline: type = canvas::ObjectType::Polyline; break;
    case kShapePolygon: type = canvas::ObjectType::Polygon; break;
    // An unknown kind adds nothing.
    default: return canvas::kNoObject;
  }
  // An empty buffer, or a polygon of one point, adds nothing.
  if (n < 1 || (kind == kShapePolygon && n < 2)) return canvas::kNoObject;
  // The box bounds every point, so two opposite corners given in any order make a normalised
  // rectangle or ellipse.
  canvas::Rect box{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
  for (const canvas::Point& p : points_) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  const canvas::Handle h = canvas_.AddPrimitive(type, box);
  ApplyAttributes();
  // Lines and point shapes keep their points; rectangles and ellipses are their box.
  if (kind == kShapeLine || kind == kShapePolyline || kind == kShapePolygon) {
    // The buffer is left as it is; each caller clears it before building the next shape.
    canvas_.SetPoints(points_);
  }
  if (finish) canvas_.SetFinish(2);
  return h;
}

canvas::Handle PageDrawing::AddLineCm(double x0, double y0, double x1, double y1) {
  points_.clear();
  AppendPoint(ToLog(x0, y0));
  AppendPoint(ToLog(x1, y1));
  return DrawPageShape(kShapeLine, false);
}

canvas::Handle PageDrawing::AddRectCm(double left, double top, double right, double bottom) {
  points_.clear();
  AppendPoint(ToLog(left, top));
  AppendPoint(ToLog(right, bottom));
  return DrawPageShape(kShapeRectangle, false);
}

void PageDrawing::SetSymbolsFolder(QString folder) {
  symbolsFolder_ = std::move(folder);
  // Cached glyphs were found in the old folder, so the cache is emptied.
  glyphs_.clear();
}

canvas::PicturePtr PageDrawing::Glyph(const QString& name) {
  // With no symbols folder there is never a glyph, and callers draw plain shapes.
  if (symbolsFolder_.isEmpty()) return nullptr;
  const auto known = glyphs_.find(name);
  if (known != glyphs_.end()) return known->second;
  // The entry is made before the search, so a name with no file, or whose file failed to load, is
  // remembered as empty and is not searched for again until the folder changes.
  canvas::PicturePtr& picture = glyphs_[name];
  const QDir folder(symbolsFolder_);
  const QStringList files = folder.entryList(QDir::Files);
  // Names match without regard to case, and .wmf is tried before .emf; the first matching file
  // ends the search even when its load fails.
  for (const QString& extension : {QStringLiteral(".wmf"), QStringLiteral(".emf")}) {
    const QString wanted = name + extension;
    const auto file = std::find_if(files.begin(), files.end(), [&](const QString& f) {
      return f.compare(wanted, Qt::CaseInsensitive) == 0;
    });
    if (file == files.end()) continue;
    try {
      picture = canvasview::LoadDrawablePicture(folder.filePath(*file));
    } catch (const std::exception& failure) {
      ui_.exclamation(QString::fromStdString(failure.what()));
    }
    break;
  }
  return picture;
}

void PageDrawing::GlyphRectCm(const QString& name, double left, double top, double right,
                              double bottom) {
  const canvas::PicturePtr picture = Glyph(name);
  // Without a glyph, a plain rectangle is drawn in the current attributes.
  if (!picture) {
    AddRectCm(left, top, right, bottom);
    return;
  }
  const canvas::Point a = ToLog(left, top);
  const canvas::Point b = ToLog(right, bottom);
  canvas_.AddPicture({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                      std::max(a.y, b.y)});
  canvas_.SetPicture(picture);
}

void PageDrawing::GlyphLineCm(const QString& name, double x0, double y0, double x1, double y1) {
  const canvas::PicturePtr picture = Glyph(name);
  if (!picture) {
    AddLineCm(x0, y0, x1, y1);
    return;
  }
  const canvas::Point a = ToLog(x0, y0);
  const canvas::Point b = ToLog(x1, y1);
  canvas::Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                   std::max(a.y, b.y)};
  // A line has no width of its own: its glyph is stretched over a band as thick as the line.
  const auto thickness = static_cast<std::int32_t>(std::max(1.0, std::round(attributes_.lineWidth)));
  // A line taller than wide is vertical and is widened sideways; any other line is thickened up
  // and down. A width of 3 on x = 100 gives a band from 99 to 102.
  if (box.right - box.left < box.bottom - box.top) {
    box.left -= thickness / 2;
    box.right = box.left + thickness;
  } else {
    box.top -= thickness / 2;
    box.bottom = box.top + thickness;
  }
  canvas_.AddPicture(box);
  canvas_.SetPicture(picture);
}

TextBox PageDrawing::AddText(double xCm, double yCm, const QString& text, const QString& family,
                             double sizePoints, canvas::Colour colour, double angle, HAlign h,
                             VAlign v, bool bold) {
  // The text height in canvas units never falls below kSmallestTextUnits.
  const double height = std::max(UnitsOfPoints(sizePoints), kSmallestTextUnits);
  const QSizeF size = measure_(text, family, height, bold);
  const double w = size.width();
  const double hBox = size.height();
  // The text's box turned about its top-left corner (anticlockwise, Y growing downwards).
  const double rad = angle * std::numbers::pi / 180.0;
  const double c = std::cos(rad);
  const double s = std::sin(rad);
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  // Only three corners are turned, because the fourth stays at the origin, where the bounds start.
  // At 90 degrees, (w, 0) goes to (0, -w) and (0, h) to (h, 0), so the turned box is h wide and w
  // high.
  for (const auto& [u, vv] : {std::pair{w, 0.0}, std::pair{0.0, hBox}, std::pair{w, hBox}}) {
    const double x = u * c + vv * s;
    const double y = -u * s + vv * c;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  const double ax = g_.CmToLogX(xCm);
  const double ay = g_.CmToLogY(yCm);
  const double bw = maxX - minX;
  const double bh = maxY - minY;
  // The turned box is placed by the alignment, and the text's own top-left corner is then found
  // back from it. At 90 degrees that corner is the box's bottom left, and the text runs upwards.
  const double left = h == HAlign::Left ? ax : h == HAlign::Centre ? ax - bw / 2 : ax - bw;
  const double top = v == VAlign::Top ? ay : v == VAlign::Middle ? ay - bh / 2 : ay - bh;
  const double pivotX = left - minX;
  const double pivotY = top - minY;
  // The canvas gets the unturned box at that corner, with the angle given in the style.
  const canvas::Rect bounds{RoundLog(pivotX), RoundLog(pivotY), RoundLog(pivotX + w),
                            RoundLog(pivotY + hBox)};
  canvas_.AddText(bounds, text.toStdString());
  canvas::TextStyle style;
  style.font = family.toStdString();
  style.height = -height;
  style.angle = angle;
  style.colour = colour;
  style.bold = bold;
  canvas_.SetTextStyle(style);
  canvas_.SetFillStyle(1);  // page texts stand on nothing, whatever shape was filled before
  // Returns the turned box in centimetres as left, right, bottom and top, which callers use to
  // stack and wrap texts.
  return {LogToCmXF(left), LogToCmXF(left + bw), LogToCmYF(top + bh), LogToCmYF(top)};
}

// --- Title, legend, border, axes, comments -------------------------------------------------

void PageDrawing::DrawFrameTitleLegend(bool noLegend, const FrameRecord& frame,
                                       const std::vector<CurveRecord>& curves) {
  const QString family = FontFamilyOfNumber(frame.font);
  // Sizes in points become centimetres, and legend text is 1.5 times smaller than the title.
  const double titleHeight = frame.titleSize * kCmPerPoint;
  const double legendHeight = titleHeight / 1.5;
  const double left = g_.frameX1Cm;
  const double right = g_.frameX2Cm;
  const double anchorY = initialTop_ - kTitleDrop;
  double rowBottom = anchorY;
  if (!frame.title.isEmpty()) {
    rowBottom = AddText((left + right) / 2, anchorY, frame.title, family, frame.titleSize,
                        frame.lineColour, 0, HAlign::Centre, VAlign::Top)
                    .bottom;
  }
  bool legendDrawn = false;
  if (!noLegend) {
    double x = left + 0.4;
    double lastBottom = rowBottom;
    for (const CurveRecord& c : curves) {
      if (c.block || c.legend.isEmpty()) continue;
      const double width =
          static_cast<double>(c.legend.size() + 1) * legendHeight + 0.9;
      // An item that would pass the right edge starts a new row below the last item drawn; the
      // first item never wraps.
      if (legendDrawn && x > right - width) {
        x = left + 0.4;
        rowBottom = lastBottom;
      }
      const double itemY = rowBottom - 0.4;
      // The sample runs 0.4 to 0.8 cm past the item's x, given in canvas units, and its text
      // starts at 0.9 cm.
      PlotLegendSample(g_.CmToLogX(x + 0.4), g_.CmToLogX(x + 0.8), g_.CmToLogY(itemY),
                       c.lineStyle, c.lineWidth, c.lineColour, c.plotKind, c.markerSize,
                       c.fillColour);
      const TextBox box = AddText(x + 0.9, itemY, c.legend, family, frame.titleSize / 1.5,
                                  frame.lineColour, 0, HAlign::Left, VAlign::Middle);
      x = box.right;
      lastBottom = box.bottom;
      legendDrawn = true;
    }
    if (legendDrawn) rowBottom = lastBottom;
  }
  // The plot area starts 0.2 cm under the lowest title or legend row, and the frame's top in g_
  // follows it.
  if (!frame.title.isEmpty() || legendDrawn) plotTop_ = rowBottom - 0.2;
  g_.frameY2Cm = plotTop_;
  // Must come after plotTop_ is set, because the title box spans from the plot top up to the
  // frame's first top.
  DrawTitleBox(frame.title, 0, 0, frame.lineColour, 0);
}

void PageDrawing::DrawTitleBox(const QString& title, int lineStyle, int lineWidth,
                               canvas::Colour lineColour, canvas::Colour background) {
  attributes_.lineStyle = lineStyle;
  attributes_.lineWidth = lineWidth;
  attributes_.lineColour = lineColour;
  attributes_.fillColour = background;
  // A background colour fills the shape with style 0; colour 0 gives style 1, which draws no fill.
  attributes_.fillStyle = background != 0 ? 0 : 1;
  if (title.isEmpty()) return;
  GlyphRectCm(QStringLiteral("cadre"), g_.frameX1Cm, plotTop_, g_.frameX2Cm, initialTop_);
}

void PageDrawing::DrawFrameBorder(const QString& border, int lineStyle, int lineWidth,
                                  canvas::Colour lineColour, canvas::Colour background) {
  attributes_.lineStyle = lineStyle;
  attributes_.lineWidth = lineWidth;
  attributes_.lineColour = lineColour;
  attributes_.fillColour = background;
  attributes_.fillStyle = background != 0 ? 0 : 1;
  const double left = g_.frameX1Cm;
  const double right = g_.frameX2Cm;
  const double bottom = g_.frameY1Cm;
  // "F" draws the whole frame below the title box, "O" draws only its bottom and left sides, and
  // any other border draws nothing.
  if (border == u"F") {
    GlyphRectCm(QStringLiteral("cadre"), left, plotTop_, right, bottom);
  } else if (border == u"O") {
    GlyphLineCm(QStringLiteral("traitH"), left, bottom, right, bottom);
    GlyphLineCm(QStringLiteral("traitV"), left, plotTop_, left, bottom);
  }
}

void PageDrawing::DrawFrameAxes(const FrameRecord& frame, const ScaleRecord& scale,
                                const GridRecord& grid) {
  const double xMin = g_.scaleXMin;
  const double xMax = g_.scaleXMax;
  const double yMin = g_.scaleYMin;
  // A scale range under 0.000001 on either axis draws no axes at all.
  if (std::fabs(xMax - xMin) < kSmallestRange || std::fabs(g_.scaleYMax - yMin) < kSmallestRange) {
    return;
  }
  attributes_.lineStyle = frame.lineStyle;
  attributes_.lineWidth = frame.lineWidth;
  attributes_.lineColour = frame.lineColour;
  attributes_.fillStyle = 1;
  // A Y range still under 0.001 is widened to one Y step. g_ keeps the new top, so the curves are
  // mapped onto it as well.
  if (std::fabs(g_.scaleYMax - yMin) < 0.001) g_.scaleYMax = yMin + scale.yStep;
  const double yMax = g_.scaleYMax;
  const double left = g_.frameX1Cm;
  const double right = g_.frameX2Cm;
  const double bottom = g_.frameY1Cm;
  const double top = plotTop_;
  // A flat frame draws no axes: its loops would not advance.
  if (!(right > left) || !(top > bottom) || !(yMax > yMin)) return;
  // Centimetres per scale step: a 26 cm frame over 0 to 20 with step 0.5 puts a tick every 26 ×
  // 0.5 / 20 = 0.65 cm.
  const double dx = (right - left) * scale.xStep / (xMax - xMin);
  const double dy = (top - bottom) * scale.yStep / (yMax - yMin);
  const QString family = FontFamilyOfNumber(frame.font);
  const canvas::Colour colour = frame.lineColour;
  const double labelSize = scale.labelSize;

  // X ticks and labels.
  if (scale.xStep > kSmallestRange) {
    Walk(left, right, dx, 1, [&](long k, double x) {
      // Every xInterval-th tick is long (0.2 cm) and the others are short (0.1 cm), all centred on
      // the axis.
      const bool isLong = scale.xInterval > 0 && k % scale.xInterval == 0;
      const double half = (isLong ? kLongTick : kLongTick / 2) / 2;
      GlyphLineCm(QStringLiteral("traitV"), x, bottom - half, x, bottom + half);
    });
  }
  double lowestLabel = bottom - kLabelGap;
  if (scale.xStep > 0 && scale.xInterval > 0) {
    // Labels fall on every xInterval-th tick, so k here counts intervals: step 0.5, interval 2 and
    // k = 3 give the label 3 × 0.5 × 2 + xMin.
    Walk(left, right, dx, scale.xInterval, [&](long k, double x) {
      const double value = static_cast<double>(k) * scale.xStep * scale.xInterval + xMin;
      QString label;
      if (scale.isDate) {
        // A date scale reads the value as a day count from dateOrigin, written as day/month and
        // turned upright.
        label = scale.dateOrigin.addDays(static_cast<qint64>(std::lround(value)))
                    .toString(QStringLiteral("dd/MM"));
      } else {
        label = FormatMask(value, scale.xFormat).trimmed();
      }
      const TextBox box = AddText(x, bottom - kLabelGap, label, family, labelSize, colour,
                                  scale.isDate ? 90.0 : 0.0, HAlign::Centre, VAlign::Top);
      lowestLabel = std::min(lowestLabel, box.bottom);
    });
  }
  if (!scale.xTitle.isEmpty()) {
    // Below the labels: vertical dates reach further down than the usual label line.
    const double titleTop = std::min(bottom - kLabelGap - kXTitleGap, lowestLabel - 0.15);
    AddText(right, titleTop, scale.xTitle, family, labelSize, colour, 0, HAlign::Right,
            VAlign::Top);
  }

  // Y ticks and labels.
  if (scale.yStep > 0) {
    Walk(bottom, top, dy, 1, [&](long k, double y) {
      const bool isLong = scale.yInterval > 0 && k % scale.yInterval == 0;
      const double half = (isLong ? kLongTick : kLongTick / 2) / 2;
      GlyphLineCm(QStringLiteral("traitH"), left - half, y, left + half, y);
    });
  }
  double labelsLeft = left - kLabelGap;
  if (scale.yStep > 0 && scale.yInterval > 0) {
    Walk(bottom, top, dy, scale.yInterval, [&](long k, double y) {
      const double value = static_cast<double>(k) * scale.yStep * scale.yInterval + yMin;
      const TextBox box = AddText(left - kLabelGap, y, FormatMask(value, scale.yFormat).trimmed(),
                                  family, labelSize, colour, 0, HAlign::Right, VAlign::Middle);
      // Tracking the leftmost label edge keeps the Y title clear of the widest label.
      labelsLeft = std::min(labelsLeft, box.left);
    });
  }
  if (!scale.yTitle.isEmpty()) {
    // The title is turned 90 degrees, with its box's right edge 0.15 cm left of the labels and its
    // top 2 cm under the frame's first top.
    AddText(labelsLeft - 0.15, initialTop_ - kYTitleDrop, scale.yTitle, family, labelSize, colour,
            90.0, HAlign::Right, VAlign::Top);
  }

  // Grid lines, in the grid's own attributes.
  attributes_.lineStyle = grid.style;
  attributes_.lineWidth = grid.width;
  attributes_.lineColour = grid.colour;
  // gridX and gridY count scale steps between grid lines; the first line is one spacing in from
  // the axis.
  if (grid.gridX > 0 && dx > 0) {
    const double s = grid.gridX * dx;
    Walk(left + s, right, s, 1,
         [&](long, double x) { GlyphLineCm(QStringLiteral("reperV"), x, bottom, x, top); });
  }
  if (grid.gridY > 0 && dy > 0) {
    const double s = grid.gridY * dy;
    Walk(bottom + s, top, s, 1,
         [&](long, double y) { GlyphLineCm(QStringLiteral("reperH"), left, y, right, y); });
  }
  // Line attributes go back to style 6, width 1 and colour 0 for whatever is drawn next.
  attributes_.lineStyle = 6;
  attributes_.lineWidth = 1;
  attributes_.lineColour = 0;
}

void PageDrawing::DrawComments(const std::vector<CommentRecord>& comments) {
  for (const CommentRecord& c : comments) {
    AddText(c.x, c.y, c.text, FontFamilyOfNumber(c.font), c.size, c.colour, c.angle,
            HAlign::Centre, VAlign::Top);
  }
}

// --- Curves ---------------------------------------------------------------------------------

void PageDrawing::ReportPlotError(const QString& description) {
  // DrawCurves sets the curve name only while its curve is being plotted.
  const QString curve = plottedCurve_.isEmpty() ? QString() : QLatin1Char(' ') + plottedCurve_;
  ui_.messageBox(QStringLiteral("La courbe") + curve + QStringLiteral(" n'est pas dessinée : ") +
                     description,
                 ui::kProgramTitle, ui::MessageIcon::None, ui::MessageButtons::Ok);
}

void PageDrawing::PlotUcm(const std::vector<double>& xValues, const std::vector<double>& yValues,
                          int barsFlag, const QString& labelText, std::int32_t pointCount,
                          const QString& lineStyleText, const QString& lineWidthText,
                          const QString& lineColourText, int markerType,
                          const QString& fillColourText, int markerSize, int shapeOption) {
  try {
    // These reads can throw on bad text; the catch below reports the fault under the curve's name,
    // and the rest of the curve is not drawn.
    attributes_.lineStyle = ReadWhole(lineStyleText);
    attributes_.lineWidth = ReadNumber(lineWidthText);
    attributes_.lineColour = ColourOfText(lineColourText);
    attributes_.fillColour = 0;
    attributes_.fillStyle = 1;
    QString markerText;
    switch (markerType) {
      // Kinds 1, 2, 4, 6 and 9 fill in white. Kinds 3, 5, 7, 10 and 11 fill with the fill colour,
      // or with the line colour when that text is "0". Kind 8 draws the first character of the
      // legend, or "*" when the legend is empty.
      case 1: case 2: case 4: case 6: case 9:
        attributes_.fillColour = canvas::kWhite;
        break;
      case 3: case 5: case 7: case 10: case 11:
        attributes_.fillStyle = 0;
        attributes_.fillColour =
            fillColourText == u"0" ? attributes_.lineColour : ColourOfText(fillColourText);
        break;
      case 8:
        markerText = TrimBlanks(labelText).left(1);
        if (markerText.isEmpty()) markerText = QStringLiteral("*");
        break;
      default:
        break;
    }
    const bool lineType = IsLineType(markerType);
    auto visible = [&](double x, double y) {
      return g_.scaleXMin - kSmallestRange < x && x < g_.scaleXMax + kSmallestRange &&
             g_.scaleYMin - kSmallestRange < y && y < g_.scaleYMax + kSmallestRange;
    };
    // The vectors are used from index 1, so at most size − 1 points are drawn: a pointCount of 50
    // over vectors of 41 draws 40.
    const std::int32_t n =
        std::min<std::int32_t>(pointCount, static_cast<std::int32_t>(
                                               std::min(xValues.size(), yValues.size())) - 1);
    points_.clear();
    for (std::int32_t i = 1; i <= n; ++i) {
      const double x = xValues[static_cast<std::size_t>(i)];
      const double y = yValues[static_cast<std::size_t>(i)];
      // Marker kinds mark only the visible points and build no line.
      if (!lineType) {
        if (IsMarkerType(markerType) && visible(x, y)) {
          PlotMarker(x, y, markerType, markerSize, shapeOption, markerText);
        }
        continue;
      }
      // The first point starts the line only when it lies inside the scale.
      if (i == 1) {
        if (visible(x, y)) {
          double cx = x, cy = y;
          AppendPoint({RoundLog(g_.DataToLogX(cx)), RoundLog(g_.DataToLogY(cy))});
        }
        continue;
      }
      const double px = xValues[static_cast<std::size_t>(i - 1)];
      const double py = yValues[static_cast<std::size_t>(i - 1)];
      // When both ends are inside, the segment's start is already in the buffer, so only its end
      // is added.
      if (visible(x, y) && visible(px, py)) {
        double cx = x, cy = y;
        AppendPoint({RoundLog(g_.DataToLogX(cx)), RoundLog(g_.DataToLogY(cy))});
      } else {
        // One end outside, or both: the part of the segment inside the frame.
        ClipAndAddSegment(px, py, x, y);
      }
    }
    const bool drawn = !points_.empty();
    // An empty buffer, meaning no visible point and no segment through the frame, draws no line
    // and, below, no bars.
    if (lineType && drawn) {
      const canvas::Point first = points_.front();
      switch (markerType) {
        case 1:
          DrawPageShape(kShapePolyline, shapeOption != 0);
          break;
        // Kind 9 closes the outline on its first point, and kind 10 closes it as a polygon. Kind
        // 11 drops to the frame bottom at the last point's x and returns at the first point's x,
        // filling the area under the curve.
        case 9:
          AppendPoint(first);
          DrawPageShape(kShapePolyline, shapeOption != 0);
          break;
        case 10:
          AppendPoint(first);
          DrawPageShape(kShapePolygon, shapeOption != 0);
          break;
        case 11: {
          const std::int32_t bottom = RoundLog(g_.CmToLogY(g_.frameY1Cm));
          const canvas::Point last = points_.back();
          AppendPoint({last.x, bottom});
          AppendPoint({first.x, bottom});
          AppendPoint(first);
          DrawPageShape(kShapePolygon, shapeOption != 0);
          break;
        }
        default:
          break;
      }
    }
    // Bars: the verticals of a line curve that was drawn, and of a curve drawn as bars only
    // (plot kind 0, the profile's verticals at the nodes); markers carry none.
    const bool bars = barsFlag != 0 && ((lineType && drawn) || markerType == 0);
    if (bars) {
      for (std::int32_t i = 1; i <= n; ++i) {
        const double x = xValues[static_cast<std::size_t>(i)];
        const double y = yValues[static_cast<std::size_t>(i)];
        if (!visible(x, y)) continue;
        // Each bar is a separate line from the point down to the scale's Y minimum.
        double x0 = x, y0 = y, x1 = x, y1 = g_.scaleYMin;
        points_.clear();
        AppendPoint({RoundLog(g_.DataToLogX(x0)), RoundLog(g_.DataToLogY(y0))});
        AppendPoint({RoundLog(g_.DataToLogX(x1)), RoundLog(g_.DataToLogY(y1))});
        DrawPageShape(kShapeLine, shapeOption != 0);
      }
    }
  } catch (const core::OmbrevalError& e) {
    ReportPlotError(e.description());
  } catch (const canvas::CanvasError& e) {
    ReportPlotError(QString::fromStdString(e.what()));
  }
}

void PageDrawing::PlotMarker(double x, double y, int markerType, int markerSize, int shapeOption,
                             const QString& markerText) {
  // The half-size in canvas units is 4 when none is given.
  const std::int32_t s = markerSize == 0 ? 4 : markerSize;
  const std::int32_t cx = RoundLog(g_.DataToLogX(x));
  const std::int32_t cy = RoundLog(g_.DataToLogY(y));
  const bool finish = shapeOption != 0;
  points_.clear();
  switch (markerType) {
    case 2:
    case 3:
      // A square is a closed five-point polygon around the point, and a circle is the ellipse in
      // the same box. A triangle has its base s below the point and its apex 1.5 s above, because
      // canvas Y grows downwards.
      for (const canvas::Point p : {canvas::Point{cx - s, cy - s}, canvas::Point{cx - s, cy + s},
                                    canvas::Point{cx + s, cy + s}, canvas::Point{cx + s, cy - s},
                                    canvas::Point{cx - s, cy - s}}) {
        AppendPoint(p);
      }
      DrawPageShape(kShapePolygon, finish);
      break;
    case 4:
    case 5:
      AppendPoint({cx + s, cy + s});
      AppendPoint({cx - s, cy - s});
      DrawPageShape(kShapeEllipse, finish);
      break;
    case 6:
    case 7:
      AppendPoint({cx - s, cy + s});
      AppendPoint({cx + s, cy + s});
      AppendPoint({cx, RoundLog(cy - 1.5 * s)});
      AppendPoint({cx - s, cy + s});
      DrawPageShape(kShapePolygon, finish);
      break;
    case 8: {
      // The marker's character at 0.75 of its size in points, centred on the point.
      AddText(LogToCmXF(cx), LogToCmYF(cy), markerText, FontFamilyOfNumber(0), 0.75 * s,
              attributes_.lineColour, 0, HAlign::Centre, VAlign::Middle);
      break;
    }
    default:
      break;
  }
  // Cleared so that the marker's points are not left in the buffer.
  points_.clear();
}

int PageDrawing::ClipSegmentToFrame(double x0, double y0, double x1, double y1, double xMin,
                                    double xMax, double yMin, double yMax, double& ax, double& ay,
                                    double& bx, double& by) {
  // The segment is clipped by its parameter t, which runs from 0 at the start to 1 at the end.
  // Each side either raises the entry t or lowers the exit t.
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  double tEnter = 0.0;
  double tLeave = 1.0;
  // Each side: its inward normal and a point on it.
  const struct {
    double nx, ny, px, py;
  } sides[] = {{1, 0, xMin, yMin}, {-1, 0, xMax, yMax}, {0, 1, xMin, yMin}, {0, -1, xMax, yMax}};
  for (const auto& side : sides) {
    const double den = side.nx * dx + side.ny * dy;
    // num is the start's signed distance inside this side, and den is how fast the segment moves
    // inward across it.
    const double num = side.nx * (x0 - side.px) + side.ny * (y0 - side.py);
    // A segment parallel to a side is wholly outside when its start is outside that side;
    // otherwise that side does not limit t.
    if (std::fabs(den) < kSmallestRange) {
      if (num < 0) return 0;
      continue;
    }
    const double t = -num / den;
    if (den > 0) {
      if (t > 1.0 + kSmallestRange) return 0;  // enters after its end
      tEnter = std::max(tEnter, t);
    } else {
      if (t < -kSmallestRange) return 0;  // leaves before its start
      tLeave = std::min(tLeave, t);
    }
  }
  // An empty range of t means no part of the segment is inside.
  if (tLeave + kSmallestRange < tEnter) return 0;
  ax = x0 + tEnter * dx;
  ay = y0 + tEnter * dy;
  bx = x0 + tLeave * dx;
  by = y0 + tLeave * dy;
  // Returns 2 with both clipped ends, and never 1. For example, (−1, 5) to (1, 5) in 0..10 × 0..10
  // enters at t = 0.5 and ends inside, giving (0, 5) to (1, 5).
  return 2;
}

void PageDrawing::ClipAndAddSegment(double x0, double y0, double x1, double y1) {
  double ax = 0, ay = 0, bx = 0, by = 0;
  const int n = ClipSegmentToFrame(x0, y0, x1, y1, g_.scaleXMin, g_.scaleXMax, g_.scaleYMin,
                                   g_.scaleYMax, ax, ay, bx, by);
  // The clipped ends are added in canvas units; a segment wholly outside adds nothing.
  if (n >= 1) AppendPoint({RoundLog(g_.DataToLogX(ax)), RoundLog(g_.DataToLogY(ay))});
  if (n >= 2) AppendPoint({RoundLog(g_.DataToLogX(bx)), RoundLog(g_.DataToLogY(by))});
}

void PageDrawing::PlotLegendSample(double xLeft, double xRight, double y,
                                   const QString& lineStyleText, const QString& lineWidthText,
                                   const QString& lineColourText, int markerType, int markerSize,
                                   const QString& fillColourText) {
  // Kind 0 (bars only) and kinds above 11 draw no sample.
  if (markerType == 0 || markerType > 11) return;
  try {
    attributes_.lineStyle = ReadWhole(lineStyleText);
    attributes_.lineWidth = ReadNumber(lineWidthText);
    attributes_.lineColour = ColourOfText(lineColourText);
    attributes_.fillColour = 0;
    attributes_.fillStyle = 1;
    if (markerType == 1 || markerType == 2 || markerType == 4 || markerType == 6 ||
        markerType == 9) {
      attributes_.fillColour = canvas::kWhite;
    } else if (markerType == 3 || markerType == 5 || markerType == 7 || markerType == 10 ||
               markerType == 11) {
      attributes_.fillStyle = 0;
      attributes_.fillColour =
          fillColourText == u"0" ? attributes_.lineColour : ColourOfText(fillColourText);
    }
  } catch (const core::OmbrevalError&) {
    // A sample whose attributes cannot be read is drawn with what was set.
  }
  if (markerType < 0) return;
  // Unlike a curve's markers, the sample's positions are already canvas units, and s is taken in
  // those units.
  const double s = markerSize == 0 ? 4 : markerSize;
  const double cx = (xLeft + xRight) / 2;
  const double h = (xRight - xLeft) / 2;
  points_.clear();
  try {
    switch (markerType) {
      case 1:
      case 9:
        AppendPoint({RoundLog(xLeft), RoundLog(y)});
        AppendPoint({RoundLog(xRight), RoundLog(y)});
        DrawPageShape(kShapeLine, false);
        break;
      case 2:
      case 3:
      case 4:
      case 5:
        AppendPoint({RoundLog(cx + s), RoundLog(y + s)});
        AppendPoint({RoundLog(cx - s), RoundLog(y - s)});
        DrawPageShape(markerType <= 3 ? kShapeRectangle : kShapeEllipse, false);
        break;
      case 6:
      case 7:
        AppendPoint({RoundLog(cx - s), RoundLog(y + s)});
        AppendPoint({RoundLog(cx + s), RoundLog(y + s)});
        AppendPoint({RoundLog(cx), RoundLog(y - 1.5 * s)});
        AppendPoint({RoundLog(cx - s), RoundLog(y + s)});
        DrawPageShape(kShapePolygon, false);
        break;
      // Filled kinds 10 and 11 show a square as tall as the sample is wide. Kind 8 falls to the
      // default and draws no sample.
      case 10:
      case 11:
        AppendPoint({RoundLog(cx + h), RoundLog(y + h)});
        AppendPoint({RoundLog(cx - h), RoundLog(y - h)});
        DrawPageShape(kShapeRectangle, false);
        break;
      default:
        break;
    }
  } catch (const core::OmbrevalError&) {
  }
  points_.clear();
}

// --- The page -------------------------------------------------------------------------------

void PageDrawing::ReportPageFault(qsizetype line, const QString& description) {
  // Line numbers count from 1; kNoPageLine (0) leaves the line out of the message.
  ui_.messageBox(QStringLiteral("Page de courbes") +
                     (line > 0 ? QStringLiteral(", ligne ") + QString::number(line) : QString()) +
                     QStringLiteral(" : ") + description,
                 QStringLiteral("Traçage de courbe"), ui::MessageIcon::Critical,
                 ui::MessageButtons::Ok);
}

void PageDrawing::DrawCurves(const QString& mstFolder, const std::vector<CurveRecord>& curves,
                             bool scaleAccepted, const std::vector<PageStatement>& statements,
                             std::size_t first) {
  const auto count = static_cast<int>(curves.size());
  for (int i = 1; i <= count; ++i) {
    // The progress bar counts down as the frame's curves are drawn.
    ui_.showProgress(static_cast<int>(std::lround(100.0 * (count - i) / count)));
    const CurveRecord& c = curves[static_cast<std::size_t>(i - 1)];
    // PLOTXYZ placeholders keep their place in the list but draw nothing.
    if (c.block) continue;
    QString file = c.file;
    // A file name with no folder part is looked up in the description's folder.
    if (TrimBlanks(core::GetDirPart(file)).isEmpty()) file = QDir(mstFolder).filePath(file);
    if (!core::FileExists(file)) {
      ui_.messageBox(QStringLiteral(" Fichier ") + file + QStringLiteral(" introuvable."),
                     ui::kProgramTitle, ui::MessageIcon::Information, ui::MessageButtons::Ok);
      continue;
    }
    // A refused scale draws no curve: it has no limits to map the points onto.
    if (!scaleAccepted) continue;
    // A '*' asks for bars, and the curve name is what follows it: "*Q" draws curve Q with barsFlag
    // 1.
    const qsizetype star = c.name.indexOf(u'*');
    const QString name = star < 0 ? c.name : c.name.mid(star + 1);
    const int barsFlag = star < 0 ? 0 : static_cast<int>(star + 1);
    std::vector<double> x, y;
    std::int32_t n = 0;
    std::int16_t status = 0;
    ReadCrbXY(ui_, file, name, x, y, n, status);
    if (status != kCurveFound) {
      // The other curves are drawn: the box names the statement whose curve is missing.
      const std::size_t k = first + static_cast<std::size_t>(i - 1);
      // The statement is found by the curve's position among all curve records of the page,
      // placeholders included, counted on from the earlier frames. Past the end of the list, the
      // message names no line.
      const bool known = k < statements.size();
      ReportPageFault(known ? statements[k].line : kNoPageLine,
                      QStringLiteral("Courbe \"%1\" absente du fichier %2").arg(name, file) +
                          (known ? QStringLiteral(" : ") + statements[k].text : QString()));
      continue;
    }
    // Set only around PlotUcm, so that its error box names this curve.
    plottedCurve_ = name;
    PlotUcm(x, y, barsFlag, c.legend, n, c.lineStyle, c.lineWidth, c.lineColour, c.plotKind,
            c.fillColour, c.markerSize, c.option);
    plottedCurve_.clear();
  }
}

bool PageDrawing::MstDraw(bool noLegend, const QString& mstFile) {
  try {
    const QString mstFolder = core::GetDirPart(mstFile);
    std::int16_t pages = 0;
    // The pages are named before they are written: a split that fails half-way leaves no file
    // unlisted.
    const QString recordFile = QDir(workingFolder_).filePath(QStringLiteral("P1.ctl"));
    // Adds page files 1 to pages to workFiles_, each only once. It also runs when the split
    // throws, before the throw goes on.
    const auto listPages = [&] {
      for (int n = 1; n <= pages; ++n) {
        const QString page = PageFilePath(workingFolder_, n);
        if (!workFiles_.contains(page)) workFiles_ << page;
      }
    };
    bool split = false;
    std::vector<PageStatement> curveStatements;
    try {
      split = MstSplitPages(ui_, workingFolder_, mstFile, pages, &curveStatements);
    } catch (...) {
      listPages();
      throw;
    }
    listPages();
    if (!split) return false;
    const QString pageFile = PageFilePath(workingFolder_, 1);
    if (!workFiles_.contains(recordFile)) workFiles_ << recordFile;
    // Only page 1 is turned into records and drawn.
    if (!CtlCreate(ui_, pageFile, recordFile)) return false;
    RecordReader records(recordFile);
    const PageRecord page = CtlReadPage(records.Next());
    // A page without frames draws nothing and still counts as success.
    if (page.frameCount < 1) return true;
    // Page centimetres run from −a to width − a and from −b to height − b, so a and b shift the
    // page's origin.
    g_.pageXMinCm = -page.a;
    g_.pageXMaxCm = page.width - page.a;
    g_.pageYMinCm = -page.b;
    g_.pageYMaxCm = page.height - page.b;
    std::size_t curvesBefore = 0;  // of the earlier frames
    for (std::int32_t f = 1; f <= page.frameCount; ++f) {
      const FrameRecord frame = CtlReadCadre(records.Next());
      // Each frame's records come in a fixed order: frame, scale, grid, then frame.curveCount
      // curve records. Reading one out of turn misreads all the rest.
      SetFrame(frame.left, frame.right, frame.bottom, frame.top);
      ScaleRecord scale;
      const bool scaleAccepted = CtlReadEchelle(ui_, records.Next(), frame.number, scale);
      // A refused scale leaves g_ with the previous limits; this frame's axes and curves are then
      // skipped.
      if (scaleAccepted) SetScale(scale.xMin, scale.xMax, scale.yMin, scale.yMax);
      const GridRecord grid = CtlReadGrille(records.Next());
      std::vector<CurveRecord> curves;
      for (std::int32_t i = 1; i <= frame.curveCount; ++i) {
        ui_.showProgress(static_cast<int>(std::lround(100.0 * i / frame.curveCount)));
        // Curve records stop early at the end of the file.
        if (records.AtEnd()) break;
        const QString record = records.Next();
        if (record.startsWith(QStringLiteral("$$$"))) {
          // A PLOTXYZ block: its count line and that many lines, not drawn.
          const std::int32_t n = ReadWhole(records.Next().left(5));
          for (std::int32_t k = 0; k < n; ++k) records.Next();
          CurveRecord block;
          block.block = true;
          curves.push_back(block);
          continue;
        }
        curves.push_back(CtlReadPlotxy(record));
      }
      // The order matters: the title and legend set plotTop_, which the border and axes below use.
      DrawFrameTitleLegend(noLegend, frame, curves);
      DrawFrameBorder(scale.border, frame.lineStyle, frame.lineWidth, frame.lineColour,
                      grid.background);
      if (scaleAccepted) DrawFrameAxes(frame, scale, grid);
      DrawCurves(mstFolder, curves, scaleAccepted, curveStatements, curvesBefore);
      // Placeholders are counted too, so the next frame's statement index stays aligned.
      curvesBefore += curves.size();
    }
    // After the frames come a count in the first five characters of a record, then that many
    // comment records.
    const std::int32_t commentCount = ReadWhole(records.Next().left(5));
    std::vector<CommentRecord> comments;
    for (std::int32_t i = 0; i < commentCount; ++i) comments.push_back(CtlReadComment(records.Next()));
    DrawComments(comments);
    return true;
  } catch (const PageLineError& e) {
    ReportPageFault(e.line(), e.description());
  } catch (const core::OmbrevalError& e) {
    ReportPageFault(kNoPageLine, e.description());
  } catch (const canvas::CanvasError& e) {
    ReportPageFault(kNoPageLine, QString::fromStdString(e.what()));
  }
  ui_.showProgress(0);
  return false;
}

}  // namespace ombreval::curves
