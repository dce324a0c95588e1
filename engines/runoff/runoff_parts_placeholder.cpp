// Stands in for the rain reader and the catchment runoff computation until
// the build brings the real ones (target `runoff_parts`): the driver then
// still runs its whole chain of files and leaves the output files empty.

#include "runoff_parts.h"

namespace ombreval::runoff {

void read_rain(RunoffRun&, int) {}
void runoff_driver(RunoffRun&) {}

} // namespace ombreval::runoff
