// The result views of the main window's menus: the reach list, the longitudinal profile (drawn
// by the plotting program trevanil) and the capacity map.
#include "core/context/WorkFiles.h"
#include "core/files/TextFiles.h"
#include "core/system/SystemServices.h"
#include "curves/ReachProfile.h"
#include "curves/windows/ResultWindows.h"
#include "mainwindow/frmMain.h"
#include "network/TagQueries.h"

#include <QFile>
#include <QFileInfo>

namespace ombreval::mainwindow {

void frmMain::SetUpResultViews() {
  document_->AddCommand("mnuOpt_Bief_Old", [this] {
    ctx_.currentAction = QStringLiteral("LISTBIEF");
    curves::frmBiefLst list(ctx_, model_, this);
    list.exec();
  });
  document_->AddCommand("mnuOpt_Bief_Profil", [this] {
    if (!network::ElementExists(model_, "100")) {
      ctx_.ui().information(
          QStringLiteral("Au moins un bief de collecteurs être défini !\n\n"
                         "Les Biefs sont créés dans 'Option/Bief de collecteurs/Nouveau'"),
          QStringLiteral("Contrôle de cohérence"));
      return;
    }
    ctx_.handOver.pageTitle = QStringLiteral("Profil en long");
    {
      curves::frmProf dialog(ctx_, model_, this);
      dialog.exec();
    }
    const QString page = ctx_.handOver.path;
    if (page.isEmpty() || !QFile::exists(page)) return;
    // The plotting program draws the page in the page's folder (the program's own work folder),
    // where it finds the curve file and writes its own files.
    const QString folder = QFileInfo(page).absolutePath();
    const QString shown = folder + QStringLiteral("/Trevanil.Mst");
    ctx_.handOver.pageFile = shown;
    ctx_.handOver.lastPageFile = page;
    core::NoteNewWorkFile(ctx_, shown);
    QFile source(page);
    QString cause;
    if (!source.open(QIODevice::ReadOnly) || !core::WriteFileBytes(shown, source.readAll(), &cause)) {
      ctx_.ui().exclamation(curves::ProfileNotWrittenText(shown, cause),
                            QStringLiteral("Profil en long"));
      return;
    }
    // The plotting program is ours, beside this program; nothing else is looked for.
    const QString program = ctx_.programFolder + QStringLiteral("/trevanil");
    if (!QFileInfo::exists(program)) {
      ctx_.ui().information(QStringLiteral("Fonction non disponible : trevanil"));
      return;
    }
    core::RunProcessAndWait(ctx_, program, {QStringLiteral("Trevanil.Mst")}, folder);
  });
  document_->AddCommand("mnuExploit_ResCarto", [this] {
    exploitationMenu_->SayWhoseResults({QStringLiteral("Sor")});
    ctx_.currentAction = QStringLiteral("Carto_Capa");
    curves::frmMapCapacite map(ctx_, model_, this);
    map.exec();
  });
}

}  // namespace ombreval::mainwindow
