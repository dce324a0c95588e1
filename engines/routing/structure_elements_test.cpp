// The diversions and basins run inside the routing engine: `quav` in a fixture
// folder where one inflow passes through every derivation law and every basin
// kind, judged by the saved hydrographs and the message log it leaves.

#include "engine_files.h"
#include "fixed_field.h"
#include "structure_data.h"
#include "run_program.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ombreval::routing {
namespace {

using engines::testing_support::crlf;
using engines::testing_support::file_bytes;
using engines::BinaryRecord;
using engines::testing_support::ProgramResult;
using engines::testing_support::run_program;
using engines::testing_support::Stdin;
using engines::testing_support::TestFolder;

const std::filesystem::path fixture = std::filesystem::path(ROUTING_TESTDATA) / "structures";

void copy_structures_fixture(const TestFolder& dir) {
  for (const auto& e : std::filesystem::directory_iterator(fixture))
    dir.write(e.path().filename().string(), file_bytes(e.path()));
}

ProgramResult structures_quav(const TestFolder& dir, Stdin in = Stdin::null_device) {
  const auto r = run_program(QUAV_EXE, {}, dir.path().string(), in, {}, std::chrono::seconds(30));
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.exit_status, engines::testing_support::status_for_verdict(dir.read("quav.err")));
  return r;
}

// The saved hydrographs of "<identifier>.deb" on the time grid (start t0, step
// 5 minutes, n points). A flat stretch is saved as its two ends: the points
// between them take the same value.
std::map<std::string, std::vector<double>> saved_hydrographs(const std::string& deb, double t0,
                                                             int n) {
  std::map<std::string, std::vector<std::pair<double, double>>> points;
  std::istringstream in(deb);
  std::string line;
  std::string name;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '\'') {
      name = line.substr(1, line.rfind('\'') - 1);
      continue;
    }
    points[name].emplace_back(std::stod(line.substr(0, 10)), std::stod(line.substr(10, 10)));
  }
  std::map<std::string, std::vector<double>> grids;
  for (const auto& [key, pts] : points) {
    auto& g = grids[key];
    std::size_t k = 0;
    for (int i = 0; i < n; ++i) {
      const double t = t0 + 5.0 * i;
      while (k + 1 < pts.size() && pts[k + 1].first <= t + 1e-6) ++k;
      g.push_back(pts[k].second);
    }
  }
  return grids;
}

// reference_values.py, network(): the inflow 0.05 m3/s, rising to 4 at 35 min
// and back to 0.05 at 95 min, through each element of the fixture, on the grid
// 0 to 120 minutes by 5. DQ: Qam 0 0.5 1 2 4, two branches; DH: a weir
// downstream, an orifice, a table and the Strickler flow of a 0.8 m collector;
// RS (QF 0.2), RD (Qref 0.5, Qrest 0.1) and RSP on one 7-point basin.
const std::map<std::string, std::vector<double>> reckoned = {
    {"DQAV", {0.0500, 0.5229, 0.6000, 0.6000, 0.6614, 0.7743, 0.8871, 1.0000, 0.9342,
              0.8683, 0.8025, 0.7367, 0.6708, 0.6050, 0.6000, 0.6000, 0.6000, 0.5417,
              0.3792, 0.0500, 0.0500, 0.0500, 0.0500, 0.0500, 0.0500}},
    {"DQD1", {0.0000, 0.0686, 0.4250, 0.8200, 1.1536, 1.4357, 1.7179, 2.0000, 1.8354,
              1.6708, 1.5062, 1.3417, 1.1771, 1.0125, 0.7871, 0.5567, 0.3262, 0.1250,
              0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000}},
    {"DQD2", {0.0000, 0.0229, 0.1536, 0.3229, 0.4921, 0.6614, 0.8307, 1.0000, 0.9012,
              0.8025, 0.7037, 0.6050, 0.5063, 0.4075, 0.3088, 0.2100, 0.1112, 0.0417,
              0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000}},
    {"DHAV", {0.0000, 0.0030, 0.1858, 0.4740, 0.7741, 1.0751, 1.3694, 1.6643, 1.4919,
              1.3205, 1.1491, 0.9748, 0.7992, 0.6237, 0.4490, 0.2749, 0.1190, 0.0157,
              0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000}},
    {"DHD1", {0.0500, 0.4874, 0.5959, 0.6529, 0.6962, 0.7324, 0.7613, 0.7890, 0.7731,
              0.7566, 0.7401, 0.7203, 0.6992, 0.6772, 0.6488, 0.6199, 0.5779, 0.5132,
              0.3792, 0.0500, 0.0500, 0.0500, 0.0500, 0.0500, 0.0500}},
    {"DHD2", {0.0000, 0.1238, 0.3968, 0.5962, 0.7669, 0.9183, 1.0634, 1.2074, 1.1237,
              1.0393, 0.9550, 0.8678, 0.7795, 0.6888, 0.5807, 0.4719, 0.3405, 0.1794,
              0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000}},
    {"DHD3", {0.0000, 0.0000, 0.0000, 0.0199, 0.0699, 0.1456, 0.2416, 0.3392, 0.2822,
              0.2253, 0.1684, 0.1204, 0.0762, 0.0352, 0.0173, 0.0000, 0.0000, 0.0000,
              0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000}},
    {"RSAV", {0.0500, 0.2000, 0.2000, 0.2000, 0.2000, 0.2000, 0.2000, 0.2000, 0.2000,
              0.2000, 0.2000, 0.2000, 0.2000, 0.2000, 0.2000, 0.2000, 0.2000, 0.2000,
              0.2000, 0.2000, 0.2000, 0.2000, 0.2000, 0.2000, 0.2000}},
    {"RSOV", {0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,
              0.0000, 0.0000, 0.0000, 1.9279, 2.1126, 1.5641, 1.2399, 0.9178, 0.5991,
              0.2888, 0.0134, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000}},
    {"RDAV", {0.0500, 0.5000, 0.5000, 0.5000, 0.5000, 0.5000, 0.5000, 0.5000, 0.5000,
              0.5000, 0.5000, 0.5000, 0.5000, 0.5000, 0.5000, 0.5000, 0.5000, 0.5000,
              0.3792, 0.0500, 0.0500, 0.0500, 0.0500, 0.0500, 0.0500}},
    {"RDRE", {0.0000, 0.1000, 0.1000, 0.1000, 0.1000, 0.1000, 0.1000, 0.1000, 0.1000,
              0.1000, 0.1000, 0.1000, 0.1000, 0.1000, 0.1000, 0.1000, 0.1000, 0.1000,
              0.1000, 0.1000, 0.1000, 0.1000, 0.1000, 0.1000, 0.1000}},
    {"RDOV", {0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,
              0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 1.1064, 0.4861, 0.1647,
              0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000}},
    {"RPAV", {0.0200, 0.0275, 0.0463, 0.0636, 0.0815, 0.0949, 0.1087, 0.1221, 0.1317,
              0.1388, 0.1429, 0.1445, 0.1448, 0.1445, 0.1438, 0.1428, 0.1417, 0.1405,
              0.1392, 0.1379, 0.1368, 0.1361, 0.1355, 0.1352, 0.1350}},
    {"RPOV", {0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,
              0.7034, 1.7208, 2.1748, 2.2799, 2.1559, 1.9382, 1.7027, 1.4253, 1.1235,
              0.8072, 0.4875, 0.3018, 0.1754, 0.0899, 0.0323, 0.0000}},
};

