#include "core/system/SystemServices.h"

#include "core/files/ErrorReport.h"
#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/system/EndSignals.h"
#include "platform/process/ProcessRunner.h"
#include "platform/ui/UserInterface.h"
#include "run_folder_lock.h"
#include "system_causes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QEventLoop>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace ombreval::core {
namespace {

platform::ProcessRequest Request(const QString& program, const QStringList& arguments,
                                 const QString& workingFolder) {
  platform::ProcessRequest request;
  // The program is found in its folder without regard to case, as every file we read.
  const QString resolved = ResolveExistingPath(program);
  request.program = (resolved.isEmpty() ? NormalizeSeparators(program) : resolved).toStdString();
  for (const QString& argument : arguments) request.arguments.push_back(argument.toStdString());
  if (!workingFolder.isEmpty()) {
    const QString folder = ResolveExistingPath(workingFolder);
    request.workingFolder =
        (folder.isEmpty() ? NormalizeSeparators(workingFolder) : folder).toStdString();
  }
  return request;
}

QString StartErrorDescription(int error) {
  switch (error) {
    case EINVAL:
      return QStringLiteral("Chemin de programme non absolu");
    case ENOEXEC:
      return QStringLiteral("Format de programme inconnu");
    default:
      return QStringLiteral("Démarrage impossible : ") +
             QString::fromStdString(system_cause(error));
  }
}

// While a program runs the windows keep painting, but take no mouse or key
// input: a second run, an edit of the network or a closed window in the middle
// of a wait would pull the ground from under the caller.
void ProcessEventsWhileWaiting() {
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The user's gestures made while a program runs are refused, not put off: the
// window system keeps them queued during the wait, and a click on a menu would
// otherwise start its command once the program has ended. The filter also
// stops the input that timers or other code send straight to a window.
class UserInputRefusal final : public QObject {
 public:
  UserInputRefusal() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
  }
  ~UserInputRefusal() override {
    if (QCoreApplication::instance() == nullptr) return;
    // What the window system queued during the wait reaches the filter now and is dropped.
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(this);
  }
  UserInputRefusal(const UserInputRefusal&) = delete;
  UserInputRefusal& operator=(const UserInputRefusal&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
      case QEvent::Drop:
      case QEvent::Close:
        return true;
      default:
        return QObject::eventFilter(watched, event);
    }
  }
};

}  // namespace

ProcessOutcome RunProcessAndWait(ProgramContext& ctx, const QString& program,
                                 const QStringList& arguments, const QString& workingFolder) {
  const platform::ProcessRequest request = Request(program, arguments, workingFolder);
  // The run folder's lock, when a generation holds it, handed to the program it starts: only
  // the engines are started while it is held.
  const platform::HandedDescriptor handed{ctx.runFolderLock, engines::handed_lock_variable};
  platform::ProcessResult result;
  {
    const UserInputRefusal refusal;
    result = platform::RunAndWait(request, ProcessEventsWhileWaiting, std::chrono::milliseconds(100),
                                  handed, EndSignalReceived);
  }
  ProcessOutcome outcome;
  outcome.started = result.started;
  outcome.exitCode = result.exitCode;
  outcome.errorNumber = result.startError;
  if (!result.started) {
    ctx.raise(result.startError, StartErrorDescription(result.startError));
    ShowErrorReport(ctx, QStringLiteral("Le programme n'est pas lancé : ") +
                             QString::fromStdString(platform::CommandLineText(request)));
  }
  return outcome;
}

std::int32_t ShellWait(const QString& program, const QStringList& arguments, int windowStyle) {
  static_cast<void>(windowStyle);
  platform::ProcessResult result;
  {
    const UserInputRefusal refusal;
    result = platform::RunAndWait(Request(program, arguments, QString()), ProcessEventsWhileWaiting,
                                  std::chrono::milliseconds(100), {}, EndSignalReceived);
  }
  if (result.started) return result.exitCode;
  std::int32_t number = 5;
  if (result.startError == ENOENT || result.startError == ENOTDIR) number = kErrFileNotFound;
  if (result.startError == EACCES || result.startError == EPERM) number = kErrPermissionDenied;
  return kObjectErrorBase + number;
}

void EditTextFile(ProgramContext& ctx, const QString& path) {
  const QString title = QStringLiteral("Editer ") + path;
  QStringList lines;
  if (!ReadTextLines(path, lines)) {
    ctx.ui().information(QStringLiteral("fichier introuvable:\r") + path, title);
    return;
  }
  ctx.ui().showListing(title, lines.join(QLatin1Char('\n')));
}

QString BrowseForFolder(ProgramContext& ctx, const QString& title, const QString& startFolder) {
  const auto folder = ctx.ui().chooseFolder(title, startFolder);
  return folder ? *folder : QString();
}

bool SetCurrentDir(const QString& folder) {
  const QString resolved = ResolveExistingPath(folder);
  return !resolved.isEmpty() && QDir::setCurrent(resolved);
}

}  // namespace ombreval::core
