/*
 * Checks the run-file list and the access rule against the real system. The list test reads names
 * and uses from `engine_run_files` for both engines. The access test, run only as the
 * administrator, builds each case in a fresh folder. It then calls `run_file_access` as a second
 * user and compares the way, cause and `found` flag with the row.
 */
#include "run_folder_files.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ombreval::engines {
namespace {

using testing_support::TestFolder;

// With no identifier only the four run files come back; with one, each result extension adds three
// names.
TEST(EngineRunFiles, EachEngineListsItsRunFilesThenEachResultWithItsHiddenNames) {
  const auto names = [](const std::vector<RunFolderFile>& files) {
    std::vector<std::string> listed;
    for (const auto& file : files) listed.push_back(file.name);
    return listed;
  };
  EXPECT_EQ(names(engine_run_files(routing_files, "")),
            (std::vector<std::string>{".~quav.mise_en_place.partiel", "quav.err", "quav.log",
                                      "quav.refus"}));
  const auto runoff = engine_run_files(runoff_files, "DEMO");
  // 4 run files plus 3 names (result, working, aside) for each of the 7 runoff extensions gives
  // 25.
  ASSERT_EQ(runoff.size(), 4u + 3u * 7u);
  for (const char* name : {"DEMO.cmd", ".DEMO.ops.~ruxenta.partiel",
                           ".DEMO.hys.~ruxenta.ancien.partiel", "DEMO.sc1", "DEMO.hye", "DEMO.bv",
                           "DEMO.ini"})
    EXPECT_NE(std::find(names(runoff).begin(), names(runoff).end(), name), names(runoff).end())
        << name;
  const auto routing = engine_run_files(routing_files, "DEMO");
  EXPECT_NE(std::find_if(routing.begin(), routing.end(),
                         [](const RunFolderFile& f) {
                           // Working names are only ever removed, never read or written in place.
                           return f.name == ".DEMO.out.~quav.partiel" && f.use == FileUse::removed;
                         }),
            routing.end());
}

// The user of the second account, as the tests take it.
constexpr uid_t other_user = 65534;

// The effective user switched to `uid` while it lives (the administrator's tests).
class AsUser {
public:
  // Switches only when the user differs and `seteuid` succeeds, so the destructor restores the
  // administrator only after a real switch.
  explicit AsUser(uid_t uid) : switched_(uid != ::geteuid() && ::seteuid(uid) == 0) {}
  ~AsUser() {
    if (switched_) (void)!::seteuid(0);
  }
  AsUser(const AsUser&) = delete;
  AsUser& operator=(const AsUser&) = delete;

private:
  bool switched_;
};

// One row: the folder's mode, what stands under the name (its owner and mode), the use asked, and
// the expected way and cause.
struct AccessCase {
  const char* what;
  mode_t folder_mode;
  enum class Stands { nothing, file, folder } stands;
  uid_t owner;
  mode_t mode;
  FileUse use;
  FileAccess::Way way;
  FileAccess::Cause cause;
};

TEST(RunFileAccess, TheRuleSaysWhatTheSecondUserMayDoToEachFileAsTheSystemWouldLetIt) {
  // Handing files to another owner and switching the effective user both need the administrator.
  if (::geteuid() != 0) GTEST_SKIP() << "a second user needs the administrator";
  using Way = FileAccess::Way;
  using Cause = FileAccess::Cause;
  using S = AccessCase::Stands;
  // For example, in a 0555 folder the write check fails, so nothing may be removed. The error file
  // has one link and mode 0666, so a `verdict` comes back `in_place`. In a 1777 folder the same
  // file gives `sticky`, because the folder takes new files there.
  const AccessCase cases[] = {
      {"nothing in a shared folder", 01777, S::nothing, 0, 0, FileUse::verdict, Way::free,
       Cause::none},
      {"nothing in a folder it may not write", 0755, S::nothing, 0, 0, FileUse::removed,
       Way::blocked, Cause::folder_closed},
      {"nothing to read", 0755, S::nothing, 0, 0, FileUse::read, Way::free, Cause::none},
      {"another user's file, 0777", 0777, S::file, 0, 0644, FileUse::removed, Way::free,
       Cause::none},
      {"another user's file, 1777", 01777, S::file, 0, 0644, FileUse::removed, Way::blocked,
       Cause::sticky},
      {"its own file, 1777", 01777, S::file, other_user, 0600, FileUse::removed, Way::free,
       Cause::none},
      {"another user's writable error file, 1777", 01777, S::file, 0, 0666, FileUse::verdict,
       Way::blocked, Cause::sticky},
      {"another user's writable error file, 0555", 0555, S::file, 0, 0666, FileUse::verdict,
       Way::in_place, Cause::none},
      {"another user's writable log, 1777", 01777, S::file, 0, 0666, FileUse::rewritten,
       Way::in_place, Cause::none},
      {"another user's read-only log, 1777", 01777, S::file, 0, 0644, FileUse::rewritten,
       Way::blocked, Cause::sticky},
      {"another user's journal 0600, 0777", 0777, S::file, 0, 0600, FileUse::read_and_removed,
       Way::blocked, Cause::unreadable},
      {"another user's journal 0644, 1777", 01777, S::file, 0, 0644, FileUse::read_and_removed,
       Way::blocked, Cause::sticky},
      {"another user's result 0600 to compare", 0777, S::file, 0, 0600, FileUse::read,
       Way::blocked, Cause::unreadable},
      {"another user's refusal, 1777", 01777, S::file, 0, 0644, FileUse::cleared, Way::free,
       Cause::none},
      {"a folder under a working name", 0777, S::folder, 0, 0777, FileUse::removed,
       Way::blocked, Cause::not_a_file},
  };
  for (const AccessCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder dir;
    // Every case uses the one name `quav.err`, whatever its use.
    const auto file = dir.path() / "quav.err";
    if (c.stands == S::file) {
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, "    0\r\n", 7), 7);
      // The file is made as the administrator, then given the row's owner and mode.
      ASSERT_EQ(::fchown(fd, c.owner, c.owner), 0);
      ASSERT_EQ(::fchmod(fd, c.mode), 0);
      ::close(fd);
    } else if (c.stands == S::folder) {
      ASSERT_EQ(::mkdir(file.c_str(), c.mode), 0);
    }
    // The folder's mode is set only after its content is in place.
    ASSERT_EQ(::chmod(dir.path().c_str(), c.folder_mode), 0);
    // Opened before the switch, so the descriptor is the same for every row.
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    FileAccess access;
    {
      // The inner scope brings the administrator back before the descriptor is closed and the
      // folder's mode reset.
      AsUser other(other_user);
      access = run_file_access(folder, "quav.err", c.use);
    }
    ::close(folder);
    EXPECT_EQ(access.way, c.way);
    EXPECT_EQ(access.cause, c.cause);
    // `found` holds whenever something stands, even when the access is blocked.
    EXPECT_EQ(access.found, c.stands != S::nothing);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  }
}

}  // namespace
}  // namespace ombreval::engines
