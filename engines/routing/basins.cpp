// The element routines of the storage basins RS, RD and RSP: read the
// element's data, list them, take the operation index entry, and in a
// computing run route the inflow through the basin into the downstream
// register (field 2) and the overflow register (field 3; RD: field 3 the
// restitution, field 4 the overflow), report each hydrograph, add to the
// outlet volume and write the result record. RS and RSP carry their level and
// discharges from one run to the next in the element's record of the restart
// and saved-state files; RD keeps no state and reads text data only. The
// numerics live in structures/basin.h.

#include "element_routines.h"

#include "basin.h"
#include "element_data.h"
#include "hydrographs.h"
#include "messages.h"
#include "operations.h"
#include "results.h"
#include "routing_run.h"
#include "structure_data.h"
#include "transfer_operations.h"

#include "fixed_field.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace ombreval::routing {

using engines::BinaryRecord;
using engines::Record;
using engines::TextReader;

namespace {

// Messages of the basins.
constexpr std::string_view base_warning = " ** attention qbase.>qf **";
constexpr std::string_view press_enter = "taper touche enter pour continuer";
constexpr std::string_view rd_binary_message =
    " module RD non disponible dans le mode de lecture selectionne";
constexpr std::string_view sxtoy_message = " erreur de coherence dans sxtoy de routine rsp";
constexpr std::string_view step_failed_text =
    "niveau de la retenue incalculable (surface nulle au niveau atteint) pour l element";
constexpr std::string_view unreadable_state_text =
    "etat illisible dans le fichier de reprise pour l element";

std::string_view table_fault_text(BasinTableFault fault) {
  switch (fault) {
  case BasinTableFault::flat: return "hauteur nulle dans la table de la retenue";
  case BasinTableFault::empty: return "volume nul dans la table de la retenue";
  case BasinTableFault::negative_area: return "surface negative dans la table de la retenue";
  case BasinTableFault::not_finite: return "valeur non numerique dans la table de la retenue";
  case BasinTableFault::falling: return "cotes decroissantes dans la table de la retenue";
  case BasinTableFault::none: break;
  }
  return {};
}

// The height range and the volume divide the routing: a table without them
// stops the run, naming the element.
// A plan area below 0 is a slip in the data, not an empty basin: refused
// with the point and the value rather than taken as 0. In binary data the
// points beyond a table's count come with their level and their area below 0
// (the front end writes -999 in both); those are cleared and padded, as the
// element data are meant to be read.
// A plan area above 1E+10 m2 (10,000 km2) is beyond what the routing holds:
// the volumes of the result tables are printed below 1E+10 m3, and far
// above it a step's inflow no longer raises the level a single-precision
// table can show, so that its water would leave the balance without a word.
constexpr float largest_area = 1.0e10f;
void refuse_bad_areas(RoutingRun& run, const TableValues& levels, const TableValues& areas,
                      std::string_view name, bool binary) {
  for (std::size_t j = 0; j < areas.size(); ++j) {
    const int point = static_cast<int>(j) + 1;
    if (areas[j] < 0.0f && !(binary && levels[j] < 0.0f))
      messages::stop(run, messages::negative_basin_area(name, point, static_cast<double>(areas[j])));
    if (areas[j] > largest_area)
      messages::stop(run, messages::basin_area_beyond_the_routing(
                              name, point, static_cast<double>(areas[j]),
                              static_cast<double>(largest_area)));
  }
}

void check_table(RoutingRun& run, const BasinTable& table, std::string_view name) {
  using namespace structure_data;
  const BasinTableFault fault = basin_table_fault(table);
  if (fault != BasinTableFault::none) element_error(run, table_fault_text(fault), name);
}

// A leak, restitution or law discharge below 0 would create water; above
// 1E+06 m3/s its results no longer fit the columns of the result tables.
constexpr float largest_discharge = 1.0e6f;
void check_discharges(RoutingRun& run, std::span<const float> values, std::string_view name) {
  using namespace structure_data;
  for (float v : values)
    if (!(v >= 0.0f && v <= largest_discharge))
      element_error(run,
                    "debit de fuite, de restitution ou de surverse negatif ou superieur a"
                    " 1E+06 m3/s",
                    name);
}


TableValues values_at(const BinaryRecord& rec, std::size_t offset) {
  TableValues v{};
  for (std::size_t j = 0; j < table_points; ++j) v[j] = rec.get_f32(offset + 4 * j);
  return v;
}

BasinStep step_of(const RoutingRun& run) {
  return BasinStep{run.dt, run.option_c > 1, run.save_flag > 0 ? run.save_point : 0};
}

std::optional<BasinState> restart_state(RoutingRun& run, ModuleType kind, const Operation& op,
                                        std::string_view name) {
  using namespace structure_data;
  if (run.restart_flag <= 0) return std::nullopt;
  BinaryRecord rec(element_record_size);
  restart_read(run, li1_lookup(run, kind, op.identifier), rec);
  const BasinState s{rec.get_f32(0), rec.get_f32(4), rec.get_f32(8)};
  if (!std::isfinite(s.level) || !std::isfinite(s.qout) || !std::isfinite(s.qover))
    element_error(run, unreadable_state_text, name);
  return s;
}

void save_state(RoutingRun& run, ModuleType kind, const Operation& op, const BasinState& s) {
  if (run.save_flag <= 0) return;
  BinaryRecord rec(element_record_size);
  rec.put_f32(0, s.level);
  rec.put_f32(4, s.qout);
  rec.put_f32(8, s.qover);
  state_write(run, li1_lookup(run, kind, op.identifier), rec);
}

// The console warning of a basin whose first inflow passes its leak: it goes
// to the message log too, and waits for Enter only when a user is at a
// terminal (Console::pause).
void warn_base(RoutingRun& run) {
  run.console().write_line(base_warning);
  run.console().write_line(press_enter);
  run.log(base_warning);
  run.console().pause();
}

void list_basin(RoutingRun& run, const Operation& op, const BasinTable& t) {
  using namespace structure_data;
  auto& out = run.listing();
  out.line(Record().blanks(5).text("* geometrie de la retenue *").blanks(5).text(op.identifier).str());
  out.empty_lines(1);
  const struct {
    std::string_view text;
    const TableValues& values;
  } rows[] = {{"  niveau (m)  :", t.z}, {"  surface(ha) :", t.s}, {"  volume(m3)  :", t.v}};
  for (const auto& row : rows) {
    Record r;
    r.text(row.text);
    basin_values(r, row.values);
    out.line(r.take());
  }
  out.empty_lines(1);
}

void value_line(RoutingRun& run, std::string_view text, float v, int digits = 3) {
  run.listing().line(Record().text(text).exponent(d(v), 12, digits).str());
}

// The end of a basin in series, the same for RS and RSP: the outflow and
// overflow registers, the three summaries, the basin's own line (the volume
// or the level it reached), the volume totals and the result record.
struct BasinLine {
  std::string_view text;
  float value;
};
void finish_series_basin(RoutingRun& run, const Operation& op, int m, std::span<const float> qin,
                         std::span<const float> qout, std::span<const float> qover,
                         float volume_used, float capacity, float sizing_discharge,
                         BasinLine own) {
  using namespace structure_data;
  // The base flow passes through the basin (a run from rest starts its
  // outflow at its inflow); none goes over the spillway.
  const float base = reg_base(run, op.integer(1));
  reg_put(run, qout, op.integer(2), base);
  reg_put(run, qover, op.integer(3), 0.0f);
  const HydrographSummary up = hyd_summary(run, qin, label("bilan au point amont"), base);
  const HydrographSummary dn = hyd_summary(run, qout, label("bilan au point aval"), base);
  const HydrographSummary ov = hyd_summary(run, qover, label("bilan sur la surverse"), 0.0f);
  value_line(run, own.text, own.value, 4);
  if (op.integer(2) == 0) run.volume_outlets += dn.runoff_volume;
  if (op.integer(3) == 0) run.volume_outlets += ov.runoff_volume;
  if (run.option_c <= 1) {
    result_record(run, m,
                  BasinDiagnostic{up.first, up.peak, up.runoff_volume, dn.peak, dn.runoff_volume,
                                  volume_used, volume_used / capacity, ov.peak, ov.runoff_volume});
  } else {
    result_record(run, m,
                  BasinSizing{up.peak, up.runoff_volume, sizing_discharge, capacity, volume_used});
  }
}

void law_lines(RoutingRun& run, std::string_view level_text, const TableValues& h,
               std::string_view discharge_text, const TableValues& q) {
  using namespace structure_data;
  Record r;
  r.text(level_text);
  basin_values(r, h);
  run.listing().line(r.take());
  r.clear();
  r.text(discharge_text);
  basin_values(r, q);
  run.listing().line(r.take());
  run.listing().empty_lines(1);
}

// Two lines of a table of the text data, one value per point each (the
// levels and the areas, the levels and the discharges of a law): a line
// shorter than the other would give the points it lacks a value of 0.
std::pair<TableValues, TableValues> table_lines(RoutingRun& run, std::string_view name,
                                                std::string_view what_first,
                                                std::string_view what_second) {
  using namespace structure_data;
  int first_count = 0;
  int second_count = 0;
  TableValues first = ten_values(run, name, &first_count);
  TableValues second = ten_values(run, name, &second_count);
  if (first_count != second_count) {
    auto& dat = run.on<engines::TextReader>(run.dat_unit);
    messages::stop(run, messages::table_lines_unequal(name, dat.name(), dat.line_number(),
                                                      first_count, what_first, second_count,
                                                      what_second));
  }
  return {first, second};
}

// A basin read as RS and RD read it: the table, then one record of values in
// fields of 10 columns.
struct SeriesData {
  BasinTable table;
  std::array<float, 3> values{};  // RS: QF, Z0; RD: Qref, Qrest, Z0
};

SeriesData series_text(RoutingRun& run, const Operation& op, std::string_view keyword, int count,
                       std::string_view name) {
  using namespace structure_data;
  std::string id = op.identifier;
  dat_lookup(run, keyword, id);
  const auto [z, s] = table_lines(run, name, "cotes", "surfaces");
  refuse_bad_areas(run, z, s, name, false);
  SeriesData data{basin_table(z, s), {}};
  const std::string rec = next_full_record(run, name, 10, count);
  for (int k = 0; k < count; ++k)
    data.values[static_cast<std::size_t>(k)] = real_field(run, rec, 1 + 10 * k, 10, name);
  dat_block_end(run, run.on<engines::TextReader>(run.dat_unit), name);
  return data;
}

} // namespace

