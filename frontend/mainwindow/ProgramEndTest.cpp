// `ombreval` started as a user starts it (offscreen, over a program folder of its own with the
// default settings), then asked to end by a signal: the desktop session's end (SIGTERM), its
// terminal closed (SIGHUP) or Ctrl+C in it (SIGINT). It ends as at its normal end, and its own
// work folder in the system's temporary folder ("ombreval-XXXXXX") goes with it, also while it
// waits for a program it started, which it ends. A start removes the work folders its user's
// killed programs left.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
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
pid_t Start(const QString& program, const QString& temporaryFolder, const QStringList& arguments = {}) {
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
  std::vector<std::string> words{program.toStdString()};
  for (const QString& argument : arguments) words.push_back(argument.toStdString());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, words[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// A program folder as the program's installation holds it: the program, its default settings
// and an empty symbols folder.
bool MakeProgramFolder(const QString& folder, const QString& program) {
  const QString ini = folder + QStringLiteral("/ombreval.ini");
  if (!QFile::copy(program, folder + QStringLiteral("/") + QFileInfo(program).fileName()) ||
      !QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini) ||
      !QDir(folder).mkdir(QStringLiteral("Symboles")))
    return false;
  return QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// Waits for the program's end, 30 s at most; true when it ended, its status in `status`.
bool WaitForTheEnd(pid_t pid, int& status, std::chrono::milliseconds within = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < until) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The work folders of the program and of its plotting program standing in the temporary folder.
QStringList WorkFolders(const QString& temporaryFolder) {
  return QDir(temporaryFolder)
      .entryList({QStringLiteral("ombreval-*"), QStringLiteral("trevanil-*")}, QDir::Dirs | QDir::Hidden);
}

TEST(ProgramEnd, ASignalToEndLeavesNoWorkFolder) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    QTemporaryDir programFolder, temporary;
    ASSERT_TRUE(MakeProgramFolder(programFolder.path(), QStringLiteral(OMBREVAL_EXE)));
    const QString program = programFolder.filePath(QStringLiteral("ombreval"));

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

// The pids of the program's children, read from the system.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  QFile list(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
  std::vector<pid_t> children;
  if (!list.open(QIODevice::ReadOnly)) return children;
  for (const QByteArray& word : list.readAll().split(' ')) {
    if (!word.trimmed().isEmpty()) children.push_back(static_cast<pid_t>(word.trimmed().toInt()));
  }
  return children;
}

// The window shows the long profile of a reach, drawn by `trevanil`, or computes, the engine
// running, and is asked to end meanwhile: the wait ends, the program waited for is given the
// signal and ends (`trevanil` removing its own work folder), and no work folder is left. A
// stand-in engine that would sleep a minute writes its process number first.
TEST(ProgramEnd, ASignalWhileTheWindowWaitsEndsTheProgramItWaitsFor) {
  const struct {
    const char* command;  // the helper's command: "profil" or "calcul"
    int signal;
  } cases[] = {
      {"profil", SIGTERM}, {"profil", SIGHUP}, {"calcul", SIGTERM}, {"calcul", SIGINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.signal));
    QTemporaryDir programFolder, temporary;
    const QString folder = programFolder.path();
    ASSERT_TRUE(MakeProgramFolder(folder, QStringLiteral(TREVANIL_EXE)));
    const QString network = folder + QStringLiteral("/reseau/Tilleuls.mtf");
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("reseau")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/montana-storm/Tilleuls.mtf"), network));
    QFile(network).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString engineStarted = folder + QStringLiteral("/ruxenta.pid");
    {
      QFile engine(folder + QStringLiteral("/ruxenta"));
      ASSERT_TRUE(engine.open(QIODevice::WriteOnly));
      engine.write("#!/bin/sh\necho $$ > '" + engineStarted.toUtf8() + ".part'\nmv '" +
                   engineStarted.toUtf8() + ".part' '" + engineStarted.toUtf8() + "'\nexec sleep 60\n");
      engine.close();
      engine.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const bool profile = std::string(c.command) == "profil";
    const auto started = [&] {
      if (!profile) return QFile::exists(engineStarted);
      return !QDir(temporary.path()).entryList({QStringLiteral("trevanil-*")}, QDir::Dirs).isEmpty();
    };

    const pid_t pid = Start(QStringLiteral(END_HELPER_EXE), temporary.path(),
                            {folder, network, QString::fromLatin1(c.command)});
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1500 && !started(); ++i) {
      if ((ended = ::waitpid(pid, &status, WNOHANG) == pid)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(ended) << "the window ended by itself, status " << status;
    ASSERT_TRUE(started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the page drawn, the run under way
    ::kill(pid, c.signal);
    ended = WaitForTheEnd(pid, status, std::chrono::seconds(15));
    if (!ended) {
      ADD_FAILURE() << "the window still waits for the program it started";
      for (const pid_t child : ChildrenOf(pid)) ::kill(child, SIGKILL);
      ended = WaitForTheEnd(pid, status);
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status));
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
    }
    EXPECT_EQ(WorkFolders(temporary.path()), QStringList());
    if (!profile) {
      QFile written(engineStarted);
      ASSERT_TRUE(written.open(QIODevice::ReadOnly));
      const pid_t engine = static_cast<pid_t>(written.readAll().trimmed().toInt());
      ASSERT_GT(engine, 0);
      if (::kill(engine, 0) == 0) {
        ADD_FAILURE() << "the engine still runs";
        ::kill(engine, SIGKILL);
      }
    }
  }
}

// Waits until the program's work folder stands beside the ones listed before its start; its name,
// empty when the program ended first or none came.
QString NewWorkFolder(pid_t pid, const QString& temporaryFolder, const QStringList& before) {
  int status = 0;
  for (int i = 0; i < 1500; ++i) {
    for (const QString& name : QDir(temporaryFolder).entryList({QStringLiteral("ombreval-*")}, QDir::Dirs)) {
      if (!before.contains(name)) return name;
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

// Ends a program the test started: asked by SIGTERM, killed if it does not end.
void End(pid_t pid) {
  int status = 0;
  ::kill(pid, SIGTERM);
  if (WaitForTheEnd(pid, status)) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
}

// A start removes the work folders of the user's programs killed outright ("ombreval-XXXXXX",
// "trevanil-XXXXXX", with what they hold) and nothing else: not the folder of a program still
// running (the window and the plotting program hold theirs), nor a file, a link, a folder of
// another name or of another user.
TEST(ProgramEnd, AStartRemovesTheWorkFoldersItsUsersKilledProgramsLeft) {
  QTemporaryDir programFolder, temporary;
  ASSERT_TRUE(MakeProgramFolder(programFolder.path(), QStringLiteral(OMBREVAL_EXE)));
  ASSERT_TRUE(QFile::copy(QStringLiteral(TREVANIL_EXE), programFolder.filePath(QStringLiteral("trevanil"))));
  const QString program = programFolder.filePath(QStringLiteral("ombreval"));
  const QString tmp = temporary.path();
  const auto entries = [&tmp] {
    return QDir(tmp).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  };

  // A window killed outright leaves its folder; another one runs on.
  const pid_t killed = Start(program, tmp);
  ASSERT_GT(killed, 0);
  const QString left = NewWorkFolder(killed, tmp, {});
  ASSERT_FALSE(left.isEmpty());
  ASSERT_TRUE(QFile(tmp + "/" + left + "/Prof.Mst").open(QIODevice::WriteOnly));
  ::kill(killed, SIGKILL);
  int status = 0;
  ::waitpid(killed, &status, 0);
  const pid_t running = Start(program, tmp);
  ASSERT_GT(running, 0);
  const QString kept = NewWorkFolder(running, tmp, {left});
  ASSERT_FALSE(kept.isEmpty());
  // The plotting program drawing a page, its own folder held.
  const QString page = programFolder.filePath(QStringLiteral("page.mst"));
  {
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PAGE  \"A4\"  \"H\"  \"Essai\"\r\nENDPAGE\r\n");
  }
  const pid_t plotter = Start(programFolder.filePath(QStringLiteral("trevanil")), tmp, {page});
  ASSERT_GT(plotter, 0);
  QString plotterFolder;
  for (int i = 0; i < 1500 && plotterFolder.isEmpty(); ++i) {
    const QStringList found = QDir(tmp).entryList({QStringLiteral("trevanil-*")}, QDir::Dirs);
    if (!found.isEmpty()) plotterFolder = found[0];
    else std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(plotterFolder.isEmpty());

  // Left by killed programs, one of them of an earlier build: each goes with what it holds.
  const QStringList removed{left, QStringLiteral("ombreval-Ab3dE9"), QStringLiteral("trevanil-Q1w2E3")};
  for (const QString& name : removed.mid(1)) {
    ASSERT_TRUE(QDir(tmp).mkpath(name + QStringLiteral("/modele-du-dessin")));
    ASSERT_TRUE(QFile(tmp + "/" + name + "/modele-du-dessin/Decennale.NOD").open(QIODevice::WriteOnly));
  }
  // Not folders of the programs' naming, or not this user's: each stays as it is.
  ASSERT_TRUE(QDir(tmp).mkdir(QStringLiteral("ombreval-abc")));
  ASSERT_TRUE(QDir(tmp).mkdir(QStringLiteral("ombreval-abcdefg")));
  ASSERT_TRUE(QDir(tmp).mkdir(QStringLiteral("Ombreval-ABCDEF")));
  ASSERT_TRUE(QDir(tmp).mkdir(QStringLiteral("ombreval-abc.de")));
  ASSERT_TRUE(QFile(tmp + QStringLiteral("/ombreval-FICHIE")).open(QIODevice::WriteOnly));
  ASSERT_TRUE(QDir(tmp).mkpath(QStringLiteral("cible/dedans")));
  ASSERT_TRUE(QFile::link(tmp + QStringLiteral("/cible"), tmp + QStringLiteral("/ombreval-LIEN01")));
  if (::geteuid() == 0) {
    ASSERT_TRUE(QDir(tmp).mkdir(QStringLiteral("ombreval-AUTRE1")));
    ASSERT_EQ(::chown(QFile::encodeName(tmp + QStringLiteral("/ombreval-AUTRE1")).constData(), 65534, 65534), 0);
  }
  QStringList expected = entries();
  for (const QString& name : removed) expected.removeAll(name);

  const pid_t started = Start(program, tmp);
  ASSERT_GT(started, 0);
  const QString own = NewWorkFolder(started, tmp, entries());
  EXPECT_FALSE(own.isEmpty());
  QStringList after = entries();
  after.removeAll(own);
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(QFile::exists(tmp + QStringLiteral("/cible/dedans")));
  EXPECT_TRUE(QFile::exists(tmp + QStringLiteral("/") + kept));
  EXPECT_TRUE(QFile::exists(tmp + QStringLiteral("/") + plotterFolder));
  for (const pid_t pid : {started, running, plotter}) End(pid);
  EXPECT_FALSE(QFile::exists(tmp + QStringLiteral("/") + kept));
  EXPECT_FALSE(QFile::exists(tmp + QStringLiteral("/") + plotterFolder));
}

}  // namespace
