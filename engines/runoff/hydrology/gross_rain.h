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

// Step reading of a staircase: a time inside an interval reads the value at the
// interval's end, times at or outside the ends read 0.
std::vector<float> nterp2_pr(std::span<const float> x, std::span<const float> y,
                             std::span<const float> xx);

// Number (from 1) of the catchment in the radar connectivity table.
int find_bv_crb(const RainStore& rain, const std::string& name);

// Gross rain Pb(1..NPT) at the catchment whose node stands at (x, y).
// True when (x, y) lies within a design storm's action radius of its centre:
// the catchment there gets the storm, any other none.
bool in_storm_disc(const RainStore& rain, float x, float y);

std::vector<float> sprod_pb(const RainStore& rain, float x, float y,
                            std::span<const float> grid_times, const std::string& name);

} // namespace ombreval::runoff::hydrology
