#include "canvasview/CanvasPainter.h"

#include "canvasview/DrawingTools.h"
#include "canvasview/MetafileReader.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <QSvgRenderer>
#include <QList>
#include <QtMath>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ombreval::canvasview {

namespace {

// Below this many pixels a symbol is drawn from a cached pixmap of its exact size.
constexpr int kPixmapLimit = 256;
// From this width in pixels a link's round ends show beyond square ones.
constexpr double kRoundEndWidth = 2.0;
// The selection is shown in the page's highlight colour 1 (the usual blue; red while the tag
// window is open), whatever the object's own.
QColor SelectionColour(const canvas::Canvas& model) {
  const canvas::Colour c = model.Page().highlight[1];
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

double Width(double width, double scale) {
  // Negative widths are in drawing units and follow the zoom; positive ones are pixels.
  if (width < 0) return std::max(1.0, -width * scale);
  return std::max(1.0, width);
}

Qt::PenStyle PenStyle(int style) {
  switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

QBrush Brush(const canvas::Attributes& a) {
  const QColor colour = ToQColor(a.fillColour);
  switch (a.fillStyle) {
    case 0: return QBrush(colour);
    case 2: return QBrush(colour, Qt::HorPattern);
    case 3: return QBrush(colour, Qt::VerPattern);
    case 4: return QBrush(colour, Qt::FDiagPattern);
    case 5: return QBrush(colour, Qt::BDiagPattern);
    case 6: return QBrush(colour, Qt::CrossPattern);
    case 7: return QBrush(colour, Qt::DiagCrossPattern);
    default: return Qt::NoBrush;
  }
}

QPen Pen(const canvas::Attributes& a, double scale) {
  QPen pen(ToQColor(a.lineColour));
  pen.setStyle(PenStyle(a.lineStyle));
  pen.setWidthF(Width(a.lineWidth, scale));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// Where the segment from the centre of `r` towards `to` leaves the ellipse inscribed in `r`.
QPointF LeaveEllipse(const QRectF& r, const QPointF& to) {
  const QPointF c = r.center();
  const double rx = r.width() / 2;
  const double ry = r.height() / 2;
  const double dx = to.x() - c.x();
  const double dy = to.y() - c.y();
  if (rx <= 0 || ry <= 0 || (dx == 0 && dy == 0)) return c;
  const double k = 1.0 / std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
  if (k >= 1.0) return c;  // the other end lies inside this one
  return {c.x() + dx * k, c.y() + dy * k};
}

// The corners of an arrowhead with its tip at `tip`, pointing along the direction from `from`;
// false when the two points are one (no direction).
bool ArrowCorners(const QPointF& from, const QPointF& tip, double length, double width,
                  QPointF (&head)[3]) {
  const double dx = tip.x() - from.x();
  const double dy = tip.y() - from.y();
  const double d = std::hypot(dx, dy);
  if (d <= 0) return false;
  const double ux = dx / d;
  const double uy = dy / d;
  const QPointF base(tip.x() - ux * length, tip.y() - uy * length);
  const QPointF side(-uy * width / 2, ux * width / 2);
  head[0] = tip;
  head[1] = base + side;
  head[2] = base - side;
  return true;
}

// An arrowhead with its tip at `tip`, pointing along the direction from `from`.
void Arrow(QPainter& painter, const QPointF& from, const QPointF& tip, double length,
           double width, const QColor& colour) {
  QPointF head[3];
  if (!ArrowCorners(from, tip, length, width, head)) return;
  // The pen and brush are put back by hand: a whole save of the painter's state for each of
  // thousands of arrows weighs more than the arrows.
  const QPen pen = painter.pen();
  const QBrush brush = painter.brush();
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPolygon(head, 3);
  painter.setPen(pen);
  painter.setBrush(brush);
}

double EndSize(double size, double scale, double fallback) {
  if (size < 0) return -size * scale;
  if (size > 0) return size;
  return fallback;
}

}  // namespace

QFont TextFont(const canvas::TextStyle& t, double scaleY) {
  QFont font(QString::fromStdString(t.font));
  if (t.height < 0) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(-t.height * scaleY))));
  } else if (t.height > 0) {
    font.setPointSizeF(t.height);
  }
  font.setBold(t.bold);
  font.setItalic(t.italic);
  font.setUnderline(t.underline);
  font.setStrikeOut(t.strikeout);
  return font;
}

namespace {

// Qt's alignment flags of a text style.
Qt::Alignment TextAlignment(const canvas::TextStyle& t) {
  Qt::Alignment flags;
  switch (t.horizontal) {
    case canvas::HorizontalAlign::Centre: flags |= Qt::AlignHCenter; break;
    case canvas::HorizontalAlign::Right: flags |= Qt::AlignRight; break;
    default: flags |= Qt::AlignLeft; break;
  }
  switch (t.vertical) {
    case canvas::VerticalAlign::Middle: flags |= Qt::AlignVCenter; break;
    case canvas::VerticalAlign::Bottom: flags |= Qt::AlignBottom; break;
    default: flags |= Qt::AlignTop; break;
  }
  return flags;
}

// The box of the text's bounds placed about its anchor at the origin: the anchor is the point of
// the box that the alignment names.
QRectF BoxAboutAnchor(double w, double h, const canvas::TextStyle& t) {
  double x = 0.0;
  double y = 0.0;
  if (t.horizontal == canvas::HorizontalAlign::Centre) x = -w / 2;
  if (t.horizontal == canvas::HorizontalAlign::Right) x = -w;
  if (t.vertical == canvas::VerticalAlign::Middle) y = -h / 2;
  if (t.vertical == canvas::VerticalAlign::Bottom) y = -h;
  return {x, y, w, h};
}

}  // namespace

