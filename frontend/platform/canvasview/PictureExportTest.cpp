/*
 * Checks the export and print functions on the network that fixture::Build draws: the frame of the
 * shown objects, the colours of a PNG at known drawing points, the leading bytes of each format's
 * file, and writes that leave other files and failed targets as they were. It also checks where a
 * printed view lands on a sheet and what a printed PDF page holds. The last two tests read symbol
 * files through LoadDrawablePicture. Outside a batch, each read sees the file as it stands now;
 * inside a PictureBatch, a file's first look holds until the outermost batch closes. Every test
 * that paints or reads pictures calls EnsureApp first.
 */
#include "canvasview/PictureExport.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "canvasview/CanvasFixture.h"

namespace ombreval::canvasview {
namespace {

// Creates one QGuiApplication for the whole test process, on first use only, so that painting and
// image code have the application object they need; argc and argv are static because the
// application keeps referring to them while it lives.
void EnsureApp() {
  static int argc = 1;
  static char name[] = "canvaspaint_test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

TEST(PictureExport, BoundsFrameTheShownObjects) {
  canvas::Canvas model;
  fixture::Build(model);
  // The shown objects span 850 to 5150 on both axes, so a margin of 100 gives 750 to 5250.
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
  // The file is read back from disk, so the checks below see what was written, not an image in
  // memory.
  QImage image(path);
  ASSERT_EQ(image.size(), QSize(440, 440));
  // Maps a drawing point to its pixel, truncated toward zero: (2000, 1000) gives ((2000 - 850) x
  // 0.1, (1000 - 850) x 0.1) = pixel (115, 15).
  auto at = [&](double x, double y) {
    return image.pixelColor(static_cast<int>((x - 850) * 0.1), static_cast<int>((y - 850) * 0.1));
  };
  EXPECT_EQ(at(2000, 1000), QColor(0, 0, 255));   // circular collector
  EXPECT_EQ(at(5000, 3000), QColor(255, 0, 0));   // closed collector
  EXPECT_EQ(at(1000, 1000), QColor(0, 128, 0));   // node
  // Pixel (215, 215) lies where nothing is drawn, so it keeps the white background.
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
  // Each case pairs a file name with the format its extension must parse to and the bytes the
  // written file must start with.
  const Case cases[] = {{"reseau.png", PictureFormat::Png, "\x89PNG"},
                        {"reseau.bmp", PictureFormat::Bmp, "BM"},
                        {"reseau.svg", PictureFormat::Svg, "<?xml"},
                        {"reseau.pdf", PictureFormat::Pdf, "%PDF"},
                        {"reseau.emf", PictureFormat::Emf, QByteArray("\x01\0\0\0", 4)},
                        {"reseau.wmf", PictureFormat::Wmf, "\xd7\xcd\xc6\x9a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureFormat parsed{};
    // The name is upper-cased, so the extension must be recognised whatever its letter case.
    ASSERT_TRUE(PictureFormatOfPath(QString::fromLatin1(c.name).toUpper(), parsed));
    EXPECT_EQ(parsed, c.format);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QString error;
    // Default options apply here: 2000 on the long side and a margin of 20.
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
  // An extension outside the six formats is refused.
  EXPECT_FALSE(PictureFormatOfPath(QStringLiteral("reseau.gif"), unused));
}

TEST(PictureExport, KeepsAPictureOfTheSameNameInAnotherCase) {
  EnsureApp();
  canvas::Canvas model;
  fixture::Build(model);
  QTemporaryDir dir;
  QFile old(dir.filePath(QStringLiteral("RESEAU.PNG")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("ancienne image");
  old.close();
  QString error;
  // The export to "reseau.png" must give its own entry and not replace RESEAU.PNG; the listing
  // below expects exactly these two names, so no temporary file may be left behind either.
  ASSERT_TRUE(ExportPicture(model, DrawingBounds(model, 0), dir.filePath(QStringLiteral("reseau.png")),
                            PictureFormat::Png, {}, error));
  // Another picture of the user's: left as it was.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
            (QStringList{QStringLiteral("RESEAU.PNG"), QStringLiteral("reseau.png")}));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("ancienne image"));
}

TEST(PictureExport, UnwritableTargetFailsAndLeavesNothing) {
  EnsureApp();
  canvas::Canvas model;
  fixture::Build(model);
  QTemporaryDir dir;
  // The folder "absent" does not exist, so neither the target nor a temporary file beside it can
  // be created.
  const QString path = dir.filePath(QStringLiteral("absent/reseau.png"));
  QString error;
  EXPECT_FALSE(ExportPicture(model, DrawingBounds(model, 0), path, PictureFormat::Png, {}, error));
  EXPECT_FALSE(error.isEmpty());
  // The folder must stay empty: no partial target and no temporary file.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(PrintView, SheetPlacesTheViewHalfAnInchIn21CmWideOrShrunkToFit) {
  struct Case {
    const char* name;
    RectF view;
    QRectF paper;
    int resolution;
    QRectF expected;
  };
  // About 11905.5 twips.
  constexpr double k21Cm = 1440.0 / 2.54 * 21.0;  // twips
  // Sheet sizes in twips (1440 a inch), A4 also turned landscape.
  const QRectF a3(0, 0, 16838, 23811), a4(0, 0, 11906, 16838), a4Wide(0, 0, 16838, 11906);
  // For A4, 21 cm needs 11905.5 twips but only 11906 - 1440 = 10466 fit within the margins, so the
  // width becomes 10466 and the 2:1 view gives a height of 5233. The landscape case turns this
  // round: the tall view is limited by the height of 10466, which makes it 5233 wide. At 600 dots
  // an inch, one dot is 2.4 twips, so the margin is 300 dots.
  const Case cases[] = {
      {"room enough: 21 cm wide", {0, 0, 4000, 2000}, a3, 1440, {720, 720, k21Cm, k21Cm / 2}},
      {"view origin does not move it", {-500, 300, 3500, 2300}, a3, 1440,
       {720, 720, k21Cm, k21Cm / 2}},
      {"dots follow the resolution", {0, 0, 4000, 2000}, QRectF(0, 0, 16838 / 2.4, 23811 / 2.4),
       600, {300, 300, k21Cm / 2.4, k21Cm / 4.8}},
      {"A4 is too narrow", {0, 0, 4000, 2000}, a4, 1440, {720, 720, 11906 - 1440, 5233}},
      {"landscape, tall view", {0, 0, 1000, 2000}, a4Wide, 1440, {720, 720, 5233, 11906 - 1440}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRectF r = PrintedViewRect(c.view, c.paper, c.resolution);
    EXPECT_NEAR(r.left(), c.expected.left(), 0.01);
    EXPECT_NEAR(r.top(), c.expected.top(), 0.01);
    EXPECT_NEAR(r.width(), c.expected.width(), 0.01);
    EXPECT_NEAR(r.height(), c.expected.height(), 0.01);
  }
}

// 21 cm is about 595.3 points, more than the 523 that fit on the sheet, so the 4000-unit view
// shrinks to 523 dots.
TEST(PrintView, OnlyTheViewLandsInItsRectangle) {
  EnsureApp();
  canvas::Canvas model;
  fixture::Build(model);
  // An A4 sheet at 72 dots an inch: margin 36, 523 dots wide (595 - 2 x 36), 0.13075 a unit.
  QImage sheet(595, 842, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  PrintView(model, {0, 0, 4000, 4000}, painter, QRectF(0, 0, 595, 842), 72, {});
  painter.end();
  // For example, (2000, 1000) lands at dot (36 + 261.5, 36 + 130.75), which truncates to (297,
  // 166).
  const auto at = [&](double x, double y) {
    return sheet.pixelColor(static_cast<int>(36 + x * 0.13075), static_cast<int>(36 + y * 0.13075));
  };
  EXPECT_EQ(at(2000, 1000), QColor(0, 0, 255));    // the circular collector in view
  EXPECT_EQ(at(1000, 1000), QColor(0, 128, 0));    // its upstream node
  // x 4150 lands at dot 578, past the printed rectangle's right edge at 36 + 523 = 559, so the
  // collector there must be cut away.
  EXPECT_EQ(at(4150, 1000), QColor(255, 255, 255)); // the collector beyond the view: cut
  EXPECT_EQ(sheet.pixelColor(20, 167), QColor(255, 255, 255));  // the left margin
}

TEST(PrintView, APdfPrinterGetsOnePageWithThePicture) {
  EnsureApp();
  canvas::Canvas model;
  fixture::Build(model);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("vue.pdf"));
  // HighResolution with full-page mode makes the paper rectangle the whole sheet at the printer's
  // own resolution, 1200 dots an inch.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setFullPage(true);
  QPainter painter;
  ASSERT_TRUE(painter.begin(&printer));
  const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
  PrintView(model, {0, 0, 4000, 4000}, painter, paper, printer.resolution(), {});
  ASSERT_TRUE(painter.end());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // A newline or carriage return must follow "Page", so the "/Type /Pages" tree entry is not
  // counted; exactly one page must be written.
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"), 1);
  EXPECT_TRUE(pdf.contains("/Count 1"));
  // The page's drawing: the blue collector stroked, clipped to the view's rectangle.
  QByteArray content;
  // Gathers every stream's bytes, inflated where possible, so that the drawing operators can be
  // searched as text.
  for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
    // Skips the seven characters of "stream\n".
    const qsizetype begin = at + 7;
    const qsizetype end = pdf.indexOf("endstream", begin);
    if (end < 0) break;
    QByteArray packed = pdf.mid(begin, end - begin);
    QByteArray sized(4, 0);
    // qUncompress expects a four-byte big-endian length before the zlib data; 1 << 24 announces 16
    // MiB, which is taken as room enough for a page stream.
    qToBigEndian(static_cast<quint32>(1 << 24), sized.data());
    const QByteArray plain = qUncompress(sized + packed);
    // When inflating gives nothing, the stream is taken as uncompressed and kept as it is.
    content += plain.isEmpty() ? packed : plain;
  }
  // The stroke colour blue (0, 0, 1) must be set.
  EXPECT_TRUE(content.contains("0 0 1 SCN"));
  // 600 dots (half an inch at 1200 dots an inch) from the sheet's corner, 523 points wide.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b600 600 8717 8717 re\\b"))
                  .match(QString::fromLatin1(content))
                  .hasMatch());
}

// A symbol read again is its file as it stands now, however often it was read before: rewritten
// (even to the same size and an older time), replaced by a name in other letter case, or gone.
TEST(PictureExport, ASymbolReadAgainIsItsFileAsItIsNow) {
  EnsureApp();
  namespace fs = std::filesystem;
  // The two files have the same length, and both the file and folder times are set back (the
  // rewrite is two hours old). A size change or a fresh time therefore cannot be what marks the
  // file as changed.
  const QByteArray first = R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"/>)";
  const QByteArray second = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)";
  enum class Change { Rewritten, OtherCase, Removed };
  for (const Change change : {Change::Rewritten, Change::OtherCase, Change::Removed}) {
    SCOPED_TRACE(static_cast<int>(change));
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes, int hoursAgo) {
      QFile f(dir.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
      f.close();
      const fs::path path = dir.filePath(name).toStdString();
      fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
    };
    write(QStringLiteral("NOD.svg"), first, 3);
    // The folder's time is set back too, so adding or removing an entry shows no recent change
    // there.
    fs::last_write_time(dir.path().toStdString(),
                        fs::file_time_type::clock::now() - std::chrono::hours(3));
    // The metafile named by the kinds, served by the SVG of its name; read twice, as an import does.
    const QString request = dir.filePath(QStringLiteral("NOD.wmf"));
    // Both reads must give the first bytes.
    for (int i = 0; i < 2; ++i) {
      const canvas::PicturePtr p = LoadDrawablePicture(request);
      EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p->bytes.data()),
                           static_cast<qsizetype>(p->bytes.size())),
                first);
    }
    switch (change) {
      case Change::Rewritten:
        write(QStringLiteral("NOD.svg"), second, 2);
        break;
      case Change::OtherCase:
        ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("NOD.svg"))));
        // The request still names NOD.wmf; the expectation below is that the SVG is found under
        // its new letter case.
        write(QStringLiteral("nod.SVG"), second, 2);
        break;
      case Change::Removed:
        ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("NOD.svg"))));
        EXPECT_THROW(LoadDrawablePicture(request), canvas::CanvasError);
        // Skips the final read: there is nothing left to read.
        continue;
    }
    const canvas::PicturePtr p = LoadDrawablePicture(request);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p->bytes.data()),
                         static_cast<qsizetype>(p->bytes.size())),
              second);
  }
}

