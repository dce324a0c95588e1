// The screenshot programs, one program under each of their names: build/bin holds a link of
// each name to it, and a name is run as the program of that name (`mainwindow_screenshot --run
// ...`); `screenshots <name> ...` runs the same. One program rather than nineteen: their files
// compile together, reading the Qt and front-end headers once rather than once each.
#include <cstdio>
#include <cstring>
#include <string_view>

namespace all_elements_screenshot { int Run(int argc, char** argv); }
namespace canvasview_screenshot { int Run(int argc, char** argv); }
namespace curves_screenshot { int Run(int argc, char** argv); }
namespace drawing_screenshot { int Run(int argc, char** argv); }
namespace drawing_tools_screenshot { int Run(int argc, char** argv); }
namespace elements_screenshot { int Run(int argc, char** argv); }
namespace firstnetwork_screenshot { int Run(int argc, char** argv); }
namespace import_screenshot { int Run(int argc, char** argv); }
namespace mainwindow_screenshot { int Run(int argc, char** argv); }
namespace plan_screenshot { int Run(int argc, char** argv); }
namespace platform_screenshots { int Run(int argc, char** argv); }
namespace rain_import_screenshot { int Run(int argc, char** argv); }
namespace rain_screenshot { int Run(int argc, char** argv); }
namespace result_screenshot { int Run(int argc, char** argv); }
namespace scenario_screenshot { int Run(int argc, char** argv); }
namespace storm_editor_screenshot { int Run(int argc, char** argv); }
namespace tagedit_screenshot { int Run(int argc, char** argv); }
namespace tags_screenshot { int Run(int argc, char** argv); }
namespace trevanil_screenshot { int Run(int argc, char** argv); }

namespace {

struct Program {
  const char* name;
  int (*run)(int argc, char** argv);
};

constexpr Program kPrograms[] = {
    {"all_elements_screenshot", all_elements_screenshot::Run},
    {"canvasview_screenshot", canvasview_screenshot::Run},
    {"curves_screenshot", curves_screenshot::Run},
    {"drawing_screenshot", drawing_screenshot::Run},
    {"drawing_tools_screenshot", drawing_tools_screenshot::Run},
    {"elements_screenshot", elements_screenshot::Run},
    {"firstnetwork_screenshot", firstnetwork_screenshot::Run},
    {"import_screenshot", import_screenshot::Run},
    {"mainwindow_screenshot", mainwindow_screenshot::Run},
    {"plan_screenshot", plan_screenshot::Run},
    {"platform_screenshots", platform_screenshots::Run},
    {"rain_import_screenshot", rain_import_screenshot::Run},
    {"rain_screenshot", rain_screenshot::Run},
    {"result_screenshot", result_screenshot::Run},
    {"scenario_screenshot", scenario_screenshot::Run},
    {"storm_editor_screenshot", storm_editor_screenshot::Run},
    {"tagedit_screenshot", tagedit_screenshot::Run},
    {"tags_screenshot", tags_screenshot::Run},
    {"trevanil_screenshot", trevanil_screenshot::Run},
};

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
