/*
 * Tests the calibration procedures on a bare canvas whose drawing extent is 20000 by 15000. They
 * cover the full-extent calibration and its failure on a zero extent, the refresh of real
 * coordinates from element centres, the rebuild of records from symbols, and the making of symbols
 * and records from points. The Calibration fixture adds tagged rectangles, reads an object's tags
 * back in order and finds objects by their iName kind in drawing order, so every expected tag list
 * is compared whole, order included.
 */
#include "core/calibration/CalibrationObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ScriptedUserInterface.h"

namespace ombreval::calibration {
namespace {

using canvas::Handle;
using TagList = std::vector<std::pair<std::string, std::string>>;

struct Calibration : ::testing::Test {
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  canvas::Canvas canvas;

  void SetUp() override {
    ctx.view.drawExtentX = 20000;
    ctx.view.drawExtentY = 15000;
    // The symbols folder comes from the build, so CAL.wmf can be loaded.
    ctx.symbolsFolder = QStringLiteral(OMBREVAL_SYMBOLS_DIR);
  }
  Handle Add(canvas::Rect bounds, const TagList& tags) {
    const Handle h = canvas.AddPrimitive(canvas::ObjectType::Rectangle, bounds);
    for (const auto& [key, value] : tags) canvas.SetTag(key, value);
    return h;
  }
  TagList Tags(Handle h) {
    const canvas::CanvasObject* o = canvas.Find(h);
    // A handle that is not found gives an empty tag list.
    return o ? TagList(o->tags.begin(), o->tags.end()) : TagList{};
  }
  // Objects of the kind, in drawing order.
  std::vector<Handle> OfKind(const std::string& kind) {
    std::vector<Handle> found;
    for (const auto& [h, o] : canvas.Objects()) {
      const std::optional<std::string_view> code = o.FindTag("iName");
      if (code && *code == kind) found.push_back(h);
    }
    return found;
  }
};

TEST_F(Calibration, TheFullExtentCalibrationTurnsYUpwards) {
  ASSERT_TRUE(CalageIdentite(ctx));
  EXPECT_DOUBLE_EQ(network::XlogToXus(ctx.calibration, 100, 200), 100);
  // The real Y is 15000 minus the drawing Y: 15000 - 200 = 14800.
  EXPECT_DOUBLE_EQ(network::YlogToYus(ctx.calibration, 100, 200), 14800);
  EXPECT_EQ(network::XusToXlog(ctx.calibration, 100, 14800), 100);
  EXPECT_EQ(network::YusToYlog(ctx.calibration, 100, 14800), 200);
  EXPECT_EQ(ctx.calibration.pointsDrawing[2].x, 20000);
  EXPECT_DOUBLE_EQ(ctx.calibration.pointsReal[0].y, 15000);

  // A zero extent determines no transform: the terms in force stay.
  const core::CalibrationTerms before = ctx.calibration;
  // A zero height leaves the three points unable to determine a transform.
  ctx.view.drawExtentY = 0;
  EXPECT_FALSE(CalageIdentite(ctx));
  EXPECT_EQ(ctx.calibration.xori, before.xori);
  EXPECT_EQ(ctx.calibration.yori, before.yori);
  EXPECT_EQ(ctx.calibration.xlamu, before.xlamu);
}

TEST_F(Calibration, RealCoordinatesFollowTheCentreOfPlacedElements) {
  ASSERT_TRUE(CalageIdentite(ctx));
  struct Case {
    const char* kind;
    canvas::Rect bounds;
    TagList expected;  // the tags after iName
  };
  // Kind "1" at (100..221, 50..150) has its centre at (160.5, 100), giving Xus 160 and Yus 15000 -
  // 100. Kind "12" has its centre at (2.5, 3.5), giving 2 and 4, so Yus is 14996. Kinds "3" and
  // "5" keep their "7".
  const std::vector<Case> cases = {
      {"1", {100, 50, 221, 150},
       {{"Xlog", "160.5"}, {"Ylog", "100"}, {"Xus", "160"}, {"Yus", "14900"}}},
      {"21", {0, 0, 10, 10}, {{"Xlog", "5"}, {"Ylog", "5"}, {"Xus", "5"}, {"Yus", "14995"}}},
      {"12", {1, 2, 4, 5}, {{"Xlog", "2.5"}, {"Ylog", "3.5"}, {"Xus", "2"}, {"Yus", "14996"}}},
      {"99", {-20, 30, -10, 40},
       {{"Xlog", "-15"}, {"Ylog", "35"}, {"Xus", "-15"}, {"Yus", "14965"}}},
      // Links and elements on a node keep their tags.
      {"3", {0, 0, 10, 10}, {{"Xlog", "7"}}},
      {"5", {0, 0, 10, 10}, {{"Xlog", "7"}}},
  };
  std::vector<Handle> handles;
  for (const Case& c : cases) {
    handles.push_back(Add(c.bounds, {{"iName", c.kind}, {"Xlog", "7"}}));
  }
  // Four objects are updated: kinds 1, 21, 12 and 99.
  EXPECT_EQ(MajAllXYus(ctx, canvas), 4);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    TagList expected = cases[i].expected;
    expected.insert(expected.begin(), {"iName", cases[i].kind});
    EXPECT_EQ(Tags(handles[i]), expected) << cases[i].kind;
  }
  EXPECT_EQ(canvas.CurrentObject(), canvas::kPage);
  // The whole refresh is a single undo step.
  EXPECT_EQ(canvas.UndoCount(), 1u);

