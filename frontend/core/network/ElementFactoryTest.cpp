#include "network/ElementFactory.h"

#include "network/CoordinateTransform.h"
#include "network/DefaultTags.h"
#include "network/NetworkFixture.h"
#include "network/kinds.h"
#include "network/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace ombreval::network {
namespace {

using canvas::Handle;
using testing::NetworkFixture;
using testing::TagList;
using testing::TestNetwork;

// A drawing with two nodes, Nod_8 at (1000, 2000) and Nod_9 at (4000, 6000), calibrated so that
// the real X is the drawing X and the real Y is 10000 minus the drawing Y; the mouse went down on
// Nod_8 at (1000, 2000) and the node counter stands at 9, as after opening the drawing.
struct Scene : TestNetwork {
  Handle node8 = 0;
  Handle node9 = 0;

  Scene() {
    ctx.view.drawExtentX = 10000;
    ctx.view.drawExtentY = 10000;
    EXPECT_TRUE(InitCalageDefaut(ctx));
    node8 = AddNode("Nod_8", 1000, 2000);
    node9 = AddNode("Nod_9", 4000, 6000);
    ctx.idCounters.Set(kind::kNOD, 9);
    ctx.mouseLogX = 1000;
    ctx.mouseLogY = 2000;
    ctx.mouseDownElement = node8;
    ctx.handOver.newReachNumber = 7;
  }

