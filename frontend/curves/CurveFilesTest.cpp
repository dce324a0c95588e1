// The curve-file readers on small files written byte for byte, on the routing engine's saved
// hydrographs and on a runoff engine's ".hys" with a base discharge.
#include "curves/CurveFiles.h"

#include "platform/process/ProcessRunner.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/grid/TestPrinting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace ombreval::curves {
namespace {

// Each test gets a fresh temporary folder and a scripted user interface, whose recorded boxes
// (`boxes()`, `recorded`) show what a reader displayed.
class CurveFilesTest : public ::testing::Test {
 protected:
  // The file is opened without QIODevice::Text, so the bytes are written exactly as given and each
  // case's CR, LF and CR LF ends reach the reader unchanged. A failed open is a non-fatal failure,
  // and the path is still returned.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QTemporaryDir dir;
  ui::ScriptedUserInterface ui;
};

// Two curves whose lines end every way; Q2's last line has no end.
const char* const kTwoCurves[] = {
    "'Q1'\r\n     0.000     1.000     0.500\r\n    10.000     2.000\r\n'  q2  '\n"
    "     1.000     3.000\n\n     2.000     4.000",
    "'Q1'\r     0.000     1.000     0.500\r    10.000     2.000\r'  q2  '\r"
    "     1.000     3.000\r\r     2.000     4.000",
};

// The file is written as Courbes.CRB but read through courbes.crb, so the file is also expected to
// be found under a path in another case. The header '  q2  ' is expected to match Q2, so blanks
// inside the apostrophes don't count.
TEST_F(CurveFilesTest, ReadsNamedCurvesWhateverTheLineEndsAndTheCase) {
  for (const char* text : kTwoCurves) {
    const QString path = Write(QStringLiteral("Courbes.CRB"), text);
    std::vector<double> x, y;
    std::int32_t n = -1;
    std::int16_t status = -1;
    ReadCrbXY(ui, dir.filePath(QStringLiteral("courbes.crb")), QStringLiteral("q1"), x, y, n,
              status);
    EXPECT_EQ(status, kCurveFound);
    ASSERT_EQ(n, 2);
    // The base 0.5 of the first data line raises both points.
    EXPECT_EQ(x, (std::vector<double>{0.0, 0.0, 10.0}));
    EXPECT_EQ(y, (std::vector<double>{0.0, 1.5, 2.5}));

    // The same vectors are reused because ReadCrbXY resets them first. Q2's first data line has no
    // third field, so its base reads 0 and its Y values stay 3 and 4.
    ReadCrbXY(ui, path, QStringLiteral("Q2"), x, y, n, status);
    EXPECT_EQ(status, kCurveFound);
    ASSERT_EQ(n, 2) << "blank line skipped, last line without end read";
    EXPECT_EQ(y, (std::vector<double>{0.0, 3.0, 4.0}));
  }
  // Both files open and both curves exist, so no box is shown.
  EXPECT_TRUE(ui.recorded.empty());
}

TEST_F(CurveFilesTest, HeaderAfterHeaderMissingCurveAndMissingFile) {
  // 'A' is followed at once by 'B', so A is a curve without data lines. It is found with n 0, and
  // x, which held three 7s, is reset to the single element 0.
  const QString path = Write(QStringLiteral("h.crb"), "'A'\r\n'B'\r\n 1 2\r\n");
  std::vector<double> x{7, 7, 7}, y;
  std::int32_t n = 9;
  std::int16_t status = 9;
  ReadCrbXY(ui, path, QStringLiteral("a"), x, y, n, status);
  EXPECT_EQ(status, kCurveFound);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(x, std::vector<double>{0.0});

  // C has no header, so status becomes 2 while n keeps 9; pointCount is written only for a found
  // curve.
  n = 9;
  ReadCrbXY(ui, path, QStringLiteral("C"), x, y, n, status);
  EXPECT_EQ(status, kCurveNotFound);
  EXPECT_EQ(n, 9);

  // A missing file leaves status as it was and shows one box: the file's name followed by the
  // advice to save and quit.
  status = 9;
  const QString missing = dir.filePath(QStringLiteral("absent.crb"));
  ReadCrbXY(ui, missing, QStringLiteral("A"), x, y, n, status);
  EXPECT_EQ(status, 9);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Fichier ") + missing +
                                    QStringLiteral(" introuvable!\nEnregistrer les données et "
                                                   "Quitter le programme!"));
  // CrbMinMax shows the same box without the advice. It returns before setting its starting
  // values, so the four values keep 1, 2, 3 and 4.
  double a = 1, b = 2, c = 3, d = 4;
  CrbMinMax(ui, missing, a, b, c, d);
  EXPECT_EQ(ui.boxes()[1].text, QStringLiteral("Fichier ") + missing + QStringLiteral(" introuvable!"));
  EXPECT_EQ((std::vector<double>{a, b, c, d}), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(CurveFilesTest, ExtentSkipsBlankLinesAndAddsEachCurvesBase) {
  struct Case {
    const char* text;
    double xMin, xMax, yMin, yMax;
  } cases[] = {
      {"'A'\r\n'B'\r\n     5.000     7.000\r\n", 5, 5, 7, 7},
      {"'A'\r\n'B'\r\n", 999999999.0, -9999999999.0, 999999999.0, -9999999999.0},
      {"'A'\r\n     1.000     1.000\r\n\r\n     3.000     2.000\r\n", 1, 3, 1, 2},
      // Each curve's own base: 0.5 for A, none for B.
      {"'A'\r\n     1.000     1.000     0.500\r\n     2.000     4.000\r\n'B'\n         3         1\n", 1, 3, 1.0,
       4.5},
  };
  // In the last case, A's base 0.5 gives Y 1.5 and 4.5. The header B resets the base to 0, and B's
  // point gives Y 1, so yMin 1 comes from B and yMax 4.5 from A. The case with headers only keeps
  // the starting values.
  for (const Case& c : cases) {
    const QString path = Write(QStringLiteral("e.crb"), c.text);
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    CrbMinMax(ui, path, xMin, xMax, yMin, yMax);
    EXPECT_EQ((std::vector<double>{xMin, xMax, yMin, yMax}),
              (std::vector<double>{c.xMin, c.xMax, c.yMin, c.yMax}))
        << c.text;
  }
}

TEST_F(CurveFilesTest, ThreeAndFourValueReadersKeepTheSizeOfZ) {
  const QString path = Write(
      QStringLiteral("z.crb"),
      "'S'\r\n 1 2 3 4\r\n" "         1         2         3         4\r\n"
      "         5         6         7         8\r\n         9        10        11        12\r\n"
      "        13        14        15        16\r\n");
  // x arrives with 5 elements, so no buffer is sized. y grows point by point, both are cut to
  // 0..5, and z keeps its 3 elements. z[1] is the empty third field of ' 1 2 3 4', z[2] is 3, and
  // points 3 to 5 keep no Z.
  std::vector<double> x(5, 0.0), y, z(3, 0.0);
  std::int32_t n = 0;
  std::int16_t status = 0;
  ReadCrbXYZ(ui, path, QStringLiteral("s"), x, y, z, n, status);
  // The first data line " 1 2 3 4" is one field "1234" once its blanks go.
  ASSERT_EQ(n, 5);
  EXPECT_EQ(x.size(), 6u);
  EXPECT_EQ(x[1], 1234.0);
  EXPECT_EQ(y[2], 2.0);
  EXPECT_EQ(z, (std::vector<double>{0, 0, 3}));

  std::vector<double> x4, y4, z4, t4;
  // All four vectors arrive empty, so each is sized 0..100 first. X and Y are then cut to 0..5, Z
  // and T keep 101 elements, and t4[5] is the fourth field of the fifth point.
  ReadCrbXYZT(ui, path, QStringLiteral("S"), x4, y4, z4, t4, n, status, 100);
  EXPECT_EQ(z4.size(), 101u);
  EXPECT_EQ(t4[5], 16.0);
  EXPECT_EQ(y4[5], 14.0) << "no base value";
}

TEST_F(CurveFilesTest, FieldsReadLeniently) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"", 0}, {"   abc", 0}, {" 1 000.5", 1000.5}, {"1.5E+03xyz", 1500},
               {"-.25", -0.25}, {"12,5", 12}};
  // One leniency rule per case: an empty or non-numeric text reads 0; inner blanks go, so ' 1
  // 000.5' is 1000.5; the number stops at the first character that can't continue it, such as
  // 'xyz', or the comma of '12,5', leaving 12.
  for (const auto& c : cases) EXPECT_EQ(LenientNumber(QString::fromLatin1(c.text)), c.value) << c.text;
  // Field 3 is columns 21-30, which here hold only '   3'. A line ending before field 2 reads 0
  // for that field.
  EXPECT_EQ(CurveField(QStringLiteral("         1         2   3"), 3), 3.0);
  EXPECT_EQ(CurveField(QStringLiteral("         1"), 2), 0.0);
  // The name is the text between the first two apostrophes, trimmed, and what follows is ignored.
  // A header without a closing apostrophe gives the rest of the line.
  EXPECT_EQ(CurveHeaderName(QStringLiteral("  ' EX_NORD   ' comment")), QStringLiteral("EX_NORD"));
  EXPECT_EQ(CurveHeaderName(QStringLiteral("'open")), QStringLiteral("open"));
}

