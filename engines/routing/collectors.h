#pragma once
// The element routines of collectors and open channels, called by the
// operation dispatch: circular collector (CAC), closed collector of any
// section (CAF), open channel with its major bed (CAO). Each lists its data,
// writes its index entry, and when the run computes, routes its input register
// into its output register and records its results.

// Fields of the operation: 1 input register, 2 output register; the
// identifier names the element's data.

namespace ombreval::routing {

class RoutingRun;
struct Operation;

void elem_cac(RoutingRun& run, Operation& op);
void elem_caf(RoutingRun& run, Operation& op);
void elem_cao(RoutingRun& run, Operation& op);

} // namespace ombreval::routing
