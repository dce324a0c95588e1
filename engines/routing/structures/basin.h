#pragma once
// Storage basins: a hydrograph routed through a basin described by its level
// table. Each step solves the basin's storage equation for the level at its
// end (in sub-steps, so that the basin holds its water exactly whatever the
// inflow; see engines/README.md), and the inflow is split into a
// downstream (leak) hydrograph and an overflow hydrograph.
// - RS: a basin in series with a constant leak discharge and a free overflow
//   over its top level;
// - RD: a basin in diversion that takes the part of the inflow above a
//   reference discharge and gives it back at a restitution discharge;
// - RSP: a basin whose leak and overflow discharges are tables of the level.
//
// Single precision with the engine's constants (4.43 for the root of 2g, 3.14
// and 6.28 for pi and 2 pi). Discharges m3/s, levels m, volumes m3; the time
// step is in minutes and every storage term converts it with the factor 60.

#include "level_table.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ombreval::engines {
class EngineRun;
} // namespace ombreval::engines

namespace ombreval::routing {

// The state a basin carries from one run to the next: level (m), downstream
// and overflow discharges (m3/s).
struct BasinState {
  float level = 0.0f;
  float qout = 0.0f;
  float qover = 0.0f;
};

struct BasinStep {
  float dt = 0.0f;        // minutes
  bool sizing = false;    // calculation option above 1: no overflow
  int save_point = 0;     // point of the time grid (from 1) whose state is held
};

enum class BasinStatus {
  ok,
  step_failed,  // a step gave a level that is not a number (no storage at the level)
  sxtoy_failed  // a law table could not be read at a level
};

struct RsResult {
  BasinStatus status = BasinStatus::ok;
  std::vector<float> qout;   // downstream (leak) hydrograph
  std::vector<float> qover;  // overflow hydrograph
  float highest = 0.0f;      // highest level reached, m
  float volume_used = 0.0f;  // maximum volume used, m3
  BasinState held;           // state at the save point (its level holds what is owed)
  bool base_warning = false; // a fresh start whose first inflow passes the leak
  // Volume held at the end less at the start, m3, from the basin's levels and
  // what the release still owes the hydrographs: the continuity check of the
  // run compares it with inflow minus outflow.
  double stored_change = 0.0;
  // The volume held at the first time, m3, above the table's first level: for
  // RS Sm times the height of its start level (Zlow from rest, the saved level
  // restarted), for RSP the table's volume at its start level (Z0 or saved).
  double held_at_start = 0.0;
};

// `elem_rs` routing. `restart`, when given, is the saved state to start from;
// otherwise the level starts at the low level of the leak law. The table must
// pass basin_table_fault.
RsResult rs_route(const BasinTable& table, std::span<const float> qin, float qf,
                  const BasinStep& step, const std::optional<BasinState>& restart);

struct RdResult {
  BasinStatus status = BasinStatus::ok;
  std::vector<float> qout;   // downstream hydrograph, at most Qref
  std::vector<float> qrest;  // restitution hydrograph
  std::vector<float> qover;  // overflow hydrograph
  float highest = 0.0f;
  float volume_used = 0.0f;
  bool base_warning = false; // the first diverted discharge passes the restitution
  double stored_change = 0.0;  // m3, from the levels at the end and the start, and what
                               // the release still owes the hydrographs
  double held_at_start = 0.0;  // m3, Sm times the height of Zlow above the table's first level
};

// `elem_rd` routing: no restart and no saved state.
RdResult rd_route(const BasinTable& table, std::span<const float> qin, float qref, float qrest,
                  const BasinStep& step);

// The leak and overflow laws of an RSP basin: levels and discharges.
struct RspLaws {
  TableValues hf{};
  TableValues qf{};
  TableValues hd{};
  TableValues qd{};
};

// The checks of an RSP basin's laws against its table, in their order:
// hf(1) < Z(1), hd(1) < Z(1), hf(10) > Z(10), hd(10) > Z(10).
struct RspCheckFailure {
  int check = 0;          // 1 to 4, in the order above
  float law_level = 0.0f;
  float basin_level = 0.0f;
};
std::optional<RspCheckFailure> rsp_check(const BasinTable& table, const RspLaws& laws);

// The three lines that report a failed check on the console and in the log.
std::array<std::string, 3> rsp_check_lines(const RspCheckFailure& failure);

using RspResult = RsResult;

// `rsp` routing, three passes per step. Without `restart` the level starts at
// z0. Interpolation goes through the engine layer's nterpn.
RspResult rsp_route(engines::EngineRun& run, const BasinTable& table, const RspLaws& laws,
                    float z0, std::span<const float> qin, const BasinStep& step,
                    const std::optional<BasinState>& restart);

} // namespace ombreval::routing
