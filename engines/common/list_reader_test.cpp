#include "list_reader.h"

#include "engine_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ombreval::engines {
namespace {

TEST(ListReader, BlanksAndCommasSeparateValues) {
  ListReader r("  1, 2.5   -3 ,4");
  int a = 0;
  double b = 0, c = 0, d = 0;
  EXPECT_EQ(r.integer(a), ListReader::Status::ok);
  EXPECT_EQ(r.real(b), ListReader::Status::ok);
  EXPECT_EQ(r.real(c), ListReader::Status::ok);
  EXPECT_EQ(r.real(d), ListReader::Status::ok);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2.5);
  EXPECT_EQ(c, -3.0);
  EXPECT_EQ(d, 4.0);
  EXPECT_EQ(r.real(d), ListReader::Status::end_of_file);
}

TEST(ListReader, TextsInApostrophesKeepTheirBlanks) {
  ListReader r("'a b  c' , \"it''s\" 'don''t' plain");
  std::string s1, s2, s3, s4;
  ASSERT_EQ(r.text(s1), ListReader::Status::ok);
  ASSERT_EQ(r.text(s2), ListReader::Status::ok);
  ASSERT_EQ(r.text(s3), ListReader::Status::ok);
  ASSERT_EQ(r.text(s4), ListReader::Status::ok);
  EXPECT_EQ(s1, "a b  c");
  EXPECT_EQ(s2, "it''s");
  EXPECT_EQ(s3, "don't");
  EXPECT_EQ(s4, "plain");
}

TEST(ListReader, NullValuesRepeatsAndSlashLeaveItems) {
  ListReader r("1,,3*7 2*, 9 / 100");
  int v[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  for (int& x : v) ASSERT_EQ(r.integer(x), ListReader::Status::ok);
  const int expected[8] = {1, -1, 7, 7, 7, -1, -1, 9};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], expected[i]) << i;
  int after = -5;
  EXPECT_EQ(r.integer(after), ListReader::Status::ok);  // "/" leaves it as it was
  EXPECT_EQ(after, -5);
}

TEST(ListReader, BadValuesAreReported) {
  int i = 0;
  ListReader r1("2.5");
  EXPECT_EQ(r1.integer(i), ListReader::Status::bad_value);
  double d = 0;
  ListReader r2("abc");
  EXPECT_EQ(r2.real(d), ListReader::Status::bad_value);
  float f = 0;
  ListReader r3("1e300");
  EXPECT_EQ(r3.real(f), ListReader::Status::bad_value);
  // A sign or a point alone is no number (it was read as 0), told apart.
  for (const char* alone : {"-", "+", ".", "-."}) {
    ListReader r4(alone);
    EXPECT_EQ(r4.real(d), ListReader::Status::no_digit) << alone;
  }
  ListReader r5("     5.900         -     -.590");
  EXPECT_EQ(r5.real(d), ListReader::Status::ok);
  EXPECT_EQ(r5.real(d), ListReader::Status::no_digit);
}

// A comma between digits in a real is a decimal comma, refused; elsewhere a
// comma separates values, and integers keep it as their separator.
TEST(ListReader, ADecimalCommaInARealIsRefused) {
  const struct {
    const char* record;
    ListReader::Status status;
    double value;  // what the real reads when it is read
  } rows[] = {
      {"2,5", ListReader::Status::decimal_comma, 0.0},
      {"180,5", ListReader::Status::decimal_comma, 0.0},
      {"  -2,50  ", ListReader::Status::decimal_comma, 0.0},
      {"2, 5", ListReader::Status::ok, 2.0},
      {"2 ,5", ListReader::Status::ok, 2.0},
      {"2.5,3", ListReader::Status::ok, 2.5},
      {"2,'a'", ListReader::Status::ok, 2.0},
      {"2,", ListReader::Status::ok, 2.0},
      {"2,,5", ListReader::Status::ok, 2.0},
      // After a repeat count: 2,5 three times, not 2, 2, 2 and 5.
      {"3*2,5", ListReader::Status::decimal_comma, 0.0},
      {"3*2.5,1", ListReader::Status::ok, 2.5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.record);
    double v = 0.0;
    ListReader r(row.record);
    EXPECT_EQ(r.real(v), row.status);
    EXPECT_EQ(v, row.value);
  }
  ListReader list("1,2,3");
  int a = 0, b = 0, c = 0;
  EXPECT_EQ(list.integer(a), ListReader::Status::ok);
  EXPECT_EQ(list.integer(b), ListReader::Status::ok);
  EXPECT_EQ(list.integer(c), ListReader::Status::ok);
  EXPECT_EQ(a * 100 + b * 10 + c, 123);
  // After a repeat count an integer read refuses the decimal comma too: a
  // count or a column of "3*2,5" was read 2 and the values after it shifted.
  const struct {
    const char* record;
    ListReader::Status status;
    int value;
  } integers[] = {
      {"3*2,5", ListReader::Status::decimal_comma, 0},
      {"1*14,5", ListReader::Status::decimal_comma, 0},
      {"3*2, 5", ListReader::Status::ok, 2},
      {"3*2,'a'", ListReader::Status::ok, 2},
      {"2,5", ListReader::Status::ok, 2},
  };
  for (const auto& row : integers) {
    SCOPED_TRACE(row.record);
    int v = 0;
    ListReader r(row.record);
    EXPECT_EQ(r.integer(v), row.status);
    EXPECT_EQ(v, row.value);
  }
}

TEST(ListReader, AReadGoesOnToTheNextRecords) {
  const auto path = std::filesystem::path(testing::TempDir()) / "list_reader_records.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "1\r\n\r\n  2\r\n3 4\r\n5\r\n";
  }
  auto in = TextReader::open(path);
  ASSERT_TRUE(in);
  int a = 0, b = 0, c = 0;
  ListReader r(*in);
  ASSERT_EQ(r.integer(a), ListReader::Status::ok);
  ASSERT_EQ(r.integer(b), ListReader::Status::ok);
  ASSERT_EQ(r.integer(c), ListReader::Status::ok);
  EXPECT_EQ(a + b + c, 6);
  // The next read starts on a new record: 4 is skipped.
  int d = 0;
  ListReader r2(*in);
  ASSERT_EQ(r2.integer(d), ListReader::Status::ok);
  EXPECT_EQ(d, 5);
  ListReader r3(*in);
  EXPECT_EQ(r3.integer(d), ListReader::Status::end_of_file);
}

} // namespace
} // namespace ombreval::engines
