// The plotting program: its window drawn offscreen on a page kept elsewhere, and the program
// itself on a missing page and on a page in another folder.
#include "curves/trevanil/TrevanilWindow.h"
#include "curves/CurvesTesting.h"

#include "canvasview/CanvasWidget.h"
#include "platform/grid/TestPrinting.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace ombreval::curves {
namespace {

using testing::kEssaiPage;

class TrevanilTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "trevanil_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pages")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("work")));
    pages = dir.filePath(QStringLiteral("pages"));
    work = dir.filePath(QStringLiteral("work"));
    page = Write(pages + QStringLiteral("/Trevanil.Mst"), kEssaiPage);
    // The page names "xy.crb"; the file beside it is written in capitals.
    Write(pages + QStringLiteral("/XY.CRB"),
          "'CRBX2'\r\n         0         0\r\n         6         4\r\n"
          "'crbx3'\r\n         0         0\r\n         8         3\r\n");
  }
  static QString Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  QTemporaryDir dir;
  QString pages;
  QString work;
  QString page;
  ui::ScriptedUserInterface ui;
};

TEST_F(TrevanilTest, WindowDrawsThePageOnItsInnerArea) {
  TrevanilWindow window(page, work, ui);
  window.resize(1000, 700);
  window.show();
  ASSERT_TRUE(window.Drawn());
  EXPECT_TRUE(ui.boxes().empty());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Essai"));
  EXPECT_TRUE(QFile::exists(work + QStringLiteral("/P1.TMP")));
  EXPECT_TRUE(QFile::exists(work + QStringLiteral("/P1.ctl")));
  EXPECT_FALSE(QFile::exists(pages + QStringLiteral("/P1.TMP")));
  int curves = 0;
  for (const auto& [h, o] : window.Model().Objects()) {
    if (o.type == canvas::ObjectType::Polyline) ++curves;
  }
  EXPECT_EQ(curves, 2);
  // The sheet fills the canvas: the page area is the canvas's inner size.
  const QSize inner = window.Canvas().viewport()->size();
  EXPECT_EQ(window.Model().Page().area, (canvas::Rect{0, 0, inner.width(), inner.height()}));

  // F3 then a dragged frame zooms on it; F4 shows the whole page again.
  const double wholeScale = window.Canvas().View().PixelsPerUnitX();
  QTest::keyClick(&window.Canvas(), Qt::Key_F3);
  EXPECT_EQ(window.Model().Tool(), canvasview::kToolZoomFrame);
  QWidget* viewport = window.Canvas().viewport();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseMove(viewport, QPoint(200, 170));
  QTest::mouseMove(viewport, QPoint(300, 240));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(300, 240));
  EXPECT_GT(window.Canvas().View().PixelsPerUnitX(), 3 * wholeScale);
  EXPECT_EQ(window.Model().Tool(), canvasview::kToolNone);
  QTest::keyClick(&window.Canvas(), Qt::Key_F4);
  EXPECT_DOUBLE_EQ(window.Canvas().View().PixelsPerUnitX(), wholeScale);
  EXPECT_EQ(window.Model().Tool(), canvasview::kToolNone);
  EXPECT_EQ(window.Canvas().View().Settings().fitMode, canvasview::kFitWhole);
}

// The page and record files are the window's own: they go with it, and nothing else of the
// folder does.
TEST_F(TrevanilTest, ClosingTheWindowDeletesThePageFilesItWrote) {
  const QString users = Write(work + QStringLiteral("/P9.TMP"), "x");
  {
    TrevanilWindow window(page, work, ui);
    window.show();
    ASSERT_TRUE(window.Drawn());
    ASSERT_TRUE(QFile::exists(work + QStringLiteral("/P1.TMP")));
  }
  EXPECT_FALSE(QFile::exists(work + QStringLiteral("/P1.TMP")));
  EXPECT_FALSE(QFile::exists(work + QStringLiteral("/P1.ctl")));
  EXPECT_TRUE(QFile::exists(users));
  EXPECT_TRUE(QFile::exists(page));
}