void elem_rs(RoutingRun& run, Operation& op) {
  using namespace structure_data;
  const std::string name = element_name(op);
  SeriesData data;
  if (run.fdat_bin) {
    BinaryRecord rec(element_record_size);
    li2_read(run, li1_lookup(run, ModuleType::rs, op.identifier), rec);
    TableValues z = values_at(rec, 8);
    TableValues s = values_at(rec, 48);
    data.values = {rec.get_f32(0), rec.get_f32(4), 0.0f};
    require_finite(run, data.values, name);
    refuse_bad_areas(run, z, s, name, true);
    clear_negative(z);
    clear_negative(s);
    data.table = basin_table(z, s);
  } else {
    data = series_text(run, op, "RS", 2, name);
  }
  const BasinTable& t = data.table;
  const float qf = data.values[0];
  float z0 = data.values[1];
  // A start level of 0 is the one left unset (a new basin's, a blank field):
  // the basin starts empty. Another below the table is a level mistaken.
  if (z0 != 0.0f && z0 < t.z[0])
    messages::stop(run, messages::start_level_below_the_table(name, z0, t.z[0]));
  if (z0 <= t.z[0]) z0 = t.z[0] + 0.01f;

  list_basin(run, op, t);
  value_line(run, "     niveau du seuil deversant(m)    :", t.z[table_points - 1]);
  value_line(run, "     niveau d eau initial(m)         :", z0);
  value_line(run, "     debit de fuite(m3/s)            :", qf);
  run.listing().empty_lines(2);
  const int m = index_entry(run, IndexKind::rs, op.identifier,
                            {op.integer(1), 0, op.integer(2), op.integer(3), 0, 0});
  if (run.mode == 0) return reg_order(run, {op.integer(1)}, {op.integer(2), op.integer(3)});

  check_table(run, t, name);
  check_discharges(run, std::array{qf}, name);
  auto qin = hydrograph(run);
  reg_get(run, qin, op.integer(1));
  const auto restart = restart_state(run, ModuleType::rs, op, name);
  const RsResult r = rs_route(t, qin, qf, step_of(run), restart);
  if (r.status != BasinStatus::ok) element_error(run, step_failed_text, name);
  run.stored(r.stored_change, r.held_at_start);
  if (r.base_warning) warn_base(run);

  finish_series_basin(run, op, m, qin, r.qout, r.qover, r.volume_used, t.volume(), qf,
                      {"     volume d'eau max. dans le bassin :", r.volume_used});
  save_state(run, ModuleType::rs, op, r.held);
}

