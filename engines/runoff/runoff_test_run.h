#pragma once
// A runoff run in a fresh test folder, its console captured, its run files
// open: what the rain reader and the runoff driver get from the engine; and the
// bytes of a file of the runoff engine's test data.

#include "engine_files.h"
#include "engine_run.h"
#include "runoff_run.h"
#include "test_folder.h"

#include <cstdio>
#include <memory>
#include <string>

namespace ombreval::runoff::testing_support {

class TestRun {
public:
  TestRun() : in_(std::tmpfile()), out_(std::tmpfile()) {
    run_ = std::make_unique<RunoffRun>(dir_.path(), engines::Console(in_, out_));
    run_->run_files_open();
  }
  ~TestRun() {
    run_.reset();
    std::fclose(in_);
    std::fclose(out_);
  }
  TestRun(const TestRun&) = delete;
  TestRun& operator=(const TestRun&) = delete;

  RunoffRun& run() { return *run_; }
  const engines::testing_support::TestFolder& dir() const { return dir_; }

  // Runs `step`; false when it ended the run through the fatal stop.
  template <class F> bool completes(F&& step) {
    try {
      step();
    } catch (const engines::FatalStop&) {
      return false;
    }
    return true;
  }
  // Closes every unit, then gives the message log.
  std::string log() {
    run_->close_all_units();
    return dir_.read("ruxenta.log");
  }
  std::string console() {
    std::fflush(out_);
    std::rewind(out_);
    std::string s;
    for (int c = std::fgetc(out_); c != EOF; c = std::fgetc(out_)) s += static_cast<char>(c);
    return s;
  }

private:
  engines::testing_support::TestFolder dir_;
  std::FILE* in_;
  std::FILE* out_;
  std::unique_ptr<RunoffRun> run_;
};

#ifdef RUNOFF_TESTDATA
// The bytes of engines/runoff/testdata/<name> (empty when it cannot be read).
inline std::string testdata(const std::string& name) {
  return engines::testing_support::file_bytes(std::string(RUNOFF_TESTDATA) + "/" + name);
}
#endif

} // namespace ombreval::runoff::testing_support