void CanvasPainter::PaintText(QPainter& painter, const canvas::CanvasObject& object,
                              const PaintFrame& frame) {
  const canvas::TextStyle& t = object.attributes.text;
  const QRectF r = frame.Map(object.bounds);
  const canvas::Point anchor = canvas::TextAnchor(object.bounds, t);
  const QString text = QString::fromStdString(object.text);
  painter.save();
  painter.setFont(TextFont(t, frame.scaleY));
  const QColor colour = ToQColor(t.colour);
  painter.setPen(colour);
  painter.translate(frame.Map(anchor.x, anchor.y));
  painter.rotate(-t.angle);
  // The text keeps to its anchor whatever room its bounds give it: a text larger than its
  // bounds overflows them evenly about the anchor.
  const QRectF box = BoxAboutAnchor(r.width(), r.height(), t);
  Qt::Alignment flags = TextAlignment(t);
  int options = Qt::TextDontClip;
  if (t.frame == canvas::TextFrame::MultiLine) options |= Qt::TextWordWrap;
  const QRectF drawn = painter.boundingRect(box, static_cast<int>(flags) | options, text);
  // A text filled solid stands on a box of its fill colour, as on the drawing control the
  // network drawings come from: a label then reads over the line it names. Hollow (style 1)
  // is the template's default.
  if (object.attributes.fillStyle == 0 && !text.isEmpty()) {
    const double pad = std::max(1.0, QFontMetricsF(painter.font()).height() * 0.1);
    painter.fillRect(drawn.adjusted(-pad, 0, pad, 0), ToQColor(object.attributes.fillColour));
  }
  switch (t.frame) {
    case canvas::TextFrame::Outlined: {
      // The letters drawn as outlines.
      QPainterPath path;
      const QFontMetricsF metrics(painter.font());
      const QStringList lines = text.split(QLatin1Char('\n'));
      double y = drawn.top() + metrics.ascent();
      for (const QString& line : lines) {
        double x = drawn.left();
        const double w = metrics.horizontalAdvance(line);
        if (flags & Qt::AlignHCenter) x = drawn.center().x() - w / 2;
        if (flags & Qt::AlignRight) x = drawn.right() - w;
        path.addText(QPointF(x, y), painter.font(), line);
        y += metrics.lineSpacing();
      }
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(colour, 1));
      painter.drawPath(path);
      break;
    }
    case canvas::TextFrame::Boxed: {
      const double pad = std::max(2.0, QFontMetricsF(painter.font()).height() * 0.15);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(drawn.adjusted(-pad, -pad / 2, pad, pad / 2));
      painter.drawText(box, static_cast<int>(flags) | options, text);
      break;
    }
    default:
      painter.drawText(box, static_cast<int>(flags) | options, text);
      break;
  }
  painter.restore();
}

void CanvasPainter::PaintDimension(QPainter& painter, const canvas::CanvasObject& object,
                                   const PaintFrame& frame, const QLineF& line) {
  // A dimension line: the measured line with an arrowhead at each end, short ticks across its
  // ends and its text above the middle, written along it.
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(line);
  const QPen pen = painter.pen();
  const double w = pen.widthF();
  const double head = std::max(8.0, 4 * w);
  const QColor colour = pen.color();
  Arrow(painter, line.p2(), line.p1(), head, head * 0.6, colour);
  Arrow(painter, line.p1(), line.p2(), head, head * 0.6, colour);
  const double length = line.length();
  if (length <= 0) return;
  const QPointF normal(-line.dy() / length, line.dx() / length);
  for (const QPointF& end : {line.p1(), line.p2()}) {
    painter.drawLine(end - normal * head * 0.8, end + normal * head * 0.8);
  }
  if (object.text.empty()) return;
  painter.save();
  painter.setFont(TextFont(object.attributes.text, frame.scaleY));
  painter.setPen(ToQColor(object.attributes.text.colour));
  painter.translate(line.center());
  double angle = qRadiansToDegrees(std::atan2(line.dy(), line.dx()));
  if (angle > 90) angle -= 180;  // never upside down
  if (angle < -90) angle += 180;
  painter.rotate(angle);
  painter.drawText(QRectF(-length / 2, -head * 3, length, head * 3 - w),
                   Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip,
                   QString::fromStdString(object.text));
  painter.restore();
}

QColor ToQColor(canvas::Colour colour) {
  return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                static_cast<int>((colour >> 16) & 0xFFu));
}

canvas::Colour FromQColor(const QColor& colour) {
  return static_cast<canvas::Colour>(colour.red()) |
         (static_cast<canvas::Colour>(colour.green()) << 8) |
         (static_cast<canvas::Colour>(colour.blue()) << 16);
}

QRectF PaintFrame::Map(const canvas::Rect& r) const {
  return QRectF(Map(r.left, r.top), Map(r.right, r.bottom)).normalized();
}

