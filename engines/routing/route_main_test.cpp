// The routing engine's driver, run as the front end runs it: `quav` in a
// scenario folder, judged by the files it leaves.

#include "engine_files.h"
#include "routing_run.h"
#include "run_program.h"
#include "scenario_files.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ombreval::routing {
namespace {

using engines::testing_support::CaseText;
using engines::testing_support::crlf;
using engines::testing_support::ProgramResult;
using engines::testing_support::run_program;
using engines::testing_support::Stdin;
using engines::testing_support::TestFolder;

// A complete command file with a text operations file holding only END.
std::vector<std::string> driver_command(const std::string& id, const std::string& tfin = "1440",
                                 const std::string& dt = "5") {
  return {"", "*SCENARIO", id, "", "*MODE", "1", "", "*TFIN", tfin, "", "*DT", dt,
          "", "*FDAT", "demo.dat", "", "*FOPS", "demo.ops", "", "*OPTION_C", "1"};
}

ProgramResult driver_quav(const TestFolder& dir, Stdin in = Stdin::null_device,
                   const std::vector<std::string>& args = {}) {
  auto r = run_program(QUAV_EXE, args, dir.path().string(), in, {}, std::chrono::seconds(30));
  EXPECT_TRUE(r.finished) << "quav did not end";
  if (dir.exists("quav.err")) {
    EXPECT_EQ(r.exit_status, engines::testing_support::status_for_verdict(dir.read("quav.err")));
  }
  return r;
}

void write_inputs(const TestFolder& dir) {
  dir.write("demo.dat", "");
  dir.write("demo.ops", "$ nothing to route\r\nEND\r\n");
}

TEST(RoutingDriver, NormalEndLeavesTheCountListingAndBalance) {
  TestFolder dir;
  write_inputs(dir);
  dir.write("scenario.nom", "DEMO\r\n");
  dir.write("DEMO.cmd", crlf(driver_command("DEMO", "120", "5")));
  driver_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n");
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("quav.log")), "");
  const std::string ten(10, ' ');
  const std::string expected_head =
      "\r\n\r\n\r\n" + ten + "SORTIE DE RESULTATS DU PROGRAMME 'QUAV' \r\n\r\n" + ten +
      "identificateur du scenario             : DEMO" + std::string(20, ' ') + "\r\n\r\n" + ten +
      "description du scenario                : DEMO" + std::string(76, ' ') + "\r\n" + ten +
      "mode                                   :     1\r\n" + ten +
      ".eq.0 : verification des donnees\r\n" + ten + ".eq.1 : execution des calculs \r\n\r\n" +
      ten + "duree totale de la simulation (mn)     :     120.00\r\n\r\n" + ten +
      "pas de temps de calcul (mn)            :       5.00\r\n\r\n\r\n" + ten +
      "noms des fichiers hydrologiques lus : \r\n\r\n" + "\r\n" + ten + "option de calcul choisie:     1\r\n" + ten +
      "1 : diagnostic etat existant\r\n" + ten + "2 : dimensionnement        \r\n\r\n\r\n";
  const std::string listing = dir.read("DEMO.out");
  ASSERT_GE(listing.size(), expected_head.size());
  EXPECT_EQ(listing.substr(0, expected_head.size()), expected_head);
  // Every operation line is echoed after a rule; the global balance closes it.
  const std::string rule(80, '-');
  EXPECT_NE(listing.find(rule + "\r\n$ nothing to route" + std::string(60, ' ') + "\r\n"),
            std::string::npos);
  EXPECT_NE(listing.find(ten + "volume total de perte par debordement (m3)   :   0.0000E+00\r\n"),
            std::string::npos);
  for (const char* ext : {".deb", ".ext", ".sor"}) EXPECT_TRUE(dir.exists(std::string("DEMO") + ext));
}

struct FatalCase {
  const char* name;
  std::vector<std::string> cmd;  // DEMO.cmd, or nothing
  std::string log;               // the whole message log
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class RoutingFatal : public testing::TestWithParam<FatalCase> {};

TEST_P(RoutingFatal, StopsWithOneInTheErrorFileAndItsMessage) {
  const auto& c = GetParam();
  TestFolder dir;
  write_inputs(dir);
  dir.write("scenario.nom", "DEMO\r\n");
  if (!c.cmd.empty()) dir.write("DEMO.cmd", crlf(c.cmd));
  const auto r = driver_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("quav.log")), c.log);
  EXPECT_NE(r.output.find(" ** stop - erreur detectee au cours de l execution **"),
            std::string::npos);
}

std::vector<std::string> with(std::vector<std::string> cmd, const std::string& from,
                              const std::vector<std::string>& to) {
  for (std::size_t i = 0; i < cmd.size(); ++i)
    if (cmd[i] == from) {
      cmd.erase(cmd.begin() + static_cast<long>(i), cmd.begin() + static_cast<long>(i) + 2);
      cmd.insert(cmd.begin() + static_cast<long>(i), to.begin(), to.end());
      break;
    }
  return cmd;
}

