// ombreval: the desktop front end. The main window is the program: its load reads the settings
// file beside the program and ends the program at once when it is missing.
#include "canvas/large_blocks.h"
#include "core/system/EndSignals.h"
#include "mainwindow/frmMain.h"
#include "platform/ui/QtTranslation.h"
#include "platform/workfolder/WorkFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <clocale>
#include <csignal>

int main(int argc, char** argv) {
  // A large drawing's memory is kept for the next one.
  ombreval::canvas::KeepFreedMemory();
  QApplication app(argc, argv);
  ombreval::ui::InstallQtFrench(app);
  // Numbers are read and written with "." inside the program, whatever the user's settings.
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  // A file written past the file-size limit fails with its error, reported by the writer,
  // instead of ending the program with the user's work.
  std::signal(SIGXFSZ, SIG_IGN);

  // The work folders this user's programs left when killed outright or stopped by a crash go;
  // those of running programs, which hold them, stay.
  ombreval::platform::RemoveLeftWorkFolders(QFile::encodeName(QDir::tempPath()).toStdString(),
                                            {ombreval::core::ProgramContext::kWorkFolderPrefix,
                                             "trevanil"});

  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  ombreval::mainwindow::frmMain window;
  if (!window.Load(QCoreApplication::applicationDirPath(),
                   QFileInfo(QCoreApplication::applicationFilePath()).fileName(), arguments))
    return 1;
  // The program's own work folder stands from the start of the session to its end, whatever
  // ends it: a signal asking the program to end closes it as its normal end does, and the folder
  // goes with the window's context.
  ombreval::core::QuitOnEndSignals();
  window.Context().OwnWorkFolder();
  window.show();
  return QApplication::exec();
}
