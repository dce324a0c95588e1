// model_benchmark [folder]: the whole road of a user on a network at the engines' limits (500
// nodes, 400 catchments on the nodes that hold an outlet, 99 flow dividers each with its relief
// collector, 50 sections, 100 reaches of collectors, a design storm of 200 points): the model
// written writer by writer with each one's time, then by the whole generation; both engines run
// as the front end runs them, each also alone for comparison; the capacity map of the results;
// the check a result view makes before it opens (whose drawing the results come from), right
// after the run and once the drawing has changed.
// Each step's time is printed, and each engine's continuity line. Run by hand on a
// RelWithDebInfo build; not a test:
//   model_benchmark [--enlarged] [folder [engine runs]]
// --enlarged: the collectors enlarged (1.5 m and the relief collectors 1.0 m, for 0.8 and 0.5),
// so that they carry their water on to the flow dividers instead of spilling it: each divider
// then receives more than the last point of its table (2 m3/s).

#include "canvas/large_blocks.h"
#include "core/context/ProgramContext.h"
#include "curves/CapacityMap.h"
#include "model/EngineRuns.h"
#include "model/GenModele.h"
#include "model/ModelMark.h"
#include "model/ModelSession.h"
#include "model/ModelTestNetwork.h"
#include "model/ModelWriters.h"
#include "platform/process/ProcessRunner.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace ombreval;
using model::testing::NetworkBuilder;
using model::testing::Points;
using model::testing::TagList;
using model::testing::operator+;

namespace {

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The first number of an engine's error file: below 1 is success; 1 when it is missing.
int Verdict(const QString& folder, const char* engine) {
  QFile file(folder + QLatin1Char('/') + QLatin1String(engine) + QStringLiteral(".err"));
  if (!file.open(QIODevice::ReadOnly)) return 1;
  bool ok = false;
  const int n = QString::fromLatin1(file.readLine()).trimmed().toInt(&ok);
  return ok ? n : 1;
}

// The engine started alone in the folder, without the front end's wait; its time.
double EngineAlone(const QString& folder, const char* program) {
  const auto start = std::chrono::steady_clock::now();
  ombreval::platform::RunAndWait({program, {}, folder.toStdString()});
  return Since(start);
}

// The continuity line of an engine's log ("erreur de continuite des volumes : ..."), or a dash.
QString ContinuityLine(const QString& folder, const char* engine) {
  QFile file(folder + QLatin1Char('/') + QLatin1String(engine) + QStringLiteral(".log"));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("-");
  while (!file.atEnd()) {
    const QString line = QString::fromLatin1(file.readLine()).trimmed();
    if (line.startsWith(QStringLiteral("erreur de continuite des volumes :"))) return line;
  }
  return QStringLiteral("-");
}

// The collectors' diameters, m.
struct Diameters {
  const char* main = "0.8";
  const char* relief = "0.5";
};

void BuildNetwork(canvas::Canvas& canvas, const Diameters& diameters) {
  NetworkBuilder b(canvas);
  constexpr int kNodes = 500;
  std::vector<canvas::Handle> nodes;
  for (int i = 0; i < kNodes; ++i) {
    nodes.push_back(b.Node("N" + std::to_string(i), 200 * (i % 50) + 100, 400 * (i / 50) + 100));
  }
  for (int i = 0; i < kNodes; ++i) {
    const std::string n = std::to_string(i);
    const canvas::Rect r = canvas.Find(nodes[static_cast<std::size_t>(i)])->bounds;
    const bool divider = i % 5 == 4;
    const bool last = i + 1 == kNodes;  // holds the downstream condition alone
    // A catchment's reach ends on a node that holds an outlet, as the runoff engine asks.
    if (!divider && !last) {
      const canvas::Handle bv = b.Symbol("1", "1", "BV" + n, "BV" + n, r.left, r.top - 150,
                                         {{"sNodAm", ""}, {"S", "2.5"}, {"L", "300"},
                                          {"m", "0.01"}, {"ci", "0.5"}, {"Fpluie", "1"},
                                          {"Fpluie1", "0.5"}, {"Fruissel", "4"}, {"K", "8"}});
      b.Link(bv, nodes[static_cast<std::size_t>(i)], "2", "R" + n,
             {{"S", "2.5"}, {"L", "100"}, {"m", "0.01"}});
    }
    if (divider && !last) {
      b.OnNode(nodes[static_cast<std::size_t>(i)], "8", "3", "DQ" + n,
               TagList{{"NbDer", "1"}, {"IdAval", "C" + n}, {"IdDer_a", "D" + n},
                       {"NbPt", "3"}} +
                   Points("X", {"0", "0.5", "2"}) + Points("Y", {"0", "0.1", "1"}));
    } else if (!last) {
      b.OnNode(nodes[static_cast<std::size_t>(i)], "3", "1", "EX" + n, {{"Qsec", "0.001"}});
    }
    if (divider && !last) {
      // The divided flow leaves the node by a relief collector of its own.
      b.Link(nodes[static_cast<std::size_t>(i)], nodes[static_cast<std::size_t>(i + 1)], "5", "D" + n,
             {{"ZRam", "50"}, {"ZRav", "49.5"}, {"Dn", diameters.relief}, {"L", "200"}, {"K", "70"}});
    }
    if (i + 1 < kNodes) {
      b.Link(nodes[static_cast<std::size_t>(i)], nodes[static_cast<std::size_t>(i + 1)], "5", "C" + n,
             {{"ZRam", "50"}, {"ZRav", "49.5"}, {"Dn", diameters.main}, {"L", "200"}, {"K", "70"}});
    } else {
      b.OnNode(nodes[static_cast<std::size_t>(i)], "14", "1", "AVAL", {{"Export", "1"}});
    }
  }
  for (int s = 0; s < 50; ++s) {
    b.Record("101", "S" + std::to_string(s),
             TagList{{"NbPt", "4"}} + Points("X", {"0", "1", "1.2", "0"}) +
                 Points("Y", {"0", "0.5", "1", "1.5"}));
  }
  for (int r = 0; r < 100; ++r) {
    b.Record("100", "B" + std::to_string(r),
             {{"NbColl", "3"}, {"IdColl1", "C" + std::to_string(r)},
              {"IdColl2", "C" + std::to_string(r + 1)}, {"IdColl3", "C" + std::to_string(r + 2)}});
  }
  std::vector<std::string> t;
  std::vector<std::string> i;
  for (int k = 0; k < 200; ++k) {
    t.push_back(std::to_string(k));
    i.push_back(std::to_string(k % 40));
  }
  b.Record("107", "PIT", TagList{{"NbPt", "200"}} + Points("X", t) + Points("Y", i));
  b.Record("111", "BENCH", {{"CalcMode", "1: mode diagnostic "}, {"CalcDuree", "600"},
                            {"CalcDt", "2"}, {"IdPluie", "PIT"}, {"iPluie", "107"}});
}

}  // namespace

