// The sample scenarios of examples/ carry the drawing of their network: generating the model of
// each drawing's active scenario gives the sample's files byte for byte.
#include "canvas/drawing_file.h"
#include "model/ModelTestNetwork.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace ombreval::model {
namespace {

using testing::NetworkBuilder;
using testing::Points;
using testing::TagList;
using testing::operator+;

const QString kExamples = QStringLiteral(EXAMPLES_DIR);

// Real coordinates (m) of the samples on a drawing whose calibration records make the real point
// (x, 15000 - y) of the drawing point (x, y).
std::int32_t DrawingY(double realY) { return static_cast<std::int32_t>(15000.0 - realY); }

class SampleBuilder {
 public:
  explicit SampleBuilder(canvas::Canvas& canvas) : canvas_(canvas), b_(canvas) {
    for (const auto& [id, xcal, ycal, xlog, ylog] :
         {std::tuple{"Pt1", "0", "15000", "0", "0"}, std::tuple{"Pt2", "10000", "15000", "10000", "0"},
          std::tuple{"Pt3", "0", "5000", "0", "10000"}}) {
      b_.Record("150", id, {{"Xcal", xcal}, {"Ycal", ycal}, {"Xlog", xlog}, {"Ylog", ylog}});
    }
  }
  void Node(const std::string& id, double x, double y) {
    nodes_[id] = b_.Node(id, static_cast<std::int32_t>(x), DrawingY(y));
  }
  // A catchment on its own point, the reach from it to the node and, when given, the outlet there.
  void Catchment(const std::string& name, double x, double y, const TagList& data, const std::string& reach,
                 const std::string& reachLength, const std::string& reachSlope, const std::string& node) {
    const std::string& area = data.front().second;
    const canvas::Handle bv = b_.Symbol("1", "1", name, name, static_cast<std::int32_t>(x), DrawingY(y),
                                        TagList{{"sNodAm", ""}} + data);
    b_.Link(bv, nodes_.at(node), "2", reach, {{"S", area}, {"L", reachLength}, {"m", reachSlope}});
  }
  void Outlet(const std::string& name, const std::string& node, const std::string& base) {
    b_.OnNode(nodes_.at(node), "3", "1", name, {{"Qsec", base}, {"SR", "0"}});
  }
  void Pipe(const std::string& name, const std::string& from, const std::string& to, const std::string& zUp,
            const std::string& zDown, const std::string& d, const std::string& length) {
    b_.Link(nodes_.at(from), nodes_.at(to), "5", name,
            {{"ZRam", zUp}, {"ZRav", zDown}, {"Dn", d}, {"L", length}, {"K", "70"}, {"HD", "1.5"}, {"SR", "0"}});
  }
  void OnNode(const std::string& node, const std::string& kind, const std::string& group,
              const std::string& name, const TagList& tags) {
    b_.OnNode(nodes_.at(node), kind, group, name, tags);
  }
  void ActionRadius(double x, double y) {
    b_.Symbol("17", "1", "Rayon", "Rayon", static_cast<std::int32_t>(x), DrawingY(y),
              {{"Xlog", std::to_string(static_cast<int>(x))}, {"Ylog", std::to_string(DrawingY(y))},
               {"Rayon", "9999999"}});
  }
  void Gauge(const std::string& id, double x, double y) {
    b_.Symbol("12", "1", id, id, static_cast<std::int32_t>(x), DrawingY(y));
  }
  void Record(const std::string& kind, const std::string& id, const TagList& tags) { b_.Record(kind, id, tags); }
  void Scenario(const std::string& id, const std::string& design, const std::string& duration,
                const std::string& rain, const std::string& rainKind) {
    b_.Record("111", id, {{"Design", design}, {"CalcMode", "1: mode diagnostic "}, {"CalcDuree", duration},
                          {"CalcDt", "2"}, {"IdPluie", rain}, {"UsIdPluie", rain}, {"iPluie", rainKind}});
  }
  // The link count of each node, as the network tools keep it; the active-scenario marker.
  void Finish(const std::string& active) {
    for (const auto& [id, node] : nodes_) {
      b_.Tag(node, {{"iLink", std::to_string(canvas_.ConnectorCount(node))}});
    }
    b_.Record("112", active);
  }

