#include "canvasview/CanvasPainter.h"

#include <QGuiApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include "canvasview/CanvasFixture.h"
#include "canvasview/DrawingTools.h"

namespace ombreval::canvasview {
namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "canvaspaint_test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

// The fixture painted at 0.08 pixel per drawing unit on an 800 x 600 image.
QImage PaintFixture(canvas::Canvas& model) {
  App();
  QImage image(800, 600, QImage::Format_RGB32);
  QPainter painter(&image);
  PaintFrame frame;
  frame.scaleX = frame.scaleY = 0.08;
  frame.deviceRect = QRectF(0, 0, 800, 600);
  CanvasPainter canvasPainter;
  canvasPainter.Paint(painter, model, frame, PaintOptions{});
  return image;
}

bool Near(QColor actual, QColor expected) {
  return std::abs(actual.red() - expected.red()) < 40 &&
         std::abs(actual.green() - expected.green()) < 40 &&
         std::abs(actual.blue() - expected.blue()) < 40;
}

// The largest difference of one colour channel between two images of one size, pixel by pixel.
int WorstChannelDifference(const QImage& a, const QImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y);
      const QColor r = b.pixelColor(x, y);
      worst = std::max({worst, std::abs(p.red() - r.red()), std::abs(p.green() - r.green()),
                        std::abs(p.blue() - r.blue())});
    }
  }
  return worst;
}

struct Probe {
  const char* what;
  int x;
  int y;
  QColor colour;
};

TEST(CanvasPainter, FixtureNetworkPaintsEachObjectInItsPlace) {
  canvas::Canvas model;
  fixture::Build(model);
  const QImage image = PaintFixture(model);
  const Probe probes[] = {
      {"circular collector, blue, a quarter along", 160, 80, QColor(0, 0, 255)},
      {"closed collector, red, a quarter along", 400, 160, QColor(255, 0, 0)},
      {"node symbol at its place", 80, 80, QColor(0, 128, 0)},
      {"node symbol edge inside", 80 + 10, 80, QColor(0, 128, 0)},
      {"page back colour beside the node", 80 + 20, 80 + 20, QColor(255, 255, 255)},
      {"hidden data record not painted", 640, 540, QColor(255, 255, 255)},
      {"flow arrow widens the blue line at mid-length", 233, 80 + 5, QColor(0, 0, 255)},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    EXPECT_TRUE(Near(image.pixelColor(p.x, p.y), p.colour))
        << image.pixelColor(p.x, p.y).name().toStdString();
  }
}

TEST(CanvasPainter, SelectionGridAndBackColourShow) {
  canvas::Canvas model;
  const fixture::Network n = fixture::Build(model);
  canvas::PageSettings page = model.Page();
  page.backColour = 0x00FFFF;  // yellow
  page.grid = true;
  page.gridStep = {500, 500};
  model.SetPage(page);
  model.SetCurrentObject(n.n3);
  model.SetSelected(true);
  const QImage image = PaintFixture(model);
  EXPECT_TRUE(Near(image.pixelColor(700, 100), QColor(255, 255, 0)));
  // Grid points every 40 pixels.
  EXPECT_TRUE(Near(image.pixelColor(720, 120), QColor(160, 160, 160)));
  // The selection frame around n3 (its square is 388..412 pixels, the frame 3 pixels out).
  bool framed = false;
  for (int y = 385; y < 415; ++y) {
    if (Near(image.pixelColor(385, y), QColor(0, 120, 215))) framed = true;
  }
  EXPECT_TRUE(framed);
  // The selection takes the page's highlight colour 1 (red while the tag window is open).
  page.highlight[1] = 0x0000FF;
  model.SetPage(page);
  const QImage red = PaintFixture(model);
  framed = false;
  for (int y = 385; y < 415; ++y) {
    if (Near(red.pixelColor(385, y), QColor(255, 0, 0))) framed = true;
  }
  EXPECT_TRUE(framed);
}

