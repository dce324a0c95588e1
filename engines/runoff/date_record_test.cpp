// The date record: the text forms of the input files, the day count and the
// minutes of the simulation clock.

#include "date_record.h"

#include <gtest/gtest.h>

namespace ombreval::runoff {
namespace {

DateRecord date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int c = 0) {
  DateRecord r;
  r.year = static_cast<std::int16_t>(y);
  r.month = static_cast<std::int8_t>(mo);
  r.day = static_cast<std::int8_t>(d);
  r.hour = static_cast<std::int8_t>(h);
  r.minute = static_cast<std::int8_t>(mi);
  r.second = static_cast<std::int8_t>(s);
  r.hundredths = static_cast<std::int8_t>(c);
  return r;
}

const DateRecord unreadable = date(-1, -1, -1);

struct TextCase {
  const char* text;
  DateRecord expected;
};

TEST(DateRecord, ReadsTheTextFormsOfTheInputFiles) {
  const TextCase cases[] = {
      {"01/03/2007 06:30", date(2007, 3, 1, 6, 30)},
      {"2007/03/01 06:30", date(2007, 3, 1, 6, 30)},
      {"1-3-07 6:30", date(2007, 3, 1, 6, 30)},
      {"01/03/2007", date(2007, 3, 1)},
      {"01/03/2007 06:30:15.50", date(2007, 3, 1, 6, 30, 15, 50)},
      {"01/03/2007 06:30:15,50", date(2007, 3, 1, 6, 30, 15, 50)},
      {"01/03/2007 06:30:15", date(2007, 3, 1, 6, 30, 15)},
      {"1/3/45", date(1945, 3, 1)},
      {"1/3/29", date(2029, 3, 1)},
      {"1/3/30", date(1930, 3, 1)},
      {"20070301", date(2007, 3, 1)},
      {"20070301 06:30", date(2007, 3, 1)},
      {"200703010630", date(2007, 3, 1, 6, 30)},
      // Midnight written as the end of the day.
      {"01/03/2007 24:00", date(2007, 3, 1, 24, 0)},
      // Unreadable texts: no colon in the time, a field that is not a
      // number, a first field of 3 characters, a date outside the calendar,
      // a compact text of another length, an empty text.
      {"01/03/2007 0630", unreadable},
      {"01/0a/2007", unreadable},
      {"001/03/2007", unreadable},
      {"31/02/2007", unreadable},
      {"01/13/2007", unreadable},
      {"01/03/2007 25:00", unreadable},
      {"2007030", unreadable},
      {"", unreadable},
      {"1//2007", unreadable},
  };
  for (const auto& c : cases) {
    const DateRecord d = date_from_text(c.text);
    EXPECT_EQ(d, c.expected) << c.text;
    EXPECT_EQ(date_is_valid(d), c.expected.day != -1) << c.text;
  }
}

TEST(DateRecord, CountsDaysFrom1900) {
  EXPECT_EQ(day_value(date(1901, 1, 1, 12)), 365.5);
  EXPECT_EQ(day_value(date(1904, 3, 1)), 1520.0);
  EXPECT_EQ(day_number(date(2007, 3, 1)), 39140);
  EXPECT_EQ(day_number(date(2007, 3, 2)) - day_number(date(2007, 2, 28)), 2);
  EXPECT_DOUBLE_EQ(day_value(date(1901, 1, 1, 0, 0, 0, 50)), 365.0 + 0.5 / 86400.0);
  for (auto [year, days] : {std::pair{2000, 29}, {2004, 29}, {1900, 28}, {2007, 28}})
    EXPECT_EQ(february_days(date(year, 1, 1)), days) << year;
}

TEST(DateRecord, FirstDateConvertedBecomesTheOrigin) {
  double origin = 0.0;
  EXPECT_EQ(date_minutes("01/03/2007 06:00", origin), 0.0f);
  EXPECT_EQ(origin, day_value(date(2007, 3, 1, 6)));
  EXPECT_EQ(date_minutes("02/03/2007 06:00", origin), 1440.0f);
  EXPECT_EQ(date_minutes("01/03/2007 07:30", origin), 90.0f);
  EXPECT_EQ(date_minutes("01/03/2007 24:00", origin), date_minutes("02/03/2007 00:00", origin));
}

} // namespace
} // namespace ombreval::runoff
