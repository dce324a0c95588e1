// The result views of the main window's menus: the reach list, the longitudinal profile (drawn
// by the plotting program trevanil) and the capacity map.
#include "core/context/WorkFiles.h"
#include "core/system/SystemServices.h"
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
    const QString shown = ctx_.workingFolder + QStringLiteral("/Trevanil.Mst");
    ctx_.handOver.pageFile = shown;
    ctx_.handOver.lastPageFile = page;
    core::NoteNewWorkFile(ctx_, shown);
    QFile::remove(shown);
    if (!QFile::copy(page, shown)) return;
    // The plotting program is ours, beside this program; nothing else is looked for.
    const QString program = ctx_.programFolder + QStringLiteral("/trevanil");
    if (!QFileInfo::exists(program)) {
      ctx_.ui().information(QStringLiteral("Fonction non disponible : trevanil"));
      return;
    }
    core::RunProcessAndWait(ctx_, program, {QStringLiteral("Trevanil.Mst")}, ctx_.workingFolder);
  });
  document_->AddCommand("mnuExploit_ResCarto", [this] {
    exploitationMenu_->SayWhoseResults();
    ctx_.currentAction = QStringLiteral("Carto_Capa");
    curves::frmMapCapacite map(ctx_, model_, this);
    map.exec();
  });
}

}  // namespace ombreval::mainwindow
