// quav: the routing engine. It works in its current folder and leaves its
// verdict in "quav.err".

#include "routing_run.h"

#include "engine_files.h"

#include <filesystem>

int main(int argc, char** argv) {
  ombreval::engines::ignore_file_size_signal();
  return ombreval::engines::engine_main(ombreval::engines::EngineProfile::routing, [&] {
    ombreval::routing::RoutingRun run(std::filesystem::current_path());
    return ombreval::routing::route_main(run, argc > 1 ? argv[1] : "");
  });
}
