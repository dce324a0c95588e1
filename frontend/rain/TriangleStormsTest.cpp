/*
 * Tests the two triangle storm editors on the fixture's canvas. Montana sets are added as kind-102
 * objects with a fixed return period, and a record is opened by setting currentElement and
 * handOver.id, the two values Save writes through. The cases check the order in which empty cells
 * are reported, picking a set into an episode's row, trimmed and untrimmed saving, and how the
 * layout stacks the grids and grows while the list is shown.
 */
#include "rain/TriangleStorms.h"

#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

using network::testing::TagList;

class TriangleStormsTest : public network::testing::NetworkFixture {
 protected:
  void Set(const std::string& id, const std::string& design, const std::string& a,
           const std::string& b) {
    // The return period is always "10", which is why each saved Pret tag reads "10".
    AddObject({0, 0, 10, 10}, {{"iName", "102"}, {"Id", id}, {"Design", design},
                               {"Pret", "10"}, {"Ca", a}, {"Cb", b}});
  }
  // The record handed over by the list, named `id`.
  canvas::Handle Open(const std::string& id, const TagList& tags = {}) {
    // The record starts with only the given tags, so after a refused save TagsOf(h) is still
    // empty.
    const canvas::Handle h = AddObject({0, 0, 10, 10}, tags);
    ctx.currentElement = h;
    ctx.handOver.id = QString::fromStdString(id);
    return h;
  }
  static void Fill(grid::GridModel& row, const QStringList& cells) {
    for (int c = 1; c <= cells.size(); ++c) row.SetText(c, 1, cells[c - 1]);
  }
};

TEST_F(TriangleStormsTest, AnEmptyCellIsReportedInTheWindowsOrderAndNothingIsWritten) {
  struct Case {
    int kind;
    int durationRow;  // the duration left empty, 0: none
    int emptyEpisode;  // the Montana row without identifier, 0: none
    QString text;
  };
  // The message ends with the row number, which each case appends.
  const QString durations = QStringLiteral("Donnée non renseignée dans la colonne 'Valeur'\r à la ligne ");
  const QString montana =
      QStringLiteral("Donnée non renseignée dans la colonne 'Identif. de Montana'\r à la ligne 1");
  const Case cases[] = {
      {105, 2, 0, durations + "2"},
      {105, 1, 1, durations + "1"},  // the durations come first
      {105, 0, 1, montana},
      {106, 3, 0, durations + "3"},
      {106, 0, 1, montana},
      {106, 0, 2, montana},  // the intense row alone, all else complete
  };
  for (const Case& c : cases) {
    canvas.Clear();
    ui.clear();
    const canvas::Handle h = Open("S1");
    std::unique_ptr<TriangleStormEditor> form;
    if (c.kind == 105)
      form = std::make_unique<frmPst_Plus>(ctx, canvas);
    else
      form = std::make_unique<frmPdt_Plus>(ctx, canvas);
    form->Load();
    for (int r = 1; r <= form->SSTriangle().MaxRows(); ++r)
      if (r != c.durationRow) form->SSTriangle().SetText(2, r, QStringLiteral("60"));
    for (int e = 1; e <= form->MontanaRowCount(); ++e)
      if (e != c.emptyEpisode) form->MontanaRow(e).SetText(1, 1, QStringLiteral("M1"));
    EXPECT_FALSE(form->Save());
    ASSERT_EQ(ui.recorded.size(), 1u) << c.kind << " " << c.durationRow << " " << c.emptyEpisode;
    EXPECT_EQ(ui.recorded[0].text, c.text);
    EXPECT_EQ(ui.recorded[0].title, form->Caption());
    // A refused save leaves the record without a single tag.
    EXPECT_TRUE(TagsOf(h).empty());
  }
  EXPECT_EQ(frmPst_Plus(ctx, canvas).Caption(),
            QStringLiteral("Edition de la pluie  simple triangle"));
}

TEST_F(TriangleStormsTest, TheSimpleTriangleSavesThePickedSetTrimmedAndItsNumbers) {
  Set("Mont1", "Paris", "5", "0.6");
  Set("Mont2", "Lyon", "6.1", "-0.55");
  const canvas::Handle h = Open("PST_1");
  frmPst_Plus form(ctx, canvas);
  form.Load();
  EXPECT_EQ(form.SetCount(), 2);
  // Before any button the episode is 0, so a click on the list copies nothing.
  form.PickRow(2);  // before the button: nothing chosen
  EXPECT_TRUE(form.MontanaRow(1).Text(1, 1).isEmpty());
  form.ShowPicker(1);
  EXPECT_TRUE(form.PickerShown());
  // Row 0 is the heading: it is ignored and the list stays shown.
  form.PickRow(0);  // the header row
  EXPECT_TRUE(form.PickerShown());
  form.PickRow(2);
  EXPECT_FALSE(form.PickerShown());
  EXPECT_EQ(ui.statusTexts.back(), QStringLiteral("Mont2"));
  // "12,5" is accepted with a comma and saved as "12.5".
  form.SSTriangle().SetText(2, 1, QStringLiteral("12,5"));  // the comma as decimal point
  form.SSTriangle().SetText(2, 2, QStringLiteral("4"));
  // Typed after the pick; the simple triangle trims it, so "Lyon" is saved.
  form.MontanaRow(1).SetText(2, 1, QStringLiteral(" Lyon "));
  ASSERT_TRUE(form.Save());
  EXPECT_EQ(TagsOf(h), (TagList{{"iGroup", "-1"}, {"iName", "105"}, {"Id", "PST_1"},
                                {"Duree", "12.5"}, {"Timax", "4"}, {"IdMonta", "Mont2"},
                                {"Design", "Lyon"}, {"Pret", "10"}, {"Ca", "6.1"},
                                {"Cb", "-0.55"}}));

  frmPst_Plus again(ctx, canvas);
  // A second editor on the same record reads the saved tags back.
  again.Load();
  EXPECT_EQ(again.SSTriangle().Text(2, 1), QStringLiteral("12.5"));
  EXPECT_EQ(again.MontanaRow(1).Text(5, 1), QStringLiteral("-0.55"));
  // Escape in the list keeps the row as it was and shows its identifier.
  again.ShowPicker(1);
  again.Escape();
  EXPECT_FALSE(again.PickerShown());
  EXPECT_EQ(again.MontanaRow(1).Text(1, 1), QStringLiteral("Mont2"));
  EXPECT_EQ(ui.statusTexts.back(), QStringLiteral("Mont2"));
  EXPECT_EQ(again.MontanaRow(1).CellTip(6, 1), kMontanaButtonTip);
}

