// The runoff engine's driver in both modes: the control file "ruxenta.ctl"
// and the scenario files written by the front end.

#include "network.h"
#include "runoff_main.h"
#include "runoff_run.h"
#include "run_program.h"
#include "scenario_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace ombreval::runoff {
namespace {

using engines::testing_support::Stdin;
using testing_support::crlf;
using testing_support::FixtureNetwork;
using testing_support::TestFolder;

FixtureNetwork main_demo_network() {
  return {3, 1,
          {{1, "Bv_1", 1, type_bv, 4, 0, {}, {2.5f, 300.0f, 0.01f, 0.4f, 1, 0, 0, 0, 1, 10}},
           {2, "Rou_1", 2, type_quav, 4, 2, {}, {1.0f, 150.0f, 0.01f}},
           {3, "Hbv_1", 1, type_hybv, 2, 0, {}, {0.01f}},
           {4, "Hy_1", 1, type_hy, 1},
           {5, "Cac_1", 2, type_cac, 1, 2},
           {6, "Cac_2", 2, type_cac, 2, 3},
           {7, "Cla_1", 1, type_clav, 3, 0, {}, {1.0f}}}};
}

const std::string main_scenario = "S1_RES";

std::vector<std::string> control_lines(const std::string& id) {
  return {"*SCENARIO", id, "*TFIN", "120.", "* dt", "5.", "*FDAT_BIN", "net.nod", "net.li1",
          "net.li2", "*FPLU", "rain.plu"};
}

// The control-file folder: the same network under names of the user's choice.
template <class Folder>
void write_control_folder(const Folder& dir, const FixtureNetwork& net,
                          const std::vector<std::string>& ctl) {
  dir.write("net.nod", testing_support::nod_text(net));
  dir.write("net.li1", testing_support::li1_text(net));
  dir.write("net.li2", testing_support::li2_bytes(net));
  // The scenario's storm: a Caquot rain would need a time step of at most 2 min.
  dir.write("rain.plu", crlf({"PPST      'Pluie_1'", "        0.        0.   100000.",
                              "      5.00     -0.50", "     60.00     20.00"}));
  dir.write("ruxenta.ctl", crlf(ctl));
}

template <class Folder>
RunoffRun quiet_run(const Folder& dir) { return RunoffRun(dir.path(), engines::Console(nullptr, nullptr)); }

TEST(RunoffDriver, ControlFileAndScenarioRunsOfOneNetworkAgree) {
  TestFolder top;
  const testing_support::SubFolder scn(top, "scenario");
  const testing_support::SubFolder ctl(top, "control");
  testing_support::write_scenario(scn, main_scenario, main_demo_network());
  write_control_folder(ctl, main_demo_network(), control_lines(main_scenario));

  // As programs: both end without error and leave the same runoff outputs.
  testing_support::run_in(RUXENTA_EXE, scn);
  testing_support::run_in(RUXENTA_EXE, ctl);
  for (const auto* dir : {&scn, &ctl}) {
    EXPECT_EQ(dir->read("ruxenta.err"), "    0\r\n");
    EXPECT_EQ(engines::testing_support::log_messages(dir->read("ruxenta.log")), "");
  }
  for (const char* ext : {".hye", ".bv", ".hys"}) {
    ASSERT_TRUE(ctl.exists(main_scenario + ext)) << ext;
    EXPECT_EQ(ctl.read(main_scenario + ext), scn.read(main_scenario + ext)) << ext;
  }
  // Only the scenario run prepares the routing engine.
  for (const char* ext : {".ops", ".cmd", ".sc1"}) {
    EXPECT_TRUE(scn.exists(main_scenario + ext)) << ext;
    EXPECT_FALSE(ctl.exists(main_scenario + ext)) << ext;
  }

  // In one process: the same settings, element table and node table for the
  // runoff computation.
  RunoffRun a = quiet_run(scn);
  RunoffRun b = quiet_run(ctl);
  runoff_main(a, "");
  runoff_main(b, "");
  EXPECT_EQ(a.mode, RunoffRun::Mode::scenario);
  EXPECT_EQ(b.mode, RunoffRun::Mode::control_file);
  EXPECT_EQ(a.scenario_id, b.scenario_id);
  EXPECT_EQ(a.tfin, b.tfin);
  EXPECT_EQ(a.tini, b.tini);
  EXPECT_EQ(a.dt, b.dt);
  EXPECT_EQ(a.origin_day, b.origin_day);
  ASSERT_EQ(a.element_count, 7);
  ASSERT_EQ(b.element_count, 7);
  for (int i = 1; i <= 7; ++i) {
    SCOPED_TRACE(i);
    const Element& ea = a.element(i);
    const Element& eb = b.element(i);
    EXPECT_EQ(ea.name, eb.name);
    EXPECT_EQ(ea.element_class, eb.element_class);
    EXPECT_EQ(ea.kind, eb.kind);
    EXPECT_EQ(ea.upstream, eb.upstream);
    EXPECT_EQ(ea.downstream, eb.downstream);
    EXPECT_EQ(ea.references, eb.references);
  }
  EXPECT_EQ(a.element(2).name, "ROU_1           ");
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(a.node(k).one_node, b.node(k).one_node);
    EXPECT_EQ(a.node(k).leaving, b.node(k).leaving);
    EXPECT_EQ(a.node(k).branching, b.node(k).branching);
  }
  EXPECT_EQ(a.node(4).leaving, 2);  // the catchment point, left by its reach
  EXPECT_EQ(a.node(2).one_node, 3);
  EXPECT_EQ(a.node(2).label, "Nod_2           ");
  EXPECT_EQ(b.node(2).label, std::string(16, ' '));
}

