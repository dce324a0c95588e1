// Chain benchmark: writes the largest scenario the engines' tables hold and
// runs ruxenta then quav on it as the front end does, printing the time and
// peak memory of each engine (its own, see engine_runner.h), element
// time-steps per second and text bytes per second.
//
//   chain_bench [--undersized] [folder]   (default: a folder under the temporary folder)
//   chain_bench --both [runs] [folder]
//
// --undersized scales every collector's diameter by 0.3: the collectors are
// too small for the storm, go under load and spill; the program then also
// shows what the run costs when the surcharge scheme works everywhere. Each
// engine's continuity error is printed after the times.
// --both writes the two networks side by side (folder/sized and
// folder/undersized), runs ruxenta once in each, then quav on one and the
// other in turn (one run each first, not counted, then `runs` each, 5 unless
// given) and prints the medians of quav's processor and wall times, the
// ratio of the undersized network's processor time to the sized one's, run
// pair by run pair, and each run's continuity error: the cost of the
// surcharge scheme measured under one load of the machine.
//
// The scenario: 48 laterals of 10 catchments, each catchment with its routing
// reach, outlet and circular collector, joining a trunk sewer of 48
// collectors, 15 injections of upstream networks with their collectors, and
// the outfall: 1999 elements of the 2000 allowed, 495 hydrographs of the 500
// the library holds, 1024 nodes and catchment points, and 2000 time points
// (the routing engine's limit) at a 1 minute step.

#include "bench_network.h"
#include "engine_runner.h"
#include "scenario_files.h"

#include "fixed_field.h"


#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ombreval::chain;
using ombreval::benchmarks::EngineRunner;
using ombreval::benchmarks::EngineTimes;
using ombreval::engines::format_fixed;

constexpr int laterals = 48;
constexpr int lateral_length = 10;
constexpr int injections = 15;

// The continuity error (%) an engine's log gives after " soit"; NaN when none.
double continuity_percent(const fs::path& log) {
  std::FILE* f = std::fopen(log.c_str(), "rb");
  if (!f) return std::nan("");
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  const auto at = text.find(" soit");
  return at == std::string::npos ? std::nan("") : std::atof(text.c_str() + at + 5);
}

struct EngineRun {
  double seconds = 0.0;
  double cpu_seconds = 0.0;
  long peak_kib = 0;
  bool ok = false;
};

// Runs `exe` in `folder` with standard input and output on the null device.
EngineRun run(EngineRunner& runner, const std::string& exe, const fs::path& folder,
              const std::string& program) {
  EngineRun r;
  const EngineTimes t = runner.run(exe, folder);
  if (!t.started) return r;
  r.seconds = t.seconds;
  r.cpu_seconds = t.cpu_seconds;
  r.peak_kib = t.peak_kib;
  std::FILE* err = std::fopen((folder / (program + ".err")).c_str(), "rb");
  int count = 1;
  if (err) {
    if (std::fscanf(err, "%d", &count) != 1) count = 1;
    std::fclose(err);
  }
  r.ok = count < 1;
  return r;
}

std::uintmax_t bytes_of(const fs::path& folder, const std::string& model,
                        const std::vector<std::string>& exts) {
  std::uintmax_t n = 0;
  for (const auto& e : exts) {
    std::error_code ec;
    const auto size = fs::file_size(folder / (model + e), ec);
    if (!ec) n += size;
  }
  return n;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? std::nan("") : v[v.size() / 2];
}

// Writes the scenario into `folder` (emptied first when an earlier benchmark
// left it) and runs ruxenta there; false after a message when either fails.
bool prepare(const fs::path& folder, const BenchNetwork& options, Scenario& s) {
  s = bench_network(options);
  // Only a folder this program wrote before is emptied.
  if (fs::exists(folder) && !fs::is_empty(folder)) {
    std::FILE* nom = std::fopen((folder / "scenario.nom").c_str(), "rb");
    char line[64] = {};
    const bool ours = nom && std::fgets(line, sizeof line, nom) &&
                      std::string(line).rfind(s.model + "\r\n", 0) == 0;
    if (nom) std::fclose(nom);
    if (!ours) {
      std::fprintf(stderr, "%s is not empty and holds no earlier benchmark scenario\n", folder.c_str());
      return false;
    }
    fs::remove_all(folder);
  }
  write_scenario(folder, s);
  return true;
}

