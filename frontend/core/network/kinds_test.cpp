/*
 * Checks the kind-table lookups, the kind names and the Id counters, including unknown keys, codes
 * without a name, counter overflow and codes outside the counter range.
 */
#include "network/kinds.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace ombreval::network {
namespace {

// Key matching is exact. A lowercase key, a trailing blank, the empty key and a key outside the
// table all map to 0.
TEST(Kinds, KeysMapToCodesAndOutsideKeysToZero) {
  const struct {
    const char* key;
    int code;
  } cases[] = {
      {"X_BV", 1},   {"X_QUAV", 2},  {"X_HYBV", 3},    {"X_HY", 4},     {"X_CAC", 5},
      {"X_CAF", 6},  {"X_CAO", 7},   {"X_DQQ", 8},     {"X_DQZ", 9},    {"X_RS", 10},
      {"X_RSP", 11}, {"X_PLU", 12},  {"X_TR", 13},     {"X_CLAV", 14},  {"X_CALAGE", 15},
      {"X_MARK", 16}, {"X_RAYON", 17}, {"X_BVS", 21},  {"X_NOD", 99},   {"X_BIEF", 100},
      {"X_PARAM", 0}, {"x_bv", 0},   {"", 0},          {"X_BV ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GetInameFromKindKey(c.key), c.code) << c.key;
}

// Table kinds with an empty name (15, 17, 21) give the empty text, as do data codes outside 101 to
// 108 and unknown codes.
TEST(Kinds, NamesOfElementAndDataKinds) {
  const struct {
    int code;
    const char* name;
  } cases[] = {
      {1, "Bassins Versants"}, {6, "Collecteur paramétrique fermé"}, {8, "Déversoir DQQ"},
      {14, "Condition Limite aval"}, {99, "Noeud"}, {100, "Bief"},
      {101, "Section paramétrique"}, {103, "Pluie réelle H(t)"}, {108, "Pluie captée par radar"},
      {15, ""}, {17, ""}, {21, ""}, {0, ""}, {111, ""}, {150, ""}, {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetKindName(c.code), c.name) << c.code;
}

TEST(Kinds, GroupsAndPrefixes) {
  EXPECT_EQ(FindKindByKey("X_PLU")->group, group::kOneNode);
  EXPECT_EQ(FindKindByKey("X_CAO")->group, group::kLink);
  EXPECT_EQ(FindKindByKey("X_RSP")->group, group::kOnNodeBranches);
  EXPECT_EQ(FindKindByKey("X_NOD")->group, group::kNode);
  EXPECT_EQ(FindKindByKey("X_CALAGE")->group, group::kNone);
  EXPECT_EQ(FindKindByCode(21)->idPrefix, "Bvs_");
  EXPECT_EQ(FindKindByCode(16)->idPrefix, "Mrk_");
  // 42 lies inside the counter range but has no table entry, so the lookup by code gives nullptr.
  EXPECT_EQ(FindKindByCode(42), nullptr);
}

// Counters are kept per kind: kCAC starts at 1 even after two kBV Ids, and Reset puts every
// counter back to 0.
TEST(IdCountersTest, NewIdsRiseFromOneAndTakeThePrefixOfTheSource) {
  IdCounters counters;
  EXPECT_EQ(GetNewIdForKind(counters, kind::kBV, "Bv_"), "Bv_1");
  EXPECT_EQ(GetNewIdForKind(counters, kind::kBV, "Bv_"), "Bv_2");
  // The prefix runs to the first "_"; the count is the kind's, whatever the source's number.
  EXPECT_EQ(GetNewIdForKind(counters, kind::kCAC, "Cac_0"), "Cac_1");
  EXPECT_EQ(GetNewIdForKind(counters, kind::kDQQ, "Dqq_a_b"), "Dqq_1");
  // Without "_": "Obj_" and the raised count of the kind.
  EXPECT_EQ(GetNewIdForKind(counters, kind::kRAYON, "Rayon"), "Obj_1");
  EXPECT_EQ(counters.Get(kind::kBV), 2);
  // Set stores the last count handed out, so the next Id is that count plus one.
  counters.Set(kind::kNOD, 41);
  EXPECT_EQ(GetNewIdForKind(counters, kind::kNOD, "Nod_7"), "Nod_42");
  counters.Reset();
  EXPECT_EQ(GetNewIdForKind(counters, kind::kBV, "Bv_"), "Bv_1");
}

// Starting one below the maximum, the first Id takes 2147483647 and the second throws, which
// leaves the counter at the maximum.
TEST(IdCountersTest, OverflowAndCodesWithoutCounter) {
  IdCounters counters;
  counters.Set(5, std::numeric_limits<std::int32_t>::max() - 1);
  EXPECT_EQ(GetNewIdForKind(counters, 5, "Cac_"), "Cac_2147483647");
  EXPECT_THROW(GetNewIdForKind(counters, 5, "Cac_"), std::overflow_error);
  EXPECT_EQ(counters.Get(5), std::numeric_limits<std::int32_t>::max());
  // 100 is just past the counter range and -1 just below it, so both throw std::out_of_range.
  EXPECT_THROW(counters.Raise(100), std::out_of_range);
  EXPECT_THROW(counters.Get(-1), std::out_of_range);
}

}  // namespace
}  // namespace ombreval::network
