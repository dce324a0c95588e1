// Chain benchmark: writes the largest scenario the engines' tables hold and
// runs ruxenta then quav on it as the front end does, printing the time and
// peak memory of each engine, element time-steps per second and text bytes
// per second.
//
//   chain_bench [folder]     (default: a folder under the temporary folder)
//
// The scenario: 48 laterals of 10 catchments, each catchment with its routing
// reach, outlet and circular collector, joining a trunk sewer of 48
// collectors, 15 injections of upstream networks with their collectors, and
// the outfall: 1999 elements of the 2000 allowed, 495 hydrographs of the 500
// the library holds, 1024 nodes and catchment points, and 2000 time points
// (the routing engine's limit) at a 1 minute step.

#include "scenario_files.h"

#include "fixed_field.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace ombreval::chain;
using ombreval::engines::format_fixed;

constexpr int laterals = 48;
constexpr int lateral_length = 10;
constexpr int injections = 15;
constexpr double duration = 1999.0;  // min
constexpr double step = 1.0;         // min

Scenario largest() {
  Scenario s;
  s.model = "Bench_Reseau";
  s.scenario = "Bench";
  s.design = "Plus grand reseau admis";
  s.duration = duration;
  s.dt = step;
  // Node numbers: trunk nodes 1..laterals, the outfall, the lateral nodes,
  // then the injection nodes; catchment points after all of them.
  const int outfall = laterals + 1;
  const auto lateral_node = [&](int l, int k) { return outfall + l * lateral_length + k + 1; };
  const int first_injection_node = lateral_node(laterals - 1, lateral_length - 1) + 1;
  for (int t = 1; t <= laterals; ++t) s.nodes.push_back({"T_" + std::to_string(t), 1000.0 * t, 0.0});
  s.nodes.push_back({"EXUTOIRE", 1000.0 * outfall, 0.0});
  for (int l = 0; l < laterals; ++l)
    for (int k = 0; k < lateral_length; ++k)
      s.nodes.push_back({"L" + std::to_string(l) + "_" + std::to_string(k), 1000.0 * (l + 1),
                         200.0 * (lateral_length - k)});
  for (int j = 0; j < injections; ++j)
    s.nodes.push_back({"I_" + std::to_string(j), 1000.0 * (j + 1), -300.0});
  const int total_nodes = static_cast<int>(s.nodes.size());

  int point = total_nodes;
  for (int l = 0; l < laterals; ++l)
    for (int k = 0; k < lateral_length; ++k) {
      const std::string tag = std::to_string(l) + "_" + std::to_string(k);
      const int node = lateral_node(l, k);
      const int next = k + 1 < lateral_length ? lateral_node(l, k + 1) : l + 1;
      const int production = 1 + (l + k) % 4;
      const int transfer = 1 + (l + 2 * k) % 4;  // the four reservoir lags
      const float p1 = production == 1 ? 0.5f : production == 2 ? 0.3f : production == 3 ? 2.0f : 40.0f;
      const float p2 = production == 2 ? 0.2f : production == 3 ? 30.0f : production == 4 ? 2.0f : 0.0f;
      const float p3 = production == 3 ? 20.0f : production == 4 ? 1.0f : 0.0f;
      const float area = 1.0f + 0.25f * static_cast<float>((l * 7 + k * 3) % 17);
      s.catchment_points.push_back({"BV_" + tag, 1000.0 * (l + 1) - 150.0, 200.0 * (lateral_length - k)});
      ++point;
      s.elements.push_back({"BV_" + tag, 1, bv, point, 0, {},
                            catchment_slots(area, 150.0f + 10.0f * static_cast<float>(k), 0.01f, 0.4f,
                                            production, p1, p2, p3, transfer, 10.0f)});
      s.elements.push_back({"R_" + tag, 2, quav, point, node, {}, {area, 120.0f, 0.01f}});
      s.elements.push_back({"EX_" + tag, 1, hybv, node, 0, {}, {0.0f, 0.0f}});
      const float d = 0.4f + 0.1f * static_cast<float>(k);
      s.elements.push_back({"C_" + tag, 2, cac, node, next, {},
                            circular_slots(50.0f - 0.6f * static_cast<float>(k), 49.5f - 0.6f * static_cast<float>(k),
                                           d, 120.0f, 70.0f)});
    }
  for (int t = 1; t <= laterals; ++t)
    s.elements.push_back({"T_" + std::to_string(t), 2, cac, t, t + 1, {},
                          circular_slots(40.0f - 0.5f * static_cast<float>(t), 39.6f - 0.5f * static_cast<float>(t),
                                         1.5f + 0.02f * static_cast<float>(t), 300.0f, 75.0f)});
  const std::vector<float> times{0.0f, 60.0f, 180.0f, 600.0f, 1999.0f};
  const std::vector<float> flows{0.0f, 0.2f, 0.4f, 0.1f, 0.0f};
  for (int j = 0; j < injections; ++j) {
    const std::string name = "HY_" + std::to_string(j);
    s.elements.push_back({name, 1, hy, first_injection_node + j, 0, {}, injection_slots(times, flows, 0.02f)});
    const auto lines = injection_lines(name, times, flows, 0.02f);
    s.app.insert(s.app.end(), lines.begin(), lines.end());
    s.elements.push_back({"CI_" + std::to_string(j), 2, cac, first_injection_node + j, j + 1, {},
                          circular_slots(42.0f, 41.0f, 0.6f, 200.0f, 70.0f)});
  }
  s.elements.push_back({"EXUTOIRE", 1, clav, outfall, 0, {}, {1.0f}});
  // A ten-year double triangle of 4 h centred at 1 h, then dry weather.
  s.plu = {"PPDT     'T10_DT'",
           format_fixed(25000.0, 10, 0) + format_fixed(1000.0, 10, 0) + format_fixed(9999999.0, 10, 1),
           format_fixed(15.0, 10, 2) + format_fixed(-0.80, 10, 2),
           format_fixed(5.9, 10, 2) + format_fixed(-0.59, 10, 2),
           format_fixed(240.0, 10, 2) + format_fixed(30.0, 10, 2) + format_fixed(60.0, 10, 2)};
  return s;
}

