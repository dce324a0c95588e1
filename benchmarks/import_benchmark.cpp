// Times the import of a large network from text tables (see import_benchmark_run.h), headless,
// the window's events left out. Run by hand:
//   import_benchmark [node count [drawing file to write the result to]]
#include "import_benchmark_run.h"

#include "canvas/drawing_file.h"
#include "canvas/large_blocks.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

using namespace ombreval;

int main(int argc, char** argv) {
  ombreval::canvas::KeepFreedMemory();  // as the program does
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
  QTemporaryDir dir;
  ui::ScriptedUserInterface fake;
  core::ProgramContext ctx(fake);
  ctx.symbolsFolder = QStringLiteral(OMBREVAL_SYMBOLS_DIR);
  ctx.view.drawExtentX = 30000;
  ctx.view.drawExtentY = 30000;
  canvas::Canvas canvas;
  const tools::ImportRun run = tools::RunImports(ctx, canvas, dir.path(), count);
  run.Print("");
  if (argc > 2) canvas::WriteDrawingFile(canvas, argv[2]);
  return run.Whole(count) ? 0 : 1;
}