// The routing engine's saved hydrographs of every sample read whole, first and last points kept.
TEST_F(CurveFilesTest, ReadsTheEnginesSavedHydrographs) {
  // Every .deb file of every sample folder under the build's CHAIN_EXPECTED_DIR is read.
  const QDir expected(QStringLiteral(CHAIN_EXPECTED_DIR));
  int files = 0;
  for (const QString& sample : expected.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QDir folder(expected.filePath(sample));
    for (const QString& name : folder.entryList({QStringLiteral("*.deb")}, QDir::Files)) {
      ++files;
      const QString path = folder.filePath(name);
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const QList<QByteArray> lines = f.readAll().split('\n');
      QString curve;
      int points = 0;
      double firstY = 0;
      bool firstSeen = false;
      // This counts the first curve independently: lines are split at LF with CR removed, data
      // lines run until the next header, and the first Y is taken from columns 11-20 with no base
      // added.
      for (const QByteArray& raw : lines) {
        const QString line = QString::fromLatin1(raw).remove(u'\r');
        if (line.contains(u'\'')) {
          if (!curve.isEmpty()) break;
          curve = CurveHeaderName(line);
        } else if (!curve.isEmpty() && !line.trimmed().isEmpty()) {
          if (!firstSeen) firstY = line.mid(10, 10).trimmed().toDouble();
          firstSeen = true;
          ++points;
        }
      }
      std::vector<double> x, y;
      std::int32_t n = 0;
      std::int16_t status = 9;
      // The name is lowered so that the case-insensitive match is also exercised on real files.
      ReadCrbXY(ui, path, curve.toLower(), x, y, n, status);
      EXPECT_EQ(status, kCurveFound) << name.toStdString();
      EXPECT_EQ(n, points) << name.toStdString();
      // Comparing with the raw Y expects each file's first point to carry a zero or empty third
      // field, so that no base is added.
      EXPECT_DOUBLE_EQ(y[1], firstY);
      double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
      // The extent covers every curve of the file, not only the one read above.
      CrbMinMax(ui, path, xMin, xMax, yMin, yMax);
      EXPECT_EQ(xMin, 0.0);
      EXPECT_GT(xMax, 100.0);
      EXPECT_GT(yMax, yMin);
    }
  }
  // At least four files are required, so the loops cannot pass by finding none.
  EXPECT_GE(files, 4);
  EXPECT_TRUE(ui.recorded.empty());
}

