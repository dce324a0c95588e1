#include "canvasview/PictureExport.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "canvasview/CanvasFixture.h"

namespace ombreval::canvasview {
namespace {

void EnsureApp() {
  static int argc = 1;
  static char name[] = "canvaspaint_test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

TEST(PictureExport, BoundsFrameTheShownObjects) {
  canvas::Canvas model;
  fixture::Build(model);
  const RectF b = DrawingBounds(model, 100);
  // The hidden record at (7000, 6000)-(9000, 7400) does not widen the frame.
  EXPECT_DOUBLE_EQ(b.left, 850 - 100);
  EXPECT_DOUBLE_EQ(b.top, 850 - 100);
  EXPECT_DOUBLE_EQ(b.right, 5150 + 100);
  EXPECT_DOUBLE_EQ(b.bottom, 5150 + 100);
}

TEST(PictureExport, PngFramedOnTheNetworkShowsItsCollectors) {
  EnsureApp();
  canvas::Canvas model;
  fixture::Build(model);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("reseau.png"));
  ExportOptions options;
  options.longSidePx = 440;
  options.marginPx = 0;
  QString error;
  // A square frame of 4400 units from (850, 850): 0.1 pixel per unit.
  ASSERT_TRUE(ExportPicture(model, {850, 850, 5250, 5250}, path, PictureFormat::Png, options,
                            error))
      << error.toStdString();
  QImage image(path);
  ASSERT_EQ(image.size(), QSize(440, 440));
  auto at = [&](double x, double y) {
    return image.pixelColor(static_cast<int>((x - 850) * 0.1), static_cast<int>((y - 850) * 0.1));
  };
  EXPECT_EQ(at(2000, 1000), QColor(0, 0, 255));   // circular collector
  EXPECT_EQ(at(5000, 3000), QColor(255, 0, 0));   // closed collector
  EXPECT_EQ(at(1000, 1000), QColor(0, 128, 0));   // node
  EXPECT_EQ(at(3000, 3000), QColor(255, 255, 255));
}

TEST(PictureExport, EveryFormatWritesAFileOfItsKind) {
  EnsureApp();
  canvas::Canvas model;
  fixture::Build(model);
  QTemporaryDir dir;
  struct Case {
    const char* name;
    PictureFormat format;
    QByteArray magic;
  };
  const Case cases[] = {{"reseau.png", PictureFormat::Png, "\x89PNG"},
                        {"reseau.bmp", PictureFormat::Bmp, "BM"},
                        {"reseau.svg", PictureFormat::Svg, "<?xml"},
                        {"reseau.pdf", PictureFormat::Pdf, "%PDF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureFormat parsed{};
    ASSERT_TRUE(PictureFormatOfPath(QString::fromLatin1(c.name).toUpper(), parsed));
    EXPECT_EQ(parsed, c.format);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QString error;
    ASSERT_TRUE(ExportPicture(model, DrawingBounds(model, 200), path, c.format, {}, error));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith(c.magic));
  }
  // The SVG holds the collectors as vector lines in their colours.
  QFile svg(dir.filePath(QStringLiteral("reseau.svg")));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray text = svg.readAll();
  EXPECT_TRUE(text.contains("#0000ff"));
  EXPECT_TRUE(text.contains("#ff0000"));
  PictureFormat unused{};
  EXPECT_FALSE(PictureFormatOfPath(QStringLiteral("reseau.wmf"), unused));
}

TEST(PictureExport, ReplacesAPictureOfTheSameNameInAnotherCase) {
  EnsureApp();
  canvas::Canvas model;
  fixture::Build(model);
  QTemporaryDir dir;
  QFile old(dir.filePath(QStringLiteral("RESEAU.PNG")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("ancienne image");
  old.close();
  QString error;
  ASSERT_TRUE(ExportPicture(model, DrawingBounds(model, 0), dir.filePath(QStringLiteral("reseau.png")),
                            PictureFormat::Png, {}, error));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("reseau.png")});
}

TEST(PictureExport, UnwritableTargetFailsAndLeavesNothing) {
  EnsureApp();
  canvas::Canvas model;
  fixture::Build(model);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("absent/reseau.png"));
  QString error;
  EXPECT_FALSE(ExportPicture(model, DrawingBounds(model, 0), path, PictureFormat::Png, {}, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

}  // namespace
}  // namespace ombreval::canvasview
