#pragma once
// Flow diversions: the hydrograph arriving at a node shared between a
// downstream branch and up to three diverted branches, with no delay.
// - DQ: a table of ten upstream discharges and, for each diverted branch, the
//   discharge it takes; the downstream branch carries the rest.
// - DH: every branch has a derivation law giving its discharge at a common
//   water level (weir, orifice, the Strickler flow of the collector that starts
//   the branch, a parametric table); the laws are turned into one table of the
//   total discharge against the level, which then shares each inflow.
//
// Single precision with the engine's constants: 4.43 for the root of 2g, 3.14
// for pi, exponent 0.66 for 1/1.5 and in the Strickler formula.
// Units: levels m, discharges m3/s, areas m2.

#include "level_table.h"

#include <array>
#include <optional>
#include <span>

namespace ombreval::engines {
class EngineRun;
} // namespace ombreval::engines

namespace ombreval::routing {

inline constexpr int max_branches = 3;  // diverted branches of one element

// -- DQ ----------------------------------------------------------------------

struct DqTable {
  int n = 0;  // diverted branches, 0 to 3
  TableValues qam{};  // upstream discharges
  TableValues qav{};  // downstream discharges, Qam minus the diverted ones
  std::array<TableValues, max_branches> qd{};  // diverted discharges
};

// Builds the table from the upstream discharges and the first n diverted
// tables (n = qd.size(), at most 3): Qav = Qam - sum of Qd, then, from the
// third point on, a point whose Qam and Qav are both 0 repeats the previous
// one (the first two points are never padded).
DqTable dq_table(const TableValues& qam, std::span<const TableValues> qd);

// -- derivation laws of DH ---------------------------------------------------

enum LawType : int { law_weir = 1, law_orifice = 2, law_strickler = 3, law_table = 4 };
inline bool law_type_known(int type) { return type >= law_weir && type <= law_table; }

inline constexpr int law_parameters = 20;

// One branch's law. For a weir: p(1) crest height, p(2) width, p(3)
// coefficient; an orifice: p(1) invert height, p(2) diameter, p(3)
// coefficient; a table and a prepared Strickler law: p(1..10) discharges,
// p(11..20) levels. A Strickler law before preparation holds its threshold
// height in p(11).
struct DerivationLaw {
  int type = 0;
  std::array<float, law_parameters> p{};
  float full_area = 0.0f;  // Strickler: full area of the collector, m2
  float head_loss = 0.0f;  // Strickler: length times slope of the collector, m
};

// Level to discharge (`law_dispatch` mode 3) and discharge to level (mode 2).
// A law of unknown type gives 0: the caller refuses such a law beforehand.
float law_discharge(engines::EngineRun& run, const DerivationLaw& law, float level);
float law_level(engines::EngineRun& run, const DerivationLaw& law, float discharge);

// A binary type-4 block holds the 10 levels first and the 10 discharges
// second: exchanges the halves. Unused points (negative values) then repeat
// the previous point.
void binary_table_law(DerivationLaw& law);

// A text type-4 law: discharges and levels padded by the text-data rule.
void text_table_law(DerivationLaw& law);

// The Strickler flow of the collector that starts a branch: a rating table of
// ten discharges and levels from the threshold height, with the collector's
// full area.
struct StricklerRating {
  TableValues q{};
  TableValues h{};
  float full_area = 0.0f;
};

// K sqrt(I), the slope below 0.0005 taken as 0.0005.
float strickler_factor(float k, float slope);
float strickler_slope(float slope);

// `strk_circ`: a circular collector of diameter d (m); s = K sqrt(I).
StricklerRating strk_circ(float threshold, float d, float s);
// `strk_sect`: a closed collector of the section table (padded here).
StricklerRating strk_sect(float threshold, SectionTable section, float s);

// A rating table that the load law above the top can use: a top discharge and
// a full area above 0, every value a finite number.
bool strickler_usable(const StricklerRating& rating);

// Puts a rating table into the law (mode 4): it replaces the parameters.
// length (m) and slope (m/m, already floored) give the head loss of the load
// law.
void strickler_law(DerivationLaw& law, const StricklerRating& rating, float length, float slope);

// -- the DH derivation table --------------------------------------------------

struct DerivationTable {
  int n = 0;          // diverted branches
  TableValues h{};    // levels
  TableValues qt{};   // total discharge
  TableValues qav{};  // downstream branch
  std::array<TableValues, max_branches> qd{};
  float qmax = 0.0f;  // the discharge the table was built for
};

enum class DerivationStatus {
  ok,
  bad_law_type,  // a law of unknown type
  impossible     // the laws cannot carry 0.99 of the peak inflow
};

struct DerivationResult {
  DerivationStatus status = DerivationStatus::ok;
  DerivationTable table;
};

// The largest inflow (at least 0), raised to 0.1 m3/s when below.
float dh_peak(std::span<const float> qin);

// `elem_dh` steps 5 to 7: the table of the total discharge against the level
// for the laws of the downstream branch (laws[0]) and of the diverted
// branches (laws[1..n]), prepared beforehand. A table holding a value that is
// not a finite number counts as impossible.
DerivationResult dh_table(engines::EngineRun& run, std::span<const DerivationLaw> laws,
                          float qmax);

} // namespace ombreval::routing
