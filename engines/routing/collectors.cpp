// The element routines of collectors and open channels: circular collector
// (CAC), closed collector of any section (CAF), open channel with its major
// bed (CAO). Each lists its data, writes its index entry, and when the run
// computes, routes its input register (field 1) into its output register
// (field 2) and records its results.

#include "element_routines.h"

#include "collector_data.h"
#include "conduit.h"
#include "element_data.h"
#include "fixed_field.h"
#include "hydrographs.h"
#include "messages.h"
#include "open_channel.h"
#include "results.h"
#include "routing_run.h"
#include "transfer_operations.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace ombreval::routing {

using engines::BinaryRecord;
using engines::Record;

namespace {

const std::string indent10(10, ' ');
constexpr std::string_view label_upstream = "bilan au point amont    ";
constexpr std::string_view label_downstream = "bilan au point aval     ";
constexpr float min_slope = 0.0005f;  // m/m
// 1000 km: no drainage collector is longer, and the count of sub-reaches (and
// so the computing time) grows with the length.
constexpr float max_length = 1.0e6f;  // m

// The registers of a collector's operation: field 1 in, field 2 out.
struct Registers {
  std::int32_t input;
  std::int32_t output;
};
Registers registers_of(const Operation& op) { return {op.integer(1), op.integer(2)}; }

// The element's record of the binary element data, and its index.
BinaryRecord binary_data(RoutingRun& run, ModuleType type, std::string_view name, int& index) {
  index = li1_lookup(run, type, name);
  BinaryRecord record(element_record_size);
  li2_read(run, index, record);
  return record;
}

// The text element data, positioned after the element's identifier record.
// The lookup upper-cases the name in place, as the listing then shows it.
engines::TextReader& text_data(RoutingRun& run, std::string_view keyword, std::string& name) {
  dat_lookup(run, keyword, name);
  return run.on<engines::TextReader>(run.dat_unit);
}

// One line of a data block: 5 blanks, the label, the value in 10 columns. A
// value too wide for them would be listed as a row of '*': data no collector
// has (an overflow level of 1E+38 m, a Strickler coefficient of 1E+06),
// refused naming the element and the value.
void block_line(RoutingRun& run, std::string_view name, std::string_view label, float value,
                int decimals) {
  Record line;
  line.blanks(5).text(label);
  if (!line.fixed_fits(static_cast<double>(value), 10, decimals))
    messages::stop(run, messages::data_beyond_listing(name, label, static_cast<double>(value)));
  run.listing().line(line.str());
}

void name_line(RoutingRun& run, std::string_view name) {
  run.listing().line(Record().blanks(5).text("ouvrage : ").text(name).str());
}

void qps_line(RoutingRun& run, float qps) {
  auto& out = run.listing();
  out.line(Record()
               .text("     debit a pleine section d ecoulement : ")
               .exponent(static_cast<double>(qps), 12, 4)
               .str());
  out.empty_lines(2);
}

// The section table of a closed collector or of a channel, wherever it stands.
void fetch_section(RoutingRun& run, SectionSource& source, SectionTable& table,
                   std::string_view name) {
  if (!source.is_reference) return;
  auto& file = run.on<engines::TextReader>(run.fdat_bin ? run.sc1_unit : run.dat_unit);
  schsec(run, file, run.fdat_bin, source.identifier);
  std::string refusal;
  const SectionRead r = read_section_table(file, table, &refusal);
  if (r == SectionRead::overrun || r == SectionRead::unequal)
    stop_unread_data(run, name, DataRead::overrun, refusal);
  if (r != SectionRead::ok) stop_unreadable_data(run, name);
  // The sections of the text element data stand before its first header,
  // one after the other.
  if (!run.fdat_bin) section_block_end(run, file, name, source.identifier);
}

// The conduit part shared by CAC and CAF: registers, routing, summaries,
// listing of the results, totals, result record and saved state. The state
// record of a conduit holds one outflow per sub-reach from its first value.
void route_conduit(RoutingRun& run, ConduitData data, int element_index, int result_number,
                   Registers reg, std::string_view name, int loss_digits) {
  const int n = sub_reaches(data.length, conduit_step).n;
  ConduitState state;
  // The route_main checks leave states to binary element data, where the
  // element index numbers the state records.
  const bool restarting = run.restart_flag > 0 && element_index > 0;
  const bool saving = run.save_flag > 0 && element_index > 0;
  if ((restarting || saving) && n > conduit_state_capacity) stop_state_too_long(run, name, n);
  std::vector<float> restart;
  if (restarting) {
    BinaryRecord record(element_record_size);
    restart_read(run, element_index, record);
    restart.resize(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < restart.size(); ++k) {
      restart[k] = record.get_f32(4 * k);
      if (!std::isfinite(restart[k])) stop_state_unreadable(run, name);
    }
    state.restart = &restart;
  }
  if (saving) state.save_point = run.save_point;

  std::vector<float>& qin = run.conduit_in;
  std::vector<float>& qout = run.conduit_out;
  qin.resize(static_cast<std::size_t>(run.npt));
  qout.resize(qin.size());
  reg_get(run, qin, reg.input);
  // A collector passes its base flow on.
  const float base = reg_base(run, reg.input);
  state.base_flow = base;
  const HydrographSummary up = hyd_summary(run, qin, label_upstream, base);
  const ConduitResult r = cond_prop(qin, qout, run.dt, data, run.option_c, state);
  reg_put(run, qout, reg.output, base);
  const HydrographSummary down = hyd_summary(run, qout, label_downstream, base);

  // A capacity the result tables cannot hold (or no number) is data that make
  // no sense for a collector: 1E+06 m3/s is far beyond any sewer.
  if (!(r.qps <= 1.0e6f) || !(r.dreq <= 1.0e3f)) stop_beyond_tables(run, name);
  qps_line(run, r.qps);
  if (r.negative_c2_step > 0.0f) {
    const std::string warning = messages::negative_muskingum(name, run.dt, r.negative_c2_step);
    run.log(warning);
    run.listing().line(warning);
    run.listing().empty_lines(1);
  }
  run.listing().line(Record()
                         .text("     volume de perte par debordement")
                         .exponent(static_cast<double>(r.vloss), 10, loss_digits)
                         .text(" m**3")
                         .str());
  run.listing().empty_lines(1);

  run.volume_overflow += r.vloss;
  run.ledger.lost(static_cast<double>(r.vloss));
  run.stored(r.stored_change, r.held_at_start);
  if (run.option_c <= 1)
    result_record(run, result_number,
                  CollectorDiagnostic{up.first, up.peak, up.runoff_volume, r.qps, down.peak,
                                      down.runoff_volume, r.vloss});
  else
    result_record(run, result_number,
                  CollectorSizing{up.peak, up.runoff_volume, r.qps, data.d, r.dreq});
  if (reg.output == 0) run.volume_outlets += down.runoff_volume;
  if (saving) {
    BinaryRecord record(element_record_size);
    for (std::size_t k = 0; k < state.saved.size(); ++k) record.put_f32(4 * k, state.saved[k]);
    state_write(run, element_index, record);
  }
}

// What CAC and CAF share once the section is listed: the rest of the data
// block (the overflow level as `listed_overflow` shows it), the index entry,
// then in a computing run the routing over the pipe of diameter `data.d` (the
// equivalent diameter of a closed section), its overflow level at least that.
void conduit_tail(RoutingRun& run, IndexKind kind, std::string_view name, Registers reg,
                  int element_index, ConduitData data, float listed_overflow, int loss_digits) {
  block_line(run, name, "longueur(m)                : ", data.length, 2);
  block_line(run, name, "pente                      : ", data.slope, 5);
  block_line(run, name, "coefficient de strickler   : ", data.k, 5);
  block_line(run, name, "hauteur de debordement(m)  : ", listed_overflow, 5);
  block_line(run, name, "surface reserv. fictif. amont (m2) : ", data.surface, 5);
  run.listing().empty_lines(2);

  const int result_number = index_entry(run, kind, name, {reg.input, 0, reg.output, 0, 0, 0});
  if (data.slope < min_slope) data.slope = min_slope;
  if (data.overflow < data.d) data.overflow = data.d;
  if (run.mode == 0) return reg_order(run, {reg.input}, {reg.output});
  route_conduit(run, data, element_index, result_number, reg, name, loss_digits);
}

} // namespace

