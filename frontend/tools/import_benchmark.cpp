// Times the import of a large network from text tables: nodes placed through the calibration,
// then one collector between each pair of consecutive nodes, then one catchment beside each
// node. Run by hand:
//   import_benchmark [node count [drawing file to write the result to]]
#include "tools/NetworkImport.h"

#include "canvas/drawing_file.h"
#include "canvas/large_blocks.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace ombreval;

int main(int argc, char** argv) {
  ombreval::canvas::KeepFreedMemory();  // as the program does
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
  QTemporaryDir dir;
  QByteArray nodes;
  QByteArray pipes;
  QByteArray catchments;
  for (int i = 0; i < count; ++i) {
    nodes += QStringLiteral("N%1 %2 %3 35\n").arg(i).arg(650000 + (i % 100) * 20).arg(6860000 + (i / 100) * 20).toUtf8();
    catchments += QStringLiteral("B%1 %2 %3 1.5 200 0.01 0.5\n").arg(i).arg(650010 + (i % 100) * 20).arg(6860010 + (i / 100) * 20).toUtf8();
    if (i > 0) pipes += QStringLiteral("C%1 N%2 N%1 1 1 0.4 20 CI 70\n").arg(i).arg(i - 1).toUtf8();
  }
  const auto write = [&](const char* name, const QByteArray& bytes) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return f.fileName();
  };
  const QString nodeTable = write("n.txt", nodes);
  const QString pipeTable = write("c.txt", pipes);
  write("n.Fld", "1\n2\n3\n4\n");
  write("c.Fld", "1\n2\n3\n4\n5\n6\n7\n8\n9\n0\n0\n");
  const QString catchmentTable = write("b.txt", catchments);
  write("b.Fld", "1\n2\n3\n4\n5\n6\n7\n");

  ui::ScriptedUserInterface fake;
  core::ProgramContext ctx(fake);
  ctx.symbolsFolder = QStringLiteral(OMBREVAL_SYMBOLS_DIR);
  ctx.view.drawExtentX = 30000;
  ctx.view.drawExtentY = 30000;
  canvas::Canvas canvas;
  // The map files are already there: the dialog answers at once.
  const tools::ColumnMapOpener ok = [&](tools::ColumnMapKind) { ctx.handOver.answer = 1; };
  QElapsedTimer timer;
  timer.start();
  const int n = tools::imp_GenNod_TxtFile2Md(ctx, canvas, nodeTable, dir.filePath("n.Fld"), " ", ok);
  const qint64 nodeMs = timer.restart();
  const int c = tools::imp_GenCana_TxtFile2Md(ctx, canvas, "CI", pipeTable, dir.filePath("c.Fld"), " ", ok);
  const qint64 pipeMs = timer.restart();
  const int b = tools::imp_GenBv_TxtFile2Md(ctx, canvas, catchmentTable, dir.filePath("b.Fld"), " ", ok);
  const qint64 catchmentMs = timer.elapsed();
  std::printf("%d nodes in %lld ms, %d collectors in %lld ms, %d catchments in %lld ms\n", n,
              static_cast<long long>(nodeMs), c, static_cast<long long>(pipeMs), b,
              static_cast<long long>(catchmentMs));
  if (argc > 2) canvas::WriteDrawingFile(canvas, argv[2]);
  return n == count && c == count - 1 && b == count ? 0 : 1;
}
