#include "platform/process/ProcessRunner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombreval::platform {
namespace {

namespace fs = std::filesystem;

ProcessRequest Helper(std::vector<std::string> arguments, std::string folder = {}) {
  return ProcessRequest{OMBREVAL_TEST_HELPER, std::move(arguments), std::move(folder)};
}

TEST(ProcessRunner, ReturnsTheExitCode) {
  for (const int code : {0, 1, 7, 255}) {
    const ProcessResult r = RunAndWait(Helper({"exit", std::to_string(code)}));
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, code);
    EXPECT_FALSE(r.signalled);
  }
}

// A descriptor handed to the child reaches it as descriptor 3, whatever its number here (3
// itself included), with the variable saying so; without one, neither the variable (even set in
// our environment) nor a descriptor 3 of ours reaches it.
TEST(ProcessRunner, AHandedDescriptorReachesTheChildAsThree) {
  const fs::path folder = fs::temp_directory_path() / ("ombreval_handed " + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "lock";
  std::ofstream(file).close();
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  const std::string inode = std::to_string(st.st_ino);
  ::setenv("OMBREVAL_HANDED_TEST", "7", 1);
  const auto seen = [&](const HandedDescriptor& handed) {
    const ProcessResult r = RunAndWait(Helper({"handed", "OMBREVAL_HANDED_TEST", "seen.txt"},
                                              folder.string()), {}, std::chrono::milliseconds(100),
                                       handed);
    EXPECT_EQ(r.exitCode, 0);
    std::ifstream in(folder / "seen.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  // Descriptor 3 taken here by the file itself, then a descriptor above it.
  const int low = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(low, 0);
  int three = low;
  if (low != 3) {
    three = ::dup2(low, 3);
    ::fcntl(three, F_SETFD, FD_CLOEXEC);
  }
  const int high = ::fcntl(three, F_DUPFD_CLOEXEC, 20);
  EXPECT_EQ(seen({three, "OMBREVAL_HANDED_TEST"}), "3 " + inode);
  EXPECT_EQ(seen({high, "OMBREVAL_HANDED_TEST"}), "3 " + inode);
  EXPECT_EQ(seen({-1, "OMBREVAL_HANDED_TEST"}), "- -");
  ::unsetenv("OMBREVAL_HANDED_TEST");
  ::close(high);
  if (three != low) ::close(three);
  ::close(low);
  fs::remove_all(folder);
}

TEST(ProcessRunner, WorksInTheGivenFolderAndLeavesOursAlone) {
  const fs::path folder = fs::temp_directory_path() / ("ombreval_run " + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path before = fs::current_path();
  const ProcessResult r = RunAndWait(Helper({"pwd", "where.txt"}, folder.string()));
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  std::ifstream in(folder / "where.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(fs::path(text.str()), fs::canonical(folder));
  EXPECT_EQ(fs::current_path(), before);
  fs::remove_all(folder);
}

TEST(ProcessRunner, StandardInputIsTheNullDevice) {
  // Our own standard input becomes a pipe nobody writes to: a child that inherited it would wait.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const int saved = ::dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(::dup2(fds[0], STDIN_FILENO), STDIN_FILENO);
  const ProcessResult r = RunAndWait(Helper({"stdin"}));
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_EQ(r.exitCode, 0);
}

TEST(ProcessRunner, EventsAreProcessedWhileWaiting) {
  int pumped = 0;
  const ProcessResult r = RunAndWait(Helper({"sleep", "300"}), [&pumped] { ++pumped; },
                                     std::chrono::milliseconds(20));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_GE(pumped, 3);
}

// The wait ends when the program does, not at the next look: with an interval of an hour
// between two services of the caller's events, a short run still returns, each kind of end.
TEST(ProcessRunner, TheWaitEndsWithTheProgramNotAtTheNextLook) {
  struct Row {
    std::vector<std::string> arguments;
    int exitCode;
  };
  const Row rows[] = {{{"exit", "0"}, 0}, {{"exit", "3"}, 3}, {{"sleep", "50"}, 0}};
  for (const Row& row : rows) {
    const ProcessResult r = RunAndWait(Helper(row.arguments), [] {}, std::chrono::hours(1));
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, row.exitCode) << row.arguments[0];
  }
}

// The caller asked to end while it waits: the program is given the same signal at the next look;
// one that ends on it ends the wait at once, one that ignores it is killed kEndGrace later.
TEST(ProcessRunner, ACallerAskedToEndPassesTheSignalOnToTheProgram) {
  const struct {
    const char* what;
    std::string script;
    int exitCode;
    std::chrono::seconds within;
  } cases[] = {
      {"ending on the signal", "exec sleep 60", 128 + SIGTERM, std::chrono::seconds(5)},
      {"ignoring the signal", "trap '' TERM; exec sleep 60", 128 + SIGKILL, kEndGrace + std::chrono::seconds(5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int looks = 0;
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult r = RunAndWait(ProcessRequest{"/bin/sh", {"-c", c.script}, {}}, [] {},
                                       std::chrono::milliseconds(20), {},
                                       [&looks] { return ++looks > 3 ? SIGTERM : 0; });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.passedOn, SIGTERM);
    EXPECT_TRUE(r.signalled);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_LT(took, c.within);
  }
}

TEST(ProcessRunner, AFailedStartIsReportedWithoutWaiting) {
  struct Row {
    ProcessRequest request;
    int error;
  };
  const Row rows[] = {
      {{"/nonexistent/quav", {}, {}}, ENOENT},
      {{"quav", {}, {}}, EINVAL},  // never looked for in the PATH or the current folder
      {{"", {}, {}}, ENOENT},
      {Helper({"exit", "0"}, "/nonexistent/folder"), ENOENT},
      {{"/etc/passwd", {}, {}}, EACCES},  // not a program
  };
  for (const Row& r : rows) {
    const ProcessResult result = RunAndWait(r.request, [] { FAIL() << "waited"; });
    EXPECT_FALSE(result.started) << r.request.program;
    EXPECT_EQ(result.startError, r.error) << r.request.program;
  }
}

TEST(ProcessRunner, CommandLineTextQuotesArgumentsWithBlanks) {
  EXPECT_EQ(CommandLineText({"/opt/o/trevanil", {"/w/Trevanil.Mst", "a b", ""}, {}}),
            "/opt/o/trevanil /w/Trevanil.Mst \"a b\" \"\"");
}

}  // namespace
}  // namespace ombreval::platform
