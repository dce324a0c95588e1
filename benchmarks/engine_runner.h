// Runs an engine for a benchmark and measures it: wall time, processor time
// and the engine's own peak memory.
//
// The engines are started from a small process of the benchmark's own,
// forked when the benchmark starts, before it writes a network: the system
// counts into a process's peak memory that of the program it replaced, so an
// engine started straight from a benchmark that holds a large network in
// memory showed the benchmark's peak (66.1 MiB where quav's own was 31.2 MiB
// at 50,000 pipes). The peak printed is the engine's own, or the few MiB of
// that small process when the engine takes less.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace ombreval::benchmarks {

struct EngineTimes {
  bool started = false;
  int status = -1;         // as wait4 gives it
  double seconds = 0.0;    // wall
  double cpu_seconds = 0.0;  // user + system
  long peak_kib = 0;
};

class EngineRunner {
public:
  // First thing in main: the process forked here is as small as the
  // benchmark then is.
  EngineRunner() {
    int requests[2];
    int answers[2];
    if (::pipe(requests) != 0 || ::pipe(answers) != 0) return;
    helper_ = ::fork();
    if (helper_ == 0) {
      ::close(requests[1]);
      ::close(answers[0]);
      serve(requests[0], answers[1]);
      ::_exit(0);
    }
    ::close(requests[0]);
    ::close(answers[1]);
    if (helper_ < 0) {
      ::close(requests[1]);
      ::close(answers[0]);
      return;
    }
    to_helper_ = requests[1];
    from_helper_ = answers[0];
  }
  ~EngineRunner() {
    if (helper_ <= 0) return;
    ::close(to_helper_);  // the helper ends at the end of its requests
    ::close(from_helper_);
    int status = 0;
    ::waitpid(helper_, &status, 0);
  }
  EngineRunner(const EngineRunner&) = delete;
  EngineRunner& operator=(const EngineRunner&) = delete;

  // `exe` in `folder`, standard input and output on the null device.
  EngineTimes run(const std::string& exe, const std::filesystem::path& folder) {
    EngineTimes t;
    if (helper_ <= 0) return t;
    const std::string request = exe + '\n' + folder.string() + '\n';
    const auto size = static_cast<std::uint32_t>(request.size());
    if (!put(to_helper_, &size, sizeof size) || !put(to_helper_, request.data(), request.size()) ||
        !get(from_helper_, &t, sizeof t))
      return EngineTimes{};
    return t;
  }

private:
  static bool put(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
      const ssize_t w = ::write(fd, p, n);
      if (w <= 0) return false;
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  }
  static bool get(int fd, void* data, std::size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
      const ssize_t r = ::read(fd, p, n);
      if (r <= 0) return false;
      p += r;
      n -= static_cast<std::size_t>(r);
    }
    return true;
  }

  static void serve(int requests, int answers) {
    std::signal(SIGPIPE, SIG_IGN);
    std::uint32_t size = 0;
    while (get(requests, &size, sizeof size)) {
      std::string request(size, '\0');
      if (!get(requests, request.data(), size)) return;
      const auto cut = request.find('\n');
      const std::string exe = request.substr(0, cut);
      const std::string folder = request.substr(cut + 1, request.size() - cut - 2);
      const EngineTimes t = start(exe, folder);
      if (!put(answers, &t, sizeof t)) return;
    }
  }

  static EngineTimes start(const std::string& exe, const std::string& folder) {
    EngineTimes t;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv{const_cast<char*>(exe.c_str()), nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return t;
    int status = 0;
    rusage use{};
    if (::wait4(pid, &status, 0, &use) != pid) return t;
    t.started = true;
    t.status = status;
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t.cpu_seconds = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                    1e-6 * static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
    t.peak_kib = use.ru_maxrss;
    return t;
  }

  pid_t helper_ = -1;
  int to_helper_ = -1;
  int from_helper_ = -1;
};

} // namespace ombreval::benchmarks
