// Model generation: the network on the canvas and the active scenario become the input files of
// both engines in the run folder, in one fixed order, with the run log "<model name>.msg" and the
// status-bar gauge (12, 25, 38, 50, 62, 75, 88, 100, then hidden). GenModele, WriteStoppedRunLog
// and PutModelInPlace write and remove in the run folder: their caller holds it first
// (RunFolderTaken, model/EngineRuns.h).
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "platform/ui/UserInterface.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ombreval::model {

// True for a name the engines can name files from (a scenario, a network's base name, the model
// name they make): letters, accented ones included as long as the engines' code page
// (Windows-1252) holds them, digits, "_", "-" and blanks inside, not beginning with "-" or ".".
// No path separator, quote, control character or other sign.
bool IsValidModelName(const QString& name);

// The rows of a scenario's parameters, as its window ("Paramétrage du scénario") shows them and
// the generation's box names the one at fault.
inline const QString kScenarioDurationRow = QStringLiteral("Durée de simulation (mn)");
inline const QString kScenarioStepRow = QStringLiteral("Pas de temps de calcul (mn)");
inline const QString kScenarioModeRow = QStringLiteral("Mode de calcul");

enum class NamedThing { Scenario, Network };
// The box's text for a scenario or a network whose name IsValidModelName refuses.
QString InvalidNameMessage(NamedThing thing);

// Opens a network drawing for a model generation without its window: the drawing replaces the
// canvas, and the context takes what the generation needs from it: the calibration (records Pt1
// to Pt3 of kind 150, else the identity), the active scenario (the marker of kind 112), the
// drawing area (the page), the network file and its base name. False, with the reader's message
// in error, when the file cannot be read.
bool OpenModelDrawing(canvas::Canvas& canvas, core::ProgramContext& ctx, const QString& path,
                      QString* error = nullptr);

// Another network file (".mtf") of the network's folder whose run files would be this network's:
// the run files are named from the network's base name, its file name before the first dot, so
// "Tilleuls.v1.mtf" and "Tilleuls.v2.mtf" would each run and show the other's. Names are compared
// without regard to case, as the run files are found. Its file name, the first in name order;
// empty when none.
QString NetworkSharingRunFiles(const QString& networkFile);

// The box that refuses a generation of a network whose run files another network would share.
QString SharedRunFilesMessage(const QString& networkFile, const QString& other);

// Writes the model files "<model name>.NOD", ".GEN", ".LI1", ".LI2", ".BRN", ".SEC", ".APP",
// ".PLU" (with ".Scn") aside, in a private folder inside the run folder, and puts them in the run
// folder only once all are written, with "scenario.nom" and the run log "<model name>.msg", in
// place of every earlier file of those names (set aside first, and brought back when one cannot
// take its place). The active scenario is the context's; the catchments' `sNodAm` tags receive
// their node numbers; the context keeps the model's mark (KeepDrawingModelMark, ModelMark.h),
// and no mark at all after any other outcome. Every file is reached through the folder held by
// the context's lock, when one is held (HeldFolderPath, RunFolderAccess.h). First of all, every
// file the generation and its engine runs replace or remove in the run folder is looked at
// (FindWriteObstacle): one the user may not replace or remove there is named in a box, with its
// owner and why, and nothing is changed (0). The results of an earlier run go once the run log is
// written (RemoveEarlierResults), named last in it.
// Returns 8 after a complete generation; below 8 the generation has
// failed, the run folder holds the model it held before and the engines must not run: 1 when the drawing holds data the engines cannot be given (CheckModelData, a box names
// them), else the step at which a writer failed (a scenario badly set, a count out of range, a
// value that is no number, a file that could not be written or put in place, named in a box
// "écriture impossible du fichier <path> (<cause>)"; an element list or data that failed is shown
// and the later files are still tried, so that the run log names every failure). The run log
// lists the files put in place, or what failed and "Génération du modèle non réussie : aucun
// calcul lancé.". 0, after a box saying why, for an empty or unusable model name, a run folder
// or a file of it that cannot be changed, or a run log that cannot be written; the run folder then
// holds what it held.
int GenModele(canvas::Canvas& canvas, core::ProgramContext& ctx, ui::UserInterface& port,
              const QString& runFolder, const QString& modelName);

// The run log's last line after a generation that stopped.
inline const QString kGenerationStopped =
    QStringLiteral("Génération du modèle non réussie : aucun calcul lancé.");

// The lines of a box's text as the run log gives them: one a line, blank lines left out.
inline QStringList BoxLines(const QString& boxText) {
  QStringList lines;
  const QString text = QString(boxText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (!line.trimmed().isEmpty()) lines << line;
  }
  return lines;
}

// Writes the run log "<runFolder>/<modelName>.msg" of a generation stopped before it wrote any
// file, as GenModele writes one: its heading, the lines saying why, then kGenerationStopped and,
// once it is written, the results of an earlier run it removed (RemoveEarlierResults). False,
// with the box's text in `failure`, when the run log or one of those results cannot be replaced
// or removed (WriteObstacleText: nothing changed) or the run log cannot be written.
bool WriteStoppedRunLog(const QString& runFolder, const QString& modelName,
                        const QStringList& why, QString& failure);

// A file of the model that could not take its place in the run folder, and why.
struct PlaceFailure {
  QString name;       // its name in the run folder; empty when the folder that keeps the earlier
                      // files could not be made
  QString extension;  // its model extension; empty for "scenario.nom"
  QString cause;
};
// Renames a file, replacing what is there; false with the system's cause.
using FileMove = std::function<bool(const QString& from, const QString& to, QString& cause)>;

// Moves the files written aside (the model files, "scenario.nom" and the run log) into the run
// folder, in place of every earlier file of those names, whatever their letter case. The earlier
// files are first set aside (in a folder inside `aside`), and brought back when a file cannot
// take its place (something else than a file stands there, a file that cannot be moved): the run
// folder then holds what it held. `move` renames each file (the system's rename when empty).
std::optional<PlaceFailure> PutModelInPlace(const QString& aside, const QString& folder,
                                            const QString& modelName, const FileMove& move = {});

}  // namespace ombreval::model
