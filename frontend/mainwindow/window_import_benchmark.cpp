// Times the imports of import_benchmark through the main window: the window shown, the importers
// called with its own user interface, so that its progress gauge and its events (the repaints of
// the network as it grows) count as in the program. Run by hand:
//   window_import_benchmark [node count]
#include "mainwindow/NetworkDocument.h"
#include "mainwindow/frmMain.h"
#include "tools/import_benchmark_run.h"

#include "canvas/large_blocks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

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
  return run.Whole(count) ? 0 : 1;
}