RectF PaintFrame::Visible() const {
  return {left + deviceRect.left() / scaleX, top + deviceRect.top() / scaleY,
          left + deviceRect.right() / scaleX, top + deviceRect.bottom() / scaleY};
}

PaintFrame FrameOfView(const CanvasView& view) {
  PaintFrame frame;
  const PointF origin = view.PixelToDrawing({0.0, 0.0});
  frame.left = origin.x;
  frame.top = origin.y;
  frame.scaleX = view.PixelsPerUnitX();
  frame.scaleY = view.PixelsPerUnitY();
  frame.deviceRect = QRectF(0, 0, view.WidthPx(), view.HeightPx());
  return frame;
}

PaintFrame FrameFitting(const RectF& drawing, const QRectF& device, double marginPx) {
  PaintFrame frame;
  const double w = std::max(drawing.right - drawing.left, 1.0);
  const double h = std::max(drawing.bottom - drawing.top, 1.0);
  const double availableW = std::max(device.width() - 2 * marginPx, 1.0);
  const double availableH = std::max(device.height() - 2 * marginPx, 1.0);
  const double scale = std::min(availableW / w, availableH / h);
  frame.scaleX = scale;
  frame.scaleY = scale;
  // Centre the drawing in the device.
  frame.left = drawing.left - (device.left() + (device.width() - w * scale) / 2) / scale;
  frame.top = drawing.top - (device.top() + (device.height() - h * scale) / 2) / scale;
  frame.deviceRect = device;
  return frame;
}

struct CanvasPainter::Decoded {
  std::unique_ptr<QSvgRenderer> svg;
  QImage image;
  std::uint64_t number = 0;
};


void CanvasPainter::ClearCache() {
  seen_.clear();
  decoded_.clear();
  pixmaps_.clear();
}

CanvasPainter::Decoded* CanvasPainter::Decode(const canvas::PicturePtr& picture) {
  if (!picture || picture->bytes.empty()) return nullptr;
  auto seen = seen_.find(picture.get());
  if (seen != seen_.end() && !seen->second.picture.expired()) return seen->second.decoded;
  std::string content(picture->format);
  content.push_back('\0');
  content.append(reinterpret_cast<const char*>(picture->bytes.data()), picture->bytes.size());
  auto& slot = decoded_[content];
  if (!slot) {
    slot = std::make_unique<Decoded>();
    slot->number = decoded_.size();
    const QByteArray bytes(reinterpret_cast<const char*>(picture->bytes.data()),
                           static_cast<qsizetype>(picture->bytes.size()));
    MetafileKind metafile = MetafileKind::Emf;
    if (MetafileKindOfFormat(picture->format, metafile)) {
      slot->svg = std::make_unique<QSvgRenderer>(MetafileToSvg(bytes, metafile));
      if (!slot->svg->isValid()) slot->svg.reset();
    } else if (picture->format == "svg") {
      slot->svg = std::make_unique<QSvgRenderer>(bytes);
      if (!slot->svg->isValid()) slot->svg.reset();
    } else {
      slot->image = QImage::fromData(bytes);
    }
  }
  seen_[picture.get()] = Seen{picture, slot.get()};
  return slot.get();
}

void CanvasPainter::PaintPicture(QPainter& painter, const canvas::PicturePtr& picture,
                                 const QRectF& target, bool vector) {
  Decoded* decoded = Decode(picture);
  if (!decoded) return;
  if (decoded->svg) {
    const int w = static_cast<int>(std::lround(target.width()));
    const int h = static_cast<int>(std::lround(target.height()));
    if (vector || w > kPixmapLimit || h > kPixmapLimit) {
      decoded->svg->render(&painter, target);
      return;
    }
    if (w < 1 || h < 1) return;
    // Below the limit both sides fit in 16 bits.
    const std::uint64_t key = (decoded->number << 32) | (static_cast<std::uint64_t>(w) << 16) |
                              static_cast<std::uint64_t>(h);
    auto it = pixmaps_.find(key);
    if (it == pixmaps_.end()) {
      if (pixmaps_.size() > 4000) pixmaps_.clear();
      QPixmap pixmap(w, h);
      pixmap.fill(Qt::transparent);
      QPainter p(&pixmap);
      p.setRenderHint(QPainter::Antialiasing);
      decoded->svg->render(&p, QRectF(0, 0, w, h));
      p.end();
      it = pixmaps_.emplace(key, pixmap).first;
    }
    painter.drawPixmap(QPointF(target.left(), target.top()), it->second);
  } else if (!decoded->image.isNull()) {
    painter.drawImage(target, decoded->image);
  }
}

