#pragma once
// The whole life of a run of the runoff engine ruxenta in its working folder.
//
// Control-file mode, when "ruxenta.ctl" exists: every setting and input file
// name comes from that file; the run computes the catchments' runoff only.
// Scenario mode otherwise: the identifier comes from "scenario.nom" (or the
// console); the run reads the scenario's model files, checks the network,
// writes the routing engine's operations table, command file and section
// curves, then computes the runoff.

#include "runoff_run.h"

#include <string_view>

namespace ombreval::runoff {

// Returns the process exit status: 1 after a stop or data errors, else 0. The
// verdict the front end reads is in "ruxenta.err".
int runoff_main(RunoffRun& run, std::string_view first_argument);

// The control-file chain, on the open "ruxenta.ctl".
void read_ctl(RunoffRun& run);

} // namespace ombreval::runoff
