// The downstream link references of overflows and basins rewritten from labels to Ids and back.
#include "tools/LinkReferences.h"

#include "core/editing/EditingFixture.h"

#include <gtest/gtest.h>

namespace ombreval::tools {
namespace {

using canvas::Handle;
using editing::testing::EditingFixture;

// The editing fixture supplies the canvas, its view, the context and the recorded ui.
class LinkReferences : public EditingFixture {};

TEST_F(LinkReferences, ReferencesGoFromLabelsToIdsAndBack) {
  const Handle a = AddNode("Nod_1", 1000, 1000);
  const Handle b = AddNode("Nod_2", 2000, 1000);
  const Handle c = AddNode("Nod_3", 3000, 1000);
  AddLink(a, b, "Cac_12", "5");
  // AddLink leaves the new link current, so this sets that link's label.
  canvas.SetTag("libell", "C5");
  AddLink(b, c, "Cac_13", "5");
  // Labels are compared trimmed and without regard to case, so both links match "c5"; Cac_12 is
  // found first.
  canvas.SetTag("libell", " c5 ");  // the same label again: the first link found wins
  AddLink(b, c, "Caf_2", "6");
  canvas.SetTag("libell", "F2");
  const Handle unlabelled = AddLink(a, c, "Cao_1", "7");
  canvas.SetTag("libell", "");
  const Handle overflow = AddOnNode(b, "Dqq_1", "8", "3");
  for (const auto& [k, v] : network::testing::TagList{
           {"IdAval", "c5"}, {"IdDer_a", "f2 "}, {"IdDer_b", "C9"}, {"IdDer_c", ""}}) {
    canvas.SetTag(k, v);
  }
  const Handle basin = AddOnNode(c, "Rs_1", "10", "3");
  for (const auto& [k, v] : network::testing::TagList{
           {"IdAval", "F2"}, {"IdSurv", "C5"}, {"IdDer_a", "C5"}}) {
    canvas.SetTag(k, v);
  }
  // A kind-4 element in group 1 lies outside group 3 and is not walked.
  AddOnNode(a, "Hy_1", "4", "1");
  (void)unlabelled;

  // The overflow and the basin give 2.
  EXPECT_EQ(WriteLinkIdInGroup3(ctx, view, 3), 2);
  EXPECT_EQ(ui.statusTexts.back(), QStringLiteral("2 obj ont été traités"));
  EXPECT_EQ(TagOf(overflow, "IdAval"), "Cac_12");
  EXPECT_EQ(TagOf(overflow, "IdDer_a"), "Caf_2");
  EXPECT_EQ(TagOf(overflow, "IdDer_b"), "C9");  // names no link: kept
  EXPECT_EQ(TagOf(overflow, "IdDer_c"), "");  // empty: matches no unlabelled link
  EXPECT_EQ(TagOf(basin, "IdAval"), "Caf_2");
  EXPECT_EQ(TagOf(basin, "IdSurv"), "Cac_12");
  EXPECT_EQ(TagOf(basin, "IdDer_a"), "C5");  // not a reference of a basin
  EXPECT_EQ(ui.progressValues.back(), 0);
  // The redrawing is switched on again when the walk ends.
  EXPECT_TRUE(view.Settings().redraw);

  // The reverse walk writes the labels of Cac_12 and Caf_2: "C5" and "F2".
  EXPECT_EQ(WriteLinkLibInGroup3(ctx, view, 3), 2);
  EXPECT_EQ(TagOf(overflow, "IdAval"), "C5");
  EXPECT_EQ(TagOf(overflow, "IdDer_a"), "F2");
  EXPECT_EQ(TagOf(basin, "IdSurv"), "C5");

  // One undo entry each.
  ASSERT_TRUE(canvas.Undo());
  // The undo removes only the second walk, so the Ids are back.
  EXPECT_EQ(TagOf(overflow, "IdAval"), "Cac_12");
}

TEST_F(LinkReferences, GroupWithoutOverflowsCountsNothing) {
  const Handle a = AddNode("Nod_1", 1000, 1000);
  AddOnNode(a, "Hy_1", "4", "1");
  // Group 3 holds no overflow or basin, and in group 1 neither the node nor Hy_1 has reference
  // tags, so both calls give 0.
  EXPECT_EQ(WriteLinkIdInGroup3(ctx, view, 3), 0);
  EXPECT_EQ(ui.statusTexts.back(), QStringLiteral("0 obj ont été traités"));
  EXPECT_EQ(WriteLinkLibInGroup3(ctx, view, 1), 0);
}

}  // namespace
}  // namespace ombreval::tools
