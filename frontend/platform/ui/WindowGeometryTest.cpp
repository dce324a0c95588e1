#include "platform/ui/WindowGeometry.h"

#include <gtest/gtest.h>

namespace ombreval::ui {
namespace {

TEST(WindowGeometry, CentresOnTheScreen) {
  EXPECT_EQ(CenteredPosition(1920, 1080, 400, 300), (WindowPoint{760, 390}));
}

TEST(WindowGeometry, OpensAtTheCursorAndStaysInsideTheReference) {
  struct Row {
    WindowPoint cursor;
    WindowPoint expected;
  };
  // Dialog 200 x 100 in a reference window of 1000 x 800.
  const Row rows[] = {
      {{300, 200}, {300, 200}},
      {{-5, -7}, {0, 0}},       // negative coordinates become 0
      {{990, 790}, {780, 690}},  // bottom-right corner: back by 1.1 times the size
      {{800, 700}, {800, 700}},  // exactly touching the edges is not passing them
      {{801, 701}, {780, 690}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(PositionAtCursor(r.cursor, 200, 100, 1000, 800), r.expected)
        << r.cursor.x << "," << r.cursor.y;
  }
  // A dialog wider than the reference ends at the left edge, not off screen.
  EXPECT_EQ(PositionAtCursor({10, 10}, 1200, 100, 1000, 800), (WindowPoint{0, 10}));
}

TEST(WindowGeometry, KeepsAWindowOverItsReferenceAndOnTheScreen) {
  const WindowRect screen{0, 30, 1600, 970};  // a panel at the top
  struct Row {
    WindowRect window;
    WindowPoint inside;
  };
  const Row rows[] = {
      {{100, 100, 400, 300}, {100, 100}},
      {{0, 0, 400, 300}, {0, 30}},           // over the panel: below it
      {{1500, 900, 400, 300}, {1200, 700}},  // past the corner: back inside
      {{-50, 500, 400, 300}, {0, 500}},
      {{10, 10, 2000, 1200}, {0, 30}},  // too large: its caption and left side show
  };
  for (const Row& r : rows) {
    EXPECT_EQ(InsideArea(r.window, screen), r.inside) << r.window.x << "," << r.window.y;
  }
  const WindowRect main{200, 100, 1000, 700};
  EXPECT_EQ(CenteredOver(400, 300, main), (WindowPoint{500, 300}));
  const struct {
    WindowRect window;
    bool over;
  } over[] = {
      {{500, 300, 400, 300}, true},
      {{0, 0, 900, 420}, false},       // its centre over the main window, its corner over the panel
      {{800, 500, 400, 300}, true},    // touching the main window's right edge from inside
      {{801, 500, 400, 300}, false},
      {{100, 200, 1200, 300}, true},   // wider than the main window: centred along that side
      {{-500, 200, 1200, 300}, false},
  };
  for (const auto& o : over) EXPECT_EQ(LiesOver(o.window, main), o.over) << o.window.x;
}

}  // namespace
}  // namespace ombreval::ui
