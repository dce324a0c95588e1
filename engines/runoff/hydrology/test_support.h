#pragma once
// Comparison of single-precision results with reference values computed in
// double precision by reference_values.py.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace ombreval::runoff::hydrology::testing_support {

// Relative tolerance, with an absolute floor for values near 0.
inline ::testing::AssertionResult near_rel(double actual, double expected, double rel = 1e-4,
                                           double abs_floor = 1e-12) {
  const double tol = std::max(std::fabs(expected) * rel, abs_floor);
  if (std::fabs(actual - expected) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not " << expected << " within " << tol;
}

inline void expect_series(std::span<const float> actual, const std::vector<double>& expected,
                          double rel = 1e-4, double abs_floor = 1e-12) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_TRUE(near_rel(actual[k], expected[k], rel, abs_floor)) << "at index " << k;
}

// Area under a polyline (trapezoids).
inline double area(std::span<const float> t, std::span<const float> v) {
  double s = 0.0;
  for (std::size_t k = 1; k < t.size(); ++k)
    s += (static_cast<double>(t[k]) - static_cast<double>(t[k - 1])) *
         (static_cast<double>(v[k]) + static_cast<double>(v[k - 1])) / 2.0;
  return s;
}

} // namespace ombreval::runoff::hydrology::testing_support