// Within a batch (an import), a symbol file checked once is taken as it is: a change made to it
// meanwhile shows once the batch has closed.
TEST(PictureExport, WithinABatchASymbolFileIsLookedAtOnce) {
  EnsureApp();
  namespace fs = std::filesystem;
  const QByteArray first = R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"/>)";
  const QByteArray second = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)";
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("BV.svg"));
  const auto write = [&](const QByteArray& bytes, int hoursAgo) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // Each write sets the file's time the given number of hours back and the folder's time three
    // hours back.
    fs::last_write_time(name.toStdString(),
                        fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
    fs::last_write_time(dir.path().toStdString(),
                        fs::file_time_type::clock::now() - std::chrono::hours(3));
  };
  const auto bytesOf = [](const canvas::PicturePtr& p) {
    return QByteArray(reinterpret_cast<const char*>(p->bytes.data()),
                      static_cast<qsizetype>(p->bytes.size()));
  };
  write(first, 3);
  const canvas::PicturePtr before = LoadDrawablePicture(name);
  {
    const PictureBatch outer;
    // Within the batch, the first look takes the picture already read, and the very same pointer
    // comes back.
    EXPECT_EQ(LoadDrawablePicture(name), before);  // checked once in the batch
    write(second, 2);
    const PictureBatch inner;
    // The rewrite and the nested batch change nothing: the file was already checked in the outer
    // batch.
    EXPECT_EQ(bytesOf(LoadDrawablePicture(name)), first);
  }
  // Both batches have closed, so the rewrite is seen.
  EXPECT_EQ(bytesOf(LoadDrawablePicture(name)), second);
  {
    // A new batch looks at the file again before trusting it.
    write(first, 1);
    const PictureBatch batch;
    EXPECT_EQ(bytesOf(LoadDrawablePicture(name)), first);
  }
}

}  // namespace
}  // namespace ombreval::canvasview
