// The end of the program asked by a signal: the desktop session's end (SIGTERM), the terminal
// gone (SIGHUP), Ctrl+C in it (SIGINT). The program then ends as at its normal end: its event
// loops stop, the main window and its context are destroyed, and the program's own work folder
// goes with them.
#pragma once

namespace ombreval::mainwindow {

// From now on these signals end the application's event loops; `main` returns 128 + the signal's
// number. The handler only writes the signal's number into a pipe that the event loop reads:
// nothing else may be done inside a handler. False when the pipe cannot be made (the signals
// then keep their usual effect). Called once, after the application is made.
bool QuitOnEndSignals();

}  // namespace ombreval::mainwindow
