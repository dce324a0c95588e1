/*
 * Tests the storm library list (frmStormBib) against storm and scenario objects that the fixture
 * places on the canvas. The cases cover how Add and Insert name a new row and flag a clash, and
 * how a designation typed in column 1 renames the storm and the scenarios linked to it or is
 * refused. They also cover how Delete only marks a row until Save, and how each list kind sets its
 * caption and name prefix. The last case checks that Edit hands the row's storm to a registered
 * editor through the context.
 */
#include "rain/StormLists.h"

#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

using network::testing::TagList;

class StormListsTest : public network::testing::NetworkFixture {
 protected:
  // A storm record carries the same text as Id and UsId, its kind as iName and "-1" as iGroup; the
  // add test expects a new row's record to hold exactly these four tags.
  canvas::Handle Storm(const std::string& id, const std::string& kind = "105") {
    return AddObject({0, 0, 10, 10},
                     {{"Id", id}, {"UsId", id}, {"iName", kind}, {"iGroup", "-1"}});
  }
  // A scenario points at its storm through IdPluie and UsIdPluie with the rain kind in iPluie; the
  // rename and delete tests read IdPluie back to see the link follow or be cleared.
  canvas::Handle Scenario(const std::string& rain, const std::string& kind = "105") {
    return AddObject({0, 0, 10, 10}, {{"Id", "Scn-1"}, {"iName", "111"}, {"IdPluie", rain},
                                      {"UsIdPluie", rain}, {"iPluie", kind}});
  }
  // The object is made current first because canvas.Tag reads whichever object is current.
  std::string TagOf(canvas::Handle h, const char* key) {
    canvas.SetCurrentObject(h);
    return canvas.Tag(key);
  }
  // FindStormListKind is dereferenced as it stands, so only kinds that have a list table may be
  // passed here (108 has none).
  frmStormBib List(int kind = 105) { return frmStormBib(ctx, canvas, *FindStormListKind(kind)); }
};

TEST_F(StormListsTest, AddAndInsertNameTheRowUniquelyAndMakeItsRecord) {
  struct Case {
    std::vector<std::string> ids;
    bool insert;
    int row;
    QString expected;
    QString message;  // empty: no box
  };
  // The default name is the prefix and the new row's number. Example: with PST_1 and PST_3 loaded,
  // Add makes row 3 "PST_3", which clashes with row 2, so "_1" is appended and one box names rows
  // 2 and 3. Insert at row 2 likewise turns "PST_2" into "PST_2_1" next to the old PST_2, now on
  // row 3.
  const Case cases[] = {
      {{}, false, 1, "PST_1", ""},
      {{"PST_1", "PST_2", "PST_3"}, false, 4, "PST_4", ""},
      {{"PST_1", "PST_3"}, false, 3, "PST_3_1",
       "Attention à la colonne 'Désignation de la PST'\rdoublon entre les lignes 2 et 3"},
      {{"PST_1", "PST_2", "PST_3"}, true, 2, "PST_2_1",
       "Attention à la colonne 'Désignation de la PST'\rdoublon entre les lignes 2 et 3"},
      // An older duplicate of two other rows is not the new row's clash.
      {{"Orage", "orage"}, false, 3, "PST_3", ""},
      {{"Orage", "orage", "PST_4"}, false, 4, "PST_4_1",
       "Attention à la colonne 'Désignation de la PST'\rdoublon entre les lignes 3 et 4"},
  };
  for (const Case& c : cases) {
    canvas.Clear();
    ui.clear();
    for (const std::string& id : c.ids) Storm(id);
    frmStormBib list = List();
    list.Load();
    // Row 2 is the active row; Insert puts the new row there, while Add puts it after the last
    // row.
    list.Grid().SetActiveCell(1, 2);
    c.insert ? list.Insert() : list.Add();
    EXPECT_EQ(list.Grid().Text(1, c.row), c.expected);
    // One row per loaded storm plus the new one, whatever name the new row got.
    EXPECT_EQ(list.Grid().MaxRows(), static_cast<int>(c.ids.size()) + 1);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(ui.recorded.empty());
    } else {
      ASSERT_EQ(ui.recorded.size(), 1u) << c.expected.toStdString();
      EXPECT_EQ(ui.recorded[0].text, c.message);
      EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Contrôle de doublon"));
    }
    // Exactly one object on the canvas carries the new name, so the record is made once and under
    // its final, de-duplicated name.
    const auto made = canvas.FindAllByTag("Id", c.expected.toStdString());
    ASSERT_EQ(made.size(), 1u);
    const std::string id = c.expected.toStdString();
    EXPECT_EQ(TagsOf(made[0]),
              (TagList{{"Id", id}, {"UsId", id}, {"iName", "105"}, {"iGroup", "-1"}}));
  }
}

