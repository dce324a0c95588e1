/*
 * Checks reading and writing of number text: the leading and whole number of many texts, the text
 * forms of doubles, independence from the locale, and rounding to 32-bit integers.
 */
#include "network/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace ombreval::network {
namespace {

// The leading number of a text, and the number the text holds whole (none: refused).
TEST(NumberText, LeadingNumberOfAText) {
  const std::optional<double> none;
  const struct {
    const char* text;
    double value;
    std::optional<double> whole;
  } cases[] = {
      {"", 0, none},
      {"abc", 0, none},
      {"12", 12, 12},
      {"  -3.25", -3.25, -3.25},
      {"+4", 4, 4},
      {"1. CR constant (Coeff. de Ruissellement)", 1, none},
      {"0.60", 0.6, 0.6},
      {".5", 0.5, 0.5},
      {"-.5", -0.5, -0.5},
      {"1.", 1, 1},
      {"1E3", 1000, 1000},
      {"2.5e-2", 0.025, 0.025},
      {"1D2", 100, 100},
      {"3E", 3, none},       // an exponent without digits is not part of the number
      {"3E+", 3, none},
      {"12abc", 12, none},
      {"1,5", 1, none},      // the comma is never a decimal point
      {"-", 0, none},
      {".", 0, none},
      {"- 5", 0, none},
      {"1E999", 0, none},    // beyond a double
      {"-1E999", 0, none},
      {"nan", 0, none},
      {"inf", 0, none},
      {"-infinity", 0, none},
      {"\t7", 7, 7},
      {" 7 \t", 7, 7},
      {"7 8", 7, none},
  };
  // Each text is read both ways, so text such as "12abc" reads as 12 yet has no whole value.
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.value) << c.text;
    EXPECT_EQ(StrictNumber(c.text), c.whole) << c.text;
  }
}

TEST(NumberText, DoublesAsText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},          {-0.0, "0"},          {5, "5"},
      {0.005, "0.005"},  {0.1 + 0.2, "0.3"},   {-12.5, "-12.5"},
      {1234567.891, "1234567.891"},            {1e-5, "1E-05"},
      {1.5e20, "1.5E+20"}, {2.0 / 3.0, "0.666666666666667"},
  };
  // 0.1 + 0.2 prints "0.3" because 15 significant digits hide the binary error.
  for (const auto& c : cases) EXPECT_EQ(DoubleToText(c.value), c.text) << c.value;
  EXPECT_THROW(DoubleToText(std::nan("")), std::domain_error);
  EXPECT_THROW(DoubleToText(std::numeric_limits<double>::infinity()), std::domain_error);
  EXPECT_EQ(IntegerToText(-2147483648LL), "-2147483648");
}

TEST(NumberText, TheUsersLocaleChangesNothing) {
  // A locale whose decimal point is a comma, when the machine has one.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) GTEST_SKIP() << "no French locale";
  EXPECT_EQ(DoubleToText(0.005), "0.005");
  EXPECT_DOUBLE_EQ(TextToNumber("2.5"), 2.5);
  std::setlocale(LC_ALL, saved.c_str());
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 160.5 gives 160.
TEST(NumberText, LongsRoundHalvesToEven) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"160.5", 160}, {"7.49", 7}, {"", 0},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToLong(c.text), c.value) << c.text;
  EXPECT_THROW(TextToLong("2147483648"), std::overflow_error);
  // The exponent is read before the range check, so "-3E10" reads -30000000000, which lies below
  // the 32-bit range.
  EXPECT_THROW(TextToLong("-3E10"), std::overflow_error);
}

}  // namespace
}  // namespace ombreval::network
