#include "network/CountTags.h"

#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ombreval::network {
namespace {

using testing::NetworkFixture;
using testing::TagList;

class CountTags : public NetworkFixture {};

// A basin's law of three points (its object holds 12 tags): the count is taken only as a whole
// number from 0 to the limit of its table and to the points the object holds, each its pair of
// tags X<i> and Y<i>; an object of no table of its kind is bound by its tags.
TEST_F(CountTags, ACountServesOnlyWithinItsTableAndThePointsHeld) {
  const struct {
    const char* kind;
    const char* text;
    std::int32_t limit;  // passed to the reader; 0: none
    std::int32_t count;  // -1: refused
    std::int32_t bound;
  } cases[] = {
      {"10", "3", 10, 3, 3},        {"10", " 3 ", 10, 3, 3},    {"10", "", 10, 0, 3},
      {"10", "0", 10, 0, 3},        {"10", "4", 10, -1, 3},     {"10", "12", 0, -1, 3},
      {"10", "2", 2, 2, 2},         {"10", "3", 2, -1, 2},      {"10", "999999999", 0, -1, 3},
      {"10", "-1", 10, -1, 3},      {"10", "2.5", 10, -1, 3},   {"10", "3.0", 10, 3, 3},
      {"10", "abc", 10, -1, 3},     {"10", "3abc", 10, -1, 3},  {"10", "1e999", 10, -1, 3},
      {"10", "nan", 10, -1, 3},
      // A kind with no table of this count: its tags bound it.
      {"109", "12", 0, 12, 12},     {"109", "13", 0, -1, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.text);
    const canvas::Handle h =
        AddObject({0, 0, 10, 10}, {{"Id", "RS_1"}, {"iName", c.kind}, {"NbPt", c.text}, {"X1", "1"},
                                   {"Y1", "2"}, {"X2", "3"}, {"Y2", "4"}, {"X3", "5"}, {"Y3", "6"},
                                   {"Qf", "0"}, {"Z0", "0"}, {"libell", "RS_1"}});
    const CountTag tag = ReadCountTag(*canvas.Find(h), "NbPt", c.limit);
    EXPECT_EQ(tag.refused, c.count < 0);
    EXPECT_EQ(tag.count, c.count < 0 ? 0 : c.count);
    EXPECT_EQ(tag.limit, c.bound);
  }
  // The bound is said as the points held when they bound the count, else as the table's limit;
  // a point lacking one of its tags is no point.
  const struct {
    TagList tags;
    const char* fault;
  } bounds[] = {
      {{{"NbPt", "12"}, {"X1", "1"}, {"Y1", "2"}, {"X2", "3"}, {"Y2", "4"}, {"X3", "5"},
        {"Y3", "6"}, {"X4", "7"}},
       "NbPt = 12 hors limites (l'objet tient 3 points)"},
      {{{"NbPt", "2"}, {"X1", "1"}, {"Y2", "2"}}, "NbPt = 2 hors limites (l'objet tient 0 point)"},
      {{{"NbPt", "12"}, {"X1", "1"}, {"Y1", "2"}, {"X2", "3"}, {"Y2", "4"}, {"X3", "5"},
        {"Y3", "6"}, {"X4", "5"}, {"Y4", "6"}, {"X5", "5"}, {"Y5", "6"}, {"X6", "5"}, {"Y6", "6"},
        {"X7", "5"}, {"Y7", "6"}, {"X8", "5"}, {"Y8", "6"}, {"X9", "5"}, {"Y9", "6"},
        {"X10", "5"}, {"Y10", "6"}, {"X11", "5"}, {"Y11", "6"}, {"X12", "5"}, {"Y12", "6"}},
       "NbPt = 12 hors limites (0 à 10)"},
      // As many points held as the table holds: the table's limit is the bound.
      {{{"NbPt", "11"}, {"X1", "1"}, {"Y1", "2"}, {"X2", "3"}, {"Y2", "4"}, {"X3", "5"},
        {"Y3", "6"}, {"X4", "5"}, {"Y4", "6"}, {"X5", "5"}, {"Y5", "6"}, {"X6", "5"}, {"Y6", "6"},
        {"X7", "5"}, {"Y7", "6"}, {"X8", "5"}, {"Y8", "6"}, {"X9", "5"}, {"Y9", "6"},
        {"X10", "5"}, {"Y10", "6"}},
       "NbPt = 11 hors limites (0 à 10)"},
  };
  for (const auto& b : bounds) {
    SCOPED_TRACE(b.fault);
    TagList tags{{"Id", "RS_2"}, {"iName", "10"}};
    tags.insert(tags.end(), b.tags.begin(), b.tags.end());
    const CountTag tag = ReadCountTag(*canvas.Find(AddObject({0, 0, 10, 10}, tags)), "NbPt");
    EXPECT_TRUE(tag.refused);
    EXPECT_EQ(tag.Fault("NbPt"), b.fault);
  }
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
  // A count above the points held, below the tags: an injection of 8 over its 6 points.
  AddObject({}, {{"Id", "HY_2"}, {"iName", "4"}, {"NbPt", "8"}, {"X1", "0"}, {"X2", "30"},
                 {"X3", "60"}, {"X4", "90"}, {"X5", "150"}, {"X6", "240"}, {"Y1", "0"},
                 {"Y2", "0.1"}, {"Y3", "0.25"}, {"Y4", "0.15"}, {"Y5", "0.05"}, {"Y6", "0"}});
  AddObject({}, {{"Id", "Bief2"}, {"iName", "100"}, {"NbColl", "3"}, {"IdColl1", "C1"},
                 {"IdColl2", "C2"}, {"InameColl1", "5"}, {"InameColl2", "5"}});
  EXPECT_EQ(CountTagFaults(canvas),
            (std::vector<std::string>{"Id = Orage_0607, NbPt = 999999999 hors limites (l'objet tient 1 ligne)",
                                      "Id = HY_1, NbPt = abc hors limites (l'objet tient 0 point)",
                                      "Id = Grille, iRow × iCol = 2 × 3 hors limites (0 à 5)",
                                      "Id = Bief, NbColl = -2 hors limites (l'objet tient 0 collecteur)",
                                      "Id = HY_2, NbPt = 8 hors limites (l'objet tient 6 points)",
                                      "Id = Bief2, NbColl = 3 hors limites (l'objet tient 2 collecteurs)"}));
}

}  // namespace
}  // namespace ombreval::network
