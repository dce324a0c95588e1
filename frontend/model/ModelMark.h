// The mark of a generated model, and whose drawing a run folder's results come from. A
// generation writes, with its model, "<model name>.emp": one line, the SHA-256 of the model files
// it wrote. The results in a run folder are always those of the model standing there (each
// generation removes the earlier results before it writes anything), so that mark says which
// drawing, as it stood, they came from. A result view compares it with the mark of the model the
// drawing in view would give now, generated aside: saved or not, in this window or another, the
// same model gives the same mark, and a drawing changed since the run another one.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>

namespace ombreval::model {

// The mark file's extension, after the model name.
inline const QString kModelMarkExtension = QStringLiteral(".emp");

// The mark of the model files "<folder>/<modelName><extension>" (the generation's extensions, in
// its order): each file's extension, size and bytes, a missing file counted as missing. Empty
// when a file is there but cannot be read.
QString ModelMark(const QString& folder, const QString& modelName);

// Writes "<folder>/<modelName>.emp" with the mark of the model files of the folder; false, with
// the system's cause, when it cannot.
bool WriteModelMark(const QString& folder, const QString& modelName, QString& cause);

// The mark a run folder keeps for the model (its file found without regard to letter case);
// empty when there is none, or none that reads as a mark.
QString RunFolderModelMark(const QString& runFolder, const QString& modelName);

// The mark of the model that the drawing, as it stands, would give for the context's active
// scenario: the whole generation, silent, in a folder of the program's own (the context's own
// work folder). The drawing and the context are left as they were (the catchments' node numbers,
// the calculation settings). Empty when the drawing gives no complete model.
QString DrawingModelMark(canvas::Canvas& canvas, core::ProgramContext& ctx,
                         const QString& modelName);

enum class ResultsDrawing {
  ThisOne,  // the results come from the model this drawing gives
  Another,  // from another drawing, or this one before a change
  Unknown,  // the run folder keeps no mark (a run of an earlier version of the program)
};

// Whose drawing the results of the model "<modelName>" in the run folder come from.
ResultsDrawing WhoseResults(canvas::Canvas& canvas, core::ProgramContext& ctx,
                            const QString& runFolder, const QString& modelName);

// The boxes of a result view opened on the results of another drawing, or of a drawing not known.
QString ResultsOfAnotherDrawingMessage(const QString& scenario, const QString& runFolder);
QString ResultsOfAnUnknownDrawingMessage(const QString& scenario, const QString& runFolder);

}  // namespace ombreval::model