// Damaged pages drawn by the window as the program draws them: a frame or curve value that is
// no number, a quote never closed, a curve its file does not hold. The box names the line of the
// page, once, then why and the line's text; a damaged statement draws nothing, a missing curve
// leaves the others drawn.
TEST_F(TrevanilTest, ADamagedPageSaysWhichLineAndWhy) {
  const QStringList sound = QString::fromLatin1(kEssaiPage).split(QStringLiteral("\r\n"));
  struct Case {
    const char* what;
    int line;         // of the page, from 1, replaced by
    QString text;
    int number;       // of the failure; 0: no box
    QString why;      // before the line's text
    int curves;       // drawn
  };
  const Case cases[] = {
      {"frame edges no numbers", 2, " Cadre a b c d \"Essai\" 6 1 0 6 0 65535", 13,
       "Champ 1 (\"a\") non numérique", 0},
      {"a frame edge nan", 2, " Cadre 2 nan 2 20 \"Essai\" 6 1 0 6 0 65535", 13,
       "Champ 2 (\"nan\") non numérique", 0},
      {"a scale limit inf", 3, "Echelle \"F\" 0 inf 0 8 .5 .5 2 2", 13,
       "Champ 3 (\"inf\") non numérique", 0},
      {"a curve colour no number", 5, "Plotxy 1 \"xy.crb\" \"CrbX2\" \"\" 0 2 rouge", 13,
       "Champ 7 (\"rouge\") non numérique", 0},
      {"a curve kind nan", 6, "Plotxy nan \"xy.crb\" \"CrbX3\"", 13,
       "Champ 1 (\"nan\") non numérique", 0},
      {"the frame title's quote never closed", 2, " Cadre 2 28 2 20 \"Essai 6 1 0 6 0 65535", 13,
       "Guillemet non fermé", 0},
      {"a curve name's quote never closed", 5, "Plotxy 1 \"xy.crb\" \"CrbX2 0 2 16711680", 13,
       "Guillemet non fermé", 0},
      {"a curve its file does not hold", 5, "Plotxy 1 \"xy.crb\" \"CrbX9\" \"\" 0 2 16711680", 53,
       "Courbe \"CrbX9\" absente du fichier " + pages + "/xy.crb", 1},
      {"the quick viewer's comment, its font written Arial\"0", 8,
       " COMMENT 4  3 1.5  0. \" Vendrane, fichier crb\" Arial\"0 0\r\nENDPAGE", 0, QString(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList lines = sound;
    lines[c.line - 1] = c.text;
    Write(page, lines.join(QStringLiteral("\r\n")).toUtf8());
    ui.clear();
    TrevanilWindow window(page, work, ui);
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(window.Drawn());
    QStringList boxes;
    for (const auto& shown : ui.boxes()) {
      boxes << shown.text;
      EXPECT_EQ(shown.title, QStringLiteral("Traçage de courbe"));
    }
    const QString box = QStringLiteral("Page de courbes, ligne %1 : %2 : %3")
                            .arg(c.line)
                            .arg(c.why, c.text.trimmed());
    EXPECT_EQ(boxes, c.number == 0 ? QStringList() : QStringList{box});
    int curves = 0;
    for (const auto& [h, o] : window.Model().Objects()) {
      if (o.type == canvas::ObjectType::Polyline) ++curves;
    }
    EXPECT_EQ(curves, c.curves);
  }
}

TEST_F(TrevanilTest, CaptionIsThePageTitleElseTheFileName) {
  EXPECT_EQ(TrevanilCaption(page), QStringLiteral("Essai"));
  const QString bare = Write(pages + QStringLiteral("/Sans.Mst"), "PAGE A4H\r\nENDPAGE\r\n");
  EXPECT_EQ(TrevanilCaption(bare), QStringLiteral("Sans.Mst"));
}

TEST_F(TrevanilTest, ProgramWritesItsFilesInItsCurrentFolder) {
  QProcess program;
  program.setWorkingDirectory(work);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(TREVANIL_EXE), {page});
  ASSERT_TRUE(program.waitForStarted());
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(work + QStringLiteral("/P1.ctl")) && clock.elapsed() < 20000) {
    program.waitForFinished(100);
  }
  EXPECT_TRUE(QFile::exists(work + QStringLiteral("/P1.TMP")));
  EXPECT_TRUE(QFile::exists(work + QStringLiteral("/P1.ctl")));
  EXPECT_EQ(program.state(), QProcess::Running) << "the window stays until it is closed";
  // Ended as a session's end ends it: its work folder goes with it.
  program.terminate();
  program.waitForFinished();

  QProcess missing;
  missing.setWorkingDirectory(work);
  missing.setProcessEnvironment(env);
  const QString absent = pages + QStringLiteral("/absent.Mst");
  missing.start(QStringLiteral(TREVANIL_EXE), {absent});
  ASSERT_TRUE(missing.waitForFinished(20000));
  EXPECT_EQ(missing.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(missing.readAllStandardError())
                  .contains(QStringLiteral("fichier non trouvé : ") + absent));
}

TEST_F(TrevanilTest, ProgramTakesItsGlyphsFromTheSymbolsFolderOfTheSettingsBesideIt) {
  // The program in a folder of its own, with the front end's settings naming the symbols folder
  // "Glyphes" there, whose frame glyph cannot be read: the program says so, naming the file.
  const QString programFolder = dir.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin/Glyphes")));
  const QString program = programFolder + QStringLiteral("/trevanil");
  ASSERT_TRUE(QFile::copy(QStringLiteral(TREVANIL_EXE), program));
  QFile(program).setPermissions(QFile::permissions(program) | QFileDevice::ExeOwner);
  Write(programFolder + QStringLiteral("/ombreval.ini"),
        QStringLiteral("[Paramètres]\r\nRépertoire des symboles=Glyphes\r\n").toUtf8());
  const QString glyph = programFolder + QStringLiteral("/Glyphes/Cadre.wmf");
  Write(glyph, QByteArray("\xd7\xcd\xc6\x9a", 4));
  QProcess trevanil;
  trevanil.setWorkingDirectory(work);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  trevanil.setProcessEnvironment(env);
  trevanil.start(program, {page});
  ASSERT_TRUE(trevanil.waitForStarted());
  const QString message = QStringLiteral("Impossible de charger l'image ") + glyph;
  QString errors;
  QElapsedTimer clock;
  clock.start();
  while (!errors.contains(message) && clock.elapsed() < 20000) {
    trevanil.waitForReadyRead(100);
    errors += QString::fromUtf8(trevanil.readAllStandardError());
  }
  EXPECT_TRUE(errors.contains(message)) << errors.toStdString();
  trevanil.terminate();
  trevanil.waitForFinished();
}

}  // namespace
}  // namespace ombreval::curves
