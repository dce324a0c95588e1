#include "mainwindow/ScenarioMenu.h"

#include "core/files/PathUtilities.h"
#include "core/parameters/NetworkParameters.h"
#include "model/EngineRuns.h"
#include "model/GenModele.h"
#include "model/ModelWriters.h"
#include "network/TagQueries.h"
#include "platform/ui/UserInterface.h"

namespace ombreval::mainwindow {
namespace {

const QString kGenerationCaption = QStringLiteral("Génération du &modèle ");

void Box(core::ProgramContext& ctx, const QString& text) {
  ctx.ui().messageBox(text, kCoherenceTitle, ui::MessageIcon::Information, ui::MessageButtons::Ok);
}

}  // namespace

// --- The model room ------------------------------------------------------------------------------

int EngineModelRuns::GenModele(canvas::Canvas& canvas, const QString& prefix) {
  core::ProgramContext& ctx = document_.Context();
  return model::GenModele(canvas, ctx, ctx.ui(), ctx.workingFolder, prefix);
}

bool EngineModelRuns::ExecModeleGen(const QString& prefix) {
  return model::ExecModeleGen(document_.Context(), prefix);
}

void EngineModelRuns::ExecModeleRun(const QString& prefix) {
  model::ExecModeleRun(document_.Context(), prefix);
}

void EngineModelRuns::AfficheFicMsg(const QString& runLogPath) {
  model::AfficheFicMsg(document_.Context(), runLogPath);
}

void EngineModelRuns::NettoieFicModele(const QString& runLogPath, int fileCount) {
  model::NettoieFicModele(document_.Context(), runLogPath, static_cast<std::int16_t>(fileCount));
}

// --- The pre-run check ---------------------------------------------------------------------------

bool NoNetworkOpen(NetworkDocument& document) {
  core::ProgramContext& ctx = document.Context();
  if (!ctx.networkFile.trimmed().isEmpty()) return false;
  // The empty drawing holds at most the network parameters' object, which "Fermer" writes anew.
  canvas::Canvas& canvas = document.Canvas();
  const auto parameters = static_cast<std::size_t>(network::CountByTag(canvas, "Id", "ParamReseau"));
  if (canvas.ObjectCount() > parameters) return false;
  ctx.ui().information(kNoNetworkOpen);
  return true;
}

std::optional<QString> CoherenceFault(NetworkDocument& document, const QString& scn) {
  core::ProgramContext& ctx = document.Context();
  canvas::Canvas& canvas = document.Canvas();
  if (scn.size() > kMaxScenarioLength) {
    return QStringLiteral("Le nom du scénario de calcul doit être limité à 16 caractères");
  }
  if (ctx.networkFile.trimmed().isEmpty()) {
    return QStringLiteral("Votre réseau n'est pas encore sauvegardé\n\n"
                          "Utilisez 'Fichier/Sauvegarder sous...'\n"
                          "pour le sauvegarder sous un nom désiré.");
  }
  const QString baseName = core::GetBaseName(ctx.networkFile);
  const QString joined = scn + QStringLiteral("_") + baseName;
  if (joined.size() > kMaxPrefixLength) {
    return QStringLiteral("Attention.\n\n"
                          "Le nom du scénario + le caractère de liaison '_' + le nom du réseau\n"
                          "est limité à 24 caractères.\n"
                          "Actuellement cette concaténation présente ") +
           QString::number(joined.size()) + QStringLiteral(" caractères.\n(") + joined +
           QStringLiteral(")\n\nRéduire le nom du scénario ou celui du réseau puis réessayer.");
  }
  canvas::Handle record = canvas::kNoObject;
  if (core::GetIdPluieScn(ctx, canvas, record).trimmed().isEmpty()) {
    return QStringLiteral("Un scénario de pluie doit être défini\n\n"
                          "Utilisez 'Scénario/Paramétrage d'un scénario de simulation...'\n"
                          "pour définir un scénario de pluie sous un nom désiré.");
  }
  if (scn.trimmed().isEmpty()) {
    return QStringLiteral("\nLe nom du scénario de calcul n'a pas été défini");
  }
  // Both names become folder and file names, here and in the engines' run folder.
  if (!model::IsValidModelName(scn)) {
    return model::InvalidNameMessage(model::NamedThing::Scenario);
  }
  if (!baseName.isEmpty() && !model::IsValidModelName(baseName)) {
    return model::InvalidNameMessage(model::NamedThing::Network);
  }
  if (network::CountByTag(canvas, "Id", "ParamReseau") == 0) document.SetParamReseau();
  return std::nullopt;
}

bool ErreurDeCoherence(NetworkDocument& document, const QString& scn) {
  const std::optional<QString> fault = CoherenceFault(document, scn);
  if (fault) Box(document.Context(), *fault);
  return fault.has_value();
}

QString ScenarioRunFolder(const core::ProgramContext& ctx) {
  const QString folder = core::SplitPathName(ctx.networkFile).folder;
  // Without a scenario the run folder is the network's own folder.
  if (ctx.activeScenarioId.isEmpty()) return folder;
  return folder + QStringLiteral("/") + ctx.activeScenarioId;
}

// --- The menu ------------------------------------------------------------------------------------

ScenarioMenu::ScenarioMenu(NetworkDocument& document, ModelRunService& runs)
    : document_(document), runs_(runs) {
  document_.AddDropDown("mnuScn", [this] { DropDown(); });
  document_.AddCommand("mnuScn_ModeleGen", [this] { Run(false); });
  document_.AddCommand("mnuScn_ModeleRun", [this] { Run(true); });
}

void ScenarioMenu::DropDown() {
  core::ProgramContext& ctx = document_.Context();
  canvas::Canvas& canvas = document_.Canvas();
  MenuState& menus = document_.Menus();
  menus["mnuScn_ModeleGen"].caption = kGenerationCaption;
  QString id;
  const canvas::Handle marker = network::FindHandleByTag(canvas, "iName", "112");
  if (marker > 10) {
    canvas.SetCurrentObject(marker);
    id = QString::fromStdString(canvas.Tag("Id")).trimmed();
    menus["mnuScn_ModeleGen"].caption = kGenerationCaption + id;
  }
  statusbar::StatusBarModel& bar = document_.StatusBar().Bar();
  bar.SetVisible(QStringLiteral("sbrSCN"), false);
  bar.SetText(QStringLiteral("sbrSCN"), QString());
  if (!id.isEmpty()) {
    ctx.activeScenarioId = id;
    bar.SetVisible(QStringLiteral("sbrSCN"), true);
    bar.SetText(QStringLiteral("sbrSCN"), id + core::GetCalcModeLabel(ctx, canvas));
  }
  menus.Enable("mnuScn_ModeleGen", true);
  menus.Enable("mnuScn_ModeleRun", true);
}

void ScenarioMenu::Run(bool withRouting) {
  core::ProgramContext& ctx = document_.Context();
  if (NoNetworkOpen(document_)) return;
  // Refused before anything is written or removed in the run folder: its files are the other
  // network's as well.
  if (const QString other = model::NetworkSharingRunFiles(ctx.networkFile); !other.isEmpty()) {
    Box(ctx, model::SharedRunFilesMessage(ctx.networkFile, other));
    return;
  }
  if (const std::optional<QString> fault = CoherenceFault(document_, ctx.activeScenarioId)) {
    Box(ctx, *fault);
    KeepStop(model::BoxLines(*fault));
    return;
  }
  // An element no engine computes would stop the runoff engine halfway with a bare class code:
  // refused here, by its name, before anything is written or run.
  if (const QStringList faults = model::SimpleCatchmentFaults(document_.Canvas()); !faults.isEmpty()) {
    Box(ctx, QStringLiteral("Le modèle ne peut pas être généré :\n\n") + faults.join(QLatin1Char('\n')));
    KeepStop(faults);
    return;
  }
  const core::PathParts parts = core::SplitPathName(ctx.networkFile);
  const QString runFolder = ScenarioRunFolder(ctx);
  if (!core::FolderExists(runFolder) && !core::MakeFolder(runFolder)) {
    Box(ctx, QStringLiteral("Le dossier de calcul ne peut pas être créé :\n") + runFolder);
    return;
  }
  // The run folder this command's alone from the model's writing to the engines' last verdict:
  // a run of it already going (this window's, another's, an engine started by hand) is left to
  // its end, and nothing of the folder is touched.
  const model::RunFolderTaken taken(ctx, runFolder);
  if (taken.Refused()) {
    Box(ctx, taken.RefusalText());
    return;
  }
  ctx.workingFolder = runFolder;
  ctx.networkBaseName = parts.baseName;
  const QString prefix = ctx.activeScenarioId + QStringLiteral("_") + ctx.networkBaseName;
  const QString runLog = ctx.workingFolder + QStringLiteral("/") + prefix + QStringLiteral(".msg");

  const int fileCount = runs_.GenModele(document_.Canvas(), prefix);
  if (fileCount < 1) {
    // Nothing to run the engines on: they would read the files of an earlier run. The run log
    // was not written anew either: what it holds is an earlier run's.
    Box(ctx, QStringLiteral("Aucun fichier du modèle n'a pu être écrit dans\n") + runFolder);
    return;
  }
  if (fileCount < kCompleteGeneration) {
    // The generation stopped on a fault its box or the run log names: the earlier model stays,
    // without the results of its run.
    runs_.AfficheFicMsg(runLog);
    return;
  }
  const bool runoffSucceeded = runs_.ExecModeleGen(prefix);
  if (withRouting && runoffSucceeded) {
    document_.Status(model::kRoutingRunning);
    runs_.ExecModeleRun(prefix);
    document_.Status(QString());
  }
  runs_.AfficheFicMsg(runLog);
  runs_.NettoieFicModele(runLog, fileCount);
}

void ScenarioMenu::KeepStop(const QStringList& why) {
  core::ProgramContext& ctx = document_.Context();
  const QString scenario = ctx.activeScenarioId;
  const QString baseName = core::SplitPathName(ctx.networkFile).baseName;
  // Only a run folder and a model name that a generation could have used: elsewhere no earlier
  // run log stands.
  if (ctx.networkFile.trimmed().isEmpty() || !model::IsValidModelName(scenario) ||
      !model::IsValidModelName(baseName)) {
    return;
  }
  const QString runFolder = ScenarioRunFolder(ctx);
  if (!core::FolderExists(runFolder)) return;
  // The run log and the results it names are the run's files: written and removed only once the
  // folder is this command's, never under a run going on there.
  const model::RunFolderTaken taken(ctx, runFolder);
  if (taken.Refused()) {
    Box(ctx, taken.RefusalText());
    return;
  }
  const QString prefix = scenario + QStringLiteral("_") + baseName;
  QString failure;
  if (!model::WriteStoppedRunLog(runFolder, prefix, why, failure)) {
    ctx.ui().exclamation(failure);
    return;
  }
  ctx.workingFolder = runFolder;
  ctx.networkBaseName = baseName;
  runs_.AfficheFicMsg(runFolder + QStringLiteral("/") + prefix + QStringLiteral(".msg"));
}

}  // namespace ombreval::mainwindow
