// Draws the networks of the sample scenarios of examples/ through the element factory, as a user
// would with the mouse and the property dialogs, and saves each beside its scenario's engine
// files:
//   make_sample_networks <examples folder>
// writes montana-storm/, gauge-event/ and caquot/Tilleuls.mtf (the Tilleuls housing estate, with
// the records of its three scenarios, each folder's own scenario active) and
// diversion-basin/Prairie.mtf (the Prairie business park). Positions and values are those of the
// scenarios' engine files: generating the model of a drawing gives them back byte for byte.
#include "canvas/drawing_file.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"
#include "core/parameters/NetworkParameters.h"
#include "core/placing/Placing.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/CoordinateTransform.h"
#include "network/ElementFactory.h"
#include "network/number_text.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace ombreval;
using Tags = std::vector<std::pair<std::string, std::string>>;

Tags operator+(Tags a, const Tags& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Tags "<stem>1" to "<stem>n".
Tags Points(const std::string& stem, const std::vector<std::string>& values) {
  Tags tags;
  for (std::size_t j = 0; j < values.size(); ++j)
    tags.emplace_back(stem + std::to_string(j + 1), values[j]);
  return tags;
}

// One network drawn on a canvas of 20000 drawing units, 10 to the metre, whose top left corner is
// the real point (x0, y0); Y goes up on the map and down on the drawing.
class Sheet {
 public:
  Sheet(const std::string& symbols, double x0, double y0) : x0_(x0), y0_(y0) {
    ctx_.symbolsFolder = QString::fromStdString(symbols);
    ctx_.view.drawExtentX = 20000;
    ctx_.view.drawExtentY = 20000;
    // The canvas of the main window at its first size, so that the saved view fits it.
    view_.SetControlGeometry(0, 0, 1200, 740);
    view::SetCanvasExtent(view_, 20000, 20000);
    // Symbols are sized from the part of the drawing in view (a node is 1/75 of its height):
    // this view gives nodes of about 20 m, which read well once the network fills the window.
    view::ZoomToRect(ctx_, view_, 0, 0, 15000, 15000);
  }

  // Three calibration points, each a symbol and its hidden record.
  void Calibration(const network::RealPoints& real) {
    network::DrawingPoints drawing{};
    for (std::size_t i = 0; i < 3; ++i) drawing[i] = {DrawX(real[i].x), DrawY(real[i].y)};
    if (!network::CalageFromPts(ctx_.calibration, real, drawing))
      throw std::runtime_error("calibration refused");
    ctx_.calibration.pointsReal = real;
    ctx_.calibration.pointsDrawing = drawing;
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string id = "Pt" + std::to_string(i + 1);
      const Tags tags{{"Id", id},
                      {"libell", id},
                      {"Xcal", network::DoubleToText(real[i].x)},
                      {"Ycal", network::DoubleToText(real[i].y)},
                      {"Xlog", std::to_string(drawing[i].x)},
                      {"Ylog", std::to_string(drawing[i].y)}};
      Tag(Symbol("X_CALAGE", real[i].x, real[i].y), tags);
      const canvas::Handle record = core::NewLibraryObject(ctx_, model_);
      Tag(record, Tags{{"iName", "150"}, {"iGroup", "-1"}} + tags);
    }
  }

  // The elements take the sample's names as identifiers and labels, as the property dialogs
  // rename them; links drawn afterwards refer to them by these identifiers.
  // zus: the ground level (m), empty to keep the factory's.
  void Node(const std::string& name, double x, double y, const std::string& zus = {}) {
    nodes_[name] = {Symbol("X_NOD", x, y), x, y};
    Name(nodes_[name].handle, name);
    if (!zus.empty()) Tag(nodes_[name].handle, {{"Zus", zus}});
  }
  void Catchment(const std::string& name, double x, double y, const Tags& data,
                 const std::string& reach, const std::string& reachLength,
                 const std::string& reachSlope, const std::string& node) {
    const canvas::Handle bv = Symbol("X_BV", x, y);
    Name(bv, name);
    Tag(bv, data);
    const canvas::Handle r = Link("X_QUAV", bv, nodes_.at(node).handle);
    Name(r, reach);
    Tag(r, {{"S", data.front().second}, {"L", reachLength}, {"m", reachSlope}});
  }
  canvas::Handle OnNode(const std::string& node, const char* key, const std::string& name,
                        const Tags& tags) {
    const NodeAt& n = nodes_.at(node);
    const canvas::Handle h = Symbol(key, n.x, n.y, n.handle);
    Name(h, name);
    Tag(h, tags);
    return h;
  }
  void Pipe(const std::string& name, const std::string& from, const std::string& to,
            const std::string& zUp, const std::string& zDown, const std::string& d,
            const std::string& length) {
    const canvas::Handle h = Link("X_CAC", nodes_.at(from).handle, nodes_.at(to).handle);
    Name(h, name);
    links_[name] = h;
    Tag(h, {{"ZRam", zUp}, {"ZRav", zDown}, {"Dn", d}, {"L", length}, {"K", "70"},
            {"HD", "1.5"}, {"SR", "0"}});
  }
  // More tags on the link named `name`.
  void TagLink(const std::string& name, const Tags& tags) { Tag(links_.at(name), tags); }
  void Gauge(const std::string& name, double x, double y) { Name(Symbol("X_PLU", x, y), name); }
  // The design storm's action circle, centred on (x, y): its radius of 9999999 m covers the
  // whole network; the circle drawn is only its mark.
  void ActionRadius(double x, double y) {
    const std::int32_t cx = DrawX(x);
    const std::int32_t cy = DrawY(y);
    model_.SetCurrentObject(canvas::kTemplate);
    model_.SetLineColour(0xFF00FFu);
    const canvas::Handle h =
        model_.AddPrimitive(canvas::ObjectType::Ellipse, {cx - 400, cy - 400, cx + 400, cy + 400});
    model_.SetLineColour(0xFF00FFu);
    network::CreateElement(ctx_, model_, "X_RAYON", false);
    Tag(h, {{"Rayon", "9999999"}});
    model_.SetCurrentObject(canvas::kTemplate);
    model_.SetLineColour(0);
  }
  // A data record as the library lists create them (`NewBibObj`): identifier and comment alike.
  canvas::Handle Record(const std::string& kind, const std::string& id, const Tags& tags = {}) {
    const canvas::Handle h = core::NewLibraryObject(ctx_, model_);
    Tag(h, Tags{{"Id", id}, {"UsId", id}, {"iName", kind}, {"iGroup", "-1"}} + tags);
    return h;
  }

  // --- The rain and scenario records, as their windows leave them ---------------------------
  // A Montana set as the save of the Montana window writes it: no comment, no group; numbers
  // stored as the canvas writes doubles.
  void Montana(const std::string& id, const std::string& design, double pret, double a, double b) {
    const canvas::Handle h = core::NewLibraryObject(ctx_, model_);
    Tag(h, {{"iName", "102"}, {"Id", id}, {"Design", design}, {"Pret", network::DoubleToText(pret)},
            {"Ca", network::DoubleToText(a)}, {"Cb", network::DoubleToText(b)}});
    montana_[id] = h;
  }
  // The five values of a Montana set as a design-storm editor copies them, under its tag names.
  Tags MontanaCopy(const std::string& set, const std::string& id, const std::string& design,
                   const std::string& pret, const std::string& a, const std::string& b) {
    const canvas::Handle h = montana_.at(set);
    return {{id, set}, {design, TagOf(h, "Design")}, {pret, TagOf(h, "Pret")}, {a, TagOf(h, "Ca")},
            {b, TagOf(h, "Cb")}};
  }
  // A design storm: the list adds the record and saves its comment, then the editor writes its
  // group, kind, identifier and values.
  canvas::Handle DesignStorm(const std::string& kind, const std::string& id, const std::string& comment,
                             const Tags& values) {
    const canvas::Handle h = Record(kind, id);
    Tag(h, {{"UsId", comment}});
    Tag(h, Tags{{"iGroup", "-1"}, {"iName", kind}, {"Id", id}} + values);
    return h;
  }
  void SimpleTriangle(const std::string& id, const std::string& comment, double duration,
                      double peak, const std::string& set) {
    DesignStorm("105", id, comment,
                Tags{{"Duree", network::DoubleToText(duration)}, {"Timax", network::DoubleToText(peak)}} +
                    MontanaCopy(set, "IdMonta", "Design", "Pret", "Ca", "Cb"));
  }
  void DoubleTriangle(const std::string& id, const std::string& comment, double total,
                      double intense, double peak, const std::string& totalSet,
                      const std::string& intenseSet) {
    DesignStorm("106", id, comment,
                Tags{{"DureeTot", network::DoubleToText(total)},
                     {"DureeInt", network::DoubleToText(intense)},
                     {"Timax", network::DoubleToText(peak)}} +
                    MontanaCopy(totalSet, "IdTot", "DesignTot", "PretTot", "CaTot", "CbTot") +
                    MontanaCopy(intenseSet, "IdInt", "DesignInt", "PretInt", "CaInt", "CbInt"));
  }
  void Caquot(const std::string& id, const std::string& comment, const std::string& set) {
    DesignStorm("104", id, comment, MontanaCopy(set, "IdMonta", "Design", "Pret", "Ca", "Cb"));
  }
  // A rain-gauge event as its list saves it (no group), then its height lines: the state line
  // with each gauge in service, then time (min) and cumulative height (mm) at each gauge.
  void GaugeEvent(const std::string& id, const std::string& design, const std::vector<std::string>& rows) {
    const canvas::Handle h = core::NewLibraryObject(ctx_, model_);
    Tag(h, {{"iName", "103"}, {"Id", id}, {"Design", design}, {"UsId", design}, {"iModePluie", "1"}});
    Tags lines{{"Pt1", "Etat pluvio ->\t1\t1"}};
    for (const std::string& row : rows) lines.emplace_back("Pt" + std::to_string(lines.size() + 1), row);
    Tag(h, Tags{{"NbPt", std::to_string(lines.size())}} + lines);
  }
  // A scenario: added to the list and its title saved, opened in the parameter window (which
  // writes its defaults), then validated with its duration, step, mode and rain as the rain list
  // hands it over (identifier, comment, kind; the mode only for a rain that keeps `iMode`).
  void Scenario(const std::string& id, const std::string& title, double duration,
                const std::string& rain) {
    const canvas::Handle h = Record("111", id);
    Tag(h, {{"UsId", title}});
    Tag(h, {{"CalcDuree", "60"}, {"CalcDt", "2"}, {"IdPluie", "Parcourir..."}});
    const canvas::Handle r = RainRecord(rain);
    Tag(h, {{"CalcDuree", network::DoubleToText(duration)},
            {"CalcDt", "2"},
            {"CalcMode", "1: mode diagnostic "},
            {"IdPluie", rain},
            {"UsIdPluie", TagOf(r, "UsId")},
            {"iPluie", TagOf(r, "iName")},
            {"iModePluie", TagOf(r, "iMode")}});
    titles_[id] = title;
  }

  // The link count of each node, the active-scenario marker, the view that frames the network
  // with a margin of a tenth, the parameter objects; then the file.
  void Save(const std::string& active, const std::filesystem::path& path) {
    for (const auto& [name, n] : nodes_)
      Tag(n.handle, {{"iLink", std::to_string(model_.ConnectorCount(n.handle))}});
    // The marker of the active scenario: made when the choice window first opens, then written
    // with the chosen scenario and its title.
    const canvas::Handle marker = core::NewLibraryObject(ctx_, model_);
    Tag(marker, {{"iName", "112"}, {"iGroup", "-1"}, {"Id", ""}, {"UsId", ""}});
    Tag(marker, {{"iGroup", "-1"}, {"iName", "112"}, {"Id", active}, {"UsId", titles_.at(active)}});
    const view::NetworkBounds b = view::ergetResoBound(ctx_, view_);
    const std::int32_t mx = (b.xMax - b.xMin) / 10;
    const std::int32_t my = (b.yMax - b.yMin) / 10;
    view::ZoomToRect(ctx_, view_, b.xMin - mx, b.yMin - my, b.xMax + mx, b.yMax + my);
    core::SaveParamReseau(ctx_, model_,
                          {view_.Settings().viewOrigin.x, view_.Settings().viewOrigin.y});
    if (!port_.boxes().empty()) throw std::runtime_error(port_.boxes().front().text.toStdString());
    canvas::WriteDrawingFile(model_, path);
    std::printf("%s\n", path.string().c_str());
  }

 private:
  struct NodeAt {
    canvas::Handle handle = 0;
    double x = 0;
    double y = 0;
  };
  std::int32_t DrawX(double x) const { return static_cast<std::int32_t>((x - x0_) * 10.0); }
  std::int32_t DrawY(double y) const { return static_cast<std::int32_t>((y0_ - y) * 10.0); }

  canvas::Handle Symbol(const char* key, double x, double y, canvas::Handle onNode = 0) {
    ctx_.mouseLogX = DrawX(x);
    ctx_.mouseLogY = DrawY(y);
    ctx_.mouseDownElement = onNode;
    const canvas::Handle h =
        placing::Draw_A_Symbol(ctx_, view_, ctx_.mouseLogX, ctx_.mouseLogY, key);
    ctx_.mouseDownElement = 0;
    if (h == 0) throw std::runtime_error(std::string("no symbol ") + key);
    return h;
  }
  canvas::Handle Link(const char* key, canvas::Handle from, canvas::Handle to) {
    const canvas::Handle h = placing::Draw_A_Link(ctx_, view_, key, from, to, 0, 0);
    if (h == 0) throw std::runtime_error(std::string("no link ") + key);
    return h;
  }
  void Name(canvas::Handle h, const std::string& name) { Tag(h, {{"Id", name}, {"libell", name}}); }
  void Tag(canvas::Handle h, const Tags& tags) {
    model_.SetCurrentObject(h);
    for (const auto& [k, v] : tags) model_.SetTag(k, v);
  }
  std::string TagOf(canvas::Handle h, const char* key) {
    model_.SetCurrentObject(h);
    return model_.Tag(key);
  }
  // The rain record of that identifier, as the rain list finds it.
  canvas::Handle RainRecord(const std::string& id) {
    for (const canvas::Handle h : model_.FindAllByTag("Id", id)) {
      const std::string kind = TagOf(h, "iName");
      if (kind == "103" || kind == "104" || kind == "105" || kind == "106") return h;
    }
    throw std::runtime_error("no rain " + id);
  }

  double x0_;
  double y0_;
  std::map<std::string, canvas::Handle> montana_;
  std::map<std::string, std::string> titles_;
  ui::ScriptedUserInterface port_;
  core::ProgramContext ctx_{port_};
  canvas::Canvas model_;
  canvasview::CanvasView view_{model_};
  std::map<std::string, NodeAt> nodes_;
  std::map<std::string, canvas::Handle> links_;
};

