// Pictures of the design-storm editors filled from a network drawing, for looking at them under
// Xvfb:
//   xvfb-run build/bin/storm_editor_screenshot examples/gauge-event/Tilleuls.mtf /tmp/shots
// One PNG each: the simple triangle (a storm on the drawing's first Montana set) with its Montana
// row and with the list of sets shown, the double triangle of the drawing (or a new one) with
// both rows and with the list, the I(t) editor on a one-hour hyetograph and its drawing window.
#include "canvas/drawing_file.h"
#include "curves/trevanil/TrevanilWindow.h"
#include "platform/ui/QtUserInterface.h"
#include "rain/StormEditorWindows.h"
#include "Shoot.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace storm_editor_screenshot {

using namespace ombreval;
using screenshots::Shoot;

namespace {

using Tags = std::initializer_list<std::pair<const char*, const char*>>;

// The first record of the kind, or a new one with these tags; handed over as the list would.
void HandOver(core::ProgramContext& ctx, canvas::Canvas& canvas, const char* kind, Tags tags) {
  const auto found = canvas.FindAllByTag("iName", kind);
  canvas::Handle h = found.empty() ? 0 : found.front();
  if (h == 0) {
    canvas::Transaction edit(canvas, "storm");
    h = canvas.AddPicture({0, 0, 10, 10});
    canvas.SetCurrentObject(h);
    canvas.SetHidden(true);
    for (const auto& [k, v] : tags) canvas.SetTag(k, v);
    edit.Commit();
  }
  ctx.currentElement = h;
  canvas.SetCurrentObject(h);
  ctx.handOver.id = QString::fromStdString(canvas.Tag("Id"));
}

}  // namespace

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: storm_editor_screenshot <drawing.mtf> <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(folder);
  ui::QtUserInterface port(nullptr);
  core::ProgramContext ctx(port);
  ctx.workingFolder = folder;
  canvas::Canvas canvas;
  canvas::ReadDrawingFile(canvas, argv[1], canvas::LoadMode::Replace);

  HandOver(ctx, canvas, "105",
           {{"Id", "T10_ST"}, {"UsId", "Pluie décennale simple triangle"}, {"iName", "105"},
            {"iGroup", "-1"}, {"Duree", "120"}, {"Timax", "45"}, {"IdMonta", "Mont1"},
            {"Design", "Les Tilleuls, 6 mn à 1 h"}, {"Pret", "10"}, {"Ca", "5.9"},
            {"Cb", "-0.59"}});
  {
    rain::TriangleStormDialog dialog(ctx, canvas, 105);
    Shoot(dialog, folder + "/storm_simple.png");
    emit dialog.MontanaView(1).buttonClicked(6, 1);
    Shoot(dialog, folder + "/storm_simple_picker.png");
  }
  HandOver(ctx, canvas, "106",
           {{"Id", "T10_DT"}, {"iName", "106"}, {"iGroup", "-1"}, {"DureeTot", "240"},
            {"DureeInt", "30"}, {"Timax", "60"}});
  {
    rain::TriangleStormDialog dialog(ctx, canvas, 106);
    Shoot(dialog, folder + "/storm_double.png");
    emit dialog.MontanaView(2).buttonClicked(6, 1);
    Shoot(dialog, folder + "/storm_double_picker.png");
  }
  HandOver(ctx, canvas, "107",
           {{"Id", "PIT_1"}, {"iName", "107"}, {"iGroup", "-1"}, {"NbPt", "7"}, {"X1", "0"},
            {"Y1", "0"}, {"X2", "10"}, {"Y2", "12"}, {"X3", "20"}, {"Y3", "45"}, {"X4", "25"},
            {"Y4", "90"}, {"X5", "30"}, {"Y5", "40"}, {"X6", "45"}, {"Y6", "10"}, {"X7", "60"},
            {"Y7", "0"}});
  {
    rain::PitDialog dialog(ctx, canvas, {});
    Shoot(dialog, folder + "/storm_it.png");
    if (dialog.Form().Visu()) {
      curves::Trevanil32 window(ctx, &dialog);
      window.resize(900, 650);
      Shoot(window, folder + "/storm_it_drawing.png");
    }
  }
  return 0;
}

}  // namespace storm_editor_screenshot
