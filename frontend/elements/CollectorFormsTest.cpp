/*
 * Exercises the collector forms through their models alone, with no window. Each case opens a
 * fixture element with the form its kind code selects, edits grid cells and calls Ok. It then
 * checks the tags written and the boxes the fixture's interface recorded. The cases cover the
 * diameter check, number formatting, the section list with and without sections, and the open
 * channel's rename reminder.
 */
#include "elements/CollectorForms.h"

#include "elements/ElementsFixture.h"

#include <gtest/gtest.h>

namespace ombreval::elements {
namespace {

using testing::ElementsFixture;
using testing::Handle;
using testing::TagList;

class CollectorFormsTest : public ElementsFixture {
 protected:
  // The element's iName tag, read as an integer, selects the form by the kind codes the
  // constructors pass (5, 6, 7). The element is made current before the form is built and loaded.
  std::unique_ptr<PropertyForm> Open(Handle element) {
    canvas.SetCurrentObject(element);
    auto form = MakePropertyForm(ctx, canvas, std::stoi(TagOf(element, "iName")));
    form->Load();
    return form;
  }
};

TEST_F(CollectorFormsTest, DiameterMustNotBeZero) {
  // Zero and an emptied diameter are refused, and 0.01 is taken. Each pass also types an invert of
  // -3.25, showing that the negative lower bound of row 2 is accepted alongside.
  for (const auto& [typed, accepted] :
       {std::pair{"0", false}, std::pair{"", false}, std::pair{"0.01", true}}) {
    // Cleared on each pass so the single box expected belongs to this case.
    ui.recorded.clear();
    auto form = Open(cac);
    form->Grid().SetText(2, 4, QString::fromUtf8(typed));
    form->Grid().SetText(2, 2, QStringLiteral("-3.25"));  // invert below the datum
    EXPECT_EQ(form->Ok(), accepted) << typed;
    if (accepted) {
      EXPECT_EQ(TagOf(cac, "Dn"), "0.01");
      EXPECT_EQ(TagOf(cac, "ZRam"), "-3.25");
      continue;
    }
    ASSERT_EQ(ui.recorded.size(), 1u);
    EXPECT_EQ(ui.recorded[0].text, QStringLiteral("Le diamètre doit être non nul!"));
    EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Erreur de saisie"));
    // A refused Ok writes nothing: the diameter keeps the fixture's 0.8.
    EXPECT_EQ(TagOf(cac, "Dn"), "0.8");
  }
}

// Typed numbers are written normalised: an emptied row 7 gives 0, and 120.50 gives 120.5.
TEST_F(CollectorFormsTest, NumbersAreWrittenAsNumbers) {
  auto form = Open(cac);
  EXPECT_EQ(form->Caption(), QStringLiteral("Collecteur circulaire"));
  EXPECT_EQ(form->Grid().ActiveRow(), 2);
  form->Grid().SetText(2, 7, QString());
  form->Grid().SetText(2, 5, QStringLiteral("120.50"));
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(cac, "HD"), "0");
  EXPECT_EQ(TagOf(cac, "L"), "120.5");
}

TEST_F(CollectorFormsTest, SectionListOffersTheSectionsInCanvasOrder) {
  Section("Ovo");
  Section("Cadre2x1");
  Section("Fosse");
  auto form = Open(caf);
  EXPECT_EQ(form->Caption(), QStringLiteral("Collecteur fermé"));
  EXPECT_EQ(form->Grid().Format(2, 4).items, (QStringList{"Ovo", "Cadre2x1", "Fosse"}));
  EXPECT_EQ(form->Grid().Text(2, 4), QStringLiteral("Ovo"));
  // The section forms select their element on load, and Unload deselects it.
  EXPECT_TRUE(canvas.IsSelected(caf));
  form->ListOpened(2, 4);
  // With sections present, opening the list shows no box.
  EXPECT_TRUE(ui.recorded.empty());
  ASSERT_TRUE(form->Grid().EnterText(2, 4, QStringLiteral("Fosse")));
  ASSERT_TRUE(form->Ok());
  form->Unload();
  EXPECT_EQ(TagOf(caf, "IdSect"), "Fosse");
  EXPECT_FALSE(canvas.IsSelected(caf));
}

TEST_F(CollectorFormsTest, WithoutSectionsTheListSaysWhereToDefineThem) {
  auto form = Open(cao);
  EXPECT_TRUE(form->Grid().Format(2, 4).items.isEmpty());
  form->ListOpened(2, 4);
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].text,
            QStringLiteral("Voir 'Option/Sections de collecteur' pour définir la géométrie de la "
                           "section des collecteurs paramétriques."));
  EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Collecteur ouvert"));
  EXPECT_EQ(ui.recorded[0].icon, ui::MessageIcon::Information);
  ui.recorded.clear();
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(cao, "IdSect"), "Fosse");  // names no section: written back as it is
  EXPECT_TRUE(ui.recorded.empty());
}

TEST_F(CollectorFormsTest, RenamedOpenChannelRemindsOnce) {
  const std::pair<const char*, bool> cases[] = {
      {"cao_1", false}, {"  Cao_1 ", false}, {"Fosse_A", true}};
  for (const auto& [typed, reminded] : cases) {
    canvas.SetCurrentObject(cao);
    // The label is reset on each pass so every case is compared with Cao_1.
    canvas.SetTag("libell", "Cao_1");
    ui.recorded.clear();
    auto form = Open(cao);
    form->Grid().SetText(2, 1, QString::fromUtf8(typed));
    ASSERT_TRUE(form->Ok());
    ASSERT_EQ(ui.recorded.size(), reminded ? 1u : 0u) << typed;
    if (reminded) {
      EXPECT_EQ(ui.recorded[0].text,
                QStringLiteral("Le collecteur ouvert est renommé : les déversoirs et les bassins qui le désignent prennent son nouveau nom."));
      // After the rename, the overflow's branch reads the new label.
      EXPECT_EQ(TagOf(overflow, "IdDer_a"), "Fosse_A");
    }
  }
}

}  // namespace
}  // namespace ombreval::elements
