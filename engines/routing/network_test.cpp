// The routing engine run as the front end runs it, on small networks of
// inputs, confluences, translations and saves: `quav` in a fixture folder,
// judged by the saved hydrographs, the result tables, the listing and the
// message log it leaves.

#include "engine_files.h"
#include "run_program.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ombreval::routing {
namespace {

using engines::testing_support::crlf;
using engines::testing_support::file_bytes;
using engines::BinaryRecord;
using engines::testing_support::run_program;
using engines::testing_support::Stdin;
using engines::testing_support::CaseText;
using engines::testing_support::TestFolder;

const std::filesystem::path fixtures = ROUTING_TESTDATA;

void copy_network_fixture(const TestFolder& dir, const std::string& name) {
  for (const auto& e : std::filesystem::directory_iterator(fixtures / name))
    dir.write(e.path().filename().string(), file_bytes(e.path()));
}

void network_quav(const TestFolder& dir) {
  const auto r = run_program(QUAV_EXE, {}, dir.path().string(), Stdin::null_device, {},
                             std::chrono::seconds(30));
  ASSERT_TRUE(r.finished);
  ASSERT_EQ(r.exit_status, engines::testing_support::status_for_verdict(dir.read("quav.err")));
}

// One operation of a binary operations table.
struct BinaryOp {
  std::string keyword;
  std::string identifier;
  std::array<std::int32_t, 5> fields;
  std::string name;  // the second name
};

std::string binary_ops_bytes(const std::vector<BinaryOp>& ops) {
  std::string bytes;
  BinaryRecord head(128);
  head.put_i32(0, static_cast<std::int32_t>(ops.size()) + 1);
  const auto add = [&](const BinaryRecord& r) {
    for (std::byte b : r.bytes()) bytes.push_back(static_cast<char>(b));
  };
  add(head);
  for (const auto& op : ops) {
    BinaryRecord r(128);
    r.put_text(0, op.keyword, 8);
    r.put_text(8, op.identifier, 16);
    for (std::size_t k = 0; k < 5; ++k) r.put_i32(24 + 4 * k, op.fields[k]);
    r.put_text(44, op.name, 16);
    add(r);
  }
  return bytes;
}

// The text network of the fixture, as the runoff engine would write it in
// binary, with its element data as the binary triple.
void make_binary(const TestFolder& dir) {
  copy_network_fixture(dir, "network");
  dir.write("NET.cmd", crlf({"", "*SCENARIO", "NET", "", "*MODE", "1", "", "*TFIN", "60.", "",
                             "*TINI", "0.", "", "*DT", "5.", "", "*FHYDROL", "net.hys", "inj.app",
                             "", "*FDAT_BIN", "net.li1", "net.li2", "net.sc1", "", "*FOPS_BIN",
                             "net.ops", "", "*OPTION_C", "1"}));
  dir.write("net.li1", crlf({"2", "2,'T1',0,13,2,3,0,0,0,0", "1 'C1' 0 5 1 2 0 0 0 0"}));
  dir.write("net.li2", std::string(2 * 812, '\0'));
  dir.write("net.sc1", "");
  dir.write("net.ops", binary_ops_bytes({
                           {"AP", "BV1", {0, 2, 0, 0, 0}, "BV1"},
                           {"AP", "BV2", {0, 3, 0, 0, 0}, "BV2"},
                           {"SOM", "", {4, 2, 3, 0, 0}, ""},
                           {"AP", "HY1", {4, 6, 0, 0, 0}, "HY1"},
                           {"TRNS", "T1", {6, 7, 0, 0, 0}, "T1"},
                           {"SAVE", "", {7, 4, 10, 0, 0}, "OUT1"},
                           {"SOM", "", {0, 7, 0, 0, 0}, ""},
                           {"TRNS", "T2", {2, 0, 0, 0, 0}, "T2"},
                           {"SAVE", "", {2, 4, 3, 0, 0}, "BV1"},
                           {"SAVE", "", {3, 3, 0, 0, 0}, "BV2 X"},
                       }));
}

// Time grid 0 to 60 minutes by 5. BV1: base 0.2 under a triangle peaking at
// 10 min; BV2 (no base): 0.5 until 15 min, a triangle to 1.5 at 25 min, 0.5
// after 35 min; HY1 a constant 0.3. OUT1 = BV1 + BV2 + HY1.
const std::string expected_deb = crlf({
    "'OUT1'",
    "     0.000     1.000", "     5.000     1.500", "    10.000     2.000",
    "    15.000     1.500", "    20.000     1.500", "    25.000     2.000",
    "    30.000     1.500", "    35.000     1.000", "    60.000     1.000",
    "'BV1.3'",
    "     0.000     0.200", "     5.000     0.700", "    10.000     1.200",
    "    15.000     0.700", "    20.000     0.200", "    60.000     0.200",
    "'BV2 X'",
    "     0.000     0.500", "    15.000     0.500", "    20.000     1.000",
    "    25.000     1.500", "    30.000     1.000", "    35.000     0.500",
    "    60.000     0.500",
});

// Only the save with code 10, its name in 18 columns, times in hours.
const std::string expected_ext = crlf({
    "'OUT1              '",
    "     0.000     1.000", "     0.083     1.500", "     0.167     2.000",
    "     0.250     1.500", "     0.333     1.500", "     0.417     2.000",
    "     0.500     1.500", "     0.583     1.000", "     1.000     1.000",
});

std::string sor_head(const std::string& id, const std::string& mode, const std::string& duration,
                     const std::string& dt) {
  const std::string ten(10, ' ');
  const std::string stars = ten + std::string(90, '*');
  return crlf({"", "", "", "", "", stars, "", std::string(15, ' ') + id +
               std::string(80 - id.size(), ' '), "", stars, "", "", "", "", "",
               ten + "*** TABLEAUX DE SYNTHESE DES RESULTATS DU PROGRAMME DE ROUTAGE ***", "", "",
               "", ten + "   mode de calcul (diag. ou dimens.) : " + mode, "",
               ten + "   duree de la simulation (mn)    : " + duration, "",
               ten + "   pas de temps de calcul (mn)    : " + dt, "", ""});
}

// Runoff brought in: 600 m3 from each catchment, none from the constant
// injection; the confluence into register 0 delivers all of it. The
// translation T2 sends BV1's hydrograph (1380 m3, its base flow included) out
// of the network a second time, which no runoff figure counts: the network
// holds 1320 m3 less than it was given, as the continuity says too.
const std::string expected_sor =
    sor_head("NET", " DIAGNOSTIC    ", "   0.600E+02", "   0.500E+01") +
    crlf({"", "", "", "          **** BILAN GLOBAL DES VOLUMES RUISSELES ****", "", "", "",
          "          exutoires aval (m3)                :        1200.", "",
          "          pertes sur chaussee (m3)           :           0.", "",
          "          stockage en fin de simulation (m3) :       -1320.",
          " ** attention: stockage en fin de simulation negatif : -1320. m3 : plus d eau est sortie du "
          "reseau qu il n en est entre (un hydrogramme compte deux fois aux exutoires ?), resultats a "
          "verifier (voir quav.log)",
          "            dont hors ruissellement (m3)     :       -1320.", "", "",
          "          total (m3)                         :        1200.          "
          "apports de ruissellement (m3)      :        1200."});

TEST(RoutingNetwork, TextAndBinaryInputsGiveTheSameSavedHydrographsAndTables) {
  TestFolder text;
  copy_network_fixture(text, "network");
  network_quav(text);
  EXPECT_EQ(engines::testing_support::verdict_line(text.read("quav.err")), "    0\r\n") << text.read("quav.log");
  // The network does not keep its volumes: the run says so after its verdict.
  EXPECT_NE(text.read("quav.err").find(engines::testing_support::continuity_warning), std::string::npos);
  EXPECT_EQ(text.read("NET.deb"), expected_deb);
  EXPECT_EQ(text.read("NET.ext"), expected_ext);
  EXPECT_EQ(text.read("NET.sor"), expected_sor);

  TestFolder binary;
  make_binary(binary);
  network_quav(binary);
  EXPECT_EQ(engines::testing_support::verdict_line(binary.read("quav.err")), "    0\r\n") << binary.read("quav.log");
  // The network does not keep its volumes: the run says so after its verdict.
  EXPECT_NE(binary.read("quav.err").find(engines::testing_support::continuity_warning), std::string::npos);
  for (const char* ext : {".deb", ".ext", ".sor"})
    EXPECT_EQ(binary.read(std::string("NET") + ext), text.read(std::string("NET") + ext)) << ext;
}

TEST(RoutingNetwork, ListingReportsEveryHydrographAndTheGlobalBalance) {
  TestFolder dir;
  copy_network_fixture(dir, "network");
  network_quav(dir);
  const std::string out = dir.read("NET.out");
  const std::string ten(10, ' ');
  // The files read, each name in its 256-column field.
  EXPECT_NE(out.find(ten + "noms des fichiers hydrologiques lus : \r\n\r\n" + ten + "net.hys" +
                     std::string(249, ' ') + "\r\n" + ten + "inj.app"),
            std::string::npos);
  // BV1: peak 1.2 at 10 min, 600 m3 above its base of 0.2 over 13 points.
  EXPECT_NE(out.find(ten + "** apport d hydrogramme **     BV1             \r\n\r\n"
                           "     caract. hydrogramme d apport\r\n"
                           "     debit total maximum         :   0.1200E+01  m3/s"
                           "     debit ruissele maximum      :   0.1000E+01  m3/s\r\n"
                           "     volume total                :   0.1380E+04  m3  "
                           "     volume ruissele             :   0.6000E+03  m3  \r\n\r\n"
                           "     bilan au point amont    \r\n"),
            std::string::npos);
  EXPECT_NE(out.find(ten + "** confluence **\r\n\r\n     bilan point amont 1     \r\n"),
            std::string::npos);
  EXPECT_NE(out.find(ten + "** translation simple**\r\n\r\n     bilan au point amont    \r\n"),
            std::string::npos);
  EXPECT_NE(out.find(ten + "** sauvegarde d hydrogramme dans fichier .hys\r\n"
                           "     bilan au point stocke   \r\n"),
            std::string::npos);
  // A continuation line is not echoed; the line holding the "&" is.
  EXPECT_NE(out.find("SAVE                    3 &"), std::string::npos);
  EXPECT_EQ(out.find(std::string(80, '-') + "\r\n   I3 0"), std::string::npos);
  EXPECT_NE(out.find(ten + "volume cumule apportsde ruisellement (m3)    :   0.1200E+04\r\n\r\n" +
                     ten + "volume total deverse aux exutoires aval (m3) :   0.1200E+04\r\n"),
            std::string::npos);
}

TEST(RoutingNetwork, ModeZeroListsTheDataAndComputesNothing) {
  TestFolder dir;
  copy_network_fixture(dir, "network");
  std::string cmd = dir.read("NET.cmd");
  cmd.replace(cmd.find("*MODE\r\n1"), 8, "*MODE\r\n0");
  dir.write("NET.cmd", cmd);
  network_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  const std::string out = dir.read("NET.out");
  // Every operation lists its title; the input also its hydrograph.
  EXPECT_NE(out.find("** apport d hydrogramme **     HY1"), std::string::npos);
  EXPECT_NE(out.find("caract. hydrogramme d apport"), std::string::npos);
  EXPECT_NE(out.find("** confluence **"), std::string::npos);
  EXPECT_NE(out.find("** sauvegarde d hydrogramme"), std::string::npos);
  EXPECT_EQ(out.find("bilan au point"), std::string::npos);
  EXPECT_EQ(out.find("BILAN GLOBAL POUR LES VOLUMES"), std::string::npos);
  EXPECT_EQ(dir.read("NET.sor"), "");
  EXPECT_EQ(dir.read("NET.deb"), "");
  EXPECT_EQ(dir.read("NET.ext"), "");
}

// The library: hydrographs held at their end values outside their points, the
// base discharge of the first record only, names matched in upper case and
// cut to 16, the coefficient of the input, SOM into register 0 and TRNS into
// register 0.
TEST(RoutingNetwork, InputHydrographsAreResampledScaledAndFoundByName) {
  TestFolder dir;
  copy_network_fixture(dir, "network");
  dir.write("inj.app", crlf({"'ABCDEFGHIJKLMNOPQRST'", "      30.0       4.0       1.0",
                             "      40.0       2.0"}));
  dir.write("net.ops", crlf({"AP      abcdefghijklmnop        6:0.5", "TRNS    T               1 0",
                             "SAVE                    1 4 0 11:'HALF'", "END"}));
  network_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  EXPECT_EQ(dir.read("NET.deb"),
            crlf({"'HALF'", "     0.000     2.500", "    30.000     2.500", "    35.000     2.000",
                  "    40.000     1.500", "    60.000     1.500"}));
  // The input falls below its first value: a runoff of -1500 m3 is brought
  // in, and nothing is delivered, since TRNS into register 0 counts nothing.
  const std::string out = dir.read("NET.out");
  EXPECT_NE(out.find("volume cumule apportsde ruisellement (m3)    :  -0.1500E+04"),
            std::string::npos);
  EXPECT_NE(out.find("volume total deverse aux exutoires aval (m3) :   0.0000E+00"),
            std::string::npos);
}

struct FailureCase {
  const char* name;
  std::string file;     // file of the fixture replaced
  CaseText content;
  std::string log;      // the whole message log
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RoutingNetworkFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(RoutingNetworkFailure, StopsWithItsMessage) {
  const auto& c = GetParam();
  TestFolder dir;
  copy_network_fixture(dir, "network");
  if (!c.file.empty()) dir.write(c.file, *c.content);
  network_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_EQ(dir.read("quav.log"), c.log);
}

std::string many_hydrographs(int n) {
  std::string s;
  for (int k = 1; k <= n; ++k) s += "'H" + std::to_string(k) + "'\r\n       0.0       1.0\r\n";
  return s;
}

std::string many_points(int n) {
  std::string s = "'LONG'\r\n";
  for (int k = 0; k < n; ++k) {
    const std::string t = std::to_string(k) + ".0";
    s += std::string(10 - t.size(), ' ') + t + "       1.0\r\n";
  }
  return s;
}

// The text padded with blanks to 199 999 characters, then an "x".
std::string line_of_200000(std::string text) {
  text.resize(199999, ' ');
  return text + "x";
}

std::string ops_with(const std::string& line) {
  return crlf({"AP      BV1             0 2", line, "END"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoutingNetworkFailure,
    testing::Values(
        FailureCase{"UnknownKeyword", "net.ops", ops_with("XYZ     A               1 2"),
                    "  MOT CLE NON RECONNU:  XYZ     \r\n"
                    "    fichier net.ops, ligne     2 : mot lu 'XYZ'\r\n"},
        // END in any letter case, as every keyword: "End" ends the operations,
        // and the END after it is an operation after the end.
        FailureCase{"EndInMixedCase", "net.ops", ops_with("End"),
                    " ** erreur: operation apres la ligne END du fichier des operations (ligne 2)\r\n"
                    "    fichier net.ops, ligne 3 : 'END'\r\n\r\n"},
        // Fields without a keyword: nothing to name but the line.
        FailureCase{"NoKeyword", "net.ops", ops_with("                        1 2"),
                    "  MOT CLE NON RECONNU:          \r\n"
                    "    fichier net.ops, ligne     2 : aucun mot cle en colonnes 1 a 8\r\n"},
        FailureCase{"TextInAnIntegerField", "net.ops", ops_with("SAVE                    2 0 3 'A'"),
                    " ***ERREUR DE SYNTAXE\r\n"
                    "    fichier net.ops, ligne     2, operation SAVE\r\n"
                    "    champ 4 : ''A'' n est ni un entier ni une reference I1 a I5\r\n"
                    "    ligne lue : 'SAVE                    2 0 3 'A''\r\n"},
        FailureCase{"FieldNumberSixteen", "net.ops", ops_with("TRNS    T               16:1"),
                    " ***ERREUR DE SYNTAXE\r\n"
                    "    fichier net.ops, ligne     2, operation TRNS T\r\n"
                    "    numero de champ incorrect : '16:' (1 a 15)\r\n"
                    "    ligne lue : 'TRNS    T               16:1'\r\n"},
        // A register beyond the integers, on a line of 200 000 characters:
        // the cause, the place and the part of the line that is read.
        FailureCase{"RegisterBeyondIntegersOnAVeryLongLine", "net.ops",
                    CaseText::made_by([] {
                      return ops_with(line_of_200000("AP      BV2             0 99999999999"));
                    }),
                    " ***ERREUR DE SYNTAXE\r\n"
                    "    fichier net.ops, ligne     2, operation AP BV2\r\n"
                    "    champ 2 : '99999999999' depasse les entiers (registre ou code de "
                    "-2147483648 a 2147483647)\r\n"
                    "    ligne lue : 'AP      BV2             0 99999999999' (ligne de 200000 caracteres : "
                    "seules les 78 premieres colonnes sont lues)\r\n"},
        FailureCase{"NoEndLine", "net.ops", crlf({"AP      BV1             0 2"}),
                    " ** erreur: fichier des operations sans ligne END\r\n"
                    "    fichier net.ops lu jusqu a sa fin : sa derniere ligne doit etre END\r\n"},
        // Lines of blanks hold no operation: a file that ends with them and
        // without END is read to its end.
        FailureCase{"NoEndLineButBlankLines", "net.ops", crlf({"AP      BV1             0 2", "", "   "}),
                    " ** erreur: fichier des operations sans ligne END\r\n"
                    "    fichier net.ops lu jusqu a sa fin : sa derniere ligne doit etre END\r\n"},
        FailureCase{"HydrographNotFound", "net.ops", ops_with("AP      NOPE            0 3"),
                    " ERREUR:IL N EXISTE PAS,DANS LES FICHIERS EXTERNES ,D IDENTIFICATEUR NOMME: "
                    "NOPE            \r\n"},
        FailureCase{"TooManyHydrographs", "inj.app",
                    CaseText::made_by([] { return many_hydrographs(499); }),
                    " **le nombre total d hydrogrammes lus doit rester\r\n"
                    "  au plus 500\r\n"
                    "    fichier inj.app, hydrogramme H499, ligne 997 : ''H499''\r\n\r\n"},
        FailureCase{"TooManyPoints", "inj.app",
                    CaseText::made_by([] { return many_points(2001); }),
                    " ERREUR DANS SP SHYDR:NOMBRE TOTAL DE POINTS DS CHAQUE  HYDROGRAMME DOIT "
                    "ETRE AU PLUS NPTS:  2000\r\n"
                    "    fichier inj.app, hydrogramme LONG, ligne 2002 : '    2000.0       1.0'\r\n\r\n"},
        FailureCase{"UnreadableHydrographRecord", "inj.app", "'X'\r\n       0.0      abcd\r\n",
                    " ERREUR DANS SP SHYDR:ENREGISTREMENT ILLISIBLE DANS LE FICHIER inj.app\r\n"
                    "    hydrogramme X, ligne 2 : '       0.0      abcd'\r\n\r\n"},
        FailureCase{"MissingHydrologicalFile", "NET.cmd",
                    crlf({"*SCENARIO", "NET", "*MODE", "1", "*TFIN", "60", "*DT", "5", "*FHYDROL",
                          "net.hys", "nowhere.hys", "", "*FDAT", "net.dat", "*FOPS", "net.ops",
                          "*OPTION_C", "1"}),
                    " *** FICHIER HYDROLOGIQUE NON TROUVE ***\r\nnowhere.hys\r\n"
                    "    mot cle : FHYDROL du fichier NET.cmd\r\n"},
        FailureCase{"MissingOperationsFile", "NET.cmd",
                    crlf({"*SCENARIO", "NET", "*MODE", "1", "*TFIN", "60", "*DT", "5", "*FDAT",
                          "net.dat", "*FOPS", "none.ops", "*OPTION_C", "1"}),
                    "fichier non trouve : \r\nnone.ops\r\n    mot cle : FOPS du fichier NET.cmd\r\n"}),
    [](const testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

// Binary inputs that do not hold what they announce stop the run.
TEST(RoutingNetwork, BinaryInputsMissingTheirRecordsStopTheRun) {
  {
    TestFolder dir;
    make_binary(dir);
    std::string ops = binary_ops_bytes({{"AP", "BV1", {0, 2, 0, 0, 0}, "BV1"},
                                  {"AP", "BV2", {0, 3, 0, 0, 0}, "BV2"}});
    ops[0] = 5;  // the last record used would be 5
    dir.write("net.ops", ops);
    network_quav(dir);
    EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
    EXPECT_EQ(dir.read("quav.log"), " ** erreur: operation manquante, enregistrement       4\r\n");
  }
  {
    TestFolder dir;
    make_binary(dir);
    dir.write("net.li1", crlf({"2", "1 'C1' 0 5 1 2 0 0 0 0", "5 'T1' 0 13 2 3 0 0 0 0"}));
    network_quav(dir);
    EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
    EXPECT_EQ(dir.read("quav.log"),
              " ** erreur: les indices du fichier LI1 doivent aller de 1 a    2"
              " sans repetition, indice :    5\r\n"
              "    fichier net.li1, ligne 3 : '5 'T1' 0 13 2 3 0 0 0 0'\r\n");
  }
}

// The sample scenario of examples/ routes its network without error and
// delivers at its outlet all the runoff brought in.
TEST(RoutingNetwork, SampleScenarioRuns) {
  TestFolder dir;
  for (const auto& e : std::filesystem::directory_iterator(ROUTING_EXAMPLE))
    dir.write(e.path().filename().string(), file_bytes(e.path()));
  network_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  const std::string sor = dir.read("DEMO.sor");
  EXPECT_NE(sor.find("exutoires aval (m3)                :       12093.\r\n"), std::string::npos);
  EXPECT_NE(sor.find("apports de ruissellement (m3)      :       12093.\r\n"), std::string::npos);
  EXPECT_EQ(dir.read("DEMO.ext").substr(0, 22), "'EXUTOIRE          '\r\n");
}

// Water that no operation takes up. A hydrograph overwritten before anything
// read it is water lost (the run went on under a continuity warning); one
// left in its register at the end leaves the network by no outlet: an
// operation is missing, or stands after the one that should have taken it,
// and the run stops naming the one that wrote it.
TEST(RoutingNetwork, HydrographsNoOperationTakesUpAreNamed) {
  {
    SCOPED_TRACE("overwritten before it was read");
    TestFolder dir;
    copy_network_fixture(dir, "network");
    dir.write("net.ops", crlf({"AP      BV1             0 2", "AP      bv2             0 2",
                               "SAVE                    2 0 0 11:'X'", "END"}));
    network_quav(dir);
    EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
    EXPECT_EQ(dir.read("quav.log"),
              crlf({" ** erreur: hydrogramme ecrit par l operation AP BV1 dans le registre 2 remplace "
                    "par celui de l operation AP bv2 avant d etre repris (ni lu, ni sauve, ni deverse "
                    "a un exutoire)",
                    "    fichier net.ops, ligne 1 : 'AP      BV1             0 2'",
                    "    fichier net.ops, ligne 2 : 'AP      bv2             0 2'", ""}));
    EXPECT_FALSE(dir.exists("NET.sor"));
  }
  {
    SCOPED_TRACE("left in its register");
    TestFolder dir;
    copy_network_fixture(dir, "network");
    dir.write("net.ops", crlf({"AP      BV1             0 2", "AP      bv2             0 3",
                               "SAVE                    3 0 0 11:'X'", "END"}));
    network_quav(dir);
    EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
    EXPECT_EQ(dir.read("quav.log"),
              crlf({" ** erreur: hydrogramme ecrit par l operation AP BV1 dans le registre 2 repris par "
                    "aucune operation (ni lu, ni sauve, ni deverse a un exutoire)",
                    "    fichier net.ops, ligne 1 : 'AP      BV1             0 2'", ""}));
    EXPECT_FALSE(dir.exists("NET.sor"));
  }
}

// After END only blank and comment lines may stand: they hold no operation,
// and the run is the one of the operations before END.
TEST(RoutingNetwork, BlankAndCommentLinesAfterEndHoldNoOperation) {
  TestFolder dir;
  copy_network_fixture(dir, "network");
  dir.write("net.ops", dir.read("net.ops") + crlf({"", "$ SAVE  7 0 10 11:'OUT1'", "   "}));
  network_quav(dir);
  EXPECT_EQ(engines::testing_support::verdict_line(dir.read("quav.err")), "    0\r\n")
      << dir.read("quav.log");
  EXPECT_EQ(dir.read("NET.deb"), expected_deb);
  EXPECT_EQ(dir.read("NET.ext"), expected_ext);
}

// With 500 hydrographs the library is full but the run goes on.
TEST(RoutingNetwork, FiveHundredHydrographsAndTwoThousandPointsAreAccepted) {
  TestFolder dir;
  copy_network_fixture(dir, "network");
  dir.write("inj.app", many_hydrographs(497) + many_points(2000));
  dir.write("net.ops", crlf({"AP      H497            0 2", "AP      LONG            2 3",
                             "SAVE                    3 0 0 11:'X'", "END"}));
  network_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
}

} // namespace
} // namespace ombreval::routing
