#pragma once
// Hydrographs that are 0 over long stretches: a long chain's lower conduits
// see no water until the wave reaches them, and none once it has gone. The
// loops over every point find those stretches a block of points at a time.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ombreval::routing {

inline constexpr std::size_t zero_block = 16;

// Whether one of the values is not 0 (of either sign).
inline bool any_not_zero(const float* q, std::size_t n) {
  std::uint32_t bits = 0;
  for (std::size_t j = 0; j < n; ++j) bits |= std::bit_cast<std::uint32_t>(q[j]) << 1;
  return bits != 0;
}

// Whether every value is +0, the sign bit clear.
inline bool all_plus_zero(const float* q, std::size_t n) {
  std::uint32_t bits = 0;
  for (std::size_t j = 0; j < n; ++j) bits |= std::bit_cast<std::uint32_t>(q[j]);
  return bits == 0;
}

// Where a hydrograph is not 0: its first and its last point that are not
// (`first` is the size, and `last` too, when every point is 0).
struct WetSpan {
  std::size_t first;
  std::size_t last;
};
inline WetSpan wet_span(std::span<const float> q) {
  const std::size_t n = q.size();
  std::size_t first = 0;
  while (first + zero_block <= n && !any_not_zero(q.data() + first, zero_block))
    first += zero_block;
  while (first < n && q[first] == 0.0f) ++first;
  if (first == n) return {n, n};
  std::size_t end = n;
  while (end >= first + zero_block && !any_not_zero(q.data() + end - zero_block, zero_block))
    end -= zero_block;
  while (q[end - 1] == 0.0f) --end;
  return {first, end - 1};
}

// sum + q[0] + q[1] + ..., added one by one in that order in the precision
// of Sum: bit for bit the plain loop's result, the blocks of +0 passed over
// (adding +0 leaves every sum as it is but -0, which it makes +0).
template <class Sum>
Sum add_in_order(Sum sum, std::span<const float> q) {
  const std::size_t n = q.size();
  std::size_t i = 0;
  for (; i + zero_block <= n; i += zero_block) {
    const float* block = q.data() + i;
    if (all_plus_zero(block, zero_block)) {
      if (sum == Sum(0)) sum += Sum(0);
      continue;
    }
    for (std::size_t j = 0; j < zero_block; ++j) sum += static_cast<Sum>(block[j]);
  }
  for (; i < n; ++i) sum += static_cast<Sum>(q[i]);
  return sum;
}

} // namespace ombreval::routing
