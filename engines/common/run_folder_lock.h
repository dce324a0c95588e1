#pragma once
// The run folder taken by one run at a time: both engines and the front end's model generation
// take an advisory lock (flock) on the run folder itself, on a read-only opening of the folder,
// before they write there, and hold it until they end. The system lets the lock go when the
// process that holds it ends, killed or not; a run that finds it held is refused at once and
// writes nothing but its refusal.
// The folder is locked, not a file in it: every user who may list the folder can open it, no
// name in it can stand in the lock's way or be swapped for another, and a copy of the folder
// (even one whose files are hard links, `cp -al`) is a folder of its own. No run ever makes,
// moves, replaces or removes a file for the lock; a file left under ".~ombreval.verrou" by the
// builds that locked it is left where it stands.
// The front end hands its lock to the engines it starts (the descriptor of the folder it holds,
// named by the environment variable below): an engine started so runs under it, any other is
// refused. Links nothing; plain POSIX.

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace ombreval::engines {

// The name earlier builds locked in the run folder: never made, moved or removed by a run now.
inline constexpr const char* run_folder_lock_name = ".~ombreval.verrou";
// The environment variable that gives an engine the descriptor of the lock its starter holds.
inline constexpr const char* handed_lock_variable = "OMBREVAL_VERROU";

// Who holds a lock: the program's name and its process id, as far as the system tells them.
// A holder the system does not show (a process of another pid namespace, as in a container
// sharing the folder) is known by neither.
struct LockHolder {
  std::string program;  // empty: not known
  long pid = 0;         // 0: not known
};

class RunFolderLock {
 public:
  enum class Outcome {
    taken,    // the folder is the run's
    handed,   // the starter's lock, handed down: the folder is the run's while it runs
    busy,     // another run holds it: `holder()` says who, as far as known
    no_lock,  // the file system keeps no locks on folders (`error()` ENOLCK), or there is no
              // folder yet (ENOENT): the run goes on without it, and says so
    refused,  // the folder cannot be opened to be locked (`error()` the cause: a folder the
              // run may not list, too many files open): no run may write in it
  };

  RunFolderLock() = default;
  ~RunFolderLock() { release(); }
  RunFolderLock(RunFolderLock&& other) noexcept;
  RunFolderLock& operator=(RunFolderLock&& other) noexcept;
  RunFolderLock(const RunFolderLock&) = delete;
  RunFolderLock& operator=(const RunFolderLock&) = delete;

  // Takes the lock of `folder` without waiting. `accept_handed`: an engine's run, which takes
  // the lock its starter handed down when it is this folder's.
  // `opened`: the folder already open on that descriptor, which is locked
  // itself (and stays open, unlocked, when the lock is let go).
  Outcome take(const std::filesystem::path& folder, bool accept_handed, int opened = -1);
  Outcome outcome() const { return outcome_; }
  bool holds() const { return outcome_ == Outcome::taken || outcome_ == Outcome::handed; }
  const LockHolder& holder() const { return holder_; }
  // The cause of no_lock or refused (an errno).
  int error() const { return error_; }
  // The folder as given to `take` ("." for the current folder).
  const std::filesystem::path& folder() const { return folder_; }
  // The descriptor of the folder (-1 when none was opened): the lock's while it is held, to
  // hand to a program started under it.
  int descriptor() const { return fd_; }
  // Lets the lock go: the folder's descriptor closed. A lock handed down stays its starter's.
  void release();

 private:
  int fd_ = -1;
  bool borrowed_ = false;  // fd_ is the caller's opening
  Outcome outcome_ = Outcome::no_lock;
  std::filesystem::path folder_;
  LockHolder holder_;
  int error_ = 0;
};

// Who holds the flock of the file open on `fd`, from the system's table of locks.
LockHolder lock_holder(int fd);
// Who holds the flock of the file of device `device` and inode `inode`.
LockHolder lock_holder(dev_t device, ino_t inode);

// Whether the error file at `error_file` says 0 (its first number below 1): a regular file's
// first bytes alone (a pipe put there never waits).
bool zero_verdict(const std::filesystem::path& error_file);

}  // namespace ombreval::engines
