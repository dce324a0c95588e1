// The mark of a generated model, and whose drawing a run folder's results come from.
// The mark of a model is that of its files' bytes in the generation's order: the same model gives
// the same mark, saved or not, in this window or another, and a drawing changed since another one.
// The results carry it: after each engine run that succeeded on the model standing in the run
// folder, "<model name>.emp" is written anew with that model's mark and, for each result file the
// run made (and the injections of the model, which a view shows with them), its name, size and the
// mark of its bytes. Nothing else writes that file: a generation leaves it as it stood. So it only
// ever vouches for files whose bytes it names, as a run of this program saw them made; a result
// file changed or replaced since (a later run of another build, a generation that stopped
// anywhere, an engine started by hand) is vouched for by nothing. A result view opens on results
// as the drawing's only when the file vouches for every result it shows and its mark is that of
// the model the drawing in view gives now.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ombreval::model {

// The mark file's extension, after the model name.
inline const QString kModelMarkExtension = QStringLiteral(".emp");

// The mark of bytes: 16 hexadecimal digits (XXH64).
QString BytesMark(const QByteArray& bytes);

// The mark of the model files "<folder>/<modelName><extension>" (the generation's extensions, in
// its order): each file's extension, size and bytes, a missing file counted as missing. Empty
// when a file is there but cannot be read.
QString ModelMark(const QString& folder, const QString& modelName);

// After an engine run that succeeded on the model standing in the run folder: writes
// "<runFolder>/<modelName>.emp" whole with the mark of that model and the files it vouches for:
// the results `results` the run made (those present, found without regard to letter case), the
// model's injections, and the entries of the file before for other results of the same model.
// False when the model or a result cannot be read or the file cannot be written: then no earlier
// entry vouches for a result of that name.
bool MarkResults(const QString& runFolder, const QString& modelName, const QStringList& results);
// The same with the mark of the model given: the results were made from the model of that mark.
bool WriteResultsMark(const QString& runFolder, const QString& modelName, const QString& modelMark,
                      const QStringList& results);

// The mark of the model that the drawing, as it stands, gives for the context's active scenario.
// Known without a generation when the context's last complete generation was of this drawing as
// it stands, for this model name, calibration, page and outside rain files
// (ProgramContext::knownModelMark); else the whole generation, silent, in a folder of the
// program's own (the context's own work folder), which the context then keeps. The drawing and
// the context are left as they were (the catchments' node numbers, the calculation settings).
// Empty when the drawing gives no complete model.
QString DrawingModelMark(canvas::Canvas& canvas, core::ProgramContext& ctx,
                         const QString& modelName);

// Keeps in the context the mark a complete generation of the drawing gave, with what it was
// made from besides the drawing (the outside files it read).
void KeepDrawingModelMark(const canvas::Canvas& canvas, core::ProgramContext& ctx,
                          const QString& modelName, const QString& mark,
                          const QStringList& outsideFiles);

enum class ResultsDrawing {
  ThisOne,     // the results come from the model this drawing gives
  Another,     // from another drawing, or this one before a change
  Unknown,     // nothing vouches for them (no mark, or one that does not name them as they are)
  Unreadable,  // the mark file is there but the user may not read it
};

struct ResultsOrigin {
  ResultsDrawing whose = ResultsDrawing::Unknown;
  // When Unreadable: the mark file as it stands on disk, its owner, the program's user and why
  // that user may not read it.
  QString markFile;
  QString owner;
  QString user;
  QString cause;
};

// Whose drawing the results `shown` (file names of the model "<modelName>" in the run folder,
// found without regard to letter case) come from.
ResultsOrigin WhoseResults(canvas::Canvas& canvas, core::ProgramContext& ctx,
                           const QString& runFolder, const QString& modelName,
                           const QStringList& shown);

// The boxes of a result view opened on the results of another drawing, on results nothing
// vouches for, and on results whose mark the user may not read.
QString ResultsOfAnotherDrawingMessage(const QString& scenario, const QString& runFolder);
QString ResultsOfAnUnknownDrawingMessage(const QString& scenario, const QString& runFolder);
QString UnreadableMarkMessage(const QString& scenario, const ResultsOrigin& origin);

}  // namespace ombreval::model