void elem_cac(RoutingRun& run, Operation& op) {
  const Registers reg = registers_of(op);
  std::string name = op.identifier;
  auto& out = run.listing();
  out.line(indent10 + "** routage dans une canalisation circulaire**");
  out.empty_lines(1);

  CircularData d;
  int element_index = 0;
  if (run.fdat_bin) {
    read_cac_binary(binary_data(run, ModuleType::cac, name, element_index), d);
    if (!all_positive({d.d, d.length, d.k}) || d.length > max_length)
      stop_bad_dimensions(run, name);
    check_diameter(run, name, d.d, [&] {
      return engines::messages::data_record_place(run.li2_name, element_index) + ", valeur 3";
    });
    check_levels(run, name, d.upstream, d.downstream);
    d.slope = invert_slope(d.upstream, d.downstream, d.length);
  } else {
    std::string refusal;
    auto& dat = text_data(run, "CAC", name);
    if (const DataRead r = read_cac_text(dat, d, &refusal); r != DataRead::ok)
      stop_unread_data(run, name, r, refusal);
    dat_block_end(run, dat, name);
    if (!all_positive({d.d, d.length, d.k}) || d.length > max_length)
      stop_bad_dimensions(run, name);
    check_diameter(run, name, d.d,
                   [&] { return "fichier " + std::string(engines::trim_right(dat.name())); });
  }
  check_strickler(run, name, "coefficient de strickler", d.k);
  if (!all_finite({d.slope, d.overflow, d.surface})) stop_unreadable_data(run, name);

  name_line(run, name);
  block_line(run, name, "diametre(m)                : ", d.d, 2);
  // An overflow height below the diameter is listed as 0 and routed as D
  // (then D + 0.5 by the scheme).
  conduit_tail(run, IndexKind::cac, name, reg, element_index,
               {d.d, d.length, d.slope, d.k, d.overflow, d.surface},
               d.overflow < d.d ? 0.0f : d.overflow, 3);
}