TEST(StructureNetwork, EveryLawAndBasinKindGivesItsReckonedHydrographs) {
  TestFolder dir;
  copy_structures_fixture(dir);
  structures_quav(dir);
  ASSERT_EQ(engines::testing_support::verdict_line(dir.read("quav.err")), "    0\r\n") << dir.read("quav.log");
  // The network does not keep its volumes: the run says so after its verdict.
  EXPECT_NE(dir.read("quav.err").find(engines::testing_support::continuity_warning), std::string::npos);
  const auto saved = saved_hydrographs(dir.read("STR.deb"), 0.0, 25);
  for (const auto& [name, values] : reckoned) {
    SCOPED_TRACE(name);
    ASSERT_EQ(saved.count(name), 1u);
    const auto& got = saved.at(name);
    // The file keeps 3 decimals.
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(got[i], values[i], 0.0012) << i;
  }
}

TEST(StructureNetwork, ModeZeroListsTheDataAndRoutesNothing) {
  TestFolder dir;
  copy_structures_fixture(dir);
  std::string cmd = dir.read("STR.cmd");
  cmd.replace(cmd.find("*MODE\n1"), 7, "*MODE\n0");
  dir.write("STR.cmd", cmd);
  structures_quav(dir);
  ASSERT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  const std::string out = dir.read("STR.out");
  for (const char* block : {"  debit amont(m3/s)", "     donnees de base pour la derivation no  3",
                            "     * geometrie de la retenue *     RSP1",
                            "     debit de restitution(m3/s)      :"})
    EXPECT_NE(out.find(block), std::string::npos) << block;
  // No table of derivation, no summary of a basin or a branch.
  for (const char* routed : {"* lois de derivation *", "bilan deriv.", "bilan sur la surverse"})
    EXPECT_EQ(out.find(routed), std::string::npos) << routed;
}

TEST(StructureListing, BasinValuesFitTenColumns) {
  // Five digits leave no room for a sign and a leading zero: a positive value
  // drops its zero, a negative one keeps four digits.
  engines::Record r;
  const float values[] = {12.5f, 0.0f, -12.5f, -0.001234f, 1234567.0f};
  structure_data::basin_values(r, values);
  EXPECT_EQ(r.str(), ".12500E+02 .00000E+00 -.1250E+02 -.1234E-02 .12346E+07 ");
}

// -- binary element data ---------------------------------------------------------

// Element record of ".li2": 4-byte reals from the start.
std::string li2_record(const std::vector<float>& values) {
  BinaryRecord r(812);
  for (std::size_t k = 0; k < values.size(); ++k) r.put_f32(4 * k, values[k]);
  std::string s;
  for (std::byte b : r.bytes()) s.push_back(static_cast<char>(b));
  return s;
}

std::vector<float> operator+(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<float> basin_z = {10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f, -999.0f,
                                    -999.0f, -999.0f};
const std::vector<float> basin_s = {1000, 1500, 2000, 2600, 3200, 3800, 4400, -999, -999, -999};

std::vector<std::string> structures_command(const std::string& tini, const std::vector<std::string>& extra) {
  std::vector<std::string> c = {"",      "*SCENARIO", "STR",     "",   "*MODE",  "1",  "",
                                "*TFIN", "120.",      "",        "*TINI", tini,  "",   "*DT",
                                "5.",    "",          "*FHYDROL", "str.hys", "", "*FDAT_BIN",
                                "str.li1", "str.li2", "str.sc1", "", "*FOPS", "str.ops", "",
                                "*OPTION_C", "1"};
  c.insert(c.end(), extra.begin(), extra.end());
  return c;
}

// RS1 (index 1) and RSP1 (index 2) in binary data; the RSP leak and overflow
// laws are read at the basin's levels.
void binary_basins(const TestFolder& dir) {
  copy_structures_fixture(dir);
  dir.write("str.li1", crlf({"2", "1 'RS1' 0 10 1 2 0 0 0 0", "2 'RSP1' 0 11 1 2 0 0 0 0"}));
  const std::vector<float> qf = {0.0f, 0.02f, 0.05f, 0.08f, 0.1f, 0.12f, 0.15f, 0, 0, 0};
  const std::vector<float> qd = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 4.0f, 0, 0, 0};
  dir.write("str.li2", li2_record(std::vector<float>{0.2f, 10.5f} + basin_z + basin_s) +
                           li2_record(std::vector<float>{10.2f} + basin_z + basin_s + qf + qd));
  dir.write("str.sc1", "");
  dir.write("str.ops", crlf({"AP      QIN             0 2", "RS      RS1             2 10 11",
                             "RSP     RSP1            2 15 16",
                             "SAVE                    10 4 0 11:'RSAV'",
                             "SAVE                    11 4 0 11:'RSOV'",
                             "SAVE                    15 4 0 11:'RPAV'",
                             "SAVE                    16 4 0 11:'RPOV'", "END"}));
}

