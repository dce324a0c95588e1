/*
 * Checks the numbering procedures and ModelNumbering on small networks built on a fresh canvas:
 * which kinds count as elements and in which order, how node identifiers and element labels match,
 * and that both ways give the same numbers.
 */
#include "model/ModelNumbering.h"

#include "model/ModelTestNetwork.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace ombreval::model {
namespace {

using testing::NetworkBuilder;

class ModelNumberingTest : public ::testing::Test {
 protected:
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  canvas::Canvas canvas;
  NetworkBuilder b{canvas};
};

TEST_F(ModelNumberingTest, ElementsAreTheNetworkKindsInObjectOrderAndNodesFollowTheTagSearch) {
  const auto n1 = b.Node("N1", 100, 100);
  const auto gauge = b.Symbol("12", "1", "P1", "P1", 300, 300);
  const auto bv = b.Symbol("1", "1", "Bv_1", "BV", 500, 500);
  const auto n2 = b.Node("N2", 900, 100);
  const auto pipe = b.Link(n1, n2, "5", "C1");
  b.Symbol("15", "1", "Pt1", "Pt1", 0, 0);
  b.Symbol("17", "1", "Rayon", "Rayon", 0, 0);
  b.Record("100", "B1");
  b.Record("101", "S1");
  const auto marker = b.OnNode(n2, "16", "1", "MK");
  const auto nodal = b.OnNode(n1, "21", "1", "BVS");
  // A kind code read as a number: " 5.0" is a collector too.
  const auto odd = b.Link(n2, n1, " 5.0", "C2");
  (void)gauge;

  // Of the objects built, only bv, pipe, marker, nodal and odd are elements, in creation order.
  // The gauge, the "15" and "17" symbols, the records and the nodes are not.
  EXPECT_EQ(ModelElements(canvas), (std::vector<canvas::Handle>{bv, pipe, marker, nodal, odd}));
  const ModelNumbering numbering(canvas);
  EXPECT_EQ(numbering.Nodes(), (std::vector<canvas::Handle>{n1, n2}));

  canvas.SetCurrentObject(bv);
  network::HandleArray handles;
  std::vector<std::string> ids;
  EXPECT_EQ(GetTabNodHdle(ctx, canvas, handles), 2);
  // Entry 0 compares equal to 0, the placeholder before node 1.
  EXPECT_EQ(handles, (network::HandleArray{0, n1, n2}));
  EXPECT_EQ(GetTabNodId(ctx, canvas, ids), 2);
  EXPECT_EQ(ids, (std::vector<std::string>{"", "N1", "N2"}));
  // Both searches leave the current object as it was set.
  EXPECT_EQ(canvas.CurrentObject(), bv);
}

TEST_F(ModelNumberingTest, NodeIdentifiersMatchTrimmedAndWithoutCase) {
  b.Node("Amont", 0, 0);
  b.Node(" N2 ", 100, 0);
  b.Node("Écluse", 200, 0);
  b.Node("n2", 300, 0);  // a second node of the same Id: the first one wins
  std::vector<std::string> ids;
  ASSERT_EQ(GetTabNodId(ctx, canvas, ids), 4);
  const ModelNumbering numbering(canvas);
  const struct {
    const char* id;
    int number;
  } cases[] = {{"Amont", 1}, {"AMONT", 1}, {"  amont ", 1}, {"N2", 2}, {"n2", 2},
               {"écluse", 3}, {"Ecluse", 0}, {"", 0},       {"   ", 0}, {"N3", 0}};
  // Each case goes through GetNodNumById and NodeNumber alike, so the two must agree. "écluse"
  // matches "Écluse" but "Ecluse" does not: case is folded, accents are kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(GetNodNumById(ids, c.id), c.number);
    EXPECT_EQ(numbering.NodeNumber(c.id), c.number);
  }
}

TEST_F(ModelNumberingTest, ElementLabelsMatchExactly) {
  const auto n1 = b.Node("N1", 0, 0);
  const auto n2 = b.Node("N2", 500, 0);
  b.Link(n1, n2, "5", "C1");                  // element 1
  b.OnNode(n1, "12", "1", "C9");              // a gauge is no element
  const auto c2 = b.Link(n2, n1, "6", " C2 ");  // element 2
  b.Link(n1, n2, "7", "C1");                  // element 3, same label as element 1
  const ModelNumbering numbering(canvas);
  const struct {
    const char* label;
    std::int32_t index;
  } cases[] = {{"C1", 1}, {"c1", 0}, {" C1", 0}, {" C2 ", 2}, {"C2", 0},
               {"C9", 0}, {"", 0},   {"  ", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    canvas.SetCurrentObject(n2);
    // c2 is passed as the handle while n2 is current, so a walk must leave c2 current.
    EXPECT_EQ(GetLinkIndexByLibell(canvas, c2, c.label), c.index);
    // A walk ends on the element that was current.
    if (!network::TrimBlanks(c.label).empty()) {
      EXPECT_EQ(canvas.CurrentObject(), c2);
    }
    // " C2 " matches only with its blanks, and the gauge's "C9" is no element, so "C2" and "C9"
    // give 0 in both ways.
    EXPECT_EQ(numbering.ElementIndex(c.label), c.index);
  }
  // No current object given: no lookup.
  EXPECT_EQ(GetLinkIndexByLibell(canvas, 5, "C1"), 0);
}

}  // namespace
}  // namespace ombreval::model
