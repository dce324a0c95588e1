#pragma once
// The operations that move hydrographs between registers without any flow
// computation: AP injects a library hydrograph (a catchment's runoff or an
// injection) into the flow, SOM adds two registers (a confluence), TRNS copies
// a register to another, SAVE writes a register to the saved-hydrograph files
// "<identifier>.deb" (minutes) and "<identifier>.ext" (save code 10, hours).
//
// `hyd_summary` is the block in which every operation of the engine reports
// its hydrographs in the listing.

#include <span>
#include <string_view>
#include <vector>

namespace ombreval::routing {

class RoutingRun;
struct Operation;

// What hyd_summary reports of a hydrograph.
struct HydrographSummary {
  float first = 0.0f;          // q(1), m3/s; in a restarted run the base flow
  float peak = 0.0f;           // m3/s; 0 when the hydrograph never rises above 0
  float peak_time = -9999999.0f;  // minutes, of the first point holding the peak
  float runoff_volume = 0.0f;  // m3, above the first value
};

// The last hydrograph summarised and its figures. The outflow of one operation
// is most often the inflow of the next, and the volume, a sum over every point
// in order, is the dearest part of a summary: an identical hydrograph takes
// the figures already found.
struct SummaryMemo {
  std::vector<float> q;
  bool based = false;  // figures found above `base` (restarted runs), not q(1)
  float base = 0.0f;
  HydrographSummary summary;
  float total = 0.0f;        // m3
  float peak_runoff = 0.0f;  // m3/s
};

// Writes the label and the two summary lines of q (NPT values) to the listing
// and returns the values shown. The runoff is what flows above the base
// discharge: in a run that starts from rest the hydrograph's first value; in
// a restarted run, whose first value is the flow at the restart, `base`, the
// base flow of the hydrological files the hydrograph came from (the register's
// base, `reg_base`), over the run's n - 1 steps.
HydrographSummary hyd_summary(RoutingRun& run, std::span<const float> q, std::string_view label,
                              float base);
HydrographSummary hyd_summary(RoutingRun& run, std::span<const float> q, std::string_view label);

// Element routines of the dispatch. Fields: AP 1 inflow register, 2 outflow
// register, 6 coefficient, identifier = library hydrograph; SOM 1 outflow
// register, 2 and 3 inflow registers; TRNS 1 inflow, 2 outflow register;
// SAVE 1 register saved, 2 outlet mark (0: delivered at an outlet), 3 save
// code, text 11 the saved hydrograph's name.
void elem_ap(RoutingRun& run, Operation& op);
void elem_som(RoutingRun& run, Operation& op);
void elem_trns(RoutingRun& run, Operation& op);
void elem_save(RoutingRun& run, Operation& op);

// The name of a saved hydrograph, in its 18-character field: the name text
// without trailing blanks, followed for a code from 1 to 9 by "." and the
// code digit (codes 0 and 10: the name alone; a code of more than one digit:
// "." and "*").
std::string saved_hydrograph_name(std::string_view name_text, int code);

} // namespace ombreval::routing
