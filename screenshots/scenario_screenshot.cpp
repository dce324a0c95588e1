// Pictures of the scenario windows filled from a network drawing, for looking at them under Xvfb:
//   xvfb-run build/bin/scenario_screenshot examples/montana-storm/Tilleuls.mtf /tmp/shots
// One PNG per window: the scenario list, the parameters of its first scenario, the choice of the
// active scenario and the copy of data records into another network file.
#include "canvas/drawing_file.h"
#include "platform/ui/QtUserInterface.h"
#include "rain/ScenarioWindows.h"
#include "Shoot.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace scenario_screenshot {

using namespace ombreval;
using screenshots::Shoot;

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: scenario_screenshot <drawing.mtf> <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(folder);
  ui::QtUserInterface port(nullptr);
  core::ProgramContext ctx(port);
  ctx.networkFile = QString::fromLocal8Bit(argv[1]);
  canvas::Canvas canvas;
  canvas::Canvas scratch;
  canvas::ReadDrawingFile(canvas, argv[1], canvas::LoadMode::Replace);
  const auto scenarios = canvas.FindAllByTag("iName", "111");
  if (!scenarios.empty()) {
    canvas.SetCurrentObject(scenarios.front());
    ctx.activeScenarioId = QString::fromStdString(canvas.Tag("Id"));
  }
  {
    rain::ScenarioListDialog dialog(ctx, canvas);
    Shoot(dialog, folder + "/scenario_list.png");
  }
  if (!scenarios.empty()) {
    ctx.handOver.scenarioHandle = scenarios.front();
    ctx.handOver.id = ctx.activeScenarioId;
    rain::ScenarioParameterDialog dialog(ctx, canvas);
    Shoot(dialog, folder + "/scenario_parameters.png");
  }
  {
    rain::ScenarioChoiceDialog dialog(ctx, canvas, {}, {});
    Shoot(dialog, folder + "/scenario_choice.png");
  }
  {
    rain::ExportObjAlphaDialog dialog(ctx, canvas, scratch);
    Shoot(dialog, folder + "/export_alpha.png");
  }
  return 0;
}

}  // namespace scenario_screenshot
