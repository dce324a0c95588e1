#include "network/Topology.h"

#include "network/CoordinateTransform.h"
#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ombreval::network {
namespace {

using canvas::Handle;
using testing::NetworkFixture;
using testing::TagList;

// Node 1 at the origin with three links leaving it (a collector, a routing reach and a
// translation) and one arriving; a collector chain n2 -> n5 -> n6; an outlet and an overflow
// standing on node 1, a downstream boundary on node 6; a design-storm circle and an unnamed
// shape over node 1; a collector n7 -> n8 that crosses node 1 without being joined to it; an
// untagged connector n4 -> n1.
class Topology : public NetworkFixture {
 protected:
  void SetUp() override {
    n1 = AddNode("Nod_1", 0, 0);
    n2 = AddNode("Nod_2", 3000, 4000);
    n3 = AddNode("Nod_3", -600, 800);
    n4 = AddNode("Nod_4", 0, -2000);
    n5 = AddNode("Nod_5", 3000, 7000);
    n6 = AddNode("Nod_6", 6000, 11000);
    n7 = AddNode("Nod_7", -3000, 30);
    n8 = AddNode("Nod_8", 3000, 30);
    cac1 = AddLink(n1, n2, "Cac_1", "5");
    rou1 = AddLink(n1, n3, "Rou_1", "2");
    tr1 = AddLink(n1, n4, "Tr_1", "13");
    cac9 = AddLink(n3, n1, "Cac_9", "5");
    cac2 = AddLink(n2, n5, "Cac_2", "5");
    cao1 = AddLink(n5, n6, "Cao_1", "7");
    crossing = AddLink(n7, n8, "Cac_7", "5");
    bare = canvas.AddConnector(n4, n1);
    hbv = AddOnNode(n1, "Hbv_1", "3", "1");
    dqq = AddOnNode(n1, "Dqq_1", "8", "3");
    cla = AddOnNode(n6, "Cla_1", "14", "1");
    circle = AddObject({-200, -200, 200, 200}, {{"Id", "rayon"}, {"iName", "17"}});
    unnamed = AddObject({-10, -10, 10, 10}, {{"iName", "4"}, {"iGroup", "1"}});
    entry = cla;
    canvas.SetCurrentObject(entry);
  }

