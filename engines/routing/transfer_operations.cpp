#include "transfer_operations.h"

#include "hydrographs.h"
#include "messages.h"
#include "operations.h"
#include "results.h"
#include "routing_run.h"

#include "fixed_field.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace ombreval::routing {

using engines::Record;
using engines::TextWriter;

namespace {

constexpr std::size_t saved_name_width = 18;

double d(float v) { return static_cast<double>(v); }

std::vector<float> hydrograph(const RoutingRun& run) {
  return std::vector<float>(static_cast<std::size_t>(run.npt), 0.0f);
}

void title(RoutingRun& run, std::string_view text) {
  run.listing().line(Record().blanks(10).text(text).str());
}

// Discharges and volumes are single-precision values: data that take them
// beyond 3.4E+38 (a large coefficient, inputs summed) or make a NaN stop the
// run here, before they reach the registers and the result files.
[[noreturn]] void out_of_range(RoutingRun& run) {
  run.log(" ** erreur: debit ou volume hors des limites de la simple precision, operation " +
          std::string(engines::trim_right(run.operation.keyword)) + " " +
          std::string(engines::trim_right(run.operation.identifier)));
  run.stop_on_error();
}

// The figures of hyd_summary. The peak is the first point above all those
// before it and above 0; the volume the trapezes over the grid plus one step
// at the first value (a hydrograph that stays at its first value then has no
// runoff volume, since the base volume counts n steps too), summed in single
// precision from the first point on. A figure beyond single precision stops
// the run.
void summarise(RoutingRun& run, std::span<const float> q, SummaryMemo& m) {
  HydrographSummary& s = m.summary;
  const std::size_t n = q.size();
  m.total = 0.0f;
  m.peak_runoff = 0.0f;
  if (n == 0) return;
  s.first = q[0];
  // The largest value in eight independent lanes. Only a NaN could make the
  // order matter, and a NaN makes the volume a NaN, which stops the run.
  std::array<float, 8> lanes{};
  std::size_t i = 0;
  for (; i + lanes.size() <= n; i += lanes.size())
    for (std::size_t k = 0; k < lanes.size(); ++k)
      lanes[k] = q[i + k] > lanes[k] ? q[i + k] : lanes[k];
  float peak = 0.0f;
  for (float v : lanes) peak = v > peak ? v : peak;
  for (; i < n; ++i) peak = q[i] > peak ? q[i] : peak;
  s.peak = peak;
  // Its time, on the time grid, is that of the first point holding it.
  if (peak > 0.0f) {
    const auto at = static_cast<std::size_t>(std::find(q.begin(), q.end(), peak) - q.begin());
    s.peak_time = run.tini + static_cast<float>(at) * run.dt;
  }
  m.peak_runoff = s.peak - s.first;
  if (!std::isfinite(s.first) || !std::isfinite(m.peak_runoff)) out_of_range(run);
  float sum = 0.5f * (q[0] + q[n - 1]);
  for (std::size_t j = 0; j + 1 < n; ++j) sum += q[j];
  m.total = 60.0f * run.dt * sum;
  s.runoff_volume = m.total - 60.0f * run.dt * static_cast<float>(n) * s.first;
  if (std::fabs(s.runoff_volume) < 0.1f) s.runoff_volume = 0.0f;
  if (!std::isfinite(m.total) || !std::isfinite(s.runoff_volume)) out_of_range(run);
}

} // namespace

