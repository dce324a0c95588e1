/*
 * Asks for a curve file through the open dialog, proposing the last file chosen while it still
 * exists, with its extension as the default filter, and remembers the new choice.
 */
#include "mainwindow/QuickCurveView.h"

#include "core/files/FileDialogs.h"
#include "core/files/PathUtilities.h"

namespace ombreval::mainwindow {

QString AskQuickViewFile(core::ProgramContext& ctx, QString& lastFile) {
  QString proposed = QStringLiteral("*.deb");
  QString extension = QStringLiteral("deb");
  // A last file that is gone falls back to the "*.deb" pattern; a blank extension keeps "deb".
  if (!lastFile.isEmpty() && core::FileExists(lastFile)) {
    proposed = lastFile;
    const QString last = core::GetExtension(proposed);
    if (!last.trimmed().isEmpty()) extension = last;
  }
  const QString file = core::ShowOpenFileDialog(
      ctx, QStringLiteral("Charger un fichier crb d'Quorel"),
      QStringLiteral("fichier deb|*.deb|fichier hys|*.hys|fichier app|*.app|fichier lim|*.lim|"
                     "fichier hye|*.hye|fichier crb|*.crb|fichier txt|*.txt"),
      extension, proposed);
  // A cancelled or blank answer returns empty and leaves lastFile unchanged.
  if (file.trimmed().isEmpty()) return {};
  lastFile = file;
  return file;
}

}  // namespace ombreval::mainwindow
