/*
 * Checks the record procedures against a fixture canvas and a recording UI. Records are added
 * straight to the canvas with chosen tags, and grids are built with ids in column 1. Each test
 * then checks tags, undo counts, grid contents or the recorded boxes. The import test writes small
 * rain files into a temporary directory and reads them back through ControlePluieImport.
 */
#include "rain/RainRecords.h"

#include "network/NetworkFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

using network::testing::TagList;

class RainRecordsTest : public network::testing::NetworkFixture {
 protected:
  // Every record gets the same 10×10 bounds, and only its tags matter to the procedures tested
  // here.
  Handle Record(const TagList& tags) { return AddObject({0, 0, 10, 10}, tags); }
  // Makes a kind-104 record whose `UsId` is the id plus " note". A non-empty `extra` is added as
  // its `okDel` mark.
  Handle Storm(const std::string& id, const std::string& extra = {}) {
    TagList tags{{"Id", id}, {"UsId", id + " note"}, {"iName", "104"}, {"iGroup", "-1"}};
    if (!extra.empty()) tags.emplace_back("okDel", extra);
    return Record(tags);
  }
  // Builds a two-column grid with a header in row 0 and one id per row from row 1, leaving column
  // 2 empty.
  GridModel Grid(const QStringList& ids) {
    GridModel grid(2, static_cast<int>(ids.size()));
    grid.SetText(1, 0, QStringLiteral("Désignation"));
    for (int r = 1; r <= ids.size(); ++r) grid.SetText(1, r, ids[r - 1]);
    return grid;
  }
  // Its caption is the title expected when the empty-identifier check refuses a save.
  GridForm form{QStringLiteral("Pluies de projet")};
};

TEST_F(RainRecordsTest, NewRecordCarriesTheCommonTagsInOrderAsOneEdit) {
  const Handle h = NewBibObj(ctx, canvas, 104, QStringLiteral("Dec10"));
  EXPECT_EQ(TagsOf(h),
            (TagList{{"Id", "Dec10"}, {"UsId", "Dec10"}, {"iName", "104"}, {"iGroup", "-1"}}));
  // One undo entry, although NewLibraryObject and the four SetTag calls run inside it.
  EXPECT_EQ(canvas.UndoCount(), 1u);
}

TEST_F(RainRecordsTest, LoadListsTheKindInCanvasOrder) {
  Storm("A");
  Record({{"Id", "M1"}, {"iName", "102"}});
  Storm("B");
  GridModel grid(2, 0);
  EXPECT_EQ(LoadBibInSpread(canvas, 104, grid), 2);
  EXPECT_EQ(grid.MaxRows(), 2);
  EXPECT_EQ(grid.Text(1, 2), QStringLiteral("B"));
  EXPECT_EQ(grid.Text(2, 1), QStringLiteral("A note"));
  GridModel empty(2, 0);
  EXPECT_EQ(LoadBibInSpread(canvas, 105, empty), 0);
}

TEST_F(RainRecordsTest, SaveRefusesBlankOrEmptyIdentifiersAndChangesNothing) {
  struct Case {
    QStringList ids;
    QString title;
  };
  // The "Dec 10" row is refused by the blank check with its own title. The " " row is refused by
  // the empty check, titled with the form caption. Either way row 2 is made active.
  for (const Case& c : {Case{{QStringLiteral("A"), QStringLiteral("Dec 10")},
                             QStringLiteral("Contrôle de valeur interdite")},
                        Case{{QStringLiteral("A"), QStringLiteral(" ")}, form.caption}}) {
    const Handle a = Storm("A");
    Storm("Old");
    const std::string before = TagOf(a, "UsId");
    const std::size_t objects = canvas.ObjectCount();
    GridModel grid = Grid(c.ids);
    EXPECT_FALSE(SaveSpreadInBib(ctx, canvas, 104, grid, form));
    ASSERT_FALSE(ui.recorded.empty());
    EXPECT_EQ(ui.recorded.back().title, c.title);
    EXPECT_EQ(canvas.ObjectCount(), objects);
    EXPECT_EQ(TagOf(a, "UsId"), before);
    EXPECT_EQ(grid.ActiveRow(), 2);
    // Empties the canvas so that the next case starts again from the two records.
    canvas.Clear();
  }
}

