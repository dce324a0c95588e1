/*
 * Tests the drawing tools end to end on a Canvas whose template holds non-default attributes. Play
 * feeds scripted presses, moves, releases, double clicks, Enter and Escape to a DrawingTool.
 * Tables of cases then check the shape made, its template attributes, the single "Dessin" undo
 * entry and its survival through serialising and parsing. Further tests check that gestures making
 * nothing leave no object and no undo entry, that PlaceText sets bounds by the template's
 * alignment, that rotation turns texts and point-drawn shapes and undoes as a whole, and the short
 * inputs of BezierThrough.
 */
#include "canvasview/DrawingTools.h"

#include <gtest/gtest.h>

#include <vector>

#include "canvas/drawing_file.h"

namespace ombreval::canvasview {
namespace {

using canvas::ObjectType;
using canvas::Point;
using canvas::Rect;

// One pointer event of a gesture.
struct Step {
  // Enter calls Finish and Escape calls Cancel; Double calls DoubleClick and ignores shift.
  enum Kind { Press, Move, Release, Double, Enter, Escape } kind;
  Point at{};
  bool shift = false;
};

// Plays the steps with the tool; returns the last shape made (0: none).
canvas::Handle Play(canvas::Canvas& model, DrawingTool& tool, const std::vector<Step>& steps) {
  // A later step that makes nothing does not overwrite a handle made earlier.
  canvas::Handle made = canvas::kNoObject;
  for (const Step& s : steps) {
    canvas::Handle h = canvas::kNoObject;
    switch (s.kind) {
      case Step::Press: tool.Press(s.at, s.shift); break;
      case Step::Move: tool.Move(s.at, s.shift); break;
      case Step::Release: h = tool.Release(s.at, s.shift); break;
      case Step::Double: h = tool.DoubleClick(s.at); break;
      case Step::Enter: h = tool.Finish(); break;
      case Step::Escape: tool.Cancel(); break;
    }
    if (h != canvas::kNoObject) made = h;
  }
  (void)model;
  return made;
}

// The move goes to the same point as the release, as in a real drag; Release applies the Shift
// constraint itself as well.
std::vector<Step> Drags(Point a, Point b, bool shift = false) {
  return {{Step::Press, a, shift}, {Step::Move, b, shift}, {Step::Release, b, shift}};
}
// A click is a press and a release at one point, which is what the clicked tools and the arc
// direction clicks consume.
std::vector<Step> Clicks(Point a) { return {{Step::Press, a}, {Step::Release, a}}; }
// Joins gestures so that a case can chain a drag and clicks in order.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DrawingToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The attributes are set while the template is current, then nothing is made current, so a
    // shape matches the template only by taking the template's attributes.
    model.SetCurrentObject(canvas::kTemplate);
    model.SetLineColour(0x0000FF);
    model.SetLineWidth(-30);
    model.SetLineStyle(1);
    model.SetFillStyle(0);
    model.SetFillColour(0x00FFFF);
    model.SetCurrentObject(canvas::kNoObject);
  }
  canvas::Canvas model;
};

