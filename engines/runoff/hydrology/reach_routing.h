#pragma once
// The way from a catchment to its outlet: the equivalent values of its chain
// of reaches, the routing of the catchment's hydrograph along it, and the
// statistics of a hydrograph. Lengths in m, dt in s, discharges in m3/s.

#include "state_record.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ombreval::runoff::hydrology {

inline constexpr int max_sub_reaches = 100;
inline constexpr float sub_reach_length = 300.0f;

// The sums gathered reach by reach along a flow path. A value or slope of 0
// makes its sum infinite, and the equivalent value or slope 0, which the
// routing then raises to its floor.
struct FlowPathSums {
  float length = 0.0f;             // Lp, m
  float length_over_root_slope = 0.0f;  // sum of L / sqrt(m)
  float length_over_value = 0.0f;  // sum of L / S^0.333
  void add_reach(float s, float l, float m);
};

// Equivalent slope and reach value of a flow path.
struct FlowPath {
  float lp = 0.0f;
  float ieq = 0.0f;
  float ceq = 0.0f;
};
FlowPath equivalent_path(const FlowPathSums& sums);

// Number of sub-reaches of about 300 m of a path of lp m.
int sub_reach_count(float lp);

// The coefficients of the routing along a path at a step dt (s): the
// celerity V (m/s), r sub-reaches of dl m, a = 2 x 0.55 x V x dt, and
// W(j) = W(j-1) + c1 (Q(j) - Q(j-1)) + c2 (W(j-1) - Q(j-1)). The path's
// values of 0 or below are replaced by their floors in place.
//
// c1 is the weight of the inflow of the step's end. It would be below 0
// where the step is shorter than dl / (1.1 V), the time the water takes
// through a sub-reach (0.55 is the half of 1.1): a rise of the inflow would
// drive the outflow below 0, taken as 0, water out of nothing. Such a path
// is cut into as many more sub-reaches as bring dl down to a, the length the
// water runs in a step at 1.1 V, and c1 to 0 or above. At a step that
// carries the water through a sub-reach of about 300 m the sub-reaches are
// those.
struct ReachScheme {
  float v = 0.0f;
  int r = 1;
  float dl = 0.0f;
  float a = 0.0f;
  float c1 = 0.0f;
  float c2 = 0.0f;
  // The time (s) the water takes through one of the sub-reaches of about
  // 300 m, whatever the step.
  double crossing = 0.0;
};
ReachScheme reach_scheme(FlowPath& path, float dt);

// The shortest step, in minutes to the hundredth as a scenario gives it, at
// which the path is routed through at most `count` sub-reaches; none where
// its sub-reaches of about 300 m are more than that.
std::optional<double> step_for_sub_reaches(FlowPath path, int count);

// The data error of a restart or save whose state slots would overlap: the
// unit hydrograph's history (slots 11..10+n) running into the sub-reaches'
// (101..), or more sub-reaches of about 300 m than the record holds. Empty
// when sound. (A path cut into more at a short step is the engine's to
// refuse, with the step that fits: step_for_sub_reaches.)
std::vector<std::string> state_slot_faults(const std::string& catchment, int transfer_code,
                                           float k, float dt, float lp);

// The outflow below which a sub-reach lets nothing out, m3/s.
inline constexpr float sub_reach_floor = 0.0001f;

// The outflows the sub-reaches of a restarted path, cut by `scheme` at the
// step dt (s), start from. A state saved at the run's cut is taken
// sub-reach by sub-reach. One saved at another step, whose cut was another,
// is carried onto this cut: the discharge along the path, in a line between
// the ends of the saved sub-reaches from `inflow` (the path's inflow at the
// restart) at its head, is read at the ends of the run's sub-reaches, then
// its inner ends scaled so that the path holds the water it held when
// saved. No restart: zeros.
std::vector<float> restart_outflows(const ReachScheme& scheme, float dt, float inflow,
                                    const StateIo& state);

// Routes the hydrograph q along the path (Muskingum-Cunge style sub-reaches);
// the path's values of 0 or below are replaced by their floors in place.
// Returns what the sub-reaches hold at the end less at the start, m3, from
// the storage law behind the scheme's coefficients.
//
// A sub-reach whose outflow would be below sub_reach_floor lets nothing out
// at that point: the water stays in its store (it leaves once the outflow
// grows past the floor again, or counts as held at the end), so that a
// small catchment's water is never dropped. Its state is then the outflow
// its store would give, and that is what a save keeps.
double propagate_reach_chain(FlowPath& path, float dt, std::vector<float>& q,
                             const StateIo& state);

struct HydStats {
  float maximum = 0.0f;
  float time_of_maximum = 0.0f;  // s from the first point
  float volume = 0.0f;           // m3
};
HydStats hyd_stats(std::span<const float> x, float dt);

} // namespace ombreval::runoff::hydrology
