// The menu "&Scénario": the pre-run check of the active scenario, its run folder and file prefix,
// and the two run commands that drive model generation and the engine runs. Everything the runs
// ask of the model room goes through ModelRunService, which tests replace by a fake.
// Headless: the user is reached through the context's port.
#pragma once

#include "mainwindow/NetworkDocument.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ombreval::mainwindow {

// Title of every box of the pre-run check.
inline const QString kCoherenceTitle = QStringLiteral("Contrôle de cohérence");
// Longest scenario identifier, and longest prefix "<scenario>_<network base name>": the engines
// keep 16 and 24 characters of them.
inline constexpr int kMaxScenarioLength = 16;
inline constexpr int kMaxPrefixLength = 24;
// What GenModele returns after a complete generation (its eight steps).
inline constexpr int kCompleteGeneration = 8;

// What the run commands ask of the model room.
class ModelRunService {
 public:
  virtual ~ModelRunService() = default;
  // Writes "scenario.nom", the run log's header and the model files of the prefix into the
  // working folder; kCompleteGeneration when every model file was written, less when the
  // generation failed (no engine is run then).
  virtual int GenModele(canvas::Canvas& canvas, const QString& prefix) = 0;
  // The runoff run; true when the runoff engine succeeded.
  virtual bool ExecModeleGen(const QString& prefix) = 0;
  // The routing run.
  virtual void ExecModeleRun(const QString& prefix) = 0;
  // Shows the run log.
  virtual void AfficheFicMsg(const QString& runLogPath) = 0;
  // Deletes the generated files when the settings ask for it.
  virtual void NettoieFicModele(const QString& runLogPath, int fileCount) = 0;
};

// The model room of this program.
class EngineModelRuns final : public ModelRunService {
 public:
  explicit EngineModelRuns(NetworkDocument& document) : document_(document) {}
  int GenModele(canvas::Canvas& canvas, const QString& prefix) override;
  bool ExecModeleGen(const QString& prefix) override;
  void ExecModeleRun(const QString& prefix) override;
  void AfficheFicMsg(const QString& runLogPath) override;
  void NettoieFicModele(const QString& runLogPath, int fileCount) override;

 private:
  NetworkDocument& document_;
};

// What a scenario command says when no network is open.
inline const QString kNoNetworkOpen = QStringLiteral(
    "Aucun réseau n'est ouvert\n\n"
    "Utilisez 'Fichier/Ouvrir...' pour ouvrir un réseau,\n"
    "ou dessinez ses noeuds avec 'Réseau'.");

// True, after a box saying so, when no network is open: no network file and an empty drawing, as
// after start-up or "Fermer". The closing leaves the scenario menu usable, and its commands would
// otherwise open empty windows, create the active-scenario marker in the empty drawing, or ask
// to save a network that is not there.
bool NoNetworkOpen(NetworkDocument& document);

// The pre-run check: true when the scenario cannot be run (its box has been shown). When it
// passes and the network has no `ParamReseau`, the parameter object is created with its
// defaults.
bool ErreurDeCoherence(NetworkDocument& document, const QString& scn);
// The same check without its box: the box's text, or none when the scenario can be run.
std::optional<QString> CoherenceFault(NetworkDocument& document, const QString& scn);

// The run folder of the active scenario: the folder of the network file, "/" and the scenario
// identifier (both in their own letter case); the network's folder without a scenario.
QString ScenarioRunFolder(const core::ProgramContext& ctx);

class ScenarioMenu {
 public:
  // Registers the drop-down and the commands of "&Scénario" on the document.
  ScenarioMenu(NetworkDocument& document, ModelRunService& runs);

  // The drop-down: caption of the generation command and the scenario panel.
  void DropDown();
  // "Génération du &modèle" (withRouting false) and "Génération du modèle + &Exécution".
  void Run(bool withRouting);

 private:
  // A generation stopped by a check before it wrote anything: the run log of the scenario's run
  // folder (when the folder exists and the names could name it) says why, in `why`'s lines, in
  // place of an earlier run's, and is shown; a run log that cannot be written is named in a box.
  // A folder another run holds is left as it is, with the box naming that run.
  void KeepStop(const QStringList& why);

  NetworkDocument& document_;
  ModelRunService& runs_;
};

}  // namespace ombreval::mainwindow
