// The engine chain run as the front end runs it, on every sample scenario of
// examples/: ruxenta, then quav when ruxenta's error file says success. The
// routing engine's result tables (".sor") and saved hydrographs (".deb") are
// compared with the files kept in engines/chain/expected, and the volume
// balances are closed from the written figures.

#include "bench_network.h"
#include "fixed_field.h"
#include "run_folder_reading.h"
#include "run_folder_lock.h"
#include "run_program.h"
#include "test_folder.h"
#include "unwritable_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace ombreval::chain {
namespace {

using engines::testing_support::crlf;
namespace fs = std::filesystem;
using engines::testing_support::FileSizeLimit;
using engines::testing_support::Folder;
using engines::testing_support::Unchangeable;
using engines::testing_support::run_program;
using engines::testing_support::SubFolder;
using engines::testing_support::TestFolder;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// How many times `part` stands in `text`.
int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The verdict of an engine: the first number of its error file, below 1.
bool succeeded(const fs::path& err) {
  std::istringstream in(read_file(err));
  int n = 1;
  return static_cast<bool>(in >> n) && n < 1;
}

void run_engine(const std::string& exe, const fs::path& folder) {
  const auto r = run_program(exe, {}, folder.string());
  ASSERT_TRUE(r.finished) << exe << " did not end";
  const fs::path err = folder / (fs::path(exe).filename().string() + ".err");
  EXPECT_EQ(r.exit_status, succeeded(err) ? 0 : 1) << exe;
}

// Runs the chain in `folder`; false when an engine failed.
bool run_chain(const fs::path& folder) {
  run_engine(RUXENTA_EXE, folder);
  if (!succeeded(folder / "ruxenta.err")) {
    ADD_FAILURE() << "ruxenta: " << read_file(folder / "ruxenta.log");
    return false;
  }
  run_engine(QUAV_EXE, folder);
  if (!succeeded(folder / "quav.err")) {
    ADD_FAILURE() << "quav: " << read_file(folder / "quav.log");
    return false;
  }
  return true;
}

// The figure after the last ':' of the first line of the result tables that
// holds `label`.
double sor_figure(const std::vector<std::string>& sor, const std::string& label) {
  for (const auto& l : sor)
    if (l.find(label) != std::string::npos) {
      const auto colon = l.find(':');
      return std::stod(l.substr(colon + 1));
    }
  ADD_FAILURE() << "no line " << label;
  return NAN;
}

struct Hydrograph {
  std::string name;
  std::vector<std::pair<double, double>> points;  // time, discharge
};

// The hydrographs of a ".deb" or ".ext" file: a name between quotes, then
// time and discharge.
std::vector<Hydrograph> hydrographs(const std::string& text) {
  std::vector<Hydrograph> out;
  for (const auto& l : lines_of(text)) {
    if (!l.empty() && l[0] == '\'') {
      out.push_back({l, {}});
      continue;
    }
    std::istringstream in(l);
    double t = 0.0, q = 0.0;
    if (!out.empty() && (in >> t >> q)) out.back().points.push_back({t, q});
  }
  return out;
}

// Volume (m3) of a series of (time, m3/s) by trapezoids between its points
// up to time `until`; `seconds` is the length of one unit of time.
double trapezoids(const std::vector<std::pair<double, double>>& pts, double seconds,
                  double until = std::numeric_limits<double>::infinity()) {
  double v = 0.0;
  for (std::size_t j = 1; j < pts.size() && pts[j].first <= until + 1e-9; ++j)
    v += seconds * (pts[j].first - pts[j - 1].first) * 0.5 * (pts[j].second + pts[j - 1].second);
  return v;
}

// Volume (m3) of the injections of a ".APP" file above their base flow:
// minutes and m3/s, trapezoids between the points.
double injected_volume(const std::string& app) {
  double v = 0.0;
  std::vector<std::pair<double, double>> pts;
  auto flush = [&] {
    v += trapezoids(pts, 60.0);
    pts.clear();
  };
  for (const auto& l : lines_of(app)) {
    if (!l.empty() && l[0] == '\'') {
      flush();
      continue;
    }
    if (l.size() >= 20) pts.push_back({std::stod(l.substr(0, 10)), std::stod(l.substr(10, 10))});
  }
  flush();
  return v;
}

// Runoff volume (m3) leaving the outlets in the catchment balance ".bv": the
// last column of each outlet row, in thousands of m3 to 2 decimals.
double outlets_volume(const std::string& bv, int& outlets) {
  double v = 0.0;
  outlets = 0;
  for (const auto& l : lines_of(bv)) {
    if (l.rfind("  EX", 0) != 0) continue;
    std::istringstream in(l.substr(18));
    double a = 0, b = 0, c = 0;
    if (in >> a >> b >> c) {
      v += 1000.0 * c;
      ++outlets;
    }
  }
  return v;
}

// The line of a log that names a journal the undo refuses, and what to do.
std::string journal_remedy_line(const std::string& journal) {
  return "\r\n    journal " + journal +
         " : s il vient d une copie du dossier ou d une autre version du programme, retirez-le "
         "pour garder les fichiers tels qu ils sont, puis relancez le calcul\r\n";
}

class ChainSamples : public ::testing::TestWithParam<std::string> {};

TEST_P(ChainSamples, BothEnginesSucceedTheTablesAreKeptAndTheVolumesClose) {
  const std::string sample = GetParam();
  TestFolder dir;
  fs::copy(fs::path(EXAMPLES_DIR) / sample, dir.path(), fs::copy_options::recursive);
  ASSERT_TRUE(run_chain(dir.path()));
  const std::string model = model_of(dir.path());
  const fs::path expected = fs::path(CHAIN_EXPECTED_DIR) / sample;

  EXPECT_EQ(dir.read(model + ".sor"), read_file(expected / (model + ".sor")))
      << "result tables differ from " << (expected / (model + ".sor"));
  EXPECT_EQ(dir.read(model + ".deb"), read_file(expected / (model + ".deb")))
      << "saved hydrographs differ from " << (expected / (model + ".deb"));
  // The samples' collectors are short for their 2 min step: each may be
  // warned of its negative Muskingum coefficient C2, and nothing else.
  for (const auto& l : lines_of(engines::testing_support::log_messages(dir.read("quav.log"))))
    EXPECT_NE(l.find("coefficient de Muskingum C2 negatif"), std::string::npos) << l;
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")), "");

  // Each engine's own continuity, reckoned element by element: below 0.1 %
  // in the routing listing and in both logs.
  const std::string listing = dir.read(model + ".out");
  const auto at = listing.find("erreur de continuite (m3)");
  ASSERT_NE(at, std::string::npos) << "no continuity line in the listing";
  const auto pct = listing.find("soit", at);
  EXPECT_LT(std::fabs(std::stod(listing.substr(pct + 4, 9))), 0.1) << listing.substr(at, 90);
  for (const char* log : {"quav.log", "ruxenta.log"}) {
    const std::string text = dir.read(log);
    const auto p = text.find(" soit");
    ASSERT_NE(p, std::string::npos) << log << ": " << text;
    EXPECT_LT(std::fabs(std::stod(text.substr(p + 5, 9))), 0.1) << log << ": " << text;
  }

  // The routing balance: what came in and what the basins held at the start
  // (a line of its own when not 0) leaves at the outlets, is lost on the
  // roadway or stays stored, to the whole cubic metre of the written figures.
  const auto sor = lines_of(dir.read(model + ".sor"));
  const double in = sor_figure(sor, "apports de ruissellement (m3)");
  const double out = sor_figure(sor, "exutoires aval (m3)");
  const double lost = sor_figure(sor, "pertes sur chaussee (m3)");
  const double stored = sor_figure(sor, "stockage en fin de simulation (m3)");
  const bool held = std::any_of(sor.begin(), sor.end(), [](const std::string& l) {
    return l.find("stockage initial (m3)") != std::string::npos;
  });
  const double start = held ? sor_figure(sor, "stockage initial (m3)") : 0.0;
  EXPECT_GT(in, 100.0);
  EXPECT_NEAR(in + start, out + lost + stored, 1.5);

  // What the routing engine took in is what the runoff engine delivered at
  // its outlets (thousands of m3 to 2 decimals each) plus the injections.
  int outlets = 0;
  const double runoff = outlets_volume(dir.read(model + ".bv"), outlets);
  ASSERT_GT(outlets, 0);
  const double injected = injected_volume(dir.read(model + ".APP"));
  EXPECT_NEAR(in, runoff + injected, 5.0 * outlets + 1.0);

  // The outlet hydrograph in the ".ext" file (hours) carries that volume out.
  const auto ext = hydrographs(dir.read(model + ".ext"));
  ASSERT_FALSE(ext.empty());
  double base = ext[0].points.front().second;
  double v = 0.0;
  for (std::size_t j = 1; j < ext[0].points.size(); ++j) {
    const auto& a = ext[0].points[j - 1];
    const auto& b = ext[0].points[j];
    v += 3600.0 * (b.first - a.first) * (0.5 * (a.second + b.second) - base);
  }
  EXPECT_NEAR(v, out, 0.01 * out + 2.0);
}

INSTANTIATE_TEST_SUITE_P(Examples, ChainSamples,
                         ::testing::Values("montana-storm", "gauge-event", "caquot",
                                           "diversion-basin"),
                         [](const auto& p) {
                           std::string n = p.param;
                           for (auto& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

// A French engineer's names: the montana-storm sample under the scenario
// "Été_2024" of the network "Réseau Nord". The names are written in the
// engines' code page (Windows-1252) inside the files, and the files bear them
// in UTF-8 on disk.
const std::string accented_model = "Decennale_Tilleuls";
const std::string accented_page = "\xC9t\xE9_2024_R\xE9seau Nord";            // Windows-1252
const std::string accented_disk = "\xC3\x89t\xC3\xA9_2024_R\xC3\xA9seau Nord";  // UTF-8

void copy_under_accented_names(const fs::path& dir) {
  const fs::path source = fs::path(EXAMPLES_DIR) / "montana-storm";
  for (const auto& entry : fs::directory_iterator(source)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(accented_model + ".", 0) == 0)
      name = accented_disk + name.substr(accented_model.size());
    fs::copy_file(entry.path(), dir / name);
  }
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  const std::string gen = read_file(dir / (accented_disk + ".GEN"));
  ASSERT_EQ(gen.rfind(accented_model + "\r\n", 0), 0u);
  write(accented_disk + ".GEN", accented_page + gen.substr(accented_model.size()));
  write("scenario.nom", accented_page + "\r\n");
}

// Both engines run and give the sample's results under those names, and run
// again over their earlier results alike.
TEST(ChainAccentedNames, TheSampleRunsUnderTheNamesOfItsFilesOnDisk) {
  TestFolder dir;
  copy_under_accented_names(dir.path());
  // The same results as the sample's: only the name in the tables' heading
  // differs, in the engines' code page.
  const fs::path expected = fs::path(CHAIN_EXPECTED_DIR) / "montana-storm";
  std::string sor = read_file(expected / (accented_model + ".sor"));
  const auto at = sor.find(accented_model + "  ");
  ASSERT_NE(at, std::string::npos);
  sor.replace(at, accented_model.size() + 2, accented_page);
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("chain run " + std::to_string(run));
    ASSERT_TRUE(run_chain(dir.path()));
    for (const char* ext : {".cmd", ".ops", ".hys", ".bv", ".out", ".sor", ".deb", ".ext", ".res"})
      EXPECT_TRUE(dir.exists(accented_disk + ext)) << ext;
    EXPECT_EQ(dir.read(accented_disk + ".sor"), sor);
    EXPECT_EQ(dir.read(accented_disk + ".deb"), read_file(expected / (accented_model + ".deb")));
    EXPECT_NE(dir.read(accented_disk + ".out").find(accented_page), std::string::npos);
  }
}

// Element names in lower case and with accents, in the engines' code page
// (Windows-1252): both engines upper-case every lower-case letter of that page,
// not only a to z, so the tables name the elements as the front end looks for
// them. Signs and the letters without a capital in the page (ß, µ) stay.
TEST(ChainAccentedNames, ElementNamesAreUpperCasedInTheEnginesCodePage) {
  const std::string model = "Decennale_Tilleuls";
  const struct {
    std::string sample;  // the name in the sample's element list
    std::string typed;   // the name given instead, Windows-1252
    std::string upper;   // as the engines write it
  } names[] = {
      {"BV_SUD", "BV_Pr\xE9s", "BV_PR\xC9S"},                            // é
      {"EX_SUD", "Ex_Pr\xE9s", "EX_PR\xC9S"},
      {"C_HAUT", "c_\xE0\xFE\xF7\xFF", "C_\xC0\xDE\xF7\x9F"},            // à þ ÷ ÿ
      {"C_ECOLE", "C_\x9A\x9C\x9E\xDF\xB5", "C_\x8A\x8C\x8E\xDF\xB5"},   // š œ ž ß µ
      {"C_AVAL", "C_Pr\xE9s", "C_PR\xC9S"},
  };
  TestFolder dir;
  fs::copy(fs::path(EXAMPLES_DIR) / "montana-storm", dir.path(), fs::copy_options::recursive);
  // The element list names each element right-aligned in columns 6 to 25.
  std::string li1 = dir.read(model + ".LI1");
  const auto column = [](const std::string& name, std::size_t width, bool right) {
    const std::string blanks(width - name.size(), ' ');
    return right ? blanks + name : name + blanks;
  };
  for (const auto& n : names) {
    const auto at = li1.find(column(n.sample, 20, true));
    ASSERT_NE(at, std::string::npos) << n.sample;
    li1.replace(at, 20, column(n.typed, 20, true));
  }
  std::ofstream(dir / (model + ".LI1"), std::ios::binary) << li1;
  ASSERT_TRUE(run_chain(dir.path()));

  // The result tables are the sample's, under the upper-cased names.
  std::string sor = read_file(fs::path(CHAIN_EXPECTED_DIR) / "montana-storm" / (model + ".sor"));
  for (const auto& n : names) {
    const auto at = sor.find("\"    " + column(n.sample, 16, false));
    if (at == std::string::npos) continue;  // catchments and outlets have no row
    sor.replace(at + 5, 16, column(n.upper, 16, false));
  }
  EXPECT_EQ(dir.read(model + ".sor"), sor);
  // The catchment's balance row, the outlet's runoff hydrograph.
  EXPECT_NE(dir.read(model + ".bv").find("  BV_PR\xC9S "), std::string::npos);
  EXPECT_NE(dir.read(model + ".bv").find("  EX_PR\xC9S "), std::string::npos);
  EXPECT_NE(dir.read(model + ".hys").find("'EX_PR\xC9S "), std::string::npos);
  for (const auto& n : names) {
    EXPECT_EQ(dir.read(model + ".out").find(n.typed), std::string::npos) << n.typed;
    EXPECT_EQ(dir.read(model + ".hys").find(n.typed), std::string::npos) << n.typed;
  }
}

// Names are unique within a kind only: a collector named after a catchment
// (C_HAUT renamed BV_NORD) is another element, for both engines, and the
// results are the sample's under that name.
TEST(ChainNames, ACatchmentAndACollectorOfOneNameAreTwoElements) {
  const std::string model = "Decennale_Tilleuls";
  TestFolder dir;
  fs::copy(fs::path(EXAMPLES_DIR) / "montana-storm", dir.path(), fs::copy_options::recursive);
  std::string li1 = dir.read(model + ".LI1");
  const auto at = li1.find("              C_HAUT");
  ASSERT_NE(at, std::string::npos);
  li1.replace(at, 20, "             BV_NORD");
  dir.write(model + ".LI1", li1);
  ASSERT_TRUE(run_chain(dir.path()));

  std::string sor = read_file(fs::path(CHAIN_EXPECTED_DIR) / "montana-storm" / (model + ".sor"));
  for (auto row = sor.find("\"    C_HAUT          "); row != std::string::npos;
       row = sor.find("\"    C_HAUT          ", row + 1))
    sor.replace(row + 5, 16, "BV_NORD         ");
  EXPECT_EQ(dir.read(model + ".sor"), sor);
  EXPECT_NE(dir.read(model + ".bv").find("  BV_NORD "), std::string::npos);
}

// A design storm whose centre lies so far that its disc holds no catchment:
// the run succeeds with no rain, and says so after its verdict.
TEST(ChainRain, AStormThatReachesNoCatchmentIsAWarning) {
  TestFolder dir;
  fs::copy(fs::path(EXAMPLES_DIR) / "montana-storm", dir.path(), fs::copy_options::recursive);
  const std::string model = model_of(dir.path());
  auto plu = lines_of(dir.read(model + ".PLU"));
  plu.at(1) = "  9999999.     2250.     1000.";
  dir.write(model + ".PLU", crlf(plu));
  run_engine(RUXENTA_EXE, dir.path());
  const auto err = lines_of(dir.read("ruxenta.err"));
  ASSERT_EQ(err.size(), 2u) << dir.read("ruxenta.err");
  EXPECT_EQ(err[0], "    0");
  EXPECT_EQ(err[1], " ** attention: la pluie T10_DT n arrose aucun bv : centre X =  0.1000E+08 Y =  "
                    "0.2250E+04, rayon d action =  0.1000E+04 m");
  EXPECT_NE(dir.read("ruxenta.log").find(err[1]), std::string::npos);
}

// The benchmark network with every collector at 0.3 times its diameter: too
// small for the storm, most collectors go under load and spill. Both engines
// succeed and keep their water: each one's continuity error stays below
// 0.1 %, and what the routing loses on the roadway is what left over the
// overflow levels.
TEST(ChainUndersizedNetwork, SurchargedCollectorsKeepTheirWater) {
  TestFolder dir;
  BenchNetwork options;
  options.diameter_scale = 0.3f;
  options.duration = 600.0;
  options.step = 2.0;
  const Scenario s = bench_network(options);
  ASSERT_GE(s.elements.size(), 1990u);
  write_scenario(dir.path(), s);
  ASSERT_TRUE(run_chain(dir.path()));

  const std::string listing = dir.read(s.model + ".out");
  const auto at = listing.find("erreur de continuite (m3)");
  ASSERT_NE(at, std::string::npos);
  const auto pct = listing.find("soit", at);
  EXPECT_LT(std::fabs(std::stod(listing.substr(pct + 4, 9))), 0.1) << listing.substr(at, 90);
  for (const char* log : {"quav.log", "ruxenta.log"}) {
    const std::string text = dir.read(log);
    const auto p = text.find(" soit");
    ASSERT_NE(p, std::string::npos) << log;
    EXPECT_LT(std::fabs(std::stod(text.substr(p + 5, 9))), 0.1) << log << ": " << text;
  }
  const auto sor = lines_of(dir.read(s.model + ".sor"));
  const double in = sor_figure(sor, "apports de ruissellement (m3)");
  const double lost = sor_figure(sor, "pertes sur chaussee (m3)");
  EXPECT_GT(lost, 0.1 * in) << "the collectors should spill";
  EXPECT_NEAR(in, sor_figure(sor, "exutoires aval (m3)") + lost +
                      sor_figure(sor, "stockage en fin de simulation (m3)"),
              1.5);
}

// -- control files, save and restart -----------------------------------------

const std::string basin_sample = "diversion-basin";
const std::string basin_model = "Projet_Prairie";

// A folder holding the front end's files of the basin sample and the routing
// inputs (operations table, section curves) that a scenario-mode ruxenta run
// wrote, as a hand-prepared control-file run would use them.
void prepare_control_folder(const fs::path& scenario_run, const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* ext : {".NOD", ".LI1", ".LI2", ".PLU", ".APP", ".ops", ".sc1"})
    fs::copy_file(scenario_run / (basin_model + ext), folder / (basin_model + ext));
}

// Value k (from 1) of record `index` of a file of 812-byte records (the
// element data, a saved state).
float record_value(const fs::path& file, int index, int k) {
  std::ifstream f(file, std::ios::binary);
  f.seekg(static_cast<std::streamoff>(812 * (index - 1) + 4 * (k - 1)));
  float v = 0.0f;
  f.read(reinterpret_cast<char*>(&v), 4);  // the test host is little-endian
  return v;
}

// Value k (from 1) of element `index` in the element data "<model>.LI2".
float element_data(const fs::path& folder, const std::string& model, int index, int k) {
  return record_value(folder / (model + ".LI2"), index, k);
}

// The net rain (m3) of a runoff run: the net hyetographs of "<run>.hye"
// (hours, mm/h) over the areas of their catchments ("<model>.LI1", ".LI2"),
// up to `until` hours.
double net_rain_volume(const fs::path& folder, const std::string& run, const std::string& model,
                       double until = std::numeric_limits<double>::infinity()) {
  std::map<std::string, int> records;
  for (const auto& l : lines_of(read_file(folder / (model + ".LI1")))) {
    std::istringstream in(l);
    int record = 0;
    std::string name;
    if (in >> record >> name) records[name] = record;
  }
  double v = 0.0;
  for (const auto& h : hydrographs(read_file(folder / (run + ".hye")))) {
    const auto end = h.name.find("_net'");
    if (end == std::string::npos) continue;
    const auto at = records.find(h.name.substr(1, end - 1));
    if (at == records.end()) {
      ADD_FAILURE() << h.name << " not in " << model << ".LI1";
      continue;
    }
    const auto area = static_cast<double>(element_data(folder, model, at->second, 1));  // ha
    v += trapezoids(h.points, 3600.0, until) * area * 1.0e4 / 3.6e6;
  }
  return v;
}

// The continuity error of ruxenta's log, in m3.
double logged_continuity_volume(const std::string& log) {
  const std::string lead = " erreur de continuite des volumes :";
  const auto p = log.find(lead);
  if (p == std::string::npos) {
    ADD_FAILURE() << "no continuity line: " << log;
    return NAN;
  }
  return std::stod(log.substr(p + lead.size(), 12));
}

// Value k (from 1) of element `index` of the basin sample's element data set to v.
void set_basin_value(const fs::path& folder, int index, int k, float v) {
  std::fstream f(folder / (basin_model + ".LI2"), std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(812 * (index - 1) + 4 * (k - 1)));
  f.write(reinterpret_cast<const char*>(&v), 4);
}

// The transfer of BV_PRAIRIE (element 1): its code (slot 9) and, when not 0,
// its K (slot 10, a Socose concentration time).
struct PrairieTransfer {
  float code;
  float k = 0.0f;
};

void write_to(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// "ruxenta.ctl": the runoff of the sample's catchments under the scenario id
// `id`, from `tini`, with the extra keyword records.
void write_ruxenta_ctl(const fs::path& folder, const std::string& tini,
                       const std::vector<std::string>& extra, const std::string& id = "RUX") {
  std::vector<std::string> ctl{"*SCENARIO", id, "*TFIN", "240.", "*TINI", tini, "*DT", "2.",
                               "*FDAT_BIN", basin_model + ".NOD", basin_model + ".LI1",
                               basin_model + ".LI2", "*FPLU", basin_model + ".PLU"};
  ctl.insert(ctl.end(), extra.begin(), extra.end());
  write_to(folder / "ruxenta.ctl", crlf(ctl));
}

// "quav.ctl": the routing of RUX's hydrographs and the injections under the
// scenario id `id`.
void write_quav_ctl(const fs::path& folder, const std::string& id, const std::string& tini,
                    const std::vector<std::string>& extra) {
  std::vector<std::string> ctl{"*SCENARIO", id, "*MODE", "1", "*TFIN", "240.", "*TINI", tini,
                               "*DT", "2.", "*FHYDROL", "RUX.hys", basin_model + ".APP", "",
                               "*FDAT_BIN", basin_model + ".LI1", basin_model + ".LI2",
                               basin_model + ".sc1", "*FOPS_BIN", basin_model + ".ops",
                               "*OPTION_C", "1"};
  ctl.insert(ctl.end(), extra.begin(), extra.end());
  write_to(folder / "quav.ctl", crlf(ctl));
}

void run_controlled(const fs::path& folder) {
  run_engine(RUXENTA_EXE, folder);
  ASSERT_TRUE(succeeded(folder / "ruxenta.err")) << read_file(folder / "ruxenta.log");
  run_engine(QUAV_EXE, folder);
  ASSERT_TRUE(succeeded(folder / "quav.err")) << read_file(folder / "quav.log");
}

// An element of an element list ".LI1" given another name of as many
// characters (its first place).
void rename_element(const fs::path& li1, const std::string& name, const std::string& other) {
  std::string text = read_file(li1);
  const auto at = text.find(name);
  ASSERT_NE(at, std::string::npos) << name;
  text.replace(at, name.size(), other);
  write_to(li1, text);
}

// Both engines run from control files in `folder`, prepared from the
// scenario run, saving their states at 60 min ("RUX.ini", "QUA.ini").
void run_saving_at_60(const fs::path& scenario_run, const fs::path& folder) {
  prepare_control_folder(scenario_run, folder);
  write_ruxenta_ctl(folder, "0.", {"*SAVE", "1", "60."});
  write_quav_ctl(folder, "QUA", "0.", {"*SAVE", "1", "60."});
  run_controlled(folder);
}

// An operation (keyword, name, five fields) inserted into a binary
// operations table as record `at` (from 2), the count in record 1 raised.
void insert_operation(const fs::path& file, int at, const std::string& keyword_text,
                      const std::string& name, const std::array<std::int32_t, 5>& fields) {
  std::string ops = read_file(file);
  std::int32_t last = 0;
  std::memcpy(&last, ops.data(), 4);
  std::string rec(128, '\0');
  const std::string keyword = keyword_text + std::string(8 - keyword_text.size(), ' ');
  const std::string element = name + std::string(16 - name.size(), ' ');
  rec.replace(0, 8, keyword);
  rec.replace(8, 16, element);
  std::memcpy(rec.data() + 24, fields.data(), 20);
  rec.replace(44, 16, element);
  ops.insert(static_cast<std::size_t>(at - 1) * 128, rec);
  ++last;
  std::memcpy(ops.data(), &last, 4);
  write_to(file, ops);
}

// The continuity error (%) that an engine's log gives after " soit".
double logged_continuity(const std::string& log) {
  const auto p = log.find(" soit");
  if (p == std::string::npos) {
    ADD_FAILURE() << "no continuity line: " << log;
    return NAN;
  }
  return std::stod(log.substr(p + 5, 9));
}

class ChainControlFiles : public ::testing::Test {
protected:
  void SetUp() override {
    fs::copy(fs::path(EXAMPLES_DIR) / basin_sample, top / "scenario", fs::copy_options::recursive);
    ASSERT_TRUE(run_chain(top / "scenario"));
  }
  TestFolder top;
};

// The same run prepared by hand with "ruxenta.ctl" and "quav.ctl" gives the
// same runoff hydrographs, result tables and saved hydrographs as the
// scenario run the front end starts.
TEST_F(ChainControlFiles, AControlFileRunGivesTheScenarioRunsResults) {
  const fs::path dir = top / "control";
  prepare_control_folder(top / "scenario", dir);
  write_ruxenta_ctl(dir, "0.", {});
  write_quav_ctl(dir, basin_model, "0.", {});
  // A stale "scenario.nom" naming another scenario is not read.
  write_to(dir / "scenario.nom", "Autre_Scenario\r\n");
  run_controlled(dir);
  const fs::path ref = top / "scenario";
  EXPECT_EQ(read_file(dir / "RUX.hys"), read_file(ref / (basin_model + ".hys")));
  EXPECT_EQ(read_file(dir / (basin_model + ".sor")), read_file(ref / (basin_model + ".sor")));
  EXPECT_EQ(read_file(dir / (basin_model + ".deb")), read_file(ref / (basin_model + ".deb")));
  EXPECT_EQ(read_file(dir / (basin_model + ".ext")), read_file(ref / (basin_model + ".ext")));
}

// The value of a written hydrograph at time t: the saved hydrographs leave
// out the points inside a run of equal values, so read between the points.
double value_at(const std::vector<std::pair<double, double>>& points, double t) {
  for (std::size_t j = 1; j < points.size(); ++j)
    if (t <= points[j].first + 1e-6) {
      const auto& [t0, q0] = points[j - 1];
      const auto& [t1, q1] = points[j];
      return t1 > t0 ? q0 + (q1 - q0) * (t - t0) / (t1 - t0) : q1;
    }
  return points.empty() ? std::numeric_limits<double>::quiet_NaN() : points.back().second;
}

// Every hydrograph of `restarted` is the part of the same hydrograph of
// `whole` from its first time on, to one unit of the last written decimal:
// two single-precision values that differ in their last bits may round to
// neighbouring thousandths.
void expect_second_half(const std::vector<Hydrograph>& whole, const std::vector<Hydrograph>& restarted,
                        double from) {
  ASSERT_EQ(whole.size(), restarted.size());
  for (std::size_t h = 0; h < whole.size(); ++h) {
    SCOPED_TRACE(whole[h].name);
    EXPECT_EQ(whole[h].name, restarted[h].name);
    ASSERT_FALSE(restarted[h].points.empty());
    EXPECT_NEAR(restarted[h].points.front().first, from, 1e-3);
    for (const auto& p : restarted[h].points) {
      const double w = value_at(whole[h].points, p.first);
      EXPECT_NEAR(p.second, w, 1.0e-3 + 1e-6) << "time " << p.first;
    }
  }
}

// A run that saves the states at 60 min, then a run restarted there from
// those states, reproduces the second half of the uninterrupted run: the
// catchments (runoff hydrographs), the collectors and the diversion (its
// branches) and the basin (its leak and overflow) down to the outlet.
// `network`: compare the routed hydrographs too, not only the catchments'.
// The runs are in `top`/`runs`/"whole" and "restart"; `adjust`, when set,
// changes both folders' inputs alike before the runs.
void restart_case(const TestFolder& top, PrairieTransfer prairie, bool network,
                  const std::string& runs = ".",
                  const std::function<void(const fs::path&)>& adjust = {}) {
  const fs::path whole = top / runs / "whole";
  const fs::path again = top / runs / "restart";
  prepare_control_folder(top / "scenario", whole);
  prepare_control_folder(top / "scenario", again);
  for (const auto& d : {whole, again}) {
    set_basin_value(d, 1, 9, prairie.code);
    if (prairie.k != 0.0f) set_basin_value(d, 1, 10, prairie.k);
    if (adjust) adjust(d);
  }
  write_ruxenta_ctl(whole, "0.", {"*SAVE", "1", "60."});
  write_quav_ctl(whole, "QUA", "0.", {"*SAVE", "1", "60."});
  run_controlled(whole);
  ASSERT_TRUE(fs::exists(whole / "RUX.ini"));
  ASSERT_TRUE(fs::exists(whole / "QUA.ini"));

  fs::copy_file(whole / "RUX.ini", again / "rux_state.ini");
  fs::copy_file(whole / "QUA.ini", again / "qua_state.ini");
  write_ruxenta_ctl(again, "60.", {"*RSTART", "1", "rux_state.ini"});
  write_quav_ctl(again, "QUA", "60.", {"*RSTART", "1", "qua_state.ini"});
  run_controlled(again);

  {
    SCOPED_TRACE("catchments");
    expect_second_half(hydrographs(read_file(whole / "RUX.hys")),
                       hydrographs(read_file(again / "RUX.hys")), 60.0);
  }
  if (!network) return;
  {
    SCOPED_TRACE("collectors, diversion and basin");
    const auto deb = hydrographs(read_file(again / "QUA.deb"));
    expect_second_half(hydrographs(read_file(whole / "QUA.deb")), deb, 60.0);
    // The basin holds water at the restart: its leak runs at once.
    bool leak_found = false;
    for (const auto& h : deb)
      if (h.name == "'BASSIN.1'") {
        leak_found = true;
        EXPECT_GT(h.points.front().second, 0.04);
      }
    EXPECT_TRUE(leak_found);
  }
  {
    SCOPED_TRACE("outlet");
    expect_second_half(hydrographs(read_file(whole / "QUA.ext")),
                       hydrographs(read_file(again / "QUA.ext")), 1.0);
  }
}

// A run that saves no state leaves no earlier run's states beside its
// results: the "<identifier>.ini" that both engines saved goes with the
// other results the run does not write anew, whether it finishes in a
// control-file run or a scenario run of the same identifier; but for the
// states it restarts from, an input of the run.
TEST_F(ChainControlFiles, ARunThatSavesNoStateLeavesNoEarlierState) {
  const fs::path dir = top / "control";
  run_saving_at_60(top / "scenario", dir);
  ASSERT_TRUE(fs::exists(dir / "RUX.ini"));
  ASSERT_TRUE(fs::exists(dir / "QUA.ini"));
  // A restart from those states under their own names that saves none: they
  // are its input, kept for the next restart.
  const std::string runoff_states = read_file(dir / "RUX.ini");
  const std::string routing_states = read_file(dir / "QUA.ini");
  write_ruxenta_ctl(dir, "60.", {"*RSTART", "1", "RUX.ini"});
  write_quav_ctl(dir, "QUA", "60.", {"*RSTART", "1", "QUA.ini"});
  run_controlled(dir);
  EXPECT_TRUE(read_file(dir / "RUX.ini") == runoff_states) << "RUX.ini lost or changed";
  EXPECT_TRUE(read_file(dir / "QUA.ini") == routing_states) << "QUA.ini lost or changed";

  write_ruxenta_ctl(dir, "0.", {});
  write_quav_ctl(dir, "QUA", "0.", {});
  run_controlled(dir);
  EXPECT_TRUE(fs::exists(dir / "RUX.hys"));
  EXPECT_TRUE(fs::exists(dir / "QUA.sor"));
  EXPECT_FALSE(fs::exists(dir / "RUX.ini"));
  EXPECT_FALSE(fs::exists(dir / "QUA.ini"));

  // The scenario run of the front end, after states saved under its
  // identifier.
  const fs::path scenario = top / "scenario";
  write_to(scenario / (basin_model + ".ini"), std::string(812, '\0'));
  ASSERT_TRUE(run_chain(scenario));
  EXPECT_FALSE(fs::exists(scenario / (basin_model + ".ini")));
}

// A restart file cut short, or empty: each engine stops naming it, and it
// stays as it was.
TEST_F(ChainControlFiles, ARestartFileCutShortIsRefusedByItsName) {
  const fs::path dir = top / "control";
  run_saving_at_60(top / "scenario", dir);
  for (const std::string engine : {"ruxenta", "quav"}) {
    const bool quav = engine == "quav";
    const std::string states = read_file(dir / (quav ? "QUA.ini" : "RUX.ini"));
    ASSERT_GE(states.size(), 2u * 812);
    for (const std::size_t kept : {std::size_t{0}, states.size() / 812 / 2 * 812}) {
      SCOPED_TRACE(engine + " " + std::to_string(kept));
      write_to(dir / "cut_state.ini", states.substr(0, kept));
      if (quav)
        write_quav_ctl(dir, "QUA", "60.", {"*RSTART", "1", "cut_state.ini"});
      else
        write_ruxenta_ctl(dir, "60.", {"*RSTART", "1", "cut_state.ini"});
      run_engine(quav ? QUAV_EXE : RUXENTA_EXE, dir);
      EXPECT_EQ(read_file(dir / (engine + ".err")), "    1\r\n");
      const std::string log = read_file(dir / (engine + ".log"));
      EXPECT_NE(log.find(" absent du fichier de reprise cut_state.ini\r\n"), std::string::npos) << log;
      EXPECT_EQ(read_file(dir / "cut_state.ini").size(), kept);
    }
  }
}

// BV_PRAIRIE with the Passini lag, which depends on the catchment alone.
TEST_F(ChainControlFiles, ARestartFromTheSavedStatesGivesTheSecondHalf) {
  restart_case(top, {3.0f}, true);
}

// R_PRAIRIE at a slope of 0.0001: its water takes 4.7 min through its 250 m,
// and the 2 min step cuts it into 3 sub-reaches, whose outflows the state
// carries: the restarted runoff is the whole run's.
TEST_F(ChainControlFiles, ARestartOfAPathTheStepCutsGivesTheSecondHalfOfTheRunoff) {
  restart_case(top, {3.0f}, false, "cut path",
               [](const fs::path& d) { set_basin_value(d, 2, 3, 0.0001f); });
}

// BV_PRAIRIE with the Desbordes lag, reckoned from the storm's intense part
// that the restarted run does not see: the saved state carries it. Only the
// runoff is compared: a collector's routing parameters come from the first
// and the largest inflow its own run sees, so its restarted outflow may stray
// by a few litres per second from the whole run's.
TEST_F(ChainControlFiles, ARestartWithTheDesbordesLagGivesTheSecondHalfOfTheRunoff) {
  restart_case(top, {1.0f}, false);
}

// The sample's storm made two hours long: rain still falls at the restart
// (60 min), the save step itself included.
void storm_of_two_hours(const fs::path& folder) {
  const fs::path plu = folder / (basin_model + ".PLU");
  std::string storm = read_file(plu);
  const auto at = storm.find("     60.00     20.00");
  ASSERT_NE(at, std::string::npos) << storm;
  storm.replace(at, 20, "    120.00     40.00");
  write_to(plu, storm);
}

// BV_PRAIRIE on Horner, whose runoff coefficient grows through the storm,
// under the storm of two hours.
void horner_in_a_storm_of_two_hours(const fs::path& folder) {
  for (const auto& [k, v] : {std::pair{5, 2.0f}, {6, 0.6f}, {7, 0.1f}, {8, 0.0f}})
    set_basin_value(folder, 1, k, v);
  storm_of_two_hours(folder);
}

// A restarted run that saves its states in turn: its state carries the
// depths of the whole storm before its save step, those of the first run
// included, and neither the rain of the first run's save step twice nor
// that of its own save step (which the run restarted from it takes as its
// first step's): they are the depths the whole run saves at that time. A run
// restarted from it gives the last part of the whole run's runoff (the
// Desbordes lag of BV_PRAIRIE on Horner, rain falling across both restarts,
// at 60 and 90 min).
TEST_F(ChainControlFiles, ARestartOfARestartedRunWithTheDesbordesLagGivesTheLastPartOfTheRunoff) {
  const fs::path whole = top / "whole";
  const fs::path whole_at_90 = top / "whole_saved_at_90";
  const fs::path second = top / "second";
  const fs::path third = top / "third";
  for (const auto& d : {whole, whole_at_90, second, third}) {
    prepare_control_folder(top / "scenario", d);
    set_basin_value(d, 1, 9, 1.0f);
    horner_in_a_storm_of_two_hours(d);
  }
  write_ruxenta_ctl(whole, "0.", {"*SAVE", "1", "60."});
  run_engine(RUXENTA_EXE, whole);
  ASSERT_TRUE(succeeded(whole / "ruxenta.err")) << read_file(whole / "ruxenta.log");
  write_ruxenta_ctl(whole_at_90, "0.", {"*SAVE", "1", "90."});
  run_engine(RUXENTA_EXE, whole_at_90);
  ASSERT_TRUE(succeeded(whole_at_90 / "ruxenta.err")) << read_file(whole_at_90 / "ruxenta.log");
  fs::copy_file(whole / "RUX.ini", second / "rux_state.ini");
  write_ruxenta_ctl(second, "60.", {"*RSTART", "1", "rux_state.ini", "*SAVE", "1", "90."});
  run_engine(RUXENTA_EXE, second);
  ASSERT_TRUE(succeeded(second / "ruxenta.err")) << read_file(second / "ruxenta.log");
  // BV_PRAIRIE's gross and net depths before the save step (slots 5 and 6,
  // m), summed in another order: equal to single-precision rounding.
  for (const int slot : {5, 6}) {
    const float expected = record_value(whole_at_90 / "RUX.ini", 1, slot);
    ASSERT_GT(expected, 0.0f) << slot;
    EXPECT_NEAR(record_value(second / "RUX.ini", 1, slot), expected, 1.0e-5f * expected) << slot;
  }
  fs::copy_file(second / "RUX.ini", third / "rux_state.ini");
  write_ruxenta_ctl(third, "90.", {"*RSTART", "1", "rux_state.ini"});
  run_engine(RUXENTA_EXE, third);
  ASSERT_TRUE(succeeded(third / "ruxenta.err")) << read_file(third / "ruxenta.log");
  expect_second_half(hydrographs(read_file(whole / "RUX.hys")),
                     hydrographs(read_file(third / "RUX.hys")), 90.0);
}

// A restarted run counts the water it started with: both engines close their
// balance, and say it, as a first run does, when the error passes 1 % (here
// an outlet saved twice in the restarted routing).
TEST_F(ChainControlFiles, ARestartedRunSaysWhenItsContinuityPassesOnePercent) {
  restart_case(top, {3.0f}, false);
  const fs::path again = top / "restart";
  EXPECT_LT(std::fabs(logged_continuity(read_file(again / "quav.log"))), 0.1)
      << read_file(again / "quav.log");
  EXPECT_LT(std::fabs(logged_continuity(read_file(again / "ruxenta.log"))), 0.1)
      << read_file(again / "ruxenta.log");
  EXPECT_EQ(read_file(again / "quav.err"), "    0\r\n");
  EXPECT_EQ(read_file(again / "ruxenta.err"), "    0\r\n");

  insert_operation(again / (basin_model + ".ops"), 19, "SAVE", "RIVIERE", {1, 0, 10, 0, 0});
  run_engine(QUAV_EXE, again);
  const auto err = lines_of(read_file(again / "quav.err"));
  ASSERT_EQ(err.size(), 2u) << read_file(again / "quav.err");
  EXPECT_EQ(err[0], "    0");
  EXPECT_EQ(err[1].rfind(" ** attention: erreur de continuite des volumes de", 0), 0u) << err[1];
  // The outlet's water counted twice, the water held at the restart with it.
  EXPECT_LT(logged_continuity(read_file(again / "quav.log")), -100.0);
}

// A restarted runoff run starts with the water its catchments held at the
// restart (in a Socose unit hydrograph, the rain of the steps before it still
// on its way): its continuity counts that water as the whole run does. Both
// runs end drained, so from their files: the restarted run's outlets carry
// the whole run's net rain less what the whole run's outlets carried before
// the restart, and the error its log gives is what the files leave over.
TEST_F(ChainControlFiles, ARestartedRunoffRunCountsTheWaterItsCatchmentsHeld) {
  const struct {
    const char* name;
    PrairieTransfer prairie;
  } rows[] = {{"Passini", {3.0f}}, {"Socose", {5.0f, 20.0f}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    restart_case(top, row.prairie, false, row.name);
    const fs::path whole = top / row.name / "whole";
    const fs::path again = top / row.name / "restart";
    const double rain = net_rain_volume(whole, "RUX", basin_model);
    ASSERT_GT(rain, 1000.0);
    double out = 0.0;     // the whole run's outlets
    double before = 0.0;  // the same, before the restart
    for (const auto& h : hydrographs(read_file(whole / "RUX.hys"))) {
      out += trapezoids(h.points, 60.0);
      before += trapezoids(h.points, 60.0, 60.0);
    }
    double after = 0.0;  // the restarted run's outlets
    for (const auto& h : hydrographs(read_file(again / "RUX.hys")))
      after += trapezoids(h.points, 60.0);
    const std::string whole_log = read_file(whole / "ruxenta.log");
    const std::string log = read_file(again / "ruxenta.log");
    // The whole run: its own balance closes, from its files and in its log.
    EXPECT_NEAR(out, rain, 0.005 * rain);
    EXPECT_LT(std::fabs(logged_continuity(whole_log)), 0.5) << whole_log;
    // The restarted run, after the storm: its error is in m3 only (no rain
    // of its own to take a share of).
    EXPECT_EQ(net_rain_volume(again, "RUX", basin_model), 0.0);
    const double left_over = rain - before - after;
    EXPECT_NEAR(left_over, 0.0, 0.005 * rain);
    EXPECT_NEAR(logged_continuity_volume(log), left_over, 0.005 * rain) << log;
    EXPECT_EQ(read_file(again / "ruxenta.err"), "    0\r\n") << log;
  }
}

// A restarted runoff run takes the rain of its first step once: with a storm
// still falling at the restart (the sample's storm made two hours long),
// BV_PRAIRIE's production store carries over, so the restarted run gives the
// net rain the whole run had from the restart on, and the same runoff. The
// Desbordes lag takes the runoff coefficient of the whole storm, the part
// before the restart with it.
TEST_F(ChainControlFiles, ARestartedRunoffRunTakesTheRainOfTheRestartOnce) {
  const struct {
    const char* name;
    std::array<float, 4> production;  // code, then its three values
    PrairieTransfer prairie{3.0f};
  } rows[] = {{"Horner", {2.0f, 0.6f, 0.1f, 0.0f}},
              {"Holtan", {3.0f, 2.0f, 30.0f, 20.0f}},
              {"SCS", {4.0f, 40.0f, 2.0f, 1.0f}},
              {"Desbordes", {2.0f, 0.6f, 0.1f, 0.0f}, {1.0f}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    restart_case(top, row.prairie, false, row.name, [&](const fs::path& d) {
      for (std::size_t k = 0; k < 4; ++k)
        set_basin_value(d, 1, 5 + static_cast<int>(k), row.production[k]);
      storm_of_two_hours(d);
    });
    const fs::path whole = top / row.name / "whole";
    const fs::path again = top / row.name / "restart";
    const double after = net_rain_volume(whole, "RUX", basin_model) -
                         net_rain_volume(whole, "RUX", basin_model, 1.0);
    ASSERT_GT(after, 100.0);
    EXPECT_NEAR(net_rain_volume(again, "RUX", basin_model), after, 0.001 * after);
  }
}

// States taken up at another time than they were saved at: the restarted
// runoff run says so in its log, as the routing engine does, naming both
// times; taken up at the time they were saved at, it says nothing.
TEST_F(ChainControlFiles, ARestartedRunoffRunAtAnotherTimeThanItsStatesSaysSo) {
  const fs::path whole = top / "whole";
  prepare_control_folder(top / "scenario", whole);
  write_ruxenta_ctl(whole, "0.", {"*SAVE", "1", "60."});
  run_engine(RUXENTA_EXE, whole);
  ASSERT_TRUE(succeeded(whole / "ruxenta.err")) << read_file(whole / "ruxenta.log");
  const struct {
    const char* tini;
    const char* warning;  // nullptr: none
  } rows[] = {{"60.", nullptr},
              {"120.", " ** attention: etats de reprise sauvegardes a tsav =     60.00 mn, repris "
                       "au debut du calcul a tini =    120.00 mn\r\n"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tini);
    const fs::path again = top / (std::string("restart ") + row.tini);
    prepare_control_folder(top / "scenario", again);
    fs::copy_file(whole / "RUX.ini", again / "rux_state.ini");
    write_ruxenta_ctl(again, row.tini, {"*RSTART", "1", "rux_state.ini"});
    run_engine(RUXENTA_EXE, again);
    const std::string log = read_file(again / "ruxenta.log");
    ASSERT_TRUE(succeeded(again / "ruxenta.err")) << log;
    // Said once, not at each element's record.
    EXPECT_EQ(occurrences(log, row.warning ? row.warning : "etats de reprise"), row.warning ? 1 : 0)
        << log;
  }
}

// A restart from states another run saved says so in each engine's log,
// naming the restart file and what differs: another scenario, or another
// element list (a catchment renamed: each element takes the record of its
// number, whatever element saved it). A restart from the run's own states
// says nothing.
TEST_F(ChainControlFiles, ARestartFromStatesAnotherRunSavedSaysSo) {
  const fs::path whole = top / "whole";
  run_saving_at_60(top / "scenario", whole);
  const std::string head = " ** attention: etats de reprise du fichier ";
  const std::string network = " pour un autre reseau (elements autres ou autrement numerotes)\r\n";
  const struct {
    const char* name;
    const char* runoff_id;
    const char* routing_id;
    bool renamed;  // BV_ZAC named BV_ZAD in the element list
    std::string runoff_warning;   // empty: none
    std::string routing_warning;
    bool half_marked = false;  // the element list's mark of every record made 0
  } rows[] = {
      {"own states", "RUX", "QUA", false, "", ""},
      {"another scenario", "AUTRE", "AUTRE2", false,
       head + "rux_state.ini sauvegardes par un autre scenario que AUTRE\r\n",
       head + "qua_state.ini sauvegardes par un autre scenario que AUTRE2\r\n"},
      {"another network", "RUX", "QUA", true, head + "rux_state.ini sauvegardes" + network,
       head + "qua_state.ini sauvegardes" + network},
      // One mark known and the other not: no engine writes such a record,
      // read as one saved before the marks, which tells neither.
      {"half marked", "AUTRE", "AUTRE2", true, "", "", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path again = top / row.name;
    prepare_control_folder(top / "scenario", again);
    if (row.renamed) rename_element(again / (basin_model + ".LI1"), "BV_ZAC", "BV_ZAD");
    fs::copy_file(whole / "RUX.ini", again / "rux_state.ini");
    fs::copy_file(whole / "QUA.ini", again / "qua_state.ini");
    fs::copy_file(whole / "RUX.hys", again / "RUX.hys");  // the routing's inflows
    if (row.half_marked) {
      for (const char* states : {"rux_state.ini", "qua_state.ini"}) {
        std::string bytes = read_file(again / states);
        for (std::size_t at = 0; at + 812 <= bytes.size(); at += 812) bytes.replace(at + 802, 2, 2, '\0');
        write_to(again / states, bytes);
      }
    }
    write_ruxenta_ctl(again, "60.", {"*RSTART", "1", "rux_state.ini"}, row.runoff_id);
    write_quav_ctl(again, row.routing_id, "60.", {"*RSTART", "1", "qua_state.ini"});
    for (const auto& [program, exe, warning] :
         {std::tuple{"ruxenta", RUXENTA_EXE, row.runoff_warning},
          std::tuple{"quav", QUAV_EXE, row.routing_warning}}) {
      run_engine(exe, again);
      const std::string log = read_file(again / (std::string(program) + ".log"));
      EXPECT_TRUE(succeeded(again / (std::string(program) + ".err"))) << log;
      // Said once, not at each element's record.
      EXPECT_EQ(occurrences(log, warning.empty() ? "etats de reprise" : warning),
                warning.empty() ? 0 : 1)
          << program << "\n" << log;
    }
  }
}

// A saved state holds the outflows of 100 sub-reaches of a flow path: a path
// of 100, at the run's step, is saved and restarted, its last sub-reach's
// outflow carried (the restarted runoff is the whole run's); a path of more
// than 100 sub-reaches of 300 m, or one that the run's step cuts into more
// than 100, is refused with a save, quoting its reach, not the catchment;
// the second names the step from which it fits, at which the run saves and
// restarts.
struct SavedPathCase {
  const char* name;
  float length;  // R_PRAIRIE's, m
  float slope;
  const char* why;             // the line before the reach's record; none: the path fits at 2 min
  const char* step_that_fits;  // none: no step
};

class ChainSavedFlowPaths : public ::testing::TestWithParam<SavedPathCase> {
protected:
  void SetUp() override {
    fs::copy(fs::path(EXAMPLES_DIR) / basin_sample, top / "scenario", fs::copy_options::recursive);
    ASSERT_TRUE(run_chain(top / "scenario"));
  }
  TestFolder top;
};

void PrintTo(const SavedPathCase& c, std::ostream* os) { *os << c.name; }

TEST_P(ChainSavedFlowPaths, APathBeyondTheSlotsIsRefusedQuotingItsReach) {
  const SavedPathCase& c = GetParam();
  const auto prepare = [&](const fs::path& dir, const std::string& dt, const std::string& tini,
                           const std::vector<std::string>& extra) {
    prepare_control_folder(top / "scenario", dir);
    set_basin_value(dir, 2, 2, c.length);  // R_PRAIRIE: L
    set_basin_value(dir, 2, 3, c.slope);   // and its slope
    write_ruxenta_ctl(dir, tini, extra);
    std::string ctl = read_file(dir / "ruxenta.ctl");
    const auto at = ctl.find("*DT\r\n2.\r\n");
    ASSERT_NE(at, std::string::npos);
    ctl.replace(at, 9, "*DT\r\n" + dt + "\r\n");
    write_to(dir / "ruxenta.ctl", ctl);
    run_engine(RUXENTA_EXE, dir);
  };
  // Saved at the point of the step's grid nearest 60 min, and restarted
  // there: the restarted runoff is the saving run's from then on.
  const auto saved_and_restarted = [&](const std::string& dt) {
    const double step = std::stod(dt);
    const std::string tsav = engines::format_fixed(step * std::round(60.0 / step), 10, 2);
    const fs::path saving = top / ("saving at " + dt);
    const fs::path again = top / ("restarted at " + dt);
    prepare(saving, dt, "0.", {"*SAVE", "1", tsav});
    ASSERT_EQ(read_file(saving / "ruxenta.err"), "    0\r\n") << read_file(saving / "ruxenta.log");
    ASSERT_TRUE(fs::exists(saving / "RUX.ini"));
    fs::create_directories(again);
    fs::copy_file(saving / "RUX.ini", again / "rux_state.ini");
    prepare(again, dt, tsav, {"*RSTART", "1", "rux_state.ini"});
    ASSERT_EQ(read_file(again / "ruxenta.err"), "    0\r\n") << read_file(again / "ruxenta.log");
    expect_second_half(hydrographs(read_file(saving / "RUX.hys")),
                       hydrographs(read_file(again / "RUX.hys")), std::stod(tsav));
  };
  if (c.why == nullptr) {
    saved_and_restarted("2.");
    return;
  }
  const fs::path dir = top / "long path";
  prepare(dir, "2.", "0.", {"*SAVE", "1", "60."});
  const std::string log = read_file(dir / "ruxenta.log");
  EXPECT_EQ(read_file(dir / "ruxenta.err"), "    1\r\n") << log;
  EXPECT_NE(log.find(std::string(c.why) +
                     "\r\n    fichier Projet_Prairie.LI2, enregistrement     2 (R_PRAIRIE), valeurs 1 a 3 :"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("(BV_PRAIRIE), valeurs"), std::string::npos) << log;
  if (c.step_that_fits != nullptr) saved_and_restarted(c.step_that_fits);
}

// R_PRAIRIE at a slope of 0.00015: a celerity of 0.99 m/s, 130.94 m in a
// step of 2 min.
INSTANTIATE_TEST_SUITE_P(
    Paths, ChainSavedFlowPaths,
    testing::Values(
        SavedPathCase{"LongerThanAHundredSubReachesOf300m", 40000.0f, 0.01f,
                      " le chemin hydraulique compte plus de 100 troncons de 300 m", nullptr},
        // 20 km: 153 sub-reaches at 2 min; 100 from 3.06 min.
        SavedPathCase{"CutIntoMoreThanAHundredAtTheStep", 20000.0f, 0.00015f,
                      " le chemin hydraulique compte 153 sous-troncons au pas de temps de    2.00 mn"
                      " (100 au plus) : prendre un pas de temps d au moins    3.06 mn, ou calculer"
                      " sans sauvegarde ni reprise",
                      "3.06"},
        // 13,030 m: 99.5 times 130.94 m, 100 sub-reaches, all in the state.
        SavedPathCase{"CutIntoAHundredAtTheStep", 13030.0f, 0.00015f, nullptr, nullptr},
        // 13,160 m: 100.5 times 130.94 m, 101 sub-reaches; 100 from 2.02 min.
        SavedPathCase{"CutIntoAHundredAndOneAtTheStep", 13160.0f, 0.00015f,
                      " le chemin hydraulique compte 101 sous-troncons au pas de temps de    2.00 mn"
                      " (100 au plus) : prendre un pas de temps d au moins    2.02 mn, ou calculer"
                      " sans sauvegarde ni reprise",
                      "2.02"}),
    [](const testing::TestParamInfo<SavedPathCase>& p) { return std::string(p.param.name); });

// -- failed runs --------------------------------------------------------------

void copy_sample(const Folder& dir, const std::string& sample) {
  fs::copy(fs::path(EXAMPLES_DIR) / sample, dir.path(), fs::copy_options::recursive);
}

// Every file of a run folder with its bytes, but the run files of `program`
// ("<program>.err" and ".log"), which carry the verdict of each run.
std::map<std::string, std::string> folder_files(const fs::path& folder, const std::string& program) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == program + ".err" || name == program + ".log") continue;
    // The run folder's lock a killed run left: the next run takes it and
    // removes it as its own.
    if (name == ".~ombreval.verrou") continue;
    files[name] = read_file(entry.path());
  }
  return files;
}

// A refusal leaves every file of the folder as it found it: the names, and
// each file's bytes.
void expect_as_found(const std::map<std::string, std::string>& before, const fs::path& folder,
                     const std::string& program) {
  const auto after = folder_files(folder, program);
  for (const auto& [name, bytes] : after) {
    const auto was = before.find(name);
    if (was == before.end())
      ADD_FAILURE() << name << " left by the refused " << program;
    else
      EXPECT_TRUE(was->second == bytes) << name << " changed by the refused " << program;
  }
  for (const auto& [name, bytes] : before)
    EXPECT_TRUE(after.count(name)) << name << " removed by the refused " << program;
}

// A run refused after a good one leaves the folder as it found it: the
// earlier run's results stay whole beside the refusal, none of its own
// appear, and its error file says it failed (the front end then runs
// nothing on them).
TEST(ChainFailedRuns, ARefusedRunLeavesTheFolderAsItFoundIt) {
  TestFolder dir;
  copy_sample(dir, "montana-storm");
  const std::string model = model_of(dir.path());
  ASSERT_TRUE(run_chain(dir.path()));
  for (const char* ext : {".hys", ".bv", ".sor", ".deb", ".ext", ".res"})
    ASSERT_TRUE(dir.exists(model + ext)) << ext;

  // The rain scenario is no longer in the rain file: ruxenta stops.
  dir.write(model + ".PLU", crlf({"PPDT   'Autre'", "0. 0. 0."}));
  const auto before_ruxenta = folder_files(dir.path(), "ruxenta");
  const auto rux = run_program(RUXENTA_EXE, {}, dir.path().string());
  EXPECT_EQ(rux.exit_status, 1);
  EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
  expect_as_found(before_ruxenta, dir.path(), "ruxenta");

  // quav stops on the runoff hydrographs that are no longer there.
  fs::remove(dir / (model + ".hys"));
  const auto before_quav = folder_files(dir.path(), "quav");
  const auto q = run_program(QUAV_EXE, {}, dir.path().string());
  EXPECT_EQ(q.exit_status, 1);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_NE(dir.read("quav.log").find("FICHIER HYDROLOGIQUE NON TROUVE"), std::string::npos);
  expect_as_found(before_quav, dir.path(), "quav");
}

// The routing sample holds no runoff scenario: its command file, operations
// and runoff hydrographs are written by hand for quav alone. ruxenta run
// there stops on the ".gen" that is not there and removes none of them.
TEST(ChainFailedRuns, RuxentaWithoutItsScenarioLeavesTheUsersFiles) {
  TestFolder dir;
  copy_sample(dir, "routing-demo");
  const auto before = folder_files(dir.path(), "ruxenta");
  const auto rux = run_program(RUXENTA_EXE, {}, dir.path().string());
  EXPECT_EQ(rux.exit_status, 1);
  EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
  EXPECT_NE(dir.read("ruxenta.log").find("fichier DEMO.gen non trouve"), std::string::npos)
      << dir.read("ruxenta.log");
  expect_as_found(before, dir.path(), "ruxenta");
  for (const char* name : {"DEMO.cmd", "demo.hys", "demo.ops"}) EXPECT_TRUE(dir.exists(name)) << name;
  // And quav still runs on them.
  run_engine(QUAV_EXE, dir.path());
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
}

// A quav run that stops in the middle of the operations, once its result
// files are begun, leaves the earlier run's results as they were.
TEST(ChainFailedRuns, QuavStoppedInTheOperationsLeavesNoPartialResults) {
  TestFolder dir;
  copy_sample(dir, "montana-storm");
  const std::string model = model_of(dir.path());
  ASSERT_TRUE(run_chain(dir.path()));
  // An operation count below 0, read once the result files are open.
  std::string ops = dir.read(model + ".ops");
  const std::int32_t count = -5;
  std::memcpy(ops.data(), &count, 4);
  dir.write(model + ".ops", ops);
  const auto before = folder_files(dir.path(), "quav");
  const auto q = run_program(QUAV_EXE, {}, dir.path().string());
  EXPECT_EQ(q.exit_status, 1);
  EXPECT_NE(dir.read("quav.log").find("nombre d operations incorrect"), std::string::npos)
      << dir.read("quav.log");
  expect_as_found(before, dir.path(), "quav");
}

// An engine that cannot write its error file (a folder under its name) is
// refused before it changes anything: it says why on standard error and ends
// with status 1.
TEST(ChainFailedRuns, AnUnwritableErrorFileIsReportedOnStandardError) {
  for (const std::string exe : {RUXENTA_EXE, QUAV_EXE}) {
    SCOPED_TRACE(exe);
    TestFolder dir;
    copy_sample(dir, "montana-storm");
    const std::string program = fs::path(exe).filename().string();
    fs::create_directory(dir / (program + ".err"));
    const auto r = run_program(exe, {}, dir.path().string());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.errors.find(") refuse : le fichier " + program + ".err, ne peut etre remplace\n"
                            "    cause : un dossier porte ce nom\n"),
              std::string::npos)
        << r.errors;
  }
}

// A folder (not empty) under the working name of a result: the run stops
// naming that name, not the result's.
TEST(ChainFailedRuns, AFolderUnderAWorkingNameIsNamedAsItStands) {
  for (const auto& [exe, working] :
       {std::pair{std::string(RUXENTA_EXE), std::string(".Decennale_Tilleuls.hys.~ruxenta.partiel")},
        std::pair{std::string(QUAV_EXE), std::string(".Decennale_Tilleuls.out.~quav.partiel")}}) {
    SCOPED_TRACE(working);
    TestFolder dir;
    copy_sample(dir, "montana-storm");
    if (exe == QUAV_EXE) run_engine(RUXENTA_EXE, dir.path());
    const std::string program = fs::path(exe).filename().string();
    fs::create_directory(dir / working);
    dir.write(working + "/garde", "");
    const auto r = run_program(exe, {}, dir.path().string());
    EXPECT_EQ(r.exit_status, 1);
    const std::string log = dir.read(program + ".log");
    EXPECT_NE(log.find(" ** erreur: impossible d ecrire le fichier " + working +
                       " : un dossier porte ce nom\r\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(fs::exists(dir / working / "garde"));
  }
}

// Every file the engines write in a run folder replaces what stands under its
// name: a link planted there in place of a run file or a result, symbolic or
// hard, is replaced by the engine's own file, and the file it reached,
// outside the run folder, is left as it was.
TEST(ChainFailedRuns, LinksPlantedInTheRunFolderAreReplacedNotWrittenThrough) {
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard links" : "symbolic links");
    TestFolder top;
    const SubFolder dir(top, "run");
    const SubFolder outside(top, "outside");
    fs::copy(fs::path(EXAMPLES_DIR) / "montana-storm", dir.path(), fs::copy_options::recursive);
    const std::string model = model_of(dir.path());
    std::vector<std::string> names{"quav.err", "quav.log", "ruxenta.err", "ruxenta.log"};
    for (const char* ext : {".cmd", ".ops", ".hys", ".bv", ".hye", ".out", ".sor", ".deb", ".ext", ".res"})
      names.push_back(model + ext);
    for (const auto& name : names) {
      outside.write(name, "kept " + name + "\r\n");
      if (hard)
        fs::create_hard_link(outside / name, dir / name);
      else
        fs::create_symlink(outside / name, dir / name);
    }
    ASSERT_TRUE(run_chain(dir.path()));
    for (const auto& name : names) {
      EXPECT_EQ(outside.read(name), "kept " + name + "\r\n") << name;
      EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
      EXPECT_EQ(fs::hard_link_count(dir / name), 1u) << name;
    }
    EXPECT_EQ(dir.read("quav.err"), "    0\r\n");
    EXPECT_EQ(dir.read(model + ".sor"),
              read_file(fs::path(CHAIN_EXPECTED_DIR) / "montana-storm" / (model + ".sor")));
  }
}

// -- damaged samples ----------------------------------------------------------

struct Damage {
  const char* name;
  const char* sample;
  // Changes the sample's files (the model name is given).
  std::function<void(const TestFolder&, const std::string&)> apply;
  const char* message;  // what ruxenta's log must hold
  const char* misleading = nullptr;  // what it must not
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// A model file cut after its first `keep` bytes.
std::function<void(const TestFolder&, const std::string&)> file_cut(std::string ext,
                                                                    std::size_t keep) {
  return [=](const TestFolder& dir, const std::string& model) {
    dir.write(model + ext, dir.read(model + ext).substr(0, keep));
  };
}

// Every occurrence of a text in a model file replaced.
std::function<void(const TestFolder&, const std::string&)> file_text(std::string ext,
                                                                     std::string from,
                                                                     std::string to) {
  return [=](const TestFolder& dir, const std::string& model) {
    std::string text = dir.read(model + ext);
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    dir.write(model + ext, text);
  };
}

// One line of a model file replaced.
std::function<void(const TestFolder&, const std::string&)> file_line(std::string ext,
                                                                     std::size_t n,
                                                                     std::string text) {
  return [=](const TestFolder& dir, const std::string& model) {
    auto lines = lines_of(dir.read(model + ext));
    lines.at(n) = text;
    dir.write(model + ext, crlf(lines));
  };
}

// Line n (from 0) of a model file written twice.
std::function<void(const TestFolder&, const std::string&)> line_twice(std::string ext,
                                                                      std::size_t n) {
  return [=](const TestFolder& dir, const std::string& model) {
    auto lines = lines_of(dir.read(model + ext));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(n), lines.at(n));
    dir.write(model + ext, crlf(lines));
  };
}

// The lines of a sample's file named as it stands (the routing sample's
// "demo.hys"), changed by `edit`, written back with CR LF.
std::function<void(const TestFolder&, const std::string&)> sample_lines(
    std::string file, std::function<void(std::vector<std::string>&)> edit) {
  return [=](const TestFolder& dir, const std::string&) {
    auto lines = lines_of(dir.read(file));
    edit(lines);
    dir.write(file, crlf(lines));
  };
}

// Line n (from 0) of a sample's file named as it stands replaced.
std::function<void(const TestFolder&, const std::string&)> sample_line(std::string file,
                                                                       std::size_t n,
                                                                       std::string text) {
  return sample_lines(std::move(file), [=](std::vector<std::string>& lines) { lines.at(n) = text; });
}

// The hydrograph files as other editors leave them: the injections with a CR
// alone at each line end (an old Macintosh editor's), blank lines after the
// last values of the runoff hydrographs and of the injections. Each reads as
// the file written: the run's results are those of the sample.
TEST(ChainHydrographFiles, LineEndsAndBlankLinesAtTheEndReadAsWritten) {
  TestFolder reference;
  copy_sample(reference, "diversion-basin");
  const std::string model = model_of(reference.path());
  ASSERT_TRUE(run_chain(reference.path()));
  ASSERT_FALSE(reference.read(model + ".sor").empty());
  const auto appended = [&](std::string ext, std::string text) {
    return [=](const TestFolder& dir) { dir.write(model + ext, dir.read(model + ext) + text); };
  };
  const struct {
    const char* name;
    std::function<void(const TestFolder&)> apply;
  } rows[] = {
      {"injections with CR line ends",
       [&](const TestFolder& dir) {
         std::string app = dir.read(model + ".APP");
         std::erase(app, '\n');
         dir.write(model + ".APP", app);
       }},
      {"blank lines after the injections", appended(".APP", "\r\n   \r\n")},
      {"blank lines after the runoff hydrographs", appended(".hys", "\r\n\r\n")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TestFolder dir;
    copy_sample(dir, "diversion-basin");
    run_engine(RUXENTA_EXE, dir.path());
    row.apply(dir);
    run_engine(QUAV_EXE, dir.path());
    EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
    for (const char* ext : {".sor", ".deb", ".ext"})
      EXPECT_EQ(dir.read(model + ext), reference.read(model + ext)) << ext;
  }
}

// -- results that cannot be written -------------------------------------------

// A file system of `bytes` in memory mounted over a folder, for as long as it
// lives; mounting takes the system administrator's rights.
class SmallDisk {
public:
  SmallDisk(const fs::path& at, std::size_t bytes) : at_(at) {
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("ombreval-test", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  // A file that takes all the room but `bytes`.
  void fill_leaving(std::size_t bytes) const {
    struct statvfs info {};
    ASSERT_EQ(::statvfs(at_.c_str(), &info), 0);
    const std::size_t room = static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
    ASSERT_GT(room, bytes);
    std::ofstream(at_ / "remplissage", std::ios::binary) << std::string(room - bytes, 'x');
  }

private:
  fs::path at_;
  bool mounted_ = false;
};

struct WriteFailure {
  const char* name;
  const char* sample;
  const char* engine;         // the program run a second time
  std::size_t disk = 0;       // a file system of that size for the folder (0: none)
  std::size_t disk_left = 0;  // the room left on it for the second run
  rlim_t size_limit = 0;      // the limit on each file's size for the second run (0: none)
  const char* unchangeable = nullptr;  // a result made unchangeable before the second run
  const char* message = "";   // what the log or the error file must hold ("@": the model)
  // The limit's signal left as a shell leaves it, to end the program at its
  // write beyond the limit; the engine itself ignores it.
  bool signal_left = false;
};

void PrintTo(const WriteFailure& w, std::ostream* os) { *os << w.name; }

class ChainUnwritableResults : public ::testing::TestWithParam<WriteFailure> {};

// A sample run once, an input changed, then the engine run again where it
// cannot write (a full disk, a file size limit, a result that cannot be
// replaced): the run fails, says which file it could not write and why, and
// leaves the earlier run's results whole, none of its own, no working file.
TEST_P(ChainUnwritableResults, TheRunFailsNamingTheFileAndLeavesTheEarlierResults) {
  const WriteFailure& w = GetParam();
  TestFolder dir;
  std::optional<SmallDisk> disk;
  if (w.disk > 0) {
    disk.emplace(dir.path(), w.disk);
    if (!disk->mounted()) GTEST_SKIP() << "no file system of our own here";
  }
  copy_sample(dir, w.sample);
  const std::string model = model_of(dir.path());
  if (dir.exists(model + ".GEN")) {
    ASSERT_TRUE(run_chain(dir.path()));
    file_text(".GEN", "    300.00", "    280.00")(dir, model);
  } else {
    run_engine(QUAV_EXE, dir.path());
    ASSERT_EQ(dir.read("quav.err"), "    0\r\n");
    file_text(".cmd", "240.", "200.")(dir, model);
  }
  std::optional<Unchangeable> unchangeable;
  if (w.unchangeable) {
    unchangeable.emplace(dir / (model + w.unchangeable));
    if (!unchangeable->set()) GTEST_SKIP() << "no unchangeable files here";
  }
  if (disk) disk->fill_leaving(w.disk_left);
  const auto before = folder_files(dir.path(), w.engine);
  const std::string exe = std::string(w.engine) == "quav" ? QUAV_EXE : RUXENTA_EXE;
  const auto r = [&] {
    std::optional<FileSizeLimit> limit;
    if (w.size_limit > 0) limit.emplace(w.size_limit, w.signal_left);
    return run_program(exe, {}, dir.path().string());
  }();
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exit_status, 1);
  const std::string err = dir.read(std::string(w.engine) + ".err");
  EXPECT_EQ(engines::testing_support::verdict_line(err), "    1\r\n");
  std::string message = w.message;
  if (const auto at = message.find('@'); at != std::string::npos) message.replace(at, 1, model);
  const std::string said = dir.read(std::string(w.engine) + ".log") + err;
  EXPECT_NE(said.find(message), std::string::npos) << said << r.errors;
  expect_as_found(before, dir.path(), w.engine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainUnwritableResults,
    testing::Values(
        // The listing (9 KB) beyond a limit of 4 KB; the other results within it.
        WriteFailure{"ListingBeyondTheFileSizeLimit", "routing-demo", "quav", 0, 0, 4096, nullptr,
                     " ** erreur: impossible d ecrire le fichier @.out : taille de fichier "
                     "limite depassee"},
        WriteFailure{"RunoffBeyondTheFileSizeLimit", "montana-storm", "ruxenta", 0, 0, 4096, nullptr,
                     " ** erreur: impossible d ecrire le fichier @.hye : taille de fichier "
                     "limite depassee"},
        // The same from a shell's "ulimit -f", whose signal would end the
        // engine at that write (exit 153, an empty log, its working files
        // left): the write fails and is refused as above.
        WriteFailure{"ListingBeyondAShellsFileSizeLimit", "routing-demo", "quav", 0, 0, 4096,
                     nullptr,
                     " ** erreur: impossible d ecrire le fichier @.out : taille de fichier "
                     "limite depassee",
                     true},
        WriteFailure{"RunoffBeyondAShellsFileSizeLimit", "montana-storm", "ruxenta", 0, 0, 4096,
                     nullptr,
                     " ** erreur: impossible d ecrire le fichier @.hye : taille de fichier "
                     "limite depassee",
                     true},
        // Less than a page left: neither the results nor the log can be
        // written, and the error file, which keeps its place, says why.
        WriteFailure{"RoutingOnAFullDisk", "routing-demo", "quav", 64 * 1024, 2048, 0, nullptr,
                     " ** erreur: impossible d ecrire le fichier @.out : disque plein"},
        WriteFailure{"RunoffOnAFullDisk", "montana-storm", "ruxenta", 256 * 1024, 20 * 1024, 0,
                     nullptr, " ** erreur: impossible d ecrire le fichier @.hye : disque plein"},
        // The earlier results set aside before it are brought back.
        WriteFailure{"ResultThatCannotBeReplaced", "routing-demo", "quav", 0, 0, 0, ".sor",
                     " ** erreur: impossible d ecrire le fichier @.sor : acces refuse"}));

// A run killed in the middle leaves in its log every message of the steps it
// had finished. The routing sample with its last SAVE written twice warns at
// that operation; the run is then ended by the system's signal at its first
// write beyond a limit of 4 KB, that of its 9 KB listing, after every
// operation is done (the engine run by a test program that leaves that
// signal to the system: quav itself ignores it).
TEST(ChainKilledRuns, TheLogKeepsTheMessagesOfTheFinishedSteps) {
  TestFolder dir;
  copy_sample(dir, "routing-demo");
  std::string ops = dir.read("demo.ops");
  auto lines = lines_of(ops);
  lines.insert(lines.begin() + 11, lines.at(10));
  dir.write("demo.ops", crlf(lines));
  const auto r = [&] {
    FileSizeLimit limit(4096, true);
    return run_program(QUAV_INTERRUPTED_EXE, {"0"}, dir.path().string());
  }();
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exit_status, 128 + SIGXFSZ);
  EXPECT_NE(dir.read("quav.log").find(" ** attention: registre 5 sauve une seconde fois vers un "
                                      "exutoire, fichier demo.ops, ligne    12"),
            std::string::npos)
      << dir.read("quav.log");
}

// The sample copied into `dir` and run once by `engine`, then an input of
// that engine changed: its next run gives other results.
void run_then_change_an_input(const SubFolder& dir, const std::string& sample,
                              const std::string& engine) {
  const bool quav = engine == "quav";
  fs::copy(fs::path(EXAMPLES_DIR) / sample, dir.path(), fs::copy_options::recursive);
  const std::string model = model_of(dir.path());
  run_engine(quav ? QUAV_EXE : RUXENTA_EXE, dir.path());
  EXPECT_TRUE(succeeded(dir / (engine + ".err")));
  const std::string input = model + (quav ? ".cmd" : ".GEN");
  std::string text = dir.read(input);
  const std::string from = quav ? "240." : "    300.00";
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), quav ? "200." : "    280.00");
  dir.write(input, text);
}

struct Interruption {
  const char* name;
  const char* sample;
  const char* engine;     // "quav" or "ruxenta"
  long renaming;          // the renaming of the results before which the run is killed
  bool next_refused;      // the next run refused at its start ("scenario.nom" emptied)
};

void PrintTo(const Interruption& i, std::ostream* os) { *os << i.name; }

class ChainInterruptedPlacing : public ::testing::TestWithParam<Interruption> {};

// A sample run once and an input changed; the engine is then killed between
// two renamings of its results' putting in place, and run again: refused at
// its start, or run well. The folder then holds one run's results whole,
// byte for byte, and no working file: after the refusal the earlier run's,
// after the good run those the changed input gives.
TEST_P(ChainInterruptedPlacing, TheFolderHoldsOneRunsResultsWhole) {
  const Interruption& c = GetParam();
  const bool quav = std::string(c.engine) == "quav";
  const std::string exe = quav ? QUAV_EXE : RUXENTA_EXE;
  const auto prepared = [&](const SubFolder& d) { run_then_change_an_input(d, c.sample, c.engine); };
  TestFolder top;
  const SubFolder dir(top, "run");
  prepared(dir);
  auto expected = folder_files(dir.path(), c.engine);
  const auto killed = run_program(quav ? QUAV_INTERRUPTED_EXE : RUXENTA_INTERRUPTED_EXE,
                                  {std::to_string(c.renaming)}, dir.path().string());
  ASSERT_TRUE(killed.finished);
  ASSERT_EQ(killed.exit_status, 128 + SIGKILL) << "not killed at renaming " << c.renaming;
  if (c.next_refused) {
    dir.write("scenario.nom", "");
    expected["scenario.nom"] = "";
  } else {
    const SubFolder reference(top, "reference");
    prepared(reference);
    run_engine(exe, reference.path());
    ASSERT_TRUE(succeeded(reference / (std::string(c.engine) + ".err")));
    expected = folder_files(reference.path(), c.engine);
  }
  const auto r = run_program(exe, {}, dir.path().string());
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exit_status, c.next_refused ? 1 : 0) << dir.read(std::string(c.engine) + ".log");
  const auto after = folder_files(dir.path(), c.engine);
  for (const auto& [name, bytes] : after) {
    const auto was = expected.find(name);
    if (was == expected.end())
      ADD_FAILURE() << name << " is no file of the run expected";
    else
      EXPECT_TRUE(was->second == bytes) << name << " is not the run's";
  }
  for (const auto& [name, bytes] : expected) EXPECT_TRUE(after.count(name)) << name << " missing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainInterruptedPlacing,
    testing::Values(
        // Killed after setting aside the first of the earlier results.
        Interruption{"RoutingAfterTheFirstSetAsideThenRefused", "routing-demo", "quav", 2, true},
        Interruption{"RoutingAfterTheFirstSetAsideThenRun", "routing-demo", "quav", 2, false},
        // Killed when two of its results have their names, the earlier ones
        // all set aside.
        Interruption{"RoutingAmongItsResultsThenRefused", "routing-demo", "quav", 8, true},
        Interruption{"RoutingAmongItsResultsThenRun", "routing-demo", "quav", 8, false},
        Interruption{"RunoffAfterTheFirstSetAsideThenRefused", "montana-storm", "ruxenta", 2, true},
        Interruption{"RunoffAfterTheFirstSetAsideThenRun", "montana-storm", "ruxenta", 2, false},
        Interruption{"RunoffAmongItsResultsThenRefused", "montana-storm", "ruxenta", 9, true},
        Interruption{"RunoffAmongItsResultsThenRun", "montana-storm", "ruxenta", 9, false}));

// ruxenta killed once its results all have their names and before its 0
// (its journal standing, its error file saying its 1): quav refuses to run
// on those files, naming the runoff engine's putting in place left
// unfinished, and leaves its earlier results; the next ruxenta run would put
// ruxenta's earlier files back, and routing results at 0 would then be of
// runoff no longer there.
TEST(ChainKilledRuns, QuavRefusesRunoffResultsLeftHalfPutInPlace) {
  TestFolder top;
  const SubFolder prepared(top, "prepared");
  run_then_change_an_input(prepared, "montana-storm", "ruxenta");
  run_engine(QUAV_EXE, prepared.path());
  ASSERT_TRUE(succeeded(prepared / "quav.err"));
  // Killed at each removal in turn, up to its journal's, once it said 0;
  // its 1 written back: what a kill after its last renaming leaves.
  const SubFolder dir(top, "run");
  for (long n = 1;; ++n) {
    ASSERT_LT(n, 100);
    fs::remove_all(dir.path());
    fs::copy(prepared.path(), dir.path(), fs::copy_options::recursive);
    const auto killed = run_program(RUXENTA_INTERRUPTED_EXE, {"0", std::to_string(n)},
                                    dir.path().string());
    ASSERT_EQ(killed.exit_status, 128 + SIGKILL);
    if (succeeded(dir / "ruxenta.err")) break;
  }
  ASSERT_TRUE(dir.exists(".~ruxenta.mise_en_place.partiel"));
  dir.write("ruxenta.err", "    1\r\n");
  const auto before = folder_files(dir.path(), "quav");
  const auto q = run_program(QUAV_EXE, {}, dir.path().string());
  EXPECT_EQ(q.exit_status, 1);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_NE(dir.read("quav.log").find(" ** erreur: calcul ruxenta interrompu pendant la mise en "
                                      "place de ses resultats\r\n    journal "
                                      ".~ruxenta.mise_en_place.partiel : relancez ruxenta, puis "
                                      "quav\r\n"),
            std::string::npos)
      << dir.read("quav.log");
  expect_as_found(before, dir.path(), "quav");
}

// The names of a folder's files, each marked when its bytes are not those of
// `expected`, or "+" when `expected` has no such file.
std::string names_against(const std::map<std::string, std::string>& files,
                          const std::map<std::string, std::string>& expected) {
  std::string text;
  for (const auto& [name, bytes] : files) {
    const auto e = expected.find(name);
    text += " " + name + (e == expected.end() ? "+" : e->second == bytes ? "" : "*");
  }
  return text;
}

// A run killed once it set the first earlier result aside. The next run
// cannot give that file its name back (a folder now bears it), or cannot
// read the journal (too few files allowed open): it stops saying so, and
// leaves the folder as the killed run left it; once the cause is gone, a run
// gives the new results whole.
// A run killed while putting its results in place by a build whose marks of
// the results were taken another way, its folder copied with `cp -r` (the
// files' times lost): the next run cannot tell its results from other files
// of their names, and refuses naming the file, the journal and what to do.
TEST(ChainKilledRuns, AJournalOfAnotherBuildCopiedWithoutTimesIsNamedWithItsRemedy) {
  TestFolder top;
  const SubFolder dir(top, "killed");
  run_then_change_an_input(dir, "routing-demo", "quav");
  const auto killed = run_program(QUAV_INTERRUPTED_EXE, {"7", "0"}, dir.path().string());
  ASSERT_EQ(killed.exit_status, 128 + SIGKILL);
  const std::string journal = ".~quav.mise_en_place.partiel";
  // The marks of the other build: each "C" entry's number changed.
  std::string bytes = dir.read(journal);
  for (std::size_t at = 0; (at = bytes.find(std::string("C") + '\0', at)) != std::string::npos;) {
    const auto number = bytes.find('\0', bytes.find('\0', at + 2) + 1) - 1;
    bytes[number] = bytes[number] == '1' ? '2' : '1';
    at = number;
  }
  dir.write(journal, bytes);
  const fs::path copy = top / "copy";
  const auto cp = run_program("/usr/bin/cp", {"-r", dir.path().string(), copy.string()},
                              top.path().string());
  ASSERT_EQ(cp.exit_status, 0) << cp.errors;
  const auto r = run_program(QUAV_EXE, {}, copy.string());
  EXPECT_EQ(r.exit_status, 1);
  const std::string log = read_file(copy / "quav.log");
  EXPECT_NE(log.find(" : un fichier que le journal ne nomme pas porte ce nom\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(journal_remedy_line(journal)),
            std::string::npos)
      << log;
}

TEST(ChainKilledRuns, AnUndoThatCannotBeDoneStopsTheRunAndKeepsTheFolder) {
  enum class Cause { folder_under_the_name, too_few_open_files };
  for (const Cause cause : {Cause::folder_under_the_name, Cause::too_few_open_files}) {
#ifdef __SANITIZE_ADDRESS__
    if (cause == Cause::too_few_open_files) continue;  // the sanitizers' runtime opens files
#endif
    SCOPED_TRACE(static_cast<int>(cause));
    TestFolder top;
    const SubFolder reference(top, "reference");
    run_then_change_an_input(reference, "routing-demo", "quav");
    run_engine(QUAV_EXE, reference.path());
    const auto changed = folder_files(reference.path(), "quav");
    const SubFolder dir(top, "run");
    run_then_change_an_input(dir, "routing-demo", "quav");
    const auto killed = run_program(QUAV_INTERRUPTED_EXE, {"2"}, dir.path().string());
    ASSERT_EQ(killed.exit_status, 128 + SIGKILL);
    std::string set_aside;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      const std::string mark = ".~quav.ancien.partiel";
      if (name.size() > mark.size() && name.ends_with(mark))
        set_aside = name.substr(1, name.size() - 1 - mark.size());
    }
    ASSERT_FALSE(set_aside.empty());
    if (cause == Cause::folder_under_the_name) fs::create_directory(dir / set_aside);
    const auto before = folder_files(dir.path(), "quav");
    const auto r = run_program(QUAV_EXE, {}, dir.path().string(),
                               engines::testing_support::Stdin::null_device, {},
                               std::chrono::seconds(60), cause == Cause::too_few_open_files ? 5 : 0);
    EXPECT_EQ(r.exit_status, 1);
    const std::string log = dir.read("quav.log");
    EXPECT_NE(log.find(cause == Cause::folder_under_the_name
                           ? " ** erreur: calcul precedent interrompu pendant la mise en place de "
                             "ses resultats\r\n    impossible de rendre son nom au fichier " +
                                 set_aside + " : un dossier porte ce nom"
                           : " ** erreur: impossible de lire le fichier "
                             ".~quav.mise_en_place.partiel : trop de fichiers ouverts"),
              std::string::npos)
        << log;
    expect_as_found(before, dir.path(), "quav");
    if (cause == Cause::folder_under_the_name) fs::remove(dir / set_aside);
    run_engine(QUAV_EXE, dir.path());
    EXPECT_TRUE(folder_files(dir.path(), "quav") == changed)
        << names_against(folder_files(dir.path(), "quav"), changed);
  }
}

// The instant of a run at which it is killed: before its Nth renaming, or
// its Nth removal, of a putting in place or of its undo.
struct Instant {
  long renaming = 0;
  long removal = 0;
};

std::string instant_text(const Instant& at) {
  return at.renaming ? "renaming " + std::to_string(at.renaming)
                     : "removal " + std::to_string(at.removal);
}

// Each instant in turn, renamings then removals, up to the first of each kind
// the run no longer reaches; `at_instant` says whether the run was killed.
void every_instant(const std::function<bool(const Instant&)>& at_instant) {
  for (long n = 1; at_instant(Instant{n, 0}); ++n) ASSERT_LT(n, 100);
  for (long n = 1; at_instant(Instant{0, n}); ++n) ASSERT_LT(n, 100);
}

// Where the runs after a kill take place: in a copy, with its files' times
// (`cp -a`) or without them (`cp -r`).
enum class After { in_place, moved, copied, copied_without_times };

struct KilledEverywhere {
  const char* name;
  const char* sample;
  const char* engine;
  After after;
  // The next run killed in turn at each of its instants (the first killed
  // once some of its results have their names), before the runs after.
  bool undo_killed;
  // The killed run is the folder's first: no earlier results.
  bool first_run = false;
  // The killed run is the second: the first was killed once its error file
  // said 0 (at its journal's removal), and nothing takes that 0 back.
  bool after_zero = false;
};

void PrintTo(const KilledEverywhere& k, std::ostream* os) { *os << k.name; }

class ChainKilledAtEveryInstant : public ::testing::TestWithParam<KilledEverywhere> {};

// A sample run once and an input changed; the engine is then killed at each
// instant of its results' putting in place (and of the undo of one killed
// before, or of the run after one killed once it said 0) in turn. After it, in the folder, in the folder moved or in a copy
// of it and in the folder copied: a run refused at its start leaves one
// run's results whole, the earlier ones or the new, byte for byte, and no
// journal (the new ones when the killed run's error file said 0: a run said
// to succeed stays); a sound run then gives the new results, and no file of
// its own is left beside them, working, set aside or journal.
TEST_P(ChainKilledAtEveryInstant, EveryFolderHoldsOneRunsResultsWhole) {
  const KilledEverywhere& c = GetParam();
  const bool quav = std::string(c.engine) == "quav";
  const std::string exe = quav ? QUAV_EXE : RUXENTA_EXE;
  const std::string interrupted = quav ? QUAV_INTERRUPTED_EXE : RUXENTA_INTERRUPTED_EXE;
  TestFolder top;
  // The sample run and its input changed, once: each instant starts from a copy of it.
  const SubFolder prepared(top, "prepared");
  if (c.first_run)
    fs::copy(fs::path(EXAMPLES_DIR) / c.sample, prepared.path(), fs::copy_options::recursive);
  else
    run_then_change_an_input(prepared, c.sample, c.engine);
  const auto prepare = [&](const SubFolder& dir) {
    fs::copy(prepared.path(), dir.path(), fs::copy_options::recursive);
  };
  const auto earlier = folder_files(prepared.path(), c.engine);
  const SubFolder reference(top, "reference");
  prepare(reference);
  run_engine(exe, reference.path());
  ASSERT_TRUE(succeeded(reference / (std::string(c.engine) + ".err")));
  const auto changed = folder_files(reference.path(), c.engine);
  ASSERT_NE(earlier, changed);
  const auto killed_at = [&](const fs::path& folder, const Instant& at) {
    const auto r = run_program(interrupted, {std::to_string(at.renaming), std::to_string(at.removal)},
                               folder.string());
    EXPECT_TRUE(r.finished);
    if (r.exit_status == 128 + SIGKILL) return true;
    EXPECT_EQ(r.exit_status, 0) << instant_text(at);
    return false;
  };
  // The refused run, then the sound one, in `folder`. `said_to_succeed`: the
  // killed run's error file said 0 when it was killed.
  const auto runs_after = [&](const fs::path& folder, const std::string& at, bool said_to_succeed) {
    SCOPED_TRACE(at + " in " + folder.filename().string());
    const std::string nom = read_file(folder / "scenario.nom");
    std::ofstream(folder / "scenario.nom", std::ios::binary | std::ios::trunc).close();
    const auto refused = run_program(exe, {}, folder.string());
    EXPECT_EQ(refused.exit_status, 1);
    auto after = folder_files(folder, c.engine);
    after["scenario.nom"] = nom;
    // A refused run leaves the files it finds, the working files and files
    // set aside of a run killed once its journal was gone among them.
    std::erase_if(after, [&](const auto& file) {
      return file.first.find(".~" + std::string(c.engine) + ".") != std::string::npos &&
             file.first.find("mise_en_place") == std::string::npos;
    });
    if (said_to_succeed)
      EXPECT_TRUE(after == changed) << "a run said to succeed taken back by the refused run:"
                                    << names_against(after, changed);
    else
      EXPECT_TRUE(after == earlier || after == changed)
          << "after the refused run:" << names_against(after, earlier);
    std::ofstream(folder / "scenario.nom", std::ios::binary | std::ios::trunc) << nom;
    const auto sound = run_program(exe, {}, folder.string());
    EXPECT_EQ(sound.exit_status, 0) << read_file(folder / (std::string(c.engine) + ".log"));
    EXPECT_TRUE(folder_files(folder, c.engine) == changed)
        << "after the sound run:" << names_against(folder_files(folder, c.engine), changed);
  };
  const std::string err = std::string(c.engine) + ".err";
  // The removal at which a run is killed once it said 0: its journal's.
  long zero_removal = 0;
  if (c.after_zero) {
    const SubFolder probe(top, "probe");
    for (long n = 1; zero_removal == 0; ++n) {
      ASSERT_LT(n, 100);
      fs::remove_all(probe.path());
      prepare(probe);
      ASSERT_TRUE(killed_at(probe.path(), Instant{0, n}));
      if (succeeded(probe / err)) zero_removal = n;
    }
    EXPECT_TRUE(fs::exists(probe / (".~" + std::string(c.engine) + ".mise_en_place.partiel")));
  }
  int case_number = 0;
  every_instant([&](const Instant& at) {
    const SubFolder dir(top, "run" + std::to_string(++case_number));
    prepare(dir);
    std::string trace = instant_text(at);
    if (c.after_zero) {
      EXPECT_TRUE(killed_at(dir.path(), Instant{0, zero_removal}));
      if (!killed_at(dir.path(), at)) return false;
      trace = "the run after a 0 killed at " + trace;
    } else if (c.undo_killed) {
      // Killed among its results (routing-demo: 5 set aside, 5 named).
      EXPECT_TRUE(killed_at(dir.path(), Instant{quav ? 7 : 9, 0}));
      if (!killed_at(dir.path(), at)) return false;
      trace = "the undo killed at " + trace;
    } else if (!killed_at(dir.path(), at)) {
      return false;
    }
    const bool said = c.after_zero || succeeded(dir / err);
    if (said) trace += ", said to succeed";
    switch (c.after) {
      case After::in_place:
        runs_after(dir.path(), trace, said);
        break;
      case After::moved: {
        const fs::path moved = top / ("moved" + std::to_string(case_number));
        fs::rename(dir.path(), moved);
        runs_after(moved, trace, said);
        fs::rename(moved, dir.path());
        break;
      }
      case After::copied:
      case After::copied_without_times: {
        const fs::path copy = top / ("copy" + std::to_string(case_number));
        const auto cp = run_program("/usr/bin/cp",
                                    {c.after == After::copied ? "-a" : "-r", dir.path().string(),
                                     copy.string()},
                                    top.path().string());
        EXPECT_EQ(cp.exit_status, 0) << cp.errors;
        runs_after(copy, trace, said);
        runs_after(dir.path(), trace, said);
        break;
      }
    }
    return true;
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainKilledAtEveryInstant,
    testing::Values(
        KilledEverywhere{"RoutingInPlace", "routing-demo", "quav", After::in_place, false},
        KilledEverywhere{"RoutingMoved", "routing-demo", "quav", After::moved, false},
        KilledEverywhere{"RoutingCopied", "routing-demo", "quav", After::copied, false},
        KilledEverywhere{"RoutingUndoKilled", "routing-demo", "quav", After::in_place, true},
        KilledEverywhere{"RoutingUndoKilledThenCopied", "routing-demo", "quav", After::copied, true},
        KilledEverywhere{"RunoffInPlace", "montana-storm", "ruxenta", After::in_place, false},
        KilledEverywhere{"RunoffMoved", "montana-storm", "ruxenta", After::moved, false},
        KilledEverywhere{"RunoffCopied", "montana-storm", "ruxenta", After::copied, false},
        KilledEverywhere{"RunoffUndoKilled", "montana-storm", "ruxenta", After::in_place, true},
        KilledEverywhere{"RoutingCopiedWithoutTimes", "routing-demo", "quav",
                         After::copied_without_times, false},
        KilledEverywhere{"RoutingFirstRunCopiedWithoutTimes", "routing-demo", "quav",
                         After::copied_without_times, false, true},
        KilledEverywhere{"RunoffFirstRunCopiedWithoutTimes", "montana-storm", "ruxenta",
                         After::copied_without_times, false, true},
        KilledEverywhere{"RoutingAfterAZero", "routing-demo", "quav", After::in_place, false,
                         false, true},
        KilledEverywhere{"RunoffAfterAZeroCopied", "montana-storm", "ruxenta", After::copied,
                         false, false, true}));

// The results of a run handed to the disk together, then the few flushes
// that order their putting in place, as the engine does them on each kind of
// file system: in memory, at most four flush calls a run; with one journal
// for all its files, one more first, the folder's, as the error file says
// the earlier run's 0 (that run's journal gone on the disk before this run's
// 1 goes over the 0: a power cut never brings it back beside a 1); elsewhere
// one more again for each result, one for the error file's 1 and one for the
// folder once the journal is gone. On each,
// every result and the error file's 1 are written out (with one journal:
// every writing begun before the first wait) before the journal's flush, the
// journal and then the folder flushed before the first renaming, the folder
// again after the last one and before the error file's 0; after it, the
// journal's removal on the disk before the files set aside go where the
// removals may reach the disk in any order, else nothing waited for.
TEST(ChainPuttingInPlace, TheResultsReachTheDiskTogetherThenAFewFlushesOrderTheirNames) {
  const struct {
    const char* engine;
    const char* keeping;
  } cases[] = {{"quav", "one_journal"}, {"quav", "each_file"}, {"quav", "memory"},
               {"ruxenta", "one_journal"}, {"ruxenta", "each_file"}, {"ruxenta", "memory"}};
  TestFolder top;
  // Run once: the runs below set the earlier results aside.
  const SubFolder prepared(top, "prepared");
  fs::copy(fs::path(EXAMPLES_DIR) / "montana-storm", prepared.path(), fs::copy_options::recursive);
  ASSERT_TRUE(run_chain(prepared.path()));
  int case_number = 0;
  for (const auto& c : cases) {
    const std::string engine = c.engine;
    const std::string keeping = c.keeping;
    SCOPED_TRACE(engine + " on a file system kept " + keeping);
    const SubFolder dir(top, "run" + std::to_string(++case_number));
    fs::copy(prepared.path(), dir.path(), fs::copy_options::recursive);
    const fs::path record = top / ("steps" + std::to_string(case_number));
    const auto r = run_program(engine == "quav" ? QUAV_INTERRUPTED_EXE : RUXENTA_INTERRUPTED_EXE,
                               {"0", "0", "", record.string(), keeping}, dir.path().string());
    ASSERT_EQ(r.exit_status, 0) << dir.read(engine + ".log");
    ASSERT_TRUE(succeeded(dir / (engine + ".err")));
    // The steps in turn: what, and on which file.
    std::vector<std::pair<std::string, std::string>> steps;
    for (const auto& line : lines_of(read_file(record))) {
      const auto space = line.find(' ');
      steps.emplace_back(line.substr(0, space), line.substr(space + 1));
    }
    const auto step_at = [&](long i) -> const std::pair<std::string, std::string>& {
      return steps[static_cast<std::size_t>(i)];
    };
    const auto first = [&](const std::string& step, const std::string& file) {
      const auto at = std::find(steps.begin(), steps.end(), std::pair{step, file});
      return at - steps.begin();
    };
    const auto last = [&](const std::string& step, const std::string& file) {
      const auto at = std::find(steps.rbegin(), steps.rend(), std::pair{step, file});
      return at == steps.rend() ? -1 : steps.rend() - at - 1;
    };
    const auto count = [&](const std::string& step) {
      return std::count_if(steps.begin(), steps.end(), [&](const auto& s) { return s.first == step; });
    };
    // The results: the working files given their names.
    std::vector<std::string> results;
    long first_renaming = -1;
    long last_renaming = -1;
    for (long i = 0; i < static_cast<long>(steps.size()); ++i) {
      if (step_at(i).first != "rename") continue;
      if (first_renaming < 0) first_renaming = i;
      last_renaming = i;
      const std::string from = step_at(i).second.substr(0, step_at(i).second.find(' '));
      if (from.ends_with(".~" + engine + ".partiel")) results.push_back(from);
    }
    ASSERT_EQ(results.size(), engine == "quav" ? 5u : 6u) << read_file(record);
    const std::string journal = ".~" + engine + ".mise_en_place.partiel";
    const std::string err = engine + ".err";
    const long journal_flushed = first("flush_file", journal);
    ASSERT_LT(journal_flushed, static_cast<long>(steps.size())) << read_file(record);
    const long flushes = count("flush_file") + count("flush_data") + count("flush_folder");
    std::vector<std::string> written = results;
    written.push_back(err);
    if (keeping == "each_file") {
      // And the folder once the journal is gone.
      EXPECT_EQ(flushes, 6 + static_cast<long>(written.size())) << read_file(record);
      for (const auto& f : written)
        EXPECT_LT(std::min(first("flush_file", f), first("flush_data", f)), journal_flushed) << f;
    } else {
      EXPECT_LE(flushes, keeping == "memory" ? 4 : 5) << read_file(record);
    }
    // The earlier run's 0 made final first.
    if (keeping != "memory") {
      EXPECT_EQ(steps.front(), std::pair(std::string("flush_folder"), dir.path().filename().string()))
          << read_file(record);
    }
    if (keeping == "one_journal") {
      EXPECT_EQ(count("start_writing"), static_cast<long>(written.size()));
      for (const auto& f : written) {
        EXPECT_LT(last("start_writing", f), first("finish_writing", written.front())) << f;
        EXPECT_LT(first("finish_writing", f), journal_flushed) << f;
      }
    } else {
      EXPECT_EQ(count("start_writing") + count("finish_writing"), 0);
    }
    // The journal, then the folder, before the first renaming.
    const auto folder_flushed = [&](long after, long before) {
      for (long i = after + 1; i < before; ++i)
        if (step_at(i).first == "flush_folder") return true;
      return false;
    };
    EXPECT_TRUE(folder_flushed(journal_flushed, first_renaming)) << read_file(record);
    // The renamings on the disk before the 0; after it, where the removals
    // reach the disk in any order, the journal's removal before those of the
    // files set aside, else nothing waited for.
    const long verdict_flushed = std::max(last("flush_file", err), last("flush_data", err));
    EXPECT_TRUE(folder_flushed(last_renaming, verdict_flushed)) << read_file(record);
    const long journal_removed = last("remove", journal);
    ASSERT_GT(journal_removed, verdict_flushed);
    EXPECT_EQ(folder_flushed(journal_removed, static_cast<long>(steps.size())), keeping == "each_file")
        << read_file(record);
    for (long i = verdict_flushed + 1; i < static_cast<long>(steps.size()); ++i) {
      if (step_at(i).first == "flush_folder" && keeping == "each_file") {
        for (long j = i + 1; j < static_cast<long>(steps.size()); ++j)
          EXPECT_EQ(step_at(j).first, "remove") << "the removals after the folder's flush";
        break;
      }
      EXPECT_EQ(step_at(i).first.find("flush"), std::string::npos) << step_at(i).first;
    }
  }
}

// A run under accented names (see copy_under_accented_names) killed while
// putting its results in place: the next run, refused at its start, undoes
// it and leaves the earlier results whole and no journal; a sound run then
// gives its results whole.
TEST(ChainAccentedNames, AKilledPuttingInPlaceIsUndoneUnderThoseNames) {
  const struct {
    const char* engine;
    long renaming;  // killed before it
  } kills[] = {{"quav", 2}, {"quav", 7}, {"ruxenta", 2}, {"ruxenta", 9}};
  TestFolder top;
  const SubFolder prepared(top, "prepared");
  copy_under_accented_names(prepared.path());
  ASSERT_TRUE(run_chain(prepared.path()));
  int case_number = 0;
  for (const auto& k : kills) {
    const std::string engine = k.engine;
    SCOPED_TRACE(engine + " killed at renaming " + std::to_string(k.renaming));
    const bool quav = engine == "quav";
    const SubFolder dir(top, "run" + std::to_string(++case_number));
    fs::copy(prepared.path(), dir.path(), fs::copy_options::recursive);
    const auto earlier = folder_files(dir.path(), engine);
    const auto killed = run_program(quav ? QUAV_INTERRUPTED_EXE : RUXENTA_INTERRUPTED_EXE,
                                    {std::to_string(k.renaming)}, dir.path().string());
    ASSERT_EQ(killed.exit_status, 128 + SIGKILL) << dir.read(engine + ".log");
    const std::string nom = dir.read("scenario.nom");
    dir.write("scenario.nom", "");
    const auto refused = run_program(quav ? QUAV_EXE : RUXENTA_EXE, {}, dir.path().string());
    EXPECT_EQ(refused.exit_status, 1);
    dir.write("scenario.nom", nom);
    auto after = folder_files(dir.path(), engine);
    std::erase_if(after, [&](const auto& file) {
      return file.first.find(".~" + engine + ".") != std::string::npos &&
             file.first.find("mise_en_place") == std::string::npos;
    });
    EXPECT_TRUE(after == earlier) << "after the refused run:" << names_against(after, earlier);
    run_engine(quav ? QUAV_EXE : RUXENTA_EXE, dir.path());
    EXPECT_TRUE(succeeded(dir / (engine + ".err"))) << dir.read(engine + ".log");
    // A runoff put in place takes back the routing's 0.
    auto sound = folder_files(dir.path(), engine);
    if (!quav) {
      EXPECT_FALSE(succeeded(dir / "quav.err")) << dir.read("quav.err");
      sound["quav.err"] = earlier.at("quav.err");
    }
    EXPECT_TRUE(sound == earlier) << "after the sound run:" << names_against(sound, earlier);
  }
}

// -- runs at once in one folder -----------------------------------------------

// The results of each engine in a folder of the montana-storm sample, by
// their names.
struct ChainResults {
  std::map<std::string, std::string> runoff;   // ruxenta's
  std::map<std::string, std::string> routing;  // quav's
};

ChainResults chain_results(const fs::path& folder) {
  ChainResults found;
  for (const auto& [name, bytes] : folder_files(folder, "")) {
    const std::string ext = fs::path(name).extension().string();
    for (const char* e : {".cmd", ".ops", ".sc1", ".hye", ".bv", ".hys"})
      if (ext == e) found.runoff[name] = bytes;
    for (const char* e : {".out", ".sor", ".deb", ".ext", ".res"})
      if (ext == e) found.routing[name] = bytes;
  }
  return found;
}

// The sample run by both engines, then the ends of both runs moved (TFIN in
// ".GEN" for ruxenta, in ".cmd" for quav): a new run of either engine, and
// quav after a new ruxenta, each give results of their own. `states` holds
// what each order of runs leaves: nothing run, quav alone, ruxenta alone,
// ruxenta then quav, quav then ruxenta.
struct RunsAtOnce {
  TestFolder top;
  SubFolder prepared{top, "prepared"};
  std::vector<ChainResults> states;

  RunsAtOnce() {
    fs::copy(fs::path(EXAMPLES_DIR) / "montana-storm", prepared.path(), fs::copy_options::recursive);
    EXPECT_TRUE(run_chain(prepared.path()));
    const auto change = [&](const std::string& name, const std::string& from, const std::string& to) {
      std::string text = prepared.read(name);
      const auto at = text.find(from);
      ASSERT_NE(at, std::string::npos) << name;
      text.replace(at, from.size(), to);
      prepared.write(name, text);
    };
    change("Decennale_Tilleuls.GEN", "    300.00", "    280.00");
    change("Decennale_Tilleuls.cmd", "   300.000", "   200.000");
    const std::vector<std::vector<std::string>> orders{
        {}, {QUAV_EXE}, {RUXENTA_EXE}, {RUXENTA_EXE, QUAV_EXE}, {QUAV_EXE, RUXENTA_EXE}};
    for (const auto& order : orders) {
      const SubFolder dir = copy("state" + std::to_string(states.size()));
      for (const auto& exe : order) run_engine(exe, dir.path());
      states.push_back(chain_results(dir.path()));
    }
    for (std::size_t i = 0; i < states.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_FALSE(states[i].runoff == states[j].runoff && states[i].routing == states[j].routing)
            << "orders " << i << " and " << j << " give one folder";
  }

  SubFolder copy(const std::string& name) const {
    SubFolder dir(top, name);
    fs::copy(prepared.path(), dir.path(), fs::copy_options::recursive);
    return dir;
  }

  // After runs of which those of each engine that `succeeded`, the others
  // refused: the folder holds what an order of the runs that succeeded
  // leaves, each engine's results whole, its error files saying what that
  // order leaves (a refusal says no verdict), no file of a run left (working,
  // set aside, journal).
  // `kept`: a name put there before the runs that they leave standing.
  void expect_one_order(const fs::path& folder, bool quav_succeeded, bool ruxenta_succeeded,
                        bool by_the_other, const std::string& kept = {}) const {
    const ChainResults now = chain_results(folder);
    const auto state = std::find_if(states.begin(), states.end(), [&](const ChainResults& s) {
      return s.runoff == now.runoff && s.routing == now.routing;
    });
    const auto number = state - states.begin();
    EXPECT_NE(state, states.end()) << "the results of no order of the runs:"
                                   << names_against(folder_files(folder, ""), folder_files(prepared.path(), ""));
    const bool routing_new = number == 1 || number >= 3;
    const bool runoff_new = number >= 2;
    if (state != states.end()) {
      EXPECT_EQ(routing_new, quav_succeeded) << "order " << number;
      EXPECT_EQ(runoff_new, ruxenta_succeeded) << "order " << number;
    }
    // The error files alone say the verdicts: ruxenta's says 0 beside its runoff, whoever was
    // refused; quav's says 0 only beside routing results of the runoff in place, which a runoff
    // put in place after them takes back (the orders that end on ruxenta's run).
    (void)by_the_other;
    EXPECT_TRUE(succeeded(folder / "ruxenta.err")) << read_file(folder / "ruxenta.err");
    const bool routing_of_this_runoff = number != 2 && number != 4;
    EXPECT_EQ(succeeded(folder / "quav.err"), routing_of_this_runoff)
        << "order " << number << ": " << read_file(folder / "quav.err");
    for (const char* refusal : {"quav.refus", "ruxenta.refus"})
      if (fs::exists(folder / refusal)) {
        EXPECT_EQ(read_file(folder / refusal).find("garde le 0"), std::string::npos)
            << read_file(folder / refusal);
      }
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename() != kept) {
        EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos)
            << e.path().filename() << " left";
      }
  }
};

// A refused run says so on standard error and in "<program>.refus", naming
// itself, the other run and the folder.
// `in_file`: its refusal still stands (no run took the folder after it).
void expect_refused(const fs::path& folder, const std::string& program,
                    const engines::testing_support::ProgramResult& r, bool in_file = true) {
  const std::string said = "** erreur: calcul " + program + " (pid ";
  EXPECT_NE(r.errors.find(said), std::string::npos) << r.errors;
  if (!in_file) return;
  const std::string refusal = read_file(folder / (program + ".refus"));
  EXPECT_NE(refusal.find(said), std::string::npos) << refusal;
  // The other run named as the system's table of locks gives it ("programme
  // inconnu" where the table does not show it).
  const std::string busy = ") refuse : le dossier du calcul est pris par un autre calcul en cours";
  const auto at = refusal.find(busy);
  ASSERT_NE(at, std::string::npos) << refusal;
  const std::string rest = refusal.substr(at + busy.size(), refusal.find('\r', at) - at - busy.size());
  EXPECT_TRUE(rest.rfind(" : ", 0) == 0 &&
              (rest.find(" (pid ") != std::string::npos || rest == " : programme inconnu"))
      << refusal;
  EXPECT_NE(refusal.find("\r\n    dossier " + folder.string() + "\r\n"), std::string::npos)
      << refusal;
}

// A program the build made, as another user may start it: the build's
// programs may lie where another user cannot reach them (a checkout in a
// folder of mode 0700), so that user runs copies of them, under their names,
// from a folder every user may read. Any other path as it is.
std::string program_for_others(const std::string& path) {
  static const struct Programs {
    fs::path path = fs::path(::testing::TempDir()) /
                    ("ombreval-programs-" + std::to_string(::getpid()));
    Programs() {
      fs::remove_all(path);
      fs::create_directories(path);
      fs::permissions(path, fs::perms(0755));
    }
    ~Programs() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } programs;
  static std::mutex copying;  // two runs started together from two threads
  const std::lock_guard<std::mutex> one_at_a_time(copying);
  std::error_code ec;
  if (!fs::path(path).is_absolute() || !fs::is_regular_file(path, ec)) return path;
  const fs::path copy = programs.path / fs::path(path).filename();
  if (!fs::exists(copy)) {
    fs::copy_file(path, copy);
    fs::permissions(copy, fs::perms(0755));
  }
  return copy.string();
}

// How the test starts a program: as it is, or as another user (`user`, a
// user id; -1: the test's own).
engines::testing_support::ProgramResult run_as(int user, const std::string& exe,
                                               const std::vector<std::string>& args,
                                               const fs::path& folder) {
  if (user < 0) return run_program(exe, args, folder.string());
  std::vector<std::string> as{"--reuid=" + std::to_string(user), "--regid=" + std::to_string(user),
                              "--clear-groups", program_for_others(exe)};
  for (const auto& a : args) as.push_back(program_for_others(a));
  return run_program("/usr/bin/setpriv", as, folder.string());
}

// The pairs of runs started together in one folder, each `rounds` times: each
// run is refused or runs whole, never on the other's half-written files, and
// the folder holds what one order of the runs that succeeded gives (`kept`
// as for expect_one_order).
void runs_together(const RunsAtOnce& runs, const std::string& name, int rounds, int user = -1,
                   const std::function<void(const fs::path&)>& prepare = {},
                   const std::string& kept = {}, int together = 2,
                   const std::function<void(const fs::path&)>& after = {}) {
  // Two: each pair of engines. Three: three runs of one engine.
  const std::vector<std::vector<std::string>> groups =
      together == 3 ? std::vector<std::vector<std::string>>{{"quav", "quav", "quav"},
                                                            {"ruxenta", "ruxenta", "ruxenta"}}
                    : std::vector<std::vector<std::string>>{
                          {"quav", "quav"}, {"ruxenta", "ruxenta"}, {"quav", "ruxenta"}};
  int round = 0;
  for (const auto& group : groups) {
    for (int time = 0; time < rounds; ++time) {
      SCOPED_TRACE(group.front() + " and " + group.back() + " (" + std::to_string(group.size()) +
                   "), round " + std::to_string(time));
      const SubFolder dir = runs.copy(name + std::to_string(++round));
      if (prepare) prepare(dir.path());
      const auto exe = [](const std::string& program) {
        return program == "quav" ? std::string(QUAV_EXE) : std::string(RUXENTA_EXE);
      };
      std::vector<engines::testing_support::ProgramResult> results(group.size());
      std::vector<std::thread> started;
      for (std::size_t i = 1; i < group.size(); ++i)
        started.emplace_back([&, i] { results[i] = run_as(user, exe(group[i]), {}, dir.path()); });
      results[0] = run_as(user, exe(group[0]), {}, dir.path());
      for (auto& t : started) t.join();
      bool quav_succeeded = false;
      bool ruxenta_succeeded = false;
      for (std::size_t i = 0; i < group.size(); ++i) {
        const std::string& program = group[i];
        const auto& r = results[i];
        ASSERT_TRUE(r.finished);
        if (r.exit_status == 0) {
          (program == "quav" ? quav_succeeded : ruxenta_succeeded) = true;
        } else {
          EXPECT_EQ(r.exit_status, 1) << program << r.errors;
          // Of three, a run may start once a refused one has said its refusal, and remove it.
          expect_refused(dir.path(), program, r, together != 3);
          // The holder named: a run of one of the engines.
          EXPECT_TRUE(r.errors.find("en cours : quav (pid ") != std::string::npos ||
                      r.errors.find("en cours : ruxenta (pid ") != std::string::npos)
              << r.errors;
        }
      }
      runs.expect_one_order(dir.path(), quav_succeeded, ruxenta_succeeded,
                            group.front() != group.back(), kept);
      if (after) after(dir.path());
    }
  }
}

TEST(ChainRunsAtOnce, TwoRunsStartedTogetherLeaveOneOrdersResults) {
  const RunsAtOnce runs;
  runs_together(runs, "together", 12);
}

// A run started at each instant of another's putting in place (before each
// renaming and each removal): refused, the other run going on to its end,
// whose results and verdict the folder then holds. The engine run by the
// test program says on standard error when it starts the other.
const std::string started_mark = "autre calcul lance a cet instant";

TEST(ChainRunsAtOnce, ARunStartedAtEachInstantOfAnotherIsRefused) {
  const RunsAtOnce runs;
  const std::vector<std::pair<std::string, std::string>> pairs{
      {"quav", "quav"}, {"ruxenta", "ruxenta"}, {"quav", "ruxenta"}, {"ruxenta", "quav"}};
  int round = 0;
  for (const auto& [running, started] : pairs) {
    const bool quav = running == "quav";
    const std::string interrupted = quav ? QUAV_INTERRUPTED_EXE : RUXENTA_INTERRUPTED_EXE;
    const std::string other = started == "quav" ? QUAV_EXE : RUXENTA_EXE;
    every_instant([&](const Instant& at) {
      SCOPED_TRACE(started + " started at " + instant_text(at) + " of " + running);
      const SubFolder dir = runs.copy("instant" + std::to_string(++round));
      const auto r = run_program(interrupted, {std::to_string(at.renaming), std::to_string(at.removal), other},
                                 dir.path().string());
      EXPECT_TRUE(r.finished);
      EXPECT_EQ(r.exit_status, 0) << read_file(dir / (running + ".log"));
      if (r.errors.find(started_mark) == std::string::npos) return false;
      expect_refused(dir.path(), started, r);
      runs.expect_one_order(dir.path(), quav, !quav, running != started);
      return true;
    });
  }
}

// What stands under the name earlier builds locked (".~ombreval.verrou") as
// runs start: left by a run of another user killed in a shared folder, or put
// there by hand. The runs lock the folder itself and never touch it.
enum class UnderTheName {
  others_file_0600,  // another user's lock file, as a run killed under umask 077 leaves it
  others_file_000,
  fifo,
  socket,
  link,  // a symbolic link to a file outside the folder
  others_folder_0700,
  others_folder_000,
};

struct LockNameCase {
  const char* name;
  UnderTheName kind;
  int together;  // runs started together in one folder: 2 (each pair of engines) or 3
};

// `kind` planted under the old lock's name in `dir` by the test's user (the administrator's
// where the runs are another user's).
void plant(UnderTheName kind, const fs::path& dir, const fs::path& outside) {
  const fs::path planted = dir / ".~ombreval.verrou";
  switch (kind) {
    case UnderTheName::others_file_0600:
    case UnderTheName::others_file_000:
      std::ofstream(planted) << "verrou\n";
      fs::permissions(planted, kind == UnderTheName::others_file_000 ? fs::perms::none
                                                                    : fs::perms(0600));
      break;
    case UnderTheName::fifo:
      ASSERT_EQ(::mkfifo(planted.c_str(), 0644), 0);
      break;
    case UnderTheName::socket: {
      // Bound under a short name (a socket's path is short), then given its place.
      const fs::path bound = dir.parent_path() / ("s" + std::to_string(::getpid()));
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(fd, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(bound.string().size(), sizeof address.sun_path);
      std::strcpy(address.sun_path, bound.c_str());
      ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      ::close(fd);
      fs::rename(bound, planted);
      break;
    }
    case UnderTheName::link:
      fs::create_symlink(outside / "notes.txt", planted);
      break;
    case UnderTheName::others_folder_0700:
    case UnderTheName::others_folder_000:
      fs::create_directory(planted);
      std::ofstream(planted / "notes.txt") << "kept\n";
      fs::permissions(planted, kind == UnderTheName::others_folder_000 ? fs::perms::none
                                                                      : fs::perms(0700));
      break;
  }
}

// What stands under a name, to tell whether it was touched: its inode, owner and mode, and
// its bytes for a file.
std::string standing(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  std::string what = std::to_string(st.st_ino) + " " + std::to_string(st.st_uid) + " " +
                     std::to_string(st.st_mode);
  if (S_ISREG(st.st_mode)) what += " " + read_file(path);
  return what;
}

// Names a run of an earlier build moved aside from under the lock's name: none.
bool names_moved_aside(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().ends_with(".retire")) return true;
  return false;
}

// Whatever stands under the old lock's name, runs at once never run together:
// the folder itself is locked, and the name is never opened, moved, replaced
// or removed (another user's lock file of mode 0600 or 000, a pipe, a socket,
// a link, another user's folder of mode 0700 or 000). The front end's lock
// refuses an engine started by hand; a run started at an instant of
// another's is refused naming it; runs started together (two, and three of
// one engine) leave one order's results whole, each refused run naming its
// holder. The runs are `nobody`'s through setpriv where the test is the
// administrator's, the names planted by the administrator; otherwise the
// cases that need another user are left out.
TEST(ChainRunsAtOnce, TheFolderIsLockedWhateverStandsUnderTheOldLocksName) {
  const RunsAtOnce runs;
  const std::string lock = ".~ombreval.verrou";
  const bool administrator = ::geteuid() == 0;
  const int nobody = 65534;
  const std::vector<LockNameCase> cases{
      {"another user's lock file of mode 0600", UnderTheName::others_file_0600, 2},
      {"another user's lock file of mode 000", UnderTheName::others_file_000, 2},
      {"a pipe", UnderTheName::fifo, 2},
      {"a socket", UnderTheName::socket, 2},
      {"a link", UnderTheName::link, 2},
      {"another user's folder of mode 0700", UnderTheName::others_folder_0700, 2},
      {"another user's folder of mode 000", UnderTheName::others_folder_000, 2},
      {"three runs at once, another user's file of mode 000", UnderTheName::others_file_000, 3},
  };
  const SubFolder outside(runs.top, "outside");
  outside.write("notes.txt", "kept\r\n");
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool others = c.kind == UnderTheName::others_file_0600 ||
                        c.kind == UnderTheName::others_file_000 ||
                        c.kind == UnderTheName::others_folder_0700 ||
                        c.kind == UnderTheName::others_folder_000;
    if (others && !administrator) continue;
    const int user = administrator ? nobody : -1;
    const auto owner = static_cast<uid_t>(user);
    // The folder given to the runs' user, then the name planted.
    const auto prepare = [&](const fs::path& dir) {
      if (user >= 0) {
        ASSERT_EQ(::lchown(dir.c_str(), owner, owner), 0);
        for (const auto& e : fs::recursive_directory_iterator(dir))
          ASSERT_EQ(::lchown(e.path().c_str(), owner, owner), 0);
      }
      plant(c.kind, dir, outside.path());
    };
    std::map<fs::path, std::string> planted;
    const auto prepared = [&](const fs::path& dir) {
      prepare(dir);
      planted[dir] = standing(dir / lock);
    };
    const auto untouched = [&](const fs::path& dir) {
      EXPECT_EQ(standing(dir / lock), planted[dir]) << dir.filename();
      EXPECT_FALSE(names_moved_aside(dir)) << dir.filename();
    };
    {
      // The front end's lock taken there: an engine started by hand is refused, naming it.
      const SubFolder dir = runs.copy("front" + std::to_string(++round));
      prepared(dir.path());
      engines::RunFolderLock front;
      EXPECT_EQ(front.take(dir.path(), false), engines::RunFolderLock::Outcome::taken);
      const auto r = run_as(user, QUAV_EXE, {}, dir.path());
      EXPECT_EQ(r.exit_status, 1);
      expect_refused(dir.path(), "quav", r);
      EXPECT_NE(r.errors.find("(pid " + std::to_string(::getpid()) + ")"), std::string::npos)
          << r.errors;
      untouched(dir.path());
    }
    {
      // A run started at an instant of another's putting in place.
      const SubFolder dir = runs.copy("planted" + std::to_string(round));
      prepared(dir.path());
      const auto r = run_as(user, QUAV_INTERRUPTED_EXE, {"1", "0", QUAV_EXE}, dir.path());
      ASSERT_TRUE(r.finished);
      EXPECT_EQ(r.exit_status, 0) << dir.read("quav.log");
      EXPECT_NE(r.errors.find(started_mark), std::string::npos);
      expect_refused(dir.path(), "quav", r);
      runs.expect_one_order(dir.path(), true, false, false, lock);
      untouched(dir.path());
    }
    // Runs started together, fewer rounds than with nothing under the name.
    runs_together(runs, "planted" + std::to_string(round) + "-", c.together == 3 ? 4 : 3, user,
                  prepared, lock, c.together, untouched);
    EXPECT_EQ(outside.read("notes.txt"), "kept\r\n");
  }
}

// A holder of another pid namespace (a container sharing the folder), which
// the system's table of locks shows as no process: the run is refused all the
// same, the holder named as unknown, and nothing of the folder moves, what
// stands under the old lock's name included (another user's lock file the
// run may not open).
TEST(ChainRunsAtOnce, AHolderInAnotherPidNamespaceKeepsTheFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "a new pid namespace needs the administrator";
  TestFolder probe;
  const auto can = run_program("/usr/bin/unshare", {"--pid", "--fork", "--mount-proc", "/bin/true"},
                               probe.path().string());
  if (can.exit_status != 0)
    GTEST_SKIP() << "the sandbox forbids a new pid namespace: " << can.errors;
  const RunsAtOnce runs;
  const SubFolder dir = runs.copy("namespace");
  const uid_t nobody = 65534;
  ASSERT_EQ(::lchown(dir.path().c_str(), nobody, nobody), 0);
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    ASSERT_EQ(::lchown(e.path().c_str(), nobody, nobody), 0);
  plant(UnderTheName::others_file_0600, dir.path(), dir.path());
  const std::string before = standing(dir / ".~ombreval.verrou");
  const auto files_before = folder_files(dir.path(), "");
  engines::RunFolderLock front;
  ASSERT_EQ(front.take(dir.path(), false), engines::RunFolderLock::Outcome::taken);
  const auto r = run_program("/usr/bin/unshare",
                             {"--pid", "--fork", "--mount-proc", "/usr/bin/setpriv",
                              "--reuid=65534", "--regid=65534", "--clear-groups",
                              program_for_others(QUAV_EXE)},
                             dir.path().string());
  EXPECT_EQ(r.exit_status, 1) << r.errors;
  EXPECT_NE(r.errors.find(") refuse : le dossier du calcul est pris par un autre calcul en cours "
                          ": programme inconnu\n"),
            std::string::npos)
      << r.errors;
  EXPECT_EQ(standing(dir / ".~ombreval.verrou"), before);
  auto files_after = folder_files(dir.path(), "");
  files_after.erase("quav.refus");
  EXPECT_TRUE(files_after == files_before) << names_against(files_after, files_before);
}

// Two copies of one folder made with hard links (`cp -al`), a lock file of an
// earlier build among the files they share: each is a folder of its own, and
// a run in one while a run in the other puts its results in place succeeds.
TEST(ChainRunsAtOnce, CopiesMadeWithHardLinksRunAtOnce) {
  const RunsAtOnce runs;
  const SubFolder original = runs.copy("linked");
  original.write(".~ombreval.verrou", "");
  const fs::path first = runs.top / "linked-a";
  const fs::path second = runs.top / "linked-b";
  for (const fs::path& copy : {first, second}) {
    const auto cp = run_program("/usr/bin/cp", {"-al", original.path().string(), copy.string()},
                                runs.top.path().string());
    ASSERT_EQ(cp.exit_status, 0) << cp.errors;
  }
  // The other copy's run, started by the first at an instant of its putting in place.
  const fs::path script = runs.top / "run-in-the-other-copy";
  std::ofstream(script) << "#!/bin/sh\ncd '" << second.string() << "' && exec '" << QUAV_EXE
                        << "'\n";
  fs::permissions(script, fs::perms(0755));
  const auto r = run_program(QUAV_INTERRUPTED_EXE, {"1", "0", script.string()}, first.string());
  EXPECT_EQ(r.exit_status, 0) << r.errors;
  EXPECT_NE(r.errors.find(started_mark), std::string::npos);
  EXPECT_EQ(r.errors.find("refuse"), std::string::npos) << r.errors;
  for (const fs::path& copy : {first, second}) {
    SCOPED_TRACE(copy.filename().string());
    runs.expect_one_order(copy, true, false, false, ".~ombreval.verrou");
    EXPECT_FALSE(fs::exists(copy / "quav.refus"));
  }
}

// A process started in `folder` that holds it as a run of `exe`'s engine
// does, until it is killed (the engine's test double, "hold").
struct HoldingRun {
  pid_t pid = -1;
  HoldingRun(const std::string& exe, const fs::path& folder) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>("hold"), nullptr};
    if (::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char said[8] = {};
    if (pid > 0 && ::read(out[0], said, sizeof said - 1) <= 0) pid = -1;
    ::close(out[0]);
  }
  ~HoldingRun() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  HoldingRun(const HoldingRun&) = delete;
  HoldingRun& operator=(const HoldingRun&) = delete;
};

// A run of quav refused while a run of ruxenta holds the folder; at each step
// of the refusal the holder ends and another run of quav takes the folder and
// runs whole. The refused run writes and removes nothing but its refusal (or,
// the folder free by the time it looks again, takes it and runs as any run):
// the other run's results stand whole and its 0 is the folder's verdict, which
// no refusal takes back.
TEST(ChainRunsAtOnce, ARefusedRunWhoseHolderEndsAtEachStepTakesNothingBack) {
  const RunsAtOnce runs;
  for (const int step : {1, 2, 3}) {
    SCOPED_TRACE("the holder ends at step " + std::to_string(step));
    const SubFolder dir = runs.copy("holder-ends" + std::to_string(step));
    HoldingRun holder(RUXENTA_INTERRUPTED_EXE, dir.path());
    ASSERT_GT(holder.pid, 0);
    const auto r = run_program(QUAV_INTERRUPTED_EXE,
                               {"refused", std::to_string(step), std::to_string(holder.pid), QUAV_EXE},
                               dir.path().string());
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.errors.find(started_mark), std::string::npos) << r.errors;
    if (r.exit_status != 0) {
      EXPECT_EQ(r.exit_status, 1);
      EXPECT_NE(dir.read("quav.refus").find("pris par un autre calcul en cours : ruxenta (pid " +
                                            std::to_string(holder.pid) + ")"),
                std::string::npos)
          << dir.read("quav.refus");
    }
    runs.expect_one_order(dir.path(), true, false, false);
  }
}

