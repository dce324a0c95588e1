#pragma once
// The state of one run of the runoff engine: the run settings read from the
// general file or the control file, the start date, the element table and the
// node table of the network, the register index pool of the operations
// builder and the units of every file of the run. Every routine of the engine
// receives it; nothing lives in globals.

#include "date_record.h"
#include "element_list.h"
#include "engine_run.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::runoff {

// Time points a runoff run holds.
inline constexpr int max_runoff_points = 3000;

using engines::EngineRun;

// The rain of the run, filled once by the rain reader and read by the runoff
// computation. Defined with the rain reader; the run only holds it.
struct RainStore;

// Module types of the engines, numbered as in the element list.
enum ModuleType : int {
  type_bv = 1,     // catchment
  type_quav = 2,   // hydrograph-routing reach (hydrological link)
  type_hybv = 3,   // catchment outlet
  type_hy = 4,     // hydrograph injection
  type_cac = 5,    // circular collector
  type_caf = 6,    // closed collector of a library section
  type_cao = 7,    // open channel
  type_dq = 8,     // parametric diversion
  type_dh = 9,     // geometric diversion
  type_rs = 10,    // storage basin
  type_rsp = 11,   // storage basin with variable outflow
  type_trac = 12,  // output marker
  type_trns = 13,  // translation
  type_clav = 14,  // downstream boundary condition
};
constexpr int module_type_count = 14;

// The 4-character keyword of a module type ("BV  ", "QUAV", ...); blanks for
// a type outside 1..14.
std::string_view module_keyword(int type);

// Element classes.
enum ElementClass : int {
  class_one_node = 1,  // catchments, outlets, injections, markers, boundaries
  class_link = 2,      // reaches, collectors, translations
  class_branching = 3, // diversions and basins: a node with downstream branches
};

// An entry of the element list as both engines read it (its name upper case
// in 16 characters; `upstream` the node of a one-node or branching element,
// the upstream end of a link; a branching element's references its
// downstream links, branch 1 first), and whether an entry gave its index.
struct Element : engines::ElementListEntry {
  Element() { name = std::string(16, ' '); }
  bool present = false;
};

// The per-node working table. During the structure checks `flag` is the mixing
// flag (0 untouched, 1 end of a hydrological reach, 2 hydraulic, 99 node of a
// catchment outlet); the operations builder then uses it as its done mark.
struct NodeEntry {
  std::string label = std::string(16, ' ');
  int flag = 0;
  int upstream_count = 0;   // hydraulic links arriving (reaches not counted)
  int arrived = 0;          // register indices delivered so far
  std::array<int, 5> slots{};  // the delivered indices, in arrival order
  int one_node = 0;         // one-node element on the node, catchments excepted
  int leaving = 0;          // link whose upstream node this is
  int branching = 0;        // branching element on the node
  int leaving_count = 0;
  int branching_count = 0;
  float x = 0.0f;           // position from the node file, m: where a catchment takes its rain
  float y = 0.0f;
};

class RunoffRun : public EngineRun {
public:
  static constexpr int max_elements = 2000;
  static constexpr int max_nodes = 2000;     // network nodes plus catchment points
  static constexpr int index_pool_size = 100;
  static constexpr std::size_t id_width = 24;
  static constexpr std::size_t file_name_width = 28;
  static constexpr std::size_t element_record_size = 812;  // ".li2", restart, saved state
  static constexpr std::size_t operation_record_size = 128;

  explicit RunoffRun(std::filesystem::path folder,
                     engines::Console console = engines::Console::standard());
  ~RunoffRun() override;

  // "<id>.ext": the identifier without its trailing blanks and the extension,
  // in the 28-character name field (the trailing blanks dropped here).
  std::string file_name(std::string_view extension) const;
  // The same name in its whole 28-character field, as the command file holds it.
  std::string file_name_field(std::string_view extension) const;

  enum class Mode { control_file, scenario };
  Mode mode = Mode::scenario;

  // -- run settings ----------------------------------------------------------
  std::string scenario_id = std::string(id_width, ' ');
  bool scenario_id_typed = false;  // read at the prompt, not from "scenario.nom"
  float tfin = 0.0f;  // minutes
  float tini = 0.0f;  // minutes
  float dt = 0.0f;    // minutes
  int calc_option = 0;       // 0 diagnostic, 1 sizing (scenario mode only)
  double origin_day = 0.0;   // day_value of simulation time 0; 0.0 not set
  int date0_flag = 0;        // 1 when the control file gives DATE0
  DateRecord start_date;     // all fields 0 when no start date is given
  int restart_flag = 0;      // above 0: states read from the restart file
  engines::RestartCheck restart_check;  // what the restart states were saved from
  int save_flag = 0;         // above 0: states at the save time written to "<id>.ini"
  float save_time = 0.0f;    // minutes
  int save_step = 0;         // integer part of (save_time - tini) / dt, plus 1
  engines::StateOrigin saved_origin;  // what the states saved are marked with

  // -- network ---------------------------------------------------------------
  int element_count = 0;                 // N
  std::vector<Element> elements;         // indices 1..max_elements; [0] unused
  int node_count = 0;                    // n: network nodes 1..n
  int catchment_point_count = 0;         // m: catchment points n+1..n+m
  std::vector<NodeEntry> nodes;          // node numbers 1..max_nodes; [0] unused
  Element& element(int index) { return elements.at(static_cast<std::size_t>(index)); }
  NodeEntry& node(int number) { return nodes.at(static_cast<std::size_t>(number)); }

  // -- operations builder ----------------------------------------------------
  std::array<bool, index_pool_size + 1> index_in_use{};  // [0] unused
  int ops_record = 1;  // number of the last operation record written
  // The operation records 2..ops_record, 128 bytes each. They reach the
  // operations file only once the table is complete, so that a run stopped
  // half-way never leaves a table that mixes two networks.
  std::vector<std::byte> operations;

  // -- rain ------------------------------------------------------------------
  std::shared_ptr<RainStore> rain_store;

  // -- units (0: not open) ---------------------------------------------------
  int ctl_unit = 0;  // "ruxenta.ctl", open for the whole control-file run
  int li1_unit = 0;  // element list
  int li2_unit = 0;  // element data, 812-byte records, open to the end
  std::string li2_name;  // its name, for the messages
  std::string li1_name;  // the element list's name, for the messages
  int ops_unit = 0;  // operations table, 128-byte records (open only to write it out)
  int cmd_unit = 0;  // routing command file
  int sec_unit = 0;  // sections
  int sc1_unit = 0;  // section curves
  int rst_unit = 0;  // restart states, 812-byte records
  std::string rst_name;  // the restart file, as RSTART names it
  int ini_unit = 0;  // saved states, 812-byte records
  int hye_unit = 0;  // hyetographs
  int bv_unit = 0;   // catchment balance
  int hys_unit = 0;  // runoff hydrographs
};

// The engine's messages are written in UTF-8 in the sources and go to its
// files in Windows-1252, one byte per character: this converts them
// (characters beyond that code page become "?").
std::string windows_1252(std::string_view utf8);
// One message line, converted, to the message log.
void log_text(RunoffRun& run, std::string_view utf8);

// A date text that must be readable (DATE0, the general file's date, a radar
// header): an unreadable one stops the run, its text quoted in the message log.
DateRecord date_or_stop(RunoffRun& run, std::string_view text);
// date_minutes on the run's origin, with the same check.
float date_minutes_or_stop(RunoffRun& run, std::string_view text);

} // namespace ombreval::runoff
