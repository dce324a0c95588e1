/*
 * Shows the context's pending error in a box under a caller's tag, then clears it. ReportFailure
 * first copies a caught failure into the pending error, so both paths end in the same box.
 * vbFileKill deletes matching files in a folder and reports a missing folder or a file it cannot
 * delete through the same box, returning 0 in either case.
 */
#include "core/files/ErrorReport.h"

#include "core/files/PathUtilities.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ombreval::core {
namespace {

// Negative numbers keep their minus sign right after the label. Others get a leading blank: 53
// reads "n° 53", but -12 reads "n°-12".
QString SignedText(std::int32_t n) {
  return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

}  // namespace

QString ErrorReportTitle(const PendingError& error) {
  return error.source + QStringLiteral(" (erreur n°") + SignedText(error.number) +
         QStringLiteral(", L") + SignedText(error.line) + QLatin1Char(')');
}

void ShowErrorReport(ProgramContext& ctx, const QString& tag) {
  if (ctx.error.pending()) {
    ctx.ui().messageBox(ctx.error.description + QLatin1Char('\r') + tag,
                        ErrorReportTitle(ctx.error), ui::MessageIcon::Exclamation,
                        ui::MessageButtons::Ok);
  }
  // The error is cleared even when nothing was pending, so the next report starts empty.
  ctx.error.clear();
}

void ReportFailure(ProgramContext& ctx, const OmbrevalError& failure, const QString& tag) {
  ctx.raise(failure.number(), failure.description());
  ShowErrorReport(ctx, tag);
}

std::int16_t vbFileKill(ProgramContext& ctx, const QString& folder, const QString& pattern) {
  const QString resolved = ResolveExistingPath(folder);
  // An empty resolved path or a path that is not a folder is reported as a missing path.
  if (resolved.isEmpty() || !QFileInfo(resolved).isDir()) {
    ctx.raise(kErrPathNotFound, QStringLiteral("Chemin d'accès introuvable"));
    ShowErrorReport(ctx, QStringLiteral("Les fichiers de travail de ce dossier ne sont pas supprimés : ") +
                             folder);
    return 0;
  }
  const QDir dir(resolved);
  const QStringList names =
      dir.entryList({pattern}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  std::int16_t count = 0;
  for (const QString& name : names) {
    const QString full = dir.filePath(name);
    // Counted before the removal. A failure returns 0, not the count so far, and any files already
    // deleted stay deleted.
    ++count;
    if (!QFile::remove(full)) {
      ctx.raise(kErrPermissionDenied, QStringLiteral("Permission refusée"));
      ShowErrorReport(ctx, QStringLiteral("Le fichier de travail n'est pas supprimé : ") + full);
      return 0;
    }
  }
  return count;
}

}  // namespace ombreval::core
