/*
 * Tests the link editing operations: RatioDistPct as a straight-line distance ratio, LinkBreakMode
 * cutting a link at the click into two links through a new node, and MergeLinks joining the two
 * links through a node into one. BreakScene and MergeScene build small networks on the
 * EditingNetwork fixture and clear the undo history. Each test then checks the tags key by key,
 * the connector ends, the reach record's collector list, the undo count and the message boxes
 * shown. Refused operations are checked to leave the drawing text unchanged.
 */
#include "core/editing/LinkEditing.h"

#include "core/editing/Reaches.h"

#include "core/editing/EditingFixture.h"
#include "network/ElementFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ombreval::editing {
namespace {

using canvas::Handle;
using testing::EditingNetwork;
using testing::TagList;

// Every refusal box is expected to end with this text, whatever reason comes before it.
const QString kReportEnd =
    QStringLiteral("\rDivision du tronçon refusée : le réseau est laissé tel qu'il était");

TEST(RatioDistPct, StraightLineDistancesFromTheFirstPoint) {
  struct Row {
    double x0, y0, x1, y1, x2, y2, pct;
  };
  // The percentage is the distance from point 0 to point 2 over the distance from point 0 to point
  // 1. For example, 5 over 10 gives 200 for (6, 8) against (3, 4). Point 2 off the line still
  // counts by its plain distance, so (0, 50) against (100, 0) gives 50. A reference of zero
  // length, or one as short as 0.000001, gives 0.
  const Row rows[] = {
      {0, 0, 100, 0, 25, 0, 25},      {0, 0, 3, 4, 6, 8, 200},   {10, 10, 10, 20, 10, 10, 0},
      {0, 0, 0, 0, 5, 5, 0},          {0, 0, 0.000001, 0, 1, 0, 0}, {0, 0, 100, 0, 0, 50, 50},
  };
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(RatioDistPct(r.x0, r.y0, r.x1, r.y1, r.x2, r.y2), r.pct);
  }
}

// N1 at (0, 0) and N2 at (400, 0), real Y the drawing Y negated; a circular collector drawn by
// the factory between them, 100 m long from 10 m down to 9 m, second of reach 3.
struct BreakScene : EditingNetwork {
  Handle n1 = AddNode("N1", 0, 0);
  Handle n2 = AddNode("N2", 400, 0);
  Handle link = 0;
  Handle reach = 0;

  // The kind key chooses the factory's tag set, so the refused-case table can build a translation
  // (X_TR) in the same scene.
  explicit BreakScene(const char* kindKey = "X_CAC") {
    link = canvas.AddConnector(n1, n2);
    network::CreateElement(ctx, canvas, kindKey, false);
    canvas.SetCurrentObject(link);
    // Only tags the factory created for this kind are written, so a kind without a length keeps
    // none.
    for (const auto& [key, value] :
         TagList{{"L", "100"}, {"ZRam", "10"}, {"ZRav", "9"}, {"Dn", "0.8"}, {"iBief", "3"}}) {
      if (canvas.HasTag(key)) canvas.SetTag(key, value);
    }
    // The broken link is second of three in reach 3's list, so the test can check where the new
    // part is inserted.
    reach = AddReach("3", {{"Cac_5", "5"}, {IdOf(link), "5"}, {"Cac_7", "5"}});
    // A click at logical x 100 on a 400-long drawing cuts at 25 %, so the parts are 25 and 75 m
    // long.
    ctx.mouseLogX = 100;
    ctx.mouseLogY = 0;
    // The scene's own edits are dropped from the history, so the undo count seen afterwards is the
    // break's alone.
    canvas.ClearUndo();
  }
};

