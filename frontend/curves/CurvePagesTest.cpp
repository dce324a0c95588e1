// Curve files written from point tags and grids, the generated page, the automatic scale, the
// scale statements rewritten, and the quick viewer's page: bytes and lines as written.
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "curves/CurveFiles.h"
#include "curves/CurveWriting.h"
#include "curves/PageGenerator.h"
#include "curves/PageWriting.h"
#include "platform/grid/GridModel.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/grid/TestPrinting.h"

#include <gtest/gtest.h>

namespace ombreval::curves {
namespace {

// A ProgramContext is built on the same scripted interface. The generators read its
// handOver.pageTitle and currentAction, which the tests set.
class CurvePagesTest : public ::testing::Test {
 protected:
  // A file that can't be opened reads '<missing>'. An expected empty file, such as the emptied
  // page, therefore fails when the file is absent instead of matching.
  QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Lines are split at CR LF only, so a page ending with one CR LF gives a last empty element, and
  // one ending with two gives two.
  QStringList Lines(const QString& path) {
    return QString::fromLatin1(Bytes(path)).split(QStringLiteral("\r\n"));
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // A grid of columns given as texts, row by row.
  static grid::GridModel Grid(const std::vector<QStringList>& rows) {
    // The column count comes from the first row, and cells are set with 1-based column and row
    // numbers.
    grid::GridModel g(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      for (int c = 0; c < rows[static_cast<std::size_t>(r)].size(); ++c) {
        g.SetText(c + 1, r + 1, rows[static_cast<std::size_t>(r)][c]);
      }
    }
    return g;
  }
  QTemporaryDir dir;
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
};

TEST_F(CurvePagesTest, TagsToFileAndBack) {
  canvas::Canvas canvas;
  const canvas::Handle h = canvas.AddPrimitive(canvas::ObjectType::Rectangle, {0, 0, 10, 10});
  // No NbPt: points 1 to 100 whose X is filled; point 2 has no X and is left out.
  canvas.SetTag("X1", "0.5");
  canvas.SetTag("Y1", "-0.5");
  canvas.SetTag("Y2", "7");
  canvas.SetTag("X3", " 12.5 ");
  canvas.SetTag("X100", "2");
  canvas.SetTag("Y100", "3");
  // Each field is 10 characters wide. X3's ' 12.5 ' is read as 12.5 and its absent Y is written
  // 0.000, X100 still falls within the range, and -0.5 is written '-.500' without a leading zero.
  const QString file = dir.filePath(QStringLiteral("tmp.crb"));
  ASSERT_TRUE(XYTags2CrbxFile(ui, canvas, h, file, QStringLiteral("CrbX")));
  EXPECT_EQ(Bytes(file), QByteArray("'CrbX'\r\n     0.500     -.500\r\n    12.500     0.000\r\n"
                                    "     2.000     3.000\r\n"));
  // Back, with a base value of 0.5 in columns 21-30 of the first point line.
  Write(QStringLiteral("b.crb"), "'crbx'\r\n     1.000     2.000     0.500\r\n     2.000     4.000\r\n"
                                 "'Other'\r\n     9.000     9.000\r\n");
  // X5 is set before two points are read back, to show that tags past the new count are kept, not
  // cleared.
  canvas.SetCurrentObject(h);
  canvas.SetTag("X5", "keep");
  // The header 'crbx' matches CrbX in another case. Y1 is 2 plus the base 0.5 and Y2 is 4 plus
  // 0.5, each written right-aligned in 10 characters.
  EXPECT_EQ(CrbxFile2TagsXY(ui, canvas, h, dir.filePath(QStringLiteral("b.crb")),
                            QStringLiteral("CrbX")),
            2);
  EXPECT_EQ(canvas.Tag("NbPt"), "2");
  EXPECT_EQ(canvas.Tag("Y1"), "     2.500");
  EXPECT_EQ(canvas.Tag("Y2"), "     4.500");
  EXPECT_EQ(canvas.Tag("X5"), "keep");
  EXPECT_FALSE(canvas.HasTag("Id")) << "the transfer writes no Id";
  // A curve missing from the file gives 0 and sets NbPt to 0.
  EXPECT_EQ(CrbxFile2TagsXY(ui, canvas, h, dir.filePath(QStringLiteral("b.crb")),
                            QStringLiteral("absent")),
            0);
  EXPECT_EQ(canvas.Tag("NbPt"), "0");
}

TEST_F(CurvePagesTest, GridLoaderReadsLinesAsTheCurveReaders) {
  // A name in another case and blanks, a field with a blank inside it, a base value, a blank line.
  const QString file = Write(QStringLiteral("g.crb"),
                             "'Other'\r\n     9.000     9.000\r\n  ' crbx '\r\n  1 2.500     1.000     0.500\r\n"
                             "\r\n     3.000    -2.000\r\n'Next'\r\n     7.000     7.000\r\n");
  std::vector<double> x, y;
  std::int32_t n = 0;
  std::int16_t status = 0;
  // ReadCrbXY gives the reference values, which the grid loader must reproduce in its two columns.
  ReadCrbXY(ui, file, QStringLiteral("CrbX"), x, y, n, status);
  ASSERT_EQ(n, 2);
  // The grid starts with no rows, so the loader is expected to supply the two it fills.
  grid::GridModel g(2, 0);
  int count = 0;
  ASSERT_EQ(core::SS_LoadCrbXY(g, file, QStringLiteral("CrbX"), count), 2);
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(g.Text(1, r).toDouble(), x[static_cast<std::size_t>(r)]) << r;
    EXPECT_EQ(g.Text(2, r).toDouble(), y[static_cast<std::size_t>(r)]) << r;
  }
  // The field '  1 2.500' loses its blanks and reads 12.5. The second Y is -2 plus the first
  // line's base 0.5, shown as -1.5.
  EXPECT_EQ(g.Text(1, 1), QStringLiteral("12.5"));
  EXPECT_EQ(g.Text(2, 2), QStringLiteral("-1.5"));
}

TEST_F(CurvePagesTest, ValuesTooWideTakeFewerDecimalsOrAreRefused) {
  struct Case {
    double value;
    const char* text;
    bool fits;
  // A tie goes where a cell and the element file put it (network::FixedText): -1234567.25 is
  // -1234567.2.
  } cases[] = {{999999.999, "999999.999", true}, {-99999.999, "-99999.999", true},
               {1234567.5, "1234567.50", true},  {-1234567.25, "-1234567.2", true},
               {123456789.0, "123456789.", true}, {12345678901.0, "", false}};
  for (const Case& c : cases) {
    QString text;
    EXPECT_EQ(CurveValueText(c.value, text), c.fits) << c.value;
    if (c.fits) {
      EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.value;
    }
  }
  // A refused file is not written: the old one stays whole.
  const QString file = Write(QStringLiteral("old.crb"), "'A'\r\n     1.000     1.000\r\n");
  // One refused point refuses the whole file: the call returns false, bad is that point's number,
  // 2, and the old bytes stay.
  int bad = 0;
  EXPECT_FALSE(WriteCurveFile(file, {{QStringLiteral("A"), 2, {{1, 1, 0, 0}, {2, 12345678901.0, 0, 0}}}}, bad));
  EXPECT_EQ(bad, 2);
  EXPECT_EQ(Bytes(file), QByteArray("'A'\r\n     1.000     1.000\r\n"));
}

// In 'Up', X repeats 1 before rising and is still expected to count as increasing, so equal
// successive values pass. A single-point curve passes too, and names are matched without regard to
// case.
TEST_F(CurvePagesTest, IncreasingTests) {
  const QString file = Write(QStringLiteral("c.crb"),
                             "'Up'\r\n     1.000     1.000\r\n     1.000     2.000\r\n     2.000     2.000\r\n"
                             "'Down'\r\n     2.000     3.000\r\n     1.000     1.000\r\n'One'\r\n     5.000     1.000\r\n");
  EXPECT_TRUE(XestCroissant(ui, file, QStringLiteral("up")));
  EXPECT_TRUE(YestCroissant(ui, file, QStringLiteral("up")));
  EXPECT_FALSE(XestCroissant(ui, file, QStringLiteral("Down")));
  EXPECT_FALSE(YestCroissant(ui, file, QStringLiteral("Down")));
  EXPECT_TRUE(XestCroissant(ui, file, QStringLiteral("One")));
}

// The first grid column is X, and each further column becomes a curve named after the given name
// and its column number (CrbX2, CrbX3).
TEST_F(CurvePagesTest, GeneratorWritesCurvesAndPage) {
  ctx.handOver.pageTitle = QStringLiteral("Essai");
  grid::GridModel g = Grid({{"0", "1", "0.5"}, {"10", "3", "1.5"}, {"20", "2", "4.5"}});
  const QString mst = dir.filePath(QStringLiteral("xy.mst"));
  QString crb = QStringLiteral("xy.crb");
  // The curve file, given as a bare name, is placed beside the page and its full path is returned
  // through crb, while the Plotxy lines keep the bare name.
  EXPECT_EQ(SS2Mst(ctx, g, mst, crb, QStringLiteral("CrbX")), mst);
  EXPECT_EQ(crb, dir.filePath(QStringLiteral("xy.crb")));
  EXPECT_EQ(Bytes(crb), QByteArray("'CrbX2'\r\n     0.000     1.000\r\n    10.000     3.000\r\n"
                                   "    20.000     2.000\r\n'CrbX3'\r\n     0.000     0.500\r\n"
                                   "    10.000     1.500\r\n    20.000     4.500\r\n"));
  EXPECT_EQ(Lines(mst),
            (QStringList{"PAGE  \"A4\"  \"H\"  \"Essai\"",
                         " Cadre  2  28  2  20  \"Essai\"  6 1 0 6 0 65535",
                         "    Echelle \"F\"  0  20  0  4.5  .5  .1 2 2 \"\"  \"\"  \"V\" 5 "
                         "\"#######0.0\" \"#######0.0\"",
                         "    Grille 2 2 2 1 0",
                         "    Plotxy 1 \"xy.crb\" \"CrbX2\" \"\" 0 2 16711680",
                         "    Plotxy 1 \"xy.crb\" \"CrbX3\" \"\" 0 2 65280",
                         " EndCadre", "ENDPAGE", "", ""}));
}

TEST_F(CurvePagesTest, GeneratorSectionPluvioAndSingleColumn) {
  const QString mst = dir.filePath(QStringLiteral("xy.mst"));
  {
    ctx.currentAction = QStringLiteral("SEC");
    // With the action SEC, each row (width, height) gives two mirrored points at plus and minus
    // half the width. Rows (2, 0) and (4, 1) give -1 and -2 on one side, then 2 and 1 on the other
    // side in reverse order.
    grid::GridModel g = Grid({{"2", "0"}, {"4", "1"}});
    QString crb = QStringLiteral("xy.crb");
    ASSERT_EQ(SS2Mst(ctx, g, mst, crb, QStringLiteral("S1")), mst);
    EXPECT_EQ(Bytes(crb), QByteArray("'S12'\r\n    -1.000     0.000\r\n    -2.000     1.000\r\n"
                                     "     2.000     1.000\r\n     1.000     0.000\r\n"));
    EXPECT_TRUE(Lines(mst)[2].startsWith(QStringLiteral("    Echelle \"F\" -2.2  2.2 -.2  4.2 ")))
        << Lines(mst)[2].toStdString();
    ctx.currentAction.clear();
  }
  {
    grid::GridModel g = Grid({{"0", "9"}, {"5", "1"}, {"10", "2"}});
    QString crb = QStringLiteral("xy.crb");
    // For the name Pluvio, the first row (0, 9) is not written.
    ASSERT_EQ(SS2Mst(ctx, g, mst, crb, QStringLiteral("Pluvio")), mst);
    EXPECT_EQ(Bytes(crb), QByteArray("'Pluvio2'\r\n     5.000     1.000\r\n    10.000     2.000\r\n"));
  }
  {
    // A single column holds no curve, so the generator returns an empty path and leaves the page
    // file empty but present; an absent file would read '<missing>' in Bytes.
    grid::GridModel g = Grid({{"0"}, {"5"}});
    QString crb = QStringLiteral("xy.crb");
    EXPECT_EQ(SS2Mst(ctx, g, mst, crb, QStringLiteral("CrbX")), QString());
    EXPECT_EQ(Bytes(mst), QByteArray()) << "the page is emptied";
  }
  // Column 8 and beyond are not drawn white.
  EXPECT_EQ(CurveColourOfColumn(7), 65535);
  EXPECT_NE(CurveColourOfColumn(8), 16777215);
  EXPECT_NE(CurveColourOfColumn(9), 16777215);
}

// In these cases the X limits equal the data's first and last X, while the Y limits are widened
// beyond the data.
TEST_F(CurvePagesTest, AutomaticScale) {
  struct Case {
    const char* name;
    QByteArray file;
    double xMin, xMax, yMin, yMax;
  } cases[] = {
      {"0-120 by 0.2-3.4", "'A'\r\n     0.000     0.200\r\n   120.000     3.400\r\n", 0, 120, -3, 7},
      {"all 0.01", "'A'\r\n     0.000     0.010\r\n    60.000     0.010\r\n", 0, 60, 0, 0.5},
      // Limits that, rounded to the nearest whole number, would cut the curve.
      {"peak 1.145", "'A'\r\n     0.000     0.000\r\n    60.000     1.145\r\n   120.000     0.000\r\n",
       0, 120, 0, 2},
      {"peak 2.2", "'A'\r\n     0.000     0.000\r\n    60.000     2.200\r\n   120.000     0.000\r\n",
       0, 120, 0, 3},
      {"102.95-103.35", "'A'\r\n     0.000   102.950\r\n   120.000   103.350\r\n", 0, 120, 102, 104},
  };
  for (const Case& c : cases) {
    AutoScale s;
    ASSERT_TRUE(MstAutoScale(ui, Write(QStringLiteral("a.crb"), c.file), s)) << c.name;
    EXPECT_EQ(s.xMin, c.xMin) << c.name;
    EXPECT_EQ(s.xMax, c.xMax) << c.name;
    EXPECT_EQ(s.yMin, c.yMin) << c.name;
    EXPECT_EQ(s.yMax, c.yMax) << c.name;
  }
  // A file with a header and no data line is refused, with one box titled 'Controle de cohérence'.
  AutoScale s;
  EXPECT_FALSE(MstAutoScale(ui, Write(QStringLiteral("e.crb"), "'A'\r\n"), s));
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Controle de cohérence"));
  EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Anomalie dans le fichier de courbes à restituer \r")));
}

// For the montana-storm sample's routed hydrograph, both steps and the two-decimal Y format are
// checked, as well as the limits.
TEST_F(CurvePagesTest, AutomaticScaleOfTheRoutedHydrograph) {
  AutoScale s;
  ASSERT_TRUE(MstAutoScale(
      ui, QStringLiteral(CHAIN_EXPECTED_DIR "/montana-storm/Decennale_Tilleuls.deb"), s));
  EXPECT_EQ(s.xMin, 0);
  EXPECT_EQ(s.xMax, 300);
  EXPECT_EQ(s.xStep, 10);
  EXPECT_EQ(s.yMin, 0);
  EXPECT_EQ(s.yMax, 1);
  EXPECT_EQ(s.yStep, 0.05);
  EXPECT_EQ(s.yFormat, QStringLiteral("######0.00"));
}

// The page has two frames: the first uses Echelle and Grille, the second the short upper-case ECH
// and GRI.
TEST_F(CurvePagesTest, ScaleStatementsRewrittenInEveryFrame) {
  const QString page = Write(
      QStringLiteral("Trevanil.Mst"),
      "PAGE  \"A4\"  \"H\"  \"Essai\"\r\n Cadre  2  28  2  20  \"Essai\"  6 1 0 6 0 65535\r\n"
      "    Echelle \"F\"  0  20  0  4.5  .5  .1 2 2 \"\"  \"\"  \"V\" 5 \"#######0.0\" \"#######0.0\"\r\n"
      "    Grille 2 2 2 1 0 255\r\n EndCadre\r\n CADRE 2 28 2 20\r\n  ECH \"F\" 1 2\r\n GRI 1\r\n"
      " ENDCADRE\r\nENDPAGE\r\n");
  // The statement is read from the first frame, and its values come back as texts, with '.1' as
  // '0.1'.
  ScaleStatement s = ReadScaleStatement(ui, page);
  ASSERT_TRUE(s.found);
  EXPECT_EQ(s.xMax, QStringLiteral("20"));
  EXPECT_EQ(s.yStep, QStringLiteral("0.1"));
  EXPECT_EQ(s.vGrid, QStringLiteral("2"));
  // The rewrite puts the first frame's statement in every frame. The ECH line becomes the full
  // ECHELLE line and GRI becomes the first Grille line, background 255 included. Every line also
  // loses its leading blanks, as the Cadre line shows.
  ASSERT_TRUE(RewriteScaleLines(page, s));
  const QString echelle = QStringLiteral(
      "ECHELLE \"F\"  0  20  0  4.5  .5  .1  2  2 \"\" \"\" \"V\"  5 \"#######0.0\" \"#######0.0\"");
  const QStringList lines = Lines(page);
  EXPECT_EQ(lines[2], echelle);
  EXPECT_EQ(lines[3], QStringLiteral("Grille 2 2 2 1 0 255")) << "the background is kept";
  EXPECT_EQ(lines[6], echelle);
  EXPECT_EQ(lines[7], QStringLiteral("Grille 2 2 2 1 0 255")) << "the keyword as first read";
  EXPECT_EQ(lines[1], QStringLiteral("Cadre  2  28  2  20  \"Essai\"  6 1 0 6 0 65535"));
  // A date scale keeps its dates and its origin.
  const QString dated = Write(QStringLiteral("d.mst"),
                              "ECHELLE \"F\" 01/01/2000 31/01/2000 0 5 1 1 5 2 \"\" \"\" \"V\" 4 01/01/2000\r\n");
  // Date limits are kept as written, the origin is quoted, and a '#########0' format is added.
  s = ReadScaleStatement(ui, dated);
  ASSERT_TRUE(RewriteScaleLines(dated, s));
  EXPECT_EQ(Lines(dated)[0], QStringLiteral("ECHELLE \"F\" 01/01/2000 31/01/2000  0  5  1  1  5  2 "
                                            "\"\" \"\" \"V\"  4 \"01/01/2000\" \"#########0\""));
}

TEST_F(CurvePagesTest, ScaleLimitMessages) {
  struct Case {
    char axis;
    const char* lo;
    const char* hi;
    const char* message;
  } cases[] = {
      {'X', "20", "10", "Incohérence entre les valeurs Xmin et Xmax :\r\n     Xmin =  20\r\n     Xmax =  10"},
      {'X', "20", "20", ""},
      {'Y', "1", "-0.5", "Incohérence entre les valeurs Ymin et Ymax :\r\n     Ymin =  1\r\n     Ymax = -.5"},
      {'X', "02/02/2000", "01/02/2000",
       "Incohérence entre les dates Xmin et Xmax :\r\n     Date Xmin = 02/02/2000\r\n     Date Xmax = 01/02/2000"},
  };
  // A low limit above the high one gives a message, and equal limits give an empty text. -0.5
  // prints as '-.5', and date limits get their own wording.
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleLimitsMessage(c.axis, QString::fromUtf8(c.lo), QString::fromUtf8(c.hi)),
              QString::fromUtf8(c.message));
  }
  // A page that doesn't exist gives an empty line and a box naming the file.
  EXPECT_EQ(Get1XlineFromMst(ui, QStringLiteral("ECHELLE"), dir.filePath(QStringLiteral("no.mst"))),
            QString());
  EXPECT_EQ(ui.boxes().back().text, QStringLiteral("fichier non trouvé : ") + dir.filePath(QStringLiteral("no.mst")));
}

