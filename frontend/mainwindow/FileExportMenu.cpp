/*
 * Registers the drawing's picture export and three exchange-format export items on the document.
 * The Mif and Dxf items only show "en cours...", and every command keeps a reference to the
 * document.
 */
#include "mainwindow/FileExportMenu.h"

#include "core/drawing/DrawingExport.h"
#include "core/files/FileDialogs.h"
#include "platform/ui/UserInterface.h"

namespace ombreval::mainwindow {

// Returns empty at each stop: an empty canvas, a cancelled dialog (empty path), or a failed write,
// whose error is shown in an exclamation box.
QString ExportDrawingPicture(NetworkDocument& document) {
  core::ProgramContext& ctx = document.Context();
  const canvas::Canvas& canvas = document.Canvas();
  if (canvas.ObjectCount() == 0) return QString();
  const QString path = drawing::ShowPictureSaveDialog(ctx);
  if (path.isEmpty()) return QString();
  QString error;
  const bool written = drawing::ExportSelectionOrNetwork(ctx, canvas, path, error);
  if (!written) {
    ctx.ui().exclamation(error);
    return QString();
  }
  return path;
}

void RegisterFileExportCommands(NetworkDocument& document) {
  document.AddCommand("MnuFi_Export_Emf", [&document] { ExportDrawingPicture(document); });
  const auto inProgress = [&document] {
    document.Context().ui().plain(QStringLiteral("en cours..."));
  };
  document.AddCommand("MnuFi_Export_Mif_Nod", inProgress);
  document.AddCommand("MnuFi_Export_Mif_Cana", inProgress);
  // The lambda copies the shared message lambda. It asks for a name only when the canvas holds
  // objects, and a blank name stops before the message.
  document.AddCommand("MnuFi_Export_Dxf", [&document, inProgress] {
    if (document.Canvas().ObjectCount() == 0) return;
    const QString name = core::ShowSaveFileDialog(
        document.Context(), QStringLiteral("Exporter le dessin en fichier Autocad"),
        QStringLiteral("Fichier dxf|*.dxf"), QStringLiteral("dxf"), QStringLiteral("*.dxf"));
    if (name.trimmed().isEmpty()) return;
    inProgress();
  });
}

}  // namespace ombreval::mainwindow