TEST(LinkBreakMode, TheWorkedCaseKeyByKey) {
  BreakScene s;
  Handle first = 0, second = 0;
  LinkBreakMode(s.ctx, s.view, s.link, first, second);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_TRUE(s.ui.boxes().empty());
  EXPECT_FALSE(s.canvas.Exists(s.link));
  const std::vector<Handle> nodes = s.canvas.FindAllByTag("Id", "Nod_1");
  ASSERT_EQ(nodes.size(), 1u);
  const Handle c = nodes[0];
  // Upstream part: L = 100 × 25 % = 25, and ZRav = 10 − (10 − 9) × 0.25 = 9.75. The other tags are
  // copied, and the part takes the next collector Id.
  EXPECT_EQ(s.TagsOf(first),
            (TagList{{"Id", "Cac_1"}, {"libell", "Cac_1"}, {"iName", "5"}, {"iGroup", "2"},
                     {"sNodAm", "N1"}, {"sNodAv", "Nod_1"}, {"iBief", "3"}, {"ZRam", "10"},
                     {"ZRav", "9.75"}, {"Dn", "0.8"}, {"L", "25"}, {"K", "60"}, {"HD", "0"},
                     {"SR", "0"}}));
  // The downstream part starts at the cut level 9.75 and keeps the old downstream level 9 over the
  // remaining 75 m.
  EXPECT_EQ(s.TagsOf(second),
            (TagList{{"Id", "Cac_2"}, {"libell", "Cac_2"}, {"iName", "5"}, {"iGroup", "2"},
                     {"sNodAm", "Nod_1"}, {"sNodAv", "N2"}, {"iBief", "3"}, {"ZRam", "9.75"},
                     {"ZRav", "9"}, {"Dn", "0.8"}, {"L", "75"}, {"K", "60"}, {"HD", "0"},
                     {"SR", "0"}}));
  // The new node carries both parts, and its Xlog is the click's x.
  EXPECT_EQ(s.TagOf(c, "iLink"), "2");
  EXPECT_EQ(s.TagOf(c, "Xlog"), "100");
  s.canvas.SetCurrentObject(first);
  EXPECT_EQ(s.canvas.ConnectorEnd(0), s.n1);
  EXPECT_EQ(s.canvas.ConnectorEnd(1), c);
  s.canvas.SetCurrentObject(second);
  EXPECT_EQ(s.canvas.ConnectorEnd(0), c);
  EXPECT_EQ(s.canvas.ConnectorEnd(1), s.n2);
  for (Handle h : {first, second}) {
    const canvas::Attributes& attributes = s.canvas.Find(h)->attributes;
    EXPECT_EQ(attributes.lineColour, kBlue);
    EXPECT_EQ(attributes.lineWidth, -50.0);
    EXPECT_EQ(attributes.finish, 2);
  }
  // The second part comes just after the broken link in the reach's list.
  EXPECT_EQ(s.TagOf(s.reach, "NbColl"), "4");
  EXPECT_EQ(s.TagOf(s.reach, "IdColl1"), "Cac_5");
  EXPECT_EQ(s.TagOf(s.reach, "IdColl2"), "Cac_1");
  EXPECT_EQ(s.TagOf(s.reach, "IdColl3"), "Cac_2");
  // The inserted entry also gets the kind code of the broken link.
  EXPECT_EQ(s.TagOf(s.reach, "InameColl3"), "5");
  EXPECT_EQ(s.TagOf(s.reach, "IdColl4"), "Cac_7");
  // One gesture, one undo entry.
  EXPECT_EQ(s.canvas.UndoCount(), 1u);
}

TEST(LinkBreakMode, RefusedCasesChangeNothing) {
  struct Row {
    const char* name;
    const char* kindKey;
    std::function<void(BreakScene&)> damage;
  };
  // Each row spoils one condition of the worked case. A distance or length that rounds to 0.00 is
  // refused like a true zero.
  const std::vector<Row> rows = {
      {"length 0", "X_CAC", [](BreakScene& s) { s.canvas.SetTag("L", "0"); }},
      {"negative length", "X_CAC", [](BreakScene& s) { s.canvas.SetTag("L", "-5"); }},
      {"a translation without a length", "X_TR", [](BreakScene&) {}},
      {"a click beyond the downstream node", "X_CAC",
       [](BreakScene& s) { s.ctx.mouseLogX = 500; }},
      {"a click on the upstream node", "X_CAC", [](BreakScene& s) { s.ctx.mouseLogX = 0; }},
      // 1 m cut at 1/400 of its length: a part of 0.0025 m, shown and written 0.00.
      {"a part of no length upstream", "X_CAC",
       [](BreakScene& s) {
         s.canvas.SetTag("L", "1");
         s.ctx.mouseLogX = 1;
       }},
      {"a part of no length downstream", "X_CAC",
       [](BreakScene& s) {
         s.canvas.SetTag("L", "1");
         s.ctx.mouseLogX = 399;
       }},
      {"an end that is no node", "X_CAC",
       [](BreakScene& s) {
         // Giving N2 a kind code other than a node's makes the downstream end no node.
         s.canvas.SetCurrentObject(s.n2);
         s.canvas.SetTag("iName", "10");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BreakScene s(row.kindKey);
    s.canvas.SetCurrentObject(s.link);
    row.damage(s);
    // The damage step's own edits are cleared, so an undo count of 0 shows the refused break
    // recorded nothing.
    s.canvas.ClearUndo();
    const std::string before = s.Drawing();
    // The outputs start non-zero so the test sees the refusal reset them to 0.
    Handle first = 1, second = 1;
    LinkBreakMode(s.ctx, s.view, s.link, first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(s.Drawing(), before);
    EXPECT_EQ(s.canvas.UndoCount(), 0u);
    const auto boxes = s.ui.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.endsWith(kReportEnd)) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].icon, ui::MessageIcon::Exclamation);
  }
}

