// The two run commands of the "&Scénario" menu, "Génération du &modèle" and "Génération du modèle
// + &Exécution", in one place: the checks before a run, the run folder "<network folder>/<active
// scenario>" made the working folder, the prefix "<scenario>_<network base name>", the model
// generation, the engine runs, the run log shown and the clean-up. The checks here are the ones a
// run cannot do without (a saved network, an active scenario, names the engines can make file
// names from); the scenario menu's full pre-run check takes their place.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

namespace ombreval::mainwindow {

// Runs the active scenario of the network on the canvas; withRouting for "+ &Exécution".
void RunScenarioModel(core::ProgramContext& ctx, canvas::Canvas& canvas, bool withRouting);

}  // namespace ombreval::mainwindow
