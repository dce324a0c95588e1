#include "fixed_field.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ombreval::engines {

namespace {

void put_right(std::string& out, std::string_view digits, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  if (digits.size() > w) {
    out.append(w, '*');
    return;
  }
  out.append(w - digits.size(), ' ');
  out.append(digits);
}

constexpr std::array<double, 7> powers_of_ten = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

// The fixed-point digits of v when v is a single-precision value and at most 6
// decimals are asked, which is nearly every value the engines write: v times
// 10^d is then exact in double precision (24-bit mantissa times at most
// 2^20), so rounding it to the nearest integer, ties to even, rounds the exact
// value as the general conversion does. Null when the value does not qualify.
char* fast_fixed(char* out, double v, int decimals) {
  if (decimals > 6 || static_cast<double>(static_cast<float>(v)) != v) return nullptr;
  const double scaled = std::fabs(v) * powers_of_ten[static_cast<std::size_t>(decimals)];
  if (!(scaled < 4.0e15)) return nullptr;
  // Adding and taking away 2^52 rounds a value below 2^52 to an integer,
  // ties to even, in the default rounding of double arithmetic.
  const double rounded = (scaled + 4503599627370496.0) - 4503599627370496.0;
  auto units = static_cast<std::uint64_t>(rounded);
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units > 0 || n <= decimals);
  if (std::signbit(v)) *out++ = '-';
  for (int k = n - 1; k >= decimals; --k) *out++ = digits[k];
  if (decimals > 0) {
    *out++ = '.';
    for (int k = decimals - 1; k >= 0; --k) *out++ = digits[k];
  }
  return out;
}

// Fixed-point text of v without padding, or empty when it cannot be written.
std::string_view fixed_text(std::array<char, 400>& buf, double v, int decimals) {
  if (!std::isfinite(v)) return {};
  char* end = fast_fixed(buf.data(), v, std::max(decimals, 0));
  if (end == nullptr) {
    auto r = std::to_chars(buf.data(), buf.data() + buf.size() - 1, v, std::chars_format::fixed,
                           std::max(decimals, 0));
    if (r.ec != std::errc()) return {};
    end = r.ptr;
  }
  if (decimals <= 0) *end++ = '.';
  std::string_view s(buf.data(), static_cast<std::size_t>(end - buf.data()));
  // A value that rounds to zero is written without a sign: a balance that
  // closes to within single-precision rounding shows 0., not -0.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string_view::npos) s.remove_prefix(1);
  return s;
}

} // namespace

Record& Record::blanks(int n) {
  if (n > 0) text_.append(static_cast<std::size_t>(n), ' ');
  return *this;
}

Record& Record::text(std::string_view s, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  if (s.size() >= w) {
    text_.append(s.substr(0, w));
  } else {
    text_.append(s);
    text_.append(w - s.size(), ' ');
  }
  return *this;
}

Record& Record::text(std::string_view s) {
  text_.append(s);
  return *this;
}

Record& Record::repeat(char c, int n) {
  if (n > 0) text_.append(static_cast<std::size_t>(n), c);
  return *this;
}

Record& Record::integer(std::int64_t v, int width) {
  std::array<char, 24> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  put_right(text_, std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())),
            width);
  return *this;
}

