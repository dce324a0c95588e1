#pragma once
// The network of the chain benchmark, written as the front end writes a
// scenario: 48 laterals of 10 catchments, each catchment with its routing
// reach, outlet and circular collector, joining a trunk sewer of 48
// collectors, 15 injections of upstream networks with their collectors, and
// the outfall: 1999 elements of the 2000 allowed, 495 hydrographs of the 500
// the library holds, 1024 nodes and catchment points. With the diameters
// scaled down the collectors are too small for the storm: most of them go
// under load and spill over their overflow level.

#include "scenario_files.h"

namespace ombreval::chain {

struct BenchNetwork {
  float diameter_scale = 1.0f;  // 1: collectors sized for the storm
  double duration = 1999.0;     // min; 2000 points at 1 min, the routing engine's limit
  double step = 1.0;            // min
};

Scenario bench_network(const BenchNetwork& options);

} // namespace ombreval::chain
