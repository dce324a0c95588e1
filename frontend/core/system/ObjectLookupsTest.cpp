/*
 * Tests the three lookups on a canvas of rectangles that Add tags with Id, iName and optionally
 * Zus. The checks cover exact Id matching, deletion counts with restoration of the current object,
 * and the trimmed, case-blind node match that reads only kind 99.
 */
#include "core/system/ObjectLookups.h"

#include <gtest/gtest.h>

namespace ombreval::core {
namespace {

using canvas::Canvas;
using canvas::Handle;
using canvas::ObjectType;

// The tags are set with no handle, so this relies on AddPrimitive leaving the new rectangle
// current.
Handle Add(Canvas& c, const std::string& id, const std::string& kind, const std::string& zus = {}) {
  const Handle h = c.AddPrimitive(ObjectType::Rectangle, {0, 0, 10, 10});
  c.SetTag("Id", id);
  c.SetTag("iName", kind);
  if (!zus.empty()) c.SetTag("Zus", zus);
  return h;
}

TEST(ObjectLookups, GetHdleByIdFindsTheFirstAndLeavesItCurrent) {
  Canvas c;
  Add(c, "Nod_1", "99");
  // Two objects share "Cac_2" and the one added first is expected, so the search follows creation
  // order.
  const Handle second = Add(c, "Cac_2", "5");
  Add(c, "Cac_2", "5");
  // The current object is cleared first, so the next check shows that GetHdleById itself makes the
  // found object current.
  c.SetCurrentObject(canvas::kNoObject);
  EXPECT_EQ(GetHdleById(c, "Cac_2"), second);
  EXPECT_EQ(c.CurrentObject(), second);
  EXPECT_EQ(GetHdleById(c, "cac_2"), 0);  // the Id compares exactly
  EXPECT_EQ(GetHdleById(c, "Absent"), 0);
}

TEST(ObjectLookups, DelObjByIdDeletesEveryCarrierAndRestoresTheCurrentObject) {
  Canvas c;
  const Handle keep = Add(c, "Nod_1", "99");
  const Handle a = Add(c, "ParamReseau", "-1");
  Add(c, "ParamReseau", "-1");
  Add(c, "ParamReseau", "-1");
  c.SetCurrentObject(keep);
  // All three carriers go, and the object that was current comes back; a second call finds nothing
  // and deletes nothing.
  EXPECT_EQ(DelObjById(c, "ParamReseau"), 3);
  EXPECT_FALSE(c.Exists(a));
  EXPECT_EQ(c.CurrentObject(), keep);
  EXPECT_EQ(c.ObjectCount(), 1u);
  EXPECT_EQ(DelObjById(c, "ParamReseau"), 0);
  EXPECT_EQ(c.ObjectCount(), 1u);
}

TEST(ObjectLookups, GetNodZusReadsTheNodeWithoutRegardToCase) {
  Canvas c;
  // Same Id and an earlier position, but kind 5 with another Zus: the expected 12.75 proves that
  // only kind 99 is read.
  Add(c, "Nod_7", "5", "99.5");          // not a node
  Add(c, " Nod_7 ", "99", "12.75");
  Add(c, "Nod_8", "99", "abc");
  const Handle other = Add(c, "Bv_1", "1");
  c.SetCurrentObject(other);
  EXPECT_DOUBLE_EQ(GetNodZus(c, "NOD_7"), 12.75);
  EXPECT_EQ(c.CurrentObject(), other);
  // The Zus text "abc" reads 0, the same result as the absent node below.
  EXPECT_DOUBLE_EQ(GetNodZus(c, "nod_8"), 0.0);
  EXPECT_DOUBLE_EQ(GetNodZus(c, "Nod_9"), 0.0);
  EXPECT_EQ(c.CurrentObject(), other);
}

}  // namespace
}  // namespace ombreval::core
