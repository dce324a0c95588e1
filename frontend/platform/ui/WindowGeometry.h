#pragma once
// Where a window goes, as plain arithmetic on rectangles in pixels, so the rules are tested
// without a display. Qt windows are placed in pixels: the twips of the old forms are not used.

namespace ombreval::ui {

struct WindowPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const WindowPoint&, const WindowPoint&) = default;
};

// Top-left corner that centres a window of the given size on a screen of the given size.
WindowPoint CenteredPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

// Top-left corner of a dialog opened at the cursor (cursor in the reference window's frame):
// a negative cursor coordinate becomes 0; a dialog that would pass the reference's right
// (bottom) edge is put at that edge less 1.1 times its width (height); below 1 becomes 0.
WindowPoint PositionAtCursor(WindowPoint cursor, int windowWidth, int windowHeight,
                             int referenceWidth, int referenceHeight);

}  // namespace ombreval::ui
