// Pages drawn on the canvas model and painted by the canvas painter offscreen, probed by pixels:
// what the user sees, not how the objects are stored.
#include "curves/PageDrawing.h"
#include "curves/CurvesTesting.h"

#include "canvasview/CanvasPainter.h"
#include "canvasview/MetafileDevice.h"
#include "platform/grid/TestPrinting.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ombreval::curves {
namespace {

class PagePaintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "curves_paint_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  }
  PagePaintTest() : drawing(canvas, ui, dir.path()) { drawing.SetCanvasArea(0, 1000, 0, 700); }

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QImage Paint() {
    QImage image(1000, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    canvasview::PaintFrame frame;
    frame.deviceRect = QRectF(0, 0, 1000, 700);
    canvasview::PaintOptions options;
    options.paintGrid = false;
    canvasview::CanvasPainter().Paint(p, canvas, frame, options);
    p.end();
    if (qEnvironmentVariableIsSet("CURVES_PAINT_DIR")) {
      image.save(qEnvironmentVariable("CURVES_PAINT_DIR") + QStringLiteral("/") +
                 QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 QStringLiteral(".png"));
    }
    return image;
  }
  // True when a pixel within `r` of (x, y) shows ink of the colour: the pixel lies between white
  // and the colour (antialiasing mixes them), at least a third of the way.
  static bool Near(const QImage& image, int x, int y, QColor colour, int r = 2) {
    const double tx = colour.red() - 255.0, ty = colour.green() - 255.0, tz = colour.blue() - 255.0;
    const double tt = tx * tx + ty * ty + tz * tz;
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        const QColor c = image.pixelColor(std::clamp(x + dx, 0, 999), std::clamp(y + dy, 0, 699));
        const double px = c.red() - 255.0, py = c.green() - 255.0, pz = c.blue() - 255.0;
        const double a = (px * tx + py * ty + pz * tz) / tt;
        const double ex = px - a * tx, ey = py - a * ty, ez = pz - a * tz;
        if (a > 0.33 && std::sqrt(ex * ex + ey * ey + ez * ez) < 60) return true;
      }
    }
    return false;
  }
  QPoint Log(double x, double y) {
    return {RoundLog(drawing.Geometry().DataToLogX(x)), RoundLog(drawing.Geometry().DataToLogY(y))};
  }

  QTemporaryDir dir;
  canvas::Canvas canvas;
  ui::ScriptedUserInterface ui;
  PageDrawing drawing;
};

using testing::kEssaiPage;

TEST_F(PagePaintTest, EssaiPageFrameAndCurvesWhereTheyBelong) {
  Write(QStringLiteral("xy.crb"),
        "'CrbX2'\r\n     0.000     0.000\r\n     6.000     4.100\r\n    20.000     0.000\r\n"
        "'CrbX3'\r\n     0.000     0.000\r\n     8.000     3.600\r\n    20.000     0.200\r\n");
  ASSERT_TRUE(drawing.MstDraw(false, Write(QStringLiteral("Trevanil.Mst"), kEssaiPage)));
  EXPECT_TRUE(ui.boxes().empty());
  const QImage image = Paint();
  const QColor black(0, 0, 0);
  // The frame 2-28 x 2-20 cm of the A4 landscape sheet: x 71 to 946, y 32 (the title band's
  // top) to 632.
  for (int y : {200, 400, 600}) {
    EXPECT_TRUE(Near(image, 71, y, black, 1)) << y;
    EXPECT_TRUE(Near(image, 946, y, black, 1)) << y;
  }
  for (int x : {150, 500, 900}) {
    EXPECT_TRUE(Near(image, x, 632, black, 1)) << x;
    EXPECT_TRUE(Near(image, x, 32, black, 1)) << x;
  }
  EXPECT_FALSE(Near(image, 500, 20, black, 5)) << "nothing above the frame";
  // The blue and the green curves at their peaks, and halfway along a segment.
  const QPoint peak2 = Log(6, 4.1);
  const QPoint peak3 = Log(8, 3.6);
  EXPECT_TRUE(Near(image, peak2.x(), peak2.y(), QColor(0, 0, 255)));
  EXPECT_TRUE(Near(image, peak3.x(), peak3.y(), QColor(0, 255, 0)));
  const QPoint mid = Log(13, 2.05);
  EXPECT_TRUE(Near(image, mid.x(), mid.y(), QColor(0, 0, 255)));
  EXPECT_FALSE(Near(image, peak2.x(), peak2.y() - 30, QColor(0, 0, 255), 3));
}