TEST(CanvasPainter, BackgroundPictureLiesBehindTheDrawing) {
  App();
  canvas::Canvas model;
  const fixture::Network n = fixture::Build(model);
  // A plain orange picture over the right half of the page.
  QImage orange(10, 10, QImage::Format_RGB32);
  orange.fill(QColor(255, 160, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  orange.save(&buffer, "PNG");
  auto picture = std::make_shared<canvas::Picture>();
  picture->format = "png";
  picture->bytes.assign(png.begin(), png.end());
  QImage image(800, 600, QImage::Format_RGB32);
  QPainter painter(&image);
  PaintFrame frame;
  frame.scaleX = frame.scaleY = 0.08;
  frame.deviceRect = QRectF(0, 0, 800, 600);
  PaintOptions options;
  options.background = picture;
  options.backgroundRect = {4000, 0, 10000, 7500};
  CanvasPainter canvasPainter;
  canvasPainter.Paint(painter, model, frame, options);
  painter.end();
  EXPECT_TRUE(Near(image.pixelColor(600, 300), QColor(255, 160, 0)));
  EXPECT_TRUE(Near(image.pixelColor(200, 300), QColor(255, 255, 255)));
  // The network is painted over it.
  EXPECT_TRUE(Near(image.pixelColor(400, 400), QColor(0, 128, 0)));
  (void)n;
}

TEST(CanvasPainter, TextHeightInDrawingUnitsFollowsTheZoom) {
  App();
  canvas::Canvas model;
  model.AddText({0, 0, 5000, 1000}, "Nod_1");
  canvas::TextStyle style;
  style.height = -500;  // 40 pixels at 0.08 pixel per unit
  model.SetTextStyle(style);
  auto inkHeight = [&](double scale) {
    QImage image(800, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintFrame frame;
    frame.scaleX = frame.scaleY = scale;
    frame.deviceRect = QRectF(0, 0, 800, 200);
    CanvasPainter p;
    p.Paint(painter, model, frame, PaintOptions{});
    painter.end();
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y).lightness() < 128) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
      }
    }
    return bottom - top;
  };
  const int small = inkHeight(0.04);
  const int large = inkHeight(0.08);
  EXPECT_GT(small, 5);
  EXPECT_NEAR(large, 2 * small, 4);
}

}  // namespace
}  // namespace ombreval::canvasview

