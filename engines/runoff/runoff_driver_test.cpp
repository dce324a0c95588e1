// The catchment runoff driver on a network built in memory: flow paths, outlet
// groups, the three outputs byte for byte against values computed from the
// formulas (testdata/two_outlets/expected.py), the state records of a restart
// and the checks made before anything is computed.

#include "engine_files.h"
#include "fixed_field.h"
#include "rain_reader.h"
#include "runoff_driver.h"
#include "runoff_parts.h"
#include "run_program.h"
#include "runoff_test_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace ombreval::runoff {
namespace {

using engines::BinaryRecord;
using engines::DirectFile;
using testing_support::TestRun;
using testing_support::testdata;

// One row of the network: name, class, type, upstream and downstream node, and the data written as
// 4-byte reals into the element's record.
struct ElementRow {
  std::string name;
  int cls, type, up, down;
  std::vector<float> data;
};

// The two-outlet fixture of testdata/two_outlets/expected.py.
struct Network {
  // Element indices follow this order from 1: BV1..BV3 are 1..3, R1..R4 are 4..7, EXA 8 and EXB 9.
  // BV1 drains through R1 (node 10 to 1) to EXA. BV2 drains through R2 (11 to 3) and R3 (3 to 1)
  // to EXA. BV3 drains through R4 (12 to 2) to EXB.
  std::vector<ElementRow> elements{
      {"BV1", 1, 1, 10, 0, {2.0f, 200.0f, 0.02f, 0.6f, 1, 0.8f, 0, 0, 4, 10.0f}},
      {"BV2", 1, 1, 11, 0, {3.5f, 350.0f, 0.01f, 0.4f, 1, 0.5f, 0, 0, 5, 15.0f}},
      {"BV3", 1, 1, 12, 0, {1.0f, 150.0f, 0.03f, 0.5f, 1, 0.7f, 0, 0, 1, 0.0f}},
      {"R1", 2, 2, 10, 1, {0.8f, 400.0f, 0.01f}},
      {"R2", 2, 2, 11, 3, {1.2f, 300.0f, 0.005f}},
      {"R3", 2, 2, 3, 1, {2.0f, 700.0f, 0.008f}},
      {"R4", 2, 2, 12, 2, {0.5f, 250.0f, 0.02f}},
      {"EXA", 1, 3, 1, 0, {0.25f, 0.0f}},
      {"EXB", 1, 3, 2, 0, {0.0f, 0.0f}},
  };
  struct Position {
    int node;
    float x, y;
  };
  // BV3's node at X 2000 is the one the first test's warning reports as outside the rain's 1000 m
  // radius.
  std::vector<Position> positions{{10, 300.0f, 400.0f}, {11, -600.0f, 0.0f}, {12, 2000.0f, 0.0f}};

  // Loads the tables the network reader would fill, the element data file,
  // the storm and the output files.
  void load(TestRun& t) {
    RunoffRun& run = t.run();
    run.scenario_id = "FIX";
    // With these values the grid has (120 - 0) / 5 + 1 = 25 points.
    run.tfin = 120.0f;
    run.tini = 0.0f;
    run.dt = 5.0f;
    run.element_count = static_cast<int>(elements.size());
    {
      // The block ends the writer's life before the same file is opened again for reading below.
      auto li2 = DirectFile::open(t.dir() / "fix.li2", RunoffRun::element_record_size,
                                  DirectFile::Mode::replace);
      for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& s = elements[i];
        // Records count from 1, so the element's index is also its record number.
        const int index = static_cast<int>(i + 1);
        Element& e = run.element(index);
        e.name = engines::pad_record(s.name, 16);
        e.element_class = s.cls;
        e.kind = s.type;
        e.upstream = s.up;
        e.downstream = s.down;
        e.present = true;
        // A reach (class 2) becomes the leaving reach of its upstream node; an outlet (class 1,
        // type not 1) becomes that node's one_node.
        if (s.cls == 2) run.node(s.up).leaving = index;
        if (s.cls == 1 && s.type != 1) run.node(s.up).one_node = index;
        BinaryRecord rec(RunoffRun::element_record_size);
        // Datum k goes at byte 4*k, so it is value k+1 for element_values.
        for (std::size_t k = 0; k < s.data.size(); ++k) rec.put_f32(4 * k, s.data[k]);
        li2->write(index, rec.bytes());
      }
    }
    for (const auto& p : positions) {
      run.node(p.node).x = p.x;
      run.node(p.node).y = p.y;
    }
    run.li2_unit = run.open_direct("fix.li2", RunoffRun::element_record_size, DirectFile::Mode::read);
    // This name is what the state-overlap message quotes as "fichier fix.li2".
    run.li2_name = "fix.li2";
    run.hye_unit = run.open_text_write("fix.hye");
    run.bv_unit = run.open_text_write("fix.bv");
    run.hys_unit = run.open_text_write("fix.hys");
    auto rain = std::make_shared<RainStore>();
    rain->type = hydrology::RainType::simple_triangle;
    rain->radius = 1000.0f;
    // A single simple-triangle storm with a radius of 1000 m.
    rain->series.push_back(hydrology::simple_triangle(5.0f, -0.5f, 60.0f, 20.0f));
    run.rain_store = rain;
  }
};

