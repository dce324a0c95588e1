#include "run_folder_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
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

}  // namespace

RunFolderLock::RunFolderLock(RunFolderLock&& other) noexcept
    : fd_(other.fd_), outcome_(other.outcome_), file_(std::move(other.file_)),
      holder_(std::move(other.holder_)) {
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
    other.fd_ = -1;
    other.outcome_ = Outcome::no_lock;
  }
  return *this;
}

RunFolderLock::Outcome RunFolderLock::take(const std::filesystem::path& folder, bool accept_handed) {
  release();
  holder_ = {};
  file_ = (folder.empty() ? std::filesystem::path(".") : folder) / run_folder_lock_name;
  // The lock handed down holds on the file open on that descriptor (the lock belongs to the
  // open file, which the starter and the engine share): it is taken again without waiting only
  // there, and only when it is this folder's lock file.
  if (accept_handed) {
    const int handed = named_descriptor(std::getenv(handed_lock_variable));
    struct stat open_file {};
    struct stat named {};
    if (handed >= 0 && ::fstat(handed, &open_file) == 0 && S_ISREG(open_file.st_mode) &&
        ::lstat(file_.c_str(), &named) == 0 && same_file(open_file, named) &&
        ::flock(handed, LOCK_EX | LOCK_NB) == 0) {
      ::fcntl(handed, F_SETFD, FD_CLOEXEC);
      fd_ = handed;
      return outcome_ = Outcome::handed;
    }
  }
  // The file may go between its opening and its locking (its holder removes it as it ends): the
  // lock is the run's once the name still stands for the file locked.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EINTR) continue;
      // A link under the lock's name goes, never followed.
      if (errno == ELOOP && ::unlink(file_.c_str()) == 0) continue;
      return outcome_ = Outcome::no_lock;
    }
    struct stat open_file {};
    if (::fstat(fd, &open_file) != 0) {
      ::close(fd);
      return outcome_ = Outcome::no_lock;
    }
    if (!S_ISREG(open_file.st_mode)) {
      // A pipe or a device put under that name: no lock of a run.
      ::close(fd);
      if (::unlink(file_.c_str()) == 0) continue;
      return outcome_ = Outcome::no_lock;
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
      // A file system that keeps no locks: the run goes on as it would without them.
      return outcome_ = error == EWOULDBLOCK ? Outcome::busy : Outcome::no_lock;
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
  if (outcome_ == Outcome::taken) {
    struct stat open_file {};
    struct stat named {};
    if (::fstat(fd_, &open_file) == 0 && ::lstat(file_.c_str(), &named) == 0 &&
        same_file(open_file, named))
      ::unlink(file_.c_str());
  }
  // Closed, never unlocked: a lock handed down stays its starter's.
  ::close(fd_);
  fd_ = -1;
  outcome_ = Outcome::no_lock;
}

LockHolder lock_holder(int fd) {
  LockHolder holder;
  struct stat open_file {};
  if (::fstat(fd, &open_file) != 0) return holder;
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
    std::istringstream device(where);
    if (!(device >> std::hex >> major_number >> colon1 >> minor_number >> colon2 >> std::dec >>
          inode))
      continue;
    if (inode != open_file.st_ino) continue;
    if (major_number == major(open_file.st_dev) && minor_number == minor(open_file.st_dev)) {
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