void elem_caf(RoutingRun& run, Operation& op) {
  const Registers reg = registers_of(op);
  std::string name = op.identifier;
  auto& out = run.listing();
  out.line(indent10 + "** routage dans un collecteur de section **");
  out.line(indent10 + "** fermee quelconque **");

  ClosedData d;
  int element_index = 0;
  if (run.fdat_bin) {
    read_caf_binary(binary_data(run, ModuleType::caf, name, element_index), d);
    if (!all_positive({d.length, d.k}) || d.length > max_length)
      stop_bad_dimensions(run, name);
    check_levels(run, name, d.upstream, d.downstream);
    d.slope = invert_slope(d.upstream, d.downstream, d.length);
  } else {
    std::string refusal;
    auto& dat = text_data(run, "CAF", name);
    if (const DataRead r = read_caf_text(dat, d, &refusal); r != DataRead::ok)
      stop_unread_data(run, name, r, refusal);
    dat_block_end(run, dat, name);
    if (!all_positive({d.length, d.k}) || d.length > max_length)
      stop_bad_dimensions(run, name);
  }
  check_strickler(run, name, "coefficient de strickler", d.k);
  if (!all_finite({d.slope, d.overflow, d.surface})) stop_unreadable_data(run, name);
  fetch_section(run, d.section, d.table, name);
  const ClosedSection g = sec_closed(d.table);
  if (!section_values_valid(d.table) || !all_positive({g.area, g.perimeter, g.deq}))
    stop_empty_section(run, name);
  if (d.overflow < g.deq) d.overflow = g.deq;

  out.empty_lines(1);
  out.line(" caracteristiques geometriques de la section");
  Record heights;
  heights.text(" hauteur (m) ");
  for (float v : d.table.h) heights.exponent(static_cast<double>(v), 10, 2);
  out.line(heights.str());
  Record widths;
  widths.text(" largeur (m) ");
  for (float v : d.table.b) widths.exponent(static_cast<double>(v), 10, 2);
  out.line(widths.str());
  out.empty_lines(1);
  name_line(run, name);
  block_line(run, name, "diametre eqivalent(m)      : ", g.deq, 2);
  block_line(run, name, "surface pleine charge(m2)  : ", g.area, 2);
  block_line(run, name, "perimetre mouille(m)       : ", g.perimeter, 2);
  conduit_tail(run, IndexKind::caf, name, reg, element_index,
               {g.deq, d.length, d.slope, d.k, d.overflow, d.surface}, d.overflow, 5);
}