TEST(CatchmentRunoff, TwoOutletsWriteTheirHyetographsBalanceAndHydrographs) {
  TestRun t;
  Network net;
  net.load(t);
  // completes is false when the run stops; the log is shown on failure.
  ASSERT_TRUE(t.completes([&] { runoff_driver(t.run()); })) << t.log();
  // BV3 lies outside the storm's disc: it gets no rain, and the log says so.
  EXPECT_EQ(engines::testing_support::log_messages(t.log()),
            " ** attention: le bv BV3 n est arrose par aucune pluie : X =  0.2000E+04 Y =  "
            "0.0000E+00 hors du rayon d action de la pluie (0.1000E+04 m)\r\n");
  EXPECT_EQ(t.dir().read("fix.hys"), testdata("two_outlets/expected.hys"));
  EXPECT_EQ(t.dir().read("fix.hye"), testdata("two_outlets/expected.hye"));
  EXPECT_EQ(t.dir().read("fix.bv"), testdata("two_outlets/expected.bv"));
}

TEST(CatchmentRunoff, NoOutletLeavesTheOutputsEmptyEvenWithARadarRainOfAnyStep) {
  TestRun t;
  Network net;
  // Only R1 remains: no catchment and no outlet, so there is no group to compute.
  net.elements = {net.elements[3]};  // a lone reach
  net.load(t);
  // This step with a radar rain is refused in a later test; here the log stays empty.
  t.run().dt = 10.0f;
  auto radar = std::make_shared<RainStore>();
  radar->type = hydrology::RainType::radar;
  t.run().rain_store = radar;
  ASSERT_TRUE(t.completes([&] { runoff_driver(t.run()); }));
  EXPECT_EQ(t.log(), "");
  EXPECT_EQ(t.dir().read("fix.bv"), "");
  EXPECT_EQ(t.dir().read("fix.hys"), "");
  EXPECT_EQ(t.dir().read("fix.hye"), "");
}

TEST(CatchmentRunoff, APathThatDoesNotReachAnOutletIsRefusedNamingTheCatchment) {
  struct Case {
    const char* what;
    std::function<void(Network&)> change;
  };
  // Each case breaks only R1, which lies on BV1's path alone, so the log names BV1 and no other
  // catchment.
  const Case cases[] = {
      {"reach ends on a node leaving nowhere", [](Network& n) { n.elements[3].down = 5; }},
      {"catchment node without a reach", [](Network& n) { n.elements[3].up = 6; }},
      {"a collector in the path",
       [](Network& n) { n.elements[3].type = 5; }},
  };
  for (const auto& c : cases) {
    TestRun t;
    Network net;
    // The change is applied to a fresh fixture before load, so the cases do not accumulate.
    c.change(net);
    net.load(t);
    EXPECT_FALSE(t.completes([&] { runoff_driver(t.run()); })) << c.what;
    EXPECT_EQ(t.log(), " erreur detectee pour le bv BV1             \r\n"
                       " mauvaise definition de l'arborescence\r\n")
        << c.what;
  }
}