// The runoff engine keeps an outlet's base discharge in the third field of its first point:
// EX_ECOLE of the Tilleuls samples has 0.005 m3/s, which raises every point of its hydrograph.
TEST_F(CurveFilesTest, HydrographBaseRaisesEveryPoint) {
  namespace fs = std::filesystem;
  // The sample folder is copied into the temporary folder, and the .hys that the runoff engine
  // writes is then looked for in that copy.
  const fs::path run = fs::path(dir.path().toStdString()) / "run";
  fs::copy(fs::path(EXAMPLES_DIR) / "montana-storm", run, fs::copy_options::recursive);
  const auto result = platform::RunAndWait({RUXENTA_EXE, {}, run.string()});
  ASSERT_TRUE(result.started);
  const QString hys = QString::fromStdString((run / "Decennale_Tilleuls.hys").string());
  ASSERT_TRUE(QFile::exists(hys));

  QFile f(hys);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  std::vector<double> raw;
  bool inCurve = false;
  // EX_ECOLE's raw Y values are taken from columns 11-20 of each data line up to the next header,
  // without any base.
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.contains('\'')) {
      if (inCurve) break;
      inCurve = line.contains("EX_ECOLE");
    } else if (inCurve && !line.trimmed().isEmpty()) {
      raw.push_back(line.mid(10, 10).trimmed().toDouble());
    }
  }
  ASSERT_GT(raw.size(), 10u);
  std::vector<double> x, y;
  std::int32_t n = 0;
  std::int16_t status = 9;
  // The file is named in upper case and the curve in lower case, so both lookups are expected to
  // ignore case.
  ReadCrbXY(ui, QString::fromStdString((run / "DECENNALE_TILLEULS.HYS").string()),
            QStringLiteral("ex_ecole"), x, y, n, status);
  ASSERT_EQ(status, kCurveFound);
  ASSERT_EQ(static_cast<std::size_t>(n), raw.size());
  // Each point should equal its raw Y plus the first line's base 0.005, within 1e-12.
  for (std::size_t i = 0; i < raw.size(); ++i) EXPECT_NEAR(y[i + 1], raw[i] + 0.005, 1e-12);
}

}  // namespace
}  // namespace ombreval::curves