HydrographSummary hyd_summary(RoutingRun& run, std::span<const float> q, std::string_view label) {
  auto& out = run.listing();
  out.line(Record().blanks(5).text(label).str());
  const std::size_t n = q.size();
  SummaryMemo& memo = run.summary_memo;
  if (n == 0 || memo.q.size() != n || std::memcmp(memo.q.data(), q.data(), n * sizeof(float)) != 0) {
    // Kept only once its figures are known (a figure out of range stops here).
    memo.q.clear();
    memo.summary = HydrographSummary{};
    summarise(run, q, memo);
    memo.q.assign(q.begin(), q.end());
  }
  const HydrographSummary& s = memo.summary;
  const float total = memo.total;
  const float peak_runoff = memo.peak_runoff;
  out.line(Record()
               .blanks(5)
               .text("debit total maximum         : ")
               .exponent(d(s.peak), 12, 4)
               .text("  m3/s")
               .blanks(5)
               .text("debit ruissele maximum      : ")
               .exponent(d(peak_runoff), 12, 4)
               .text("  m3/s")
               .str());
  out.line(Record()
               .blanks(5)
               .text("volume total                : ")
               .exponent(d(total), 12, 4)
               .text("  m3  ")
               .blanks(5)
               .text("volume ruissele             : ")
               .exponent(d(s.runoff_volume), 12, 4)
               .text("  m3  ")
               .str());
  out.empty_lines(1);
  return s;
}

void elem_ap(RoutingRun& run, Operation& op) {
  const std::int32_t inflow = op.integer(1);
  const std::int32_t outflow = op.integer(2);
  const float coefficient = op.real(6);
  run.listing().line(
      Record().blanks(10).text("** apport d hydrogramme **").blanks(5).text(op.identifier).str());
  run.listing().empty_lines(1);

  // The coefficient scales the whole hydrograph, its base discharge included.
  auto injected = hydrograph(run);
  hyd_get(run, op.identifier, injected);
  // No drainage network carries a million cubic metres a second: a
  // hydrograph beyond it is damaged, and would carry the run's volumes out of
  // what single precision holds.
  // (A value beyond single precision stops on the summary below.)
  constexpr float largest_input = 1.0e6f;  // m3/s
  float peak = 0.0f;
  for (float v : injected)
    if (std::isfinite(v)) peak = std::max(peak, v);
  if (peak > largest_input) {
    run.log(Record()
                .text(" ** erreur: hydrogramme d apport " +
                      std::string(engines::trim_right(op.identifier)) + " : debit de")
                .exponent(static_cast<double>(peak), 12, 4)
                .text(" m3/s superieur a 1.0E+06 m3/s")
                .str());
    run.stop_on_error();
  }
  for (float& v : injected) v *= coefficient;
  const HydrographSummary s = hyd_summary(run, injected, "caract. hydrogramme d apport");
  const int m = index_entry(run, IndexKind::ap, op.identifier, {inflow, outflow, 0, 0, 0, 0});
  result_record(run, m, InputResult{s.first, s.peak, s.peak_time, s.runoff_volume});
  if (run.mode == 0) return;

  run.ledger.brought_in(injected);
  auto upstream = hydrograph(run);
  reg_get_flow_start(run, upstream, inflow);
  auto downstream = upstream;
  for (std::size_t i = 0; i < downstream.size(); ++i) downstream[i] += injected[i];
  reg_put(run, downstream, outflow);
  hyd_summary(run, upstream, "bilan au point amont    ");
  hyd_summary(run, downstream, "bilan au point aval     ");
  run.volume_runoff += s.runoff_volume;
}

void elem_som(RoutingRun& run, Operation& op) {
  const std::int32_t outflow = op.integer(1);
  const std::int32_t inflow1 = op.integer(2);
  const std::int32_t inflow2 = op.integer(3);
  title(run, "** confluence **");
  run.listing().empty_lines(1);
  index_entry(run, IndexKind::som, {}, {outflow, inflow1, inflow2, 0, 0, 0});
  if (run.mode == 0) return;

  auto q1 = hydrograph(run);
  auto q2 = hydrograph(run);
  reg_get(run, q1, inflow1);
  reg_get(run, q2, inflow2);
  auto sum = hydrograph(run);
  for (std::size_t i = 0; i < sum.size(); ++i) sum[i] = q1[i] + q2[i];
  hyd_summary(run, q1, "bilan point amont 1     ");
  hyd_summary(run, q2, "bilan point amont 2     ");
  const HydrographSummary s = hyd_summary(run, sum, "bilan point aval        ");
  reg_put(run, sum, outflow);
  // Into register 0 the water leaves the network at an outlet.
  if (outflow == 0) run.volume_outlets += s.runoff_volume;
}

