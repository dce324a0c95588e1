// The engine runs of a generated model and their verdicts: the runoff engine `ruxenta`, then the
// routing engine `quav`, each started from the program folder in the run folder (the context's
// working folder) and judged by the first number of the error file it wrote (an error file it
// did not write, an earlier run's it could not replace, is no verdict of its own); each run
// appends its verdict,
// the warnings its error file holds after that number (a continuity error above 1 % of a run that
// still succeeded) and the engine's message log to the run log "<prefix>.msg". Then the run log is shown in the
// log window and the model files are cleaned away when the settings file asks for it.
// Every function here that writes or removes in the run folder runs while its caller holds it
// (RunFolderTaken, taken before anything there is touched).
// Headless: the user is reached through the context's port (status text, log window, boxes).
#pragma once

#include "core/context/ProgramContext.h"
#include "run_folder_lock.h"

#include <QString>

#include <cstdint>

namespace ombreval::model {

// The run folder taken for a generation and its engine runs, with the lock the engines take
// (on the folder itself, let go by the system when the program ends): while this lives no other
// run writes there (an engine started elsewhere, another window, this window's command again),
// and the engines started through the context run under it.
class RunFolderTaken {
 public:
  RunFolderTaken(core::ProgramContext& ctx, const QString& folder);
  ~RunFolderTaken();
  RunFolderTaken(const RunFolderTaken&) = delete;
  RunFolderTaken& operator=(const RunFolderTaken&) = delete;
  // Another run holds the folder, or the folder cannot be opened to be locked (one the user may
  // not list): nothing may be written there.
  bool Refused() const {
    return lock_.outcome() == engines::RunFolderLock::Outcome::busy ||
           lock_.outcome() == engines::RunFolderLock::Outcome::refused;
  }
  // The box's text of a refusal: the folder and the run that holds it, as far as known, and the
  // command to give again once that run is over; or the cause that keeps the folder from being
  // taken.
  QString RefusalText(const QString& command = QStringLiteral("la génération")) const;

 private:
  core::ProgramContext& ctx_;
  QString folder_;
  engines::RunFolderLock lock_;
  int previous_ = -1;
};

// Status texts while an engine runs.
inline const QString kRunoffRunning = QStringLiteral("calcul de ruissellement en cours...");
inline const QString kRoutingRunning = QStringLiteral("calcul de routage d'hydrogramme en cours...");

// The runoff run. True when `ruxenta` succeeded: its error file holds a first number below 1 and
// no control file "ruxenta.ctl" diverted it to other inputs than this generation's. The routing
// results of an earlier run (".Out", ".Sor", ".Deb", ".Ext", ".Res" of the prefix) are removed
// before it, under "Résultats de routage d'un calcul précédent retirés :" in the run log: no view
// shows them beside the runoff results of this run. After a success, "<prefix>.emp" vouches for
// the runoff results as made from the model standing in the run folder (MarkResults,
// ModelMark.h).
bool ExecModeleGen(core::ProgramContext& ctx, const QString& prefix);

// The names of the results of an earlier run of the model "<prefix>" in the run folder: the
// runoff and routing results named from the prefix and the engines' result extensions, and the
// engines' error files and message logs.
QStringList EarlierResultNames(const QString& prefix);

// Removes those results whatever their letter case; returns their paths as they were on disk. A
// generation removes them once its run log is written: whatever became of it, no result window
// offers an earlier run's results as those of the drawing.
QStringList RemoveEarlierResults(const QString& runFolder, const QString& prefix);

// The run log's lines naming the results an earlier run left and the generation removed: an empty
// line, kEarlierResultsRemoved and the paths; nothing when none was removed.
inline const QString kEarlierResultsRemoved =
    QStringLiteral("Résultats d'un calcul précédent retirés :");
QStringList EarlierResultsNote(const QStringList& removed);

// The routing run; on success the result files present are listed in the run log and
// "<prefix>.emp" vouches for the routing results as well (MarkResults, ModelMark.h).
void ExecModeleRun(core::ProgramContext& ctx, const QString& prefix);

// Shows the run log in the log window titled "Génération du modèle <active scenario>"; nothing
// when the file is missing.
void AfficheFicMsg(core::ProgramContext& ctx, const QString& runLogPath);

// The clean-up after the runs, when the settings key "Place Nette" of section "Autres" is "OUI",
// "TRUE", "1" or "-1": the first fileCount model files of the run log's prefix ("<prefix>.NOD" to
// ".PLU", the injections ".APP" kept) and the page files the front end writes, in the run folder.
// Errors are ignored.
void NettoieFicModele(core::ProgramContext& ctx, const QString& runLogPath, std::int16_t fileCount);

// The clean-up at quit: the work files the front end noted in the context and "Trevanil.mst" of
// the working folder; a file that cannot be deleted is reported and the rest goes on.
void NettoieFicTmp(core::ProgramContext& ctx);

// What the two run commands do once `GenModele` has written the model (fileCount its result):
// the runoff run, the routing run after a runoff success when withRouting, with its status text,
// then the run log shown and the clean-up.
void RunModelEngines(core::ProgramContext& ctx, const QString& prefix, std::int16_t fileCount,
                     bool withRouting);

}  // namespace ombreval::model
