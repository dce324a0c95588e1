/*
 * Converts numbers to and from tag text with std::to_chars and std::from_chars, which ignore the
 * locale. Both readers share one scanner that rewrites the leading number into from_chars syntax:
 * it drops '+', turns D into e and puts 0 before a bare point. TextToNumber accepts any text after
 * the number, while StrictNumber allows only blanks. ElementFileRealFault compares a strict number
 * with its 4-byte real at the decimals the text shows.
 */
#include "network/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace ombreval::network {

std::string IntegerToText(std::int64_t value) { return std::to_string(value); }

// Zero is handled first so that -0 prints "0" rather than "-0". The general format at 15 digits
// drops trailing zeros and uses an exponent only for very small or very large values. Its 'e' is
// upper-cased, so 1e-5 becomes "1E-05".
std::string DoubleToText(double value) {
  if (!std::isfinite(value)) throw std::domain_error("Nombre non fini");
  if (value == 0.0) return "0";  // also for -0
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

namespace {

// The number that begins at `i` (after blanks) in the form that std::from_chars reads; `i` ends
// after it. Empty when no digit stands there. An exponent letter without digits is not part of it.
std::string ScanNumber(std::string_view text, std::size_t& i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    // A '+' is dropped and only a '-' is copied into the number.
    if (text[i] == '-') number += '-';
    ++i;
  }
  auto isDigit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  std::size_t digits = 0;
  while (isDigit(i)) {
    number += text[i++];
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    number += '.';
    ++i;
    while (isDigit(i)) {
      number += text[i++];
      ++digits;
    }
  }
  // A digit is needed before or after the point. "." and "-" therefore give empty, while ".5" and
  // "1." pass.
  if (digits == 0) return {};
  // The exponent is built apart and joined only when it has digits. "3E" and "3E+" leave i at the
  // E and read as 3. D is written as e.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t k = i + 1;
    std::string exponent = "e";
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) exponent += text[k++];
    if (isDigit(k)) {
      while (isDigit(k)) exponent += text[k++];
      number += exponent;
      i = k;
    }
  }
  // A bare leading point gets a 0 placed after any sign, so "-.5" becomes "-0.5".
  if (number.front() == '.' || (number.size() > 1 && number[0] == '-' && number[1] == '.')) {
    number.insert(number.front() == '-' ? 1 : 0, "0");
  }
  return number;
}

std::optional<double> FiniteValue(const std::string& number) {
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // Out-of-range text such as "1E999" fails in from_chars, so it yields no value rather than an
  // infinity.
  if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

double TextToNumber(std::string_view text) {
  std::size_t i = 0;
  const std::string number = ScanNumber(text, i);
  if (number.empty()) return 0.0;
  return FiniteValue(number).value_or(0.0);
}

std::optional<double> StrictNumber(std::string_view text) {
  std::size_t i = 0;
  const std::string number = ScanNumber(text, i);
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Trailing blanks are skipped, and any character left after them refuses the text. "7 8" and
  // "12abc" give no value.
  if (number.empty() || i != text.size()) return std::nullopt;
  return FiniteValue(number);
}

std::string ElementFileRealFault(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::string_view number = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  const std::optional<double> value = StrictNumber(number);
  // Blank text, text that is not a strict number, and text with an exponent all give no fault.
  if (!value || number.find_first_of("EeDd") != std::string_view::npos) return {};
  const std::size_t point = number.find('.');
  // decimals counts the characters after the point, so "99999999.99" has 2.
  const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(number.size() - point - 1);
  // Beyond the largest 4-byte real, the engines read an infinity.
  const double largest = std::numeric_limits<float>::max();
  const double real = std::fabs(*value) > largest
                          ? std::copysign(std::numeric_limits<double>::infinity(), *value)
                          : static_cast<double>(static_cast<float>(*value));
  // The real keeps the text when it lies within half a unit of the last shown decimal. For
  // "99999999.99" the nearest float is 100000000, which is off by 0.01, not under 0.005. So the
  // fault names 100000000.00.
  if (std::fabs(real - *value) < 0.5 * std::pow(10.0, -decimals)) return {};
  char read[400];
  const auto end = std::to_chars(read, read + sizeof read, real, std::chars_format::fixed, decimals);
  return "ne tient pas dans le fichier des éléments (lu " + std::string(read, end.ptr) + ")";
}

// std::nearbyint follows the current rounding mode, which sends halves to the even neighbour under
// the default mode.
double RoundHalfEven(double value) { return std::nearbyint(value); }

// The range test runs on the rounded double before the cast, so "2147483648" throws instead of
// wrapping. Unreadable text reads as 0.
std::int32_t TextToLong(std::string_view text) {
  const double rounded = RoundHalfEven(TextToNumber(text));
  if (rounded < std::numeric_limits<std::int32_t>::min() ||
      rounded > std::numeric_limits<std::int32_t>::max()) {
    throw std::overflow_error("Dépassement de capacité : " + std::string(text));
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace ombreval::network
