#pragma once
// Test support: a scenario folder as the front end writes it for the runoff
// engine ("scenario.nom", ".GEN", ".NOD", ".LI1", ".LI2", ".SEC", ".PLU",
// ".APP"), built from a short description of the network, and the binary
// operations table expected from a list of operations.

#include "fixed_field.h"
#include "run_program.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ombreval::runoff::testing_support {

using engines::testing_support::SubFolder;
using engines::testing_support::TestFolder;

// One element of the element list, with the reals of its data record.
struct FixtureElement {
  int index;
  std::string name;
  int cls;
  int type;
  int upstream;
  int downstream = 0;
  std::array<int, 4> refs{};
  std::vector<float> data{};  // first slots of its 812-byte record
};

struct FixtureNetwork {
  int nodes = 0;             // n
  int catchment_points = 0;  // m
  std::vector<FixtureElement> elements;
  int element_count = -1;    // written count; -1: the number of elements
};

using engines::testing_support::crlf;

inline std::string right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s.substr(0, width) : std::string(width - s.size(), ' ') + s;
}

inline std::string integer(long v, int width) { return engines::format_integer(v, width); }

inline std::string nod_text(const FixtureNetwork& net) {
  std::vector<std::string> lines{integer(net.nodes, 10) + integer(net.catchment_points, 10)};
  for (int k = 1; k <= net.nodes + net.catchment_points; ++k) {
    const std::string label = k <= net.nodes ? "Nod_" + std::to_string(k) : "Bv_" + std::to_string(k);
    lines.push_back(integer(k, 10) + integer(k <= net.nodes ? 2 : 0, 10) +
                    engines::format_fixed(100.0 * k, 10, 0) + engines::format_fixed(50.0, 10, 0) +
                    right(label, 20));
  }
  return crlf(lines);
}

inline std::string li1_text(const FixtureNetwork& net) {
  const int count = net.element_count >= 0 ? net.element_count : static_cast<int>(net.elements.size());
  std::vector<std::string> lines{integer(count, 5)};
  for (const auto& e : net.elements) {
    std::string line = integer(e.index, 5) + right(e.name, 20) + integer(e.cls, 5) +
                       integer(e.type, 5) + integer(e.upstream, 10) + integer(e.downstream, 10);
    for (int r : e.refs) line += integer(r, 10);
    lines.push_back(line);
  }
  return crlf(lines);
}

inline std::string li2_bytes(const FixtureNetwork& net) {
  std::string bytes;
  std::vector<const FixtureElement*> by_index(net.elements.size() + 1, nullptr);
  for (const auto& e : net.elements)
    if (e.index >= 1 && static_cast<std::size_t>(e.index) < by_index.size())
      by_index[static_cast<std::size_t>(e.index)] = &e;
  for (std::size_t i = 1; i < by_index.size(); ++i) {
    std::string rec(812, '\0');
    if (by_index[i])
      for (std::size_t j = 0; j < by_index[i]->data.size(); ++j) {
        const float v = by_index[i]->data[j];
        std::memcpy(rec.data() + 4 * j, &v, 4);  // the test host is little-endian
      }
    bytes += rec;
  }
  return bytes;
}

// Writes the front end's files of scenario `id` into `dir` (a TestFolder or a
// SubFolder).
template <class Folder>
void write_scenario(const Folder& dir, const std::string& id, const FixtureNetwork& net,
                           const std::string& gen_line3 = "    120.00") {
  dir.write("scenario.nom", id + "\r\n");
  dir.write(id + ".GEN", crlf({id, "    0", gen_line3, "      5.00"}));
  dir.write(id + ".NOD", nod_text(net));
  dir.write(id + ".LI1", li1_text(net));
  dir.write(id + ".LI2", li2_bytes(net));
  dir.write(id + ".SEC", "");
  // A simple-triangle storm over the whole network: a Caquot rain would need
  // a time step of at most 2 minutes.
  dir.write(id + ".PLU", crlf({"PPST      'Pluie_1'", "        0.        0.   100000.",
                               "      5.00     -0.50", "     60.00     20.00"}));
  dir.write(id + ".APP", "");
}

// One operation record of the table.
struct Operation {
  std::string keyword;
  std::string name;
  std::array<int, 5> fields{};
};

inline std::string operations_bytes(const std::vector<Operation>& ops) {
  auto record = [] { return std::string(128, '\0'); };
  auto put_i32 = [](std::string& rec, std::size_t at, std::int32_t v) {
    for (std::size_t b = 0; b < 4; ++b)
      rec[at + b] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFFu);
  };
  auto put_text = [](std::string& rec, std::size_t at, const std::string& s, std::size_t width) {
    const std::string padded = engines::pad_record(s, width);
    rec.replace(at, width, padded);
  };
  std::string head = record();
  put_i32(head, 0, static_cast<std::int32_t>(ops.size() + 1));
  std::string bytes = head;
  for (const auto& op : ops) {
    std::string rec = record();
    put_text(rec, 0, op.keyword, 8);
    put_text(rec, 8, op.name, 16);
    for (std::size_t j = 0; j < 5; ++j) put_i32(rec, 24 + 4 * j, op.fields[j]);
    put_text(rec, 44, op.name, 16);
    bytes += rec;
  }
  return bytes;
}

// Runs `program` in the folder as the front end does.
template <class Folder>
engines::testing_support::ProgramResult run_in(
    const std::string& program, const Folder& dir,
    engines::testing_support::Stdin in = engines::testing_support::Stdin::null_device) {
  auto r = engines::testing_support::run_program(program, {}, dir.path().string(), in, {},
                                                 std::chrono::seconds(30));
  EXPECT_TRUE(r.finished) << program << " did not end";
  // The status follows the verdict of the error file named after the program.
  const std::string err = std::filesystem::path(program).filename().string() + ".err";
  if (dir.exists(err)) {
    EXPECT_EQ(r.exit_status, engines::testing_support::status_for_verdict(dir.read(err)));
  }
  return r;
}

} // namespace ombreval::runoff::testing_support
