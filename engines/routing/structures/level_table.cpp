/*
 * Builds and reads the ten-point tables: it clears or repeats unused points of binary data, reads
 * discharge and slope from a level-discharge table, and builds a basin table whose volumes add
 * trapezoids over the padded levels. basin_table_fault reports the first defect of a basin table,
 * and ztov reads the volume at a level by extending from the point below.
 */
#include "level_table.h"

#include "interpolate.h"

#include <algorithm>
#include <cmath>

namespace ombreval::routing {

void clear_negative(std::span<float> values) {
  for (float& v : values) {
    if (v < 0.0f) v = 0.0f;
  }
}

void replace_unused_points(TableValues& levels, TableValues& discharges) {
  // Point 0 is never replaced, and because each point copies the one before after that one was
  // fixed, a run of unused points all take the last used point: levels {1, 1.5, 2, -999, ...}
  // become {1, 1.5, 2, 2, ...}.
  for (std::size_t j = 1; j < levels.size(); ++j) {
    if (levels[j] < 0.0f || discharges[j] < 0.0f) {
      levels[j] = levels[j - 1];
      discharges[j] = discharges[j - 1];
    }
  }
}

float interpolate(engines::EngineRun& run, std::span<const float> x, std::span<const float> y,
                  float v) {
  float out = 0.0f;
  // nterpn works on arrays, so v and out go in as one-point spans.
  engines::nterpn(run, x, y, std::span<const float>(&v, 1), std::span<float>(&out, 1));
  return out;
}

std::optional<TableReading> sxtoy(std::span<const float> levels, std::span<const float> discharges,
                                  float level) {
  const std::size_t n = std::min(levels.size(), discharges.size());
  if (n == 0) return std::nullopt;
  if (level <= levels[0]) return TableReading{discharges[0], 0.0f};
  if (level >= levels[n - 1]) return TableReading{discharges[n - 1], 0.0f};
  for (std::size_t j = 1; j < n; ++j) {
    if (levels[j] >= level) {
      // levels(j-1) < level <= levels(j): the interval is never empty.
      const float slope = (discharges[j] - discharges[j - 1]) / (levels[j] - levels[j - 1]);
      // For levels {10, 10.5} and discharges {0, 0.05}, level 10.25 gives slope 0.1 and discharge
      // 0.025.
      return TableReading{discharges[j - 1] + (level - levels[j - 1]) * slope, slope};
    }
  }
  return std::nullopt;
}

BasinTable basin_table(TableValues z, TableValues s) {
  pad_table(z, s);
  BasinTable t;
  t.z = z;
  t.s = s;
  t.v[0] = 0.0f;
  for (std::size_t j = 1; j < t.z.size(); ++j)
    t.v[j] = t.v[j - 1] + (t.s[j - 1] + t.s[j]) * (t.z[j] - t.z[j - 1]) * 0.5f;
  return t;
}

BasinTableFault basin_table_fault(const BasinTable& table) {
  // The first fault found is returned, so levels {3, 2, 1} give a height below 0 and report flat
  // before the order check runs.
  for (std::size_t j = 0; j < table.z.size(); ++j) {
    if (!std::isfinite(table.z[j]) || !std::isfinite(table.s[j]) || !std::isfinite(table.v[j]))
      return BasinTableFault::not_finite;
  }
  for (float s : table.s) {
    if (s < 0.0f) return BasinTableFault::negative_area;
  }
  // The leak law divides by the distance between its low and high levels.
  if (!(table.height() > 0.0f) || !(table.high_level() > table.low_level()))
    return BasinTableFault::flat;
  if (!(table.volume() > 0.0f)) return BasinTableFault::empty;
  // A falling level would give a falling volume: the levels must rise.
  for (std::size_t j = 1; j < table.z.size(); ++j)
    if (table.z[j] < table.z[j - 1]) return BasinTableFault::falling;
  return BasinTableFault::none;
}

float ztov(const BasinTable& table, float level) {
  constexpr std::size_t last = table_points - 1;
  // Above the top the last area goes on: level 14 over a top of 13 gives 7900 + 1 * 4400 = 12300.
  if (level >= table.z[last]) return table.v[last] + (level - table.z[last]) * table.s[last];
  for (std::size_t j = 1; j < table_points; ++j) {
    // This uses the lower point's area alone, not a trapezoid: level 10.25 gives 0 + 0.25 * 1000 =
    // 250, and a level below Z(1) gives a negative volume.
    if (level <= table.z[j]) return table.v[j - 1] + (level - table.z[j - 1]) * table.s[j - 1];
  }
  // Only a level that is not a number gets here.
  return 0.0f;
}

} // namespace ombreval::routing