namespace {

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of `units` before p, at least one, the last first.
template <class Unsigned> char* whole_digits(char* p, Unsigned units) {
  while (units >= 100) {
    const auto pair = static_cast<std::size_t>(units % 100) * 2;
    units /= 100;
    *--p = digit_pairs[pair + 1];
    *--p = digit_pairs[pair];
  }
  if (units >= 10) {
    const auto pair = static_cast<std::size_t>(units) * 2;
    *--p = digit_pairs[pair + 1];
    *--p = digit_pairs[pair];
  } else {
    *--p = static_cast<char>('0' + units);
  }
  return p;
}

// The digits of `units` with the point before the last `decimals` of them
// (a point last when there are none), ending at `end`; their first byte.
template <class Unsigned> char* fixed_digits(char* end, Unsigned units, int decimals) {
  char* p = end;
  if (decimals == 0) {
    *--p = '.';
  } else {
    // The decimals from the last, then the point.
    int left = decimals;
    for (; left >= 2; left -= 2) {
      const auto pair = static_cast<std::size_t>(units % 100) * 2;
      units /= 100;
      *--p = digit_pairs[pair + 1];
      *--p = digit_pairs[pair];
    }
    if (left == 1) {
      *--p = static_cast<char>('0' + units % 10);
      units /= 10;
    }
    *--p = '.';
  }
  // The whole part, at least one digit.
  return whole_digits(p, units);
}

// The whole "F" field of v, right-aligned in `width` columns, appended to
// `out`, when v is a single-precision value and at most 6 decimals are asked
// (see fast_fixed: the same digits, written from the last one back, two at a
// time, straight after blanks, and appended at once). False when the value
// does not qualify.
bool fast_fixed_field(std::string& out, double v, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 6 || width <= 0 || width > 32 || static_cast<double>(static_cast<float>(v)) != v)
    return false;
  const double scaled = std::fabs(v) * powers_of_ten[static_cast<std::size_t>(decimals)];
  if (!(scaled < 4.0e15)) return false;
  const auto units = static_cast<std::uint64_t>((scaled + 4503599627370496.0) - 4503599627370496.0);
  // A value that rounds to zero is written without a sign.
  const bool negative = std::signbit(v) && units != 0;
  char buf[48];
  std::memset(buf, ' ', sizeof buf);
  char* const end = buf + sizeof buf;
  char* p = units < 4294967296u ? fixed_digits(end, static_cast<std::uint32_t>(units), decimals)
                                  : fixed_digits(end, units, decimals);
  auto length = static_cast<int>(end - p);
  if (negative) ++length;
  // A leading zero is dropped when that is the only way to fit.
  if (length > width && p[0] == '0' && p[1] == '.') {
    *p++ = ' ';
    --length;
  }
  if (length > width) {
    out.append(static_cast<std::size_t>(width), '*');
    return true;
  }
  if (negative) *--p = '-';
  out.append(end - width, static_cast<std::size_t>(width));
  return true;
}

} // namespace

namespace {

// Any other value: the general conversion, then the field rules.
[[gnu::noinline]] void general_fixed_field(std::string& out, double v, int width, int decimals) {
  std::array<char, 400> buf;  // only what fixed_text writes is read
  auto s = fixed_text(buf, v, decimals);
  if (s.empty()) {
    put_right(out, std::string(static_cast<std::size_t>(std::max(width, 0)) + 1, '*'), width);
    return;
  }
  // A leading zero is dropped when that is the only way to fit, as "F" output does.
  if (static_cast<int>(s.size()) > width) {
    if (s.starts_with("0.")) s.remove_prefix(1);
    else if (s.starts_with("-0.")) {
      buf[1] = '-';
      s = std::string_view(buf.data() + 1, s.size() - 1);
    }
  }
  put_right(out, s, width);
}

} // namespace

void append_fixed(std::string& out, double v, int width, int decimals) {
  if (!fast_fixed_field(out, v, width, decimals)) general_fixed_field(out, v, width, decimals);
}

template <int Width, int Decimals> void append_fixed(std::string& out, double v) {
  static_assert(Width > 2 && Width <= 16 && Decimals > 0 && Decimals <= 6);
  // Below 10^(Width - 2) units the digits, the point and a sign always fit.
  constexpr auto limit = [] {
    std::uint32_t n = 1;
    for (int k = 0; k < Width - 2 && k < 9; ++k) n *= 10;
    return n;
  }();
  if (static_cast<double>(static_cast<float>(v)) == v) {
    // Exact in double precision, as for fast_fixed above.
    const double scaled = std::fabs(v) * powers_of_ten[static_cast<std::size_t>(Decimals)];
    if (scaled < static_cast<double>(limit) - 0.5) {  // rounds below the limit
      auto units = static_cast<std::uint32_t>((scaled + 4503599627370496.0) - 4503599627370496.0);
      const bool negative = std::signbit(v) && units != 0;
      // Written in place: a field built aside and copied would be reloaded
      // before its byte stores have landed.
      const auto at = out.size();
      out.resize(at + static_cast<std::size_t>(Width), ' ');
      char* const field = out.data() + at;
      char* p = field + Width;
      for (int k = 0; k < Decimals; ++k) {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
      }
      *--p = '.';
      p = whole_digits(p, units);
      if (negative) *--p = '-';
      return;
    }
  }
  append_fixed(out, v, Width, Decimals);
}

template void append_fixed<10, 3>(std::string& out, double v);

