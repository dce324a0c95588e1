/*
 * Exercises the catchment form on the fixture element bv. Open loads a fresh form, and Pick
 * imitates a user choosing a list item by calling ListOpened, entering the item text and calling
 * ListClosed, in that order. Greyed distinguishes a hidden, locked value cell from an open one.
 * The tests cover the order of the input checks, the rows greyed per model, the round trip of
 * remembered parameters across model switches and which tags survive a cancel.
 */
#include "elements/CatchmentForm.h"

#include "elements/ElementsFixture.h"

#include <gtest/gtest.h>

namespace ombreval::elements {
namespace {

using testing::ElementsFixture;
using testing::Handle;
using testing::TagList;

class CatchmentFormTest : public ElementsFixture {
 protected:
  std::unique_ptr<frmBV> Open() {
    canvas.SetCurrentObject(bv);
    auto form = std::make_unique<frmBV>(ctx, canvas);
    form->Load();
    return form;
  }
  // The user picks an item of a model list: open, pick, close.
  static void Pick(frmBV& form, int row, int item) {
    form.ListOpened(2, row);
    const QStringList& items = row == 6 ? frmBV::RainLossModels() : frmBV::RunoffModels();
    // A failed entry aborts the test, since ListClosed would otherwise act on the old item.
    ASSERT_TRUE(form.Grid().EnterText(2, row, items[item - 1]));
    form.ListClosed(2, row);
  }
  // All three conditions must hold, so the unlocked grey row 11 left by FRuisselDisplay does not
  // count as greyed.
  bool Greyed(frmBV& form, int row) {
    const grid::CellFormat f = form.Grid().Format(2, row);
    return f.locked && f.backColour == kCatchmentGrey && f.textColour == kCatchmentGrey;
  }
};

// Rejected cases must show exactly one information message titled "Erreur de saisie", move the
// cursor to the faulty row and leave bv's tags unchanged; the last case, exactly at 0.00001, must
// be accepted.
TEST_F(CatchmentFormTest, ChecksInOrder) {
  struct Case {
    const char* s;
    const char* l;
    const char* m;
    const char* message;  // nullptr: accepted
    int row;
  };
  // In the first case all three rows are zero but only the area is reported, showing that the
  // checks stop at the first failure.
  const Case cases[] = {
      {"0", "0", "0", "La surface du BV doit être non nulle!", 2},
      {"", "50", "0.005", "La surface du BV doit être non nulle!", 2},
      {"5", "0", "0", "La longueur du BV doit être non nulle!", 3},
      {"5", "50", "0.000005", "La pente du BV doit être non nulle!", 4},
      {"5", "50", "-0.01", "La pente du BV doit être non nulle!", 4},
      {"5", "50", "0.00001", nullptr, 0},
  };
  for (const Case& c : cases) {
    ui.recorded.clear();
    const auto before = TagsOf(bv);
    auto form = Open();
    form->Grid().SetText(2, 2, QString::fromUtf8(c.s));
    form->Grid().SetText(2, 3, QString::fromUtf8(c.l));
    form->Grid().SetText(2, 4, QString::fromUtf8(c.m));
    EXPECT_EQ(form->Ok(), c.message == nullptr) << c.m;
    if (c.message == nullptr) {
      EXPECT_EQ(TagOf(bv, "m"), "0.00001");
      continue;
    }
    ASSERT_EQ(ui.recorded.size(), 1u);
    EXPECT_EQ(ui.recorded[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Erreur de saisie"));
    EXPECT_EQ(ui.recorded[0].icon, ui::MessageIcon::Information);
    EXPECT_EQ(form->Grid().ActiveRow(), c.row);
    EXPECT_EQ(TagsOf(bv), before);
  }
}

// The fixture's tags open on rain-loss model 1 with Fpluie1 at 0.50 and K at 12.
TEST_F(CatchmentFormTest, ModelOneOpensGreyedAndOkEmptiesUnusedParameters) {
  auto form = Open();
  EXPECT_EQ(form->Caption(), QStringLiteral("Bassin Versant"));
  EXPECT_EQ(form->Grid().Text(2, 6), frmBV::RainLossModels()[0]);
  EXPECT_EQ(form->Grid().Text(1, 7), QStringLiteral("Coef de ruissellement ="));
  EXPECT_EQ(form->Grid().Text(2, 7), QStringLiteral("0.50"));
  EXPECT_TRUE(Greyed(*form, 8));
  EXPECT_TRUE(Greyed(*form, 9));
  EXPECT_TRUE(Greyed(*form, 11));
  EXPECT_EQ(form->Grid().ActiveRow(), 2);
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(bv, "Fpluie"), "1. CR constant (Coef. de Ruissellement)");
  EXPECT_EQ(TagOf(bv, "Fruissel"), "1. k (Desbordes) + réservoir linéaire");
  EXPECT_EQ(TagOf(bv, "Fpluie2"), "");
  EXPECT_EQ(TagOf(bv, "Fpluie3"), "");
  EXPECT_EQ(TagOf(bv, "K"), "12");
}

// Each pick first stores the model being left: 0.50 as fp_Cr, then 0.8 and 0.2 as fp_Alpha and
// fp_Beta, then 40 as fp_T. The last pick brings back 0.8 and 0.2 with row 9 blank.
TEST_F(CatchmentFormTest, SwitchingModelsBringsTheirParametersBack) {
  auto form = Open();
  Pick(*form, 6, 2);
  EXPECT_EQ(form->Grid().Text(1, 8), QStringLiteral("Coef de recharge (beta) ="));
  EXPECT_FALSE(Greyed(*form, 8));
  EXPECT_TRUE(Greyed(*form, 9));
  form->Grid().SetText(2, 7, QStringLiteral("0.8"));
  form->Grid().SetText(2, 8, QStringLiteral("0.2"));
  Pick(*form, 6, 3);
  EXPECT_EQ(form->Grid().Text(2, 7), QString());  // never typed for model 3
  EXPECT_FALSE(Greyed(*form, 9));
  form->Grid().SetText(2, 9, QStringLiteral("40"));
  Pick(*form, 6, 2);
  EXPECT_EQ(form->Grid().Text(2, 7), QStringLiteral("0.8"));
  EXPECT_EQ(form->Grid().Text(2, 8), QStringLiteral("0.2"));
  EXPECT_EQ(form->Grid().Text(2, 9), QString());
  EXPECT_EQ(TagOf(bv, "fp_T"), "40");
  EXPECT_EQ(TagOf(bv, "fp_Cr"), "0.50");
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(bv, "Fpluie"), "2. selon Horner");
  EXPECT_EQ(TagOf(bv, "Fpluie1"), "0.8");
  EXPECT_EQ(TagOf(bv, "Fpluie2"), "0.2");
  EXPECT_EQ(TagOf(bv, "Fpluie3"), "");
}

TEST_F(CatchmentFormTest, ModelFourKeepsRowNineEmpty) {
  canvas.SetCurrentObject(bv);
  // Set before Open so that FillRows sees model 4.
  canvas.SetTag("Fpluie", "4. Selon SCS");
  auto form = Open();
  EXPECT_TRUE(Greyed(*form, 9));
  EXPECT_EQ(form->Grid().Text(1, 9), QString());
  EXPECT_EQ(form->Grid().Text(2, 9), QString());
  EXPECT_EQ(form->Grid().Text(2, 8), QStringLiteral("7"));
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(bv, "Fpluie3"), "");
  EXPECT_EQ(TagOf(bv, "Fpluie2"), "7");
}

// Opening shows the current K (12), not a remembered value. The picks store 12 as fr_Tc, then 30
// as fr_K, then 12 again as fr_Tc. After the cancel, K and Fruissel keep their earlier values.
TEST_F(CatchmentFormTest, RunoffTimeFollowsTheModelAndCancelKeepsWhatListsRemembered) {
  canvas.SetCurrentObject(bv);
  canvas.SetTag("Fruissel", "5. Tc (imposé) + hydrogramme unitaire type Socose");
  canvas.SetTag("fr_K", "30");
  auto form = Open();
  EXPECT_EQ(form->Grid().Text(1, 11), QStringLiteral("Temps de concentration Tc(mn) ="));
  EXPECT_EQ(form->Grid().Text(2, 11), QStringLiteral("12"));
  EXPECT_FALSE(Greyed(*form, 11));
  Pick(*form, 10, 4);
  EXPECT_EQ(form->Grid().Text(1, 11), QStringLiteral("Temps de réponse K(mn) ="));
  EXPECT_EQ(form->Grid().Text(2, 11), QStringLiteral("30"));
  Pick(*form, 10, 5);
  EXPECT_EQ(form->Grid().Text(2, 11), QStringLiteral("12"));
  Pick(*form, 10, 2);
  EXPECT_EQ(form->Grid().Text(2, 11), QStringLiteral("12"));  // kept, still editable
  EXPECT_FALSE(form->Grid().Format(2, 11).locked);
  form->Unload();  // Cancel
  EXPECT_EQ(TagOf(bv, "fr_Tc"), "12");
  EXPECT_EQ(TagOf(bv, "K"), "12");
  EXPECT_EQ(TagOf(bv, "Fruissel"), "5. Tc (imposé) + hydrogramme unitaire type Socose");
}

}  // namespace
}  // namespace ombreval::elements
