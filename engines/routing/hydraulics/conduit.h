#pragma once
// The conduit routing scheme of circular and closed collectors: a Muskingum
// routing over sub-reaches of about 300 m, whose parameters come from the flow
// table of a circular section, extended by a surcharge model. When the outflow
// would pass the full-pipe capacity the excess is stored in a fictitious
// reservoir upstream of the conduit whose level rises above the crown; above
// the overflow level the water leaves the network and counts as a loss. The
// reservoir's storage equation is solved in double precision, step by step,
// so that the sub-reach holds its water (engines/README.md); the Muskingum
// routing below the full-pipe discharge stays as it is.
//
// Single precision throughout, with the engine's own constants: exponent 0.66
// in every Strickler formula, 0.7853975 for pi/4, 3.14 for pi. A result
// computed with 2/3 or pi would differ from the engine's.
// Units: lengths m, discharges m3/s, times minutes (60 converts to seconds),
// volumes m3.

#include "section_table.h"

#include <span>
#include <vector>

namespace ombreval::routing {

// Centre angle (radians) of the wetted arc of a circle filled to the relative
// depth y (0 < y < 1).
float circ_theta(float y);
// Hydraulic radius and wetted area of a circle of diameter d at angle theta.
float circ_rh(float d, float theta);
float circ_area(float d, float theta);

// Full-pipe discharge of a circle: 0.7853975 D^2 K (D/4)^0.66 sqrt(I).
float full_pipe_discharge(float d, float k, float slope);

// Sub-reaches of a conduit of length `length` cut every `step` metres: the
// truncated count (at least 1) and the length of each.
struct SubReaches {
  int n = 1;
  float length = 0.0f;
};
SubReaches sub_reaches(float length, float step);

inline constexpr float conduit_step = 300.0f;  // m, sub-reach of a collector
// The saved state of a conduit holds one outflow per sub-reach, at most 100:
// restart and save need a conduit below 30 300 m.
inline constexpr int conduit_state_capacity = 100;

// `cond_mkpar`: Muskingum weight X (no unit) and travel time Km (minutes) of
// one sub-reach of length ls, from the flow table of the circular section of
// diameter dw, at a reference discharge taken between the first inflow and
// the peak `qmax`.
struct Muskingum {
  float x = 0.0f;
  float km = 0.0f;
};
Muskingum cond_mkpar(float dw, float ls, float slope, float k, float qw, float qin1, float qmax);

// Muskingum coefficients of a step of `dt` minutes.
struct MuskingumCoefficients {
  float c0 = 0.0f;
  float c1 = 0.0f;
  float c2 = 0.0f;
};
MuskingumCoefficients muskingum_coefficients(const Muskingum& m, float dt);

// Data of one conduit. `slope` and `overflow` may be raised by cond_prop:
// a slope below 0.0005 is routed as 0.0005, an overflow level below D + 0.5
// as D + 0.5.
struct ConduitData {
  float d = 0.0f;         // diameter (equivalent diameter of a closed section), m
  float length = 0.0f;    // m
  float slope = 0.0f;     // m/m
  float k = 0.0f;         // Strickler coefficient
  float overflow = 0.0f;  // overflow level above the invert, m
  float surface = 0.0f;   // surface of the fictitious upstream reservoir, m2
};

// What a conduit carries from one run to the next: one outflow per sub-reach.
// `restart`, when given, holds the n initial outflows; with `save_point` above
// 0 (a point of the time grid, from 1) `saved` receives the n outflows at that
// point. The caller checks n against conduit_state_capacity. A restarted
// conduit reckons the water it holds at its first time against what it holds
// at rest, carrying its inflow's base flow `base_flow` (m3/s).
struct ConduitState {
  const std::vector<float>* restart = nullptr;
  float base_flow = 0.0f;
  int save_point = 0;
  std::vector<float> saved;
};

struct ConduitResult {
  float qps = 0.0f;    // full-pipe discharge of D, m3/s
  float vloss = 0.0f;  // volume lost by overflow, every sub-reach that counts (below), m3
  float dreq = 0.0f;   // required diameter when sizing, else D, m
  int n = 1;           // sub-reaches
  // Above 0: the step is longer than 2 Km (1 - X) of a sub-reach, so that its
  // Muskingum coefficient C2 is negative and a sharp turn of the inflow may
  // overshoot (the outflow above the inflow's peak); the smallest such bound
  // among the sub-reaches, minutes: the step below which C2 is not negative.
  float negative_c2_step = 0.0f;
  // What the sub-reaches hold at the end less what they held at the start,
  // m3, from their own storage laws (Muskingum storage K (x I + (1 - x) O)
  // below the full-pipe discharge, plus the surcharge reservoir above it):
  // the continuity check of the run compares it with inflow minus outflow.
  // A sub-reach whose outflow is not handed on to the next one (it never
  // rises above its first value, in a run from rest) counts in neither this
  // nor `vloss`: the next sub-reach routes the same water again.
  double stored_change = 0.0;
  // Restarted: what the same sub-reaches hold at the first time above what
  // they hold at rest, m3 (0 for a run from rest).
  double held_at_start = 0.0;
  // Work of the surcharge step, all sub-reaches: steps under load at either
  // end, and the sub-steps solved for them.
  long loaded_steps = 0;
  long sub_steps = 0;
};

// `cond_prop`: routes qin (one value per time point, step dt minutes) into
// qout. qin is a work array: on return it holds the input of the last
// sub-reach. `option_c` above 1 sizes the conduit. D, L and K must be above 0.
ConduitResult cond_prop(std::span<float> qin, std::span<float> qout, float dt, ConduitData& data,
                        int option_c, ConduitState& state);

// `sec_closed`: the equivalent diameter, full area (m2) and full wetted
// perimeter (m, bottom, both walls and top) of a closed section. Pads the table
// first, so the caller's table comes back padded. An empty section (no area or
// no perimeter) gives Deq 0, which the caller refuses.
struct ClosedSection {
  float deq = 0.0f;
  float area = 0.0f;
  float perimeter = 0.0f;
};
ClosedSection sec_closed(SectionTable& table);

} // namespace ombreval::routing