TEST_F(CurvePagesTest, QuickViewerPage) {
  const QString copy = Write(QStringLiteral("crb.Deb"),
                             "'Q1'\r\n     0.000     0.000\r\n    60.000     0.700\r\n"
                             "'Q2'\r\n     0.000     0.100\r\n    60.000     0.300\r\n");
  // The id file lists curve names one per line; the blank line is skipped and ' Q1 ' is trimmed.
  const QString id = Write(QStringLiteral("IdCrb.Tmp"), "Q2\r\n\r\n Q1 \r\n");
  ctx.handOver.pageTitle = QStringLiteral("Hydrogramme de routage");
  QString crb = copy;
  // WriteMstQuorel rewrites the id file with the listed curves' blocks, copied from the curve file
  // in the listed order. It also turns crb into its bare file name for the Plotxy lines.
  ASSERT_TRUE(WriteMstQuorel(ctx, id, dir.filePath(QStringLiteral("Deb.Mst")), crb,
                             QStringLiteral("Deb"), QStringLiteral("/data/Projet.v2.deb")));
  EXPECT_EQ(crb, QStringLiteral("crb.Deb"));
  EXPECT_EQ(Bytes(id), QByteArray("'Q2'\r\n     0.000     0.100\r\n    60.000     0.300\r\n"
                                  "'Q1'\r\n     0.000     0.000\r\n    60.000     0.700\r\n"));
  const QStringList lines = Lines(dir.filePath(QStringLiteral("Deb.Mst")));
  // The 11 elements are nine page lines followed by two empty elements, so an empty line follows
  // ENDPAGE.
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[0], QStringLiteral("PAGE  \"A4\"  \"H\"  \"Hydrogramme de routage\""));
  EXPECT_EQ(lines[1], QStringLiteral(" Cadre  3 28 3 19  \"Hydrogramme\"  6 0 0 7 0 0"));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("    Echelle \"F\" ")));
  EXPECT_TRUE(lines[2].contains(QStringLiteral("\"Temps(mn)\"  \"Débit (m3/s)\"  \"V\" 4 ")));
  EXPECT_EQ(lines[4], QStringLiteral("    Plotxy 1 \"crb.Deb\" \"Q2\" \"Q2\" 0 2 16711680  16711680 4"));
  EXPECT_EQ(lines[5], QStringLiteral("    Plotxy 1 \"crb.Deb\" \"Q1\" \"Q1\" 0 2 255  255 4"));
  EXPECT_EQ(lines[6], QStringLiteral(" EndCadre"));
  // The comment names the project 'Projet', the data file's name before its first dot.
  EXPECT_EQ(lines[7], QStringLiteral(" COMMENT 4  3 1.5  0. \" Vendrane, fichier Projet\" Arial\"0 0"));
  EXPECT_EQ(lines[8], QStringLiteral("ENDPAGE"));
  // The kind table and the style cycle.
  struct Kind {
    const char* kind;
    const char* frame;
    const char* y;
  } kinds[] = {{"deb", "Hydrogramme", "Débit (m3/s)"}, {"HYS", "Hydrogramme", "Débit (m3/s)"},
               {"LIM", "Limnigramme", "Cote (m)"},       {"APP", "Apport", ""},
               {"TXT", "Mon titre", ""}};
  // Kinds are matched without regard to case ('deb', 'HYS'). An unknown kind keeps the given frame
  // title and has no Y title.
  for (const Kind& k : kinds) {
    QString x, y;
    MstAxisTitles(QString::fromUtf8(k.kind), x, y);
    EXPECT_EQ(MstFrameTitle(QString::fromUtf8(k.kind), QStringLiteral("Mon titre")), QString::fromUtf8(k.frame));
    EXPECT_EQ(y, QString::fromUtf8(k.y));
  }
  struct Style {
    int position, style, width;
    long colour;
  } styles[] = {{1, 0, 2, 16711680}, {4, 0, 2, 4895487}, {5, 0, 2, 10158235}, {6, 0, 2, 65280},
                {7, 2, 0, 16711680}, {12, 2, 0, 65280},  {13, 1, 0, 16711680}, {19, 2, 4, 16711680}};
  // Among the positions shown, 1 to 6 use style 0 width 2, 7 and 12 style 2 width 0, 13 style 1
  // width 0, and 19 style 2 width 4. Each colour repeats the one six positions before: 7, 13 and
  // 19 match 1, and 12 matches 6.
  for (const Style& s : styles) {
    const QuorelStyle q = QuorelCurveStyle(s.position);
    EXPECT_EQ(q.lineStyle, s.style) << s.position;
    EXPECT_EQ(q.lineWidth, s.width) << s.position;
    EXPECT_EQ(q.colour, s.colour) << s.position;
  }
}

}  // namespace
}  // namespace ombreval::curves