TEST_F(StormListsTest, ATypedDesignationRenamesTheStormAndItsScenariosAtOnceOrIsRefused) {
  const canvas::Handle pst1 = Storm("PST_1");
  Storm("PST_2");
  const canvas::Handle scn = Scenario("pst_1");
  frmStormBib list = List();
  list.Load();
  struct Case {
    QString typed;
    QString title;
  };
  // Three refusals: "pst_2" matches PST_2 when case is ignored, "Orage 1" differs from the
  // accepted "Orage1" only by its space, and a blank is reported under the list's own caption.
  for (const Case& c : {Case{"pst_2", "Contrôle de doublon"},
                        Case{"Orage 1", "Contrôle de valeur interdite"},
                        Case{" ", list.Kind().caption}}) {
    ui.clear();
    list.Grid().SetText(1, 1, c.typed);
    list.CellChanged(1, 1);
    // Each refusal puts the old designation back in the cell and leaves the storm's Id untouched.
    EXPECT_EQ(list.Grid().Text(1, 1), QStringLiteral("PST_1"));
    ASSERT_EQ(ui.recorded.size(), 1u) << c.typed.toStdString();
    EXPECT_EQ(ui.recorded[0].title, c.title);
    EXPECT_EQ(TagOf(pst1, "Id"), "PST_1");
  }
  // Accepted: the scenario linked as "pst_1" in lower case is renamed along with the storm, so the
  // link is matched without regard to case.
  list.Grid().SetText(1, 1, QStringLiteral("Orage1"));
  list.CellChanged(1, 1);
  EXPECT_EQ(TagOf(pst1, "Id"), "Orage1");
  EXPECT_EQ(TagOf(scn, "IdPluie"), "Orage1");
  list.Grid().SetText(2, 2, QStringLiteral("comment"));
  list.CellChanged(2, 2);  // another column renames nothing
  EXPECT_EQ(TagOf(pst1, "Id"), "Orage1");
}

TEST_F(StormListsTest, DeleteMarksAndGreysTheRowAndTheSaveRemovesTheStormAndClearsItsScenarios) {
  Storm("PST_1");
  const canvas::Handle pst2 = Storm("PST_2");
  const canvas::Handle scn = Scenario("PST_2");
  frmStormBib list = List();
  list.Load();
  list.Grid().SetActiveCell(1, 2);
  // Delete only marks the record with okDel "$" and greys the row; the storm stays on the canvas
  // until Save.
  list.Delete();
  EXPECT_EQ(TagOf(pst2, "okDel"), "$");
  EXPECT_EQ(list.Grid().Format(1, 2).backColour, grid::kButtonFace);
  // A column 2 edit made in the same session is saved together with the deletion and lands in the
  // surviving record's UsId.
  list.Grid().SetText(2, 1, QStringLiteral("Décennale"));
  ASSERT_TRUE(list.Save());
  EXPECT_FALSE(canvas.Exists(pst2));
  EXPECT_EQ(TagOf(scn, "IdPluie"), "");
  EXPECT_EQ(canvas.FindAllByTag("UsId", "Décennale").size(), 1u);
}

TEST_F(StormListsTest, TheFourListsFollowTheirTableAndTheEditorOpensOnTheRowsStorm) {
  struct Case {
    int kind;
    QString caption;
    QString prefix;
  };
  // Kind 105 is the fixture's default; these are the other three lists, each with its own caption
  // and name prefix.
  for (const Case& c : {Case{104, "Pluie Caquot (CAQ)", "CAQ_1"},
                        Case{106, "Bibliothèque Pluie Double Triangle (PDT)", "PDT_1"},
                        Case{107, "Bibliothèque de la Pluie Synthétique (PIT)", "PIT_1"}}) {
    frmStormBib list = List(c.kind);
    list.Load();
    EXPECT_EQ(list.Form().caption, c.caption);
    list.Add();
    EXPECT_EQ(list.Grid().Text(1, 1), c.prefix);
  }
  EXPECT_EQ(FindStormListKind(108), nullptr);

  ui.clear();
  frmStormBib pdt = List(106);
  pdt.Load();
  // With no editor registered for kind 106, Edit only shows the "not available" box.
  pdt.Edit(1);
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].text, QStringLiteral("Fonction non disponible : Edition de données"));

  canvas::Handle edited = 0;
  // The stub editor records which element was current when it ran, to check that Edit set
  // currentElement and handOver.id before calling it.
  StormEditors()[106] = [&] { edited = ctx.currentElement; };
  pdt.Edit(1);
  StormEditors().erase(106);
  EXPECT_EQ(ctx.handOver.id, QStringLiteral("PDT_1"));
  EXPECT_EQ(edited, canvas.FindAllByTag("Id", "PDT_1").at(0));
}

}  // namespace
}  // namespace ombreval::rain