TEST(StructureNetwork, BinaryDataGiveTheReckonedHydrographs) {
  // The fixture's DQ, DH and RS elements written as the front end writes the
  // binary element data: unused table points hold -999, the DH table levels
  // come first, the Strickler collector is linked to branch 3 by the index.
  TestFolder dir;
  copy_structures_fixture(dir);
  dir.write("STR.cmd", crlf(structures_command("0.", {})));
  dir.write("str.li1", crlf({"4", "1 'C1' 0 5 1 2 0 0 0 0", "2 'DQ1' 0 8 1 2 0 0 0 0",
                             "3 'DH1' 0 9 1 2 0 0 0 1", "4 'RS1' 0 10 1 2 0 0 0 0"}));
  const auto padded = [](std::vector<float> v) {
    v.resize(10, -999.0f);
    return v;
  };
  const std::vector<float> dq = std::vector<float>{2.0f} + padded({0.0f, 0.5f, 1.0f, 2.0f, 4.0f}) +
                                padded({0.0f, 0.0f, 0.3f, 1.0f, 2.0f}) +
                                padded({0.0f, 0.0f, 0.1f, 0.4f, 1.0f}) + padded({});
  const auto block = [](std::vector<float> v) {
    v.resize(20, 0.0f);
    return v;
  };
  std::vector<float> strickler(20, 0.0f);
  strickler[10] = 1.2f;
  const std::vector<float> dh =
      std::vector<float>{3.0f, 1.0f, 2.0f, 4.0f, 3.0f} + block({1.0f, 2.0f, 0.4f}) +
      block({0.5f, 0.6f, 0.6f}) + padded({0.8f, 1.0f, 1.2f, 1.5f, 2.5f}) +
      padded({0.0f, 0.2f, 0.5f, 1.0f, 3.0f}) + strickler;
  // C1: invert levels 10.36 and 10 over 120 m, a slope of 0.003.
  dir.write("str.li2", li2_record({10.36f, 10.0f, 0.8f, 120.0f, 70.0f, 1.0f, 1.0f}) +
                           li2_record(dq) + li2_record(dh) +
                           li2_record(std::vector<float>{0.2f, 10.5f} + basin_z + basin_s));
  dir.write("str.sc1", "");
  std::vector<std::string> ops = {"AP      QIN             0 2", "DQ      DQ1             2 3 4 5",
                                  "DH      DH1             2 6 7 8 9", "RS      RS1             2 10 11"};
  for (const auto& [reg, name] : std::map<int, std::string>{{3, "DQAV"}, {4, "DQD1"}, {5, "DQD2"},
                                                            {6, "DHAV"}, {7, "DHD1"}, {8, "DHD2"},
                                                            {9, "DHD3"}, {10, "RSAV"}, {11, "RSOV"}})
    ops.push_back("SAVE                    " + std::to_string(reg) + " 4 0 11:'" + name + "'");
  ops.push_back("END");
  dir.write("str.ops", crlf(ops));
  structures_quav(dir);
  ASSERT_EQ(engines::testing_support::verdict_line(dir.read("quav.err")), "    0\r\n") << dir.read("quav.log");
  // The network does not keep its volumes: the run says so after its verdict.
  EXPECT_NE(dir.read("quav.err").find(engines::testing_support::continuity_warning), std::string::npos);
  const auto saved = saved_hydrographs(dir.read("STR.deb"), 0.0, 25);
  ASSERT_EQ(saved.size(), 9u);
  for (const auto& [name, got] : saved) {
    SCOPED_TRACE(name);
    const auto& values = reckoned.at(name);
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(got[i], values[i], 0.0012) << i;
  }
}

TEST(StructureNetwork, SaveThenRestartContinuesTheHydrographs) {
  TestFolder first;
  binary_basins(first);
  first.write("STR.cmd", crlf(structures_command("0.", {"", "*SAVE", "1", "60."})));
  structures_quav(first);
  ASSERT_EQ(engines::testing_support::verdict_line(first.read("quav.err")), "    0\r\n") << first.read("quav.log");
  // The network does not keep its volumes: the run says so after its verdict.
  EXPECT_NE(first.read("quav.err").find(engines::testing_support::continuity_warning), std::string::npos);
  const auto whole = saved_hydrographs(first.read("STR.deb"), 0.0, 25);
  // The saved state: level, downstream and overflow discharges at 60 minutes.
  const std::string state = first.read("STR.ini");
  ASSERT_GE(state.size(), 2u * 812u);

  TestFolder second;
  binary_basins(second);
  second.write("rst.ini", state);
  second.write("STR.cmd", crlf(structures_command("60.", {"", "*RSTART", "1", "rst.ini"})));
  structures_quav(second);
  ASSERT_EQ(engines::testing_support::verdict_line(second.read("quav.err")), "    0\r\n")
      << second.read("quav.log");
  // The restarted run counts the water it started with, and says as well
  // that the network does not keep its volumes.
  EXPECT_NE(second.read("quav.err").find(engines::testing_support::continuity_warning), std::string::npos);
  const auto continued = saved_hydrographs(second.read("STR.deb"), 60.0, 13);
  for (const std::string name : {"RSAV", "RSOV", "RPAV", "RPOV"}) {
    SCOPED_TRACE(name);
    const auto& w = whole.at(name);
    const std::vector<double> tail(w.begin() + 12, w.end());
    EXPECT_EQ(continued.at(name), tail);
  }
  // The run overflows after 60 minutes, so the continuation is not trivial.
  EXPECT_GT(continued.at("RSOV")[2], 0.5);
  EXPECT_GT(continued.at("RPOV")[2], 0.1);
}

// -- stops ----------------------------------------------------------------------

struct StopCase {
  const char* name;
  std::vector<std::string> dat;  // the element data of the run
  std::string operation;
  std::string log;               // the whole message log
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StructureStop : public testing::TestWithParam<StopCase> {};

TEST_P(StructureStop, StopsWithItsMessage) {
  const auto& c = GetParam();
  TestFolder dir;
  copy_structures_fixture(dir);
  dir.write("str.dat", crlf(c.dat));
  dir.write("str.ops", crlf({"AP      QIN             0 2", c.operation, "END"}));
  structures_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("quav.log")), c.log);
}

const std::string element_levels = "  10.00   10.50   11.00   11.50   12.00   12.50   13.00";
const std::string element_areas = "1000.00 1500.00 2000.00 2600.00 3200.00 3800.00 4400.00";
// An RSP whose laws are given by their first and last points.
std::vector<std::string> rsp_data(const std::string& hf, const std::string& hd) {
  return {"*RSP", "RSP1", element_levels, element_areas, hf, "   0.00    0.15", hd, "   0.00    4.00", "      10.2"};
}

