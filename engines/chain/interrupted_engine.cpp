// For tests: an engine whose run is killed by the system just before the
// Nth renaming that puts its results in place or undoes a putting in place
// (the first argument; 0: never), or just before the Nth removal of either
// (the second argument, when given), as a run that a user, a batch or a
// power cut ends at that moment. The engine is the one the build names
// (INTERRUPTED_RUNOFF: ruxenta, else quav). With a third argument, a
// program's path, that instant starts the program in the run folder and
// waits for its end instead, then the run goes on: another run started at
// that instant of this one.
// With a fourth argument, a file's path: every step that hands the run's
// files to the disk, every renaming and every removal is written there in
// turn, a line each ("<step> <file name>", a renaming "rename <from> <to>").
// With a fifth, "one_journal", "each_file" or "memory": the run folder's file
// system is taken to keep files that way.
// With "hold" as its only argument, it takes the run folder's lock as a run
// does, says "pris" on standard output and waits to be killed: a run of that
// engine holding the folder for as long as a test wants.
// With "refused", a step (1: as the run finds the folder held, 2: once it
// looked at its error file, 3: as its refusal is about to be written), a
// process id and a program's path: a run
// refused at its start that, at that step, kills the process of that id (the
// holder), waits until the folder is free, runs the program in it to its
// end and goes on: the holder ended and another run made whole meanwhile.
// It bears the engine's name in the system's table of processes, as the
// engine does: a run refused while it holds the folder knows it by that name.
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

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#ifdef INTERRUPTED_RUNOFF
constexpr const char* engine_name = "ruxenta";
using Run = ombreval::runoff::RunoffRun;
int run_main(Run& run) { return ombreval::runoff::runoff_main(run, ""); }
#else
constexpr const char* engine_name = "quav";
using Run = ombreval::routing::RoutingRun;
int run_main(Run& run) { return ombreval::routing::route_main(run, ""); }
#endif

class InterruptedRun : public Run {
public:
  InterruptedRun(long kill_at, long kill_at_removal, std::string other, std::string record,
                 std::string keeping)
      : Run(std::filesystem::current_path()), kill_at_(kill_at), kill_at_removal_(kill_at_removal),
        other_(std::move(other)), keeping_(std::move(keeping)) {
    if (!record.empty()) record_ = std::fopen(record.c_str(), "a");
  }
  ~InterruptedRun() override {
    if (record_) std::fclose(record_);
  }
  InterruptedRun(const InterruptedRun&) = delete;
  InterruptedRun& operator=(const InterruptedRun&) = delete;

protected:
  std::error_code rename_file(const std::filesystem::path& from,
                              const std::filesystem::path& to) override {
    if (++renamings_ == kill_at_) at_the_instant();
    recorded("rename " + from.filename().string() + " " + to.filename().string());
    return Run::rename_file(from, to);
  }
  std::error_code remove_file(const std::filesystem::path& path) override {
    if (++removals_ == kill_at_removal_) at_the_instant();
    recorded("remove " + path.filename().string());
    return Run::remove_file(path);
  }
  void refusal_step(RefusalStep step) override {
    if (refused_step_ != static_cast<int>(step) + 1) return;
    ::kill(static_cast<pid_t>(holder_), SIGKILL);
    // Free once the holder's lock is gone (its process may stay a zombie a while).
    for (;;) {
      const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      if (fd >= 0) ::close(fd);
      if (free) break;
      ::usleep(1000);
    }
    at_the_instant();
  }
  Keeping folder_keeping(const std::filesystem::path& folder) const override {
    if (keeping_ == "one_journal") return Keeping::one_journal;
    if (keeping_ == "each_file") return Keeping::each_file;
    if (keeping_ == "memory") return Keeping::memory;
    return Run::folder_keeping(folder);
  }
  int to_disk(DiskStep step, int fd, const std::filesystem::path& path) override {
    static constexpr const char* steps[] = {"start_writing", "finish_writing", "flush_file",
                                            "flush_data", "flush_folder"};
    recorded(steps[static_cast<int>(step)] + (" " + path.filename().string()));
    return Run::to_disk(step, fd, path);
  }

private:
  void recorded(const std::string& line) {
    if (!record_) return;
    std::fprintf(record_, "%s\n", line.c_str());
    std::fflush(record_);
  }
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

public:
  int refused_step_ = 0;
  long holder_ = 0;

private:
  long kill_at_;
  long kill_at_removal_;
  std::string other_;
  std::string keeping_;
  std::FILE* record_ = nullptr;
  long renamings_ = 0;
  long removals_ = 0;
};

} // namespace

int main(int argc, char** argv) {
  ::prctl(PR_SET_NAME, engine_name, 0, 0, 0);
  if (argc == 2 && std::string(argv[1]) == "hold") {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) return 1;
    std::fputs("pris\n", stdout);
    std::fflush(stdout);
    for (;;) ::pause();
  }
  if (argc == 5 && std::string(argv[1]) == "refused") {
    InterruptedRun run(0, 0, argv[4], "", "");
    run.refused_step_ = static_cast<int>(std::strtol(argv[2], nullptr, 10));
    run.holder_ = std::strtol(argv[3], nullptr, 10);
    return run_main(run);
  }
  InterruptedRun run(argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0,
                     argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0, argc > 3 ? argv[3] : "",
                     argc > 4 ? argv[4] : "", argc > 5 ? argv[5] : "");
  return run_main(run);
}