// Catchment data: area (ha), flow length (m), slope, runoff coefficient (the constant-coefficient
// production), transfer model and its lag (min).
Tags CatchmentData(const char* area, const char* length, const char* slope, const char* ci,
                   const char* transfer, const char* lag) {
  return {{"S", area},
          {"L", length},
          {"m", slope},
          {"ci", ci},
          {"Fpluie", "1. CR constant (Coef. de Ruissellement)"},
          {"Fpluie1", ci},
          {"Fpluie2", "0"},
          {"Fpluie3", "0"},
          {"Fruissel", transfer},
          {"K", lag}};
}

const char* const kDesbordes = "1. k (Desbordes) + réservoir linéaire";
const char* const kGivenLag = "4. k (imposé) + réservoir linéaire";
const char* const kSocose = "5. Tc (imposé) + hydrogramme unitaire type Socose";

// The Tilleuls housing estate: three catchments (11.5 ha) draining through three outlets into a
// trunk sewer of 600, 800 and 1000 mm, with the records of its three scenarios.
void Tilleuls(const std::string& symbols, const std::string& active,
              const std::filesystem::path& path) {
  Sheet s(symbols, 1000.0, 2700.0);
  s.Calibration({{{1050.0, 2560.0}, {1050.0, 1970.0}, {1740.0, 1970.0}}});
  s.Node("N_HAUT", 1210, 2380, "54.90");
  s.Node("N_ÉCOLE", 1370, 2290, "53.20");
  s.Node("N_PLACE", 1560, 2170, "51.60");
  s.Node("N_AVAL", 1690, 2100, "50.30");
  s.Catchment("BV_NORD", 1100, 2520, CatchmentData("3.8", "320", "0.010", "0.45", kDesbordes, "0"),
              "R_NORD", "150", "0.010", "N_HAUT");
  s.OnNode("N_HAUT", "X_HYBV", "EX_NORD", {{"Qsec", "0"}, {"SR", "0"}});
  s.Catchment("BV_ECOLE", 1300, 2420, CatchmentData("2.6", "300", "0.008", "0.50", kGivenLag, "8"),
              "R_ECOLE", "100", "0.015", "N_ÉCOLE");
  s.OnNode("N_ÉCOLE", "X_HYBV", "EX_ECOLE", {{"Qsec", "0.005"}, {"SR", "0"}});
  s.Catchment("BV_SUD", 1480, 2010, CatchmentData("5.1", "400", "0.010", "0.35", kSocose, "25"),
              "R_SUD", "220", "0.008", "N_PLACE");
  s.OnNode("N_PLACE", "X_HYBV", "EX_SUD", {{"Qsec", "0"}, {"SR", "0"}});
  s.Pipe("C_HAUT", "N_HAUT", "N_ÉCOLE", "52.40", "50.60", "0.6", "180");
  s.Pipe("C_ECOLE", "N_ÉCOLE", "N_PLACE", "50.50", "48.74", "0.8", "220");
  s.Pipe("C_AVAL", "N_PLACE", "N_AVAL", "48.60", "47.70", "1.0", "150");
  s.OnNode("N_AVAL", "X_CLAV", "AVAL", {{"Export", "1"}});
  // Reach 1: the trunk sewer, from upstream to downstream.
  s.Record("100", "1",
           {{"libell", "Bief1"}, {"NbColl", "3"}, {"IdColl1", "C_HAUT"}, {"InameColl1", "5"},
            {"IdColl2", "C_ECOLE"}, {"InameColl2", "5"}, {"IdColl3", "C_AVAL"},
            {"InameColl3", "5"}});
  for (const char* pipe : {"C_HAUT", "C_ECOLE", "C_AVAL"}) s.TagLink(pipe, {{"iBief", "1"}});
  s.Gauge("P_MAIRIE", 1150, 2450);
  s.Gauge("P_STEP", 1600, 2050);
  s.ActionRadius(1400, 2250);
  s.Montana("Mont1", "Les Tilleuls, 6 mn à 1 h", 10, 5.9, -0.59);
  s.Montana("Mont2", "Les Tilleuls, 1 h à 24 h", 10, 15, -0.8);
  s.DoubleTriangle("T10_DT", "Pluie de projet décennale, 4 h dont 30 mn intenses", 240, 30, 60, "Mont2",
                   "Mont1");
  s.GaugeEvent("Orage_0607", "Orage du 7 juin",
               {"0\t0\t0", "5\t0.4\t0.2", "10\t1.6\t0.8", "15\t4.2\t2.4", "20\t9.8\t6.0",
                "25\t16.4\t11.8", "30\t20.2\t16.6", "35\t22.6\t19.8", "40\t24.0\t21.6", "45\t25.1\t22.7",
                "50\t25.8\t23.4", "60\t26.6\t24.2", "75\t27.2\t24.8", "90\t27.5\t25.0"});
  s.Caquot("Caquot_T10", "Pluie de Caquot décennale", "Mont1");
  s.Scenario("Decennale", "Pluie de projet décennale double triangle", 300, "T10_DT");
  s.Scenario("Orage0607", "Orage du 7 juin, deux pluviographes", 180, "Orage_0607");
  s.Scenario("Caquot10", "Méthode de Caquot, T = 10 ans", 120, "Caquot_T10");
  s.Save(active, path);
}

