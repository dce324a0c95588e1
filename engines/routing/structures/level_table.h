#pragma once
// Ten-point tables of the diversions and basins: a level against a discharge or
// a plan area. They are padded like the section tables (a point j = 2..10
// whose two values are both exactly 0 repeats point j - 1), read by linear
// interpolation clamped at the ends, and a basin's table carries the volumes
// stored below each of its levels.
//
// Single precision. Units: levels m, discharges m3/s, volumes m3; the plan
// areas are in the unit whose product with metres gives the volume unit.

#include "section_table.h"

#include <array>
#include <optional>
#include <span>

namespace ombreval::engines {
class EngineRun;
} // namespace ombreval::engines

namespace ombreval::routing {

inline constexpr int table_points = section_points;
using TableValues = std::array<float, table_points>;
// The index of a table's last point.
inline constexpr std::size_t last_table_point = table_points - 1;

// The diversions' and basins' constants, rounded as the engine's results carry them.
inline constexpr float engine_root_2g = 4.43f;  // sqrt(2 g), m^0.5/s
inline constexpr float engine_pi = 3.14f;

// The padding rule of the section tables, applied to any pair of ten-point
// arrays read from text data.
inline void pad_table(TableValues& x, TableValues& y) { pad_section(x, y); }

// Binary data mark unused points with a negative value (the front end writes
// -999). Every negative value becomes 0.
void clear_negative(std::span<float> values);

// A binary level-discharge table of a diversion law: a point j = 2..10 whose
// level or discharge is negative is unused and repeats point j - 1, as the
// padding of text data does. A full table is left as it is.
void replace_unused_points(TableValues& levels, TableValues& discharges);

// One value of the table (x, y) at x = v: nterpn of the engine layer, linear
// between points, held at the end values outside the table.
float interpolate(engines::EngineRun& run, std::span<const float> x, std::span<const float> y,
                  float v);

// `sxtoy`: discharge and slope (discharge / level) of a level-to-discharge
// table at a level. At or below the first level the first discharge, at or
// above the last the last one, both with slope 0; otherwise the first interval
// whose upper level is at or above the level. No value when no interval holds
// the level (a level that is not a number).
struct TableReading {
  float value = 0.0f;
  float slope = 0.0f;
};
std::optional<TableReading> sxtoy(std::span<const float> levels, std::span<const float> discharges,
                                  float level);

// A basin: levels Z (m), plan areas S and the volume V stored below each level,
// V(1) = 0, V(j) = V(j-1) + (S(j-1) + S(j)) (Z(j) - Z(j-1)) / 2.
struct BasinTable {
  TableValues z{};
  TableValues s{};
  TableValues v{};

  float height() const { return z[table_points - 1] - z[0]; }
  float volume() const { return v[table_points - 1]; }
  // The low and high levels of the leak law: Z(1) + 1 % and 2 % of the height.
  float low_level() const { return z[0] + 0.01f * height(); }
  float high_level() const { return z[0] + 0.02f * height(); }
};

// Pads the levels and areas (text-data rule) and computes the volumes.
BasinTable basin_table(TableValues z, TableValues s);

// What makes a basin table unusable by the routing: a height or a volume that
// is not above 0 (in single precision, the low and high levels of the leak law
// must differ), a negative area, a value that is not a finite number, a level
// below the one before it.
enum class BasinTableFault { none, flat, empty, negative_area, not_finite, falling };
BasinTableFault basin_table_fault(const BasinTable& table);

// `ztov`: the volume at a level. At or above Z(10), V(10) + (level - Z(10)) S(10);
// otherwise, in the first interval j with level <= Z(j),
// V(j-1) + (level - Z(j-1)) S(j-1).
float ztov(const BasinTable& table, float level);

} // namespace ombreval::routing