void elem_rd(RoutingRun& run, Operation& op) {
  using namespace structure_data;
  const std::string name = element_name(op);
  auto& out = run.listing();
  out.line(Record().blanks(10).text("** bassin de stockage en deriv. de type rd  **").str());
  out.empty_lines(1);
  if (run.fdat_bin) {
    out.line(rd_binary_message);
    run.log(rd_binary_message);
    run.stop_on_error();
  }
  const SeriesData data = series_text(run, op, "RD", 3, name);
  const BasinTable& t = data.table;
  const float qref = data.values[0];
  const float qrest = data.values[1];

  list_basin(run, op, t);
  value_line(run, "     niveau du seuil deversant(m)    :", t.z[table_points - 1]);
  value_line(run, "     niveau d eau initial(m)         :", data.values[2]);
  value_line(run, "     debit de reference(m3/s)        :", qref);
  value_line(run, "     debit de restitution(m3/s)      :", qrest);
  out.empty_lines(2);
  const int m = index_entry(run, IndexKind::rd, op.identifier,
                            {op.integer(1), 0, op.integer(2), op.integer(3), op.integer(4), 0});
  if (run.mode == 0)
    return reg_order(run, {op.integer(1)}, {op.integer(3), op.integer(4), op.integer(2)});

  check_table(run, t, name);
  check_discharges(run, std::array{qref, qrest}, name);
  auto qin = hydrograph(run);
  reg_get(run, qin, op.integer(1));
  const RdResult r = rd_route(t, qin, qref, qrest, step_of(run));
  if (r.status != BasinStatus::ok) element_error(run, step_failed_text, name);
  run.stored(r.stored_change, r.held_at_start);
  if (r.base_warning) warn_base(run);

  reg_put(run, r.qrest, op.integer(3));
  reg_put(run, r.qover, op.integer(4));
  const HydrographSummary up = hyd_summary(run, qin, label("bilan au point amont"));
  const HydrographSummary rs = hyd_summary(run, r.qrest, label("bilan restitution bas."));
  const HydrographSummary ov = hyd_summary(run, r.qover, label("bilan sur la surverse"));
  value_line(run, "     niveau d'eau max. atteint dans le bassin :", r.highest, 4);
  out.empty_lines(1);
  if (op.integer(3) == 0) run.volume_outlets += rs.runoff_volume;
  if (op.integer(4) == 0) run.volume_outlets += ov.runoff_volume;

  reg_put(run, r.qout, op.integer(2));
  const HydrographSummary dn = hyd_summary(run, r.qout, label("bilan au point aval"));
  if (op.integer(2) == 0) run.volume_outlets += dn.runoff_volume;
  if (run.option_c <= 1) {
    result_record(run, m,
                  DiversionBasinDiagnostic{up.first, up.peak, up.runoff_volume, dn.peak,
                                           dn.runoff_volume, r.volume_used,
                                           r.volume_used / t.volume(), ov.peak, ov.runoff_volume,
                                           rs.peak, rs.runoff_volume});
  } else {
    result_record(run, m,
                  DiversionBasinSizing{up.peak, up.runoff_volume, qref, qrest, t.volume(),
                                       r.volume_used});
  }
}

