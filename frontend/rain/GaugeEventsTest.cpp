/*
 * Exercises the event list and the height grid against a network fixture. Gauges and events are
 * added as tagged objects, the forms are driven as a user would, and the tests check record tags,
 * grid cells, cell formats, the heights file and recorded messages. The first test runs the height
 * grid inside the list's HeightGrid callback to follow the whole Edit, Validate and Save path.
 */
#include "rain/GaugeEvents.h"

#include "network/NetworkFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

using network::testing::TagList;

class GaugeEventsTest : public network::testing::NetworkFixture {
 protected:
  // Points the working folder at a per-test temporary directory, which is removed with the
  // fixture.
  GaugeEventsTest() { ctx.workingFolder = work.path(); }
  canvas::Handle Gauge(const std::string& id) {
    // A gauge is a kind-12 object whose libell equals its Id, so column headers read "H(t) du
    // pluvio <Id>".
    return AddObject({0, 0, 10, 10}, {{"iName", "12"}, {"Id", id}, {"libell", id}});
  }
  std::string TagOf(canvas::Handle h, const char* key) {
    canvas.SetCurrentObject(h);
    return canvas.Tag(key);
  }
  QTemporaryDir work;
  // Assigned by each test before Edit; the list's callback reaches it through this, so it can be
  // set after the list is built.
  std::function<void()> heightGrid;
};

TEST_F(GaugeEventsTest, TwoTickedGaugesValidatedAndSavedWriteTheRecordLines) {
  Gauge("P1");
  Gauge("P2");
  frmPrealBib list(ctx, canvas, [this] { heightGrid(); });
  list.Load();
  list.Add();
  EXPECT_EQ(list.Grid().Text(1, 1), QStringLiteral("Pluie1"));
  EXPECT_EQ(list.Grid().Text(3, 1), QStringLiteral("1. Thiessen"));
  list.Grid().SetText(3, 1, QStringLiteral("2. Distance pondérée"));
  bool validated = false;
  heightGrid = [&] {
    frmPluHtCrb grid(ctx, canvas);
    grid.Load();
    EXPECT_EQ(grid.Grid().Text(1, 1), QStringLiteral("Etat pluvio ->"));
    EXPECT_EQ(grid.Grid().Text(3, 0), QStringLiteral("H(t) du pluvio P2"));
    grid.Grid().SetText(2, 1, "1");
    grid.Grid().SetText(3, 1, "1");
    grid.StateChanged();
    grid.Add();
    grid.Grid().SetText(1, 2, "0");
    grid.Grid().SetText(2, 2, "0");
    grid.Grid().SetText(3, 2, "0");
    grid.Add();
    grid.Grid().SetText(1, 3, "10");
    grid.Grid().SetText(2, 3, "2.5");
    grid.Grid().SetText(3, 3, "3");
    validated = grid.Validate();
  };
  // Edit runs the callback synchronously, so validated is set by the time Edit returns.
  list.Edit(1);
  ASSERT_TRUE(validated);
  // The heights live outside the working folder's own files, named by no identifier.
  EXPECT_FALSE(QFile::exists(work.path() + "/Pluie1.tmp"));
  ASSERT_TRUE(list.Save());
  const auto made = canvas.FindAllByTag("iName", "103");
  ASSERT_EQ(made.size(), 1u);
  // IdPluvios appears because a heights file existed for row 1, and Design and UsId are empty
  // because no designation was typed.
  EXPECT_EQ(TagsOf(made[0]),
            (TagList{{"iName", "103"}, {"Id", "Pluie1"}, {"Design", ""}, {"UsId", ""},
                     {"iModePluie", "2"}, {"NbPt", "3"}, {"Pt1", "Etat pluvio ->\t1\t1"},
                     {"Pt2", "0\t0\t0"}, {"Pt3", "10\t2.5\t3"}, {"IdPluvios", "P1\tP2"}}));
}

TEST_F(GaugeEventsTest, ValidationRefusesDecreasingTimesAndTooFewRows) {
  Gauge("P1");
  ctx.handOver.path = work.path() + "/h.tmp";
  frmPluHtCrb grid(ctx, canvas);
  grid.Load();
  // A freshly loaded grid has only the state row.
  EXPECT_FALSE(grid.Validate());
  EXPECT_EQ(ui.recorded.at(0).text, QStringLiteral("Il faut au moins 2 lignes dans une courbe !"));
  for (const char* t : {"0", "10", "5"}) {
    grid.Add();
    grid.Grid().SetText(1, grid.Grid().MaxRows(), t);
  }
  EXPECT_FALSE(grid.Validate());
  EXPECT_EQ(ui.recorded.at(1).text,
            QStringLiteral("Les temps doivent être croissants !\r\n revoir ligne  3"));
  grid.Grid().SetText(1, 4, "10");  // equal times pass
  EXPECT_TRUE(grid.Validate());
}

