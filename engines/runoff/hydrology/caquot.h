#pragma once
// The Caquot computation: with a Caquot design rain, production and transfer
// give way to the Caquot peak discharge, which a linear reservoir fed by a
// Caquot-equivalent hyetograph is made to match by adjusting its lag time.
// A in ha, L in m, m in m/m, lag times in minutes, dt in seconds; a and b are
// the rain's Montana coefficients (mm/min for a duration in minutes).

#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ombreval::runoff::hydrology {

// The lines of a data error when a catchment cannot take the Caquot formulas
// (area, length, slope or imperviousness not above 0); empty when sound.
std::vector<std::string> caquot_faults(const std::string& catchment, float area, float length,
                                       float slope, float ci);

// Caquot peak discharge, m3/s, with the catchment's shape correction.
float caquot_peak(float area, float length, float slope, float c, float a, float b);

struct CaquotRain {
  std::vector<float> p;  // net intensity at the grid times, m/s
  float hb = 0.0f;       // gross depth, m
  float hn = 0.0f;       // net depth, m
};

// The Caquot-equivalent hyetograph for lag K: a single triangle when the first
// lag K0 is at most 10 minutes, a double one above.
CaquotRain caquot_hyetograph(float a, float b, float k, float k0, float ci, float dt,
                             std::span<const float> grid_times);

// Response of a linear reservoir of lag K to the net rain P over the area:
// P becomes the inflow in m3/s; the discharge starts at 0.
std::vector<float> caquot_reservoir(float k, float dt, std::vector<float>& p, float area);

struct CaquotResult {
  std::vector<float> inflow;  // m3/s
  std::vector<float> q;       // m3/s
  float hb = 0.0f;            // m
  float hn = 0.0f;            // m
  float qcaquot = 0.0f;       // m3/s
  float lag = 0.0f;           // min
  int hydrographs = 0;        // reservoir runs made
  // The net rain as the reservoir takes it in (a line between the points),
  // and what it still holds at the end, K q (a run shorter than the
  // catchment's hydrograph), m3.
  double net_rain_volume = 0.0;
  double stored_at_end = 0.0;
};

// The lag is adjusted until the reservoir's peak is within 1% of the Caquot
// peak; a lag falling below 1.01 times its floor (2 steps) after the fourth
// hydrograph ends the search at that floor where the floor's peak is within
// 1% of the Caquot peak. Where that secant search does not converge by its
// twentieth count or stops at a floor whose peak is off, the lag is bracketed
// between a lag whose peak is above the Caquot peak and one whose peak is
// below, and the bracket halved until the peak is within 1% (the reservoir's
// peak varies continuously with the lag, so the halving always ends there).
// Each lag tried is run on the grid's step from its first time up to the end
// of its storm, whatever the grid's length: the peak matched is the whole
// hydrograph's, which a run shorter than the hydrograph would cut. The result
// holds the found lag's hydrograph over the grid. Every lag returned has its
// peak within 1% of the Caquot peak and is at least half a step (a shorter
// one would make water). No lag of at least 2 steps giving a
// peak up to the Caquot peak on this step is CaquotPeakOutOfReach; a storm
// longer than 200000 steps is a HydrologyFault.
CaquotResult debit_caquot(float area, float length, float slope, float ci, float dt,
                          std::span<const float> grid_times, float a, float b);

// The steps (minutes, 2 decimals as a scenario holds them) below the grid's
// at which the same run reaches the Caquot peak, among those that give it at
// most the routing engine's 2000 points (from `shortest` up): every step from
// `shortest` to `at_most` does; where the shortest does not (`at_most` 0),
// `steps` lists those that do, none when no step does.
struct CaquotRemedy {
  float at_most = 0.0f;
  float shortest = 0.0f;
  std::vector<float> steps;
};
CaquotRemedy caquot_remedy(float area, float length, float slope, float ci, float dt,
                           std::span<const float> grid_times, float a, float b);

// The Caquot peak beyond every lag of at least 2 steps of the grid: the
// reservoir's peak, sampled at the grid's points, stays below it. Holds what
// the message needs: the peak sought, the largest one reached and its lag,
// and the steps at which the same run reaches the peak.
class CaquotPeakOutOfReach : public std::runtime_error {
public:
  CaquotPeakOutOfReach(float peak, float largest, float its_lag, float run_step, CaquotRemedy finer)
      : std::runtime_error("debit de pointe de Caquot hors d'atteinte"), qcaquot(peak),
        reached(largest), lag(its_lag), step(run_step), remedy(std::move(finer)) {}
  float qcaquot;         // m3/s
  float reached;         // m3/s
  float lag;             // min, the lag of `reached`
  float step;            // min, the run's
  CaquotRemedy remedy;
};

} // namespace ombreval::runoff::hydrology
