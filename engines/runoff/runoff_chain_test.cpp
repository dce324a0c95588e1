// The whole chain from rain to routing inputs, run as the front end runs it:
// `ruxenta` in a scenario folder for every kind of rain, then `quav` on what
// it wrote.

#include "runoff_run.h"
#include "runoff_test_run.h"
#include "scenario_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace ombreval::runoff {
namespace {

using testing_support::crlf;
using testing_support::FixtureElement;
using testing_support::FixtureNetwork;
using testing_support::TestFolder;
using testing_support::testdata;

const std::string chain_id = "Scn_Chain";

struct Point {
  int number;
  double x, y;
};

std::string nod_text(int nodes, const std::vector<Point>& points) {
  std::vector<std::string> lines{testing_support::integer(nodes, 10) +
                                 testing_support::integer(static_cast<long>(points.size()), 10)};
  for (int k = 1; k <= nodes; ++k)
    lines.push_back(testing_support::integer(k, 10) + testing_support::integer(2, 10) +
                    "      100.       50.  Nod_" + std::to_string(k));
  for (const auto& p : points)
    lines.push_back(testing_support::integer(p.number, 10) + testing_support::integer(0, 10) +
                    engines::format_fixed(p.x, 10, 1) + engines::format_fixed(p.y, 10, 1) +
                    "  Bv_" + std::to_string(p.number));
  return crlf(lines);
}

const std::vector<float> chain_pipe{10.0f, 9.5f, 0.6f, 120.0f, 70.0f, 1.5f, 0.0f};

// Writes the scenario's files; `dt` in minutes.
void write_files(const TestFolder& dir, const FixtureNetwork& net, int nodes,
                 const std::vector<Point>& points, const std::vector<std::string>& rain,
                 const std::string& dt = "      5.00") {
  dir.write("scenario.nom", chain_id + "\r\n");
  dir.write(chain_id + ".GEN", crlf({chain_id, "    0", "    120.00", dt}));
  dir.write(chain_id + ".NOD", nod_text(nodes, points));
  dir.write(chain_id + ".LI1", testing_support::li1_text(net));
  dir.write(chain_id + ".LI2", testing_support::li2_bytes(net));
  dir.write(chain_id + ".SEC", "");
  dir.write(chain_id + ".APP", "");
  dir.write(chain_id + ".PLU", crlf(rain));
}

// The network of testdata/two_outlets/expected.py: BV1 and BV2 drain to EXA,
// BV3 to EXB; both outlets lead by a collector to the downstream boundary.
FixtureNetwork two_outlets() {
  return {4, 3,
          {{1, "BV1", 1, type_bv, 5, 0, {}, {2.0f, 200.0f, 0.02f, 0.6f, 1, 0.8f, 0, 0, 4, 10.0f}},
           {2, "BV2", 1, type_bv, 6, 0, {}, {3.5f, 350.0f, 0.01f, 0.4f, 1, 0.5f, 0, 0, 5, 15.0f}},
           {3, "BV3", 1, type_bv, 7, 0, {}, {1.0f, 150.0f, 0.03f, 0.5f, 1, 0.7f, 0, 0, 1, 0.0f}},
           {4, "R1", 2, type_quav, 5, 1, {}, {0.8f, 400.0f, 0.01f}},
           {5, "R2", 2, type_quav, 6, 3, {}, {1.2f, 300.0f, 0.005f}},
           {6, "R3", 2, type_quav, 3, 1, {}, {2.0f, 700.0f, 0.008f}},
           {7, "R4", 2, type_quav, 7, 2, {}, {0.5f, 250.0f, 0.02f}},
           {8, "EXA", 1, type_hybv, 1, 0, {}, {0.25f, 0.0f}},
           {9, "EXB", 1, type_hybv, 2, 0, {}, {0.0f, 0.0f}},
           {10, "C1", 2, type_cac, 1, 4, {}, chain_pipe},
           {11, "C2", 2, type_cac, 2, 4, {}, chain_pipe},
           {12, "AV", 1, type_clav, 4, 0, {}, {1.0f}}}};
}
const std::vector<Point> two_outlet_points{{5, 300.0, 400.0}, {6, -600.0, 0.0}, {7, 2000.0, 0.0}};

// The warning after the verdict for the catchment BV3, which lies outside
// the disc of the two-outlet network's storm.
std::string bv3_out_of_storm(const std::string& storm) {
  return " ** attention: le bv BV3 n est arrose par aucune pluie : X =  0.2000E+04 Y =  0.0000E+00"
         " hors du rayon d action de la pluie " + storm + " (0.1000E+04 m)\r\n";
}

TEST(RunoffChain, TwoOutletsGiveTheExpectedFilesByteForByte) {
  TestFolder dir;
  write_files(dir, two_outlets(), 4, two_outlet_points,
              {"PPST      'Pluie_1'", "        0.        0.     1000.", "      5.00     -0.50",
               "     60.00     20.00"});
  testing_support::run_in(RUXENTA_EXE, dir);
  // BV3 lies outside the storm's disc: it gets no rain, and the verdict says so.
  ASSERT_EQ(dir.read("ruxenta.err"), "    0\r\n" + bv3_out_of_storm("PLUIE_1"))
      << dir.read("ruxenta.log");
  EXPECT_EQ(dir.read(chain_id + ".hys"), testdata("two_outlets/expected.hys"));
  EXPECT_EQ(dir.read(chain_id + ".hye"), testdata("two_outlets/expected.hye"));
  EXPECT_EQ(dir.read(chain_id + ".bv"), testdata("two_outlets/expected.bv"));
}

// Five catchments, one for each transfer function, with every production
// model, draining to two outlets.
FixtureNetwork every_model() {
  return {4, 5,
          {{1, "BV1", 1, type_bv, 5, 0, {}, {12.0f, 450.0f, 0.015f, 0.45f, 1, 0.8f, 0, 0, 5, 15.0f}},
           {2, "BV2", 1, type_bv, 6, 0, {}, {8.0f, 400.0f, 0.01f, 0.6f, 2, 0.3f, 0.2f, 0, 1, 0}},
           {3, "BV3", 1, type_bv, 7, 0, {}, {20.0f, 600.0f, 0.01f, 0.5f, 3, 2.0f, 30.0f, 20.0f, 2, 0}},
           {4, "BV4", 1, type_bv, 8, 0, {}, {15.0f, 500.0f, 0.02f, 0.3f, 4, 40.0f, 2.0f, 1.0f, 3, 0}},
           {5, "BV5", 1, type_bv, 9, 0, {}, {6.0f, 300.0f, 0.01f, 0.7f, 1, 0.6f, 0, 0, 4, 10.0f}},
           {6, "R1", 2, type_quav, 5, 1, {}, {0.8f, 400.0f, 0.01f}},
           {7, "R2", 2, type_quav, 6, 1, {}, {1.2f, 300.0f, 0.005f}},
           {8, "R3", 2, type_quav, 7, 1, {}, {2.0f, 700.0f, 0.008f}},
           {9, "R4", 2, type_quav, 8, 2, {}, {0.5f, 250.0f, 0.02f}},
           {10, "R5", 2, type_quav, 9, 2, {}, {1.0f, 1000.0f, 0.01f}},
           {11, "EXA", 1, type_hybv, 1, 0, {}, {0.1f, 0.0f}},
           {12, "EXB", 1, type_hybv, 2, 0, {}, {0.0f, 0.0f}},
           {13, "C1", 2, type_cac, 1, 3, {}, chain_pipe},
           {14, "C2", 2, type_cac, 2, 3, {}, chain_pipe},
           {15, "C3", 2, type_cac, 3, 4, {}, chain_pipe},
           {16, "AV", 1, type_clav, 4, 0, {}, {1.0f}}}};
}
const std::vector<Point> every_model_points{
    {5, 100.0, 100.0}, {6, 400.0, 0.0}, {7, 0.0, 500.0}, {8, 800.0, 800.0}, {9, 300.0, 600.0}};

struct Hydrograph {
  std::string name;
  std::vector<double> q;
};

// The hydrographs of a ".hys" file: a name record, then time and discharge.
std::vector<Hydrograph> read_hys(const std::string& text) {
  std::vector<Hydrograph> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '\'') {
      out.push_back({line.substr(1, 16), {}});
      continue;
    }
    if (out.empty() || line.size() < 20) continue;
    out.back().q.push_back(std::stod(line.substr(10, 10)));
  }
  return out;
}