// A run folder renamed while a run holds it, and a fresh copy of the scenario
// put at its path (a user moving the folder aside and copying the scenario
// anew), at each instant of the run's putting in place (before each renaming
// and each removal): the run goes on in the folder it took, under its new
// name, to its end (its results whole, its verdict 0, nothing of its own
// left), and the fresh folder at the old path is left as it was put there.
// The runs are the test's user's, and `nobody`'s where the test is the
// administrator's (the folders then `nobody`'s, in a folder of mode 1777).
TEST(ChainRunsAtOnce, AFolderRenamedWhileARunHoldsItIsFollowedToItsEnd) {
  const RunsAtOnce runs;
  const fs::path move = runs.top.path() / "deplacer.sh";
  std::ofstream(move, std::ios::binary) << (
             "#!/bin/sh\n"
             "d=$(pwd -P)\n"
             "mv \"$d\" \"$d.deplace\" && cp -a \"$d.neuf\" \"$d\" && touch \"$d.atteint\"\n");
  fs::permissions(move, fs::perms(0755));
  const auto fresh = folder_files(runs.prepared.path(), "");
  const auto to_nobody = [](const fs::path& folder) {
    ASSERT_EQ(::lchown(folder.c_str(), 65534, 65534), 0);
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0);
    }
  };
  const fs::perms top_rights = fs::status(runs.top.path()).permissions();
  std::vector<int> users{-1};
  if (::geteuid() == 0) users.push_back(65534);
  int round = 0;
  for (const int user : users)
  for (const std::string engine : {"quav", "ruxenta"}) {
    const bool quav = engine == "quav";
    if (user >= 0) fs::permissions(runs.top.path(), fs::perms(01777));
    every_instant([&](const Instant& at) {
      SCOPED_TRACE(engine + " at " + instant_text(at) + (user >= 0 ? " as nobody" : ""));
      const std::string name = "renamed" + std::to_string(++round);
      const SubFolder dir = runs.copy(name);
      const SubFolder copy = runs.copy(name + ".neuf");
      if (user >= 0) {
        to_nobody(dir.path());
        to_nobody(copy.path());
      }
      const fs::path moved = runs.top.path() / (name + ".deplace");
      const auto r = run_as(user, quav ? QUAV_INTERRUPTED_EXE : RUXENTA_INTERRUPTED_EXE,
                            {std::to_string(at.renaming), std::to_string(at.removal), move.string()},
                            dir.path());
      EXPECT_EQ(r.exit_status, 0) << r.errors;
      if (!fs::exists(runs.top.path() / (name + ".atteint"))) {
        EXPECT_FALSE(fs::exists(moved));
        return false;
      }
      EXPECT_TRUE(folder_files(dir.path(), "") == fresh)
          << "the fresh folder at the old path changed:"
          << names_against(folder_files(dir.path(), ""), fresh);
      runs.expect_one_order(moved, quav, !quav, false);
      fs::remove_all(moved);
      return true;
    });
    fs::permissions(runs.top.path(), top_rights);
  }
}

