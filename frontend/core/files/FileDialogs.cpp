/*
 * Wraps the user-interface port's open and save dialogs so that each caller gets one trimmed path
 * or an empty string. Both kinds pass the port's answer through Chosen, which turns a cancel or a
 * name still holding a wildcard into an empty result. The open dialog then also requires an
 * existing file, shows a message box when there is none, and returns the name as it is spelled on
 * disk.
 */
#include "core/files/FileDialogs.h"

#include "core/files/PathUtilities.h"
#include "platform/ui/UserInterface.h"

namespace ombreval::core {
namespace {

QString Chosen(const std::optional<QString>& answer) {
  if (!answer) return QString();
  const QString name = answer->trimmed();
  // A name that still holds * or ? names no single file, so it is treated like a cancel.
  if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) return QString();
  return name;
}

}  // namespace

QString ShowOpenFileDialog(ProgramContext& ctx, const QString& title, const QString& filter,
                           const QString& defaultExtension, const QString& initialName) {
  const QString name =
      Chosen(ctx.ui().openFileDialog({title, filter, defaultExtension, initialName, {}}));
  if (name.isEmpty()) return QString();
  // FileExists matches without regard to case, so "x.nod" passes when only "X.NOD" exists.
  if (!FileExists(name)) {
    ctx.ui().plain(QStringLiteral("Le fic sélectionné n'existe pas, recommencer svp..."));
    return QString();
  }
  // The file as it is named on disk, which a name typed in another case may not be.
  return ResolveExistingPath(name);
}

QString ShowSaveFileDialog(ProgramContext& ctx, const QString& title, const QString& filter,
                           const QString& defaultExtension, const QString& initialName) {
  // An empty title list makes every filter pair show `title`.
  return ShowSaveFileDialog(ctx, title, filter, defaultExtension, initialName, {});
}

QString ShowSaveFileDialog(ProgramContext& ctx, const QString& title, const QString& filter,
                           const QString& defaultExtension, const QString& initialName,
                           const QStringList& filterTitles) {
  return Chosen(
      ctx.ui().saveFileDialog({title, filter, defaultExtension, initialName, filterTitles}));
}

}  // namespace ombreval::core
