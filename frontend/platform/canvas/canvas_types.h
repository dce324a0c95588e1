// Value types of the network canvas: handles, geometry, colours, attributes, pictures and page
// settings. Plain data with no behaviour beyond comparison, shared by the canvas model, the
// drawing file and the views that paint from the model.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ombreval::canvas {

// Objects are designated by 32-bit handles. 1 to 10 are pseudo-objects; real objects have
// handles above 10, handed out in rising order and never reused while the program runs.
using Handle = std::int32_t;
inline constexpr Handle kNoObject = 0;
inline constexpr Handle kAllObjects = 1;
inline constexpr Handle kSelection = 2;
inline constexpr Handle kTemplate = 4;  // attributes (and picture) that new objects take
inline constexpr Handle kPage = 5;
inline constexpr Handle kFirstRealHandle = 11;

inline constexpr bool IsRealHandle(Handle h) { return h >= kFirstRealHandle; }

// Bounds that the model keeps, so that every drawing it holds can be written and read back.
inline constexpr std::size_t kMaxObjects = 5'000'000;
inline constexpr std::size_t kMaxTagsPerObject = 100'000;
inline constexpr std::size_t kMaxTagKeyBytes = 4096;
inline constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;  // tag values and texts
inline constexpr std::size_t kMaxPoints = 1'000'000;
inline constexpr std::size_t kMaxPictureBytes = std::size_t{48} << 20;

// Windows colour value 0x00BBGGRR: red in the low byte.
using Colour = std::uint32_t;
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;

// Drawing (logical) coordinates, Y growing downwards.
struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Object types, numbered as the network documents number them.
// Arc, chord and pie are parts of the ellipse inscribed in the bounds, from the direction of
// their first point anticlockwise to that of their second. A Bézier curve holds 3n + 1 points:
// each segment runs from a point through two control points to the next. A dimension line is
// drawn between its two points with an arrowhead at each end and its text at mid-length.
enum class ObjectType : int {
  Line = 1,
  Rectangle = 2,   // the "CARRE" symbol shape
  Ellipse = 4,     // the "ROND" symbol shape
  Arc = 5,
  Chord = 6,
  Pie = 7,
  Polygon = 8,
  Polyline = 9,
  Text = 10,
  Bezier = 11,
  DimensionLine = 12,
  Picture = 16,    // element symbols loaded from a picture file
  Connector = 21,  // a link joined to two objects
};

bool IsKnownObjectType(int code);

// Decoration of one line end of a connector. Style 0 is none, 5 an arrowhead; a negative length
// or width is in drawing units, a positive one in pixels.
struct LineEnd {
  int style = 0;
  double length = 0.0;
  double width = 0.0;
  Colour colour = kBlack;
  int extra = 0;  // the further line-end attribute, copied as it is
  friend bool operator==(const LineEnd&, const LineEnd&) = default;
};
// Slots 0 and 1 are the two ends of a connector; slots 2 to 4 hold decorations along it
// (slot 4 carries the flow arrow).
inline constexpr int kLineEndSlots = 5;

// How an object reacts to the pointer passing over it in pick mode.
struct HotSpot {
  bool enabled = false;
  int mode = 0;
  int style = 0;
  friend bool operator==(const HotSpot&, const HotSpot&) = default;
};

// Where a text lies about its anchor point. The anchor is the point of the text's bounds that
// the alignment names (left edge, centre or right edge; top, middle or bottom): the text is
// drawn from it, and turned about it when it has an angle. Code 1 centres in both directions.
enum class HorizontalAlign : int { Left = 0, Centre = 1, Right = 2 };
enum class VerticalAlign : int { Top = 0, Middle = 1, Bottom = 2 };
// How a text is framed: one line as it is, its letters outlined, in a box, or wrapped on
// several lines within the width of its bounds.
enum class TextFrame : int { Standard = 0, Outlined = 1, Boxed = 2, MultiLine = 3 };