// A descriptor handed down that holds no lock, or that is another folder's
// (locked), is never run under: the engine takes its own folder's lock, and a
// run started in that folder while it holds it is refused. The test's engine
// starts quav in the folder at its first renaming.
TEST(ChainRunsAtOnce, AHandedDescriptorWithoutTheFoldersLockIsNotRunUnder) {
  const RunsAtOnce runs;
  const SubFolder elsewhere = runs.copy("elsewhere");
  for (const bool another_folder : {false, true}) {
    SCOPED_TRACE(another_folder ? "another folder's lock" : "holding none");
    const SubFolder dir = runs.copy(another_folder ? "handed-other" : "handed-none");
    const int fd = ::open((another_folder ? elsewhere : dir).path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    if (another_folder) {
      ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ::setenv("OMBREVAL_VERROU", std::to_string(fd).c_str(), 1);
    const auto r = run_program(QUAV_INTERRUPTED_EXE, {"1", "0", QUAV_EXE}, dir.path().string());
    ::unsetenv("OMBREVAL_VERROU");
    ::close(fd);
    EXPECT_EQ(r.exit_status, 0) << r.errors;
    ASSERT_NE(r.errors.find(started_mark), std::string::npos) << r.errors;
    expect_refused(dir.path(), "quav", r);
    runs.expect_one_order(dir.path(), true, false, false);
  }
}

// -- a run that cannot write what it must -------------------------------------

// In a folder of mode 1777 (sticky bit), where user A ran the chain, user B's
// runs cannot replace A's error file or log: each is refused before it
// changes anything, naming at once every file in its way (the error file, the
// log, the results it would meet in turn), their owner and the cause, on
// standard error and in its refusal (the folder lets B make that file). After
// A's run is killed while putting its results in place, B's refusal names A's
// journal first: another user's run is in the way. A's files stay as they were.
TEST(ChainRunFiles, AnotherUsersRunFilesInAStickyFolderRefuseTheRunBeforeItChangesAnything) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second user needs the administrator (setpriv)";
  const RunsAtOnce runs;
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "A's run killed while putting its results in place" : "A's run whole");
    const SubFolder dir = runs.copy(killed ? "sticky-killed" : "sticky");
    fs::permissions(dir.path(), fs::perms(01777));
    if (killed) {
      const auto r = run_program(QUAV_INTERRUPTED_EXE, {"3", "0"}, dir.path().string());
      ASSERT_EQ(r.exit_status, 128 + SIGKILL);
    } else {
      run_engine(QUAV_EXE, dir.path());
    }
    const auto before = folder_files(dir.path(), "");
    const auto r = run_as(65534, QUAV_EXE, {}, dir.path());
    EXPECT_EQ(r.exit_status, 1);
    // The killed run's results stand under their names or under the journal's.
    const std::string files =
        killed ? ".~quav.mise_en_place.partiel, quav.err, quav.log, "
                 ".Decennale_Tilleuls.out.~quav.ancien.partiel, "
                 ".Decennale_Tilleuls.deb.~quav.ancien.partiel, .Decennale_Tilleuls.out.~quav.partiel, "
                 ".Decennale_Tilleuls.deb.~quav.partiel, Decennale_Tilleuls.ext, "
                 "Decennale_Tilleuls.sor, Decennale_Tilleuls.res"
               : "quav.err, quav.log, Decennale_Tilleuls.deb, Decennale_Tilleuls.ext, "
                 "Decennale_Tilleuls.out, Decennale_Tilleuls.res, Decennale_Tilleuls.sor";
    const std::string said = ") refuse : les fichiers " + files +
                             ", d un calcul de l utilisateur root, ne peuvent etre remplaces\n    "
                             "cause : le dossier (sticky bit) ne laisse que son proprietaire le "
                             "remplacer\n    dossier " +
                             dir.path().string() + "\n";
    EXPECT_NE(r.errors.find(said), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("faites retirer ces fichiers par leur proprietaire"), std::string::npos)
        << r.errors;
    if (killed) {
      EXPECT_NE(r.errors.find("ce calcul a ete interrompu pendant la mise en place de ses "
                              "resultats : relancez-le sous cet utilisateur"),
                std::string::npos)
          << r.errors;
    }
    std::string refusal = dir.read("quav.refus");
    std::erase(refusal, '\r');
    EXPECT_NE(refusal.find(said), std::string::npos) << refusal;
    auto after = folder_files(dir.path(), "");
    after.erase("quav.refus");
    EXPECT_TRUE(after == before) << names_against(after, before);
  }
}

