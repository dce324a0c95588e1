#include "core/system/EndSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace ombreval::core {
namespace {

// The pipe from the handler to the event loop: file-static, the one thing a handler can reach.
int endPipe[2] = {-1, -1};
// The signal read from the pipe: the event loop's, never the handler's.
int received = 0;

void OnEndSignal(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe already holds an end request: this one may be lost.
  [[maybe_unused]] const ssize_t written = ::write(endPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

int EndSignalReceived() { return received; }

bool QuitOnEndSignals() {
  if (endPipe[0] >= 0) return true;
  if (::pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  auto* notifier =
      new QSocketNotifier(endPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    unsigned char byte = 0;
    int signal = 0;
    while (::read(endPipe[0], &byte, 1) == 1) signal = byte;
    // Every event loop ends, a modal window's as well; those started later end at once.
    if (signal == 0) return;
    if (received == 0) received = signal;
    QCoreApplication::exit(128 + received);
  });
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
  return true;
}

}  // namespace ombreval::core