INSTANTIATE_TEST_SUITE_P(
    Structures, StructureStop,
    testing::Values(
        StopCase{"RspLeakBelowTheBasin", rsp_data("   9.50   13.00", "  10.00   13.00"),
                 "RSP     RSP1            2 3 4",
                 crlf({"  erreur de coherence dans les donnees du modume RSP", "",
                       " hf(1)<h0(1)       9.500    10.000",
                       "    retenue RSP1, fichier str.dat, lignes 5 et 6 : la loi de fuite commence "
                       "sous le fond de la retenue"})},
        StopCase{"RspOverflowAboveTheBasin", rsp_data("  10.00   13.00", "  10.00   13.50"),
                 "RSP     RSP1            2 3 4",
                 crlf({"  erreur de coherence dans les donnees du modume RSP", "",
                       " hd(10)>h0(10)      13.500    13.000",
                       "    retenue RSP1, fichier str.dat, lignes 7 et 8 : la loi de surverse finit "
                       "au-dessus du haut de la retenue"})},
        // Its levels and areas lines swapped: a start level of 10.5 m under
        // a table from 1000 m was raised to it, the basin started empty.
        StopCase{"BasinStartLevelBelowItsTable", {"*RS", "RS1", element_areas, element_levels, "       0.2      10.5"},
                 "RS      RS1             2 3 4",
                 crlf({" ** erreur: niveau d eau initial sous le premier niveau de la table de la "
                       "retenue : RS1",
                       "    niveau initial =  0.1050E+02 m, premier niveau =  0.1000E+04 m", ""})},
        StopCase{"BasinWithoutHeight",
                 {"*RS", "RS1", "  10.00   10.00", "1000.00 1500.00", "       0.2      10.5"},
                 "RS      RS1             2 3 4",
                 crlf({" ** erreur: hauteur nulle dans la table de la retenue : RS1"})},
        StopCase{"BasinWithoutVolume",
                 {"*RD", "RD1", element_levels, "   0.00    0.00    0.00    0.00    0.00    0.00    0.00",
                  "       0.5       0.1      10.0"},
                 "RD      RD1             2 3 4 5",
                 crlf({" ** erreur: volume nul dans la table de la retenue : RD1"})},
        // Each register a basin gives its water to is written: the overflow
        // register of a delayed-restitution basin left blank would send the
        // overflow to the kind's default, register 3, over its restitution.
        StopCase{"RdOverflowRegisterBlank",
                 {"*RD", "RD1", element_levels, element_areas, "       0.5       0.1      10.0"},
                 "RD      RD1             2 3 4",
                 crlf({" ** erreur: champ 4 vide dans l operation RD RD1 (registre de la surverse)",
                       "    fichier str.ops, ligne 2 : 'RD      RD1             2 3 4'", ""})},
        StopCase{"DqWithFiveBranches",
                 {"*DQ", "DQ1", "   0.00    1.00", "    5"}, "DQ      DQ1             2 3 4 5 6",
                 crlf({" ** erreur: nombre de derivations hors de 0 a 3 pour l element : DQ1",
                       "    fichier str.dat, ligne 4 : '    5'", ""})},
        StopCase{"DqReadsARegisterNoOperationWrote",
                 {"*DQ", "DQ1", "   0.00    1.00", "    1", "   0.00    0.50"},
                 "DQ      DQ1             9 3 4 5 6",
                 crlf({" ** erreur: l operation DQ DQ1 lit le registre 9 qu aucune operation"
                       " precedente n a ecrit",
                       "    fichier str.ops, ligne 2 : 'DQ      DQ1             9 3 4 5 6'", ""})},
        // Text data mark no unused point: a negative diverted discharge
        // is refused (binary data clear it, as the front end's marker).
        StopCase{"DqNegativeDivertedDischarge",
                 {"*DQ", "DQ1", "   0.00    1.00    2.00", "    1", "   0.00    0.50   -0.20"},
                 "DQ      DQ1             2 3 4 5 6",
                 crlf({" ** erreur: debit derive negatif dans la table de la derivation : DQ1",
                       "    derivation 1, point  3 : debit = -0.2000E+00", ""})},
        StopCase{"DhLawOfUnknownType", {"*DH", "DH1", "    0    7"},
                 "DH      DH1             2 3 4 5 6",
                 crlf({" mauvais no de type de derivation",
                       "    derivation DH1, branche aval : type de loi 7 hors de 1 a 4 (1 seuil, 2 "
                       "orifice, 3 strickler, 4 parametrique)",
                       "    fichier str.dat, ligne 3 : '    0    7'"})},
        StopCase{"DhStricklerOnAnOpenChannel",
                 {"*DH", "DH1", "    0    3", "       1.2    CAO       CH1", "    0"},
                 "DH      DH1             2 3 4 5 6",
                 crlf({" module cao non encore installe",
                       "    derivation DH1, branche aval, loi strickler : type de collecteur 'CAO' "
                       "pour le collecteur 'CH1' (CAC ou CAF attendu)",
                       "    fichier str.dat, ligne 4 : '       1.2    CAO       CH1'"})},
        // Two tables that never carry the 4 m3/s peak.
        StopCase{"DhLawsBelowThePeak",
                 {"*DH", "DH1", "    0    4", "   0.00    1.00", "   0.50    1.00", "    1",
                  "    1    4", "   0.00    1.00", "   0.50    1.00"},
                 "DH      DH1             2 3 4 5 6",
                 crlf({"  *** calcul impossible:caracterist. des derivations a revoir  ***",
                       "    derivation DH1 : ses lois ne portent ensemble a aucune cote 0.99 fois le "
                       "debit amont maximal de  0.4000E+01 m3/s"})},
        // Messages that gave no place or another cause than the real one,
        // each with the element, the file, the line and the text read: a
        // kind line without its law type (read as type 0), a branch's kind
        // line written twice (the copy read as the Strickler law's record,
        // whose own record is then left over after the element's block), a
        // Strickler law whose collector type is blank, a weir's negative
        // coefficient (no level carries the inflow), the lines of an RSP leak
        // law swapped.
        StopCase{"DhLawTypeMissing", {"*DH", "DH1", "    3"}, "DH      DH1             2 3 4 5 6",
                 crlf({" mauvais no de type de derivation",
                       "    derivation DH1, branche aval : type de loi absent (1 seuil, 2 orifice, 3 "
                       "strickler, 4 parametrique)",
                       "    fichier str.dat, ligne 3 : '    3'"})},
        StopCase{"DhBranchKindLineWrittenTwice",
                 {"*DH", "DH1", "    0    1", "       0.5       2.0       0.6", "    1", "    1    3",
                  "    1    3", "       0.8    CAC       C1"},
                 "DH      DH1             2 3 4 5 6",
                 crlf({" ** erreur: ligne de valeurs en trop dans le fichier str.dat, ligne 8 : "
                       "'       0.8    CAC       C1'",
                       "    apres les donnees de l element DH1 : une ligne de ses donnees ecrite deux "
                       "fois ou en trop",
                       ""})},
        // The last line of a collector that only a Strickler law names,
        // written twice: read by the law, never by a routine of its own.
        StopCase{"DhStricklerCollectorLastLineTwice",
                 {"*DH", "DH1", "    0    3", "       1.2    CAC       C1", "    0", "*CAC", "C1",
                  "       0.8", "     120.0     0.003      70.0       1.0", "       1.0", "       1.0"},
                 "DH      DH1             2 3 4 5 6",
                 crlf({" ** erreur: ligne de valeurs en trop dans le fichier str.dat, ligne 11 : "
                       "'       1.0'",
                       "    apres les donnees de l element C1 : une ligne de ses donnees ecrite deux "
                       "fois ou en trop",
                       ""})},
        StopCase{"DhStricklerCollectorTypeBlank",
                 {"*DH", "DH1", "    0    3", "       1.2              C1", "    0"},
                 "DH      DH1             2 3 4 5 6",
                 crlf({" module cao non encore installe",
                       "    derivation DH1, branche aval, loi strickler : type de collecteur '' pour "
                       "le collecteur 'C1' (CAC ou CAF attendu)",
                       "    fichier str.dat, ligne 4 : '       1.2              C1'"})},
        StopCase{"DhWeirCoefficientNegative",
                 {"*DH", "DH1", "    0    1", "       0.5       2.0      -0.6", "    0"},
                 "DH      DH1             2 3 4 5 6",
                 crlf({" ** erreur: valeur negative dans la loi de la derivation : DH1",
                       "    fichier str.dat, ligne 4, branche aval, loi seuil : coefficient = -0.6000E+00",
                       ""})},
        StopCase{"RspLeakLawLinesSwapped",
                 {"*RSP", "RSP1", element_levels, element_areas, "   0.00    0.15", "  10.00   13.00", "  10.00   13.00",
                  "   0.00    4.00", "      10.2"},
                 "RSP     RSP1            2 3 4",
                 crlf({"  erreur de coherence dans les donnees du modume RSP", "",
                       " hf(1)<h0(1)       0.000    10.000",
                       "    retenue RSP1, fichier str.dat, lignes 5 et 6 : la loi de fuite commence "
                       "sous le fond de la retenue"})}),
    [](const testing::TestParamInfo<StopCase>& p) { return std::string(p.param.name); });

