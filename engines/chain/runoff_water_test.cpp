// The water of every run the runoff engine accepts. Each row is a runoff run
// of a sample prepared by hand in "ruxenta.ctl" (scenario RUX, from 0 to
// `duration` min at `step`), its element data or its rain changed by
// `change`. Every accepted run keeps its continuity line within 0.1 % of its
// net rain; with a gauge's record, the gross rain of each catchment holds the
// depth recorded at the end of every step within 0.1 %; with `runs_dry` (the
// water has left by the end), the outlets' hydrographs ".hys" carry the net
// rain of the hyetographs ".hye" (or of the balance ".bv" under a Caquot
// rain) times the catchments' areas within 0.1 %, each outlet and all of them
// together. With a save time, the run saves its states there and a second
// run, restarted from them at `restart_step`, computes the rest: its outlets
// carry, from the restart on, what the whole run carries from then on within
// 0.1 % (the whole run at the save's step or at the restart's, which differ
// by their steps alone). A row names the refusal one of its runs gives (the
// runs after it are not made), and may then run at the steps that refusal
// names.

#include "fixed_field.h"
#include "run_folder_reading.h"
#include "run_program.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace ombreval::chain::runoff_water {
namespace {

namespace fs = std::filesystem;
using engines::testing_support::crlf;
using engines::testing_support::Folder;
using engines::testing_support::run_program;
using engines::testing_support::SubFolder;
using engines::testing_support::TestFolder;

// What a row changes in the sample it copies (the model name given).
using Change = std::function<void(const Folder&, const std::string&)>;

// Changes made together.
Change element_values(std::vector<Change> changes) {
  return [=](const Folder& dir, const std::string& model) {
    for (const auto& change : changes) change(dir, model);
  };
}

// The catchments' area, length, slope and imperviousness.
Change catchments(const std::vector<std::string>& names, std::array<float, 4> values) {
  std::vector<Change> changes;
  for (const auto& name : names)
    for (std::size_t k = 0; k < values.size(); ++k)
      changes.push_back(element_value(name, static_cast<int>(k) + 1, values[k]));
  return element_values(changes);
}

// A gauge's record: times (min) and the depth cumulated since its start (mm).
struct Record {
  std::vector<double> t;
  std::vector<double> h;
  double at(double minutes) const {
    if (minutes <= t.front()) return h.front();
    for (std::size_t k = 1; k < t.size(); ++k)
      if (minutes <= t[k]) return h[k - 1] + (h[k] - h[k - 1]) * (minutes - t[k - 1]) / (t[k] - t[k - 1]);
    return h.back();
  }
};

// 1 mm in each odd minute of an hour: 30 mm.
Record odd_minutes() {
  Record r;
  for (int k = 0; k <= 60; ++k) {
    r.t.push_back(k);
    r.h.push_back((k + 1) / 2);
  }
  return r;
}

// 23.45 mm, one minute apart, unevenly.
Record uneven_minutes() {
  Record r;
  const double fallen[] = {0.4, 1.7, 0.1, 3.7, 0.1, 3.3, 1.7, 0.05, 5.95, 3.0, 2.4, 0.8, 0.25};
  r.t.push_back(0);
  r.h.push_back(0);
  for (const double d : fallen) {
    r.t.push_back(r.t.back() + 1.0);
    r.h.push_back(r.h.back() + d);
  }
  return r;
}

// Both gauges of the gauge-event sample recording `r`.
Change both_gauges(Record r) {
  return [=](const Folder& dir, const std::string& model) {
    std::vector<std::string> lines{"PR     'Orage_0607'", "    2    0"};
    for (const auto& [name, place] : {std::pair{"'P_MAIRIE'", "     1150.     2450."},
                                      std::pair{"'P_STEP'", "     1600.     2050."}}) {
      lines.insert(lines.end(), {name, place, engines::format_integer(static_cast<int>(r.t.size()), 5)});
      for (std::size_t k = 0; k < r.t.size(); ++k)
        lines.push_back(engines::format_fixed(r.t[k], 10, 2) + engines::format_fixed(r.h[k], 10, 2));
    }
    dir.write(model + ".PLU", crlf(lines));
  };
}

struct RunoffWaterCase {
  std::string name;
  std::string sample;
  Change change;
  std::string step;          // min, as typed
  std::string duration;      // min, as typed
  std::string save_time;     // empty: no save, no restart
  std::string restart_step;  // the restarted run's step
  std::string refusal;       // empty: every run accepted
  bool runs_dry = false;
  Record record{};           // a gauge's record that every catchment takes; empty: none
  // Caquot: the same run this long (min, as typed) gives the same lags and,
  // over this run's points, the same hydrographs.
  std::string longer{};
  // Caquot: the refusal names a step; the run at every step up to it that
  // gives at most 2000 points reaches each Caquot peak within 1 % (or at each
  // step it names one by one).
  bool remedy = false;
};

void PrintTo(const RunoffWaterCase& c, std::ostream* os) { *os << c.name; }

// "ruxenta.ctl": a run of the sample in `dir` under the scenario RUX.
void write_runoff_ctl(const Folder& dir, const std::string& model, const std::string& duration,
                      const std::string& step, const std::string& tini,
                      const std::vector<std::string>& extra) {
  std::vector<std::string> ctl{"*SCENARIO", "RUX", "*TFIN", duration, "*TINI", tini, "*DT", step,
                               "*FDAT_BIN", model + ".NOD", model + ".LI1", model + ".LI2",
                               "*FPLU", model + ".PLU"};
  ctl.insert(ctl.end(), extra.begin(), extra.end());
  dir.write("ruxenta.ctl", crlf(ctl));
}

// A row of the catchment balance ".bv".
struct BalanceRow {
  std::string name;
  std::vector<double> cells;  // hbrut hnet cr|qcaquot qmax lag vruis qmax_aval tmax vruis_aval
};

// The outlets of ".bv", each with its catchments' rows (which come before
// it), the outlet's own row last.
std::vector<std::vector<BalanceRow>> outlet_groups(const std::string& bv) {
  std::vector<std::vector<BalanceRow>> groups(1);
  for (const auto& l : lines_of(bv)) {
    if (l.size() < 20 || l.rfind("  ", 0) != 0 || l[2] == ' ') continue;
    BalanceRow row;
    row.name = l.substr(2, 16);
    row.name.erase(row.name.find_last_not_of(' ') + 1);
    std::istringstream in(l.substr(18));
    for (double v; in >> v;) row.cells.push_back(v);
    if (row.cells.empty()) continue;
    groups.back().push_back(row);
    if (row.cells.size() == 3) groups.emplace_back();
  }
  groups.pop_back();
  return groups;
}

// The series of a file of named series: a name between apostrophes, then
// records of 10-column numbers (time, value).
std::map<std::string, std::vector<std::pair<double, double>>> named_series(const std::string& text) {
  std::map<std::string, std::vector<std::pair<double, double>>> out;
  std::string name;
  for (const auto& l : lines_of(text)) {
    if (!l.empty() && l[0] == '\'') {
      name = l.substr(1, l.find('\'', 1) - 1);
      name.erase(name.find_last_not_of(' ') + 1);
      continue;
    }
    if (l.size() >= 20) out[name].push_back({std::stod(l.substr(0, 10)), std::stod(l.substr(10, 10))});
  }
  return out;
}

// The volume (m3) of a hydrograph of minutes and m3/s from time `from` on.
double volume_from(const std::vector<std::pair<double, double>>& pts, double from) {
  double v = 0.0;
  for (std::size_t j = 1; j < pts.size(); ++j)
    if (pts[j - 1].first >= from - 1e-6)
      v += 60.0 * (pts[j].first - pts[j - 1].first) * 0.5 * (pts[j].second + pts[j - 1].second);
  return v;
}

// The area (ha) of a catchment: the first value of its 812-byte record.
double area_of(const Folder& dir, const std::string& model, const std::string& name) {
  const std::string li2 = dir.read(model + ".LI2");
  float v = 0.0f;
  std::memcpy(&v, li2.data() + static_cast<std::size_t>(element_record(dir, model, name) - 1) * 812, 4);
  return static_cast<double>(v);
}

// An accepted run at `dt` min: with a record, each catchment's gross depth at
// the end of each step; with `volumes`, the volume of each outlet's
// hydrograph against the net rain of its catchments over their areas, and of
// all the outlets' hydrographs against the whole net rain.
void check_water(const RunoffWaterCase& c, const Folder& dir, double dt, bool volumes) {
  const std::string model = model_of(dir.path());
  const auto hys = named_series(dir.read("RUX.hys"));
  const auto hye = named_series(dir.read("RUX.hye"));
  const auto groups = outlet_groups(dir.read("RUX.bv"));
  double all_out = 0.0;            // m3
  double all_net = 0.0;            // m3
  double all_depth_rounding = 0.0;  // m3
  for (const auto& group : groups) {
    const BalanceRow& outlet = group.back();
    double net = 0.0;  // m3
    double depth_rounding = 0.0;
    for (std::size_t i = 0; i + 1 < group.size(); ++i) {
      const BalanceRow& bv = group[i];
      const double area = area_of(dir, model, bv.name);  // ha
      const auto net_rain = hye.find(bv.name + "_net");
      if (net_rain == hye.end()) {
        // A Caquot rain writes no hyetograph: its net depth, 1 decimal of a mm.
        net += bv.cells.at(1) * area * 10.0;
        depth_rounding += 0.05 * area * 10.0;
      } else {
        // A point of a rain is held over the step that begins there.
        for (const auto& [hours, mm_h] : net_rain->second) net += mm_h * dt / 60.0 * area * 10.0;
      }
      if (c.record.t.empty()) continue;
      const auto gross = hye.find(bv.name + "_brut");
      ASSERT_NE(gross, hye.end()) << bv.name;
      double depth = 0.0;  // mm
      for (std::size_t j = 0; j < gross->second.size(); ++j) {
        depth += gross->second[j].second * dt / 60.0;
        // The run starts at 0; the step of point j ends a step later.
        const double end = static_cast<double>(j + 1) * dt;
        const double held = c.record.at(end);
        ASSERT_NEAR(depth, held, 1.0e-3 * std::max(held, 1.0)) << bv.name << " at " << end << " min";
      }
    }
    if (!volumes) continue;
    // The discharges are written to 3 decimals: n roundings of up to half a
    // unit each, independent, stay within a few times root n half-units.
    const auto& q = hys.at(outlet.name);
    const double discharge_rounding = 3.0 * 0.0005 * 60.0 * dt * std::sqrt(static_cast<double>(q.size()));
    const double out = volume_from(q, 0.0);
    EXPECT_NEAR(out, net, 1.0e-3 * net + depth_rounding + discharge_rounding) << outlet.name;
    all_out += out;
    all_net += net;
    all_depth_rounding += depth_rounding;
  }
  if (!volumes) return;
  EXPECT_EQ(groups.size(), hys.size()) << "an outlet's hydrograph without its balance";
  EXPECT_NEAR(all_out, all_net, 1.0e-3 * all_net + all_depth_rounding) << "all the outlets";
}

class ChainRunoffWater : public ::testing::TestWithParam<RunoffWaterCase> {};

TEST_P(ChainRunoffWater, EveryAcceptedRunKeepsItsWater) {
  const RunoffWaterCase& c = GetParam();
  TestFolder top;
  bool refused = false;
  // A folder of the sample with the row's changes, run from its control file
  // (`states`: a restart file to copy in first), its water checked. False
  // when the run is refused.
  const auto run = [&](const std::string& name, const std::string& step, const std::string& duration,
                       const std::string& tini, const std::vector<std::string>& extra, bool volumes,
                       const fs::path& states = {}) {
    const SubFolder dir(top, name);
    fs::copy(fs::path(EXAMPLES_DIR) / c.sample, dir.path(), fs::copy_options::recursive);
    const std::string model = model_of(dir.path());
    if (c.change) c.change(dir, model);
    if (!states.empty()) fs::copy_file(states, dir / "states.ini");
    write_runoff_ctl(dir, model, duration, step, tini, extra);
    const auto r = run_program(RUXENTA_EXE, {}, dir.path().string());
    EXPECT_TRUE(r.finished) << name << ": ruxenta did not end";
    const auto err = lines_of(dir.read("ruxenta.err"));
    const bool accepted = !err.empty() && err[0] == "    0";
    EXPECT_EQ(r.exit_status, accepted ? 0 : 1) << name;
    const std::string log = dir.read("ruxenta.log");
    if (!accepted) {
      refused = true;
      EXPECT_FALSE(c.refusal.empty()) << name << ": " << log;
      EXPECT_NE(log.find(c.refusal), std::string::npos) << name << ": " << log;
      return false;
    }
    EXPECT_LT(std::fabs(continuity_percent(log)), 0.1) << name << ": " << log;
    check_water(c, dir, std::stod(step), volumes);
    return true;
  };
  const auto outlets = [&](const std::string& name) { return named_series(SubFolder(top, name).read("RUX.hys")); };

  const bool first = run("run", c.step, c.duration, "0.",
                         c.save_time.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{"*SAVE", "1", c.save_time},
                         c.runs_dry);

  if (first && !c.save_time.empty() &&
      run("restarted", c.restart_step, c.duration, c.save_time, {"*RSTART", "1", "states.ini"}, false,
          top / "run" / "RUX.ini") &&
      (c.restart_step == c.step || run("whole", c.restart_step, c.duration, "0.", {}, false))) {
    const double from = std::stod(c.save_time);
    const auto restarted = outlets("restarted");
    const auto at_save_step = outlets("run");
    const auto at_restart_step = outlets(c.restart_step == c.step ? "run" : "whole");
    ASSERT_EQ(restarted.size(), at_save_step.size());
    ASSERT_EQ(restarted.size(), at_restart_step.size());
    for (const auto& [name, points] : restarted) {
      const double carried = volume_from(points, from);
      const double whole_s = volume_from(at_save_step.at(name), from);
      const double whole_n = volume_from(at_restart_step.at(name), from);
      EXPECT_LT(std::min(std::fabs(carried - whole_s), std::fabs(carried - whole_n)),
                1.0e-3 * std::max(whole_s, whole_n))
          << name << ": " << carried << " m3 after " << from << " min, the whole run " << whole_s
          << " m3 at the save's step, " << whole_n << " m3 at the restart's";
    }
  }

  if (first && !c.longer.empty()) {
    ASSERT_TRUE(run("longer", c.step, c.longer, "0.", {}, true)) << "the run of " << c.longer << " min";
    const auto short_groups = outlet_groups(SubFolder(top, "run").read("RUX.bv"));
    const auto long_groups = outlet_groups(SubFolder(top, "longer").read("RUX.bv"));
    ASSERT_EQ(short_groups.size(), long_groups.size());
    for (std::size_t g = 0; g < short_groups.size(); ++g)
      for (std::size_t i = 0; i + 1 < short_groups[g].size(); ++i)
        EXPECT_EQ(short_groups[g][i].cells.at(4), long_groups[g][i].cells.at(4))
            << short_groups[g][i].name << ": the lag of the run of " << c.duration << " min";
    const auto all = outlets("longer");
    for (const auto& [name, q] : outlets("run"))
      for (std::size_t j = 0; j < q.size(); ++j)
        EXPECT_EQ(q[j].second, all.at(name).at(j).second) << name << " " << j;
  }

  if (c.remedy) {
    // The steps the refusal names: every one up to a step, within 2000
    // points, or each of a list.
    const std::string log = SubFolder(top, "run").read("ruxenta.log");
    std::vector<int> hundredths;
    const std::string lead = " ramener le pas de temps de simulation a";
    const std::string list = " seuls ces pas de temps de simulation l'atteignent (mn) :\r\n";
    const double duration = std::stod(c.duration);
    if (const auto at = log.find(lead); at != std::string::npos) {
      for (int k = static_cast<int>(std::lround(std::stod(log.substr(at + lead.size(), 10)) * 100.0));
           k >= 1 && std::floor(duration * 100.0 / k) + 1.0 <= 2000.0; --k)
        hundredths.push_back(k);
    } else if (const auto first_step = log.find(list); first_step != std::string::npos) {
      const auto from = first_step + list.size();
      std::istringstream in(log.substr(from, log.find("\r\n", from) - from));
      for (double step; in >> step;) hundredths.push_back(static_cast<int>(std::lround(step * 100.0)));
    }
    ASSERT_FALSE(hundredths.empty()) << log;
    for (const int k : hundredths) {
      const std::string step = engines::format_fixed(k / 100.0, 4, 2);
      ASSERT_TRUE(run("at " + step, step, c.duration, "0.", {}, c.runs_dry)) << step << " min";
      for (const auto& group : outlet_groups(SubFolder(top, "at " + step).read("RUX.bv")))
        for (std::size_t i = 0; i + 1 < group.size(); ++i) {
          const double qcaquot = group[i].cells.at(2);  // 2 decimals
          const double qmax = group[i].cells.at(3);
          EXPECT_LE(std::fabs(qmax - qcaquot), 0.01 * qmax + 0.0055) << group[i].name << " at " << step << " min";
        }
    }
  }
  EXPECT_EQ(refused, !c.refusal.empty()) << "the row names a refusal no run gave";
}

std::vector<RunoffWaterCase> runoff_water_cases() {
  std::vector<RunoffWaterCase> cases;
  const std::vector<std::pair<std::string, double>> steps{
      {"0.25", 0.25}, {"0.5", 0.5}, {"1.", 1.0}, {"2.", 2.0}};
  // montana-storm with R_NORD at S 1, 1200 m, slope 0.005, cut into 26, 13,
  // 7 and 4 sub-reaches at 0.25, 0.5, 1 and 2 min, and BV_SUD on a given lag
  // of 25 min (its Socose time asks a step above 0.83 min).
  const auto cut_path = element_values({element_value("R_NORD", 1, 1.0f),
                                        element_value("R_NORD", 2, 1200.0f),
                                        element_value("R_NORD", 3, 0.005f),
                                        element_value("BV_SUD", 9, 4.0f),
                                        element_value("BV_SUD", 10, 25.0f)});
  for (const auto& [saved, saved_dt] : steps)
    for (const auto& [restarted, restarted_dt] : steps)
      if (saved != restarted)
        cases.push_back({"saved_at_" + step_name(saved_dt) + "_restarted_at_" + step_name(restarted_dt),
                         "montana-storm", cut_path, saved, "300.", "60.", restarted, ""});
  // The step a 5,000 m path's refusal names at 0.25 min: 59.94 min is point
  // 223 of its grid (59.94 / 0.27 is 221.99999 in reals); 59.95 none.
  cases.push_back({"saved_at_59_94_at_0_27", "montana-storm", cut_path, "0.27", "300.", "59.94",
                   "0.27", ""});
  cases.push_back({"saved_at_59_95_at_0_27_off_its_grid", "montana-storm", cut_path, "0.27", "300.",
                   "59.95", "0.27", "l instant du calcul le plus proche est 59.94 mn"});
  // BV_SUD on its Socose time of 25 min: its state holds the net rain of the
  // steps of the saving run.
  cases.push_back({"socose_saved_at_1_00_restarted_at_2_00", "montana-storm",
                   element_values({element_value("R_NORD", 2, 1200.0f)}), "1.", "300.", "60.", "2.",
                   " l hydrogramme unitaire Socose a ete sauve au pas de temps de    1.00 mn, la "
                   "reprise est au pas de temps de    2.00 mn : reprendre au pas de temps de    1.00 mn"});
  // The three catchments small (ci and runoff coefficient 0.1) on flow paths
  // of 3,000 m at a slope of 0.0005, where the floors held back most of their
  // water: 131 sub-reaches of R_NORD at 0.25 min.
  for (const float area : {0.1f, 1.0f})
    for (const auto& [step, dt] : std::vector<std::pair<std::string, double>>{
             {"0.25", 0.25}, {"1.", 1.0}, {"5.", 5.0}}) {
      if (area == 1.0f && dt != 0.25) continue;
      std::vector<Change> small;
      for (const char* bv : {"BV_NORD", "BV_ECOLE", "BV_SUD"})
        for (const auto& [k, v] : {std::pair{1, area}, {4, 0.1f}, {6, 0.1f}, {9, 4.0f}, {10, 25.0f}})
          small.push_back(element_value(bv, k, v));
      for (const char* reach : {"R_NORD", "R_ECOLE", "R_SUD"}) {
        small.push_back(element_value(reach, 2, 3000.0f));
        small.push_back(element_value(reach, 3, 0.0005f));
      }
      cases.push_back({std::string(area < 1.0f ? "tenth_of_a_hectare" : "one_hectare") +
                           "_catchments_on_long_slow_paths_at_" + step_name(dt),
                       "montana-storm", element_values(small), step, "300.", "", "", ""});
    }
  // The sample's three catchments the size of a roof and of a courtyard,
  // whose discharge stays below the floors of 0.0001 m3/s (2.671 % and
  // 55.850 % of their net rain once dropped).
  for (const auto& [name, area] : {std::pair{"roof", 0.05f}, {"courtyard", 0.005f}})
    cases.push_back({std::string(name) + "_sized_catchments_at_2_00", "montana-storm",
                     element_values({element_value("BV_NORD", 1, area), element_value("BV_ECOLE", 1, area),
                                     element_value("BV_SUD", 1, area)}),
                     "2.", "300.", "", "", ""});
  // The early and slow net rain of the production models with the Desbordes
  // lag at 0.25 min: Horner (0.6, 0.1), whose water has left by 600 min, and
  // SCS (50 mm, 2 days), whose base flow runs on.
  for (const auto& [name, code, p1, p2] :
       {std::tuple{"horner", 2.0f, 0.6f, 0.1f}, {"scs", 4.0f, 50.0f, 2.0f}}) {
    std::vector<Change> model;
    for (const char* bv : {"BV_NORD", "BV_ECOLE", "BV_SUD"})
      for (const auto& [k, v] : {std::pair{5, code}, {6, p1}, {7, p2}, {8, 0.0f}, {9, 1.0f}})
        model.push_back(element_value(bv, k, v));
    const bool horner = std::string(name) == "horner";
    cases.push_back({std::string(name) + "_with_the_desbordes_lag_at_0_25", "montana-storm",
                     element_values(model), "0.25", horner ? "600." : "300.", "", "", "", horner});
  }

  // The gauge-event sample with both its gauges recording a minute apart;
  // 5 hours, so that the water has left.
  for (const auto& [what, record] : {std::pair{"odd_minutes", odd_minutes()}, {"uneven_minutes", uneven_minutes()}})
    for (const auto& [step, dt] :
         std::vector<std::pair<std::string, double>>{{"1.", 1.0}, {"2.", 2.0}, {"3.", 3.0}, {"5.", 5.0}}) {
      RunoffWaterCase c{std::string("gauge_") + what + "_at_" + step_name(dt), "gauge-event", both_gauges(record),
                        step, "300.", "", "", "", true};
      c.record = record;
      cases.push_back(c);
    }
  // The caquot sample's three catchments at 30 ha, 3000 m, slope 0.005, ci
  // 0.6: their hydrographs peak after the 2 hours of the run, whose lag was
  // once fitted to the run's last point (46.6 min for 55.0, 63 % of the net
  // rain still to leave); the same for 3 hours; each against 10 hours.
  const Change thirty_hectares = catchments({"BV_NORD", "BV_ECOLE", "BV_SUD"}, {30.0f, 3000.0f, 0.005f, 0.6f});
  for (const auto& [duration, minutes] : {std::pair{"120.", 120}, {"180.", 180}}) {
    RunoffWaterCase c{"caquot_30_ha_for_" + std::to_string(minutes) + "_min", "caquot", thirty_hectares, "2.",
                      duration, "", "", "", false};
    c.longer = "600.";
    cases.push_back(c);
  }
  // Catchments whose Caquot peak the step cannot reach, run at every step
  // the refusal names: 1.22 ha, 5000 m, slope 99.99999, ci 0.8 at 2 min (once
  // named 1.00 min, at which it runs, and refused again at 0.99 to 0.49 and
  // 0.47 to 0.37 min); catchments as the element window creates them (5 ha,
  // 50 m, slope 0.005, ci 0.6) at 2 min. 5 hours, so that the water has left.
  for (const auto& [what, values] :
       {std::pair{"steep_long", std::array<float, 4>{1.22f, 5000.0f, 99.99999f, 0.8f}},
        std::pair{"new_catchments", std::array<float, 4>{5.0f, 50.0f, 0.005f, 0.6f}}}) {
    RunoffWaterCase c{std::string("caquot_remedy_steps_") + what, "caquot",
                      catchments({"BV_NORD", "BV_ECOLE", "BV_SUD"}, values), "2.", "300.", "", "",
                      " hors d'atteinte au pas de temps de", true};
    c.remedy = true;
    cases.push_back(c);
  }
  // 0.5 ha, 700 m, slope 99.99999, ci 1 at 1 min: its peak needs a lag of
  // 0.20 min, under half of any step that samples its storm; once, 0.50 min
  // was named, where that lag reached the peak by chance and made 4.5 % of
  // the net rain out of nothing.
  cases.push_back({"caquot_no_step_reaches_steep_half_hectare", "caquot",
                   catchments({"BV_NORD", "BV_ECOLE", "BV_SUD"}, {0.5f, 700.0f, 99.99999f, 1.0f}), "1.", "120.", "",
                   "", " aucun pas de temps d'au moins 0.01 mn en 2000 points ne l'atteint"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Runs, ChainRunoffWater, testing::ValuesIn(runoff_water_cases()),
                         [](const testing::TestParamInfo<RunoffWaterCase>& p) { return p.param.name; });

} // namespace
} // namespace ombreval::chain::runoff_water