void elem_cao(RoutingRun& run, Operation& op) {
  const Registers reg = registers_of(op);
  std::string name = op.identifier;
  auto& out = run.listing();
  out.line(indent10 + "** routage dans un collecteur de section **");
  out.line(indent10 + "** ouverte avec lit majeur **");

  ChannelInput d;
  if (run.fdat_bin) {
    int element_index = 0;
    read_cao_binary(binary_data(run, ModuleType::cao, name, element_index), d);
    if (!all_positive({d.length, d.kmin}) || d.length > max_length)
      stop_bad_dimensions(run, name);
    check_levels(run, name, d.upstream, d.downstream);
    d.slope = invert_slope(d.upstream, d.downstream, d.length);
  } else {
    std::string refusal;
    auto& dat = text_data(run, "CAO", name);
    if (const DataRead r = read_cao_text(dat, d, &refusal); r != DataRead::ok)
      stop_unread_data(run, name, r, refusal);
    dat_block_end(run, dat, name);
    if (!all_positive({d.length, d.kmin}) || d.length > max_length)
      stop_bad_dimensions(run, name);
  }
  if (!all_finite({d.slope, d.bmaj, d.kmaj})) stop_unreadable_data(run, name);
  check_strickler(run, name, "coefficient de strickler", d.kmin);
  // A major bed of no Strickler coefficient is no major bed; one below 1 is
  // a bed that holds its water.
  if (d.kmaj > 0.0f) check_strickler(run, name, "coef. strickler lit maj.", d.kmaj);
  fetch_section(run, d.section, d.table, name);
  pad_section(d.table);
  const MinorBed bed = minor_bed(d.table);
  if (!section_values_valid(d.table) || !all_positive({bed.area, bed.perimeter}))
    stop_empty_section(run, name);

  name_line(run, name);
  block_line(run, name, "surface lit mineur(m2)     : ", bed.area, 2);
  block_line(run, name, "perimetre mouille(m)       : ", bed.perimeter, 2);
  block_line(run, name, "longueur(m)                : ", d.length, 2);
  block_line(run, name, "pente                      : ", d.slope, 5);
  block_line(run, name, "coefficient de strickler   : ", d.kmin, 5);
  block_line(run, name, "largeur lit majeur(m)      : ", d.bmaj, 5);
  block_line(run, name, "coef. strickler lit maj.   : ", d.kmaj, 5);
  out.empty_lines(2);

  const int result_number =
      index_entry(run, IndexKind::cao, name, {reg.input, 0, reg.output, 0, 0, 0});
  if (d.slope < min_slope) d.slope = min_slope;
  ChannelData data;
  data.length = d.length;
  data.slope = d.slope;
  data.kmin = d.kmin;
  data.amin = bed.area;
  data.pmin = bed.perimeter;
  data.qps = bankfull_discharge(bed, d.kmin, d.slope);
  data.bmaj = d.bmaj;
  data.kmaj = d.kmaj;
  if (run.mode == 0) return reg_order(run, {reg.input}, {reg.output});

  std::vector<float>& qin = run.conduit_in;
  std::vector<float>& qout = run.conduit_out;
  qin.resize(static_cast<std::size_t>(run.npt));
  qout.resize(qin.size());
  reg_get(run, qin, reg.input);
  const float base = reg_base(run, reg.input);
  const HydrographSummary up = hyd_summary(run, qin, label_upstream, base);
  const ChannelResult r =
      cao_prop(qin, qout, run.dt, d.table, data, run.option_c,
               run.restart_flag > 0 ? std::optional<float>(base) : std::nullopt);
  if (r.status == ChannelStatus::no_table_point) {
    run.log(" erreur de coherence ds routine cdlmin");
    run.log(" ouvrage : " + engines::pad_record(name, 16));
    run.stop_on_error();
  }
  if (r.status == ChannelStatus::no_major_bed) stop_no_major_bed(run, name);
  run.stored(r.stored_change, r.held_at_start);
  reg_put(run, qout, reg.output, base);
  const HydrographSummary down = hyd_summary(run, qout, label_downstream, base);
  if (!(data.qps <= 1.0e6f) || !(r.areq <= 1.0e6f)) stop_beyond_tables(run, name);
  qps_line(run, data.qps);

  if (run.option_c <= 1)
    result_record(run, result_number,
                  ChannelDiagnostic{up.first, up.peak, up.runoff_volume, data.qps, down.peak,
                                    down.runoff_volume, 0.0f});
  else
    result_record(run, result_number,
                  ChannelSizing{up.peak, up.runoff_volume, data.qps, bed.area, r.areq});
  if (reg.output == 0) run.volume_outlets += down.runoff_volume;
}

} // namespace ombreval::routing