  Handle n1 = 0, n2 = 0, n3 = 0, n4 = 0, n5 = 0, n6 = 0, n7 = 0, n8 = 0;
  Handle cac1 = 0, rou1 = 0, tr1 = 0, cac9 = 0, cac2 = 0, cao1 = 0, crossing = 0, bare = 0;
  Handle hbv = 0, dqq = 0, cla = 0, circle = 0, unnamed = 0, entry = 0;
};

TEST_F(Topology, LinksLeavingAndReachingANode) {
  HandleArray links;
  const struct {
    const char* name;
    int (*query)(canvas::Canvas&, Handle, HandleArray&);
    Handle node;
    HandleArray expected;
  } cases[] = {
      {"leaving n1", GetTabLinkAval, n1, {0, cac1, rou1, tr1}},
      {"leaving n2", GetTabLinkAval, n2, {0, cac2}},
      {"leaving n6", GetTabLinkAval, n6, {0}},
      {"reaching n1", GetTabLinkAmont, n1, {0, cac9}},
      {"reaching n2", GetTabLinkAmont, n2, {0, cac1}},
      {"reaching n6", GetTabLinkAmont, n6, {0, cao1}},
      {"reaching n7", GetTabLinkAmont, n7, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(entry);
    EXPECT_EQ(c.query(canvas, c.node, links), static_cast<int>(c.expected.size() - 1));
    EXPECT_EQ(links, c.expected);
    EXPECT_EQ(canvas.CurrentObject(), entry);
  }
  // Leaving clears the selection and selects the object current on entry.
  canvas.SetCurrentObject(n8);
  canvas.SetSelected(true);
  canvas.SetCurrentObject(entry);
  GetTabLinkAval(canvas, n1, links);
  EXPECT_EQ(canvas.SelectedCount(), 1u);
  EXPECT_TRUE(canvas.IsSelected(entry));
  // Nothing is looked for while the page is current.
  canvas.SetCurrentObject(canvas::kPage);
  EXPECT_EQ(GetTabLinkAval(canvas, n1, links), 0);
  EXPECT_EQ(GetTabLinkAmont(canvas, n1, links), 0);
  // A failure inside ends the search with nothing.
  canvas.SetCurrentObject(entry);
  EXPECT_EQ(GetTabLinkAval(canvas, 99999, links), 0);
}

TEST_F(Topology, ElementsStandingOnANode) {
  HandleArray found;
  canvas.SetCurrentObject(n5);
  canvas.SetSelected(true);
  canvas.SetCurrentObject(entry);
  EXPECT_EQ(GetTabSymbOnNod(canvas, n1, found), 3);
  EXPECT_EQ(found, (HandleArray{0, hbv, dqq, unnamed}));
  EXPECT_EQ(canvas.CurrentObject(), entry);
  EXPECT_EQ(canvas.SelectedCount(), 0u);

  EXPECT_EQ(GetTabQuavOnNod(canvas, n1, found), 1);
  EXPECT_EQ(found, (HandleArray{0, rou1}));
  // Every object in the node's rectangle, the node itself and the links joined to it included.
  EXPECT_EQ(GetTabObjOnNod(canvas, n1, found), 10);
  EXPECT_EQ(found, (HandleArray{0, n1, cac1, rou1, tr1, cac9, bare, hbv, dqq, circle, unnamed}));
  EXPECT_TRUE(HasSymbolOfGroupOnNod(canvas, n1, 3));
  EXPECT_TRUE(HasSymbolOfGroupOnNod(canvas, n6, 1));
  EXPECT_FALSE(HasSymbolOfGroupOnNod(canvas, n6, 3));
  EXPECT_FALSE(HasSymbolOfGroupOnNod(canvas, n2, 1));
  EXPECT_EQ(canvas.CurrentObject(), entry);

  // The circle (any case), the unnamed shape, the links and the node do not count as symbols.
  EXPECT_EQ(CountSymbOnObj(canvas, n1), 2);
  EXPECT_EQ(canvas.CurrentObject(), entry);
  EXPECT_TRUE(canvas.IsSelected(entry));
  canvas.SetCurrentObject(canvas::kPage);
  EXPECT_EQ(CountSymbOnObj(canvas, n1), 0);
  EXPECT_EQ(GetTabSymbOnNod(canvas, n1, found), 0);
}

TEST_F(Topology, NodesOfElementsAndEndsOfLinks) {
  canvas.SetCurrentObject(cac1);
  canvas.SetTag("sNodAm", "Nod_3");  // the ends come from the connection, not from the tags
  canvas.SetCurrentObject(entry);
  EXPECT_EQ(GetIdNodAm(canvas, cac1), "Nod_1");
  EXPECT_EQ(GetIdNodAv(canvas, cac1), "Nod_2");
  EXPECT_EQ(GetIdNodAm(canvas, 5), "");
  EXPECT_EQ(GetIdNodAm(canvas, hbv), "");
  EXPECT_EQ(GetIdNod(canvas, n3), "Nod_3");
  EXPECT_EQ(GetIdNod(canvas, hbv), "");
  EXPECT_EQ(GetIdNod(canvas, 0), "");
  EXPECT_EQ(canvas.CurrentObject(), entry);

  EXPECT_EQ(GetHdleNodAm(ctx, canvas, n2), n2);
  canvas.SetCurrentObject(hbv);
  canvas.SetTag("sNodAm", " nod_1 ");
  EXPECT_EQ(GetHdleNodAm(ctx, canvas, hbv), n1);
  EXPECT_EQ(canvas.CurrentObject(), hbv);
  canvas.SetTag("sNodAm", "  ");
  EXPECT_EQ(GetHdleNodAm(ctx, canvas, hbv), 0);

  // Mode 1: the element is the link's upstream node; mode 3: it stands on the downstream node.
  EXPECT_TRUE(IsLinkedToAny(canvas, n2, 1, Array({cac1, cac2})));
  EXPECT_FALSE(IsLinkedToAny(canvas, n6, 1, Array({cac1, cac2, cao1})));
  EXPECT_TRUE(IsLinkedToAny(canvas, cla, 3, Array({cac1, cao1})));
  EXPECT_FALSE(IsLinkedToAny(canvas, cla, 2, Array({cao1})));
  EXPECT_FALSE(IsLinkedToAny(canvas, cla, 3, Array({})));
  // An empty entry names no link, and an element without a node is linked to nothing.
  EXPECT_FALSE(IsLinkedToAny(canvas, cla, 3, Array({0})));
  canvas.SetCurrentObject(hbv);
  canvas.SetTag("sNodAm", "");
  EXPECT_FALSE(IsLinkedToAny(canvas, hbv, 3, Array({0, 5})));
  canvas.SetCurrentObject(cla);
  EXPECT_EQ(canvas.CurrentObject(), cla);
}

TEST_F(Topology, NearestNode) {
  const Handle a = AddNode("Nod_20", 10000, 0);
  const Handle b = AddNode("Nod_21", 10200, 0);
  const Handle between = AddObject({10040, -20, 10160, 20}, {{"Id", "Hy_1"}});
  const Handle alone = AddObject({20000, 0, 20010, 10}, {{"Id", "Hy_2"}});
  const Handle nearB = AddObject({10100, -20, 10180, 20}, {{"Id", "Hy_3"}});
  canvas.SetCurrentObject(entry);
  EXPECT_EQ(GetNearestNod(canvas, between), a);  // equal distances: the first found
  EXPECT_EQ(GetNearestNod(canvas, nearB), b);
  EXPECT_EQ(GetNearestNod(canvas, alone), 0);
  EXPECT_EQ(canvas.CurrentObject(), entry);
  EXPECT_EQ(GetNearestNod(canvas, n5), n5);
  canvas.SetCurrentObject(canvas::kPage);
  GetNearestNod(canvas, between);
  EXPECT_EQ(canvas.CurrentObject(), between);
}

TEST_F(Topology, LinkLengths) {
  const core::CalibrationTerms metres;
  EXPECT_DOUBLE_EQ(GetLinkLength(metres, canvas, cac1), 5000.0);
  EXPECT_EQ(canvas.CurrentObject(), cac1);
  EXPECT_DOUBLE_EQ(GetLinkLength(metres, canvas, cao1), 5000.0);
  EXPECT_DOUBLE_EQ(GetLinkLength(metres, canvas, hbv), 0.0);
  // A calibration of half a metre per drawing unit, turned by 30 degrees.
  core::CalibrationTerms half;
  const double c = 0.5 * std::cos(M_PI / 6), s = 0.5 * std::sin(M_PI / 6);
  ASSERT_TRUE(CalageFromPts(half, {{{0, 0}, {c * 1000, s * 1000}, {s * 1000, -c * 1000}}},
                            {{{0, 0}, {1000, 0}, {0, 1000}}}));
  EXPECT_NEAR(GetLinkLength(half, canvas, cac1), 2500.0, 1e-6);

  // After node 2 moved, the links leaving and reaching it follow its real position.
  canvas.SetCurrentObject(n2);
  canvas.SetTag("Xus", "3000");
  canvas.SetTag("Yus", "-1000");
  canvas.SetCurrentObject(n5);
  canvas.SetTag("Yus", "-5000");
  canvas.SetCurrentObject(n2);
  MajLongLiens(canvas, n2);
  EXPECT_EQ(canvas.CurrentObject(), n2);
  // From (0, 0) to (3000, -1000): 3162.2777 m, kept at the 2 decimals the collector's window shows.
  EXPECT_EQ(TagOf(cac1, "L"), "3162.28");
  EXPECT_EQ(TagOf(cac2, "L"), "4000");               // both ends moved
  EXPECT_EQ(TagOf(cao1, "L"), "<no tag>");

  UpdateLinksLength(canvas, Array({rou1, tr1}));
  EXPECT_EQ(TagOf(rou1, "L"), "1000");
  EXPECT_EQ(TagOf(tr1, "L"), "2000");
  EXPECT_EQ(canvas.CurrentObject(), tr1);
}

TEST_F(Topology, ReversedLinkKeepsItsTagsWithTheEndsExchanged) {
  canvas.SetCurrentObject(cac2);
  canvas.SetTag("ZRam", "12.5");
  canvas.SetTag("ZRav", "11.75");
  canvas.SetTag("L", "3000");
  canvas.SetLineEnd(1, canvas::LineEnd{5, -80.0, -40.0, 0x0000FF, 1});
  canvas.SetLineEnd(3, canvas::LineEnd{2, 10.0, 5.0, 0x00FF00, 0});
  canvas.SetLineStyle(1);
  canvas.SetLineColour(0xFF0000);
  canvas.SetLineWidth(-50.0);
  canvas.SetHotSpot(canvas::HotSpot{true, 2, 3});  // a collector answers the pointer in pick mode
  const TagList before = TagsOf(cac2);
  canvas.SetSelected(true);
  canvas.SetCurrentObject(n5);
  canvas.SetSelected(true);  // a node in the selection is left alone
  ctx.view.canvasPointer = 3;

  EXPECT_EQ(ReverseLinkDirection(ctx, canvas), 1);
  EXPECT_FALSE(canvas.Exists(cac2));
  EXPECT_TRUE(canvas.Exists(n5));
  EXPECT_EQ(ctx.view.canvasPointer, 0);
  EXPECT_EQ(canvas.Tool(), 11);
  EXPECT_TRUE(ui.recorded.empty());

  HandleArray reaching;
  canvas.SetCurrentObject(entry);
  ASSERT_EQ(GetTabLinkAmont(canvas, n2, reaching), 2);
  const Handle reversed = reaching[2];
  canvas.SetCurrentObject(reversed);
  EXPECT_EQ(canvas.ConnectorEnd(0), n5);
  EXPECT_EQ(canvas.ConnectorEnd(1), n2);
  TagList expected = before;
  for (auto& [key, value] : expected) {
    if (key == "sNodAm") value = "Nod_5";
    if (key == "sNodAv") value = "Nod_2";
  }
  EXPECT_EQ(TagsOf(reversed), expected);
  EXPECT_EQ(canvas.GetLineEnd(1), (canvas::LineEnd{5, -80.0, -40.0, 0x0000FF, 1}));
  EXPECT_EQ(canvas.GetLineEnd(3), (canvas::LineEnd{2, 10.0, 5.0, 0x00FF00, 0}));
  EXPECT_EQ(canvas.GetLineEnd(0), canvas::LineEnd{});
  const canvas::Attributes& a = canvas.GetAttributes();
  EXPECT_EQ(a.lineStyle, 1);
  EXPECT_EQ(a.lineColour, 0xFF0000u);
  EXPECT_EQ(a.lineWidth, -50.0);
  EXPECT_EQ(a.finish, 2);
  EXPECT_EQ(a.hotSpot, (canvas::HotSpot{true, 2, 3}));
}

TEST_F(Topology, ReversingWithoutLinksSelected) {
  EXPECT_EQ(ReverseLinkDirection(ctx, canvas), 0);
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].text,
            QStringLiteral("Une liaison binodale au moins doit etre selectionnée !!!"));
  EXPECT_EQ(ui.recorded[0].title, ui::kProgramTitle);
  EXPECT_EQ(ui.recorded[0].buttons, ui::MessageButtons::Ok);

  canvas.SetCurrentObject(n1);
  canvas.SetSelected(true);
  EXPECT_EQ(ReverseLinkDirection(ctx, canvas), 0);
  EXPECT_EQ(ui.recorded.size(), 1u);
  EXPECT_TRUE(canvas.Exists(n1));
}

}  // namespace
}  // namespace ombreval::network
