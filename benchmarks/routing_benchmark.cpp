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
//   routing_benchmark --chain[=N,N,...] [--data=text|binary] [--diameter=D] [--repeat=N]
//                     [--keep=FOLDER]
//
// --kinds=transfer (the default) builds the network of inputs, confluences,
// translations and saves (AP, SOM, TRNS, SAVE). --kinds=all adds collectors,
// channels, diversions and basins (CAC, CAF, CAO, DQ, DH, RS, RD, RSP) with
// their text element data; it needs those routines in the engine.
// --keep=FOLDER writes the network there and leaves it (to profile quav on it).
//
// --chain runs a chain of N circular pipes (D 1 m, 100 m, slope 0.005, K 70)
// under one triangular inflow, 2000 one-minute steps, for N = 100, 500 and
// 1999 (or the counts given: binary data hold at most 2000 pipes, text data any
// number), each with binary operations and element data
// (FOPS_BIN, FDAT_BIN) and with text ones (FOPS, FDAT), or only the --data
// asked. It prints the median wall time of the repetitions (5 unless given),
// pipe time-steps per second, the peak memory of quav (its own, see
// engine_runner.h) and the continuity error
// of its listing: the same work a kinematic-wave model of another make can be
// timed on. --diameter=D gives the pipes another diameter (m): 0.5 m carries
// the storm at a fuller depth, 0.3 m puts every pipe under load.

#include "engine_files.h"
#include "engine_runner.h"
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
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace sc = ombreval::routing::scenario;
using ombreval::benchmarks::EngineRunner;
using ombreval::benchmarks::EngineTimes;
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
  // The first inflow starts the trunk: register 1 is read by no operation before it is written.
  if (keyword == "AP" && n == 0) return {{"AP", "H" + std::to_string(hydrograph), {"0", "1"}}};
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
  // Whole steps only, and the trunk saved to an outlet at the end: quav refuses
  // a hydrograph that no operation takes up.
  for (int n = 0; static_cast<int>(ops.size()) < operation_count - 1; ++n) {
    const std::string& kw = cycle[static_cast<std::size_t>(n) % cycle.size()];
    for (auto& op : step(kw, n, n % hydrograph_count)) ops.push_back(std::move(op));
    for (const auto& k : data_kinds) {
      if (k.keyword != kw) continue;
      dat.push_back("*" + kw);
      dat.push_back(kw + std::to_string(n));
      dat.insert(dat.end(), k.block.begin(), k.block.end());
    }
  }
  ops.push_back({"SAVE", "", {"1", "1", "0", "11:'SFIN'"}});
  net.elements = static_cast<long>(ops.size());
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

// -- the pipe chain -----------------------------------------------------------------

constexpr int chain_points = 2000;  // one-minute steps
constexpr int max_binary_pipes = 2000;  // the elements a binary index (".li1") holds

