/*
 * Implements the interim services by handing the calibration work to the network routines and the
 * drawing's save to the canvas writer, while the save dialog and error box go through the
 * context's port.
 */
#include "mainwindow/InterimServices.h"

#include "canvas/drawing_file.h"
#include "core/files/FileDialogs.h"
#include "core/files/PathUtilities.h"
#include "network/CoordinateTransform.h"
#include "platform/ui/UserInterface.h"

#include <filesystem>

namespace ombreval::mainwindow::interim {

void RegenPtsCalage(core::ProgramContext& ctx, canvas::Canvas& canvas) {
  // GetPtsCalage runs only when MajTagsPtCalage returns true, so when it returns false the
  // context's calibration points are left as they were.
  if (network::MajTagsPtCalage(ctx, canvas)) {
    network::GetPtsCalage(canvas, ctx.calibration.pointsReal, ctx.calibration.pointsDrawing);
  }
}

bool CalageIdentite(core::ProgramContext& ctx) { return network::InitCalageDefaut(ctx); }

void SaveDrawing(core::ProgramContext& ctx, canvas::Canvas& canvas, QString& name) {
  // An empty canvas returns before the dialog opens, so `name` keeps its old value.
  if (canvas.ObjectCount() == 0) return;
  name = core::ShowSaveFileDialog(ctx, QStringLiteral("Sauvegarder le dessin en fichier"),
                                  QStringLiteral("Fichier Mtf|*.mtf|Autre fichier|*.*"),
                                  QStringLiteral("Mtf"), name);
  if (name.isEmpty()) return;
  // The working folder moves before the write is tried, so it stays moved even when the write
  // fails.
  ctx.workingFolder = core::GetDirPart(name);
  try {
    canvas::WriteDrawingFile(canvas, std::filesystem::path(name.toStdString()));
  } catch (const canvas::CanvasError& e) {
    ctx.ui().exclamation(QString::fromStdString(e.what()));
    name.clear();
  }
}

}  // namespace ombreval::mainwindow::interim
