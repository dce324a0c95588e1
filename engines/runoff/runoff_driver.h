#pragma once
// The runoff of the catchments: each catchment's flow path walked down its
// reaches to its outlet, the catchments grouped by outlet, and for every
// outlet the gross and net rain, hydrograph and routed hydrograph of each of
// its catchments, summed into the outlet's hydrograph. Writes ".hye", ".bv"
// and ".hys" and the catchments' states for a restart.

#include "production.h"
#include "reach_routing.h"
#include "runoff_run.h"

#include <string>
#include <vector>

namespace ombreval::runoff {

inline constexpr int max_group_catchments = 20;

// Values 1..n of an element's data record (4-byte reals from the first byte),
// value 0 unused. A value that is no finite number stops the run, naming the
// file, the record, the element and the value.
std::vector<float> element_values(RunoffRun& run, int index, int n);

// One catchment of an outlet group, as its element data give it.
struct GroupCatchment {
  std::string name;          // 16 columns
  int element = 0;           // index in the element list, record of its states
  float x = 0.0f;            // its node, m
  float y = 0.0f;
  float area = 0.0f;         // S, ha
  float length = 0.0f;       // L, m
  float slope = 0.0f;        // m, m/m
  float ci = 0.0f;
  hydrology::Production production;
  int transfer = 0;
  float k = 0.0f;            // min
  hydrology::FlowPath path;  // Lp, Ieq, Ceq to the outlet
  std::string reaches;       // the names of the reaches of that path, for a message
  std::vector<int> reach_elements;  // their indices in the element list, likewise
};

struct OutletGroup {
  std::string name;  // 16 columns
  int element = 0;
  float qsec = 0.0f;  // base discharge, m3/s
  float sr = 0.0f;
  std::vector<GroupCatchment> catchments;  // element-index order
};

// Walks the reaches from the catchment's node to the node of an outlet,
// gathering the reaches' sums (and their names, blank separated, in
// `reaches` when given, and their element indices in `elements` when given);
// returns the outlet's node.
int trace_flow_path(RunoffRun& run, int catchment, hydrology::FlowPathSums& sums,
                    std::string* reaches = nullptr, std::vector<int>* elements = nullptr);

// The outlet groups of the network, in element-index order.
std::vector<OutletGroup> build_outlet_groups(RunoffRun& run);

// Computes every group and writes the three outputs.
void sbv(RunoffRun& run, std::vector<OutletGroup>& groups);

} // namespace ombreval::runoff
