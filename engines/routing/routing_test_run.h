#pragma once
// Test support: a routing run set up in a test folder, as route_main leaves it
// before the operations start, so that one stage can run on its own. The
// console is silent; a fatal stop throws engines::FatalStop.

#include "routing_run.h"

#include "fixed_field.h"
#include "test_folder.h"

#include <string>

namespace ombreval::routing::testing_support {

class TestRun {
public:
  // A run of `npt` points of `dt` minutes from `tini`, option 1 and mode 1,
  // with its listing, operation index, result file, result tables and saved
  // hydrographs open.
  explicit TestRun(const engines::testing_support::TestFolder& dir, int npt = 13,
                   float dt = 5.0f, float tini = 0.0f)
      : run(dir.path(), engines::Console(nullptr, nullptr)) {
    run.run_files_open();
    run.identifier = engines::pad_record("IDT", RoutingRun::id_width);
    run.description = engines::pad_record("IDT", RoutingRun::description_width);
    run.mode = 1;
    run.option_c = 1;
    run.npt = npt;
    run.dt = dt;
    run.tini = tini;
    run.tfin = tini + static_cast<float>(npt - 1) * dt;
    for (int i = 0; i < npt; ++i) run.time_grid.push_back(tini + static_cast<float>(i) * dt);
    run.out_unit = run.open_text_write("IDT.out");
    run.deb_unit = run.open_text_write("IDT.deb");
    run.ext_unit = run.open_text_write("IDT.ext");
    run.sor_unit = run.open_text_write("IDT.sor");
    run.res_unit = run.open_direct("IDT.res", 64, engines::DirectFile::Mode::replace);
    run.idx_unit = run.open_scratch(64);
  }
  ~TestRun() { run.close_all_units(); }
  TestRun(const TestRun&) = delete;
  TestRun& operator=(const TestRun&) = delete;

  // Closes every file, so that the folder holds what the run wrote.
  void close() { run.close_all_units(); }

  RoutingRun run;
};

} // namespace ombreval::routing::testing_support