namespace {

// A stamp is a small picture of a shape drawn at an eighth of a pixel across and down, then copied
// to the places that fall on the same eighths: a copy costs the painter a tenth of drawing the
// shape, and lands within a sixteenth of a pixel of where the shape would lie.
constexpr int kSteps = 8;

// Where a stamp's anchor lands: the whole pixel at or before it and the nearest eighth beyond.
struct StampPlace {
  double left = 0.0;
  double top = 0.0;
  int across = 0;
  int down = 0;
  std::size_t Step() const { return static_cast<std::size_t>(kSteps * down + across); }
};

StampPlace PlaceOf(const QPointF& p) {
  StampPlace place{std::floor(p.x()), std::floor(p.y()), 0, 0};
  place.across = static_cast<int>(std::lround((p.x() - place.left) * kSteps));
  place.down = static_cast<int>(std::lround((p.y() - place.top) * kSteps));
  if (place.across == kSteps) {
    place.across = 0;
    place.left += 1;
  }
  if (place.down == kSteps) {
    place.down = 0;
    place.top += 1;
  }
  return place;
}

// Stamps only where they give the shape's own pixels: an image of the raster painter with
// smoothing on, seen without scaling or turning and with whole pixels of shift. A vector output
// (a picture exported, a printer) gets true shapes.
bool CanStamp(const QPainter& painter) {
  if (painter.paintEngine() == nullptr || painter.paintEngine()->type() != QPaintEngine::Raster ||
      !painter.testRenderHint(QPainter::Antialiasing)) {
    return false;
  }
  const QTransform t = painter.deviceTransform();
  return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
         t.dy() == std::floor(t.dy());
}

}  // namespace

// The links of one repaint, gathered before they are drawn: the lines by pen, then their round
// ends and their decorations by colour. Thousands of links share a few pens, and a change of pen
// or brush costs the painter more than the line it draws. The painter keeps its batch from one
// repaint to the next, emptied but with its room, so that a repaint allocates nothing.
struct CanvasPainter::LinkBatch {
  struct Lines {
    QColor colour;
    Qt::PenStyle style = Qt::SolidLine;
    double width = 1.0;
    std::vector<QLineF> lines;
  };
  struct Discs {
    QColor colour;
    std::vector<std::pair<QPointF, double>> discs;  // centre, radius
  };
  struct Arrows {
    QColor colour;
    std::vector<QPointF> corners;  // three per head
  };
  std::vector<Lines> lines;
  std::vector<Discs> discs;
  std::vector<Arrows> arrows;

  // A small disc of one colour and radius, stamped: kept from one repaint to the next; a network
  // has few colours and widths.
  struct Stamp {
    QRgb colour = 0;
    double radius = 0.0;
    std::array<QImage, kSteps * kSteps> shifted;  // [kSteps * steps down + steps across]
  };
  static constexpr double kStampedRadius = 8.0;
  std::vector<Stamp> stamps;

  const Stamp& StampOf(const QColor& colour, double radius) {
    const QRgb rgba = colour.rgba();
    for (const Stamp& stamp : stamps) {
      if (stamp.colour == rgba && stamp.radius == radius) return stamp;
    }
    if (stamps.size() >= 32) stamps.clear();
    Stamp& stamp = stamps.emplace_back();
    stamp.colour = rgba;
    stamp.radius = radius;
    const int side = static_cast<int>(std::ceil(2 * radius)) + 3;
    for (int down = 0; down < kSteps; ++down) {
      for (int across = 0; across < kSteps; ++across) {
        QImage& image = stamp.shifted[static_cast<std::size_t>(kSteps * down + across)];
        image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(1 + radius + static_cast<double>(across) / kSteps,
                                    1 + radius + static_cast<double>(down) / kSteps),
                            radius, radius);
      }
    }
    return stamp;
  }
  // The disc's stamp at its place: the stamp's corner lies a pixel and a radius above and left of
  // the centre.
  static void DrawStamp(QPainter& painter, const Stamp& stamp, const QPointF& centre) {
    const StampPlace place =
        PlaceOf(QPointF(centre.x() - stamp.radius - 1, centre.y() - stamp.radius - 1));
    painter.drawImage(QPointF(place.left, place.top), stamp.shifted[place.Step()]);
  }

  Lines& LinesOf(const QColor& colour, Qt::PenStyle style, double width) {
    for (Lines& group : lines) {
      if (group.style == style && group.width == width && group.colour == colour) return group;
    }
    lines.push_back({colour, style, width, {}});
    return lines.back();
  }
  template <class Group>
  static Group& Of(std::vector<Group>& groups, const QColor& colour) {
    for (Group& group : groups) {
      if (group.colour == colour) return group;
    }
    groups.push_back({colour, {}});
    return groups.back();
  }
  // Empties the groups and keeps their room; a drawing of many pens starts afresh.
  void Clear() {
    constexpr std::size_t kKeptGroups = 64;
    if (lines.size() + discs.size() + arrows.size() > kKeptGroups) {
      lines.clear();
      discs.clear();
      arrows.clear();
    }
    for (Lines& group : lines) group.lines.clear();
    for (Discs& group : discs) group.discs.clear();
    for (Arrows& group : arrows) group.corners.clear();
  }
  void Disc(const QColor& colour, const QPointF& centre, double radius) {
    Of(discs, colour).discs.emplace_back(centre, radius);
  }
  // An arrowhead with its tip at `tip`, pointing along the direction from `from`.
  void Arrow(const QColor& colour, const QPointF& from, const QPointF& tip, double length,
             double width) {
    QPointF head[3];
    if (!ArrowCorners(from, tip, length, width, head)) return;
    std::vector<QPointF>& corners = Of(arrows, colour).corners;
    corners.insert(corners.end(), std::begin(head), std::end(head));
  }

  void Draw(QPainter& painter) {
    painter.setBrush(Qt::NoBrush);
    for (const Lines& group : lines) {
      QPen pen(group.colour);
      pen.setStyle(group.style);
      pen.setWidthF(group.width);
      // A link is one segment: it has no join. Its round ends are drawn in a way the painter
      // strokes far faster: below two pixels, square ends, which cover the same pixels but for
      // the soft edge of one; wider, flat ends and a disc at each end of a solid link.
      Qt::PenCapStyle cap = Qt::SquareCap;
      if (group.width >= kRoundEndWidth) {
        cap = group.style == Qt::SolidLine ? Qt::FlatCap : Qt::RoundCap;
      }
      pen.setCapStyle(cap);
      pen.setJoinStyle(Qt::RoundJoin);
      painter.setPen(pen);
      if (group.style == Qt::SolidLine) {
        painter.drawLines(group.lines.data(), static_cast<int>(group.lines.size()));
      } else {
        // A dashed link's pattern starts again at its own start.
        for (const QLineF& line : group.lines) painter.drawLine(line);
      }
    }
    painter.setPen(Qt::NoPen);
    const bool stamped = CanStamp(painter);
    for (const Discs& group : discs) {
      painter.setBrush(group.colour);
      const Stamp* last = nullptr;
      for (const auto& [centre, radius] : group.discs) {
        if (!stamped || radius > kStampedRadius) {
          painter.drawEllipse(centre, radius, radius);
          continue;
        }
        if (last == nullptr || last->radius != radius) last = &StampOf(group.colour, radius);
        DrawStamp(painter, *last, centre);
      }
    }
    for (const Arrows& group : arrows) {
      painter.setBrush(group.colour);
      for (std::size_t i = 0; i + 2 < group.corners.size(); i += 3) {
        painter.drawPolygon(group.corners.data() + i, 3);
      }
    }
  }
};