Record& Record::fixed(double v, int width, int decimals) {
  append_fixed(text_, v, width, decimals);
  return *this;
}

bool Record::fixed_fits(double v, int width, int decimals) {
  const auto at = text_.size();
  append_fixed(text_, v, width, decimals);
  return text_.find('*', at) == std::string::npos;
}

Record& Record::exponent(double v, int width, int digits) {
  digits = std::max(digits, 1);
  if (!std::isfinite(v)) {
    put_right(text_, std::string(static_cast<std::size_t>(std::max(width, 0)) + 1, '*'), width);
    return *this;
  }
  std::array<char, 64> out{};
  std::size_t n = 0;
  int exp10 = 0;
  std::array<char, 64> mant{};
  if (v == 0.0) {
    std::fill_n(mant.begin(), digits, '0');
  } else {
    // d.ddd...E±x, rounded once, then shifted to 0.dddd with the exponent + 1.
    std::array<char, 64> sci{};
    auto r = std::to_chars(sci.data(), sci.data() + sci.size(), std::fabs(v),
                           std::chars_format::scientific, digits - 1);
    std::string_view s(sci.data(), static_cast<std::size_t>(r.ptr - sci.data()));
    std::size_t k = 0;
    for (char c : s) {
      if (c == 'e') break;
      if (c != '.') mant[k++] = c;
    }
    exp10 = std::atoi(s.data() + s.find('e') + 1) + 1;
  }
  if (v < 0) out[n++] = '-';
  out[n++] = '0';
  out[n++] = '.';
  for (int i = 0; i < digits; ++i) out[n++] = mant[static_cast<std::size_t>(i)];
  const int a = std::abs(exp10);
  if (a > 99) {
    // Three exponent digits take the place of the letter.
    out[n++] = exp10 < 0 ? '-' : '+';
    out[n++] = static_cast<char>('0' + a / 100);
    out[n++] = static_cast<char>('0' + a / 10 % 10);
    out[n++] = static_cast<char>('0' + a % 10);
  } else {
    out[n++] = 'E';
    out[n++] = exp10 < 0 ? '-' : '+';
    out[n++] = static_cast<char>('0' + a / 10);
    out[n++] = static_cast<char>('0' + a % 10);
  }
  std::string_view s(out.data(), n);
  if (static_cast<int>(s.size()) > width && s.starts_with("0.")) s.remove_prefix(1);
  put_right(text_, s, width);
  return *this;
}

std::string format_integer(std::int64_t v, int width) { return Record().integer(v, width).take(); }
std::string format_fixed(double v, int width, int decimals) {
  return Record().fixed(v, width, decimals).take();
}
bool fits_fixed(double v, int width, int decimals) { return Record().fixed_fits(v, width, decimals); }
std::string format_exponent(double v, int width, int digits) {
  return Record().exponent(v, width, digits).take();
}

std::string_view field(std::string_view line, int start, int width) {
  if (start < 1 || width <= 0) return {};
  const auto from = static_cast<std::size_t>(start - 1);
  if (from >= line.size()) return {};
  return line.substr(from, static_cast<std::size_t>(width));
}

namespace {

// The common field: blanks, "[sign]digits[.digits]" of at most 15 digits,
// blanks. The digits make an integer below 2^53 and the power of ten is exact,
// so one division gives the correctly rounded value, as the general
// conversion does. A field of blanks reads 0. No value for any other text
// (blanks inside the number included): the general reader takes it.
std::optional<double> fast_decimal(std::string_view field_text, bool& has_point) {
  const char* p = field_text.data();
  const char* const end = p + field_text.size();
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  // Leading blanks eight at a time: the first byte that is not one ends them.
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    const std::uint64_t other = w ^ 0x2020202020202020u;
    if (other != 0) {
      p += std::countr_zero(other) / 8;  // little-endian: the first byte is the lowest
      break;
    }
    p += 8;
  }
  while (p < end && blank(*p)) ++p;
  if (p == end) {
    has_point = false;
    return 0.0;
  }
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint64_t mantissa = 0;
  int digits = 0;
  const char* const first_digit = p;
  const auto digit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; };
  while (p < end && digit(*p) <= 9) mantissa = mantissa * 10 + digit(*p++);
  digits = static_cast<int>(p - first_digit);
  int decimals = 0;
  has_point = p < end && *p == '.';
  if (has_point) {
    const char* const after_point = ++p;
    while (p < end && digit(*p) <= 9) mantissa = mantissa * 10 + digit(*p++);
    decimals = static_cast<int>(p - after_point);
    digits += decimals;
  }
  while (p < end && blank(*p)) ++p;
  if (p != end || digits == 0 || digits > 15) return std::nullopt;
  const double m = static_cast<double>(mantissa);
  static constexpr double tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double v = decimals == 0 ? m : m / tens[decimals];
  return negative ? -v : v;
}

} // namespace

