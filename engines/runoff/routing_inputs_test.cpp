// What the runoff engine leaves for the routing engine: the command file and
// the section curves, and a routing run on them.

#include "routing_inputs.h"
#include "runoff_run.h"
#include "scenario_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ombreval::runoff {
namespace {

using testing_support::crlf;
using testing_support::FixtureNetwork;
using testing_support::TestFolder;

// One curve: its label, the points written from point 1 on, and the points reduce_curve must give.
struct CurveCase {
  const char* what;
  std::vector<std::pair<float, float>> points;  // the rest of the 20 are (0, 0)
  std::vector<std::pair<float, float>> expected;
};

TEST(ReduceCurve, KeepsTheLeadingPointsAndResamplesLongCurves) {
  std::vector<std::pair<float, float>> twenty;
  // Twenty points on the line y = 2x, none of them (0, 0) after the first, so all twenty count.
  for (int i = 0; i < 20; ++i) twenty.emplace_back(static_cast<float>(i), 2.0f * static_cast<float>(i));
  std::vector<std::pair<float, float>> resampled;
  for (int i = 0; i < 10; ++i) {
    // The span from 0 to 19 over nine gaps puts the 10 heights 19/9 apart; the curve is straight,
    // so the widths stay at 2x.
    const float x = static_cast<float>(i) * (19.0f / 9.0f);
    resampled.emplace_back(x, 2.0f * x);
  }
  std::vector<std::pair<float, float>> eleven;
  // Eleven points are one above the limit of 10, so they are resampled at heights 10/9 apart.
  for (int i = 0; i < 11; ++i) eleven.emplace_back(static_cast<float>(i), 1.0f);
  // Point 1 is never taken as the end, even at (0, 0); the scan stops at the first later point
  // whose height and width are both 0, so a (0, 0) third point drops (3, 1), while a crown of
  // width 0 or a bottom of height 0 stays.
  const CurveCase cases[] = {
      {"seven points copied", {{0, 0}, {0.2f, 0.6f}, {0.4f, 0.8f}, {0.6f, 0.9f}, {0.8f, 0.8f}, {1.0f, 0.6f}, {1.2f, 0}},
       {{0, 0}, {0.2f, 0.6f}, {0.4f, 0.8f}, {0.6f, 0.9f}, {0.8f, 0.8f}, {1.0f, 0.6f}, {1.2f, 0}}},
      // A closed section's crown has no width: it stays a point of the curve.
      {"zero width at the crown", {{0, 0}, {0.5f, 0.8f}, {1.0f, 0}}, {{0, 0}, {0.5f, 0.8f}, {1.0f, 0}}},
      // A flat bottom: height 0 with a width.
      {"flat bottom", {{0, 0}, {0, 2.0f}, {1.0f, 3.0f}}, {{0, 0}, {0, 2.0f}, {1.0f, 3.0f}}},
      {"points after a (0, 0) point dropped", {{0, 1.0f}, {1.0f, 1.0f}, {0, 0}, {3.0f, 1.0f}},
       {{0, 1.0f}, {1.0f, 1.0f}}},
      {"one point", {{0.5f, 0.5f}}, {{0.5f, 0.5f}}},
      {"twenty points", twenty, resampled},
      {"eleven points", eleven,
       {{0, 1}, {10.0f / 9, 1}, {20.0f / 9, 1}, {30.0f / 9, 1}, {40.0f / 9, 1}, {50.0f / 9, 1},
        {60.0f / 9, 1}, {70.0f / 9, 1}, {80.0f / 9, 1}, {10, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<float, 20> x{};
    std::array<float, 20> y{};
    // The points not listed stay (0, 0), which ends the curve after them.
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      x[i] = c.points[i].first;
      y[i] = c.points[i].second;
    }
    const ReducedCurve r = reduce_curve(x, y);
    // Asserted first, so the loop below never reads past the points returned.
    ASSERT_EQ(r.n, static_cast<int>(c.expected.size()));
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      // The resampled heights come from float arithmetic, hence the 1e-5 tolerance.
      EXPECT_NEAR(r.x[i], c.expected[i].first, 1e-5) << i;
      EXPECT_NEAR(r.y[i], c.expected[i].second, 1e-5) << i;
    }
  }
}

TEST(ReduceCurve, EqualFirstHeightsGiveTheFirstWidth) {
  std::array<float, 20> x{};
  std::array<float, 20> y{};
  for (std::size_t i = 0; i < 12; ++i) {
    // x[0] = 1 equals x[1] = 1, so twelve points are resampled over a span of 11 - 1 = 10.
    x[i] = i == 0 ? 1.0f : static_cast<float>(i);
    y[i] = static_cast<float>(i) + 1.0f;
  }
  const ReducedCurve r = reduce_curve(x, y);
  ASSERT_EQ(r.n, 10);
  // The first resampled height, 1, falls on the repeated height and takes the first width, 1, with
  // no division by their zero gap.
  EXPECT_EQ(r.y[0], 1.0f);
  for (float v : r.y) EXPECT_TRUE(std::isfinite(v));
}

// Fields of 10 columns, the width the section reader cuts each of its 20 values from.
std::string values(const std::vector<double>& v, int decimals) {
  std::string s;
  for (double d : v) s += engines::format_fixed(d, 10, decimals);
  return s;
}

// A network with a catchment, an outlet on a collector node, an injection
// and a boundary, with the data of its collectors.
FixtureNetwork inputs_demo_network() {
  const std::vector<float> pipe{10.0f, 9.5f, 0.6f, 120.0f, 70.0f, 1.5f, 0.0f};
  return {3, 1,
          {{1, "Bv_1", 1, type_bv, 4, 0, {}, {2.5f, 300.0f, 0.01f, 0.4f, 1, 0, 0, 0, 1, 10}},
           {2, "Rou_1", 2, type_quav, 4, 2, {}, {1.0f, 150.0f, 0.01f}},
           {3, "Hbv_1", 1, type_hybv, 2, 0, {}, {0.01f}},
           {4, "Hy_1", 1, type_hy, 1},
           {5, "Cac_1", 2, type_cac, 1, 2, {}, pipe},
           {6, "Cac_2", 2, type_cac, 2, 3, {}, pipe},
           {7, "Cla_1", 1, type_clav, 3, 0, {}, {1.0f}}}};
}

void write_sections(const TestFolder& dir, const std::string& id) {
  std::vector<double> h20;
  std::vector<double> w20;
  for (int i = 0; i < 20; ++i) {
    h20.push_back(i);
    w20.push_back(2.0 * i);
  }
  // The extension is written in upper case, and the curves checked after the run show the file is
  // read all the same; 'OVO1' has seven points, kept as they are, and 'CANAL 20' has twenty,
  // resampled to ten.
  dir.write(id + ".SEC",
            crlf({"'OVO1'", values({0.0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2}, 3),
                  values({0.0, 0.6, 0.8, 0.9, 0.8, 0.6, 0.0}, 3), "'CANAL 20'", values(h20, 3),
                  values(w20, 3)}));
}

TEST(RoutingInputs, CommandFileAndSectionCurvesLetQuavRun) {
  TestFolder dir;
  const std::string id = "Scn1_Demo";
  testing_support::write_scenario(dir, id, inputs_demo_network());
  write_sections(dir, id);
  // An injection on 'Hy_1', in the file named in *FHYDROL after the hydrographs.
  dir.write(id + ".APP", crlf({"'Hy_1'", "        0.      0.20      0.00", "      120.      0.20"}));
  testing_support::run_in(RUXENTA_EXE, dir);
  // "    0" in the error file marks a run without error.
  ASSERT_EQ(dir.read("ruxenta.err"), "    0\r\n");
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")), "");

  // File names are padded to 28 columns and the scenario to 24.
  auto name = [&](const std::string& ext) { return engines::pad_record(id + ext, 28); };
  // *OPTION_C 1 is calc_option 0 plus one, the routing engine's diagnostic.
  EXPECT_EQ(dir.read(id + ".cmd"),
            crlf({"", "*SCENARIO", engines::pad_record(id, 24), "", "*MODE", "    2", "", "*TFIN",
                  "   120.000", "", "*TINI", "     0.000", "", "*DT", "     5.000", "", "*FHYDROL",
                  name(".hys"), name(".app"), "", "*FDAT_BIN", name(".li1"), name(".li2"),
                  name(".sc1"), "", "*FOPS_BIN", name(".ops"), "", "*OPTION_C", "    1"}));
  // Each name is padded to 80 columns, then its values follow in columns of 7 with two decimals
  // and a blank after each; the 'CANAL 20' heights are 19/9, about 2.11, apart and the widths are
  // twice these.
  EXPECT_EQ(dir.read(id + ".sc1"),
            crlf({engines::pad_record("'OVO1'", 80),
                  "   0.00    0.20    0.40    0.60    0.80    1.00    1.20 ",
                  "   0.00    0.60    0.80    0.90    0.80    0.60    0.00 ",
                  engines::pad_record("'CANAL 20'", 80),
                  "   0.00    2.11    4.22    6.33    8.44   10.56   12.67   14.78   16.89   19.00 ",
                  "   0.00    4.22    8.44   12.67   16.89   21.11   25.33   29.56   33.78   38.00 "}));
  for (const char* ext : {".hye", ".bv", ".hys"}) EXPECT_TRUE(dir.exists(id + ext)) << ext;

  testing_support::run_in(QUAV_EXE, dir);
  // quav runs on what ruxenta left: its listing is headed with the scenario
  // and the run ends without error.
  EXPECT_NE(dir.read(id + ".out").find("identificateur du scenario             : " +
                                       engines::pad_record(id, 24)),
            std::string::npos);
  // Its collectors are short for the 5 min step: each may be warned of its
  // negative Muskingum coefficient C2, and nothing else.
  std::istringstream log(engines::testing_support::log_messages(dir.read("quav.log")));
  // Any line left in the log must be the C2 warning; an empty log passes as well.
  for (std::string line; std::getline(log, line);)
    EXPECT_NE(line.find("coefficient de Muskingum C2 negatif"), std::string::npos) << line;
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n");
}

TEST(RoutingInputs, SizingOptionAndGeneralFileWithADate) {
  TestFolder dir;
  const std::string id = "Scn2_Demo";
  testing_support::write_scenario(dir, id, inputs_demo_network());
  dir.write(id + ".GEN", crlf({id, "    1", "  1440.00  60.0  01/03/2007  06:00", "      2.50"}));
  testing_support::run_in(RUXENTA_EXE, dir);
  ASSERT_EQ(dir.read("ruxenta.err"), "    0\r\n");
  const std::string cmd = dir.read(id + ".cmd");
  // The general file gives 1440 and 60 on its third record and 2.50 on its fourth.
  EXPECT_NE(cmd.find("*TFIN\r\n  1440.000\r\n\r\n*TINI\r\n    60.000\r\n\r\n*DT\r\n     2.500\r\n"),
            std::string::npos);
  // *OPTION_C 2 is calc_option 1 plus one, the sizing option.
  EXPECT_NE(cmd.find("*OPTION_C\r\n    2\r\n"), std::string::npos);
  // An empty section file gives an empty curve file.
  EXPECT_EQ(dir.read(id + ".sc1"), "");
}

TEST(RoutingInputs, SectionFileEndsAndFaults) {
  const std::string id = "Scn3_Demo";
  // Two fields, "0.000" and "1.000", a curve of two points, used for both lines of a section.
  const std::string one = values({0.0, 1.0}, 3);
  // An earlier run's curves: a refused run leaves them as they were.
  const std::string old_curves = "old curves\r\n";
  struct Case {
    const char* what;
    std::string sec;
    std::string sc1;  // the section curves afterwards
    std::string log;
  };
  const Case cases[] = {
      {"blank lines between the sections hold nothing",
       crlf({"'A'", one, one, "", "   ", "'B'", one, one, ""}),
       crlf({engines::pad_record("'A'", 80), "   0.00    1.00 ", "   0.00    1.00 ",
             engines::pad_record("'B'", 80), "   0.00    1.00 ", "   0.00    1.00 "}),
       ""},
      {"a record without a quote where a name is awaited stops the run",
       crlf({"'A'", one, one, "B", one, one}), old_curves,
       " ** erreur: ligne qui n est ni un nom de section ni ses valeurs dans le fichier "
       "Scn3_Demo.sec, ligne 4 : 'B'\r\n\r\n"},
      {"a section cut short by the end of the file stops the run",
       crlf({"'A'", one, one, "'B'", one}), old_curves,
       " ** erreur: section coupee par la fin du fichier Scn3_Demo.sec, ligne 5\r\n"
       " section : 'B'\r\n\r\n"},
      {"a value that is not a number stops the run and leaves the old curves as they were",
       crlf({"'A'", one, one, "'B'", one, "     0.000       abc"}), old_curves,
       " ** erreur de lecture dans le fichier des sections **\r\n"
       "    fichier Scn3_Demo.sec, ligne 6, champ 2 (colonnes 11 a 20) : '       abc' n est pas un "
       "nombre\r\n section : 'B'\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder dir;
    testing_support::write_scenario(dir, id, inputs_demo_network());
    dir.write(id + ".SEC", c.sec);
    // An earlier run's curves are written before each run, so a refusal can be seen to leave them.
    dir.write(id + ".sc1", old_curves);
    testing_support::run_in(RUXENTA_EXE, dir);
    // "    1" marks a run stopped by an error.
    EXPECT_EQ(dir.read("ruxenta.err"), c.log.empty() ? "    0\r\n" : "    1\r\n");
    EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")), c.log);
    EXPECT_TRUE(dir.exists(id + ".sc1"));
    // On refusal the old curves are kept whole, because the curves are written only after every
    // section has been read.
    EXPECT_EQ(dir.read(id + ".sc1"), c.sc1);
  }
}

} // namespace
} // namespace ombreval::runoff