void rsp(RoutingRun& run, Operation& op) {
  using namespace structure_data;
  const std::string name = element_name(op);
  TableValues z{};
  TableValues s{};
  RspLaws laws;
  float z0 = 0.0f;
  // Text data: where the lines of the leak law and of the overflow law begin.
  std::uint64_t leak_at = 0;
  std::uint64_t overflow_at = 0;
  if (run.fdat_bin) {
    BinaryRecord rec(element_record_size);
    li2_read(run, li1_lookup(run, ModuleType::rsp, op.identifier), rec);
    z0 = rec.get_f32(0);
    z = values_at(rec, 4);
    s = values_at(rec, 44);
    laws.qf = values_at(rec, 84);
    laws.qd = values_at(rec, 124);
    for (const TableValues* v : {&z, &s, &laws.qf, &laws.qd}) require_finite(run, *v, name);
    require_finite(run, std::span(&z0, 1), name);
    refuse_bad_areas(run, z, s, name, true);
    for (TableValues* v : {&z, &s, &laws.qf, &laws.qd}) clear_negative(*v);
    // Both laws are read at the basin's own levels.
    laws.hf = z;
    laws.hd = z;
  } else {
    std::string id = op.identifier;
    dat_lookup(run, "RSP", id);
    std::tie(z, s) = table_lines(run, name, "cotes", "surfaces");
    auto& dat = run.on<TextReader>(run.dat_unit);
    leak_at = dat.position();
    std::tie(laws.hf, laws.qf) = table_lines(run, name, "cotes", "debits");
    overflow_at = dat.position();
    std::tie(laws.hd, laws.qd) = table_lines(run, name, "cotes", "debits");
    z0 = real_field(run, next_record(run, name, 10, 1), 1, 10, name);
    dat_block_end(run, run.on<engines::TextReader>(run.dat_unit), name);
    refuse_bad_areas(run, z, s, name, false);
  }
  const BasinTable t = basin_table(z, s);
  pad_table(laws.hf, laws.qf);
  pad_table(laws.hd, laws.qd);
  if (falls(laws.hf) || falls(laws.hd))
    element_error(run, "cotes decroissantes dans une loi de fuite ou de surverse", name);

  auto& out = run.listing();
  list_basin(run, op, t);
  law_lines(run, "  niveau (m)                :", laws.hf, "  debit de fuite(m3/s)      :", laws.qf);
  law_lines(run, "  niveau (m)                :", laws.hd, "  debit de surverse         :", laws.qd);
  value_line(run, "     niveau d eau initial(m)         :", z0);
  out.empty_lines(1);

  if (const auto failure = rsp_check(t, laws)) {
    const auto part = rsp_check_lines(*failure);
    std::vector<std::string> lines(part.begin(), part.end());
    std::string place = "fichier " + messages::name_of(run.li2_name);
    if (!run.fdat_bin) {
      auto& dat = run.on<TextReader>(run.dat_unit);
      dat.seek(failure->check == 1 || failure->check == 3 ? leak_at : overflow_at);
      std::string line;
      dat.next_line(line);
      place = engines::messages::table_lines_place(dat.name(), dat.line_number() + 1);
    }
    lines.push_back(messages::rsp_law_outside(name, place, failure->check));
    for (const auto& line : lines) run.console().write_line(line);
    for (const auto& line : lines) run.log(line);
    // The first check stops without a count of its own.
    if (failure->check > 1) ++run.error_count;
    run.stop_on_error();
  }
  const int m = index_entry(run, IndexKind::rsp, op.identifier,
                            {op.integer(1), 0, op.integer(2), op.integer(3), 0, 0});
  if (run.mode == 0) return reg_order(run, {op.integer(1)}, {op.integer(2), op.integer(3)});

  check_table(run, t, name);
  check_discharges(run, laws.qf, name);
  check_discharges(run, laws.qd, name);
  auto qin = hydrograph(run);
  reg_get(run, qin, op.integer(1));
  const auto restart = restart_state(run, ModuleType::rsp, op, name);
  const RspResult r = rsp_route(run, t, laws, z0, qin, step_of(run), restart);
  if (r.status == BasinStatus::sxtoy_failed) {
    run.log(sxtoy_message);
    run.stop_on_error();
  }
  if (r.status != BasinStatus::ok) element_error(run, step_failed_text, name);
  run.stored(r.stored_change, r.held_at_start);

  finish_series_basin(run, op, m, qin, r.qout, r.qover, r.volume_used, t.volume(),
                      laws.qf[table_points - 1],
                      {"     niveau d'eau max. atteint dans le bassin :", r.highest});
  save_state(run, ModuleType::rsp, op, r.held);
}

} // namespace ombreval::routing
