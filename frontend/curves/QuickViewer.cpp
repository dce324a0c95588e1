/*
 * Runs the quick viewer on one curve file. The file must pass FileStartsWithComment, and unless it
 * already lies in the work folder it is copied there under a free name. The handOver fields are
 * then set before chooseCurves runs, and that window must leave the identifiers file for anything
 * to be drawn. WriteMstQuorel then turns the chosen names into a page, showDrawing displays it,
 * and afterwards the page, the drawing files, the identifiers file and any copy are deleted by
 * name.
 */
#include "curves/QuickViewer.h"

#include "core/files/PathUtilities.h"
#include "core/text/TextLine.h"
#include "curves/PageWriting.h"
#include "platform/ui/UserInterface.h"

#include <QFile>

namespace ombreval::curves {

namespace {

void RemoveByName(const QString& path) {
  // Nothing is removed unless ResolveExistingPath finds an existing file for the path.
  const QString existing = core::ResolveExistingPath(path);
  if (!existing.isEmpty()) QFile::remove(existing);
}

}  // namespace

void VisuCrbQuorel(core::ProgramContext& ctx, const QString& curveFile,
                   const QuickViewerWindows& windows) {
  if (!core::FileStartsWithComment(ctx.ui(), curveFile)) {
    ctx.ui().information(
        QStringLiteral("Le format de courbe du fichier n'est pas de type Quorel.\rVoir fichier ") +
            curveFile,
        QStringLiteral("Visu de courbe Quorel"));
    return;
  }
  const QString work = ctx.WorkFilesFolder();
  const core::PathParts source = core::SplitPathName(curveFile);
  // The folders are compared without regard to case. A match means the file is read in place, and
  // it is not deleted at the end.
  const bool inWork = source.folder.compare(work, Qt::CaseInsensitive) == 0;
  QString copyName = source.fileName;
  if (!inWork) {
    copyName = QStringLiteral("Visu_") + source.fileName;
    // Names are tried in the order "Visu_x", "Visu2_x", "Visu3_x" and so on until one is free.
    for (int n = 2; core::FileExists(work + QLatin1Char('/') + copyName); ++n) {
      copyName = QStringLiteral("Visu%1_").arg(n) + source.fileName;
    }
    if (!QFile::copy(curveFile, work + QLatin1Char('/') + copyName)) {
      ctx.ui().information(QStringLiteral("Copie impossible de ") + curveFile,
                           QStringLiteral("Visu de courbe Quorel"));
      return;
    }
  }
  const QString copy = work + QLatin1Char('/') + copyName;
  const QString extension = core::SplitPathName(copyName).extension;
  const QString idFile = work + QStringLiteral("/IdCrb.Tmp");
  ctx.NoteTemporaryFile(idFile);
  const QString page = work + QLatin1Char('/') + extension + QStringLiteral(".Mst");
  // The extension also serves as the kind given to WriteMstQuorel, which picks the frame and axis
  // titles from it.
  ctx.handOver.id = extension;
  ctx.handOver.path = copy;
  ctx.handOver.status = idFile;
  if (windows.chooseCurves) windows.chooseCurves();
  if (core::FileExists(idFile)) {
    QString crb = copy;
    // The closing comment names the last curve file the program recorded, or the viewed file when
    // none was recorded.
    const QString named = ctx.lastCurveFile.isEmpty() ? curveFile : ctx.lastCurveFile;
    if (WriteMstQuorel(ctx, idFile, page, crb, extension, named) && core::FileExists(page)) {
      ctx.handOver.pageFile = page;
      if (windows.showDrawing) windows.showDrawing();
      // The page and drawing files are removed only after showDrawing returns.
      RemoveByName(page);
      RemoveByName(work + QStringLiteral("/P1.TMP"));
      RemoveByName(work + QStringLiteral("/P1.ctl"));
    }
    // The identifiers file is removed whether or not a page was drawn.
    RemoveByName(idFile);
  }
  if (!inWork) RemoveByName(copy);
}

}  // namespace ombreval::curves
