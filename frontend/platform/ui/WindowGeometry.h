#pragma once
// Where a window goes, as plain arithmetic on rectangles in pixels, so the rules are tested
// without a display. Qt windows are placed in pixels: the twips of the old forms are not used.

namespace ombreval::ui {

struct WindowPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const WindowPoint&, const WindowPoint&) = default;
};

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Top-left corner that centres a window of the given size on a screen of the given size.
WindowPoint CenteredPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

// Top-left corner of a dialog opened at the cursor (cursor in the reference window's frame):
// a negative cursor coordinate becomes 0; a dialog that would pass the reference's right
// (bottom) edge is put at that edge less 1.1 times its width (height); below 1 becomes 0.
WindowPoint PositionAtCursor(WindowPoint cursor, int windowWidth, int windowHeight,
                             int referenceWidth, int referenceHeight);

// Top-left corner that centres a window of the given size over another window.
WindowPoint CenteredOver(int windowWidth, int windowHeight, WindowRect reference);

// Whether the window lies over the reference: wholly inside it along each side where it is not
// larger, its centre over it where it is.
bool LiesOver(WindowRect window, WindowRect reference);

// Top-left corner that keeps a window wholly inside an area (the screen less its panels): pulled
// back from the right and bottom edges, then from the left and top ones, so that a window larger
// than the area shows its caption and its left side.
WindowPoint InsideArea(WindowRect window, WindowRect area);

}  // namespace ombreval::ui