TEST_F(PagePaintTest, PlotKindsBarsAndClipping) {
  QByteArray page = "PAGE A4H\r\nCADRE 2 28 2 20 \"\" 0 1 0 8 0\r\nECH O 0 12 0 10 0 0 0 0\r\n";
  Write(QStringLiteral("k.crb"), "");
  QByteArray crb;
  // Curve k: two points at X k - 0.3 and k + 0.3, Y 5; kind k, red (255), fill blue.
  for (int k = 1; k <= 11; ++k) {
    crb += "'K" + QByteArray::number(k) + "'\r\n";
    crb += QString::asprintf("%10.3f%10.3f\r\n%10.3f%10.3f\r\n", k - 0.3, 5.0, k + 0.3, 5.0).toLatin1();
    page += "PLOTXY " + QByteArray::number(k) + " k.crb K" + QByteArray::number(k) +
            " \"W\" 0 1 255 16711680 6\r\n";
  }
  // A bar curve and a curve that leaves the frame through its top.
  crb += "'BARS'\r\n     0.300     8.000\r\n    11.700     9.000\r\n";
  crb += "'HIGH'\r\n     5.000     9.000\r\n     6.000    20.000\r\n     7.000     9.000\r\n";
  page += "PLOTXY 0 k.crb *BARS \"\" 0 1 0\r\nPLOTXY 1 k.crb HIGH \"\" 0 1 65280\r\n";
  Write(QStringLiteral("k.crb"), crb);
  page += "ENDCADRE\r\nENDPAGE\r\n";
  ASSERT_TRUE(drawing.MstDraw(true, Write(QStringLiteral("k.mst"), page)));
  EXPECT_TRUE(ui.boxes().empty());
  const QImage image = Paint();
  const QColor red(255, 0, 0), blue(0, 0, 255), white(255, 255, 255);
  const struct {
    int kind;
    bool redOnPoint;  // a marker or line at the first point
    bool blueFill;    // filled with the fill colour inside
  } kinds[] = {{1, true, false}, {2, true, false}, {3, true, true},   {4, true, false},
               {5, true, true},  {6, true, false}, {7, true, true},   {8, true, false},
               {9, true, false}, {10, true, false}, {11, true, true}};
  for (const auto& k : kinds) {
    const QPoint p = Log(k.kind - 0.3, 5);
    EXPECT_EQ(Near(image, p.x(), p.y(), red, 7), k.redOnPoint) << "kind " << k.kind;
    if (k.kind == 11) {
      // The area reaches down to the frame's bottom.
      const QPoint below = Log(k.kind, 2);
      EXPECT_TRUE(Near(image, below.x(), below.y(), blue, 1)) << "kind 11";
    } else if (k.blueFill) {
      EXPECT_TRUE(Near(image, p.x(), p.y(), blue, 1)) << "kind " << k.kind;
    }
    const QPoint between = Log(k.kind, 5);
    // Only line kinds join the points.
    const bool joined = k.kind == 1 || k.kind == 9 || k.kind == 10 || k.kind == 11;
    EXPECT_EQ(Near(image, between.x(), between.y(), red, 1), joined) << "kind " << k.kind;
  }
  // Bars from each point down to the scale's bottom, in the curve's colour (black).
  const QPoint bar = Log(0.3, 3);
  EXPECT_TRUE(Near(image, bar.x(), bar.y(), QColor(0, 0, 0), 1));
  // The curve leaving through the top: drawn up to the top side, nothing above the frame.
  const QPoint exit = Log(5.1, 10);
  EXPECT_TRUE(Near(image, exit.x(), exit.y() + 2, QColor(0, 255, 0), 2));
  for (int y = 0; y < exit.y() - 3; y += 2) {
    EXPECT_FALSE(Near(image, exit.x() + 20, y, QColor(0, 255, 0), 1)) << y;
  }
}