namespace ombreval::canvasview {
namespace {

// The box of the pixels darker than mid-grey.
QRect Ink(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST(CanvasPainter, ATextLiesAboutItsAnchorAsItsAlignmentSays) {
  // "HHHH" 40 pixels high, its anchor at the pixel (400, 300), with bounds of no size: the text
  // is placed by its alignment alone. Rotated texts turn about the anchor.
  using H = canvas::HorizontalAlign;
  using V = canvas::VerticalAlign;
  const struct {
    const char* name;
    H h;
    V v;
    double angle;
    canvas::Rect bounds{5000, 3750, 5000, 3750};
  } cases[] = {
      {"left top", H::Left, V::Top, 0},
      {"centre middle, bounds wider than the text", H::Centre, V::Middle, 0, {2000, 3000, 8000, 4500}},
      {"right bottom, bounds wider and turned", H::Right, V::Bottom, 90, {2000, 3000, 5000, 3750}},
      {"centre middle", H::Centre, V::Middle, 0},
      {"right bottom", H::Right, V::Bottom, 0},
      {"centre top", H::Centre, V::Top, 0},
      {"left bottom", H::Left, V::Bottom, 0},
      {"centre middle turned a quarter", H::Centre, V::Middle, 90},
      {"left middle turned a quarter", H::Left, V::Middle, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas::Canvas model;
    model.SetCurrentObject(canvas::kTemplate);
    canvas::TextStyle style;
    style.font = "DejaVu Sans";
    style.height = -500;
    style.horizontal = c.h;
    style.vertical = c.v;
    style.angle = c.angle;
    model.SetTextStyle(style);
    model.AddText(c.bounds, "HHHH");
    const QRect ink = Ink(PaintFixture(model));
    ASSERT_FALSE(ink.isNull());
    // Along the text (x unturned, y upwards when turned a quarter) and across it.
    const bool turned = c.angle != 0;
    const int alongStart = turned ? 300 - ink.bottom() : ink.left() - 400;
    const int alongEnd = turned ? 300 - ink.top() : ink.right() - 400;
    const int acrossStart = turned ? ink.left() - 400 : ink.top() - 300;
    const int acrossEnd = turned ? ink.right() - 400 : ink.bottom() - 300;
    EXPECT_GT(alongEnd - alongStart, 60);
    switch (c.h) {
      case H::Left: EXPECT_NEAR(alongStart, 0, 6); break;
      case H::Centre: EXPECT_NEAR(alongStart + alongEnd, 0, 8); break;
      case H::Right: EXPECT_NEAR(alongEnd, 0, 6); break;
    }
    // The capitals fill the line from a little below its top to its base line.
    switch (c.v) {
      case V::Top: EXPECT_TRUE(acrossStart > 0 && acrossStart < 14) << acrossStart; break;
      case V::Middle: EXPECT_NEAR(acrossStart + acrossEnd, 0, 14); break;
      case V::Bottom: EXPECT_TRUE(acrossEnd < 0 && acrossEnd > -16) << acrossEnd; break;
    }
  }
}

TEST(CanvasPainter, ATextFilledSolidStandsOnABoxOfItsFillColour) {
  // A thick blue line across the page, a text centred on it: hollow, the line shows between the
  // letters; filled solid white, the text's box hides the line.
  for (const bool filled : {false, true}) {
    SCOPED_TRACE(filled ? "filled" : "hollow");
    canvas::Canvas model;
    model.SetCurrentObject(canvas::kTemplate);
    model.SetLineColour(0xFF0000);  // 0x00BBGGRR: blue
    model.SetLineWidth(-200);
    model.AddPrimitive(canvas::ObjectType::Line, {1000, 3750, 9000, 3750});
    model.SetCurrentObject(canvas::kTemplate);
    canvas::TextStyle style;
    style.font = "DejaVu Sans";
    style.height = -500;
    style.horizontal = canvas::HorizontalAlign::Centre;
    style.vertical = canvas::VerticalAlign::Middle;
    model.SetTextStyle(style);
    model.SetFillStyle(filled ? 0 : 1);
    model.SetFillColour(canvas::kWhite);
    model.AddText({5000, 3750, 5000, 3750}, "I   I");
    const QImage image = PaintFixture(model);
    // Between the two letters, on the line; and the line far from the text.
    EXPECT_TRUE(Near(image.pixelColor(400, 300), filled ? Qt::white : Qt::blue));
    EXPECT_TRUE(Near(image.pixelColor(150, 300), Qt::blue));
  }
}

TEST(CanvasPainter, NewShapesPaintAndTheLayersDecideWhatIsOnTop) {
  canvas::Canvas model;
  model.SetCurrentObject(canvas::kTemplate);
  model.SetFillStyle(0);
  model.SetFillColour(0x0000FF);  // red
  const canvas::Handle red = model.AddPrimitive(canvas::ObjectType::Rectangle, {1000, 1000, 3000, 3000});
  model.SetCurrentObject(canvas::kTemplate);
  model.SetFillColour(0xFF0000);  // blue, drawn over the red
  const canvas::Handle blue = model.AddPrimitive(canvas::ObjectType::Rectangle, {2000, 2000, 4000, 4000});
  model.SetCurrentObject(canvas::kTemplate);
  model.SetFillColour(0x00FF00);  // a green pie: the quarter from east to north
  model.AddPrimitive(canvas::ObjectType::Pie, {5000, 1000, 7000, 3000});
  model.SetShape({5000, 1000, 7000, 3000}, {{7000, 2000}, {6000, 1000}});
  QImage image = PaintFixture(model);
  EXPECT_TRUE(Near(image.pixelColor(200, 200), QColor(0, 0, 255)));  // the overlap
  EXPECT_TRUE(Near(image.pixelColor(520, 120), QColor(0, 255, 0)));  // inside the quarter
  EXPECT_TRUE(Near(image.pixelColor(440, 200), QColor(255, 255, 255)));  // outside it
  model.SetCurrentObject(blue);
  model.SendToBack();
  image = PaintFixture(model);
  EXPECT_TRUE(Near(image.pixelColor(200, 200), QColor(255, 0, 0)));
  model.SetCurrentObject(blue);
  model.BringToFront();
  image = PaintFixture(model);
  EXPECT_TRUE(Near(image.pixelColor(200, 200), QColor(0, 0, 255)));
  (void)red;
}

}  // namespace
}  // namespace ombreval::canvasview

namespace ombreval::canvasview {
namespace {

// A link looks as a round-ended line of its width and colour would, however the painter strokes
// it: solid and dashed, thin and wide. Its end symbols here have no picture, so that both ends
// show; a reference line drawn with round ends between the same points differs from it by no
// more than the soft edge of a pixel.
TEST(CanvasPainter, ALinkLooksAsARoundEndedLineOfItsWidth) {
  App();
  struct Row {
    const char* what;
    std::int32_t width;  // drawing units: 0.1 pixel each here
    int style;
  };
  const Row rows[] = {
      {"hairline", -5, 0},   {"one pixel", -10, 0}, {"two pixels", -20, 0},
      {"five pixels", -50, 0}, {"nine pixels", -90, 0}, {"dashed, five pixels", -50, 1},
  };
  for (const Row& row : rows) {
    canvas::Canvas model;
    const canvas::Handle a = model.AddPrimitive(canvas::ObjectType::Picture, {0, 5, 600, 605});
    const canvas::Handle b = model.AddPrimitive(canvas::ObjectType::Picture, {2000, 5, 2600, 605});
    model.AddConnector(a, b);
    model.SetLineColour(0x0000FF);
    model.SetLineWidth(row.width);
    model.SetLineStyle(row.style);
    model.SetCurrentObject(canvas::kNoObject);

    QImage image(300, 80, QImage::Format_RGB32);
    {
      QPainter painter(&image);
      PaintFrame frame;
      frame.scaleX = frame.scaleY = 0.1;
      frame.deviceRect = QRectF(0, 0, 300, 80);
      CanvasPainter canvasPainter;
      PaintOptions options;
      options.paintGrid = false;
      canvasPainter.Paint(painter, model, frame, options);
    }
    QImage reference(300, 80, QImage::Format_RGB32);
    reference.fill(image.pixel(299, 79));
    {
      QPainter painter(&reference);
      painter.setRenderHint(QPainter::Antialiasing, true);
      QPen pen(QColor(255, 0, 0));
      pen.setWidthF(std::max(1.0, -row.width * 0.1));
      pen.setStyle(row.style == 1 ? Qt::DashLine : Qt::SolidLine);
      pen.setCapStyle(Qt::RoundCap);
      painter.setPen(pen);
      painter.drawLine(QPointF(60, 30.5), QPointF(200, 30.5));
    }
    int differing = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor p = image.pixelColor(x, y);
        const QColor r = reference.pixelColor(x, y);
        if (std::abs(p.red() - r.red()) > 100 || std::abs(p.green() - r.green()) > 100 ||
            std::abs(p.blue() - r.blue()) > 100) {
          ++differing;
        }
      }
    }
    EXPECT_EQ(differing, 0) << row.what;
    // The line is there at all: its middle is in its colour.
    if (row.style == 0) {
      EXPECT_TRUE(Near(image.pixelColor(130, 30), QColor(255, 0, 0))) << row.what;
    }
  }
}


// The selection marks as they were first drawn, each selected object on its own with its own
// pen: a symbol's or shape's bounds framed 3 pixels out in a 2-pixel dashed pen with a handle on
// each corner, a turned text's bounds turned with it, a link's band of the selection colour seen
// through (6 pixels wider than its line) between the centres of its ends with a handle at its
// middle.
void DrawMarksOneByOne(QPainter& painter, const canvas::Canvas& model, const PaintFrame& frame) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  const canvas::Colour c = model.Page().highlight[1];
  const QColor selection(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                         static_cast<int>((c >> 16) & 0xFF));
  QColor band = selection;
  band.setAlpha(110);
  const QPen pen(selection, 2, Qt::DashLine);
  auto handles = [&](const std::vector<QPointF>& corners) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(selection);
    for (const QPointF& p : corners) painter.drawRect(QRectF(p.x() - 3, p.y() - 3, 6, 6));
  };
  for (const auto& [handle, object] : model.Objects()) {
    if (!model.IsSelected(handle) || object.hidden) continue;
    if (object.IsConnector()) {
      const QPointF a = frame.Map(model.Find(object.ends[0])->bounds).center();
      const QPointF b = frame.Map(model.Find(object.ends[1])->bounds).center();
      const double line = object.attributes.lineWidth < 0
                              ? std::max(1.0, -object.attributes.lineWidth * frame.scaleX)
                              : std::max(1.0, object.attributes.lineWidth);
      QPen wide(band, std::max(6.0, line + 6));
      wide.setCapStyle(Qt::RoundCap);
      painter.setPen(wide);
      painter.drawLine(a, b);
      handles({(a + b) / 2});
    } else if (object.type == canvas::ObjectType::Text && object.attributes.text.angle != 0) {
      QPolygonF corners;
      for (const auto& [x, y] : TextCorners(object)) corners << frame.Map(x, y);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawPolygon(corners);
      handles({corners.begin(), corners.end()});
    } else {
      const QRectF r = frame.Map(object.bounds).adjusted(-3, -3, 3, 3);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(r);
      handles({r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()});
    }
  }
}