TEST(StructureNetwork, RdWithBinaryDataStops) {
  TestFolder dir;
  binary_basins(dir);
  dir.write("STR.cmd", crlf(structures_command("0.", {})));
  dir.write("str.ops", crlf({"AP      QIN             0 2", "RD      RS1             2 3 4 5", "END"}));
  structures_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("quav.log")),
            crlf({" module RD non disponible dans le mode de lecture selectionne"}));
  // A refused run leaves no listing: its message is in the log.
  EXPECT_FALSE(dir.exists("STR.out"));
}

TEST(StructureNetwork, StricklerBranchLinkedToABasinStops) {
  TestFolder dir;
  binary_basins(dir);
  dir.write("STR.cmd", crlf(structures_command("0.", {})));
  // DH1's downstream branch follows the Strickler law of its first linked
  // element, here the basin RS1.
  dir.write("str.li1", crlf({"2", "1 'RS1' 0 10 1 2 0 0 0 0", "2 'DH1' 0 9 1 2 1 0 0 0"}));
  std::vector<float> dh(4 + 1 + 80, 0.0f);
  dh[1] = 3.0f;       // downstream law: Strickler
  dh[5 + 10] = 1.0f;  // its threshold
  dir.write("str.li2", li2_record(std::vector<float>{0.2f, 10.5f} + basin_z + basin_s) +
                           li2_record(dh));
  dir.write("str.ops", crlf({"AP      QIN             0 2", "DH      DH1             2 3", "END"}));
  structures_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("quav.log")),
            crlf({" erreur pour la derivation DH1",
                  " incompatibilite entre la loi srickler et l'\xe9l\xe9ment aval",
                  " revoir la definition de la loi de derivation"}));
}