namespace {

// The selection mark of a symbol or shape: its frame `r` (its bounds 3 pixels out) in the dashed
// selection pen, and a handle on each corner.
void DrawFrameMark(QPainter& painter, const QRectF& r, const QPen& pen, const QColor& colour) {
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(r);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  for (const QPointF& c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
    painter.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));
  }
}

// The selection mark of a link: a band `width` pixels wide with round ends, of the selection
// colour seen through, between the centres of its ends, and a handle at its middle.
void DrawLinkMark(QPainter& painter, const QPointF& pa, const QPointF& pb, double width,
                  const QColor& band, const QColor& colour) {
  QPen wide(band, width);
  wide.setCapStyle(Qt::RoundCap);
  painter.setPen(wide);
  painter.drawLine(pa, pb);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  const QPointF mid = (pa + pb) / 2;
  painter.drawRect(QRectF(mid.x() - 3, mid.y() - 3, 6, 6));
}

}  // namespace

// The selection marks of one repaint that differ only by their place: the frames of symbols of
// one size, the marks of links of one run and width. Stroking a dashed frame or a round-ended band
// costs the painter some ten times what copying its pixels costs, and a network's symbols come in
// a few sizes (an imported grid's links in a few runs): with thousands of objects selected, the
// stroking was nearly all of a repaint. So once a shape at one eighth of a pixel shows that it
// recurs, its marks are copied from a stamp on which the mark is drawn as in place: from its
// second mark when the mark is large, from its fourth when it is small and drawing it costs
// little more than making the stamp. A shape met once is drawn in place, and so is a mark too
// large for a copy to gain. Shapes are told apart to a 64th of a pixel. Emptied at each repaint.
struct CanvasPainter::MarkStamps {
  struct Key {
    bool link = false;
    std::int64_t across = 0;  // a frame's width, a link's run from its first end; 64ths of a pixel
    std::int64_t down = 0;
    double width = 0.0;  // a link's band
    std::size_t step = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    // MurmurHash3's finaliser: every bit of a field stirred into every bit of the hash, so that
    // shapes a 64th of a pixel apart fall in slots far apart.
    static std::uint64_t Stir(std::uint64_t h) {
      h ^= h >> 33;
      h *= 0xff51afd7ed558ccdULL;
      h ^= h >> 33;
      h *= 0xc4ceb9fe1a85ec53ULL;
      h ^= h >> 33;
      return h;
    }
    std::size_t operator()(const Key& k) const {
      std::uint64_t h = Stir(static_cast<std::uint64_t>(k.across));
      h = Stir(h ^ static_cast<std::uint64_t>(k.down));
      h = Stir(h ^ std::bit_cast<std::uint64_t>(k.width));
      return static_cast<std::size_t>(Stir(h ^ (k.step * 2 + (k.link ? 1 : 0))));
    }
  };
  struct Entry {
    int marks = 1;  // met so far
    QImage image;
    QPoint anchor;  // the pixel of the stamp where the mark's anchor lies, at its eighths
  };
  // Copying a stamp costs by its pixels, drawing its mark by the mark's edges: a stamp of fewer
  // than kSmall pixels pays only after a few copies, one of more than kLargest hardly at all.
  static constexpr double kSmall = 32 * 32;
  static constexpr double kLargest = 128 * 128;
  static constexpr int kSmallDrawnInPlace = 3;
  // The hashes of the shapes met, in open addressing: most marks of a drawn network are the only
  // ones of their shape, and an entry made for each would cost more than it saves. A shape that
  // shares its hash with another is taken for met; its entry still tells the two apart.
  std::vector<std::size_t> met;
  std::unordered_map<Key, Entry, KeyHash> entries;  // the shapes met twice or more

