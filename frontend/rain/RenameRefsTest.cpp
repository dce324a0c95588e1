#include "rain/RenameRefs.h"

#include "rain/RainFixture.h"

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

TEST(RenameRefsTest, AMontanaSetRenamedIsFollowedByTheStormsThatNameIt) {
  RainFixture f;
  const auto caquot = f.Record(104, "CAQ_1", {{"IdMonta", " m1 "}, {"Ca", "5.2"}});
  const auto simple = f.Record(105, "PST_1", {{"IdMonta", "M10"}});
  const auto twice = f.Record(106, "PDT_1", {{"IdTot", "M1"}, {"IdInt", "M3"}});
  const auto scenario = f.Record(111, "S1", {{"IdMonta", "M1"}});  // not a storm: stays
  RenameMontanaRefs(f.canvas, "M1", "M2");
  EXPECT_EQ(f.Tag(caquot, "IdMonta"), "M2");
  EXPECT_EQ(f.Tag(caquot, "Ca"), "5.2");
  EXPECT_EQ(f.Tag(simple, "IdMonta"), "M10");
  EXPECT_EQ(f.Tag(twice, "IdTot"), "M2");
  EXPECT_EQ(f.Tag(twice, "IdInt"), "M3");
  EXPECT_EQ(f.Tag(scenario, "IdMonta"), "M1");
  EXPECT_EQ(f.canvas.UndoCount(), 5u);  // four records made, one rename
}

// Only the scenarios naming the rain of the kind renamed follow: a network saved before rain
// names were unique across kinds may hold an I(t) storm and a double-triangle storm of one name.
TEST(RenameRefsTest, ARainRenamedIsFollowedByItsKindsScenariosAndTheCurrentObjectIsKeptOnAMiss) {
  RainFixture f;
  const auto s1 = f.Record(111, "S1", {{"IdPluie", "Pluie1"}, {"UsIdPluie", "Orage"},
                                       {"iPluie", "103"}});
  const auto s2 = f.Record(111, "S2", {{"IdPluie", "Pluie2"}, {"iPluie", "103"}});
  const auto s3 = f.Record(111, "S3", {{"IdPluie", "Pluie1"}, {"iPluie", "107"}});
  RenameRainRefs(f.canvas, 103, "pluie1", "P-2001");
  EXPECT_EQ(f.Tag(s1, "IdPluie"), "P-2001");
  EXPECT_EQ(f.Tag(s1, "UsIdPluie"), "Orage");
  EXPECT_EQ(f.Tag(s2, "IdPluie"), "Pluie2");
  EXPECT_EQ(f.Tag(s3, "IdPluie"), "Pluie1");

  f.canvas.SetCurrentObject(s2);
  const auto undo = f.canvas.UndoCount();
  RenameRainRefs(f.canvas, 103, "Inconnue", "X");
  EXPECT_EQ(f.canvas.CurrentObject(), s2);
  EXPECT_EQ(f.canvas.UndoCount(), undo);
}

}  // namespace
}  // namespace ombreval::rain
