#include "runoff_driver.h"

#include "caquot.h"
#include "engine_files.h"
#include "fixed_field.h"
#include "whole_number.h"
#include "gross_rain.h"
#include "hydrology_fault.h"
#include "messages.h"
#include "rain_reader.h"
#include "runoff_faults.h"
#include "runoff_outputs.h"
#include "runoff_parts.h"
#include "transfer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace ombreval::runoff {

namespace hy = hydrology;
using engines::BinaryRecord;
using engines::DirectFile;
using engines::TextWriter;

namespace {

void read_state(RunoffRun& run, int index, hy::StateRecord& state) {
  BinaryRecord rec(RunoffRun::element_record_size);
  // A restart file cut short, or empty, holds no state for the catchment:
  // zeros taken for its states would run it from rest at verdict 0.
  if (!run.on<DirectFile>(run.rst_unit).read(index, rec.bytes())) {
    run.log(engines::Record()
                .text(" ** erreur: enregistrement")
                .integer(index, 6)
                .text(" absent du fichier de reprise ")
                .text(run.rst_name)
                .str());
    run.stop_on_error();
  }
  for (int k = 1; k <= hy::StateRecord::slot_count; ++k)
    state.slot(k) = rec.get_f32(static_cast<std::size_t>(k - 1) * 4);
  // The states are taken as the catchments' at TINI, each the record of its
  // index: taken up at another time than they were saved at, or from states
  // another run saved, the run says so, as the routing engine does.
  for (const std::string& warning : run.restart_check.warnings(rec)) run.log(warning);
}

void write_state(RunoffRun& run, int index, const hy::StateRecord& state) {
  BinaryRecord rec(RunoffRun::element_record_size);
  for (int k = 1; k <= hy::StateRecord::slot_count; ++k)
    rec.put_f32(static_cast<std::size_t>(k - 1) * 4, state.slot(k));
  engines::mark_state_origin(rec, run.saved_origin);
  run.on<DirectFile>(run.ini_unit).write(index, rec.bytes());
}

// Where an element's data were read, and its first `n` values as written
// (a value that is no number shown as such).
std::string record_values(RunoffRun& run, int index, int n) {
  const auto v = element_values(run, index, n);
  std::string line = "    " + engines::messages::data_record_place(run.li2_name, index) +
                     " (" + std::string(engines::trim_right(run.element(index).name)) +
                     "), valeurs 1 a " + std::to_string(n) + " :";
  for (int k = 1; k <= n; ++k)
    line += engines::messages::value_text(static_cast<double>(v[static_cast<std::size_t>(k)]));
  return line;
}

[[noreturn]] void tree_error(RunoffRun& run, int catchment, const std::string& why = {}) {
  stop_with_lines(run, messages::tree_fault(run.element(catchment).name, why));
}

} // namespace

std::vector<float> element_values(RunoffRun& run, int index, int n) {
  BinaryRecord rec(RunoffRun::element_record_size);
  auto& file = run.on<DirectFile>(run.li2_unit);
  // A record beyond the end of the file reads as zeros, which the data
  // checks then refuse.
  if (!file.read(index, rec.bytes())) rec.fill(std::byte{0});
  if (const int k = rec.first_non_finite(0, static_cast<std::size_t>(n)))
    messages::stop(run, engines::messages::record_value_not_finite(
                            run.li2_name, index, run.element(index).name, k,
                            static_cast<double>(rec.get_f32(static_cast<std::size_t>(k - 1) * 4))));
  std::vector<float> v(static_cast<std::size_t>(n) + 1, 0.0f);
  for (int k = 1; k <= n; ++k)
    v[static_cast<std::size_t>(k)] = rec.get_f32(static_cast<std::size_t>(k - 1) * 4);
  return v;
}

namespace {

// The transfer of a catchment's net rain. Its faults (a Socose unit
// hydrograph longer than its ordinates) know no names: the catchment comes
// first, its transfer data last.
hy::TransferResult transfer_of(RunoffRun& run, const hy::TransferInput& in, std::vector<float>& pn,
                               const hy::StateIo& io) {
  try {
    return hy::catchment_transfer(in, pn, io);
  } catch (const hy::HydrologyFault& f) {
    stop_with(run, hy::HydrologyFault(
                       messages::catchment_fault(in.name, f.lines(),
                                                 messages::transfer_data(in.code, static_cast<double>(in.k),
                                                                         static_cast<double>(in.dt) / 60.0)),
                       f.report(), f.counted()));
  }
}

} // namespace

