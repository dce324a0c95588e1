// Starts the main window as `ombreval` does (program folder: the folder of this program), on the
// command line's network, and saves pictures of the window and of its drop-down menus into the
// given folder, for looking at them under Xvfb; with --run, it then runs the network's active
// scenario through "Génération du modèle + &Exécution" and saves the window and the log window
// after the run (run.png, log.png); run by hand:
//   mainwindow_screenshot [--run] <picture folder> [network file]
#include "mainwindow/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QTimer>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  if (arguments.isEmpty()) {
    std::fprintf(stderr, "usage: mainwindow_screenshot <picture folder> [network file]\n");
    return 2;
  }
  const bool run = arguments.removeAll(QStringLiteral("--run")) > 0;
  if (arguments.isEmpty()) return 2;
  const QString out = arguments.takeFirst();
  ombreval::mainwindow::frmMain window;
  if (!window.Load(QCoreApplication::applicationDirPath(), QStringLiteral("ombreval"), arguments))
    return 1;
  window.show();
  QTimer::singleShot(1500, &window, [&] {
    window.grab().save(out + QStringLiteral("/main.png"));
    int i = 0;
    for (const char* name : {"mnuFile", "mnuOption", "mnuPluie", "mnuScn", "mnuExploitation",
                             "mnuUtil", "mnuFile_Import", "mnuRufList"}) {
      QMenu* menu = window.Menu(name);
      menu->popup(window.mapToGlobal(QPoint(40 + 20 * i++, 40)));
      QCoreApplication::processEvents();
      menu->grab().save(out + QStringLiteral("/") + QString::fromUtf8(name) + QStringLiteral(".png"));
      menu->hide();
    }
    if (run) {
      window.MenuAction("mnuScn_ModeleRun")->trigger();
      QCoreApplication::processEvents();
      window.grab().save(out + QStringLiteral("/run.png"));
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Génération du modèle")))
          w->grab().save(out + QStringLiteral("/log.png"));
      }
    }
    window.Context().quitAsked = true;
    QApplication::quit();
  });
  return QApplication::exec();
}
