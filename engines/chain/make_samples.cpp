// Writes the sample scenario folders: chain_make_samples <examples folder>.
// The folders are kept in the repository; run this after changing samples.cpp.

#include "samples.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: chain_make_samples <examples folder>\n");
    return 2;
  }
  try {
    for (const auto& s : ombreval::chain::samples()) {
      const auto folder = std::filesystem::path(argv[1]) / s.folder;
      std::filesystem::remove_all(folder);
      ombreval::chain::write_scenario(folder, s.scenario);
      std::printf("%s: %s\n", s.folder.c_str(), s.shows.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
