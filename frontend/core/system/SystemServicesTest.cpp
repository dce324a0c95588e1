/*
 * Tests the system services against a helper program whose path is fixed at build time and whose
 * first argument picks its behaviour: exit code, working folder, standard input or a sleep. A
 * scripted user interface records the boxes and listings, so the tests can check which messages
 * appear. Tests that need an event loop create the single QCoreApplication through App.
 */
#include "core/system/SystemServices.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace ombreval::core {
namespace {

using ui::ScriptedUserInterface;

const QString kHelper = QStringLiteral(OMBREVAL_TEST_HELPER);

// QCoreApplication keeps references to argc and argv, so both are static and outlive it; the
// static application is built once and every call shares it.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "ombreval_system_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

TEST(RunProcessAndWait, ReturnsTheExitCodeAndHonoursTheWorkingFolder) {
  ScriptedUserInterface fake;
  ProgramContext ctx(fake);
  QTemporaryDir tmp;
  ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("Scn 1")));
  const QString before = QDir::currentPath();

  // Helper argument "exit 3" must come back as exit code 3.
  ProcessOutcome outcome = RunProcessAndWait(ctx, kHelper, {"exit", "3"}, tmp.path());
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(outcome.exitCode, 3);

  // The run folder is found in any letter case, and our own current folder stays as it was.
  outcome = RunProcessAndWait(ctx, kHelper, {"pwd", "ici.txt"}, tmp.filePath("SCN 1"));
  EXPECT_EQ(outcome.exitCode, 0);
  QFile where(tmp.filePath("Scn 1/ici.txt"));
  ASSERT_TRUE(where.open(QIODevice::ReadOnly));
  EXPECT_EQ(QDir(QString::fromLocal8Bit(where.readAll())).canonicalPath(),
            QDir(tmp.filePath("Scn 1")).canonicalPath());
  // The child gets its own working folder, so the test process's current folder is unchanged.
  EXPECT_EQ(QDir::currentPath(), before);

  // Standard input comes from the null device, so a helper that reads it ends at once. An empty
  // record shows that successful runs produce no message.
  outcome = RunProcessAndWait(ctx, kHelper, {"stdin"}, tmp.path());
  EXPECT_EQ(outcome.exitCode, 0);  // no wait on standard input
  EXPECT_TRUE(fake.recorded.empty());
}

TEST(RunProcessAndWait, KeepsTheWindowsAliveWhileWaiting) {
  // Without an application, UserInputRefusal installs no filter and no events are processed, so
  // this test needs App.
  App();
  ScriptedUserInterface fake;
  ProgramContext ctx(fake);
  // A receiver counting the key presses and closings it is given.
  struct Receiver : QObject {
    int received = 0;
    // Counts only what actually reaches the receiver; any event that the application's filter
    // refuses never gets here.
    bool event(QEvent* e) override {
      if (e->type() == QEvent::KeyPress || e->type() == QEvent::Close) ++received;
      return true;
    }
  } receiver;
  bool fired = false;
  // At the first pass of the event loop, which is the wait's.
  QTimer::singleShot(0, [&] {
    fired = true;
    QEvent key(QEvent::KeyPress);
    QCoreApplication::sendEvent(&receiver, &key);
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Close));
  });
  // The 400 ms sleep spans several 100 ms polls, so the timer surely fires during the wait.
  const ProcessOutcome outcome = RunProcessAndWait(ctx, kHelper, {"sleep", "400"}, QString());
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(fired);
  // The input given during the wait was refused, also once the wait is over; later input is not.
  QCoreApplication::processEvents();
  EXPECT_EQ(receiver.received, 0);
  QEvent key(QEvent::KeyPress);
  QCoreApplication::sendEvent(&receiver, &key);
  EXPECT_EQ(receiver.received, 1);
}