int trace_flow_path(RunoffRun& run, int catchment, hy::FlowPathSums& sums, std::string* reaches,
                    std::vector<int>* elements) {
  int node = run.element(catchment).upstream;
  // A tree reaches an outlet in fewer steps than there are nodes; more steps
  // mean the path runs round a loop.
  for (int steps = 0; steps <= RunoffRun::max_nodes; ++steps) {
    if (node < 1 || node > RunoffRun::max_nodes) tree_error(run, catchment);
    const int link = run.node(node).leaving;
    if (link == 0) tree_error(run, catchment);
    const Element& reach = run.element(link);
    if (reach.element_class != class_link || reach.kind != type_quav) tree_error(run, catchment);
    // Every value is finite: element_values refuses any other.
    const auto v = element_values(run, link, 3);
    // A negative reach value, length or slope has no root: the equivalent
    // values would not be numbers.
    if (v[1] < 0.0f || v[2] < 0.0f || v[3] < 0.0f)
      stop_with_lines(run, messages::reach_values_negative(run.element(catchment).name, reach.name,
                                                           record_values(run, link, 3)));
    sums.add_reach(v[1], v[2], v[3]);
    if (reaches) {
      if (!reaches->empty()) *reaches += ' ';
      *reaches += engines::trim_right(reach.name);
    }
    if (elements) elements->push_back(link);
    node = reach.downstream;
    if (node < 1 || node > RunoffRun::max_nodes) tree_error(run, catchment);
    const int on_node = run.node(node).one_node;
    if (on_node != 0 && run.element(on_node).kind == type_hybv) return node;
  }
  tree_error(run, catchment,
             " le chemin hydraulique revient sur un noeud deja parcouru (boucle)");
}

std::vector<OutletGroup> build_outlet_groups(RunoffRun& run) {
  struct PathRecord {
    int outlet_node;
    int element;
    hy::FlowPath path;
    std::string reaches;
    std::vector<int> reach_elements;
  };
  std::vector<PathRecord> paths;
  for (int i = 1; i <= run.element_count; ++i) {
    const Element& e = run.element(i);
    if (e.element_class != class_one_node || e.kind != type_bv) continue;
    hy::FlowPathSums sums;
    std::string reaches;
    std::vector<int> reach_elements;
    const int outlet = trace_flow_path(run, i, sums, &reaches, &reach_elements);
    paths.push_back({outlet, i, hy::equivalent_path(sums), std::move(reaches),
                     std::move(reach_elements)});
  }
  std::vector<OutletGroup> groups;
  for (int i = 1; i <= run.element_count; ++i) {
    const Element& e = run.element(i);
    if (e.element_class != class_one_node || e.kind != type_hybv) continue;
    OutletGroup g;
    g.name = e.name;
    g.element = i;
    const auto ov = element_values(run, i, 2);
    g.qsec = ov[1];
    g.sr = ov[2];
    for (const auto& p : paths) {
      if (p.outlet_node != e.upstream) continue;
      if (static_cast<int>(g.catchments.size()) == max_group_catchments)
        stop_with_lines(run, messages::too_many_catchments_on_outlet(e.name));
      const Element& c = run.element(p.element);
      const auto v = element_values(run, p.element, 10);
      GroupCatchment gc;
      gc.name = c.name;
      gc.element = p.element;
      if (c.upstream >= 1 && c.upstream <= RunoffRun::max_nodes) {
        gc.x = run.node(c.upstream).x;
        gc.y = run.node(c.upstream).y;
      }
      gc.area = v[1];
      gc.length = v[2];
      gc.slope = v[3];
      gc.ci = v[4];
      // Model codes are reals in the record: one that is not a small whole
      // number reads as an unknown code, which the checks refuse.
      const auto code = [](float x) {
        return engines::whole_part_held(static_cast<double>(x), -1, 999).value_or(-1);
      };
      gc.production = {code(v[5]), v[6], v[7], v[8]};
      gc.transfer = code(v[9]);
      gc.k = v[10];
      gc.path = p.path;
      gc.reaches = p.reaches;
      gc.reach_elements = p.reach_elements;
      g.catchments.push_back(gc);
    }
    groups.push_back(std::move(g));
  }
  return groups;
}

