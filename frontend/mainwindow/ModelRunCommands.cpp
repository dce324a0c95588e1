/*
 * Runs the active scenario of the network. RefusedBeforeRun checks that the network is saved, that
 * a scenario is active and that both names are valid model names, and reports only the first
 * failure in one box. RunScenarioModel then makes the run folder, sets it as the working folder,
 * generates the model files under a prefix and passes their count to the engines.
 */
#include "mainwindow/ModelRunCommands.h"

#include "core/files/PathUtilities.h"
#include "model/EngineRuns.h"
#include "model/GenModele.h"
#include "platform/ui/UserInterface.h"

#include <QDir>

namespace ombreval::mainwindow {

namespace {

const QString kCheckTitle = QStringLiteral("Contrôle de cohérence");

// True, after its box, when the scenario cannot be run.
bool RefusedBeforeRun(core::ProgramContext& ctx) {
  QString message;
  const QString scenario = ctx.activeScenarioId.trimmed();
  // The checks run in this order, so a network never saved is reported before a missing or badly
  // named scenario.
  if (ctx.networkFile.trimmed().isEmpty()) {
    message = QStringLiteral(
        "Votre réseau n'est pas encore sauvegardé\n\nUtilisez 'Fichier/Sauvegarder sous...'\n"
        "pour le sauvegarder sous un nom désiré.");
  } else if (scenario.isEmpty()) {
    message = QStringLiteral("\nLe nom du scénario de calcul n'a pas été défini");
  } else if (!model::IsValidModelName(scenario)) {
    // The scenario names a folder and the engines' files: no separator, "..", or other byte.
    message = QStringLiteral("Le nom du scénario ne doit contenir que des lettres, des chiffres, '_' et '-'.");
  } else if (!model::IsValidModelName(core::SplitPathName(ctx.networkFile).baseName)) {
    message = QStringLiteral("Le nom du réseau ne doit contenir que des lettres, des chiffres, '_' et '-'.");
  }
  // An empty message means every check passed and nothing is shown.
  if (message.isEmpty()) return false;
  ctx.ui().information(message, kCheckTitle);
  return true;
}

}  // namespace

void RunScenarioModel(core::ProgramContext& ctx, canvas::Canvas& canvas, bool withRouting) {
  if (RefusedBeforeRun(ctx)) return;
  const core::PathParts network = core::SplitPathName(ctx.networkFile);
  const QString scenario = ctx.activeScenarioId.trimmed();
  // Example: network "/data/Reseau.mtf" with scenario "S1" gives the run folder "/data/S1" and the
  // prefix "S1_Reseau".
  const QString runFolder = network.folder + QLatin1Char('/') + scenario;
  // An existing folder is reused; mkpath also creates any missing parent folders.
  if (!core::FolderExists(runFolder) && !QDir().mkpath(runFolder)) {
    ctx.ui().information(QStringLiteral("Le dossier de calcul ne peut pas être créé :\n") + runFolder,
                         kCheckTitle);
    return;
  }
  ctx.workingFolder = runFolder;
  ctx.networkBaseName = network.baseName;
  const QString prefix = scenario + QLatin1Char('_') + network.baseName;
  const int count = model::GenModele(canvas, ctx, ctx.ui(), runFolder, prefix);
  // A generation that wrote nothing has said why; the engines would run on older files.
  if (count <= 0) return;
  model::RunModelEngines(ctx, prefix, static_cast<std::int16_t>(count), withRouting);
}

}  // namespace ombreval::mainwindow
