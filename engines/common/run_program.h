#pragma once
// Test support: runs a program in a folder as the front end does (arguments as
// a list, no shell), with standard input from the null device, from given
// text, or from a pipe that is held open and never written, a time limit, and
// a limit on the files it may hold open.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ombreval::engines::testing_support {

struct ProgramResult {
  bool finished = false;  // false: killed at the time limit
  int exit_status = -1;
  std::string output;     // standard output
  std::string errors;     // standard error
};

enum class Stdin { null_device, text, open_empty_pipe };

// In a death test's process: an address space of 2 GiB, so that a run that
// reads without end stops there rather than taking the machine's memory.
// Nothing under the address sanitizer, whose shadow memory needs more.
inline void bound_address_space() {
#ifndef __SANITIZE_ADDRESS__
  const rlimit bound{rlim_t{1} << 31, rlim_t{1} << 31};
  ::setrlimit(RLIMIT_AS, &bound);
#endif
}

inline ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& folder, Stdin stdin_kind = Stdin::null_device,
                                 const std::string& input = {},
                                 std::chrono::seconds limit = std::chrono::seconds(60),
                                 rlim_t open_files = 0) {
  ProgramResult result;
  int out_pipe[2];
  int in_pipe[2];
  int err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(in_pipe) != 0 || ::pipe(err_pipe) != 0) return result;

  // The input is in the pipe before the program starts: an engine takes
  // only what is already there, and must find all of it. (The pipe holds far
  // more than a test's few lines.)
  if (stdin_kind == Stdin::text) {
    ::signal(SIGPIPE, SIG_IGN);
    (void)!::write(in_pipe[1], input.data(), input.size());
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdin_kind == Stdin::null_device)
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, in_pipe[1]);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // A limit on the program's open files counts from its three streams alone,
  // as a shell's ulimit -n gives it: nothing of the test's is left open.
  if (open_files > 0) posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The text is in the pipe before the program starts: the engines look at their input once,
  // without waiting, and would otherwise take a late writer for no console at all (the write
  // would then meet a closed pipe). A pipe holds far more than any console answer.
  if (stdin_kind == Stdin::text) (void)!::write(in_pipe[1], input.data(), input.size());

  pid_t pid = 0;
  rlimit files_before{};
  ::getrlimit(RLIMIT_NOFILE, &files_before);
  if (open_files > 0) {
    // The program inherits the limit; the test gets its own back at once.
    rlimit files = files_before;
    files.rlim_cur = open_files;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  if (open_files > 0) ::setrlimit(RLIMIT_NOFILE, &files_before);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ::close(in_pipe[0]);
  if (rc != 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    ::close(in_pipe[1]);
    return result;
  }
  if (stdin_kind != Stdin::open_empty_pipe) ::close(in_pipe[1]);

  ::fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
  ::fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  char buf[4096];
  for (;;) {
    ssize_t n;
    const auto drain = [&] {
      while ((n = ::read(out_pipe[0], buf, sizeof buf)) > 0)
        result.output.append(buf, static_cast<std::size_t>(n));
      while ((n = ::read(err_pipe[0], buf, sizeof buf)) > 0)
        result.errors.append(buf, static_cast<std::size_t>(n));
    };
    drain();
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      drain();
      result.finished = true;
      result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  if (stdin_kind == Stdin::open_empty_pipe) ::close(in_pipe[1]);
  return result;
}

// The first line of an error file, with its line end: the verdict. A run
// that succeeds with a warning (a continuity error above 1 %) writes it on
// the lines after.
inline std::string verdict_line(const std::string& err_bytes) {
  const auto end = err_bytes.find('\n');
  return end == std::string::npos ? err_bytes : err_bytes.substr(0, end + 1);
}

// The warning a run's error file holds after its verdict when the volumes are
// out by more than 1 %.
inline const std::string continuity_warning = " ** attention: erreur de continuite des volumes de";

// The exit status an engine ends with for the error file it left (its bytes):
// 0 when the first number is below 1, else 1 (an empty file included).
inline int status_for_verdict(const std::string& err_bytes) {
  char* end = nullptr;
  const long n = std::strtol(err_bytes.c_str(), &end, 10);
  return end != err_bytes.c_str() && n < 1 ? 0 : 1;
}

// An engine's log less its continuity line, which every computing run
// writes: what is left are the messages of the run.
inline std::string log_messages(const std::string& log) {
  static const std::string continuity = " erreur de continuite des volumes :";
  std::string kept;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    end = end == std::string::npos ? log.size() : end + 1;
    if (log.compare(at, continuity.size(), continuity) != 0) kept.append(log, at, end - at);
    at = end;
  }
  return kept;
}

} // namespace ombreval::engines::testing_support