TEST_F(RainRecordsTest, SaveDeletesUnnamedRecordsAndMakesNewOnesWithTheFourTags) {
  // The record "A" carries the mark, yet the save only renames it to "a" and leaves its mark for
  // DelObjMarkedForDel.
  const Handle kept = Storm("A", "$");
  const Handle gone = Storm("Gone");
  GridModel grid = Grid({QStringLiteral(" a "), QStringLiteral("New")});
  grid.SetText(2, 2, QStringLiteral(" comment "));
  ASSERT_TRUE(SaveSpreadInBib(ctx, canvas, 104, grid, form));
  // "Gone" is named by no row, so DelObjAbsentFromSpread deletes it inside the save's edit.
  EXPECT_FALSE(canvas.Exists(gone));
  EXPECT_EQ(TagOf(kept, "Id"), "a");
  EXPECT_EQ(TagOf(kept, "okDel"), "$");  // removed later by DelObjMarkedForDel
  const auto made = canvas.FindAllByTag("Id", "New");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(TagsOf(made[0]), (TagList{{"iGroup", "-1"}, {"iName", "104"}, {"Id", "New"},
                                      {"UsId", "comment"}}));
  EXPECT_EQ(canvas.UndoCount(), 1u);
}

TEST_F(RainRecordsTest, MarkedRecordsGoInSearchOrder) {
  Storm("S1", "$");
  Storm("S2");
  // The padded mark " $ " counts because it is trimmed. The kind-102 record below is marked but is
  // of another kind, so it stays.
  Storm("S3", " $ ");
  Record({{"Id", "M"}, {"iName", "102"}, {"okDel", "$"}});
  Storm("S4", "$");
  QStringList removed;
  EXPECT_EQ(DelObjMarkedForDel(canvas, 104, removed), 3);
  // S1, S3 and S4 are the order in which the restarted searches find them. S2 is the one kind-104
  // record left.
  EXPECT_EQ(removed, (QStringList{"S1", "S3", "S4"}));
  EXPECT_EQ(canvas.FindAllByTag("iName", "104").size(), 1u);
  EXPECT_EQ(canvas.FindAllByTag("iName", "102").size(), 1u);
}

TEST_F(RainRecordsTest, CopyKeepsTheTargetsIdentityAndDropsTheRemovalMark) {
  Record({{"Id", "Src"}, {"UsId", "u"}, {"iName", "111"}, {"iGroup", "-1"}, {"CalcMode", " 1 "},
          {"okDel", "$"}});
  const Handle target = Record({{"Id", "Dst"}, {"UsId", "mine"}, {"iName", "111"}});
  // The lowercase "src" still finds "Src". The target keeps its `Id` and `UsId`, gains `iGroup`
  // and the trimmed `CalcMode`, and does not receive `okDel`.
  EXPECT_TRUE(CopyBibObjTags(ctx, canvas, 111, QStringLiteral("src"), QStringLiteral("Dst")));
  EXPECT_EQ(TagsOf(target), (TagList{{"Id", "Dst"}, {"UsId", "mine"}, {"iName", "111"},
                                     {"iGroup", "-1"}, {"CalcMode", "1"}}));
  const std::size_t objects = canvas.ObjectCount();
  EXPECT_FALSE(CopyBibObjTags(ctx, canvas, 111, QString(), QStringLiteral("Dst")));
  // Kind 104 holds no "Src", so the call fails before the edit and makes no object.
  EXPECT_FALSE(CopyBibObjTags(ctx, canvas, 104, QStringLiteral("Src"), QStringLiteral("X")));
  EXPECT_EQ(canvas.ObjectCount(), objects);
}

TEST_F(RainRecordsTest, ScenarioSaveAndRainReferences) {
  Record({{"Id", "Scn1"}, {"iName", "111"}, {"IdPluie", "dec10"}, {"UsIdPluie", "x"}});
  Record({{"Id", "Scn2"}, {"iName", "111"}, {"IdPluie", "Other"}, {"okDel", "$"}});
  const Handle scn3 = Record({{"Id", "Scn3"}, {"iName", "111"}, {"IdPluie", "Dec10"}});
  // "DEC10" clears both "dec10" (Scn1) and "Dec10" (Scn3), because the comparison ignores case.
  EffaceRefPluieInScn(canvas, {QStringLiteral("DEC10")});
  EXPECT_EQ(TagOf(scn3, "IdPluie"), "");
  EXPECT_EQ(TagOf(scn3, "UsIdPluie"), "");
  GridModel grid = Grid({QStringLiteral("Scn3"), QStringLiteral("Nothing")});
  grid.SetText(2, 1, QStringLiteral("trois"));
  int removed = 0;
  int updated = 5;
  // Scn2's mark removes it (removed 1). The row Scn3 adds 1 to the starting 5, and "Nothing" is
  // skipped without a record being made.
  EXPECT_TRUE(SaveScnSpreadInBib(canvas, 111, grid, removed, updated));
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(updated, 6);
  EXPECT_EQ(TagOf(scn3, "UsId"), "trois");
  EXPECT_EQ(canvas.FindAllByTag("Id", "Nothing").size(), 0u);
}

