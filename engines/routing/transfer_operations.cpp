#include "transfer_operations.h"

#include "hydrographs.h"
#include "messages.h"
#include "operations.h"
#include "results.h"
#include "routing_run.h"
#include "zero_stretches.h"

#include "fixed_field.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace ombreval::routing {

using engines::Record;
using engines::TextWriter;

namespace {

constexpr std::size_t saved_name_width = 18;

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
void summarise(RoutingRun& run, std::span<const float> q, std::optional<float> base,
               SummaryMemo& m) {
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
  const float sum = add_in_order(0.5f * (q[0] + q[n - 1]), q.first(n - 1));
  m.total = 60.0f * run.dt * sum;
  s.runoff_volume = m.total - 60.0f * run.dt * static_cast<float>(n) * s.first;
  if (base) {
    // The total counts one step at the first value besides the trapezes: the
    // runoff is what the trapezes hold above the base flow.
    s.first = *base;
    m.peak_runoff = s.peak - *base;
    s.runoff_volume =
        m.total - 60.0f * run.dt * (q[0] + static_cast<float>(n - 1) * *base);
    if (!std::isfinite(m.peak_runoff)) out_of_range(run);
  }
  if (std::fabs(s.runoff_volume) < 0.1f) s.runoff_volume = 0.0f;
  if (!std::isfinite(m.total) || !std::isfinite(s.runoff_volume)) out_of_range(run);
}

} // namespace

namespace {

HydrographSummary summary_lines(RoutingRun& run, std::span<const float> q, std::string_view label,
                                std::optional<float> base) {
  auto& out = run.listing();
  out.line(Record().blanks(5).text(label).str());
  const std::size_t n = q.size();
  SummaryMemo& memo = run.summary_memo;
  const float memo_base = base ? *base : 0.0f;
  if (n == 0 || memo.q.size() != n || memo.based != base.has_value() || memo.base != memo_base ||
      std::memcmp(memo.q.data(), q.data(), n * sizeof(float)) != 0) {
    // Kept only once its figures are known (a figure out of range stops here).
    memo.q.clear();
    memo.summary = HydrographSummary{};
    summarise(run, q, base, memo);
    memo.q.assign(q.begin(), q.end());
    memo.based = base.has_value();
    memo.base = memo_base;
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

} // namespace

HydrographSummary hyd_summary(RoutingRun& run, std::span<const float> q, std::string_view label,
                              float base) {
  // A run from rest: the base flow is the first value, as it always was.
  if (!(run.restart_flag > 0)) return summary_lines(run, q, label, std::nullopt);
  return summary_lines(run, q, label, base);
}

HydrographSummary hyd_summary(RoutingRun& run, std::span<const float> q, std::string_view label) {
  return summary_lines(run, q, label, std::nullopt);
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
  const float file_base = hyd_get(run, op.identifier, injected);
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
  const float injected_base = file_base * coefficient;
  const HydrographSummary s =
      hyd_summary(run, injected, "caract. hydrogramme d apport", injected_base);
  const int m = index_entry(run, IndexKind::ap, op.identifier, {inflow, outflow, 0, 0, 0, 0});
  result_record(run, m, InputResult{s.first, s.peak, s.peak_time, s.runoff_volume});
  if (run.mode == 0) return reg_order(run, {inflow}, {outflow}, true, !op.was_given(1));

  run.ledger.brought_in(injected);
  auto upstream = hydrograph(run);
  // An input that names its inflow register adds to what an operation before
  // it wrote there: a register never written is operations out of order.
  if (op.was_given(1)) reg_get(run, upstream, inflow);
  else reg_get_flow_start(run, upstream, inflow);
  auto downstream = upstream;
  for (std::size_t i = 0; i < downstream.size(); ++i) downstream[i] += injected[i];
  const float upstream_base = reg_base(run, inflow);
  reg_put(run, downstream, outflow, upstream_base + injected_base);
  hyd_summary(run, upstream, "bilan au point amont    ", upstream_base);
  hyd_summary(run, downstream, "bilan au point aval     ", upstream_base + injected_base);
  run.volume_runoff += s.runoff_volume;
}

void elem_som(RoutingRun& run, Operation& op) {
  const std::int32_t outflow = op.integer(1);
  const std::int32_t inflow1 = op.integer(2);
  const std::int32_t inflow2 = op.integer(3);
  title(run, "** confluence **");
  run.listing().empty_lines(1);
  index_entry(run, IndexKind::som, {}, {outflow, inflow1, inflow2, 0, 0, 0});
  if (run.mode == 0) return reg_order(run, {inflow1, inflow2}, {outflow});

  auto q1 = hydrograph(run);
  auto q2 = hydrograph(run);
  reg_get(run, q1, inflow1);
  reg_get(run, q2, inflow2);
  auto sum = hydrograph(run);
  for (std::size_t i = 0; i < sum.size(); ++i) sum[i] = q1[i] + q2[i];
  const float base1 = reg_base(run, inflow1);
  const float base2 = reg_base(run, inflow2);
  hyd_summary(run, q1, "bilan point amont 1     ", base1);
  hyd_summary(run, q2, "bilan point amont 2     ", base2);
  const HydrographSummary s = hyd_summary(run, sum, "bilan point aval        ", base1 + base2);
  reg_put(run, sum, outflow, base1 + base2);
  // Into register 0 the water leaves the network at an outlet.
  if (outflow == 0) run.volume_outlets += s.runoff_volume;
}

void elem_trns(RoutingRun& run, Operation& op) {
  const std::int32_t inflow = op.integer(1);
  const std::int32_t outflow = op.integer(2);
  title(run, "** translation simple**");
  run.listing().empty_lines(1);
  index_entry(run, IndexKind::trns, op.identifier, {inflow, outflow, 0, 0, 0, 0});
  if (run.mode == 0) return reg_order(run, {inflow}, {outflow});

  // A plain copy: no shift in time, no volume counted.
  auto q = hydrograph(run);
  reg_get(run, q, inflow);
  const float base = reg_base(run, inflow);
  hyd_summary(run, q, "bilan au point amont    ", base);
  reg_put(run, q, outflow, base);
  hyd_summary(run, q, "bilan au point aval     ", base);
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
  if (outlet_mark < 0)
    messages::stop(run, messages::save_to_negative_register(outlet_mark, run.operation_place));
  // Delivered to an outlet, the water is taken on; otherwise a copy is kept.
  if (run.mode == 0) return reg_order(run, {reg}, {}, outlet_mark == 0);

  auto q = hydrograph(run);
  // Saved at an outlet, the water leaves the network; otherwise it stays in
  // its register for the operation that routes it.
  if (outlet_mark == 0) {
    reg_get(run, q, reg);
    run.ledger.delivered(run.ledger.volume(q));
    // The same water delivered twice: the outlets count it twice. Register 0
    // holds nothing.
    const auto [first, inserted] = run.delivered_saves.try_emplace(reg, run.operation_place);
    if (!inserted && reg != 0) {
      const std::string warning = messages::saved_twice_to_an_outlet(reg, run.operation_place, first->second);
      run.log(warning);
      run.listing().line(warning);
      run.listing().empty_lines(1);
    }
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
  const HydrographSummary s = hyd_summary(run, q, "bilan au point stocke   ", reg_base(run, reg));
  if (outlet_mark == 0) run.volume_outlets += s.runoff_volume;
}

} // namespace ombreval::routing
