// What the writers of one model generation share: the network, the program context, the port,
// the run folder and the model name, and the notes they leave for the run log.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "model/GenModele.h"
#include "platform/ui/UserInterface.h"

#include <QString>
#include <QStringList>

namespace ombreval::model {

struct ModelSession {
  ModelSession(canvas::Canvas& canvasIn, core::ProgramContext& ctxIn, ui::UserInterface& uiIn,
               QString folderIn, QString modelNameIn)
      : canvas(canvasIn),
        ctx(ctxIn),
        ui(uiIn),
        folder(std::move(folderIn)),
        modelName(std::move(modelNameIn)) {}

  canvas::Canvas& canvas;
  core::ProgramContext& ctx;
  ui::UserInterface& ui;
  QString folder;     // where the files are written: the folder aside of the run folder (GenModele.h)
  QString modelName;  // "<scenario>_<network base name>", trimmed
  // Run-log lines: references that name nothing, an outside rain without the block sought.
  QStringList notes;
  // The words of the box a writer showed before it gave up writing its file, one line each
  // (blank lines left out): the run log says why the generation stopped as the box did.
  QStringList refusal;
  // The files outside the drawing that the model's files were made from (an outside rain).
  QStringList outsideFiles;

  // Keeps the text of the box just shown as the refusal.
  void KeepRefusal(const QString& boxText) { refusal = BoxLines(boxText); }

  // "<folder>/<model name><extension>".
  QString FilePath(const QString& extension) const {
    return folder + QLatin1Char('/') + modelName + extension;
  }
};

}  // namespace ombreval::model
