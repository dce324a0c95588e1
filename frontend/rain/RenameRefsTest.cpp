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

TEST(RenameRefsTest, ARainRenamedIsFollowedByItsScenariosAndTheCurrentObjectIsKeptOnAMiss) {
  RainFixture f;
  const auto s1 = f.Record(111, "S1", {{"IdPluie", "Pluie1"}, {"UsIdPluie", "Orage"}});
  const auto s2 = f.Record(111, "S2", {{"IdPluie", "Pluie2"}});
  RenameRainRefs(f.canvas, 111, "IdPluie", "pluie1", "P-2001");
  EXPECT_EQ(f.Tag(s1, "IdPluie"), "P-2001");
  EXPECT_EQ(f.Tag(s1, "UsIdPluie"), "Orage");
  EXPECT_EQ(f.Tag(s2, "IdPluie"), "Pluie2");

  f.canvas.SetCurrentObject(s2);
  const auto undo = f.canvas.UndoCount();
  RenameRainRefs(f.canvas, 111, "IdPluie", "Inconnue", "X");
  EXPECT_EQ(f.canvas.CurrentObject(), s2);
  EXPECT_EQ(f.canvas.UndoCount(), undo);
}

}  // namespace
}  // namespace ombreval::rain