TEST_F(GaugeEventsTest, AnUntickedGaugeIsGreyAndLockedAndExtraHeightsAreDropped) {
  Gauge("P1");
  Gauge("P2");
  Gauge("P3");
  const canvas::Handle ev = AddObject(
      {0, 0, 10, 10}, {{"iName", "103"}, {"Id", "E1"}, {"NbPt", "2"},
                       {"Pt1", "Etat pluvio ->\t1\t0\t1\t1\t1"}, {"Pt2", "0\t1\t2\t3\t4\t5"}});
  ctx.handOver.path = work.path() + "/h.tmp";
  ctx.currentElement = ev;
  frmPluHtCrb grid(ctx, canvas);
  grid.Load();
  // One time column plus three gauge columns.
  EXPECT_EQ(grid.Grid().MaxCols(), 4);
  EXPECT_EQ(grid.Grid().Format(3, 2).backColour, kGaugeOutGrey);
  EXPECT_TRUE(grid.Grid().Format(3, 2).locked);
  EXPECT_FALSE(grid.Grid().Format(2, 2).locked);
  grid.Grid().SetText(3, 1, "1");
  grid.StateChanged();
  EXPECT_FALSE(grid.Grid().Format(3, 2).locked);
  ASSERT_TRUE(grid.Validate());
  QFile file(ctx.handOver.path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The fields beyond the three gauges are gone from the written file.
  EXPECT_EQ(file.readAll(), QByteArray("Etat pluvio ->\t1\t1\t1\n0\t1\t2\t3\n"));
}

TEST_F(GaugeEventsTest, AnEventWhoseGaugesChangedIsRealignedByIdAndTheUserTold) {
  Gauge("P2");
  Gauge("P3");
  const canvas::Handle ev = AddObject(
      {0, 0, 10, 10}, {{"iName", "103"}, {"Id", "E1"}, {"NbPt", "2"},
                       {"Pt1", "Etat pluvio ->\t1\t1"}, {"Pt2", "0\t7\t8"}, {"IdPluvios", "P1\tP2"}});
  ctx.handOver.path = work.path() + "/h.tmp";
  ctx.currentElement = ev;
  frmPluHtCrb grid(ctx, canvas);
  grid.Load();
  EXPECT_EQ(grid.Grid().Text(2, 2), QStringLiteral("8"));  // P2's heights under P2
  EXPECT_EQ(grid.Grid().Text(3, 2), QString());
  ASSERT_EQ(ui.recorded.size(), 1u);
  // The message names P3, the gauge with no stored heights.
  EXPECT_TRUE(ui.recorded[0].text.endsWith(QStringLiteral("P3")));
}

TEST_F(GaugeEventsTest, TheHeightsFileFollowsItsRowAndTheListChecksItsIdentifiers) {
  Gauge("P1");
  const canvas::Handle e1 = AddObject({0, 0, 10, 10}, {{"iName", "103"}, {"Id", "E1"}});
  AddObject({0, 0, 10, 10}, {{"iName", "103"}, {"Id", "E2"}, {"iModePluie", "2"}});
  const canvas::Handle scn =
      AddObject({0, 0, 10, 10}, {{"iName", "111"}, {"Id", "Scn-1"}, {"IdPluie", "E1"}});
  frmPrealBib list(ctx, canvas);
  list.Load();
  // Load filled in the blank mode of E1.
  EXPECT_EQ(TagOf(e1, "iModePluie"), "1");
  EXPECT_EQ(list.Grid().Text(3, 2), QStringLiteral("2. Distance pondérée"));
  const QString second = list.HeightsFile(2);
  list.Grid().SetActiveCell(1, 1);
  list.Insert();
  // Inserting at row 1 moves E2 to row 3, and its file moves with it.
  EXPECT_EQ(list.HeightsFile(3), second);
  list.Grid().SetText(1, 1, QStringLiteral("e2"));
  ui.clear();
  EXPECT_FALSE(list.Save());
  // "e2" clashes with E2 when case is ignored.
  EXPECT_EQ(ui.recorded.at(0).text, QStringLiteral("Aucun doublon n'est permis."));
  list.Grid().SetActiveCell(1, 2);
  list.Delete();  // E1 at once, with its scenarios' rain
  EXPECT_FALSE(canvas.Exists(e1));
  EXPECT_EQ(TagOf(scn, "IdPluie"), "");
  // With E1 deleted from row 2, E2 is row 2 again and keeps its original file.
  EXPECT_EQ(list.HeightsFile(2), second);
}

}  // namespace
}  // namespace ombreval::rain
