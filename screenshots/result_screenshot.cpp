// Pictures of the result windows for looking at them under Xvfb (by hand, not CTest):
//   result_screenshot map <drawing> <work folder> <scenario> <network> <mode> <collector> <png>
//       [<menu item>]   (a display item such as mnuAff_ZoomTout triggered before the picture)
//   result_screenshot maptext <drawing> <work folder> <scenario> <network> <mode> <x,y> <png>
//     (two legend texts typed at the canvas pixel x,y with the text tool, then grouped)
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

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace result_screenshot {

using namespace ombreval;

namespace {

void Settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

void Send(QWidget* target, QEvent::Type type, QPoint at) {
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// The legend-text item, a click where the text goes, the text typed and Return.
void TypeLegend(curves::frmMapCapacite& map, QWidget* canvas, QPoint at, const QString& text) {
  map.Action(QStringLiteral("mnuOpt_PlaceTxt"))->trigger();
  Send(canvas, QEvent::MouseButtonPress, at);
  Send(canvas, QEvent::MouseButtonRelease, at);
  Settle();
  QWidget* editor = canvas->findChild<QWidget*>(QStringLiteral("canvasTextEditor"));
  if (!editor) return;
  for (const QChar c : text) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(editor, &key);
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  Settle();
}

}  // namespace

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() < 3) {
    std::fprintf(stderr, "usage: see the head of result_screenshot.cpp\n");
    return 2;
  }
  ui::QtUserInterface port;
  core::ProgramContext ctx{port};
  canvas::Canvas network;
  const QString what = a[1];
  if (what == "map" && (a.size() == 9 || a.size() == 10)) {
    canvas::ReadDrawingFile(network, a[2].toStdString(), canvas::LoadMode::Replace);
    ctx.workingFolder = a[3];
    ctx.activeScenarioId = a[4];
    ctx.networkBaseName = a[5];
    ctx.calc.mode = static_cast<std::int16_t>(a[6].toInt());
    ctx.settingsFile = QApplication::applicationDirPath() + "/../bin/ombreval.ini";
    ctx.view.drawExtentX = 20000;
    ctx.view.drawExtentY = 15000;
    curves::frmMapCapacite map(ctx, network);
    map.show();
    Settle();
    if (a.size() == 10) {
      QAction* item = map.Action(a[9]);
      if (!item) return 2;
      item->trigger();
      Settle();
    }
    // The pointer brought over the collector's middle, as the user does: the tip box shows
    // where the window puts it, beside the pointer.
    const auto found = map.MDraw1().FindAllByTag("Id", a[7].toStdString());
    auto* canvas = map.findChild<canvasview::CanvasWidget*>(QStringLiteral("MDraw1"));
    const canvas::CanvasObject* collector = found.empty() ? nullptr : map.MDraw1().Find(found[0]);
    if (canvas && collector) {
      const canvas::Rect& r = collector->bounds;
      const canvasview::PointF px = canvas->View().DrawingToPixel(
          {(static_cast<double>(r.left) + r.right) / 2.0, (static_cast<double>(r.top) + r.bottom) / 2.0});
      const QPoint at(static_cast<int>(px.x), static_cast<int>(px.y));
      QWidget* viewport = canvas->viewport();
      QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(viewport->mapToGlobal(at)),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &move);
    }
    Settle();
    return map.grab().save(a[8]) ? 0 : 1;
  }
  if (what == "maptext" && a.size() == 9) {
    canvas::ReadDrawingFile(network, a[2].toStdString(), canvas::LoadMode::Replace);
    ctx.workingFolder = a[3];
    ctx.activeScenarioId = a[4];
    ctx.networkBaseName = a[5];
    ctx.calc.mode = static_cast<std::int16_t>(a[6].toInt());
    ctx.settingsFile = QApplication::applicationDirPath() + "/../bin/ombreval.ini";
    ctx.view.drawExtentX = 20000;
    ctx.view.drawExtentY = 15000;
    curves::frmMapCapacite map(ctx, network);
    map.show();
    Settle();
    auto* canvas = map.findChild<canvasview::CanvasWidget*>(QStringLiteral("MDraw1"))->viewport();
    const QStringList xy = a[7].split(',');
    const QPoint at(xy.value(0).toInt(), xy.value(1).toInt());
    canvas::Canvas& m = map.MDraw1();
    const std::size_t before = m.ObjectCount();
    TypeLegend(map, canvas, at, QStringLiteral("Bassin versant des Tilleuls"));
    TypeLegend(map, canvas, at + QPoint(0, 22), QStringLiteral("Pluie décennale (T = 10 ans)"));
    // The two texts typed, selected and grouped.
    m.SelectNone();
    std::size_t n = 0;
    for (const auto& [handle, object] : m.Objects()) {
      if (n++ < before) continue;
      m.SetCurrentObject(handle);
      m.SetSelected(true);
    }
    std::printf("%zu texts typed, %zu selected\n", m.ObjectCount() - before, m.SelectedCount());
    std::fflush(stdout);
    map.Action(QStringLiteral("mnuOpt_Group"))->trigger();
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
    view::ZoomAll(ctx, view->View());
    list.Spread1_Click(1, a[3].toInt());
    Settle();
    const bool saved = window.grab().save(a[4]);
    layout->removeWidget(&list);
    list.setParent(nullptr);
    return saved ? 0 : 1;
  }
  if (what == "profile" && a.size() == 5) {
    canvas::ReadDrawingFile(network, a[2].toStdString(), canvas::LoadMode::Replace);
    ctx.workingFolder = a[3];
    ctx.handOver.pageTitle = "Profil en long";
    if (!curves::WriteProfile(ctx, network, {a[4]})) return 1;
    // The profile is written in the program's own work folder, which goes with the program: its
    // two files are copied into the work folder given.
    const QString own = QFileInfo(ctx.handOver.path).absolutePath();
    for (const char* name : {"Prof.Crb", "Prof.Mst"}) {
      const QString copy = a[3] + QLatin1Char('/') + QLatin1String(name);
      QFile::remove(copy);
      if (!QFile::copy(own + QLatin1Char('/') + QLatin1String(name), copy)) return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "usage: see the head of result_screenshot.cpp\n");
  return 2;
}

}  // namespace result_screenshot
