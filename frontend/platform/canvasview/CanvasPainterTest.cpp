#include "canvasview/CanvasPainter.h"

#include <QGuiApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "canvasview/CanvasFixture.h"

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
