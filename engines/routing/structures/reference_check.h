/*
 * Test helpers that compare single-precision results with double-precision reference values,
 * either as single values or point by point over arrays.
 */
#pragma once
// Comparison of the single-precision numerics with the double-precision values
// of reference_values.py: 1e-4 relative, 1e-6 absolute near 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace ombreval::routing::testing_support {

inline double reference_tolerance(double expected) {
  // The floor of 1e-2 sets the absolute tolerance: expected 0 allows 1e-6, while expected 7900
  // allows 0.79.
  return 1e-4 * std::max(std::fabs(expected), 1e-2);
}

#define EXPECT_REFERENCE(actual, expected)                                              \
  EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected),               \
              ::ombreval::routing::testing_support::reference_tolerance(                \
                  static_cast<double>(expected)))

inline void expect_reference(std::span<const float> actual, std::span<const float> expected,
                             const std::string& what) {
  // The ASSERT stops this helper on a size mismatch, so the loop never reads past either span.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(what + " point " + std::to_string(i + 1));
    EXPECT_REFERENCE(actual[i], expected[i]);
  }
}

} // namespace ombreval::routing::testing_support
