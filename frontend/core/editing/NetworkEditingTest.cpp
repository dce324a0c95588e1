/*
 * Tests NetworkEditing on EditingFixture. Three nodes at x 0, 1000 and 2000 are joined by
 * collectors c1 (N1→N2), c2 (N2→N3) and c3 (N3→N2), and each node starts with a preset iLink. The
 * tests cover the short name table, deletion with its link counts and undo, search by tag,
 * locating an element with the zoom it leaves, the catchment tool around a node or an outlet, and
 * the Id lookup after a merge.
 */
#include "core/editing/NetworkEditing.h"

#include "core/editing/EditingFixture.h"
#include "core/view/CanvasViewProcedures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ombreval::editing {
namespace {

using canvas::Handle;
using testing::EditingFixture;

TEST(GetKindShortName, TheTableOfShortNames) {
  const std::pair<int, const char*> rows[] = {
      {1, "BV"},   {2, "QUAV"}, {3, "HYBV"}, {4, "HY"},  {5, "CAC"},  {6, "CAF"}, {7, "CAO"},
      {8, "DQQ"},  {9, "DQZ"},  {10, "RS"},  {11, "RSP"}, {12, "PLV"}, {13, "TR"}, {14, "CLAV"},
      {15, "PT"},  {16, "MRK"}, {99, "NOD"}, {17, ""},    {21, ""},    {0, ""},    {100, ""}};
  for (const auto& [code, name] : rows) EXPECT_EQ(GetKindShortName(code), name) << code;
}

class NetworkEditingTest : public EditingFixture {
 protected:
  // iLink is written directly, giving the counts the deletion tests expect to see lowered.
  Handle n1 = AddNodeWithLinks("N1", 0, "1");
  Handle n2 = AddNodeWithLinks("N2", 1000, "3");
  Handle n3 = AddNodeWithLinks("N3", 2000, "1");
  Handle c1 = AddLink(n1, n2, "Cac_1", "5");
  Handle c2 = AddLink(n2, n3, "Cac_2", "5");
  Handle c3 = AddLink(n3, n2, "Cac_3", "5");

  Handle AddNodeWithLinks(const std::string& id, std::int32_t x, const std::string& links) {
    const Handle h = AddNode(id, x, 0);
    canvas.SetTag("iLink", links);
    return h;
  }
  void Select(std::initializer_list<Handle> handles) {
    for (Handle h : handles) {
      canvas.SetCurrentObject(h);
      canvas.SetSelected(true);
    }
  }
};

TEST_F(NetworkEditingTest, DeletionKeepsRecordsAndTheLinkCountsOfNodes) {
  const Handle record = AddReach("3", {{"Cac_1", "5"}});
  canvas.SetHidden(false);  // so that it can be selected
  // Both orders are run to show the record is skipped wherever it falls in the selection.
  for (bool recordFirst : {true, false}) {
    SCOPED_TRACE(recordFirst);
    canvas.ClearUndo();
    if (recordFirst) {
      Select({record, c1, c2});
    } else {
      Select({c2, c1, record});
    }
    DelSelectedObjs(ctx, view);
    EXPECT_TRUE(canvas.Exists(record));
    EXPECT_TRUE(canvas.IsSelected(record));
    EXPECT_FALSE(canvas.Exists(c1));
    EXPECT_FALSE(canvas.Exists(c2));
    // N1 and N3 each lose one link from 1 to 0, and N2 loses c1 and c2, going from 3 to 1.
    EXPECT_EQ(TagOf(n1, "iLink"), "0");
    EXPECT_EQ(TagOf(n2, "iLink"), "1");
    EXPECT_EQ(TagOf(n3, "iLink"), "0");
    EXPECT_EQ(canvas.UndoCount(), 1u);
    // Undo puts back the links and N2's count in one step.
    canvas.Undo();
    EXPECT_TRUE(canvas.Exists(c1));
    EXPECT_EQ(TagOf(n2, "iLink"), "3");
    canvas.SelectNone();
  }
}

TEST_F(NetworkEditingTest, DeletingNodesAndElementsOnThem) {
  const Handle overflow = AddOnNode(n1, "Dqq_1", "8", "3");
  const Handle alpha = AddObject({0, 0, 10, 10}, {{"Id", "ObjAlpha"}});
  const Handle calibration = AddObject({0, 0, 10, 10}, {{"Id", "Pt_2"}, {"iName", "15"}});
  ctx.idCounters.Set(15, 2);
  // The node with its three links, one of them selected too: counted once.
  Select({c1, n2, overflow, alpha, calibration});
  DelSelectedObjs(ctx, view);
  for (Handle h : {c1, c2, c3, n2, overflow, calibration}) EXPECT_FALSE(canvas.Exists(h));
  EXPECT_TRUE(canvas.Exists(alpha));
  EXPECT_EQ(TagOf(n1, "iLink"), "0");  // its collector and its overflow went: 1 - 2, held at 0
  EXPECT_EQ(TagOf(n3, "iLink"), "0");  // two links to N2 went: 1 - 2, held at 0
  EXPECT_EQ(ctx.idCounters.Get(15), 1);
  // Nothing selected: nothing happens.
  canvas.SelectNone();
  const std::string before = Drawing();
  DelSelectedObjs(ctx, view);
  EXPECT_EQ(Drawing(), before);
}

TEST_F(NetworkEditingTest, ObjectsAreFoundByTagWithoutRegardToTheValuesCase) {
  const Handle current = AddObject({0, 0, 10, 10}, {{"Id", "Z"}, {"libell", "rs a"}});
  const Handle upper = AddObject({0, 0, 10, 10}, {{"Id", "Y"}, {"libell", "RS A"}});
  HandleArray found;
  // The value matches regardless of case, and entry 0 holds 0.
  EXPECT_EQ(GetHdlesByTag(canvas, "libell", "Rs A", found), 2);
  EXPECT_EQ(found, (HandleArray{0, current, upper}));
  // The key is compared exactly, so "LIBELL" finds nothing.
  EXPECT_EQ(GetHdlesByTag(canvas, "LIBELL", "rs a", found), 0);
  // The search leaves the current object where it was, on the last one added.
  EXPECT_EQ(canvas.CurrentObject(), upper);
}

TEST_F(NetworkEditingTest, LocatingAnElement) {
  LocaliseElement(ctx, view, "libell");
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, "Un réseau doit être chargé.");
  EXPECT_EQ(ui.boxes()[0].title, "Localisation d'élément");
  EXPECT_EQ(ui.boxes()[0].icon, ui::MessageIcon::None);