namespace {

std::optional<double> general_real(std::string_view field_text, int implied_decimals);

} // namespace

std::optional<double> read_real(std::string_view field_text, int implied_decimals) {
  bool fast_point = false;
  if (const auto v = fast_decimal(field_text, fast_point)) {
    if (!fast_point && implied_decimals > 0) return *v / std::pow(10.0, implied_decimals);
    return *v;
  }
  return general_real(field_text, implied_decimals);
}

namespace {

// The first character of the number of a field's `n` characters without
// blanks to convert, a '+' passed over; none for two signs: "+-10" is no
// number, as "-+10" is not (the '+' passed over, the value read would be
// the one of "-10"). One rule for reals and integers.
const char* number_start(const char* buf, std::size_t n) {
  const auto sign = [](char c) { return c == '+' || c == '-'; };
  if (n > 1 && sign(buf[0]) && sign(buf[1])) return nullptr;
  return buf[0] == '+' ? buf + 1 : buf;
}

// Any other field: blanks dropped, then the number as a whole, with a D or E
// exponent or a signed exponent without its letter.
[[gnu::noinline]] std::optional<double> general_real(std::string_view field_text,
                                                     int implied_decimals) {
  // Blanks are nothing inside a numeric field.
  std::array<char, 128> buf{};
  std::size_t n = 0;
  for (char c : field_text) {
    if (c == ' ' || c == '\t' || c == '\r') continue;
    if (n + 1 >= buf.size()) return std::nullopt;
    buf[n++] = (c == 'd' || c == 'D') ? 'E' : c;
  }
  if (n == 0) return 0.0;
  std::string_view s(buf.data(), n);
  const bool has_point = s.find('.') != std::string_view::npos;
  const char* b = number_start(buf.data(), n);
  if (b == nullptr) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(b, buf.data() + n, v);
  if (r.ec != std::errc() || r.ptr != buf.data() + n) {
    // "1.5+03": an exponent with its sign and no letter.
    const auto sign = s.find_last_of("+-");
    if (sign == std::string_view::npos || sign == 0) return std::nullopt;
    std::string with_e(s.substr(0, sign));
    with_e += 'E';
    with_e += s.substr(sign);
    const char* wb = with_e.data();
    if (*wb == '+') ++wb;
    r = std::from_chars(wb, with_e.data() + with_e.size(), v);
    if (r.ec != std::errc() || r.ptr != with_e.data() + with_e.size()) return std::nullopt;
  }
  if (!std::isfinite(v)) return std::nullopt;
  if (!has_point && implied_decimals > 0) v /= std::pow(10.0, implied_decimals);
  return v;
}

} // namespace

namespace {

// "blanks [sign] digits [. digits] blanks" of at most 15 digits, read the way
// fast_decimal reads it (one division by an exact power of ten); false for
// any other text, which read_real then takes.
inline bool plain_decimal(const char* p, const char* const end, double& out) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (p < end && blank(*p)) ++p;
  if (p == end) {
    out = 0.0;
    return true;
  }
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const auto digit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; };
  std::uint64_t mantissa = 0;
  const char* const first_digit = p;
  while (p < end && digit(*p) <= 9) mantissa = mantissa * 10 + digit(*p++);
  int digits = static_cast<int>(p - first_digit);
  int decimals = 0;
  if (p < end && *p == '.') {
    const char* const after_point = ++p;
    while (p < end && digit(*p) <= 9) mantissa = mantissa * 10 + digit(*p++);
    decimals = static_cast<int>(p - after_point);
    digits += decimals;
  }
  while (p < end && blank(*p)) ++p;
  if (p != end || digits == 0 || digits > 15) return false;
  static constexpr double tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double m = static_cast<double>(mantissa);
  const double v = decimals == 0 ? m : m / tens[decimals];
  out = negative ? -v : v;
  return true;
}

