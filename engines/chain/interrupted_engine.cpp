// For tests: an engine whose run is killed by the system just before the
// Nth renaming that puts its results in place or undoes a putting in place
// (the first argument; 0: never), or just before the Nth removal of either
// (the second argument, when given), as a run that a user, a batch or a
// power cut ends at that moment. The engine is the one the build names
// (INTERRUPTED_RUNOFF: ruxenta, else quav). With a third argument, a
// program's path, that instant starts the program in the run folder and
// waits for its end instead, then the run goes on: another run started at
// that instant of this one.
// Unlike the engines' own programs it leaves the signal of the file-size
// limit as the system has it: a test may kill a run at its first write beyond
// a limit.

#ifdef INTERRUPTED_RUNOFF
#include "runoff_main.h"
#else
#include "routing_run.h"
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/wait.h>
#include <unistd.h>

namespace {

#ifdef INTERRUPTED_RUNOFF
using Run = ombreval::runoff::RunoffRun;
int run_main(Run& run) { return ombreval::runoff::runoff_main(run, ""); }
#else
using Run = ombreval::routing::RoutingRun;
int run_main(Run& run) { return ombreval::routing::route_main(run, ""); }
#endif

class InterruptedRun : public Run {
public:
  InterruptedRun(long kill_at, long kill_at_removal, std::string other)
      : Run(std::filesystem::current_path()), kill_at_(kill_at), kill_at_removal_(kill_at_removal),
        other_(std::move(other)) {}

protected:
  std::error_code rename_file(const std::filesystem::path& from,
                              const std::filesystem::path& to) override {
    if (++renamings_ == kill_at_) at_the_instant();
    return Run::rename_file(from, to);
  }
  std::error_code remove_file(const std::filesystem::path& path) override {
    if (++removals_ == kill_at_removal_) at_the_instant();
    return Run::remove_file(path);
  }

private:
  void at_the_instant() {
    if (other_.empty()) std::raise(SIGKILL);
    std::fputs("autre calcul lance a cet instant\n", stderr);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl(other_.c_str(), other_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0) {
    }
  }

  long kill_at_;
  long kill_at_removal_;
  std::string other_;
  long renamings_ = 0;
  long removals_ = 0;
};

} // namespace

int main(int argc, char** argv) {
  InterruptedRun run(argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0,
                     argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0, argc > 3 ? argv[3] : "");
  return run_main(run);
}
