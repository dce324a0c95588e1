// ruxenta: the runoff engine. It works in its current folder and leaves its
// verdict in "ruxenta.err".

#include "runoff_main.h"

#include <filesystem>

int main(int argc, char** argv) {
  ombreval::engines::ignore_file_size_signal();
  return ombreval::engines::engine_main(ombreval::engines::EngineProfile::runoff, [&] {
    ombreval::runoff::RunoffRun run(std::filesystem::current_path());
    return ombreval::runoff::runoff_main(run, argc > 1 ? argv[1] : "");
  });
}
