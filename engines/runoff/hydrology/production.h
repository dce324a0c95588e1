#pragma once
// Runoff production: the part of the gross rain that runs off, by one of four
// models chosen per catchment, and the evapotranspiration that empties their
// stores. Series are intensities in m/s on the run's grid, dt in seconds.

#include "state_record.h"

#include <span>
#include <string>
#include <vector>

namespace ombreval::runoff::hydrology {

enum ProductionCode : int {
  constant_coefficient = 1,  // p1 runoff coefficient
  horner = 2,                // p1 initial loss fraction, p2 decay per mm of loss
  holtan = 3,                // p1 final capacity mm/h, p2 increment mm/h, p3 store mm
  scs = 4,                   // p1 retention mm, p2 base-flow constant days, p3 first store mm
};

struct Production {
  int code = 0;
  float p1 = 0.0f;
  float p2 = 0.0f;
  float p3 = 0.0f;
};

// Built-in evapotranspiration table: day of the year, mm/day.
std::span<const float> etp_days();
std::span<const float> etp_values();

// Day of the year at the run's start: 30.5 days a month, plus the time of day
// as a fraction of a day.
float start_day_of_year(int month, int day, int hour, int minute);

// The table's value at day (integer part of d0 + e) modulo 365, held at its ends.
float etp_lookup(std::span<const float> days, std::span<const float> values, float d0,
                 float elapsed_days);

// The lines of a data error when the model cannot run with these values
// (unknown code, a store of no capacity, a negative retention); empty when sound.
std::vector<std::string> production_faults(const std::string& catchment, const Production& p);

// The SCS store's base flow gives out S2 / K a step: with a constant K (p2)
// shorter than the step it would give out more than the store holds, and the
// store, held at 0, would hand on water that never fell. Such a store gives
// out at most what it holds, its constant taken as the step.
bool base_flow_outruns_step(const Production& p, float dt);

struct NetRainInput {
  float ci = 0.0f;           // imperviousness, used by the Horner model
  Production model;
  float dt = 0.0f;           // s
  bool start_date_known = false;  // evapotranspiration of the Horner and Holtan stores
  float start_day = 0.0f;    // day of the year at the run's start
};

// Net rain Pn from the gross rain Pb. The SCS model replaces Pb by the overflow
// of its first store. Reads the store level from the restart state and writes
// it to the saved state as the save step begins.
std::vector<float> net_rain(const NetRainInput& in, std::vector<float>& pb, const StateIo& state);

} // namespace ombreval::runoff::hydrology
