// The dialogs of the drawing editor on screen: the reach number and the calibration points.
#include "mainwindow/frmMain.h"

namespace ombreval::mainwindow {

void frmMain::SetUpDrawingDialogs() {}

}  // namespace ombreval::mainwindow
