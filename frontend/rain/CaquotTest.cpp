/*
 * Tests the Caquot editor on a network fixture. Set adds a kind-102 Montana set with the given Id
 * and coefficient a, and EmptyRecord adds an object with no tags as the storm's record. The tests
 * check that a save without a set writes nothing, and that the third set, once picked, is written
 * in the expected tag order and shown again by a new window.
 */
#include "rain/Caquot.h"

#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

using network::testing::TagList;

class CaquotTest : public network::testing::NetworkFixture {
 protected:
  void Set(const std::string& id, const std::string& a) {
    AddObject({0, 0, 10, 10}, {{"iName", "102"}, {"Id", id}, {"Design", "Lyon " + id},
                               {"Pret", "10"}, {"Ca", a}, {"Cb", "0.6"}});
  }
  canvas::Handle EmptyRecord() { return AddObject({0, 0, 10, 10}, {}); }
};

TEST_F(CaquotTest, SavingWithoutASetIsRefusedAndWritesNothing) {
  const canvas::Handle h = EmptyRecord();
  ctx.currentElement = h;
  ctx.handOver.id = QStringLiteral("CAQ_1");
  frmCaq_Plus form(ctx, canvas);
  form.Load();
  EXPECT_FALSE(form.Save());
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].text,
            QStringLiteral("Donnée non renseignée dans la colonne 'Identif. de Montana'\r à la "
                           "ligne 1"));
  EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Edition de la pluie Caquot"));
  // The refused save left the record without a single tag.
  EXPECT_TRUE(TagsOf(h).empty());
}

TEST_F(CaquotTest, TheThirdSetPickedAndSavedWritesTheRecordInOrder) {
  Set("M1", "5");
  Set("M2", "6");
  Set("M3", "7.25");
  const canvas::Handle h = EmptyRecord();
  ctx.currentElement = h;
  ctx.handOver.id = QStringLiteral("CAQ_1");
  frmCaq_Plus form(ctx, canvas);
  form.Load();
  EXPECT_EQ(form.SetCount(), 3);
  // PickRow does nothing while the list is hidden.
  form.PickRow(3);  // the list is not shown: nothing picked
  EXPECT_TRUE(form.SSMontana().Text(1, 1).isEmpty());
  form.ShowPicker();
  const int listHeight = form.FittedHeight(0, 1.65);
  // The header row keeps the list shown.
  form.PickRow(0);  // the header row
  EXPECT_TRUE(form.PickerShown());
  form.PickRow(3);
  EXPECT_FALSE(form.PickerShown());
  // Once the pick hides the list, the height is the one-row grid's, lower than that of the
  // three-set list.
  EXPECT_LT(form.FittedHeight(0, 1.65), listHeight);
  EXPECT_EQ(ui.statusTexts.back(), QStringLiteral("M3"));
  ASSERT_TRUE(form.Save());
  EXPECT_EQ(TagsOf(h), (TagList{{"iGroup", "-1"}, {"iName", "104"}, {"Id", "CAQ_1"},
                                {"IdMonta", "M3"}, {"Design", "Lyon M3"}, {"Pret", "10"},
                                {"Ca", "7.25"}, {"Cb", "0.6"}}));

  // A new window reads the saved record back into row 1.
  frmCaq_Plus again(ctx, canvas);
  again.Load();
  EXPECT_EQ(again.SSMontana().Text(4, 1), QStringLiteral("7.25"));
}

}  // namespace
}  // namespace ombreval::rain