// The Prairie business park (drawn in the order of its engine files: an element on a node comes
// before the collectors it names): two catchments and the flow of an upstream network reach a
// diversion that sends what passes 0.4 m3/s to a storage basin with a 50 l/s leak.
void Prairie(const std::string& symbols, const std::filesystem::path& path) {
  Sheet s(symbols, 1700.0, 5300.0);
  s.Calibration({{{1800.0, 5200.0}, {1800.0, 4580.0}, {2530.0, 4580.0}}});
  s.Node("N_AMONT", 2000, 5000);
  s.Node("N_DEVERSOIR", 2150, 4900);
  s.Node("N_RETOUR", 2400, 4700);
  s.Node("N_BASSIN", 2250, 4760);
  s.Node("N_RIVIERE", 2480, 4620);
  s.Node("N_RESEAU_AMONT", 1850, 5100);
  s.Catchment("BV_PRAIRIE", 1950, 5150, CatchmentData("8.5", "420", "0.012", "0.50", kDesbordes, "0"),
              "R_PRAIRIE", "250", "0.010", "N_AMONT");
  s.Catchment("BV_ZAC", 2120, 5120, CatchmentData("6.0", "300", "0.008", "0.70", kGivenLag, "12"),
              "R_ZAC", "180", "0.008", "N_AMONT");
  s.OnNode("N_AMONT", "X_HYBV", "EX_PRAIRIE", {{"Qsec", "0"}, {"SR", "0"}});
  s.OnNode("N_RESEAU_AMONT", "X_HY", "HY_AMONT",
           Tags{{"NbPt", "6"}, {"Qsec", "0.03"}, {"SR", "0"}} +
               Points("X", {"0", "30", "60", "90", "150", "240"}) +
               Points("Y", {"0", "0.10", "0.25", "0.15", "0.05", "0"}));
  s.Pipe("C_AMONT", "N_RESEAU_AMONT", "N_AMONT", "61.00", "59.80", "0.5", "160");
  s.Pipe("C_ARRIVEE", "N_AMONT", "N_DEVERSOIR", "59.60", "58.40", "1.0", "200");
  s.OnNode("N_DEVERSOIR", "X_DQQ", "DEVERSOIR",
           Tags{{"IdAval", "C_CONTINU"}, {"NbDer", "1"}, {"IdDer_a", "C_VERS_BASSIN"},
                {"NbPt", "6"}} +
               Points("X", {"0", "0.4", "0.8", "1.5", "3.0", "5.0"}) +
               Points("Y", {"0", "0", "0.4", "1.1", "2.6", "4.6"}) +
               Points("Z", {"0", "0", "0", "0", "0", "0"}) +
               Points("T", {"0", "0", "0", "0", "0", "0"}));
  s.Pipe("C_CONTINU", "N_DEVERSOIR", "N_RETOUR", "58.30", "56.50", "0.6", "300");
  s.Pipe("C_VERS_BASSIN", "N_DEVERSOIR", "N_BASSIN", "58.30", "58.00", "1.0", "60");
  s.OnNode("N_BASSIN", "X_RS", "BASSIN",
           Tags{{"IdAval", "C_FUITE"}, {"IdSurv", "C_SURVERSE"}, {"Qf", "0.05"}, {"Z0", "56"},
                {"NbPt", "5"}} +
               Points("X", {"56.0", "56.5", "57.0", "57.5", "58.0"}) +
               Points("Y", {"1500", "1650", "1800", "1950", "2100"}));
  s.Pipe("C_FUITE", "N_BASSIN", "N_RETOUR", "56.00", "55.75", "0.4", "90");
  s.Pipe("C_SURVERSE", "N_BASSIN", "N_RETOUR", "57.90", "56.60", "0.8", "90");
  s.Pipe("C_EXUTOIRE", "N_RETOUR", "N_RIVIERE", "55.70", "55.10", "1.0", "120");
  s.OnNode("N_RIVIERE", "X_CLAV", "RIVIERE", {{"Export", "1"}});
  s.ActionRadius(2100, 5000);
  s.Montana("Mont1", "La Prairie, 6 mn à 1 h", 10, 5.9, -0.59);
  s.SimpleTriangle("T10_ST", "Pluie de projet décennale, 1 h", 60, 20, "Mont1");
  s.Scenario("Projet", "Dimensionnement du bassin de la Prairie", 240, "T10_ST");
  s.Save("Projet", path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_networks <examples folder>\n");
    return 2;
  }
  const std::filesystem::path examples = argv[1];
  try {
    Tilleuls(OMBREVAL_SYMBOLS_DIR, "Decennale", examples / "montana-storm" / "Tilleuls.mtf");
    Tilleuls(OMBREVAL_SYMBOLS_DIR, "Orage0607", examples / "gauge-event" / "Tilleuls.mtf");
    Tilleuls(OMBREVAL_SYMBOLS_DIR, "Caquot10", examples / "caquot" / "Tilleuls.mtf");
    Prairie(OMBREVAL_SYMBOLS_DIR, examples / "diversion-basin" / "Prairie.mtf");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_networks: %s\n", e.what());
    return 1;
  }
  return 0;
}
