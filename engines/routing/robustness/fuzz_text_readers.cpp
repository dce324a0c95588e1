// libFuzzer target of the routing engine's text readers: the command file, the
// text operations, the hydrograph files and the element index (and, beside
// them, the binary operations table). The first byte
// of an input picks the file it replaces in a sound scenario, the rest is the
// file; the whole engine then runs in this process on it. A run must end with
// a verdict (0, or 1 with a message in the log) and leave no non-finite value
// in what it wrote; anything else aborts, and so does any sanitizer report.
// Build and run: see README.md in this folder.

#include "routing_run.h"
#include "scenario_files.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace sc = ombreval::routing::scenario;

struct Target {
  const char* file;
  bool text_scenario;  // the text scenario, or the binary one
};
// The files a first byte can pick (byte modulo the count).
constexpr Target targets[] = {
    {"NET.cmd", true}, {"net.ops", true},  {"net.hys", true},
    {"net.li1", false}, {"net.dat", true}, {"net.ops", false},  // the binary operations table
};

void write(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_scenario(const fs::path& dir, bool text) {
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  sc::CommandFile cmd;
  cmd.hydrological_files = {"net.hys"};
  write(dir / "scenario.nom", "NET\r\n");
  write(dir / "net.hys", sc::hydrograph_file({
                             {"BV1", {{0.0f, 0.0f}, {10.0f, 1.0f}, {20.0f, 0.0f}}, 0.2f},
                             {"BV2", {{15.0f, 0.5f}, {25.0f, 1.5f}, {35.0f, 0.5f}}, 0.0f},
                         }));
  if (text) {
    cmd.fdat = "net.dat";
    cmd.fops = "net.ops";
    write(dir / "net.dat", sc::crlf({"*CAC", "C1", "   1.0   2.0"}));
    write(dir / "net.ops", sc::text_operations({{"AP", "BV1", {"0", "2"}},
                                                {"AP", "BV2", {"0", "3", "6:0.5"}},
                                                {"SOM", "", {"4", "2", "3"}},
                                                {"TRNS", "T1", {"4", "5"}},
                                                {"SAVE", "", {"5", "0", "10", "11:'OUT1'"}}}));
  } else {
    cmd.fdat_bin = {"net.li1", "net.li2", "net.sc1"};
    cmd.fops_bin = "net.ops";
    write(dir / "net.li1", sc::element_index({{1, "C1", 0, 5, 1, 2}, {2, "T1", 0, 13, 2, 3}}));
    write(dir / "net.li2", std::string(2 * 812, '\0'));
    write(dir / "net.sc1", "");
    write(dir / "net.ops", sc::binary_operations({{"AP", "BV1", {0, 2, 0, 0, 0}, ""},
                                                  {"TRNS", "T1", {2, 0, 0, 0, 0}, ""}}));
  }
  write(dir / "NET.cmd", cmd.text());
}

bool holds_non_finite_word(const std::string& text) {
  std::string word;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      continue;
    }
    if (word == "nan" || word == "inf" || word == "infinity") return true;
    word.clear();
  }
  return false;
}

[[noreturn]] void fail(const char* what, const fs::path& dir) {
  std::fprintf(stderr, "fuzz: %s (folder %s)\n", what, dir.c_str());
  std::abort();
}

const fs::path& folder() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("ombreval-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

} // namespace

// With OMBREVAL_FUZZ_SEEDS set to a folder, the sound files of every target
// go there as the first inputs (target byte, then the file).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* seeds = std::getenv("OMBREVAL_FUZZ_SEEDS");
  if (!seeds) return 0;
  fs::create_directories(seeds);
  for (std::size_t k = 0; k < sizeof targets / sizeof targets[0]; ++k) {
    write_scenario(folder(), targets[k].text_scenario);
    write(fs::path(seeds) / ("seed-" + std::to_string(k)),
          std::string(1, static_cast<char>(k)) + read(folder() / targets[k].file));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Target& t = targets[data[0] % (sizeof targets / sizeof targets[0])];
  const fs::path& dir = folder();
  write_scenario(dir, t.text_scenario);
  write(dir / t.file, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

  {
    ombreval::routing::RoutingRun run(dir, ombreval::engines::Console(nullptr, nullptr));
    ombreval::routing::route_main(run, "");
  }

  const std::string err = read(dir / "quav.err");
  if (err != "    0\r\n" && err != "    1\r\n") fail("no verdict in quav.err", dir);
  if (err == "    1\r\n" && read(dir / "quav.log").empty()) fail("a stop without a message", dir);
  // The listing and the log quote input lines, cut to their columns: a "nan"
  // or an "inf" anywhere in the input may come back in them as a word.
  std::string lower(reinterpret_cast<const char*>(data + 1), size - 1);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool input_has_word =
      lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
  for (const char* out : {"NET.out", "NET.deb", "NET.ext", "NET.sor", "quav.log"})
    if (!input_has_word && holds_non_finite_word(read(dir / out)))
      fail("a non-finite number in an output", dir);
  const std::string res = read(dir / "NET.res");
  for (std::size_t k = 0; k + 4 <= res.size(); k += 4) {
    float v = 0;
    std::memcpy(&v, res.data() + k, 4);
    if (!std::isfinite(v)) fail("a non-finite result record", dir);
  }
  return 0;
}