// Where the run can open no file (too few allowed open, none beyond its three
// streams): refused before anything of the folder changes, the cause
// said on standard error, the earlier run's verdict and log left as they were.
TEST(ChainRunFiles, NoFileAllowedOpenRefusesTheRunBeforeItChangesAnything) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers' runtime needs files of its own open in the engine";
#endif
  const RunsAtOnce runs;
  for (const rlim_t open_files : {rlim_t{3}}) {
    SCOPED_TRACE(open_files);
    const SubFolder dir = runs.copy("open-files" + std::to_string(open_files));
    const auto before = folder_files(dir.path(), "");
    const auto r = run_program(QUAV_EXE, {}, dir.path().string(),
                               engines::testing_support::Stdin::null_device, {},
                               std::chrono::seconds(60), open_files);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.errors.find(") refuse : le dossier du calcul ne peut etre pris : trop de fichiers "
                            "ouverts\n"),
              std::string::npos)
        << r.errors;
    EXPECT_TRUE(folder_files(dir.path(), "") == before);
  }
}

// A run in a folder it may not write in, its error file and log there its own:
// it takes its lock, writes its verdict and log in place, and meets the cause
// on its results. Where the error file is another user's, it refuses before
// it changes anything, naming the file, its owner and the cause. (The
// administrator may write anywhere: the run is `nobody`'s.)
TEST(ChainRunFiles, AFolderTheRunMayNotWriteIn) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second user needs the administrator (setpriv)";
  const RunsAtOnce runs;
  const uid_t nobody = 65534;
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "its own run files" : "another user's error file");
    const SubFolder dir = runs.copy(own ? "unwritable" : "unwritable-others");
    dir.write("quav.log", "");
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (own || e.path().filename() != "quav.err") {
        ASSERT_EQ(::lchown(e.path().c_str(), nobody, nobody), 0);
      }
    fs::permissions(dir.path(), fs::perms(0555));
    const auto before = folder_files(dir.path(), "");
    const auto r = run_as(static_cast<int>(nobody), QUAV_EXE, {}, dir.path());
    fs::permissions(dir.path(), fs::perms(0755));
    EXPECT_EQ(r.exit_status, 1);
    if (own) {
      EXPECT_EQ(dir.read("quav.err").rfind("    1\r\n", 0), 0u);
      const std::string log = dir.read("quav.log");
      EXPECT_EQ(log.find("sans verrou"), std::string::npos) << log;
      EXPECT_NE(log.find(" ** erreur: impossible d ecrire le fichier Decennale_Tilleuls.out : "
                         "acces refuse"),
                std::string::npos)
          << log;
    } else {
      EXPECT_NE(r.errors.find(") refuse : les fichiers quav.err (utilisateur root), "
                              "Decennale_Tilleuls.deb, Decennale_Tilleuls.ext, "
                              "Decennale_Tilleuls.out, Decennale_Tilleuls.res, "
                              "Decennale_Tilleuls.sor, ne peuvent etre remplaces\n    cause : "
                              "dossier non modifiable par ce calcul : acces refuse\n"),
                std::string::npos)
          << r.errors;
      EXPECT_TRUE(folder_files(dir.path(), "") == before);
    }
  }
}

// What user A (the administrator) left in a shared run folder, and what user
// B (`nobody`) meets there running an engine through its own files.
struct LeftByAnotherUser {
  const char* name;
  const char* engine;        // B's run
  const char* earlier;       // A's run before it, when not the chain's
  mode_t umask;              // A's
  Instant killed;            // A's run killed there (none: run whole)
  bool journal_readable;     // A's journal made readable to all after the kill
  mode_t folder_mode;
  const char* blocking;      // the files B's run is refused on, all named at once; nullptr: B's
                             // run succeeds
  const char* cause;         // the refusal's cause line
};

