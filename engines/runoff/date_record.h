#pragma once
// The runoff engine's calendar: a compact date record, the reader of the date
// and time texts of its input files, the day count from 1 January 1900 and the
// conversion of a date text into minutes of the simulation clock.

#include <cstdint>
#include <string_view>

namespace ombreval::runoff {

struct DateRecord {
  std::int16_t year = 0;       // full year, as 2007
  std::int8_t month = 0;       // 1 to 12
  std::int8_t day = 0;         // 1 to 31
  std::int8_t hour = 0;        // 0 to 23
  std::int8_t minute = 0;      // 0 to 59
  std::int8_t second = 0;      // 0 to 59
  std::int8_t hundredths = 0;  // 0 to 99

  friend bool operator==(const DateRecord&, const DateRecord&) = default;
};

// Reads "01/03/2007 06:30", "2007-03-01 06:30:15.50", "1-3-07 6:30",
// "20070301" or "200703010630" (the first 24 characters count). A text that
// cannot be read leaves year, month and day at -1.
DateRecord date_from_text(std::string_view text);

// True when every field lies in its calendar range: what date_from_text gives
// for a text it could read. Callers refuse any other record.
bool date_is_valid(const DateRecord& d);

// 29 in a leap year of the Gregorian calendar, else 28.
int february_days(const DateRecord& d);

// Days since 1 January 1900 for every date from 1 January 1901 on (1 January
// 1901 gives 365); dates in 1900 come out one lower.
int day_number(const DateRecord& d);

// day_number plus the fraction of the day.
double day_value(const DateRecord& d);

// Minutes from `origin_day` (a day_value) to the date of `text`. An origin of
// 0.0 means "not set yet": the first date converted becomes the origin.
float date_minutes(std::string_view text, double& origin_day);

} // namespace ombreval::runoff