  // Empties the stamps, with room for `marks` marks.
  void Clear(std::size_t marks) {
    std::size_t size = 1024;
    while (size < 2 * marks) size *= 2;
    met.assign(size, 0);
    entries.clear();
  }
  // True when a shape of this hash was met before; otherwise notes it.
  bool Met(std::size_t hash) {
    hash |= 1;  // 0 is an empty slot
    const std::size_t mask = met.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      if (met[i] == hash) return true;
      if (met[i] == 0) {
        met[i] = hash;
        return false;
      }
    }
  }

  static std::int64_t SixtyFourths(double pixels) { return std::llround(pixels * 64); }

  // A symbol's or shape's mark, its frame `r`; false when the caller is to draw it in place.
  bool Frame(QPainter& painter, const QRectF& r, const QPen& pen, const QColor& colour) {
    const Key key{false, SixtyFourths(r.width()), SixtyFourths(r.height())};
    const QSizeF size(static_cast<double>(key.across) / 64, static_cast<double>(key.down) / 64);
    return Stamp(painter, key, r.topLeft(), QRectF(-3, -3, size.width() + 6, size.height() + 6),
                 [&](QPainter& stamp, const QPointF& at) {
                   DrawFrameMark(stamp, QRectF(at, size), pen, colour);
                 });
  }
  // A link's mark from `pa` to `pb`; false when the caller is to draw it in place.
  bool Link(QPainter& painter, const QPointF& pa, const QPointF& pb, double width,
            const QColor& band, const QColor& colour) {
    const Key key{true, SixtyFourths(pb.x() - pa.x()), SixtyFourths(pb.y() - pa.y()), width};
    const QPointF run(static_cast<double>(key.across) / 64, static_cast<double>(key.down) / 64);
    const double reach = std::max(width / 2, 3.0);  // the round ends, the handle
    return Stamp(painter, key, pa,
                 QRectF(QPointF(0, 0), run).normalized().adjusted(-reach, -reach, reach, reach),
                 [&](QPainter& stamp, const QPointF& at) {
                   DrawLinkMark(stamp, at, at + run, width, band, colour);
                 });
  }
  // Copies the mark anchored at `at` from the stamp of its shape and eighth, drawing the stamp
  // at the first copy; false when the mark is to be drawn in place. `reach` is how far the mark
  // reaches about its anchor, `draw` draws it anchored at a point of the stamp.
  template <class DrawMark>
  bool Stamp(QPainter& painter, Key key, const QPointF& at, const QRectF& reach, DrawMark draw) {
    // A pixel about the mark for its soft edge, and one for the eighths.
    const double pixels = (reach.width() + 4) * (reach.height() + 4);
    if (pixels > kLargest) return false;
    const StampPlace place = PlaceOf(at);
    key.step = place.Step();
    if (!Met(KeyHash()(key))) return false;
    Entry& entry = entries[key];
    if (++entry.marks <= (pixels < kSmall ? kSmallDrawnInPlace : 1)) return false;
    if (entry.image.isNull()) {
      const int left = static_cast<int>(std::ceil(-reach.left())) + 1;
      const int top = static_cast<int>(std::ceil(-reach.top())) + 1;
      const int width = left + static_cast<int>(std::ceil(reach.right())) + 2;
      const int height = top + static_cast<int>(std::ceil(reach.bottom())) + 2;
      entry.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
      entry.image.fill(Qt::transparent);
      entry.anchor = QPoint(left, top);
      QPainter stamp(&entry.image);
      stamp.setRenderHint(QPainter::Antialiasing, true);
      draw(stamp, QPointF(left + static_cast<double>(place.across) / kSteps,
                          top + static_cast<double>(place.down) / kSteps));
    }
    painter.drawImage(QPointF(place.left - entry.anchor.x(), place.top - entry.anchor.y()),
                      entry.image);
    return true;
  }
};

CanvasPainter::CanvasPainter() = default;
CanvasPainter::~CanvasPainter() = default;