// B's run either succeeds or is refused before it changes anything, naming
// the file, its owner, the cause and, for a killed run's files, that their
// owner's next run puts them in order (which it then does). Where B's runoff
// takes its place, quav's 0 is taken back: quav's error file says 1 and why.
TEST(ChainRunFiles, AnotherUsersFilesAreLookedAtAsTheRunWillReadAndReplaceThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second user needs the administrator (setpriv)";
  const RunsAtOnce runs;
  const char* journal = ".~quav.mise_en_place.partiel";
  const char* sticky = "le dossier (sticky bit) ne laisse que son proprietaire le remplacer";
  const LeftByAnotherUser cases[] = {
      {"a journal left after its 0 that B may not read", "quav", "quav", 077, {0, -1}, false,
       0777, journal, "acces refuse"},
      {"a journal left before its 0 that B may not read", "quav", "quav", 077, {3, 0}, false,
       0777, journal, "acces refuse"},
      {"a result named by a readable journal that B may not read", "quav", "quav", 077, {8, 0},
       true, 0777, "Decennale_Tilleuls.", "acces refuse"},
      {"A's writable error file in a sticky folder", "quav", "quav", 0, {0, 0}, false, 01777,
       "quav.err, Decennale_Tilleuls.deb, Decennale_Tilleuls.ext, Decennale_Tilleuls.out, "
       "Decennale_Tilleuls.res, Decennale_Tilleuls.sor",
       sticky},
      {"A's routing 0 in a sticky folder, B's runoff", "ruxenta", nullptr, 022, {0, 0}, false,
       01777,
       "quav.err, Decennale_Tilleuls.bv, Decennale_Tilleuls.cmd, Decennale_Tilleuls.hye, "
       "Decennale_Tilleuls.hys, Decennale_Tilleuls.ops, Decennale_Tilleuls.sc1",
       sticky},
      {"A's routing 0 in a folder of all, B's runoff", "ruxenta", nullptr, 022, {0, 0}, false,
       0777, nullptr, nullptr},
  };
  int round = 0;
  for (const LeftByAnotherUser& c : cases) {
    SCOPED_TRACE(c.name);
    const SubFolder dir = runs.copy("others" + std::to_string(++round));
    const std::string engine = c.engine;
    const mode_t before_mask = ::umask(c.umask);
    if (c.earlier != nullptr) {
      const bool quav = std::string(c.earlier) == "quav";
      Instant at = c.killed;
      // Killed after its 0: at the removal of its journal, its first after the 0.
      if (at.removal < 0) {
        at.removal = 0;
        for (long n = 1; at.removal == 0 && n < 50; ++n) {
          const SubFolder probe = runs.copy("probe" + std::to_string(round) + "-" + std::to_string(n));
          const auto r = run_program(quav ? QUAV_INTERRUPTED_EXE : RUXENTA_INTERRUPTED_EXE,
                                     {"0", std::to_string(n)}, probe.path().string());
          if (r.exit_status == 128 + SIGKILL && succeeded(probe / (std::string(c.earlier) + ".err")))
            at.removal = n;
        }
        ASSERT_GT(at.removal, 0);
      }
      const auto r = run_program(quav ? QUAV_INTERRUPTED_EXE : RUXENTA_INTERRUPTED_EXE,
                                 {std::to_string(at.renaming), std::to_string(at.removal)},
                                 dir.path().string());
      EXPECT_EQ(r.exit_status, at.renaming != 0 || at.removal != 0 ? 128 + SIGKILL : 0);
    }
    ::umask(before_mask);
    if (c.journal_readable) fs::permissions(dir / journal, fs::perms(0644));
    // B's own run files are B's.
    if (c.earlier == nullptr)
      for (const std::string ext : {".err", ".log"}) {
        ASSERT_EQ(::lchown((dir / (engine + ext)).c_str(), 65534, 65534), 0);
      }
    fs::permissions(dir.path(), fs::perms(c.folder_mode));
    const auto before = folder_files(dir.path(), "");
    const auto r = run_as(65534, engine == "quav" ? QUAV_EXE : RUXENTA_EXE, {}, dir.path());
    if (c.blocking == nullptr) {
      EXPECT_EQ(r.exit_status, 0) << r.errors << dir.read(engine + ".log");
      const std::string err = dir.read("quav.err");
      EXPECT_EQ(err.rfind("    1\r\n ** erreur: resultats d un calcul precedent : ruxenta (pid ", 0), 0u)
          << err;
      EXPECT_NE(err.find(") a mis en place de nouvelles donnees de quav : relancez quav\r\n"),
                std::string::npos)
          << err;
      fs::permissions(dir.path(), fs::perms(0755));
      continue;
    }
    EXPECT_EQ(r.exit_status, 1);
    const bool killed = c.killed.renaming != 0 || c.killed.removal != 0;
    const bool read = std::string(c.cause) == "acces refuse";
    // Results of names the run chooses: those it says, none a working name.
    std::string blocking = c.blocking;
    if (blocking.ends_with(".")) {
      const std::string head = ") refuse : les fichiers ";
      const auto at = r.errors.find(head + blocking);
      if (at == std::string::npos) {
        ADD_FAILURE() << "no result named: " << r.errors;
        fs::permissions(dir.path(), fs::perms(0755));
        continue;
      }
      blocking = r.errors.substr(at + head.size(),
                                 r.errors.find(", d un calcul", at) - at - head.size());
      EXPECT_EQ(blocking.find(".~"), std::string::npos) << blocking;
    }
    const bool several = blocking.find(", ") != std::string::npos;
    const std::string said = std::string(") refuse : ") + (several ? "les fichiers " : "le fichier ") +
                             blocking + ", d un calcul de l utilisateur root, " +
                             (several ? "ne peuvent etre " : "ne peut etre ") +
                             (read ? (several ? "lus" : "lu") : (several ? "remplaces" : "remplace")) +
                             "\n    cause : " + c.cause +
                             "\n    dossier " + dir.path().string() + "\n" +
                             (killed ? "    ce calcul a ete interrompu pendant la mise en place de "
                                       "ses resultats : relancez-le sous cet utilisateur pour qu "
                                       "il les remette en ordre\n"
                                     : "");
    EXPECT_NE(r.errors.find(said), std::string::npos) << r.errors;
    auto after = folder_files(dir.path(), "");
    after.erase(engine + ".refus");
    EXPECT_TRUE(after == before) << names_against(after, before);
    fs::permissions(dir.path(), fs::perms(0755));
    // The owner's next run puts the folder in order.
    if (killed) {
      run_engine(QUAV_EXE, dir.path());
      EXPECT_TRUE(succeeded(dir / "quav.err")) << dir.read("quav.log");
      EXPECT_FALSE(fs::exists(dir / journal));
    }
  }
}

// The front end hands its lock to the engines it starts, by the descriptor of
// the folder it holds. An engine runs under a descriptor handed that holds the
// lock, and leaves it held; a descriptor handed that holds none (a starter
// that took no lock) is not locked by the engine for itself: the engine takes
// the lock on an opening of its own and lets it go at its end.
TEST(ChainRunsAtOnce, AHandedDescriptorIsRunUnderOnlyWhenItHoldsTheLock) {
  const RunsAtOnce runs;
  for (const bool holding : {true, false}) {
    SCOPED_TRACE(holding ? "holding" : "holding none");
    const SubFolder dir = runs.copy(holding ? "handed" : "handed-unlocked");
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    if (holding) {
      ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ::setenv("OMBREVAL_VERROU", std::to_string(fd).c_str(), 1);
    const auto r = run_program(QUAV_EXE, {}, dir.path().string());
    ::unsetenv("OMBREVAL_VERROU");
    EXPECT_EQ(r.exit_status, 0) << r.errors;
    runs.expect_one_order(dir.path(), true, false, false);
    // The lock held as it was handed: another opening takes it only when none was.
    const int other = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB) == 0, !holding);
    ::close(other);
    ::close(fd);
  }
}

// -- journals not written by a putting in place -------------------------------

// What a journal written by hand is, or names.
enum class JournalKind {
  entry,         // an entry naming `target`, with the size and time of that file
  former_entry,  // an entry of the former form: the working and the final path, whole
  fifo,          // a named pipe
  link_to_zero,  // a link to /dev/zero
  text,          // `target` as written: a text, or bytes of no journal
  oversized,     // a journal of sound form, one byte over 64 KiB
};

struct HandWrittenJournal {
  const char* name;
  const char* sample;
  const char* engine;
  JournalKind kind;
  char entry;          // 'R' a result given its name, 'A' a file set aside
  const char* target;  // in the run folder; "<outside>" a file beside it, by its absolute path
  const char* reason;  // the cause the refusal gives
};

void PrintTo(const HandWrittenJournal& j, std::ostream* os) { *os << j.name; }

class ChainHandWrittenJournals : public ::testing::TestWithParam<HandWrittenJournal> {};

// A journal of a putting in place that no run of the engine wrote in that
// folder (received with it, written by hand, or of a former form), naming a
// file outside the run folder, one of the run's inputs or the folder itself,
// or that is no regular file: the engine refuses it naming the journal, and
// moves or removes no file, in the folder or outside it. One naming a user's
// file under a result's name (the routing sample's hand-written files, which
// the runoff engine would write) refuses to undo it, naming that file, which
// is neither removed nor replaced.
TEST_P(ChainHandWrittenJournals, TheRunRefusesItAndTouchesNoFile) {
  const HandWrittenJournal& j = GetParam();
  const std::string engine = j.engine;
  TestFolder top;
  const SubFolder dir(top, "run");
  const SubFolder outside(top, "outside");
  fs::copy(fs::path(EXAMPLES_DIR) / j.sample, dir.path(), fs::copy_options::recursive);
  outside.write("victim.txt", "kept\r\n");
  // The file an entry names: by its absolute path, or as written.
  const std::string target = j.target;
  const fs::path target_path = target == "<outside>" ? outside / "victim.txt" : dir / target;
  const std::string named = target == "<outside>" ? target_path.string() : target;
  const std::string journal_name = ".~" + engine + ".mise_en_place.partiel";
  const fs::path journal = dir / journal_name;
  struct stat st {};
  ::lstat(target_path.c_str(), &st);
  const std::string size = std::to_string(st.st_size);
  const std::string time =
      std::to_string(static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
  const std::string z(1, '\0');
  const auto hidden = [&](const std::string& mark) {
    return (target_path.parent_path() /
            ("." + target_path.filename().string() + ".~" + engine + mark))
        .string();
  };
  switch (j.kind) {
    case JournalKind::entry:
      dir.write(journal_name, "I" + z + model_of(dir.path()) + z + "0" + z + "0" + z + j.entry +
                                  z + named + z + size + z + time + z);
      break;
    case JournalKind::former_entry:
      dir.write(journal_name, j.entry == 'R'
                                  ? "R" + z + hidden(".partiel") + z + target_path.string() + z
                                  : "A" + z + target_path.string() + z + hidden(".ancien.partiel") + z);
      break;
    case JournalKind::fifo:
      ASSERT_EQ(::mkfifo(journal.c_str(), 0644), 0);
      break;
    case JournalKind::link_to_zero:
      fs::create_symlink("/dev/zero", journal);
      break;
    case JournalKind::text:
      dir.write(journal_name, target);
      break;
    case JournalKind::oversized: {
      const std::string head = "I" + z + model_of(dir.path()) + z + "0" + z + "0" + z;
      const std::string entry = "R" + z + model_of(dir.path()) + ".sor" + z + "1" + z + "1" + z;
      std::string bytes = head;
      while (bytes.size() + entry.size() <= 64 * 1024) bytes += entry;
      bytes += std::string(64 * 1024 + 1 - bytes.size(), '\0');
      dir.write(journal_name, bytes);
      break;
    }
  }
  // A file set aside beside the one an entry names would be brought back
  // over it.
  if (j.entry == 'A') {
    std::ofstream(hidden(".ancien.partiel"), std::ios::binary) << "set aside\r\n";
  }
  // The files as found, the journal that may be no file aside.
  const auto files_of = [&](const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (name == engine + ".err" || name == engine + ".log" || name == journal_name) continue;
      files[name] = fs::is_directory(e.symlink_status()) ? "<folder>" : read_file(e.path());
    }
    return files;
  };
  const auto before = files_of(dir.path());
  const auto outside_before = files_of(outside.path());
  const auto top_before = files_of(top.path());
  const auto r = run_program(engine == "quav" ? QUAV_EXE : RUXENTA_EXE, {}, dir.path().string(),
                             engines::testing_support::Stdin::null_device, {},
                             std::chrono::seconds(10));
  ASSERT_TRUE(r.finished) << "the engine did not end";
  EXPECT_EQ(r.exit_status, 1);
  ASSERT_TRUE(fs::is_directory(dir.path())) << "the run folder was moved away";
  const std::string log = dir.read(engine + ".log");
  const std::string said = " ** erreur: calcul precedent interrompu pendant la mise en place de "
                           "ses resultats\r\n    ";
  const auto at = log.find(said);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_NE(log.substr(at + said.size(), log.find('\r', at + said.size()) - at - said.size())
                .find(j.reason),
            std::string::npos)
      << log;
  // A file the undo may not touch: the journal named, and what to do.
  if (std::string_view(j.reason).starts_with("impossible de")) {
    EXPECT_NE(log.find(journal_remedy_line(journal_name)),
              std::string::npos)
        << log;
  }
  // What the journal held reaches the log as text: no control byte of it.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n'; }),
            0)
      << log;
  EXPECT_EQ(files_of(dir.path()), before);
  EXPECT_EQ(files_of(outside.path()), outside_before);
  EXPECT_EQ(files_of(top.path()), top_before);
  EXPECT_TRUE(fs::exists(fs::symlink_status(journal))) << "the journal is the user's to remove";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainHandWrittenJournals,
    testing::Values(
        HandWrittenJournal{"RoutingResultOutsideByItsPath", "routing-demo", "quav",
                           JournalKind::entry, 'R', "<outside>",
                           "designe un fichier hors du dossier du calcul"},
        HandWrittenJournal{"RoutingResultOutsideThroughTheParent", "routing-demo", "quav",
                           JournalKind::entry, 'R', "../outside/victim.txt",
                           "designe un fichier hors du dossier du calcul"},
        HandWrittenJournal{"RoutingSetAsideOutsideThroughTheParent", "routing-demo", "quav",
                           JournalKind::entry, 'A', "../outside/victim.txt",
                           "designe un fichier hors du dossier du calcul"},
        HandWrittenJournal{"RoutingTheFolderItself", "routing-demo", "quav", JournalKind::entry,
                           'R', ".", "designe un fichier hors du dossier du calcul"},
        HandWrittenJournal{"RoutingItsOperations", "routing-demo", "quav", JournalKind::entry, 'R',
                           "demo.ops", "le fichier demo.ops n est pas un resultat du calcul DEMO"},
        HandWrittenJournal{"RoutingItsHydrographs", "routing-demo", "quav", JournalKind::entry,
                           'R', "demo.hys",
                           "le fichier demo.hys n est pas un resultat du calcul DEMO"},
        HandWrittenJournal{"RoutingItsCommandFile", "routing-demo", "quav", JournalKind::entry,
                           'A', "DEMO.cmd",
                           "le fichier DEMO.cmd n est pas un resultat du calcul DEMO"},
        HandWrittenJournal{"RoutingTheScenarioName", "routing-demo", "quav", JournalKind::entry,
                           'R', "scenario.nom",
                           "le fichier scenario.nom n est pas un resultat du calcul DEMO"},
        HandWrittenJournal{"RunoffItsRain", "montana-storm", "ruxenta", JournalKind::entry, 'R',
                           "Decennale_Tilleuls.PLU",
                           "le fichier Decennale_Tilleuls.PLU n est pas un resultat du calcul "
                           "Decennale_Tilleuls"},
        HandWrittenJournal{"RunoffTheScenarioName", "montana-storm", "ruxenta", JournalKind::entry,
                           'A', "scenario.nom",
                           "le fichier scenario.nom n est pas un resultat du calcul "
                           "Decennale_Tilleuls"},
        HandWrittenJournal{"RunoffTheFolderItself", "montana-storm", "ruxenta", JournalKind::entry,
                           'R', ".", "designe un fichier hors du dossier du calcul"},
        // The former form, whole paths: its entries are not read as renamings.
        HandWrittenJournal{"RoutingFormerFormOutside", "routing-demo", "quav",
                           JournalKind::former_entry, 'R', "<outside>", "entree incorrecte"},
        HandWrittenJournal{"RoutingFormerFormItsHydrographs", "routing-demo", "quav",
                           JournalKind::former_entry, 'R', "demo.hys", "entree incorrecte"},
        HandWrittenJournal{"RunoffFormerFormItsRain", "montana-storm", "ruxenta",
                           JournalKind::former_entry, 'R', "Decennale_Tilleuls.PLU",
                           "entree incorrecte"},
        HandWrittenJournal{"RoutingFormerFormTheFolderItself", "routing-demo", "quav",
                           JournalKind::former_entry, 'R', ".", "entree incorrecte"},
        HandWrittenJournal{"RoutingNamedPipe", "routing-demo", "quav", JournalKind::fifo, 'R', "",
                           "ce n est pas un fichier ordinaire"},
        HandWrittenJournal{"RunoffNamedPipe", "montana-storm", "ruxenta", JournalKind::fifo, 'R',
                           "", "ce n est pas un fichier ordinaire"},
        HandWrittenJournal{"RoutingLinkToZeros", "routing-demo", "quav", JournalKind::link_to_zero,
                           'R', "", "ce n est pas un fichier ordinaire"},
        HandWrittenJournal{"RunoffLinkToZeros", "montana-storm", "ruxenta",
                           JournalKind::link_to_zero, 'R', "",
                           "ce n est pas un fichier ordinaire"},
        // An entry of a kind no putting in place writes.
        HandWrittenJournal{"RoutingUnknownEntryKind", "routing-demo", "quav", JournalKind::entry,
                           'X', "DEMO.sor", "entree incorrecte : X DEMO.sor"},
        // The routing sample's files, written by hand, under the runoff
        // engine's results' names: not the journal's results.
        HandWrittenJournal{"RunoffInTheRoutingSampleItsHydrographs", "routing-demo", "ruxenta",
                           JournalKind::entry, 'R', "demo.hys",
                           "impossible de retirer son resultat demo.hys : sa taille ou son "
                           "contenu ne sont pas ceux du journal"},
        HandWrittenJournal{"RunoffInTheRoutingSampleItsCommandFile", "routing-demo", "ruxenta",
                           JournalKind::entry, 'R', "DEMO.cmd",
                           "impossible de retirer son resultat DEMO.cmd : sa taille ou son "
                           "contenu ne sont pas ceux du journal"},
        HandWrittenJournal{"RunoffInTheRoutingSampleItsOperations", "routing-demo", "ruxenta",
                           JournalKind::entry, 'R', "demo.ops",
                           "impossible de retirer son resultat demo.ops : sa taille ou son "
                           "contenu ne sont pas ceux du journal"},
        HandWrittenJournal{"RunoffInTheRoutingSampleItsHydrographsSetAside", "routing-demo",
                           "ruxenta", JournalKind::entry, 'A', "demo.hys",
                           "impossible de rendre son nom au fichier demo.hys : un fichier que le "
                           "journal ne nomme pas porte ce nom"},
        HandWrittenJournal{"RunoffInTheRoutingSampleItsCommandFileSetAside", "routing-demo",
                           "ruxenta", JournalKind::entry, 'A', "DEMO.cmd",
                           "impossible de rendre son nom au fichier DEMO.cmd : un fichier que le "
                           "journal ne nomme pas porte ce nom"},
        HandWrittenJournal{"RunoffInTheRoutingSampleItsOperationsSetAside", "routing-demo",
                           "ruxenta", JournalKind::entry, 'A', "demo.ops",
                           "impossible de rendre son nom au fichier demo.ops : un fichier que le "
                           "journal ne nomme pas porte ce nom"},
        HandWrittenJournal{"RunoffOversized", "montana-storm", "ruxenta", JournalKind::oversized,
                           'R', "", "trop grand pour un journal"},
        // A text under the journal's name: no entry, and no file moves.
        HandWrittenJournal{"RoutingPlainText", "routing-demo", "quav", JournalKind::text, 'R',
                           "notes du calcul\r\n", "entree incorrecte : notes du calcul??"},
        HandWrittenJournal{"RunoffPlainText", "montana-storm", "ruxenta", JournalKind::text, 'R',
                           "R demo.ops", "entree incorrecte : R demo.ops"},
        // Bytes of no text: shown with their control bytes as "?".
        HandWrittenJournal{"RoutingBinaryBytes", "routing-demo", "quav", JournalKind::text, 'R',
                           "\x1b[2J\x07\x01\x02junk", "entree incorrecte : ?[2J???junk"},
        HandWrittenJournal{"RunoffEntryOfBinaryBytes", "montana-storm", "ruxenta",
                           JournalKind::entry, 'R', "\x1b]0;x\x07" "Decennale_Tilleuls.hys",
                           "le fichier ?]0;x?Decennale_Tilleuls.hys n est pas un resultat"}));

// With too few files allowed open (a shell's "ulimit -n"), a file of the run
// that exists and cannot be opened is refused naming the cause, never said
// not found.
TEST(ChainSystemLimits, TooFewOpenFilesAreSaidAsTheCause) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers' runtime needs files of its own open in the engine";
#endif
  TestFolder top;
  for (const char* engine : {"ruxenta", "quav"}) {
    // The three standard streams and the run folder's lock, then one to three
    // files of the run.
    for (rlim_t files = 5; files <= 7; ++files) {
      const std::string at = std::string(engine) + "-" + std::to_string(files);
      SCOPED_TRACE(at);
      const SubFolder dir(top, at);
      fs::copy(fs::path(EXAMPLES_DIR) / "montana-storm", dir.path(), fs::copy_options::recursive);
      if (std::string(engine) == "quav") {
        run_engine(RUXENTA_EXE, dir.path());
        ASSERT_TRUE(succeeded(dir / "ruxenta.err"));
      }
      const std::string exe = std::string(engine) == "quav" ? QUAV_EXE : RUXENTA_EXE;
      const auto r = run_program(exe, {}, dir.path().string(),
                                 engines::testing_support::Stdin::null_device, {},
                                 std::chrono::seconds(60), files);
      ASSERT_TRUE(r.finished);
      const std::string log = dir.read(std::string(engine) + ".log");
      const std::string said = log + dir.read(std::string(engine) + ".err") + r.errors;
      EXPECT_EQ(r.exit_status, 1) << said;
      EXPECT_EQ(engines::testing_support::verdict_line(dir.read(std::string(engine) + ".err")),
                "    1\r\n");
      EXPECT_NE(said.find("trop de fichiers ouverts"), std::string::npos) << said;
      EXPECT_EQ(said.find("non trouve"), std::string::npos) << said;
      EXPECT_EQ(said.find("erreur systeme"), std::string::npos) << said;
      // No journal stands in the folder: none is blamed; nor a control
      // file, where there is none.
      EXPECT_EQ(said.find("mise_en_place"), std::string::npos) << said;
      EXPECT_EQ(said.find(".ctl"), std::string::npos) << said;
    }
  }
}

// An engine started with an address space too small for its run (a shell's
// "ulimit -v"), at every limit it starts in, from the smallest up to one
// where the run succeeds: the run stops saying the memory is short, in its
// log or its error file, with verdict 1 in place of the earlier run's 0, or
// succeeds; never a signal, never an internal error, and no working file
// left. (Below the smallest, the system's loader stops the program before
// it runs any of its own code.)
TEST(ChainSystemLimits, AnAddressSpaceTooSmallIsSaidAsTheCause) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers' runtime reserves far more address space than any limit here";
#endif
  TestFolder top;
  for (const std::string engine : {"ruxenta", "quav"}) {
    const std::string exe = engine == "quav" ? QUAV_EXE : RUXENTA_EXE;
    const SubFolder dir(top, engine);
    fs::copy(fs::path(EXAMPLES_DIR) / "caquot", dir.path(), fs::copy_options::recursive);
    ASSERT_TRUE(run_chain(dir.path()));
    const auto under_limit = [&](long kib, std::vector<std::string> args) {
      args.insert(args.begin(), {"-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" \"$@\"", exe});
      return run_program("/bin/sh", args, dir.path().string());
    };
    bool started = false;
    bool succeeded_once = false;
    for (long kib = 2048; kib <= 256 * 1024 && !succeeded_once; kib += 32) {
      // The banner alone: whether the program runs at all under the limit.
      if (!started) {
        const auto banner = under_limit(kib, {"?"});
        ASSERT_TRUE(banner.finished);
        if (banner.exit_status > 1) continue;
        started = true;
      }
      SCOPED_TRACE(engine + " under " + std::to_string(kib) + " KiB");
      dir.write(engine + ".err", "    0\r\n");
      const auto r = under_limit(kib, {});
      ASSERT_TRUE(r.finished);
      const std::string err = dir.read(engine + ".err");
      const std::string said = dir.read(engine + ".log") + err + r.errors;
      ASSERT_LE(r.exit_status, 1) << "ended by a signal: " << said;
      EXPECT_EQ(r.exit_status, engines::testing_support::status_for_verdict(err)) << said;
      EXPECT_EQ(said.find("erreur interne"), std::string::npos) << said;
      if (r.exit_status == 0) {
        succeeded_once = true;
        continue;
      }
      EXPECT_EQ(engines::testing_support::verdict_line(err), "    1\r\n") << said;
      EXPECT_NE((dir.read(engine + ".log") + err).find("memoire insuffisante"), std::string::npos)
          << said;
      for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos)
            << e.path().filename() << " left";
    }
    EXPECT_TRUE(started && succeeded_once);
  }
}

// A state file "<identifier>.ini" larger than any an engine writes, under
// a run that saves its states there: refused as too large before anything
// is written, no working copy of it left, the file as it was.
TEST_F(ChainControlFiles, AStateFileTooLargeToUpdateIsRefused) {
  const fs::path dir = top / "control";
  run_saving_at_60(top / "scenario", dir);
  for (const std::string engine : {"ruxenta", "quav"}) {
    SCOPED_TRACE(engine);
    const std::string name = engine == "quav" ? "QUA.ini" : "RUX.ini";
    // Sparse: it takes no room on the disk.
    fs::resize_file(dir / name, (std::uintmax_t{1} << 30) + 812);
    run_engine(engine == "quav" ? QUAV_EXE : RUXENTA_EXE, dir);
    EXPECT_EQ(read_file(dir / (engine + ".err")), "    1\r\n");
    const std::string log = read_file(dir / (engine + ".log"));
    EXPECT_NE(log.find(" ** erreur: impossible de lire le fichier " + name + " : fichier trop grand"),
              std::string::npos)
        << log;
    EXPECT_EQ(fs::file_size(dir / name), (std::uintmax_t{1} << 30) + 812);
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_FALSE(e.path().filename().string().ends_with(".partiel")) << e.path();
    fs::remove(dir / name);
  }
}

class ChainDamagedSamples : public ::testing::TestWithParam<Damage> {};

// Data that make no physical sense stop ruxenta through its fatal path with
// a message naming what is wrong; quav then has nothing to run on.
TEST_P(ChainDamagedSamples, RuxentaStopsWithItsMessage) {
  const Damage& d = GetParam();
  TestFolder dir;
  copy_sample(dir, d.sample);
  const std::string model = model_of(dir.path());
  d.apply(dir, model);
  const auto before = folder_files(dir.path(), "ruxenta");
  const auto r = run_program(RUXENTA_EXE, {}, dir.path().string());
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.errors.find("runtime error"), std::string::npos) << r.errors;
  EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
  EXPECT_NE(dir.read("ruxenta.log").find(d.message), std::string::npos) << dir.read("ruxenta.log");
  if (d.misleading) {
    EXPECT_EQ(dir.read("ruxenta.log").find(d.misleading), std::string::npos) << dir.read("ruxenta.log");
  }
  // No output of its own (the command file and operations written before a
  // refusal of the sections included), nothing of the folder's removed.
  expect_as_found(before, dir.path(), "ruxenta");
}

const float huge = 1.0e30f;

