/*
 * Checks the text-line helpers against fixed rows of input and expected output. A scripted user
 * interface stands in for the dialogs, so each message, beep and box title can be counted and
 * compared. The formatter tests need no files, and the comment tests read lines from in-memory
 * text. The NamedBlocks fixture writes real files into a temporary directory that is removed with
 * the test, so each case starts with no leftover destination. Tests that expect silence check that
 * the scripted interface recorded nothing.
 */
#include "core/text/TextLine.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace ombreval::core {
namespace {

using ui::ScriptedUserInterface;

// Centring puts the odd blank on the right: "abc" in 6 gets one blank before and two after. An
// empty or all-blank text gives a single blank even at width 0, and an unknown mode such as 7
// returns the trimmed text unpadded.
TEST(Formatters, AlignIntAndLongFields) {
  struct Row {
    QString got, expected;
  };
  // The integer formatters never cut: -32768 needs six characters, so at width 3 the whole number
  // is returned.
  const Row rows[] = {
      {AlignText("ab", 5, 0), "ab   "},
      {AlignText("ab", 5, 1), " ab  "},
      {AlignText("ab", 5, 2), "   ab"},
      {AlignText("abcdefgh", 5, 2), "abcde"},
      {AlignText("  ", 10, 0), " "},
      {AlignText("", 0, 1), " "},
      {AlignText("abcde", 5, 1), "abcde"},
      {AlignText(" ab ", 5, 7), "ab"},
      {AlignText("abc", 6, 1), " abc  "},
      {IntToField(42, 5), "   42"},
      {IntToField(-7, 5), "   -7"},
      {IntToField(-32768, 3), "-32768"},
      {LongToField(250, 2), "250"},
      {LongToField(-2147483647 - 1, 12), " -2147483648"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected);
}

// Each row also checks FixedFieldFor, which must give the same text as FormatFixed while the text
// fits its width and nothing once it is wider.
TEST(Formatters, FormatFixedRoundsHalvesAwayFromZeroAndNeverCuts) {
  struct Row {
    double value;
    std::int16_t width, decimals;
    QString expected;
  };
  // A negative value below one drops its leading zero (-0.5 gives "-.500") while a positive one
  // keeps it (0.25 gives "0.25"). 123.4 with 2 decimals at width 5 gives the six characters
  // "123.40", so that row and the 1234567.891 row have no engine field.
  const Row rows[] = {
      {12.5, 10, 3, "    12.500"},
      {0.25, 8, 2, "    0.25"},
      {0, 10, 3, "     0.000"},
      {-1.5, 10, 3, "    -1.500"},
      {-0.5, 10, 3, "     -.500"},
      {12, 5, 0, "  12."},
      {123.4, 5, 2, "123.40"},
      {100, 10, 2, "    100.00"},
      {0.125, 8, 2, "    0.13"},    // a half goes up
      {-0.125, 8, 2, "    -.13"},   // and away from zero when negative
      {2.675, 8, 2, "    2.68"},    // the value as written, not its binary neighbour
      {0.5, 5, 0, "   1."},
      {-0.4, 5, 0, "   0."},        // rounds to zero: no sign
      {9.9996, 10, 3, "    10.000"},
      {1234567.891, 10, 3, "1234567.891"},
      {1e-7, 10, 3, "     0.000"},
      {-0.0004, 10, 3, "     0.000"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(FormatFixed(r.value, r.width, r.decimals), r.expected) << r.value;
    // An engine file's field: the same text while it fits, none otherwise.
    const std::optional<QString> field = FixedFieldFor(r.value, r.width, r.decimals);
    // The expected engine field follows from the text length. " -9999.999" has exactly 10
    // characters and fits width 10, while -999999.999 needs 11 and is refused below.
    EXPECT_EQ(field.value_or(QStringLiteral("<none>")),
              r.expected.size() <= r.width ? r.expected : QStringLiteral("<none>"))
        << r.value;
  }
  // A value that is no number is written 0 where a person reads it; an engine file gets none.
  for (const double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    // NaN and both infinities are written as zero in readable files and have no engine field.
    EXPECT_EQ(FormatFixed(v, 10, 3), QStringLiteral("     0.000")) << v;
    EXPECT_FALSE(FixedFieldFor(v, 10, 3).has_value()) << v;
  }
  EXPECT_EQ(FixedFieldFor(-9999.999, 10, 3), QStringLiteral(" -9999.999"));
  EXPECT_FALSE(FixedFieldFor(-999999.999, 10, 3).has_value());
}

TEST(SplitFields, BlanksSeparatorsAndQuotes) {
  struct Row {
    QString line;
    QString separator;
    QStringList fields;
  };
  // With a given separator every occurrence splits, so ";a;" yields an empty first field and "a",
  // but no field after the last separator. The character right after a closing quote is dropped,
  // so "\"ab\"cd" gives "ab" then "d". A quote inside a field is kept, and tabs never separate.
  const Row rows[] = {
      {" BV_1  12.5 \"Bassin nord\" 3 ", " ", {"BV_1", "12.5", "Bassin nord", "3"}},
      {"a;;b", ";", {"a", "", "b"}},
      {";a;", ";", {"", "a"}},
      {"\"x\";y", ";", {"x", "y"}},
      {"Id : Cac_3", ":", {"Id", "Cac_3"}},
      {"ab\"c d", "", {"ab\"c", "d"}},
      {"\"\"", " ", {""}},
      {"\"ab\"cd ef", " ", {"ab", "d", "ef"}},
      {"   ", " ", {}},
      {"a\tb c", " ", {"a\tb", "c"}},
      {"\" a b \" , c", ",", {"a b", "", "c"}},  // only the blank after the quote is skipped
  };
  ScriptedUserInterface fake;
  for (const Row& r : rows) {
    // The list starts with stale entries to show that its contents are replaced, not appended to;
    // the blank-only row leaves it empty.
    QStringList fields{"stale", "stale"};
    EXPECT_EQ(SplitFields(fake, r.line, fields, r.separator), r.fields.size()) << r.line.toStdString();
    EXPECT_EQ(fields, r.fields) << r.line.toStdString();
  }
  EXPECT_TRUE(fake.recorded.empty());
}

TEST(SplitFields, MissingClosingQuoteShowsItsMessage) {
  ScriptedUserInterface fake;
  QStringList fields;
  // The message names the rest of the line after the opening quote, and the count is 0 even though
  // fields already holds entries.
  EXPECT_EQ(SplitFields(fake, "x \"abc", fields), 0);
  ASSERT_EQ(fake.boxes().size(), 1u);
  EXPECT_EQ(fake.boxes()[0].text, QStringLiteral("Un 2eme guillemet manque pour l'element abc"));
  EXPECT_EQ(fake.boxes()[0].title, QStringLiteral("Ombreval"));
  EXPECT_EQ(fields.size(), 2);  // the field before the faulty one and one further entry
}

TEST(GetEline, FillsMissingFieldsWithZeroExceptTheLast) {
  ScriptedUserInterface fake;
  QStringList fields{"", "", "", "keep"};
  // Field 3 is absent from the line and becomes "0", while field 4, the last, keeps "keep".
  GetEline(fake, "12.5  \"Bassin nord\"", 4, fields);
  EXPECT_EQ(fields, (QStringList{"12.5", "Bassin nord", "0", "keep"}));
  QStringList shortList;
  GetEline(fake, "a \"b\"c d", 3, shortList);  // nothing is skipped after a closing quote
  EXPECT_EQ(shortList, (QStringList{"a", "b", "c"}));
  QStringList broken{"x", "y", "z"};
  // After a missing closing quote only the fields read before it are written and the rest keep
  // their old values. GetEline beeps and uses its own wording, not SplitFields's.
  GetEline(fake, "1 \"abc", 3, broken);
  EXPECT_EQ(broken, (QStringList{"1", "y", "z"}));
  EXPECT_EQ(fake.count(ui::RecordedKind::Beep), 1);
  ASSERT_EQ(fake.boxes().size(), 1u);
  EXPECT_EQ(fake.boxes()[0].text,
            QStringLiteral("Un guillemet manque dans la ligne abc"));
}

TEST(Comments, PositionAndTextBetweenApostrophes) {
  struct Row {
    QString line;
    std::int16_t position;
    QString comment;
  };
  // The comment is trimmed and ends at the second apostrophe. Positions count from 1, so the
  // apostrophe after "12 " is at 4; with no apostrophe the position is 0.
  const Row rows[] = {
      {"'  CrbX  '", 1, "CrbX"},
      {"12 ' Bassin ' reste ' x", 4, "Bassin"},
      {"' fin de ligne  ", 1, "fin de ligne"},
      {"aucun", 0, ""},
  };
  for (const Row& r : rows) {
    std::int16_t position = -1;
    EXPECT_EQ(GetLineComment(r.line, position), r.comment);
    EXPECT_EQ(position, r.position);
  }
  // The reader is fed text directly. The first line has leading blanks, so the returned line keeps
  // them while the position is taken on the trimmed line.
  TextLineReader file;
  file.openText(QStringLiteral("   'Nom' \n1 2\n"));
  std::int16_t position = -1;
  QString comment = "avant";
  EXPECT_EQ(ReadDataLine(file, position, comment), QStringLiteral("   'Nom' "));
  EXPECT_EQ(position, 1);  // on the trimmed line
  EXPECT_EQ(comment, QStringLiteral("Nom"));
  EXPECT_EQ(ReadLineComment(file, position), QString());
  EXPECT_EQ(position, 0);
  // The outputs are set before the read at the end of the file to show that ReadDataLine leaves
  // both untouched.
  position = 7;
  comment = "inchangé";
  EXPECT_EQ(ReadDataLine(file, position, comment), QString());  // end of file
  EXPECT_EQ(position, 7);
  EXPECT_EQ(comment, QStringLiteral("inchangé"));
}

class NamedBlocks : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  ScriptedUserInterface fake;
  ProgramContext ctx{fake};

  // Writes the bytes under the temporary directory and returns the full path; read returns an
  // empty array for a file that does not exist.
  QString write(const QString& name, const QByteArray& bytes) {
    QFile f(tmp.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return tmp.filePath(name);
  }
  QByteArray read(const QString& name) {
    QFile f(tmp.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
  }
};

TEST_F(NamedBlocks, XtCourbeCopiesOneBlock) {
  const QString source = write("src.crb",
                               "'Un'\n1 2\n'  Crbx  '\n 0 0 \n\n10 5\n20 7\n'Court'\n1 1\n'Fin'\n1 2\n3 4");
  const QString dest = tmp.filePath("dst.crb");
  // The name matches "'  Crbx  '" trimmed and ignoring case. The copy keeps the header and " 0 0 "
  // as read, drops the blank line, ends every line with CR LF and stops at "'Court'".
  EXPECT_EQ(XtCourbe(ctx, "CRBX", source, dest), 0);
  EXPECT_EQ(read("dst.crb"), QByteArray("'  Crbx  '\r\n 0 0 \r\n10 5\r\n20 7\r\n"));
  EXPECT_EQ(XtCourbe(ctx, " fin ", source, dest), 0);  // the last data line is the file's last
  // The second block is appended after the first, so only the file's end is compared.
  EXPECT_TRUE(read("dst.crb").endsWith("'Fin'\r\n1 2\r\n3 4\r\n"));
  EXPECT_EQ(XtCourbe(ctx, "Court", source, dest), 2);  // one data line
  // A missing block gives 2 with no message and without creating the destination.
  EXPECT_EQ(XtCourbe(ctx, "Absent", source, tmp.filePath("none.crb")), 2);
  EXPECT_FALSE(QFile::exists(tmp.filePath("none.crb")));
  EXPECT_TRUE(fake.recorded.empty());

  // A header on the file's last line has no data lines, which also gives 2.
  const QString lastHeader = write("last.crb", "'A'\n1 1\n2 2\n'B'");
  EXPECT_EQ(XtCourbe(ctx, "B", lastHeader, tmp.filePath("b.crb")), 2);
  EXPECT_FALSE(QFile::exists(tmp.filePath("b.crb")));
}

TEST_F(NamedBlocks, XtCourbeReportsMissingSourceAndUnwritableDestination) {
  EXPECT_EQ(XtCourbe(ctx, "X", tmp.filePath("absent.crb"), tmp.filePath("d.crb")), 1);
  ASSERT_EQ(fake.boxes().size(), 1u);
  EXPECT_EQ(fake.boxes()[0].text,
            QStringLiteral("La courbe X n'est pas lue : fichier ") + tmp.filePath("absent.crb") +
                QStringLiteral(" introuvable"));
  const QString source = write("s.crb", "'X'\n1 1\n2 2\n");
  // A destination inside a directory that does not exist cannot be opened. This gives 2 and a
  // second box whose text ends with the copy message after a carriage return.
  EXPECT_EQ(XtCourbe(ctx, "X", source, tmp.filePath("no/d.crb")), 2);
  ASSERT_EQ(fake.boxes().size(), 2u);
  EXPECT_TRUE(fake.boxes()[1].text.endsWith(QStringLiteral("\rLa courbe X n'est pas copiée")));
}

TEST_F(NamedBlocks, FindKeyAndFirstComment) {
  // The file opens with a blank-only line. The second line's comment is "Alpha", since "Beta" lies
  // after the second apostrophe, and "' gamma " has a comment running to the line's end.
  const QString file = write("k.crb", "  \n'Alpha' reste 'Beta'\n1 2\n' gamma \n");
  EXPECT_TRUE(FindKeyInFile(fake, file, "ALPHA"));
  EXPECT_TRUE(FindKeyInFile(fake, file, "Gamma"));
  EXPECT_FALSE(FindKeyInFile(fake, file, "Beta"));  // after the second apostrophe
  EXPECT_TRUE(fake.recorded.empty());
  // A missing file shows its box and answers false.
  EXPECT_FALSE(FindKeyInFile(fake, tmp.filePath("absent.crb"), "x"));
  ASSERT_EQ(fake.boxes().size(), 1u);
  EXPECT_EQ(fake.boxes()[0].text, QStringLiteral("Fichier ") + tmp.filePath("absent.crb") +
                                      QStringLiteral(" introuvable!\nEnregistrer les données et Quitter le programme!"));

  EXPECT_TRUE(FileStartsWithComment(fake, file));
  // The first non-blank line starts with the field "1", so the apostrophes after it do not count.
  EXPECT_FALSE(FileStartsWithComment(fake, write("d.txt", "\n 1 'a'\n'b'")));
  EXPECT_FALSE(FileStartsWithComment(fake, write("e.txt", "  \r\n ")));
  EXPECT_FALSE(FileStartsWithComment(fake, tmp.filePath("absent.txt")));
}

}  // namespace
}  // namespace ombreval::core
