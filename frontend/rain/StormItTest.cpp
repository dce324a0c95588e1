/*
 * Tests the I(t) storm editor on a fixture canvas with a recording user interface: the save's
 * refusals and their boxes, a shorter save over a longer record, reading back a damaged count, the
 * 100-row limit, Enter movement and the preview's files. Each test makes a record with Open, which
 * also sets the context's current element and hand-over id that the form reads, then builds
 * frmPit_Plus, calls Load and drives the grid through Spread1.
 */
#include "rain/StormIt.h"

#include "network/NetworkFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

using network::testing::TagList;

class StormItTest : public network::testing::NetworkFixture {
 protected:
  // Adds a record with the given tags and makes it the one the form edits, under the designation
  // "PIT_1".
  canvas::Handle Open(const TagList& tags = {}) {
    const canvas::Handle h = AddObject({0, 0, 10, 10}, tags);
    ctx.currentElement = h;
    ctx.handOver.id = QStringLiteral("PIT_1");
    return h;
  }
  static void Points(frmPit_Plus& form, const std::vector<std::pair<QString, QString>>& points) {
    // Starts from no rows and grows the grid through form.Add, so the row limit applies and the
    // form's count stays in step.
    form.Spread1().SetMaxRows(0);
    for (const auto& [x, y] : points) {
      form.Add();
      const int r = form.Spread1().MaxRows();
      form.Spread1().SetText(1, r, x);
      form.Spread1().SetText(2, r, y);
    }
  }
  std::string TagOf(canvas::Handle h, const std::string& key) {
    // Tag() reads the current object, so the handle is made current first.
    canvas.SetCurrentObject(h);
    return canvas.Tag(key);
  }
};

// Each case runs on a cleared canvas and cleared box record; an empty expected text means the save
// must succeed.
TEST_F(StormItTest, TheSaveRefusesAFaultyGridWithABoxNamingTheRowAndWritesNothing) {
  const QString caption = QStringLiteral("Pluie de projet I(t)");
  struct Case {
    std::vector<std::pair<QString, QString>> points;
    QString text;  // empty: written
    int activeCol = 0;
    int activeRow = 0;
  };
  // Cases follow the save's check order: row count, empty cell, decimals, rising times, sign.
  const Case cases[] = {
      {{{"0", "10"}}, "Il faut au moins 2 lignes dans une courbe !"},
      {{{"0", "10"}, {"10", ""}},
       "Renseignez toutes les données necessaires\rligne 2, colonne 'Intensité (mm/h)'", 2, 2},
      {{{"0", "10"}, {"10", "20"}, {"5", "30"}},
       "Les temps doivent être croissants !\r\n revoir ligne 2", 1, 2},
      {{{"0", "10"}, {"0", "20"}}, "Les temps doivent être croissants !\r\n revoir ligne 1", 1, 1},
      {{{"0", "10"}, {"0.01", "20"}}, ""},
      // The storm file holds 2 decimals: a time or an intensity it would round is named.
      {{{"0", "10"}, {"0.0001", "20"}},
       "ligne 2, colonne 'Temps (mn)'\r0.0001 : trop de décimales, la cellule en garde 2", 1, 2},
      {{{"1", "10"}, {"2", "20.555"}},
       "ligne 2, colonne 'Intensité (mm/h)'\r20.555 : trop de décimales, la cellule en garde 2", 2,
       2},
      {{{"0", "10"}, {"5", "-2"}, {"10", "0"}},
       "Les intensités ne peuvent être négatives !\r\n revoir ligne 2", 2, 2},
      {{{"0", "10"}, {"5", "0"}}, ""},  // a dry step is an intensity of 0
  };
  for (const Case& c : cases) {
    // Cleared so only this case's box is counted and a fresh record with no tags is edited.
    canvas.Clear();
    ui.clear();
    const canvas::Handle h = Open();
    frmPit_Plus form(ctx, canvas);
    form.Load();
    Points(form, c.points);
    const bool saved = form.Save();
    EXPECT_EQ(saved, c.text.isEmpty()) << c.text.toStdString();
    if (saved) {
      // On success NbPt must equal the number of points entered.
      EXPECT_EQ(TagOf(h, "NbPt"), std::to_string(c.points.size()));
      continue;
    }
    // Exactly one box: the save stops at its first failure.
    ASSERT_EQ(ui.recorded.size(), 1u);
    EXPECT_EQ(ui.recorded[0].text, c.text);
    EXPECT_EQ(ui.recorded[0].title, caption);
    // Open made the record with no tags, so any write by a refused save would show here.
    EXPECT_TRUE(TagsOf(h).empty());
    // The first case leaves activeRow at 0 because the two-row check makes no cell active.
    if (c.activeRow > 0) {
      EXPECT_EQ(form.Spread1().ActiveCol(), c.activeCol) << c.text.toStdString();
      EXPECT_EQ(form.Spread1().ActiveRow(), c.activeRow) << c.text.toStdString();
    }
  }
}