INSTANTIATE_TEST_SUITE_P(
    Classes, ChainDamagedSamples,
    testing::Values(
        // Counts worked out from reals: a step so small the points overflow
        // an integer, a concentration time whose ordinates would.
        Damage{"StepOverflowsThePointCount", "montana-storm", file_line(".GEN", 3, "    1e-30"),
               "points de calcul : mots cles TFIN, TINI et DT du fichier Decennale_Tilleuls.gen"},
        // Times that give no grid: the file and the values named.
        Damage{"GeneralStepBelowZero", "montana-storm", file_line(".GEN", 3, "    -1"),
               " ** erreur: pas de temps ou duree incorrects\r\n"
               "    mots cles TFIN, TINI et DT du fichier Decennale_Tilleuls.gen : TFIN =  "
               "0.3000E+03 TINI =  0.0000E+00 DT = -0.1000E+01"},
        Damage{"GeneralDurationZero", "montana-storm", file_line(".GEN", 2, "0."),
               " ** erreur: pas de temps ou duree incorrects\r\n"
               "    mots cles TFIN, TINI et DT du fichier Decennale_Tilleuls.gen : TFIN =  "
               "0.0000E+00 TINI =  0.0000E+00 DT =  0.2000E+01"},
        Damage{"GeneralDurationBelowZero", "montana-storm", file_line(".GEN", 2, "-99999."),
               " ** erreur: pas de temps ou duree incorrects\r\n"
               "    mots cles TFIN, TINI et DT du fichier Decennale_Tilleuls.gen : TFIN = "
               "-0.1000E+06 TINI =  0.0000E+00 DT =  0.2000E+01"},
        // A duration longer than the 15 characters it is read from: 300
        // minutes read as 3.
        Damage{"GeneralDurationLongerThanItsField", "montana-storm",
               file_line(".GEN", 2, "    3.0000000000000E+02"),
               " ** erreur: nombre plus long que ses 15 caracteres dans le fichier "
               "Decennale_Tilleuls.gen, ligne 3 : '3.0000000000000E+02'\r\n"
               " erreur de format detecte dans le fichier .GEN :"},
        // A "scenario.nom" that names no scenario: it is named first, not
        // the ".gen" it would have led to.
        Damage{"ScenarioNameFirstLineBlank", "montana-storm",
               [](const TestFolder& dir, const std::string&) { dir.write("scenario.nom", "\r\n"); },
               " ** erreur: le fichier scenario.nom ne donne aucun identificateur de scenario"
               " (premiere ligne vide)",
               "fichier .gen non trouve"},
        // A "scenario.nom" damaged: it is named with the identifier it gave,
        // a control byte shown as "?", beside the file not found.
        Damage{"ScenarioNameDamaged", "montana-storm",
               [](const TestFolder& dir, const std::string&) {
                 dir.write("scenario.nom", "Decennale_Til\x01leuls\r\n");
               },
               "  ** fichier Decennale_Til?leuls.gen non trouve ** \r\n"
               "    identificateur Decennale_Til?leuls lu dans le fichier scenario.nom\r\n"},
        Damage{"ScenarioNameEmpty", "montana-storm",
               [](const TestFolder& dir, const std::string&) { dir.write("scenario.nom", ""); },
               " ** erreur: le fichier scenario.nom ne donne aucun identificateur de scenario"
               " (fichier vide)",
               "fichier .gen non trouve"},
        // A folder under the name of a model file: said, not taken for a
        // file that is not there.
        Damage{"GeneralFileAFolder", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 fs::remove(dir / (model + ".GEN"));
                 fs::create_directory(dir / (model + ".GEN"));
               },
               " ** erreur: impossible de lire le fichier Decennale_Tilleuls.gen : un dossier "
               "porte ce nom"},
        Damage{"SocoseTimeOverflowsItsOrdinates", "montana-storm", element_value("BV_SUD", 10, huge),
               "temps de reponse trop grand"},
        Damage{"ProductionCodeBeyondIntegers", "montana-storm", element_value("BV_NORD", 5, huge),
               "fonction de production non reconnue : 999"},
        // Values no formula is meant for.
        Damage{"AreaNegative", "montana-storm", element_value("BV_NORD", 1, -3.8f),
               "surface nulle ou negative"},
        Damage{"ImperviousnessAboveOne", "montana-storm", element_value("BV_ECOLE", 4, 1.5f),
               "coefficient d'impermeabilisation hors de 0 a 1"},
        Damage{"RunoffCoefficientAboveOne", "montana-storm", element_value("BV_ECOLE", 6, 1.5f),
               "coefficient de ruissellement (p1) hors de 0 a 1"},
        // A routing reach whose length is infinite or no number: the file, the
        // record, the element and the value named.
        Damage{"ReachLengthInfinite", "montana-storm",
               element_value("R_NORD", 2, std::numeric_limits<float>::infinity()),
               " ** erreur: valeur non finie dans le fichier Decennale_Tilleuls.li2, enregistrement"
               "     2 (element R_NORD), valeur   2 = infini"},
        // Values read from the element data that no result could hold: each
        // refused where read, naming the file, the record and the values as
        // written (they were blamed on the width of a result's column, and a
        // production code that is no number was shown as -1).
        Damage{"OutletBaseFlowNotANumber", "montana-storm",
               element_value("EX_NORD", 1, std::numeric_limits<float>::quiet_NaN()),
               " ** erreur: valeur non finie dans le fichier Decennale_Tilleuls.li2, enregistrement"
               "     3 (element EX_NORD), valeur   1 = non numerique",
               "valeur trop grande pour son champ"},
        Damage{"OutletBaseFlowInfinite", "montana-storm",
               element_value("EX_SUD", 1, std::numeric_limits<float>::infinity()),
               " ** erreur: valeur non finie dans le fichier Decennale_Tilleuls.li2, enregistrement"
               "     9 (element EX_SUD), valeur   1 = infini",
               "valeur trop grande pour son champ"},
        Damage{"AreaBeyondTheVolumes", "montana-storm", element_value("BV_NORD", 1, 9.9e37f),
               " surface hors des limites du calcul :  0.9900E+38 ha (au plus  0.1000E+11 ha)\r\n"
               "    fichier Decennale_Tilleuls.li2, enregistrement     1 (BV_NORD), valeurs 1 a 10 :  "
               "0.9900E+38  0.3200E+03  0.1000E-01  0.4500E+00  0.1000E+01  0.4500E+00  0.0000E+00  "
               "0.0000E+00  0.1000E+01  0.0000E+00\r\n",
               "valeur trop grande pour son champ"},
        Damage{"SlopeBelowTheLagTimes", "montana-storm", element_value("BV_NORD", 3, 1.0e-38f),
               " pente hors des limites du calcul :  0.1000E-37 m/m (au moins  0.1000E-05 m/m)\r\n"
               "    fichier Decennale_Tilleuls.li2, enregistrement     1 (BV_NORD), valeurs 1 a 10 :  "
               "0.3800E+01  0.3200E+03  0.1000E-37",
               "valeur trop grande pour son champ"},
        Damage{"ProductionCodeNotANumber", "montana-storm",
               element_value("BV_NORD", 5, std::numeric_limits<float>::quiet_NaN()),
               " ** erreur: valeur non finie dans le fichier Decennale_Tilleuls.li2, enregistrement"
               "     1 (element BV_NORD), valeur   5 = non numerique",
               "non reconnue : -1"},
        Damage{"ReachLengthNotANumber", "montana-storm",
               element_value("R_SUD", 2, std::numeric_limits<float>::quiet_NaN()),
               " ** erreur: valeur non finie dans le fichier Decennale_Tilleuls.li2, enregistrement"
               "     8 (element R_SUD), valeur   2 = non numerique"},
        // The outlet's flag not a number: read as "not exported", the
        // outlet's hydrograph table was written empty at verdict 0.
        Damage{"OutletFlagNotANumber", "montana-storm",
               element_value("AVAL", 1, std::numeric_limits<float>::quiet_NaN()),
               " ** erreur: valeur non finie dans le fichier Decennale_Tilleuls.li2, enregistrement"
               "    13 (element AVAL), valeur   1 = non numerique"},
        // A reach of a slope almost 0: the water would take longer than the
        // whole run through one sub-reach of the catchment's flow path.
        Damage{"FlowPathSlowerThanTheRun", "montana-storm", element_value("R_NORD", 3, 1.0e-38f),
               " ** erreur de donnees pour le bv BV_NORD          **\r\n"
               " chemin hydraulique (R_NORD) : temps de parcours d un sous-troncon de  0.1500E+03 m,"
               " dL / (1.1 V) =  0.3659E+18 mn, superieur a la duree du calcul de    300.00 mn"
               " (celerite V =  0.6212E-17 m/s)\r\n"},
        Damage{"GaugeCountNegative", "gauge-event", file_line(".PLU", 1, "   -2    0"),
               "nombre de pluviographes negatif"},
        Damage{"GaugePointCountNegative", "gauge-event", file_line(".PLU", 4, "   -3"),
               "nombre de points du pluviographe P_MAIRIE negatif"},
        Damage{"GaugeDepthsFall", "gauge-event", file_line(".PLU", 9, "     15.00      1.00"),
               "pluviographe P_MAIRIE : hauteurs cumulees decroissantes\r\n"
               "    fichier Orage0607_Tilleuls.plu, ligne 10 : '     15.00      1.00'"},
        // Times that do not rise: the gauge, the file and the line.
        Damage{"GaugeTimesFall", "gauge-event", file_line(".PLU", 9, "     10.00      4.20"),
               "    les temps du pluviographe P_MAIRIE doivent etre croissants\r\n"
               "    fichier Orage0607_Tilleuls.plu, ligne 10 : '     10.00      4.20'"},
        // Two points of a gauge at one time give no intensity.
        Damage{"GaugeTwoPointsAtOneTime", "gauge-event",
               file_line(".PLU", 9, "     15.00      9.80"),
               "    les temps du pluviographe P_MAIRIE doivent etre croissants\r\n"
               "    fichier Orage0607_Tilleuls.plu, ligne 10 : '     15.00      9.80'"},
        // A count one too low: the second gauge never read (every catchment
        // took P_MAIRIE's rain), or P_STEP's last point dropped. The lines
        // left over are refused, the counts read and the last gauge named.
        Damage{"GaugeCountOneTooLow", "gauge-event", file_line(".PLU", 1, "    1    0"),
               " ** erreur: ligne en trop dans le fichier pluie :    1 pluviographes annonces ligne "
               "2, le dernier (P_MAIRIE) de   14 points annonces ligne 5\r\n"
               "    fichier Orage0607_Tilleuls.plu, ligne 21 : '  'P_STEP''"},
        Damage{"GaugePointCountOneTooLow", "gauge-event", file_line(".PLU", 22, "   13"),
               " ** erreur: ligne en trop dans le fichier pluie :    2 pluviographes annonces ligne "
               "2, le dernier (P_STEP) de   13 points annonces ligne 23\r\n"
               "    fichier Orage0607_Tilleuls.plu, ligne 37 : '     90.00     25.00'"},
        // Inputs that ran in silence: a gauge rain of no gauge (its gauge
        // blocks unread, no rain at all), a result beyond its column, a
        // calculation option below that of a diagnostic, element data that
        // are empty or cut, two elements of one kind under one name.
        Damage{"GaugeCountZero", "gauge-event", file_line(".PLU", 1, "    0    0"),
               "pluie de type PR : nombre de pluviographes nul :    0 (1 a 20)"},
        Damage{"AreaBeyondTheResults", "montana-storm", element_value("BV_NORD", 1, 1.0e38f),
               " surface hors des limites du calcul :  0.1000E+39 ha (au plus  0.1000E+11 ha)"},
        Damage{"AreaBeyondTheResultColumns", "montana-storm", element_value("BV_NORD", 1, 1.0e9f),
               " qmax apport (m3/s) =  0.6684E+07 : valeur trop grande pour son champ du fichier "
               "Decennale_Tilleuls.bv\r\n donnees du bv : surface =  0.1000E+10 ha"},
        // A line of the general file written twice: the step would be read
        // from the copy of the duration.
        Damage{"GeneralLineWrittenTwice", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".GEN", crlf({model, "    0", "    300.00", "    300.00", "      2.00"}));
               },
               " ** erreur: ligne en trop dans le fichier Decennale_Tilleuls.gen, ligne 5 : '      2.00'"},
        // Times the command file of the routing engine cannot hold in its
        // 10 columns: written as stars.
        Damage{"GeneralTimesTooWideForTheCommandFile", "montana-storm",
               file_line(".GEN", 2, "  100000300. 100000000. 01/03/2007 06:00"),
               " ** erreur: valeur trop large pour les 10 colonnes du fichier Decennale_Tilleuls.cmd : "
               "mot cle TFIN =  0.1000E+09\r\n    revoir le fichier Decennale_Tilleuls.gen"},
        // An area whose Caquot peak would be beyond the reals: refused as
        // the area it is, with the catchment's record.
        Damage{"CaquotAreaBeyondTheReals", "caquot", element_value("BV_NORD", 1, 1.0e38f),
               " ** erreur de donnees pour le bv BV_NORD          **\r\n"
               " surface hors des limites du calcul :  0.1000E+39 ha (au plus  0.1000E+11 ha)\r\n"
               "    fichier Caquot10_Tilleuls.li2, enregistrement     1 (BV_NORD), valeurs 1 a 10 :  "
               "0.1000E+39"},
        // A decimal comma, as a French user types it: "2,50" would read as 2
        // and "1,60" as 1. The free-format reader refuses it; the refusal
        // names the file and the line.
        Damage{"GeneralStepDecimalComma", "montana-storm", file_line(".GEN", 3, "      2,50"),
               "    virgule decimale dans le fichier Decennale_Tilleuls.gen, ligne 4 (le separateur "
               "decimal est le point)"},
        Damage{"GaugeDepthDecimalComma", "gauge-event", file_line(".PLU", 7, "     10.00      1,60"),
               "    virgule decimale pour le pluviographe P_MAIRIE dans le fichier "
               "Orage0607_Tilleuls.plu, ligne 8 : '     10.00      1,60' (le separateur decimal est "
               "le point)"},
        // After a repeat count: a gauge's point count of "3*2,5" read as 2
        // (its other points taken for the next gauge's), an element's type
        // column read as 2, its nodes and references shifted.
        Damage{"GaugePointCountRepeatedWithADecimalComma", "gauge-event",
               file_line(".PLU", 22, "   3*2,5"),
               "    virgule decimale pour le pluviographe P_STEP dans le fichier "
               "Orage0607_Tilleuls.plu, ligne 23 : '   3*2,5' (le separateur decimal est le point)"},
        // A plain decimal comma where a count stands alone on its line: "14,5"
        // was read as 14, the rest of the line passed over.
        Damage{"GaugePointCountWithADecimalComma", "gauge-event", file_line(".PLU", 22, "   14,5"),
               "    virgule decimale pour le pluviographe P_STEP dans le fichier "
               "Orage0607_Tilleuls.plu, ligne 23 : '   14,5' (le separateur decimal est le point)"},
        // The calculation option "0,5" was read as 0.
        Damage{"CalculationOptionWithADecimalComma", "montana-storm", file_line(".GEN", 1, "    0,5"),
               " a la ligne :     0,5"},
        Damage{"ElementKindRepeatedWithADecimalComma", "caquot",
               file_text(".LI1", "C_ECOLE    2    5 ", "C_ECOLE    2 3*2,5"),
               " element numero :   11\r\n"
               "    fichier Caquot10_Tilleuls.li1, ligne 12 : '   11             C_ECOLE    2 3*2,5"
               "        2         3         0         0         0         0' : virgule decimale (le "
               "separateur decimal est le point)"},
        Damage{"CalculationOptionBelowZero", "montana-storm", file_line(".GEN", 1, "   -1"),
               " option de calcul incorrecte :          -1 (0 diagnostic, 1 dimensionnement)"},
        Damage{"ElementDataEmpty", "montana-storm", file_cut(".LI2", 0),
               " ** erreur: enregistrement     1 absent du fichier LI2 (element BV_NORD)\r\n"
               " le fichier Decennale_Tilleuls.li2 est vide"},
        Damage{"ElementDataCut", "montana-storm", file_cut(".LI2", 6 * 812 + 300),
               " ** erreur: enregistrement     7 absent du fichier LI2 (element BV_SUD)\r\n"
               " le fichier Decennale_Tilleuls.li2 est coupe :     6 enregistrements"},
        // Design storms: an action radius of 0, a Montana b of 0 or above,
        // durations or heights that do not fit, the storm and its values named.
        Damage{"StormRadiusZero", "montana-storm", file_line(".PLU", 1, "     1400.     2250.        0."),
               " pluie T10_DT : rayon d action =  0.0000E+00 m : il doit etre superieur a 0\r\n"
               "    fichier Decennale_Tilleuls.plu, ligne 2 : '     1400.     2250.        0.'"},
        Damage{"MontanaBAboveZero", "montana-storm", file_line(".PLU", 2, "    15.000      .800"),
               " pluie T10_DT : coefficients de Montana de l episode total a =  0.1500E+02 b =  "
               "0.8000E+00\r\n b doit etre negatif (intensite decroissante avec la duree)\r\n"
               "    fichier Decennale_Tilleuls.plu, ligne 3 : '    15.000      .800'"},
        Damage{"MontanaBZero", "montana-storm", file_line(".PLU", 3, "     5.900        0."),
               " pluie T10_DT : coefficients de Montana de l episode intense a =  0.5900E+01 b =  "
               "0.0000E+00"},
        Damage{"IntenseDurationAboveTheTotal", "montana-storm",
               file_line(".PLU", 4, "    240.00    300.00     60.00"),
               " incoherence entre les donnees de duree de temps \r\n"
               " pluie T10_DT : D =  0.2400E+03 d =  0.3000E+03 tp =  0.6000E+02\r\n"
               "    fichier Decennale_Tilleuls.plu, ligne 5 : '    240.00    300.00     60.00'"},
        Damage{"StormDurationsZero", "montana-storm", file_line(".PLU", 4, "        0.        0.        0."),
               " incoherence entre les donnees de duree de temps \r\n"
               " pluie T10_DT : D =  0.0000E+00 d =  0.0000E+00 tp =  0.0000E+00"},
        Damage{"MontanaATotalZero", "montana-storm", file_line(".PLU", 2, "        0.     -.800"),
               " Haut pluie totale sup.haut. pluie duree intense\r\n"
               " pluie T10_DT : a total =  0.0000E+00 b total = -0.8000E+00 a intense =  0.5900E+01 "
               "b intense = -0.5900E+00 D =  0.2400E+03 d =  0.3000E+02\r\n"
               "    fichier Decennale_Tilleuls.plu, lignes 3 a 5"},
        // A rain file empty: the file named, and the scenario whole. Its first
        // line cut before the storm's name: the name said missing, on that line.
        Damage{"RainFileEmpty", "montana-storm", file_cut(".PLU", 0),
               " ** erreur ds lecture du fichier pluie **\r\n"
               "   scenario Decennale_Tilleuls  non trouve \r\n"
               "    fichier Decennale_Tilleuls.plu : fichier vide, aucune ligne du type et du nom "
               "de la pluie entre apostrophes"},
        Damage{"RainFirstLineCut", "montana-storm", file_line(".PLU", 0, "PPDT     "),
               " ** erreur detectee ds le fichier pluie **\r\n"
               " nom de la pluie absent : le type de la pluie n est pas suivi de son nom entre "
               "apostrophes\r\n"
               "    fichier Decennale_Tilleuls.plu, ligne 1 : 'PPDT'",
               "aucune ligne du type et du nom"},
        // A sign or a point alone, no number, which read as 0 would run at
        // verdict 0 (a Montana a of 0: the inflow 1,692 m3 for 4,363; a gauge
        // or a catchment moved to an axis; a section's point dropped, its
        // widths moved on), or be refused as "b = 0.0000E+00": refused as
        // no number, the file, the line, the text written and the storm,
        // gauge, node or section named.
        Damage{"MontanaAASignAlone", "diversion-basin", file_line(".PLU", 2, "         -     -.590"),
               " ** erreur de donnees dans le fichier pluie **\r\n"
               "    signe ou point sans chiffre pour la pluie T10_ST\r\n"
               "    fichier Projet_Prairie.plu, ligne 3 : '         -     -.590'"},
        Damage{"GaugeXASignAlone", "gauge-event", file_line(".PLU", 3, "         -     2450."),
               "    signe ou point sans chiffre pour le pluviographe P_MAIRIE\r\n"
               "    fichier Orage0607_Tilleuls.plu, ligne 4 : '         -     2450.'"},
        Damage{"MontanaBASignAlone", "montana-storm", file_line(".PLU", 3, "     5.900         -"),
               "    signe ou point sans chiffre pour la pluie T10_DT\r\n"
               "    fichier Decennale_Tilleuls.plu, ligne 4 : '     5.900         -'",
               "b =  0.0000E+00"},
        Damage{"StormRadiusAPointAlone", "montana-storm",
               file_line(".PLU", 1, "     1400.     2250.         ."),
               "    fichier Decennale_Tilleuls.plu, ligne 2 : '     1400.     2250.         .'",
               "rayon d action =  0.0000E+00"},
        Damage{"NodeYASignAlone", "gauge-event",
               file_line(".NOD", 5, "         5         0     1100.         -             BV_NORD"),
               " signe ou point sans chiffre dans le fichier Orage0607_Tilleuls.nod, ligne 6 : "
               "'         5         0     1100.         -             BV_NORD'"},
        // Two signs: "+-1480." was read as -1480 (BV_SUD took the other
        // gauge's rain), where "-+1480." is no number.
        Damage{"NodeXTwoSigns", "gauge-event",
               file_line(".NOD", 7, "         7         0   +-1480.     2010.              BV_SUD"),
               " ** erreur de lecture dans le fichier des noeuds **\r\n"
               " noeud numero :    7\r\n"
               "    fichier Orage0607_Tilleuls.nod, ligne 8 : '         7         0   +-1480.     "
               "2010.              BV_SUD' : numero, lien, X et Y attendus"},
        Damage{"SectionHeightASignAlone", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".SEC", crlf({"'OVOIDE'", "     0.000         -     1.000",
                                                 "     0.000     0.800     0.800"}));
               },
               " ** erreur: signe ou point sans chiffre dans le fichier Decennale_Tilleuls.sec, ligne 2, "
               "champ 2 (colonnes 11 a 20) : '         -'\r\n section : 'OVOIDE'"},
        // Fixed columns: a section's height wider than its column.
        Damage{"SectionHeightWiderThanItsColumn", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".SEC", crlf({"'OVOIDE'", "     0.000     0.500  123456.789",
                                                 "     0.000     0.800     0.800"}));
               },
               " ** erreur: nombre plus large que sa colonne dans le fichier "
               "Decennale_Tilleuls.sec, ligne 2, champ 3 (colonnes 21 a 30) : '  123456.789'"},
        // A section's width left blank inside its line: read 0, the point
        // dropped from the curve and the section's last point with it.
        Damage{"SectionWidthLeftBlank", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".SEC",
                           crlf({"'OVOIDE'", "     0.000     0.300     0.600     0.900     1.200",
                                 "     0.000     0.600               0.900     0.500"}));
               },
               " ** erreur: champ vide avant le dernier champ ecrit dans le fichier "
               "Decennale_Tilleuls.sec, ligne 3, champ 3 (colonnes 21 a 30) : "
               "'     0.000     0.600               0.900     0.500'\r\n section : 'OVOIDE'"},
        // A section value that fits its column in the sections but not the
        // narrower column of the curves written for the routing engine.
        Damage{"SectionValueTooWideForTheCurveFile", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".SEC", crlf({"'OVOIDE'", "     0.000     0.500 12345.678",
                                                 "     0.000     0.800     0.800"}));
               },
               " ** erreur: valeur de section trop large pour les 7 colonnes du fichier .sc1 :  0.1235E+05"},
        // A section whose widths line is shorter than its heights line (the
        // missing widths would read 0), a line that is neither a section's
        // name nor its values (the sections after it would be dropped), a
        // section cut by the end of the file.
        Damage{"SectionLinesUnequal", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".SEC", crlf({"'OVOIDE'", "     0.000     0.300     0.600     0.900     1.200",
                                                 "     0.000     0.600     0.900"}));
               },
               " ** erreur: lignes de longueurs differentes dans le fichier Decennale_Tilleuls.sec, "
               "lignes 2 et 3 :  5 hauteurs pour  3 largeurs\r\n section : 'OVOIDE'"},
        Damage{"SectionLineNeitherNameNorValues", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".SEC", crlf({"'OVOIDE'", "     0.000     0.500", "     0.000     0.800",
                                                 "", "DALOT", "     0.000     1.000",
                                                 "     2.000     2.000"}));
               },
               " ** erreur: ligne qui n est ni un nom de section ni ses valeurs dans le fichier "
               "Decennale_Tilleuls.sec, ligne 5 : 'DALOT'"},
        Damage{"SectionCutByTheEndOfTheFile", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".SEC", crlf({"'OVOIDE'", "     0.000     0.500"}));
               },
               " ** erreur: section coupee par la fin du fichier Decennale_Tilleuls.sec, ligne 2\r\n"
               " section : 'OVOIDE'"},
        // Element data that are not whole records; a node given twice; an
        // element list of no element; a loop of collectors.
        Damage{"ElementDataNotWholeRecords", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".LI2", dir.read(model + ".LI2") + std::string(100, '\0'));
               },
               " ** erreur: le fichier Decennale_Tilleuls.li2 n est pas fait d enregistrements "
               "entiers :       10656 octets, pas un multiple de 812"},
        Damage{"NodeGivenTwice", "montana-storm",
               file_text(".NOD", "         2         3     1370.", "         1         3     1370."),
               " noeud donne deux fois dans le fichier Decennale_Tilleuls.nod, ligne 2 et ligne 3 "
               "(N_HAUT et N_\xC9" "COLE)\r\n"
               "    fichier Decennale_Tilleuls.nod, ligne 3 : '         1         3     1370.     "
               "2290.             N_\xC9" "COLE'"},
        // A node's line written twice, a count of nodes written smaller than
        // the nodes given (the last ones were left unread, and an element
        // on them blamed): the lines named.
        Damage{"NodeLineWrittenTwice", "montana-storm", line_twice(".NOD", 2),
               " noeud donne deux fois dans le fichier Decennale_Tilleuls.nod, ligne 3 et ligne 4 "
               "(N_\xC9" "COLE)\r\n"
               "    fichier Decennale_Tilleuls.nod, ligne 4 : '         2         3     1370.     "
               "2290.             N_\xC9" "COLE'"},
        Damage{"NodeCountBelowTheNodes", "montana-storm", file_line(".NOD", 0, "         4         2"),
               " ** erreur: ligne en trop dans le fichier des noeuds :     4 noeuds et    2 points "
               "de bv annonces ligne 1\r\n"
               "    fichier Decennale_Tilleuls.nod, ligne 8 : '         7         0     1480.     "
               "2010.              BV_SUD'",
               "hors limites"},
        // A place beyond any map: the catchment would be out of every
        // storm's reach without a word.
        Damage{"CatchmentPointBeyondAnyMap", "montana-storm",
               file_line(".NOD", 7, "         7         0     1480.     1e30             BV_SUD"),
               " ** erreur d\xE9tect\xE9" "e pour le noeud : BV_SUD           numero :    7 **\r\n"
               " coordonnees hors de toute carte dans le fichier Decennale_Tilleuls.nod, ligne 8 : "
               "X =  0.1480E+04 Y =  0.1000E+31"},
        Damage{"NodeBeyondAnyMap", "montana-storm",
               file_line(".NOD", 1, "         1         2 2147483648.     2380.              N_HAUT"),
               " coordonnees hors de toute carte dans le fichier Decennale_Tilleuls.nod, ligne 2 : "
               "X =  0.2147E+10 Y =  0.2380E+04"},
        Damage{"ElementListOfNoElement", "montana-storm", file_line(".LI1", 0, "    0"),
               " le fichier Decennale_Tilleuls.li1 ne donne aucun element : nombre d'elements :    0"},
        Damage{"CollectorsInALoop", "montana-storm",
               file_text(".LI1", "C_AVAL    2    5         3         4", "C_AVAL    2    5         3         2"),
               " le noeud N_\xC9" "COLE numero :    2 est sur une boucle de liaisons"},
        // Both lines named, in the file the user edits.
        Damage{"TwoReachesOfOneName", "montana-storm", file_text(".LI1", "  R_ECOLE", "   R_NORD"),
               " deux elements de type QUAV portent ce nom : indices    2 et    5\r\n"
               "    fichier Decennale_Tilleuls.li1, ligne 3 : '    2              R_NORD    2    2"
               "         5         1         0         0         0         0'\r\n"
               "    fichier Decennale_Tilleuls.li1, ligne 6 : '    5              R_NORD    2    2"
               "         6         2         0         0         0         0'\r\n"},
        // Refusals that named a file by its role only, or blamed another
        // element: each names the file, the line and the text read. An entry
        // of the element list cut short (its values were taken from the next
        // entry's line), the count line of the element list blank (the first
        // entry was taken for the count, and R_NORD blamed), a node's line
        // cut, text after a section's last height (counted as a 13th point).
        Damage{"ElementListLineCut", "montana-storm", file_line(".LI1", 8, "    8               R_SUD    2"),
               " ** erreur de lecture dans le fichier des elements **\r\n"
               " element numero :    8\r\n"
               "    fichier Decennale_Tilleuls.li1, ligne 9 : '    8               R_SUD    2' : 10 "
               "valeurs attendues (indice, nom, classe, type, noeuds amont et aval, 4 references)\r\n"},
        // A line of the element list written twice: its index comes twice
        // (the element it stands in place of was blamed as missing); a sign
        // alone in a reference (the line was quoted cut before it, and the
        // count of values blamed); an index or a node beyond the bounds.
        Damage{"ElementListLineWrittenTwice", "montana-storm", line_twice(".LI1", 4),
               " ** erreur d\xE9tect\xE9" "e pour l'element BV_ECOLE         **\r\n"
               " indice d'element donne deux fois :    4, lignes 5 et 6\r\n"
               "    fichier Decennale_Tilleuls.li1, ligne 6 : '    4            BV_ECOLE    1    1"
               "         6         0         0         0         0         0'\r\n",
               "element absent de la liste"},
        // The last line of a list written twice: the copy, after the
        // entries the count announces, was passed over without a word.
        Damage{"ElementListLastLineWrittenTwice", "montana-storm", line_twice(".LI1", 13),
               " ** erreur: ligne en trop dans le fichier des elements :   13 elements annonces "
               "ligne 1\r\n"
               "    fichier Decennale_Tilleuls.li1, ligne 15 : '   13                AVAL    1   14"
               "         4         0         0         0         0         0'\r\n"},
        Damage{"ElementListReferenceASignAlone", "montana-storm",
               file_text(".LI1", "    4            BV_ECOLE    1    1         6         0         0         0         0",
                         "    4            BV_ECOLE    1    1         6         0         0         0         -"),
               " element numero :    4\r\n"
               "    fichier Decennale_Tilleuls.li1, ligne 5 : '    4            BV_ECOLE    1    1"
               "         6         0         0         0         -         0' : signe ou point sans "
               "chiffre\r\n"},
        Damage{"ElementListIndexNegative", "montana-storm",
               file_text(".LI1", "    4            BV_ECOLE", "   -4            BV_ECOLE"),
               " indice d'element hors limites :   -4 (1 a   13)\r\n"
               "    fichier Decennale_Tilleuls.li1, ligne 5 : '   -4            BV_ECOLE    1    1"
               "         6         0         0         0         0         0'\r\n"},
        Damage{"ElementListNodeNegative", "montana-storm",
               file_text(".LI1", "C_ECOLE    2    5         2         3", "C_ECOLE    2    5        -2         3"),
               " ** erreur d\xE9tect\xE9" "e pour l'element C_ECOLE          **\r\n"
               " numero de noeud hors limites :   -2    3 (1 a    7)\r\n"
               "    fichier Decennale_Tilleuls.li1, ligne 12 : '   11             C_ECOLE    2    5"
               "        -2         3         0         0         0         0'\r\n"},
        Damage{"ElementListCountLineBlank", "montana-storm", file_line(".LI1", 0, ""),
               " ** erreur de lecture dans le fichier des elements **\r\n"
               " nombre d'elements illisible\r\n"
               "    fichier Decennale_Tilleuls.li1, ligne 2 : '    1             BV_NORD    1    1 "
               "        5         0         0         0         0         0' : le nombre d'elements "
               "doit etre seul sur sa ligne, avant les elements\r\n",
               "hors limites"},
        // Refused as a count not alone on its line: said as the decimal comma it is.
        Damage{"ElementListCountWithADecimalComma", "montana-storm", file_line(".LI1", 0, "   13,5"),
               " ** erreur de lecture dans le fichier des elements **\r\n"
               " nombre d'elements illisible\r\n"
               "    fichier Decennale_Tilleuls.li1, ligne 1 : '   13,5' : virgule decimale (le "
               "separateur decimal est le point)\r\n"},
        Damage{"NodeLineCut", "montana-storm", file_line(".NOD", 5, "         5         0     1100."),
               " ** erreur de lecture dans le fichier des noeuds **\r\n"
               " noeud numero :    5\r\n"
               "    fichier Decennale_Tilleuls.nod, ligne 6 : '         5         0     1100.' : "
               "numero, lien, X et Y attendus\r\n"},
        Damage{"NodeFileCutBeforeItsNodes", "montana-storm", file_cut(".NOD", 22),
               " ** erreur de lecture dans le fichier des noeuds **\r\n"
               " noeud numero :    1\r\n"
               "    fichier Decennale_Tilleuls.nod : fin du fichier apres la ligne 1, 7 noeuds annonces\r\n"},
        Damage{"GeneralFileCutBeforeItsStep", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".GEN", crlf({model, "    0", "    300.00"}));
               },
               " erreur de format detecte dans le fichier .GEN :\r\n"
               "    fichier Decennale_Tilleuls.gen : fin du fichier apres la ligne 3\r\n"
               "    le fichier tient en quatre lignes : nom du modele, option de calcul, TFIN (ou "
               "TFIN, TINI, date et heure), DT\r\n"},
        Damage{"SectionTextAfterTheLastHeight", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".SEC",
                           crlf({"'OVOIDE'",
                                 "     0.000     0.100     0.200     0.300     0.400     0.500     0.600"
                                 "     0.700     0.800     0.900     1.000     1.100      abcd",
                                 "     0.000     0.400     0.600     0.700     0.800     0.850     0.900"
                                 "     0.900     0.850     0.800     0.600     0.300"}));
               },
               " ** erreur de lecture dans le fichier des sections **\r\n"
               "    fichier Decennale_Tilleuls.sec, ligne 2, champ 13 (colonnes 121 a 130) : '      abcd' "
               "n est pas un nombre\r\n section : 'OVOIDE'\r\n",
               "hauteurs pour"},
        // -- values the arithmetic cannot hold --------------------------------------
        // A Socose concentration time of 1E+38 min: refused as a response
        // time too long for the step (dt > 3 K / 101), the catchment and the
        // values named.
        Damage{"SocoseTimeBeyondTheReals", "montana-storm", element_value("BV_SUD", 10, 1.0e38f),
               " ** erreur detectee pour le bv BV_SUD           **\r\n"
               "pb detecte pour la fonction de transfert Socose\r\n"
               " temps de reponse trop grand par rapport au pas de temps\r\n"
               " augmenter le pas de temps dt ou revoir le temps de reponse :\r\n"
               " il faut respecter dt > 3 rkp/101.\r\n"
               " donnees de transfert du bv : fonction  5  temps de reponse rkp (K) =  0.1000E+39 mn"
               "  dt =  0.2000E+01 mn"},
        // -- refusals that name their place -------------------------------------
        // The rain's first line cut before its apostrophe: the next line that
        // holds one is the first gauge's name, and the name of the rain is
        // what is missing, on line 1.
        Damage{"RainFirstLineCutBeforeItsApostrophe", "gauge-event", file_line(".PLU", 0, "PR"),
               " ** erreur detectee ds le fichier pluie **\r\n"
               " nom de la pluie absent : le type de la pluie n est pas suivi de son nom entre "
               "apostrophes\r\n"
               "    fichier Orage0607_Tilleuls.plu, ligne 1 : 'PR'\r\n",
               "ligne 3"},
        // 20 gauges are taken; 21 are refused, the count's line named.
        Damage{"MoreGaugesThanARainHolds", "gauge-event", file_line(".PLU", 1, "   21    0"),
               " ** erreur de donnees dans le fichier pluie **\r\n"
               "    le nombre de pluviographes doit rester au plus 20 : 21 annonces\r\n"
               "    fichier Orage0607_Tilleuls.plu, ligne 2 : '   21    0'\r\n",
               "inferieur a"},
        // A NUL byte in an element's name: refused as in the scenario's
        // identifier, before it reaches the operations.
        // A NUL byte in a text file, where a name would end: refused at the
        // file's opening, naming the line.
        Damage{"ElementNameWithANulByte", "montana-storm",
               file_text(".LI1", "BV_ECOLE", std::string("BV_\0COLE", 8)),
               " ** erreur: octet nul dans le fichier Decennale_Tilleuls.li1, ligne 5 : '    4"
               "            BV_?COLE    1    1"},
        Damage{"NodeNameWithANulByte", "montana-storm",
               file_text(".NOD", "N_PLACE", std::string("N_PL\0CE", 8)),
               " ** erreur: octet nul dans le fichier Decennale_Tilleuls.nod, ligne 4 : '         3"
               "         3     1560.     2170.             N_PL?CE'"},
        Damage{"RainNameWithANulByte", "montana-storm",
               file_text(".PLU", "'T10_DT'", std::string("'T10\0DT'", 8)),
               " ** erreur: octet nul dans le fichier Decennale_Tilleuls.plu, ligne 1 : 'PPDT     "
               "'T10?DT''"},
        // A hyetograph of 4 points whose count says 3: its last point was
        // dropped and the run went on.
        Damage{"HyetographOfOnePointMoreThanItsCount", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".PLU",
                           crlf({"PPHY     'T10_HY'", "     1400.     2250. 9999999.0", "    3",
                                 "      0.00      0.00", "     30.00     60.00", "     60.00     10.00",
                                 "     90.00      0.00"}));
               },
               " ** erreur: ligne en trop dans le fichier pluie : hyetogramme de    3 points annonces "
               "ligne 3\r\n"
               "    fichier Decennale_Tilleuls.plu, ligne 7 : '     90.00      0.00'\r\n"},
        // A double triangle followed by a line of values: taken, the line never read.
        Damage{"DoubleTriangleWithALineAfterItsRecords", "montana-storm",
               [](const TestFolder& dir, const std::string& model) {
                 dir.write(model + ".PLU", dir.read(model + ".PLU") + "     60.00     10.00\r\n");
               },
               " ** erreur: ligne en trop dans le fichier pluie : pluie PPDT terminee ligne 5\r\n"
               "    fichier Decennale_Tilleuls.plu, ligne 6 : '     60.00     10.00'\r\n"},
        // 10000 points are taken; one more is refused, the gauge and the line
        // of its count named.
        Damage{"GaugeOfMorePointsThanItsSeriesHolds", "gauge-event", file_line(".PLU", 4, "10001"),
               " ** erreur de donnees dans le fichier pluie **\r\n"
               "    le nombre de points doit rester au plus 10000 : 10001 points pour le "
               "pluviographe P_MAIRIE\r\n"
               "    fichier Orage0607_Tilleuls.plu, ligne 5 : '10001'\r\n",
               "inferieur a"},
        // A NUL byte ends a file's name: the files would be looked for under
        // the folder's own name. The identifier is refused, "scenario.nom"
        // named.
        Damage{"ScenarioNameBeginsWithANulByte", "montana-storm",
               [](const TestFolder& dir, const std::string&) {
                 dir.write("scenario.nom", std::string("\0Decennale_Tilleuls\r\n", 21));
               },
               " ** erreur: octet nul dans le fichier scenario.nom, ligne 1 : '?Decennale_Tilleuls'\r\n",
               "un dossier porte ce nom"},
        // -- a refusal removes nothing ------------------------------------------
        // The routing sample, written by hand for quav alone, has no ".gen":
        // its command file, operations and runoff hydrographs stay.
        Damage{"NoGeneralFileBesideTheUsersRoutingFiles", "routing-demo",
               [](const TestFolder&, const std::string&) {}, "  ** fichier DEMO.gen non trouve ** "}),
    [](const testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

// Data the run takes as they are and tells of: ruxenta succeeds, its log says
// what it did, and a loss of rain is also said after the verdict: a catchment
// outside the disc of a storm that waters the others, a calculation option
// outside its list (sizing, as for 1). No catchment's net rain passes its
// gross rain.
struct RunoffNotice {
  const char* name;
  const char* sample;
  std::function<void(const TestFolder&, const std::string&)> apply;
  const char* message;  // what ruxenta's log must hold
  bool in_verdict;      // and its error file after the count
};

void PrintTo(const RunoffNotice& n, std::ostream* os) { *os << n.name; }

class ChainRunoffNotices : public ::testing::TestWithParam<RunoffNotice> {};

TEST_P(ChainRunoffNotices, TheRunSucceedsAndSaysSo) {
  const RunoffNotice& n = GetParam();
  TestFolder dir;
  copy_sample(dir, n.sample);
  const std::string model = model_of(dir.path());
  n.apply(dir, model);
  const auto r = run_program(RUXENTA_EXE, {}, dir.path().string());
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exit_status, 0);
  const auto err = lines_of(dir.read("ruxenta.err"));
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err[0], "    0");
  EXPECT_NE(dir.read("ruxenta.log").find(n.message), std::string::npos) << dir.read("ruxenta.log");
  EXPECT_EQ(dir.read("ruxenta.err").find(n.message) != std::string::npos, n.in_verdict)
      << dir.read("ruxenta.err");
  for (const char* ext : {".hys", ".bv", ".cmd"}) EXPECT_TRUE(dir.exists(model + ext)) << ext;
  // No catchment's net rain exceeds its gross rain (hbrut, hnet of ".bv").
  for (const auto& l : lines_of(dir.read(model + ".bv"))) {
    if (l.rfind("  BV", 0) != 0) continue;
    std::istringstream in(l.substr(18));
    double gross = 0, net = 0;
    if (in >> gross >> net) {
      EXPECT_LE(net, gross) << l;
    }
  }
  // A percentage too large for its columns is never a row of '*'.
  for (const char* file : {"ruxenta.err", "ruxenta.log"})
    EXPECT_EQ(dir.read(file).find("* %"), std::string::npos) << dir.read(file);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ChainRunoffNotices,
    testing::Values(
        RunoffNotice{"CatchmentOutOfTheStorm", "montana-storm",
                     file_line(".NOD", 7, "         7         0     1480. 20000000.             BV_SUD"),
                     " ** attention: le bv BV_SUD n est arrose par aucune pluie : X =  0.1480E+04 Y =  "
                     "0.2000E+08 hors du rayon d action de la pluie T10_DT (0.1000E+08 m)",
                     true},
        RunoffNotice{"CalculationOptionOutsideItsList", "montana-storm", file_line(".GEN", 1, "    2"),
                     " ** attention: option de calcul           2 du fichier Decennale_Tilleuls.gen "
                     "hors de la liste (0 diagnostic, 1 dimensionnement) : calcul en dimensionnement",
                     false},
        // BV_NORD on the SCS model with a base-flow constant of 0.0005 day
        // (0.72 min), shorter than the 2 min step: its store would give out
        // more than it holds a step and its net rain pass its gross rain.
        // It gives out what it holds, and the log says so once.
        RunoffNotice{"ScsBaseFlowShorterThanTheStep", "montana-storm",
                     [](const TestFolder& dir, const std::string& model) {
                       // Code, retention (mm), base-flow constant (days), first store (mm).
                       for (const auto& [k, v] : {std::pair{5, 4.0f}, {6, 50.0f}, {7, 0.0005f},
                                                  {8, 0.0f}})
                         element_value("BV_NORD", k, v)(dir, model);
                     },
                     " ** attention: bv BV_NORD : constante de temps du debit de base du modele "
                     "SCS (p2) de  0.5000E-03 j, soit  0.7200E+00 mn, inferieure au pas de temps "
                     "de    2.00 mn : le reservoir SCS ne rend en un pas que ce qu il contient, sa "
                     "constante est prise egale au pas de temps",
                     false}),
    [](const testing::TestParamInfo<RunoffNotice>& p) { return std::string(p.param.name); });