TEST(CatchmentRunoff, OutletReachedByNoCatchmentGetsItsRowAndABaseFlowHydrograph) {
  TestRun t;
  Network net;
  // BV3 now reaches EXA through node 1, which leaves EXB with no catchment.
  net.elements[6].down = 1;  // R4 now drains BV3 to EXA too: EXB stays alone
  // EXB's first datum shows up as the 0.400 of its hydrograph's first row.
  net.elements[8].data[0] = 0.4f;
  net.load(t);
  ASSERT_TRUE(t.completes([&] { runoff_driver(t.run()); }));
  // The units are closed before the files are read back.
  t.run().close_all_units();
  const auto bv = t.dir().read("fix.bv");
  EXPECT_NE(bv.find("\r\n  BV3     "), std::string::npos);
  const std::string exb_row = "  EXB" + std::string(13 + 72, ' ') + "       0.000         0.0        0.00";
  EXPECT_NE(bv.find("\r\n\r\n" + exb_row + "\r\n\r\n"), std::string::npos) << bv;
  const auto hys = t.dir().read("fix.hys");
  EXPECT_NE(hys.find("'EXB             '\r\n     0.000     0.000     0.400\r\n     5.000     0.000\r\n"),
            std::string::npos);
}

TEST(CatchmentRunoff, MoreThanTwentyCatchmentsOnOneOutletAreRefusedNamingIt) {
  TestRun t;
  Network net;
  // The nine fixture elements are kept, and all 21 new catchments sit on BV1's node 10. EXA then
  // gets BV1, BV2 and these 21, 23 in all, over the limit of 20.
  net.elements.resize(9);
  for (int k = 0; k < 21; ++k)
    net.elements.push_back({"BVX" + std::to_string(k), 1, 1, 10, 0,
                            {1.0f, 100.0f, 0.01f, 0.5f, 1, 0.5f, 0, 0, 4, 10.0f}});
  net.load(t);
  EXPECT_FALSE(t.completes([&] { runoff_driver(t.run()); }));
  EXPECT_EQ(t.log(), " ** erreur detectee pour l'exutoire EXA              **\r\n"
                     " plus de 20 bv sont rattaches a cet exutoire\r\n\r\n");
}

TEST(CatchmentRunoff, AFlowPathThatLoopsIsRefused) {
  TestRun t;
  Network net;
  // BV2's path runs R2 to node 3, then R3 back to node 11, then R2 again, so it never reaches an
  // outlet.
  net.elements[5].down = 11;  // R3 runs back to BV2's node
  net.load(t);
  EXPECT_FALSE(t.completes([&] { runoff_driver(t.run()); }));
  const auto log = t.log();
  EXPECT_NE(log.find(" erreur detectee pour le bv BV2"), std::string::npos) << log;
  EXPECT_NE(log.find("boucle"), std::string::npos) << log;
}

TEST(CatchmentRunoff, ModelsThatCannotRunAreRefusedBeforeAnythingIsComputed) {
  TestRun t;
  Network net;
  // data[4] is value 5, the production model. data[9] and data[2] are values 10 and 3, set to 0
  // for BV3.
  net.elements[1].data[4] = 7;   // BV2: no production model 7
  net.elements[2].data[9] = 0;   // BV3: Desbordes needs a slope
  net.elements[2].data[2] = 0.0f;
  net.load(t);
  EXPECT_FALSE(t.completes([&] { runoff_driver(t.run()); }));
  // Both catchments are reported and nothing is written, so every catchment is checked before
  // computing.
  EXPECT_EQ(t.dir().read("fix.bv"), "");
  EXPECT_EQ(t.dir().read("fix.hys"), "");
  const auto log = t.log();
  EXPECT_NE(log.find(" ** erreur de donnees pour le bv BV2              **\r\n"
                     " fonction de production non reconnue : 7"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" ** erreur de donnees pour le bv BV3"), std::string::npos) << log;
}

