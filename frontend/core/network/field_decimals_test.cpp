#include "network/field_decimals.h"

#include "network/kinds.h"
#include "network/number_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace ombreval::network {
namespace {

// The decimals of a value's cell, a point of a table found by its column's stem.
TEST(FieldDecimals, ShownDecimalsOfAKindsValues) {
  const std::optional<int> none;
  const struct {
    int kind;
    const char* key;
    std::optional<int> decimals;
  } cases[] = {
      {kind::kCAC, "L", 2},         {kind::kCAO, "Kmaj", 2},  {kind::kQUAV, "L", 2},
      {kind::kQUAV, "m", 5},        {kind::kBV, "m", 5},      {kind::kBVS, "Qsec", 3},
      {kind::kBV, "Fpluie1", 3},    {kind::kHY, "X12", 0},    {kind::kHY, "Y100", 3},
      {kind::kRSP, "T3", 3},        {kind::kRS, "X10", 2},    {kind::kDQZ, "Yda2", 2},
      {kind::kDQQ, "Z1", 3},        {kind::kBV, "Fpluie", none},  // a model picked in a list
      {kind::kDQQ, "NbDer", none},  {kind::kHY, "X", 0},      {kind::kCAC, "L2", none},
      {kind::kNOD, "Xus", none},    {kind::kCLAV, "Export", none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownDecimals(c.kind, c.key), c.decimals) << c.kind << " " << c.key;
  }
}

// A computed value is kept as its cell shows it: a drawn length of 1200.66731445476 m is the
// 1200.67 m the reach's window shows, which a 4-byte real of the element file keeps.
TEST(FieldDecimals, AComputedValueIsKeptAtTheDecimalsOfItsCell) {
  const struct {
    int kind;
    const char* key;
    double value;
    const char* text;
  } cases[] = {
      {kind::kQUAV, "L", 1200.66731445476, "1200.67"},
      {kind::kCAC, "L", 3354.10196624968, "3354.1"},
      {kind::kCAC, "ZRav", 49.5985874252624, "49.6"},
      {kind::kCAC, "L", 250.0, "250"},
      {kind::kCAC, "ZRam", -0.004, "0"},
      {kind::kCAC, "ZRam", -2.345678, "-2.35"},
      {kind::kBV, "m", 0.0123456789, "0.01235"},
      {kind::kNOD, "Xus", 1234.56789012, "1234.56789012"},  // no window shows it as a number
  };
  for (const auto& c : cases) {
    const std::string text = ComputedFieldText(c.kind, c.key, c.value);
    EXPECT_EQ(text, c.text) << c.key << " " << c.value;
    if (ShownDecimals(c.kind, c.key)) {
      EXPECT_EQ(ElementFileRealFault(text), "") << text;
    }
  }
  EXPECT_NE(ElementFileRealFault(DoubleToText(1200.66731445476)), "");
}

}  // namespace
}  // namespace ombreval::network