TEST(LinkBreakMode, ARoutingReachOrAnImportedLinkKeepsItsValuesByKey) {
  // A routing reach (kind 2) has no reach number. Its tags, including one set outside the factory,
  // are carried over by key to the second part.
  BreakScene s("X_QUAV");
  s.canvas.SetCurrentObject(s.link);
  s.canvas.SetTag("L", "100");
  s.canvas.SetTag("S", "4");
  // Written by another path: a tag the factory does not know.
  s.canvas.SetTag("UsId", "R-12");
  Handle first = 0, second = 0;
  LinkBreakMode(s.ctx, s.view, s.link, first, second);
  ASSERT_GT(second, 0);
  // Only L is split (75 m), and the rest keeps the source's values. Empty or zero tags written in
  // the factory's order stay in the list.
  EXPECT_EQ(s.TagsOf(second),
            (TagList{{"Id", "Rou_2"}, {"libell", "Rou_2"}, {"iName", "2"}, {"iGroup", "2"},
                     {"sNodAm", "Nod_1"}, {"sNodAv", "N2"}, {"S", "4"}, {"L", "75"},
                     {"m", "0.005"}, {"UsId", "R-12"}, {"iBief", ""}, {"ZRam", "0"},
                     {"ZRav", "0"}, {"Dn", "0"}}));
  // A routing reach part is drawn black, where collector parts are blue.
  EXPECT_EQ(s.ColourOf(first), kBlack);
  // Its reach text names no reach: the reach records are left as they were.
  EXPECT_EQ(s.TagOf(s.reach, "NbColl"), "3");
}

TEST(LinkBreakMode, AnObjectThatIsNoLinkIsLeftAlone) {
  BreakScene s;
  const std::string before = s.Drawing();
  Handle first = 0, second = 0;
  // A node passed instead of a link: no change and no message.
  LinkBreakMode(s.ctx, s.view, s.n1, first, second);
  EXPECT_EQ(s.Drawing(), before);
  EXPECT_TRUE(s.ui.boxes().empty());
}

// N1 -> N2 -> N3, the links u and d of reach 3 listed with a third collector after them.
struct MergeScene : EditingNetwork {
  Handle n1 = AddNode("N1", 0, 0);
  Handle n2 = AddNode("N2", 1000, 0);
  Handle n3 = AddNode("N3", 2000, 0);
  Handle u = 0, d = 0, reach = 0;

  // u runs N1 to N2 and d runs N2 to N3, both of the same kind code. The reach lists them in that
  // order, followed by X_1.
  MergeScene(const std::string& code, const TagList& upTags, const TagList& downTags) {
    u = AddLinkWith(n1, n2, "U_1", code, upTags);
    // Colours the link just added (u) red, so the merge can be seen to keep the upstream link's
    // look.
    canvas.SetLineColour(kRed);
    d = AddLinkWith(n2, n3, "D_1", code, downTags);
    reach = AddReach("3", {{"U_1", code}, {"D_1", code}, {"X_1", code}});
    canvas.ClearUndo();
  }
  // The merged link reuses the upstream Id. Only a connector with that Id counts, so an object of
  // another shape with the same Id is passed over.
  Handle Merged() {
    for (Handle h : canvas.FindAllByTag("Id", "U_1")) {
      if (canvas.Find(h)->IsConnector()) return h;
    }
    return 0;
  }
};

