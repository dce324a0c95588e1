/*
 * Tests the collector data reads and checks. Text records are written to a file in a temporary
 * folder and read back through a TextReader, so column widths and implied decimals are exercised
 * as a data file holds them. Binary records are filled field by field at the byte offsets the
 * readers use. Finally, the fatal path is run against a real RoutingRun, and its log file is
 * searched for the element's lines.
 */
#include "collector_data.h"

#include "engine_files.h"
#include "routing_run.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace ombreval::routing {
namespace {

using engines::BinaryRecord;
using engines::Console;
using engines::FatalStop;
using engines::TextReader;
using engines::testing_support::TestFolder;

// Each call rewrites net.dat in the given folder and returns a new reader at its first line.
std::unique_ptr<TextReader> text(TestFolder& dir, const std::string& body) {
  dir.write("net.dat", body);
  return TextReader::open(dir / "net.dat");
}

TEST(CollectorText, CircularValuesHaveFourImpliedDecimals) {
  struct Case {
    const char* diameter;
    float want;
  };
  // "800" without a decimal point is 0.0800 m; "0.8" is 0.8 m.
  for (const Case c : {Case{"       800", 0.08f}, Case{"       0.8", 0.8f},
                       Case{"     1.000", 1.0f}, Case{"     12000", 1.2f}}) {
    // A fresh folder per case, so no case reads another's file.
    TestFolder dir;
    // The same four implied decimals apply to all three records: "250.0" has a point and stays
    // 250, while "12000" without one is 12000 / 10^4 = 1.2.
    auto dat = text(dir, std::string(c.diameter) +
                             "\n     250.0    0.0020      70.0       2.5\n      20.0\n");
    CircularData d;
    ASSERT_EQ(read_cac_text(*dat, d), DataRead::ok);
    EXPECT_FLOAT_EQ(d.d, c.want) << c.diameter;
    EXPECT_FLOAT_EQ(d.length, 250.0f);
    EXPECT_FLOAT_EQ(d.slope, 0.002f);
    EXPECT_FLOAT_EQ(d.k, 70.0f);
    EXPECT_FLOAT_EQ(d.overflow, 2.5f);
    EXPECT_FLOAT_EQ(d.surface, 20.0f);
  }
  TestFolder dir;
  CircularData d;
  // The file ends before all the records are read.
  EXPECT_EQ(read_cac_text(*text(dir, "       0.8\n     250.0\n"), d), DataRead::missing);
  // A letter inside a field makes it no number: bad_value, not overrun.
  EXPECT_EQ(read_cac_text(*text(dir, "       0.8\n     2x0.0\n  1\n"), d), DataRead::bad_value);
}

// Two blocks in one file: an inline section of heights then widths, and a channel whose section is
// a quoted reference.
TEST(CollectorText, ClosedAndOpenSectionsInlineOrByReference) {
  TestFolder dir;
  auto dat = text(dir,
                  "   0.00    0.00    1.50    1.50\n"
                  "   0.00    1.20    1.20    0.00\n"
                  "       300     0.002        70       2.5\n"
                  "        10\n"
                  "'DALOT           \n"
                  "     120.0    0.0015      35.0\n"
                  "      25.0      12.0\n");
  ClosedData caf;
  // The closed collector's reads leave the reader at the quoted line, where the channel's reads
  // start.
  ASSERT_EQ(read_caf_text(*dat, caf), DataRead::ok);
  EXPECT_FALSE(caf.section.is_reference);
  EXPECT_EQ(caf.table.h[2], 1.5f);
  EXPECT_EQ(caf.table.b[1], 1.2f);
  // Whole numbers when written without a decimal point.
  EXPECT_FLOAT_EQ(caf.length, 300.0f);
  EXPECT_FLOAT_EQ(caf.slope, 0.002f);
  EXPECT_FLOAT_EQ(caf.k, 70.0f);
  EXPECT_FLOAT_EQ(caf.overflow, 2.5f);
  EXPECT_FLOAT_EQ(caf.surface, 10.0f);

  ChannelInput cao;
  ASSERT_EQ(read_cao_text(*dat, cao), DataRead::ok);
  EXPECT_TRUE(cao.section.is_reference);
  EXPECT_EQ(cao.section.identifier, "DALOT           ");
  EXPECT_FLOAT_EQ(cao.length, 120.0f);
  EXPECT_FLOAT_EQ(cao.slope, 0.0015f);
  EXPECT_FLOAT_EQ(cao.kmin, 35.0f);
  EXPECT_FLOAT_EQ(cao.bmaj, 25.0f);
  EXPECT_FLOAT_EQ(cao.kmaj, 12.0f);
}

// Offsets of a circular collector: levels at 0 and 4, then D, L, K, H and S at 8 to 24.
TEST(CollectorBinary, RecordLayouts) {
  BinaryRecord r(812);
  r.put_f32(0, 12.5f);
  r.put_f32(4, 11.5f);
  r.put_f32(8, 0.8f);
  r.put_f32(12, 500.0f);
  r.put_f32(16, 70.0f);
  r.put_f32(20, 2.0f);
  r.put_f32(24, 15.0f);
  CircularData cac;
  read_cac_binary(r, cac);
  EXPECT_EQ(cac.d, 0.8f);
  EXPECT_EQ(cac.length, 500.0f);
  EXPECT_EQ(cac.k, 70.0f);
  EXPECT_EQ(cac.overflow, 2.0f);
  EXPECT_EQ(cac.surface, 15.0f);
  // (12.5 - 11.5) / 500 = 0.002.
  EXPECT_FLOAT_EQ(invert_slope(cac.upstream, cac.downstream, cac.length), 0.002f);

  // One record serves both CAF and CAO, whose fields share offsets 24 to 36.
  BinaryRecord s(812);
  s.put_f32(0, 3.0f);
  s.put_f32(4, 2.0f);
  s.put_text(8, "OVOIDE T130", 16);
  s.put_f32(24, 400.0f);
  s.put_f32(28, 60.0f);
  s.put_f32(32, 1.8f);
  s.put_f32(36, 5.0f);
  ClosedData caf;
  read_caf_binary(s, caf);
  EXPECT_TRUE(caf.section.is_reference);
  // The identifier comes back blank-padded to 16 columns.
  EXPECT_EQ(caf.section.identifier, "OVOIDE T130     ");
  EXPECT_EQ(caf.length, 400.0f);
  EXPECT_EQ(caf.k, 60.0f);
  EXPECT_EQ(caf.overflow, 1.8f);
  EXPECT_EQ(caf.surface, 5.0f);
  ChannelInput cao;
  read_cao_binary(s, cao);
  EXPECT_EQ(cao.kmin, 60.0f);
  EXPECT_EQ(cao.bmaj, 1.8f);
  EXPECT_EQ(cao.kmaj, 5.0f);
}

// Zero, negatives, NaN and infinity all fail all_positive, while all_finite accepts negatives and
// zero.
TEST(CollectorChecks, DimensionsMustBeFiniteAndAboveZero) {
  EXPECT_TRUE(all_positive({0.8f, 250.0f, 70.0f}));
  EXPECT_FALSE(all_positive({0.0f, 250.0f, 70.0f}));
  EXPECT_FALSE(all_positive({0.8f, -1.0f, 70.0f}));
  EXPECT_FALSE(all_positive({0.8f, 250.0f, std::numeric_limits<float>::quiet_NaN()}));
  EXPECT_FALSE(all_positive({std::numeric_limits<float>::infinity()}));
  EXPECT_TRUE(all_finite({-3.0f, 0.0f}));
  EXPECT_FALSE(all_finite({1.0f, std::numeric_limits<float>::quiet_NaN()}));

  SectionTable t{{0.0f, 1.0f}, {2.0f, 3.0f}};
  EXPECT_TRUE(section_values_valid(t));
  t.b[1] = -3.0f;
  EXPECT_FALSE(section_values_valid(t));
  t.b[1] = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(section_values_valid(t));
}

// The run writes its log to quav.log in the folder, which is read once the units are closed.
TEST(CollectorChecks, FatalMessagesNameTheElement) {
  TestFolder dir;
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  {
    RoutingRun run(dir.path(), Console(in, out));
    run.run_files_open();
    // A stop throws FatalStop rather than ending the process.
    EXPECT_THROW(stop_bad_dimensions(run, "CAC_12"), FatalStop);
    EXPECT_THROW(stop_state_too_long(run, "CAC_13", 101), FatalStop);
    run.close_all_units();
  }
  std::fclose(in);
  std::fclose(out);
  const std::string log = dir.read("quav.log");
  // The name is padded to 16 columns, and each log line ends with CR LF.
  EXPECT_NE(log.find(" *** erreur dans les donnees de l ouvrage CAC_12          \r\n"
                     "     diametre, longueur et coefficient de strickler doivent etre > 0, longueur au plus"
                     " 1000 km\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("CAC_13"), std::string::npos);
  // The count is written in 8 columns.
  EXPECT_NE(log.find("     101 sous-troncons"), std::string::npos);
}

} // namespace
} // namespace ombreval::routing
