// Shows the canvas widget on the fixture network, or on a drawing file given as argument, and
// saves its picture to the second argument (default canvasview.png). For looking at the widget as
// a user sees it, under a real or virtual X display.
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

#include "canvasview/CanvasFixture.h"
#include "canvasview/CanvasWidget.h"

using namespace ombreval;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("canvasview.png");
  canvas::Canvas model;
  const auto network = canvasview::fixture::Build(model);
  model.SetCurrentObject(network.n2);
  model.SetSelected(true);
  canvasview::CanvasWidget widget(model);
  widget.resize(900, 650);
  widget.show();
  widget.View().Update([](canvasview::ViewSettings& s) {
    s.clientSize = {10000, 7500};
    s.viewSize = {13500, 10125};
    s.scrollBars = 2;
  });
  QTimer::singleShot(300, [&] {
    const bool saved = widget.grab().save(out);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(out));
    app.quit();
  });
  return app.exec();
}