TEST(RunProcessAndWait, AMissingProgramIsReported) {
  ScriptedUserInterface fake;
  ProgramContext ctx(fake);
  // The argument "a b" holds a blank, so it appears quoted in the command line shown in the
  // message.
  const ProcessOutcome outcome =
      RunProcessAndWait(ctx, QStringLiteral("/nonexistent/quav"), {"a b"}, QDir::tempPath());
  EXPECT_FALSE(outcome.started);
  // ENOENT, which is 2 on this platform.
  EXPECT_EQ(outcome.errorNumber, 2);
  const auto boxes = fake.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The title carries the error number and L 0, and the error raised before the report is no
  // longer pending afterwards.
  EXPECT_EQ(boxes[0].title, QStringLiteral("Ombreval (erreur n° 2, L 0)"));
  EXPECT_EQ(boxes[0].text,
            QStringLiteral("Démarrage impossible : fichier ou dossier introuvable\rLe programme "
                           "n'est pas lancé : /nonexistent/quav \"a b\""));
  EXPECT_FALSE(ctx.error.pending());

  // A working folder that does not exist is a failed start, not a run in another folder.
  fake.clear();
  // A missing working folder must fail the start, with one box, instead of running the program
  // somewhere else.
  EXPECT_FALSE(RunProcessAndWait(ctx, kHelper, {"exit", "0"}, QStringLiteral("/nonexistent/run")).started);
  EXPECT_EQ(fake.boxes().size(), 1u);

  // A program still open for writing (being copied in place): the cause in the words of the
  // engines' messages, in French.
  fake.clear();
  QTemporaryDir tmp;
  // The file is flushed but left open for writing, so executing it fails with "text file busy",
  // shown as "fichier occupé".
  QFile program(tmp.filePath("quav"));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.write("#!/bin/sh\nexit 0\n");
  program.flush();
  program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_FALSE(RunProcessAndWait(ctx, tmp.filePath("quav"), {}, tmp.path()).started);
  ASSERT_EQ(fake.boxes().size(), 1u);
  EXPECT_TRUE(fake.boxes()[0].text.startsWith(QStringLiteral("Démarrage impossible : fichier occupé\r")))
      << fake.boxes()[0].text.toStdString();
}

TEST(ShellWait, ExitCodeOrObjectErrorWithoutMessage) {
  EXPECT_EQ(ShellWait(kHelper, {"exit", "4"}, 9), 4);
  // kObjectErrorBase is 0x80040000, which as an int32 is -2147221504; adding 53 (file not found)
  // gives -2147221451.
  EXPECT_EQ(ShellWait(QStringLiteral("/nonexistent/trevanil"), {}), -2147221451);
  // /etc/passwd exists but is not executable, so the start fails with permission denied (70). The
  // window styles 9 and -1 have no effect.
  EXPECT_EQ(ShellWait(QStringLiteral("/etc/passwd"), {}, -1), kObjectErrorBase + 70);
}

TEST(SystemServices, ListingsFoldersAndCurrentFolder) {
  ScriptedUserInterface fake;
  ProgramContext ctx(fake);
  QTemporaryDir tmp;
  QFile out(tmp.filePath("Scn_Plan.OUT"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // The CR LF endings and the byte E9 must come back as "ligne 1\ndébit": CR is stripped and the
  // byte is read as é.
  out.write("ligne 1\r\nd\xE9" "bit\r\n");
  out.close();
  // The lower-case name finds "Scn_Plan.OUT"; the title keeps the path exactly as it was passed.
  EditTextFile(ctx, tmp.filePath("scn_plan.out"));
  ASSERT_EQ(fake.count(ui::RecordedKind::Listing), 1);
  EXPECT_EQ(fake.recorded[0].title, QStringLiteral("Editer ") + tmp.filePath("scn_plan.out"));
  EXPECT_EQ(fake.recorded[0].text, QStringLiteral("ligne 1\ndébit"));

  EditTextFile(ctx, tmp.filePath("absent.out"));
  ASSERT_EQ(fake.boxes().size(), 1u);
  EXPECT_EQ(fake.boxes()[0].text, QStringLiteral("fichier introuvable:\r") + tmp.filePath("absent.out"));
  EXPECT_EQ(fake.boxes()[0].icon, ui::MessageIcon::Information);

  // The first scripted answer cancels, giving an empty result; the second answer returns the
  // folder.
  fake.textAnswers = {std::nullopt, tmp.path()};
  EXPECT_EQ(BrowseForFolder(ctx, QStringLiteral("Sélection du répertoire"), tmp.path()), QString());
  EXPECT_EQ(BrowseForFolder(ctx, QStringLiteral("Sélection du répertoire"), tmp.path()), tmp.path());

  const QString before = QDir::currentPath();
  // A failed change leaves the current folder untouched. "RUN" then resolves to "Run", and the
  // original folder is restored at the end so later tests are not affected.
  EXPECT_FALSE(SetCurrentDir(tmp.filePath("absent")));
  EXPECT_EQ(QDir::currentPath(), before);
  ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("Run")));
  EXPECT_TRUE(SetCurrentDir(tmp.filePath("RUN")));
  EXPECT_EQ(QDir::currentPath(), QDir(tmp.filePath("Run")).canonicalPath());
  QDir::setCurrent(before);
}

}  // namespace
}  // namespace ombreval::core
