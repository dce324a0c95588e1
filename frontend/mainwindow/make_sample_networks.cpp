// Draws the network of a sample scenario of examples/ through the element factory, as a user
// would with the mouse, and saves it beside the scenario's engine files:
//   make_sample_networks <examples folder>
// writes montana-storm/Tilleuls.mtf: the Tilleuls housing estate (four nodes, three catchments
// with their outlets and routing reaches, the 600-800-1000 mm trunk sewer and the outfall), its
// positions and values those of the engine files of the sample, so that the model generated from
// the drawing gives them back.
#include "canvas/drawing_file.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"
#include "core/placing/Placing.h"
#include "core/view/CanvasViewProcedures.h"
#include "core/parameters/NetworkParameters.h"
#include "network/CoordinateTransform.h"
#include "network/TagQueries.h"
#include "network/number_text.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace ombreval;

// The drawing of the sample: 10 drawing units to the metre, real X 1000 m and real Y 2700 m at
// the drawing's origin, Y upwards on the map and downwards on the drawing.
constexpr double kScale = 10.0;
constexpr double kX0 = 1000.0;
constexpr double kY0 = 2700.0;
std::int32_t DrawX(double x) { return static_cast<std::int32_t>((x - kX0) * kScale); }
std::int32_t DrawY(double y) { return static_cast<std::int32_t>((kY0 - y) * kScale); }

struct Sheet {
  ui::ScriptedUserInterface port;
  core::ProgramContext ctx{port};
  canvas::Canvas model;
  canvasview::CanvasView view{model};

  canvas::Handle Symbol(const char* key, double x, double y, canvas::Handle onNode = 0) {
    ctx.mouseLogX = DrawX(x);
    ctx.mouseLogY = DrawY(y);
    ctx.mouseDownElement = onNode;
    const canvas::Handle h = placing::Draw_A_Symbol(ctx, view, ctx.mouseLogX, ctx.mouseLogY, key);
    ctx.mouseDownElement = 0;
    if (h == 0) throw std::runtime_error(std::string("no symbol ") + key);
    return h;
  }
  canvas::Handle Link(const char* key, canvas::Handle from, canvas::Handle to) {
    const canvas::Handle h = placing::Draw_A_Link(ctx, view, key, from, to, 0, 0);
    if (h == 0) throw std::runtime_error(std::string("no link ") + key);
    return h;
  }
  void Tags(canvas::Handle h, const std::vector<std::pair<std::string, std::string>>& tags) {
    model.SetCurrentObject(h);
    for (const auto& [k, v] : tags) model.SetTag(k, v);
  }
};

