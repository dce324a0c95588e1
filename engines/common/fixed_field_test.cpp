#include "fixed_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace ombreval::engines {
namespace {

struct WriteCase {
  const char* kind;  // "I", "F" or "E"
  double value;
  int width;
  int decimals;
  const char* expected;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.kind << " " << c.value; }

class FixedWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(FixedWrite, WritesTheField) {
  const auto& c = GetParam();
  std::string got;
  switch (c.kind[0]) {
  case 'I': got = format_integer(static_cast<std::int64_t>(c.value), c.width); break;
  case 'F': got = format_fixed(c.value, c.width, c.decimals); break;
  default: got = format_exponent(c.value, c.width, c.decimals); break;
  }
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FixedWrite, testing::Values(
    // exponent form: leading zero and point, digits, E and a signed two-digit exponent
    WriteCase{"E", 2700, 12, 4, "  0.2700E+04"},
    WriteCase{"E", 0, 12, 4, "  0.0000E+00"},
    WriteCase{"E", -1557.09, 12, 4, " -0.1557E+04"},
    WriteCase{"E", 99996, 12, 4, "  0.1000E+06"},
    WriteCase{"E", 1440, 12, 3, "   0.144E+04"},
    WriteCase{"E", 0.00012346, 12, 4, "  0.1235E-03"},
    WriteCase{"E", 1.0e120, 12, 4, "  0.1000+121"},
    WriteCase{"E", NAN, 6, 4, "******"},
    // fixed point: 0 decimals end on the point
    WriteCase{"F", 900, 12, 0, "        900."},
    WriteCase{"F", -2.4, 12, 0, "         -2."},
    WriteCase{"F", 1440, 10, 2, "   1440.00"},
    WriteCase{"F", 0.5, 10, 2, "      0.50"},
    WriteCase{"F", -0.004, 10, 2, "      0.00"},
    WriteCase{"F", -0.4, 5, 0, "   0."},
    WriteCase{"F", -0.6, 5, 0, "  -1."},
    WriteCase{"F", 0.5, 3, 2, ".50"},
    WriteCase{"F", 123456.0, 8, 2, "********"},
    // integers right-aligned; too wide fills the column with '*'
    WriteCase{"I", 1, 5, 0, "    1"},
    WriteCase{"I", -12, 5, 0, "  -12"},
    WriteCase{"I", 123456, 5, 0, "*****"}));

struct ReadCase {
  const char* text;
  int implied;
  std::optional<double> expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.text; }

class FixedRead : public testing::TestWithParam<ReadCase> {};

TEST_P(FixedRead, ReadsTheField) {
  const auto& c = GetParam();
  const auto got = read_real(c.text, c.implied);
  ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
  if (got) {
    EXPECT_DOUBLE_EQ(*got, *c.expected) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FixedRead, testing::Values(
    ReadCase{"       800", 4, 0.08},
    ReadCase{"       0.8", 4, 0.8},
    ReadCase{"          ", 4, 0.0},
    ReadCase{"", 0, 0.0},
    ReadCase{"  1 5.25  ", 0, 15.25},  // blanks inside a field are nothing
    ReadCase{"   -2.5E+1", 0, -25.0},
    ReadCase{"    1.5D-2", 0, 0.015},
    ReadCase{"    1.5+02", 0, 150.0},
    ReadCase{"     +12.5", 0, 12.5},
    ReadCase{"      12.5", 2, 12.5},
    ReadCase{"       abc", 0, std::nullopt},
    ReadCase{"       nan", 0, std::nullopt},
    ReadCase{"   1.2.3  ", 0, std::nullopt},
    ReadCase{"         -", 0, std::nullopt},  // a sign or a point alone: no digit, no number
    ReadCase{"    +     ", 4, std::nullopt},
    ReadCase{"     .    ", 0, std::nullopt},
    ReadCase{"    - .   ", 0, std::nullopt},
    // Two signs are no number, whichever comes first ("+-10.0" was read -10).
    ReadCase{"    -+10.0", 0, std::nullopt},
    ReadCase{"    +-10.0", 0, std::nullopt},
    ReadCase{"    + -1.5E+02", 0, std::nullopt},
    ReadCase{"     +-1480", 1, std::nullopt}));

// A record of adjacent fields read at once, as each field reads alone: the layout the
// programs write, other numbers, fields past the end of the line, and a field holding no number.
TEST(FixedField, AdjacentFieldsReadAtOnce) {
  struct Row {
    const char* line;
    int width;
    int count;
    std::optional<std::vector<double>> expected;
  };
  const Row rows[] = {
      {"     1.500    -2.250     0.000", 10, 3, std::vector<double>{1.5, -2.25, 0.0}},
      {"    +3.125-99999.999  1234.5", 10, 3, std::vector<double>{3.125, -99999.999, 1234.5}},
      {"   1.5E+02    1.5D-2    1.5+02", 10, 3, std::vector<double>{150.0, 0.015, 150.0}},
      {"       800   12", 10, 3, std::vector<double>{800.0, 12.0, 0.0}},
      {"     7.000", 10, 3, std::vector<double>{7.0, 0.0, 0.0}},
      {"", 10, 2, std::vector<double>{0.0, 0.0}},
      {"  -.5 1 2       ", 5, 3, std::vector<double>{-0.5, 12.0, 0.0}},
      // A sign or a point alone is no number, where blanks read 0.
      {"  -.5 1 2   +", 5, 3, std::nullopt},
      {"     1.000         -     3.000", 10, 3, std::nullopt},
      {"         .     2.000", 10, 2, std::nullopt},
      {"0.12345678901234567", 20, 1, std::vector<double>{0.12345678901234567}},
      {"     1.000       abc     3.000", 10, 3, std::nullopt},
      {"     1.000     2.000       nan", 10, 3, std::nullopt},
      {"     1.000     2.000", 0, 2, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("\"") + r.line + "\"");
    std::vector<double> got(static_cast<std::size_t>(r.count), -1.0);
    const bool ok = read_reals(r.line, r.width, r.count, got.data());
    ASSERT_EQ(ok, r.expected.has_value());
    if (!ok) continue;
    for (int k = 0; k < r.count; ++k) {
      EXPECT_DOUBLE_EQ(got[static_cast<std::size_t>(k)],
                       (*r.expected)[static_cast<std::size_t>(k)]) << "field " << k + 1;
    }
  }
}

TEST(FixedField, FieldStopsAtTheEndOfTheLine) {
  const std::string line = "       1.5       2.5";
  EXPECT_EQ(field(line, 1, 10), "       1.5");
  EXPECT_EQ(field(line, 11, 10), "       2.5");
  EXPECT_EQ(field(line, 21, 10), "");
  EXPECT_EQ(read_real(field(line, 21, 10)).value(), 0.0);
  EXPECT_EQ(field("  12", 1, 10), "  12");
}

TEST(FixedField, IntegerFields) {
  EXPECT_EQ(read_integer("   42").value(), 42);
  EXPECT_EQ(read_integer("  -4 2").value(), -42);
  EXPECT_EQ(read_integer("     ").value(), 0);
  EXPECT_FALSE(read_integer("  4.2").has_value());
  EXPECT_FALSE(read_integer(" -+10").has_value());
  EXPECT_FALSE(read_integer(" +-10").has_value());
  EXPECT_EQ(read_integer("  +10").value(), 10);
}

TEST(FixedField, RecordChainsFields) {
  Record r;
  r.blanks(10).text("mode : ").integer(2, 5).text("|").text("ab", 4).text("|").text("abcdef", 3);
  EXPECT_EQ(r.str(), "          mode :     2|ab  |abc");
}

// A line of fixed fields that holds more than its fields read is found, the
// field named: a number wider than its column, text after the last field.
// A line as the programs write it is read and found sound in one pass.
TEST(FixedRead, ALineThatHoldsMoreThanItsFieldsIsFound) {
  const struct {
    const char* line;
    int field;  // 0: nothing found
    bool after_last;
    const char* text;
    int written = 0;  // the fields read_written_fields reads (0: another layout)
  } rows[] = {
      {"     0.000     0.000     0.050", 0, false, "", 3},
      {"     0.000     0.000", 0, false, "", 2},
      {"    50.000", 0, false, "", 1},
      {"     0.000     0.000     0.050    ", 0, false, ""},
      {"     0.000-12345.678", 0, false, "", 2},           // a sign begins the next number
      {"1.2345E+03-1.234E-03", 0, false, ""},
      {"    50.000123456.789", 1, false, "    50.000123456.789"},
      {"     0.000     0.000     0.050     0.000", 3, true, "     0.050     0.000"},
      {"     0.000     0.000     9.999e37", 3, false, "     9.999e37"},
      {"     0.000     0.000     0.050  123456", 3, true, "     0.050  123456"},
      {"  123456.789     0.000", 1, false, "  123456.789"},
      {"     9.999e37     0.000", 1, false, "     9.999e37"},
      {"     0.000     0.000     0.050\t x", 3, true, "     0.050\t x"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const auto found = fixed_line_overrun(row.line, 10, 3);
    double written[3] = {}, read[3] = {};
    EXPECT_EQ(read_written_fields(row.line, 3, written), row.written);
    if (row.written > 0) {
      ASSERT_TRUE(read_reals(row.line, 10, row.written, read));
      for (int k = 0; k < row.written; ++k) EXPECT_EQ(written[k], read[k]) << k;
    }
    if (row.field == 0) {
      EXPECT_FALSE(found) << found->text;
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->field, row.field);
    EXPECT_EQ(found->after_last, row.after_last);
    EXPECT_EQ(found->text, row.text);
  }
  EXPECT_EQ(overrun_message("demo.hys", 2, *fixed_line_overrun("     0.000     0.000     9.999e37", 10, 3)),
            " ** erreur: nombre plus large que sa colonne dans le fichier demo.hys, ligne 2, "
            "champ 3 (colonnes 21 a 30) : '     9.999e37'");
}

// Fields of 7 columns with one skipped column after each (the section and
// table records): whatever stands in a skipped column is read by nobody.
TEST(FixedRead, ALineOfFieldsWithSkippedColumnsThatHoldsMoreIsFound) {
  const struct {
    const char* line;
    int field;  // 0: nothing found
    bool after_last;
    const char* text;
  } rows[] = {
      {"   0.00    0.50    1.00 ", 0, false, ""},
      {"   0.00    0.50    1.00", 0, false, ""},
      {"   0.00-123.45    1.00", 1, false, "   0.00-123.45"},  // the sign would be lost
      {"1234.567   0.50    1.00 ", 1, false, "1234.567"},
      {"   0.001234.567    1.00 ", 1, false, "   0.001234.567"},
      {"   0.00    0.50 1234.567", 3, false, "1234.567"},
      {"   0.00    0.50    1.00  x", 3, true, "   1.00  x"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const auto found = fixed_line_overrun(row.line, 7, 3, 8);
    if (row.field == 0) {
      EXPECT_FALSE(found) << found->text;
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->field, row.field);
    EXPECT_EQ(found->after_last, row.after_last);
    EXPECT_EQ(found->text, row.text);
  }
  EXPECT_EQ(overrun_message("net.sc1", 3, *fixed_line_overrun("   0.00 1234.567", 7, 10, 8)),
            " ** erreur: nombre plus large que sa colonne dans le fichier net.sc1, ligne 3, "
            "champ 2 (colonnes 9 a 15) : '1234.567'");
}

// A field of a sign or a point alone is no number: read_real refuses it and
// the line check names it, where a field of blanks reads 0.
TEST(FixedRead, AFieldOfASignOrAPointAloneIsFound) {
  const struct {
    const char* line;
    int width, count, stride;
    int field;  // 0: nothing found
    const char* text;
  } rows[] = {
      {"     5.900     -.590", 10, 2, 0, 0, ""},
      {"               -.590", 10, 2, 0, 0, ""},
      {"         -     -.590", 10, 2, 0, 1, "         -"},
      {"     5.900         +", 10, 2, 0, 2, "         +"},
      {"     5.900     .", 10, 2, 0, 2, "     ."},
      {"   0.00    0.00    0.30       -    2.00", 7, 10, 8, 4, "      -"},
      {"   0.00    0.00    0.30    -.     2.00", 7, 10, 8, 4, "   -.  "},
      {"    1    -", 5, 2, 0, 2, "    -"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const auto found = fixed_line_no_digit(row.line, row.width, row.count, row.stride);
    if (row.field == 0) {
      EXPECT_FALSE(found) << found->text;
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->field, row.field);
    EXPECT_EQ(found->text, row.text);
    EXPECT_TRUE(found->no_digit);
  }
  EXPECT_EQ(overrun_message("str.dat", 10,
                            *fixed_line_no_digit("   0.00    0.00    0.30       -    2.00", 7, 10, 8)),
            " ** erreur: signe ou point sans chiffre dans le fichier str.dat, ligne 10, "
            "champ 4 (colonnes 25 a 31) : '      -'");
}

} // namespace
} // namespace ombreval::engines