const std::string missing_scenario =
    " ** erreur dans la lecture du fichier scenario **\r\n    mot cle : SCENARIO non trouve\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, RoutingFatal,
    testing::Values(
        FatalCase{"NoCommandFile", {},
                  missing_scenario +
                      "    fichier DEMO.cmd : fichier absent (identificateur DEMO lu dans le "
                      "fichier scenario.nom)\r\n\r\n"},
        FatalCase{"MissingMode",
                  with(driver_command("DEMO"), "*MODE", {"*MODEX", "1"}),
                  "  MOT CLE NON RECONNU:  MODEX\r\n"
                  "    fichier DEMO.cmd, ligne     5 : mot lu 'MODEX'\r\n"},
        // A line that is neither a keyword record (a keyword must stand in
        // column 1), a value of the keyword before it nor blank.
        // A free-format value may stand after blank records; a name may not.
        FatalCase{"ValueAfterABlankRecordAndAStrayLine",
                  with(driver_command("DEMO"), "*MODE", {"*MODE", "", "1", "2"}),
                  " ** erreur dans la lecture du fichier scenario **\r\n"
                  "    fichier DEMO.cmd, ligne     8 : ligne qui n est ni un mot cle ni une valeur"
                  " attendue : '2'\r\n\r\n"},
        FatalCase{"KeywordNotInColumnOne",
                  with(driver_command("DEMO"), "*MODE", {" *TFIN", "9", "*MODE"}),
                  " ** erreur dans la lecture du fichier scenario **\r\n"
                  "    fichier DEMO.cmd, ligne     5 : ligne qui n est ni un mot cle ni une valeur"
                  " attendue : ' *TFIN'\r\n\r\n"},
        FatalCase{"TooManyPoints", driver_command("DEMO", "10000", "5"),
                  " ** erreur: nombre max. de points doit etre au plus 2000\r\n"
                  "  nombre de points :  2001\r\n"
                  "    mots cles TFIN, TINI et DT du fichier DEMO.cmd : TFIN =  0.1000E+05 TINI =  "
                  "0.0000E+00 DT =  0.5000E+01\r\n"},
        FatalCase{"ScenarioMismatch", driver_command("OTHER"),
                  " pb : le scenario affiche dans le fichier cmd\r\n"
                  " doit correspondre au scenario defini dans le fichier scenario.nom\r\n"
                  "DEMO" + std::string(25, ' ') + "OTHER" + std::string(19, ' ') + "\r\n"},
        FatalCase{"MissingOperationsBinary",
                  with(driver_command("DEMO"), "*FOPS", {"*FOPS_BIN", "nowhere.ops"}),
                  "fichier non trouve : \r\nnowhere.ops\r\n"
                  "    mot cle : FOPS_BIN du fichier DEMO.cmd\r\n"},
        FatalCase{"MissingElementIndex",
                  with(driver_command("DEMO"), "*FDAT", {"*FDAT_BIN", "x.li1", "x.li2", "x.sc1"}),
                  "fichier non trouve : \r\nx.li1\r\n    mot cle : FDAT_BIN du fichier DEMO.cmd\r\n"},
        // A name line deleted: the keyword then names no file.
        FatalCase{"OperationsBinaryWithoutItsName",
                  with(driver_command("DEMO"), "*FOPS", {"*FOPS_BIN", "", "*OPTION_C", "1"}),
                  " ** erreur dans la lecture du fichier scenario **\r\n"
                  "    mot cle : FOPS_BIN sans nom de fichier dans le fichier DEMO.cmd\r\n\r\n"},
        FatalCase{"ElementDataNameFollowedByAKeyword",
                  with(driver_command("DEMO"), "*FDAT", {"*FDAT"}),
                  " ** erreur dans la lecture du fichier scenario **\r\n"
                  "    mot cle : FDAT sans nom de fichier dans le fichier DEMO.cmd\r\n\r\n"},
        FatalCase{"SaveTimeOutsideThePeriod",
                  [] {
                    auto c = driver_command("DEMO", "100", "5");
                    c.insert(c.end(), {"", "*TINI", "10", "", "*SAVE", "1", "120"});
                    return c;
                  }(),
                  "erreur detectee: tsav doit etre compris entre tini et tfin\r\n"
                  " tsav :    120.00 tini :     10.000 tfin :    100.000\r\n"},
        FatalCase{"StepNotAboveZero", driver_command("DEMO", "100", "0"),
                  " ** erreur: pas de temps ou duree incorrects\r\n"
                  "    mots cles TFIN, TINI et DT du fichier DEMO.cmd : TFIN =  0.1000E+03 TINI =  "
                  "0.0000E+00 DT =  0.0000E+00\r\n"},
        FatalCase{"StepBelowZero", driver_command("DEMO", "100", "-5"),
                  " ** erreur: pas de temps ou duree incorrects\r\n"
                  "    mots cles TFIN, TINI et DT du fichier DEMO.cmd : TFIN =  0.1000E+03 TINI =  "
                  "0.0000E+00 DT = -0.5000E+01\r\n"},
        FatalCase{"EndBelowZero", driver_command("DEMO", "-240", "5"),
                  " ** erreur: pas de temps ou duree incorrects\r\n"
                  "    mots cles TFIN, TINI et DT du fichier DEMO.cmd : TFIN = -0.2400E+03 TINI =  "
                  "0.0000E+00 DT =  0.5000E+01\r\n"},
        FatalCase{"EndBeforeStart",
                  [] {
                    auto c = driver_command("DEMO", "100", "5");
                    c.insert(c.end(), {"", "*TINI", "200"});
                    return c;
                  }(),
                  " ** erreur: pas de temps ou duree incorrects\r\n"
                  "    mots cles TFIN, TINI et DT du fichier DEMO.cmd : TFIN =  0.1000E+03 TINI =  "
                  "0.2000E+03 DT =  0.5000E+01\r\n"},
        // A step that leaves a single point of time: nothing to route.
        FatalCase{"StepLongerThanTheRun", driver_command("DEMO", "60", "100"),
                  " ** erreur: pas de temps ou duree incorrects\r\n"
                  "    mot cle : DT  pas de temps (mn) :     100.000  superieur a la duree de la"
                  " simulation (mn) :      60.000\r\n"},
        FatalCase{"RunOfNoLength", driver_command("DEMO", "0", "5"),
                  " ** erreur: pas de temps ou duree incorrects\r\n"
                  "    mot cle : DT  pas de temps (mn) :       5.000  superieur a la duree de la"
                  " simulation (mn) :       0.000\r\n"},
        FatalCase{"StepBeyondSinglePrecision", with(driver_command("DEMO"), "*DT", {"*DT", "1E+39"}),
                  " ** erreur dans la lecture du fichier scenario **\r\n"
                  "    mot cle : DT valeur manquante ou illisible dans le fichier DEMO.cmd, ligne    12 : "
                  "'1E+39'\r\n\r\n"},
        FatalCase{"UnreadableValue", with(driver_command("DEMO"), "*TFIN", {"*TFIN", "soon"}),
                  " ** erreur dans la lecture du fichier scenario **\r\n"
                  "    mot cle : TFIN valeur manquante ou illisible dans le fichier DEMO.cmd, ligne     9 : "
                  "'soon'\r\n\r\n"}),
    [](const testing::TestParamInfo<FatalCase>& p) { return std::string(p.param.name); });

