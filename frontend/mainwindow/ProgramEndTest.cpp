// `ombreval` started as a user starts it (offscreen, over a program folder of its own with the
// default settings), then asked to end by a signal: the desktop session's end (SIGTERM), its
// terminal closed (SIGHUP) or Ctrl+C in it (SIGINT). It ends as at its normal end, and its own
// work folder in the system's temporary folder ("ombreval-XXXXXX") goes with it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Starts the program with the environment of the test, the display and temporary folder given.
pid_t Start(const QString& program, const QString& temporaryFolder) {
  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (entry.rfind("TMPDIR=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
      variables.push_back(entry);
  }
  variables.push_back("TMPDIR=" + temporaryFolder.toStdString());
  variables.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string path = program.toStdString();
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return pid;
}

// The program's work folders standing in the temporary folder.
QStringList WorkFolders(const QString& temporaryFolder) {
  return QDir(temporaryFolder).entryList({QStringLiteral("ombreval-*")}, QDir::Dirs | QDir::Hidden);
}

TEST(ProgramEnd, ASignalToEndLeavesNoWorkFolder) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    QTemporaryDir programFolder, temporary;
    const QString program = programFolder.filePath(QStringLiteral("ombreval"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXE), program));
    const QString ini = programFolder.filePath(QStringLiteral("ombreval.ini"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(programFolder.path()).mkdir(QStringLiteral("Symboles")));

    const pid_t pid = Start(program, temporary.path());
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1500 && WorkFolders(temporary.path()).isEmpty(); ++i) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended) FAIL() << "the program ended by itself";
    EXPECT_EQ(WorkFolders(temporary.path()).size(), 1);
    ::kill(pid, signal);
    for (int i = 0; i < 1500 && !ended; ++i) {
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "the program did not end";
    }
    EXPECT_TRUE(WIFEXITED(status));
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    }
    EXPECT_EQ(WorkFolders(temporary.path()), QStringList());
  }
}

}  // namespace
