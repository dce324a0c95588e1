/*
 * Tests the action-radius window under a calibration where logical (0, 0) is real (1000, 5000).
 * Logical x grows with real x, logical y runs against real y, and one unit is one metre. Circle
 * draws an ellipse, tags it through SetRayonTags and makes it current, as the window expects
 * before Load. The three tests cover showing, rescaling and moving the circle; the decimals each
 * row accepts; and the refusal of a zero radius, the replacement of an older circle and the
 * removal.
 */
#include "rain/ActionRadius.h"

#include "network/CoordinateTransform.h"
#include "network/ElementFactory.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

class ActionRadiusTest : public ::testing::Test {
 protected:
  ActionRadiusTest() {
    // The first list holds the real points and the second their logical points: a logical step of
    // +1000 in x is +1000 m, and in y it is -1000 m.
    network::CalageFromPts(ctx.calibration, {{{1000, 5000}, {2000, 5000}, {1000, 4000}}},
                           {{{0, 0}, {1000, 0}, {0, 1000}}});
  }
  canvas::Handle Circle(canvas::Rect r) {
    canvas.SetCurrentObject(canvas::kTemplate);
    const canvas::Handle h = canvas.AddPrimitive(canvas::ObjectType::Ellipse, r);
    network::SetRayonTags(ctx.calibration, canvas, h);
    canvas.SetCurrentObject(h);
    return h;
  }
  // Bounds and Tag read the current object, so each helper selects the object first.
  canvas::Rect BoundsOf(canvas::Handle h) {
    canvas.SetCurrentObject(h);
    return canvas.Bounds();
  }
  std::string Tag(canvas::Handle h, const char* key) {
    canvas.SetCurrentObject(h);
    return canvas.Tag(key);
  }
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  canvas::Canvas canvas;
};

TEST_F(ActionRadiusTest, RadiusThenCentreRescaleAndMoveTheCircle) {
  const canvas::Handle h = Circle({100, 100, 300, 300});
  frmPluRayon form(ctx, canvas);
  form.Load();
  // The distance from centre (200, 200) to corner (300, 300) is 141.42, shown to the decimetre.
  // The centre becomes real 1200 and 4800.
  EXPECT_EQ(form.Grid().Text(2, 1), QStringLiteral("141.4"));
  EXPECT_EQ(form.Grid().Text(2, 2), QStringLiteral("1200"));
  EXPECT_EQ(form.Grid().Text(2, 3), QStringLiteral("4800"));
  // Untouched cells give back the loaded values, so the rounded 141.4 does not rescale the circle.
  EXPECT_TRUE(form.Ok());  // the values shown, rounded: nothing changes
  EXPECT_EQ(BoundsOf(h), (canvas::Rect{100, 100, 300, 300}));
  form.Grid().SetText(2, 1, QStringLiteral("120"));
  ASSERT_TRUE(form.Ok());
  // The scale is 120/141.42 ≈ 0.8485, so each half side of 100 becomes 84.85 around 200, giving
  // 115..285.
  EXPECT_EQ(BoundsOf(h), (canvas::Rect{115, 115, 285, 285}));
  EXPECT_EQ(Tag(h, "Rayon"), "120");
  form.Grid().SetText(2, 2, QStringLiteral("1250"));
  form.Grid().SetText(2, 3, QStringLiteral("4750"));
  ASSERT_TRUE(form.Ok());
  // The real centre 1250, 4750 is logical (250, 250). The circle is shifted by 50 and keeps its
  // size.
  EXPECT_EQ(BoundsOf(h), (canvas::Rect{165, 165, 335, 335}));
  EXPECT_EQ(Tag(h, "Xlog"), "250");
  EXPECT_EQ(Tag(h, "Xus"), "1250");
  EXPECT_TRUE(ui.recorded.empty());
}

// The storm file keeps the centre in whole metres and the radius to the decimetre: the window
// takes no more decimals than that, and keeps its values.
TEST_F(ActionRadiusTest, TheWindowTakesTheDecimalsTheStormFileKeeps) {
  Circle({100, 100, 300, 300});
  frmPluRayon form(ctx, canvas);
  form.Load();
  const struct {
    int row;
    const char* typed;
    bool taken;
  } cases[] = {{1, "1500.55", false}, {1, "1500.5", true}, {2, "1400.25", false},
               {2, "1400", true},     {3, "2250.8", false},  {3, "2251", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString before = form.Grid().Text(2, c.row);
    EXPECT_EQ(form.Grid().EnterText(2, c.row, QString::fromLatin1(c.typed)), c.taken);
    EXPECT_EQ(form.Grid().Text(2, c.row), c.taken ? QString::fromLatin1(c.typed) : before);
  }
  ASSERT_TRUE(form.Ok());
  // The accepted values are stored as typed.
  EXPECT_EQ(Tag(canvas.CurrentObject(), "Rayon"), "1500.5");
  EXPECT_EQ(Tag(canvas.CurrentObject(), "Xus"), "1400");
  EXPECT_EQ(Tag(canvas.CurrentObject(), "Yus"), "2251");
}

TEST_F(ActionRadiusTest, ZeroRadiusIsRefusedAndANewCircleReplacesTheOld) {
  const canvas::Handle old = Circle({0, 0, 50, 50});
  const canvas::Handle h = Circle({100, 100, 300, 300});
  frmPluRayon form(ctx, canvas);
  form.Load();
  // Load deleted the older kind-17 circle.
  EXPECT_FALSE(canvas.Exists(old));
  form.Grid().SetText(2, 1, QStringLiteral("0"));
  // The zero radius is refused with one box, and the circle keeps its bounds.
  EXPECT_FALSE(form.Ok());
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].text, QStringLiteral("Le rayon d'action doit être non nul!"));
  EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Erreur de saisie"));
  EXPECT_EQ(BoundsOf(h), (canvas::Rect{100, 100, 300, 300}));
  form.Enlever();
  EXPECT_FALSE(canvas.Exists(h));
}

}  // namespace
}  // namespace ombreval::rain
