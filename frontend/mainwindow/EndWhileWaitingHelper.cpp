// The main window started as `ombreval` starts it, a scripted user then giving one command that
// makes it wait for a program it starts, for ProgramEndTest: the window is then asked to end by a
// signal from outside, as the desktop session's end or a closed terminal asks it.
//   ombreval_end_helper <program folder> <network> profil|calcul
// "profil" draws the network's first reach with "Profil en long..." > "&Visu profil" (the plotting
// program beside the window draws it); "calcul" gives "Génération du modèle + &Exécution" (the
// engines beside the window compute). The exit status is the program's: 128 + the signal.
#include "core/system/EndSignals.h"
#include "curves/windows/ResultWindows.h"
#include "mainwindow/frmMain.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QTimer>

#include <clocale>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 4) return 2;
  const QString command = arguments[3];
  int status = 0;
  {
    ombreval::ui::ScriptedUserInterface port;
    ombreval::mainwindow::frmMain window;
    window.Context().setUi(port);
    if (!window.Load(arguments[1], QStringLiteral("ombreval"), {})) return 2;
    ombreval::core::QuitOnEndSignals();
    window.Context().OwnWorkFolder();
    window.show();
    window.Document().pOpenMdFile(true, arguments[2]);
    // The user's hands on the profile's window: reach 1 ticked, then "&Visu profil".
    QTimer hands;
    QObject::connect(&hands, &QTimer::timeout, [&hands] {
      auto* profile = qobject_cast<ombreval::curves::frmProf*>(QApplication::activeModalWidget());
      if (profile == nullptr) return;
      hands.stop();
      profile->Grid().SetText(1, 1, QStringLiteral("1"));
      profile->cmdVisu_Click();
      if (profile->isVisible()) profile->close();
    });
    QTimer::singleShot(0, &window, [&window, &hands, command] {
      if (command == QStringLiteral("profil")) {
        hands.start(10);
        window.Click("mnuOpt_Bief_Profil");
      } else {
        window.Document().DropDown("mnuScn");
        window.MenuAction("mnuScn_ModeleRun")->trigger();
      }
    });
    status = QApplication::exec();
  }
  return status;
}
