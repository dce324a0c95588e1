/*
 * Checks the lookups of ElementLookups.h on a small network: how each search compares its tags,
 * which object is current when it returns, the kind arrays, deletion with joined links, and the
 * selection queries. The fixture builds the network before each test and leaves nodeB current. A
 * test can therefore tell a restored current object from one the search moved.
 */
#include "network/ElementLookups.h"

#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ombreval::network {
namespace {

using canvas::Handle;
using testing::NetworkFixture;

// Two nodes are joined by a kind-5 link (cac) and a kind-7 link (cao). A symbol shares cac's Id
// and kind under another label, and three kind-150 points stand alone.
class ElementLookups : public NetworkFixture {
 protected:
  void SetUp() override {
    nodeA = AddNode("Nod_1", 0, 0);
    nodeB = AddNode("Nod_2", 1000, 0);
    cac = AddLink(nodeA, nodeB, "Cac_1", "5");
    canvas.SetCurrentObject(cac);
    // cac's label carries blanks on both sides, so the label cases can show the trimming.
    canvas.SetTag("libell", " Rue Neuve ");
    canvas.SetTag("K", "70");
    cao = AddLink(nodeB, nodeA, "Cao_1", "7");
    canvas.SetCurrentObject(cao);
    // cao holds both Kmin and K with different values, so the roughness test can tell which one a
    // kind-7 object gives.
    canvas.SetTag("Kmin", "35");
    canvas.SetTag("K", "1");
    // twin has the same Id and kind as cac. This makes the Id count 2 and gives the two-tag search
    // a second kind-5 object to find.
    twin = AddObject({}, {{"Id", "Cac_1"}, {"iName", "5"}, {"libell", "autre"}});
    for (int i = 1; i <= 3; ++i) {
      AddObject({}, {{"Id", "Pt" + std::to_string(i)}, {"iName", "150"}});
    }
    // nodeB is made current last, and every case compares the current object on return against it.
    entry = nodeB;
    canvas.SetCurrentObject(entry);
  }