  // With a file name and 3 nodes, 3 links and 4 fill nodes, the canvas reaches the 10 objects
  // needed.
  ctx.networkFile = QStringLiteral("/tmp/réseau.mtf");
  canvas.SetCurrentObject(c3);
  canvas.SetTag("libell", "X");
  const Handle last = AddNode("Fill_0", 9000, 9000);
  canvas.SetTag("libell", "X");
  for (int i = 1; i < 4; ++i) AddNode("Fill_" + std::to_string(i), 9000 + 1000 * i, 9000);
  ui.clear();
  // One answer per call: the first finds both objects labelled X, the second finds none, and
  // blanks show no box.
  ui.textAnswers = {QStringLiteral(" x"), QStringLiteral("zz"), QStringLiteral("  ")};
  LocaliseElement(ctx, view, "libell");
  const auto& asked = ui.recorded[0];
  EXPECT_EQ(asked.kind, ui::RecordedKind::AskText);
  EXPECT_EQ(asked.text, "Rentrer la désignation de l'élément à localiser.\r\n");
  EXPECT_EQ(asked.title, "Rentrer la désignation de l'élément à localiser.\r\n");
  auto boxes = ui.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "2 éléments trouvés:\r\rX type CAC\rX type NOD");
  EXPECT_EQ(boxes[0].title, "Localisation d'élément");
  EXPECT_EQ(canvas.SelectedCount(), 2u);
  EXPECT_TRUE(canvas.IsSelected(last));
  EXPECT_TRUE(canvas.IsSelected(c3));
  // The view is on the last one found, eight times its width around it.
  const view::VisibleArea area = view::GetVisibleArea(ctx, view);
  // The last one found is Fill_0, whose left edge is expected at 8950 with a width of 100, so the
  // view starts 800 further out.
  EXPECT_NEAR(area.xMin, 8950 - 800, 2);
  EXPECT_NEAR(area.yMin, 8950 - 800, 2);

  ui.clear();
  LocaliseElement(ctx, view, "libell");
  boxes = ui.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Aucun élément zz");
  EXPECT_EQ(boxes[0].title, "Aucun élément zz");
  EXPECT_EQ(boxes[0].icon, ui::MessageIcon::Information);
  ui.clear();
  LocaliseElement(ctx, view, "libell");
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(NetworkEditingTest, TheCatchmentToolAroundANode) {
  // Node N at (5000, 5000) with two routing reaches already.
  const Handle node = AddNode("N", 5000, 5000);
  // The two routing reaches already on N give k = 2, so the new catchment goes at 135°.
  for (int i = 0; i < 2; ++i) {
    const Handle bv = AddObject({3000 + 500 * i, 3000, 3100 + 500 * i, 3100},
                                {{"Id", "Old_" + std::to_string(i)}, {"iName", "1"}});
    AddLink(bv, node, "Rou_" + std::to_string(i), "2");
  }
  ctx.view.curSymbolSize = 120;
  ctx.mouseDownElement = node;
  ctx.mouseLogX = 5000;
  ctx.mouseLogY = 5000;
  canvas.ClearUndo();
  resources::CResDll dll;
  AutoCreateBvOfExutoire(ctx, view, dll, "X_BV", node);
  EXPECT_TRUE(ui.boxes().empty());
  EXPECT_EQ(ctx.currentKindKey, "X_BV");
  EXPECT_EQ(canvas.UndoCount(), 1u);

  const std::vector<Handle> outlets = canvas.FindAllByTag("iName", "3");
  ASSERT_EQ(outlets.size(), 1u);
  // The outlet takes the node's exact bounds and names N as its upstream node.
  EXPECT_EQ(canvas.Find(outlets[0])->bounds, canvas.Find(node)->bounds);
  EXPECT_EQ(TagOf(outlets[0], "sNodAm"), "N");

  const std::vector<Handle> catchments = canvas.FindAllByTag("Id", "Bv_1");
  ASSERT_EQ(catchments.size(), 1u);
  const Handle bv = catchments[0];
  // 135 degrees, 1200 units from the node's centre.
  const canvas::Point centre = canvas::Centre(canvas.Find(bv)->bounds);
  const double a = 3.1416 / 4 * 3;
  EXPECT_NEAR(centre.x, 5000 + 1200 * std::cos(a), 1);
  EXPECT_NEAR(centre.y, 5000 + 1200 * std::sin(a), 1);
  EXPECT_EQ(TagOf(bv, "Xlog"), std::to_string(centre.x));
  EXPECT_EQ(TagOf(bv, "Ylog"), std::to_string(centre.y));
  // With this fixture's calibration, the expected Xus and Yus equal the logical coordinates.
  EXPECT_EQ(TagOf(bv, "Xus"), std::to_string(centre.x));
  EXPECT_EQ(TagOf(bv, "Yus"), std::to_string(centre.y));
  EXPECT_EQ(ctx.pendingLink.element1, bv);

  ASSERT_EQ(canvas.Find(bv)->connectors.size(), 1u);
  const Handle reach = canvas.Find(bv)->connectors[0];
  canvas.SetCurrentObject(reach);
  EXPECT_EQ(canvas.ConnectorEnd(0), bv);
  EXPECT_EQ(canvas.ConnectorEnd(1), node);
  EXPECT_EQ(TagOf(reach, "iName"), "2");
}

