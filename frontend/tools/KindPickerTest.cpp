// The kind picker's form and the regeneration of identifiers and labels, without a display.
#include "tools/KindPicker.h"

#include "network/NetworkFixture.h"
#include "platform/grid/TestPrinting.h"

#include <gtest/gtest.h>

namespace ombreval::tools {
namespace {

using canvas::Handle;

// The fixture takes the canvas, the context, the recorded ui and the Add and Tag helpers from the
// test network, so the tools run without a window.
class KindPickerTest : public ::testing::Test, public network::testing::TestNetwork {
 protected:
  // Makes a kind-1 object on the node and then makes it current again, because SetTag writes to
  // the current object only.
  Handle Catchment(Handle node, const std::string& id, const std::string& label) {
    const Handle h = AddOnNode(node, id, "1", "1");
    canvas.SetCurrentObject(h);
    canvas.SetTag("libell", label);
    return h;
  }
  // An empty QString when nothing was shown, so a check never reads the back of an empty list.
  QString LastStatus() { return ui.statusTexts.empty() ? QString() : ui.statusTexts.back(); }
};

// Three catchments with Ids 4, 9 and 12 are renumbered 1, 2 and 3 in the order the search finds
// them, not by their old numbers.
TEST_F(KindPickerTest, IdsOfAKindAreNumberedAfreshInSearchOrder) {
  const Handle node = AddNode("Nod_1", 100, 100);
  const Handle a = Catchment(node, "Bv_4", "Amont");
  const Handle b = Catchment(node, "Bv_9", "");
  const Handle c = Catchment(node, "Bv_12", "  ");
  // Taken before the call so the check at the end proves the whole regeneration is a single undo
  // entry.
  const std::size_t undo = canvas.UndoCount();
  EXPECT_EQ(RegenIdsByIname(ctx, canvas, 1), 3);
  EXPECT_EQ(IdOf(a), "Bv_1");
  EXPECT_EQ(IdOf(b), "Bv_2");
  EXPECT_EQ(IdOf(c), "Bv_3");
  EXPECT_EQ(TagOf(a, "libell"), "Amont");
  EXPECT_EQ(TagOf(b, "libell"), "Bv_2");  // a blank label shows the new identifier
  EXPECT_EQ(TagOf(c, "libell"), "Bv_3");
  // The node is not of kind 1, so its Id is untouched.
  EXPECT_EQ(IdOf(node), "Nod_1");
  EXPECT_EQ(LastStatus(), QStringLiteral("ok, 3 Id régénérés"));
  // For three objects the gauge reads round(100·1/3)=33, round(100·2/3)=67 and 100, between a 0 at
  // the start and a 0 at the end.
  EXPECT_EQ(ui.progressValues, (std::vector<int>{0, 33, 67, 100, 0}));
  EXPECT_EQ(canvas.UndoCount(), undo + 1);
}

// For -99, each of the kinds 1 to 99 is run: two nodes, the link, the kind-21 and the kind-15
// element give 5.
TEST_F(KindPickerTest, AllKindsRenumberThoseWithAPrefixAndCountTheOthers) {
  const Handle n1 = AddNode("Nod_7", 100, 100);
  const Handle n2 = AddNode("Nod_3", 300, 100);
  const Handle link = AddLink(n1, n2, "Cac_8", "5");
  const Handle bvs = AddOnNode(n1, "Bvs_5", "21", "1");
  const Handle cal = AddOnNode(n2, "Cal_2", "15", "1");
  const Handle record = AddObject({0, 0, 10, 10}, {{"iName", "150"}, {"Id", "Pt1"}, {"libell", ""}});
  EXPECT_EQ(RegenIdsByIname(ctx, canvas, -99), 5);
  // Nod_7 and Nod_3 become Nod_1 and Nod_2 in search order.
  EXPECT_EQ(IdOf(n1), "Nod_1");
  EXPECT_EQ(IdOf(n2), "Nod_2");
  EXPECT_EQ(IdOf(link), "Cac_1");
  // Kinds 21 and 15 have no prefix, so they are counted but keep their Ids.
  EXPECT_EQ(IdOf(bvs), "Bvs_5");
  EXPECT_EQ(IdOf(cal), "Cal_2");
  EXPECT_EQ(TagOf(record, "libell"), "");  // data records are not among the kinds 1 to 99
  EXPECT_EQ(LastStatus(), QStringLiteral("ok, 5 Id régénérés"));

  // The calibration records picked alone: no new Id, their blank labels take theirs.
  EXPECT_EQ(RegenIdsByIname(ctx, canvas, 150), 1);
  EXPECT_EQ(IdOf(record), "Pt1");
  EXPECT_EQ(TagOf(record, "libell"), "Pt1");
  EXPECT_EQ(LastStatus(), QStringLiteral("ok, 1 Id régénérés"));
  // A kind without objects adds nothing and leaves the gauge alone.
  ui.clear();
  // The ui was cleared just before, so an empty gauge list shows that this call alone touched
  // nothing.
  EXPECT_EQ(RegenIdsByIname(ctx, canvas, 16), 0);
  EXPECT_TRUE(ui.progressValues.empty());
}

// `Libell` with a capital is the legacy tag; `libell` is the label.
TEST_F(KindPickerTest, LabelsBecomeTheIdsAndTheLegacyLabelGoes) {
  const Handle a = AddNode("Nod_1", 100, 100);
  const Handle b = AddNode("Nod_2", 300, 100);
  canvas.SetCurrentObject(a);
  canvas.SetTag("Libell", "N12");
  canvas.SetTag("libell", "n12");
  canvas.SetCurrentObject(b);
  canvas.SetTag("Libell", "  ");
  canvas.SetTag("libell", "Regard");
  EXPECT_EQ(RegenLibellsByIname(ctx, canvas, 99), 2);
  EXPECT_EQ(TagOf(a, "libell"), "Nod_1");
  // TagOf gives "<no tag>" for a tag the object no longer has.
  EXPECT_EQ(TagOf(a, "Libell"), "<no tag>");
  EXPECT_EQ(TagOf(b, "libell"), "Nod_2");
  EXPECT_EQ(TagOf(b, "Libell"), "  ");  // a blank legacy label stays
  EXPECT_EQ(LastStatus(), QStringLiteral("ok, 2 libellés régénérés"));
}

// The collectors' labels regenerated from their Ids: the overflow standing on their upstream
// node follows each link's new name.
TEST_F(KindPickerTest, RegeneratedLinkLabelsAreFollowedByTheOverflowNamingThem) {
  // The overflow names both links by their old labels C1 and C2 before their labels are
  // regenerated.
  const Handle up = AddNode("Nod_1", 100, 100);
  const Handle down = AddNode("Nod_2", 300, 100);
  const Handle side = AddNode("Nod_3", 100, 300);
  const Handle trunk = AddLink(up, down, "Cac_1", "5");
  const Handle branch = AddLink(up, side, "Cac_2", "5");
  canvas.SetCurrentObject(trunk);
  canvas.SetTag("libell", "C1");
  canvas.SetCurrentObject(branch);
  canvas.SetTag("libell", "C2");
  const Handle overflow = AddOnNode(up, "Dqq_1", "8", "3");
  canvas.SetCurrentObject(overflow);
  canvas.SetTag("IdAval", "C1");
  canvas.SetTag("IdDer_a", "C2");
  // Only the two kind-5 links are counted; the overflow's references follow without adding to the
  // total.
  EXPECT_EQ(RegenLibellsByIname(ctx, canvas, 5), 2);
  EXPECT_EQ(TagOf(overflow, "IdAval"), "Cac_1");
  EXPECT_EQ(TagOf(overflow, "IdDer_a"), "Cac_2");
}

TEST_F(KindPickerTest, PickerOffersThePresentKindsAllAndThePrompt) {
  const Handle node = AddNode("Nod_1", 100, 100);
  AddOnNode(node, "Bvs_1", "21", "1");
  ctx.handOver.id = QStringLiteral("Id. regen");
  // Set to 5 beforehand, so that a refused text can be seen to leave the answer untouched.
  ctx.currentKindCode = 5;
  KindPickerForm form(ctx, canvas);
  form.Load();
  EXPECT_EQ(form.Caption(), QStringLiteral("Id. regen"));
  EXPECT_EQ(form.Entries(),
            (QStringList{QStringLiteral("99 : NOD  (les noeuds)"),
                         QStringLiteral(" 21: BVS  (BV nodale simple)"),
                         QStringLiteral("-99 : Tous les éléments du réseau"),
                         QStringLiteral("?? : rentrez un nombre entier suivi de 2 points")}));
  EXPECT_EQ(form.text, form.Entries().first());

  // Texts refused with the picker open and the answer untouched.
  for (const char* text : {"0:", "0 : rien", "?? : x", "40000:", "abc:", "21"}) {
    form.text = QString::fromLatin1(text);
    EXPECT_FALSE(form.Ok()) << text;
    EXPECT_EQ(ctx.currentKindCode, 5) << text;
  }
  struct Case {
    const char* text;
    int code;
  } cases[] = {{" 21: BVS  (BV nodale simple)", 21}, {"-99 : Tous les éléments du réseau", -99},
               {"150:", 150}};
  for (const Case& c : cases) {
    form.text = QString::fromUtf8(c.text);
    EXPECT_TRUE(form.Ok()) << c.text;
    EXPECT_EQ(ctx.currentKindCode, c.code);
  }
  form.Cancel();
  EXPECT_EQ(ctx.currentKindCode, 0);
  EXPECT_TRUE(ui.recorded.empty());
}

}  // namespace
}  // namespace ombreval::tools
