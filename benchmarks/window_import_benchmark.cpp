// Times the imports of import_benchmark through the main window: the window shown, the importers
// called with its own user interface, so that its progress gauge and its events (the repaints of
// the network as it grows) count as in the program; then a repaint of the whole imported network
// zoomed to the window, and the coherence checks run on it from their menu items. Run by hand:
//   window_import_benchmark [node count]
#include "mainwindow/NetworkDocument.h"
#include "mainwindow/frmMain.h"
#include "import_benchmark_run.h"

#include "canvas/large_blocks.h"
#include "view/CanvasViewProcedures.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace ombreval;

int main(int argc, char** argv) {
  canvas::KeepFreedMemory();  // as the program does
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
  QTemporaryDir dir;
  const QString folder = dir.path();
  const QString ini = folder + QStringLiteral("/ombreval.ini");
  QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini);
  QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  QDir(folder).mkdir(QStringLiteral("Symboles"));
  mainwindow::frmMain window;
  if (!window.Load(folder, QStringLiteral("ombreval"), {})) return 2;
  window.resize(1200, 800);
  window.show();
  QApplication::processEvents();
  core::ProgramContext& ctx = window.Context();
  ctx.symbolsFolder = QStringLiteral(OMBREVAL_SYMBOLS_DIR);
  const tools::ImportRun run = tools::RunImports(ctx, window.Document().Canvas(), folder, count);
  run.Print("window: ");
  // The imported network as the menu leaves it, zoomed to the window, repainted whole.
  view::ZoomAll(ctx, window.Document().View());
  QApplication::processEvents();
  std::vector<double> repaints;
  for (int i = 0; i < 9; ++i) {
    QElapsedTimer timer;
    timer.start();
    window.Canvas().viewport()->repaint();
    repaints.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(repaints.begin(), repaints.end());
  std::printf("window: the whole network repainted in %.1f ms (median of 9, %.1f to %.1f)\n",
              repaints[4], repaints.front(), repaints.back());
  // The coherence checks from their menu items, as the user runs them on the imported network
  // (which they take for a network opened from its file), each element found selected and
  // listed in the tag window.
  ctx.networkFile = folder + QStringLiteral("/Reseau.mtf");
  window.Document().pMnuManager();
  // All the lines kept: a full list would ask whether to print it, a box nobody answers here.
  window.UserInterface().messageWindow(ui::MessageWindowKind::Tag).SetLineCap(1 << 30);
  const std::pair<const char*, const char*> checks[] = {
      {"mnuExploit_Coherence_D0", "forbidden values"},
      {"mnuExploit_Coherence_Doublon", "duplicates"},
      {"mnuExploit_Coherence_orphelin", "orphans"}};
  for (const auto& [item, name] : checks) {
    QAction* action = window.MenuAction(item);
    window.Document().Canvas().SelectNone();
    QElapsedTimer timer;
    timer.start();
    if (action != nullptr && action->isEnabled()) {
      action->trigger();
    } else {
      window.Document().Dispatch(item);  // an item the menu hides: its command
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("window: coherence check, %s: %.1f ms (%lld lines)\n", name, ms,
                static_cast<long long>(
                    window.UserInterface().messageWindow(ui::MessageWindowKind::Tag).Lines().size()));
  }
  return run.Whole(count) ? 0 : 1;
}
