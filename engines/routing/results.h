#pragma once
// The operation index, the result file and the result tables of the routing
// engine.
//
// Every operation leaves one entry in the operation index (64-byte records,
// a scratch file); every element operation with results (AP, CAC, CAF, CAO,
// DQ, DH, RS, RSP, RD) also takes the next record of the result file
// "<identifier>.res" (64-byte records, kept after the run). At the end of a
// computing run `synth_results` writes the tables "<identifier>.sor" from them:
// one table per family of elements, one row per element in the order the
// operations ran, then the global balance of the runoff volumes.
//
// The front end's capacity map reads these tables back by position, not by
// heading (frontend/curves/CapacityMap.cpp, `pLoadSorToTags`): the header line
// "mode de calcul (diag. ou dimens.) :" by the word after its colon
// (DIAGNOSTIC or another), then every row that begins with a double quote, the
// element's name in the 16 columns after the quote and its leading blanks, and
// the values after it by their rank among the blank-separated fields. For
// collectors and channels (CollectorDiagnostic, ChannelDiagnostic): base flow,
// upstream peak, upstream volume, capacity, downstream peak, downstream volume,
// volume lost; in sizing (CollectorSizing, ChannelSizing): upstream peak,
// upstream volume, reference capacity, diameter or section, "OUI" or "NON",
// new diameter or section. A field added, moved, dropped or run into its
// neighbour in these rows, or another row begun with a quote, changes what the
// map shows: change that reader with it.
//
// An element routine, before it reads its registers:
//   const int m = index_entry(run, IndexKind::cac, op.identifier, {in, out, 0, 0, 0, 0});
// and once its values are known:
//   result_record(run, m, CollectorDiagnostic{...});   // OPTION_C 1
//   result_record(run, m, CollectorSizing{...});       // OPTION_C above 1
// Discharges in m3/s, volumes in m3.

#include <array>
#include <cstdint>
#include <string_view>

namespace ombreval::routing {

// A single-precision value widened for the writers of the listing and the results.
inline double d(float v) { return static_cast<double>(v); }

class RoutingRun;

// Kind codes of the operation index.
enum class IndexKind : std::int32_t {
  cac = 1, caf = 2, cao = 3, dq = 4, dh = 5, rs = 6, rsp = 7, rd = 8,
  ap = 9, som = 10, save = 11, trns = 12,
};

// Adds the operation's entry to the operation index: the kind, the
// identifier (SOM and SAVE write a blank one), the number of its result record
// and six integers (its registers and, for DH, DQ, RS, RSP and RD, their
// further fields). A kind with results takes the next result record; TRNS
// writes the current count of result records, SOM and SAVE 0. Returns the
// result record number the element writes later (0 for SOM, SAVE and TRNS).
int index_entry(RoutingRun& run, IndexKind kind, std::string_view identifier,
                const std::array<std::int32_t, 6>& fields);

// -- result records, one layout per kind and calculation option --------------

// AP, both options: the injected hydrograph.
struct InputResult {
  float first_discharge, peak_discharge, peak_time /* minutes */, runoff_volume;
};
// CAC and CAF.
struct CollectorDiagnostic {
  float base_upstream, peak_upstream, volume_upstream, capacity, peak_downstream,
      volume_downstream, volume_lost;  // lost on the roadway
};
struct CollectorSizing {
  float peak_upstream, volume_upstream, reference_capacity, diameter /* m */,
      new_diameter /* m */;
};
// CAO.
struct ChannelDiagnostic {
  float base_upstream, peak_upstream, volume_upstream, capacity_minor_bed, peak_downstream,
      volume_downstream, seventh;  // recorded, shown by no table
};
struct ChannelSizing {
  float peak_upstream, volume_upstream, reference_capacity, section /* m2 at bank-full */,
      new_section /* m2 */;
};
// DQ and DH, both options.
struct DiversionResult {
  std::int32_t branches;  // 1 to 3
  float base_upstream, peak_upstream, peak_downstream, volume_downstream;
  std::array<float, 3> branch_peak, branch_volume;
};
// RS and RSP.
struct BasinDiagnostic {
  float base_upstream, peak_upstream, volume_upstream, peak_downstream, volume_downstream,
      max_stored_volume, filling_coefficient, overflow_peak, overflow_volume;
};
struct BasinSizing {
  float peak_upstream, volume_upstream, leak_discharge, reference_capacity, required_capacity;
};
// RD.
struct DiversionBasinDiagnostic {
  float base_upstream, peak_upstream, volume_upstream, peak_downstream, volume_downstream,
      stored_volume, filling_coefficient, overflow_peak, overflow_volume, restitution_peak,
      restitution_volume;
};
struct DiversionBasinSizing {
  float peak_upstream, volume_upstream, reference_discharge, restitution_discharge,
      reference_capacity, required_capacity;
};

// Writes result record m in the layout of its kind.
void result_record(RoutingRun& run, int m, const InputResult& r);
void result_record(RoutingRun& run, int m, const CollectorDiagnostic& r);
void result_record(RoutingRun& run, int m, const CollectorSizing& r);
void result_record(RoutingRun& run, int m, const ChannelDiagnostic& r);
void result_record(RoutingRun& run, int m, const ChannelSizing& r);
void result_record(RoutingRun& run, int m, const DiversionResult& r);
void result_record(RoutingRun& run, int m, const BasinDiagnostic& r);
void result_record(RoutingRun& run, int m, const BasinSizing& r);
void result_record(RoutingRun& run, int m, const DiversionBasinDiagnostic& r);
void result_record(RoutingRun& run, int m, const DiversionBasinSizing& r);

// The head of "<identifier>.sor". synth_results (declared in routing_run.h)
// writes it, then the tables and the balance.
void synth_header(RoutingRun& run);

} // namespace ombreval::routing