TEST_F(NetworkEditingTest, TheCatchmentToolOnAnOutletAddsNoOutlet) {
  const Handle node = AddNode("N", 5000, 5000);
  const Handle outlet = AddOnNode(node, "Hbv_1", "3", "1");
  ctx.view.curSymbolSize = 120;
  resources::CResDll dll;
  // No reach on the node gives k = 0, hence 45°. The X_BVS key gives a catchment of kind 21.
  AutoCreateBvOfExutoire(ctx, view, dll, "X_BVS", outlet);
  EXPECT_EQ(canvas.FindAllByTag("iName", "3").size(), 1u);
  const std::vector<Handle> catchments = canvas.FindAllByTag("iName", "21");
  ASSERT_EQ(catchments.size(), 1u);
  const canvas::Point centre = canvas::Centre(canvas.Find(catchments[0])->bounds);
  EXPECT_NEAR(centre.x, 5000 + 1200 * std::cos(3.1416 / 4), 1);
  EXPECT_NEAR(centre.y, 5000 + 1200 * std::sin(3.1416 / 4), 1);
}

TEST(MergedIds, NewIdsOfMergedElements) {
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx(ui);
  EXPECT_EQ(GetNewIdOfLink(ctx, QStringLiteral("Cac_1")), "Cac_1");  // before any merge
  ctx.merge.oldIds[5] = {QStringLiteral("Cac_1"), QStringLiteral("Cac_2")};
  ctx.merge.newIds[5] = {QStringLiteral("M_Cac_1"), QStringLiteral("M_Cac_2")};
  ctx.merge.oldIds[13] = {QStringLiteral("Tr_1")};
  ctx.merge.newIds[13] = {QStringLiteral("M_Tr_1")};
  ctx.merge.oldIds[10] = {QStringLiteral("Tr_1")};
  ctx.merge.newIds[10] = {QStringLiteral("M_Rs_1")};
  struct Row {
    int kind;
    const char* old;
    const char* fromOld;
  };
  // Ids are compared exactly, and a kind with no lists gives empty.
  const Row rows[] = {{5, "Cac_2", "M_Cac_2"}, {5, "cac_2", ""}, {6, "Cac_2", ""},
                      {13, "Tr_1", "M_Tr_1"}};
  for (const Row& row : rows) {
    EXPECT_EQ(GetNewIdFromOld(ctx, row.kind, QString::fromUtf8(row.old)),
              QString::fromUtf8(row.fromOld));
  }
  EXPECT_EQ(GetNewIdOfLink(ctx, QStringLiteral("Cac_1")), "M_Cac_1");
  // Collectors and basins before translations.
  EXPECT_EQ(GetNewIdOfLink(ctx, QStringLiteral("Tr_1")), "M_Rs_1");
  // An Id found in no kind is returned unchanged.
  EXPECT_EQ(GetNewIdOfLink(ctx, QStringLiteral("Hy_1")), "Hy_1");
}

}  // namespace
}  // namespace ombreval::editing
