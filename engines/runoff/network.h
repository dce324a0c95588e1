#pragma once
// The network as the runoff engine sees it: elements joined at numbered nodes.
// The readers load the node file and the element list, check that the
// structure can be computed, and fill the node table; the operations builder
// orders the hydraulic part of the network into the binary operations table
// that the routing engine executes, allocating its hydrograph registers.

#include "runoff_run.h"

#include <string_view>

namespace ombreval::runoff {

// Reads the node file on `unit`: the node and catchment-point counts, then one
// entry per node. The labels are read when `with_labels` (scenario mode);
// otherwise node labels stay blank.
void read_node_file(RunoffRun& run, int unit, bool with_labels);

// Loads the element list from run.li1_unit, runs every structure check and
// fills the node table. Any failure stops the run.
void read_network(RunoffRun& run);
// The control-file twin: the mixing and loose-node checks only, then the node
// table's one-node element, leaving link, branching element and upstream count.
void read_network_ctl(RunoffRun& run);

// Builds the operations, records 2..run.ops_record of the table, in
// run.operations. Needs read_network first.
void build_operations(RunoffRun& run);
// Writes the table on run.ops_unit: record 1 holding the number of the last
// record, then the operations.
void write_operations_table(RunoffRun& run);

// The next node after `node` that is not done, going on from node 1.
void selem_search_node(RunoffRun& run, int& node);
// The lowest free register index, marked in use; none left stops the run,
// naming `node`, the node whose operations asked for it.
int select_indice(RunoffRun& run, int node = 0);
void let_indice(RunoffRun& run, int index);

// One operation record at the next record number.
void ops_write(RunoffRun& run, std::string_view keyword, std::string_view name, int f1, int f2,
               int f3, int f4, int f5);
// The same record, for the SAVE operations.
void ops_write_b(RunoffRun& run, std::string_view keyword, std::string_view name, int f1, int f2,
                 int f3, int f4, int f5);

} // namespace ombreval::runoff