// However many objects are selected, each mark looks as when each was drawn on its own with its
// pen: a grid of 36 node symbols joined by 60 links, a catchment beside each node and three
// texts, one turned, seen from afar (marks over each other), near and across the image's edges.
// A mark may be copied from another of the same shape: a sixteenth of a pixel off at most, a
// soft edge a shade lighter or darker. A mark alone is drawn as before, to the pixel.
TEST(CanvasPainter, SelectionMarksLookAsEachDrawnOnItsOwn) {
  App();
  canvas::Canvas model;
  std::vector<canvas::Handle> nodes;
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 6; ++col) {
      const std::int32_t x = 1000 + 1000 * col;
      const std::int32_t y = 1000 + 900 * row;
      nodes.push_back(model.AddPrimitive(canvas::ObjectType::Picture, {x - 150, y - 150,
                                                                       x + 150, y + 150}));
      model.AddPrimitive(canvas::ObjectType::Rectangle, {x + 250, y + 200, x + 650, y + 500});
    }
  }
  for (int i = 0; i < 36; ++i) {
    for (const int next : {i % 6 < 5 ? i + 1 : -1, i < 30 ? i + 6 : -1}) {
      if (next < 0) continue;
      model.AddConnector(nodes[static_cast<std::size_t>(i)],
                         nodes[static_cast<std::size_t>(next)]);
      model.SetLineColour(0xFF0000);
      model.SetLineWidth(-40 - 10 * (i % 3));
    }
  }
  canvas::TextStyle style;
  style.font = "DejaVu Sans";
  style.height = -300;
  for (std::int32_t i = 0; i < 3; ++i) {
    model.SetCurrentObject(canvas::kTemplate);
    style.angle = i == 1 ? 30 : 0;
    model.SetTextStyle(style);
    const std::int32_t x = 1500 + 1800 * i;
    model.AddText({x, 200, x + 1200, 600}, "Nod_1");
  }
  model.SetCurrentObject(canvas::kNoObject);
  // Every object but one in seven; or one node, one link and the turned text alone.
  std::vector<canvas::Handle> every;
  for (const auto& [handle, object] : model.Objects()) every.push_back(handle);
  const std::vector<canvas::Handle> alone = {nodes[7], every[72], every[every.size() - 2]};

  struct Row {
    const char* what;
    double scale;  // pixels per drawing unit
    bool many;
  };
  const Row rows[] = {
      {"marks on whole pixels", 0.08, true},
      {"marks between pixels", 0.0537, true},
      {"marks over each other", 0.021, true},
      {"marks across the edges", 0.13, true},
      {"marks alone", 0.0537, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    model.SelectNone();
    const std::vector<canvas::Handle>& chosen = row.many ? every : alone;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      if (row.many && i % 7 == 3) continue;
      model.SetCurrentObject(chosen[i]);
      model.SetSelected(true);
    }
    model.SetCurrentObject(canvas::kNoObject);
    PaintFrame frame;
    frame.left = frame.top = -300;
    frame.scaleX = frame.scaleY = row.scale;
    frame.deviceRect = QRectF(0, 0, 640, 480);
    PaintOptions options;
    options.paintGrid = false;
    QImage image(640, 480, QImage::Format_RGB32);
    {
      QPainter painter(&image);
      CanvasPainter().Paint(painter, model, frame, options);
    }
    QImage reference(640, 480, QImage::Format_RGB32);
    options.paintSelection = false;
    {
      QPainter painter(&reference);
      CanvasPainter().Paint(painter, model, frame, options);
      DrawMarksOneByOne(painter, model, frame);
    }
    EXPECT_LE(WorstChannelDifference(image, reference), row.many ? 32 : 0);
  }
}

