/*
 * Checks frmSect against a fixture canvas, using a fake curve editor. The fake records its caption
 * and the file it was handed. When given points, it saves them as the editor's save would: name
 * line first, and count set to the points written. The tests cover loading, the curve button on
 * new and blank rows, saving with renames and new names, deleting, and the 25-row height cap.
 */
#include "elements/SectionLibrary.h"

#include "core/files/TextFiles.h"
#include "elements/ElementsFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::elements {
namespace {

using testing::ElementsFixture;
using testing::Handle;
using testing::TagList;

class SectionLibraryTest : public ElementsFixture {
 protected:
  // Work files go under the temporary folder, which is removed with the fixture.
  SectionLibraryTest() { ctx.workingFolder = dir.path(); }
  // The curve file the editor is given: in the program's own work folder, nothing beside the
  // network.
  QByteArray CurveFile() {
    EXPECT_EQ(ctx.handOver.path, ctx.OwnWorkFolder() + QStringLiteral("/tmp.crb"));
    QFile file(ctx.handOver.path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
  }
  QTemporaryDir dir;
  QByteArray seenByEditor;
  QString editorCaption;
  // The curve editor: reads what it was given and, when `points` is not empty, saves them.
  frmSect::CurveEditor Editor(QStringList points) {
    return [this, points](const QString& caption) {
      editorCaption = caption;
      seenByEditor = CurveFile();
      // No points stands for closing without a save: count keeps the value EditCurve gave it.
      if (points.isEmpty()) return;
      QStringList lines{QLatin1Char('\'') + ctx.handOver.kind + QLatin1Char('\'')};
      lines += points;
      ASSERT_TRUE(core::WriteTextFile(ctx.handOver.path, lines));
      ctx.handOver.count = static_cast<int>(points.size());
    };
  }
};

TEST_F(SectionLibraryTest, LoadListsTheSectionsInSectionMode) {
  Section("Ovo");
  Section("Cadre");
  frmSect form(ctx, canvas, {});
  form.Load();
  EXPECT_EQ(ctx.currentAction, QStringLiteral("SEC"));
  EXPECT_EQ(form.SectionCount(), 2);
  EXPECT_EQ(form.Grid().Text(1, 2), QStringLiteral("Cadre"));
  EXPECT_EQ(form.Grid().ActiveRow(), 2);
  EXPECT_EQ(form.Grid().Format(2, 2).type, grid::CellType::Button);
  form.Unload();
  EXPECT_TRUE(ctx.currentAction.isEmpty());
}

TEST_F(SectionLibraryTest, CurveButtonOnANewRowMakesTheRecordAndReadsTheEditorsPoints) {
  Section("S1");
  // Lets the test check that EditCurve clears hand-over values left by an earlier edit.
  ctx.handOver.id = QStringLiteral("av");  // an overflow's prefix, left by an earlier edit
  frmSect form(ctx, canvas,
               Editor({QStringLiteral("     0.000     0.000"),
                       QStringLiteral("     1.200     1.000")}));
  form.Load();
  form.Add();
  // The blanks are trimmed, so the file's name line and the record's Id are both S2.
  form.Grid().SetText(1, 2, QStringLiteral(" S2 "));
  form.EditCurve(2);
  // A new record has no points, so the file holds only the name line, ending in CR LF.
  EXPECT_EQ(seenByEditor, QByteArray("'S2'\r\n"));
  EXPECT_EQ(editorCaption, QStringLiteral("Section paramétrique"));
  EXPECT_TRUE(ctx.handOver.id.isEmpty());
  EXPECT_EQ(ctx.handOver.text[1], QStringLiteral("Hauteur au radier (m)"));
  const auto made = canvas.FindAllByTag("Id", "S2");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(TagsOf(made[0]), (TagList{{"Id", "S2"}, {"iName", "101"}, {"NbPt", "2"},
                                      {"X1", "     0.000"}, {"Y1", "     0.000"},
                                      {"X2", "     1.200"}, {"Y2", "     1.000"}}));
  // Opened again and closed without saving: the same curve read back.
  frmSect again(ctx, canvas, Editor({}));
  again.Load();
  // Row 2 is S2 again, in canvas order. The empty-points editor leaves count at 10, so the tags
  // are read back unchanged.
  again.EditCurve(2);
  EXPECT_EQ(seenByEditor, QByteArray("'S2'\r\n     0.000     0.000\r\n     1.200     1.000\r\n"));
  EXPECT_EQ(TagOf(made[0], "NbPt"), "2");
  // A later save adds no iGroup.
  EXPECT_TRUE(again.Save());
  EXPECT_EQ(TagOf(made[0], "iGroup"), "<no tag>");
}

TEST_F(SectionLibraryTest, CurveButtonOnAnEmptyIdentifierMakesNoRecord) {
  frmSect form(ctx, canvas, Editor({}));
  form.Load();
  form.Add();
  const std::size_t objects = canvas.ObjectCount();
  form.EditCurve(1);
  EXPECT_EQ(canvas.ObjectCount(), objects);
  EXPECT_TRUE(editorCaption.isEmpty());
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_TRUE(ui.recorded[0].text.startsWith(QStringLiteral("Donnée non renseignée")));
}

// A name typed over a section's renames that section, and the collectors naming it follow; a new
// row makes a record; a blank row makes none. One edit.
TEST_F(SectionLibraryTest, SaveRenamesTheRowsRecordsAndMakesRecordsForNewNames) {
  const Handle old = Section("Ovo");
  frmSect form(ctx, canvas, {});
  form.Load();
  form.Grid().SetText(1, 1, QStringLiteral("Ovo2"));
  // One blank row, one row reusing the old name and one new name. Ovo passes the check because the
  // Ovo record is held by row 1 and is judged by that row, which renames it.
  for (const char* id : {"", "Ovo", "New"}) {
    form.Add();
    form.Grid().SetText(1, form.SectionCount(), QString::fromUtf8(id));
  }
  EXPECT_TRUE(form.Save());
  EXPECT_EQ(TagOf(old, "Id"), "Ovo2");
  EXPECT_EQ(TagOf(caf, "IdSect"), "Ovo2");
  EXPECT_EQ(canvas.FindAllByTag("iName", "101").size(), 3u);  // Ovo2, Ovo, New
  const auto made = canvas.FindAllByTag("Id", "Ovo");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(TagsOf(made[0]), (TagList{{"Id", "Ovo"}, {"iName", "101"}, {"iGroup", "-1"}}));
  // The renames and the new records together make a single undo step.
  EXPECT_EQ(canvas.UndoCount(), 1u);
}

TEST_F(SectionLibraryTest, DeleteRemovesTheRecordAtOnceAndLeavesCollectorsAlone) {
  Section("Ovo");
  const Handle fosse = Section("Fosse");
  frmSect form(ctx, canvas, {});
  form.Load();
  form.Grid().SetActiveCell(1, 1);
  form.Delete();
  EXPECT_EQ(form.SectionCount(), 1);
  // Fosse moves up to row 1.
  EXPECT_EQ(form.Grid().Text(1, 1), QStringLiteral("Fosse"));
  EXPECT_EQ(canvas.FindAllByTag("Id", "Ovo").size(), 0u);
  EXPECT_EQ(TagOf(caf, "IdSect"), "Ovo");
  EXPECT_TRUE(canvas.Exists(fosse));
}

TEST_F(SectionLibraryTest, ThirtySectionsScrollInTwentyFiveRows) {
  for (int i = 1; i <= 30; ++i) Section("S" + std::to_string(i));
  frmSect form(ctx, canvas, {});
  form.Load();
  const int height30 = form.Form().gridHeight;
  frmSect small(ctx, canvas, {});
  // small is loaded only after the deletes, so it sees 25 sections.
  for (int i = 26; i <= 30; ++i) canvas.DeleteObject(canvas.FindAllByTag("Id", "S" + std::to_string(i))[0]);
  small.Load();
  EXPECT_EQ(small.SectionCount(), 25);
  // The cap gives 25 and 30 sections the same height.
  EXPECT_EQ(small.Form().gridHeight, height30);
  // Insert leaves the last row active.
  small.Grid().SetActiveCell(1, 3);
  small.Insert();
  EXPECT_EQ(small.SectionCount(), 26);
  // The inserted row is blank, and SectionCount follows the grid.
  EXPECT_EQ(small.Grid().Text(1, 3), QString());
  EXPECT_EQ(small.Grid().ActiveRow(), 26);
}

}  // namespace
}  // namespace ombreval::elements
