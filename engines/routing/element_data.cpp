#include "routing_run.h"

namespace ombreval::routing {

void li1_index_load(RoutingRun&) {}

} // namespace ombreval::routing