void CanvasPainter::PaintConnector(LinkBatch& batch, const canvas::Canvas& model,
                                   const canvas::CanvasObject& object, const PaintFrame& frame) {
  const canvas::CanvasObject* a = model.Find(object.ends[0]);
  const canvas::CanvasObject* b = model.Find(object.ends[1]);
  if (!a || !b) return;
  const QRectF ra = frame.Map(a->bounds);
  const QRectF rb = frame.Map(b->bounds);
  // The line runs from edge to edge of its end symbols, so that its end decorations show.
  const QPointF pa = LeaveEllipse(ra, rb.center());
  const QPointF pb = LeaveEllipse(rb, ra.center());
  const double scale = frame.scaleX;
  const canvas::Attributes& attributes = object.attributes;
  // A link is drawn narrower than the symbols it joins, so that the nodes and the elements on
  // them stay readable over their collectors: at most a third of the smaller end symbol.
  const double smallest = std::min({ra.width(), ra.height(), rb.width(), rb.height()});
  double lineWidth = Width(attributes.lineWidth, scale);
  if (smallest > 0) lineWidth = std::max(1.0, std::min(lineWidth, smallest / 3));
  const Qt::PenStyle style = PenStyle(attributes.lineStyle);
  if (style != Qt::NoPen) {
    const QColor lineColour = ToQColor(attributes.lineColour);
    batch.LinesOf(lineColour, style, lineWidth).lines.emplace_back(pa, pb);
    if (style == Qt::SolidLine && lineWidth >= kRoundEndWidth) {
      batch.Disc(lineColour, pa, lineWidth / 2);
      batch.Disc(lineColour, pb, lineWidth / 2);
    }
  }
  const double fallback = std::max(8.0, 3 * lineWidth);
  // Arrows no larger than the end symbols either (but never too small to see).
  const double decorationLimit = smallest > 0 ? std::max(smallest, 6.0) : 1e9;
  // Ends 0 and 1 point out of the line; the decorations along it point downstream.
  for (int slot = 0; slot < canvas::kLineEndSlots; ++slot) {
    const canvas::LineEnd& end = object.lineEnds[static_cast<std::size_t>(slot)];
    if (end.style == 0) continue;
    const double length = std::min(
        std::max(EndSize(end.length, scale, fallback), 2 * lineWidth), decorationLimit);
    const double width = std::min(
        std::max(EndSize(end.width, scale, fallback * 0.8), 2 * lineWidth), decorationLimit);
    QPointF tip;
    QPointF from;
    if (slot == 0) {
      tip = pa;
      from = pb;
    } else if (slot == 1) {
      tip = pb;
      from = pa;
    } else {
      // Slot 4 is the flow arrow at mid-length; slots 2 and 3 a third of the way from each end.
      const double at = slot == 4 ? 0.5 : (slot == 2 ? 1.0 / 3 : 2.0 / 3);
      const QPointF centre = pa + (pb - pa) * at;
      const QPointF unit = (pb - pa) / std::max(std::hypot(pb.x() - pa.x(), pb.y() - pa.y()), 1e-9);
      tip = centre + unit * (length / 2);
      from = pa;
    }
    const QColor colour = ToQColor(end.colour);
    if (end.style == 5 || slot >= 2) {
      batch.Arrow(colour, from, tip, length, width);
    } else {
      batch.Disc(colour, tip, width / 2);
    }
  }
}

