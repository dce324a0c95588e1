// The data coherence checks of the menu "E&xploitation": forbidden values, duplicates and orphan
// elements. Each walks every object of the kinds 1 to 110, selects what it finds on the canvas and
// writes one line per finding into the tag window (frmTagMessage), whose lines "Id : ..." locate
// their object; none changes a tag. Headless.
#pragma once

#include "mainwindow/NetworkDocument.h"

namespace ombreval::mainwindow {

enum class CoherenceCheck { ForbiddenValues, Duplicates, Orphans };

// Runs the check; without a saved network only the box "un reseau doit être chargé !".
void RunCoherenceCheck(NetworkDocument& document, CoherenceCheck check);

// Registers the three commands of "&Contrôle de cohérence des données".
void RegisterCoherenceChecks(NetworkDocument& document);

}  // namespace ombreval::mainwindow
