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

}  // namespace
}  // namespace ombreval::ui
