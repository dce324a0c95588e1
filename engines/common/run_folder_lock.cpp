#include "run_folder_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sched.h>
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

// Whether the open file on `fd` holds a flock. The system lists the locks an open file holds
// with it; without that list, one no other opening of the folder `folder` can take and this
// one can (at once: so it already held it).
bool holds_lock(int fd, const std::filesystem::path& folder) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
  if (info) {
    // "lock:\t1: FLOCK  ADVISORY  WRITE 1234 08:02:131 0 EOF"
    for (std::string line; std::getline(info, line);)
      if (line.rfind("lock:", 0) == 0 && line.find(" FLOCK ") != std::string::npos &&
          line.find(" WRITE ") != std::string::npos)
        return true;
    return false;
  }
  const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (other < 0) return false;
  const bool held = ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(other);
  return held && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

RunFolderLock::RunFolderLock(RunFolderLock&& other) noexcept
    : fd_(other.fd_), borrowed_(other.borrowed_), outcome_(other.outcome_),
      folder_(std::move(other.folder_)), holder_(std::move(other.holder_)), error_(other.error_) {
  other.fd_ = -1;
  other.outcome_ = Outcome::no_lock;
}

RunFolderLock& RunFolderLock::operator=(RunFolderLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    borrowed_ = other.borrowed_;
    outcome_ = other.outcome_;
    folder_ = std::move(other.folder_);
    holder_ = std::move(other.holder_);
    error_ = other.error_;
    other.fd_ = -1;
    other.outcome_ = Outcome::no_lock;
  }
  return *this;
}

RunFolderLock::Outcome RunFolderLock::take(const std::filesystem::path& folder, bool accept_handed,
                                           int opened) {
  release();
  holder_ = {};
  error_ = 0;
  folder_ = folder.empty() ? std::filesystem::path(".") : folder;
  // The lock handed down holds on the folder open on that descriptor (the lock belongs to the
  // open folder, which the starter and the engine share): the run goes under it only when it is
  // this folder and that opening holds the lock. One that holds none is never locked here for
  // the run (the lock would stay the starter's after the run): the run takes the lock on an
  // opening of its own, as any other.
  if (accept_handed) {
    const int handed = named_descriptor(std::getenv(handed_lock_variable));
    struct stat open_folder {};
    struct stat named {};
    if (handed >= 0 && ::fstat(handed, &open_folder) == 0 && S_ISDIR(open_folder.st_mode) &&
        ::stat(folder_.c_str(), &named) == 0 && same_file(open_folder, named) &&
        holds_lock(handed, folder_)) {
      ::fcntl(handed, F_SETFD, FD_CLOEXEC);
      fd_ = handed;
      return outcome_ = Outcome::handed;
    }
  }
  // A read-only opening: every user who may list the folder may lock it. One the run may not
  // list is refused (the run could not look for its files there either).
  int fd = opened;
  while (fd < 0 && (fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0 &&
         errno == EINTR) {
  }
  if (fd < 0) {
    error_ = errno;
    // No folder there yet (the front end makes it after): nothing of it to keep from another run.
    return outcome_ = error_ == ENOENT ? Outcome::no_lock : Outcome::refused;
  }
  // A holder that the system's table does not show has just let the lock go, or is a process
  // this run cannot see (another pid namespace): tried again a few times, then busy, the holder
  // not known.
  for (int attempt = 0;; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      borrowed_ = fd == opened;
      return outcome_ = Outcome::taken;
    }
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK) {
      if (fd != opened) ::close(fd);
      // A file system that keeps no locks on folders: the run goes on as it would without them.
      if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS ||
          error == EBADF) {
        error_ = ENOLCK;
        return outcome_ = Outcome::no_lock;
      }
      error_ = error;
      return outcome_ = Outcome::refused;
    }
    holder_ = lock_holder(fd);
    if ((holder_.pid != 0 && !holder_.program.empty()) || attempt + 1 >= 16) break;
    ::sched_yield();
  }
  if (fd != opened) ::close(fd);
  return outcome_ = Outcome::busy;
}

void RunFolderLock::release() {
  if (fd_ < 0) return;
  // Closed, never unlocked: a lock handed down stays its starter's. The
  // caller's opening stays open, its lock let go.
  if (borrowed_)
    ::flock(fd_, LOCK_UN);
  else
    ::close(fd_);
  fd_ = -1;
  borrowed_ = false;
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

bool zero_verdict(const std::filesystem::path& error_file) {
  const int fd = ::open(error_file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  char first[32] = {};
  const ssize_t n =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, first, sizeof first - 1) : -1;
  ::close(fd);
  int count = 1;
  return n > 0 && std::sscanf(first, "%d", &count) == 1 && count < 1;
}

}  // namespace ombreval::engines
