/*
 * Checks, for both EMF and WMF, that painting through MetafileDevice yields the expected metafile.
 * PaintSample paints one fixed scene and returns the finished bytes. The first test walks those
 * bytes record by record with the libuemf readers of MetafileRecords.h and counts the records. The
 * second turns the bytes into SVG with MetafileToSvg, renders that SVG and samples pixels. The
 * third gives MetafileToSvg bytes that are no metafile of the kind asked for and expects an empty
 * result.
 */
#include "canvasview/MetafileDevice.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include "canvasview/MetafileReader.h"
#include "canvasview/MetafileRecords.h"

namespace ombreval::canvasview {
namespace {

// argc and argv are static because QGuiApplication keeps references to them. The application is
// made at most once and never deleted, so every later test finds it.
void EnsureMetafileApp() {
  static int argc = 1;
  static char name[] = "metafile_test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

// One of each thing the drawings paint, on a picture of 600 x 400 pixels.
QByteArray PaintSample(MetafileKind kind) {
  // At 254 pixels to the inch one pixel is a tenth of a millimetre, so 600 x 400 pixels make the
  // 60 mm by 40 mm frame the first test checks.
  MetafileDevice device(kind, QSize(600, 400));
  QPainter p(&device);
  p.setPen(QPen(QColor(255, 0, 0), 3));
  // The first test expects two polyline records, so this single line counts as one of them
  // alongside the drawPolyline below.
  p.drawLine(QPointF(20, 20), QPointF(580, 20));                     // a red line
  p.setPen(QPen(QColor(0, 128, 0), 2));
  p.drawPolyline(QPolygonF({{20, 380}, {100, 300}, {180, 380}}));     // a green polyline
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 255));
  p.drawPolygon(QPolygonF({{300, 100}, {400, 100}, {400, 200}, {300, 200}}));  // a blue square
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(255, 255, 0));
  p.drawEllipse(QRectF(450, 250, 100, 100));                          // a yellow disc
  p.setBrush(Qt::NoBrush);
  // With no brush the frame is only an outline, so its inside stays white where the second test
  // samples (300, 250).
  p.drawRect(QRectF(10, 10, 580, 380));                               // a frame
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  // A 4 x 4 image stretched over 80 x 80 pixels must give exactly one bitmap record; the pixel
  // (80, 140) lies inside it.
  p.drawImage(QRectF(40, 100, 80, 80), red);                          // a red picture
  QFont font(QStringLiteral("DejaVu Sans"));
  // Pixel size 30 and bold are what make the first font record read as height -30 and weight 700.
  font.setPixelSize(30);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QPointF(200, 300), QStringLiteral("Exutoire é"));
  p.save();
  p.translate(250, 380);
  // A rotation of -90 degrees on screen is 90 degrees counter-clockwise, so the second font record
  // must show an escapement of 900 tenths of a degree.
  p.rotate(-90);  // reads upwards
  font.setBold(false);
  font.setItalic(true);
  p.setFont(font);
  p.drawText(QPointF(0, 0), QStringLiteral("Rue"));
  // restore() drops the rotation and translation.
  p.restore();
  // The device fills its bytes only when the painter ends; before that Bytes() is empty.
  EXPECT_TRUE(p.end());
  return device.Bytes();
}