struct TextStyle {
  std::string font = "Arial";
  double height = -200.0;  // negative: drawing units, so the text follows the zoom
  double width = 0.0;      // 0: natural width for the height
  double angle = 0.0;      // degrees, anticlockwise
  Colour colour = kBlack;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  TextFrame frame = TextFrame::Standard;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The anchor point of a text with these bounds and this style.
inline Point TextAnchor(const Rect& bounds, const TextStyle& style) {
  // In 64 bits: the sum of two coordinates can pass the 32-bit range.
  auto mid = [](std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) + b) / 2);
  };
  Point p;
  switch (style.horizontal) {
    case HorizontalAlign::Centre: p.x = mid(bounds.left, bounds.right); break;
    case HorizontalAlign::Right: p.x = bounds.right; break;
    default: p.x = bounds.left; break;
  }
  switch (style.vertical) {
    case VerticalAlign::Middle: p.y = mid(bounds.top, bounds.bottom); break;
    case VerticalAlign::Bottom: p.y = bounds.bottom; break;
    default: p.y = bounds.top; break;
  }
  return p;
}

// The bounds of a text of the given size (drawing units) whose anchor is at `anchor`.
inline Rect TextBoundsAt(Point anchor, std::int32_t width, std::int32_t height,
                         const TextStyle& style) {
  Rect r;
  switch (style.horizontal) {
    case HorizontalAlign::Centre: r.left = anchor.x - width / 2; break;
    case HorizontalAlign::Right: r.left = anchor.x - width; break;
    default: r.left = anchor.x; break;
  }
  switch (style.vertical) {
    case VerticalAlign::Middle: r.top = anchor.y - height / 2; break;
    case VerticalAlign::Bottom: r.top = anchor.y - height; break;
    default: r.top = anchor.y; break;
  }
  r.right = r.left + width;
  r.bottom = r.top + height;
  return r;
}

// Line style: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 no line.
// Fill style: 0 solid, 1 none (transparent), 2 to 7 hatchings, 8 the object's picture repeated.
// Line width: negative in drawing units (follows the zoom), positive in pixels.
struct Attributes {
  int lineStyle = 0;
  double lineWidth = 1.0;
  Colour lineColour = kBlack;
  int fillStyle = 1;
  Colour fillColour = kWhite;
  TextStyle text;
  int finish = 0;  // finishing option: 2 on new links and finished shapes
  HotSpot hotSpot;
  friend bool operator==(const Attributes&, const Attributes&) = default;
};

// An embedded picture: the bytes of the picture file as they were read and the format named
// by the file's extension in lower case ("svg", "png", "bmp", ...). Objects share one picture.
struct Picture {
  std::string format;
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const Picture&, const Picture&) = default;
};
using PicturePtr = std::shared_ptr<const Picture>;

// Settings of the page (pseudo-object 5) that travel with the drawing.
struct PageSettings {
  Colour backColour = kWhite;
  Rect area{0, 0, 20000, 15000};  // drawing area in drawing units
  bool grid = false;
  Point gridStep{124, 124};
  // Indexed 0 to 3; colour 1 is the colour of the selection (blue 0, 120, 215).
  std::array<Colour, 4> highlight{0x0000FF, 0xD77800, 0x00FF00, 0xFF0000};
  friend bool operator==(const PageSettings&, const PageSettings&) = default;
};

// Every error of the canvas, of its drawing file and of its clipboard payload.
class CanvasError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a view is told after each change of the model.
struct Change {
  enum class Kind {
    Added,       // object created
    Removed,     // object deleted (its handle is no longer valid)
    Geometry,    // bounds, points or type changed (connectors: an end object moved)
    Attributes,  // line, fill, text, picture, decorations, hidden flag, group, layer
    Tags,        // a tag written or removed
    Selection,   // selected flag changed (handle 0: many at once)
    Page,        // page settings or template
    Reset,       // the whole drawing was replaced, loaded or cleared
  };
  Kind kind = Kind::Reset;
  Handle handle = kNoObject;
};

}  // namespace ombreval::canvas