TEST_F(PagePaintTest, DatesWrittenVertically) {
  const QString mst = Write(
      QStringLiteral("d.mst"),
      "PAGE A4H\r\nCADRE 2 28 2 20 \"\" 0 1 0 8 0\r\n"
      "ECHELLE F 01/01/2000 11/01/2000 0 10 1 2 5 1 \"\" \"\" V 10 01/01/2000\r\nENDCADRE\r\nENDPAGE\r\n");
  ASSERT_TRUE(drawing.MstDraw(false, mst));
  const QImage image = Paint();
  // The ink of each date label, found below its long tick: taller than wide.
  for (double day : {0.0, 5.0, 10.0}) {
    const QPoint tick = Log(day, 0);
    int top = 700, bottom = 0, left = 1000, right = 0;
    for (int y = tick.y() + 6; y < 700; ++y) {
      for (int x = tick.x() - 15; x <= tick.x() + 15; ++x) {
        if (x < 0 || x >= 1000 || image.pixelColor(x, y).lightness() > 128) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    ASSERT_LT(top, bottom) << "day " << day;
    EXPECT_GT(bottom - top, 2 * (right - left)) << "day " << day;
  }
}

// A metafile of the kind wholly filled with one colour.
QByteArray FilledMetafile(canvasview::MetafileKind kind, QColor colour) {
  canvasview::MetafileDevice device(kind, QSize(100, 100));
  QPainter p(&device);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRect(QRectF(0, 0, 100, 100));
  p.end();
  return device.Bytes();
}

TEST_F(PagePaintTest, GlyphsOfTheSymbolsFolderStandForBoxTicksAndGridElseTheyAreDrawn) {
  const QColor orange(255, 128, 0), red(255, 0, 0), blue(0, 0, 255), black(0, 0, 0),
      white(255, 255, 255);
  // The frame box "Cadre.WMF" orange, the Y ticks "TRAITH.emf" red, the vertical grid lines
  // "reperV.wmf" blue; the horizontal grid lines "reperH.wmf" cannot be read; no X tick glyph.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Symboles")));
  const QString symbols = dir.filePath(QStringLiteral("Symboles"));
  Write(QStringLiteral("Symboles/Cadre.WMF"), FilledMetafile(canvasview::MetafileKind::Wmf, orange));
  Write(QStringLiteral("Symboles/TRAITH.emf"), FilledMetafile(canvasview::MetafileKind::Emf, red));
  Write(QStringLiteral("Symboles/reperV.wmf"), FilledMetafile(canvasview::MetafileKind::Wmf, blue));
  Write(QStringLiteral("Symboles/reperH.wmf"),
        FilledMetafile(canvasview::MetafileKind::Wmf, blue).left(30));
  const QString mst = Write(QStringLiteral("g.mst"),
                            "PAGE A4H\r\nCADRE 2 28 2 20 \"Titre\" 0 1 0 8 0\r\n"
                            "ECHELLE F 0 10 0 10 1 1 2 2 \"\" \"\" V 5\r\n"
                            "GRILLE 2 2 0 1 0\r\nENDCADRE\r\nENDPAGE\r\n");
  const struct {
    bool withFolder;
    QColor inside, yTick, verticalGrid;
  } cases[] = {{true, orange, red, blue}, {false, white, black, black}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withFolder ? "symbols folder" : "no symbols folder");
    canvas.Clear();
    ui.clear();
    drawing.SetSymbolsFolder(c.withFolder ? symbols : QString());
    ASSERT_TRUE(drawing.MstDraw(true, mst));
    const QImage image = Paint();
    // The glyph fills the frame from edge to edge (libwmf gives its nearest named colour).
    const auto close = [&](QPoint p, QColor colour) {
      const QColor seen = image.pixelColor(p);
      return std::abs(seen.red() - colour.red()) < 24 &&
             std::abs(seen.green() - colour.green()) < 24 &&
             std::abs(seen.blue() - colour.blue()) < 24;
    };
    const QPoint centre = Log(5, 5);
    const QPoint lowLeft = Log(0, 0);
    const QPoint topRight = Log(10, 10);
    for (const QPoint p : {centre + QPoint(12, 12), lowLeft + QPoint(2, -2),
                           QPoint(topRight.x() - 2, centre.y() + 12)}) {
      EXPECT_TRUE(close(p, c.inside)) << p.x() << "," << p.y();
    }
    EXPECT_TRUE(close(lowLeft + QPoint(-3, -12), white));
    EXPECT_TRUE(close(lowLeft + QPoint(12, 3), white));
    // A long Y tick, out of the frame left of its left edge: a band one line thick.
    const QPoint tick = Log(0, 2);
    EXPECT_TRUE(Near(image, tick.x() - 2, tick.y(), c.yTick, 1));
    EXPECT_FALSE(Near(image, tick.x() - 3, tick.y() - 10, c.yTick, 1));
    EXPECT_TRUE(Near(image, Log(4, 5).x(), centre.y() + 12, c.verticalGrid, 1));
    // Without their glyph the horizontal grid lines and the X ticks are drawn lines.
    const auto dark = [&](QPoint p) {
      for (int dy = -1; dy <= 1; ++dy) {
        const QColor seen = image.pixelColor(p + QPoint(0, dy));
        if (std::max({seen.red(), seen.green(), seen.blue()}) < 200) return true;
      }
      return false;
    };
    EXPECT_TRUE(dark(Log(5, 4) + QPoint(12, 0)));
    EXPECT_TRUE(dark(Log(2, 0) + QPoint(0, 2)));
    // The glyph that cannot be read is named once, not once per grid line.
    if (c.withFolder) {
      ASSERT_EQ(ui.boxes().size(), 1u);
      EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Impossible de charger l'image ") +
                                        QDir(symbols).filePath(QStringLiteral("reperH.wmf")));
    } else {
      EXPECT_TRUE(ui.boxes().empty());
    }
  }
}

}  // namespace
}  // namespace ombreval::curves
