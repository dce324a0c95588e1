#pragma once
// What a storage element reports at the points of the time grid, set against
// what really left it between them.
//
// The volumes of the run are trapezes of the hydrographs over the time grid.
// An element whose outflow turns sharply within a step (a surcharged conduit
// whose small reservoir fills in seconds, a basin that starts to spill) lets
// out over the step a volume the trapeze of its two end values does not hold.
// Reporting that volume at once through the end value makes the reported
// outflow swing above and below the true one from step to step; dropping it
// loses water. So the volume not yet reported stays `pending`, part of what
// the element holds, and each reported value carries the part of it that
// brings the pending volume to nothing over the two half-steps that value
// counts in, within 0 and a ceiling (the element's inflow peak: an element
// never gives out more than came to it at its highest).

#include <algorithm>

namespace ombreval::routing {

struct StorageRelease {
  double pending = 0.0;  // m3, left the element, not yet in its reported hydrograph

  // The value to report at the end of a step of `step_seconds` from the true
  // outflow at that point `q`, the volume that really left over the step and
  // the value reported at the start of the step. With nothing pending the
  // true value goes out as it is.
  float report(float q, double volume_out, float reported_start, double step_seconds,
               float ceiling) {
    const double half = 0.5 * step_seconds;
    const double open =
        pending + volume_out - half * (static_cast<double>(reported_start) + static_cast<double>(q));
    if (open == 0.0) {
      pending = 0.0;
      return q;
    }
    const double wanted = static_cast<double>(q) + open / step_seconds;
    const auto reported = static_cast<float>(
        std::clamp(wanted, 0.0, std::max(static_cast<double>(ceiling), 0.0)));
    pending = open - half * (static_cast<double>(reported) - static_cast<double>(q));
    return reported;
  }

  // A value `report` gave that goes out as 0 instead (an outflow too small to
  // report): what it would have carried over its two half-steps stays
  // pending, to go out with the values that follow.
  float hold(float reported, double step_seconds) {
    pending += 0.5 * step_seconds * static_cast<double>(reported);
    return 0.0f;
  }
};

} // namespace ombreval::routing
