#pragma once
// Transfer functions: the net rain of a catchment turned into its runoff
// hydrograph, through a linear reservoir (lag time from the Desbordes,
// Giandotti or Passini formula or given) or the Socose unit hydrograph.
// A in ha, L in m, m in m/m, times in minutes unless said, dt in seconds,
// intensities in m/s, discharges in m3/s.

#include "state_record.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace ombreval::runoff::hydrology {

enum TransferCode : int {
  desbordes_reservoir = 1,
  giandotti_reservoir = 2,
  passini_reservoir = 3,
  given_lag_reservoir = 4,
  socose = 5,
};

inline constexpr int max_socose_ordinates = 100;

// Desbordes inputs from the gross rain: TP (min) and HP (mm), the largest sum
// of both ends of each step over the shortest run of steps lasting more than
// 30 minutes.
struct IntenseRain {
  float tp = 0.0f;
  float hp = 0.0f;
};
IntenseRain intense_rain_depth(std::span<const float> pb, float dt);

// Desbordes formulas 1 to 3, minutes. An HP of 0 or below becomes 1, a TP of 0
// becomes 1, in the caller's variables.
float f_desbordes(float area, float length, float slope, float c, float& hp, float& tp,
                  int selector);
float k_giandotti(float area, float length, float slope);
float k_passini(float area, float length, float slope);

// Number of ordinates of the Socose unit hydrograph for a concentration time
// Tc (min) and a step dt (s).
int socose_ordinates(float tc_minutes, float dt);

// The lines of a data error when the transfer cannot run with these values
// (unknown code; a lag or concentration time not above 0; a unit hydrograph
// of no ordinate at this step dt (s); an area, length or slope not above 0 in
// a lag formula); empty when sound.
std::vector<std::string> transfer_faults(const std::string& catchment, int code, float area,
                                         float length, float slope, float k, float dt);

struct TransferInput {
  std::string name;     // catchment, for the messages
  float area = 0.0f;    // ha
  float length = 0.0f;  // m
  float slope = 0.0f;   // m/m
  float rc = 0.0f;      // runoff coefficient hn/hb
  int code = 0;
  float k = 0.0f;       // given lag or concentration time, min
  float dt = 0.0f;      // s
  IntenseRain rain;     // for the Desbordes lag
  // The net rain holds from each point to the next (a radar image is the rain
  // of the step that begins at its date), rather than running in a line from
  // one point to the next (design storms, gauges).
  bool held_over_steps = false;
};

struct TransferResult {
  std::vector<float> q;   // m3/s
  float lag = 0.0f;       // min
  // What the catchment holds at the end less at the start, m3: the rain
  // still on its way through the unit hydrograph, or the reservoir's K q.
  double stored_change = 0.0;
  // The net rain as the transfer takes it in, m3: pulses of one step for the
  // unit hydrograph and for a reservoir fed with rain held over its steps,
  // trapezes between the points for a reservoir fed with a line (the two
  // differ by half a step of rain at each end of the run).
  double net_rain_volume = 0.0;
};

// The catchment hydrograph. The reservoir branch rewrites Pn as the inflow in
// m3/s. State: slot 11 (reservoir outflow) or slots 11..10+n (Socose history).
TransferResult catchment_transfer(const TransferInput& in, std::vector<float>& pn,
                                  const StateIo& state);

// A linear reservoir of lag K (min) fed by an inflow (m3/s): the discharge at
// every step from q1 at the first one. The inflow runs in a line between the
// points, or, `held_over_steps`, holds its value from each point to the next.
// A discharge below `floor` lets nothing out at that point: the water stays
// in the reservoir, whose store K q then gives more at the next step, and
// leaves once the discharge passes the floor again. `store`, when given,
// receives the discharge the store gives (the water it holds over K; the
// written one where none is held back) at its point `save_at` (from 0) and at
// the last point.
struct ReservoirStore {
  std::size_t save_at = static_cast<std::size_t>(-1);
  float at_save = 0.0f;
  float at_end = 0.0f;
};
std::vector<float> linear_reservoir(float k_minutes, float dt, std::span<const float> inflow,
                                    float q1, float floor, bool held_over_steps = false,
                                    ReservoirStore* store = nullptr);

// The discharge below which the catchment's reservoir lets nothing out, m3/s.
inline constexpr float reservoir_floor = 0.0001f;

} // namespace ombreval::runoff::hydrology
