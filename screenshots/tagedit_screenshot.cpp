// Pictures of the raw tag editor on elements of a network drawing, for looking at them under
// Xvfb:
//   xvfb-run build/bin/tagedit_screenshot examples/diversion-basin/Prairie.mtf /tmp/shots
// One PNG per element kind shown: the first circular collector with its diameter line being
// edited, the first storage basin, the first node.
#include "canvas/drawing_file.h"
#include "platform/ui/QtUserInterface.h"
#include "tools/TagEditWindow.h"
#include "Shoot.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>

#include <cstdio>

namespace tagedit_screenshot {

using namespace ombreval;
using screenshots::Shoot;

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: tagedit_screenshot <drawing.mtf> <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(folder);
  ui::QtUserInterface port(nullptr);
  core::ProgramContext ctx(port);
  canvas::Canvas canvas;
  canvas::ReadDrawingFile(canvas, argv[1], canvas::LoadMode::Replace);
  QWidget owner;
  const std::pair<const char*, const char*> shots[] = {
      {"5", "tagedit_collector.png"}, {"10", "tagedit_basin.png"}, {"99", "tagedit_node.png"}};
  for (const auto& [kind, file] : shots) {
    const auto found = canvas.FindAllByTag("iName", kind);
    if (found.empty()) continue;
    tools::TagEditWindow* window = tools::ShowTagEditor(ctx, canvas, found.front(), &owner);
    window->Model().Activate();
    // The collector's diameter line chosen, as the user does before typing a new value.
    for (int i = 0; i < window->List()->count(); ++i) {
      if (window->List()->item(i)->text().startsWith(QStringLiteral("Dn : ")))
        window->List()->setCurrentRow(i);
    }
    Shoot(*window, folder + QStringLiteral("/") + QString::fromLatin1(file));
  }
  return 0;
}

}  // namespace tagedit_screenshot
