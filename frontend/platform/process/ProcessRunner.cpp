#include "platform/process/ProcessRunner.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <algorithm>
#include <string_view>

extern char** environ;

namespace ombreval::platform {
namespace {

class FileActions {
 public:
  FileActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~FileActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

// A descriptor that becomes readable when the child ends, so that a wait returns at that moment;
// -1 where the kernel has none.
int OpenEndDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#else
  static_cast<void>(pid);
#endif
  return -1;
}

// Waits at most `interval` for the child's end. Without an end descriptor the child is looked
// at after short sleeps that grow from 1 ms to the interval, so that a short run is not charged
// a whole interval.
void WaitForEnd(int endDescriptor, std::chrono::milliseconds interval,
                std::chrono::milliseconds& sleep) {
  if (endDescriptor >= 0) {
    pollfd watched{endDescriptor, POLLIN, 0};
    const auto ms = std::min<std::chrono::milliseconds::rep>(interval.count(), 1 << 30);
    ::poll(&watched, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(ms, 0)));
    return;
  }
  std::this_thread::sleep_for(sleep);
  sleep = std::min(sleep * 2, std::max(interval, std::chrono::milliseconds(1)));
}

}  // namespace

std::string CommandLineText(const ProcessRequest& request) {
  std::string text = request.program;
  for (const std::string& argument : request.arguments) {
    text += ' ';
    if (argument.empty() || argument.find(' ') != std::string::npos) {
      text += '"' + argument + '"';
    } else {
      text += argument;
    }
  }
  return text;
}

ProcessResult RunAndWait(const ProcessRequest& request, const EventPump& pump,
                         std::chrono::milliseconds pollInterval, const HandedDescriptor& handed,
                         const EndRequest& endRequest) {
  ProcessResult result;
  if (request.program.empty() || request.program.front() != '/') {
    result.startError = request.program.empty() ? ENOENT : EINVAL;
    return result;
  }
  if (!request.workingFolder.empty()) {
    struct stat info {};
    if (stat(request.workingFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      result.startError = ENOENT;
      return result;
    }
  }
  FileActions actions;
  if (!actions.ok()) {
    result.startError = ENOMEM;
    return result;
  }
  int rc = posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (rc == 0 && !request.workingFolder.empty()) {
    rc = posix_spawn_file_actions_addchdir_np(actions.get(), request.workingFolder.c_str());
  }
  // The descriptor handed down as 3: one already numbered 3 is copied first, as a descriptor
  // duplicated onto itself would keep its closing at the program's start.
  constexpr int kHandedAs = 3;
  int handedCopy = -1;
  if (rc == 0 && handed.descriptor >= 0) {
    int from = handed.descriptor;
    if (from == kHandedAs) {
      handedCopy = ::fcntl(from, F_DUPFD_CLOEXEC, kHandedAs + 1);
      from = handedCopy;
    }
    rc = from < 0 ? errno : posix_spawn_file_actions_adddup2(actions.get(), from, kHandedAs);
  }
  struct CopyClosed {
    int& fd;
    ~CopyClosed() {
      if (fd >= 0) ::close(fd);
    }
  } copyClosed{handedCopy};
  if (rc != 0) {
    result.startError = rc;
    return result;
  }
  // The caller's environment, the handed variable set only where a descriptor is handed.
  std::vector<std::string> environmentText;
  if (!handed.variable.empty()) {
    const std::string prefix = handed.variable + '=';
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::string_view(*e).substr(0, prefix.size()) != prefix) environmentText.emplace_back(*e);
    }
    if (handed.descriptor >= 0) environmentText.push_back(prefix + std::to_string(kHandedAs));
  }
  std::vector<char*> environment;
  for (std::string& s : environmentText) environment.push_back(s.data());
  environment.push_back(nullptr);
  std::vector<std::string> argvText;
  argvText.push_back(request.program);
  argvText.insert(argvText.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  for (std::string& s : argvText) argv.push_back(s.data());
  argv.push_back(nullptr);

  // The child starts with no blocked signal and with the default handling of the signals a
  // window program may ignore, whatever the front end did with them.
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    result.startError = ENOMEM;
    return result;
  }
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes,
                           static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
  pid_t pid = 0;
  rc = posix_spawn(&pid, request.program.c_str(), actions.get(), &attributes, argv.data(),
                   handed.variable.empty() ? environ : environment.data());
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    result.startError = rc;
    return result;
  }
  result.started = true;
  // With a pump the caller's events are served at every interval, and the wait ends as soon as
  // the child does, not at the next look.
  const int endDescriptor = pump ? OpenEndDescriptor(pid) : -1;
  std::chrono::milliseconds sleep(1);
  int status = 0;
  std::chrono::steady_clock::time_point killAt;
  bool killed = false;
  for (;;) {
    const pid_t done = waitpid(pid, &status, pump ? WNOHANG : 0);
    if (done == pid) break;
    if (done < 0) {
      if (errno == EINTR) continue;
      // The child can no longer be waited for: report it as ended abnormally.
      if (endDescriptor >= 0) ::close(endDescriptor);
      result.exitCode = -1;
      return result;
    }
    pump();
    // The caller asked to end (the desktop session ending, its terminal closed) does not wait
    // for a program that may never end by itself (a drawing window open until closed): the
    // program ends with it, as the whole process group does when the terminal closes.
    if (result.passedOn == 0 && endRequest) {
      if (const int signal = endRequest(); signal > 0) {
        result.passedOn = signal;
        ::kill(pid, signal);
        killAt = std::chrono::steady_clock::now() + kEndGrace;
      }
    } else if (result.passedOn != 0 && !killed && std::chrono::steady_clock::now() >= killAt) {
      killed = true;
      ::kill(pid, SIGKILL);
    }
    WaitForEnd(endDescriptor, pollInterval, sleep);
  }
  if (endDescriptor >= 0) ::close(endDescriptor);
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signalled = true;
    result.exitCode = 128 + WTERMSIG(status);
  }
  return result;
}

}  // namespace ombreval::platform
