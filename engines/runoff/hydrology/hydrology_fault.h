#pragma once
// A fault found by the runoff numerics. The numerics know nothing of the run's
// files: they throw the lines that tell the fault and say how the engine shows
// them; the element routine around them writes the lines and stops the run.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ombreval::runoff::hydrology {

class HydrologyFault : public std::runtime_error {
public:
  enum class Report {
    log,              // the lines go to the message log only
    console_and_log,  // also to the console through the message buffer
  };

  HydrologyFault(std::vector<std::string> lines, Report report = Report::log,
                 bool counted = false)
      : std::runtime_error(lines.empty() ? std::string() : lines.front()),
        lines_(std::move(lines)), report_(report), counted_(counted) {}

  const std::vector<std::string>& lines() const { return lines_; }
  Report report() const { return report_; }
  // True when the fault adds 1 to the run's error count before the stop.
  bool counted() const { return counted_; }

private:
  std::vector<std::string> lines_;
  Report report_;
  bool counted_;
};

// A catchment name as the tables hold it: 16 columns, blank padded.
std::string name16(const std::string& name);

} // namespace ombreval::runoff::hydrology