  canvas::Canvas empty;
  // An empty canvas has nothing to update and returns 0.
  EXPECT_EQ(MajAllXYus(ctx, empty), 0);
}

TEST_F(Calibration, RecordsAreRebuiltFromTheSymbolsFound) {
  network::RealPoints real{{{1, 2}, {3, 4}, {5, 6}}};
  network::DrawingPoints drawing{{{10, 20}, {30, 40}, {50, 60}}};
  CreatePtCalageObjs(ctx, canvas, real, drawing);
  ASSERT_EQ(OfKind("150").size(), 3u);

  // Two symbols, the second placed first: records follow the canvas's order.
  Add({0, 0, 10, 10}, {{"iName", "15"}, {"Id", "Pt2"}, {"Xlog", "700"}, {"Ylog", "800.4"},
                       {"Xcal", "1000.25"}, {"Ycal", "2000"}});
  Add({0, 0, 10, 10}, {{"iName", "15"}, {"Id", "Pt1"}, {"Xlog", "100"}, {"Ylog", "200"},
                       {"Xcal", "10"}, {"Ycal", "20"}});
  // Two symbols are found, so two records replace the three made above.
  EXPECT_EQ(RegenPtCalageObjs(ctx, canvas, real, drawing), 2);
  const std::vector<Handle> records = OfKind("150");
  ASSERT_EQ(records.size(), 2u);
  // Each record keeps its label, as a drawing's records hold it (Ok once wrote them without).
  EXPECT_EQ(Tags(records[0]), (TagList{{"iName", "150"}, {"Id", "Pt1"}, {"libell", "Pt1"},
                                       {"Xcal", "1000.25"}, {"Ycal", "2000"}, {"Xlog", "700"},
                                       {"Ylog", "800"}}));
  EXPECT_EQ(Tags(records[1]), (TagList{{"iName", "150"}, {"Id", "Pt2"}, {"libell", "Pt2"},
                                       {"Xcal", "10"}, {"Ycal", "20"}, {"Xlog", "100"},
                                       {"Ylog", "200"}}));
  EXPECT_TRUE(canvas.Find(records[0])->hidden);
  EXPECT_DOUBLE_EQ(real[0].x, 1000.25);
  EXPECT_EQ(drawing[1].y, 200);
  // There is no third symbol, so the third point is left as it was.
  EXPECT_EQ(drawing[2].x, 50);  // no third symbol: the third point is kept

  // Without symbols the records go and the points stay.
  for (const Handle h : OfKind("15")) canvas.DeleteObject(h);
  // This test never set the context's points, and with no symbols they stay as they were.
  EXPECT_EQ(RegenPtsCalage(ctx, canvas), 0);
  EXPECT_TRUE(OfKind("150").empty());
  EXPECT_EQ(ctx.calibration.pointsDrawing[0].x, 0);
}

TEST_F(Calibration, SymbolsAndRecordsAreMadeAnewFromThePoints) {
  // A size of 121 gives a half side of 60.5, which tests the rounding.
  ctx.view.curSymbolSize = 121;
  const network::RealPoints real{{{650000.5, 120000}, {651000, 120000}, {651000, 121000}}};
  const network::DrawingPoints drawing{{{1000, 9000}, {3000, 9000}, {3000, 7000}}};
  // An existing symbol and an existing record, both replaced by the calls below.
  Add({0, 0, 1, 1}, {{"iName", "15"}, {"Id", "Pt1"}});
  Add({0, 0, 1, 1}, {{"iName", "150"}, {"Id", "Pt9"}});
  CreatePtCalageSymbols(ctx, canvas, real, drawing);
  CreatePtCalageObjs(ctx, canvas, real, drawing);

  const std::vector<Handle> symbols = OfKind("15");
  ASSERT_EQ(symbols.size(), 3u);
  const canvas::CanvasObject* first = canvas.Find(symbols[0]);
  EXPECT_EQ(first->type, canvas::ObjectType::Picture);
  ASSERT_TRUE(first->picture);
  EXPECT_EQ(first->picture->format, "svg");
  // 1000 - 60.5 = 939.5 rounds to 940, and 1060.5 rounds to 1060.
  EXPECT_EQ(first->bounds, (canvas::Rect{940, 8940, 1060, 9060}));  // 60.5 rounds to even
  EXPECT_EQ(Tags(symbols[2]), (TagList{{"iName", "15"}, {"Id", "Pt3"}, {"Xlog", "3000"},
                                       {"Ylog", "7000"}, {"Xcal", "651000"},
                                       {"Ycal", "121000"}}));
  const std::vector<Handle> records = OfKind("150");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(Tags(records[0]), (TagList{{"iName", "150"}, {"Id", "Pt1"}, {"libell", "Pt1"},
                                       {"Xcal", "650000.5"}, {"Ycal", "120000"}, {"Xlog", "1000"},
                                       {"Ylog", "9000"}}));
  for (const Handle h : records) {
    EXPECT_TRUE(canvas.Find(h)->hidden);
    // Each record is centred on (20000, 15000), the drawing extent set in SetUp, and not on its
    // point.
    EXPECT_EQ(canvas::Centre(canvas.Find(h)->bounds), (canvas::Point{20000, 15000}));
  }
}

}  // namespace
}  // namespace ombreval::calibration
