// Pictures of the rain library windows filled from a network drawing, for looking at them under
// Xvfb:
//   xvfb-run build/bin/rain_screenshot examples/gauge-event/Tilleuls.mtf /tmp/shots
// One PNG per window: the rain list, the Montana sets, the design-storm lists, the Caquot editor
// with its set and with the list of sets shown, the event list, the height grid of the first
// event with one gauge out of service, and the radar events (one event added to the drawing).
#include "canvas/drawing_file.h"
#include "network/CoordinateTransform.h"
#include "platform/ui/QtUserInterface.h"
#include "rain/RainWindows.h"
#include "Shoot.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace rain_screenshot {

using namespace ombreval;
using screenshots::Shoot;

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: rain_screenshot <drawing.mtf> <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(folder);
  ui::QtUserInterface port(nullptr);
  core::ProgramContext ctx(port);
  ctx.workingFolder = folder;
  canvas::Canvas canvas;
  canvas::ReadDrawingFile(canvas, argv[1], canvas::LoadMode::Replace);
  {
    canvas::Transaction edit(canvas, "radar");
    const canvas::Handle h = canvas.AddPicture({0, 0, 10, 10});
    canvas.SetCurrentObject(h);
    canvas.SetHidden(true);
    for (const auto& [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"iGroup", "-1"}, {"iName", "108"}, {"Id", "RAD_0607"},
             {"UsId", "Orage du 7 juin (radar)"}, {"Design", "Orage du 7 juin (radar)"},
             {"iMode", "0"}, {"CrbFile", "/data/radar/Tilleuls_mailles.Crb"},
             {"PrfFile", "/data/radar/Orage0607.Prf"}})
      canvas.SetTag(k, v);
    edit.Commit();
  }
  {
    // The action radius window over the sample's circle, its drawing georeferenced.
    network::CalageFromPts(ctx.calibration, {{{1000, 2700}, {2000, 2700}, {1000, 1700}}},
                           {{{0, 0}, {10000, 0}, {0, 10000}}});
    const auto circles = canvas.FindAllByTag("iName", "17");
    if (!circles.empty()) {
      canvas.SetCurrentObject(circles.front());
      rain::ActionRadiusDialog dialog(ctx, canvas);
      Shoot(dialog, folder + "/action_radius.png");
    }
  }
  {
    rain::RainListDialog dialog(ctx, canvas);
    Shoot(dialog, folder + "/rain_list.png");
  }
  {
    rain::MontanaDialog dialog(ctx, canvas);
    Shoot(dialog, folder + "/montana.png");
  }
  for (const int kind : {104, 105, 106, 107}) {
    rain::StormListDialog dialog(ctx, canvas, *rain::FindStormListKind(kind));
    Shoot(dialog, folder + QStringLiteral("/storms_%1.png").arg(kind));
  }
  {
    const auto caq = canvas.FindAllByTag("iName", "104");
    ctx.currentElement = caq.empty() ? 0 : caq.front();
    canvas.SetCurrentObject(ctx.currentElement);
    ctx.handOver.id = QString::fromStdString(canvas.Tag("Id"));
    rain::CaquotDialog dialog(ctx, canvas);
    Shoot(dialog, folder + "/caquot.png");
    emit dialog.MontanaView().buttonClicked(6, 1);
    Shoot(dialog, folder + "/caquot_picker.png");
  }
  {
    rain::GaugeEventsDialog dialog(ctx, canvas, {});
    Shoot(dialog, folder + "/events.png");
    const auto ev = canvas.FindAllByTag("iName", "103");
    ctx.currentElement = ev.empty() ? 0 : ev.front();
    canvas.SetCurrentObject(ctx.currentElement);
    ctx.handOver.id = QString::fromStdString(canvas.Tag("Id"));
    ctx.handOver.path = folder + "/heights.tmp";
    QFile::remove(ctx.handOver.path);
    rain::HeightGridDialog heights(ctx, canvas, {});
    heights.Form().Grid().SetText(3, 1, QStringLiteral("0"));  // the second gauge out of service
    heights.Form().StateChanged();
    Shoot(heights, folder + "/heights.png");
  }
  {
    rain::RadarDialog dialog(ctx, canvas);
    Shoot(dialog, folder + "/radar.png");
  }
  return 0;
}

}  // namespace rain_screenshot