void CanvasPainter::PaintShape(QPainter& painter, const canvas::CanvasObject& object,
                               const PaintFrame& frame) {
  const QRectF r = frame.Map(object.bounds);
  const canvas::Attributes& a = object.attributes;
  painter.setPen(Pen(a, frame.scaleX));
  painter.setBrush(Brush(a));
  if (a.fillStyle == 8 && object.picture) {
    // A pattern picture repeated over the shape, at its own size in pixels.
    Decoded* decoded = Decode(object.picture);
    if (decoded && !decoded->image.isNull()) painter.setBrush(QBrush(decoded->image));
  }
  QPolygonF points;
  for (const canvas::Point& p : object.points) points << frame.Map(p.x, p.y);
  switch (object.type) {
    case canvas::ObjectType::Line:
      if (points.size() >= 2) {
        painter.drawPolyline(points);
      } else {
        painter.drawLine(r.topLeft(), r.bottomRight());
      }
      break;
    case canvas::ObjectType::Rectangle:
      painter.drawRect(r);
      break;
    case canvas::ObjectType::Ellipse:
      painter.drawEllipse(r);
      break;
    case canvas::ObjectType::Arc:
    case canvas::ObjectType::Chord:
    case canvas::ObjectType::Pie: {
      // From the direction of the first point anticlockwise to that of the second.
      double start = 0.0;
      double span = 360.0;
      if (points.size() >= 2) {
        const QPointF c = r.center();
        const double a0 = qRadiansToDegrees(std::atan2(c.y() - points[0].y(), points[0].x() - c.x()));
        const double a1 = qRadiansToDegrees(std::atan2(c.y() - points[1].y(), points[1].x() - c.x()));
        start = a0;
        span = std::fmod(a1 - a0 + 720.0, 360.0);
        if (span == 0.0) span = 360.0;
      }
      const int start16 = static_cast<int>(std::lround(start * 16));
      const int span16 = static_cast<int>(std::lround(span * 16));
      if (object.type == canvas::ObjectType::Arc) {
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(r, start16, span16);
      } else if (object.type == canvas::ObjectType::Chord) {
        painter.drawChord(r, start16, span16);
      } else {
        painter.drawPie(r, start16, span16);
      }
      break;
    }
    case canvas::ObjectType::Bezier: {
      if (points.size() < 2) break;
      QPainterPath path(points[0]);
      qsizetype i = 1;
      for (; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
      for (; i < points.size(); ++i) path.lineTo(points[i]);  // an incomplete last segment
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(path);
      break;
    }
    case canvas::ObjectType::DimensionLine:
      PaintDimension(painter, object, frame, points.size() >= 2
                                                 ? QLineF(points[0], points[points.size() - 1])
                                                 : QLineF(r.topLeft(), r.bottomRight()));
      break;
    case canvas::ObjectType::Polygon:
      painter.drawPolygon(points.isEmpty() ? QPolygonF(r) : points);
      break;
    case canvas::ObjectType::Polyline:
      painter.drawPolyline(points);
      break;
    case canvas::ObjectType::Text:
      PaintText(painter, object, frame);
      break;
    default:
      break;
  }
}

std::size_t CanvasPainter::Paint(QPainter& painter, const canvas::Canvas& model,
                                 const PaintFrame& frame, const PaintOptions& options) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  const canvas::PageSettings& page = model.Page();
  if (options.paintBackground) {
    painter.fillRect(frame.deviceRect, ToQColor(page.backColour));
    if (options.background) {
      PaintPicture(painter, options.background, frame.Map(options.backgroundRect), true);
    }
  }
  if (options.paintGrid && page.grid && page.gridStep.x > 0 && page.gridStep.y > 0) {
    const double stepX = page.gridStep.x * frame.scaleX;
    const double stepY = page.gridStep.y * frame.scaleY;
    // A grid finer than 4 pixels would only grey the page.
    if (stepX >= 4 && stepY >= 4) {
      const RectF v = frame.Visible();
      painter.save();
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.setPen(QPen(QColor(160, 160, 160), 1));
      const double x0 = std::floor(v.left / page.gridStep.x) * page.gridStep.x;
      const double y0 = std::floor(v.top / page.gridStep.y) * page.gridStep.y;
      for (double x = x0; x <= v.right; x += page.gridStep.x) {
        for (double y = y0; y <= v.bottom; y += page.gridStep.y) {
          painter.drawPoint(frame.Map(x, y).toPoint());
        }
      }
      painter.restore();
    }
  }
  // What lies outside the device is skipped; the margin takes in thick lines and text.
  const RectF v = frame.Visible();
  const double margin = 40.0 / std::max(frame.scaleX, 1e-9);
  auto visible = [&](const canvas::Rect& r) {
    return r.right >= v.left - margin && r.left <= v.right + margin &&
           r.bottom >= v.top - margin && r.top <= v.bottom + margin;
  };
  std::size_t painted = 0;
  const auto& objects = model.Objects();
  // The visible objects in their drawing order: by layer, then by handle. Most drawings have
  // every object on layer 0, whose handle order is already the drawing order.
  using Entry = const std::pair<const canvas::Handle, canvas::CanvasObject>*;
  std::vector<Entry>& links = links_;
  std::vector<Entry>& shapes = shapes_;
  links.clear();
  shapes.clear();
  bool layered = false;
  for (const auto& entry : objects) {
    const canvas::CanvasObject& object = entry.second;
    if (object.hidden || !visible(object.bounds)) continue;
    (object.IsConnector() ? links : shapes).push_back(&entry);
    layered = layered || object.layer != 0;
  }
  if (layered) {
    auto before = [](Entry a, Entry b) {
      return canvas::DrawnBefore(a->first, a->second, b->first, b->second);
    };
    std::stable_sort(links.begin(), links.end(), before);
    std::stable_sort(shapes.begin(), shapes.end(), before);
  }
  // Links first, so that the symbols at their ends lie over them.
  if (!links.empty()) {
    if (!batch_) batch_ = std::make_unique<LinkBatch>();
    batch_->Clear();
    for (Entry entry : links) {
      PaintConnector(*batch_, model, entry->second, frame);
      ++painted;
    }
    batch_->Draw(painter);
  }
  for (Entry entry : shapes) {
    const canvas::CanvasObject& object = entry->second;
    if (object.type == canvas::ObjectType::Picture) {
      PaintPicture(painter, object.picture, frame.Map(object.bounds), frame.vector);
    } else {
      PaintShape(painter, object, frame);
    }
    ++painted;
  }
  if (options.paintSelection && model.SelectedCount() > 0) {
    const QColor selection = SelectionColour(model);
    QColor band = selection;
    band.setAlpha(110);
    const QPen pen(selection, 2, Qt::DashLine);
    // Marks alike are copied from stamps where the painter copies pixels; a vector output gets
    // each mark drawn in place.
    MarkStamps* stamps = nullptr;
    if (CanStamp(painter)) {
      if (!stamps_) stamps_ = std::make_unique<MarkStamps>();
      stamps = stamps_.get();
      stamps->Clear(model.SelectedCount());
    }
    for (const auto& [handle, object] : objects) {
      if (!model.IsSelected(handle) || object.hidden || !visible(object.bounds)) continue;
      if (object.IsConnector()) {
        const canvas::CanvasObject* a = model.Find(object.ends[0]);
        const canvas::CanvasObject* b = model.Find(object.ends[1]);
        if (!a || !b) continue;
        const QPointF pa = frame.Map(a->bounds).center();
        const QPointF pb = frame.Map(b->bounds).center();
        const double width = std::max(6.0, Width(object.attributes.lineWidth, frame.scaleX) + 6);
        if (stamps && stamps->Link(painter, pa, pb, width, band, selection)) continue;
        DrawLinkMark(painter, pa, pb, width, band, selection);
      } else if (object.type == canvas::ObjectType::Text && object.attributes.text.angle != 0) {
        // A turned text: its bounds turned with it.
        QPolygonF corners;
        for (const auto& [x, y] : TextCorners(object)) corners << frame.Map(x, y);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(corners);
        painter.setPen(Qt::NoPen);
        painter.setBrush(selection);
        for (const QPointF& c : corners) painter.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));
      } else {
        const QRectF r = frame.Map(object.bounds).adjusted(-3, -3, 3, 3);
        if (stamps && stamps->Frame(painter, r, pen, selection)) continue;
        DrawFrameMark(painter, r, pen, selection);
      }
    }
  }
  painter.restore();
  return painted;
}

}  // namespace ombreval::canvasview