TEST_F(DrawingToolsTest, EachToolDrawsItsShapeWithTheTemplateKeptBySaveAndReopen) {
  // The ellipse case squares (400, 300) to (400, 400). The Bézier case traces BezierThrough on (0,
  // 0), (600, 600), (1200, 0): the first controls are (600 / 6, 600 / 6) = (100, 100) and (600 -
  // 1200 / 6, 600) = (400, 600), and the second are (600 + 1200 / 6, 600) = (800, 600) and (1200 -
  // 600 / 6, 600 / 6) = (1100, 100).
  const struct {
    const char* name;
    int tool;
    std::vector<Step> steps;
    ObjectType type;
    Rect bounds;
    std::vector<Point> points;
  } cases[] = {
      {"line", kDrawLine, Drags({100, 200}, {900, 500}), ObjectType::Line, {100, 200, 900, 500},
       {{100, 200}, {900, 500}}},
      {"dimension line", kDrawDimension, Drags({900, 500}, {100, 500}), ObjectType::DimensionLine,
       {100, 500, 900, 500}, {{900, 500}, {100, 500}}},
      {"rectangle dragged backwards", kDrawRectangle, Drags({900, 800}, {100, 200}),
       ObjectType::Rectangle, {100, 200, 900, 800}, {}},
      {"ellipse kept round by Shift", kDrawEllipse, Drags({0, 0}, {400, 300}, true),
       ObjectType::Ellipse, {0, 0, 400, 400}, {}},
      {"polyline ended by a double click", kDrawPolyline,
       Clicks({0, 0}) + Clicks({100, 0}) +
           std::vector<Step>{{Step::Press, {100, 100}}, {Step::Release, {100, 100}},
                             {Step::Double, {100, 100}}},
       ObjectType::Polyline, {0, 0, 100, 100}, {{0, 0}, {100, 0}, {100, 100}}},
      {"polygon ended by Enter", kDrawPolygon,
       Clicks({0, 0}) + Clicks({600, 0}) + Clicks({300, 600}) + std::vector<Step>{{Step::Enter}},
       ObjectType::Polygon, {0, 0, 600, 600}, {{0, 0}, {600, 0}, {300, 600}}},
      {"Bézier through three points", kDrawBezier,
       Clicks({0, 0}) + Clicks({600, 600}) + std::vector<Step>{{Step::Double, {1200, 0}}},
       ObjectType::Bezier, {0, 0, 1200, 600},
       {{0, 0}, {100, 100}, {400, 600}, {600, 600}, {800, 600}, {1100, 100}, {1200, 0}}},
      {"arc: a frame, then the start and end directions", kDrawArc,
       Drags({0, 0}, {1000, 600}) + Clicks({1000, 300}) + Clicks({500, 0}), ObjectType::Arc,
       {0, 0, 1000, 600}, {{1000, 300}, {500, 0}}},
      {"pie", kDrawPie, Drags({0, 0}, {1000, 600}) + Clicks({500, 600}) + Clicks({0, 300}),
       ObjectType::Pie, {0, 0, 1000, 600}, {{500, 600}, {0, 300}}},
      {"chord", kDrawChord, Drags({0, 0}, {1000, 600}) + Clicks({0, 300}) + Clicks({1000, 300}),
       ObjectType::Chord, {0, 0, 1000, 600}, {{0, 300}, {1000, 300}}},
  };
  std::vector<canvas::Handle> made;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model.SetTool(c.tool);
    // A new tool is built for each case after SetTool, since a first press reads the tool from the
    // model.
    DrawingTool tool(model);
    const std::size_t undo = model.UndoCount();
    const canvas::Handle h = Play(model, tool, c.steps);
    // Stops the case before Find is dereferenced when no shape came back.
    ASSERT_NE(h, canvas::kNoObject);
    EXPECT_FALSE(tool.Busy());
    const canvas::CanvasObject& o = *model.Find(h);
    EXPECT_EQ(o.type, c.type);
    EXPECT_EQ(o.bounds, c.bounds);
    EXPECT_EQ(o.points, c.points);
    EXPECT_EQ(o.attributes, model.TemplateAttributes());
    EXPECT_EQ(model.UndoCount(), undo + 1);  // one entry per shape
    EXPECT_EQ(model.UndoLabel(), "Dessin");
    made.push_back(h);
  }
  // Saved and read again, every shape is as it was drawn.
  canvas::Canvas reopened;
  // The handles read back are matched to the originals by position, so the test relies on the
  // parse keeping the order the shapes were made in.
  const std::vector<canvas::Handle> read =
      reopened.ReplaceWith(canvas::ParseDrawing(canvas::SerializeDrawing(model)));
  ASSERT_EQ(read.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const canvas::CanvasObject& a = *model.Find(made[i]);
    const canvas::CanvasObject& b = *reopened.Find(read[i]);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.bounds, b.bounds);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.attributes, b.attributes);
  }
}