// The words of the ".bv" heading that stand over each column of values: a row's name takes 18
// columns, each of its nine values 12; the names, "apport"/"aval" and the units, joined.
std::vector<std::string> bv_heading_columns(const std::string& bv) {
  std::vector<std::string> lines;
  std::istringstream in(bv);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  const auto names = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("  exutoire ", 0) == 0;
  });
  std::vector<std::string> columns;
  if (lines.end() - names < 3) return columns;
  for (std::size_t k = 0; k < 9; ++k) {
    std::string words;
    for (int i = 0; i < 3; ++i) {
      const std::string& line = *(names + i);
      const std::size_t from = 18 + 12 * k;
      std::string cell = from < line.size() ? line.substr(from, 12) : "";
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      if (!cell.empty()) words += (words.empty() ? "" : " ") + cell;
    }
    columns.push_back(words);
  }
  return columns;
}

struct RainCase {
  const char* kind;
  std::vector<std::string> rain;
  std::string dt;
  bool caquot = false;
};

std::vector<RainCase> rain_cases() {
  return {
      {"simple triangle",
       {"PPST      'Pluie_1'", "0. 0. 5000.", "5.0 -0.5", "60. 20."}, "      5.00"},
      {"double triangle",
       {"PPDT      'Pluie_2'", "0. 0. 5000.", "6. -0.6", "4. -0.4", "120. 30. 45."}, "      5.00"},
      {"hyetograph",
       {"PPHY      'Pluie_3'", "0. 0. 5000.", "4", "0. 0.", "15. 40.", "30. 60.", "60. 0."},
       "      5.00"},
      {"nearest gauge",
       {"PR        'Evt_1'", "2 0", "'Plu_1'", "0. 0.", "5", "0 0", "10 4", "20 12", "30 15",
        "50 16", "'Plu_2'", "900. 900.", "3", "0 0", "15 5", "40 9"},
       "      5.00"},
      {"weighted gauges",
       {"PR        'Evt_1'", "2 1", "'Plu_1'", "0. 0.", "5", "0 0", "10 4", "20 12", "30 15",
        "50 16", "", "'Plu_2'", "900. 900.", "3", "0 0", "15 5", "40 9"},
       "      5.00"},
      {"caquot", {"CAQ       'Caquot'", "5.9 -0.59"}, "      1.00", true},
      {"radar", {"PRAD      'Radar'", "bassins.crb", "radar.txt"}, "      5.00"},
  };
}

