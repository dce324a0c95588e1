// Hydrograph registers, the hydrograph text records, the summary block of the
// listing and the names of saved hydrographs.

#include "hydrographs.h"
#include "routing_test_run.h"
#include "transfer_operations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace ombreval::routing {
namespace {

using engines::testing_support::TestFolder;
using testing_support::TestRun;

std::vector<float> get(const RegisterStore& r, std::int64_t n) {
  std::vector<float> q(3, -1.0f);
  r.get(q, n);
  return q;
}

TEST(Registers, ZeroReadsZerosAndAnyOtherNumberIsAStore) {
  RegisterStore r;
  const std::vector<float> a{1, 2, 3};
  const std::vector<float> b{4, 5, 6};
  r.put(a, 0);  // leaves the network
  EXPECT_EQ(get(r, 0), std::vector<float>(3, 0.0f));
  // Never written: zeros, like the memory register before its first write.
  EXPECT_EQ(get(r, 1), std::vector<float>(3, 0.0f));
  EXPECT_EQ(get(r, 7), std::vector<float>(3, 0.0f));
  // A negative number stores by its absolute value.
  r.put(a, -3);
  EXPECT_EQ(get(r, 3), a);
  EXPECT_EQ(get(r, -3), std::vector<float>(3, 0.0f));
  // Any integer names a register, without a table of that size.
  const std::int64_t largest = std::numeric_limits<std::int32_t>::max();
  const std::int64_t smallest = std::numeric_limits<std::int32_t>::min();
  r.put(b, largest);
  r.put(a, smallest);
  EXPECT_EQ(get(r, largest), b);
  EXPECT_EQ(get(r, -smallest), a);
  // Writing overwrites.
  r.put(b, 3);
  EXPECT_EQ(get(r, 3), b);
}

TEST(HydrographRecords, NameRecordsAndValueRecords) {
  struct NameCase {
    const char* record;
    const char* name;  // nullptr: not a name record
  };
  for (const NameCase& c : {NameCase{"'BV1             '", "BV1"},
                            NameCase{"  'bv 2' comment 'x'", "bv 2"},
                            NameCase{"'ABCDEFGHIJKLMNOPQRST'", "ABCDEFGHIJKLMNOP"},
                            NameCase{"'OPEN", "OPEN"},
                            // An apostrophe of the name is written twice.
                            NameCase{"'HY_L''AMONT'", "HY_L'AMONT"},
                            NameCase{"'EX_L''EST        '", "EX_L'EST"},
                            NameCase{"''", ""},
                            NameCase{"      10.0       1.0", nullptr}}) {
    const auto name = hydrograph_name_record(c.record);
    if (c.name == nullptr) {
      EXPECT_FALSE(name) << c.record;
    } else {
      ASSERT_TRUE(name) << c.record;
      EXPECT_EQ(*name, engines::pad_record(c.name, 16)) << c.record;
    }
  }
  // Only the first 80 columns count: an apostrophe beyond them is not seen.
  EXPECT_FALSE(hydrograph_name_record(std::string(80, ' ') + "'X'"));

  struct ValueCase {
    const char* record;
    float t, q, b;
  };
  for (const ValueCase& c : {ValueCase{"      10.0       1.5       0.5", 10.0f, 1.5f, 0.5f},
                             ValueCase{"        30         2", 30.0f, 2.0f, 0.0f},
                             ValueCase{"", 0.0f, 0.0f, 0.0f}}) {
    const auto p = hydrograph_value_record(c.record);
    ASSERT_TRUE(p) << c.record;
    EXPECT_EQ(p->time, c.t);
    EXPECT_EQ(p->discharge, c.q);
    EXPECT_EQ(p->base, c.b);
  }
  EXPECT_FALSE(hydrograph_value_record("      10.0      abcd"));
}

TEST(HydrographSummaryBlock, PeakAtItsOwnPointAndVolumesAboveTheFirstValue) {
  TestFolder dir;
  TestRun t(dir, 5, 10.0f, 60.0f);
  // Points at 60, 70, 80, 90 and 100 minutes; the first point holding the
  // peak gives its time.
  const std::vector<float> q{1.0f, 3.0f, 5.0f, 5.0f, 1.0f};
  const HydrographSummary s = hyd_summary(t.run, q, "bilan au point aval     ");
  EXPECT_EQ(s.first, 1.0f);
  EXPECT_EQ(s.peak, 5.0f);
  EXPECT_EQ(s.peak_time, 80.0f);
  // 600 s steps: trapezes of q - 1 = 0, 2, 4, 4, 0 give 10 x 600; the total
  // volume counts one more step at the first value: 15 x 600.
  EXPECT_FLOAT_EQ(s.runoff_volume, 6000.0f);

  const std::vector<float> flat(5, 2.0f);
  const HydrographSummary f = hyd_summary(t.run, flat, "bilan point amont 1     ");
  EXPECT_EQ(f.runoff_volume, 0.0f);
  EXPECT_EQ(f.peak_time, 60.0f);

  const std::vector<float> none(5, 0.0f);
  const HydrographSummary z = hyd_summary(t.run, none, "bilan point amont 2     ");
  EXPECT_EQ(z.peak, 0.0f);
  EXPECT_EQ(z.peak_time, -9999999.0f);
  t.close();

  const std::string five(5, ' ');
  EXPECT_EQ(dir.read("IDT.out"),
            five + "bilan au point aval     \r\n" + five +
                "debit total maximum         :   0.5000E+01  m3/s" + five +
                "debit ruissele maximum      :   0.4000E+01  m3/s\r\n" + five +
                "volume total                :   0.9000E+04  m3  " + five +
                "volume ruissele             :   0.6000E+04  m3  \r\n\r\n" + five +
                "bilan point amont 1     \r\n" + five +
                "debit total maximum         :   0.2000E+01  m3/s" + five +
                "debit ruissele maximum      :   0.0000E+00  m3/s\r\n" + five +
                "volume total                :   0.6000E+04  m3  " + five +
                "volume ruissele             :   0.0000E+00  m3  \r\n\r\n" + five +
                "bilan point amont 2     \r\n" + five +
                "debit total maximum         :   0.0000E+00  m3/s" + five +
                "debit ruissele maximum      :   0.0000E+00  m3/s\r\n" + five +
                "volume total                :   0.0000E+00  m3  " + five +
                "volume ruissele             :   0.0000E+00  m3  \r\n\r\n");
}

TEST(SavedHydrographs, NameCarriesTheSaveCode) {
  struct Case {
    const char* text;
    int code;
    const char* name;
  };
  for (const Case& c : {Case{"BV12", 3, "BV12.3"}, Case{"BV12", 10, "BV12"}, Case{"BV12", 0, "BV12"},
                        Case{"BV12", 11, "BV12.*"}, Case{"BV12", -1, "BV12.*"},
                        Case{"ABCDEFGHIJKLMNOPQ", 5, "ABCDEFGHIJKLMNOPQ."},
                        Case{"ABCDEFGHIJKLMNOP", 9, "ABCDEFGHIJKLMNOP.9"}}) {
    EXPECT_EQ(saved_hydrograph_name(engines::pad_record(c.text, 40), c.code),
              engines::pad_record(c.name, 18))
        << c.text << " " << c.code;
  }
}

} // namespace
} // namespace ombreval::routing
