// Pictures of the result windows for looking at them under Xvfb (by hand, not CTest):
//   result_screenshot map <drawing> <work folder> <scenario> <network> <mode> <collector> <png>
//   result_screenshot scale <settings file> <png>
//   result_screenshot reaches <drawing> <row> <png>
//   result_screenshot profile <drawing> <work folder> <reach>   (writes Prof.Crb, Prof.Mst)
#include "canvas/drawing_file.h"
#include "canvasview/CanvasWidget.h"
#include "core/view/CanvasViewProcedures.h"
#include "curves/ReachProfile.h"
#include "curves/windows/ResultWindows.h"
#include "network/TagQueries.h"
#include "platform/ui/QtUserInterface.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

using namespace ombreval;

namespace {

// Runs the event loop twenty times, so that windows just shown get laid out and painted before
// they are grabbed or clicked.
void Settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList a = app.arguments();
  // Exit codes: 2 for a mode or argument count that matches no use, 1 when the picture or profile
  // could not be written, 0 otherwise.
  if (a.size() < 3) {
    std::fprintf(stderr, "usage: see the head of result_screenshot.cpp\n");
    return 2;
  }
  ui::QtUserInterface port;
  core::ProgramContext ctx{port};
  canvas::Canvas network;
  const QString what = a[1];
  // Each mode needs its exact argument count, with the program name counted, so map needs nine.
  if (what == "map" && a.size() == 9) {
    canvas::ReadDrawingFile(network, a[2].toStdString(), canvas::LoadMode::Replace);
    ctx.workingFolder = a[3];
    ctx.activeScenarioId = a[4];
    ctx.networkBaseName = a[5];
    ctx.calc.mode = static_cast<std::int16_t>(a[6].toInt());
    // The settings file is looked for next to the executable's folder, in its sibling bin folder.
    ctx.settingsFile = QApplication::applicationDirPath() + "/../bin/ombreval.ini";
    ctx.view.drawExtentX = 20000;
    ctx.view.drawExtentY = 15000;
    curves::frmMapCapacite map(ctx, network);
    map.show();
    Settle();
    // The collector is found by its "Id" tag. An unknown id leaves the map without a bubble rather
    // than failing the run.
    const auto found = map.MDraw1().FindAllByTag("Id", a[7].toStdString());
    if (!found.empty()) map.pShowObjInfoBulle(found[0], 0);
    Settle();
    return map.grab().save(a[8]) ? 0 : 1;
  }
  if (what == "scale" && a.size() == 4) {
    ctx.settingsFile = a[2];
    curves::frmCoEchelle dialog(ctx);
    dialog.show();
    Settle();
    return dialog.grab().save(a[3]) ? 0 : 1;
  }
  if (what == "reaches" && a.size() == 5) {
    canvas::ReadDrawingFile(network, a[2].toStdString(), canvas::LoadMode::Replace);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* view = new canvasview::CanvasWidget(network, &window);
    view->setMinimumSize(600, 450);
    layout->addWidget(view);
    curves::frmBiefLst list(ctx, network, &window);
    list.setWindowFlags(Qt::Widget);
    layout->addWidget(&list);
    window.resize(900, 480);
    window.show();
    Settle();
    // Zooming waits until the window has settled, so the view has its final size when the zoom is
    // computed.
    view::ZoomAll(ctx, view->View());
    list.Spread1_Click(1, a[3].toInt());
    Settle();
    const bool saved = window.grab().save(a[4]);
    // The list is a stack object, unlike the view that window owns. It is taken out of the layout
    // and off window before the objects are destroyed.
    layout->removeWidget(&list);
    list.setParent(nullptr);
    return saved ? 0 : 1;
  }
  if (what == "profile" && a.size() == 5) {
    canvas::ReadDrawingFile(network, a[2].toStdString(), canvas::LoadMode::Replace);
    ctx.workingFolder = a[3];
    // WriteProfile takes the page title through the context's hand-over fields, not as an
    // argument.
    ctx.handOver.pageTitle = "Profil en long";
    return curves::WriteProfile(ctx, network, {a[4]}) ? 0 : 1;
  }
  std::fprintf(stderr, "usage: see the head of result_screenshot.cpp\n");
  return 2;
}
