#pragma once
// Gross rain at a catchment: the run's rain read on the time grid at the
// catchment's node. Series are intensities in m/s at the grid times (s).

#include "rain_store.h"

#include <span>
#include <string>
#include <vector>

namespace ombreval::runoff::hydrology {

// Piecewise-linear reading of a polyline, held at its end values outside it.
std::vector<float> nterp2_pp(std::span<const float> x, std::span<const float> y,
                             std::span<const float> xx);

// Number (from 1) of the catchment in the radar connectivity table.
int find_bv_crb(const RainStore& rain, const std::string& name);

// True when (x, y) lies within a design storm's action radius of its centre:
// the catchment there gets the storm, any other none.
bool in_storm_disc(const RainStore& rain, float x, float y);

// Gross rain Pb(1..NPT) at the catchment whose node stands at (x, y). A
// gauge's at a point is the depth of its record over the step that begins
// there (the grid's step), divided by the step: the rain held over that
// step, as a radar image's.
std::vector<float> sprod_pb(const RainStore& rain, float x, float y,
                            std::span<const float> grid_times, const std::string& name);

} // namespace ombreval::runoff::hydrology
