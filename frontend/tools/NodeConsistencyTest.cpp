/*
 * Runs the node-consistency tools on small networks built with the fixture's helpers and checks
 * the rewritten tags and moved bounds. It also checks the side effects: the gauge back at 0, the
 * count in the status, the caller's current object kept, and one undo entry per command. AddNode
 * objects are the nodes the tools search for and sit in group 99, while AddLink connectors fall in
 * group 2. Each test builds its own drawing.
 */
#include "tools/NodeConsistency.h"

#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

namespace ombreval::tools {
namespace {

using canvas::Handle;
using canvas::Rect;

class NodeConsistencyTest : public network::testing::NetworkFixture {
 protected:
  // Bounds are read from the stored object directly, so the checks do not move the canvas's
  // current object.
  Rect BoundsOf(Handle h) { return canvas.Find(h)->bounds; }
  // A symbol of the group laid 30 units right of the node's centre, overlapping it.
  Handle Near(Handle node, const std::string& id, const std::string& code,
              const std::string& group, const std::string& carrier = "") {
    const Rect r = BoundsOf(node);
    // Both edges shift by 30, so the symbol keeps the node's size. `carrier` goes into `sNodAm`
    // and is empty by default.
    return AddObject({r.left + 30, r.top, r.right + 30, r.bottom},
                     {{"Id", id}, {"iName", code}, {"iGroup", group}, {"sNodAm", carrier}});
  }
  QString LastStatus() const {
    // An empty QString stands for "no status posted yet", so a comparison fails instead of reading
    // from an empty list.
    return ui.statusTexts.empty() ? QString() : ui.statusTexts.back();
  }
};

TEST_F(NodeConsistencyTest, MajNodILinkCountsTheLinkEndsOfEveryNode) {
  const Handle centre = AddNode("Nod_1", 0, 0);
  const Handle a = AddNode("Nod_2", 500, 0);
  const Handle b = AddNode("Nod_3", 0, 500);
  const Handle c = AddNode("Nod_4", -500, 0);
  const Handle lonely = AddNode("Nod_5", 2000, 2000);
  canvas.SetCurrentObject(lonely);
  // A stale count on a node that no link touches, which the reset must clear.
  canvas.SetTag("iLink", "4");
  AddLink(a, centre, "Cac_1", "5");
  AddLink(b, centre, "Caf_1", "6");
  AddLink(centre, c, "Cao_1", "7");
  // Made current so the test can check that the tool puts it back.
  canvas.SetCurrentObject(a);

  // Group 2 holds the three links, so three objects are visited, and centre is an end of all
  // three.
  EXPECT_EQ(MajNodILink(ctx, canvas, 2), 3);

  EXPECT_EQ(TagOf(centre, "iLink"), "3");
  EXPECT_EQ(TagOf(a, "iLink"), "1");
  EXPECT_EQ(TagOf(c, "iLink"), "1");
  EXPECT_EQ(TagOf(lonely, "iLink"), "0");  // touched by none, whatever it held
  EXPECT_EQ(LastStatus(), QStringLiteral("3 obj ont été traités"));
  EXPECT_EQ(ui.progressValues.back(), 0);
  EXPECT_EQ(canvas.CurrentObject(), a);
  EXPECT_EQ(canvas.UndoCount(), 1u);  // one command, one undo entry
}

TEST_F(NodeConsistencyTest, MajNodILinkWithoutNodesVisitsNothing) {
  const Handle x = AddObject({0, 0, 100, 100}, {{"Id", "A"}, {"iName", "4"}, {"iGroup", "1"}});
  const Handle y = AddObject({500, 0, 600, 100}, {{"Id", "B"}, {"iName", "4"}, {"iGroup", "1"}});
  canvas.AddConnector(x, y);
  canvas.SetTag("iGroup", "2");

  // No kind 99 object exists, so the tool returns 0 before walking group 2.
  EXPECT_EQ(MajNodILink(ctx, canvas, 2), 0);
  EXPECT_EQ(TagOf(x, "iLink"), "<no tag>");
  EXPECT_EQ(TagOf(y, "iLink"), "<no tag>");
  EXPECT_EQ(LastStatus(), QStringLiteral("0 obj ont été traités"));
}

TEST_F(NodeConsistencyTest, WriteIdInNodsOfLinkReadsTheDrawingNotTheTags) {
  const Handle up = AddNode("Nod_4", 0, 0);
  const Handle down = AddNode("Nod_9", 800, 0);
  const Handle link = AddLink(up, down, "Cac_1", "5");
  canvas.SetCurrentObject(link);
  // Stale tags that the tool must replace from the connector's ends rather than keep.
  canvas.SetTag("sNodAm", "Nod_77");
  canvas.SetTag("sNodAv", "");

  EXPECT_EQ(WriteIdInNodsOfLink(ctx, canvas, 2), 1);
  EXPECT_EQ(TagOf(link, "sNodAm"), "Nod_4");
  EXPECT_EQ(TagOf(link, "sNodAv"), "Nod_9");
  EXPECT_EQ(LastStatus(), QStringLiteral("1 obj ont été traités"));
}

TEST_F(NodeConsistencyTest, WriteIdInNodsOfIgroupTakesTheNodeUnderTheSymbolOnly) {
  const Handle node = AddNode("Nod_3", 0, 0);
  const Handle on = Near(node, "Hy_1", "4", "1", "Nod_8");
  // Placed far from every node, so no node lies under it.
  const Handle away = AddObject({3000, 3000, 3100, 3100},
                                {{"Id", "Hy_2"}, {"iName", "4"}, {"iGroup", "1"},
                                 {"sNodAm", "Nod_8"}});

  EXPECT_EQ(WriteIdInNodsOfIgroup(ctx, canvas, 1), 1);
  EXPECT_EQ(TagOf(on, "sNodAm"), "Nod_3");
  EXPECT_EQ(TagOf(away, "sNodAm"), "Nod_8");  // no node under it: kept, not counted
  EXPECT_EQ(LastStatus(), QStringLiteral("1 obj ont été traités"));
}

TEST_F(NodeConsistencyTest, ResetLibellFromIdCopiesTheIdsOfTheGroupOnly) {
  const Handle node = AddNode("Nod_1", 0, 0);
  const Handle element = Near(node, "Hy_1", "4", "1");
  canvas.SetCurrentObject(node);
  canvas.SetTag("libell", "N1");
  canvas.SetCurrentObject(element);
  canvas.SetTag("libell", "injection");

  // Only the node is in group 99, so the group 1 element keeps its label; group 3 has no members
  // and gives 0.
  EXPECT_EQ(ResetLibellFromId(ctx, canvas, 99), 1);
  EXPECT_EQ(TagOf(node, "libell"), "Nod_1");
  EXPECT_EQ(TagOf(element, "libell"), "injection");
  EXPECT_EQ(ResetLibellFromId(ctx, canvas, 3), 0);
  EXPECT_EQ(LastStatus(), QStringLiteral("0 obj ont été traités"));
}

// Links given their Ids as labels: each overflow's and basin's reference follows its link's new
// name (the former read without regard to case). The names are carried together: two links
// exchanging their names keep their references, where carried one after the other the second
// would take the first's back. A reference on another node keeps its text.
TEST_F(NodeConsistencyTest, ResetLibellFromIdCarriesTheLinksNewNamesIntoTheirReferences) {
  const Handle n1 = AddNode("Nod_1", 0, 0);
  const Handle n2 = AddNode("Nod_2", 500, 0);
  const Handle n3 = AddNode("Nod_3", 0, 500);
  const Handle a = AddLink(n1, n2, "Cac_1", "5");
  const Handle b = AddLink(n1, n3, "Cac_2", "5");
  canvas.SetCurrentObject(a);
  canvas.SetTag("libell", "Cac_2");
  canvas.SetCurrentObject(b);
  canvas.SetTag("libell", "Cac_1");
  const Handle basin = Near(n1, "Rs_1", "10", "3", "Nod_1");
  canvas.SetCurrentObject(basin);
  canvas.SetTag("IdAval", "Cac_2");   // link a
  canvas.SetTag("IdSurv", " cac_1");  // link b
  const Handle away = Near(n2, "Dqq_1", "8", "3", "Nod_2");
  canvas.SetCurrentObject(away);
  canvas.SetTag("IdAval", "Cac_2");
  const std::size_t undo = canvas.UndoCount();

  EXPECT_EQ(ResetLibellFromId(ctx, canvas, 2), 2);
  // The labels return to the Ids: a, labelled Cac_2, becomes Cac_1, and b the reverse. The basin's
  // references, including the padded lowercase " cac_1", follow their links.
  EXPECT_EQ(TagOf(a, "libell"), "Cac_1");
  EXPECT_EQ(TagOf(b, "libell"), "Cac_2");
  EXPECT_EQ(TagOf(basin, "IdAval"), "Cac_1");
  EXPECT_EQ(TagOf(basin, "IdSurv"), "Cac_2");
  EXPECT_EQ(TagOf(away, "IdAval"), "Cac_2");
  EXPECT_EQ(canvas.UndoCount(), undo + 1);  // one command, one undo entry
}

TEST_F(NodeConsistencyTest, SnapSymbolsPutsTheOnNodeElementsOnTheirNearestNode) {
  // 40 objects: 10 nodes, 9 links, 6 elements on nodes, a rain gauge on a node, an element away
  // from every node, a node-like group 3 element away too, and 12 data records.
  std::vector<Handle> nodes;
  for (std::size_t i = 0; i < 10; ++i)
    nodes.push_back(AddNode("Nod_" + std::to_string(i + 1), static_cast<int>(i) * 1000, 0));
  for (std::size_t i = 0; i < 9; ++i)
    AddLink(nodes[i], nodes[i + 1], "Cac_" + std::to_string(i + 1), "5");
  std::vector<Handle> placed;
  for (std::size_t i = 0; i < 5; ++i)
    placed.push_back(Near(nodes[i], "Hy_" + std::to_string(i + 1), "4", "1", "Nod_99"));
  placed.push_back(Near(nodes[7], "Dqq_1", "8", "3"));
  const Handle gauge = Near(nodes[8], "Plu_1", "12", "1");
  const Handle away = AddObject({5000, 5000, 5100, 5100},
                                {{"Id", "Mrk_1"}, {"iName", "16"}, {"iGroup", "1"},
                                 {"sNodAm", "Nod_2"}});
  AddObject({7000, 7000, 7100, 7100}, {{"Id", "Rs_1"}, {"iName", "10"}, {"iGroup", "3"}});
  for (int i = 0; i < 12; ++i)
    AddObject({-900, -900, -880, -880}, {{"Id", "Rec" + std::to_string(i)}, {"iGroup", "-1"}});
  // 10 + 9 + 5 + 1 + 1 + 1 + 1 + 12 = 40, checked before the result is read.
  ASSERT_EQ(canvas.ObjectCount(), 40u);
  const Rect gaugeBefore = BoundsOf(gauge);

  // Six are placed: the five Hy symbols and Dqq_1 on nodes[7]. The rain gauge, Mrk_1 and Rs_1 (the
  // last two away from every node) and the records are not placed.
  EXPECT_EQ(SnapSymbols(ctx, canvas), 6);

  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(TagOf(placed[i], "sNodAm"), "Nod_" + std::to_string(i + 1));
    EXPECT_EQ(BoundsOf(placed[i]), BoundsOf(nodes[i]));
  }
  // Dqq_1 is in group 3, so that group is snapped as well.
  EXPECT_EQ(TagOf(placed[5], "sNodAm"), "Nod_8");
  EXPECT_EQ(BoundsOf(gauge), gaugeBefore);  // rain gauges stay where they are
  EXPECT_EQ(TagOf(away, "sNodAm"), "Nod_2");
  EXPECT_EQ(ui.progressValues.back(), 0);
}

TEST_F(NodeConsistencyTest, AttachToNearestNodPrefersTheNodeOfSNodAm) {
  const Handle named = AddNode("Nod_1", 0, 0);
  const Handle nearer = AddNode("Nod_2", 2000, 0);
  // Placed over Nod_2 but naming Nod_1, so the pull towards the node of `sNodAm` shows in the
  // bounds.
  const Handle element = Near(nearer, "Hy_1", "4", "1", "Nod_1");
  ctx.currentElement = static_cast<std::int32_t>(element);

  AttachToNearestNod(ctx, canvas);
  EXPECT_EQ(BoundsOf(element), BoundsOf(named));
  EXPECT_EQ(TagOf(element, "sNodAm"), "Nod_1");

  // Without a node of that name: the nearest node under the symbol.
  canvas.SetCurrentObject(element);
  canvas.SetTag("sNodAm", "Nod_404");
  // Puts the symbol back over Nod_2, since the first call laid it on Nod_1.
  canvas.SetBounds({2030, -50, 2130, 50});
  canvas.SetSelected(true);  // the user's click selected it
  AttachToNearestNod(ctx, canvas);
  EXPECT_EQ(BoundsOf(element), BoundsOf(nearer));
  EXPECT_EQ(TagOf(element, "sNodAm"), "Nod_2");
  EXPECT_TRUE(canvas.IsSelected(element));
  // The saved selection is restored without doubling, so exactly one object stays selected.
  EXPECT_EQ(canvas.SelectedCount(), 1u);
}

TEST_F(NodeConsistencyTest, AttachToNearestNodLeavesOtherObjectsAlone) {
  const Handle node = AddNode("Nod_1", 0, 0);
  const Handle link_end = AddNode("Nod_2", 3000, 0);
  const Handle link = AddLink(node, link_end, "Cac_1", "5");
  const Handle pressed = Near(node, "Hy_1", "4", "1");
  const Handle lonely = AddObject({5000, 5000, 5100, 5100},
                                  {{"Id", "Hy_2"}, {"iName", "4"}, {"iGroup", "1"}});
  struct Case {
    Handle element;
    Handle mouseDown;
  };
  // The link is outside groups 1 and 3, the pressed element equals the mouse-down object, and the
  // lonely one has neither a node under it nor an `sNodAm`. In each case, bounds and tag must stay
  // unchanged.
  for (const Case& c : {Case{link, 0}, Case{pressed, pressed}, Case{lonely, 0}}) {
    const Rect before = BoundsOf(c.element);
    const std::string carrier = TagOf(c.element, "sNodAm");
    ctx.currentElement = static_cast<std::int32_t>(c.element);
    ctx.mouseDownElement = static_cast<std::int32_t>(c.mouseDown);
    AttachToNearestNod(ctx, canvas);
    EXPECT_EQ(BoundsOf(c.element), before) << TagOf(c.element, "Id");
    EXPECT_EQ(TagOf(c.element, "sNodAm"), carrier) << TagOf(c.element, "Id");
  }
}

TEST_F(NodeConsistencyTest, NearestNodeTieGoesToTheFirstFound) {
  const Handle left = AddNode("Nod_1", 0, 0);
  AddNode("Nod_2", 100, 0);
  // The element's centre, at 50 across, lies as far from the node at 0 as from the node at 100, so
  // the search must break a tie, and Nod_1, added first, wins.
  const Handle element = AddObject({40, -50, 60, 50}, {{"Id", "Hy_1"}, {"iName", "4"},
                                                      {"iGroup", "1"}});
  EXPECT_EQ(WriteIdInNodsOfIgroup(ctx, canvas, 1), 1);
  EXPECT_EQ(TagOf(element, "sNodAm"), TagOf(left, "Id"));
}

}  // namespace
}  // namespace ombreval::tools
