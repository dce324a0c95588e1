// model_benchmark [folder]: the model of a network at the engines' limits (2,000 elements, 500
// nodes and 500 catchments, 100 overflows with their references, 50 sections, 100 reaches of
// collectors, a design storm of 200 points), written once writer by writer with each one's time,
// then by the whole generation. Run by hand on a RelWithDebInfo build; not a test.

#include "core/context/ProgramContext.h"
#include "model/GenModele.h"
#include "model/ModelSession.h"
#include "model/ModelTestNetwork.h"
#include "model/ModelWriters.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace ombreval;
using model::testing::NetworkBuilder;
using model::testing::Points;
using model::testing::TagList;
using model::testing::operator+;

namespace {

// Builds a chain of 500 nodes, each with a catchment, a runoff link and either an outlet or a kind
// 8 element, plus collector links, sections, reaches, a 200-point rainfall and the BENCH scenario.
void BuildNetwork(canvas::Canvas& canvas) {
  NetworkBuilder b(canvas);
  constexpr int kNodes = 500;
  std::vector<canvas::Handle> nodes;
  for (int i = 0; i < kNodes; ++i) {
    // Nodes on a grid of 50 per row, 200 apart in x and 400 in y: node 123 sits at (4700, 900).
    nodes.push_back(b.Node("N" + std::to_string(i), 200 * (i % 50) + 100, 400 * (i / 50) + 100));
  }
  for (int i = 0; i < kNodes; ++i) {
    const std::string n = std::to_string(i);
    const canvas::Rect r = canvas.Find(nodes[static_cast<std::size_t>(i)])->bounds;
    // Each catchment is placed 150 above its node's top edge.
    const canvas::Handle bv = b.Symbol("1", "1", "BV" + n, "BV" + n, r.left, r.top - 150,
                                       {{"sNodAm", ""}, {"S", "2.5"}, {"L", "300"}, {"m", "0.01"},
                                        {"ci", "0.5"}, {"Fpluie", "1"}, {"Fpluie1", "0.5"},
                                        {"Fruissel", "4"}, {"K", "8"}});
    b.Link(bv, nodes[static_cast<std::size_t>(i)], "2", "R" + n,
           {{"S", "2.5"}, {"L", "100"}, {"m", "0.01"}});
    // Every fifth node (i % 5 == 4), except the last, gets a kind 8 element naming collector C(i)
    // downstream and C(i-1) in its `IdDer_a` tag instead of an outlet.
    if (i % 5 == 4 && i + 1 < kNodes) {
      b.OnNode(nodes[static_cast<std::size_t>(i)], "8", "3", "DQ" + n,
               TagList{{"NbDer", "1"}, {"IdAval", "C" + n}, {"IdDer_a", "C" + std::to_string(i - 1)},
                       {"NbPt", "3"}} +
                   Points("X", {"0", "0.5", "2"}) + Points("Y", {"0", "0.1", "1"}));
    } else {
      b.OnNode(nodes[static_cast<std::size_t>(i)], "3", "1", "EX" + n, {{"Qsec", "0.001"}});
    }
    // Collectors C0 to C498 join each node to the next; the last node instead carries the kind 14
    // element AVAL.
    if (i + 1 < kNodes) {
      b.Link(nodes[static_cast<std::size_t>(i)], nodes[static_cast<std::size_t>(i + 1)], "5", "C" + n,
             {{"ZRam", "50"}, {"ZRav", "49.5"}, {"Dn", "0.8"}, {"L", "200"}, {"K", "70"}});
    } else {
      b.OnNode(nodes[static_cast<std::size_t>(i)], "14", "1", "AVAL", {{"Export", "1"}});
    }
  }
  for (int s = 0; s < 50; ++s) {
    b.Record("101", "S" + std::to_string(s),
             TagList{{"NbPt", "4"}} + Points("X", {"0", "1", "1.2", "0"}) +
                 Points("Y", {"0", "0.5", "1", "1.5"}));
  }
  // Each reach Br lists three consecutive collectors, C(r) to C(r+2), all within the chain.
  for (int r = 0; r < 100; ++r) {
    b.Record("100", "B" + std::to_string(r),
             {{"NbColl", "3"}, {"IdColl1", "C" + std::to_string(r)},
              {"IdColl2", "C" + std::to_string(r + 1)}, {"IdColl3", "C" + std::to_string(r + 2)}});
  }
  std::vector<std::string> t;
  std::vector<std::string> i;
  // Rainfall points with times 0 to 199 and values cycling 0 to 39.
  for (int k = 0; k < 200; ++k) {
    t.push_back(std::to_string(k));
    i.push_back(std::to_string(k % 40));
  }
  b.Record("107", "PIT", TagList{{"NbPt", "200"}} + Points("X", t) + Points("Y", i));
  // The scenario record refers to the rainfall PIT by its id and its kind 107.
  b.Record("111", "BENCH", {{"CalcMode", "1: mode diagnostic "}, {"CalcDuree", "600"},
                            {"CalcDt", "2"}, {"IdPluie", "PIT"}, {"iPluie", "107"}});
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir temporary;
  // An optional folder argument keeps the output; otherwise the files go into a temporary folder
  // removed at exit.
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
  QDir().mkpath(folder);

  ui::ScriptedUserInterface port;
  core::ProgramContext ctx(port);
  // Matches the id of the scenario record built below.
  ctx.activeScenarioId = QStringLiteral("BENCH");
  canvas::Canvas canvas;
  const auto built = std::chrono::steady_clock::now();
  BuildNetwork(canvas);
  std::printf("network: %zu objects, built in %.1f ms\n", canvas.ObjectCount(),
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - built).count());

  model::ModelSession session(canvas, ctx, port, folder, QStringLiteral("BENCH_Limite"));
  using Writer = std::function<void(model::ModelSession&, const QString&)>;
  // Each writer is timed alone on the same session, in this order, with its extension giving its
  // file path.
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
  // The whole generation is then timed separately, into the same folder and name.
  const int result = model::GenModele(canvas, ctx, port, folder, QStringLiteral("BENCH_Limite"));
  std::printf("GenModele %8.2f ms (result %d, %zu notes in the run log)\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
              result, static_cast<std::size_t>(session.notes.size()));
  // The exit status is 0 only when GenModele returns 8.
  return result == 8 ? 0 : 1;
}