// A former record of 8 points (X = 5i, Y = i) is cut to 5 and saved: NbPt becomes 5, the tags past
// it keep the old values, and UsId is not touched.
TEST_F(StormItTest, AShorterSaveKeepsTheFormerPointsBeyondNbPtAndTheGridReadsTheRecordBack) {
  TagList tags{{"Id", "PIT_1"}, {"UsId", "Orage"}, {"iName", "107"}, {"NbPt", "8"}};
  for (int i = 1; i <= 8; ++i) {
    tags.push_back({"X" + std::to_string(i), std::to_string(i * 5)});
    tags.push_back({"Y" + std::to_string(i), std::to_string(i)});
  }
  const canvas::Handle h = Open(tags);
  frmPit_Plus form(ctx, canvas);
  form.Load();
  EXPECT_EQ(form.Count(), 8);
  EXPECT_EQ(form.Spread1().Text(1, 8), QStringLiteral("40"));
  // The active cell is reset to row 6 before each delete, so rows 6, 7 and 8 go in turn.
  for (int i = 0; i < 3; ++i) {
    form.Spread1().SetActiveCell(1, 6);
    form.Delete();
  }
  EXPECT_EQ(form.Count(), 5);
  form.Spread1().SetText(2, 1, QStringLiteral("12,50"));  // a decimal comma typed
  ASSERT_TRUE(form.Save());
  EXPECT_EQ(TagOf(h, "NbPt"), "5");
  EXPECT_EQ(TagOf(h, "Y1"), "12.5");
  EXPECT_EQ(TagOf(h, "UsId"), "Orage");
  // X6 keeps the former 30 (6 × 5); the save does not clear tags past NbPt.
  EXPECT_EQ(TagOf(h, "X6"), "30");
  EXPECT_EQ(TagOf(h, "Y8"), "8");

  // Load reads `currentElement` when called, not at construction, so changing it afterwards is
  // picked up.
  frmPit_Plus none(ctx, canvas);
  ctx.currentElement = Open();  // a new record: no NbPt
  none.Load();
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.Spread1().MaxRows(), 0);
}

// A count its record's tags cannot fill (a damaged file, named at its opening) is never looped
// on: the grid shows the points the record holds.
TEST_F(StormItTest, ADamagedCountShowsThePointsHeld) {
  // A count above the points held, a negative one and a huge one must each give the 3 points the
  // record holds.
  for (const char* count : {"40", "-2", "999999999"}) {
    SCOPED_TRACE(count);
    // Each pass adds another record without clearing the canvas; Open makes the newest one
    // current.
    Open({{"Id", "PIT_1"}, {"iName", "107"}, {"NbPt", count}, {"X1", "0"}, {"Y1", "10"},
          {"X2", "5"}, {"Y2", "20"}, {"X3", "10"}, {"Y3", "0"}});
    frmPit_Plus form(ctx, canvas);
    form.Load();
    ASSERT_EQ(form.Count(), 3);
    EXPECT_EQ(form.Spread1().Text(2, 3), QStringLiteral("0"));
  }
}

