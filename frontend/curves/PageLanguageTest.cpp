// The page language's fields, the splitter's page files and messages, and the page record file
// column for column.
#include "curves/PageLanguage.h"
#include "curves/PageRecordFile.h"
#include "curves/PageSplitter.h"

#include "core/context/PendingError.h"
#include "core/files/TextFiles.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/grid/TestPrinting.h"

#include <gtest/gtest.h>

namespace ombreval::curves {
namespace {

// Each case pairs a fields text and count with the expected split: missing fields read 0 except
// the last, a quoted field keeps inner blanks and may touch the next field, an unclosed quote
// empties its field and every later one, and a tab separates nothing.
TEST(PageLanguage, FieldsOfAStatement) {
  const struct {
    const char* text;
    int n;
    QStringList fields;
  } cases[] = {
      {"1 2 3", 5, {"1", "2", "3", "0", ""}},
      {"\"trois mots ici\"  x", 3, {"trois mots ici", "x", ""}},
      {"trois mots ici", 3, {"trois", "mots", "ici"}},
      {"\"a\"b c", 3, {"a", "b", "c"}},
      {"\" Vendrane, fichier X\" Arial\"0 0", 8,
       {"Vendrane, fichier X", "Arial\"0", "0", "0", "0", "0", "0", ""}},
      {"1 \"open 2 3", 4, {"1", "", "", ""}},
      {"a\tb c", 3, {"a\tb", "c", ""}},
      {"", 2, {"0", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KorbaneGetEline(QString::fromUtf8(c.text), c.n), c.fields) << c.text;
  }
}

// Keywords and fields text come from the trimmed line in any case; each PAGE fields text goes
// through PaperCode then PaperOfCode, so a code that picks up title letters, like A4HEs or A3HLo,
// falls back to the A4 landscape sheet.
TEST(PageLanguage, KeywordsAndPaper) {
  EXPECT_EQ(KeywordOf(QStringLiteral("  pag a4v")), Keyword::Page);
  EXPECT_EQ(KeywordOf(QStringLiteral("PAGEX")), Keyword::Other);
  EXPECT_EQ(KeywordOf(QStringLiteral("endc")), Keyword::EndCadre);
  EXPECT_EQ(KeywordOf(QStringLiteral("Commentaire 4")), Keyword::Comment);
  EXPECT_EQ(StatementFields(QStringLiteral("  Cadre   2 28")), QStringLiteral("2 28"));
  const struct {
    const char* fields;
    const char* code;
    double width, height, a;
  } papers[] = {{"a4v", "a4v", 21.0, 29.7, 0.04},
                {"A4 H", "A4H", 29.7, 21.0, 0.095},
                {"\"A4\"  \"H\"  \"Essai\"", "A4HEs", 29.7, 21.0, 0.095},
                {"A3H \"Long\"", "A3HLo", 29.7, 21.0, 0.095},
                {"\"A0\" \"V\"", "A0V", 84.0, 118.8, 0.04},
                {"", "", 29.7, 21.0, 0.095}};
  for (const auto& p : papers) {
    const QString code = PaperCode(QString::fromLatin1(p.fields));
    EXPECT_EQ(code, QString::fromLatin1(p.code));
    const PaperSize size = PaperOfCode(code);
    EXPECT_EQ(size.width, p.width) << p.fields;
    EXPECT_EQ(size.height, p.height) << p.fields;
    EXPECT_EQ(size.a, p.a) << p.fields;
  }
  // 15 lies outside 0 to 12 and falls back to font 0; font 11 is drawn with the serif family.
  EXPECT_EQ(FontNameOfNumber(15), QStringLiteral("ARIAL"));
  EXPECT_EQ(FontFamilyOfNumber(11), QStringLiteral("DejaVu Serif"));
}

// Each test gets a fresh temporary folder for its files and a scripted user interface; the tests
// check the message boxes through its boxes().
class PageFilesTest : public ::testing::Test {
 protected:
  // Writes the bytes unchanged, so line endings stay as the test gives them, and returns the full
  // path.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // Reads a file back through core::ReadTextLines for comparison line by line.
  QStringList Lines(const QString& path) {
    QStringList lines;
    core::ReadTextLines(path, lines);
    return lines;
  }
  bool Exists(const QString& name) { return QFile::exists(dir.filePath(name)); }
  QTemporaryDir dir;
  ui::ScriptedUserInterface ui;
};

// Each case gives the .Mst text, the expected result and page count, the single message expected
// (%1 the .Mst path, empty for none) and whether P1.TMP and P2.TMP remain; the test expects END
// before a last PAGE to leave one page, and no page file when PAGE and ENDPAGE do not pair up.
TEST_F(PageFilesTest, SplitterWritesPagesAndChecksPairs) {
  const struct {
    const char* text;
    bool ok;
    int pages;
    const char* message;  // %1 the path
    bool p1, p2;
  } cases[] = {
      {"PAGE A4H\r\n  CADRE 1 2 3 4\r\n\r\n ENDCADRE\r\nENDPAGE\r\n", true, 1, "", true, false},
      {"page a4h\nendp\n\nPAG\nENDPAG\n", true, 2, "", true, true},
      {"PAGE\nENDPAGE\nEND\nPAGE\n", true, 1, "", true, false},
      {"PAGE\nPAGE\nENDPAGE\n", false, 2,
       " Le couple PAGE/ENDPAGE non coherent dans %1\n il y a  2 page(s) pour  1 ENDPAGE", false,
       false},
      {"PAGE\nCADRE\nCADRE\nENDCADRE\nENDPAGE\n", false, 1,
       " Le couple CADRE/ENDCADRE non coherent dans le fichier %1\n il y a  2 CADRE pour  1 "
       "ENDCADRE",
       true, false},
      {"PAGE\nCADRE\nENDPAGE\nPAGE\nENDPAGE\n", false, 2,
       " Le couple CADRE/ENDCADRE non coherent dans le fichier %1\n il y a  1 CADRE pour  0 "
       "ENDCADRE",
       false, false},
      {"\r\n  \r\n", false, 0, " Pas de mot-cle PAGE/ENDPAGE dans %1", false, false},
  };
  for (const auto& c : cases) {
    // The previous case's page files are removed and the recorded boxes cleared, so each case's
    // checks see only its own output.
    QFile::remove(dir.filePath(QStringLiteral("P1.TMP")));
    QFile::remove(dir.filePath(QStringLiteral("P2.TMP")));
    ui.clear();
    const QString mst = Write(QStringLiteral("page.Mst"), c.text);
    // Starting at -1 shows the splitter sets the count even when it is 0.
    std::int16_t pages = -1;
    EXPECT_EQ(MstSplitPages(ui, dir.path(), mst, pages), c.ok) << c.text;
    EXPECT_EQ(pages, c.pages) << c.text;
    // An empty expected message means no box at all; otherwise exactly one, with the path filled
    // in.
    const QString message =
        *c.message == '\0' ? QString() : QString::fromLatin1(c.message).arg(mst);
    if (message.isEmpty()) {
      EXPECT_TRUE(ui.boxes().empty()) << c.text;
    } else {
      ASSERT_EQ(ui.boxes().size(), 1u) << c.text;
      EXPECT_EQ(ui.boxes()[0].text, message);
    }
    EXPECT_EQ(Exists(QStringLiteral("P1.TMP")), c.p1) << c.text;
    EXPECT_EQ(Exists(QStringLiteral("P2.TMP")), c.p2) << c.text;
  }
  // The first case again, read back: the page file is expected to hold each line with its leading
  // blanks removed and the blank line dropped.
  Write(QStringLiteral("page.Mst"), "PAGE A4H\r\n  CADRE 1 2 3 4\r\n\r\n ENDCADRE\r\nENDPAGE\r\n");
  std::int16_t pages = 0;
  MstSplitPages(ui, dir.path(), dir.filePath(QStringLiteral("page.Mst")), pages);
  EXPECT_EQ(Lines(dir.filePath(QStringLiteral("P1.TMP"))),
            (QStringList{"PAGE A4H", "CADRE 1 2 3 4", "ENDCADRE", "ENDPAGE"}));
}

// A failed split must keep page files of other numbers, such as P7.TMP, and leave no P1.TMP in
// either case of the name.
TEST_F(PageFilesTest, SplitterDeletesOnlyItsOwnPageFiles) {
  Write(QStringLiteral("P7.TMP"), "an earlier page");
  Write(QStringLiteral("p1.tmp"), "an earlier page, other case");
  const QString mst = Write(QStringLiteral("x.mst"), "PAGE\nPAGE\n");
  std::int16_t pages = 0;
  EXPECT_FALSE(MstSplitPages(ui, dir.path(), mst, pages));
  EXPECT_TRUE(Exists(QStringLiteral("P7.TMP")));
  EXPECT_FALSE(Exists(QStringLiteral("P1.TMP")));
  EXPECT_FALSE(Exists(QStringLiteral("p1.tmp"))) << "replaced by this split's page 1, then deleted";
}

// Text outside a PAGE/ENDPAGE pair (a word before the first PAGE, a note between pages, a second
// ENDPAGE) and a missing file are thrown as core::OmbrevalError, not returned as false.
TEST_F(PageFilesTest, LinesOutsideAPageAreAnErrorForTheCaller) {
  for (const char* text : {"PAGEX\nPAGE\nENDPAGE\n", "PAGE\nENDPAGE\n' note\nPAGE\nENDPAGE\n",
                           "PAGE\nENDPAGE\nENDPAGE\n"}) {
    const QString mst = Write(QStringLiteral("x.mst"), text);
    std::int16_t pages = 0;
    EXPECT_THROW(MstSplitPages(ui, dir.path(), mst, pages), core::OmbrevalError) << text;
  }
  std::int16_t pages = 0;
  EXPECT_THROW(MstSplitPages(ui, dir.path(), dir.filePath(QStringLiteral("none.mst")), pages),
               core::OmbrevalError);
}

// RealField takes a width and decimals: 2.999 gives 2.99, cut rather than rounded, a negative
// below 1 loses its leading 0 (-.50), and 123456.00, 9 characters for 8, throws; WholeField rounds
// halves to even, 2.5 to 2 and -3.5 to -4.
TEST(PageRecordFields, Encodings) {
  EXPECT_EQ(RealField(3.14159, 10, 2), QStringLiteral("      3.14"));
  EXPECT_EQ(RealField(2.999, 8, 2), QStringLiteral("    2.99"));
  EXPECT_EQ(RealField(0.29, 8, 2), QStringLiteral("    0.29"));
  EXPECT_EQ(RealField(0.5, 8, 2), QStringLiteral("    0.50"));
  EXPECT_EQ(RealField(-0.5, 8, 2), QStringLiteral("    -.50"));
  EXPECT_EQ(RealField(-12.5, 8, 3), QStringLiteral(" -12.500"));
  EXPECT_EQ(RealField(0.0125, 10, 2), QStringLiteral("      0.01"));
  EXPECT_EQ(RealField(1e-7, 8, 3), QStringLiteral("   0.000"));
  EXPECT_EQ(RealField(12345, 8, 2), QStringLiteral("12345.00"));
  EXPECT_THROW(RealField(123456, 8, 2), core::OmbrevalError);
  EXPECT_THROW(RealField(-1e30, 10, 2), core::OmbrevalError);
  // TextField trims the text, cuts it to the width and pads with blanks on the right.
  EXPECT_EQ(TextField(QStringLiteral("12.3456789"), 8), QStringLiteral("12.34567"));
  EXPECT_EQ(TextField(QString(), 3), QStringLiteral("   "));
  EXPECT_EQ(TextField(QStringLiteral("  ab "), 4), QStringLiteral("ab  "));
  EXPECT_EQ(WholeField(QStringLiteral("2.5"), 5), QStringLiteral("    2"));
  EXPECT_EQ(WholeField(QStringLiteral("-3.5"), 5), QStringLiteral("   -4"));
  EXPECT_THROW(WholeField(QStringLiteral("123456"), 5), core::OmbrevalError);
  EXPECT_THROW(WholeField(QStringLiteral("1e12"), 8), core::OmbrevalError);
  EXPECT_EQ(RightText(QStringLiteral("65535"), 10), QStringLiteral("     65535"));
}

// The page the drawing window writes for a three-column grid titled "Essai".
const char kEssai[] =
    "PAGE  \"A4\"  \"H\"  \"Essai\"\r\n"
    " Cadre  2  28  2  20  \"Essai\"  6 1 0 6 0 65535\r\n"
    "    Echelle \"F\"  0  12 -2  8  .5  .5 2 2 \"\"  \"\"  \"V\" 5 \"#######0.0\" \"#######0.0\"\r\n"
    "    Grille 2 2 2 1 0\r\n"
    "    Plotxy 1 \"xy.crb\" \"CrbX2\" \"\" 0 2 16711680\r\n"
    "    Plotxy 1 \"xy.crb\" \"CrbX3\" \"\" 0 2 65280\r\n"
    " EndCadre\r\n"
    "ENDPAGE\r\n";

// Blanks after the text up to the width, for the fixed text columns of a record.
QString Pad(const char* text, int width) {
  QString s = QString::fromLatin1(text);
  return s + QString(width - s.size(), u' ');
}

// Splits the Essai page, writes its record file, compares every record with the expected columns,
// then reads each record back.
TEST_F(PageFilesTest, RecordFileOfTheEssaiPage) {
  const QString mst = Write(QStringLiteral("Trevanil.Mst"), kEssai);
  std::int16_t pages = 0;
  ASSERT_TRUE(MstSplitPages(ui, dir.path(), mst, pages));
  const QString ctl = dir.filePath(QStringLiteral("P1.ctl"));
  ASSERT_TRUE(CtlCreate(ui, dir.filePath(QStringLiteral("P1.TMP")), ctl));
  const QString blanks40(40, u' ');
  // Record 1 holds the code A4HEs in 5 columns and the frame count in the next 5; in the curve
  // records the colour 16711680 fills all 8 of its columns and so touches the 2 before it.
  const QStringList expected{
      "A4HEs    1",
      "    1    2    2.00   28.00    2.00   20.00" + Pad("Essai", 80) +
          "       6       1       0    6.00    0.00     65535",
      "      0.00     12.00     -2.00      8.00   0.500   0.500    2    2    5.00" + blanks40 +
          blanks40 + "V    F    #######0.0#######0.0",
      "    2    2       2       1       0          ",
      Pad("CrbX2", 80) + Pad("xy.crb", 256) + "       0       216711680    6.00" + blanks40 +
          "    10              0       0",
      Pad("CrbX3", 80) + Pad("xy.crb", 256) + "       0       2   65280    6.00" + blanks40 +
          "    10              0       0",
      "    0",
  };
  const QStringList got = Lines(ctl);
  ASSERT_EQ(got.size(), expected.size());
  for (int i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "record " << i + 1;
  // The frame record is 5 + 5 + 4 x 8 + 80 + 5 x 8 + 10 = 172 characters; the scale record 4 x 10
  // + 2 x 8 + 2 x 5 + 8 + 80 + 10 + 20 = 184.
  EXPECT_EQ(got[1].size(), 172);
  EXPECT_EQ(got[2].size(), 184);
  EXPECT_EQ(got[4].size(), 437);
  EXPECT_TRUE(ui.boxes().empty());

  // And back: every record reads its own columns.
  const PageRecord page = CtlReadPage(got[0]);
  EXPECT_EQ(page.frameCount, 1);
  EXPECT_EQ(page.width, 29.7);  // "A4HES" is no paper code: the A4 landscape sheet
  const FrameRecord frame = CtlReadCadre(got[1]);
  EXPECT_EQ(frame.curveCount, 2);
  EXPECT_EQ(frame.title, QStringLiteral("Essai"));
  EXPECT_EQ(frame.right, 28.0);
  EXPECT_EQ(frame.titleSize, 6.0);
  ScaleRecord scale;
  // The scale reader also takes the interface and the frame number, which its refusal messages
  // name.
  ASSERT_TRUE(CtlReadEchelle(ui, got[2], 1, scale));
  EXPECT_EQ(scale.yMin, -2.0);
  EXPECT_EQ(scale.xStep, 0.5);
  EXPECT_EQ(scale.yInterval, 2);
  EXPECT_EQ(scale.border, QStringLiteral("F"));
  EXPECT_EQ(scale.field12, QStringLiteral("V"));
  EXPECT_EQ(scale.xFormat, QStringLiteral("#######0.0"));
  const GridRecord grid = CtlReadGrille(got[3]);
  EXPECT_EQ(grid.style, 2);
  EXPECT_EQ(grid.background, 0u);
  const CurveRecord curve = CtlReadPlotxy(got[4]);
  EXPECT_EQ(curve.name, QStringLiteral("CrbX2"));
  EXPECT_EQ(curve.file, QStringLiteral("xy.crb"));
  // The line colour comes back as its digits, not as a number.
  EXPECT_EQ(curve.lineColour, QStringLiteral("16711680"));
  EXPECT_EQ(curve.plotKind, 1);
  EXPECT_EQ(curve.markerSize, 3);
}

// The COMMENT line comes before any frame, yet its record is written after every frame's records.
TEST_F(PageFilesTest, RecordFileOrderDefaultsCommentsAndBlocks) {
  const QString page = Write(
      QStringLiteral("P1.TMP"),
      "PAG a4v\r\nCOM 10 12.3456789 5 \"\" \"Hors cadre\" 3 0 255 d h\r\n"
      "CAD 1 2 3 4\r\nPLOTXYZ 1 2 3 d e 2\r\n2\r\nz1 z2 1 2 3\r\nz3 z4 4 5 6\r\n"
      "ECH O 1 2 3 4\r\nECH F 0 10 0 5\r\nENDC\r\nCAD 5 6 7 8 \"" +
          QByteArray(90, 'T') + "\"\r\nENDC\r\nENDP\r\n");
  const QString ctl = dir.filePath(QStringLiteral("P1.ctl"));
  ASSERT_TRUE(CtlCreate(ui, page, ctl));
  const QStringList got = Lines(ctl);
  ASSERT_EQ(got.size(), 13);
  // The code keeps its case here; the frame count 2 takes the next 5 columns.
  EXPECT_EQ(got[0], QStringLiteral("a4v      2"));
  EXPECT_EQ(got[1].mid(5, 5), QStringLiteral("    1")) << "the PLOTXYZ counts as a curve";
  EXPECT_EQ(got[2].left(20), QStringLiteral("      0.00     10.00")) << "the last scale";
  // A frame without GRILLE gets an all-zero grid record.
  EXPECT_EQ(got[3], QStringLiteral("    0    0       0       0       0          "));
  EXPECT_EQ(got[4], QStringLiteral("$$$  e              d                  2.00    3.00    1.00    2"));
  EXPECT_EQ(got[5], QStringLiteral("    2"));
  EXPECT_EQ(got[6], QStringLiteral("z1        z2            1    2    3"));
  // The title starts at column 42 and is cut from 90 characters to 80.
  EXPECT_EQ(got[8].mid(42, 80), QString(80, u'T'));
  EXPECT_EQ(got[9].left(40), QStringLiteral("      0.00      0.00      0.00      0.00")) << "no ECHELLE";
  EXPECT_EQ(got[11], QStringLiteral("    1"));
  const CommentRecord c = CtlReadComment(got[12]);
  // The comment's second field, 12.3456789, is cut to 8 characters, as TextField does.
  EXPECT_EQ(got[12].mid(8, 8), QStringLiteral("12.34567"));
  EXPECT_EQ(c.text, QStringLiteral("Hors cadre"));
  EXPECT_EQ(c.colour, 255u);
  EXPECT_EQ(c.angle, 0.0);
  EXPECT_EQ(c.horizontal, QStringLiteral("D"));
  EXPECT_EQ(c.vertical, QStringLiteral("H"));
}

TEST_F(PageFilesTest, RecordFileCreationFailures) {
  QByteArray frames = "PAGE A4H\r\n";
  // 21 frames, one past kMaxFrames; the comments case below has 501, one past kMaxComments.
  for (int i = 0; i < 21; ++i) frames += "CADRE 1 2 3 4\r\nENDCADRE\r\n";
  frames += "ENDPAGE\r\n";
  QByteArray comments = "PAGE\r\n";
  for (int i = 0; i < 501; ++i) comments += "COMMENT 4 1 1 0 x\r\n";
  comments += "ENDPAGE\r\n";
  // Each case must fail with one box of the given opening text and title and leave the earlier
  // P1.ctl unchanged; the PLOTXYZ case announces 3 lines but holds one, and 123456 cannot fit the
  // frame's 8-column field with 2 decimals.
  const struct {
    QByteArray page;
    const char* message;
    const char* title;
  } cases[] = {
      {frames, "Dépassement de cadre max  20", "Ombreval"},
      {comments, "La page n'est pas dessinée : Plus de 500 commentaires dans la page",
       "Lecture de donnée"},
      {"PAGE\r\nCADRE 1 2 3 4\r\nPLOTXYZ a b c d e 2\r\n3\r\nz1 z2 1 2 3\r\n", "La page n'est pas dessinée : ",
       "Lecture de donnée"},
      {"PAGE\r\nCADRE 123456 2 3 4\r\nENDCADRE\r\nENDPAGE\r\n", "La page n'est pas dessinée : ",
       "Lecture de donnée"},
  };
  for (const auto& c : cases) {
    ui.clear();
    const QString ctl = dir.filePath(QStringLiteral("P1.ctl"));
    Write(QStringLiteral("P1.ctl"), "an earlier record file");
    EXPECT_FALSE(CtlCreate(ui, Write(QStringLiteral("P1.TMP"), c.page), ctl));
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QString::fromUtf8(c.message))) << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(ui.boxes()[0].title, QString::fromUtf8(c.title));
    EXPECT_EQ(Lines(ctl), QStringList{"an earlier record file"}) << "nothing written";
  }
}

TEST(PageRecordReaders, RefusedScales) {
  ui::ScriptedUserInterface ui;
  // Builds a scale record by its columns: X limits as 10-character text, Y limits as reals, 114 +
  // 5 blanks, the border F, the origin and 10 blanks, 184 characters like the Essai scale record.
  auto record = [](const char* x1, const char* x2, double y1, double y2, const char* origin) {
    return TextField(QString::fromLatin1(x1), 10) + TextField(QString::fromLatin1(x2), 10) +
           RealField(y1, 10, 2) + RealField(y2, 10, 2) + QString(114, u' ') + "     " + "F    " +
           TextField(QString::fromLatin1(origin), 10) + TextField(QString(), 10);
  };
  ScaleRecord s;
  // A date scale: the X limits read as 0 and 10, counted from the origin date, and the blank
  // fields read as H and 4.
  ASSERT_TRUE(CtlReadEchelle(ui, record("01/01/2000", "11/01/2000", 0, 1, "01/01/2000"), 1, s));
  EXPECT_TRUE(s.isDate);
  EXPECT_EQ(s.xMin, 0.0);
  EXPECT_EQ(s.xMax, 10.0);
  EXPECT_EQ(s.field12, QStringLiteral("H"));
  EXPECT_EQ(s.labelSize, 4.0);
  EXPECT_TRUE(ui.boxes().empty());

  // X limits out of order are refused with a critical box naming frame 3; Y limits out of order (2
  // above 1) are refused too.
  EXPECT_FALSE(CtlReadEchelle(ui, record("10", "5", 0, 1, ""), 3, s));
  EXPECT_EQ(ui.boxes().back().text,
            QStringLiteral("Revoir la ligne Echelle du Cadre 3\nIncoherence des X,Y minmax !"));
  EXPECT_EQ(ui.boxes().back().title, QStringLiteral("Echelle incohérente dans le fic Mst"));
  EXPECT_EQ(ui.boxes().back().icon, ui::MessageIcon::Critical);
  EXPECT_FALSE(CtlReadEchelle(ui, record("0", "5", 2, 1, ""), 2, s));
  // A date scale whose origin field holds a format instead of a date is refused with its own
  // message and title.
  EXPECT_FALSE(CtlReadEchelle(ui, record("01/01/2000", "11/01/2000", 0, 1, "######0.00"), 4, s));
  EXPECT_EQ(ui.boxes().back().text,
            QStringLiteral("Revoir la ligne Echelle du cadre  4\nLa date origine n'est pas renseignée !"));
  EXPECT_EQ(ui.boxes().back().title, QStringLiteral("Echelle en date dans le fic Mst"));
}

}  // namespace
}  // namespace ombreval::curves