TEST(RoutingDriver, KeywordsMatchWithoutCaseOnEightColumnsAndTheFirstWins) {
  TestFolder dir;
  write_inputs(dir);
  dir.write("quav.ctl", crlf({"*scenario", "CTL", "* mode", "2", "*TFIN", "60",
                              "*TFIN", "30", "*DT", "5", "*FDAT", "demo.dat", "*FOPS_BINX",
                              "none", "*FOPS", "demo.ops", "*OPTION_CX", "2"}));
  // Control-file mode: scenario.nom is not read, the SCENARIO record names the files.
  dir.write("scenario.nom", "OTHER\r\n");
  const auto r = driver_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  const std::string listing = dir.read("CTL.out");
  EXPECT_NE(listing.find("(mn)     :      60.00\r\n"), std::string::npos);
  EXPECT_NE(listing.find("mode                                   :     2\r\n"), std::string::npos);
  EXPECT_NE(listing.find("option de calcul choisie:     2\r\n"), std::string::npos);
  // MODE 2 silences the console echo of the operations.
  EXPECT_EQ(r.output.find("$ nothing to route"), std::string::npos);
}

TEST(RoutingDriver, NumberOfTimePointsIsTruncated) {
  struct Case {
    const char* tini;
    const char* tfin;
    const char* dt;
    int npt;
  };
  for (const Case& c : {Case{"0", "1440", "5", 289}, Case{"0", "1441", "5", 289},
                        Case{"0", "9995", "5", 2000}, Case{"60", "120", "7", 9},
                        Case{"0", "5", "5", 2}}) {
    TestFolder dir;
    write_inputs(dir);
    auto cmd = driver_command("DEMO", c.tfin, c.dt);
    cmd.insert(cmd.end(), {"*TINI", c.tini});
    dir.write("quav.ctl", crlf(cmd));
    RoutingRun run(dir.path(), engines::Console(nullptr, nullptr));
    route_main(run, "");
    EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << c.tfin;
    EXPECT_EQ(run.npt, c.npt) << c.tfin;
    ASSERT_EQ(run.time_grid.size(), static_cast<std::size_t>(c.npt));
    EXPECT_FLOAT_EQ(run.time_grid.back(), std::stof(c.tini) + static_cast<float>(c.npt - 1) * std::stof(c.dt));
  }
}