// Pipes P1 .. Pn from register 1 to register 1 after the input TRI, the last
// one to the outlet.
void write_chain(const fs::path& dir, int pipes, bool binary, float diameter) {
  sc::CommandFile cmd;
  cmd.identifier = "CHAIN";
  cmd.tfin = std::to_string(chain_points - 1) + ".";
  cmd.dt = "1.";
  cmd.hydrological_files = {"chain.hys"};
  // Triangle: 1 m3/s at one hour, dry again after three.
  write(dir / "chain.hys",
        sc::hydrograph_file({{"TRI", {{0.0f, 0.0f}, {60.0f, 1.0f}, {180.0f, 0.0f},
                                      {static_cast<float>(chain_points - 1), 0.0f}}, 0.0f}}));
  const auto pipe_name = [](int k) { return "P" + std::to_string(k); };
  if (binary) {
    cmd.fops_bin = "chain.opb";
    cmd.fdat_bin = {"chain.li1", "chain.li2", "chain.sc1"};
    constexpr std::int32_t none = 999999;
    std::vector<sc::BinaryOperation> ops = {{"AP", "TRI", {0, 1, none, none, none}, "TRI"}};
    std::vector<sc::IndexEntry> index;
    std::string li2;
    for (int k = 1; k <= pipes; ++k) {
      ops.push_back({"CAC", pipe_name(k), {1, k == pipes ? 0 : 1, none, none, none}, pipe_name(k)});
      index.push_back({k, pipe_name(k), 1, 5, k, k + 1});
      // Invert levels 10.5 and 10.0 m over 100 m: slope 0.005.
      ombreval::engines::BinaryRecord r(812);
      std::size_t at = 0;
      for (float v : {10.5f, 10.0f, diameter, 100.0f, 70.0f, 2.0f, 10.0f}) {
        r.put_f32(at, v);
        at += 4;
      }
      for (std::byte b : r.bytes()) li2.push_back(static_cast<char>(b));
    }
    write(dir / "chain.opb", sc::binary_operations(ops));
    write(dir / "chain.li1", sc::element_index(index));
    write(dir / "chain.li2", li2);
    write(dir / "chain.sc1", sc::crlf({"'RECT            '", table({0.0, 1.0}), table({1.0, 1.0})}));
  } else {
    cmd.fops = "chain.ops";
    cmd.fdat = "chain.dat";
    std::vector<sc::TextOperation> ops = {{"AP", "TRI", {"0", "1"}}};
    std::vector<std::string> dat = {"*CAC"};
    for (int k = 1; k <= pipes; ++k) {
      ops.push_back({"CAC", pipe_name(k), {"1", k == pipes ? "0" : "1"}});
      dat.push_back(pipe_name(k));
      dat.insert(dat.end(), {f10(diameter), f10(100.0) + f10(0.005, 4) + f10(70.0) + f10(2.0), f10(10.0)});
    }
    write(dir / "chain.ops", sc::text_operations(ops));
    write(dir / "chain.dat", sc::crlf(dat));
  }
  write(dir / "scenario.nom", "CHAIN\r\n");
  write(dir / "CHAIN.cmd", cmd.text());
}

struct Timed {
  double seconds = 0.0;
  long peak_kib = 0;
  bool ok = false;
};

// One run of quav in `dir`, standard input and output on the null device.
Timed time_quav(EngineRunner& runner, const fs::path& dir) {
  Timed t;
  const EngineTimes e = runner.run(QUAV_EXE, dir);
  if (!e.started) return t;
  t.seconds = e.seconds;
  t.peak_kib = e.peak_kib;
  t.ok = read(dir / "quav.err") == "    0\r\n";
  return t;
}

// The continuity error (%) the listing's last lines give after "soit".
double continuity_percent(const fs::path& listing) {
  const std::string text = read(listing);
  const auto at = text.rfind("soit");
  return at == std::string::npos ? std::nan("") : std::atof(text.c_str() + at + 4);
}