// The layout the programs write, "[blanks][sign]digits.ddd" in 10 columns with
// the point in column 7, read from the right without a search; the same value
// as plain_decimal gives. False for any other text.
inline bool point_in_column_7(const char* f, double& out) {
  const auto digit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; };
  const unsigned d7 = digit(f[7]), d8 = digit(f[8]), d9 = digit(f[9]);
  // Each decimal on its own: 6 | 8 is 14, two digits all the same.
  if (f[6] != '.' || d7 > 9 || d8 > 9 || d9 > 9) return false;
  std::uint64_t whole = 0;
  std::uint64_t scale = 1;
  int i = 5;
  for (; i >= 0 && digit(f[i]) <= 9; --i, scale *= 10) whole += digit(f[i]) * scale;
  bool negative = false;
  if (i >= 0 && (f[i] == '-' || f[i] == '+')) negative = f[i--] == '-';
  for (; i >= 0; --i)
    if (f[i] != ' ' && f[i] != '\t' && f[i] != '\r') return false;
  const double v = static_cast<double>(whole * 1000 + d7 * 100 + d8 * 10 + d9) / 1e3;
  out = negative ? -v : v;
  return true;
}

} // namespace

bool read_reals(std::string_view line, int width, int count, double* out) {
  if (width <= 0) return false;
  const auto w = static_cast<std::size_t>(width);
  for (int k = 0; k < count; ++k) {
    const std::size_t from = w * static_cast<std::size_t>(k);
    if (from >= line.size()) {  // past the end of the line: blanks, read as 0
      out[k] = 0.0;
      continue;
    }
    const std::string_view f = line.substr(from, w);
    if (f.size() == 10 && point_in_column_7(f.data(), out[k])) continue;
    if (plain_decimal(f.data(), f.data() + f.size(), out[k])) continue;
    const auto v = read_real(f);
    if (!v) return false;
    out[k] = *v;
  }
  return true;
}

int read_written_fields(std::string_view line, int count, double* out) {
  const std::size_t fields = line.size() / 10;
  if (fields == 0 || fields > static_cast<std::size_t>(count) || fields * 10 != line.size()) return 0;
  const char* f = line.data();
  for (std::size_t k = 0; k < fields; ++k, f += 10) {
    if (!point_in_column_7(f, out[k])) return 0;
    // A digit in a field's first column would go on the number of the field
    // before, whose last column is a digit.
    if (k > 0 && static_cast<unsigned>(static_cast<unsigned char>(f[0])) - '0' <= 9) return 0;
  }
  return static_cast<int>(fields);
}

