#pragma once
// The run folder taken by one run at a time: both engines and the front end's model generation
// take an advisory lock (flock) on the file ".~ombreval.verrou" of the run folder before they
// write there, and hold it until they end. The system lets the lock go when the process that
// holds it ends, killed or not; a run that finds it held is refused at once and writes nothing.
// The front end hands its lock to the engines it starts (the descriptor, named by the
// environment variable below): an engine started so runs under it, any other is refused.
// The lock needs no write access: a lock file the run may only read (another user's, left by a
// run killed in a shared folder) or a folder under the lock's name is locked where it stands; a
// name that cannot be opened at all (mode 000, a socket) is replaced; one that can be neither
// locked nor replaced refuses the run. Links nothing; plain POSIX.

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace ombreval::engines {

// The lock file, in the run folder: a name with the mark no user's file bears.
inline constexpr const char* run_folder_lock_name = ".~ombreval.verrou";
// The environment variable that gives an engine the descriptor of the lock its starter holds.
inline constexpr const char* handed_lock_variable = "OMBREVAL_VERROU";

// Who holds a lock: the program's name and its process id, as far as the system tells them.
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
    no_lock,  // the file system keeps no locks (`error()` ENOLCK), or the folder cannot be
              // written at all (no file under the lock's name, and none can be made there: a
              // folder no run can write in, a full disk): the run goes on without it, says so,
              // and meets the cause on its own files
    refused,  // what stands under the lock's name can be neither locked nor replaced (`error()`
              // the cause): no run may write in the folder
  };

  RunFolderLock() = default;
  ~RunFolderLock() { release(); }
  RunFolderLock(RunFolderLock&& other) noexcept;
  RunFolderLock& operator=(RunFolderLock&& other) noexcept;
  RunFolderLock(const RunFolderLock&) = delete;
  RunFolderLock& operator=(const RunFolderLock&) = delete;

  // Takes the lock of `folder` without waiting. `accept_handed`: an engine's run, which takes
  // the lock its starter handed down when it is this folder's.
  Outcome take(const std::filesystem::path& folder, bool accept_handed);
  Outcome outcome() const { return outcome_; }
  bool holds() const { return outcome_ == Outcome::taken || outcome_ == Outcome::handed; }
  const LockHolder& holder() const { return holder_; }
  // The cause of no_lock or refused (an errno).
  int error() const { return error_; }
  // The lock file's path, as taken.
  const std::filesystem::path& file() const { return file_; }
  // The descriptor of the lock held (-1 when none), to hand to a program started under it.
  int descriptor() const { return holds() ? fd_ : -1; }
  // Lets the lock go. A lock of its own goes with its file, so that no run leaves one behind; a
  // lock handed down stays its starter's, and so does the starter's file.
  void release();

 private:
  int fd_ = -1;
  Outcome outcome_ = Outcome::no_lock;
  std::filesystem::path file_;
  LockHolder holder_;
  int error_ = 0;
  bool starters_file_ = false;  // the file of a lock handed down: never removed by this run
};

// Who holds the flock of the file open on `fd`, from the system's table of locks.
LockHolder lock_holder(int fd);
// Who holds the flock of the file of device `device` and inode `inode`.
LockHolder lock_holder(dev_t device, ino_t inode);

}  // namespace ombreval::engines
