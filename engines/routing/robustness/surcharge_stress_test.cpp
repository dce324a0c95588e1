// Collectors and basins loaded far beyond what they carry, run through the
// whole engine: every row must end in success, with the volumes of the run
// closing (continuity error of the listing within 0.05 % of the inflow) and no
// element giving out a higher peak than came to it.
//
// Rows: one circular pipe, one closed section, a chain of ten pipes, two
// pipes under load joining into a third, and each basin kind; inflow peaks of
// 1 to 20 times the full-pipe discharge (of the leak for the basins); the
// overflow level at the crown and far above it; steps of 1 and 5 minutes.

#include "run_program.h"
#include "scenario_files.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace ombreval::routing {
namespace {

using engines::testing_support::run_program;
using engines::testing_support::Stdin;
using engines::testing_support::TestFolder;
namespace sc = scenario;

enum class Network { pipe, closed, chain, join, rs, rsp, rd };

struct Row {
  Network network;
  float load;      // inflow peak / full-pipe discharge (the leak for basins)
  bool far_above;  // overflow level 20 m above the crown, else at the crown
  int dt;          // minutes
};

std::string name_of(const Row& r) {
  static const char* names[] = {"pipe", "closed", "chain", "join", "rs", "rsp", "rd"};
  std::ostringstream s;
  s << names[static_cast<int>(r.network)] << "_x" << r.load << (r.far_above ? "_far" : "_crown")
    << "_dt" << r.dt;
  return s.str();
}

// A field of 10 columns.
std::string f10(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%10.4f", v);
  return b;
}

// A 0.6 m pipe of 250 m at 0.003 (full-pipe discharge about 0.55 m3/s), with
// the overflow level at its crown (routed 0.5 m above) or 20 m above.
constexpr double qps = 0.552;  // m3/s, near enough to set the loads
std::vector<std::string> pipe_data(const std::string& name, bool far_above) {
  return {"*CAC", name, f10(0.6), f10(250.0) + f10(0.003) + f10(70.0) + f10(far_above ? 20.6 : 0.6),
          f10(1.0)};
}
std::vector<std::string> closed_data(const std::string& name, bool far_above) {
  // A 0.8 x 0.6 egg-shaped section, given inline.
  return {"*CAF", name, "   0.00    0.10    0.30    0.50    0.70    0.80",
          "   0.20    0.45    0.60    0.55    0.35    0.00",
          f10(250.0) + f10(0.003) + f10(70.0) + f10(far_above ? 20.8 : 0.8), f10(1.0)};
}
const std::string stress_levels = "  10.00   10.50   11.00   11.50   12.00   12.50   13.00";
const std::string stress_areas = " 100.00  150.00  200.00  260.00  320.00  380.00  440.00";
constexpr double leak = 0.1;  // m3/s

std::vector<std::string> basin_data(Network n) {
  if (n == Network::rs) return {"*RS", "B1", stress_levels, stress_areas, f10(leak) + f10(10.1)};
  if (n == Network::rd) return {"*RD", "B1", stress_levels, stress_areas, f10(leak) + f10(leak) + f10(10.1)};
  return {"*RSP", "B1", stress_levels, stress_areas, "  10.00   10.50   13.00", "   0.00    0.08    0.10",
          "  10.00   12.50   12.80   13.00", "   0.00    0.00    2.00    8.00", f10(10.2)};
}

struct Scenario {
  std::vector<std::string> data;
  std::vector<sc::TextOperation> ops;
  std::vector<sc::Hydrograph> inputs;
};

// A triangle from 5 % of the peak at 0 to the peak at 60 min and back at 180
// min.
sc::Hydrograph triangle(const std::string& name, float peak) {
  return {name, {{0.0f, 0.0f}, {60.0f, 0.95f * peak}, {180.0f, 0.0f}}, 0.05f * peak};
}

Scenario scenario_of(const Row& r) {
  Scenario s;
  const auto add = [&](const std::vector<std::string>& lines) {
    s.data.insert(s.data.end(), lines.begin(), lines.end());
  };
  const float basin_peak = static_cast<float>(leak) * r.load;
  const float pipe_peak = static_cast<float>(qps) * r.load;
  switch (r.network) {
  case Network::pipe:
    s.inputs = {triangle("BV1", pipe_peak)};
    add(pipe_data("P1", r.far_above));
    s.ops = {{"AP", "BV1", {"0", "2"}}, {"CAC", "P1", {"2", "0"}}};
    break;
  case Network::closed:
    s.inputs = {triangle("BV1", pipe_peak)};
    add(closed_data("F1", r.far_above));
    s.ops = {{"AP", "BV1", {"0", "2"}}, {"CAF", "F1", {"2", "0"}}};
    break;
  case Network::chain:
    s.inputs = {triangle("BV1", pipe_peak)};
    s.ops = {{"AP", "BV1", {"0", "2"}}};
    for (int k = 1; k <= 10; ++k) {
      const std::string name = "P" + std::to_string(k);
      add(pipe_data(name, r.far_above));
      s.ops.push_back({"CAC", name, {std::to_string(k + 1), k == 10 ? "0" : std::to_string(k + 2)}});
    }
    break;
  case Network::join:
    s.inputs = {triangle("BV1", pipe_peak), triangle("BV2", 0.8f * pipe_peak)};
    for (const char* name : {"PA", "PB", "PC"}) add(pipe_data(name, r.far_above));
    s.ops = {{"AP", "BV1", {"0", "2"}},      {"AP", "BV2", {"0", "3"}},
             {"CAC", "PA", {"2", "4"}},      {"CAC", "PB", {"3", "5"}},
             {"SOM", "", {"6", "4", "5"}},   {"CAC", "PC", {"6", "0"}}};
    break;
  case Network::rs:
  case Network::rsp:
  case Network::rd: {
    s.inputs = {triangle("BV1", basin_peak)};
    add(basin_data(r.network));
    const char* kw = r.network == Network::rs ? "RS" : r.network == Network::rsp ? "RSP" : "RD";
    s.ops = {{"AP", "BV1", {"0", "2"}}};
    if (r.network == Network::rd) s.ops.push_back({kw, "B1", {"2", "0", "0", "0"}});
    else s.ops.push_back({kw, "B1", {"2", "0", "0"}});
    break;
  }
  }
  return s;
}

// The peaks the listing gives for each element: the inflow ("bilan au point
// amont") and the highest of what leaves it.
struct Peaks {
  double in = 0.0;
  double out = 0.0;
};
std::vector<Peaks> element_peaks(const std::string& listing) {
  std::vector<Peaks> peaks;
  std::istringstream in(listing);
  std::string line;
  int which = 0;  // 1 inflow, 2 what leaves, 0 any other summary
  while (std::getline(in, line)) {
    if (line.find("bilan au point amont") != std::string::npos) {
      peaks.push_back({});
      which = 1;
    } else if (line.find("bilan au point aval") != std::string::npos ||
               line.find("bilan restitution bas.") != std::string::npos ||
               line.find("bilan sur la surverse") != std::string::npos) {
      which = peaks.empty() ? 0 : 2;
    } else if (line.find("bilan") != std::string::npos) {
      which = 0;
    }
    const auto at = line.find("debit total maximum");
    if (at == std::string::npos || which == 0) continue;
    const double q = std::stod(line.substr(line.find(':', at) + 1, 14));
    if (which == 1) peaks.back().in = q;
    else peaks.back().out = std::max(peaks.back().out, q);
  }
  return peaks;
}

double continuity_percent(const std::string& listing) {
  const auto at = listing.find("erreur de continuite (m3)");
  if (at == std::string::npos) return 1e9;
  const auto pct = listing.find("soit", at);
  return std::stod(listing.substr(pct + 4, 9));
}

class SurchargeStress : public testing::TestWithParam<Row> {};

TEST_P(SurchargeStress, SucceedsHoldsItsWaterAndNeverRaisesAPeak) {
  const Row& r = GetParam();
  const Scenario s = scenario_of(r);
  TestFolder dir;
  sc::CommandFile cmd;
  cmd.tfin = "360.";
  cmd.dt = std::to_string(r.dt) + ".";
  cmd.hydrological_files = {"net.hys"};
  cmd.fdat = "net.dat";
  cmd.fops = "net.ops";
  dir.write("scenario.nom", "NET\r\n");
  dir.write("NET.cmd", cmd.text());
  dir.write("net.hys", sc::hydrograph_file(s.inputs));
  dir.write("net.dat", sc::crlf(s.data));
  dir.write("net.ops", sc::text_operations(s.ops));
  const auto run = run_program(QUAV_EXE, {}, dir.path().string(), Stdin::null_device, {},
                               std::chrono::seconds(60));
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  const std::string listing = dir.read("NET.out");
  EXPECT_LE(std::fabs(continuity_percent(listing)), 0.05)
      << listing.substr(listing.find("erreur de continuite"), 90);
  // The input operations come first, each with a summary of what it reads
  // (nothing) and of what it writes.
  const auto peaks = element_peaks(listing);
  ASSERT_GT(peaks.size(), s.inputs.size());
  for (std::size_t k = s.inputs.size(); k < peaks.size(); ++k)
    EXPECT_LE(peaks[k].out, peaks[k].in) << "element " << k + 1 << " of the listing";
}

// A chain of 1999 pipes of 100 m (the most operations a run holds after its
// input) under a storm that dries up: every pipe's outflow passes below the
// 0.0001 m3/s reported as 0, once the storm has gone by and at its start.
// The water of those small outflows stays with each pipe until it goes out,
// so the run holds its water: the listing's continuity error stays within
// 0.01 %, at the pipes' size and at half of it.
TEST(PipeChain, HoldsTheWaterOfOutflowsTooSmallToReport) {
  for (const double diameter : {1.0, 0.5}) {
    TestFolder dir;
    sc::CommandFile cmd;
    cmd.tfin = "1999.";
    cmd.dt = "1.";
    cmd.hydrological_files = {"net.hys"};
    cmd.fdat = "net.dat";
    cmd.fops = "net.ops";
    std::vector<sc::TextOperation> ops = {{"AP", "BV1", {"0", "1"}}};
    std::vector<std::string> data = {"*CAC"};
    for (int k = 1; k <= 1999; ++k) {
      const std::string name = "P" + std::to_string(k);
      ops.push_back({"CAC", name, {"1", k == 1999 ? "0" : "1"}});
      data.insert(data.end(), {name, f10(diameter), f10(100.0) + f10(0.005) + f10(70.0) + f10(2.0),
                               f10(10.0)});
    }
    dir.write("scenario.nom", "NET\r\n");
    dir.write("NET.cmd", cmd.text());
    dir.write("net.hys", sc::hydrograph_file({{"BV1",
                                               {{0.0f, 0.0f}, {60.0f, 1.0f}, {180.0f, 0.0f},
                                                {1999.0f, 0.0f}},
                                               0.0f}}));
    dir.write("net.dat", sc::crlf(data));
    dir.write("net.ops", sc::text_operations(ops));
    const auto run = run_program(QUAV_EXE, {}, dir.path().string(), Stdin::null_device, {},
                                 std::chrono::seconds(120));
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
    const std::string listing = dir.read("NET.out");
    EXPECT_LE(std::fabs(continuity_percent(listing)), 0.01)
        << "D " << diameter << ": " << listing.substr(listing.find("erreur de continuite"), 90);
  }
}

std::vector<Row> rows() {
  std::vector<Row> all;
  for (Network n : {Network::pipe, Network::closed, Network::chain, Network::join})
    for (float load : {1.0f, 2.6f, 8.0f, 20.0f})
      for (bool far : {false, true})
        for (int dt : {1, 5}) all.push_back({n, load, far, dt});
  for (Network n : {Network::rs, Network::rsp, Network::rd})
    for (float load : {1.0f, 2.6f, 8.0f, 20.0f})
      for (int dt : {1, 5}) all.push_back({n, load, false, dt});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Table, SurchargeStress, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& row) {
                           std::string n = name_of(row.param);
                           for (char& c : n)
                             if (c == '.') c = '_';
                           return n;
                         });

} // namespace
} // namespace ombreval::routing