namespace {

bool blank_at(std::string_view line, std::size_t i) {
  return i >= line.size() || line[i] == ' ' || line[i] == '\t' || line[i] == '\r';
}

// A character that can only go on a number begun before it: a digit, the
// point, an exponent letter. A sign may begin the next field's number.
bool continues_number(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

// From `from` to the next blank (or the end of the line).
std::size_t word_end(std::string_view line, std::size_t from) {
  while (!blank_at(line, from)) ++from;
  return from;
}

} // namespace

std::optional<FieldOverrun> fixed_line_overrun(std::string_view line, int width, int count,
                                               int stride) {
  if (stride < width) stride = width;
  if (width <= 0 || count <= 0) return std::nullopt;
  const auto w = static_cast<std::size_t>(width);
  const auto s = static_cast<std::size_t>(stride);
  const auto at = [&](int k, std::size_t to) {
    const std::size_t from = s * static_cast<std::size_t>(k - 1);
    FieldOverrun o;
    o.field = k;
    o.first_column = static_cast<int>(from) + 1;
    o.last_column = static_cast<int>(from + w);
    o.text = std::string(line.substr(from, to - from));
    return o;
  };
  for (int k = 1; k <= count; ++k) {
    const std::size_t last = s * static_cast<std::size_t>(k - 1) + w - 1;  // the field's last column
    if (last + 1 >= line.size()) break;
    // A skipped column after the field is read by nobody: what stands there
    // is lost, whatever it is.
    const std::size_t next_field = s * static_cast<std::size_t>(k);
    if (k < count) {
      for (std::size_t i = last + 1; i < next_field && i < line.size(); ++i)
        if (!blank_at(line, i)) return at(k, word_end(line, i));
    }
    if (blank_at(line, last)) continue;
    const char next = line[last + 1];
    if (k < count ? s > w || !continues_number(next) : blank_at(line, last + 1)) continue;
    return at(k, word_end(line, last + 1));
  }
  const std::size_t end = s * static_cast<std::size_t>(count - 1) + w;
  for (std::size_t i = end; i < line.size(); ++i) {
    if (blank_at(line, i)) continue;
    FieldOverrun o = at(count, word_end(line, i));
    o.after_last = true;
    return o;
  }
  return std::nullopt;
}

bool sign_or_point_alone(std::string_view field_text) {
  // Blanks are nothing inside a field, as read_real reads it. Read for every
  // field of the element data: a digit ends the look at once.
  char first = 0;
  char second = 0;
  for (char c : field_text) {
    if (c == ' ' || c == '\t' || c == '\r') continue;
    if (c >= '0' && c <= '9') return false;
    if (first == 0) first = c;
    else if (second == 0) second = c;
    else return false;
  }
  const bool sign = first == '+' || first == '-';
  return second == 0 ? sign || first == '.' : sign && second == '.';
}

namespace {

// Field k (from 1) of `width` columns from column `first`, for a refusal.
FieldOverrun field_place(int k, int first, int width) {
  FieldOverrun o;
  o.field = k;
  o.first_column = first;
  o.last_column = first + width - 1;
  return o;
}

} // namespace

std::optional<FieldOverrun> fixed_line_no_digit(std::string_view line, int width, int count,
                                                int stride) {
  if (stride < width) stride = width;
  for (int k = 1; k <= count; ++k) {
    const int first = 1 + (k - 1) * stride;
    const std::string_view f = field(line, first, width);
    if (!sign_or_point_alone(f)) continue;
    FieldOverrun o = field_place(k, first, width);
    o.no_digit = true;
    o.text = std::string(f);
    return o;
  }
  return std::nullopt;
}

std::optional<FieldOverrun> fixed_line_blank_inside(std::string_view line, int width, int count,
                                                    int stride) {
  if (stride < width) stride = width;
  const int written = fixed_line_fields(line, width, count, stride);
  for (int k = 1; k < written; ++k) {
    const int first = 1 + (k - 1) * stride;
    if (!trim(field(line, first, width)).empty()) continue;
    FieldOverrun o = field_place(k, first, width);
    o.blank = true;
    o.text = std::string(line);
    return o;
  }
  return std::nullopt;
}

int fixed_line_fields(std::string_view line, int width, int count, int stride) {
  if (stride < width) stride = width;
  for (int k = count; k >= 1; --k)
    if (!trim(field(line, 1 + (k - 1) * stride, width)).empty()) return k;
  return 0;
}

std::string overrun_message(std::string_view file, long line_number, const FieldOverrun& overrun) {
  std::string m = overrun.blank        ? " ** erreur: champ vide avant le dernier champ ecrit"
                  : overrun.no_digit   ? " ** erreur: signe ou point sans chiffre"
                  : overrun.after_last ? " ** erreur: texte apres le dernier champ"
                                       : " ** erreur: nombre plus large que sa colonne";
  m += " dans le fichier " + std::string(trim_right(file)) + ", ligne " +
       std::to_string(line_number) + ", champ " + std::to_string(overrun.field) + " (colonnes " +
       std::to_string(overrun.first_column) + " a " + std::to_string(overrun.last_column) +
       ") : '" + std::string(trim_right(overrun.text).substr(0, 78)) + "'";
  return m;
}

std::optional<std::int64_t> read_integer(std::string_view field_text) {
  std::array<char, 64> buf{};
  std::size_t n = 0;
  for (char c : field_text) {
    if (c == ' ' || c == '\t' || c == '\r') continue;
    if (n + 1 >= buf.size()) return std::nullopt;
    buf[n++] = c;
  }
  if (n == 0) return 0;
  const char* b = number_start(buf.data(), n);
  if (b == nullptr) return std::nullopt;
  std::int64_t v = 0;
  auto r = std::from_chars(b, buf.data() + n, v);
  if (r.ec != std::errc() || r.ptr != buf.data() + n) return std::nullopt;
  return v;
}

std::string pad_record(std::string_view line, std::size_t width) {
  std::string r(line.substr(0, std::min(line.size(), width)));
  r.resize(width, ' ');
  return r;
}

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::string_view trim(std::string_view s) {
  s = trim_right(s);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

} // namespace ombreval::engines
