// The rain file of a scenario read into the run's rain store: each kind of
// rain, the first block only, and the errors that stop the run.

#include "date_record.h"
#include "test_folder.h"
#include "engine_files.h"
#include "rain_reader.h"
#include "runoff_test_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ombreval::runoff {
namespace {

using engines::testing_support::crlf;
using hydrology::RainType;
using testing_support::TestRun;

// Reads `text` as the rain file; false when the run stopped.
bool read(TestRun& t, const std::string& text) {
  // The file always takes the name x.plu, the one every expected error message below names.
  t.dir().write("x.plu", text);
  const int unit = t.run().open_text_read("x.plu");
  // completes runs the body and gives false when the run was stopped; the unit is closed inside
  // it, after read_rain has returned.
  return t.completes([&] {
    read_rain(t.run(), unit);
    t.run().clsdev(unit);
  });
}

// Dereferences the run's rain store, so it is used only after a read that returned true.
const RainStore& store(TestRun& t) { return *t.run().rain_store; }

// The header "ppst" in lower case is taken as a simple triangle; the block "PR 'autre'" and the
// line "garbage" after it are never read, or the run would stop.
TEST(RainReader, FirstHeaderInAnyCaseIsTheRainAndLaterBlocksAreNotRead) {
  TestRun t;
  ASSERT_TRUE(read(t, crlf({"pluies du projet", "", "ppst 'Orage_decennal'", "100. 200. 1500.",
                            "5 -0.5", "100 30", "PR 'autre'", "garbage"})));
  const auto& r = store(t);
  EXPECT_EQ(r.type, RainType::simple_triangle);
  // The first record of the block gives x = 100, y = 200 and the radius 1500.
  EXPECT_EQ(r.radius, 1500.0f);
  ASSERT_EQ(r.series.size(), 1u);
  EXPECT_EQ(r.series[0].x, 100.0f);
  EXPECT_EQ(r.series[0].y, 200.0f);
  // The record "100 30" is the duration D and the peak time tp in minutes, as the peak error case
  // names them: the peak at 30 min is 1800 s and the end at 100 min is 6000 s.
  EXPECT_EQ(r.series[0].t, (std::vector<float>{0.0f, 1800.0f, 6000.0f}));
  // The peak intensity is stored in m/s: 1/60000 m/s is 60 mm/h.
  EXPECT_FLOAT_EQ(r.series[0].v[1], 1.0f / 60000.0f);

  std::string code;
  std::string name;
  // Leading blanks are skipped, the code is upper-cased, and the name is upper-cased and padded to
  // its 16 columns.
  t.dir().write("y.plu", crlf({"  ppdt   'pluie projet' ", "x"}));
  const int unit = t.run().open_text_read("y.plu");
  ASSERT_TRUE(find_rain_scenario(t.run().on<engines::TextReader>(unit), code, name));
  EXPECT_EQ(code, "PPDT");
  EXPECT_EQ(name, "PLUIE PROJET    ");
}

// A later block after the rain's own is never read, whatever the kind.
TEST(RainReader, ALaterBlockAfterTheRainIsNotALineLeftOver) {
  // Each block here is complete and followed by another header: after a blank line, right after
  // it, or indented by two blanks.
  const std::vector<std::vector<std::string>> files{
      {"PPHY 'hy'", "0 0 30", "2", "0 10", "10 0", "", "PR 'autre'", "x"},
      {"PR 'evt'", "1 0", "'P1'", "0 0", "2", "0 0", "10 3", "PPST 'autre'"},
      {"CAQ 'caq'", "5.9 -0.59", "  PPDT 'autre'"},
  };
  for (const auto& file : files) {
    TestRun t;
    // On failure the file's first record and the run's log are printed.
    EXPECT_TRUE(read(t, crlf(file))) << file[0] << t.log();
  }
}

TEST(RainReader, DoubleTriangleAndHyetograph) {
  TestRun t;
  // Two coefficient records, then the record of times; the stored series has five times.
  ASSERT_TRUE(read(t, crlf({"PPDT 'dt'", "0 0 800", "6 -0.6", "4 -0.4", "240 30 90"})));
  EXPECT_EQ(store(t).type, RainType::double_triangle);
  EXPECT_EQ(store(t).series[0].t.size(), 5u);
  TestRun u;
  // Groups may run over several records, one group per read.
  ASSERT_TRUE(read(u, crlf({"PPHY 'hy'", "10 20", "30", "3", "0 0", "10", "36", "25 6 ignored"})));
  const auto& r = store(u);
  EXPECT_EQ(r.type, RainType::hyetograph);
  EXPECT_EQ(r.radius, 30.0f);
  // Minutes are turned to seconds: 10 min is 600 s and 25 min is 1500 s.
  EXPECT_EQ(r.series[0].t, (std::vector<float>{0.0f, 600.0f, 1500.0f}));
  // 36 mm/h is 0.036 m over 3600 s, that is 1e-5 m/s.
  EXPECT_FLOAT_EQ(r.series[0].v[1], 1.0e-5f);
}

TEST(RainReader, GaugesWithBlankLinesBetweenThemKeepTheirRecords) {
  TestRun t;
  // "2 1" announces two gauges and interpolation mode 1; the two blank lines before 'P2' are
  // skipped.
  ASSERT_TRUE(read(t, crlf({"PR 'evt'", "2 1", "'P1'", "0. 0.", "4", "0 0", "5 2", "12 5", "20 6",
                            "", "", "'P2'", "100 50", "2", "0 0", "10 3"})));
  const auto& r = store(t);
  EXPECT_EQ(r.type, RainType::gauges);
  EXPECT_EQ(r.interpolation_mode, 1);
  ASSERT_EQ(r.series.size(), 2u);
  // P1 keeps its four points, in s and m cumulated.
  EXPECT_EQ(r.series[0].t, (std::vector<float>{0, 300, 720, 1200}));
  // The gauge's values are depths in mm: 2 mm at 5 min is 0.002 m, and 6 mm at 20 min is 0.006 m.
  EXPECT_FLOAT_EQ(r.series[0].v[1], 0.002f);
  EXPECT_FLOAT_EQ(r.series[0].v[3], 0.006f);
  EXPECT_EQ(r.series[1].x, 100.0f);
  // P2 at (100, 50) has two points, the second at 10 min, 600 s.
  EXPECT_EQ(r.series[1].t, (std::vector<float>{0, 600}));
}

TEST(RainReader, CaquotCoefficients) {
  TestRun t;
  // The two Caquot coefficients are stored as read, with no change of unit.
  ASSERT_TRUE(read(t, crlf({"CAQ 'caq'", "5.9 -0.59"})));
  EXPECT_EQ(store(t).type, RainType::caquot);
  EXPECT_EQ(store(t).caquot_a, 5.9f);
  EXPECT_EQ(store(t).caquot_b, -0.59f);
}

TEST(RainReader, RadarImagesArePlacedOnTheGridByTheirDate) {
  struct Case {
    std::string first_header;
    int first_stored_step;
  };
  // DT 5 min from 06:00: 06:15 is step 4; 05:50 gives steps -1, 0, then 1.
  const Case cases[] = {{"'01/03/2007 06:15'", 4}, {"'01/03/2007 05:50'", 1}};
  for (const auto& c : cases) {
    TestRun t;
    // The time step and the origin date place each image's date on the grid of steps.
    t.run().dt = 5.0f;
    t.run().origin_day = day_value(date_from_text("01/03/2007 06:00"));
    // Catchment names are upper-cased and padded to 16 columns; each record below a name is a
    // pixel i, j and its weight.
    t.dir().write("bassin.crb", crlf({"'bv_a'", "1 1 0.5", "2 3 0.5", "'BV_B'", "70 70 1."}));
    // Only the first image carries a date; the images headed 'x' after it still fall on the
    // following steps.
    t.dir().write("radar.txt", crlf({c.first_header, "1 1 36.", "'x'", "2 3 72", "'x'", "70 70 7.2"}));
    ASSERT_TRUE(read(t, crlf({"PRAD 'radar'", "bassin.crb", "radar.txt"})));
    const auto& r = store(t);
    EXPECT_EQ(r.type, RainType::radar);
    ASSERT_EQ(r.radar_catchments.size(), 2u);
    EXPECT_EQ(r.radar_catchments[0].name, "BV_A            ");
    EXPECT_EQ(r.radar_catchments[0].pixels.size(), 2u);
    EXPECT_EQ(r.radar_catchments[1].pixels[0].weight, 1.0f);
    const int s = c.first_stored_step;
    if (s == 4) {
      EXPECT_FLOAT_EQ(r.radar.at(4, 1, 1), 1.0e-5f);  // 36 mm/h
      // 72 mm/h gives 2e-5 m/s and 7.2 mm/h gives 2e-6 m/s, each image one step after the last.
      EXPECT_FLOAT_EQ(r.radar.at(5, 2, 3), 2.0e-5f);
      EXPECT_FLOAT_EQ(r.radar.at(6, 70, 70), 2.0e-6f);
      // steps() is the last step stored: 6 for images at steps 4, 5 and 6.
      EXPECT_EQ(r.radar.steps(), 6);
    } else {
      // The first two images fall before the run and are not stored.
      EXPECT_FLOAT_EQ(r.radar.at(1, 70, 70), 2.0e-6f);
      // The image on step 1 is the last one read, so steps() is 1.
      EXPECT_EQ(r.radar.steps(), 1);
    }
  }
}

// One error case: its label, the lines of the rain file, and the whole log the run must leave.
struct ErrorCase {
  std::string what;
  std::vector<std::string> file;
  std::string expected_log;
};

TEST(RainReader, ErrorsStopTheRunWithTheirMessage) {
  // Each log ends with a blank line; a message placing the fault names x.plu and the line and
  // quotes the record without its trailing blanks, as 'PPDT' for "PPDT   "; the limits are 20
  // gauges and 10000 points, and a missing radar file is named padded to 256 columns.
  const std::vector<ErrorCase> cases{
      {"no header", {"nothing", "here"},
       " ** erreur ds lecture du fichier pluie **\r\n   scenario X  non trouve \r\n"
       "    fichier x.plu : fin du fichier apres la ligne 2, aucune ligne du type et du nom de la "
       "pluie entre apostrophes\r\n\r\n"},
      {"unknown type", {"PPXX 'a'"},
       " ** erreur detectee ds le fichier pluie **\r\n type de pluie :PPXX non reconnu\r\n"
       "    fichier x.plu, ligne 1 : 'PPXX 'a''\r\n\r\n"},
      {"peak after the end", {"PPST 'a'", "0 0 1", "5 -0.5", "100 101"},
       " ** erreur de donnees pour la pluie de projet **\r\n"
       " incoherence entre les donnees de duree de temps \r\n"
       " pluie A : D =  0.1000E+03 tp =  0.1010E+03\r\n"
       "    fichier x.plu, ligne 4 : '100 101'\r\n\r\n"},
      {"too many gauges", {"PR 'a'", "21 0"},
       " ** erreur de donnees dans le fichier pluie **\r\n"
       "    le nombre de pluviographes doit rester au plus 20 : 21 annonces\r\n"
       "    fichier x.plu, ligne 2 : '21 0'\r\n\r\n"},
      // -- lines left over: a count one too low, a block longer than its kind --
      {"hyetograph count one too low", {"PPHY 'a'", "0 0 1", "2", "0 10", "10 20", "20 0"},
       " ** erreur: ligne en trop dans le fichier pluie : hyetogramme de    2 points annonces ligne 3\r\n"
       "    fichier x.plu, ligne 6 : '20 0'\r\n\r\n"},
      {"double triangle with a line after it", {"PPDT 'a'", "0 0 800", "6 -0.6", "4 -0.4", "240 30 90", "60 10"},
       " ** erreur: ligne en trop dans le fichier pluie : pluie PPDT terminee ligne 5\r\n"
       "    fichier x.plu, ligne 6 : '60 10'\r\n\r\n"},
      {"simple triangle with a line after it", {"PPST 'a'", "0 0 1", "5 -0.5", "100 30", "", "7"},
       " ** erreur: ligne en trop dans le fichier pluie : pluie PPST terminee ligne 4\r\n"
       "    fichier x.plu, ligne 6 : '7'\r\n\r\n"},
      {"caquot with a line after it", {"CAQ 'a'", "5.9 -0.59", "1 2"},
       " ** erreur: ligne en trop dans le fichier pluie : pluie CAQ terminee ligne 2\r\n"
       "    fichier x.plu, ligne 3 : '1 2'\r\n\r\n"},
      {"gauge count one too low", {"PR 'a'", "1 0", "'P1'", "0 0", "2", "0 0", "10 3", "'P2'"},
       " ** erreur: ligne en trop dans le fichier pluie :    1 pluviographes annonces ligne 2, le "
       "dernier (P1) de    2 points annonces ligne 5\r\n"
       "    fichier x.plu, ligne 8 : ''P2''\r\n\r\n"},
      // The type alone: the first line holding an apostrophe is a gauge's name.
      {"type cut before its name", {"PR", "2 0", "'P1'", "0 0", "2", "0 0", "10 3"},
       " ** erreur detectee ds le fichier pluie **\r\n"
       " nom de la pluie absent : le type de la pluie n est pas suivi de son nom entre apostrophes\r\n"
       "    fichier x.plu, ligne 1 : 'PR'\r\n\r\n"},
      // The type alone, and no later line holding an apostrophe: the name is
      // what is missing, not the rain's line.
      {"type without its name, nothing after it", {"PPDT"},
       " ** erreur detectee ds le fichier pluie **\r\n"
       " nom de la pluie absent : le type de la pluie n est pas suivi de son nom entre apostrophes\r\n"
       "    fichier x.plu, ligne 1 : 'PPDT'\r\n\r\n"},
      {"type and blanks without its name, its values after it",
       {"", "PPDT   ", "0 0 800", "6 -0.6", "4 -0.4", "240 30 90"},
       " ** erreur detectee ds le fichier pluie **\r\n"
       " nom de la pluie absent : le type de la pluie n est pas suivi de son nom entre apostrophes\r\n"
       "    fichier x.plu, ligne 2 : 'PPDT'\r\n\r\n"},
      {"empty file", {},
       " ** erreur ds lecture du fichier pluie **\r\n   scenario X  non trouve \r\n"
       "    fichier x.plu : fichier vide, aucune ligne du type et du nom de la "
       "pluie entre apostrophes\r\n\r\n"},
      {"too many points", {"PPHY 'a'", "0 0 1", "10001"},
       " ** erreur de donnees dans le fichier pluie **\r\n"
       "    le nombre de points doit rester au plus 10000 : 10001 points pour la pluie A\r\n"
       "    fichier x.plu, ligne 3 : '10001'\r\n\r\n"},
      {"gauge of one group", {"PR 'a'", "1 0", "'PLU_EST'", "0 0", "1", "0 0"},
       " ** erreur de donnees dans le fichier pluie **\r\n"
       "    le pluviographe PLU_EST doit compter au moins 2 points\r\n\r\n"},
      {"block cut short", {"PPST 'a'", "0 0 1", "5 -0.5"},
       " ** erreur de donnees dans le fichier pluie **\r\n"
       "    lecture impossible des donnees de la pluie PPST\r\n    fichier x.plu, ligne 3\r\n\r\n"},
      {"radar file missing", {"PRAD 'a'", "absent.crb", "absent.txt"},
       " *** FICHIER HYDROLOGIQUE NON TROUVE ***\r\nabsent.crb" + std::string(246, ' ') +
           "\r\n"},
  };
  for (const auto& c : cases) {
    TestRun t;
    // The scenario named "X" is the one the messages for a missing header name.
    t.run().scenario_id = "X";
    // Each case stops the run, so read returns false; the log is compared whole.
    EXPECT_FALSE(read(t, crlf(c.file))) << c.what;
    EXPECT_EQ(t.log(), c.expected_log) << c.what;
  }
}

// A pixel at i = 71 lies outside the 70 by 70 radar grid whose maxima the message gives.
TEST(RainReader, RadarMeshOutsideTheGridStopsTheRun) {
  TestRun t;
  t.dir().write("c.crb", crlf({"'BV1'", "71 1 1."}));
  // The radar file holds one date and no values, so the only pixel outside the grid is the
  // connectivity's 71, 1.
  t.dir().write("r.txt", crlf({"'01/03/2007 06:00'"}));
  EXPECT_FALSE(read(t, crlf({"PRAD 'a'", "c.crb", "r.txt"})));
  EXPECT_EQ(t.log(), " ** depassement de capacite de tableau detecte\r\n"
                     " dans la lecture des donnees pluie radar **\r\n"
                     " valeur maxi de nimax_radar :    70\r\n"
                     " valeur maxi de njmax_radar :    70\r\n\r\n");
}

} // namespace
} // namespace ombreval::runoff
