// The updates after a merge, on a host network and a few merged elements selected as the merge
// leaves them: renaming with the prefix, references remapped by kind, nodes placed by their real
// coordinates, the merge tables and Id counters, the refusals, the highest reach number.
#include "tools/MergeUpdates.h"

#include "core/editing/EditingFixture.h"
#include "core/editing/NetworkEditing.h"
#include "network/CoordinateTransform.h"

#include <gtest/gtest.h>

namespace ombreval::tools {
namespace {

using canvas::Handle;
using editing::testing::EditingFixture;

const QString kPrefix = QStringLiteral("Nord201");

class MergeUpdates : public EditingFixture {
 protected:
  // Runs the updates of the merge in its order over the selection.
  void RunMergeOrder() {
    ctx.merge.clear();
    for (int kind : {99, 100, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}) {
      MajImportedKind(ctx, view, static_cast<std::int16_t>(kind), kPrefix);
    }
  }
  void Select(std::initializer_list<Handle> handles) {
    canvas.SelectNone();
    for (Handle h : handles) {
      canvas.SetCurrentObject(h);
      canvas.SetSelected(true);
    }
  }
};

TEST_F(MergeUpdates, MergedElementsArePrefixedAndRelinkedByKind) {
  // The host: a node and a collector that carry the same Ids as merged ones.
  const Handle hostNode = AddNode("Nod_1", 9000, 9000);
  const Handle hostNode2 = AddNode("Nod_9", 9500, 9000);
  const Handle hostPipe = AddLink(hostNode, hostNode2, "Cac_3", "5");

  // The merged file's network.
  const Handle n1 = AddNode("Nod_1", 1000, 1000);
  canvas.SetTag("libell", "N1");
  const Handle n2 = AddNode("Nod_2", 2000, 1000);
  const Handle pipe = AddLink(n1, n2, "Cac_3", "5");
  canvas.SetTag("libell", "C3");
  canvas.SetTag("sNodAm", "stale");
  const Handle pipe5 = AddLink(n2, n1, "Cac_5", "5");
  canvas.SetTag("libell", "C5");
  const Handle catchment = AddObject({100, 100, 300, 300}, {{"Id", "Bv_1"}, {"libell", "BV1"},
                                                           {"iName", "1"}, {"iGroup", "1"},
                                                           {"sNodAm", "1"}});
  const Handle outlet = AddOnNode(n2, "Hybv_1", "3", "1");
  const Handle lostOutlet = AddOnNode(n2, "Hybv_2", "3", "1");
  canvas.SetTag("sNodAm", "Nod_77");
  const Handle boundary = AddOnNode(n1, "Clav_1", "14", "1");
  const Handle overflow = AddOnNode(n1, "Dqq_1", "8", "3");
  for (const auto& [k, v] : network::testing::TagList{
           {"IdAval", "C5"}, {"IdDer_a", "Cac_3"}, {"IdDer_b", ""}, {"IdDer_c", "  "}}) {
    canvas.SetTag(k, v);
  }
  const Handle basin = AddOnNode(n2, "Rs_1", "10", "3");
  for (const auto& [k, v] : network::testing::TagList{
           {"IdAval", "C3"}, {"IdSurv", ""}, {"IdDer_a", "C5"}}) {
    canvas.SetTag(k, v);
  }
  Select({n1, n2, pipe, pipe5, catchment, outlet, lostOutlet, boundary, overflow, basin});
  ctx.idCounters.Set(99, 9);
  ctx.idCounters.Set(5, 3);

  RunMergeOrder();

  struct Expected {
    Handle h;
    const char* key;
    const char* value;
  };
  const std::vector<Expected> expected{
      {n1, "Id", "Nord201_Nod_1"},
      {n1, "libell", "Nord201_N1"},
      {pipe, "Id", "Nord201_Cac_3"},
      {pipe, "libell", "Nord201_C3"},
      {pipe, "sNodAm", "Nord201_Nod_1"},
      {pipe, "sNodAv", "Nord201_Nod_2"},
      {pipe5, "sNodAm", "Nord201_Nod_2"},
      {catchment, "Id", "Bv_1"},
      {catchment, "libell", "BV1"},
      {catchment, "sNodAm", "1"},
      {outlet, "Id", "Nord201_Hybv_1"},
      {outlet, "sNodAm", "Nord201_Nod_2"},
      {lostOutlet, "sNodAm", "Nod_77"},  // names no merged node: kept
      {boundary, "Id", "Clav_1"},
      {boundary, "sNodAm", "Nord201_Nod_1"},
      {overflow, "Id", "Nord201_Dqq_1"},
      {overflow, "IdAval", "Nord201_C5"},  // a label: the collector's new label
      {overflow, "IdDer_a", "Nord201_Cac_3"},
      {overflow, "IdDer_b", ""},  // an empty reference stays empty
      {overflow, "IdDer_c", "  "},
      {basin, "IdAval", "Nord201_C3"},
      {basin, "IdSurv", ""},
      {basin, "IdDer_a", "C5"},  // not a reference of a basin
      {hostNode, "Id", "Nod_1"},
      {hostPipe, "Id", "Cac_3"},
      {hostPipe, "sNodAm", "Nod_1"},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(TagOf(e.h, e.key), e.value) << IdOf(e.h) << " " << e.key;
  }
  // The tables hold the Ids before and after, in the order of the walk.
  EXPECT_EQ(ctx.merge.oldIds[99], QStringList({"Nod_1", "Nod_2"}));
  EXPECT_EQ(ctx.merge.newIds[99], QStringList({"Nord201_Nod_1", "Nord201_Nod_2"}));
  EXPECT_EQ(editing::GetNewIdOfLink(ctx, QStringLiteral("Cac_5")), "Nord201_Cac_5");
  EXPECT_EQ(ctx.merge.newIds[1], QStringList({"Bv_1"}));
  // Counters raised by the number of merged elements of each kind.
  EXPECT_EQ(ctx.idCounters.Get(99), 11);
  EXPECT_EQ(ctx.idCounters.Get(5), 5);
  EXPECT_EQ(ctx.idCounters.Get(3), 2);
  // The redrawing is on again and the last status names the last kind.
  EXPECT_TRUE(view.Settings().redraw);
  ASSERT_FALSE(ui.statusTexts.empty());
  EXPECT_EQ(ui.statusTexts.front(), QStringLiteral(" Maj Noeud"));
}

TEST_F(MergeUpdates, KindsOutOfReachAndEmptySelectionChangeNothing) {
  const Handle n1 = AddNode("Nod_1", 1000, 1000);
  const Handle cal = AddObject({0, 0, 100, 100}, {{"Id", "Pt1"}, {"iName", "15"}});
  const Handle reach = AddReach("1", {{"Cac_1", "5"}});
  const std::string before = Drawing();
  struct Case {
    std::int16_t kind;
    bool selection;
  };
  for (const Case c : {Case{15, true}, Case{100, true}, Case{101, true}, Case{99, false}}) {
    if (c.selection) {
      Select({n1, cal, reach});
    } else {
      canvas.SelectNone();
    }
    EXPECT_EQ(MajImportedKind(ctx, view, c.kind, kPrefix), 0) << c.kind;
    EXPECT_EQ(Drawing(), before) << c.kind;
  }
  EXPECT_TRUE(ctx.merge.oldIds[99].isEmpty());
}

TEST_F(MergeUpdates, NodesTakeTheirPlaceFromRealCoordinates) {
  // Drawing (0, 0) is the real point (600000, 2400000); one drawing unit is a metre.
  ASSERT_TRUE(network::CalageFromPts(ctx.calibration,
                                     {core::RealPoint{600000, 2400000}, {600000, 2390000},
                                      {610000, 2390000}},
                                     {core::LogicalPoint{0, 0}, {0, 10000}, {10000, 10000}}));
  const Handle node = AddNode("Nod_1", 100, 200);
  canvas.SetTag("Xus", "601300");
  canvas.SetTag("Yus", "2398600");
  const Handle other = AddNode("Nod_2", 500, 500);  // not merged
  const Handle pipe = AddLink(node, other, "Cac_1", "5");
  Select({node, pipe});

  MajXYlogFromXYus(ctx, canvas);

  EXPECT_EQ(TagOf(node, "Xlog"), "1300");
  EXPECT_EQ(TagOf(node, "Ylog"), "1400");
  const canvas::Rect r = canvas.Find(node)->bounds;
  EXPECT_EQ(r.left, 1250);
  EXPECT_EQ(r.top, 1350);
  EXPECT_EQ(TagOf(other, "Xlog"), "500");
  EXPECT_EQ(canvas.Find(other)->bounds.left, 450);
  EXPECT_EQ(ui.progressValues.back(), 0);
  EXPECT_EQ(ui.progressValues.front(), 50);
}

TEST_F(MergeUpdates, HighestReachNumber) {
  struct Case {
    std::vector<std::string> ids;
    std::int32_t expected;
  };
  for (const Case& c : {Case{{"1", "4", "2"}, 4}, Case{{}, -999}, Case{{"2.6", "x"}, 3},
                        Case{{"-1500"}, -999}}) {
    canvas.Clear();
    for (const std::string& id : c.ids) AddReach(id, {});
    AddNode("7", 0, 0);  // a node's Id is no reach number
    EXPECT_EQ(GetMaxIdBief(canvas), c.expected) << c.ids.size();
  }
}

}  // namespace
}  // namespace ombreval::tools
