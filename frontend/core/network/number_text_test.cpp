#include "network/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ombreval::network {
namespace {

TEST(NumberText, LeadingNumberOfAText) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"12", 12},
      {"  -3.25", -3.25},
      {"+4", 4},
      {"1. CR constant (Coeff. de Ruissellement)", 1},
      {"0.60", 0.6},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1.", 1},
      {"1E3", 1000},
      {"2.5e-2", 0.025},
      {"1D2", 100},
      {"3E", 3},       // an exponent without digits is not part of the number
      {"3E+", 3},
      {"12abc", 12},
      {"1,5", 1},      // the comma is never a decimal point
      {"-", 0},
      {".", 0},
      {"- 5", 0},
      {"1E999", 0},    // beyond a double
      {"\t7", 7},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.value) << c.text;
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
  EXPECT_THROW(TextToLong("-3E10"), std::overflow_error);
}

}  // namespace
}  // namespace ombreval::network
