// The end of the program asked by a signal: the desktop session's end (SIGTERM), the terminal
// gone (SIGHUP), Ctrl+C in it (SIGINT). The program then ends as at its normal end: its event
// loops stop, its windows and their context are destroyed, and the program's own work folder
// goes with them. A wait for a program it started ends too (RunProcessAndWait), the signal passed
// on to that program.
#pragma once

namespace ombreval::core {

// From now on these signals end the application's event loops; `main` returns 128 + the signal's
// number. The handler only writes the signal's number into a pipe that the event loop reads:
// nothing else may be done inside a handler. False when the pipe cannot be made (the signals
// then keep their usual effect). Called once, after the application is made.
bool QuitOnEndSignals();

// The signal that asked the program to end, once the event loop has read it; 0 while none has.
int EndSignalReceived();

}  // namespace ombreval::core
