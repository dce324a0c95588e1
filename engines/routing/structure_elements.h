#pragma once
// The element routines of the flow diversions and storage basins, called by
// the operations dispatch. Each reads its element's data (text FDAT or binary
// FDAT_BIN), lists them, takes its entry in the operation index, and in a
// computing run routes its input register into its output registers, reports
// the hydrographs, adds to the run's volume totals and writes its result
// record. The numerics live in structures/ (diversion.h, basin.h).
//
// Fields of the operation (defaults put in by the dispatch):
// - DQ, DH: 1 input register, 2 downstream register, 3 to 5 the registers of
//   diverted branches 1 to 3;
// - RS, RSP: 1 input, 2 downstream, 3 overflow register;
// - RD: 1 input, 2 downstream, 3 restitution, 4 overflow register.
// Register 0 sends a hydrograph out of the network: its runoff volume counts
// as delivered at the downstream outlets.

namespace ombreval::routing {

class RoutingRun;
struct Operation;

void elem_dq(RoutingRun& run, Operation& op);
void elem_dh(RoutingRun& run, Operation& op);

// RS and RSP carry a state from one run to the next (level, downstream and
// overflow discharges, in the element's record of the restart and saved-state
// files); RD keeps none and reads text data only.
void elem_rs(RoutingRun& run, Operation& op);
void elem_rd(RoutingRun& run, Operation& op);
void rsp(RoutingRun& run, Operation& op);

} // namespace ombreval::routing
