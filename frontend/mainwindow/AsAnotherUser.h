// A test's program acting as another user than the administrator running the tests.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ombreval::mainwindow {

// While it lives the program is another user's, `nobody`'s (real, effective and saved-set user
// and group, no supplementary group), as when that user starts it; the administrator's again
// after. Only the administrator can become another user: set() is false for anyone else, and for
// an administrator not allowed to change user (the process then left as it was).
class AsAnotherUser {
 public:
  static constexpr uid_t kNobody = 65534;
  AsAnotherUser() {
    if (::geteuid() != 0) return;
    groups_.resize(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    if (::getgroups(static_cast<int>(groups_.size()), groups_.data()) < 0) groups_.clear();
    // Without the right to change its groups, the process is left as it is.
    if (::setgroups(0, nullptr) != 0) return;
    // The administrator kept as saved-set user, to come back to.
    set_ = ::setresgid(kNobody, kNobody, 0) == 0 && ::setresuid(kNobody, kNobody, 0) == 0;
    if (!set_) Back();
  }
  ~AsAnotherUser() {
    if (set_) Back();
  }
  AsAnotherUser(const AsAnotherUser&) = delete;
  AsAnotherUser& operator=(const AsAnotherUser&) = delete;
  bool set() const { return set_; }

 private:
  void Back() {
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 ||
        ::setgroups(groups_.size(), groups_.data()) != 0) {
      std::abort();  // the tests after would run as the wrong user
    }
  }
  std::vector<gid_t> groups_;
  bool set_ = false;
};

}  // namespace ombreval::mainwindow