// The README's first network as the window draws it: five nodes, four
// circular collectors (Strickler 60, no roadway height), two catchments as
// their window creates them (5 ha, 50 m, slope 0.005, ci 0.60, a constant
// runoff coefficient of 0.50, the Desbordes lag) each on a routing reach as
// drawn (S 1, 1200.67 m, slope 0.005), and the downstream condition; 180
// minutes under its hyetograph PIT_1 (27.5 mm in an hour) or under the
// samples' ten-year Caquot storm.
Scenario first_network(double dt, bool caquot) {
  Scenario s;
  s.model = "Projet_Premier";
  s.scenario = "Projet";
  s.design = "Premier reseau";
  s.duration = 180.0;
  s.dt = dt;
  s.nodes = {{"Nod_1", 1000.0, 3000.0}, {"Nod_2", 1300.0, 2800.0}, {"Nod_3", 1600.0, 2600.0},
             {"Nod_4", 1800.0, 2500.0}, {"Nod_5", 1300.0, 2300.0}};
  s.catchment_points = {{"Bv_1", 150.0, 3850.0}, {"Bv_2", 450.0, 3150.0}};
  const auto catchment = [] {
    return catchment_slots(5.0f, 50.0f, 0.005f, 0.60f, 1, 0.50f, 0.0f, 0.0f, 1, 0.0f);
  };
  s.elements = {
      {"Cac_1", 2, cac, 1, 2, {}, circular_slots(52.00f, 50.40f, 0.60f, 250.0f, 60.0f, 0.0f)},
      {"Cac_2", 2, cac, 2, 3, {}, circular_slots(50.30f, 48.20f, 0.80f, 300.0f, 60.0f, 0.0f)},
      {"Cac_3", 2, cac, 3, 4, {}, circular_slots(48.00f, 46.50f, 1.00f, 200.0f, 60.0f, 0.0f)},
      {"Cac_4", 2, cac, 5, 3, {}, circular_slots(49.50f, 48.30f, 0.60f, 280.0f, 60.0f, 0.0f)},
      {"Bv_1", 1, bv, 6, 0, {}, catchment()},
      {"Hbv_1", 1, hybv, 1, 0, {}, {0.0f, 0.0f}},
      {"Rou_1", 2, quav, 6, 1, {}, {1.0f, 1200.67f, 0.005f}},
      {"Bv_2", 1, bv, 7, 0, {}, catchment()},
      {"Hbv_2", 1, hybv, 5, 0, {}, {0.0f, 0.0f}},
      {"Rou_2", 2, quav, 7, 5, {}, {1.0f, 1200.67f, 0.005f}},
      {"Clav_1", 1, clav, 4, 0, {}, {1.0f}}};
  if (caquot) {
    s.plu = {"CAQ       'Caquot_T10'", montana_line(5.9, -0.59)};
  } else {
    s.plu = {"PPHY     'PIT_1'", front_fixed(1400.0, 10, 0) + front_fixed(2900.0, 10, 0) +
                                     front_fixed(9999999.0, 10, 1),
             "    6"};
    for (const auto& [t, i] : std::vector<std::pair<double, double>>{
             {0.0, 0.0}, {10.0, 20.0}, {20.0, 80.0}, {30.0, 40.0}, {45.0, 10.0}, {60.0, 0.0}})
      s.plu.push_back(front_fixed(t, 10, 2) + front_fixed(i, 10, 2));
  }
  return s;
}

// The flow path of a catchment routed at any step of 2 min or less: where the
// step is shorter than the water takes through a sub-reach of about 300 m,
// the path is cut into sub-reaches short enough for the step, and neither
// engine makes nor loses water. Each case is a scenario at a step; a run the
// runoff engine refuses for a cause of its own (a Socose history longer than
// the step allows, a Caquot peak out of reach) is named by its refusal.
struct FlowPathCase {
  std::string name;
  std::function<void(const TestFolder&)> write;  // the scenario, at its step
  std::string refusal;  // empty: both engines succeed
};

void PrintTo(const FlowPathCase& c, std::ostream* os) { *os << c.name; }

class ChainFlowPathContinuity : public ::testing::TestWithParam<FlowPathCase> {};

TEST_P(ChainFlowPathContinuity, NeitherEngineMakesNorLosesWater) {
  const FlowPathCase& c = GetParam();
  TestFolder dir;
  c.write(dir);
  run_engine(RUXENTA_EXE, dir.path());
  const std::string log = dir.read("ruxenta.log");
  if (!c.refusal.empty()) {
    EXPECT_EQ(lines_of(dir.read("ruxenta.err")).at(0), "    1") << log;
    EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
    return;
  }
  ASSERT_EQ(lines_of(dir.read("ruxenta.err")).at(0), "    0") << log;
  EXPECT_LT(std::fabs(continuity_percent(log)), 0.1) << log;
  // Nothing said of the flow paths, whatever the step.
  EXPECT_EQ(log.find("chemin hydraulique"), std::string::npos) << log;
  run_engine(QUAV_EXE, dir.path());
  ASSERT_EQ(lines_of(dir.read("quav.err")).at(0), "    0") << dir.read("quav.log");
  EXPECT_LT(std::fabs(continuity_percent(dir.read("quav.log"))), 0.1) << dir.read("quav.log");
}

std::vector<FlowPathCase> flow_path_cases() {
  std::vector<FlowPathCase> cases;
  const auto sample_at = [](std::string sample, double dt,
                            std::function<void(const TestFolder&, const std::string&)> change) {
    return [=](const TestFolder& dir) {
      copy_sample(dir, sample);
      const std::string model = model_of(dir.path());
      file_line(".GEN", 3, engines::format_fixed(dt, 10, 2))(dir, model);
      if (change) change(dir, model);
    };
  };
  // BV_SUD's Socose time of 25 min asks a step above 75/101 min.
  const std::string socose = "il faut respecter dt > 3 rkp/101.";
  const std::string caquot = "hors d'atteinte au pas de temps de";
  for (const double dt : {0.25, 0.5, 1.0, 2.0}) {
    for (const char* sample : {"montana-storm", "gauge-event", "caquot", "diversion-basin"}) {
      std::string name = std::string(sample) + "_at_" + step_name(dt);
      for (auto& ch : name)
        if (ch == '-') ch = '_';
      const bool socose_refused = dt < 1.0 && (std::string(sample) == "montana-storm" ||
                                               std::string(sample) == "gauge-event");
      cases.push_back({name, sample_at(sample, dt, nullptr), socose_refused ? socose : ""});
    }
    cases.push_back({"first_network_at_" + step_name(dt),
                     [dt](const TestFolder& dir) { write_scenario(dir.path(), first_network(dt, false)); },
                     ""});
    // The Caquot peak of a catchment as its window creates it needs a lag
    // of 0.81 min, which only the step of 0.25 min samples.
    cases.push_back({"first_network_under_caquot_at_" + step_name(dt),
                     [dt](const TestFolder& dir) { write_scenario(dir.path(), first_network(dt, true)); },
                     dt > 0.25 ? caquot : ""});
  }
  // The caquot sample's BV_NORD as a new catchment's window gives it (5 ha,
  // 50 m, slope 0.005, ci 0.60), its reach R_NORD at 600 and 1200 m.
  for (const float length : {600.0f, 1200.0f}) {
    cases.push_back({"caquot_new_catchment_on_" + std::to_string(static_cast<int>(length)) + "_m_at_0_25",
                     sample_at("caquot", 0.25,
                               [length](const TestFolder& dir, const std::string& model) {
                                 for (const auto& [k, v] :
                                      {std::pair{1, 5.0f}, {2, 50.0f}, {3, 0.005f}, {4, 0.60f}})
                                   element_value("BV_NORD", k, v)(dir, model);
                                 element_value("R_NORD", 2, length)(dir, model);
                               }),
                     ""});
  }
  // R_PRAIRIE 20 km long at a slope of 0.00015: 153 sub-reaches at 2 min,
  // 611 at 0.5 min; its water partly still on the way at the end.
  for (const double dt : {0.5, 2.0})
    cases.push_back({"diversion_basin_long_flat_path_at_" + step_name(dt),
                     sample_at("diversion-basin", dt,
                               [](const TestFolder& dir, const std::string& model) {
                                 element_value("R_PRAIRIE", 2, 20000.0f)(dir, model);
                                 element_value("R_PRAIRIE", 3, 0.00015f)(dir, model);
                               }),
                     ""});
  // R_NORD almost flat: its water takes 11.57 min through a sub-reach at a
  // slope of 1E-05, longer than the 2 min step.
  for (const auto& [name, slope] : {std::pair{"1e_05", 1.0e-5f}, {"3e_05", 3.0e-5f}, {"5e_06", 5.0e-6f}})
    cases.push_back({std::string("montana_storm_reach_slope_") + name + "_at_2_00",
                     sample_at("montana-storm", 2.0, element_value("R_NORD", 3, slope)), ""});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, ChainFlowPathContinuity, testing::ValuesIn(flow_path_cases()),
                         [](const testing::TestParamInfo<FlowPathCase>& p) { return p.param.name; });

// An operations table that does not keep the volumes (an outlet saved twice,
// a register added into itself): quav runs and succeeds, and both its error
// file (after the count, which stays 0) and its listing say how far the
// volumes are out, in one warning line.
struct ContinuityCase {
  const char* name;
  // Record number (from 2) where the operation goes, and the operation:
  // keyword, name, five fields.
  int at;
  std::string keyword;
  std::string element;
  std::array<std::int32_t, 5> fields;
  double percent;  // the error, %
};

void PrintTo(const ContinuityCase& c, std::ostream* os) { *os << c.name; }

class ChainContinuity : public ::testing::TestWithParam<ContinuityCase> {};

TEST_P(ChainContinuity, AnErrorAboveOnePercentIsAWarningOfTheSuccessfulRun) {
  const ContinuityCase& c = GetParam();
  TestFolder dir;
  copy_sample(dir, "montana-storm");
  const std::string model = model_of(dir.path());
  ASSERT_TRUE(run_chain(dir.path()));
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n");

  insert_operation(dir / (model + ".ops"), c.at, c.keyword, c.element, c.fields);

  const auto q = run_program(QUAV_EXE, {}, dir.path().string());
  ASSERT_TRUE(q.finished);
  EXPECT_EQ(q.exit_status, 0);
  // The error as a number, within the rounding of the routing.
  const std::string warning = " ** attention: erreur de continuite des volumes de";
  const auto err = lines_of(dir.read("quav.err"));
  ASSERT_EQ(err.size(), 2u) << dir.read("quav.err");
  EXPECT_EQ(err[0], "    0");
  ASSERT_EQ(err[1].rfind(warning, 0), 0u) << err[1];
  EXPECT_NEAR(std::stod(err[1].substr(warning.size(), 9)), c.percent, 0.01) << err[1];
  EXPECT_NEAR(logged_continuity(dir.read("quav.log")), c.percent, 0.01);
  EXPECT_NE(err[1].find(" % des apports, soit"), std::string::npos);
  EXPECT_NE(err[1].find(" m3 : superieure a 1 %, resultats a verifier (voir quav.log)"), std::string::npos);
  EXPECT_NE(dir.read(model + ".out").find(err[1] + "\r\n"), std::string::npos);
  EXPECT_TRUE(dir.exists(model + ".sor"));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ChainContinuity,
    testing::Values(ContinuityCase{"OutletSavedTwice", 9, "SAVE", "AVAL", {1, 0, 10, 0, 0}, -100.0},
                    ContinuityCase{"RegisterAddedIntoItself", 3, "SOM", "", {1, 1, 1, 0, 0}, -34.27}),
    [](const testing::TestParamInfo<ContinuityCase>& p) { return std::string(p.param.name); });

// Operations the run takes as they are and tells of: quav succeeds, and its
// log and listing say what it did; a result table that prints a negative
// storage says so under it.
struct RoutingNotice {
  const char* name;
  const char* sample;
  std::function<void(const TestFolder&, const std::string&)> apply;  // after ruxenta
  const char* message;      // what quav's log and listing must hold
  const char* table_word;   // what the result tables must hold, when not null
};

void PrintTo(const RoutingNotice& n, std::ostream* os) { *os << n.name; }

class ChainRoutingNotices : public ::testing::TestWithParam<RoutingNotice> {};

TEST_P(ChainRoutingNotices, TheRunSucceedsAndSaysSo) {
  const RoutingNotice& n = GetParam();
  TestFolder dir;
  copy_sample(dir, n.sample);
  const std::string model = model_of(dir.path());
  if (dir.exists(model + ".GEN")) run_engine(RUXENTA_EXE, dir.path());
  n.apply(dir, model);
  const auto q = run_program(QUAV_EXE, {}, dir.path().string());
  ASSERT_TRUE(q.finished);
  EXPECT_EQ(q.exit_status, 0);
  EXPECT_EQ(lines_of(dir.read("quav.err")).at(0), "    0");
  EXPECT_NE(dir.read("quav.log").find(n.message), std::string::npos) << dir.read("quav.log");
  EXPECT_NE(dir.read(model + ".out").find(n.message), std::string::npos);
  if (n.table_word) {
    EXPECT_NE(dir.read(model + ".sor").find(n.table_word), std::string::npos) << dir.read(model + ".sor");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ChainRoutingNotices,
    testing::Values(
        // -- an outlet saved twice ------------------------------------------------
        // The routing sample's last SAVE written twice: the outlets count the
        // network's water twice, and the storage at the end is -15261 m3 (its
        // base flows included, 3168 m3 of which no runoff figure counts).
        RoutingNotice{"OutletSavedTwice", "routing-demo",
                      sample_lines("demo.ops",
                                   [](auto& lines) { lines.insert(lines.begin() + 11, lines.at(10)); }),
                      " ** attention: registre 5 sauve une seconde fois vers un exutoire, fichier "
                      "demo.ops, ligne    12 (deja sauve, fichier demo.ops, ligne    11) : son volume "
                      "est compte deux fois aux exutoires",
                      "          stockage en fin de simulation (m3) :      -15261.\r\n"
                      " ** attention: stockage en fin de simulation negatif : -15261. m3 : plus d eau "
                      "est sortie du reseau qu il n en est entre"}),
    [](const testing::TestParamInfo<RoutingNotice>& p) { return std::string(p.param.name); });

// Only the same water saved twice to an outlet is warned of: a register saved
// to the outlet, then written anew (here by an input of the industrial
// zone's discharge) and saved again, delivers new water each time, and the
// run says nothing of a second save. The routing sample's last SAVE is line
// 11 of "demo.ops".
TEST(ChainOutletSaves, OnlyTheSameWaterSavedTwiceIsWarnedOf) {
  const struct {
    const char* name;
    std::vector<std::string> inserted;  // after line 11
    bool warned;
  } rows[] = {
      {"saved twice", {"SAVE                    5 0 10 11:'EXUTOIRE'"}, true},
      {"saved, written anew, saved again",
       {"AP      HY_ZI           0 5", "SAVE                    5 0 10 11:'ZI'"}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TestFolder dir;
    copy_sample(dir, "routing-demo");
    sample_lines("demo.ops", [&](auto& lines) {
      lines.insert(lines.begin() + 11, row.inserted.begin(), row.inserted.end());
    })(dir, "");
    const auto q = run_program(QUAV_EXE, {}, dir.path().string());
    ASSERT_TRUE(q.finished);
    EXPECT_EQ(q.exit_status, 0);
    EXPECT_EQ(lines_of(dir.read("quav.err")).at(0), "    0");
    const std::string log = dir.read("quav.log");
    EXPECT_EQ(log.find("sauve une seconde fois") != std::string::npos, row.warned) << log;
    EXPECT_EQ(dir.read("DEMO.out").find("sauve une seconde fois") != std::string::npos, row.warned);
  }
}

// The plan area a basin's table may hold: 1E+10 m2 is taken, 2E+10 m2 is
// refused naming the basin, the point and the bound, and the folder is left
// as ruxenta left it.
TEST(ChainBasinAreas, TheBoundIsTakenAndAboveItRefused) {
  const struct {
    float area;  // m2, of the basin's second point
    bool taken;
  } rows[] = {{1.0e10f, true}, {2.0e10f, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.area);
    TestFolder dir;
    copy_sample(dir, "diversion-basin");
    const std::string model = model_of(dir.path());
    element_value("BASSIN", 14, row.area)(dir, model);
    run_engine(RUXENTA_EXE, dir.path());
    ASSERT_EQ(dir.read("ruxenta.err"), "    0\r\n") << dir.read("ruxenta.log");
    const auto before = folder_files(dir.path(), "quav");
    const auto q = run_program(QUAV_EXE, {}, dir.path().string());
    ASSERT_TRUE(q.finished);
    const std::string log = dir.read("quav.log");
    if (row.taken) {
      EXPECT_EQ(q.exit_status, 0);
      EXPECT_EQ(lines_of(dir.read("quav.err")).at(0), "    0") << log;
      EXPECT_TRUE(dir.exists(model + ".sor"));
    } else {
      EXPECT_EQ(q.exit_status, 1);
      EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
      EXPECT_NE(log.find(" ** erreur: surface hors des limites du calcul dans la table de la retenue : "
                         "BASSIN\r\n"
                         "    point  2 : surface =  0.2000E+11 m2 (au plus  0.1000E+11 m2)"),
                std::string::npos)
          << log;
      expect_as_found(before, dir.path(), "quav");
    }
  }
}

// A routing run restarted from the states saved at 60 min counts its runoff
// above the base flow its hydrological files give, not above the discharge at
// the restart: no volume of its tables is negative, and the outlet's is the
// whole run's from 60 min on. States taken up at another time than they were
// saved at are a warning of the log and the listing naming both times.
TEST(ChainRestartedRouting, CountsTheRunoffAboveTheBaseFlowOfItsFiles) {
  TestFolder dir;
  copy_sample(dir, "montana-storm");
  const std::string model = model_of(dir.path());
  ASSERT_TRUE(run_chain(dir.path()));
  const std::string cmd = dir.read(model + ".cmd");
  dir.write(model + ".cmd", cmd + "*SAVE\r\n    1\r\n    60.\r\n");
  run_engine(QUAV_EXE, dir.path());
  ASSERT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  const auto whole = hydrographs(dir.read(model + ".deb"));
  fs::copy_file(dir / (model + ".ini"), dir / "etats.ini");

  auto restart_at = [&](const std::string& tini) {
    std::string again = cmd;
    const std::string from = "*TINI\r\n     0.000";
    const auto at = again.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) again.replace(at, from.size(), "*TINI\r\n" + tini);
    dir.write(model + ".cmd", again + "*RSTART\r\n    1\r\netats.ini\r\n");
    run_engine(QUAV_EXE, dir.path());
    EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  };
  restart_at("    60.000");
  const auto sor = lines_of(dir.read(model + ".sor"));
  int rows = 0;
  for (const auto& l : sor) {
    if (l.rfind("\"    ", 0) != 0) continue;
    ++rows;
    std::istringstream in(l.substr(5));
    std::string name;
    in >> name;
    for (double v = 0.0; in >> v;) EXPECT_GE(v, 0.0) << l;
  }
  EXPECT_EQ(rows, 3);
  for (const char* label : {"exutoires aval (m3)", "total (m3)", "apports de ruissellement (m3)"})
    EXPECT_GT(sor_figure(sor, label), 0.0) << label;
  // The outlet's runoff from 60 min on in the whole run: its trapezes above
  // its base flow, the first value of the run from rest.
  ASSERT_EQ(whole.size(), 1u);
  const auto& outlet = whole[0].points;
  const double base = outlet.front().second;
  double expected = 0.0;
  for (double t = 60.0; t < 300.0 - 1e-6; t += 2.0)
    expected += 60.0 * 2.0 * (0.5 * (value_at(outlet, t) + value_at(outlet, t + 2.0)) - base);
  EXPECT_NEAR(sor_figure(sor, "exutoires aval (m3)"), expected, 0.01 * expected);
  EXPECT_EQ(dir.read("quav.log").find("etats de reprise"), std::string::npos);

  restart_at("   120.000");
  const std::string warning =
      " ** attention: etats de reprise sauvegardes a tsav =     60.00 mn, repris au debut du calcul "
      "a tini =    120.00 mn\r\n";
  EXPECT_NE(dir.read("quav.log").find(warning), std::string::npos) << dir.read("quav.log");
  EXPECT_NE(dir.read(model + ".out").find(warning), std::string::npos);
}

// A restarted routing run whose states another run saved says so in its log
// and its listing, naming the restart file and what differs: another
// scenario (the gauge event's, on the same network), another network (the
// storm's scenario with a catchment renamed in its element list), or both.
// A restart from the scenario's own states says nothing; states saved before
// runs were marked (their marks zero) are taken as they always were.
TEST(ChainRestartedRouting, FromStatesAnotherRunSavedSaysSo) {
  TestFolder top;
  const fs::path storm = top / "storm";
  fs::copy(fs::path(EXAMPLES_DIR) / "montana-storm", storm, fs::copy_options::recursive);
  ASSERT_TRUE(run_chain(storm));
  const std::string storm_model = model_of(storm);
  write_to(storm / (storm_model + ".cmd"),
           read_file(storm / (storm_model + ".cmd")) + "*SAVE\r\n    1\r\n    60.\r\n");
  run_engine(QUAV_EXE, storm);
  ASSERT_EQ(read_file(storm / "quav.err"), "    0\r\n") << read_file(storm / "quav.log");
  const std::string states = read_file(storm / (storm_model + ".ini"));
  ASSERT_EQ(states.size() % 812, 0u);
  std::string unmarked = states;
  for (std::size_t at = 0; at < unmarked.size(); at += 812)
    if (unmarked.compare(at + 804, 4, "TSAV") == 0) unmarked.replace(at + 800, 4, 4, '\0');
  EXPECT_TRUE(unmarked != states) << "no state record bears the marks of the run that saved it";

  const std::string head = " ** attention: etats de reprise du fichier etats.ini sauvegardes";
  const std::string scenario = " par un autre scenario que Orage0607_Tilleuls";
  const std::string network = " pour un autre reseau (elements autres ou autrement numerotes)\r\n";
  const struct {
    const char* name;
    const char* sample;
    bool renamed;   // BV_SUD named BV_SUX in the element list
    bool unmarked;  // the states as saved before runs were marked
    std::string warning;  // empty: none
  } rows[] = {
      {"own states", "montana-storm", false, false, ""},
      {"another scenario", "gauge-event", false, false, head + scenario + "\r\n"},
      {"another network", "montana-storm", true, false, head + network},
      {"both", "gauge-event", true, false, head + scenario + " et" + network},
      {"unmarked", "gauge-event", true, true, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path dir = top / row.name;
    fs::copy(fs::path(EXAMPLES_DIR) / row.sample, dir, fs::copy_options::recursive);
    const std::string model = model_of(dir);
    if (row.renamed) rename_element(dir / (model + ".LI1"), "BV_SUD", "BV_SUX");
    ASSERT_TRUE(run_chain(dir));
    write_to(dir / "etats.ini", row.unmarked ? unmarked : states);
    std::string cmd = read_file(dir / (model + ".cmd"));
    const std::string from = "*TINI\r\n     0.000";
    const auto at = cmd.find(from);
    ASSERT_NE(at, std::string::npos);
    cmd.replace(at, from.size(), "*TINI\r\n    60.000");
    write_to(dir / (model + ".cmd"), cmd + "*RSTART\r\n    1\r\netats.ini\r\n");
    run_engine(QUAV_EXE, dir);
    const std::string log = read_file(dir / "quav.log");
    ASSERT_EQ(read_file(dir / "quav.err"), "    0\r\n") << log;
    if (row.warning.empty()) {
      EXPECT_EQ(log.find("etats de reprise"), std::string::npos) << log;
    } else {
      EXPECT_NE(log.find(row.warning), std::string::npos) << log;
      EXPECT_NE(read_file(dir / (model + ".out")).find(row.warning), std::string::npos);
    }
  }
}

// A run cut short while its catchments still drain (at 60 min, in full flow
// through a linear reservoir or a Socose unit hydrograph) counts what they
// hold at its end. Its hydrographs are the full run's up to its end and the
// full run ends drained: from the files, the short run leaves over what the
// full run does, and its log must say so.
TEST(ChainRunoffCutShort, CountsWhatItsCatchmentsStillHold) {
  const struct {
    const char* name;
    float transfer;  // code and K (min) of the three catchments
    float k;
  } rows[] = {{"linear reservoirs", 4.0f, 10.0f}, {"Socose", 5.0f, 20.0f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TestFolder dir;
    copy_sample(dir, "montana-storm");
    const std::string model = model_of(dir.path());
    for (const char* bv : {"BV_NORD", "BV_ECOLE", "BV_SUD"}) {
      element_value(bv, 9, row.transfer)(dir, model);
      element_value(bv, 10, row.k)(dir, model);
    }
    run_engine(RUXENTA_EXE, dir.path());
    ASSERT_EQ(dir.read("ruxenta.err"), "    0\r\n") << dir.read("ruxenta.log");
    const auto whole = hydrographs(dir.read(model + ".hys"));
    double left_over = net_rain_volume(dir.path(), model, model);
    for (const auto& h : whole) left_over -= trapezoids(h.points, 60.0);

    file_line(".GEN", 2, "     60.00")(dir, model);
    run_engine(RUXENTA_EXE, dir.path());
    ASSERT_EQ(dir.read("ruxenta.err"), "    0\r\n") << dir.read("ruxenta.log");
    const auto part = hydrographs(dir.read(model + ".hys"));
    ASSERT_EQ(part.size(), whole.size());
    for (std::size_t h = 0; h < whole.size(); ++h) {
      ASSERT_EQ(part[h].points.size(), 31u);
      EXPECT_EQ(part[h].points, decltype(part[h].points)(whole[h].points.begin(),
                                                         whole[h].points.begin() + 31));
    }
    const double rain = net_rain_volume(dir.path(), model, model);
    const std::string log = dir.read("ruxenta.log");
    EXPECT_NEAR(logged_continuity_volume(log), left_over, 0.005 * rain) << log;
    EXPECT_LT(std::fabs(logged_continuity(log)), 0.5) << log;
  }
}

// A routing run restarted from saved states starts with the water its
// collectors and basins held then: it counts that water in what the network
// holds at the end, which is then what the whole run holds at the end (within
// the restart's own rounding), never a negative volume. Its outlet hydrograph
// goes on as the whole run's, within what the collectors' own reference
// discharges (from the restarted inflow) make of it.
TEST(ChainRestartedRouting, HoldsAtTheEndWhatTheWholeRunHolds) {
  const struct {
    const char* sample;
    const char* saved_at;  // minutes, as the command file writes it
    float long_outlet = 0.0f;  // when not 0, C_AVAL's length, m
  } cases[] = {
      {"montana-storm", "    60.000"},    // three collectors, during the storm
      {"montana-storm", "   180.000"},    // and on the recession
      {"diversion-basin", "    60.000"},  // a basin still filling
      // Five sub-reaches, the first past its peak: its outflow only falls
      // after the restart and still goes on to the second.
      {"montana-storm", "    80.000", 1500.0f},
  };
  const std::string stored = "stockage en fin de simulation (m3)";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sample) + " at" + c.saved_at);
    TestFolder dir;
    copy_sample(dir, c.sample);
    const std::string model = model_of(dir.path());
    if (c.long_outlet != 0.0f) element_value("C_AVAL", 4, c.long_outlet)(dir, model);
    ASSERT_TRUE(run_chain(dir.path()));
    const std::string cmd = dir.read(model + ".cmd");
    dir.write(model + ".cmd", cmd + "*SAVE\r\n    1\r\n" + c.saved_at + "\r\n");
    run_engine(QUAV_EXE, dir.path());
    ASSERT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
    const auto whole = lines_of(dir.read(model + ".sor"));
    const auto whole_outlet = hydrographs(dir.read(model + ".ext"));
    fs::copy_file(dir / (model + ".ini"), dir / "etats.ini");

    std::string again = cmd;
    const std::string from = "*TINI\r\n     0.000";
    const auto at = again.find(from);
    ASSERT_NE(at, std::string::npos);
    again.replace(at, from.size(), std::string("*TINI\r\n") + c.saved_at);
    dir.write(model + ".cmd", again + "*RSTART\r\n    1\r\netats.ini\r\n");
    run_engine(QUAV_EXE, dir.path());
    ASSERT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
    const auto restarted = lines_of(dir.read(model + ".sor"));

    const double whole_runoff = sor_figure(whole, "apports de ruissellement (m3)");
    EXPECT_GE(sor_figure(restarted, stored), 0.0);
    EXPECT_NEAR(sor_figure(restarted, stored), sor_figure(whole, stored),
                std::max(2.0, 0.005 * whole_runoff));

    const auto outlet = hydrographs(dir.read(model + ".ext"));
    ASSERT_EQ(outlet.size(), whole_outlet.size());
    for (std::size_t h = 0; h < outlet.size(); ++h) {
      SCOPED_TRACE(outlet[h].name);
      double peak = 0.0;
      for (const auto& p : whole_outlet[h].points) peak = std::max(peak, p.second);
      for (const auto& [t, q] : outlet[h].points)
        EXPECT_NEAR(q, value_at(whole_outlet[h].points, t), 0.05 * peak) << "time (h) " << t;
    }
  }
}

// Inputs of the routing engine that ran in silence, each damaged in a sample
// that runs whole otherwise: before ruxenta (the model files it hands on) or
// after it (the command file it wrote). ruxenta succeeds; quav stops with its
// message and leaves no result file.
struct RoutingDamage {
  const char* name;
  const char* sample;
  bool after_ruxenta;
  std::function<void(const TestFolder&, const std::string&)> apply;
  const char* message;  // what quav's log must hold
  // What the sample needs before ruxenta for the damage to apply after it.
  std::function<void(const TestFolder&, const std::string&)> prepare = {};
};

// The sample's collector C_AVAL made a closed collector of the section
// OVOIDE, given in the sections file: ruxenta writes its ".sc1".
void closed_collector_of_a_section(const TestFolder& dir, const std::string& model) {
  std::string li1 = dir.read(model + ".LI1");
  const std::string circular = "C_AVAL    2    5";
  const auto at = li1.find(circular);
  ASSERT_NE(at, std::string::npos);
  li1.replace(at, circular.size(), "C_AVAL    2    6");
  dir.write(model + ".LI1", li1);
  // Circular: invert levels, D, L, K, H, S; closed: invert levels, the
  // section's name in 16 characters, L, K, H, S.
  std::string li2 = dir.read(model + ".LI2");
  const auto record = static_cast<std::size_t>(element_record(dir, model, "C_AVAL") - 1) * 812;
  std::string closed = li2.substr(record, 8) + "OVOIDE          " + li2.substr(record + 12, 16);
  li2.replace(record, closed.size(), closed);
  dir.write(model + ".LI2", li2);
  dir.write(model + ".SEC", crlf({"'OVOIDE'", "     0.000     0.300     0.600     0.900     1.200",
                                  "     0.000     0.600     0.900     0.900     0.500"}));
}

// A damage of the routing sample run as a data check: MODE 0 in its command
// file.
std::function<void(const TestFolder&, const std::string&)> data_check_of(
    std::function<void(const TestFolder&, const std::string&)> damage) {
  return [damage](const TestFolder& dir, const std::string& model) {
    damage(dir, model);
    sample_line("DEMO.cmd", 5, "0")(dir, model);
  };
}

void PrintTo(const RoutingDamage& d, std::ostream* os) { *os << d.name; }

class ChainDamagedRoutingInputs : public ::testing::TestWithParam<RoutingDamage> {};