TEST_F(StormItTest, AddAndInsertStopAtOneHundredRowsAndDeleteKeepsTheRowNumber) {
  Open();
  frmPit_Plus form(ctx, canvas);
  form.Load();
  // Insert on an empty grid must neither add a row nor show a box.
  form.Insert();  // no row: nothing
  EXPECT_EQ(form.Count(), 0);
  for (int i = 0; i < 100; ++i) form.Add();
  EXPECT_EQ(form.Count(), 100);
  // After each Add the active cell is on the new last row.
  EXPECT_EQ(form.Spread1().ActiveRow(), 100);
  form.Add();
  EXPECT_EQ(form.Count(), 100);
  // Numbering column 1 makes any row shift visible in the checks that follow.
  for (int r = 1; r <= 100; ++r) form.Spread1().SetText(1, r, QString::number(r));
  form.Spread1().SetActiveCell(1, 40);
  form.Insert();  // the table holds 100 points: no row past them
  EXPECT_EQ(form.Spread1().MaxRows(), 100);
  EXPECT_EQ(form.Spread1().Text(1, 40), QStringLiteral("40"));
  // Deleting from column 2 must still leave the active cell in column 1.
  form.Spread1().SetActiveCell(2, 41);
  form.Delete();
  EXPECT_EQ(form.Spread1().Text(1, 41), QStringLiteral("42"));
  EXPECT_EQ(form.Spread1().ActiveCol(), 1);
  EXPECT_EQ(form.Spread1().ActiveRow(), 41);
  form.Spread1().SetActiveCell(1, 40);
  // After the delete 99 rows remain, so this insert is allowed and brings the count back to 100.
  form.Insert();
  EXPECT_EQ(form.Count(), 100);
  EXPECT_EQ(form.Spread1().ActiveRow(), 40);
  EXPECT_TRUE(form.Spread1().Text(1, 40).isEmpty());
  EXPECT_EQ(form.Spread1().Text(1, 41), QStringLiteral("40"));
}

TEST_F(StormItTest, EnterFollowsTheLastArrowKey) {
  Open();
  frmPit_Plus form(ctx, canvas);
  form.Load();
  for (int i = 0; i < 3; ++i) form.Add();
  struct Step {
    int key;
    int col;
    int row;
  };
  form.Spread1().SetActiveCell(1, 1);
  // Expected positions trace a 3-row grid from (1,1); the second Return is blocked at the right
  // edge.
  for (const Step& s : {Step{Qt::Key_Return, 1, 2}, Step{Qt::Key_Left, 1, 2},
                        Step{Qt::Key_Return, 2, 2}, Step{Qt::Key_Return, 2, 2},
                        Step{Qt::Key_Down, 2, 2}, Step{Qt::Key_Enter, 2, 3}}) {
    form.KeyPressed(s.key);
    EXPECT_EQ(form.Spread1().ActiveCol(), s.col) << s.key;
    EXPECT_EQ(form.Spread1().ActiveRow(), s.row) << s.key;
  }
}

TEST_F(StormItTest, VisuWritesTheCurveAndPageOfTheUnsavedGridInTheProgramsOwnWorkFolder) {
  QTemporaryDir work;
  // The preview must write into ctx.OwnWorkFolder(), and the check below expects the working
  // folder itself to stay empty.
  ctx.workingFolder = work.path();
  const canvas::Handle h = Open({{"NbPt", "2"}, {"X1", "0"}, {"Y1", "1"}, {"X2", "10"},
                                 {"Y2", "2"}});
  frmPit_Plus form(ctx, canvas);
  form.Load();
  // Unsaved edits: Y2 becomes 77.5 and a third point is added; the curve file must show them while
  // the record keeps Y2 = 2.
  form.Spread1().SetText(2, 2, QStringLiteral("77.5"));
  form.Add();
  form.Spread1().SetText(1, 3, QStringLiteral("20"));
  form.Spread1().SetText(2, 3, QStringLiteral("3"));
  ASSERT_TRUE(form.Visu());
  EXPECT_EQ(ctx.handOver.pageTitle, QStringLiteral(" Pluie synthétique PluieIt"));
  const QString own = ctx.OwnWorkFolder();
  EXPECT_EQ(ctx.handOver.pageFile, own + "/Trevanil.Mst");
  EXPECT_TRUE(QFile::exists(own + "/xy.mst"));
  EXPECT_TRUE(QFile::exists(own + "/Trevanil.Mst"));
  EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  QFile crb(own + "/xy.crb");
  ASSERT_TRUE(crb.open(QIODevice::ReadOnly));
  // Read as Latin-1 text so the contains checks compare plain digits.
  const QString curve = QString::fromLatin1(crb.readAll());
  EXPECT_TRUE(curve.contains(QStringLiteral("77.5"))) << curve.toStdString();
  EXPECT_TRUE(curve.contains(QStringLiteral("20"))) << curve.toStdString();
  EXPECT_EQ(TagOf(h, "Y2"), "2");  // nothing saved
}

}  // namespace
}  // namespace ombreval::rain