struct EngineRun {
  double seconds = 0.0;
  double cpu_seconds = 0.0;
  long peak_kib = 0;
  bool ok = false;
};

// Runs `exe` in `folder` with standard input and output on the null device.
EngineRun run(const std::string& exe, const fs::path& folder, const std::string& program) {
  EngineRun r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return r;
  int status = 0;
  rusage use{};
  if (::wait4(pid, &status, 0, &use) != pid) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.cpu_seconds = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                  1e-6 * static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
  r.peak_kib = use.ru_maxrss;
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

void report(const char* name, const EngineRun& r, double element_steps, std::uintmax_t text_bytes) {
  std::printf("%-8s %8.3f s (cpu %.3f s)  %12.0f element steps/s  %10.1f MB/s text  peak %6.1f MiB\n",
              name, r.seconds, r.cpu_seconds, element_steps / r.seconds,
              static_cast<double>(text_bytes) / r.seconds / 1e6, static_cast<double>(r.peak_kib) / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
  try {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "ombreval-chain-bench";
    const Scenario s = largest();
    // Only a folder this program wrote before is emptied.
    if (fs::exists(folder) && !fs::is_empty(folder)) {
      std::FILE* nom = std::fopen((folder / "scenario.nom").c_str(), "rb");
      char line[64] = {};
      const bool ours = nom && std::fgets(line, sizeof line, nom) &&
                        std::string(line).rfind(s.model + "\r\n", 0) == 0;
      if (nom) std::fclose(nom);
      if (!ours) {
        std::fprintf(stderr, "%s is not empty and holds no earlier benchmark scenario\n", folder.c_str());
        return 2;
      }
      fs::remove_all(folder);
    }
    write_scenario(folder, s);
    const auto elements = static_cast<double>(s.elements.size());
    const double points = duration / step + 1.0;
    std::printf("scenario %s: %zu elements, %zu nodes and catchment points, %d hydrographs, %.0f time points\n",
                folder.c_str(), s.elements.size(), s.nodes.size() + s.catchment_points.size(),
                laterals * lateral_length + injections, points);

    const EngineRun rux = run(RUXENTA_EXE, folder, "ruxenta");
    if (!rux.ok) {
      std::printf("ruxenta failed: see %s\n", (folder / "ruxenta.log").c_str());
      return 1;
    }
    const EngineRun qua = run(QUAV_EXE, folder, "quav");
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
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