TEST_P(ChainDamagedRoutingInputs, QuavStopsWithItsMessageAndLeavesNoResults) {
  const RoutingDamage& d = GetParam();
  TestFolder dir;
  copy_sample(dir, d.sample);
  const std::string model = model_of(dir.path());
  if (d.prepare) d.prepare(dir, model);
  if (!d.after_ruxenta) d.apply(dir, model);
  // The routing sample holds no runoff scenario: its runoff hydrographs come
  // with it, and quav alone runs.
  if (dir.exists(model + ".GEN")) {
    const auto rux = run_program(RUXENTA_EXE, {}, dir.path().string());
    ASSERT_TRUE(rux.finished);
    ASSERT_EQ(dir.read("ruxenta.err"), "    0\r\n") << dir.read("ruxenta.log");
  }
  if (d.after_ruxenta) d.apply(dir, model);
  const auto before = folder_files(dir.path(), "quav");
  const auto q = run_program(QUAV_EXE, {}, dir.path().string());
  ASSERT_TRUE(q.finished);
  EXPECT_EQ(q.exit_status, 1);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_NE(dir.read("quav.log").find(d.message), std::string::npos) << dir.read("quav.log");
  for (const char* ext : {".sor", ".deb", ".ext", ".res", ".out"})
    EXPECT_FALSE(dir.exists(model + ext)) << ext;
  expect_as_found(before, dir.path(), "quav");
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ChainDamagedRoutingInputs,
    testing::Values(
        // -- refusals that name their place -------------------------------------
        // A NUL byte would end the command file's name: "scenario.nom" named.
        RoutingDamage{"ScenarioNameBeginsWithANulByte", "routing-demo", false,
                      [](const TestFolder& dir, const std::string&) {
                        dir.write("scenario.nom", std::string("\0DEMO\r\n", 7));
                      },
                      " ** erreur: octet nul dans le fichier scenario.nom, ligne 1 : '?DEMO'\r\n"},
        // The name of a hydrological file would end at the byte, opening
        // another file: "demo.hys" for "demo.hys?x".
        RoutingDamage{"HydrologicalFileNameWithANulByte", "routing-demo", false,
                      sample_line("DEMO.cmd", 17, std::string("demo.hys\0x", 10)),
                      " ** erreur: octet nul dans le fichier DEMO.cmd, ligne 18 : 'demo.hys?x'\r\n"},
        RoutingDamage{"HydrographNameWithANulByte", "routing-demo", false,
                      sample_line("demo.hys", 0, std::string("'BV_N\0RD         '", 19)),
                      " ** erreur: octet nul dans le fichier demo.hys, ligne 1 : ''BV_N?RD         ''\r\n"},
        RoutingDamage{"CatchmentNameInTheElementListWithANulByte", "montana-storm", true,
                      file_text(".LI1", "BV_ECOLE", std::string("BV_\0COLE", 8)),
                      " ** erreur: octet nul dans le fichier Decennale_Tilleuls.li1, ligne 5 : '    4"
                      "            BV_?COLE    1    1"},
        // A register written as "-5" would be read back as register 5.
        RoutingDamage{"RegisterWrittenThroughItsNegative", "routing-demo", false,
                      sample_line("demo.ops", 9, "TRNS    TR_EXUT         4 -5"),
                      " ** erreur: l operation TRNS TR_EXUT ecrit dans le registre negatif -5\r\n"
                      "    fichier demo.ops, ligne 10 : 'TRNS    TR_EXUT         4 -5'\r\n"},
        // -- read other than written ------------------------------------------
        // A save keeps a copy of BV_NORD's hydrograph: written over before
        // the confluence took it up, its water was lost under a warning.
        RoutingDamage{"SavedRegisterWrittenOverBeforeItIsRead", "routing-demo", false,
                      sample_lines("demo.ops",
                                   [](std::vector<std::string>& lines) {
                                     lines.insert(lines.begin() + 5, "AP      BV_SUD          0 2");
                                   }),
                      " ** erreur: hydrogramme ecrit par l operation AP BV_NORD dans le registre 2 "
                      "remplace par celui de l operation AP BV_SUD avant d etre repris (sauve, mais ni "
                      "lu ni deverse a un exutoire : une sauvegarde en garde une copie, l eau reste dans "
                      "le registre)\r\n"},
        // A NUL byte in an element's identifier: refused as in the scenario's.
        RoutingDamage{"ElementIdentifierWithANulByte", "routing-demo", false,
                      sample_line("demo.ops", 3, std::string("AP      BV_N\0RD         0 2", 27)),
                      " ** erreur: octet nul dans le fichier demo.ops, ligne 4 : 'AP      "
                      "BV_N?RD         0 2'\r\n"},
        // A data check (MODE 0) refuses what the computation refuses.
        RoutingDamage{"DataCheckOfARegisterWrittenOverBeforeItIsRead", "routing-demo", false,
                      data_check_of(sample_lines("demo.ops",
                                                 [](std::vector<std::string>& lines) {
                                                   lines.insert(lines.begin() + 4,
                                                                "AP      BV_SUD          0 2");
                                                 })),
                      " ** erreur: hydrogramme ecrit par l operation AP BV_NORD dans le registre 2 "
                      "remplace par celui de l operation AP BV_SUD avant d etre repris (ni lu, ni "
                      "sauve, ni deverse a un exutoire)\r\n"},
        RoutingDamage{"DataCheckOfAHydrographLeftUnread", "routing-demo", false,
                      data_check_of(sample_line("demo.ops", 10, "$ no outlet")),
                      " ** erreur: hydrogramme ecrit par l operation TRNS TR_EXUT dans le registre 5 "
                      "repris par aucune operation (ni lu, ni sauve, ni deverse a un exutoire)\r\n"},
        RoutingDamage{"DataCheckOfARegisterReadBeforeItIsWritten", "routing-demo", false,
                      data_check_of(sample_line("demo.ops", 7, "SOM                     4 2 7")),
                      " ** erreur: l operation SOM lit le registre 7 qu aucune operation precedente "
                      "n a ecrit\r\n"},
        // The basin's second point: level 56.5 m, a plan area of -1500 m2.
        RoutingDamage{"BasinAreaNegative", "diversion-basin", false,
                      element_value("BASSIN", 14, -1500.0f),
                      " ** erreur: surface negative dans la table de la retenue : BASSIN\r\n"
                      "    point  2 : surface = -0.1500E+04"},
        RoutingDamage{"CalculationOptionBelowOne", "diversion-basin", true,
                      file_text(".cmd", "*OPTION_C\r\n    1", "*OPTION_C\r\n    0"),
                      "OPTION_C  option de calcul incorrecte :           0"},
        // The injections cut in the middle of their last line: "240." and
        // no discharge.
        RoutingDamage{"InjectionsCutInTheirLastLine", "diversion-basin", true,
                      [](const TestFolder& dir, const std::string& model) {
                        const std::string app = dir.read(model + ".APP");
                        dir.write(model + ".APP", app.substr(0, app.size() - 8));
                      },
                      " ** erreur: derniere ligne coupee dans le fichier hydrologique "
                      "Projet_Prairie.app\r\n    hydrogramme HY_AMONT, ligne : '      240.    '"},
        // Values no formula is meant for: a Strickler coefficient below 1
        // (the collector would hold its water), an invert level beyond
        // 10,000 m.
        RoutingDamage{"StricklerBelowOne", "diversion-basin", false,
                      element_value("C_AMONT", 5, 5.0e-4f),
                      " *** erreur dans les donnees de l ouvrage C_AMONT         \r\n"
                      "     coefficient de strickler inferieur a 1 : K =  0.5000E-03"},
        RoutingDamage{"InvertLevelBeyondTenThousandMetres", "diversion-basin", false,
                      element_value("C_ARRIVEE", 1, 58000.0f),
                      " *** erreur dans les donnees de l ouvrage C_ARRIVEE       \r\n"
                      "     cote radier hors de -10000 a 10000 m : amont =  0.5800E+05 m, aval ="},
        // A negative discharge diverted among the used points of a flow
        // split's table (point 3 of branch 1): read as 0, it sent the water
        // meant for the basin down the street. After the last used point a
        // negative value stays the front end's mark of an unused point.
        RoutingDamage{"DivertedDischargeNegativeAmongTheUsedPoints", "diversion-basin", false,
                      element_value("DEVERSOIR", 14, -0.4f),
                      " ** erreur: debit derive negatif dans la table de la derivation : DEVERSOIR\r\n"
                      "    derivation 1, point  3 : debit = -0.4000E+00"},
        // The basin's levels and areas swapped: its start level of 56 m below
        // the table's first "level" of 1500 m; raised to it, the basin
        // started empty 1500 m up and the outlet lost a fifth of its water.
        RoutingDamage{"BasinStartLevelBelowItsTable", "diversion-basin", false,
                      [](const TestFolder& dir, const std::string& model) {
                        std::string li2 = dir.read(model + ".LI2");
                        const auto at =
                            static_cast<std::size_t>(element_record(dir, model, "BASSIN") - 1) * 812;
                        const std::string levels = li2.substr(at + 8, 40);
                        li2.replace(at + 8, 40, li2.substr(at + 48, 40));
                        li2.replace(at + 48, 40, levels);
                        dir.write(model + ".LI2", li2);
                      },
                      " ** erreur: niveau d eau initial sous le premier niveau de la table de la "
                      "retenue : BASSIN\r\n"
                      "    niveau initial =  0.5600E+02 m, premier niveau =  0.1500E+04 m"},
        // A value of an element's record that is no number, in a table the
        // routing reads: each value is checked where it is read.
        RoutingDamage{"DivertedDischargeInfinite", "diversion-basin", true,
                      element_value("DEVERSOIR", 14, std::numeric_limits<float>::infinity()),
                      " ** erreur: valeur non finie dans le fichier Projet_Prairie.li2, "
                      "enregistrement     9 (element DEVERSOIR), valeur  14 = infini"},
        RoutingDamage{"ClosedCollectorValueNotANumberAfterItsSectionName", "montana-storm", true,
                      element_value("C_AVAL", 8, std::numeric_limits<float>::quiet_NaN()),
                      " ** erreur: valeur non finie dans le fichier Decennale_Tilleuls.li2, "
                      "enregistrement    12 (element C_AVAL), valeur   8 = non numerique",
                      closed_collector_of_a_section},
        // Element data that are not whole records.
        RoutingDamage{"ElementDataNotWholeRecords", "diversion-basin", true,
                      [](const TestFolder& dir, const std::string& model) {
                        dir.write(model + ".LI2", dir.read(model + ".LI2") + std::string(4, '\0'));
                      },
                      " ** erreur: le fichier Projet_Prairie.li2 n est pas fait d enregistrements "
                      "entiers :"},
        // An operations table of no record.
        RoutingDamage{"OperationsTableEmpty", "diversion-basin", true, file_cut(".ops", 0),
                      " ** erreur: fichier des operations illisible\r\n"
                      "    fichier Projet_Prairie.ops :           0 octets, moins que son premier "
                      "enregistrement de 128 octets"},
        // The command file: a keyword misspelt, a line that belongs to no
        // keyword, a step of 0 (the file and the times named).
        RoutingDamage{"CommandKeywordUnknown", "diversion-basin", true,
                      file_text(".cmd", "*OPTION_C\r\n", "*OPTIONS_C\r\n"),
                      "  MOT CLE NON RECONNU:  OPTIONS_C\r\n"
                      "    fichier Projet_Prairie.cmd, ligne    29 : mot lu 'OPTIONS_C'"},
        RoutingDamage{"CommandJunkLine", "diversion-basin", true,
                      file_text(".cmd", "*OPTION_C\r\n    1\r\n", "*OPTION_C\r\n    1\r\n    2\r\n"),
                      "    fichier Projet_Prairie.cmd, ligne    31 : ligne qui n est ni un mot cle ni "
                      "une valeur attendue : '    2'"},
        RoutingDamage{"CommandStepZero", "diversion-basin", true,
                      file_text(".cmd", "*DT\r\n     2.000\r\n", "*DT\r\n     0.000\r\n"),
                      " ** erreur: pas de temps ou duree incorrects\r\n"
                      "    mots cles TFIN, TINI et DT du fichier Projet_Prairie.cmd : TFIN =  "
                      "0.2400E+03 TINI =  0.0000E+00 DT =  0.0000E+00"},
        // Fixed columns: a base flow wider than its column ("0.030e2" read
        // as 0.030), a number written after the last field.
        RoutingDamage{"InjectionWiderThanItsColumn", "diversion-basin", false,
                      file_line(".APP", 1, "        0.     0.000     0.030e2"),
                      " ** erreur: nombre plus large que sa colonne dans le fichier "
                      "Projet_Prairie.app, ligne 2, champ 3 (colonnes 21 a 30) : '     0.030e2'"},
        RoutingDamage{"InjectionTextAfterTheLastField", "diversion-basin", false,
                      file_line(".APP", 1, "        0.     0.000     0.030  123456"),
                      " ** erreur: texte apres le dernier champ dans le fichier "
                      "Projet_Prairie.app, ligne 2, champ 3 (colonnes 21 a 30) : "
                      "'     0.030  123456'"},
        RoutingDamage{"RunoffDischargeWiderThanItsColumn", "diversion-basin", true,
                      [](const TestFolder& dir, const std::string& model) {
                        auto lines = lines_of(dir.read(model + ".hys"));
                        lines.at(2) = lines.at(2).substr(0, 10) + "  123456.789";
                        dir.write(model + ".hys", crlf(lines));
                      },
                      " ** erreur: nombre plus large que sa colonne dans le fichier "
                      "Projet_Prairie.hys, ligne 3, champ 2 (colonnes 11 a 20) : '  123456.789'"},
        // Hydrographs that would be read as other than written, each
        // refused naming the file, the hydrograph and the line: a name line
        // written twice or alone (a hydrograph of no value, read as zeros),
        // a time step without its discharge (read as 0 m3/s), a discharge or
        // base discharge of a sign alone, a base discharge on a later line
        // (only the first line's is read), a blank line among the values.
        RoutingDamage{"RunoffNameLineTwice", "routing-demo", false,
                      sample_lines("demo.hys",
                                   [](auto& lines) { lines.insert(lines.begin() + 16, lines.at(16)); }),
                      " ** erreur: hydrogramme sans valeur dans le fichier hydrologique demo.hys\r\n"
                      "    hydrogramme BV_SUD, ligne 17 : ''BV_SUD          ''"},
        // Two hydrographs whose names are equal up to letter case or the
        // blanks at their end, as the inputs find them: the first taken for
        // both, the other never read (the routing sample's outlet got
        // 12,441 m3 for 12,093), in one file or in two.
        RoutingDamage{"RunoffNameTwiceUpToLetterCase", "routing-demo", false,
                      [](const TestFolder& dir, const std::string& model) {
                        sample_line("demo.hys", 16, "'bv_nord'")(dir, model);
                        sample_line("demo.ops", 5, "AP      bv_nord         0 3")(dir, model);
                      },
                      " ** erreur: deux hydrogrammes de meme nom dans les fichiers hydrologiques : "
                      "BV_NORD\r\n"
                      "    fichier demo.hys, ligne 1 : ''BV_NORD         ''\r\n"
                      "    et fichier demo.hys, ligne 17 : ''bv_nord''\r\n"},
        RoutingDamage{"InjectionNamedLikeARunoffHydrograph", "routing-demo", false,
                      [](const TestFolder& dir, const std::string& model) {
                        sample_line("demo.app", 0, "'BV_SUD  '")(dir, model);
                        sample_line("demo.ops", 8, "AP      BV_SUD          4 4")(dir, model);
                      },
                      " ** erreur: deux hydrogrammes de meme nom dans les fichiers hydrologiques : "
                      "BV_SUD\r\n"
                      "    fichier demo.hys, ligne 17 : ''BV_SUD          ''\r\n"
                      "    et fichier demo.app, ligne 1 : ''BV_SUD  ''\r\n"},
        // Through the chain: the sample's injection named as the outlet whose
        // runoff hydrograph ruxenta writes.
        RoutingDamage{"InjectionNamedLikeARunoffHydrographThroughTheChain", "diversion-basin", false,
                      [](const TestFolder& dir, const std::string& model) {
                        file_text(".LI1", "  HY_AMONT", "ex_prairie")(dir, model);
                        file_text(".APP", "'HY_AMONT'", "'ex_prairie'")(dir, model);
                      },
                      " ** erreur: deux hydrogrammes de meme nom dans les fichiers hydrologiques : "
                      "EX_PRAIRIE\r\n"
                      "    fichier Projet_Prairie.hys, ligne 1 : ''EX_PRAIRIE      ''\r\n"
                      "    et fichier Projet_Prairie.app, ligne 1 : ''ex_prairie''\r\n"},
        RoutingDamage{"InjectionsNameLineAlone", "routing-demo", false,
                      sample_lines("demo.app", [](auto& lines) { lines.resize(1); }),
                      " ** erreur: hydrogramme sans valeur dans le fichier hydrologique demo.app\r\n"
                      "    hydrogramme HY_ZI, ligne 1 : ''HY_ZI''"},
        RoutingDamage{"RunoffDischargeMissing", "routing-demo", false,
                      sample_line("demo.hys", 6, "    50.000"),
                      " ** erreur: debit absent dans le fichier hydrologique demo.hys\r\n"
                      "    hydrogramme BV_NORD, ligne 7 : '    50.000'"},
        RoutingDamage{"RunoffDischargeBlank", "routing-demo", false,
                      sample_line("demo.hys", 6, "    50.000          "),
                      " ** erreur: debit absent dans le fichier hydrologique demo.hys\r\n"
                      "    hydrogramme BV_NORD, ligne 7 : '    50.000'"},
        RoutingDamage{"RunoffDischargeASignAlone", "routing-demo", false,
                      sample_line("demo.hys", 6, "    50.000         +"),
                      " ** erreur: debit sans chiffre dans le fichier hydrologique demo.hys\r\n"
                      "    hydrogramme BV_NORD, ligne 7 : '    50.000         +'"},
        RoutingDamage{"RunoffBaseFlowASignAlone", "routing-demo", false,
                      sample_line("demo.hys", 1, "     0.000     0.000         +"),
                      " ** erreur: debit de base sans chiffre dans le fichier hydrologique "
                      "demo.hys\r\n    hydrogramme BV_NORD, ligne 2 : '     0.000     0.000         +'"},
        RoutingDamage{"RunoffBaseFlowOnALaterLine", "routing-demo", false,
                      sample_line("demo.hys", 4, "    30.000     1.050  99999.00"),
                      " ** erreur: debit de base hors de la premiere ligne de l hydrogramme dans le "
                      "fichier hydrologique demo.hys\r\n"
                      "    hydrogramme BV_NORD, ligne 5 : '    30.000     1.050  99999.00'"},
        RoutingDamage{"RunoffBlankLineAmongTheValues", "routing-demo", false,
                      sample_lines("demo.hys", [](auto& lines) { lines.insert(lines.begin() + 4, ""); }),
                      " ** erreur: ligne vide parmi les valeurs dans le fichier hydrologique "
                      "demo.hys\r\n    hydrogramme BV_NORD, ligne 5 : ''"},
        // A value that is no number: the hydrograph and the line named.
        RoutingDamage{"InjectionNotANumber", "routing-demo", false,
                      sample_line("demo.app", 1, "     0.000     0.1x0     0.000"),
                      " ERREUR DANS SP SHYDR:ENREGISTREMENT ILLISIBLE DANS LE FICHIER demo.app\r\n"
                      "    hydrogramme HY_ZI, ligne 2 : '     0.000     0.1x0     0.000'"},
        // The runoff hydrographs ruxenta wrote, cut after a time: the next
        // line, a name, follows the time.
        RoutingDamage{"RunoffCutAfterATime", "diversion-basin", true,
                      [](const TestFolder& dir, const std::string& model) {
                        auto lines = lines_of(dir.read(model + ".hys"));
                        lines.at(3) = lines.at(3).substr(0, 10);
                        lines.at(4) = "'EX_PRAIRIE_BIS  '";
                        dir.write(model + ".hys", crlf(lines));
                      },
                      " ** erreur: debit absent dans le fichier hydrologique Projet_Prairie.hys\r\n"
                      "    hydrogramme EX_PRAIRIE, ligne 4 : '     4.000'"},
        // A section's height wider than its 7 columns ("1234.567" read as
        // 1234.56), a width written after the last field.
        // The files of the command file, named under their keyword: the
        // element index gone, the operations table's name line deleted.
        RoutingDamage{"ElementIndexMissing", "diversion-basin", true,
                      [](const TestFolder& dir, const std::string& model) {
                        fs::remove(dir / (model + ".LI1"));
                      },
                      "fichier non trouve : \r\nProjet_Prairie.li1\r\n"
                      "    mot cle : FDAT_BIN du fichier Projet_Prairie.cmd"},
        RoutingDamage{"OperationsTableNameLineDeleted", "diversion-basin", true,
                      file_text(".cmd", "*FOPS_BIN\r\nProjet_Prairie.ops          \r\n",
                                "*FOPS_BIN\r\n"),
                      "    mot cle : FOPS_BIN sans nom de fichier dans le fichier Projet_Prairie.cmd"},
        RoutingDamage{"OperationsTableAFolder", "diversion-basin", true,
                      [](const TestFolder& dir, const std::string& model) {
                        fs::remove(dir / (model + ".ops"));
                        fs::create_directory(dir / (model + ".ops"));
                      },
                      " ** erreur: impossible de lire le fichier Projet_Prairie.ops : un dossier "
                      "porte ce nom"},
        // The command file ruxenta wrote, and "scenario.nom" that names it.
        RoutingDamage{"CommandFileMissing", "gauge-event", true,
                      [](const TestFolder& dir, const std::string& model) {
                        fs::remove(dir / (model + ".cmd"));
                      },
                      "    mot cle : SCENARIO non trouve\r\n"
                      "    fichier Orage0607_Tilleuls.cmd : fichier absent (identificateur "
                      "Orage0607_Tilleuls lu dans le fichier scenario.nom)"},
        RoutingDamage{"CommandFileEmpty", "caquot", true, file_cut(".cmd", 0),
                      "    mot cle : SCENARIO non trouve\r\n"
                      "    fichier Caquot10_Tilleuls.cmd : fichier vide"},
        RoutingDamage{"CommandFileAFolder", "montana-storm", true,
                      [](const TestFolder& dir, const std::string& model) {
                        fs::remove(dir / (model + ".cmd"));
                        fs::create_directory(dir / (model + ".cmd"));
                      },
                      "    fichier Decennale_Tilleuls.cmd : un dossier porte ce nom (identificateur "
                      "Decennale_Tilleuls lu dans le fichier scenario.nom)"},
        RoutingDamage{"ScenarioNameCut", "diversion-basin", true,
                      [](const TestFolder& dir, const std::string&) {
                        dir.write("scenario.nom", "Projet_Pra");
                      },
                      "    fichier Projet_Pra.cmd : fichier absent (identificateur Projet_Pra lu "
                      "dans le fichier scenario.nom)"},
        RoutingDamage{"ScenarioNameStartingWithABlankLine", "montana-storm", true,
                      [](const TestFolder& dir, const std::string& model) {
                        dir.write("scenario.nom", "\r\n" + model + "\r\n");
                      },
                      " ** erreur: le fichier scenario.nom ne donne aucun identificateur de "
                      "scenario (premiere ligne vide)"},
        RoutingDamage{"ScenarioNameMissing", "gauge-event", true,
                      [](const TestFolder& dir, const std::string&) {
                        fs::remove(dir / "scenario.nom");
                      },
                      " ** erreur: aucun identificateur de scenario fourni\r\n"
                      "    ni quav.ctl ni scenario.nom dans le dossier du calcul"},
        RoutingDamage{"SectionCurveHeightWiderThanItsColumn", "montana-storm", true,
                      file_line(".sc1", 1, "   0.00    0.13 1234.567"),
                      " ** erreur: nombre plus large que sa colonne dans le fichier "
                      "Decennale_Tilleuls.sc1, ligne 2, champ 3 (colonnes 17 a 23) : '1234.567'",
                      closed_collector_of_a_section},
        // A widths line shorter than its heights line: the missing widths
        // would read 0, and the collector would carry less than it does.
        RoutingDamage{"SectionCurveLinesUnequal", "montana-storm", true,
                      file_line(".sc1", 2, "   0.00    0.60    0.90 "),
                      " ** erreur: lignes de longueurs differentes dans le fichier "
                      "Decennale_Tilleuls.sc1, lignes 2 et 3 :  5 hauteurs pour  3 largeurs",
                      closed_collector_of_a_section},
        // A width left blank inside its line: read 0, a point of no width.
        RoutingDamage{"SectionCurveWidthLeftBlank", "montana-storm", true,
                      file_line(".sc1", 2, "   0.00    0.60            0.90    0.50 "),
                      " ** erreur: champ vide avant le dernier champ ecrit dans le fichier "
                      "Decennale_Tilleuls.sc1, ligne 3, champ 3 (colonnes 17 a 23) : "
                      "'   0.00    0.60            0.90    0.50'",
                      closed_collector_of_a_section},
        RoutingDamage{"SectionCurveTextAfterTheLastField", "montana-storm", true,
                      file_line(".sc1", 2,
                                "   0.00    0.60    0.90    0.90    0.50    0.50    0.50    0.50"
                                "    0.50    0.50  0.25"),
                      " ** erreur: texte apres le dernier champ dans le fichier "
                      "Decennale_Tilleuls.sc1, ligne 3, champ 10 (colonnes 73 a 79) : '   0.50  0.25'",
                      closed_collector_of_a_section},
        // A value line before the file's first name line (the first two
        // lines swapped): dropped, BV_NORD lost its first point and its base
        // flow.
        RoutingDamage{"RunoffValuesBeforeTheFirstName", "routing-demo", false,
                      sample_lines("demo.hys",
                                   [](std::vector<std::string>& lines) {
                                     std::swap(lines.at(0), lines.at(1));
                                   }),
                      " ** erreur: valeurs avant le premier nom d hydrogramme dans le fichier "
                      "hydrologique demo.hys\r\n"
                      "    avant le premier hydrogramme, ligne 1 : '     0.000     0.000     0.050'"},
        // A value of the command file that cannot be read, named with the
        // file, the line and the text; a step so short that the count of
        // points is beyond its column (shown as stars before), named with
        // the times it comes from.
        RoutingDamage{"CommandOptionUnreadable", "diversion-basin", true,
                      file_text(".cmd", "*OPTION_C\r\n    1", "*OPTION_C\r\n    x"),
                      " ** erreur dans la lecture du fichier scenario **\r\n"
                      "    mot cle : OPTION_C valeur manquante ou illisible dans le fichier "
                      "Projet_Prairie.cmd, ligne    30 : '    x'\r\n"},
        RoutingDamage{"CommandOptionMissingAtTheEnd", "diversion-basin", true,
                      [](const TestFolder& dir, const std::string& model) {
                        std::string cmd = dir.read(model + ".cmd");
                        cmd.resize(cmd.find("*OPTION_C\r\n") + 11);
                        dir.write(model + ".cmd", cmd);
                      },
                      "    mot cle : OPTION_C valeur manquante ou illisible : fin du fichier "
                      "Projet_Prairie.cmd apres la ligne    29\r\n"},
        RoutingDamage{"CommandStepTinyForThePointCount", "routing-demo", false,
                      sample_line("DEMO.cmd", 14, "1.E-37"),
                      " ** erreur: nombre max. de points doit etre au plus 2000\r\n"
                      "  nombre de points :   0.2400E+40\r\n"
                      "    mots cles TFIN, TINI et DT du fichier DEMO.cmd : TFIN =  0.2400E+03 "
                      "TINI =  0.0000E+00 DT =  0.1000E-36\r\n"},
        // -- values the arithmetic cannot hold, a repeat read other than written --
        // A collector's diameter of 1E-38 m: its discharges went beyond the
        // reals, the operation named but not the value.
        RoutingDamage{"CollectorDiameterBeyondTheDischarges", "diversion-basin", false,
                      element_value("C_AMONT", 3, 1.0e-38f),
                      " *** erreur dans les donnees de l ouvrage C_AMONT         \r\n"
                      "     diametre hors des limites du calcul :  0.1000E-37 m (au moins  0.1000E-02 m)\r\n"
                      "     fichier Projet_Prairie.li2, enregistrement     7, valeur 3\r\n"},
        // The basin's second point: a plan area of 9.9E+37 m2.
        RoutingDamage{"BasinAreaBeyondTheRouting", "diversion-basin", false,
                      element_value("BASSIN", 14, 9.9e37f),
                      " ** erreur: surface hors des limites du calcul dans la table de la retenue : "
                      "BASSIN\r\n"
                      "    point  2 : surface =  0.9900E+38 m2 (au plus  0.1000E+11 m2)"},
        // "3*2,500": three values of 2,500 as a French user types them, read
        // as 2, 2, 2 and 500 (the step taken as 2 minutes).
        RoutingDamage{"CommandStepRepeatedWithADecimalComma", "diversion-basin", true,
                      file_text(".cmd", "*DT\r\n     2.000\r\n", "*DT\r\n   3*2,500\r\n"),
                      "    mot cle : DT virgule decimale dans le fichier Projet_Prairie.cmd, ligne    15 "
                      ": '   3*2,500'"},
        // -- the text operations file read as written --
        // A field left blank: the fields after it move back by one, and the
        // kind's default takes the last (the outlet's save became a save kept
        // in register 10, the confluence read register 2 twice).
        RoutingDamage{"OperationsSaveFieldBlank", "routing-demo", false,
                      sample_line("demo.ops", 10, "SAVE                    5   10 11:'EXUTOIRE'"),
                      " ** erreur: champ 3 vide dans l operation SAVE (code de sauvegarde)\r\n"
                      "    fichier demo.ops, ligne 11 : 'SAVE                    5   10 11:'EXUTOIRE''"},
        RoutingDamage{"OperationsConfluenceOutputBlank", "routing-demo", false,
                      sample_line("demo.ops", 7, "SOM                       2 3"),
                      " ** erreur: champ 3 vide dans l operation SOM (registre amont 2)\r\n"
                      "    fichier demo.ops, ligne 8 : 'SOM                       2 3'"},
        RoutingDamage{"OperationsConfluenceLastRegisterBlank", "routing-demo", false,
                      sample_line("demo.ops", 7, "SOM                     4 2  "),
                      " ** erreur: champ 3 vide dans l operation SOM (registre amont 2)\r\n"
                      "    fichier demo.ops, ligne 8 : 'SOM                     4 2'"},
        // Two signs: "+-10" was read as the code -10 (the outlet's ".ext"
        // written empty), where "-+10" is no number.
        RoutingDamage{"OperationsSaveCodeTwoSigns", "routing-demo", false,
                      sample_line("demo.ops", 10, "SAVE                    5 0 +-10 11:'EXUTOIRE'"),
                      "    champ 3 : '+-10' n est pas un entier lisible (registre ou code)\r\n"
                      "    ligne lue : 'SAVE                    5 0 +-10 11:'EXUTOIRE''"},
        // A data check refuses the fields left blank as the computation does.
        RoutingDamage{"OperationsConfluenceLastRegisterBlankInADataCheck", "routing-demo", false,
                      [](const TestFolder& dir, const std::string& model) {
                        sample_line("DEMO.cmd", 5, "0")(dir, model);
                        sample_line("demo.ops", 7, "SOM                     4 2  ")(dir, model);
                      },
                      " ** erreur: champ 3 vide dans l operation SOM (registre amont 2)\r\n"
                      "    fichier demo.ops, ligne 8 : 'SOM                     4 2'"},
        // A register written again before any operation read it: BV_NORD's
        // hydrograph lost (a continuity error of -31.6 % once, under a
        // warning; the tables showed nothing wrong).
        RoutingDamage{"OperationsRegisterWrittenAgainBeforeItWasRead", "routing-demo", false,
                      sample_lines("demo.ops",
                                   [](auto& lines) {
                                     lines.insert(lines.begin() + 4, "AP      BV_SUD          0 2");
                                   }),
                      " ** erreur: hydrogramme ecrit par l operation AP BV_NORD dans le registre 2 "
                      "remplace par celui de l operation AP BV_SUD avant d etre repris (ni lu, ni "
                      "sauve, ni deverse a un exutoire)\r\n"
                      "    fichier demo.ops, ligne 4 : 'AP      BV_NORD         0 2'\r\n"
                      "    fichier demo.ops, ligne 5 : 'AP      BV_SUD          0 2'\r\n"},
        // A register that is no whole number.
        RoutingDamage{"OperationsRegisterHuge", "routing-demo", false,
                      sample_line("demo.ops", 7, "SOM                     9.9E+37 2 3"),
                      "    champ 1 : '9.9E+37' n est pas un entier lisible (registre ou code)\r\n"
                      "    ligne lue : 'SOM                     9.9E+37 2 3'"},
        RoutingDamage{"OperationsRegisterTiny", "routing-demo", false,
                      sample_line("demo.ops", 7, "SOM                     1.E-37 2 3"),
                      "    champ 1 : '1.E-37' n est pas un entier lisible (registre ou code)"},
        // Operations missing or out of order: the input after the confluence
        // reads a register nothing wrote; the translation's hydrograph, or
        // the input's put after it, is never taken up (the outlet got none,
        // or only part, of the water); the outlet's save after END.
        RoutingDamage{"OperationsConfluenceRemoved", "routing-demo", false,
                      sample_lines("demo.ops", [](auto& lines) { lines.erase(lines.begin() + 7); }),
                      " ** erreur: l operation AP HY_ZI lit le registre 4 qu aucune operation "
                      "precedente n a ecrit\r\n"
                      "    fichier demo.ops, ligne 8 : 'AP      HY_ZI           4 4'"},
        RoutingDamage{"OperationsOutletSaveRemoved", "routing-demo", false,
                      sample_lines("demo.ops", [](auto& lines) { lines.erase(lines.begin() + 10); }),
                      " ** erreur: hydrogramme ecrit par l operation TRNS TR_EXUT dans le registre 5 "
                      "repris par aucune operation (ni lu, ni sauve, ni deverse a un exutoire)\r\n"
                      "    fichier demo.ops, ligne 10 : 'TRNS    TR_EXUT         4 5'"},
        RoutingDamage{"OperationsInputAfterTheTranslation", "routing-demo", false,
                      sample_lines("demo.ops", [](auto& lines) { std::swap(lines.at(8), lines.at(9)); }),
                      " ** erreur: hydrogramme ecrit par l operation AP HY_ZI dans le registre 4 "
                      "repris par aucune operation (ni lu, ni sauve, ni deverse a un exutoire)\r\n"
                      "    fichier demo.ops, ligne 10 : 'AP      HY_ZI           4 4'"},
        RoutingDamage{"OperationsOutletSaveAfterEnd", "routing-demo", false,
                      sample_lines("demo.ops", [](auto& lines) { std::swap(lines.at(10), lines.at(11)); }),
                      " ** erreur: operation apres la ligne END du fichier des operations (ligne 11)\r\n"
                      "    fichier demo.ops, ligne 12 : 'SAVE                    5 0 10 11:'EXUTOIRE''"},
        // The same in an integer: the calculation option read as 2, an
        // element's type column as 2 (its nodes and references shifted).
        RoutingDamage{"CommandOptionRepeatedWithADecimalComma", "diversion-basin", true,
                      file_text(".cmd", "*OPTION_C\r\n    1", "*OPTION_C\r\n    3*2,5"),
                      "    mot cle : OPTION_C virgule decimale dans le fichier Projet_Prairie.cmd, "
                      "ligne    30 : '    3*2,5' (le separateur decimal est le point)"},
        // Without a repeat count: "1,5" was read as the option 1.
        RoutingDamage{"CommandOptionWithADecimalComma", "diversion-basin", true,
                      file_text(".cmd", "*OPTION_C\r\n    1", "*OPTION_C\r\n    1,5"),
                      "    mot cle : OPTION_C virgule decimale dans le fichier Projet_Prairie.cmd, "
                      "ligne    30 : '    1,5' (le separateur decimal est le point)"},
        RoutingDamage{"ElementListLastLineWrittenTwice", "diversion-basin", true,
                      line_twice(".LI1", 16),
                      " ** erreur: ligne en trop dans le fichier des elements :   16 elements "
                      "annonces ligne 1\r\n"
                      "    fichier Projet_Prairie.li1, ligne 18 : '   16             RIVIERE    1   14"
                      "         5         0         0         0         0         0'\r\n"},
        RoutingDamage{"ElementKindRepeatedWithADecimalComma", "diversion-basin", true,
                      file_text(".LI1", "C_AMONT    2    5 ", "C_AMONT    2 3*2,5"),
                      " ** erreur de lecture dans fichier LI1, element no    7\r\n"
                      "    fichier Projet_Prairie.li1, ligne 8 : '    7             C_AMONT    2 "
                      "3*2,5        6         1         0         0         0         0' : virgule "
                      "decimale (le separateur decimal est le point)"}),
    [](const testing::TestParamInfo<RoutingDamage>& p) { return std::string(p.param.name); });

// A text file saved by a Windows editor as "UTF-8 with BOM" (three bytes
// EF BB BF before its first line): each engine reads it as the file without
// them, and the chain's results are those of the sample left alone.
struct MarkedFile {
  const char* sample;
  const char* file;      // a name, or the model's extension
  bool after_ruxenta;    // a file ruxenta writes for quav
};

void PrintTo(const MarkedFile& m, std::ostream* os) { *os << m.sample << " " << m.file; }

class ChainByteOrderMark : public ::testing::TestWithParam<MarkedFile> {};

// Runs the sample, the mark put before the first line of the file unless
// `marked` is false; the result tables and saved hydrographs, and both logs.
std::array<std::string, 4> marked_run(const MarkedFile& m, bool marked) {
  TestFolder dir;
  copy_sample(dir, m.sample);
  const std::string model = model_of(dir.path());
  const std::string name = m.file[0] == '.' ? model + m.file : std::string(m.file);
  const auto mark = [&] {
    if (marked) dir.write(name, "\xEF\xBB\xBF" + dir.read(name));
  };
  const bool routing_only = !dir.exists(model + ".GEN");
  if (!m.after_ruxenta) mark();
  if (!routing_only) run_engine(RUXENTA_EXE, dir.path());
  if (m.after_ruxenta) mark();
  run_engine(QUAV_EXE, dir.path());
  const std::string rux = routing_only ? "" : dir.read("ruxenta.log");
  return {dir.read(model + ".sor"), dir.read(model + ".deb"), dir.read("quav.log"), rux};
}

TEST_P(ChainByteOrderMark, IsReadAsAbsent) {
  const auto plain = marked_run(GetParam(), false);
  ASSERT_FALSE(plain[0].empty()) << plain[2];
  const auto marked = marked_run(GetParam(), true);
  EXPECT_EQ(marked[3], plain[3]) << "ruxenta.log";
  EXPECT_EQ(marked[2], plain[2]) << "quav.log";
  EXPECT_EQ(marked[0], plain[0]) << "result tables";
  EXPECT_EQ(marked[1], plain[1]) << "saved hydrographs";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChainByteOrderMark,
    testing::Values(MarkedFile{"montana-storm", "scenario.nom", false},
                    MarkedFile{"montana-storm", ".GEN", false},
                    MarkedFile{"montana-storm", ".NOD", false},
                    MarkedFile{"montana-storm", ".LI1", false},
                    MarkedFile{"montana-storm", ".SEC", false},
                    MarkedFile{"montana-storm", ".PLU", false},
                    MarkedFile{"gauge-event", ".PLU", false},
                    MarkedFile{"diversion-basin", ".APP", false},
                    MarkedFile{"diversion-basin", ".cmd", true},
                    MarkedFile{"diversion-basin", ".hys", true},
                    MarkedFile{"diversion-basin", "scenario.nom", true},
                    MarkedFile{"routing-demo", "DEMO.cmd", false},
                    MarkedFile{"routing-demo", "demo.ops", false},
                    MarkedFile{"routing-demo", "demo.dat", false},
                    MarkedFile{"routing-demo", "demo.hys", false},
                    MarkedFile{"routing-demo", "demo.app", false}),
    [](const testing::TestParamInfo<MarkedFile>& p) {
      std::string n = std::string(p.param.sample) + "_" + p.param.file;
      for (auto& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n + (p.param.after_ruxenta ? "_written" : "");
    });

} // namespace
} // namespace ombreval::chain
