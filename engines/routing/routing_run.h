#pragma once
// The state of one run of the routing engine: run parameters read from the
// command file, the time grid, the volume totals and the units of every file
// of the run. Every routine of the engine receives it.

#include "continuity.h"
#include "element_data.h"
#include "engine_run.h"
#include "hydrographs.h"
#include "operations.h"
#include "transfer_operations.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::routing {

using engines::EngineRun;

class RoutingRun : public EngineRun {
public:
  static constexpr int NPTS = 2000;           // largest number of time points
  static constexpr std::size_t id_width = 24;  // scenario identifier
  static constexpr std::size_t description_width = 80;

  explicit RoutingRun(std::filesystem::path folder,
                      engines::Console console = engines::Console::standard());

  // "<identifier>.ext": the identifier without its trailing blanks.
  std::string file_name(std::string_view extension) const;

  // How the scenario was found.
  enum class ScenarioSource { control_file, scenario_file, console };
  ScenarioSource source = ScenarioSource::console;

  // Run parameters.
  std::string identifier = std::string(id_width, ' ');
  std::string description = std::string(description_width, ' ');
  int mode = 0;          // 0 data check, 2 also silences the console echo
  float tfin = 0.0f;     // minutes
  float dt = 0.0f;       // minutes
  float tini = 0.0f;     // minutes
  int option_c = 0;      // 1 diagnostic, above 1 sizing
  int npt = 0;
  std::vector<float> time_grid;  // minutes, npt points
  bool fdat_bin = false;
  bool fops_bin = false;
  int restart_flag = 0;
  int save_flag = 0;
  float tsav = 0.0f;
  int save_point = 0;
  std::string rst_name;                 // the restart file, as RSTART names it
  engines::RestartCheck restart_check;  // what the restart states were saved from (state_marks)
  engines::StateOrigin saved_origin;    // what the states saved are marked with (state_marks)

  // Volume totals, m3.
  float volume_runoff = 0.0f;    // runoff volume brought in
  float volume_outlets = 0.0f;   // delivered at the downstream outlets
  float volume_overflow = 0.0f;  // lost by overflow on the roadway
  // The water the elements held at the first time, m3: a basin all it holds
  // above its table's first level (at its start level, or at the level saved
  // for a restart); a collector or a channel of a restarted run what it held
  // above its content at rest (a run from rest starts them at rest).
  double volume_held_at_start = 0.0;
  // What a storage element reports once routed: its change of storage, for
  // the continuity, and what it held at the first time.
  void stored(double change, double held_at_start) {
    ledger.stored(change);
    volume_held_at_start += held_at_start;
  }
  // The water the network holds at the end, m3: what it held at the start and
  // what came in, less what left at the outlets and by overflow, every m3 of
  // the hydrographs counted, base flows included (the continuity's own
  // figures).
  float stored_at_end() const {
    const VolumeLedger::Totals t = ledger.totals();
    return static_cast<float>(volume_held_at_start + t.inflow - t.outlets - t.losses);
  }
  // Of what the run stored, what the runoff volumes do not count: the base
  // flows a basin keeps (an RSP whose leak at its start level is below its
  // inflow's base flow), and water delivered that no runoff figure counts.
  float stored_beyond_runoff() const {
    const VolumeLedger::Totals t = ledger.totals();
    const float runoff_stored = volume_runoff - volume_outlets - volume_overflow;
    return static_cast<float>(t.inflow - t.outlets - t.losses) - runoff_stored;
  }

  // The continuity of the volumes, reckoned operation by operation.
  VolumeLedger ledger;

  // Counters of the operation index and of the result file.
  int index_count = 0;
  int result_count = 0;

  // Hydrograph registers and the library of input hydrographs (in memory).
  RegisterStore registers;
  HydrographLibrary library;
  // The element index of the binary element data.
  ElementIndex element_index;
  // Where the elements of the text element data stand in their file.
  DatIndex dat_index;
  // The last hydrograph summarised in the listing.
  SummaryMemo summary_memo;
  // The inflow and outflow of the conduit being routed, kept from one conduit
  // to the next rather than allocated and zeroed for each (every point of both
  // is written before it is read).
  std::vector<float> conduit_in;
  std::vector<float> conduit_out;
  // The operation being run, and the fields of the one before it.
  Operation operation;
  Operation previous_operation;
  // The registers whose hydrograph a SAVE delivered to an outlet, and where
  // that SAVE was read; a register written again leaves the list.
  std::map<std::int64_t, std::string> delivered_saves;
  // Where the current operation was read ("fichier net.ops, ligne     3"),
  // for the messages about it; the operations file's name. A text operation
  // also keeps the line it was read from, its text as written
  // (`operation_read`: the file, the line and the text, for its refusals).
  std::string operation_place;
  std::string operation_read;
  std::string ops_name;

  // The command file's name ("<identifier>.cmd" or "quav.ctl"), for messages.
  std::string cmd_name;
  // The binary element data's file, for messages about an element's record.
  std::string li2_name;

  // Units (0: not open).
  int cmd_unit = 0;
  int out_unit = 0;   // listing
  int dat_unit = 0;   // text element data
  int li1_unit = 0;   // element index
  int li2_unit = 0;   // element data, 812-byte records
  int sc1_unit = 0;   // section curves
  int ops_unit = 0;
  int deb_unit = 0;
  int ext_unit = 0;
  int sor_unit = 0;
  int res_unit = 0;   // result file, 64-byte records
  int idx_unit = 0;   // operation index, 64-byte records (scratch)
  int rst_unit = 0;   // restart file, 812-byte records
  int ini_unit = 0;   // saved state, 812-byte records

  // The listing.
  engines::TextWriter& listing() { return on<engines::TextWriter>(out_unit); }
};

// The whole life of a run in `folder`. Returns the process exit status: 1
// after a stop, else 0. The verdict the front end reads is in "quav.err".
int route_main(RoutingRun& run, std::string_view first_argument);

// The stages that route_main calls in turn; each lives with its own data.
void shydr(RoutingRun& run);             // input hydrographs into the library
void li1_index_load(RoutingRun& run);    // element index of the binary element data
void ops_read(RoutingRun& run);          // reads and runs the operations
void synth_results(RoutingRun& run);     // result tables

} // namespace ombreval::routing