TEST(RunoffChain, EveryKindOfRainRunsThroughRuxentaAndQuavRunsOnItsOutputs) {
  for (const auto& c : rain_cases()) {
    SCOPED_TRACE(c.kind);
    TestFolder dir;
    write_files(dir, every_model(), 4, every_model_points, c.rain, c.dt);
    dir.write("bassins.crb", crlf({"'BV1'", "1 1 1.", "'BV2'", "1 2 0.5", "2 2 0.5", "'BV3'",
                                   "2 2 1.", "'BV4'", "3 3 1.", "'BV5'", "3 3 0.7", "1 1 0.3"}));
    dir.write("radar.txt", crlf({"'01/03/2007 00:00'", "1 1 12.", "2 2 24.", "3 3 6.", "'x'",
                                 "1 1 30.", "2 2 36.", "3 3 12.", "'x'", "1 1 6.", "3 3 3."}));
    testing_support::run_in(RUXENTA_EXE, dir);
    ASSERT_EQ(dir.read("ruxenta.err"), "    0\r\n") << dir.read("ruxenta.log");
    // At a one-minute step the flow paths are cut into sub-reaches short
    // enough for it, and nothing is said: the continuity stays below 1 %.
    EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")), "");

    // Both outlets, in element order, each with its 121 or 25 points and
    // some water.
    const auto hydrographs = read_hys(dir.read(chain_id + ".hys"));
    ASSERT_EQ(hydrographs.size(), 2u);
    EXPECT_EQ(hydrographs[0].name, "EXA             ");
    EXPECT_EQ(hydrographs[1].name, "EXB             ");
    for (const auto& h : hydrographs) {
      EXPECT_EQ(h.q.size(), c.caquot ? 121u : 25u);
      EXPECT_GT(*std::max_element(h.q.begin(), h.q.end()), 0.01) << h.name;
    }
    const auto hye = dir.read(chain_id + ".hye");
    const auto bv = dir.read(chain_id + ".bv");
    if (c.caquot) {
      EXPECT_EQ(hye, "");
      EXPECT_NE(bv.find("qcaquot"), std::string::npos);
    } else {
      EXPECT_NE(hye.find("'BV5_net'"), std::string::npos);
      EXPECT_NE(bv.find("          cr"), std::string::npos);
    }
    for (const char* name : {"  BV1  ", "  BV2  ", "  BV3  ", "  BV4  ", "  BV5  "})
      EXPECT_NE(bv.find(name), std::string::npos) << name;
    // Each word of the heading stands over its own values: "(m3/s)" under "qmax", not under
    // "cr" or "qcaquot" before it.
    EXPECT_EQ(bv_heading_columns(bv),
              (std::vector<std::string>{"hbrut (mm)", "hnet (mm)",
                                        c.caquot ? "qcaquot (m3/s)" : "cr",
                                        "qmax apport (m3/s)", "lag time apport (mn)",
                                        "vruis apport (mm3)", "qmax aval (m3/s)",
                                        "tmax aval (mn)", "vruis aval (mm3)"}))
        << bv;

    // The routing engine takes the command file, the operations and the
    // runoff hydrographs that ruxenta left.
    testing_support::run_in(QUAV_EXE, dir);
    EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
    // The 0.6 m collectors take up to eight times their full-pipe discharge:
    // the continuity may name them (their overflow law does not account for
    // all the water it sheds), short ones may be warned of their negative
    // Muskingum coefficient C2, and nothing else may be said.
    std::istringstream log(engines::testing_support::log_messages(dir.read("quav.log")));
    for (std::string line; std::getline(log, line);)
      EXPECT_TRUE(line.rfind(" ** attention: erreur de continuite", 0) == 0 ||
                  line.rfind("    bilan non ferme pour l operation CAC C", 0) == 0 ||
                  line.find("coefficient de Muskingum C2 negatif") != std::string::npos)
          << line;
  }
}

