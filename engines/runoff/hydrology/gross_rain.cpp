/*
 * Turns a run's rain store into a gross-rain intensity series on a catchment's time grid, one
 * value per grid point. sprod_pb picks the path by rain type. Design storms read their single
 * polyline through nterp2_pp, but only inside the storm disc. Gauges give each step's depth
 * difference from the records, from the nearest gauge or weighted by inverse square distance.
 * Radar sums the weighted pixels of the catchment that find_bv_crb locates. States that fit no
 * path end in a counted coherence fault.
 */
#include "gross_rain.h"

#include "hydrology_fault.h"

#include <cmath>
#include <cstddef>

namespace ombreval::runoff::hydrology {

namespace {

// Reports to console and log, with the counted flag passed through; being noreturn lets sprod_pb
// end on it without a return value.
[[noreturn]] void coherence_fault(const char* routine, bool counted) {
  throw HydrologyFault({std::string("erreur de coherence ds p. ") + routine},
                       HydrologyFault::Report::console_and_log, counted);
}

// A gauge's intensity over the step that begins at grid point j: the depth
// its record holds between the step's two ends, over the step. The steps
// follow each other up to the one after the last point, so that the depths
// of the steps begun by any point add up to the record's depth at its end.
float gauge_step_intensity(const RainSeries& record, std::span<const float> grid_times, std::size_t j,
                           float step) {
  // A zero, negative or NaN step yields no rain instead of a division by zero; a one-point grid
  // reaches here with step 0 from sprod_pb.
  if (!(step > 0.0f)) return 0.0f;
  const float start = grid_times[j];
  // The last point has no next time, so its step ends one step later.
  const float end = j + 1 < grid_times.size() ? grid_times[j + 1] : start + step;
  return (cumulated_depth(record, end) - cumulated_depth(record, start)) / step;
}

} // namespace

std::vector<float> nterp2_pp(std::span<const float> x, std::span<const float> y,
                             std::span<const float> xx) {
  std::vector<float> yy(xx.size(), 0.0f);
  const std::size_t n = x.size();
  if (n == 0) return yy;
  for (std::size_t k = 0; k < xx.size(); ++k) {
    const float v = xx[k];
    // Values past either end are held at that end's ordinate before any interval is searched.
    if (v > x[n - 1]) {
      yy[k] = y[n - 1];
      continue;
    }
    if (v < x[0]) {
      yy[k] = y[0];
      continue;
    }
    bool found = false;
    // The first interval holding v wins; for x {0,10,20}, y {1,3,2}, v 15 gives 3 + (2 - 3) * 5 /
    // 10 = 2.5.
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (x[i] <= v && v <= x[i + 1]) {
        const float width = x[i + 1] - x[i];
        // Two points at one time: the value there is the later point's.
        yy[k] = width > 0.0f ? y[i] + (y[i + 1] - y[i]) * (v - x[i]) / width : y[i + 1];
        found = true;
        break;
      }
    }
    // Only a value lying in no interval gets here, such as NaN, which fails every comparison.
    if (!found) coherence_fault("nterp2_pp", true);
  }
  return yy;
}

int find_bv_crb(const RainStore& rain, const std::string& name) {
  // Both sides pass through name16 before comparing; the index returned counts from 1, so callers
  // subtract 1.
  const std::string wanted = name16(name);
  for (std::size_t c = 0; c < rain.radar_catchments.size(); ++c)
    if (name16(rain.radar_catchments[c].name) == wanted) return static_cast<int>(c + 1);
  throw HydrologyFault(
      {"erreur detectee dans etape de calcul de la pluie brute : pour le bv  : " + wanted,
       " bv non trouve dans le fichier des connectivites (.crb)"});
}

bool in_storm_disc(const RainStore& rain, float x, float y) {
  if (rain.series.empty()) return false;
  const RainSeries& s = rain.series.front();
  // Distance from the first series' point; a node exactly at the radius is inside.
  const float d = std::sqrt((x - s.x) * (x - s.x) + (y - s.y) * (y - s.y));
  return d <= rain.radius;
}

std::vector<float> sprod_pb(const RainStore& rain, float x, float y,
                            std::span<const float> grid_times, const std::string& name) {
  const std::size_t npt = grid_times.size();
  switch (rain.type) {
  case RainType::simple_triangle:
  case RainType::double_triangle:
  case RainType::hyetograph: {
    const RainSeries& s = rain.series.at(0);
    if (in_storm_disc(rain, x, y)) return nterp2_pp(s.t, s.v, grid_times);
    return std::vector<float>(npt, 0.0f);
  }
  case RainType::gauges: {
    if (rain.series.empty()) return std::vector<float>(npt, 0.0f);
    // The grid's first spacing serves as the step for every point.
    const float step = npt > 1 ? grid_times[1] - grid_times[0] : 0.0f;
    std::vector<float> pb(npt, 0.0f);
    if (rain.interpolation_mode == 0) {
      // The nearest gauge; the first one found wins a tie.
      std::size_t nearest = 0;
      // Strict less-than keeps the earlier gauge on equal distances.
      float best = 1.0e10f;
      for (std::size_t g = 0; g < rain.series.size(); ++g) {
        const auto& s = rain.series[g];
        const float d = std::sqrt((s.x - x) * (s.x - x) + (s.y - y) * (s.y - y));
        if (d < best) {
          best = d;
          nearest = g;
        }
      }
      for (std::size_t j = 0; j < npt; ++j)
        pb[j] = gauge_step_intensity(rain.series[nearest], grid_times, j, step);
      return pb;
    }
    for (std::size_t j = 0; j < npt; ++j) {
      float num = 0.0f;
      float den = 0.0f;
      for (const auto& s : rain.series) {
        float d2 = (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y);
        // A gauge on the node gets weight 1/0.001 = 1000, which outweighs the others without
        // dividing by zero.
        if (d2 == 0.0f) d2 = 0.001f;
        num += gauge_step_intensity(s, grid_times, j, step) / d2;
        den += 1.0f / d2;
      }
      pb[j] = num / den;
    }
    return pb;
  }
  case RainType::radar: {
    // Throws through find_bv_crb when the name is absent; radar images are addressed by step from
    // 1, hence s + 1.
    const auto& c = rain.radar_catchments[static_cast<std::size_t>(find_bv_crb(rain, name) - 1)];
    std::vector<float> pb(npt, 0.0f);
    for (std::size_t s = 0; s < npt; ++s) {
      float sum = 0.0f;
      for (const auto& p : c.pixels) sum += p.weight * rain.radar.at(static_cast<int>(s + 1), p.i, p.j);
      pb[s] = sum;
    }
    return pb;
  }
  case RainType::none:
  case RainType::caquot:
    break;
  }
  // None and Caquot rain have no gross-rain series here, so they end as a coherence fault.
  coherence_fault("sprod_pb", true);
}

} // namespace ombreval::runoff::hydrology