// A DH element's faults in binary data are named with the element, the
// branch and the file of records: a law type that names no law, a Strickler
// law whose linked collector is an open channel, a weir's negative
// coefficient.
TEST(StructureNetwork, DhFaultsInBinaryDataNameTheElementAndTheFile) {
  const struct {
    const char* what;
    const char* linked;  // the index entry of the element linked to the branch
    std::vector<float> downstream;  // the law type, then its parameters
    std::string log;
  } rows[] = {
      {"law type 0", "1 'RS1' 0 10 1 2 0 0 0 0", {0.0f},
       crlf({" mauvais no de type de derivation",
             "    derivation DH1, branche aval : type de loi 0 hors de 1 a 4 (1 seuil, 2 orifice, 3 "
             "strickler, 4 parametrique)",
             "    fichier str.li2"})},
      {"Strickler on an open channel", "1 'CH1' 0 7 1 2 0 0 0 0",
       {3.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f},
       crlf({" module cao non encore installe",
             "    derivation DH1, branche aval, loi strickler : type de collecteur 'CAO' pour le "
             "collecteur 'CH1' (CAC ou CAF attendu)",
             "    fichier str.li2"})},
      {"weir coefficient negative", "1 'RS1' 0 10 1 2 0 0 0 0", {1.0f, 0.5f, 2.0f, -0.6f},
       crlf({" ** erreur: valeur negative dans la loi de la derivation : DH1",
             "    fichier str.li2, branche aval, loi seuil : coefficient = -0.6000E+00", ""})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TestFolder dir;
    binary_basins(dir);
    dir.write("STR.cmd", crlf(structures_command("0.", {})));
    dir.write("str.li1", crlf({"2", row.linked, "2 'DH1' 0 9 1 2 1 0 0 0"}));
    std::vector<float> dh(4 + 1 + 80, 0.0f);
    dh[1] = row.downstream[0];
    for (std::size_t k = 1; k < row.downstream.size(); ++k) dh[5 + k - 1] = row.downstream[k];
    dir.write("str.li2", li2_record(std::vector<float>{0.2f, 10.5f} + basin_z + basin_s) +
                             li2_record(dh));
    dir.write("str.ops", crlf({"AP      QIN             0 2", "DH      DH1             2 3", "END"}));
    structures_quav(dir);
    EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
    EXPECT_EQ(engines::testing_support::log_messages(dir.read("quav.log")), row.log);
  }
}

TEST(StructureNetwork, BinaryTableWithUnusedPointsSharesAsTheTextTable) {
  // The same DH element, a weir downstream and a 3-point table branch, from
  // text data and from binary data whose unused points hold -999.
  TestFolder text;
  copy_structures_fixture(text);
  text.write("str.dat", crlf({"*DH", "DH1", "    0    1", "       1.0       2.0       0.4", "    1",
                              "    1    4", "   0.00    0.50    5.00", "   0.80    1.20    2.50"}));
  const std::vector<std::string> ops = {"AP      QIN             0 2", "DH      DH1             2 3 4",
                                        "SAVE                    3 4 0 11:'DHAV'",
                                        "SAVE                    4 4 0 11:'DHD1'", "END"};
  text.write("str.ops", crlf(ops));
  structures_quav(text);
  ASSERT_EQ(text.read("quav.err"), "    0\r\n") << text.read("quav.log");

  TestFolder binary;
  binary_basins(binary);
  binary.write("STR.cmd", crlf(structures_command("0.", {})));
  binary.write("str.li1", crlf({"1", "1 'DH1' 0 9 1 2 0 0 0 0"}));
  std::vector<float> dh = {1.0f, 1.0f, 4.0f, 0.0f, 0.0f};
  std::vector<float> weir(20, 0.0f);
  weir[0] = 1.0f;
  weir[1] = 2.0f;
  weir[2] = 0.4f;
  // Levels first, then discharges.
  std::vector<float> table = {0.8f, 1.2f, 2.5f};
  table.resize(10, -999.0f);
  const std::vector<float> discharges = {0.0f, 0.5f, 5.0f, -999, -999, -999, -999, -999, -999, -999};
  binary.write("str.li2", li2_record(dh + weir + table + discharges));
  binary.write("str.ops", crlf(ops));
  structures_quav(binary);
  ASSERT_EQ(binary.read("quav.err"), "    0\r\n") << binary.read("quav.log");
  EXPECT_EQ(binary.read("STR.deb"), text.read("STR.deb"));
}

TEST(StructureNetwork, StricklerBranchOnAClosedSectionFromTextAndBinaryData) {
  // reference_values.py, network(): a weir downstream and the Strickler flow
  // of a closed section (K 60, slope 0.0002 taken as 0.0005, 100 m) from a
  // threshold of 0.4 m.
  const std::map<std::string, std::vector<double>> expected = {
      {"CFAV", {0.0000, 0.1174, 0.4918, 0.9024, 1.3269, 1.7602, 2.1996, 2.6495, 2.3869,
                2.1263, 1.8700, 1.6137, 1.3622, 1.1146, 0.8677, 0.6285, 0.3898, 0.1779,
                0.0240, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000}},
      {"CFD1", {0.0500, 0.4969, 0.6868, 0.8404, 0.9803, 1.1113, 1.2362, 1.3505, 1.2839,
                1.2153, 1.1425, 1.0696, 0.9919, 0.9104, 0.8281, 0.7382, 0.6477, 0.5304,
                0.3552, 0.0500, 0.0500, 0.0500, 0.0500, 0.0500, 0.0500}}};
  const std::vector<std::string> ops = {"AP      QIN             0 2", "DH      DH1             2 3 4",
                                        "SAVE                    3 4 0 11:'CFAV'",
                                        "SAVE                    4 4 0 11:'CFD1'", "END"};
  const std::string heights = "   0.00    0.50    1.00    1.50    1.80";
  const std::string widths = "   0.80    1.20    1.40    1.20    0.40";

  // Text data: the section inline, the collector type in lower case.
  TestFolder text;
  copy_structures_fixture(text);
  text.write("str.dat", crlf({"*CAF", "F1", heights, widths, "     100.0    0.0002      60.0       2.0",
                              "       1.0", "*DH", "DH1", "    0    1",
                              "       1.0       2.0       0.4", "    1", "    1    3",
                              "       0.4    caf       F1"}));
  text.write("str.ops", crlf(ops));

  // Binary data: the section by its identifier in ".sc1", the collector linked
  // to branch 1 by the element index.
  TestFolder binary;
  binary_basins(binary);
  binary.write("STR.cmd", crlf(structures_command("0.", {})));
  binary.write("str.li1", crlf({"2", "1 'F1' 0 6 1 2 0 0 0 0", "2 'DH1' 0 9 1 2 0 1 0 0"}));
  BinaryRecord caf(812);
  caf.put_f32(0, 10.02f);
  caf.put_f32(4, 10.0f);
  caf.put_text(8, "SEC1", 16);
  caf.put_f32(24, 100.0f);
  caf.put_f32(28, 60.0f);
  caf.put_f32(32, 2.0f);
  caf.put_f32(36, 1.0f);
  std::string caf_bytes;
  for (std::byte b : caf.bytes()) caf_bytes.push_back(static_cast<char>(b));
  std::vector<float> weir(20, 0.0f);
  weir[0] = 1.0f;
  weir[1] = 2.0f;
  weir[2] = 0.4f;
  std::vector<float> strickler(20, 0.0f);
  strickler[10] = 0.4f;  // the threshold
  binary.write("str.li2",
               caf_bytes + li2_record(std::vector<float>{1.0f, 1.0f, 3.0f, 0.0f, 0.0f} + weir +
                                      strickler));
  binary.write("str.sc1", crlf({"'SEC1'", heights, widths}));
  binary.write("str.ops", crlf(ops));

  for (const TestFolder* dir : {&text, &binary}) {
    SCOPED_TRACE(dir == &text ? "text" : "binary");
    structures_quav(*dir);
    ASSERT_EQ(dir->read("quav.err"), "    0\r\n") << dir->read("quav.log");
    const auto saved = saved_hydrographs(dir->read("STR.deb"), 0.0, 25);
    for (const auto& [name, values] : expected) {
      SCOPED_TRACE(name);
      for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(saved.at(name)[i], values[i], 0.0012) << i;
    }
  }
}

// A law that diverts more than arrives: the branch takes the whole inflow at
// most, the downstream flow what is left, the law is named once and the
// volumes still close.
TEST(StructureNetwork, ADiversionNeverSendsOnMoreThanArrives) {
  TestFolder dir;
  copy_structures_fixture(dir);
  dir.write("str.dat", crlf({"*DQ", "DQ1", "   0.00    1.00    5.00", "    1",
                             "   0.00    1.50    7.50"}));
  dir.write("str.ops", crlf({"AP      QIN             0 2", "DQ      DQ1             2 0 3",
                             "SAVE                    3 0 0 11:'BRANCH'", "END"}));
  structures_quav(dir);
  ASSERT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  const std::string log = dir.read("quav.log");
  const std::string held = " ** attention: la loi de l element DQ1 derive plus que le debit amont :"
                           " debits limites au debit amont";
  const auto first = log.find(held);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(held, first + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("superieure a 0.5 %"), std::string::npos) << log;
  // The branch carries the inflow, never more: 4 m3/s at the 35 min peak.
  const auto saved = saved_hydrographs(dir.read("STR.deb"), 0.0, 25);
  const auto& branch = saved.at("BRANCH");
  EXPECT_NEAR(*std::max_element(branch.begin(), branch.end()), 4.0, 0.001);
}

// Trapezes of a hydrograph over the 5-minute grid, m3.
double grid_volume(const std::vector<double>& q) {
  double sum = 0.0;
  for (std::size_t i = 0; i + 1 < q.size(); ++i) sum += 0.5 * (q[i] + q[i + 1]) * 300.0;
  return sum;
}

// The inflow as the fixture's hydrological file gives it, on the 5-minute
// grid from t0 (n points).
std::vector<double> fixture_inflow(double t0, int n) {
  std::vector<std::pair<double, double>> points;
  std::istringstream hys(file_bytes(fixture / "str.hys"));
  for (std::string line; std::getline(hys, line);)
    if (line.find('\'') == std::string::npos && line.size() >= 20)
      points.emplace_back(std::stod(line.substr(0, 10)), std::stod(line.substr(10, 10)));
  EXPECT_EQ(points.size(), 4u);
  std::vector<double> inflow;
  for (int i = 0; i < n; ++i) {
    const double t = t0 + 5.0 * i;
    std::size_t k = 0;
    while (k + 2 < points.size() && points[k + 1].first < t) ++k;
    const auto [ta, qa] = points[k];
    const auto [tb, qb] = points[k + 1];
    inflow.push_back(qa + (qb - qa) * (t - ta) / (tb - ta));
  }
  return inflow;
}

// A figure of the global balance of ".sor", by its label.
double balance_figure(const std::string& sor, const std::string& label) {
  const auto at = sor.find(label);
  EXPECT_NE(at, std::string::npos) << label << "\n" << sor;
  return at == std::string::npos ? 0.0 : std::stod(sor.substr(sor.find(':', at) + 1, 13));
}

// The volume of the fixture's basin table below a level, m3: the plan area
// linear between its points (levels 10 to 13 m by 0.5).
double table_volume(double z) {
  double v = 0.0;
  for (std::size_t j = 0; j + 1 < 7 && z > static_cast<double>(basin_z[j]); ++j) {
    const double z0 = basin_z[j];
    const double z1 = basin_z[j + 1];
    const double s0 = basin_s[j];
    const double s1 = basin_s[j + 1];
    const double top = std::min(z, z1);
    v += 0.5 * (s0 + s0 + (s1 - s0) * (top - z0) / (z1 - z0)) * (top - z0);
  }
  return v;
}
// RS and RD hold their water over the mean area Sm = V(10) / H of the table.
const double mean_area = table_volume(13.0) / 3.0;

// The inflow through every diversion and basin in series, each one's
// branches and overflow joining the flow below it, to one outlet. The basins
// start with water: RS1 and RD1 at Zlow (10.03 m, 1 % of their height above
// the table), RSP1 at its start level of 10.2 m, whose leak, 0.02 m3/s there,
// is below the inflow's base flow of 0.05 m3/s. ".sor" says what they held at
// the start; with what came in, integrated from the hydrological file, less
// what left at the outlet, it is what ".sor" says the network holds at the
// end, base flows included, and the part of the run's storage the runoff
// volumes do not count is said apart.
TEST(StructureNetwork, EndStorageOfTheTablesHoldsEveryCubicMetre) {
  TestFolder dir;
  copy_structures_fixture(dir);
  dir.write("str.ops",
            crlf({"AP      QIN             0 2", "DQ      DQ1             2 2 3 4",
                  "SOM                     2 2 3", "SOM                     2 2 4",
                  "DH      DH1             2 2 3 4 5", "SOM                     2 2 3",
                  "SOM                     2 2 4", "SOM                     2 2 5",
                  "RS      RS1             2 2 3", "SOM                     2 2 3",
                  "RD      RD1             2 2 3 4", "SOM                     2 2 3",
                  "SOM                     2 2 4", "RSP     RSP1            2 2 3",
                  "SOM                     2 2 3", "SAVE                    2 0 10 11:'EXUTOIRE'",
                  "END"}));
  structures_quav(dir);
  ASSERT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");

  const double in = grid_volume(fixture_inflow(0.0, 25));
  const double out = grid_volume(saved_hydrographs(dir.read("STR.deb"), 0.0, 25).at("EXUTOIRE"));
  const std::string sor = dir.read("STR.sor");
  const auto figure = [&](const std::string& label) { return balance_figure(sor, label); };
  const double start = figure("stockage initial (m3)");
  EXPECT_NEAR(start, 2.0 * mean_area * 0.03 + table_volume(10.2), 1.0);
  const double stored = figure("stockage en fin de simulation (m3)");
  EXPECT_NEAR(start + in - out - stored, 0.0, 0.005 * in)
      << "start " << start << ", in " << in << ", out " << out << ", stored " << stored;
  // The runoff figures close as they always did: the outlets, the losses and
  // the storage less what no runoff counts make the runoff brought in and the
  // water held at the start.
  EXPECT_NEAR(figure("exutoires aval (m3)") + figure("pertes sur chaussee (m3)") + stored -
                  figure("dont hors ruissellement (m3)"),
              figure("apports de ruissellement (m3)") + start, 2.0);
  EXPECT_GT(figure("dont hors ruissellement (m3)"), 100.0);
}

// RS1 and RSP1 of binary data in series to an outlet, run from rest and
// restarted at 60 minutes from the levels the first run saved then, each
// saving its state at its end, 120 minutes. ".sor" says that the basins held
// at the start the volume below the levels they started at (Zlow and Z0 from
// rest, the saved ones restarted) and at the end the volume below the levels
// saved at the end (each holding what its hydrographs are still owed), and
// that the start, the inflow of the hydrological file, what reached the
// outlet and what was lost close.
TEST(StructureNetwork, StartAndEndStorageAreTheBasinsVolumesAtTheirLevels) {
  const std::vector<std::string> ops = {
      "AP      QIN             0 2", "RS      RS1             2 2 3", "SOM                     2 2 3",
      "RSP     RSP1            2 2 3", "SOM                     2 2 3",
      "SAVE                    2 0 10 11:'EXUTOIRE'", "END"};
  // What RS1 (record 1) and RSP1 (record 2) hold at the levels of a saved state.
  const auto held = [](const std::string& state) {
    const auto level = [&](std::size_t record) {
      BinaryRecord r(812);
      EXPECT_GE(state.size(), (record + 1) * 812);
      if (state.size() >= (record + 1) * 812)
        std::memcpy(r.bytes().data(), state.data() + record * 812, 812);
      return static_cast<double>(r.get_f32(0));
    };
    return mean_area * (level(0) - 10.0) + table_volume(level(1));
  };
  // The files a run leaves (one test folder at a time: they share a path).
  struct Files {
    std::string sor, state, deb;
  };
  const auto run = [&](const std::string& tini, const std::vector<std::string>& extra,
                       const std::string& restart_state) {
    TestFolder dir;
    binary_basins(dir);
    dir.write("str.ops", crlf(ops));
    if (!restart_state.empty()) dir.write("rst.ini", restart_state);
    dir.write("STR.cmd", crlf(structures_command(tini, extra)));
    structures_quav(dir);
    EXPECT_EQ(engines::testing_support::verdict_line(dir.read("quav.err")), "    0\r\n")
        << dir.read("quav.log");
    return Files{dir.read("STR.sor"), dir.read("STR.ini"), dir.read("STR.deb")};
  };
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "restarted at 60 minutes" : "from rest");
    const Files first = run("0.", {"", "*SAVE", "1", restarted ? "60." : "120."}, {});
    const Files files = restarted ? run("60.", {"", "*RSTART", "1", "rst.ini", "", "*SAVE", "1", "120."},
                                        first.state)
                                  : first;
    const double t0 = restarted ? 60.0 : 0.0;
    const int n = restarted ? 13 : 25;
    const double start = balance_figure(files.sor, "stockage initial (m3)");
    const double end = balance_figure(files.sor, "stockage en fin de simulation (m3)");
    EXPECT_NEAR(start, restarted ? held(first.state) : mean_area * 0.03 + table_volume(10.2), 1.0);
    EXPECT_NEAR(end, held(files.state), 1.0);
    const double in = grid_volume(fixture_inflow(t0, n));
    const double out = grid_volume(saved_hydrographs(files.deb, t0, n).at("EXUTOIRE"));
    EXPECT_NEAR(start + in - out - balance_figure(files.sor, "pertes sur chaussee (m3)") - end, 0.0,
                0.005 * in)
        << "start " << start << ", in " << in << ", out " << out << ", end " << end;
  }
}

