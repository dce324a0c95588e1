// The screenshot programs, one program under each of their names: build/bin holds a link of
// each name to it, and a name is run as the program of that name (`mainwindow_screenshot --run
// ...`); `screenshots <name> ...` runs the same. One program rather than nineteen: their files
// compile together, reading the Qt and front-end headers once rather than once each. The table of
// the programs is made from CMakeLists.txt's list (ScreenshotPrograms.h).
#include <cstdio>
#include <cstring>
#include <string_view>

#include "ScreenshotPrograms.h"

namespace {

struct Program {
  const char* name;
  int (*run)(int argc, char** argv);
};

constexpr Program kPrograms[] = {OMBREVAL_SCREENSHOT_PROGRAMS};

std::string_view BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view name = BaseName(argv[0]);
  if (name == "screenshots" && argc > 1) {
    // The program's name first, then its own arguments, as when run under that name.
    ++argv;
    --argc;
    name = BaseName(argv[0]);
  }
  for (const Program& p : kPrograms) {
    if (name == p.name) return p.run(argc, argv);
  }
  std::fprintf(stderr, "screenshots <program> [arguments]: the programs are\n");
  for (const Program& p : kPrograms) std::fprintf(stderr, "  %s\n", p.name);
  return 2;
}
