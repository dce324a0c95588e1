#pragma once
// The seam between the runoff engine's driver and its rain and runoff
// computation. The driver opens the files and calls these two routines in
// this order, in both modes:
//
//   read_rain(run, rain_unit)   the rain file is open for reading on
//                               `rain_unit`; the driver releases the unit
//                               afterwards. Fills run.rain_store.
//   runoff_driver(run)          the hyetographs, balance and runoff hydrograph
//                               files are open (run.hye_unit, run.bv_unit,
//                               run.hys_unit, created or replaced); so are the
//                               element data (run.li2_unit) and, when asked
//                               for, the restart (run.rst_unit) and saved-state
//                               (run.ini_unit) files.
//
// Both read the run settings, run.elements and run.nodes as the network
// reader left them, and end a run only through run.stop_on_error().
//
// The routines come from the library target `runoff_parts`. When the build
// defines no such target, a placeholder that does nothing stands in for them
// (runoff_parts_placeholder.cpp), so the driver runs its whole chain of files.

#include "runoff_run.h"

namespace ombreval::runoff {

void read_rain(RunoffRun& run, int rain_unit);
void runoff_driver(RunoffRun& run);

} // namespace ombreval::runoff
