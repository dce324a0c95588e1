#include "routing_run.h"

namespace ombreval::routing {

void synth_results(RoutingRun&) {}

} // namespace ombreval::routing