TEST(RoutingDriver, QuestionMarkShowsTheBannerAndEnds) {
  TestFolder dir;
  const auto r = driver_quav(dir, Stdin::open_empty_pipe, {"?"});
  EXPECT_NE(r.output.find(" Programme 'QUAV' (Chaine de calcul OMBREVAL)"), std::string::npos);
  EXPECT_NE(r.output.find("Calculs de routage"), std::string::npos);
  EXPECT_NE(r.output.find("Version  V2.3"), std::string::npos);
  EXPECT_FALSE(dir.exists("quav.err"));
}

TEST(RoutingDriver, WithoutScenarioFilesAndNoConsoleItNeverWaits) {
  for (Stdin in : {Stdin::null_device, Stdin::open_empty_pipe}) {
    TestFolder dir;
    const auto r = driver_quav(dir, in);
    EXPECT_NE(r.output.find("taper identificateur de scenario (8caracteres max)"),
              std::string::npos);
    EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
    EXPECT_EQ(engines::testing_support::log_messages(dir.read("quav.log")),
              " ** erreur: aucun identificateur de scenario fourni\r\n"
              "    ni quav.ctl ni scenario.nom dans le dossier du calcul, et rien lu au clavier\r\n");
  }
}

// How quav finds its scenario and opens its files, each way of getting it
// wrong refused naming the file at fault and what is wrong with it: the
// command file, "scenario.nom", the control file and the files the command
// file names.
struct FilesCase {
  const char* name;
  std::function<void(const TestFolder&)> damage;  // on a folder that runs whole
  std::string log;                                // the whole message log
};

void PrintTo(const FilesCase& c, std::ostream* os) { *os << c.name; }

class RoutingFilesRefused : public testing::TestWithParam<FilesCase> {};

TEST_P(RoutingFilesRefused, NamingTheFileAndWhatIsWrongWithIt) {
  const auto& c = GetParam();
  TestFolder dir;
  write_inputs(dir);
  dir.write("scenario.nom", "DEMO\r\n");
  dir.write("DEMO.cmd", crlf(driver_command("DEMO")));
  c.damage(dir);
  driver_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("quav.log")), c.log);
  for (const char* ext : {".sor", ".deb", ".ext", ".res"})
    EXPECT_FALSE(dir.exists(std::string("DEMO") + ext)) << ext;
}

void replace_by_folder(const TestFolder& dir, const std::string& name) {
  std::filesystem::remove(dir / name);
  std::filesystem::create_directory(dir / name);
}

void replace_by_link_to_nothing(const TestFolder& dir, const std::string& name) {
  std::filesystem::remove(dir / name);
  std::filesystem::create_symlink("nowhere", dir / name);
}

const std::string identifier_from_the_name_file = " (identificateur DEMO lu dans le fichier scenario.nom)";

