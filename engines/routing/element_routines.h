#pragma once
// The element routines that the dispatch calls, one per operation keyword.
// Each receives the current operation with the defaults of its kind already
// in its empty fields, and runs in the order every element routine follows:
// listing title and data, operation index entry (index_entry), stop when
// MODE is 0, inflow register (reg_get), routing, outflow registers
// (reg_put), hydrograph summaries (hyd_summary), result lines, volume totals,
// result record (result_record), saved state (state_write).

#include "operations.h"
#include "transfer_operations.h"

namespace ombreval::routing {

// Collectors: 1 inflow register, 2 outflow register.
void elem_cac(RoutingRun& run, Operation& op);  // circular collector
void elem_caf(RoutingRun& run, Operation& op);  // closed collector of a library section
void elem_cao(RoutingRun& run, Operation& op);  // open channel with major bed
// Diversions: 1 inflow, 2 downstream, 3 to 5 the branches' registers.
void elem_dq(RoutingRun& run, Operation& op);
void elem_dh(RoutingRun& run, Operation& op);
// Basins: 1 inflow, 2 downstream, 3 overflow (RD: 3 restitution, 4 overflow).
void elem_rs(RoutingRun& run, Operation& op);
void elem_rd(RoutingRun& run, Operation& op);
void rsp(RoutingRun& run, Operation& op);

} // namespace ombreval::routing