TEST(MergeLinks, TwoClosedCollectorsBecomeTheUpstreamOneCarriedOn) {
  MergeScene s("6",
               {{"iBief", "3"}, {"ZRam", "10"}, {"ZRav", "9.5"}, {"IdSect", "S1"}, {"L", "30"},
                {"K", "70"}, {"HD", "0.1"}, {"SR", "0.2"}},
               {{"iBief", "3"}, {"ZRam", "9.5"}, {"ZRav", "9"}, {"IdSect", "S2"}, {"L", "20"},
                {"K", "80"}, {"HD", "0.3"}, {"SR", "0.4"}});
  MergeLinks(s.ctx, s.canvas, s.n2);
  EXPECT_FALSE(s.canvas.Exists(s.n2));
  EXPECT_FALSE(s.canvas.Exists(s.u));
  EXPECT_FALSE(s.canvas.Exists(s.d));
  const Handle m = s.Merged();
  ASSERT_GT(m, 0);
  // L = 30 + 20 = 50, ZRam comes from u and ZRav from d. IdSect, K, HD and SR keep u's values.
  EXPECT_EQ(s.TagsOf(m),
            (TagList{{"Id", "U_1"}, {"libell", "U_1"}, {"iName", "6"}, {"iGroup", "2"},
                     {"sNodAm", "N1"}, {"sNodAv", "N3"}, {"iBief", "3"}, {"ZRam", "10"},
                     {"ZRav", "9"}, {"IdSect", "S1"}, {"L", "50"}, {"K", "70"}, {"HD", "0.1"},
                     {"SR", "0.2"}}));
  s.canvas.SetCurrentObject(m);
  EXPECT_EQ(s.canvas.ConnectorEnd(0), s.n1);
  EXPECT_EQ(s.canvas.ConnectorEnd(1), s.n3);
  EXPECT_EQ(s.ColourOf(m), kRed);
  // d has left the reach; the list stays without a hole.
  EXPECT_EQ(s.TagOf(s.reach, "NbColl"), "2");
  EXPECT_EQ(s.TagOf(s.reach, "IdColl1"), "U_1");
  EXPECT_EQ(s.TagOf(s.reach, "IdColl2"), "X_1");
  // The count drops to 2 and the former third slot reads as an absent tag.
  EXPECT_EQ(s.TagOf(s.reach, "IdColl3"), "<no tag>");
  EXPECT_EQ(s.canvas.UndoCount(), 1u);
  EXPECT_TRUE(s.ui.boxes().empty());
}

TEST(MergeLinks, TwoRoutingReachesKeepTheirKindAndTags) {
  MergeScene s("2", {{"S", "4"}, {"L", "30"}, {"m", "0.01"}}, {{"S", "9"}, {"L", "20"}});
  MergeLinks(s.ctx, s.canvas, s.n2);
  const Handle m = s.Merged();
  ASSERT_GT(m, 0);
  EXPECT_EQ(s.TagOf(m, "iName"), "2");
  EXPECT_EQ(s.TagOf(m, "S"), "4");
  EXPECT_EQ(s.TagOf(m, "m"), "0.01");
  EXPECT_EQ(s.TagOf(m, "L"), "50");
  EXPECT_EQ(s.ColourOf(m), kBlack);
}

TEST(MergeLinks, TheElementsOfTheNodeGoOnlyWhenTheUserAgrees) {
  MergeScene s("5", {{"L", "30"}}, {{"L", "20"}});
  // The overflow is carried by N2, so merging through N2 must delete it and asks first.
  const Handle overflow = s.AddOnNode(s.n2, "Dqq_1", "8", "3");
  // Near the node but carried by another one: not the node's.
  const Handle other = s.AddOnNode(s.n2, "Hy_1", "4", "1");
  // Sets the tag on the object just added (Hy_1), moving it to N1 so it no longer belongs to N2.
  s.canvas.SetTag("sNodAm", "N1");
  s.canvas.ClearUndo();
  const std::string before = s.Drawing();
  // The first merge is answered No and must change nothing. The second is answered Yes.
  s.ui.messageAnswers = {ui::MessageAnswer::No, ui::MessageAnswer::Yes};
  MergeLinks(s.ctx, s.canvas, s.n2);
  EXPECT_EQ(s.Drawing(), before);
  const auto boxes = s.ui.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "La singularité portée par le noeud sera également supprimée.Voulez-vous poursuivre ?");
  EXPECT_EQ(boxes[0].title, "Fusion de collecteurs");
  EXPECT_EQ(boxes[0].buttons, ui::MessageButtons::YesNo);
  MergeLinks(s.ctx, s.canvas, s.n2);
  EXPECT_FALSE(s.canvas.Exists(overflow));
  EXPECT_TRUE(s.canvas.Exists(other));
  EXPECT_GT(s.Merged(), 0);
  EXPECT_EQ(s.canvas.UndoCount(), 1u);
}

TEST(MergeLinks, ANodeWithoutTwoWaysThroughIsLeftAlone) {
  MergeScene s("5", {{"L", "30"}}, {{"L", "20"}});
  // With d gone, N2 has a single link, so there is nothing to merge.
  s.canvas.DeleteObject(s.d);
  const std::string before = s.Drawing();
  MergeLinks(s.ctx, s.canvas, s.n2);
  EXPECT_EQ(s.Drawing(), before);
}

}  // namespace
}  // namespace ombreval::editing