INSTANTIATE_TEST_SUITE_P(
    Table, RoutingFilesRefused,
    testing::Values(
        FilesCase{"CommandFileMissing",
                  [](const TestFolder& dir) { std::filesystem::remove(dir / "DEMO.cmd"); },
                  missing_scenario + "    fichier DEMO.cmd : fichier absent" +
                      identifier_from_the_name_file + "\r\n\r\n"},
        FilesCase{"CommandFileEmpty", [](const TestFolder& dir) { dir.write("DEMO.cmd", ""); },
                  missing_scenario + "    fichier DEMO.cmd : fichier vide\r\n\r\n"},
        FilesCase{"CommandFileWithoutItsScenario",
                  [](const TestFolder& dir) { dir.write("DEMO.cmd", crlf({"*MODE", "1"})); },
                  missing_scenario + "    fichier DEMO.cmd\r\n\r\n"},
        FilesCase{"CommandFileAFolder",
                  [](const TestFolder& dir) { replace_by_folder(dir, "DEMO.cmd"); },
                  missing_scenario + "    fichier DEMO.cmd : un dossier porte ce nom" +
                      identifier_from_the_name_file + "\r\n\r\n"},
        FilesCase{"CommandFileALinkToNothing",
                  [](const TestFolder& dir) { replace_by_link_to_nothing(dir, "DEMO.cmd"); },
                  missing_scenario + "    fichier DEMO.cmd : lien vers un fichier absent" +
                      identifier_from_the_name_file + "\r\n\r\n"},
        // "scenario.nom" empty, its identifier cut, or after a blank line.
        FilesCase{"ScenarioNameEmpty", [](const TestFolder& dir) { dir.write("scenario.nom", ""); },
                  " ** erreur: le fichier scenario.nom ne donne aucun identificateur de scenario "
                  "(fichier vide)\r\n"},
        FilesCase{"ScenarioNameFirstLineBlank",
                  [](const TestFolder& dir) { dir.write("scenario.nom", "  \r\nDEMO\r\n"); },
                  " ** erreur: le fichier scenario.nom ne donne aucun identificateur de scenario "
                  "(premiere ligne vide)\r\n"},
        FilesCase{"ScenarioNameCut", [](const TestFolder& dir) { dir.write("scenario.nom", "DE"); },
                  missing_scenario +
                      "    fichier DE.cmd : fichier absent (identificateur DE lu dans le fichier "
                      "scenario.nom)\r\n\r\n"},
        FilesCase{"ScenarioNameMissing",
                  [](const TestFolder& dir) { std::filesystem::remove(dir / "scenario.nom"); },
                  " ** erreur: aucun identificateur de scenario fourni\r\n"
                  "    ni quav.ctl ni scenario.nom dans le dossier du calcul, et rien lu au "
                  "clavier\r\n"},
        FilesCase{"ScenarioNameAFolder",
                  [](const TestFolder& dir) { replace_by_folder(dir, "scenario.nom"); },
                  " ** erreur: impossible de lire le fichier scenario.nom : un dossier porte ce "
                  "nom\r\n"},
        // The control file, which comes before both.
        FilesCase{"ControlFileEmpty", [](const TestFolder& dir) { dir.write("quav.ctl", ""); },
                  missing_scenario + "    fichier quav.ctl : fichier vide\r\n\r\n"},
        FilesCase{"ControlFileAFolder",
                  [](const TestFolder& dir) { std::filesystem::create_directory(dir / "QUAV.CTL"); },
                  " ** erreur: impossible de lire le fichier quav.ctl : un dossier porte ce nom\r\n"},
        // The files the command file names.
        FilesCase{"OperationsAFolder",
                  [](const TestFolder& dir) { replace_by_folder(dir, "demo.ops"); },
                  " ** erreur: impossible de lire le fichier demo.ops : un dossier porte ce nom\r\n"},
        FilesCase{"ElementDataALinkToNothing",
                  [](const TestFolder& dir) { replace_by_link_to_nothing(dir, "demo.dat"); },
                  " ** erreur: impossible de lire le fichier demo.dat : lien vers un fichier "
                  "absent\r\n"},
        FilesCase{"ElementDataALoopOfLinks",
                  [](const TestFolder& dir) {
                    std::filesystem::remove(dir / "demo.dat");
                    std::filesystem::create_symlink("demo.dat", dir / "demo.dat");
                  },
                  " ** erreur: impossible de lire le fichier demo.dat : boucle de liens "
                  "symboliques\r\n"},
        FilesCase{"ElementDataMissing",
                  [](const TestFolder& dir) { std::filesystem::remove(dir / "demo.dat"); },
                  "fichier non trouve : \r\ndemo.dat\r\n    mot cle : FDAT du fichier DEMO.cmd\r\n"}),
    [](const testing::TestParamInfo<FilesCase>& p) { return std::string(p.param.name); });

TEST(RoutingDriver, ConsoleIdentifierIsCutToSixteenCharacters) {
  TestFolder dir;
  write_inputs(dir);
  dir.write("ABCDEFGHIJKLMNOP.cmd", crlf(driver_command("ABCDEFGHIJKLMNOP")));
  run_program(QUAV_EXE, {}, dir.path().string(), Stdin::text, "ABCDEFGHIJKLMNOPQRS\n");
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  EXPECT_TRUE(dir.exists("ABCDEFGHIJKLMNOP.out"));
}

TEST(RoutingDriver, IdentifierWithASeparatorIsRefused) {
  TestFolder dir;
  dir.write("scenario.nom", "../up\r\n");
  driver_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_EQ(dir.read("quav.log"), " ** erreur: identificateur de scenario incorrect : ../up\r\n");
}

TEST(RoutingDriver, BinaryInputsAndTheSavedStateFileIsNotTruncated) {
  TestFolder dir;
  dir.write("scenario.nom", "BIN\r\n");
  dir.write("BIN.cmd", crlf({"*SCENARIO", "BIN", "*MODE", "1", "*TFIN", "60", "*DT", "5",
                             "*FDAT_BIN", "bin.li1", "bin.li2", "bin.sc1", "*FOPS_BIN", "BIN.OPS",
                             "*OPTION_C", "1", "*SAVE", "1", "30"}));
  dir.write("bin.li1", "1\r\n1 'RS1' 0 10 1 2 0 0 0 0\r\n");
  dir.write("bin.li2", std::string(812, '\0'));
  dir.write("bin.sc1", "");
  std::string ops(128, '\0');
  ops[0] = 1;  // L = 1: no operation
  dir.write("bin.ops", ops);  // found without regard to case
  const std::string kept(812, 'R');  // a runoff state record already there
  dir.write("BIN.ini", kept);
  driver_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  EXPECT_EQ(dir.read("BIN.ini"), kept);
}

// -- files of records changed on the disk during a run ---------------------------

// A chain of circular pipes P1 .. Pn of `diameter` m (100 m, slope 0.005,
// K 70) under one triangular inflow, with binary element data and
// operations: "net.li2" holds one record a pipe, "net.opb" one operation a
// pipe after the input.
struct BinaryChain {
  std::string li2;
  std::string opb;
};