namespace {

constexpr float max_flow_path_length = 1.0e6f;  // m
// Hectares: the land of the earth, 1.5E+10 ha, is beyond any catchment; an
// area beyond this bound makes the volumes overflow the reals, blamed then
// on the width of a result's column.
constexpr float max_area = 1.0e10f;
// m/m: a fall of 1 mm over 1 km. Below it the lag time of the transfer runs
// to thousands of years, likewise blamed on a result column.
constexpr float min_slope = 1.0e-6f;

// Every catchment is checked before any is computed: a model that cannot run
// is a data error naming the catchment, not a hydrograph of zeros.
void check_catchments(RunoffRun& run, const std::vector<OutletGroup>& groups, bool caquot,
                      float dt_s, double duration_minutes) {
  bool faulty = false;
  const auto report = [&](const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    faulty = true;
    for (const auto& l : lines) run.log(l);
  };
  // The refusals of a catchment's values name the record they were read from.
  const auto report_at = [&](const GroupCatchment& c, std::vector<std::string> lines) {
    if (lines.empty()) return;
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    lines.push_back(record_values(run, c.element, 10));
    lines.emplace_back("");
    report(lines);
  };
  const bool keeps_state = run.restart_flag > 0 || run.save_flag > 0;
  for (const auto& g : groups)
    for (const auto& c : g.catchments) {
      // Every formula multiplies by the area; the coefficients are shares of
      // the rain. Outside these bounds a catchment creates or destroys water.
      // Every value is finite: element_values refuses any other.
      if (!(c.area > 0.0f))
        report_at(c, messages::catchment_data_fault(c.name, "surface nulle ou negative"));
      else if (c.area > max_area)
        report_at(c, messages::catchment_area_beyond(c.name, static_cast<double>(c.area),
                                                     static_cast<double>(max_area)));
      else if (c.slope > 0.0f && c.slope < min_slope)
        report_at(c, messages::catchment_slope_below(c.name, static_cast<double>(c.slope),
                                                     static_cast<double>(min_slope)));
      else if (!(c.ci >= 0.0f && c.ci <= 1.0f))
        report_at(c, messages::catchment_data_fault(c.name, "coefficient d'impermeabilisation hors de 0 a 1"));
      else if (!caquot && (c.production.code == hy::constant_coefficient ||
                           c.production.code == hy::horner) &&
               !(c.production.p1 >= 0.0f && c.production.p1 <= 1.0f))
        report_at(c, messages::catchment_data_fault(c.name, "coefficient de ruissellement (p1) hors de 0 a 1"));
      if (caquot) {
        report_at(c, hy::caquot_faults(c.name, c.area, c.length, c.slope, c.ci));
      } else {
        report_at(c, hy::production_faults(c.name, c.production));
        report_at(c, hy::transfer_faults(c.name, c.transfer, c.area, c.length, c.slope, c.k, dt_s));
      }
      // Sub-reaches of 300 m are routed one after the other at every step.
      if (!(c.path.lp <= max_flow_path_length))
        report_at(c, messages::catchment_data_fault(c.name, "le chemin hydraulique depasse 1000 km"));
      // A path whose water takes longer than the whole run through one of
      // its sub-reaches of about 300 m: a slope or value of its reaches
      // almost 0, whose water never reaches the outlet, and which the step
      // would cut into sub-reaches by the million.
      hy::FlowPath path = c.path;
      const auto scheme = hy::reach_scheme(path, dt_s);
      const bool beyond_the_run = !(scheme.crossing / 60.0 <= duration_minutes);
      if (beyond_the_run)
        report(messages::flow_path_beyond_the_run(c.name, c.reaches, scheme.crossing / 60.0,
                                                  duration_minutes,
                                                  static_cast<double>(scheme.v),
                                                  static_cast<double>(path.lp) /
                                                      hy::sub_reach_count(path.lp)));
      if (keeps_state) {
        auto lines = hy::state_slot_faults(c.name, caquot ? 0 : c.transfer, c.k, dt_s, c.path.lp);
        const bool too_long = hy::sub_reach_count(c.path.lp) > hy::max_sub_reaches;
        // A step too short for the 300 m sub-reaches cuts the path into
        // more, each of which keeps its outflow in a slot of the state.
        const bool cut_beyond_slots =
            !too_long && !beyond_the_run && scheme.r > hy::max_sub_reaches;
        if (cut_beyond_slots)
          lines = messages::flow_path_state_at_step(
              c.name, scheme.r, static_cast<double>(dt_s) / 60.0,
              hy::step_for_sub_reaches(c.path, hy::max_sub_reaches).value_or(0.0));
        if (!lines.empty() && (too_long || cut_beyond_slots)) {
          // Too many sub-reaches: the length is the routing reaches', whose
          // records are quoted.
          while (!lines.empty() && lines.back().empty()) lines.pop_back();
          for (const int link : c.reach_elements) lines.push_back(record_values(run, link, 3));
          lines.emplace_back("");
          report(lines);
        } else {
          report_at(c, std::move(lines));
        }
      }
    }
  if (faulty) run.stop_on_error();
}

// In the log: the continuity error, and above 0.5 % of the net rain the
// catchments whose own balance misses by more than 0.1 % of it. Above 1 %
// the run still succeeds, and one warning line after the count of the error
// file says so. A restarted run counts the water it started with: what the
// transfers and the flow paths held at the restart is in their change of
// storage.
template <class Gaps>
void log_continuity(RunoffRun& run, double in, double out, double stored, const Gaps& gaps) {
  const double error = in - out - stored;
  const double percent = in > 0.0 ? 100.0 * error / in : 0.0;
  run.log(engines::Record()
              .text(" erreur de continuite des volumes :")
              .exponent(error, 12, 4)
              .text(" m3 soit")
              .text(engines::messages::percent_text(percent))
              .text(" % de la pluie nette")
              .str());
  if (std::fabs(percent) > messages::continuity_warning_percent) {
    const std::string warning = messages::continuity_warning(error, percent);
    run.log(warning);
    run.warn_in_verdict(warning);
  }
  if (!(std::fabs(percent) > 0.5)) return;
  run.log(messages::continuity_above_half_percent());
  for (const auto& g : gaps)
    if (std::fabs(g.gap) > 0.001 * in) run.log(messages::catchment_balance_open(g.name, g.gap));
}

// A result written into a field too narrow for it would read as a row of
// '*': the run stops instead, naming the element, the column and the value.
// Every field of the three outputs has 10 columns.
void check_field(RunoffRun& run, std::string_view what, const std::string& name,
                 std::string_view column, double v, int decimals, std::string_view extension,
                 std::string_view data = {}) {
  if (!engines::fits_fixed(v, 10, decimals))
    messages::stop(run, messages::result_too_wide(what, name, column, v, run.file_name(extension), data));
}

// The same for a series, from its largest and its smallest value as written.
template <class Written>
void check_series(RunoffRun& run, std::string_view what, const std::string& name,
                  std::string_view column, std::span<const float> v, Written written,
                  std::string_view extension) {
  if (v.empty()) return;
  const auto [low, high] = std::minmax_element(v.begin(), v.end());
  check_field(run, what, name, column, written(*high), 3, extension);
  check_field(run, what, name, column, written(*low), 3, extension);
}

void write_hyeto(RunoffRun& run, std::span<const float> t, std::span<const float> v,
                 const std::string& name, bool gross) {
  if (!t.empty())
    check_field(run, "le bv", name, "temps (h)", static_cast<double>(t.back() / 3600.0f), 3, ".hye");
  check_series(run, "le bv", name, gross ? "intensite de pluie brute (mm/h)" : "intensite de pluie nette (mm/h)", v,
               [](float x) { return static_cast<double>(x * 3.6f * 1000000.0f); }, ".hye");
  auto& out = run.on<TextWriter>(run.hye_unit);
  out.line(hye_name_record(name, gross));
  for (std::size_t j = 0; j < t.size(); ++j)
    out.line_with(20, [&](std::string& b) { put_hye_values(b, t[j], v[j]); });
}

float depth(std::span<const float> v, float dt) {
  float h = 0.0f;
  for (float x : v) h += dt * x;
  return h;
}

} // namespace

