#pragma once
// The sample scenarios of examples/: one urban network under three rains
// (double-triangle design storm on Montana coefficients, a two-gauge event,
// the Caquot rain) and a second network with a diversion and a storage basin.

#include "scenario_files.h"

#include <string>
#include <vector>

namespace ombreval::chain {

struct Sample {
  std::string folder;  // the folder's name under examples/
  std::string shows;   // one line for examples/README.md
  Scenario scenario;
};

std::vector<Sample> samples();

} // namespace ombreval::chain
