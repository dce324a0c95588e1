/*
 * Exercises the exports on a fixture network whose page is 0,0 to 20000,15000 and whose extent is
 * 900..5100 by 900..3100. Each picture written is turned back into pixels: SVG through
 * QSvgRenderer, EMF and WMF through MetafileToSvg and then SVG, PNG and BMP through QImage. It is
 * then probed at drawing points mapped with FrameFitting. Other tests cover the drawing kind, a
 * path that cannot be written, refused extensions and the clipboard copy.
 */
#include "core/drawing/DrawingExport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "canvasview/CanvasPainter.h"
#include "canvasview/MetafileReader.h"
#include "core/drawing/DrawingFixture.h"

namespace ombreval::drawing {
namespace {

using testing::DrawingFixture;

// The network's extent: the nodes' squares, the data record left out. Pictures are 2000 pixels
// on their long side, in the extent's proportions (4200 x 2200).
const canvasview::RectF kExtent{900, 900, 5100, 3100};
constexpr int kWidth = 2000;
// An extent of 4200 by 2200 scaled to 2000 on its long side gives 2000 × 2200 / 4200 ≈ 1047.6,
// which rounds to 1048.
constexpr int kHeight = 1048;

// Maps a drawing point to its pixel by fitting kExtent into the full picture rectangle with the
// same arguments for every case.
QPoint PixelOf(double x, double y) {
  const canvasview::PaintFrame f =
      canvasview::FrameFitting(kExtent, QRectF(0, 0, kWidth, kHeight), 20.0);
  return f.Map(x, y).toPoint();
}

using Export = DrawingFixture;

TEST_F(Export, PicturesAreFramedOnTheNetworkInTheFormatOfTheirName) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    SaveFormat kind;
    const char* format;  // what the file holds
  };
  // Most names carry a kind that does not match their extension, which shows that the extension
  // wins. Only the bare "reseau" rows reach the kind's fallback, and "reseau.v2.pdf" shows that
  // only the last extension counts.
  const Case cases[] = {
      {"reseau.png", SaveFormat::EnhancedMetafile, "png"},
      {"reseau.bmp", SaveFormat::Metafile, "bmp"},
      {"reseau.svg", SaveFormat::Bitmap, "svg"},
      {"reseau.emf", SaveFormat::Bitmap, "emf"},
      {"reseau.wmf", SaveFormat::EnhancedMetafile, "wmf"},
      {"reseau", SaveFormat::Bitmap, "bmp"},
      {"reseau", SaveFormat::EnhancedMetafile, "emf"},
      {"reseau", SaveFormat::Metafile, "wmf"},
      {"reseau.v2.pdf", SaveFormat::Bitmap, "pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(c.name);
    QString error;
    ASSERT_TRUE(ExportEmfReso(ctx, network, path, c.kind, error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::string format = c.format;
    QImage image;
    if (format == "svg") {
      // The SVG's viewBox must equal the picture's pixel size.
      EXPECT_TRUE(bytes.contains("viewBox=\"0 0 2000 1048\""));
      // Drawn back at its own size, the vector picture shows what the image shows.
      QSvgRenderer svg(bytes);
      ASSERT_TRUE(svg.isValid());
      image = QImage(kWidth, kHeight, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      svg.render(&painter);
    } else if (format == "emf" || format == "wmf") {
      // Drawn back through the metafile readers, the picture shows what the image shows.
      const QByteArray drawn = canvasview::MetafileToSvg(
          bytes, format == "emf" ? canvasview::MetafileKind::Emf : canvasview::MetafileKind::Wmf);
      QSvgRenderer svg(drawn);
      ASSERT_TRUE(svg.isValid());
      image = QImage(kWidth, kHeight, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      svg.render(&painter, QRectF(0, 0, kWidth, kHeight));
    } else if (format == "pdf") {
      // A PDF is only checked by its header: image stays null, so the pixel checks below are
      // skipped for it.
      EXPECT_TRUE(bytes.startsWith("%PDF"));
    } else {
      ASSERT_TRUE(image.loadFromData(bytes, format == "png" ? "PNG" : "BMP"));
    }
    if (!image.isNull()) {
      EXPECT_EQ(image.size(), QSize(kWidth, kHeight));
      // Each of these three drawing points must be painted in the picture, not left white.
      for (const canvas::Point p : {canvas::Point{1000, 1000}, canvas::Point{5000, 1000},
                                    canvas::Point{5000, 3000}}) {
        EXPECT_NE(image.pixel(PixelOf(p.x, p.y)), qRgb(255, 255, 255)) << p.x << " " << p.y;
      }
      EXPECT_EQ(image.pixel(PixelOf(3000, 2500)), qRgb(255, 255, 255));  // off the links
      EXPECT_EQ(qBlue(image.pixel(PixelOf(3000, 1000))), 255);            // on a collector
    }
  }
  // The network document is not touched.
  EXPECT_EQ(network.Page().area, (canvas::Rect{0, 0, 20000, 15000}));
}

TEST_F(Export, TheDrawingKindWritesTheNetworkWithItsPageOnTheExtent) {
  QTemporaryDir dir;
  // The ".svg" name is ignored by the drawing kind; the file is read back as a drawing.
  const QString path = dir.filePath("reseau.svg");
  QString error;
  ASSERT_TRUE(ExportEmfReso(ctx, network, path, SaveFormat::Drawing, error));
  canvas::Canvas reloaded;
  canvas::ReadDrawingFile(reloaded, path.toStdString(), canvas::LoadMode::Replace);
  EXPECT_EQ(reloaded.Page().area, (canvas::Rect{900, 900, 5100, 3100}));
  ASSERT_EQ(reloaded.ObjectCount(), network.ObjectCount());
  auto a = network.Objects().begin();
  // Tags are compared object by object in the iteration order of both canvases.
  for (const auto& [h, o] : reloaded.Objects()) EXPECT_EQ(o.tags, (a++)->second.tags);
}

TEST_F(Export, AFileThatCannotBeWrittenIsReported) {
  QTemporaryDir dir;
  for (const SaveFormat kind : {SaveFormat::EnhancedMetafile, SaveFormat::Drawing}) {
    QString error;
    // The "absent" subfolder does not exist, so the write fails for both a picture kind and the
    // drawing kind.
    EXPECT_FALSE(ExportEmfReso(ctx, network, dir.filePath("absent/reseau.svg"), kind, error));
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST_F(Export, ANameOfAnotherPictureFormatIsRefusedAndNothingWritten) {
  QTemporaryDir dir;
  // "reseau.svg.tmp" is refused because its last extension is tmp, even though svg appears earlier
  // in the name.
  for (const char* name : {"reseau.gif", "reseau.jpg", "reseau.svg.tmp"}) {
    SCOPED_TRACE(name);
    QString error;
    EXPECT_FALSE(ExportEmfReso(ctx, network, dir.filePath(name), SaveFormat::EnhancedMetafile,
                               error));
    EXPECT_TRUE(error.startsWith("Format d'image non pris en charge : ."));
  }
  // After the refusals, the folder holds no file at all.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Export, TheWholeNetworkGoesToTheClipboardWithItsPicture) {
  // The fixture network holds six objects, and all of them come back when the payload is pasted.
  EXPECT_EQ(CopyResoToClipboard(ctx, network), 6);
  const QByteArray payload =
      ui.clipboardData(QString::fromStdString(std::string(canvas::kDrawingMimeType)));
  canvas::Canvas pasted;
  canvas::PasteDrawing(pasted, payload.toStdString());
  EXPECT_EQ(pasted.ObjectCount(), 6u);
  EXPECT_EQ(ui.clipboardImage().size(), QSize(kWidth, kHeight));

  // Text is placed on the clipboard first, so that the empty copy can be seen to leave it in
  // place.
  ui.setClipboardText("avant");
  canvas::Canvas empty;
  EXPECT_EQ(CopyResoToClipboard(ctx, empty), 0);
  EXPECT_EQ(ui.clipboardText(), "avant");  // nothing copied
}

}  // namespace
}  // namespace ombreval::drawing