BinaryChain binary_chain(int pipes, float diameter) {
  constexpr std::int32_t none = 999999;
  std::vector<scenario::BinaryOperation> ops = {{"AP", "TRI", {0, 1, none, none, none}, "TRI"}};
  BinaryChain chain;
  for (int k = 1; k <= pipes; ++k) {
    const std::string name = "P" + std::to_string(k);
    ops.push_back({"CAC", name, {1, k == pipes ? 0 : 1, none, none, none}, name});
    engines::BinaryRecord r(812);
    std::size_t at = 0;
    for (float v : {10.5f, 10.0f, diameter, 100.0f, 70.0f, 2.0f, 10.0f}) {
      r.put_f32(at, v);
      at += 4;
    }
    for (std::byte b : r.bytes()) chain.li2.push_back(static_cast<char>(b));
  }
  chain.opb = scenario::binary_operations(ops);
  return chain;
}

// The binary chain's hydrographs with the inflow's peak at `peak` m3/s (and
// its values after it in proportion), with a point at 30 min before it when
// `early`.
std::string chain_hydrographs(float peak, bool early = false) {
  std::vector<std::pair<float, float>> points = {{0.0f, 0.0f}, {60.0f, peak},
                                                 {180.0f, peak / 10.0f}, {239.0f, peak / 5.0f}};
  if (early) points.insert(points.begin() + 1, {30.0f, peak / 2.0f});
  return scenario::hydrograph_file({{"TRI", points, 0.0f}});
}

// The binary chain's command file, to `tfin` by steps of `dt` minutes.
std::string chain_command(const std::string& tfin = "239.", const std::string& dt = "1.") {
  scenario::CommandFile cmd;
  cmd.identifier = "NET";
  cmd.tfin = tfin;
  cmd.dt = dt;
  cmd.hydrological_files = {"net.hys"};
  cmd.fdat_bin = {"net.li1", "net.li2", "net.sc1"};
  cmd.fops_bin = "net.opb";
  return cmd.text();
}

void write_binary_chain(const engines::testing_support::Folder& dir, int pipes) {
  dir.write("net.hys", chain_hydrographs(1.0f));
  std::vector<scenario::IndexEntry> index;
  for (int k = 1; k <= pipes; ++k) index.push_back({k, "P" + std::to_string(k), 1, 5, k, k + 1});
  dir.write("net.li1", scenario::element_index(index));
  const BinaryChain chain = binary_chain(pipes, 0.5f);
  dir.write("net.li2", chain.li2);
  dir.write("net.opb", chain.opb);
  dir.write("net.sc1", "");
  dir.write("scenario.nom", "NET\r\n");
  dir.write("NET.cmd", chain_command());
}

// A routing run in which the file of records `name` is changed on the disk
// right after the run opens it, before any of its records is read.
class RunWhoseFileChanges : public RoutingRun {
public:
  RunWhoseFileChanges(const std::filesystem::path& folder, std::string name,
                      std::function<void(const std::filesystem::path&)> change)
      : RoutingRun(folder, engines::Console(nullptr, nullptr)), name_(std::move(name)),
        change_(std::move(change)) {}
  int open_direct(std::string_view name, std::size_t record_size,
                  engines::DirectFile::Mode how) override {
    const int unit = RoutingRun::open_direct(name, record_size, how);
    if (engines::trim_right(name) == name_) change_(folder() / name_);
    return unit;
  }

private:
  std::string name_;
  std::function<void(const std::filesystem::path&)> change_;
};

struct ChangeDuringRun {
  const char* name;
  const char* file;
  std::function<void(const std::filesystem::path&)> change;
};

void PrintTo(const ChangeDuringRun& c, std::ostream* os) { *os << c.name; }

class RoutingFilesChangedDuringTheRun : public testing::TestWithParam<ChangeDuringRun> {};

// The element data and the operations are read as they stood when the run
// opened them: a file cut short or written over meanwhile (a copy over it)
// changes nothing of the run, which leaves the results of the data it
// opened, byte for byte, and never ends on the system's signal.
TEST_P(RoutingFilesChangedDuringTheRun, TheRunKeepsTheDataAsOpened) {
  const ChangeDuringRun& c = GetParam();
  constexpr int pipes = 12;
  TestFolder dir;
  const engines::testing_support::SubFolder plain(dir, "plain");
  const engines::testing_support::SubFolder changed(dir, "changed");
  write_binary_chain(plain, pipes);
  write_binary_chain(changed, pipes);
  {
    RoutingRun run(plain.path(), engines::Console(nullptr, nullptr));
    ASSERT_EQ(route_main(run, ""), 0) << plain.read("quav.log");
  }
  // In a process of its own: a run that reads a record the file lost may be
  // ended by the system.
  EXPECT_EXIT(
      {
        RunWhoseFileChanges run(changed.path(), c.file, c.change);
        std::_Exit(route_main(run, ""));
      },
      testing::ExitedWithCode(0), "")
      << changed.read("quav.log");
  for (const char* result : {"quav.err", "quav.log", "NET.out", "NET.sor", "NET.deb", "NET.ext",
                             "NET.res"}) {
    SCOPED_TRACE(result);
    ASSERT_TRUE(changed.exists(result));
    EXPECT_EQ(changed.read(result), plain.read(result));
  }
}