TEST(RunoffDriver, ControlFileWinsAndNeedsNoDownstreamBoundary) {
  TestFolder dir;
  // A boundary-less network that scenario mode would refuse; and a
  // "scenario.nom" naming files that do not exist.
  const FixtureNetwork net{2, 0, {{1, "IN", 1, type_hy, 1}, {2, "C1", 2, type_cac, 1, 2}}};
  write_control_folder(dir, net, control_lines("Ctl_Run"));
  dir.write("scenario.nom", "Missing\r\n");
  testing_support::run_in(RUXENTA_EXE, dir);
  EXPECT_EQ(dir.read("ruxenta.err"), "    0\r\n");
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")), "");
  EXPECT_TRUE(dir.exists("Ctl_Run.hys"));
}

struct ControlCase {
  const char* what;
  std::vector<std::string> extra;  // records added at the end of the control file
  std::string take_out;            // a record replaced by nothing, with the value record after it
  std::string element_list;        // the element list's name in the control file
  std::string log;                 // the whole message log; empty for an accepted file
};

TEST(RunoffDriver, ControlFileSettingsAndTheirErrors) {
  auto etp_error = [](const std::string& name) {
    return "erreur detectee dans la lecture des donnees ETP\r\n"
           " donnees non coherentes il faut notamment respecter t(1)=0. et t(np)=365.\r\n"
           " fichier : " + name + "\r\n\r\n";
  };
  const ControlCase cases[] = {
      {"accepted settings", {"*DATE0", "01/03/2007 06:00", "*ETP", "etp.txt", "*SAVE", "1", "0."}, "",
       "net.li1", ""},
      {"missing rain keyword", {}, "*FPLU", "net.li1",
       " ** erreur dans la lecture du fichier scenario **\r\n    mot cle : FPLU non trouve\r\n"
       "    fichier ruxenta.ctl\r\n\r\n"},
      {"missing element list", {}, "", "lost.li1",
       "fichier non trouve : \r\nlost.li1\r\n    mot cle : FDAT_BIN du fichier ruxenta.ctl\r\n"},
      {"unreadable start date", {"*DATE0", "32/01/2007 06:00"}, "", "net.li1",
       " ** erreur: date illisible : 32/01/2007 06:00\r\n"},
      {"evapotranspiration table too long", {"*ETP", "etp51.txt"}, "", "net.li1", etp_error("etp51.txt")},
      {"evapotranspiration table not ending at 365", {"*ETP", "etp_short.txt"}, "", "net.li1",
       etp_error("etp_short.txt")},
      {"missing evapotranspiration file", {"*ETP", "'no etp.txt'"}, "", "net.li1",
       "fichier non trouve : \r\nno etp.txt\r\n    mot cle : ETP du fichier ruxenta.ctl\r\n"},
      {"save time after the end", {"*SAVE", "1", "130."}, "", "net.li1",
       "erreur detectee: tsav doit etre compris entre tini et tfin\r\n"
       " tsav :    130.00 tini :      0.000 tfin :    120.000\r\n"},
      // A value that cannot be read, or the end of the file where it is
      // awaited: the file, the line and the text read.
      {"unreadable save time", {"*SAVE", "1", "soon"}, "", "net.li1",
       " ** erreur dans la lecture du fichier scenario **\r\n"
       "    mot cle : SAVE valeur manquante ou illisible dans le fichier ruxenta.ctl, ligne    15 : "
       "'soon'\r\n\r\n"},
      // A decimal comma: "60,5" was read as 60, the save made half a minute
      // early without a word.
      {"save time with a decimal comma", {"*SAVE", "1", "60,5"}, "", "net.li1",
       " ** erreur dans la lecture du fichier scenario **\r\n"
       "    mot cle : SAVE virgule decimale dans le fichier ruxenta.ctl, ligne    15 : '60,5' (le "
       "separateur decimal est le point)\r\n\r\n"},
      // The same in a flag or a count alone on its line: "1,5" was read as 1,
      // "2,5" as a table of 2 pairs.
      {"save flag with a decimal comma", {"*SAVE", "1,5", "0."}, "", "net.li1",
       " ** erreur dans la lecture du fichier scenario **\r\n"
       "    mot cle : SAVE virgule decimale dans le fichier ruxenta.ctl, ligne    14 : '1,5' (le "
       "separateur decimal est le point)\r\n\r\n"},
      {"evapotranspiration count with a decimal comma", {"*ETP", "etp_comma.txt"}, "", "net.li1",
       " ** erreur dans la lecture du fichier scenario **\r\n"
       "    mot cle : ETP virgule decimale dans le fichier etp_comma.txt, ligne     1 : '2,5' (le "
       "separateur decimal est le point)\r\n\r\n"},
      {"save time missing at the end", {"*SAVE", "1"}, "", "net.li1",
       " ** erreur dans la lecture du fichier scenario **\r\n"
       "    mot cle : SAVE valeur manquante ou illisible : fin du fichier ruxenta.ctl apres la ligne"
       "    14\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder dir;
    std::vector<std::string> ctl;
    const auto base = control_lines("Ctl_Run");
    for (std::size_t i = 0; i < base.size(); ++i) {
      if (base[i] == c.take_out) {
        ++i;
        continue;
      }
      ctl.push_back(base[i] == "net.li1" ? c.element_list : base[i]);
    }
    ctl.insert(ctl.end(), c.extra.begin(), c.extra.end());
    write_control_folder(dir, main_demo_network(), ctl);
    std::vector<std::string> etp50{"50"};
    for (int i = 0; i < 50; ++i) etp50.push_back(std::to_string(i == 49 ? 365 : i * 7) + " 0.5");
    dir.write("etp.txt", crlf(etp50));
    dir.write("etp51.txt", crlf({"51"}));
    dir.write("etp_short.txt", crlf({"2", "0. 1.", "300. 2."}));
    dir.write("etp_comma.txt", crlf({"2,5", "0. 1.", "365. 2."}));

    RunoffRun run = quiet_run(dir);
    runoff_main(run, "");
    const bool accepted = c.log.empty();
    EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")), c.log);
    EXPECT_EQ(dir.read("ruxenta.err"), accepted ? "    0\r\n" : "    1\r\n");
    if (accepted) {
      EXPECT_EQ(run.date0_flag, 1);
      EXPECT_EQ(run.start_date, date_from_text("01/03/2007 06:00"));
      EXPECT_EQ(run.origin_day, day_value(run.start_date));
      EXPECT_EQ(run.save_flag, 1);
      EXPECT_EQ(run.save_time, 0.0f);
      EXPECT_EQ(run.save_step, 1);
      EXPECT_TRUE(dir.exists("Ctl_Run.ini"));
    }
  }
}

struct GeneralCase {
  const char* line3;
  bool accepted;
  float tfin, tini;
  const char* date;   // the start date, or nothing
  std::string log;    // when refused
};

TEST(RunoffDriver, ATimeGridWithoutAStepIsRefused) {
  // The step is the fourth line of the general file; an end before the start
  // is refused the same way.
  // The file and the values read are named.
  const struct {
    const char* line3;
    const char* step;
    const char* values;
  } rows[] = {{"    120.00", "      0.00", "TFIN =  0.1200E+03 TINI =  0.0000E+00 DT =  0.0000E+00"},
              {"    120.00", "     -5.00", "TFIN =  0.1200E+03 TINI =  0.0000E+00 DT = -0.5000E+01"},
              {"  120   200   01/03/2007  06:00", "      5.00",
               "TFIN =  0.1200E+03 TINI =  0.2000E+03 DT =  0.5000E+01"}};
  for (const auto& [line3, step, values] : rows) {
    SCOPED_TRACE(std::string(line3) + " / " + step);
    TestFolder dir;
    testing_support::write_scenario(dir, main_scenario, main_demo_network(), line3);
    dir.write(main_scenario + ".GEN", crlf({main_scenario, "    1", line3, step}));
    RunoffRun run = quiet_run(dir);
    runoff_main(run, "");
    EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
    EXPECT_EQ(dir.read("ruxenta.log"), " ** erreur: pas de temps ou duree incorrects\r\n"
                                       "    mots cles TFIN, TINI et DT du fichier " + main_scenario +
                                           ".gen : " + values + "\r\n");
  }
}

TEST(RunoffDriver, GeneralFileThirdLine) {
  auto format_error = [](const std::string& line) {
    return " erreur de format detecte dans le fichier .GEN :\r\n a la ligne : " +
           engines::pad_record(line, 80) + "\r\n    fichier " + main_scenario + ".gen, ligne 3\r\n";
  };
  const GeneralCase cases[] = {
      {"    120.00", true, 120.0f, 0.0f, nullptr, ""},
      {"  120   0   01/03/2007  06:00", true, 120.0f, 0.0f, "01/03/2007 06:00", ""},
      {"120 30 2007-03-01 06:00 extra", true, 120.0f, 30.0f, "01/03/2007 06:00", ""},
      {"120 0", false, 0, 0, nullptr, format_error("120 0")},
      {"120 0 01/03/2007", false, 0, 0, nullptr, format_error("120 0 01/03/2007")},
      {"120 0 01/03/2007 06:00 x y", false, 0, 0, nullptr, format_error("120 0 01/03/2007 06:00 x y")},
      {"abc", false, 0, 0, nullptr, format_error("abc")},
      {"120 0 01/03/2007 0600", false, 0, 0, nullptr, " ** erreur: date illisible : 01/03/2007 0600\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line3);
    TestFolder dir;
    testing_support::write_scenario(dir, main_scenario, main_demo_network(), c.line3);
    RunoffRun run = quiet_run(dir);
    runoff_main(run, "");
    EXPECT_EQ(dir.read("ruxenta.err"), c.accepted ? "    0\r\n" : "    1\r\n");
    EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")), c.log);
    if (!c.accepted) continue;
    EXPECT_EQ(run.tfin, c.tfin);
    EXPECT_EQ(run.tini, c.tini);
    EXPECT_EQ(run.dt, 5.0f);
    EXPECT_EQ(run.date0_flag, 0);
    if (c.date) {
      EXPECT_EQ(run.start_date, date_from_text(c.date));
      EXPECT_EQ(run.origin_day, day_value(date_from_text(c.date)));
    } else {
      EXPECT_EQ(run.start_date, DateRecord{});
      EXPECT_EQ(run.origin_day, 0.0);
    }
  }
}

// A number of the general file written with a decimal comma, as a French user
// types it, is refused in the words of every free-format reader ("virgule
// decimale"), its line named; a value that is no number is named without
// them.
TEST(RunoffDriver, GeneralFileDecimalCommaIsNamed) {
  const struct {
    const char* option;
    const char* line3;
    const char* step;
    int line;   // of the value refused
    bool comma;
  } rows[] = {{"    1,5", "    120.00", "      5.00", 2, true},
              {"    1", "    180,5", "      5.00", 3, true},
              {"    1", "  180,5   0   01/03/2007  06:00", "      5.00", 3, true},
              {"    1", "    120.00", "      2,00", 4, true},
              {"    1", "    120.00", "      abc", 4, false}};
  for (const auto& r : rows) {
    const std::string refused = r.line == 2 ? r.option : r.line == 3 ? r.line3 : r.step;
    SCOPED_TRACE(refused);
    TestFolder dir;
    testing_support::write_scenario(dir, main_scenario, main_demo_network());
    dir.write(main_scenario + ".GEN", crlf({main_scenario, r.option, r.line3, r.step}));
    RunoffRun run = quiet_run(dir);
    runoff_main(run, "");
    const std::string place = "fichier " + main_scenario + ".gen, ligne " + std::to_string(r.line);
    EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
    EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")),
              " erreur de format detecte dans le fichier .GEN :\r\n a la ligne : " +
                  engines::pad_record(refused, 80) + "\r\n" +
                  (r.comma ? "    virgule decimale dans le " + place +
                                 " (le separateur decimal est le point)\r\n"
                           : "    " + place + "\r\n"));
  }
}

TEST(RunoffDriver, MissingScenarioFileIsNamedWholeInTheLog) {
  const std::string id = "Scn_Reseau01";
  for (const char* ext : {".GEN", ".NOD", ".LI1", ".LI2", ".SEC", ".PLU"}) {
    SCOPED_TRACE(ext);
    TestFolder dir;
    testing_support::write_scenario(dir, id, main_demo_network());
    std::filesystem::remove(dir / (id + ext));
    const auto r = testing_support::run_in(RUXENTA_EXE, dir);
    std::string lower = ext;
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
    const std::string missing = "  ** fichier " + id + lower + " non trouve ** ";
    const std::string source = "    identificateur " + id + " lu dans le fichier scenario.nom";
    EXPECT_EQ(dir.read("ruxenta.log"), missing + "\r\n" + source + "\r\n");
    // The console names the file whole, and where its name came from.
    EXPECT_NE(r.output.find(missing), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(source), std::string::npos) << r.output;
  }
}

TEST(RunoffDriver, ConsolePromptWithoutAnAnswerEndsTheRun) {
  for (Stdin in : {Stdin::null_device, Stdin::open_empty_pipe}) {
    TestFolder dir;
    const auto r = testing_support::run_in(RUXENTA_EXE, dir, in);
    EXPECT_NE(r.output.find(" taper identificateur de scenario (8caracteres max)"), std::string::npos);
    EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
    EXPECT_EQ(dir.read("ruxenta.log"),
              " ** erreur: aucun identificateur de scenario fourni\r\n"
              "    ni ruxenta.ctl ni scenario.nom dans le dossier du calcul, et rien lu au clavier\r\n");
  }
  // An answer names the scenario: its first 8 characters.
  TestFolder dir;
  testing_support::write_scenario(dir, "Scn_Long", main_demo_network());
  std::filesystem::remove(dir / "scenario.nom");
  const auto r = engines::testing_support::run_program(RUXENTA_EXE, {}, dir.path().string(),
                                                       Stdin::text, "Scn_Long_ignored\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(dir.read("ruxenta.err"), "    0\r\n");
  EXPECT_TRUE(dir.exists("Scn_Long.ops"));
}

TEST(RunoffDriver, NodeFileAndElementListBounds) {
  struct Case {
    const char* what;
    std::string nod;  // the node file; empty: the fixture's
    std::string li1;  // the element list; empty: the fixture's
    std::string log;
  };
  const std::string fixture_nod = testing_support::nod_text(main_demo_network());
  const Case cases[] = {
      {"entries in any order, labels missing",
       crlf({"         3         1", "3 2 300. 50. Nod_3", "1 2 100. 50.", "4 0 400. 50. Bv_1",
             "2 2 200. 50. Nod_2"}),
       "", ""},
      // A label in the files' code page reaches the log unchanged.
      {"unused point with an accented label",
       crlf({"         4         1", "1 2 0. 0. A", "2 2 0. 0. B", "3 2 0. 0. C", "4 2 0. 0. D",
             "5 0 0. 0. Ru\xE9lle"}),
       "",
       windows_1252(" ** erreur détectée pour le noeud : ") +
           "Ru\xE9lle           numero :     5 **\r\nil manque une condition limite aval \r\n"},
      {"entry beyond the counts", crlf({"         3         1", "1 2 0. 0. A", "2 2 0. 0. B",
                                         "9 2 0. 0. C", "4 0 0. 0. D"}),
       "",
       windows_1252(" ** erreur détectée pour le noeud numero :    9 **\r\n numero de noeud hors limites :"
                    "    9 (1 a    4 :    3 noeuds et    1 points de bv annonces)\r\n"
                    "    fichier S1_RES.nod, ligne 4 : '9 2 0. 0. C'\r\n"
                    " revoir la définition du reseau\r\n\r\n")},
      {"too many nodes", crlf({"      1990        11"}), "",
       " ** erreur: le nombre de noeuds doit etre compris entre 0 et 2000\r\n"
       " nombre de noeuds : 1990   11\r\n"
       "    fichier S1_RES.nod, ligne 1 : '      1990        11'\r\n\r\n"},
      {"node file cut short", crlf({"         3         1", "1 2 0. 0. A"}), "",
       " ** erreur de lecture dans le fichier des noeuds **\r\n noeud numero :    2\r\n"
       "    fichier S1_RES.nod : fin du fichier apres la ligne 2, 4 noeuds annonces\r\n\r\n"},
      {"too many elements", "", crlf({" 2001"}),
       " ** erreur: le nombre d'elements doit etre compris entre 0 et 2000\r\n"
       " nombre d'elements : 2001\r\n"
       "    fichier S1_RES.li1, ligne 1 : ' 2001'\r\n\r\n"},
      {"element list cut short", "", crlf({"    2", "    1  IN    1    4    1    0    0    0    0    0"}),
       " ** erreur de lecture dans le fichier des elements **\r\n element numero :    2\r\n"
       "    fichier S1_RES.li1 : fin du fichier apres la ligne 2, 2 elements annonces\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder dir;
    testing_support::write_scenario(dir, main_scenario, main_demo_network());
    if (!c.nod.empty()) dir.write(main_scenario + ".NOD", c.nod);
    if (!c.li1.empty()) dir.write(main_scenario + ".LI1", c.li1);
    RunoffRun run = quiet_run(dir);
    runoff_main(run, "");
    EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")), c.log);
    EXPECT_EQ(dir.read("ruxenta.err"), c.log.empty() ? "    0\r\n" : "    1\r\n");
    if (c.log.empty()) {
      EXPECT_EQ(run.node(1).label, std::string(16, ' '));
      EXPECT_EQ(run.node(3).label, "Nod_3           ");
    }
  }
}

TEST(RunoffDriver, UnsafeIdentifierIsRefused) {
  TestFolder dir;
  dir.write("scenario.nom", "../up\r\n");
  testing_support::run_in(RUXENTA_EXE, dir);
  EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
  EXPECT_EQ(dir.read("ruxenta.log"), " ** erreur: identificateur de scenario incorrect : ../up\r\n");
}

// "scenario.nom" found as a file, then replaced, between that look and its
// opening, by a link to /dev/zero or by a FIFO: judged as opened, it is
// refused naming it, where it was read without end (or waited for a writer).
TEST(RunoffDriver, AScenarioNameReplacedBeforeItsOpeningIsRefused) {
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> replace;
  } rows[] = {
      {"a link to /dev/zero",
       [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"a FIFO", [](const auto& p) { ::mkfifo(p.c_str(), 0600); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TestFolder dir;
    dir.write("scenario.nom", main_scenario + "\r\n");
    // In a process of its own: a run reading without end must not take the
    // machine's memory with it.
    EXPECT_EXIT(
        {
          engines::testing_support::bound_address_space();
          engines::watch_reads([&](const std::filesystem::path& p, engines::ReadInstant instant,
                                   int) {
            if (instant != engines::ReadInstant::before_opening) return;
            std::filesystem::remove(p);
            row.replace(p);
          });
          RunoffRun run = quiet_run(dir);
          std::_Exit(runoff_main(run, ""));
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(dir.read("ruxenta.log"),
              " ** erreur: impossible de lire le fichier scenario.nom : ce n est pas un fichier "
              "ordinaire\r\n");
    EXPECT_EQ(dir.read("ruxenta.err").substr(0, 7), "    1\r\n");
  }
}

TEST(RunoffDriver, BannerOnRequest) {
  TestFolder dir;
  const auto r = engines::testing_support::run_program(RUXENTA_EXE, {"?"}, dir.path().string());
  EXPECT_NE(r.output.find(" Programme 'RUXENTA' (Chaine de calcul OMBREVAL)"), std::string::npos);
  EXPECT_NE(r.output.find("Version  V2.7"), std::string::npos);
  EXPECT_FALSE(dir.exists("ruxenta.err"));
}

// A runoff run in which its element data "net.li2" are changed on the disk
// right after the run opens them, before any of their records is read.
class RunWhoseElementDataChange : public RunoffRun {
public:
  RunWhoseElementDataChange(const std::filesystem::path& folder,
                            std::function<void(const std::filesystem::path&)> change)
      : RunoffRun(folder, engines::Console(nullptr, nullptr)), change_(std::move(change)) {}
  int open_direct(std::string_view name, std::size_t record_size,
                  engines::DirectFile::Mode how) override {
    const int unit = RunoffRun::open_direct(name, record_size, how);
    if (engines::trim_right(name) == "net.li2") change_(folder() / "net.li2");
    return unit;
  }

private:
  std::function<void(const std::filesystem::path&)> change_;
};

// The element data are read as they stood when the run opened them: cut
// short or written over meanwhile, they change nothing of the run, which
// leaves the results of the data it opened and never ends on the system's
// signal.
TEST(RunoffDriver, ElementDataChangedDuringTheRunAreReadAsOpened) {
  FixtureNetwork other = main_demo_network();
  other.elements[0].data[0] = 7.5f;  // another area
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> change;
  } rows[] = {
      {"cut to nothing", [](const auto& p) { std::filesystem::resize_file(p, 0); }},
      {"written over", [&](const auto& p) {
         std::ofstream(p, std::ios::binary | std::ios::trunc) << testing_support::li2_bytes(other);
       }},
  };
  TestFolder top;
  const testing_support::SubFolder plain(top, "plain");
  write_control_folder(plain, main_demo_network(), control_lines(main_scenario));
  {
    RunoffRun run = quiet_run(plain);
    ASSERT_EQ(runoff_main(run, ""), 0) << plain.read("ruxenta.log");
  }
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const testing_support::SubFolder changed(top, row.name);
    write_control_folder(changed, main_demo_network(), control_lines(main_scenario));
    // In a process of its own: a run that reads a record the file lost may
    // be ended by the system.
    EXPECT_EXIT(
        {
          RunWhoseElementDataChange run(changed.path(), row.change);
          std::_Exit(runoff_main(run, ""));
        },
        testing::ExitedWithCode(0), "")
        << changed.read("ruxenta.log");
    for (const std::string& result : {std::string("ruxenta.err"), std::string("ruxenta.log"),
                                     main_scenario + ".hye", main_scenario + ".bv", main_scenario + ".hys"}) {
      SCOPED_TRACE(result);
      ASSERT_TRUE(changed.exists(result));
      EXPECT_EQ(changed.read(result), plain.read(result));
    }
  }
}

} // namespace
} // namespace ombreval::runoff