// The round ends of wide links, and the round end marks, are copied onto an image from discs drawn
// beforehand: they give the pixels the painter's own ellipses give, as a vector output (here a
// recorded picture, played back on an image) draws them. Links from 2 to 19 pixels wide in four
// colours, their ends and marks off the pixel grid.
TEST(CanvasPainter, RoundEndsOnAnImageAreTheEllipsesOfAVectorOutput) {
  App();
  canvas::Canvas model;
  const std::uint32_t colours[] = {0x0000FF, 0xFF0000, 0x00A000, 0x7F7F00};
  for (int i = 0; i < 24; ++i) {
    const std::int32_t x = 200 + 170 * (i % 6) + 3 * i;
    const std::int32_t y = 150 + 900 * (i / 6) + 7 * i;
    const std::int32_t bx = x + 1500 + 11 * i;
    const std::int32_t by = y + 300 + 13 * i;
    const canvas::Handle a =
        model.AddPrimitive(canvas::ObjectType::Picture, {x, y, x + 600, y + 600});
    const canvas::Handle b =
        model.AddPrimitive(canvas::ObjectType::Picture, {bx, by, bx + 600, by + 600});
    model.AddConnector(a, b);
    model.SetLineColour(colours[i % 4]);
    model.SetLineWidth(-(20 + 7 * i));
    if (i % 3 == 0) {
      canvas::LineEnd end = model.GetLineEnd(1);
      end.style = 1;
      end.width = -(60 + 9 * i);
      end.length = end.width;
      model.SetLineEnd(1, end);
    }
  }
  model.SetCurrentObject(canvas::kNoObject);
  PaintFrame frame;
  frame.scaleX = frame.scaleY = 0.1;
  frame.deviceRect = QRectF(0, 0, 480, 400);
  PaintOptions options;
  options.paintGrid = false;

  QImage image(480, 400, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    CanvasPainter().Paint(painter, model, frame, options);
  }
  QPicture recorded;
  {
    QPainter painter(&recorded);
    CanvasPainter().Paint(painter, model, frame, options);
  }
  QImage played(480, 400, QImage::Format_RGB32);
  {
    QPainter painter(&played);
    painter.drawPicture(0, 0, recorded);
  }
  int coloured = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != image.pixelColor(479, 399)) ++coloured;
    }
  }
  // A sixteenth of a pixel off at most: a soft edge a shade lighter or darker, no more.
  EXPECT_LE(WorstChannelDifference(image, played), 32);
  EXPECT_GT(coloured, 8000);
}

}  // namespace
}  // namespace ombreval::canvasview
