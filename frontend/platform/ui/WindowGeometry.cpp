/*
 * Computes window corners and an overlap test as plain integer arithmetic on pixel rectangles,
 * needing no display. Each function stands alone: the Qt placement code turns widget frames into
 * WindowRect, calls one, and moves the widget to the result.
 */
#include "platform/ui/WindowGeometry.h"

#include <cmath>

namespace ombreval::ui {

WindowPoint CenteredPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
  return {(screenWidth - windowWidth) / 2, (screenHeight - windowHeight) / 2};
}

WindowPoint PositionAtCursor(WindowPoint cursor, int windowWidth, int windowHeight,
                             int referenceWidth, int referenceHeight) {
  int top = cursor.y < 0 ? 0 : cursor.y;
  int left = cursor.x;
  if (left + windowWidth > referenceWidth) {
    // Example: cursor x 990, width 200, reference 1000 gives 1000 - 220 = 780.
    left = static_cast<int>(std::lround(referenceWidth - 1.1 * windowWidth));
  }
  // A dialog wider than the reference leaves left negative here, so it ends at 0.
  if (left < 1) left = 0;
  if (top + windowHeight > referenceHeight) {
    top = static_cast<int>(std::lround(referenceHeight - 1.1 * windowHeight));
  }
  if (top < 1) top = 0;
  return {left, top};
}

WindowPoint CenteredOver(int windowWidth, int windowHeight, WindowRect reference) {
  return {reference.x + (reference.width - windowWidth) / 2,
          reference.y + (reference.height - windowHeight) / 2};
}

namespace {

bool AlongOver(int start, int size, int referenceStart, int referenceSize) {
  if (size <= referenceSize) {
    return start >= referenceStart && start + size <= referenceStart + referenceSize;
  }
  // Only the centre must fall inside; the far edge is excluded.
  const int centre = start + size / 2;
  return centre >= referenceStart && centre < referenceStart + referenceSize;
}

}  // namespace

bool LiesOver(WindowRect window, WindowRect reference) {
  return AlongOver(window.x, window.width, reference.x, reference.width) &&
         AlongOver(window.y, window.height, reference.y, reference.height);
}

WindowPoint InsideArea(WindowRect window, WindowRect area) {
  int x = window.x;
  int y = window.y;
  // The right and bottom pull-back comes first, so the left and top clamp wins for a window larger
  // than the area.
  if (x + window.width > area.x + area.width) x = area.x + area.width - window.width;
  if (y + window.height > area.y + area.height) y = area.y + area.height - window.height;
  if (x < area.x) x = area.x;
  if (y < area.y) y = area.y;
  return {x, y};
}

}  // namespace ombreval::ui
