// Kinds of the objects of the network canvas: element kinds with their kind keys (the names of
// the toolbar tools that draw them), codes (the `iName` tag), groups (the `iGroup` tag) and Id
// prefixes, the data-record kinds, and the per-kind counters from which new Ids are numbered.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ombreval::network {

// Kind codes, as written in the `iName` tag.
namespace kind {
inline constexpr int kBV = 1;        // catchment
inline constexpr int kQUAV = 2;      // hydrograph-routing reach
inline constexpr int kHYBV = 3;      // catchment outlet
inline constexpr int kHY = 4;        // hydrograph injection
inline constexpr int kCAC = 5;       // circular collector
inline constexpr int kCAF = 6;       // closed collector of a library section
inline constexpr int kCAO = 7;       // open channel
inline constexpr int kDQQ = 8;       // parametric overflow
inline constexpr int kDQZ = 9;       // geometric overflow
inline constexpr int kRS = 10;       // storage basin with constant outflow
inline constexpr int kRSP = 11;      // storage basin with variable outflow
inline constexpr int kPLU = 12;      // rain gauge
inline constexpr int kTR = 13;       // hydrograph translation
inline constexpr int kCLAV = 14;     // downstream boundary condition
inline constexpr int kCALAGE = 15;   // calibration point drawn with the calibration tool
inline constexpr int kMARK = 16;     // output marker
inline constexpr int kRAYON = 17;    // design-storm action radius
inline constexpr int kBVS = 21;      // simple nodal catchment
inline constexpr int kNOD = 99;      // node
// Data records: canvas objects that are not drawn as elements.
inline constexpr int kBIEF = 100;             // reach of collectors
inline constexpr int kSection = 101;          // collector section
inline constexpr int kMontana = 102;          // Montana coefficient set
inline constexpr int kRainEvent = 103;        // rain-gauge event H(t)
inline constexpr int kCaquotStorm = 104;      // Caquot design storm
inline constexpr int kSimpleTriangle = 105;   // simple-triangle design storm
inline constexpr int kDoubleTriangle = 106;   // double-triangle design storm
inline constexpr int kSyntheticStorm = 107;   // synthetic intensity design storm I(t)
inline constexpr int kRadarRain = 108;        // radar rain event M(t)
inline constexpr int kScenario = 111;         // simulation scenario
inline constexpr int kActiveScenario = 112;   // marker of the active scenario
inline constexpr int kExternalGauge = 127;    // external rain-gauge record
inline constexpr int kExternalHyetograph = 128;  // external hyetograph record
inline constexpr int kCalibrationRecord = 150;   // hidden calibration points Pt1 to Pt3
}  // namespace kind

// Groups, as written in the `iGroup` tag.
namespace group {
inline constexpr int kOneNode = 1;           // element on its own or on one node
inline constexpr int kLink = 2;              // link between two nodes
inline constexpr int kOnNodeBranches = 3;    // element on a node with downstream branches
inline constexpr int kNode = 99;
inline constexpr int kDataRecord = -1;       // data records and the hidden zoom object
inline constexpr int kNone = 0;              // the kind gets no `iGroup` tag
}  // namespace group

struct KindInfo {
  std::string_view key;       // toolbar kind key, e.g. "X_CAC"
  int code;                   // `iName`
  int group;                  // `iGroup`, group::kNone when none is written
  std::string_view idPrefix;  // "Cac_"; empty for the circle (Id "Rayon") and reaches (a number)
  std::string_view name;      // French name shown in the status texts; empty when none
};

// The element kinds, in the order of their codes.
std::span<const KindInfo> Kinds();
// The kind of a key or a code; nullptr outside the table.
const KindInfo* FindKindByKey(std::string_view key);
const KindInfo* FindKindByCode(int code);

// The kind code of a kind key; 0 for any key outside the table (`X_PARAM` among them).
int GetInameFromKindKey(std::string_view key);
// The French name of a kind code, of the element kinds and of the data kinds 101 to 108; the
// empty text for any code without a name.
std::string_view GetKindName(int code);

// Per-kind counters of the Ids given to new elements, indexed by kind code 0 to 99. All zero for a
// new network; refilled from the drawing when a network is opened. Owned by the program context.
class IdCounters {
 public:
  static constexpr int kSize = 100;

  std::int32_t Get(int code) const;
  void Set(int code, std::int32_t value);
  void Reset() { counters_.fill(0); }
  // Raises the kind's counter by one and returns the new value. Throws std::overflow_error when
  // the counter would pass 2147483647, std::out_of_range for a code outside 0 to 99.
  std::int32_t Raise(int code);

 private:
  std::array<std::int32_t, kSize> counters_{};
};

// Raises the kind's counter and returns the prefix taken from `prefixSource` (its text up to and
// including the first "_") followed by the new count; "Obj_" and the count when the prefix source
// holds no "_". The first Id of a kind in a new network ends in 1.
std::string GetNewIdForKind(IdCounters& counters, int code, std::string_view prefixSource);

}  // namespace ombreval::network