TEST_F(TriangleStormsTest, TheDoubleTriangleFillsTheRowOfTheEpisodeAndKeepsItsTextsAsTheyStand) {
  Set("M1", "Paris", "5", "0.6");
  Set("M2", "Lyon", "6.1", "-0.55");
  const canvas::Handle h = Open("PDT_1");
  frmPdt_Plus form(ctx, canvas);
  form.Load();
  ASSERT_EQ(form.MontanaRowCount(), 2);
  // A click on the list before any button copies nothing and brings the three grids back.
  form.PickRow(1);
  EXPECT_EQ(form.Episode(), 0);
  EXPECT_FALSE(form.PickerShown());
  EXPECT_TRUE(form.MontanaRow(1).Text(1, 1).isEmpty());
  EXPECT_TRUE(form.MontanaRow(2).Text(1, 1).isEmpty());
  EXPECT_TRUE(ui.statusTexts.empty());

  form.ShowPicker(1);
  form.PickRow(1);
  form.ShowPicker(2);
  // After the button of row 2 and before any choice, episode 2 is the one that takes the focus.
  EXPECT_EQ(form.FocusEpisode(), 2);
  form.PickRow(2);
  EXPECT_EQ(form.MontanaRow(1).Text(1, 1), QStringLiteral("M1"));  // the total row stays
  EXPECT_EQ(form.MontanaRow(2).Text(1, 1), QStringLiteral("M2"));
  form.ShowPicker(1);
  form.Escape();  // no choice: the total row as it was
  EXPECT_EQ(form.MontanaRow(1).Text(4, 1), QStringLiteral("5"));
  // One status per ShowMontanaRow: the pick into row 1, the pick into row 2, then Escape on row 1.
  EXPECT_EQ(ui.statusTexts, (std::vector<QString>{"M1", "M2", "M1"}));

  // The double triangle keeps spaces, so " M1 " is saved as it stands; the durations are 30, 60
  // and 90.
  form.MontanaRow(1).SetText(1, 1, QStringLiteral(" M1 "));
  for (int r = 1; r <= 3; ++r) form.SSTriangle().SetText(2, r, QString::number(r * 30));
  ASSERT_TRUE(form.Save());
  EXPECT_EQ(TagsOf(h),
            (TagList{{"iGroup", "-1"}, {"iName", "106"}, {"Id", "PDT_1"}, {"DureeTot", "30"},
                     {"DureeInt", "60"}, {"Timax", "90"}, {"IdTot", " M1 "},
                     {"DesignTot", "Paris"}, {"PretTot", "10"}, {"CaTot", "5"},
                     {"CbTot", "0.6"}, {"IdInt", "M2"}, {"DesignInt", "Lyon"},
                     {"PretInt", "10"}, {"CaInt", "6.1"}, {"CbInt", "-0.55"}}));
}

TEST_F(TriangleStormsTest, TheLayoutStacksTheRowsUnderTheDurationsAndGrowsForTheList) {
  // Eight sets make the list taller than a single Montana row, so the window has to grow while the
  // list is shown.
  for (int i = 1; i <= 8; ++i) Set("M" + std::to_string(i), "Ville", "5", "0.6");
  Open("PDT_1");
  frmPdt_Plus form(ctx, canvas);
  form.Load();
  const auto rows = form.ComputeLayout();
  ASSERT_EQ(rows.montanaTops.size(), 2u);
  const int triangle = TriangleStormEditor::GridHeight(form.SSTriangle());
  EXPECT_EQ(rows.montanaTops[0], triangle + 50);
  EXPECT_EQ(rows.montanaTops[1],
            rows.montanaTops[0] + TriangleStormEditor::GridHeight(form.MontanaRow(1)) + 50);
  // The list takes the place of the Montana rows and starts at the first row's top.
  EXPECT_EQ(rows.listTop, rows.montanaTops[0]);
  EXPECT_EQ(rows.windowHeight,
            rows.montanaTops[1] +
                static_cast<int>(1.65 * TriangleStormEditor::GridHeight(form.MontanaRow(2))));
  form.ShowPicker(1);
  const auto list = form.ComputeLayout();
  EXPECT_EQ(list.windowHeight,
            list.listTop + static_cast<int>(1.65 * TriangleStormEditor::GridHeight(form.Spread1())));
  EXPECT_GT(list.windowHeight, rows.windowHeight);
}

}  // namespace
}  // namespace ombreval::rain