int run_chain(EngineRunner& runner, const std::vector<int>& counts, const std::vector<bool>& data, int repeat,
              const std::string& keep, float diameter) {
  std::printf("pipe chain: D %g m, 100 m, slope 0.005, K 70, %d one-minute steps, median of %d\n",
              static_cast<double>(diameter), chain_points, repeat);
  std::printf("%6s  %-6s  %9s  %14s  %9s  %12s\n", "pipes", "data", "wall s", "pipe-steps/s",
              "peak MiB", "continuity %");
  for (const int n : counts) {
    for (const bool binary : data) {
      const fs::path dir =
          keep.empty() ? fs::temp_directory_path() / ("ombreval-chain-" + std::to_string(::getpid()))
                       : fs::absolute(keep) / ((binary ? "binary-" : "text-") + std::to_string(n));
      fs::remove_all(dir);
      fs::create_directories(dir);
      write_chain(dir, n, binary, diameter);
      std::vector<double> times;
      long peak = 0;
      // One run first, not counted: files in the page cache, program loaded.
      for (int r = -1; r < repeat; ++r) {
        const Timed t = time_quav(runner, dir);
        if (!t.ok) {
          std::fprintf(stderr, "quav failed; quav.log:\n%s", read(dir / "quav.log").c_str());
          return 1;
        }
        if (r < 0) continue;
        times.push_back(t.seconds);
        peak = std::max(peak, t.peak_kib);
      }
      std::sort(times.begin(), times.end());
      const double median = times[times.size() / 2];
      std::printf("%6d  %-6s  %9.4f  %14.3g  %9.1f  %12.4f\n", n, binary ? "binary" : "text", median,
                  static_cast<double>(n) * chain_points / median, static_cast<double>(peak) / 1024.0,
                  continuity_percent(dir / "CHAIN.out"));
      std::fflush(stdout);
      if (keep.empty()) fs::remove_all(dir);
    }
  }
  return 0;
}

// The pipe counts of "--chain=N,N,...", or nothing when one of them is not a whole number of
// at least one pipe.
std::vector<int> counts_of(std::string_view list) {
  std::vector<int> v;
  while (true) {
    const auto comma = list.find(',');
    const std::string item(list.substr(0, comma));
    char* end = nullptr;
    const long n = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end != '\0' || n < 1 || n > 10'000'000) return {};
    v.push_back(static_cast<int>(n));
    if (comma == std::string_view::npos) return v;
    list = list.substr(comma + 1);
  }
}

} // namespace

int main(int argc, char** argv) {
  // Before a network is written (see engine_runner.h).
  EngineRunner runner;
  bool all_kinds = false;
  int repeat = 0;
  std::string keep;
  std::vector<int> chain;
  std::vector<bool> chain_data = {true, false};
  float diameter = 1.0f;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--chain") chain = {100, 500, 1999};
    else if (a.starts_with("--chain=")) {
      chain = counts_of(a.substr(8));
      if (chain.empty()) {
        std::fprintf(stderr, "%s: --chain= takes pipe counts of at least 1, separated by commas: %s\n",
                     argv[0], argv[i] + 8);
        return 2;
      }
    }
    else if (a == "--data=text") chain_data = {false};
    else if (a == "--data=binary") chain_data = {true};
    else if (a == "--kinds=all") all_kinds = true;
    else if (a == "--kinds=transfer") all_kinds = false;
    else if (a.starts_with("--diameter=")) diameter = std::clamp(std::strtof(argv[i] + 11, nullptr), 0.05f, 10.0f);
    else if (a.starts_with("--repeat=")) repeat = std::max(1, std::atoi(argv[i] + 9));
    else if (a.starts_with("--keep=")) keep = std::string(a.substr(7));
    else {
      std::fprintf(stderr,
                   "usage: %s [--kinds=transfer|all] [--repeat=N] [--keep=FOLDER]\n"
                   "       %s --chain[=N,N,...] [--data=text|binary] [--diameter=D] [--repeat=N]"
                   " [--keep=FOLDER]\n",
                   argv[0], argv[0]);
      return 2;
    }
  }
  // A binary element index holds at most max_binary_pipes pipes; text data have no such limit.
  // A chain the binary data cannot hold is refused, never cut to another length.
  if (std::find(chain_data.begin(), chain_data.end(), true) != chain_data.end()) {
    for (const int n : chain) {
      if (n > max_binary_pipes) {
        std::fprintf(stderr,
                     "%s: binary element data hold a chain of at most %d pipes, not %d: give --data=text"
                     " for longer chains\n",
                     argv[0], max_binary_pipes, n);
        return 2;
      }
    }
  }
  if (!chain.empty()) return run_chain(runner, chain, chain_data, repeat > 0 ? repeat : 5, keep, diameter);
  if (repeat == 0) repeat = 3;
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
