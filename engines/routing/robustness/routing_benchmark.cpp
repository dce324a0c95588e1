// Benchmark of the routing engine (a program, never run by CTest).
//
// Writes the largest network the engine's limits allow: 500 library
// hydrographs of 2000 points each in five hydrological files, a time grid of
// 2000 points and 2000 operations, with text operations and element data; then
// runs `quav` on it and prints element time-steps per second (operations x
// time points / wall time) and the bytes of text read and written per second
// (the sizes of the input files, and of every file the run wrote, over the
// wall time). The best of the repetitions is kept.
//
//   routing_benchmark [--kinds=transfer|all] [--repeat=N] [--keep=FOLDER]
//
// --kinds=transfer (the default) builds the network of inputs, confluences,
// translations and saves (AP, SOM, TRNS, SAVE). --kinds=all adds collectors,
// channels, diversions and basins (CAC, CAF, CAO, DQ, DH, RS, RD, RSP) with
// their text element data; it needs those routines in the engine.
// --keep=FOLDER writes the network there and leaves it (to profile quav on it).

#include "fixed_field.h"
#include "run_program.h"
#include "scenario_files.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace sc = ombreval::routing::scenario;
using ombreval::engines::Record;

constexpr int points = 2000;           // time points: the engine's largest grid
constexpr int hydrograph_count = 500;  // the library's limit
constexpr int files = 5;
constexpr int operation_count = 2000;