// The new versions of the chain's files, made when their case runs.
const CaseText lower_hydrographs = CaseText::made_by([] { return chain_hydrographs(1.0f); });
const CaseText higher_hydrographs = CaseText::made_by([] { return chain_hydrographs(1.5f); });
const CaseText longer_hydrographs =
    CaseText::made_by([] { return chain_hydrographs(1.5f, true); });
const CaseText narrower_pipes = CaseText::made_by([] { return binary_chain(12, 0.3f).li2; });
const CaseText shorter_chain = CaseText::made_by([] { return binary_chain(3, 0.5f).opb; });

// Written over as a copy does it: the file emptied, then the new bytes.
std::function<void(const std::filesystem::path&)> written_over(CaseText bytes) {
  return [bytes](const std::filesystem::path& p) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << *bytes;
  };
}

std::function<void(const std::filesystem::path&)> cut_to(std::uintmax_t bytes) {
  return [bytes](const std::filesystem::path& p) { std::filesystem::resize_file(p, bytes); };
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoutingFilesChangedDuringTheRun,
    testing::Values(
        // Within its first page, the pipes after the first would read zeros.
        ChangeDuringRun{"ElementDataCutToItsFirstRecord", "net.li2", cut_to(812)},
        ChangeDuringRun{"ElementDataCutToNothing", "net.li2", cut_to(0)},
        ChangeDuringRun{"ElementDataWrittenOverWithOtherDiameters", "net.li2",
                        written_over(narrower_pipes)},
        ChangeDuringRun{"OperationsCutToNothing", "net.opb", cut_to(0)},
        ChangeDuringRun{"OperationsWrittenOverWithAShorterChain", "net.opb",
                        written_over(shorter_chain)}));


// -- inputs changed at the instant they are read -------------------------------------------

// The bytes of `bytes` from `from` written over the file in place, the file
// neither emptied nor cut: as a program rewriting it does, part by part.
void write_over(const std::filesystem::path& p, const std::string& bytes, std::size_t from,
                std::size_t count) {
  std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(from));
  f.write(bytes.data() + from, static_cast<std::streamsize>(count));
}

// A file of the run changed at an instant of a file's reading (see
// engines::watch_reads): `change` gets the changed file and the number of the
// call (from 1) of that instant for the watched file. The run then gives the
// data it had before (`old_data`), the data the file holds at the end
// (`new_bytes`) whole, or its refusal `refused`, naming the file.
struct ChangeAtRead {
  const char* name;
  const char* watched;
  engines::ReadInstant instant;
  const char* changed;
  std::function<void(const std::filesystem::path&, int)> change;
  CaseText new_bytes = "";  // empty: the old data are read
  const char* refused = nullptr;
};

void PrintTo(const ChangeAtRead& c, std::ostream* os) { *os << c.name; }

class RoutingInputsChangedAsTheyAreRead : public testing::TestWithParam<ChangeAtRead> {};

TEST_P(RoutingInputsChangedAsTheyAreRead, TheRunReadsOneVersionWholeOrRefuses) {
  const ChangeAtRead& c = GetParam();
  constexpr int pipes = 12;
  TestFolder dir;
  const engines::testing_support::SubFolder expected(dir, "expected");
  const engines::testing_support::SubFolder changed(dir, "changed");
  write_binary_chain(expected, pipes);
  write_binary_chain(changed, pipes);
  for (const auto& entry : std::filesystem::directory_iterator(changed.path())) {
    // Written long ago: any change made now moves their modification time.
    std::filesystem::last_write_time(
        entry.path(), std::filesystem::last_write_time(entry.path()) - std::chrono::hours(1));
  }
  if (const std::string new_bytes = *c.new_bytes; !new_bytes.empty())
    expected.write(c.changed, new_bytes);
  if (!c.refused) {
    RoutingRun run(expected.path(), engines::Console(nullptr, nullptr));
    ASSERT_EQ(route_main(run, ""), 0) << expected.read("quav.log");
  }
  // In a process of its own: a run reading without end must not take the
  // machine's memory with it.
  EXPECT_EXIT(
      {
        engines::testing_support::bound_address_space();
        int calls = 0;
        engines::watch_reads([&](const std::filesystem::path& p, engines::ReadInstant instant,
                                 int) {
          if (instant == c.instant && p.filename() == c.watched)
            c.change(changed.path() / c.changed, ++calls);
        });
        RoutingRun run(changed.path(), engines::Console(nullptr, nullptr));
        std::_Exit(route_main(run, ""));
      },
      testing::ExitedWithCode(c.refused ? 1 : 0), "")
      << changed.read("quav.log");
  if (c.refused) {
    EXPECT_NE(changed.read("quav.log").find(c.refused), std::string::npos)
        << changed.read("quav.log");
    EXPECT_EQ(engines::testing_support::verdict_line(changed.read("quav.err")), "    1\r\n");
    return;
  }
  for (const char* result : {"quav.err", "quav.log", "NET.out", "NET.sor", "NET.deb", "NET.ext",
                             "NET.res"}) {
    SCOPED_TRACE(result);
    ASSERT_TRUE(changed.exists(result));
    EXPECT_EQ(changed.read(result), expected.read(result));
  }
}