  // The object the tool draws before the factory names it: a link between the two nodes, a
  // circle of 200 by 200 around the mouse, or a symbol under the mouse.
  Handle Draw(std::string_view key) {
    const int code = GetInameFromKindKey(key);
    if (code == kind::kQUAV || code == kind::kCAC || code == kind::kCAF || code == kind::kCAO ||
        code == kind::kTR) {
      return canvas.AddConnector(node8, node9);
    }
    if (code == kind::kRAYON) return canvas.AddPrimitive(canvas::ObjectType::Ellipse, {900, 1900, 1100, 2100});
    return canvas.AddPicture({950, 1950, 1050, 2050});
  }
};

const std::string kRadius = DoubleToText(std::sqrt(20000.0));  // centre to corner, metres

// The whole tag list of every kind created first of its kind in the scene, in order.
const struct {
  const char* key;
  TagList tags;
} kExpectedTags[] = {
    {"X_BV",
     {{"Id", "Bv_1"}, {"libell", "Bv_1"}, {"iName", "1"}, {"iGroup", "1"}, {"sNodAm", ""},
      {"Xlog", "1000"}, {"Ylog", "2000"}, {"Xus", "1000"}, {"Yus", "8000"}, {"S", "5"},
      {"L", "50"}, {"m", "0.005"}, {"ci", "0.60"},
      {"Fpluie", "1. CR constant (Coeff. de Ruissellement)"}, {"Fpluie1", "0.50"},
      {"Fpluie2", ""}, {"Fpluie3", ""}, {"Fruissel", "1. k (Desbordes)"}, {"K", ""}}},
    {"X_BVS",
     {{"Id", "Bvs_1"}, {"libell", "Bv_1"}, {"iName", "21"}, {"iGroup", "1"}, {"sNodAm", "Nod_8"},
      {"Xlog", "1000"}, {"Ylog", "2000"}, {"Xus", "1000"}, {"Yus", "8000"}, {"S", "5"},
      {"L", "50"}, {"m", "0.005"}, {"ci", "0.60"},
      {"Fpluie", "1. CR constant (Coeff. de Ruissellement)"}, {"Fpluie1", "0.50"},
      {"Fpluie2", ""}, {"Fpluie3", ""}, {"Fruissel", "1. k (Desbordes)"}, {"K", ""},
      {"Qsec", "0"}}},
    {"X_QUAV",
     {{"Id", "Rou_1"}, {"libell", "Rou_1"}, {"iName", "2"}, {"iGroup", "2"}, {"sNodAm", "Nod_8"},
      {"sNodAv", "Nod_9"}, {"S", "1"}, {"L", "5000"}, {"m", "0.005"}}},
    {"X_HYBV",
     {{"Id", "Hbv_1"}, {"libell", "Hbv_1"}, {"iName", "3"}, {"iGroup", "1"}, {"sNodAm", "Nod_8"},
      {"Qsec", "0"}, {"SR", "0"}}},
    {"X_HY",
     {{"Id", "Hy_1"}, {"libell", "Hy_1"}, {"iName", "4"}, {"iGroup", "1"}, {"sNodAm", "Nod_8"},
      {"Qsec", "0"}, {"SR", "0"}, {"NbPt", "0"}, {"X1", "0"}, {"Y1", "0"}, {"X2", "0"},
      {"Y2", "0"}, {"X3", "0"}, {"Y3", "0"}}},
    {"X_CAC",
     {{"Id", "Cac_1"}, {"libell", "Cac_1"}, {"iName", "5"}, {"iGroup", "2"}, {"sNodAm", "Nod_8"},
      {"sNodAv", "Nod_9"}, {"iBief", "0"}, {"ZRam", "0"}, {"ZRav", "0"}, {"Dn", "1"},
      {"L", "5000"}, {"K", "60"}, {"HD", "0"}, {"SR", "0"}}},
    {"X_CAF",
     {{"Id", "Caf_1"}, {"libell", "Caf_1"}, {"iName", "6"}, {"iGroup", "2"}, {"sNodAm", "Nod_8"},
      {"sNodAv", "Nod_9"}, {"iBief", "0"}, {"ZRam", "0"}, {"ZRav", "0"}, {"IdSect", ""},
      {"L", "5000"}, {"K", "60"}, {"HD", "0"}, {"SR", "0"}}},
    {"X_CAO",
     {{"Id", "Cao_1"}, {"libell", "Cao_1"}, {"iName", "7"}, {"iGroup", "2"}, {"sNodAm", "Nod_8"},
      {"sNodAv", "Nod_9"}, {"iBief", "0"}, {"ZRam", "0"}, {"ZRav", "0"}, {"IdSect", ""},
      {"L", "5000"}, {"Kmin", "50"}, {"Largeur", "100"}, {"Kmaj", "30"}}},
    {"X_DQQ",
     {{"Id", "Dqq_1"}, {"libell", "Dqq_1"}, {"iName", "8"}, {"iGroup", "3"}, {"sNodAm", "Nod_8"},
      {"IdAval", ""}, {"NbDer", "0"}, {"IdDer_a", ""}, {"IdDer_b", ""}, {"IdDer_c", ""},
      {"NbPt", "0"}, {"X1", "0"}, {"Y1", "0"}, {"Z1", "0"}, {"T1", "0"}}},
    {"X_DQZ",
     {{"Id", "Dqz_1"}, {"libell", "Dqz_1"}, {"iName", "9"}, {"iGroup", "3"}, {"sNodAm", "Nod_8"},
      {"IdAval", ""}, {"NbDer", "0"}, {"IdDer_a", ""}, {"IdDer_b", ""}, {"IdDer_c", ""},
      {"TypeAval", "3"}, {"TypeDer_a", "3"}, {"TypeDer_b", "3"}, {"TypeDer_c", "3"},
      {"NbPtAv", "0"}, {"NbPtDa", "0"}, {"NbPtDb", "0"}, {"NbPtDc", "0"}, {"Xav1", "0"},
      {"Yav1", "0"}, {"Xda1", "0"}, {"Yda1", "0"}, {"Xdb1", "0"}, {"Ydb1", "0"}, {"Xdc1", "0"},
      {"Ydc1", "0"}}},
    {"X_RS",
     {{"Id", "Rs_1"}, {"libell", "Rs_1"}, {"iName", "10"}, {"iGroup", "3"}, {"sNodAm", "Nod_8"},
      {"IdAval", ""}, {"IdSurv", ""}, {"Qf", "0"}, {"Z0", "0"}, {"NbPt", "0"}, {"X1", "0"},
      {"Y1", "0"}, {"X10", "0"}, {"Y10", "0"}}},
    {"X_RSP",
     {{"Id", "Rsp_1"}, {"libell", "Rsp_1"}, {"iName", "11"}, {"iGroup", "3"}, {"sNodAm", "Nod_8"},
      {"IdAval", ""}, {"IdSurv", ""}, {"Z0", "0"}, {"NbPt", "0"}, {"X1", "0"}, {"Y1", "0"},
      {"Z1", "0"}, {"T1", "0"}, {"X10", "0"}, {"Y10", "0"}, {"Z10", "0"}, {"T10", "0"}}},
    {"X_PLU",
     {{"Id", "Plu_1"}, {"libell", "Plu_1"}, {"iGroup", "1"}, {"iName", "12"}, {"Xlog", "1000"},
      {"Ylog", "2000"}, {"Xus", "1000"}, {"Yus", "8000"}}},
    {"X_TR",
     {{"Id", "Tr_1"}, {"libell", "Tr_1"}, {"iName", "13"}, {"iGroup", "2"}, {"sNodAm", "Nod_8"},
      {"sNodAv", "Nod_9"}}},
    {"X_CLAV",
     {{"Id", "Cla_1"}, {"libell", "Cla_1"}, {"iName", "14"}, {"iGroup", "1"}, {"sNodAm", "Nod_8"},
      {"Export", "0"}}},
    {"X_MARK",
     {{"Id", "Mrk_1"}, {"libell", "Mrk_1"}, {"iName", "16"}, {"iGroup", "1"}, {"sNodAm", "Nod_8"},
      {"Export", "0"}}},
    {"X_NOD",
     {{"Id", "Nod_10"}, {"libell", "Nod_10"}, {"iName", "99"}, {"iGroup", "99"}, {"Xlog", "1000"},
      {"Ylog", "2000"}, {"Xus", "1000"}, {"Yus", "8000"}}},
    {"X_CALAGE",
     {{"Id", "Pt_1"}, {"libell", "Pt_1"}, {"iName", "15"}, {"Xlog", "1000"}, {"Ylog", "2000"},
      {"Xcal", "1000"}, {"Ycal", "8000"}}},
    {"X_RAYON",
     {{"Id", "Rayon"}, {"iName", "17"}, {"Xlog", "1000"}, {"Ylog", "2000"}, {"Xus", "1000"},
      {"Yus", "8000"}, {"Rayon", kRadius}}},
    {"X_BIEF", {{"Id", "7"}, {"iName", "100"}, {"libell", "Bief7"}}},
};

TEST(ElementFactory, EveryKindGetsItsWholeDefaultTagListInOrder) {
  std::set<std::string> covered;
  for (const auto& row : kExpectedTags) {
    SCOPED_TRACE(row.key);
    Scene scene;
    const Handle h = scene.Draw(row.key);
    CreateElement(scene.ctx, scene.canvas, row.key, false);
    EXPECT_EQ(scene.TagsOf(h), row.tags);
    EXPECT_EQ(scene.canvas.CurrentObject(), h);
    EXPECT_EQ(scene.canvas.Tool(), 11);
    EXPECT_EQ(scene.ctx.currentKindCode, GetInameFromKindKey(row.key));
    covered.insert(row.key);
  }
  // Every kind of the kinds table is in the table above, and the factory's own table holds the
  // same kinds.
  for (const KindInfo& info : Kinds()) EXPECT_EQ(covered.count(std::string(info.key)), 1u) << info.key;
  EXPECT_EQ(DefaultTagSets().size(), covered.size());
}

TEST(ElementFactory, CollectorsReactToThePointerInPickMode) {
  Scene scene;
  const Handle h = scene.Draw("X_CAO");
  CreateElement(scene.ctx, scene.canvas, "X_CAO", false);
  EXPECT_EQ(scene.canvas.Find(h)->attributes.hotSpot, (canvas::HotSpot{true, 2, 3}));
  const Handle n = scene.Draw("X_NOD");
  CreateElement(scene.ctx, scene.canvas, "X_NOD", false);
  EXPECT_FALSE(scene.canvas.Find(n)->attributes.hotSpot.enabled);
}

class Factory : public NetworkFixture {
 protected:
  Handle Create(std::string_view key, bool noCount = false) {
    const Handle h = canvas.AddPicture({0, 0, 100, 100});
    CreateElement(ctx, canvas, key, noCount);
    return h;
  }
};

TEST_F(Factory, IdsFollowTheKindCounter) {
  EXPECT_EQ(IdOf(Create("X_BV")), "Bv_1");
  const Handle second = Create("X_BV");
  EXPECT_EQ(IdOf(second), "Bv_2");
  EXPECT_EQ(TagOf(second, "libell"), "Bv_2");
  EXPECT_EQ(ctx.idCounters.Get(kind::kBV), 2);

  // A simple nodal catchment drawn as the fourth of its kind: Bvs_4 labelled Bv_4.
  ctx.idCounters.Set(kind::kBVS, 3);
  const Handle nodal = Create("X_BVS");
  EXPECT_EQ(IdOf(nodal), "Bvs_4");
  EXPECT_EQ(TagOf(nodal, "libell"), "Bv_4");
  EXPECT_EQ(TagOf(nodal, "sNodAm"), "");  // no node under the click

  // The node under the click, then the same node deleted before the next creation.
  const Handle node = AddNode("Nod_1", 0, 0);
  ctx.mouseDownElement = node;
  EXPECT_EQ(TagOf(Create("X_HYBV"), "sNodAm"), "Nod_1");
  canvas.DeleteObject(node);
  EXPECT_EQ(TagOf(Create("X_HYBV"), "sNodAm"), "");
}

TEST_F(Factory, NoCountGivesNumberZeroUntilTaken) {
  const Handle first = Create("X_CAC", true);
  EXPECT_EQ(IdOf(first), "Cac_0");
  EXPECT_EQ(ctx.idCounters.Get(kind::kCAC), 0);
  const Handle second = Create("X_CAC", true);
  EXPECT_EQ(IdOf(second), "Cac_1");  // Cac_0 was taken: the counter is consumed
  EXPECT_EQ(TagOf(second, "libell"), "Cac_0");
  EXPECT_EQ(ctx.idCounters.Get(kind::kCAC), 1);
  EXPECT_EQ(TagOf(second, "L"), "0");  // not a link: no ends, no length
}

TEST_F(Factory, TheUniquenessLoopRenumbersUntilTheIdIsOwn) {
  AddObject({}, {{"Id", "Hy_1"}});
  AddObject({}, {{"Id", "Hy_1"}});
  AddObject({}, {{"Id", "Hy_2"}});
  const Handle h = Create("X_HY");
  EXPECT_EQ(IdOf(h), "Hy_3");
  EXPECT_EQ(TagOf(h, "libell"), "Hy_1");
  EXPECT_EQ(ctx.idCounters.Get(kind::kHY), 3);

  // A second design-storm circle: "Rayon" is shared, so it takes "Obj_" and the raised count.
  const Handle first = canvas.AddPrimitive(canvas::ObjectType::Ellipse, {0, 0, 200, 200});
  CreateElement(ctx, canvas, "X_RAYON", false);
  const Handle circle = canvas.AddPrimitive(canvas::ObjectType::Ellipse, {0, 0, 200, 200});
  CreateElement(ctx, canvas, "X_RAYON", false);
  EXPECT_EQ(IdOf(first), "Rayon");
  EXPECT_EQ(IdOf(circle), "Obj_3");
}

TEST_F(Factory, KindsThatCanWriteNothing) {
  // A key outside the table: no tag at all, the object stays as it was.
  const Handle merged = Create("");
  EXPECT_TRUE(TagsOf(merged).empty());
  EXPECT_EQ(ctx.currentKindCode, 0);
  const Handle param = Create("X_PARAM");
  EXPECT_TRUE(TagsOf(param).empty());

  // A reach without a chosen number.
  ctx.handOver.newReachNumber = 0;
  EXPECT_TRUE(TagsOf(Create("X_BIEF")).empty());

  // A circle with no object current: nothing, and nothing fails.
  canvas.SetCurrentObject(canvas::kNoObject);
  EXPECT_NO_THROW(CreateElement(ctx, canvas, "X_RAYON", false));

  // A reach whose number another object carries keeps its number.
  AddObject({}, {{"Id", "4"}});
  ctx.handOver.newReachNumber = 4;
  EXPECT_EQ(IdOf(Create("X_BIEF")), "4");
}

TEST_F(Factory, CircleBeforeAnyCalibrationHasNoRealValues) {
  const Handle circle = canvas.AddPrimitive(canvas::ObjectType::Ellipse, {100, 100, 301, 300});
  CreateElement(ctx, canvas, "X_RAYON", true);
  EXPECT_EQ(TagsOf(circle), (TagList{{"Id", "Rayon"}, {"iName", "17"}, {"Xlog", "200"},
                                     {"Ylog", "200"}, {"Xus", "0"}, {"Yus", "0"},
                                     {"Rayon", "0"}}));
}

}  // namespace
}  // namespace ombreval::network