void sbv(RunoffRun& run, std::vector<OutletGroup>& groups) {
  if (groups.empty()) return;
  const hy::RainStore empty_rain;
  const hy::RainStore& rain = run.rain_store ? *run.rain_store : empty_rain;
  const bool caquot = rain.type == hy::RainType::caquot;
  if (rain.type == hy::RainType::radar && run.dt != 5.0f)
    stop_with_lines(run, messages::radar_step());
  // A design storm waters the catchments within its disc only.
  const bool design_storm = (rain.type == hy::RainType::simple_triangle ||
                             rain.type == hy::RainType::double_triangle ||
                             rain.type == hy::RainType::hyetograph) &&
                            !rain.series.empty();
  // A design storm whose disc holds no catchment gives no rain at all: the
  // run goes on, and says so after its verdict.
  if (design_storm) {
    bool reached = false;
    for (const auto& g : groups)
      for (const auto& c : g.catchments) reached = reached || hy::in_storm_disc(rain, c.x, c.y);
    if (!reached) {
      const std::string warning = messages::storm_reaches_nothing(
          rain.name, rain.series.front().x, rain.series.front().y, rain.radius);
      run.log(warning);
      run.warn_in_verdict(warning);
    }
  }
  const double steps = (static_cast<double>(run.tfin) - static_cast<double>(run.tini)) /
                       static_cast<double>(run.dt);
  const int npt = engines::whole_part_held(steps + 1.0, 0, max_runoff_points + 1)
                      .value_or(max_runoff_points + 1);
  if (npt > max_runoff_points)
    stop_with_lines(run, messages::run_too_long());
  const float dt = run.dt * 60.0f;
  std::vector<float> t(static_cast<std::size_t>(std::max(npt, 0)));
  for (std::size_t j = 0; j < t.size(); ++j)
    t[j] = run.tini * 60.0f + static_cast<float>(j) * dt;
  check_catchments(run, groups, caquot, dt,
                   static_cast<double>(run.tfin) - static_cast<double>(run.tini));
  // A catchment outside the disc of a storm that waters others gets no rain
  // at all: the run says so, naming it.
  if (design_storm) {
    bool reached = false;
    for (const auto& g : groups)
      for (const auto& c : g.catchments) reached = reached || hy::in_storm_disc(rain, c.x, c.y);
    for (const auto& g : groups)
      for (const auto& c : g.catchments)
        if (reached && !hy::in_storm_disc(rain, c.x, c.y)) {
          const std::string warning =
              messages::catchment_out_of_storm(c.name, c.x, c.y, rain.name, rain.radius);
          run.log(warning);
          run.warn_in_verdict(warning);
        }
  }

  auto& bv = run.on<TextWriter>(run.bv_unit);
  auto& hys = run.on<TextWriter>(run.hys_unit);
  for (const auto& line : bv_heading(caquot)) bv.line(line);

  hy::NetRainInput production;
  production.dt = dt;
  production.start_date_known = run.date0_flag > 0;
  production.start_day = hy::start_day_of_year(run.start_date.month, run.start_date.day,
                                                run.start_date.hour, run.start_date.minute);
  // The continuity of the volumes, catchment by catchment: the net rain
  // (with the Caquot method, its equivalent hyetograph's) against what
  // reaches the outlet and what the transfer and the flow path still hold at
  // the end, each from its own law.
  struct CatchmentGap {
    std::string name;
    double gap;
  };
  std::vector<CatchmentGap> gaps;
  double volume_in = 0.0;
  double volume_out = 0.0;
  double volume_stored = 0.0;
  for (auto& g : groups) {
    // The messages of the outlets done reach the log's file: a run killed
    // in a later one leaves them there.
    run.log_written();
    std::vector<float> qout(t.size(), 0.0f);
    for (auto& c : g.catchments) {
      hy::StateRecord restart;
      hy::StateRecord saved;
      if (run.restart_flag > 0) {
        read_state(run, c.element, restart);
        // The unit hydrograph's history is the net rain of the saving run's
        // steps, each a step long. (A record of an earlier build does not
        // say its step.)
        const float saved_step = restart.slot(hy::StateRecord::saved_step_slot);
        if (!caquot && c.transfer == hy::socose && saved_step > 0.0f && saved_step != run.dt)
          stop_with_lines(run, messages::socose_restart_at_another_step(
                                   c.name, static_cast<double>(saved_step), static_cast<double>(run.dt)));
      }
      saved.slot(hy::StateRecord::saved_step_slot) = run.dt;
      const hy::StateIo io{run.restart_flag > 0 ? &restart : nullptr,
                           run.save_flag > 0 ? &saved : nullptr, run.save_step};
      std::vector<float> q;
      float hb = 0.0f;
      float hn = 0.0f;
      float third = 0.0f;
      float lag = 0.0f;
      double stored = 0.0;
      double net_rain = 0.0;
      try {
        if (caquot) {
          if (dt > 120.0f) {
            ++run.error_count;
            stop_with_lines(run, messages::caquot_step());
          }
          auto r = hy::debit_caquot(c.area, c.length, c.slope, c.ci, dt, t, rain.caquot_a,
                                    rain.caquot_b);
          net_rain = r.net_rain_volume;
          stored = r.stored_at_end;
          q = std::move(r.q);
          hb = r.hb;
          hn = r.hn;
          third = r.qcaquot;
          lag = r.lag;
        } else {
          auto pb = hy::sprod_pb(rain, c.x, c.y, t, c.name);
          write_hyeto(run, t, pb, c.name, true);
          hb = depth(pb, dt);
          auto intense = hy::intense_rain_depth(pb, dt);
          // The Desbordes lag comes from the storm's most intense part, which
          // a run restarted after it no longer sees: the saving run keeps it
          // with the states and the restarted run takes it back, unless its
          // own rain holds a more intense part (a new storm after the save).
          if (run.restart_flag > 0 && restart.slot(4) > intense.hp)
            intense = {restart.slot(3), restart.slot(4)};
          saved.slot(3) = intense.tp;
          saved.slot(4) = intense.hp;
          production.ci = c.ci;
          production.model = c.production;
          // Each catchment's production runs once in the run: said once.
          if (hy::base_flow_outruns_step(c.production, dt))
            run.log(messages::scs_base_flow_outruns_step(
                c.name, static_cast<double>(c.production.p2), static_cast<double>(dt) / 60.0));
          auto pn = hy::net_rain(production, pb, io);
          write_hyeto(run, t, pn, c.name, false);
          hn = depth(pn, dt);
          hy::TransferInput in;
          in.name = c.name;
          in.area = c.area;
          in.length = c.length;
          in.slope = c.slope;
          // The Desbordes lag's runoff coefficient is the whole storm's: the
          // saving run keeps the gross and net depths before the save step,
          // and the restarted run adds its own to them.
          const auto earlier_points = static_cast<std::size_t>(std::max(run.save_step - 1, 0));
          const auto before = [&](std::span<const float> v) {
            return depth(v.first(std::min(v.size(), earlier_points)), dt);
          };
          const float hb_earlier = run.restart_flag > 0 ? restart.slot(5) : 0.0f;
          const float hn_earlier = run.restart_flag > 0 ? restart.slot(6) : 0.0f;
          saved.slot(5) = hb_earlier + before(pb);
          saved.slot(6) = hn_earlier + before(pn);
          const float hb_storm = hb_earlier + hb;
          in.rc = hb_storm > 0.0f ? (hn_earlier + hn) / hb_storm : c.ci;
          in.code = c.transfer;
          in.k = c.k;
          in.dt = dt;
          in.rain = intense;
          // A radar image is the rain of the 5 minutes that begin at its date,
          // as the depths stated add them, and a gauge's point the depth its
          // record holds over the step that begins there: the transfer takes
          // them so.
          in.held_over_steps = rain.type == hy::RainType::radar || rain.type == hy::RainType::gauges;
          auto r = transfer_of(run, in, pn, io);
          q = std::move(r.q);
          lag = r.lag;
          stored = r.stored_change;
          net_rain = r.net_rain_volume;
        }
      } catch (const hy::CaquotPeakOutOfReach& f) {
        stop_with(run, hy::HydrologyFault(
                           messages::catchment_fault(
                               c.name,
                               messages::caquot_peak_out_of_reach(
                                   static_cast<double>(f.qcaquot), static_cast<double>(f.reached),
                                   static_cast<double>(f.lag), static_cast<double>(f.step),
                                   static_cast<double>(f.remedy.at_most),
                                   std::vector<double>(f.remedy.steps.begin(), f.remedy.steps.end())),
                               messages::catchment_data(c.area, c.length, c.slope))));
      } catch (const hy::HydrologyFault& f) {
        if (!caquot) stop_with(run, f);
        // The Caquot computation knows no names: the catchment and its data
        // come first and last.
        stop_with(run, hy::HydrologyFault(
                           messages::catchment_fault(c.name, f.lines(),
                                                     messages::catchment_data(c.area, c.length, c.slope)),
                           f.report(), f.counted()));
      }
      const auto at_catchment = hy::hyd_stats(q, dt);
      stored += hy::propagate_reach_chain(c.path, dt, q, io);
      const auto at_outlet = hy::hyd_stats(q, dt);
      {
        const double in = net_rain;
        const double out = static_cast<double>(at_outlet.volume);
        volume_in += in;
        volume_out += out;
        volume_stored += stored;
        gaps.push_back({c.name, in - out - stored});
      }
      float hb_mm = hb * 1000.0f;
      const float hn_mm = hn * 1000.0f;
      if (hb_mm <= 0.000001f) hb_mm = 0.000001f;
      if (!caquot) third = hn_mm / hb_mm;
      BalanceRow row;
      row.name = c.name;
      row.hb_mm = hb_mm;
      row.hn_mm = hn_mm;
      row.third = third;
      row.qmax = at_catchment.maximum;
      row.lag = lag;
      row.volume = at_catchment.volume / 1000.0f;
      row.qmax_out = at_outlet.maximum;
      row.tmax_out = at_outlet.time_of_maximum / 60.0f;
      row.volume_out = at_outlet.volume / 1000.0f;
      const std::string data = messages::catchment_data(c.area, c.length, c.slope);
      const auto cell = [&](std::string_view column, float v, int decimals) {
        check_field(run, "le bv", c.name, column, static_cast<double>(v), decimals, ".bv", data);
      };
      cell("hbrut (mm)", row.hb_mm, 1);
      cell("hnet (mm)", row.hn_mm, 1);
      cell(caquot ? "qcaquot (m3/s)" : "cr", row.third, 2);
      cell("qmax apport (m3/s)", row.qmax, 3);
      cell("lag time (mn)", row.lag, 1);
      cell("vruis apport (milliers de m3)", row.volume, 2);
      cell("qmax aval (m3/s)", row.qmax_out, 3);
      cell("tmax aval (mn)", row.tmax_out, 1);
      cell("vruis aval (milliers de m3)", row.volume_out, 2);
      bv.line(bv_catchment_row(row));
      for (std::size_t j = 0; j < qout.size(); ++j) qout[j] += q[j];
      if (run.save_flag > 0) write_state(run, c.element, saved);
    }
    const auto total = hy::hyd_stats(qout, dt);
    const auto outlet_cell = [&](std::string_view column, float v, int decimals,
                                 std::string_view extension) {
      check_field(run, "l'exutoire", g.name, column, static_cast<double>(v), decimals, extension);
    };
    outlet_cell("qmax aval (m3/s)", total.maximum, 3, ".bv");
    outlet_cell("tmax aval (mn)", total.time_of_maximum / 60.0f, 1, ".bv");
    outlet_cell("vruis aval (milliers de m3)", total.volume / 1000.0f, 2, ".bv");
    outlet_cell("debit de base (m3/s)", g.qsec, 3, ".hys");
    if (!t.empty()) outlet_cell("temps (mn)", t.back() / 60.0f, 3, ".hys");
    check_series(run, "l'exutoire", g.name, "debit (m3/s)", qout,
                 [](float x) { return static_cast<double>(x); }, ".hys");
    for (const auto& line :
         bv_outlet_rows(g.name, total.maximum, total.time_of_maximum / 60.0f, total.volume / 1000.0f))
      bv.line(line);
    hys.line(hys_name_record(g.name));
    for (std::size_t j = 0; j < qout.size(); ++j) {
      if (j == 0) hys.line(hys_first_record(t[j] / 60.0f, qout[j], g.qsec));
      else hys.line_with(20, [&](std::string& b) { put_hys_values(b, t[j] / 60.0f, qout[j]); });
    }
  }
  log_continuity(run, volume_in, volume_out, volume_stored, gaps);
}

void runoff_driver(RunoffRun& run) {
  auto groups = build_outlet_groups(run);
  sbv(run, groups);
}

} // namespace ombreval::runoff
