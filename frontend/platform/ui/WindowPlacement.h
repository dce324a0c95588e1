#pragma once
// Window placement on Qt Widgets: always-on-top, centring on the screen, opening at the cursor.
// The arithmetic lives in WindowGeometry.h (headless, tested there).

class QWidget;

namespace ombreval::ui {

// Puts the window in or out of the always-on-top layer, keeping its position and size.
void SetFormTopmost(QWidget* window, bool onTop);
// Centres the window on its screen; a minimised window is left alone.
void CenterForm(QWidget* window);
// Puts the window's top-left corner at the mouse cursor, pulled back inside the reference window
// by 1.1 times its own size when it would pass its right or bottom edge.
void PlaceFormAtCursor(QWidget* window, const QWidget* reference);

}  // namespace ombreval::ui