TEST(MetafileDevice, EveryThingPaintedBecomesItsRecord) {
  EnsureMetafileApp();
  struct Case {
    MetafileKind kind;
    int polyline, polygon, ellipse, rectangle, text, image;
  };
  // The same scene must map to the matching record type of each kind.
  const Case cases[] = {
      {MetafileKind::Emf, U_EMR_POLYLINE, U_EMR_POLYGON, U_EMR_ELLIPSE, U_EMR_RECTANGLE,
       U_EMR_EXTTEXTOUTW, U_EMR_STRETCHDIBITS},
      {MetafileKind::Wmf, U_WMR_POLYLINE, U_WMR_POLYGON, U_WMR_ELLIPSE, U_WMR_RECTANGLE,
       U_WMR_EXTTEXTOUT, U_WMR_STRETCHDIB},
  };
  for (const Case& c : cases) {
    const bool emf = c.kind == MetafileKind::Emf;
    SCOPED_TRACE(emf ? "EMF" : "WMF");
    const QByteArray bytes = PaintSample(c.kind);
    ASSERT_FALSE(bytes.isEmpty());
    const testing::MetafileRecords r = emf ? testing::ReadEmf(bytes) : testing::ReadWmf(bytes);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.Count(c.polyline), 2);
    EXPECT_EQ(r.Count(c.polygon), 1);
    EXPECT_EQ(r.Count(c.ellipse), 1);
    EXPECT_EQ(r.Count(c.rectangle), 1);
    EXPECT_EQ(r.Count(c.image), 1);
    // Texts come back in painting order, and the é must survive both the EMF's UTF-16 and the
    // WMF's single-byte text.
    EXPECT_EQ(r.texts, QStringList({QStringLiteral("Exutoire é"), QStringLiteral("Rue")}));
    // A tenth of a millimetre to the pixel: 60 mm by 40 mm.
    if (emf) {
      // The EMF frame is inclusive and in hundredths of a millimetre: 600 pixels × 10 = 6000, so
      // the right edge is 5999.
      EXPECT_EQ(r.frame, QRect(QPoint(0, 0), QPoint(5999, 3999)));
    } else {
      // The placeable WMF box stays in device pixels, with 254 units to the inch giving its
      // physical size.
      EXPECT_EQ(r.frame, QRect(QPoint(0, 0), QPoint(600, 400)));
      EXPECT_EQ(r.unitsPerInch, 254);
    }
    ASSERT_EQ(r.fonts.size(), 2U);
    EXPECT_EQ(r.fonts[0].face, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(r.fonts[0].height, -30);
    EXPECT_EQ(r.fonts[0].weight, 700);
    EXPECT_EQ(r.fonts[0].escapement, 0);
    EXPECT_FALSE(r.fonts[0].italic);
    EXPECT_EQ(r.fonts[1].escapement, 900);
    EXPECT_EQ(r.fonts[1].weight, 400);
    EXPECT_TRUE(r.fonts[1].italic);
  }
}

TEST(MetafileDevice, WrittenPictureReadsBackWithItsColoursInPlace) {
  EnsureMetafileApp();
  for (const MetafileKind kind : {MetafileKind::Emf, MetafileKind::Wmf}) {
    SCOPED_TRACE(kind == MetafileKind::Emf ? "EMF" : "WMF");
    const QByteArray svg = MetafileToSvg(PaintSample(kind), kind);
    ASSERT_FALSE(svg.isEmpty());
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    renderer.render(&p, QRectF(0, 0, 600, 400));
    p.end();
    // A tolerance of 40 per channel absorbs antialiasing and colour rounding in the SVG round
    // trip.
    const auto near = [&](int x, int y, QColor want) {
      const QColor got = image.pixelColor(x, y);
      return std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40 &&
             std::abs(got.blue() - want.blue()) < 40;
    };
    EXPECT_TRUE(near(350, 150, QColor(0, 0, 255))) << "the blue square";
    EXPECT_TRUE(near(500, 300, QColor(255, 255, 0))) << "the yellow disc";
    EXPECT_TRUE(near(300, 20, QColor(255, 0, 0))) << "the red line";
    EXPECT_TRUE(near(80, 140, QColor(255, 0, 0))) << "the red picture";
    EXPECT_TRUE(near(300, 250, Qt::white)) << "nothing drawn there";
    // This point lies under the polyline's apex, between its two ends, so white there shows that
    // the open line was not filled.
    EXPECT_TRUE(near(100, 360, Qt::white)) << "inside the open polyline";
  }
}

TEST(MetafileReader, BytesThatAreNoMetafileOfTheKindReadAsNothing) {
  EnsureMetafileApp();
  const QByteArray emf = PaintSample(MetafileKind::Emf);
  const QByteArray wmf = PaintSample(MetafileKind::Wmf);
  struct Case {
    const char* name;
    QByteArray bytes;
    MetafileKind kind;
  };
  // The cut-short cases are long enough to pass the readers' header checks (88 bytes for EMF, 40
  // for placeable WMF), so it is the later decoding or the SVG check that has to reject them.
  const Case cases[] = {
      {"empty", QByteArray(), MetafileKind::Emf},
      {"text", QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>"), MetafileKind::Wmf},
      {"WMF read as EMF", wmf, MetafileKind::Emf},
      {"EMF read as WMF", emf, MetafileKind::Wmf},
      {"EMF cut short", emf.left(100), MetafileKind::Emf},
      {"WMF cut short", wmf.left(60), MetafileKind::Wmf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(MetafileToSvg(c.bytes, c.kind).isEmpty());
  }
}

}  // namespace
}  // namespace ombreval::canvasview