  Handle nodeA = 0, nodeB = 0, cac = 0, cao = 0, twin = 0, entry = 0;
};

TEST_F(ElementLookups, ComparisonRulesAndCurrentObjectOnReturn) {
  // Each case names what it expects current on return: the object current on entry, the result
  // itself, or cao, the last kind-7 object the label search passed over.
  enum Left { kEntry, kResult, kLastOfKind };
  const struct {
    const char* name;
    std::function<long()> query;
    long expected;
    Left left;
  } cases[] = {
      // Label: trimmed both sides, any case.
      {"label", [&] { return FindElementByLabel(canvas, 5, "RUE NEUVE"); }, cac, kResult},
      {"label blanks", [&] { return FindElementByLabel(canvas, 5, "  rue neuve"); }, cac, kResult},
      {"label other kind", [&] { return FindElementByLabel(canvas, 7, "rue neuve"); }, 0,
       kLastOfKind},
      // Id: trimmed, any case; the finder restores on a miss.
      {"id lower case with blanks", [&] { return FindElementById(canvas, 5, "  cac_1 "); }, cac,
       kResult},
      {"id miss", [&] { return FindElementById(canvas, 5, "Cac_9"); }, 0, kEntry},
      // Counter: trimmed, case counts, always restores.
      {"count lower case", [&] { return CountElementsById(canvas, 5, "  cac_1 "); }, 0, kEntry},
      {"count exact", [&] { return CountElementsById(canvas, 5, "Cac_1"); }, 2, kEntry},
      {"count trimmed", [&] { return CountElementsById(canvas, 5, " Cac_1"); }, 2, kEntry},
      // Two tags: key 1 exact, key 2 trimmed, any case.
      {"two tags", [&] { return FindHandleByTwoTags(canvas, "iName", "5", "libell", "AUTRE "); },
       twin, kResult},
      {"two tags key 1 exact",
       [&] { return FindHandleByTwoTags(canvas, "iName", " 5", "libell", "autre"); }, 0, kEntry},
      {"two tags miss",
       [&] { return FindHandleByTwoTags(canvas, "iName", "5", "libell", "rue"); }, 0, kEntry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting before each query keeps one case's leftover current object out of the next.
    canvas.SetCurrentObject(entry);
    const long result = c.query();
    EXPECT_EQ(result, c.expected);
    const Handle expected = c.left == kEntry ? entry : c.left == kResult ? static_cast<Handle>(result) : cao;
    EXPECT_EQ(canvas.CurrentObject(), expected);
  }
}

TEST_F(ElementLookups, CollectorRoughness) {
  EXPECT_EQ(GetCollectorK(canvas, "Cao_1"), "35");
  EXPECT_EQ(GetCollectorK(canvas, "Cac_1"), "70");
  // The lookup is by exact Id, so the lower-case form finds nothing and gives the -999 text.
  EXPECT_EQ(GetCollectorK(canvas, "cac_1"), "-999");
  EXPECT_EQ(canvas.CurrentObject(), entry);
}

TEST_F(ElementLookups, KindArraysAndDeletion) {
  HandleArray handles;
  EXPECT_EQ(nbElmX(ctx, canvas, 5, handles), 2);
  // Entry 0 is the empty slot, and cac comes before twin in the canvas order.
  EXPECT_EQ(handles, (HandleArray{0, cac, twin}));
  EXPECT_EQ(nbElmX(ctx, canvas, 104, handles), 0);
  // With no object of kind 104, the array holds the slot plus one 0 entry and the count is 0.
  EXPECT_EQ(handles, (HandleArray{0, 0}));

  EXPECT_EQ(DeleteElementsByTag(canvas, "iName", "150"), 3);
  EXPECT_EQ(CountElementsById(canvas, 150, "Pt1"), 0);
  // A second deletion finds nothing, which shows the first removed all three points.
  EXPECT_EQ(DeleteElementsByTag(canvas, "iName", "150"), 0);
  // A node goes with the links joined to it.
  EXPECT_EQ(DeleteElementsByTag(canvas, "Id", "Nod_1"), 1);
  EXPECT_FALSE(canvas.Exists(cac));
  EXPECT_FALSE(canvas.Exists(cao));
  // twin is not joined to Nod_1, so it survives.
  EXPECT_TRUE(canvas.Exists(twin));
}

TEST_F(ElementLookups, SelectionByObjectTypeAndDuplicateIds) {
  HandleArray handles;
  EXPECT_FALSE(GetSelectedByObjType(canvas, canvas::ObjectType::Connector, handles));
  EXPECT_EQ(handles, HandleArray{0});

  HandleArray duplicates;
  // A single holder of the Id is no duplicate, so nothing is selected.
  EXPECT_EQ(SelectDuplicateIds(canvas, 1, "Cao_1", duplicates), 0);
  EXPECT_EQ(canvas.SelectedCount(), 0u);
  EXPECT_EQ(SelectDuplicateIds(canvas, 0, "Cac_1", duplicates), 0);
  EXPECT_EQ(SelectDuplicateIds(canvas, 1, "  ", duplicates), 0);
  EXPECT_EQ(canvas.SelectedCount(), 0u);
  AddObject({}, {{"Id", "Cac_1"}});
  // The tool is reset so the check below shows the selection switched it to 11.
  canvas.SetTool(0);
  // cac, twin and the added symbol now share Cac_1.
  EXPECT_EQ(SelectDuplicateIds(canvas, 1, "Cac_1", duplicates), 3);
  EXPECT_EQ(canvas.SelectedCount(), 3u);
  EXPECT_EQ(canvas.Tool(), 11);
  EXPECT_EQ(canvas.CurrentObject(), duplicates[3]);

  canvas.SetCurrentObject(nodeA);
  // nodeA joins the three selected objects; of the four, only cac is a connector.
  canvas.SetSelected(true);
  handles = HandleArray{0};
  EXPECT_TRUE(GetSelectedByObjType(canvas, canvas::ObjectType::Connector, handles));
  EXPECT_EQ(handles, (HandleArray{0, cac}));
  EXPECT_EQ(canvas.CurrentObject(), duplicates[3]);  // the last selected object walked
}

}  // namespace
}  // namespace ombreval::network