// A branch of a divider saved twice to an outlet: its water counted twice,
// the run's continuity error passes 0.5 % and the log names the second save;
// the flow-level divider DH1 above it, whose own balance closes (it reads its
// inflow twice, and takes it on once), is not blamed.
TEST(StructureNetwork, ADividerWhoseBalanceClosesIsNotBlamedForAnotherFault) {
  TestFolder dir;
  copy_structures_fixture(dir);
  dir.write("str.ops", crlf({"AP      QIN             0 2", "DH      DH1             2 6 7 8 9",
                             "SAVE                    6 0 0", "SAVE                    6 0 0",
                             "SAVE                    7 0 0", "SAVE                    8 0 0",
                             "SAVE                    9 0 0", "END"}));
  structures_quav(dir);
  const std::string log = dir.read("quav.log");
  ASSERT_EQ(engines::testing_support::verdict_line(dir.read("quav.err")), "    0\r\n") << log;
  EXPECT_NE(log.find(" ** attention: erreur de continuite superieure a 0.5 % des apports\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" ** attention: registre 6 sauve une seconde fois vers un exutoire"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("bilan non ferme"), std::string::npos) << log;
}

TEST(StructureNetwork, BaseWarningIsLoggedAndNeverWaits) {
  TestFolder dir;
  copy_structures_fixture(dir);
  // A leak below the first inflow of 0.05 m3/s.
  dir.write("str.dat", crlf({"*RS", "RS1", element_levels, element_areas, "      0.01      10.5"}));
  dir.write("str.ops",
            crlf({"AP      QIN             0 2", "RS      RS1             2 0 0", "END"}));
  // Standard input is a pipe that stays open and silent: a wait would hang.
  const auto r = structures_quav(dir, Stdin::open_empty_pipe);
  EXPECT_NE(r.output.find(" ** attention qbase.>qf **"), std::string::npos);
  EXPECT_NE(r.output.find("taper touche enter pour continuer"), std::string::npos);
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n");
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("quav.log")),
            crlf({" ** attention qbase.>qf **"}));
}

