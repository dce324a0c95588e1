#include "level_table.h"

#include "engine_run.h"
#include "reference_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ombreval::routing {
namespace {

using testing_support::expect_reference;

// The basin of the routing tests: 7 points, padded to 10.
const TableValues usable_z = {10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f};
const TableValues usable_s = {1000, 1500, 2000, 2600, 3200, 3800, 4400};

TEST(BasinTable, PadsAndCumulatesTheVolumes) {
  const BasinTable t = basin_table(usable_z, usable_s);
  const TableValues z = {10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f, 13.0f, 13.0f, 13.0f};
  const TableValues s = {1000, 1500, 2000, 2600, 3200, 3800, 4400, 4400, 4400, 4400};
  // reference_values.py, "basin table": trapezoids of area times level step
  const TableValues v = {0, 625, 1500, 2650, 4100, 5850, 7900, 7900, 7900, 7900};
  EXPECT_EQ(t.z, z);
  EXPECT_EQ(t.s, s);
  expect_reference(t.v, v, "V");
  EXPECT_FLOAT_EQ(t.height(), 3.0f);
  EXPECT_FLOAT_EQ(t.low_level(), 10.03f);
  EXPECT_FLOAT_EQ(t.high_level(), 10.06f);
}

TEST(BasinTable, ZtovReadsTheAreaBelowEachLevelAndExtendsAboveTheTop) {
  const BasinTable t = basin_table(usable_z, usable_s);
  // reference_values.py, "ztov": V(j-1) + (level - Z(j-1)) S(j-1), and
  // V(10) + (level - Z(10)) S(10) from the top up.
  const struct {
    float level;
    float volume;
  } cases[] = {{9.5f, -500.0f}, {10.0f, 0.0f},    {10.25f, 250.0f}, {11.0f, 1375.0f},
               {12.9f, 7370.0f}, {13.0f, 7900.0f}, {14.0f, 12300.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_REFERENCE(ztov(t, c.level), c.volume);
  }
}

TEST(BasinTable, FaultsThatTheRoutingCannotUse) {
  const TableValues flat_z = {5.0f, 5.0f, 5.0f};
  const TableValues no_area = {0.0f, 0.0f, 0.0f, 0.0f};
  const TableValues negative = {100.0f, -50.0f, 200.0f};
  const TableValues below_zero = {-3.0f, -2.0f, -1.0f};
  // A height that single precision cannot split into the 1 % and 2 % levels.
  const TableValues hair = {1000.0f, 1000.0001f};
  const struct {
    const char* name;
    TableValues z;
    TableValues s;
    BasinTableFault fault;
  } cases[] = {
      {"usable", usable_z, usable_s, BasinTableFault::none},
      {"all levels below 0 m", below_zero, usable_s, BasinTableFault::none},
      {"no height", flat_z, usable_s, BasinTableFault::flat},
      {"height lost in single precision", hair, usable_s, BasinTableFault::flat},
      {"levels falling", {3.0f, 2.0f, 1.0f}, usable_s, BasinTableFault::flat},
      {"a level below the one before", {1.0f, 2.0f, 1.5f, 3.0f, 4.0f, 5.0f, 6.0f}, usable_s,
       BasinTableFault::falling},
      {"no volume", usable_z, no_area, BasinTableFault::empty},
      {"negative area", usable_z, negative, BasinTableFault::negative_area},
      {"infinite level", {1.0f, std::numeric_limits<float>::infinity()}, usable_s,
       BasinTableFault::not_finite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(basin_table_fault(basin_table(c.z, c.s)), c.fault);
  }
}

TEST(LevelTable, SxtoyReadsDischargeAndSlope) {
  TableValues hf = {10.0f, 10.5f, 11.0f, 12.0f, 13.0f};
  TableValues qf = {0.0f, 0.05f, 0.08f, 0.12f, 0.15f};
  pad_table(hf, qf);
  // reference_values.py, "sxtoy": held with slope 0 outside, the slope of the
  // first interval whose top is at or above the level inside; a level on a
  // table point takes that point's discharge.
  const struct {
    float level;
    float q;
    float slope;
  } cases[] = {{9.0f, 0.0f, 0.0f},     {10.0f, 0.0f, 0.0f},   {10.25f, 0.025f, 0.1f},
               {11.0f, 0.08f, 0.06f},  {11.5f, 0.1f, 0.04f},  {13.0f, 0.15f, 0.0f},
               {14.0f, 0.15f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const auto r = sxtoy(hf, qf, c.level);
    ASSERT_TRUE(r.has_value());
    EXPECT_REFERENCE(r->value, c.q);
    EXPECT_REFERENCE(r->slope, c.slope);
  }
  EXPECT_FALSE(sxtoy(hf, qf, std::numeric_limits<float>::quiet_NaN()).has_value());
}

TEST(LevelTable, UnusedBinaryPointsRepeatThePreviousPoint) {
  // The front end writes -999 for the unused points of a binary table.
  TableValues h = {1.0f, 1.5f, 2.0f, -999, -999, -999, -999, -999, -999, -999};
  TableValues q = {0.0f, 0.4f, 1.0f, -999, -999, -999, -999, -999, -999, -999};
  replace_unused_points(h, q);
  EXPECT_EQ(h, (TableValues{1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f}));
  EXPECT_EQ(q, (TableValues{0.0f, 0.4f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}));

  // A full table, zeros included, is left as it is.
  TableValues hf = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  TableValues qf = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7};
  const TableValues h0 = hf;
  const TableValues q0 = qf;
  replace_unused_points(hf, qf);
  EXPECT_EQ(hf, h0);
  EXPECT_EQ(qf, q0);

  TableValues values = {1.0f, -2.0f, 0.0f, -999.0f, 3.0f};
  clear_negative(values);
  EXPECT_EQ(values, (TableValues{1.0f, 0.0f, 0.0f, 0.0f, 3.0f}));
}

TEST(LevelTable, InterpolateHoldsTheEndValues) {
  engines::EngineRun run(engines::EngineProfile::routing(), {},
                         engines::Console(nullptr, nullptr));
  const TableValues x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const TableValues y = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  EXPECT_FLOAT_EQ(interpolate(run, x, y, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(interpolate(run, x, y, 2.5f), 15.0f);
  EXPECT_FLOAT_EQ(interpolate(run, x, y, 11.0f), 90.0f);
}

} // namespace
} // namespace ombreval::routing
