#pragma once
// Files that cannot be written, for tests: a limit on the size of every file written (as on a
// full disk), and a file or folder that cannot be changed.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace ombreval::engines::testing_support {

// While it lives, every file a program started meanwhile writes is limited to
// `bytes` (RLIMIT_FSIZE, which the program inherits): a write beyond fails as
// on a full disk, with EFBIG, its signal ignored.
// `killing`: the signal is left to end the program at that write instead, as
// a kill would, mid-run and with no cleaning up (and no core file).
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes, bool killing = false)
      : previous_(std::signal(SIGXFSZ, killing ? SIG_DFL : SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    ::getrlimit(RLIMIT_CORE, &core_before_);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    rlimit no_core = core_before_;
    no_core.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &no_core);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::setrlimit(RLIMIT_CORE, &core_before_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit before_{};
  rlimit core_before_{};
  void (*previous_)(int);
};

// A file made unchangeable (it can be neither replaced nor renamed, even by
// the administrator; a folder: nothing can be added to it or taken from it)
// for as long as this lives; not every file system allows it.
class Unchangeable {
public:
  explicit Unchangeable(const std::filesystem::path& file) : file_(file) { set_ = flag(true); }
  ~Unchangeable() {
    if (set_) flag(false);
  }
  Unchangeable(const Unchangeable&) = delete;
  Unchangeable& operator=(const Unchangeable&) = delete;
  bool set() const { return set_; }

private:
  bool flag(bool on) const {
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  std::filesystem::path file_;
  bool set_ = false;
};

}  // namespace ombreval::engines::testing_support