TEST_F(RainRecordsTest, MontanaPickerAndRowCopy) {
  Record({{"Id", "M1"}, {"iName", "102"}, {"Design", "Paris"}, {"Pret", "10"}, {"Ca", "5.9"},
          {"Cb", "-0.59"}});
  GridModel picker(5, 0);
  EXPECT_EQ(LoadMontanaInSpread(canvas, picker), 1);
  GridModel data(5, 1);
  bool shown = false;
  // A row below 1 returns at once, before the callback could run.
  EXPECT_EQ(CopyPickedRowToSpread(picker, 0, data, [&] { shown = true; }), QString());
  EXPECT_FALSE(shown);
  EXPECT_EQ(CopyPickedRowToSpread(picker, 1, data, [&] { shown = true; }),
            QStringLiteral("M1\tParis\t10\t5.9\t-0.59\t"));
  EXPECT_TRUE(shown);
  EXPECT_EQ(data.Text(5, 1), QStringLiteral("-0.59"));
}

TEST_F(RainRecordsTest, RainIdentifiersAndTheImportRefusal) {
  Record({{"Id", "Caq"}, {"iName", "104"}});
  Record({{"Id", " Ev1 "}, {"iName", "103"}});
  Record({{"Id", "Ev2"}, {"iName", "103"}});
  QStringList ids;
  std::vector<Handle> handles;
  EXPECT_EQ(GetTabPluieIds(canvas, ids, handles), 3);
  // Kind 103 is listed before 104, and the padded " Ev1 " comes back trimmed.
  EXPECT_EQ(ids, (QStringList{"Ev1", "Ev2", "Caq"}));

  QTemporaryDir dir;
  struct Case {
    QByteArray content;
    int expected;
    bool refused;
  };
  // Case 1: "pr 'New' 1" and "PR 'Other" count as records, the blank line is skipped, and the XX
  // line does not match the keyword, so the result is 2. Case 2 stops at EV2, matched without
  // regard to case. Case 3 expects a refusal, which the code gives only when the name read matches
  // an existing id.
  for (const Case& c : {Case{"pr 'New' 1\r\n\r\nPR 'Other\r\nXX 'ev1'\r\n", 2, false},
                        Case{"PR 'Autre'\r\npr 'EV2' 5\r\nPR 'x'\r\n", 0, true},
                        Case{"PR 'ev1 b'\r\n", 0, true}}) {
    const QString path = dir.filePath(QStringLiteral("pluie.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.content);
    file.close();
    ui.recorded.clear();
    ctx.networkFile = QStringLiteral("/data/Reseau.mtf");
    EXPECT_EQ(ControlePluieImport(ctx, path, 4, QStringLiteral("PR"), ids), c.expected);
    ASSERT_EQ(ui.recorded.size(), c.refused ? 1u : 0u) << c.content.constData();
    if (!c.refused) continue;
    EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Controle de cohérence d'import de pluie"));
    EXPECT_EQ(ui.recorded[0].icon, ui::MessageIcon::Information);
    // The text splits at each CR LF into seven lines: the heading, an empty line, the name
    // sentence, the network file, an empty line and the two closing lines.
    const QStringList lines = ui.recorded[0].text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("Import d'une pluie existante non autorisé: "));
    EXPECT_EQ(lines[1], QString());
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("la pluie '")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("' existe déjà dans la base de données ")));
    EXPECT_EQ(lines[3], QStringLiteral("/data/Reseau.mtf"));
    EXPECT_EQ(lines[5], QStringLiteral("Vous devez supprimer ou renommer cette pluie dans"));
    EXPECT_EQ(lines[6], QStringLiteral("la base Zav ou dans le fichier pluie."));
  }
}

TEST_F(RainRecordsTest, OpeningAMissingCellFileSaysSo) {
  GridModel grid(1, 1);
  grid.SetText(1, 1, QStringLiteral(" /nowhere/pluie.txt "));
  grid.SetActiveCell(1, 1);
  EditFileOfActiveCell(ctx, grid);
  ASSERT_EQ(ui.recorded.size(), 1u);
  // The path is trimmed before the check, and the box joins it after a lone CR.
  EXPECT_EQ(ui.recorded[0].text, QStringLiteral("fichier introuvable:\r/nowhere/pluie.txt"));
  EXPECT_EQ(ui.recorded[0].icon, ui::MessageIcon::Information);
}

}  // namespace
}  // namespace ombreval::rain
