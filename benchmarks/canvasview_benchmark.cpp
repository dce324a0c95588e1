// Speed of a full repaint of a 20,000-element network by the canvas painter: the whole network in
// view (every object painted), the same with every element selected (Ctrl+A: each one marked),
// and a view zoomed on a tenth of its width (only what is visible).
// Run by hand: canvasview_benchmark [elements] [repeats] [folder]
// With a folder, the image of each case's last repaint is saved there as a PNG file, to compare
// the pixels of two builds.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "canvas/large_blocks.h"
#include "canvasview/CanvasFixture.h"
#include "canvasview/CanvasPainter.h"

using namespace ombreval;

namespace {

// The processor time of this thread, which a machine busy with other work does not inflate.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  ombreval::canvas::KeepFreedMemory();  // as the program does
  QGuiApplication app(argc, argv);
  const int elements = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 10;
  const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
  int cases = 0;
  canvas::Canvas model;
  canvasview::fixture::BuildLarge(model, elements);
  const canvas::Rect area = model.Page().area;
  std::printf("objects: %zu\n", model.ObjectCount());

  QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  canvasview::CanvasPainter painter;
  auto run = [&](const char* what, const canvasview::RectF& shown) {
    const canvasview::PaintFrame frame =
        canvasview::FrameFitting(shown, QRectF(0, 0, image.width(), image.height()), 0);
    std::size_t painted = 0;
    {
      // The first paint decodes the symbols and fills the pixmap cache.
      const auto first = std::chrono::steady_clock::now();
      QPainter p(&image);
      painted = painter.Paint(p, model, frame, {});
      std::printf("%-32s first paint %8.2f ms\n", what,
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                            first).count());
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    for (int i = 0; i < repeats; ++i) {
      QPainter p(&image);
      painter.Paint(p, model, frame, {});
    }
    const double cpu = (ThreadCpuMs() - cpuStart) / repeats;
    const double ms = std::chrono::duration<double, std::milli>(
                          std::chrono::steady_clock::now() - start).count() / repeats;
    std::printf("%-32s %7zu objects painted  %8.2f ms per repaint (%.2f ms of processor)\n",
                what, painted, ms, cpu);
    if (!folder.isEmpty()) image.save(folder + QStringLiteral("/repaint_%1.png").arg(++cases));
  };
  run("whole network in view", {static_cast<double>(area.left), static_cast<double>(area.top),
                                static_cast<double>(area.right),
                                static_cast<double>(area.bottom)});
  model.SelectAll();
  run("every element selected", {static_cast<double>(area.left), static_cast<double>(area.top),
                                 static_cast<double>(area.right),
                                 static_cast<double>(area.bottom)});
  model.SelectNone();
  // Every symbol with a picture object of its own (same bytes), as symbols read one by one from
  // their files may be: decoded once per content all the same.
  for (const auto& [handle, object] : model.Objects()) {
    if (object.IsConnector()) continue;
    model.SetCurrentObject(handle);
    model.SetPicture(canvasview::fixture::SvgPicture(canvasview::fixture::kNodeSvg));
  }
  painter.ClearCache();
  run("own picture per symbol", {static_cast<double>(area.left), static_cast<double>(area.top),
                                 static_cast<double>(area.right),
                                 static_cast<double>(area.bottom)});
  const double w = (area.right - area.left) / 10.0;
  run("zoomed on a tenth of the width", {area.left + 4 * w, area.top + 4 * w, area.left + 5 * w,
                                         area.top + 5 * w});
  return 0;
}