int main(int argc, char** argv) {
  ombreval::canvas::KeepFreedMemory();  // as the program does
  QCoreApplication app(argc, argv);
  Diameters diameters;
  if (argc > 1 && QLatin1String(argv[1]) == QLatin1String("--enlarged")) {
    diameters = {"1.5", "1.0"};
    --argc;
    ++argv;
  }
  QTemporaryDir temporary;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
  QDir().mkpath(folder);

  ui::ScriptedUserInterface port;
  core::ProgramContext ctx(port);
  ctx.activeScenarioId = QStringLiteral("BENCH");
  canvas::Canvas canvas;
  const auto built = std::chrono::steady_clock::now();
  BuildNetwork(canvas, diameters);
  std::printf("network: %zu objects, built in %.1f ms\n", canvas.ObjectCount(),
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - built).count());

  model::ModelSession session(canvas, ctx, port, folder, QStringLiteral("BENCH_Limite"));
  using Writer = std::function<void(model::ModelSession&, const QString&)>;
  const std::pair<const char*, Writer> writers[] = {
      {".NOD", [](auto& s, const QString& p) { model::GenFicNod(s, p); }},
      {".GEN", [](auto& s, const QString& p) { model::GenFicGen(s, p); }},
      {".LI1", [](auto& s, const QString& p) { model::GenFicLi1(s, p); }},
      {".LI2", [](auto& s, const QString& p) { model::GenFicLi2(s, p); }},
      {".BRN", [](auto& s, const QString& p) { model::GenFicBrn(s, p); }},
      {".SEC", [](auto& s, const QString& p) { model::GenFicSec(s, p); }},
      {".APP", [](auto& s, const QString& p) { model::GenFicApp(s, p); }},
      {".PLU", [](auto& s, const QString& p) { model::GenFicPlu(s, p); }},
  };
  for (const auto& [extension, writer] : writers) {
    const auto start = std::chrono::steady_clock::now();
    writer(session, session.FilePath(QString::fromLatin1(extension)));
    std::printf("%-5s %8.2f ms\n", extension,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  const auto start = std::chrono::steady_clock::now();
  const int result = model::GenModele(canvas, ctx, port, folder, QStringLiteral("BENCH_Limite"));
  std::printf("GenModele %8.2f ms (result %d, %zu notes in the run log)\n", Since(start), result,
              static_cast<std::size_t>(session.notes.size()));
  if (result != 8) return 1;

  // The engines as the front end runs them (its wait serving the events), then each alone, in
  // turn, the median of the runs (5 unless given after the folder).
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const QString prefix = QStringLiteral("BENCH_Limite");
  ctx.workingFolder = folder;
  ctx.programFolder = QFileInfo(QStringLiteral(RUXENTA_EXE)).absolutePath();
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::vector<double> runoffRoad, runoffAlone, routingRoad, routingAlone;
  for (int k = 0; k < repeats; ++k) {
    auto run = std::chrono::steady_clock::now();
    if (!model::ExecModeleGen(ctx, prefix)) {
      std::printf("ruxenta failed (verdict %d)\n", Verdict(folder, "ruxenta"));
      return 1;
    }
    runoffRoad.push_back(Since(run));
    runoffAlone.push_back(EngineAlone(folder, RUXENTA_EXE));
    run = std::chrono::steady_clock::now();
    model::ExecModeleRun(ctx, prefix);
    routingRoad.push_back(Since(run));
    if (Verdict(folder, "quav") >= 1) {
      std::printf("quav failed (verdict %d)\n", Verdict(folder, "quav"));
      return 1;
    }
    routingAlone.push_back(EngineAlone(folder, QUAV_EXE));
  }
  std::printf("ruxenta   %8.2f ms from the front end, %8.2f ms alone (medians of %d)\n",
              median(runoffRoad), median(runoffAlone), repeats);
  std::printf("quav      %8.2f ms from the front end, %8.2f ms alone (medians of %d)\n",
              median(routingRoad), median(routingAlone), repeats);
  std::printf("ruxenta   %s\nquav      %s\n", qPrintable(ContinuityLine(folder, "ruxenta")),
              qPrintable(ContinuityLine(folder, "quav")));

  // The capacity map of the results, as its window opens it.
  ctx.settingsFile = QStringLiteral(DEFAULT_INI);
  canvas::Canvas map;
  curves::CapacityMap capacity(ctx, map);
  capacity.prefix = prefix;
  const auto mapped = std::chrono::steady_clock::now();
  capacity.DessMapSource(canvas);
  std::printf("map       %8.2f ms (%zu objects)\n", Since(mapped), map.ObjectCount());
  // What a result view checks before it opens, for the view that reads the most ("Hydrogramme
  // d'apport": the injections and the runoff hydrographs): the results against the mark the run
  // folder keeps for them, and that mark against the model the drawing gives now: known from the
  // generation, then, the drawing changed since, generated aside.
  // Its processor time, and the process's peak memory before and after it.
  const auto peak = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  for (const char* when : {"check     ", "check new "}) {
    const long peakBefore = peak();
    const std::clock_t processor = std::clock();
    const auto checked = std::chrono::steady_clock::now();
    const model::ResultsDrawing whose =
        model::WhoseResults(canvas, ctx, folder, prefix, {prefix + ".App", prefix + ".Hys"}).whose;
    std::printf("%s%8.2f ms, processor %.2f ms, peak %ld -> %ld kB (%s)\n", when, Since(checked),
                1000.0 * static_cast<double>(std::clock() - processor) / CLOCKS_PER_SEC, peakBefore,
                peak(), whose == model::ResultsDrawing::ThisOne ? "the drawing's results" : "NOT the drawing's");
    canvas.CountAdjustmentAsChange();
  }
  std::printf("road      %8.2f ms (the engines counted %d times)\n", Since(built), repeats);
  return 0;
}
