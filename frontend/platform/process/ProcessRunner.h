#pragma once
// Starting an outside program and waiting for its end, on POSIX, without Qt.
// A program is started from its path and an argument list, never through a shell, so no text of
// a file or a setting can change what is run; the path must be absolute: the program is never
// looked for in the PATH or in the current folder. The child works in the given folder, reads
// its standard input from the null device (an engine never waits on a console nobody sees) and
// writes to the caller's standard output and error. While it runs, the caller's event pump is
// called at every interval, so the windows keep being redrawn; the wait itself returns as soon as
// the program ends. There is no time limit.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace ombreval::platform {

struct ProcessRequest {
  std::string program;                 // absolute path of the program
  std::vector<std::string> arguments;  // arguments after the program's name
  std::string workingFolder;           // empty: the caller's current folder
};

// A descriptor the child gets as its descriptor 3, the environment variable `variable` then
// saying "3" (a lock the caller holds, handed to the program it starts); `descriptor` -1: none,
// and the variable, when named, is taken out of the child's environment. No other descriptor of
// the caller reaches the child through this.
struct HandedDescriptor {
  int descriptor = -1;
  std::string variable;
};

struct ProcessResult {
  bool started = false;
  int startError = 0;  // errno of a failed start (ENOENT, EACCES, ...)
  int exitCode = 0;    // the program's exit status; 128 + signal when a signal ended it
  bool signalled = false;
  int passedOn = 0;    // the signal passed on to the program when the caller was asked to end
};

using EventPump = std::function<void()>;

// Asked after each call of the pump: the signal that asks the caller to end, 0 while none has.
using EndRequest = std::function<int()>;

// How long a program given the caller's end signal has to end before it is killed.
inline constexpr std::chrono::seconds kEndGrace{10};

// With a pump and an end request, a request to end the caller made while the program runs is
// passed on: the program is given the same signal, then killed (SIGKILL) if it has not ended
// kEndGrace later; the wait returns at its end, as soon as it comes.
ProcessResult RunAndWait(const ProcessRequest& request, const EventPump& pump = {},
                         std::chrono::milliseconds pollInterval = std::chrono::milliseconds(100),
                         const HandedDescriptor& handed = {}, const EndRequest& endRequest = {});

// The program and its arguments as one line for messages: arguments holding blanks are quoted.
std::string CommandLineText(const ProcessRequest& request);

}  // namespace ombreval::platform
