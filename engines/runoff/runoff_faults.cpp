/*
 * Ends the run on a fault: a counted fault raises the error count, its lines go to the console too
 * when its report asks, always to the log, then the run stops.
 */
#include "runoff_faults.h"

namespace ombreval::runoff {

void stop_with(RunoffRun& run, const hydrology::HydrologyFault& fault) {
  if (fault.counted()) ++run.error_count;
  if (fault.report() == hydrology::HydrologyFault::Report::console_and_log) {
    std::size_t k = 0;
    for (const auto& line : fault.lines()) run.set_msg(k++, line);
    run.msg_flush();
  }
  for (const auto& line : fault.lines()) run.log(line);
  run.stop_on_error();
}

void stop_with_lines(RunoffRun& run, const std::vector<std::string>& lines) {
  for (const auto& line : lines) run.log(line);
  run.stop_on_error();
}

} // namespace ombreval::runoff
