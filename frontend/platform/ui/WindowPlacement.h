#pragma once
// Window placement on Qt Widgets: always-on-top, centring on the screen, opening at the cursor.
// The arithmetic lives in WindowGeometry.h (headless, tested there).

class QString;
class QWidget;

namespace ombreval::ui {

// Puts the window in or out of the always-on-top layer, keeping its position and size.
void SetFormTopmost(QWidget* window, bool onTop);
// Centres the window on its screen; a minimised window is left alone.
void CenterForm(QWidget* window);
// Puts the window's top-left corner at the mouse cursor, pulled back inside the reference window
// by 1.1 times its own size when it would pass its right or bottom edge, and wholly on the screen.
void PlaceFormAtCursor(QWidget* window, const QWidget* reference);
// Each time the window shows, it opens over the reference (the main window) and wholly on the
// screen: where it was put when it lies over the reference, else centred over it. A window at
// 0,0 has no place of its own yet (a place never saved) and is centred over the reference too,
// also when the reference is maximized or stands at the screen's corner.
void OpenOverWindow(QWidget* window, const QWidget* reference);
// The same, once, for a window shown already or about to be.
void KeepOverWindow(QWidget* window, const QWidget* reference);

// Makes a narrow window wide enough for the window system to show its whole title beside the
// frame's buttons (it cuts a longer one).
void WidenForTitle(QWidget* window);

// Called by a property window when it loads: its grid (when it has one) at its top-left corner,
// a caption of one blank, and the window where the previous property window was closed: the
// program context's propertyWindowTop and propertyWindowLeft, in pixels (0 and 0 at start-up).
void InitFrmProp(QWidget* window, QWidget* grid, int top, int left);
// Shows the path of the network file in the window's caption.
void SetCaptionFichier(QWidget* window, const QString& networkFile);

}  // namespace ombreval::ui
