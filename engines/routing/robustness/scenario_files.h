#pragma once
// Writers of the input files of a routing scenario, for the programs of this
// folder: the malformed-input suite builds its sound scenarios with them
// before damaging one file, and the benchmark builds the largest network the
// engine accepts. Text comes out in CR LF lines, as the front end writes it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ombreval::routing::scenario {

// Lines joined with CR LF after each.
std::string crlf(const std::vector<std::string>& lines);

// The command file "<identifier>.cmd": one "*KEYWORD" record per parameter,
// its value on the next record.
struct CommandFile {
  std::string identifier = "NET";
  int mode = 1;
  std::string tfin = "60.";
  std::string tini = "0.";
  std::string dt = "5.";
  std::vector<std::string> hydrological_files;
  // Text element data (FDAT) or the binary triple (FDAT_BIN).
  std::string fdat;
  std::array<std::string, 3> fdat_bin;
  std::string fops;      // text operations (FOPS)
  std::string fops_bin;  // binary operations table (FOPS_BIN)
  int option_c = 1;
  std::optional<std::string> restart;  // RSTART 1 and the file's name
  std::optional<std::string> save;     // SAVE 1 and the saving time, minutes

  std::string text() const;
};

// An input hydrograph: a name record, then (time, discharge) value records,
// the first one also carrying the base discharge.
struct Hydrograph {
  std::string name;
  std::vector<std::pair<float, float>> points;  // minutes, m3/s
  float base = 0.0f;                            // m3/s
};
std::string hydrograph_file(const std::vector<Hydrograph>& hydrographs);

// One text operation: keyword in columns 1-8, identifier in 9-24, then the
// fields separated by blanks (each as it is written, "11:'NAME'" included).
struct TextOperation {
  std::string keyword;
  std::string identifier;
  std::vector<std::string> fields;
};
// The text operations file, closed by END.
std::string text_operations(const std::vector<TextOperation>& operations);

// One record of the binary operations table (128 bytes).
struct BinaryOperation {
  std::string keyword;
  std::string identifier;
  std::array<std::int32_t, 5> fields{};
  std::string name;  // the second name: a SAVE's saved hydrograph
};
// Record 1 holds the number of the last record, the operations follow.
std::string binary_operations(const std::vector<BinaryOperation>& operations);

// One entry of the element index ".li1".
struct IndexEntry {
  int index = 0;
  std::string identifier;
  int element_class = 0;
  int kind = 0;
  int upstream_node = 0;
  int downstream_node = 0;
};
std::string element_index(const std::vector<IndexEntry>& entries);

} // namespace ombreval::routing::scenario