void Tilleuls(const std::filesystem::path& examples, const std::string& symbols) {
  Sheet s;
  s.ctx.symbolsFolder = QString::fromStdString(symbols);
  s.ctx.view.drawExtentX = 20000;
  s.ctx.view.drawExtentY = 20000;
  view::SetCanvasExtent(s.view, 20000, 20000);
  // Symbols are sized from the part of the drawing in view (a node is 1/75 of its height): this
  // view gives nodes of about 20 m, which read well once the network fills the window.
  view::ZoomToRect(s.ctx, s.view, 0, 0, 15000, 15000);

  // Three calibration points around the estate give the transform above.
  const network::RealPoints real{{{1050.0, 2560.0}, {1050.0, 1970.0}, {1740.0, 1970.0}}};
  network::DrawingPoints drawing{};
  for (std::size_t i = 0; i < 3; ++i) drawing[i] = {DrawX(real[i].x), DrawY(real[i].y)};
  if (!network::CalageFromPts(s.ctx.calibration, real, drawing))
    throw std::runtime_error("calibration refused");
  s.ctx.calibration.pointsReal = real;
  s.ctx.calibration.pointsDrawing = drawing;

  struct Node {
    const char* label;
    double x, y;
  };
  const Node nodes[] = {{"N_HAUT", 1210.0, 2380.0},
                        {"N_ÉCOLE", 1370.0, 2290.0},
                        {"N_PLACE", 1560.0, 2170.0},
                        {"N_AVAL", 1690.0, 2100.0}};
  std::vector<canvas::Handle> n;
  for (const Node& node : nodes) {
    n.push_back(s.Symbol("X_NOD", node.x, node.y));
    s.Tags(n.back(), {{"libell", node.label}});
  }

  // Catchments: area (ha), flow length (m), slope, runoff coefficient, transfer, lag (min), and
  // the routing reach to their outlet node: length (m) and slope.
  struct Catchment {
    const char* label;
    double x, y;
    const char* area;
    const char* length;
    const char* slope;
    const char* ci;
    const char* transfer;
    const char* lag;
    const char* reach;
    const char* reachLength;
    const char* reachSlope;
    std::size_t node;
    const char* outlet;
    const char* baseFlow;
  };
  const Catchment catchments[] = {
      {"BV_NORD", 1100.0, 2520.0, "3.8", "320", "0.01", "0.45",
       "1. k (Desbordes) + réservoir linéaire", "", "R_NORD", "150", "0.01", 0, "EX_NORD", "0"},
      {"BV_ECOLE", 1300.0, 2420.0, "2.6", "300", "0.008", "0.5",
       "4. k (imposé) + réservoir linéaire", "8", "R_ECOLE", "100", "0.015", 1, "EX_ECOLE", "0.005"},
      {"BV_SUD", 1480.0, 2010.0, "5.1", "400", "0.01", "0.35",
       "5. Tc (imposé) + hydrogramme unitaire type Socose", "25", "R_SUD", "220", "0.008", 2,
       "EX_SUD", "0"},
  };
  for (const Catchment& c : catchments) {
    const canvas::Handle bv = s.Symbol("X_BV", c.x, c.y);
    s.Tags(bv, {{"libell", c.label}, {"S", c.area}, {"L", c.length}, {"m", c.slope},
                {"ci", c.ci}, {"Fpluie", "1. CR constant (Coef. de Ruissellement)"},
                {"Fpluie1", c.ci}, {"Fruissel", c.transfer}, {"K", c.lag}});
    const canvas::Handle reach = s.Link("X_QUAV", bv, n[c.node]);
    s.Tags(reach, {{"libell", c.reach}, {"S", c.area}, {"L", c.reachLength}, {"m", c.reachSlope}});
    const Node& at = nodes[c.node];
    const canvas::Handle outlet = s.Symbol("X_HYBV", at.x, at.y, n[c.node]);
    s.Tags(outlet, {{"libell", c.outlet}, {"Qsec", c.baseFlow}});
  }

  // The trunk sewer: invert levels (m NGF), diameter (m), length (m), Strickler coefficient.
  struct Pipe {
    const char* label;
    std::size_t from, to;
    const char* zUp;
    const char* zDown;
    const char* d;
    const char* length;
  };
  const Pipe pipes[] = {{"C_HAUT", 0, 1, "52.4", "50.6", "0.6", "180"},
                        {"C_ECOLE", 1, 2, "50.5", "48.74", "0.8", "220"},
                        {"C_AVAL", 2, 3, "48.6", "47.7", "1", "150"}};
  for (const Pipe& p : pipes) {
    const canvas::Handle h = s.Link("X_CAC", n[p.from], n[p.to]);
    s.Tags(h, {{"libell", p.label}, {"ZRam", p.zUp}, {"ZRav", p.zDown}, {"Dn", p.d},
               {"L", p.length}, {"K", "70"}});
  }
  const canvas::Handle outfall = s.Symbol("X_CLAV", nodes[3].x, nodes[3].y, n[3]);
  s.Tags(outfall, {{"libell", "AVAL"}, {"Export", "1"}});

  // Links of each node (both ends of every collector and routing reach).
  for (canvas::Handle node : n) {
    int links = 0;
    for (canvas::Handle c : s.model.Connectors(node)) {
      s.model.SetCurrentObject(c);
      if (s.model.Tag("iGroup") == "2") ++links;
    }
    s.Tags(node, {{"iLink", std::to_string(links)}});
  }

  // The calibration: a symbol at each point and its hidden record.
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string id = "Pt" + std::to_string(i + 1);
    const canvas::Handle sym = s.Symbol("X_CALAGE", real[i].x, real[i].y);
    const auto tags = std::vector<std::pair<std::string, std::string>>{
        {"Id", id},
        {"libell", id},
        {"Xcal", network::DoubleToText(real[i].x)},
        {"Ycal", network::DoubleToText(real[i].y)},
        {"Xlog", std::to_string(drawing[i].x)},
        {"Ylog", std::to_string(drawing[i].y)}};
    s.Tags(sym, tags);
    s.model.SetCurrentObject(canvas::kTemplate);
    const canvas::Handle record = s.model.AddPrimitive(
        canvas::ObjectType::Rectangle, {drawing[i].x - 10, drawing[i].y - 10, drawing[i].x + 10,
                                        drawing[i].y + 10});
    s.model.SetHidden(true);
    s.Tags(record, {{"iName", "150"}, {"iGroup", "-1"}});
    s.Tags(record, tags);
  }

  // The view the network opens with: the whole network and a margin of a tenth around it.
  const view::NetworkBounds b = view::ergetResoBound(s.ctx, s.view);
  const std::int32_t mx = (b.xMax - b.xMin) / 10;
  const std::int32_t my = (b.yMax - b.yMin) / 10;
  view::ZoomToRect(s.ctx, s.view, b.xMin - mx, b.yMin - my, b.xMax + mx, b.yMax + my);
  core::SaveParamReseau(s.ctx, s.model,
                        {s.view.Settings().viewOrigin.x, s.view.Settings().viewOrigin.y});
  if (!s.port.boxes().empty())
    throw std::runtime_error(s.port.boxes().front().text.toStdString());
  const auto out = examples / "montana-storm" / "Tilleuls.mtf";
  canvas::WriteDrawingFile(s.model, out);
  std::printf("%s\n", out.string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_networks <examples folder>\n");
    return 2;
  }
  try {
    Tilleuls(argv[1], OMBREVAL_SYMBOLS_DIR);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_networks: %s\n", e.what());
    return 1;
  }
  return 0;
}
