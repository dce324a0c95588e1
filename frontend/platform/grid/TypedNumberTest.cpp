#include "platform/grid/TypedNumber.h"

#include <gtest/gtest.h>

#include <optional>

namespace ombreval::grid {
namespace {

// One table for the three readings of a typed text, the invalid rows among the valid ones.
TEST(TypedNumber, TheDecimalCommaIsThePointInEveryReading) {
  struct Row {
    QString typed;
    std::optional<double> whole;    // WholeTypedNumber
    std::optional<double> leading;  // LeadingTypedNumber; TypedNumber gives it, or 0
  };
  const std::optional<double> none;
  const Row rows[] = {
      {"20,5", 20.5, 20.5},
      {"20.5", 20.5, 20.5},
      {" -2,5 ", -2.5, -2.5},
      {"\t2,5", 2.5, 2.5},
      {",5", 0.5, 0.5},
      {"-,5", -0.5, -0.5},
      {"2,", 2.0, 2.0},
      {"1,5E3", 1500.0, 1500.0},
      {"1,5D2", none, 150.0},     // the program's files write D exponents; a box is read whole
      {"2,5 mm", none, 2.5},      // an input box's answer: its leading number
      {"1,234,5", none, 1.234},   // no thousands separator: a second comma ends the number
      {"1 234", none, 1.0},
      {"0", 0.0, 0.0},
      {"-0,0", -0.0, -0.0},
      {"", none, none},
      {"   ", none, none},
      {"abc", none, none},
      {",", none, none},
      {"-", none, none},
      {"+", none, none},
      {"e5", none, none},
      {"mm 2", none, none},
      {"1E999", none, none},      // beyond a double
      {"-1E999", none, none},
      {"-1,5E400", none, none},
      {QStringLiteral("1") + QString(400, u'0'), none, none},  // past a double without exponent
      {QStringLiteral("-0,") + QString(400, u'0') + QStringLiteral("1"), -0.0, -0.0},
      {"1e-999", 0.0, 0.0},       // below the smallest double: 0
      {"-0,5e-400 mm", none, -0.0},
      {"inf", none, none},
      {"nan", none, none},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed.toStdString());
    EXPECT_EQ(WholeTypedNumber(r.typed), r.whole);
    EXPECT_EQ(LeadingTypedNumber(r.typed), r.leading);
    EXPECT_EQ(TypedNumber(r.typed), r.leading.value_or(0.0));
  }
}

// A number typed beyond a double is refused as no number; one below the smallest double as a
// number too small to be kept (it would be read 0); blanks around a number are no fault.
TEST(TypedNumber, AWholeTextBeyondADoubleIsNoNumberAndOneBelowItTooSmall) {
  struct Row {
    QString typed;
    std::optional<double> whole;  // WholeTypedNumber
    QString refusal;              // TypedNumberRefusal within -1000..1000, 2 decimals
  };
  const std::optional<double> none;
  const Row rows[] = {
      {"1e999", none, "\"1e999\" n'est pas un nombre"},
      {"-1,5E400", none, "\"-1,5E400\" n'est pas un nombre"},
      {"1e-999", 0.0, "1e-999 : nombre trop petit pour être gardé, il serait lu 0"},
      {" 2,5 ", 2.5, ""},
      {"1,2,3", none, "\"1,2,3\" n'est pas un nombre"},
      {"1e999 mm", none, "\"1e999 mm\" n'est pas un nombre"},
      {"abc", none, "\"abc\" n'est pas un nombre"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed.toStdString());
    EXPECT_EQ(WholeTypedNumber(r.typed), r.whole);
    EXPECT_EQ(TypedNumberRefusal(r.typed, -1000.0, 1000.0, 2), r.refusal);
  }
}

TEST(TypedNumber, TheTextKeepsAllButItsCommas) {
  EXPECT_EQ(TypedNumberText(" 1,5 mm "), QStringLiteral(" 1.5 mm "));
  EXPECT_EQ(TypedNumberText("1,234,5"), QStringLiteral("1.234.5"));
  EXPECT_EQ(TypedNumberText("abc"), QStringLiteral("abc"));
}

}  // namespace
}  // namespace ombreval::grid
