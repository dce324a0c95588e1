// The water of the runoff engine under the rains whose reading was at fault:
// a gauge's record finer than the step, a Caquot run shorter than its
// catchments' hydrographs, a Caquot run at the steps its refusal names. Each
// row is a runoff run of a sample prepared by hand in "ruxenta.ctl" (scenario
// RUX, from 0 to `duration` min at `step`), as the rows of ChainRunoffWater
// in chain_test.cpp: its continuity line within 0.1 % of its net rain; with
// `runs_dry` (the water has left by the end), the outlets' hydrographs carry
// the net rain over the catchments' areas within 0.1 %; with a gauge's
// record, the gross rain of each catchment holds the depth recorded at the
// end of every step within 0.1 %. Or the run is refused with the row's
// message.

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
#include <vector>

namespace ombreval::chain::rain_water {
namespace {

namespace fs = std::filesystem;
using engines::testing_support::crlf;
using engines::testing_support::run_program;
using engines::testing_support::Folder;
using engines::testing_support::SubFolder;
using engines::testing_support::TestFolder;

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

// What a row changes in the sample it copies (the model name given).
using Change = std::function<void(const Folder&, const std::string&)>;

// Value k (from 1) of an element's 812-byte record.
float element_value(const Folder& dir, const std::string& model, const std::string& name, int k) {
  const std::string li2 = dir.read(model + ".LI2");
  float v = 0.0f;
  std::memcpy(&v, li2.data() + static_cast<std::size_t>(element_record(dir, model, name) - 1) * 812 + static_cast<std::size_t>(k - 1) * 4, 4);
  return v;
}

// The catchments' area, length, slope and imperviousness.
Change catchments(std::vector<std::string> names, std::array<float, 4> values) {
  return [=](const Folder& dir, const std::string& model) {
    std::string li2 = dir.read(model + ".LI2");
    for (const auto& name : names)
      for (std::size_t k = 0; k < values.size(); ++k)
        std::memcpy(li2.data() + static_cast<std::size_t>(element_record(dir, model, name) - 1) * 812 + k * 4, &values[k], 4);
    dir.write(model + ".LI2", li2);
  };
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

struct RainWaterCase {
  std::string name;
  std::string sample;
  Change change;
  std::string step;       // min, as typed
  std::string duration;   // min, as typed
  std::string refusal;    // empty: the run accepted
  bool runs_dry = false;
  Record record{};        // a gauge's record that every catchment takes; empty: none
  // Caquot: the same run this long (min, as typed) gives the same lags and,
  // over this run's points, the same hydrographs.
  std::string longer{};
  // Caquot: the refusal names a step; the run at every step up to it that
  // gives at most 2000 points reaches each Caquot peak within 1 % (or at each
  // step it names one by one).
  bool remedy = false;
};

void PrintTo(const RainWaterCase& c, std::ostream* os) { *os << c.name; }

// The row's sample in `dir` with its changes, run at `step` for `duration`
// from "ruxenta.ctl"; true when ruxenta succeeds.
bool run_row(const RainWaterCase& c, const Folder& dir, const std::string& step, const std::string& duration) {
  fs::copy(fs::path(EXAMPLES_DIR) / c.sample, dir.path(), fs::copy_options::recursive);
  const std::string model = model_of(dir.path());
  if (c.change) c.change(dir, model);
  dir.write("ruxenta.ctl", crlf({"*SCENARIO", "RUX", "*TFIN", duration, "*TINI", "0.", "*DT", step, "*FDAT_BIN",
                                 model + ".NOD", model + ".LI1", model + ".LI2", "*FPLU", model + ".PLU"}));
  const auto r = run_program(RUXENTA_EXE, {}, dir.path().string());
  EXPECT_TRUE(r.finished);
  const auto err = lines_of(dir.read("ruxenta.err"));
  return !err.empty() && err[0] == "    0";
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

// Volume of a hydrograph of ".hys" (min, m3/s), by trapezoids.
double hydrograph_volume(const std::vector<std::pair<double, double>>& q) {
  double v = 0.0;
  for (std::size_t j = 1; j < q.size(); ++j)
    v += 60.0 * (q[j].first - q[j - 1].first) * 0.5 * (q[j].second + q[j - 1].second);
  return v;
}

// A finished run: its continuity line, the volume of each outlet's
// hydrograph against the net rain of its catchments over their areas, and
// with a record, each catchment's gross depth at the end of each step.
void check_water(const RainWaterCase& c, const Folder& dir, double dt, bool volumes) {
  const std::string model = model_of(dir.path());
  const std::string log = dir.read("ruxenta.log");
  EXPECT_LT(std::fabs(continuity_percent(log)), 0.1) << log;
  const auto hys = named_series(dir.read("RUX.hys"));
  const auto hye = named_series(dir.read("RUX.hye"));
  for (const auto& group : outlet_groups(dir.read("RUX.bv"))) {
    const BalanceRow& outlet = group.back();
    double net = 0.0;  // m3
    double rounding = 0.0;
    for (std::size_t i = 0; i + 1 < group.size(); ++i) {
      const BalanceRow& bv = group[i];
      const double area = static_cast<double>(element_value(dir, model, bv.name, 1));  // ha
      const auto net_rain = hye.find(bv.name + "_net");
      if (net_rain == hye.end()) {
        // A Caquot rain writes no hyetograph: its net depth, 1 decimal of a mm.
        net += bv.cells.at(1) * area * 10.0;
        rounding += 0.05 * area * 10.0;
      } else {
        // A point of a gauge's rain is held over the step that begins there.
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
    // The discharges are written to 3 decimals: n roundings of up to half a
    // unit each, independent, stay within a few times root n half-units.
    if (!volumes) continue;
    const auto& q = hys.at(outlet.name);
    rounding += 3.0 * 0.0005 * 60.0 * dt * std::sqrt(static_cast<double>(q.size()));
    const double out = hydrograph_volume(q);
    EXPECT_NEAR(out, net, 1.0e-3 * net + rounding) << outlet.name;
  }
}

class ChainRainWater : public ::testing::TestWithParam<RainWaterCase> {};

TEST_P(ChainRainWater, TheRunoffCarriesItsRainsWater) {
  const RainWaterCase& c = GetParam();
  TestFolder top;
  const SubFolder dir(top, "run");
  const bool done = run_row(c, dir, c.step, c.duration);
  const std::string log = dir.read("ruxenta.log");
  if (!c.refusal.empty()) {
    EXPECT_FALSE(done) << log;
    EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
  } else {
    ASSERT_TRUE(done) << log;
    check_water(c, dir, std::stod(c.step), c.runs_dry);
  }

  if (!c.longer.empty()) {
    const SubFolder whole(top, "longer");
    ASSERT_TRUE(run_row(c, whole, c.step, c.longer)) << whole.read("ruxenta.log");
    check_water(c, whole, std::stod(c.step), true);
    const auto short_groups = outlet_groups(dir.read("RUX.bv"));
    const auto long_groups = outlet_groups(whole.read("RUX.bv"));
    ASSERT_EQ(short_groups.size(), long_groups.size());
    for (std::size_t g = 0; g < short_groups.size(); ++g)
      for (std::size_t i = 0; i + 1 < short_groups[g].size(); ++i)
        EXPECT_EQ(short_groups[g][i].cells.at(4), long_groups[g][i].cells.at(4))
            << short_groups[g][i].name << ": the lag of the run of " << c.duration << " min";
    const auto part = named_series(dir.read("RUX.hys"));
    const auto all = named_series(whole.read("RUX.hys"));
    for (const auto& [name, q] : part)
      for (std::size_t j = 0; j < q.size(); ++j)
        EXPECT_EQ(q[j].second, all.at(name).at(j).second) << name << " " << j;
  }

  if (c.remedy) {
    // The steps the refusal names: every one up to a step, within 2000
    // points, or each of a list.
    std::vector<int> hundredths;
    const std::string lead = " ramener le pas de temps de simulation a";
    const std::string list = " seuls ces pas de temps de simulation l'atteignent (mn) :\r\n";
    const double duration = std::stod(c.duration);
    if (const auto at = log.find(lead); at != std::string::npos) {
      for (int k = static_cast<int>(std::lround(std::stod(log.substr(at + lead.size(), 10)) * 100.0));
           k >= 1 && std::floor(duration * 100.0 / k) + 1.0 <= 2000.0; --k)
        hundredths.push_back(k);
    } else if (const auto first = log.find(list); first != std::string::npos) {
      const auto from = first + list.size();
      std::istringstream in(log.substr(from, log.find("\r\n", from) - from));
      for (double step; in >> step;) hundredths.push_back(static_cast<int>(std::lround(step * 100.0)));
    }
    ASSERT_FALSE(hundredths.empty()) << log;
    for (const int k : hundredths) {
      const std::string step = engines::format_fixed(k / 100.0, 4, 2);
      const SubFolder finer(top, "at " + step);
      ASSERT_TRUE(run_row(c, finer, step, c.duration)) << step << " min: " << finer.read("ruxenta.log");
      check_water(c, finer, k / 100.0, c.runs_dry);
      for (const auto& group : outlet_groups(finer.read("RUX.bv")))
        for (std::size_t i = 0; i + 1 < group.size(); ++i) {
          const double qcaquot = group[i].cells.at(2);  // 2 decimals
          const double qmax = group[i].cells.at(3);
          EXPECT_LE(std::fabs(qmax - qcaquot), 0.01 * qmax + 0.0055) << group[i].name << " at " << step << " min";
        }
    }
  }
}

std::vector<RainWaterCase> rain_water_cases() {
  std::vector<RainWaterCase> cases;
  // The gauge-event sample with both its gauges recording a minute apart;
  // 5 hours, so that the water has left.
  for (const auto& [what, record] : {std::pair{"odd_minutes", odd_minutes()}, {"uneven_minutes", uneven_minutes()}})
    for (const auto& [step, dt] :
         std::vector<std::pair<std::string, double>>{{"1.", 1.0}, {"2.", 2.0}, {"3.", 3.0}, {"5.", 5.0}}) {
      RainWaterCase c{std::string("gauge_") + what + "_at_" + step_name(dt), "gauge-event", both_gauges(record),
                      step, "300.", "", true};
      c.record = record;
      cases.push_back(c);
    }
  // The caquot sample's three catchments at 30 ha, 3000 m, slope 0.005, ci
  // 0.6: their hydrographs peak after the 2 hours of the run, whose lag was
  // once fitted to the run's last point (46.6 min for 55.0, 63 % of the net
  // rain still to leave); the same for 3 hours; each against 10 hours.
  const Change thirty_hectares = catchments({"BV_NORD", "BV_ECOLE", "BV_SUD"}, {30.0f, 3000.0f, 0.005f, 0.6f});
  for (const auto& [duration, minutes] : {std::pair{"120.", 120}, {"180.", 180}}) {
    RainWaterCase c{"caquot_30_ha_for_" + std::to_string(minutes) + "_min", "caquot", thirty_hectares, "2.",
                    duration, "", false};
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
    RainWaterCase c{std::string("caquot_remedy_steps_") + what, "caquot",
                    catchments({"BV_NORD", "BV_ECOLE", "BV_SUD"}, values), "2.", "300.",
                    " hors d'atteinte au pas de temps de", true};
    c.remedy = true;
    cases.push_back(c);
  }
  // 0.5 ha, 700 m, slope 99.99999, ci 1 at 1 min: its peak needs a lag of
  // 0.20 min, under half of any step that samples its storm; once, 0.50 min
  // was named, where that lag reached the peak by chance and made 4.5 % of
  // the net rain out of nothing.
  cases.push_back({"caquot_no_step_reaches_steep_half_hectare", "caquot",
                   catchments({"BV_NORD", "BV_ECOLE", "BV_SUD"}, {0.5f, 700.0f, 99.99999f, 1.0f}), "1.", "120.",
                   " aucun pas de temps d'au moins 0.01 mn en 2000 points ne l'atteint"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, ChainRainWater, testing::ValuesIn(rain_water_cases()),
                         [](const testing::TestParamInfo<RainWaterCase>& p) { return p.param.name; });

} // namespace
} // namespace ombreval::chain::rain_water