// Copied over as `cp` does: emptied, then written, at the first call.
std::function<void(const std::filesystem::path&, int)> copied_over(CaseText bytes) {
  return [bytes](const std::filesystem::path& p, int call) {
    if (call == 1) std::ofstream(p, std::ios::binary | std::ios::trunc) << *bytes;
  };
}

// Rewritten in place by a program that writes its first half at the first
// call and the rest at the second: the first copy holds both versions.
std::function<void(const std::filesystem::path&, int)> rewritten_in_halves(CaseText text) {
  return [text](const std::filesystem::path& p, int call) {
    const std::string bytes = *text;
    const std::size_t half = bytes.size() / 2;
    if (call == 1) write_over(p, bytes, 0, half);
    if (call == 2) write_over(p, bytes, half, bytes.size() - half);
  };
}

// Rewritten in place at every call, the old and the new bytes in turn.
std::function<void(const std::filesystem::path&, int)> rewritten_at_every_call(CaseText older,
                                                                               CaseText newer) {
  return [older, newer](const std::filesystem::path& p, int call) {
    const std::string bytes = call % 2 == 1 ? *newer : *older;
    write_over(p, bytes, 0, bytes.size());
  };
}

std::function<void(const std::filesystem::path&, int)> replaced_by_a_link_to_dev_zero() {
  return [](const std::filesystem::path& p, int) {
    std::filesystem::remove(p);
    std::filesystem::create_symlink("/dev/zero", p);
  };
}

std::function<void(const std::filesystem::path&, int)> replaced_by_a_fifo() {
  return [](const std::filesystem::path& p, int) {
    std::filesystem::remove(p);
    ::mkfifo(p.c_str(), 0600);
  };
}

const char* const not_a_file = "ce n est pas un fichier ordinaire";

INSTANTIATE_TEST_SUITE_P(
    Table, RoutingInputsChangedAsTheyAreRead,
    testing::Values(
        ChangeAtRead{"HydrographsCopiedOverWithALongerFile", "net.hys",
                     engines::ReadInstant::while_reading, "net.hys",
                     copied_over(longer_hydrographs), longer_hydrographs},
        ChangeAtRead{"HydrographsRewrittenInPlaceInTwoWrites", "net.hys",
                     engines::ReadInstant::while_reading, "net.hys",
                     rewritten_in_halves(higher_hydrographs), higher_hydrographs},
        ChangeAtRead{"ElementDataRewrittenInPlaceInTwoWrites", "net.li2",
                     engines::ReadInstant::while_reading, "net.li2",
                     rewritten_in_halves(narrower_pipes), narrower_pipes},
        // Read once, the command file gives the run its times from one version.
        ChangeAtRead{"CommandFileRewrittenWithOtherTimesWhenTheHydrographsOpen", "net.hys",
                     engines::ReadInstant::before_opening, "NET.cmd",
                     rewritten_in_halves(chain_command("179.", "2.")), ""},
        ChangeAtRead{"HydrographsChangingAtEveryCopy", "net.hys",
                     engines::ReadInstant::while_reading, "net.hys",
                     rewritten_at_every_call(lower_hydrographs, higher_hydrographs), "",
                     "impossible de lire le fichier net.hys : le fichier a change pendant sa lecture"},
        ChangeAtRead{"HydrographsReplacedByALinkToDevZero", "net.hys",
                     engines::ReadInstant::before_opening, "net.hys",
                     replaced_by_a_link_to_dev_zero(), "", not_a_file},
        ChangeAtRead{"HydrographsReplacedByAFifo", "net.hys", engines::ReadInstant::before_opening,
                     "net.hys", replaced_by_a_fifo(), "", not_a_file},
        ChangeAtRead{"BinaryOperationsReplacedByALinkToDevZero", "net.opb",
                     engines::ReadInstant::before_opening, "net.opb",
                     replaced_by_a_link_to_dev_zero(), "", not_a_file},
        // Removed after the run found it under its name: the opening's cause,
        // with the command file's refusal and where the identifier came from.
        ChangeAtRead{"CommandFileRemovedBeforeItsOpening", "NET.cmd",
                     engines::ReadInstant::before_opening, "NET.cmd",
                     [](const std::filesystem::path& p, int) { std::filesystem::remove(p); }, "",
                     "    mot cle : SCENARIO non trouve\r\n"
                     "    fichier NET.cmd : fichier ou dossier introuvable (identificateur NET lu "
                     "dans le fichier scenario.nom)\r\n"}));

} // namespace
} // namespace ombreval::routing
