// Shows the canvas widget on the fixture network and saves its picture, for looking at the
// widget as a user sees it, under a real or virtual X display:
//   canvasview_screenshot [picture.png]              the fixture network (default canvasview.png)
//   canvasview_screenshot drawing.mtf picture.png    a drawing file, read and never written
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "canvas/drawing_file.h"
#include "canvasview/CanvasFixture.h"
#include "canvasview/CanvasWidget.h"

namespace canvasview_screenshot {

using namespace ombreval;

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool drawing = argc > 2;
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[drawing ? 2 : 1])
                               : QStringLiteral("canvasview.png");
  canvas::Canvas model;
  if (drawing) {
    try {
      canvas::ReadDrawingFile(model, argv[1], canvas::LoadMode::Replace);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  } else {
    const auto network = canvasview::fixture::Build(model);
    model.SetCurrentObject(network.n2);
    model.SetSelected(true);
  }
  canvasview::CanvasWidget widget(model);
  widget.resize(900, 650);
  widget.show();
  const canvas::Rect area = model.Page().area;
  widget.View().Update([&](canvasview::ViewSettings& s) {
    if (drawing) {
      // The whole page across the window's width.
      const double width = std::max(1, area.right - area.left);
      const double height = std::max(1, area.bottom - area.top);
      s.clientSize = {width, height};
      s.viewSize = {13500.0, 13500.0 * height / width};
    } else {
      s.clientSize = {10000, 7500};
      s.viewSize = {13500, 10125};
    }
    s.scrollBars = 2;
  });
  QTimer::singleShot(300, [&] {
    const bool saved = widget.grab().save(out);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(out));
    app.quit();
  });
  return app.exec();
}

}  // namespace canvasview_screenshot
