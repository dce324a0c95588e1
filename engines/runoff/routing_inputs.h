#pragma once
// What the runoff engine prepares for the routing engine besides the
// operations table: its command file "<id>.cmd" and the section curves
// "<id>.sc1", reduced to at most 10 points from the up to 20 points of the
// scenario's section file "<id>.sec".

#include <array>

namespace ombreval::runoff {

class RunoffRun;

// Writes the command file on run.cmd_unit.
void write_cmd(RunoffRun& run);

// Reads run.sec_unit to its end and writes the curves on run.sc1_unit; when
// that unit is not open yet, "<id>.sc1" is created once every section has
// been read, so that a section that cannot be read leaves the previous file.
void convert_sections(RunoffRun& run);

struct ReducedCurve {
  std::array<float, 10> x{};
  std::array<float, 10> y{};
  int n = 1;
};

// The curve of 20 points (heights x, widths y, metres) reduced to n <= 10
// points. The curve is the leading run of points up to the first point after
// point 1 whose height and width are both 0 (the padding rule of every reader
// of section tables); above 10 points it is resampled at 10 evenly spaced
// heights.
ReducedCurve reduce_curve(const std::array<float, 20>& x, const std::array<float, 20>& y);

} // namespace ombreval::runoff