TEST_F(DrawingToolsTest, GesturesThatMakeNoShapeLeaveTheDrawingAlone) {
  // All cases share one model, so counts still at 0 after each one show that none made a shape or
  // an edit. The polygon's Enter comes after Escape, when the tool is already Idle. The arc ends
  // on Escape after only its start click, and the rotation press finds nothing selected and opens
  // no edit.
  const struct {
    const char* name;
    int tool;
    std::vector<Step> steps;
  } cases[] = {
      {"a click with the line tool", kDrawLine, Clicks({10, 10})},
      {"a flat rectangle", kDrawRectangle, Drags({0, 0}, {500, 0})},
      {"a polyline of one point", kDrawPolyline,
       std::vector<Step>{{Step::Press, {0, 0}}, {Step::Release, {0, 0}}, {Step::Double, {0, 0}}}},
      {"a polygon of two points", kDrawPolygon,
       Clicks({0, 0}) + std::vector<Step>{{Step::Double, {100, 0}}}},
      {"Escape in the middle of a polygon", kDrawPolygon,
       Clicks({0, 0}) + Clicks({100, 0}) + Clicks({0, 100}) +
           std::vector<Step>{{Step::Escape}, {Step::Enter}}},
      {"an arc whose end direction never came", kDrawArc,
       Drags({0, 0}, {100, 100}) + Clicks({100, 50}) + std::vector<Step>{{Step::Escape}}},
      {"the text tool (the widget's editor places texts)", kDrawText, Clicks({0, 0})},
      {"rotation with nothing selected", kToolRotate, Drags({0, 0}, {100, 100})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model.SetTool(c.tool);
    DrawingTool tool(model);
    EXPECT_EQ(Play(model, tool, c.steps), canvas::kNoObject);
    EXPECT_FALSE(tool.Busy());
    EXPECT_FALSE(tool.Preview().active);
    EXPECT_EQ(model.ObjectCount(), 0u);
    EXPECT_EQ(model.UndoCount(), 0u);
  }
}

TEST_F(DrawingToolsTest, PlacedTextsLieAboutTheirAnchorAsTheTemplateAligns) {
  canvas::TextStyle style = model.TemplateAttributes().text;
  style.horizontal = canvas::HorizontalAlign::Centre;
  style.vertical = canvas::VerticalAlign::Bottom;
  model.SetCurrentObject(canvas::kTemplate);
  model.SetTextStyle(style);
  // Centred and bottom-aligned, the 800 by 200 box lies 400 either side of x = 1000 and ends at y
  // = 2000.
  const canvas::Handle h = PlaceText(model, {1000, 2000}, "Exutoire", 800, 200);
  ASSERT_NE(h, canvas::kNoObject);
  const canvas::CanvasObject& o = *model.Find(h);
  EXPECT_EQ(o.bounds, (Rect{600, 1800, 1400, 2000}));
  EXPECT_EQ(canvas::TextAnchor(o.bounds, o.attributes.text), (Point{1000, 2000}));
  EXPECT_EQ(o.text, "Exutoire");
  EXPECT_EQ(o.attributes, model.TemplateAttributes());
  // A blank text makes nothing, so the count stays at the one text placed above.
  EXPECT_EQ(PlaceText(model, {0, 0}, "  ", 10, 10), canvas::kNoObject);
  EXPECT_EQ(model.ObjectCount(), 1u);
}

TEST_F(DrawingToolsTest, RotationTurnsTextsAboutTheirAnchorAndShapesAboutTheSelection) {
  const canvas::Handle text = PlaceText(model, {1000, 1000}, "Nord", 400, 100);
  model.SetTool(kToolRotate);
  // Only the text is selected, so the pivot is its anchor (1000, 1000).
  model.SetCurrentObject(text);
  model.SetSelected(true);
  DrawingTool tool(model);
  // From east of the anchor to north of it: a quarter turn anticlockwise.
  Play(model, tool, Drags({2000, 1000}, {1000, 0}));
  // From (2000, 1000), at 0 degrees, to (1000, 0), at 90, the angle becomes 90, and a single Undo
  // brings back 0.
  EXPECT_DOUBLE_EQ(model.Find(text)->attributes.text.angle, 90.0);
  EXPECT_EQ(model.UndoLabel(), "Rotation");
  ASSERT_TRUE(model.Undo());
  EXPECT_DOUBLE_EQ(model.Find(text)->attributes.text.angle, 0.0);

  // A line and a rectangle: the line turns about the centre of the selection, the rectangle
  // (drawn from its bounds) stays; Escape in the middle of the drag puts everything back.
  model.SelectNone();
  // The text is no longer selected; the selection box {0, -100, 1000, 100} puts the pivot at (500,
  // 0), so the rectangle shifts the pivot though it does not turn.
  const canvas::Handle line = DrawShape(model, ObjectType::Line, {0, 0, 1000, 0}, {{0, 0}, {1000, 0}});
  model.SetSelected(true);
  const canvas::Handle box = DrawShape(model, ObjectType::Rectangle, {400, -100, 600, 100}, {});
  model.SetSelected(true);
  // Escape after a move rolls back the open edit, so the line keeps the points it was drawn with.
  Play(model, tool, {{Step::Press, {1500, 0}}, {Step::Move, {500, -1000}}, {Step::Escape}});
  EXPECT_EQ(model.Find(line)->points, (std::vector<Point>{{0, 0}, {1000, 0}}));
  // The same drag turns by 90 degrees: (0, 0) goes to (500, 500) and (1000, 0) to (500, -500).
  Play(model, tool, Drags({1500, 0}, {500, -1000}));
  EXPECT_EQ(model.Find(line)->points, (std::vector<Point>{{500, 500}, {500, -500}}));
  EXPECT_EQ(model.Find(box)->bounds, (Rect{400, -100, 600, 100}));
}

TEST(BezierThrough, ControlPointsFollowTheNeighbours) {
  // Empty input gives no points, and a single point gives just that point, since the loop needs
  // two.
  EXPECT_TRUE(BezierThrough({}).empty());
  EXPECT_EQ(BezierThrough({{5, 5}}), (std::vector<Point>{{5, 5}}));
  // Two points: a straight curve, its control points a sixth of the way from each end.
  EXPECT_EQ(BezierThrough({{0, 0}, {600, 0}}),
            (std::vector<Point>{{0, 0}, {100, 0}, {500, 0}, {600, 0}}));
}

}  // namespace
}  // namespace ombreval::canvasview
