// Groups and stacking of the canvas: a group is selected and moved as one while its members stay
// objects of their own; bringing to the front and sending to the back change what is drawn on
// top, and both are undone like any edit.
#include <gtest/gtest.h>

#include <vector>

#include "canvas/canvas.h"

namespace ombreval::canvas {
namespace {

class CanvasGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    a = canvas.AddPrimitive(ObjectType::Ellipse, {0, 0, 100, 100});
    canvas.SetTag("Id", "Nod_1");
    b = canvas.AddPrimitive(ObjectType::Ellipse, {1000, 0, 1100, 100});
    canvas.SetTag("Id", "Nod_2");
    ab = canvas.AddConnector(a, b);
    legend = canvas.AddText({0, 200, 400, 300}, "Bassin");
    canvas.SetTag("Id", "Nod_1");  // same tag value as node a: both found
    other = canvas.AddPrimitive(ObjectType::Rectangle, {5000, 5000, 5100, 5100});
  }
  void Select(std::vector<Handle> handles) {
    canvas.SelectNone();
    for (Handle h : handles) {
      canvas.SetCurrentObject(h);
      canvas.SetSelected(true);
    }
    canvas.SetCurrentObject(kSelection);
  }
  std::vector<Handle> Selection() {
    std::vector<Handle> out;
    for (Handle h = canvas.FirstSelected(); h != 0; h = canvas.NextSelected()) out.push_back(h);
    return out;
  }
  Canvas canvas;
  Handle a = 0, b = 0, ab = 0, legend = 0, other = 0;
};

TEST_F(CanvasGroups, AGroupIsSelectedAndMovedAsOneAndItsMembersStillFound) {
  Select({a});
  EXPECT_EQ(canvas.GroupSelection(), kNoObject);  // one object: no group
  EXPECT_EQ(canvas.Find(a)->group, kNoObject);
  EXPECT_EQ(canvas.UndoCount(), 0u);

  Select({legend, a});
  canvas.BeginEdit("Groupe");
  EXPECT_EQ(canvas.GroupSelection(), a);  // numbered after its first member
  canvas.CommitEdit();
  EXPECT_EQ(canvas.GroupMembers(legend), (std::vector<Handle>{a, legend}));
  EXPECT_EQ(canvas.GroupMembers(b), (std::vector<Handle>{b}));

  // A rubber band that meets the legend alone takes node a with it.
  canvas.SelectInRect({300, 250, 350, 260});
  EXPECT_EQ(Selection(), (std::vector<Handle>{a, legend}));
  // Moving one member moves the group; the link follows node a.
  canvas.SetCurrentObject(legend);
  {
    Transaction edit(canvas, "Déplacer");
    canvas.MoveBy(10, 20);
    edit.Commit();
  }
  EXPECT_EQ(canvas.Find(a)->bounds, (Rect{10, 20, 110, 120}));
  EXPECT_EQ(canvas.Find(legend)->bounds, (Rect{10, 220, 410, 320}));
  EXPECT_EQ(canvas.Find(ab)->bounds, (Rect{60, 50, 1050, 70}));
  EXPECT_EQ(canvas.Find(b)->bounds, (Rect{1000, 0, 1100, 100}));
  // Every search still finds the members.
  EXPECT_EQ(canvas.FindAllByTag("Id", "Nod_1"), (std::vector<Handle>{a, legend}));
  EXPECT_EQ(canvas.FindFirstByTag("Id", "nod_1", {true}), a);
  EXPECT_EQ(canvas.FindNextByTag(), legend);

  // A group joined by another object takes it in; ungrouping one member releases them all.
  Select({b, legend});
  {
    Transaction edit(canvas, "Groupe");
    EXPECT_EQ(canvas.GroupSelection(), a);
    edit.Commit();
  }
  EXPECT_EQ(canvas.GroupMembers(b), (std::vector<Handle>{a, b, legend}));
  canvas.SetCurrentObject(b);
  {
    Transaction edit(canvas, "Dissocier");
    EXPECT_EQ(canvas.Ungroup(), 3u);
    edit.Commit();
  }
  for (Handle h : {a, b, legend}) EXPECT_EQ(canvas.Find(h)->group, kNoObject);
  canvas.SetCurrentObject(kSelection);
  EXPECT_EQ(canvas.Ungroup(), 0u);

  // Undo takes the grouping back like any edit.
  Select({a, other});
  {
    Transaction edit(canvas, "Groupe");
    canvas.GroupSelection();
    edit.Commit();
  }
  EXPECT_EQ(canvas.Find(other)->group, a);
  ASSERT_TRUE(canvas.Undo());
  EXPECT_EQ(canvas.Find(other)->group, kNoObject);
  EXPECT_EQ(canvas.Find(a)->group, kNoObject);
}

TEST_F(CanvasGroups, FrontAndBackChangeWhatIsOnTopAndKeepTheirOwnOrder) {
  const Handle lower = canvas.AddPrimitive(ObjectType::Rectangle, {0, 0, 100, 100});  // over a
  const Handle upper = canvas.AddPrimitive(ObjectType::Rectangle, {50, 50, 150, 150});
  auto top = [&](Point p) { return canvas.HitTest(p, 0); };
  EXPECT_EQ(top({60, 60}), upper);

  Select({a});
  canvas.BringToFront();
  EXPECT_EQ(top({60, 60}), a);
  EXPECT_EQ(top({120, 120}), upper);
  // Two objects sent to the back keep their order between them, under every other.
  Select({upper, lower});
  canvas.SendToBack();
  EXPECT_EQ(top({60, 60}), a);
  EXPECT_TRUE(DrawnBefore(lower, *canvas.Find(lower), upper, *canvas.Find(upper)));
  EXPECT_TRUE(DrawnBefore(upper, *canvas.Find(upper), other, *canvas.Find(other)));
  // A group goes to the front whole.
  Select({lower, legend});
  canvas.GroupSelection();
  canvas.SetCurrentObject(legend);
  {
    Transaction edit(canvas, "Dessus");
    canvas.BringToFront();
    edit.Commit();
  }
  EXPECT_EQ(top({60, 60}), lower);
  EXPECT_TRUE(DrawnBefore(a, *canvas.Find(a), legend, *canvas.Find(legend)));
  ASSERT_TRUE(canvas.Undo());
  EXPECT_EQ(top({60, 60}), a);
  // With no current object the commands are refused.
  canvas.SetCurrentObject(kNoObject);
  EXPECT_THROW(canvas.BringToFront(), CanvasError);
}

}  // namespace
}  // namespace ombreval::canvas
