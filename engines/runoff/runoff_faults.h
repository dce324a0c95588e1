#pragma once
// How a fault of the runoff numerics ends the run: its lines to the message
// log (and to the console when it says so), then the fatal stop.

#include "hydrology_fault.h"
#include "runoff_run.h"

#include <string>
#include <vector>

namespace ombreval::runoff {

[[noreturn]] void stop_with(RunoffRun& run, const hydrology::HydrologyFault& fault);

// Lines to the message log, then the fatal stop.
[[noreturn]] void stop_with_lines(RunoffRun& run, const std::vector<std::string>& lines);

} // namespace ombreval::runoff
