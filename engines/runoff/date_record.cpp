#include "date_record.h"

#include <array>
#include <optional>
#include <string>

namespace ombreval::runoff {

namespace {

constexpr std::size_t text_width = 24;

// A whole number in decimal; blanks inside are ignored and an empty text reads
// 0. No value for any other character or more than 9 digits.
std::optional<int> whole_number(std::string_view s) {
  int v = 0;
  int digits = 0;
  for (char c : s) {
    if (c == ' ') continue;
    if (c < '0' || c > '9' || ++digits > 9) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// 1-based position of the first of `chars` at or after position `from`; 0 when none.
std::size_t find_from(const std::string& t, std::string_view chars, std::size_t from) {
  if (from < 1) from = 1;
  const auto p = t.find_first_of(chars, from - 1);
  return p == std::string::npos ? 0 : p + 1;
}

// The characters strictly between 1-based positions a and b.
std::string_view between(const std::string& t, std::size_t a, std::size_t b) {
  if (b <= a + 1) return {};
  return std::string_view(t).substr(a, b - a - 1);
}

struct Fields {
  int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0, hundredths = 0;
};

int month_length(int year, int month) {
  static constexpr std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    DateRecord d;
    d.year = static_cast<std::int16_t>(year);
    return february_days(d);
  }
  return lengths[static_cast<std::size_t>(month - 1)];
}

// Hour 24 is the end of the day, as rain series often write midnight: the
// day value carries it to the next day.
bool in_calendar(const Fields& f) {
  return f.year >= 0 && f.year <= 32767 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
         f.day <= month_length(f.year, f.month) && f.hour >= 0 && f.hour <= 24 &&
         f.minute >= 0 && f.minute <= 59 && f.second >= 0 && f.second <= 59 &&
         f.hundredths >= 0 && f.hundredths <= 99;
}

// The separated form: day/month/year or year/month/day, then an optional time.
// Returns false when the text is unreadable.
bool read_separated(const std::string& t, std::size_t p1, Fields& f) {
  const std::size_t p2 = find_from(t, "/-", p1 + 1);
  if (p2 == 0 || p2 == p1 + 1) return false;
  std::size_t p3 = find_from(t, " ", p2 + 1);
  if (p3 == 0) p3 = t.size() + 1;
  if (p3 == p2 + 1) return false;
  const auto a = whole_number(between(t, 0, p1));
  const auto b = whole_number(between(t, p1, p2));
  const auto c = whole_number(between(t, p2, p3));
  if (!a || !b || !c) return false;
  int year = 0;
  if (p1 - 1 == 4) {
    year = *a;
    f.month = *b;
    f.day = *c;
  } else if (p1 - 1 <= 2) {
    f.day = *a;
    f.month = *b;
    year = *c;
  } else {
    return false;
  }
  if (year < 100) year += year >= 30 ? 1900 : 2000;
  f.year = year;

  if (p3 > t.size() || t.find_first_not_of(' ', p3 - 1) == std::string::npos) return true;
  const std::size_t p4 = find_from(t, ":", p3 + 1);
  if (p4 == 0) return false;
  const auto hour = whole_number(between(t, p3, p4).substr(0, 5));
  if (!hour) return false;
  f.hour = *hour;
  const std::size_t p5 = find_from(t, ":", p4 + 1);
  if (p5 == 0) {
    const auto minute = whole_number(std::string_view(t).substr(p4).substr(0, 8));
    if (!minute) return false;
    f.minute = *minute;
    return true;
  }
  const auto minute = whole_number(between(t, p4, p5).substr(0, 5));
  if (!minute) return false;
  f.minute = *minute;
  const std::string_view rest = std::string_view(t).substr(p5);
  if (rest.find_first_of(".,") != std::string_view::npos) {
    // ss.cc: two digits, the decimal mark, two digits.
    const auto s = whole_number(rest.substr(0, 2));
    const auto cc = whole_number(rest.size() > 3 ? rest.substr(3, 2) : std::string_view{});
    if (!s || !cc) return false;
    f.second = *s;
    f.hundredths = *cc;
  } else {
    const auto s = whole_number(rest.substr(0, 8));
    if (!s) return false;
    f.second = *s;
  }
  return true;
}

// yyyymmdd or yyyymmddhhmm written together.
bool read_compact(const std::string& t, Fields& f) {
  const auto last = t.find_last_not_of(' ');
  const std::size_t length = last == std::string::npos ? 0 : last + 1;
  const std::size_t stop = find_from(t, " -", 1);
  const bool date_only = length == 8 || stop == 9;
  if (!date_only && length != 12) return false;
  auto digits = [&](std::size_t from, std::size_t n) -> std::optional<int> {
    const std::string_view s = std::string_view(t).substr(from, n);
    if (s.find(' ') != std::string_view::npos) return std::nullopt;
    return whole_number(s);
  };
  const auto y = digits(0, 4), m = digits(4, 2), d = digits(6, 2);
  if (!y || !m || !d) return false;
  f.year = *y;
  f.month = *m;
  f.day = *d;
  if (!date_only) {
    const auto h = digits(8, 2), mi = digits(10, 2);
    if (!h || !mi) return false;
    f.hour = *h;
    f.minute = *mi;
  }
  return true;
}

} // namespace

DateRecord date_from_text(std::string_view text) {
  std::string t(text.substr(0, text_width));
  t.resize(text_width, ' ');
  Fields f;
  const std::size_t p1 = find_from(t, "/-", 1);
  const bool read = (p1 >= 2 && p1 <= 8) ? read_separated(t, p1, f) : read_compact(t, f);
  DateRecord d;
  // A field outside its calendar range (a month 13, a minute 75) has no
  // meaning either: the whole text is unreadable.
  if (!read || !in_calendar(f)) {
    d.year = -1;
    d.month = -1;
    d.day = -1;
    return d;
  }
  d.year = static_cast<std::int16_t>(f.year);
  d.month = static_cast<std::int8_t>(f.month);
  d.day = static_cast<std::int8_t>(f.day);
  d.hour = static_cast<std::int8_t>(f.hour);
  d.minute = static_cast<std::int8_t>(f.minute);
  d.second = static_cast<std::int8_t>(f.second);
  d.hundredths = static_cast<std::int8_t>(f.hundredths);
  return d;
}

bool date_is_valid(const DateRecord& d) {
  Fields f{d.year, d.month, d.day, d.hour, d.minute, d.second, d.hundredths};
  return in_calendar(f);
}

int february_days(const DateRecord& d) {
  const int y = d.year;
  return (y % 400 == 0 || (y % 4 == 0 && y % 100 != 0)) ? 29 : 28;
}

int day_number(const DateRecord& d) {
  int days = d.day;
  // Months outside 1..12 (an unreadable record) add nothing rather than read
  // beyond the table.
  for (int m = 1; m < d.month && m <= 12; ++m) days += month_length(d.year, m);
  const int q = (d.year - 1900) / 4;
  const int r = d.year % 4;
  return 1461 * q - 1 + (r > 0 ? 365 * r + 1 : 0) + days - 1;
}

double day_value(const DateRecord& d) {
  return static_cast<double>(day_number(d)) + d.hour / 24.0 + d.minute / 1440.0 +
         d.second / 86400.0 + d.hundredths / (100.0 * 86400.0);
}

float date_minutes(std::string_view text, double& origin_day) {
  const double v = day_value(date_from_text(text));
  if (origin_day == 0.0) origin_day = v;
  return static_cast<float>((v - origin_day) * 1440.0);
}

} // namespace ombreval::runoff
