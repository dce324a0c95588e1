// The imports the import benchmarks time: a table of nodes on a grid, one collector between each
// pair of consecutive nodes, one catchment beside each node, imported in that order. The column
// maps are written beside the tables: the dialog answers at once.
#pragma once

#include "tools/NetworkImport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdio>

namespace ombreval::tools {

struct ImportRun {
  int nodes = 0;
  int collectors = 0;
  int catchments = 0;
  qint64 nodeMs = 0;
  qint64 collectorMs = 0;
  qint64 catchmentMs = 0;

  bool Whole(int count) const {
    return nodes == count && collectors == count - 1 && catchments == count;
  }
  void Print(const char* prefix) const {
    std::printf("%s%d nodes in %lld ms, %d collectors in %lld ms, %d catchments in %lld ms\n",
                prefix, nodes, static_cast<long long>(nodeMs), collectors,
                static_cast<long long>(collectorMs), catchments,
                static_cast<long long>(catchmentMs));
  }
};

// Writes the tables of `count` nodes into `folder`, then imports them into the canvas.
inline ImportRun RunImports(core::ProgramContext& ctx, canvas::Canvas& canvas,
                            const QString& folder, int count) {
  QByteArray nodes;
  QByteArray pipes;
  QByteArray catchments;
  for (int i = 0; i < count; ++i) {
    const int x = 650000 + (i % 100) * 20;
    const int y = 6860000 + (i / 100) * 20;
    nodes += QStringLiteral("N%1 %2 %3 35\n").arg(i).arg(x).arg(y).toUtf8();
    catchments +=
        QStringLiteral("B%1 %2 %3 1.5 200 0.01 0.5\n").arg(i).arg(x + 10).arg(y + 10).toUtf8();
    if (i > 0) pipes += QStringLiteral("C%1 N%2 N%1 1 1 0.4 20 CI 70\n").arg(i).arg(i - 1).toUtf8();
  }
  const auto write = [&](const char* name, const QByteArray& bytes) {
    QFile f(folder + QStringLiteral("/") + QLatin1String(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return f.fileName();
  };
  const QString nodeTable = write("n.txt", nodes);
  const QString nodeMap = write("n.Fld", "1\n2\n3\n4\n");
  const QString pipeTable = write("c.txt", pipes);
  const QString pipeMap = write("c.Fld", "1\n2\n3\n4\n5\n6\n7\n8\n9\n0\n0\n");
  const QString catchmentTable = write("b.txt", catchments);
  const QString catchmentMap = write("b.Fld", "1\n2\n3\n4\n5\n6\n7\n");

  const ColumnMapOpener ok = [&](ColumnMapKind) { ctx.handOver.answer = 1; };
  ImportRun run;
  QElapsedTimer timer;
  timer.start();
  run.nodes = imp_GenNod_TxtFile2Md(ctx, canvas, nodeTable, nodeMap, " ", ok);
  run.nodeMs = timer.restart();
  run.collectors = imp_GenCana_TxtFile2Md(ctx, canvas, "CI", pipeTable, pipeMap, " ", ok);
  run.collectorMs = timer.restart();
  run.catchments = imp_GenBv_TxtFile2Md(ctx, canvas, catchmentTable, catchmentMap, " ", ok);
  run.catchmentMs = timer.elapsed();
  return run;
}

}  // namespace ombreval::tools
