#pragma once
// The state of one catchment kept between runs: 200 reals, the first 800 bytes
// of an 812-byte record of the restart file or of the saved-state file.
//   slot 1          production store level, m (and slot 2 the first SCS store),
//                   as the save step finds it, before that step's rain
//   slots 3, 4      duration (min) and depth (mm) of the storm's intense part,
//                   from which the Desbordes lag is reckoned
//   slots 5, 6      gross and net rain depths before the save step, m
//   slot 7          the step of the saving run, min (0: saved by an earlier
//                   build, its step not known)
//   slot 8          how many sub-reaches the saving run's step cut the flow
//                   path into, whose outflows slots 101.. hold (0: not known)
//   slot 11         reservoir outflow, m3/s (what its store gives, K q the
//                   water it holds, where the floor holds it back)
//   slots 11..10+n  net rain of the n steps before the save step (unit hydrograph)
//   slots 101..100+r outflow of each of the r sub-reaches of the flow path, m3/s
//                   (what its store gives where the floor holds it back)

#include <array>
#include <cstddef>

namespace ombreval::runoff::hydrology {

struct StateRecord {
  static constexpr int slot_count = 200;
  std::array<float, slot_count> values{};

  static constexpr int saved_step_slot = 7;
  static constexpr int saved_sub_reaches_slot = 8;

  // Slots are numbered from 1, as in the record.
  float& slot(int k) { return values[static_cast<std::size_t>(k - 1)]; }
  float slot(int k) const { return values[static_cast<std::size_t>(k - 1)]; }
};

// What a computation reads and writes of a catchment's state.
struct StateIo {
  const StateRecord* restart = nullptr;  // set: the run starts from this state
  StateRecord* save = nullptr;           // set: the state at save_step goes here
  int save_step = 0;                     // grid point (from 1) whose values are saved

  bool saving_at(int j) const { return save != nullptr && j == save_step; }
};

} // namespace ombreval::runoff::hydrology