// An inflow above the last point of a DQ table: the branches keep the table's
// last discharges and the rest of the inflow goes on downstream, so that no
// water is lost; the log names the diversion and the largest inflow beyond
// its table, once. The fixture's inflow rises to 4 m3/s, the tables end at 2.
TEST(StructureNetwork, InflowAboveItsTableGoesOnDownstream) {
  struct Case {
    const char* what;
    std::vector<std::string> dat;
    std::string ops;
    double branch_peak;  // the last point's diverted discharge, m3/s
  };
  const Case cases[] = {
      {"one branch", {"*DQ", "DQ1", "   0.00    0.50    2.00", "    1", "   0.00    0.10    1.00"},
       crlf({"AP      QIN             0 2", "DQ      DQ1             2 3 4",
             "SAVE                    3 4 0 11:'DQAV'", "SAVE                    4 4 0 11:'DQD1'",
             "END"}),
       1.0},
      {"no branch", {"*DQ", "DQ1", "   0.00    1.00    2.00", "    0"},
       crlf({"AP      QIN             0 2", "DQ      DQ1             2 3",
             "SAVE                    3 4 0 11:'DQAV'", "END"}),
       0.0},
  };
  const std::string beyond = " ** attention: la derivation DQ1 recoit jusqu a 4.000 m3/s, au-dela du"
                             " dernier point de sa table (2.000 m3/s) : le surplus passe a l aval";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder dir;
    copy_structures_fixture(dir);
    dir.write("str.dat", crlf(c.dat));
    dir.write("str.ops", c.ops);
    structures_quav(dir);
    ASSERT_EQ(engines::testing_support::verdict_line(dir.read("quav.err")), "    0\r\n")
        << dir.read("quav.log");
    EXPECT_EQ(dir.read("quav.err").find(engines::testing_support::continuity_warning),
              std::string::npos);
    const std::string log = dir.read("quav.log");
    EXPECT_EQ(engines::testing_support::log_messages(log), crlf({beyond})) << log;
    const auto p = log.find(" soit");
    ASSERT_NE(p, std::string::npos) << log;
    EXPECT_LT(std::fabs(std::stod(log.substr(p + 5, 9))), 0.05) << log;
    // Every instant's inflow (0.05 m3/s, 4 at 35 min, 0.05 from 95 min) is
    // shared whole: the branch at most its last point, the rest downstream.
    const auto saved = saved_hydrographs(dir.read("STR.deb"), 0.0, 25);
    for (int i = 0; i < 25; ++i) {
      const double t = 5.0 * i;
      const double inflow = t <= 35.0 ? 0.05 + 3.95 * t / 35.0
                                      : std::max(0.05, 4.0 - 3.95 * (t - 35.0) / 60.0);
      const double branch = c.branch_peak > 0.0 ? saved.at("DQD1")[static_cast<std::size_t>(i)] : 0.0;
      EXPECT_NEAR(saved.at("DQAV")[static_cast<std::size_t>(i)] + branch, inflow, 0.001) << t;
      EXPECT_LE(branch, c.branch_peak + 1.0e-4) << t;
    }
  }
}

} // namespace
} // namespace ombreval::routing