 private:
  canvas::Canvas& canvas_;
  NetworkBuilder b_;
  std::map<std::string, canvas::Handle> nodes_;
};

TagList CatchmentData(const char* area, const char* length, const char* slope, const char* ci,
                      const char* transfer, const char* lag) {
  return {{"S", area},      {"L", length},     {"m", slope},           {"ci", ci},  {"Fpluie", "1"},
          {"Fpluie1", ci}, {"Fpluie2", "0"}, {"Fpluie3", "0"}, {"Fruissel", transfer}, {"K", lag}};
}

// The Tilleuls estate with the records of its three scenarios.
void Tilleuls(canvas::Canvas& canvas, const std::string& active) {
  SampleBuilder s(canvas);
  s.Node("N_HAUT", 1210, 2380);
  s.Node("N_ÉCOLE", 1370, 2290);
  s.Node("N_PLACE", 1560, 2170);
  s.Node("N_AVAL", 1690, 2100);
  s.Catchment("BV_NORD", 1100, 2520, CatchmentData("3.8", "320", "0.010", "0.45", "1", "0"), "R_NORD", "150",
              "0.010", "N_HAUT");
  s.Outlet("EX_NORD", "N_HAUT", "0");
  s.Catchment("BV_ECOLE", 1300, 2420, CatchmentData("2.6", "300", "0.008", "0.50", "4", "8"), "R_ECOLE", "100",
              "0.015", "N_ÉCOLE");
  s.Outlet("EX_ECOLE", "N_ÉCOLE", "0.005");
  s.Catchment("BV_SUD", 1480, 2010, CatchmentData("5.1", "400", "0.010", "0.35", "5", "25"), "R_SUD", "220",
              "0.008", "N_PLACE");
  s.Outlet("EX_SUD", "N_PLACE", "0");
  s.Pipe("C_HAUT", "N_HAUT", "N_ÉCOLE", "52.40", "50.60", "0.6", "180");
  s.Pipe("C_ECOLE", "N_ÉCOLE", "N_PLACE", "50.50", "48.74", "0.8", "220");
  s.Pipe("C_AVAL", "N_PLACE", "N_AVAL", "48.60", "47.70", "1.0", "150");
  s.OnNode("N_AVAL", "14", "1", "AVAL", {{"Export", "1"}});
  s.Record("100", "TRONC_01", {{"NbColl", "3"}, {"IdColl1", "C_HAUT"}, {"IdColl2", "C_ECOLE"}, {"IdColl3", "C_AVAL"}});
  s.Gauge("P_MAIRIE", 1150, 2450);
  s.Gauge("P_STEP", 1600, 2050);
  s.ActionRadius(1400, 2250);
  s.Record("106", "T10_DT", {{"CaTot", "15"}, {"CbTot", "-0.80"}, {"CaInt", "5.9"}, {"CbInt", "-0.59"},
                             {"DureeTot", "240"}, {"DureeInt", "30"}, {"Timax", "60"}});
  TagList event{{"iModePluie", "1"}, {"NbPt", "15"}, {"Pt1", "Etat pluvio ->\tP_MAIRIE\tP_STEP"}};
  const char* rows[] = {"0\t0\t0",       "5\t0.4\t0.2",   "10\t1.6\t0.8",  "15\t4.2\t2.4",  "20\t9.8\t6.0",
                        "25\t16.4\t11.8", "30\t20.2\t16.6", "35\t22.6\t19.8", "40\t24.0\t21.6", "45\t25.1\t22.7",
                        "50\t25.8\t23.4", "60\t26.6\t24.2", "75\t27.2\t24.8", "90\t27.5\t25.0"};
  for (int k = 0; k < 14; ++k) event.emplace_back("Pt" + std::to_string(k + 2), rows[k]);
  s.Record("103", "Orage_0607", event);
  s.Record("104", "Caquot_T10", {{"Ca", "5.9"}, {"Cb", "-0.59"}});
  s.Scenario("Decennale", "Pluie de projet décennale double triangle", "300", "T10_DT", "106");
  s.Scenario("Orage0607", "Orage du 7 juin, deux pluviographes", "180", "Orage_0607", "103");
  s.Scenario("Caquot10", "Méthode de Caquot, T = 10 ans", "120", "Caquot_T10", "104");
  s.Finish(active);
}

// The Prairie business park: a diversion, a basin with a constant leak, an upstream injection.
void Prairie(canvas::Canvas& canvas) {
  SampleBuilder s(canvas);
  s.Node("N_AMONT", 2000, 5000);
  s.Node("N_DEVERSOIR", 2150, 4900);
  s.Node("N_RETOUR", 2400, 4700);
  s.Node("N_BASSIN", 2250, 4760);
  s.Node("N_RIVIERE", 2480, 4620);
  s.Node("N_RESEAU_AMONT", 1850, 5100);
  s.Catchment("BV_PRAIRIE", 1950, 5150, CatchmentData("8.5", "420", "0.012", "0.50", "1", "0"), "R_PRAIRIE",
              "250", "0.010", "N_AMONT");
  s.Catchment("BV_ZAC", 2120, 5120, CatchmentData("6.0", "300", "0.008", "0.70", "4", "12"), "R_ZAC", "180",
              "0.008", "N_AMONT");
  s.Outlet("EX_PRAIRIE", "N_AMONT", "0");
  s.OnNode("N_RESEAU_AMONT", "4", "1", "HY_AMONT",
           TagList{{"NbPt", "6"}, {"Qsec", "0.03"}, {"SR", "0"}} + Points("X", {"0", "30", "60", "90", "150", "240"}) +
               Points("Y", {"0", "0.10", "0.25", "0.15", "0.05", "0"}));
  s.Pipe("C_AMONT", "N_RESEAU_AMONT", "N_AMONT", "61.00", "59.80", "0.5", "160");
  s.Pipe("C_ARRIVEE", "N_AMONT", "N_DEVERSOIR", "59.60", "58.40", "1.0", "200");
  s.OnNode("N_DEVERSOIR", "8", "3", "DEVERSOIR",
           TagList{{"IdAval", "C_CONTINU"}, {"NbDer", "1"}, {"IdDer_a", "C_VERS_BASSIN"}, {"NbPt", "6"}} +
               Points("X", {"0", "0.4", "0.8", "1.5", "3.0", "5.0"}) + Points("Y", {"0", "0", "0.4", "1.1", "2.6", "4.6"}) +
               Points("Z", {"0", "0", "0", "0", "0", "0"}) + Points("T", {"0", "0", "0", "0", "0", "0"}));
  s.Pipe("C_CONTINU", "N_DEVERSOIR", "N_RETOUR", "58.30", "56.50", "0.6", "300");
  s.Pipe("C_VERS_BASSIN", "N_DEVERSOIR", "N_BASSIN", "58.30", "58.00", "1.0", "60");
  s.OnNode("N_BASSIN", "10", "3", "BASSIN",
           TagList{{"IdAval", "C_FUITE"}, {"IdSurv", "C_SURVERSE"}, {"Qf", "0.05"}, {"Z0", "56"}, {"NbPt", "5"}} +
               Points("X", {"56.0", "56.5", "57.0", "57.5", "58.0"}) +
               Points("Y", {"1500", "1650", "1800", "1950", "2100"}));
  s.Pipe("C_FUITE", "N_BASSIN", "N_RETOUR", "56.00", "55.75", "0.4", "90");
  s.Pipe("C_SURVERSE", "N_BASSIN", "N_RETOUR", "57.90", "56.60", "0.8", "90");
  s.Pipe("C_EXUTOIRE", "N_RETOUR", "N_RIVIERE", "55.70", "55.10", "1.0", "120");
  s.OnNode("N_RIVIERE", "14", "1", "RIVIERE", {{"Export", "1"}});
  s.ActionRadius(2100, 5000);
  s.Record("105", "T10_ST", {{"Ca", "5.9"}, {"Cb", "-0.59"}, {"Duree", "60"}, {"Timax", "20"}});
  s.Scenario("Projet", "Dimensionnement du bassin de la Prairie", "240", "T10_ST", "105");
  s.Finish("Projet");
}

struct Sample {
  const char* folder;
  const char* drawing;
  const char* model;
  std::function<void(canvas::Canvas&)> build;
};

std::vector<Sample> Samples() {
  return {{"montana-storm", "Tilleuls.mtf", "Decennale_Tilleuls", [](auto& c) { Tilleuls(c, "Decennale"); }},
          {"gauge-event", "Tilleuls.mtf", "Orage0607_Tilleuls", [](auto& c) { Tilleuls(c, "Orage0607"); }},
          {"caquot", "Tilleuls.mtf", "Caquot10_Tilleuls", [](auto& c) { Tilleuls(c, "Caquot10"); }},
          {"diversion-basin", "Prairie.mtf", "Projet_Prairie", [](auto& c) { Prairie(c); }}};
}

// Rewrites the drawings of the samples; run once by hand after a change of the samples.
TEST(SampleDrawings, Regenerate) {
  if (qEnvironmentVariableIsEmpty("OMBREVAL_REGENERATE_SAMPLE_DRAWINGS")) GTEST_SKIP();
  for (const Sample& s : Samples()) {
    canvas::Canvas canvas;
    s.build(canvas);
    canvas::WriteDrawingFile(canvas, (kExamples + QLatin1Char('/') + QLatin1String(s.folder) +
                                      QLatin1Char('/') + QLatin1String(s.drawing))
                                         .toStdString());
  }
}

TEST(SampleDrawings, GiveTheSampleFilesByteForByte) {
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.folder);
    const QString sample = kExamples + QLatin1Char('/') + QLatin1String(s.folder);
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(MODEL_GENERATE_EXE), {sample + QLatin1Char('/') + QLatin1String(s.drawing), dir.path()});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString model = QLatin1String(s.model);
    for (const QString& name : {QStringLiteral("scenario.nom"), model + ".NOD", model + ".GEN", model + ".LI1",
                                model + ".LI2", model + ".BRN", model + ".SEC", model + ".APP", model + ".PLU",
                                model + ".Scn"}) {
      QFile kept(sample + QLatin1Char('/') + name);
      QFile made(dir.path() + QLatin1Char('/') + name);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << name.toStdString();
      ASSERT_TRUE(made.open(QIODevice::ReadOnly)) << name.toStdString();
      EXPECT_EQ(made.readAll().toStdString(), kept.readAll().toStdString()) << name.toStdString();
    }
  }
}

}  // namespace
}  // namespace ombreval::model