void elem_trns(RoutingRun& run, Operation& op) {
  const std::int32_t inflow = op.integer(1);
  const std::int32_t outflow = op.integer(2);
  title(run, "** translation simple**");
  run.listing().empty_lines(1);
  index_entry(run, IndexKind::trns, op.identifier, {inflow, outflow, 0, 0, 0, 0});
  if (run.mode == 0) return;

  // A plain copy: no shift in time, no volume counted.
  auto q = hydrograph(run);
  reg_get(run, q, inflow);
  hyd_summary(run, q, "bilan au point amont    ");
  reg_put(run, q, outflow);
  hyd_summary(run, q, "bilan au point aval     ");
}

std::string saved_hydrograph_name(std::string_view name_text, int code) {
  std::string name(engines::trim_right(name_text));
  if (code >= 1 && code <= 9) name += "." + std::to_string(code);
  else if (code != 0 && code != 10) name += ".*";  // one column holds the code
  return engines::pad_record(name, saved_name_width);
}

void elem_save(RoutingRun& run, Operation& op) {
  const std::int32_t reg = op.integer(1);
  const std::int32_t outlet_mark = op.integer(2);
  const std::int32_t code = op.integer(3);
  title(run, "** sauvegarde d hydrogramme dans fichier .hys");
  index_entry(run, IndexKind::save, {}, {reg, outlet_mark, code, 0, 0, 0});
  if (run.mode == 0) return;

  auto q = hydrograph(run);
  // Saved at an outlet, the water leaves the network; otherwise it stays in
  // its register for the operation that routes it.
  if (outlet_mark == 0) {
    reg_get(run, q, reg);
    run.ledger.delivered(run.ledger.volume(q));
  } else {
    reg_peek(run, q, reg);
  }
  const std::string name = saved_hydrograph_name(op.text(11), code);
  const bool to_ext = code == 10;
  // Every value written has 10 columns and 3 decimals: one too wide would be
  // a row of '*' that no reader takes for a number.
  if (!q.empty()) {
    const auto [low, high] = std::minmax_element(q.begin(), q.end());
    const float last = run.tini + static_cast<float>(q.size() - 1) * run.dt;
    const std::pair<std::string_view, double> written[] = {
        {"debit (m3/s)", static_cast<double>(*high)},
        {"debit (m3/s)", static_cast<double>(*low)},
        {"temps (mn)", static_cast<double>(last)},
        {"temps (mn)", static_cast<double>(run.tini)}};
    for (const auto& [column, v] : written)
      if (!engines::fits_fixed(v, 10, 3))
        messages::stop(run, messages::result_too_wide(name, column, v, run.file_name(".deb")));
  }
  auto& deb = run.on<TextWriter>(run.deb_unit);
  deb.line(hydrograph_name_line(engines::trim_right(name)));
  if (to_ext) run.on<TextWriter>(run.ext_unit).line(hydrograph_name_line(name));
  // A flat stretch is written as its first and last points only.
  const std::size_t n = q.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bool kept = i == 0 || i + 1 == n || q[i] != q[i - 1] || q[i] != q[i + 1];
    if (!kept) continue;
    const float t = run.tini + static_cast<float>(i) * run.dt;
    deb.line(hydrograph_value_line(t, q[i]));
    if (to_ext) run.on<TextWriter>(run.ext_unit).line(hydrograph_value_line(t / 60.0f, q[i]));
  }
  const HydrographSummary s = hyd_summary(run, q, "bilan au point stocke   ");
  if (outlet_mark == 0) run.volume_outlets += s.runoff_volume;
}

} // namespace ombreval::routing
