#include "run_folder_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace ombreval::engines {

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor an environment variable names: digits alone.
int named_descriptor(const char* text) {
  if (text == nullptr || *text == '\0') return -1;
  long n = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' || n > 1000000) return -1;
    n = n * 10 + (*c - '0');
  }
  return static_cast<int>(n);
}

// Whether the open file on `fd` holds the flock of its file `file`. The system lists the locks an
// open file holds with it; without that list, one no other opening of the file can take and
// this one can (at once: so it already held it).
bool holds_lock(int fd, const std::filesystem::path& file) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
  if (info) {
    // "lock:\t1: FLOCK  ADVISORY  WRITE 1234 08:02:131 0 EOF"
    for (std::string line; std::getline(info, line);)
      if (line.rfind("lock:", 0) == 0 && line.find(" FLOCK ") != std::string::npos &&
          line.find(" WRITE ") != std::string::npos)
        return true;
    return false;
  }
  const int other = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (other < 0) return false;
  const bool held = ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(other);
  return held && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

RunFolderLock::RunFolderLock(RunFolderLock&& other) noexcept
    : fd_(other.fd_), outcome_(other.outcome_), file_(std::move(other.file_)),
      holder_(std::move(other.holder_)), error_(other.error_),
      starters_file_(other.starters_file_) {
  other.fd_ = -1;
  other.outcome_ = Outcome::no_lock;
}

RunFolderLock& RunFolderLock::operator=(RunFolderLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    outcome_ = other.outcome_;
    file_ = std::move(other.file_);
    holder_ = std::move(other.holder_);
    error_ = other.error_;
    starters_file_ = other.starters_file_;
    other.fd_ = -1;
    other.outcome_ = Outcome::no_lock;
  }
  return *this;
}

RunFolderLock::Outcome RunFolderLock::take(const std::filesystem::path& folder, bool accept_handed) {
  release();
  holder_ = {};
  error_ = 0;
  starters_file_ = false;
  file_ = (folder.empty() ? std::filesystem::path(".") : folder) / run_folder_lock_name;
  // The lock handed down holds on the file open on that descriptor (the lock belongs to the
  // open file, which the starter and the engine share): the run goes under it only when it is
  // this folder's lock file and that open file holds the lock. One that holds none is never
  // locked here for the run (the lock would stay the starter's after the run): the run takes
  // the lock on an opening of its own, as any other.
  if (accept_handed) {
    const int handed = named_descriptor(std::getenv(handed_lock_variable));
    struct stat open_file {};
    struct stat named {};
    if (handed >= 0 && ::fstat(handed, &open_file) == 0 &&
        (S_ISREG(open_file.st_mode) || S_ISDIR(open_file.st_mode)) &&
        ::lstat(file_.c_str(), &named) == 0 && same_file(open_file, named)) {
      starters_file_ = true;
      if (holds_lock(handed, file_)) {
        ::fcntl(handed, F_SETFD, FD_CLOEXEC);
        fd_ = handed;
        return outcome_ = Outcome::handed;
      }
    }
  }
  const auto refuse = [&](int error) {
    error_ = error;
    return outcome_ = Outcome::refused;
  };
  // No file under the name and none can be made (the cause of the making, an errno).
  int not_made = 0;
  // Removes what stands under the name and was found as `found`: 0, the cause (an errno), or -1
  // when another run holds it (`holder_` says who). It is moved aside under a name of this run's
  // first, so that what went is known whatever took the name meanwhile. A regular file another
  // run holds (a run of the administrator's may open a file of mode 000, and lock it just before
  // it goes; another run's fresh lock file may have taken the name) goes back under the name,
  // where its lock keeps the folder its holder's; such a run locks a file that went only after,
  // and then finds the name no longer its file's.
  const auto remove_standing = [&](const struct stat& found) -> int {
    const std::filesystem::path aside =
        file_.parent_path() /
        (std::string(run_folder_lock_name) + ".~" + std::to_string(::getpid()) + ".retire");
    if (::rename(file_.c_str(), aside.c_str()) != 0) return errno == ENOENT ? 0 : errno;
    struct stat moved {};
    const bool regular = ::lstat(aside.c_str(), &moved) == 0 && S_ISREG(moved.st_mode);
    const LockHolder other = regular ? lock_holder(moved.st_dev, moved.st_ino) : LockHolder{};
    if (other.pid == 0 && (!regular || same_file(moved, found))) {
      ::unlink(aside.c_str());
      return 0;
    }
    if (::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, file_.c_str(), RENAME_NOREPLACE) != 0) {
      // A file system that cannot rename without replacing: a second name, made only where none
      // stands, then the aside one goes.
      if (errno == EINVAL) (void)::link(aside.c_str(), file_.c_str());
      ::unlink(aside.c_str());
    }
    if (other.pid == 0) return 0;
    holder_ = other;
    return -1;
  };
  // The file may go between its opening and its locking (its holder removes it as it ends): the
  // lock is the run's once the name still stands for the file locked.
  for (int attempt = 0; attempt < 16; ++attempt) {
    int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    // Why the file could not be opened to be written (0: it could).
    const int unwritable = fd < 0 ? errno : 0;
    if (fd < 0 && unwritable == EINTR) continue;
    // What no run can open (a socket), or no run but the administrator's (a file of mode 000),
    // or a link, which is never followed: replaced, unless a run that could open it holds its
    // lock.
    bool unopenable = fd < 0 && (unwritable == ENXIO || unwritable == ELOOP);
    // An advisory lock needs no write access: a file the run may only read, a folder, a file
    // system mounted read-only, are locked on a read-only opening.
    if (fd < 0 && (unwritable == EACCES || unwritable == EPERM || unwritable == EISDIR ||
                   unwritable == EROFS || unwritable == ETXTBSY)) {
      fd = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      const int error = fd < 0 ? errno : 0;
      if (error == EINTR) continue;
      // Nothing under the name, and the folder lets none be made there (once more: a file that
      // could not be written may have just gone).
      if (error == ENOENT) {
        if (not_made != 0) {
          error_ = unwritable;
          return outcome_ = Outcome::no_lock;
        }
        not_made = unwritable;
        continue;
      }
      if (error == EACCES || error == EPERM || error == ENXIO || error == ELOOP)
        unopenable = true;
      else if (error != 0)
        return refuse(error);
    }
    if (unopenable) {
      struct stat found {};
      if (::lstat(file_.c_str(), &found) != 0) {
        if (errno == ENOENT) continue;
        return refuse(errno);
      }
      if (S_ISREG(found.st_mode)) {
        holder_ = lock_holder(found.st_dev, found.st_ino);
        if (holder_.pid != 0) return outcome_ = Outcome::busy;
      }
      const int removed = remove_standing(found);
      if (removed < 0) return outcome_ = Outcome::busy;
      if (removed > 0) return refuse(removed);
      continue;
    }
    if (fd < 0) {
      // A folder that cannot be written at all: the run meets the cause on its own files.
      if (unwritable == ENOENT || unwritable == ENOTDIR || unwritable == ENAMETOOLONG ||
          unwritable == ENOSPC || unwritable == EDQUOT) {
        error_ = unwritable;
        return outcome_ = Outcome::no_lock;
      }
      return refuse(unwritable);
    }
    struct stat open_file {};
    if (::fstat(fd, &open_file) != 0) {
      const int error = errno;
      ::close(fd);
      return refuse(error);
    }
    if (!S_ISREG(open_file.st_mode) && !S_ISDIR(open_file.st_mode)) {
      // A pipe or a device put under that name: no lock of a run.
      ::close(fd);
      const int removed = remove_standing(open_file);
      if (removed < 0) return outcome_ = Outcome::busy;
      if (removed > 0) return refuse(removed);
      continue;
    }
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      const int error = errno;
      if (error == EWOULDBLOCK) holder_ = lock_holder(fd);
      ::close(fd);
      // No holder in the system's table by then: the other run has just let
      // the lock go, and it is tried again.
      if (error == EWOULDBLOCK && holder_.pid == 0 && attempt + 1 < 16) continue;
      if (error == EWOULDBLOCK) return outcome_ = Outcome::busy;
      // A file system that keeps no locks: the run goes on as it would without them.
      if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS) {
        error_ = ENOLCK;
        return outcome_ = Outcome::no_lock;
      }
      // One that locks only files open to be written (a network file system): the cause is
      // what kept the file from being opened so.
      return refuse(unwritable != 0 ? unwritable : error);
    }
    struct stat named {};
    if (::lstat(file_.c_str(), &named) == 0 && same_file(open_file, named)) {
      fd_ = fd;
      return outcome_ = Outcome::taken;
    }
    ::close(fd);
  }
  // Taken and let go all the while by other runs.
  return outcome_ = Outcome::busy;
}

