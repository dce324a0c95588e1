#include "routing_run.h"

namespace ombreval::routing {

void shydr(RoutingRun&) {}

} // namespace ombreval::routing