TEST(CatchmentRunoff, StatesThatWouldOverlapInTheRecordAreRefused) {
  // BV2's unit hydrograph with Tc 155 min at 5-minute steps keeps 93 steps of
  // history, slots 11 to 103, over its sub-reaches' slots from 101.
  for (const bool save : {false, true}) {
    TestRun t;
    Network net;
    // Value 10 of BV2 is set to 155; that one datum turns the overlap on.
    net.elements[1].data[9] = 155.0f;
    net.load(t);
    if (save) {
      t.run().save_flag = 1;
      t.run().save_step = 5;
    } else {
      // No state file is opened in either case: the refusal comes from the flags alone.
      t.run().restart_flag = 1;
    }
    EXPECT_FALSE(t.completes([&] { runoff_driver(t.run()); }));
    EXPECT_EQ(t.log(), " ** erreur de donnees pour le bv BV2              **\r\n"
                       " etat du bv impossible a sauver ou relire :\r\n"
                       " l'historique de l'hydrogramme unitaire Socose deborde sur les troncons\r\n"
                       "    fichier fix.li2, enregistrement     2 (BV2), valeurs 1 a 10 :  0.3500E+01  "
                       "0.3500E+03  0.1000E-01  0.4000E+00  0.1000E+01  0.5000E+00  0.0000E+00  "
                       "0.0000E+00  0.5000E+01  0.1550E+03\r\n"
                       "\r\n");
  }
  // Without a restart or a save nothing is kept, and the run computes.
  TestRun t;
  Network net;
  net.elements[1].data[9] = 155.0f;
  net.load(t);
  EXPECT_TRUE(t.completes([&] { runoff_driver(t.run()); })) << t.log();
}

TEST(CatchmentRunoff, RunSettingsTheRainCannotWorkWith) {
  {
    TestRun t;
    Network net;
    net.load(t);
    // A radar rain with a 10-minute step.
    t.run().dt = 10.0f;
    auto radar = std::make_shared<RainStore>();
    radar->type = hydrology::RainType::radar;
    t.run().rain_store = radar;
    EXPECT_FALSE(t.completes([&] { runoff_driver(t.run()); }));
    EXPECT_EQ(t.log(), " ** erreur pour la pluie de type radar :\r\n"
                       " le pas de temps doit etre egal a 5 mn\r\n\r\n");
  }
  {
    TestRun t;
    Network net;
    net.load(t);
    // Set past check_time_grid: 15000 / 5 + 1 = 3001 points, which the driver refuses itself.
    t.run().tfin = 3000.0f * 5.0f;  // 3001 points
    EXPECT_FALSE(t.completes([&] { runoff_driver(t.run()); }));
    EXPECT_EQ(t.log(), " ** erreur interne ds p. sbv **\r\n"
                       "    duree de simulation trop grande \r\n\r\n");
  }
}

TEST(CatchmentRunoff, SavedStatesAreWhatARestartReadsBack) {
  // A run saving at step 13 (60 min), then a run restarted from that state
  // over the second hour: the outlet hydrographs agree from the save step on.
  std::string whole;
  std::string state;
  {
    TestRun t;
    Network net;
    net.load(t);
    t.run().save_flag = 1;
    // Step 13 of the grid is (60 - 0) / 5 + 1, the point at 60 min.
    t.run().save_step = 13;
    // Emptied on open; this run is the only writer of its states.
    t.run().ini_unit =
        t.run().open_direct("fix.ini", RunoffRun::element_record_size, DirectFile::Mode::replace);
    ASSERT_TRUE(t.completes([&] { runoff_driver(t.run()); }));
    t.run().close_all_units();
    whole = t.dir().read("fix.hys");
    state = t.dir().read("fix.ini");
  }
  TestRun t;
  Network net;
  net.load(t);
  // The first run's saved states become this run's restart file.
  t.dir().write("fix.rst", state);
  t.run().tini = 60.0f;
  t.run().restart_flag = 1;
  t.run().rst_unit =
      t.run().open_direct("fix.rst", RunoffRun::element_record_size, DirectFile::Mode::read);
  // The storm is over after 60 min: the restarted run brings no new rain, so
  // its hydrographs are the recession of the saved states.
  ASSERT_TRUE(t.completes([&] { runoff_driver(t.run()); })) << t.log();
  t.run().close_all_units();
  const std::string restarted = t.dir().read("fix.hys");
  // Compare the discharges of EXA from 60 min on (whole run lines 14..26).
  auto lines = [](const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l.substr(0, 20));
    return out;
  };
  const auto w = lines(whole);
  const auto r = lines(restarted);
  ASSERT_GE(w.size(), 27u);
  ASSERT_GE(r.size(), 14u);
  for (std::size_t k = 0; k < 13; ++k) EXPECT_EQ(r[1 + k], w[13 + k]) << k;
}

} // namespace
} // namespace ombreval::runoff
