#pragma once
// The open channel with a major bed: a minor bed given by a section table up to
// its banks, spilling into a wide rectangular major bed of given width and
// Strickler coefficient once the discharge passes the bankfull capacity. The
// channel is cut into sub-reaches of about 100 m; the minor-bed part and the
// major-bed part of the flow are routed separately by a diffusive Muskingum
// scheme, the flow being shared between the beds by the common depth above the
// banks. No surcharge, no overflow loss, no state kept between runs.
//
// Single precision; exponent 0.66 in the Strickler formulas of the capacity
// and of the split, 0.6 in the flow table of the celerity.
// Units: lengths m, discharges m3/s, times minutes, celerity m/s, diffusion m2/s.

#include "section_table.h"

#include <optional>
#include <span>

namespace ombreval::routing {

inline constexpr float channel_step = 100.0f;  // m, sub-reach of an open channel

// Bankfull area (m2) and wetted perimeter (m: bottom and both banks, no top) of
// a padded section table.
struct MinorBed {
  float area = 0.0f;
  float perimeter = 0.0f;
};
MinorBed minor_bed(const SectionTable& table);

// Bankfull discharge A K (A/P)^0.66 sqrt(I).
float bankfull_discharge(const MinorBed& bed, float kmin, float slope);

// The two beds at a depth y above the banks.
struct ChannelBeds {
  float slope = 0.0f;  // m/m
  float kmin = 0.0f;   // Strickler coefficient of the minor bed
  float aw = 0.0f;     // bankfull area of the minor bed, m2
  float btop = 0.0f;   // top width of the minor bed, m
  float pw = 0.0f;     // bankfull perimeter of the minor bed, m
  float bmaj = 0.0f;   // width of the major bed, m
  float kmaj = 0.0f;   // Strickler coefficient of the major bed
};
// `cao_qmin`: minor bed, area Aw + Btop y, perimeter Pw + 2y.
float cao_qmin(const ChannelBeds& beds, float y);
// `cao_qmaj`: the whole width Bmaj, hydraulic radius taken as y.
float cao_qmaj(const ChannelBeds& beds, float y);

// `cao_split`: the minor-bed and major-bed parts of q. Up to the capacity qcap
// all of it runs in the minor bed; above, the depth above the banks y is found
// by 0.05 m steps from the previous depth, then by bisection to 0.001 m3/s.
// The search is bounded: in single precision the tolerance may be out of
// reach for large discharges, so it stops when the bracket no longer shrinks.
// q1 + q2 is q. y carries from one call to the next.
struct BedSplit {
  float q1 = 0.0f;
  float q2 = 0.0f;
};
BedSplit cao_split(const ChannelBeds& beds, float qcap, float q, float& y);

// Celerity (at least 0.1 m/s) and diffusion (at most 0.5 Ls c) of a bed at the
// reference discharge qr.
struct Celerity {
  float c = 0.0f;
  float dd = 0.0f;
};
// `cdlmin`: from the flow table of the section (exponent 0.6). No value when
// no point of the table carries qr.
std::optional<Celerity> cdlmin(const SectionTable& table, float ls, float slope, float k,
                               float qr);
// `cdlmaj`: the major bed at its normal depth.
Celerity cdlmaj(float slope, float bmaj, float kmaj, float ls, float qr);

// `mkc_coef`: routing coefficients of one bed for a step of dt minutes with the
// weight w: a bed's outflow changes by ca (previous outflow - previous inflow)
// + cb (new inflow - previous inflow) in each step.
struct BedCoefficients {
  float cb = 0.0f;
  float ca = 0.0f;
};
BedCoefficients mkc_coef(float ls, float dt, float w, float c, float dd);

struct ChannelData {
  float length = 0.0f;  // m
  float slope = 0.0f;   // m/m (already floored by the caller)
  float kmin = 0.0f;
  float amin = 0.0f;    // bankfull area of the data's table, m2
  float pmin = 0.0f;    // bankfull perimeter, m
  float qps = 0.0f;     // bankfull discharge, m3/s
  float bmaj = 0.0f;
  float kmaj = 0.0f;
};

enum class ChannelStatus {
  ok,
  no_table_point,  // `cdlmin` found no table point that carries the reference discharge
  no_major_bed,    // the major bed is needed and its width or Strickler coefficient is not above 0
};

struct ChannelResult {
  ChannelStatus status = ChannelStatus::ok;
  float areq = 0.0f;  // required bankfull area when sizing (Amin otherwise), m2
  int n = 1;          // sub-reaches
  // What the sub-reaches hold at the end less at the start, m3, from each
  // bed's storage (L/c) (x I + (1 - x) O) with x = 1/2 - D/(c L).
  double stored_change = 0.0;
  // Restarted: what the sub-reaches hold at the first time above what they
  // hold at rest, m3 (0 for a run from rest).
  double held_at_start = 0.0;
};

// `cao_prop`: routes qin into qout (step dt minutes). qin is a work array that
// holds the last sub-reach's input on return. Sizing (`option_c` above 1) with
// a peak above qps widens every width of `table` in place by peak / qps. A
// channel keeps no state between runs: restarted, it starts carrying its first
// inflow, and `restarted_base`, the base flow of its inflow, is its rest.
ChannelResult cao_prop(std::span<float> qin, std::span<float> qout, float dt,
                       SectionTable& table, const ChannelData& data, int option_c,
                       std::optional<float> restarted_base = std::nullopt);

} // namespace ombreval::routing