TEST(RunoffChain, ASavedStateRestartsAControlFileRun) {
  // Control-file runs of the two-outlet network: the first saves the states
  // at 60 min, the second restarts there; from 60 min on their outlet
  // hydrographs are the same.
  const std::string storm = crlf({"PPST 'P'", "0. 0. 1000.", "5.0 -0.5", "60. 20."});
  auto control = [&](const testing_support::SubFolder& dir, const std::vector<std::string>& extra) {
    dir.write("net.nod", nod_text(4, two_outlet_points));
    dir.write("net.li1", testing_support::li1_text(two_outlets()));
    dir.write("net.li2", testing_support::li2_bytes(two_outlets()));
    dir.write("rain.plu", storm);
    std::vector<std::string> ctl{"*SCENARIO", "FIX", "*TFIN", "120.", "*DT", "5.", "*FDAT_BIN",
                                 "net.nod", "net.li1", "net.li2", "*FPLU", "rain.plu"};
    ctl.insert(ctl.end(), extra.begin(), extra.end());
    dir.write("ruxenta.ctl", crlf(ctl));
    testing_support::run_in(RUXENTA_EXE, dir);
    EXPECT_EQ(dir.read("ruxenta.err"), "    0\r\n" + bv3_out_of_storm("P")) << dir.read("ruxenta.log");
    return read_hys(dir.read("FIX.hys"));
  };
  TestFolder top;
  const testing_support::SubFolder first(top, "save");
  const testing_support::SubFolder second(top, "restart");
  const auto whole = control(first, {"*SAVE", "1", "60."});
  // One 812-byte record per element up to the last catchment saved.
  EXPECT_GE(first.read("FIX.ini").size(), 3u * 812u);
  second.write("state.ini", first.read("FIX.ini"));
  const auto restarted = control(second, {"*TINI", "60.", "*RSTART", "1", "state.ini"});
  ASSERT_EQ(whole.size(), 2u);
  ASSERT_EQ(restarted.size(), 2u);
  ASSERT_EQ(restarted[0].q.size(), 13u);
  for (std::size_t j = 0; j < 13; ++j) EXPECT_EQ(restarted[0].q[j], whole[0].q[j + 12]) << j;
  EXPECT_GT(restarted[0].q[0], 0.1);
}

TEST(RunoffChain, AMissingRainFileStopsTheRunWithItsMessage) {
  TestFolder dir;
  write_files(dir, two_outlets(), 4, two_outlet_points, {});
  std::filesystem::remove(dir / (chain_id + ".PLU"));
  const auto r = testing_support::run_in(RUXENTA_EXE, dir);
  EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
  EXPECT_NE(r.output.find("  ** fichier Scn_Chain.plu non trouve ** "), std::string::npos)
      << r.output;
}

TEST(RunoffChain, ACaquotRainNeedsAStepOfAtMostTwoMinutes) {
  TestFolder dir;
  write_files(dir, every_model(), 4, every_model_points, {"CAQ 'c'", "5.9 -0.59"}, "      2.50");
  testing_support::run_in(RUXENTA_EXE, dir);
  EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
  EXPECT_EQ(dir.read("ruxenta.log"), " le pas de temps doit etre au plus egal a 2 mn\r\n"
                                     " avec une pluie type Caquot\r\n"
                                     " modifier le pas de temps en consequence\r\n\r\n");
  EXPECT_EQ(dir.read(chain_id + ".hye"), "");
}

} // namespace
} // namespace ombreval::runoff
