/*
 * Checks the tag maintenance functions on small networks from NetworkFixture and TestNetwork:
 * label migration by MajLibellObj and Libell2libell, the progress gauge and return counts, the Id
 * listing with its window state, and symbol snapping for catchments, carried elements and links.
 * Cases that must start from untouched tags each get a fresh TestNetwork.
 */
#include "tools/TagMaintenance.h"

#include "network/CoordinateTransform.h"
#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

namespace ombreval::tools {
namespace {

using canvas::Handle;
using canvas::Rect;

class TagMaintenanceTest : public network::testing::NetworkFixture {
 protected:
  // Reads the stored rectangle directly, without changing the current object.
  Rect BoundsOf(Handle h) { return canvas.Find(h)->bounds; }
};

TEST_F(TagMaintenanceTest, LegacyLabelsMoveIntoLibell) {
  struct Case {
    network::testing::TagList tags;
    std::string afterMaj;          // libell after MajLibellObj
    std::string afterLibell2;      // libell after Libell2libell
  };
  // The four cases are: a Libell overriding an existing libell; no Libell, where only MajLibellObj
  // falls back to the Id; a blank Libell that leaves "x"; and padding kept on the move.
  const Case cases[] = {
      {{{"Id", "Nod_12"}, {"libell", "n12"}, {"Libell", "N12"}}, "N12", "N12"},
      {{{"Id", "Nod_7"}, {"libell", ""}}, "Nod_7", ""},
      {{{"Id", "Nod_8"}, {"libell", "x"}, {"Libell", "   "}}, "x", "x"},
      {{{"Id", "Nod_9"}, {"Libell", " N 9 "}}, " N 9 ", " N 9 "},  // moved unchanged
  };
  for (const Case& c : cases) {
    network::testing::TestNetwork a;
    network::testing::TagList tags = c.tags;
    // Kind 99 on every case is the kind Libell2libell is asked for below.
    tags.emplace_back("iName", "99");
    const Handle ha = a.AddObject({0, 0, 10, 10}, tags);
    const Handle other = a.AddObject({50, 50, 60, 60}, {{"Id", "X"}});
    // Another object is made current first, so the check below proves that MajLibellObj restores
    // it.
    a.canvas.SetCurrentObject(other);
    MajLibellObj(a.canvas, ha);
    EXPECT_EQ(a.TagOf(ha, "libell"), c.afterMaj) << a.IdOf(ha);
    EXPECT_EQ(a.canvas.CurrentObject(), other);  // the current object is kept

    // A second network, so that Libell2libell starts from the original tags and not from a's
    // already-migrated ones.
    network::testing::TestNetwork b;
    const Handle hb = b.AddObject({0, 0, 10, 10}, tags);
    EXPECT_EQ(Libell2libell(b.ctx, b.canvas, 99), 1);
    EXPECT_EQ(b.TagOf(hb, "libell"), c.afterLibell2) << b.IdOf(hb);
    // afterMaj "x" marks the blank-Libell case, where the legacy tag must remain.
    if (c.afterMaj != "x") {  // a blank Libell is not moved, so not removed either
      EXPECT_EQ(a.TagOf(ha, "Libell"), "<no tag>");
      EXPECT_EQ(b.TagOf(hb, "Libell"), "<no tag>");
    }
  }
}

TEST_F(TagMaintenanceTest, Libell2libellOfAKindWithoutObjectsIsZero) {
  AddNode("Nod_1", 0, 0);
  // Kind 5 has no objects, so the count is 0 and no progress value is recorded.
  EXPECT_EQ(Libell2libell(ctx, canvas, 5), 0);
  EXPECT_TRUE(ui.progressValues.empty());
  for (int i = 2; i <= 4; ++i) AddNode("Nod_" + std::to_string(i), i * 200, 0);
  // Nod_1 plus Nod_2 to Nod_4 make four objects of kind 99.
  EXPECT_EQ(Libell2libell(ctx, canvas, 99), 4);
  // Zero, then one rounded percentage per object, then zero again.
  EXPECT_EQ(ui.progressValues, (std::vector<int>{0, 25, 50, 75, 100, 0}));
}

TEST_F(TagMaintenanceTest, ListObjIdsListsEveryObjectInDrawingOrder) {
  ctx.networkFile = QStringLiteral("/data/Tilleuls.mtf");
  AddNode("Nod_1", 0, 0);
  // The padded Id must appear trimmed in the listing.
  AddObject({0, 0, 5, 5}, {{"Id", " ParamReseau "}, {"iGroup", "-1"}});
  // A text object has no Id, so it gives the empty QString line but is still counted.
  canvas.AddText({10, 10, 50, 30}, "légende");  // a label: no Id
  AddObject({0, 0, 5, 5}, {{"Id", "Scn1"}, {"iName", "111"}});

  EXPECT_EQ(ListObjIds(ctx, canvas), 4);
  const ui::MessageWindow& window = ui.messageWindow(ui::MessageWindowKind::Message);
  EXPECT_EQ(window.Caption(), QStringLiteral("fichier /data/Tilleuls.mtf"));
  EXPECT_EQ(window.Lines().mid(0, 4),
            (QStringList{QStringLiteral("Nod_1"), QStringLiteral("ParamReseau"), QString(),
                         QStringLiteral("Scn1")}));
  // After the four Id lines, the window ends with its end marker.
  EXPECT_EQ(window.Lines().back(), ui::kEndLine);
  EXPECT_TRUE(window.Ended());
  EXPECT_FALSE(window.Closed());  // the listing stays until the user closes it
}

TEST_F(TagMaintenanceTest, CatchmentsAndRainGaugesFollowTheirRealCoordinates) {
  struct Case {
    const char* kind;
    std::int32_t realOffsetX;  // drawing units between Xlog and the drawing point of Xus
    std::int32_t expectedMove;
  };
  for (const Case& c : {Case{"1", 0, 0}, Case{"1", 100, 100}, Case{"12", -250, -250}}) {
    network::testing::TestNetwork n;
    const auto& terms = n.ctx.calibration;
    // Both real coordinates are derived from the drawing point (1000 + offset, 2000), so only x
    // differs from Xlog, Ylog and the expected move equals the offset.
    const double xus = network::XlogToXus(terms, 1000 + c.realOffsetX, 2000);
    const double yus = network::YlogToYus(terms, 1000 + c.realOffsetX, 2000);
    const Handle element = n.AddObject({950, 1950, 1050, 2050},
                                       {{"Id", "Bv_1"}, {"iName", c.kind}, {"iGroup", "1"},
                                        {"sNodAm", ""}, {"Xlog", "1000"}, {"Ylog", "2000"},
                                        {"Xus", std::to_string(xus)},
                                        {"Yus", std::to_string(yus)}});
    SnapSymbolToNod(n.ctx, n.canvas, element);
    EXPECT_EQ(n.canvas.Find(element)->bounds,
              (Rect{950 + c.expectedMove, 1950, 1050 + c.expectedMove, 2050}))
        << c.kind << " " << c.realOffsetX;
    EXPECT_EQ(n.TagOf(element, "Xlog"), "1000");  // not rewritten
    EXPECT_EQ(n.canvas.CurrentObject(), element);
  }
}

TEST_F(TagMaintenanceTest, ElementsGoOntoTheirNodeAndLinksKeepTheirCourse) {
  const Handle carrier = AddNode("Nod_4", 0, 0);
  const Handle other = AddNode("Nod_5", 2000, 0);
  const Handle link = AddLink(carrier, other, "Cac_1", "5");
  const Handle injection = AddObject({400, 400, 480, 480}, {{"Id", "Hy_1"}, {"iName", "4"},
                                                           {"iGroup", "1"},
                                                           {"sNodAm", "Nod_4"}});
  // A lower-case `sNodAm` with a trailing space is never read for group 3. The expectation below
  // shows the overflow still lands on Nod_5 through its carrying node.
  const Handle overflow = AddObject({700, 700, 780, 780}, {{"Id", "Dqq_1"}, {"iName", "8"},
                                                          {"iGroup", "3"},
                                                          {"sNodAm", "nod_5 "}});
  const Handle blank = AddObject({900, 900, 980, 980}, {{"Id", "Hy_2"}, {"iName", "4"},
                                                       {"iGroup", "1"}, {"sNodAm", "  "}});
  // An object whose Id is blank must not be taken for the node of a blank sNodAm.
  AddObject({-5000, -5000, -4000, -4000}, {{"Id", "  "}, {"iGroup", "-1"}});
  const Rect linkBefore = BoundsOf(link);

  // The link is included to prove that it is skipped.
  for (Handle h : {injection, overflow, blank, link}) SnapSymbolToNod(ctx, canvas, h);
  // A pseudo handle must do nothing and must not fail.
  SnapSymbolToNod(ctx, canvas, canvas::kNoObject);

  EXPECT_EQ(BoundsOf(injection), BoundsOf(carrier));
  EXPECT_EQ(BoundsOf(overflow), BoundsOf(other));  // group 3: its carrying node
  // A blank `sNodAm` with no carrying node found leaves the rectangle unchanged.
  EXPECT_EQ(BoundsOf(blank), (Rect{900, 900, 980, 980}));
  EXPECT_EQ(BoundsOf(link), linkBefore);
  // The link's end still refers to the carrier, so its course is intact.
  EXPECT_EQ(canvas.Find(link)->ends[0], carrier);
}

}  // namespace
}  // namespace ombreval::tools