// quav on both networks in turn.
int run_both(EngineRunner& runner, int runs, const fs::path& folder) {
  const fs::path sized = folder / "sized";
  const fs::path undersized = folder / "undersized";
  Scenario s;
  BenchNetwork under;
  under.diameter_scale = 0.3f;
  if (!prepare(sized, BenchNetwork{}, s) || !prepare(undersized, under, s)) return 2;
  for (const fs::path& f : {sized, undersized}) {
    if (!run(runner, RUXENTA_EXE, f, "ruxenta").ok) {
      std::printf("ruxenta failed: see %s\n", (f / "ruxenta.log").c_str());
      return 1;
    }
  }
  std::vector<double> cpu[2], wall[2], ratio;
  for (int r = -1; r < runs; ++r) {
    EngineRun pair[2];
    for (int k = 0; k < 2; ++k) {
      const fs::path& f = k == 0 ? sized : undersized;
      pair[k] = run(runner, QUAV_EXE, f, "quav");
      if (!pair[k].ok) {
        std::printf("quav failed: see %s\n", (f / "quav.log").c_str());
        return 1;
      }
    }
    if (r < 0) continue;
    for (int k = 0; k < 2; ++k) {
      cpu[k].push_back(pair[k].cpu_seconds);
      wall[k].push_back(pair[k].seconds);
    }
    ratio.push_back(pair[1].cpu_seconds / pair[0].cpu_seconds);
  }
  std::printf("quav, %s: %d runs of each network in turn, medians\n", folder.c_str(), runs);
  const char* names[] = {"sized", "undersized"};
  for (int k = 0; k < 2; ++k)
    std::printf("%-10s  processor %.3f s  wall %.3f s  continuity error %.3f %%\n", names[k],
                median(cpu[k]), median(wall[k]),
                continuity_percent((k == 0 ? sized : undersized) / "quav.log"));
  std::printf("undersized / sized processor time: %.2f (median of the pairs; %.2f to %.2f)\n",
              median(ratio), *std::min_element(ratio.begin(), ratio.end()),
              *std::max_element(ratio.begin(), ratio.end()));
  return 0;
}

void report(const char* name, const EngineRun& r, double element_steps, std::uintmax_t text_bytes) {
  std::printf("%-8s %8.3f s (cpu %.3f s)  %12.0f element steps/s  %10.1f MB/s text  peak %6.1f MiB\n",
              name, r.seconds, r.cpu_seconds, element_steps / r.seconds,
              static_cast<double>(text_bytes) / r.seconds / 1e6, static_cast<double>(r.peak_kib) / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
  // Before anything is written (see engine_runner.h).
  EngineRunner runner;
  try {
    // chain_bench [--undersized] [folder] | --both [runs] [folder]
    BenchNetwork options;
    int arg = 1;
    // An option it does not know is never taken for a folder to write into.
    for (int k = 1; k < argc; ++k) {
      const std::string a = argv[k];
      if (a.empty() || a[0] != '-' || a == "--both" || a == "--undersized") continue;
      const bool asked = a == "--help" || a == "-h";
      std::fprintf(asked ? stdout : stderr,
                   "usage: %s [--undersized] [folder]\n"
                   "       %s --both [runs] [folder]\n"
                   "(default folder: under the temporary folder)\n",
                   argv[0], argv[0]);
      return asked ? 0 : 2;
    }
    if (arg < argc && std::string(argv[arg]) == "--both") {
      ++arg;
      int runs = 5;
      if (arg < argc && std::isdigit(static_cast<unsigned char>(argv[arg][0]))) {
        runs = std::clamp(std::atoi(argv[arg]), 1, 100);
        ++arg;
      }
      const fs::path folder =
          arg < argc ? fs::path(argv[arg]) : fs::temp_directory_path() / "ombreval-chain-bench-both";
      fs::create_directories(folder);
      return run_both(runner, runs, folder);
    }
    if (arg < argc && std::string(argv[arg]) == "--undersized") {
      options.diameter_scale = 0.3f;
      ++arg;
    }
    const fs::path folder =
        arg < argc ? fs::path(argv[arg]) : fs::temp_directory_path() / "ombreval-chain-bench";
    Scenario s;
    if (!prepare(folder, options, s)) return 2;
    const auto elements = static_cast<double>(s.elements.size());
    const double points = options.duration / options.step + 1.0;
    std::printf("scenario %s: %zu elements, %zu nodes and catchment points, %d hydrographs, %.0f time points\n",
                folder.c_str(), s.elements.size(), s.nodes.size() + s.catchment_points.size(),
                laterals * lateral_length + injections, points);

    const EngineRun rux = run(runner, RUXENTA_EXE, folder, "ruxenta");
    if (!rux.ok) {
      std::printf("ruxenta failed: see %s\n", (folder / "ruxenta.log").c_str());
      return 1;
    }
    const EngineRun qua = run(runner, QUAV_EXE, folder, "quav");
    if (!qua.ok) {
      std::printf("quav failed: see %s\n", (folder / "quav.log").c_str());
      return 1;
    }
    const std::string& m = s.model;
    // Text read and written by each engine.
    const auto rux_text = bytes_of(folder, m, {".GEN", ".NOD", ".LI1", ".SEC", ".PLU", ".cmd", ".sc1",
                                               ".hys", ".hye", ".bv"});
    const auto qua_text = bytes_of(folder, m, {".cmd", ".hys", ".APP", ".LI1", ".sc1", ".out", ".sor",
                                               ".deb", ".ext"});
    report("ruxenta", rux, elements * points, rux_text);
    report("quav", qua, elements * points, qua_text);
    std::printf("chain    %8.3f s\n", rux.seconds + qua.seconds);
    std::printf("continuity error: ruxenta %.3f %%, quav %.3f %%\n",
                continuity_percent(folder / "ruxenta.log"), continuity_percent(folder / "quav.log"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
