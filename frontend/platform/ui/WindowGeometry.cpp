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
    left = static_cast<int>(std::lround(referenceWidth - 1.1 * windowWidth));
  }
  if (left < 1) left = 0;
  if (top + windowHeight > referenceHeight) {
    top = static_cast<int>(std::lround(referenceHeight - 1.1 * windowHeight));
  }
  if (top < 1) top = 0;
  return {left, top};
}

}  // namespace ombreval::ui
