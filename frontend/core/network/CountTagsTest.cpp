#include "network/CountTags.h"

#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ombreval::network {
namespace {

using testing::NetworkFixture;

class CountTags : public NetworkFixture {};

// A basin's law of three points (its object holds 12 tags): the count is taken only as a whole
// number from 0 to the limit of its table and to the tags the object holds.
TEST_F(CountTags, ACountServesOnlyWithinItsTableAndTheTagsHeld) {
  const struct {
    const char* text;
    std::int32_t limit;  // passed to the reader; 0: none
    std::int32_t count;  // -1: refused
    std::int32_t bound;
  } cases[] = {
      {"3", 10, 3, 10},       {" 3 ", 10, 3, 10},    {"", 10, 0, 10},         {"0", 10, 0, 10},
      {"10", 10, 10, 10},     {"11", 10, -1, 10},    {"12", 0, 12, 12},       {"13", 0, -1, 12},
      {"999999999", 0, -1, 12}, {"-1", 10, -1, 10},  {"2.5", 10, -1, 10},     {"3.0", 10, 3, 10},
      {"abc", 10, -1, 10},    {"3abc", 10, -1, 10},  {"1e999", 10, -1, 10},   {"nan", 10, -1, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const canvas::Handle h =
        AddObject({0, 0, 10, 10}, {{"Id", "RS_1"}, {"iName", "10"}, {"NbPt", c.text}, {"X1", "1"},
                                   {"Y1", "2"}, {"X2", "3"}, {"Y2", "4"}, {"X3", "5"}, {"Y3", "6"},
                                   {"Qf", "0"}, {"Z0", "0"}, {"libell", "RS_1"}});
    const CountTag tag = ReadCountTag(*canvas.Find(h), "NbPt", c.limit);
    EXPECT_EQ(tag.refused, c.count < 0);
    EXPECT_EQ(tag.count, c.count < 0 ? 0 : c.count);
    EXPECT_EQ(tag.limit, c.bound);
  }
  // The kind's own limit: a basin's law holds 10 points at most.
  const canvas::Handle basin =
      AddObject({0, 0, 10, 10}, {{"Id", "RS_2"}, {"iName", "10"}, {"NbPt", "12"}, {"X1", "1"},
                                 {"Y1", "2"}, {"X2", "3"}, {"Y2", "4"}, {"X3", "5"}, {"Y3", "6"},
                                 {"X11", "5"}, {"Y11", "6"}, {"X12", "5"}, {"Y12", "6"}});
  const CountTag tag = ReadCountTag(*canvas.Find(basin), "NbPt");
  EXPECT_TRUE(tag.refused);
  EXPECT_EQ(tag.Fault("NbPt"), "NbPt = 12 hors limites (0 à 10)");
}

// The counts of a whole drawing that cannot serve are named, one a line, the object's Id first;
// a saved grid's rows and columns together hold no more cells than its tags.
TEST_F(CountTags, TheCountsThatCannotServeAreNamed) {
  AddObject({}, {{"Id", "Orage_0607"}, {"iName", "103"}, {"NbPt", "999999999"}, {"Pt1", "a"}});
  AddObject({}, {{"Id", "Orage_ok"}, {"iName", "103"}, {"NbPt", "1"}, {"Pt1", "a"}});
  AddObject({}, {{"Id", "HY_1"}, {"iName", "4"}, {"NbPt", "abc"}});
  AddObject({}, {{"Id", "Grille"}, {"iName", "109"}, {"iRow", "2"}, {"iCol", "3"},
                 {"L1C1", "a"}});
  AddObject({}, {{"Id", "GrilleOk"}, {"iName", "109"}, {"iRow", "1"}, {"iCol", "1"},
                 {"L1C1", "a"}});
  AddObject({}, {{"Id", "Bief"}, {"iName", "100"}, {"NbColl", "-2"}});
  EXPECT_EQ(CountTagFaults(canvas),
            (std::vector<std::string>{"Id = Orage_0607, NbPt = 999999999 hors limites (0 à 4)",
                                      "Id = HY_1, NbPt = abc hors limites (0 à 3)",
                                      "Id = Grille, iRow × iCol = 2 × 3 hors limites (0 à 5)",
                                      "Id = Bief, NbColl = -2 hors limites (0 à 3)"}));
}

}  // namespace
}  // namespace ombreval::network
