/*
 * Checks the section-table helpers: padding of zero points, reading and writing of value records,
 * names taken from ".sc1" name records, lookups in both kinds of source, the fatal stop of
 * `schsec` and the two forms `secrd` accepts. Each test builds its data in memory or as a file in
 * a `TestFolder`, then opens it with `TextReader`. A lookup is checked by seeking and then reading
 * the heights and widths records that follow. The seek functions rewind first, so one reader
 * serves several lookups in any order.
 */
#include "section_table.h"

#include "engine_files.h"
#include "engine_run.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace ombreval::routing {
namespace {

using engines::Console;
using engines::EngineProfile;
using engines::EngineRun;
using engines::FatalStop;
using engines::TextReader;
using engines::testing_support::TestFolder;

// The 16-blank identifier, given by a lone apostrophe, by two adjacent ones and by an inline
// `secrd` table.
const std::string blanks16(16, ' ');

// Traced on "hole in the middle": point 3 is (0, 0) and takes point 2, (1, 2); point 4 is (2, 0),
// not both zero, so it stays; points 6 to 10 start as zero through value-initialisation and copy
// point 5, (3, 1).
TEST(PadSection, ZeroPointsRepeatThePointBefore) {
  struct Case {
    const char* name;
    SectionTable in;
    SectionTable want;
  };
  const Case cases[] = {
      // 6 points: points 7 to 10 repeat point 6
      {"six points",
       {{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f}, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}},
       {{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f},
        {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 6.0f, 6.0f, 6.0f, 6.0f}}},
      // a zero point in the middle repeats its predecessor; a zero width alone
      // (height not 0) is a real point
      {"hole in the middle",
       {{0.0f, 1.0f, 0.0f, 2.0f, 3.0f}, {2.0f, 2.0f, 0.0f, 0.0f, 1.0f}},
       {{0.0f, 1.0f, 1.0f, 2.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f},
        {2.0f, 2.0f, 2.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}}},
      // the first point is never padded
      {"closed bottom",
       {{0.0f, 0.0f, 1.5f, 1.5f}, {0.0f, 1.2f, 1.2f, 0.0f}},
       {{0.0f, 0.0f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f},
        {0.0f, 1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}},
  };
  // Each case is taken by value so that `pad_section` can change `c.in` even though `cases` is
  // const.
  for (Case c : cases) {
    pad_section(c.in);
    EXPECT_EQ(c.in.h, c.want.h) << c.name;
    EXPECT_EQ(c.in.b, c.want.b) << c.name;
  }
}

// In "    800X     12", columns 1-7 read 800, the X in skipped column 8 is ignored, and columns
// 9-15 read 12; the 11-value record keeps 10, because an eleventh field would lie past column 79;
// 1.0E+39 is beyond single precision.
TEST(SectionRecord, TenFieldsOfSevenColumns) {
  struct Case {
    const char* record;
    std::optional<SectionValues> want;
  };
  const Case cases[] = {
      {"   0.00    0.50    1.25 ", SectionValues{0.0f, 0.5f, 1.25f}},
      // a field without a decimal point is a whole number; the skipped column
      // between two fields is not read
      {"    800X     12", SectionValues{800.0f, 12.0f}},
      {"", SectionValues{}},
      {"   1.00    2.00    3.00    4.00    5.00    6.00    7.00    8.00    9.00   10.00   11.00",
       SectionValues{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f}},
      {"   1.00    abc ", std::nullopt},
      {"   1.00 1.0E+39", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(read_section_values(c.record), c.want) << c.record;

  const float values[] = {0.0f, 0.5f, 12.345f, 1234.5f};
  // 1234.50 fills its 7 columns exactly, and 12.345f comes out as 12.35, so the round trip gives
  // 12.35f and not 12.345f.
  EXPECT_EQ(write_section_values(values, 4), "   0.00    0.50   12.35 1234.50 ");
  EXPECT_EQ(read_section_values(write_section_values(values, 4)),
            (SectionValues{0.0f, 0.5f, 12.35f, 1234.5f}));
}

// "  'A' note 'B'" keeps everything between its first and last apostrophe, inner apostrophes
// included, then pads to 16 columns.
TEST(SectionName, BetweenTheFirstAndTheLastApostrophe) {
  struct Case {
    const char* record;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"'CANAL 2'  ", "CANAL 2         "},
      {"'OVOIDE T180    '", "OVOIDE T180     "},
      {"  'A' note 'B'", "A' note 'B      "},
      {"'", blanks16},
      {"''", blanks16},
      {"'A NAME LONGER THAN SIXTEEN'", "A NAME LONGER TH"},
      {"   1.00    2.00", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(sc1_name_identifier(c.record), c.want) << c.record;
}

// A ".sc1" file as the runoff engine writes it: name, heights, widths.
const char* const sc1_text =
    "'DALOT 2X1       '\r\n"
    "   0.00    0.00    1.00    1.00 \r\n"
    "   0.00    2.00    2.00    0.00 \r\n"
    "'CANAL 2'  \r\n"
    "   0.00    0.50    1.00    1.50    2.00    2.50 \r\n"
    "   1.00    2.00    3.00    4.00    5.00    6.00 \r\n"
    "'\n"
    "   0.00    1.00\n"
    "   3.00    3.00\n";

// The third table is named by a lone apostrophe, and its lines end in "\n" while the others end in
// "\r\n", so both line endings are exercised.
TEST(Sc1Seek, FindsTheTableWhateverTheFormerPosition) {
  TestFolder dir;
  dir.write("net.sc1", sc1_text);
  auto sc1 = TextReader::open(dir / "net.sc1");
  ASSERT_TRUE(sc1);

  SectionTable t;
  ASSERT_TRUE(sc1_seek(*sc1, "CANAL 2"));
  ASSERT_EQ(read_section_table(*sc1, t), SectionRead::ok);
  pad_section(t);
  EXPECT_EQ(t.h, (SectionValues{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f}));
  EXPECT_EQ(t.b, (SectionValues{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 6.0f, 6.0f, 6.0f, 6.0f}));

  // An earlier table after a later one: the lookup rewinds.
  ASSERT_TRUE(sc1_seek(*sc1, "DALOT 2X1       "));
  // Reading "DALOT 2X1" after "CANAL 2" works only because the seek rewinds.
  ASSERT_EQ(read_section_table(*sc1, t), SectionRead::ok);
  EXPECT_EQ(t.b[1], 2.0f);

  // A single apostrophe names the blank identifier, and only it.
  ASSERT_TRUE(sc1_seek(*sc1, ""));
  ASSERT_EQ(read_section_table(*sc1, t), SectionRead::ok);
  // 3.0 is the first width of the table under the lone apostrophe.
  EXPECT_EQ(t.b[0], 3.0f);

  // Case and blanks count.
  EXPECT_FALSE(sc1_seek(*sc1, "canal 2"));
  // A leading blank makes a different 16-column identifier.
  EXPECT_FALSE(sc1_seek(*sc1, " CANAL 2"));
}

TEST(DatSectionSeek, SectionsStandBeforeTheFirstElementBlock) {
  TestFolder dir;
  dir.write("net.dat",
            "'OVOIDE T130     \n"
            "   0.00    0.40    1.30\n"
            "   0.40    1.00    0.00\n"
            "'CADRE           \n"
            "   0.00    0.00    1.20    1.20\n"
            "   0.00    1.50    1.50    0.00\n"
            "*CAF\n"
            "'LATE            \n"
            "   0.00    1.00\n"
            "   1.00    1.00\n");
  auto dat = TextReader::open(dir / "net.dat");
  ASSERT_TRUE(dat);
  SectionTable t;
  ASSERT_TRUE(dat_section_seek(*dat, "CADRE"));
  ASSERT_EQ(read_section_table(*dat, t), SectionRead::ok);
  // 1.2 is the third height of CADRE, so the seek stopped on that table's name record and not on
  // OVOIDE's.
  EXPECT_EQ(t.h[2], 1.2f);
  ASSERT_TRUE(dat_section_seek(*dat, "OVOIDE T130"));
  // Past the first asterisk nothing is found.
  EXPECT_FALSE(dat_section_seek(*dat, "LATE"));
}

// A console whose input is at its end and whose output is kept.
struct CapturedConsole {
  // Nothing is written to `in`, so the console's input is already at its end.
  CapturedConsole() : in(std::tmpfile()), out(std::tmpfile()) {}
  ~CapturedConsole() {
    std::fclose(in);
    std::fclose(out);
  }
  // Flushes and rewinds `out` so that everything written to it is read back from the start.
  std::string text() {
    std::fflush(out);
    std::rewind(out);
    std::string s;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) s.push_back(static_cast<char>(c));
    return s;
  }
  std::FILE* in;
  std::FILE* out;
};

TEST(Schsec, MissingSectionStopsTheRunWithTwoLines) {
  const std::string line1 =
      " *** erreur dans routine schsec:il n'existe pas de definition de section\r\n";
  const std::string line2 = "  correspondant a l identificateur NOWHERE         ***\r\n";
  for (bool binary : {true, false}) {
    TestFolder dir;
    dir.write("net.sc1", sc1_text);
    CapturedConsole con;
    {
      EngineRun run(EngineProfile::routing(), dir.path(), Console(con.in, con.out));
      run.run_files_open();
      auto sc1 = TextReader::open(dir / "net.sc1");
      // An identifier that is found must not stop the run before the failing call.
      schsec(run, *sc1, true, "CANAL 2");  // found: nothing happens
      // The source is the ".sc1" file in both passes; only the data kind, and with it where the
      // message goes, changes.
      EXPECT_THROW(schsec(run, *sc1, binary, "NOWHERE"), FatalStop);
      // The units are closed and the run leaves scope before "quav.log" is read.
      run.close_all_units();
    }
    EXPECT_NE(dir.read("quav.log").find(line1 + line2), std::string::npos) << binary;
    // With binary data the same lines go to the console too.
    EXPECT_EQ(con.text().find("correspondant a l identificateur NOWHERE") != std::string::npos,
              binary);
  }
}

TEST(Secrd, ReferenceOrInlineSection) {
  TestFolder dir;
  dir.write("net.dat",
            "'OVOIDE T130     \n"
            "     300.0    0.005\n"
            "   0.00    0.60    1.20    1.20\n"
            "   0.00    1.20    1.20    0.00\n"
            "     300.0    0.005\n"
            "   0.00\n");
  auto dat = TextReader::open(dir / "net.dat");
  ASSERT_TRUE(dat);

  SectionTable t;
  // This sentinel shows that the reference form leaves the table untouched.
  t.h[0] = 7.0f;  // a reference leaves the table alone
  SectionSource src;
  ASSERT_EQ(secrd(*dat, t, src), SectionRead::ok);
  EXPECT_TRUE(src.is_reference);
  EXPECT_EQ(src.identifier, "OVOIDE T130     ");
  EXPECT_EQ(t.h[0], 7.0f);

  // Each value line after a section is skipped by hand, since `secrd` reads only the section
  // records.
  std::string skip;
  dat->next_line(skip);
  ASSERT_EQ(secrd(*dat, t, src), SectionRead::ok);
  EXPECT_FALSE(src.is_reference);
  EXPECT_EQ(src.identifier, blanks16);
  EXPECT_EQ(t.h, (SectionValues{0.0f, 0.6f, 1.2f, 1.2f}));
  EXPECT_EQ(t.b, (SectionValues{0.0f, 1.2f, 1.2f, 0.0f}));

  // A heights record with no widths record after it.
  dat->next_line(skip);
  // "   0.00" is a heights record with nothing after it, so the widths record is missing.
  EXPECT_EQ(secrd(*dat, t, src), SectionRead::missing);
  // At the end of the file a second call also gives `missing`.
  EXPECT_EQ(secrd(*dat, t, src), SectionRead::missing);
}

} // namespace
} // namespace ombreval::routing
