// quav: the routing engine. It works in its current folder and leaves its
// verdict in "quav.err".

#include "routing_run.h"

#include "engine_files.h"

#include <cstddef>
#include <filesystem>

int main(int argc, char** argv) {
  // The heap of a network of a few thousand elements.
  ombreval::engines::take_heap_ahead(std::size_t{4} << 20);
  ombreval::engines::ignore_file_size_signal();
  return ombreval::engines::engine_main(ombreval::engines::EngineProfile::routing, [&] {
    ombreval::routing::RoutingRun run(std::filesystem::current_path());
    return ombreval::routing::route_main(run, argc > 1 ? argv[1] : "");
  });
}
