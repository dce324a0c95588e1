/*
 * Checks the reach and link-colour procedures. A table of selections goes through
 * OrdonnerCollecteurs alone, with only a scripted user interface that records message boxes, and
 * each case expects either an order or a refusal with exactly one box. Fixture tests then work on
 * a chain N1→N2→N3→N4 of three links of kinds 5, 6 and 7. They create a reach as one undoable edit
 * and show that no reach is made without a number or an order. They also turn the highlight of a
 * reach, or of any set of links, on and off.
 */
#include "core/editing/Reaches.h"

#include "core/editing/EditingFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ombreval::editing {
namespace {

using ::testing::ElementsAre;
using canvas::Handle;
using network::testing::TestNetwork;
using testing::EditingFixture;
using testing::TagList;

// One selected collector: its Id and the Ids of its upstream and downstream nodes.
struct Collector {
  std::string id, from, to;
};

struct OrderCase {
  const char* name;
  std::vector<Collector> selected;  // in selection order
  // An empty list means a refusal, so the expected return is 0 as well as no ordered entries.
  std::vector<std::string> expected;  // empty: cannot be ordered
};

// Worked case, the confluence: B (N2→N3), C (N3→N4) and A (N1→N3) give N3 an inflow of 2. B and A
// are ready at once and leave in selection order. A's pick drops N3 to 0 and frees C, hence B, A,
// C.
TEST(OrdonnerCollecteurs, OrdersFromUpstreamOrRefuses) {
  const std::vector<OrderCase> cases = {
      {"a chain selected out of order",
       {{"C", "N3", "N4"}, {"A", "N1", "N2"}, {"B", "N2", "N3"}},
       {"A", "B", "C"}},
      {"a confluence: the joining ones in selection order, then below",
       {{"B", "N2", "N3"}, {"C", "N3", "N4"}, {"A", "N1", "N3"}},
       {"B", "A", "C"}},
      {"node Ids differing in case still chain",
       {{"B", "n2", "N3"}, {"A", "N1", "N2"}},
       {"A", "B"}},
      {"accented node Ids differing in case still chain",
       {{"B", "Né2", "N3"}, {"A", "N1", "NÉ2"}},
       {"A", "B"}},
      {"a chain selected in reverse",
       {{"D", "N4", "N5"}, {"C", "N3", "N4"}, {"B", "N2", "N3"}, {"A", "N1", "N2"}},
       {"A", "B", "C", "D"}},
      {"a collector freed by a pick comes before the later ones",
       {{"C", "N2", "N4"}, {"A", "N1", "N2"}, {"B", "N3", "N4"}},
       {"A", "C", "B"}},
      {"a tree of confluences",
       {{"E", "N5", "N6"}, {"C", "N3", "N5"}, {"F", "N6", "N7"}, {"B", "N2", "N3"},
        {"D", "N4", "N5"}, {"A", "N1", "N3"}, {"G", "N8", "N6"}},
       {"B", "D", "A", "C", "E", "G", "F"}},
      {"two chains apart",
       {{"D", "M2", "M3"}, {"B", "N2", "N3"}, {"C", "M1", "M2"}, {"A", "N1", "N2"}},
       {"C", "D", "A", "B"}},
      {"collectors not joined", {{"B", "N5", "N6"}, {"A", "N1", "N2"}}, {"B", "A"}},
      {"two collectors leaving one node", {{"A", "N1", "N2"}, {"B", "N2", "N3"}, {"C", "N2", "N4"}},
       {}},
      {"two collectors side by side", {{"A", "N1", "N2"}, {"B", "N1", "N2"}}, {}},
      {"a loop", {{"A", "N1", "N2"}, {"B", "N2", "N1"}}, {}},
      {"a loop below a chain", {{"C", "N2", "N1"}, {"A", "N0", "N1"}, {"B", "N1", "N2"}}, {}},
      {"a collector joining a node to itself", {{"A", "N1", "N1"}}, {}},
      {"a collector without nodes", {{"A", "", ""}}, {}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ScriptedUserInterface ui;
    core::ProgramContext ctx(ui);
    // Entry 0 of every array is a placeholder, matching the 1..n convention of
    // OrdonnerCollecteurs.
    HandleArray handles{0};
    std::vector<std::string> up{""}, down{""};
    std::map<canvas::Handle, std::string> names;
    for (const Collector& k : c.selected) {
      // Handles are plain numbers 101, 102, … in selection order; the map turns the ordered
      // handles back into Ids for the comparison.
      const canvas::Handle h = 100 + static_cast<canvas::Handle>(handles.size());
      handles.push_back(h);
      names[h] = k.id;
      up.push_back(k.from);
      down.push_back(k.to);
    }
    HandleArray ordered;
    const int n = OrdonnerCollecteurs(ctx, handles, up, down, ordered);
    std::vector<std::string> got;
    // Entry 0 of `ordered` is skipped. On a refusal it is the only entry, so `got` stays empty.
    for (std::size_t i = 1; i < ordered.size(); ++i) got.push_back(names[ordered[i]]);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(n, static_cast<int>(c.expected.size()));
    // Each chosen collector leaves its upstream node in the working storage.
    if (!c.expected.empty()) {
      // On success every downstream entry was overwritten with its upstream node, and the two
      // placeholders are both empty, so the whole vectors compare equal.
      EXPECT_EQ(down, up);
    }
    // A refusal shows exactly one box, with the fixed text and the program title; a success shows
    // none.
    const auto boxes = ui.boxes();
    if (c.expected.empty()) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "Les collecteurs sélectionnés ne sont pas ordonnable!");
      EXPECT_EQ(boxes[0].title, "Ombreval");
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
}

// Three links in a chain, each node 1000 units to the right of the previous one, with kinds 5, 6
// and 7 so each restores to a different colour.
class ReachesTest : public EditingFixture {
 protected:
  Handle n1 = AddNode("N1", 0, 0);
  Handle n2 = AddNode("N2", 1000, 0);
  Handle n3 = AddNode("N3", 2000, 0);
  Handle n4 = AddNode("N4", 3000, 0);
  Handle a = AddLink(n1, n2, "Cac_1", "5");
  Handle b = AddLink(n2, n3, "Caf_1", "6");
  Handle c = AddLink(n3, n4, "Cao_1", "7");
};

// The selection {c, a, b} is out of order. The record must list Cac_1, Caf_1, Cao_1 with their
// kinds, and the chosen number 7 becomes both its Id and its label.
TEST_F(ReachesTest, AReachIsMadeOfTheOrderedCollectorsAsOneEdit) {
  ctx.windows.reachNumberWindow = [&] { ctx.handOver.newReachNumber = 7; };
  canvas.ClearUndo();
  EXPECT_EQ(CreateBiefFromSelection(ctx, canvas, TestNetwork::Array({c, a, b})), "7");
  const std::vector<Handle> found = canvas.FindAllByTag("iName", "100");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(TagsOf(found[0]),
            (TagList{{"Id", "7"}, {"iName", "100"}, {"libell", "Bief7"}, {"NbColl", "3"},
                     {"IdColl1", "Cac_1"}, {"InameColl1", "5"}, {"IdColl2", "Caf_1"},
                     {"InameColl2", "6"}, {"IdColl3", "Cao_1"}, {"InameColl3", "7"}}));
  const canvas::CanvasObject* record = canvas.Find(found[0]);
  EXPECT_TRUE(record->hidden);
  // The record's box is 240 units square, centred on (20000, 15000).
  EXPECT_EQ(record->bounds, (canvas::Rect{19880, 14880, 20120, 15120}));
  // ClearUndo first, so the single undo entry proves the whole creation is one edit, and undoing
  // it removes the record.
  EXPECT_EQ(canvas.UndoCount(), 1u);
  canvas.Undo();
  EXPECT_TRUE(canvas.FindAllByTag("iName", "100").empty());
}

// Three refusals: no reach-number window at all, a window that leaves the number at 0, and a
// branch at N2, where a and the branch both leave N2.
TEST_F(ReachesTest, NoReachWithoutANumberOrAnOrder) {
  const std::string before = Drawing();
  // No reach-number window, then one the user cancels.
  EXPECT_EQ(CreateBiefFromSelection(ctx, canvas, TestNetwork::Array({a, b})), "");
  ctx.windows.reachNumberWindow = [&] { ctx.handOver.newReachNumber = 0; };
  EXPECT_EQ(CreateBiefFromSelection(ctx, canvas, TestNetwork::Array({a, b})), "");
  EXPECT_TRUE(ui.boxes().empty());
  // A branch cannot be ordered.
  ctx.windows.reachNumberWindow = [&] { ctx.handOver.newReachNumber = 4; };
  const Handle branch = AddLink(n2, n4, "Cac_2", "5");
  const std::string withBranch = Drawing();
  // The refusal comes before any edit opens, so the drawing equals the one taken after the branch
  // was added. Exactly one box is shown, from the ordering.
  EXPECT_EQ(CreateBiefFromSelection(ctx, canvas, TestNetwork::Array({a, b, branch})), "");
  EXPECT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(Drawing(), withBranch);
  EXPECT_NE(before, withBranch);
}

// The reach lists five entries, one of them (Gone_1) naming no link. pointCount still becomes 5,
// the missing link is skipped, and the routing link of kind 2 turns yellow.
TEST_F(ReachesTest, AReachIsHighlightedAndGivenBackItsColours) {
  const Handle routing = AddLink(n4, n1, "Rou_1", "2");
  const Handle reach = AddReach("3", {{"Cac_1", "5"}, {"Gone_1", "5"}, {"Caf_1", "6"},
                                      {"Cao_1", "7"}, {"Rou_1", "2"}});
  ctx.pointCount = 0;
  BiefCollHiLight(ctx, canvas, reach, ctx.pointCount, true);
  EXPECT_EQ(ctx.pointCount, 5);
  for (Handle h : {a, b, c, routing}) EXPECT_EQ(ColourOf(h), kHighlight);
  // Turning the highlight off restores only kinds 5, 6 and 7, so the routing link of kind 2 keeps
  // the yellow.
  BiefCollHiLight(ctx, canvas, reach, ctx.pointCount, false);
  EXPECT_EQ(ColourOf(a), kBlue);
  EXPECT_EQ(ColourOf(b), kRed);
  EXPECT_EQ(ColourOf(c), kCyan);
  EXPECT_EQ(ColourOf(routing), kHighlight);
}

// HiLightLinks(false) touches only yellow links whose kind has a colour. A green kind-5 link is
// not yellow, so it keeps its colour and selection. A yellow kind-10 link has no kind colour, so
// it stays yellow and selected.
TEST_F(ReachesTest, HighlightOffGivesKindColoursToYellowLinksOnly) {
  struct Row {
    const char* code;
    canvas::Colour start;
    canvas::Colour expected;
    bool stillSelected;
  };
  const Row rows[] = {
      {"5", kHighlight, kBlue, false},   {"6", kHighlight, kRed, false},
      {"7", kHighlight, kCyan, false},   {"2", kHighlight, kBlack, false},
      {"13", kHighlight, kBlack, false}, {"5", 0x00FF00, 0x00FF00, true},
      {"10", kHighlight, kHighlight, true},
  };
  HandleArray links{0};
  for (const Row& row : rows) {
    const Handle h = AddLink(n1, n3, "L", row.code);
    canvas.SetLineColour(row.start);
    canvas.SetSelected(true);
    links.push_back(h);
  }
  // Entry i of `rows` is link i+1, since entry 0 of the array is the placeholder.
  HiLightLinks(canvas, links, false);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].code);
    EXPECT_EQ(ColourOf(links[i + 1]), rows[i].expected);
    EXPECT_EQ(canvas.IsSelected(links[i + 1]), rows[i].stillSelected);
  }
  // Highlighting turns every link yellow, whatever its kind or current colour.
  HiLightLinks(canvas, links, true);
  for (std::size_t i = 1; i < links.size(); ++i) EXPECT_EQ(ColourOf(links[i]), kHighlight);
}

// Kind 13 gets black back; kind 10 keeps its green; both are deselected, since RestoreLinksColor
// deselects each link before looking at its kind.
TEST_F(ReachesTest, RestoreGivesTranslationsBlackAndLeavesOtherKinds) {
  const Handle translation = AddLink(n1, n3, "Tr_1", "13");
  canvas.SetLineColour(kHighlight);
  canvas.SetSelected(true);
  const Handle basin = AddOnNode(n2, "Rs_1", "10", "3");
  canvas.SetLineColour(0x00FF00);
  canvas.SetSelected(true);
  RestoreLinksColor(canvas, 2, TestNetwork::Array({translation, basin}));
  EXPECT_EQ(ColourOf(translation), kBlack);
  EXPECT_EQ(ColourOf(basin), 0x00FF00u);
  EXPECT_FALSE(canvas.IsSelected(translation));
  EXPECT_FALSE(canvas.IsSelected(basin));
}

}  // namespace
}  // namespace ombreval::editing