void write(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Hydrograph k: a base flow and a storm of its own peak and timing, one
// point a minute.
std::string hydrological_file(int first, int count) {
  std::string s;
  s.reserve(static_cast<std::size_t>(count) * (points + 1) * 32);
  for (int k = first; k < first + count; ++k) {
    s += "'H" + std::to_string(k) + "'\r\n";
    const double peak = 0.05 + 0.001 * (k % 97);
    const double at = 200.0 + (k * 37) % 1200;
    for (int i = 0; i < points; ++i) {
      const double x = (i - at) / 60.0;
      Record r;
      r.fixed(i, 10, 3).fixed(peak * std::exp(-x * x), 10, 4);
      if (i == 0) r.fixed(0.001 * (k % 11), 10, 4);
      s += r.str();
      s += "\r\n";
    }
  }
  return s;
}

std::string f10(double v, int decimals = 3) { return Record().fixed(v, 10, decimals).take(); }
std::string table(std::initializer_list<double> values) {
  Record r;
  for (double v : values) r.fixed(v, 7, 2).blanks(1);
  return r.take();
}

// The element data of the kinds with data, in their text layouts (one block
// per element after its kind's header).
struct Kind {
  std::string keyword;
  std::vector<std::string> block;  // data records after the identifier record
};
const std::vector<Kind> data_kinds = {
    {"CAC", {f10(1.0), f10(100.0) + f10(0.005, 4) + f10(70.0) + f10(2.0), f10(10.0)}},
    {"CAF",
     {table({0.0, 0.5, 1.0, 1.5}), table({1.0, 1.2, 1.2, 0.5}),
      f10(150.0) + f10(0.004, 4) + f10(70.0) + f10(2.5), f10(10.0)}},
    {"CAO",
     {table({0.0, 1.0, 2.0}), table({2.0, 4.0, 6.0}), f10(500.0) + f10(0.002, 4) + f10(30.0),
      f10(50.0) + f10(15.0)}},
    {"DQ",
     {table({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), "    1",
      table({0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9})}},
    {"DH", {"    0    1", f10(0.0) + f10(2.0) + f10(0.4), "    1", "    1    2",
            f10(0.5) + f10(0.5) + f10(0.6)}},
    {"RS", {table({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), table({100, 100, 100, 100, 100, 100, 100, 100, 100, 100}),
            f10(0.5) + f10(0.0)}},
    {"RD", {table({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), table({100, 100, 100, 100, 100, 100, 100, 100, 100, 100}),
            f10(1.0) + f10(0.2) + f10(0.0)}},
    {"RSP", {table({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), table({100, 100, 100, 100, 100, 100, 100, 100, 100, 100}),
             table({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), table({0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}),
             table({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), table({0, 0, 0, 0, 0, 1, 2, 3, 4, 5}), f10(0.0)}},
};

// One step of the trunk: its operations, by the trunk register 1 and side
// registers 3 to 9. Every element's identifier is its kind and its number.
std::vector<sc::TextOperation> step(const std::string& keyword, int n, int hydrograph) {
  const std::string id = keyword + std::to_string(n);
  if (keyword == "AP") return {{"AP", "H" + std::to_string(hydrograph), {"0", "3"}}, {"SOM", "", {"1", "1", "3"}}};
  if (keyword == "TRNS") return {{"TRNS", id, {"1", "1"}}};
  if (keyword == "SAVE") return {{"SAVE", "", {"1", "1", n / 4 % 25 == 0 ? "10" : "0", "11:'S" + std::to_string(n) + "'"}}};
  if (keyword == "DQ" || keyword == "DH") return {{keyword, id, {"1", "1", "4"}}, {"SOM", "", {"1", "1", "4"}}};
  if (keyword == "RS" || keyword == "RSP") return {{keyword, id, {"1", "1", "5"}}, {"SOM", "", {"1", "1", "5"}}};
  if (keyword == "RD") return {{keyword, id, {"1", "1", "6", "7"}}, {"SOM", "", {"1", "1", "6"}}, {"SOM", "", {"1", "1", "7"}}};
  return {{keyword, id, {"1", "1"}}};
}

struct Network {
  std::vector<fs::path> inputs;
  long elements = 0;
};

Network write_network(const fs::path& dir, bool all_kinds) {
  Network net;
  sc::CommandFile cmd;
  cmd.identifier = "BENCH";
  cmd.tfin = std::to_string(points - 1) + ".";
  cmd.dt = "1.";
  cmd.fdat = "bench.dat";
  cmd.fops = "bench.ops";
  for (int f = 0; f < files; ++f) {
    const std::string name = "bench" + std::to_string(f) + ".hys";
    cmd.hydrological_files.push_back(name);
    write(dir / name, hydrological_file(f * (hydrograph_count / files), hydrograph_count / files));
  }
  std::vector<std::string> cycle = {"AP", "TRNS", "AP", "SAVE"};
  if (all_kinds) cycle = {"AP", "CAC", "CAF", "AP", "CAO", "DQ", "DH", "AP", "RS", "RD", "RSP", "TRNS", "SAVE"};
  std::vector<sc::TextOperation> ops;
  std::vector<std::string> dat;
  for (int n = 0; static_cast<int>(ops.size()) < operation_count; ++n) {
    const std::string& kw = cycle[static_cast<std::size_t>(n) % cycle.size()];
    for (auto& op : step(kw, n, n % hydrograph_count)) ops.push_back(std::move(op));
    for (const auto& k : data_kinds) {
      if (k.keyword != kw) continue;
      dat.push_back("*" + kw);
      dat.push_back(kw + std::to_string(n));
      dat.insert(dat.end(), k.block.begin(), k.block.end());
    }
  }
  ops.resize(operation_count);
  net.elements = operation_count;
  write(dir / "bench.ops", sc::text_operations(ops));
  write(dir / "bench.dat", sc::crlf(dat));
  write(dir / "scenario.nom", "BENCH\r\n");
  write(dir / "BENCH.cmd", cmd.text());
  for (const auto& e : fs::directory_iterator(dir)) net.inputs.push_back(e.path());
  return net;
}

std::uintmax_t total_size(const fs::path& dir, const std::vector<fs::path>& except) {
  std::uintmax_t n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (std::find(except.begin(), except.end(), e.path()) == except.end()) n += e.file_size();
  return n;
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

} // namespace

int main(int argc, char** argv) {
  bool all_kinds = false;
  int repeat = 3;
  std::string keep;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--kinds=all") all_kinds = true;
    else if (a == "--kinds=transfer") all_kinds = false;
    else if (a.starts_with("--repeat=")) repeat = std::max(1, std::atoi(argv[i] + 9));
    else if (a.starts_with("--keep=")) keep = std::string(a.substr(7));
    else {
      std::fprintf(stderr, "usage: %s [--kinds=transfer|all] [--repeat=N] [--keep=FOLDER]\n", argv[0]);
      return 2;
    }
  }
  const fs::path dir = keep.empty()
                           ? fs::temp_directory_path() / ("ombreval-bench-" + std::to_string(::getpid()))
                           : fs::absolute(keep);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const Network net = write_network(dir, all_kinds);
  std::uintmax_t read_bytes = 0;
  for (const auto& p : net.inputs) read_bytes += fs::file_size(p);

  double best = 1e30;
  std::uintmax_t written = 0;
  for (int r = 0; r < repeat; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto result = ombreval::engines::testing_support::run_program(
        QUAV_EXE, {}, dir.string(), ombreval::engines::testing_support::Stdin::null_device, {},
        std::chrono::seconds(600));
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const std::string err = read(dir / "quav.err");
    if (!result.finished || err != "    0\r\n") {
      std::fprintf(stderr, "quav failed (%s); quav.log:\n%s", result.finished ? "verdict 1" : "time limit",
                   read(dir / "quav.log").c_str());
      if (keep.empty()) fs::remove_all(dir);
      return 1;
    }
    best = std::min(best, s);
    written = total_size(dir, net.inputs);
  }
  const double steps = static_cast<double>(net.elements) * points;
  std::printf("network: %ld operations (%s), %d library hydrographs, %d time points\n", net.elements,
              all_kinds ? "every kind" : "AP SOM TRNS SAVE", hydrograph_count, points);
  std::printf("wall time (best of %d): %.3f s\n", repeat, best);
  std::printf("element time-steps per second: %.3g\n", steps / best);
  std::printf("text read:    %.1f MB, %.1f MB/s\n", static_cast<double>(read_bytes) / 1e6,
              static_cast<double>(read_bytes) / 1e6 / best);
  std::printf("text written: %.1f MB, %.1f MB/s\n", static_cast<double>(written) / 1e6,
              static_cast<double>(written) / 1e6 / best);
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}