void RunFolderLock::release() {
  if (fd_ < 0) return;
  if (outcome_ == Outcome::taken && !starters_file_) {
    struct stat open_file {};
    struct stat named {};
    // A folder under the lock's name stays: the run did not make it.
    if (::fstat(fd_, &open_file) == 0 && S_ISREG(open_file.st_mode) &&
        ::lstat(file_.c_str(), &named) == 0 && same_file(open_file, named))
      ::unlink(file_.c_str());
  }
  // Closed, never unlocked: a lock handed down stays its starter's.
  ::close(fd_);
  fd_ = -1;
  outcome_ = Outcome::no_lock;
}

LockHolder lock_holder(int fd) {
  struct stat open_file {};
  if (::fstat(fd, &open_file) != 0) return {};
  return lock_holder(open_file.st_dev, open_file.st_ino);
}

LockHolder lock_holder(dev_t device, ino_t inode_number) {
  LockHolder holder;
  // "1: FLOCK  ADVISORY  WRITE 1234 08:02:131 0 EOF": the holder's process id, then the device
  // (hexadecimal major and minor) and inode of the file. A lock waited for reads "1: -> FLOCK".
  std::ifstream table("/proc/locks");
  long by_inode = 0;
  int inode_matches = 0;
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, where;
    long pid = 0;
    if (!(fields >> number >> kind) || kind == "->") continue;
    if (!(fields >> mode >> access >> pid >> where)) continue;
    unsigned major_number = 0, minor_number = 0;
    unsigned long long inode = 0;
    char colon1 = 0, colon2 = 0;
    std::istringstream place(where);
    if (!(place >> std::hex >> major_number >> colon1 >> minor_number >> colon2 >> std::dec >>
          inode))
      continue;
    if (inode != inode_number) continue;
    if (major_number == major(device) && minor_number == minor(device)) {
      holder.pid = pid;
      break;
    }
    // Some file systems show another device there than the file's own.
    by_inode = pid;
    ++inode_matches;
  }
  if (holder.pid == 0 && inode_matches == 1) holder.pid = by_inode;
  if (holder.pid <= 0) {
    holder.pid = 0;
    return holder;
  }
  std::ifstream comm("/proc/" + std::to_string(holder.pid) + "/comm");
  std::getline(comm, holder.program);
  return holder;
}

}  // namespace ombreval::engines
