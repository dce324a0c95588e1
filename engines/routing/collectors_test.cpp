// Collectors and open channels inside the engine: `quav` run in a folder on a
// small network holding every kind (circular, closed inline and by reference,
// open channel), with text element data and with binary element data.

#include "engine_files.h"
#include "run_program.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace ombreval::routing {
namespace {

using engines::testing_support::crlf;
using engines::BinaryRecord;
using engines::DirectFile;
using engines::testing_support::run_program;
using engines::testing_support::Stdin;
using engines::testing_support::TestFolder;

void collectors_quav(const TestFolder& dir) {
  const auto r = run_program(QUAV_EXE, {}, dir.path().string(), Stdin::null_device, {},
                             std::chrono::seconds(60));
  ASSERT_TRUE(r.finished) << "quav did not end";
  EXPECT_EQ(r.exit_status, engines::testing_support::status_for_verdict(dir.read("quav.err")));
}

struct Options {
  bool binary = false;
  int mode = 1;
  int option_c = 1;
  std::vector<std::string> extra;  // more command-file records
  bool binary_operations = false;  // the operations table as the runoff engine writes it
};

void write_command(const TestFolder& dir, const Options& o) {
  std::vector<std::string> cmd{"",        "*SCENARIO", "NET",  "",      "*MODE",
                               std::to_string(o.mode), "", "*TFIN", "180", "",
                               "*DT",     "5",         "",     "*FHYDROL", "net.hys",
                               ""};
  cmd.emplace_back(o.binary_operations ? "*FOPS_BIN" : "*FOPS");
  cmd.emplace_back(o.binary_operations ? "net.opb" : "net.ops");
  if (o.binary) {
    for (const char* l : {"", "*FDAT_BIN", "net.li1", "net.li2", "net.sc1"}) cmd.emplace_back(l);
  } else {
    for (const char* l : {"", "*FDAT", "net.dat"}) cmd.emplace_back(l);
  }
  for (const std::string& l : {std::string(""), std::string("*OPTION_C"), std::to_string(o.option_c)})
    cmd.push_back(l);
  for (const auto& l : o.extra) cmd.push_back(l);
  dir.write("quav.ctl", crlf(cmd));
}

// The runoff of one catchment: 0.2 m3/s, up to 3.0 at 40 min, back at 100 min.
const char* const hydrograph =
    "'BV1             '\r\n"
    "       0.0       0.2       0.0\r\n"
    "      40.0       3.0\r\n"
    "     100.0       0.2\r\n"
    "     180.0       0.2\r\n";

// AP BV1 into 1; C1 (CAC, D 0.8: surcharged and overflowing) 1 -> 2; F1 (CAF,
// 4-point inline section) 2 -> 3; O1 (CAO) 3 -> 4; F2 (CAF, DALOT by
// reference, 1000 m) 4 -> 5; C2 (CAC) 5 -> outlet.
const char* const operations =
    "AP      BV1             0 1\r\n"
    "CAC     C1              1 2\r\n"
    "CAF     F1              2 3\r\n"
    "CAO     O1              3 4\r\n"
    "CAF     F2              4 5\r\n"
    "CAC     C2              5 0\r\n"
    "END\r\n";

// Sections stand before the first element block. The circular values carry
// four implied decimals when written without a point ("8000" is 0.8 m).
const char* const text_data =
    "'DALOT           \r\n"
    "   0.00    0.00    1.00    1.00 \r\n"
    "   0.00    2.00    2.00    0.00 \r\n"
    "'FOSSE           \r\n"
    "   0.00    1.00    1.50 \r\n"
    "   2.00    4.00    6.00 \r\n"
    "*CAC\r\n"
    "C1\r\n"
    "      8000\r\n"
    "     250.0    0.0020      70.0       1.6\r\n"
    "       5.0\r\n"
    "c2\r\n"
    "       1.5\r\n"
    "     400.0    0.0025      75.0       3.0\r\n"
    "      10.0\r\n"
    "*CAF\r\n"
    "F1\r\n"
    "   0.00    0.00    1.50    1.50\r\n"
    "   0.00    1.20    1.20    0.00\r\n"
    "       250     0.002        70       2.5\r\n"
    "        10\r\n"
    "F2\r\n"
    "'DALOT           \r\n"
    "    1000.0     0.001      60.0       3.0\r\n"
    "       5.0\r\n"
    "*CAO\r\n"
    "O1\r\n"
    "'FOSSE           \r\n"
    "     250.0     0.001      30.0\r\n"
    "      20.0      15.0\r\n";

// The same network as binary element data. Slopes come from invert levels
// chosen so that the fall over the length gives the same single-precision
// slope as the text.
void write_binary_data(const TestFolder& dir) {
  dir.write("net.li1",
            "5\r\n"
            "1 'C1              ' 1 5 1 2 0 0 0 0\r\n"
            "2 'F1              ' 1 6 2 3 0 0 0 0\r\n"
            "3 'O1              ' 1 7 3 4 0 0 0 0\r\n"
            "4 'F2              ' 1 6 4 5 0 0 0 0\r\n"
            "5 'C2              ' 1 5 5 6 0 0 0 0\r\n");
  dir.write("net.sc1",
            "'DALOT           '\r\n"
            "   0.00    0.00    1.00    1.00 \r\n"
            "   0.00    2.00    2.00    0.00 \r\n"
            "'FOSSE           '\r\n"
            "   0.00    1.00    1.50 \r\n"
            "   2.00    4.00    6.00 \r\n"
            "'F1 SECTION      '\r\n"
            "   0.00    0.00    1.50    1.50 \r\n"
            "   0.00    1.20    1.20    0.00 \r\n");
  auto li2 = DirectFile::open(dir / "net.li2", 812, DirectFile::Mode::replace);
  ASSERT_TRUE(li2);
  auto put = [&](int index, std::initializer_list<float> head, const char* section,
                 std::initializer_list<float> tail) {
    BinaryRecord r(812);
    std::size_t at = 0;
    for (float v : head) { r.put_f32(at, v); at += 4; }
    if (section) { r.put_text(at, section, 16); at += 16; }
    for (float v : tail) { r.put_f32(at, v); at += 4; }
    li2->write(index, r.bytes());
  };
  put(1, {10.5f, 10.0f, 0.8f, 250.0f, 70.0f, 1.6f, 5.0f}, nullptr, {});
  put(2, {10.5f, 10.0f}, "F1 SECTION", {250.0f, 70.0f, 2.5f, 10.0f});
  put(3, {10.25f, 10.0f}, "FOSSE", {250.0f, 30.0f, 20.0f, 15.0f});
  put(4, {11.0f, 10.0f}, "DALOT", {1000.0f, 60.0f, 3.0f, 5.0f});
  put(5, {11.0f, 10.0f, 1.5f, 400.0f, 75.0f, 3.0f, 10.0f}, nullptr, {});
}

// The operations above as 128-byte records: keyword, identifier, fields 1 to 5
// (999999 for an empty field) and the identifier again as second name.
void write_binary_operations(const TestFolder& dir) {
  struct Op {
    const char* keyword;
    const char* id;
    std::int32_t in, out;
  };
  const Op ops[] = {{"AP", "BV1", 0, 1}, {"CAC", "C1", 1, 2}, {"CAF", "F1", 2, 3},
                    {"CAO", "O1", 3, 4}, {"CAF", "F2", 4, 5}, {"CAC", "C2", 5, 0}};
  auto file = DirectFile::open(dir / "net.opb", 128, DirectFile::Mode::replace);
  ASSERT_TRUE(file);
  BinaryRecord head(128);
  head.put_i32(0, 1 + static_cast<std::int32_t>(std::size(ops)));
  file->write(1, head.bytes());
  std::int64_t r = 2;
  for (const Op& op : ops) {
    BinaryRecord rec(128);
    rec.put_text(0, op.keyword, 8);
    rec.put_text(8, op.id, 16);
    rec.put_i32(24, op.in);
    rec.put_i32(28, op.out);
    for (std::size_t k = 2; k < 5; ++k) rec.put_i32(24 + 4 * k, 999999);
    rec.put_text(44, op.id, 16);
    file->write(r++, rec.bytes());
  }
}

void write_network(const TestFolder& dir, const Options& o) {
  write_command(dir, o);
  dir.write("net.hys", hydrograph);
  dir.write("net.ops", operations);
  if (o.binary_operations) write_binary_operations(dir);
  if (o.binary) write_binary_data(dir);
  else dir.write("net.dat", text_data);
}

struct Outputs {
  std::string err, log, out, sor, res;
};

Outputs run_network(const Options& o, const std::string& dat = text_data) {
  TestFolder dir;
  write_network(dir, o);
  if (!o.binary) dir.write("net.dat", dat);
  collectors_quav(dir);
  Outputs r{dir.read("quav.err"), dir.read("quav.log"), dir.read("NET.out"), dir.read("NET.sor"), {}};
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().extension() == ".res") r.res = dir.read(e.path().filename().string());
  return r;
}

TEST(CollectorNetwork, TextAndBinaryDataGiveTheSameResults) {
  for (int option_c : {1, 2}) {
    const Outputs text = run_network({false, 1, option_c, {}});
    const Outputs binary = run_network({true, 1, option_c, {}});
    ASSERT_EQ(text.err, "    0\r\n") << text.log;
    ASSERT_EQ(binary.err, "    0\r\n") << binary.log;
    EXPECT_EQ(text.out, binary.out) << "option " << option_c;
    EXPECT_EQ(text.sor, binary.sor) << "option " << option_c;
    EXPECT_EQ(text.res, binary.res) << "option " << option_c;
    EXPECT_FALSE(text.res.empty());
    // No NaN or infinity anywhere in the listing or the tables, and no
    // number too wide for its field in the listing.
    for (const std::string* s : {&text.out, &text.sor}) {
      EXPECT_EQ(s->find("nan"), std::string::npos);
      EXPECT_EQ(s->find("inf"), std::string::npos);
    }
    EXPECT_EQ(text.out.find("*****"), std::string::npos);

    // The operations table of the runoff engine gives the same tables.
    const Outputs table = run_network({true, 1, option_c, {}, true});
    ASSERT_EQ(table.err, "    0\r\n") << table.log;
    EXPECT_EQ(table.sor, text.sor) << "option " << option_c;
    EXPECT_EQ(table.res, text.res) << "option " << option_c;
  }
}

// A step longer than 2 Km (1 - X) makes the Muskingum coefficient C2
// negative: a 100 m collector (D 1.0 m, slope 0.004, K 60) under an inflow
// that turns sharply to 0.4 m3/s passes more than 0.4 at a 2 min step. The
// routing runs as it is; the log and the listing say it once, naming the
// collector and the step below which C2 is not negative (1.30 min, the bound
// 1.309 rounded down).
TEST(CollectorNetwork, AStepLongerThanTheMuskingumBoundIsAWarning) {
  const struct {
    const char* dt;
    bool warned;
  } rows[] = {{"2", true}, {"1", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dt);
    TestFolder dir;
    dir.write("quav.ctl", crlf({"*SCENARIO", "MK", "*MODE", "1", "*TFIN", "60", "*DT", row.dt,
                                "*FHYDROL", "mk.hys", "", "*FOPS", "mk.ops", "*FDAT", "mk.dat",
                                "*OPTION_C", "1"}));
    dir.write("mk.hys", crlf({"'Q1'", "       0.0       0.0       0.0", "      10.0       0.4",
                              "      60.0       0.4"}));
    dir.write("mk.ops", crlf({"AP      Q1              0 1", "CAC     C1              1 2",
                              "SAVE                    2 0 10 11:'C1'", "END"}));
    dir.write("mk.dat", crlf({"*CAC", "C1", "       1.0", "     100.0     0.004      60.0       2.0",
                              "       1.0"}));
    collectors_quav(dir);
    ASSERT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
    const std::string warning =
        " ** attention: collecteur C1 : pas de temps de    2.00 mn superieur a 2 K (1 - X) =    1.30 mn, "
        "coefficient de Muskingum C2 negatif : le debit aval peut depasser le debit amont a un "
        "changement brusque (un pas de temps d au plus    1.30 mn l evite)\r\n";
    const std::string log = dir.read("quav.log");
    const std::string listing = dir.read("MK.out");
    EXPECT_EQ(log.find(warning) != std::string::npos, row.warned) << log;
    EXPECT_EQ(listing.find(warning) != std::string::npos, row.warned);
    EXPECT_EQ(log.find("Muskingum") != std::string::npos, row.warned) << log;
    // Once per collector.
    if (row.warned) {
      EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos);
    }
    // The overshoot itself, in the saved outflow.
    double peak = 0.0;
    std::istringstream deb(dir.read("MK.deb"));
    for (std::string l; std::getline(deb, l);) {
      double t = 0.0, q = 0.0;
      std::istringstream in(l);
      if (in >> t >> q) peak = std::max(peak, q);
    }
    if (row.warned) {
      EXPECT_GT(peak, 0.405);
    } else {
      EXPECT_LE(peak, 0.4005);
    }
  }
}

// The Muskingum warning's network: one collector (D 1.0 m, slope 0.004, K 60)
// of the given lengths, each named C1, C2, ... in a chain, under an inflow
// that turns sharply to 0.4 m3/s; `missing`, a last collector the element
// data do not hold, which stops the run.
void write_muskingum_network(const TestFolder& dir, const std::string& dt,
                             const std::vector<std::string>& lengths, bool missing = false) {
  dir.write("quav.ctl", crlf({"*SCENARIO", "MK", "*MODE", "1", "*TFIN", "60", "*DT", dt,
                              "*FHYDROL", "mk.hys", "", "*FOPS", "mk.ops", "*FDAT", "mk.dat",
                              "*OPTION_C", "1"}));
  dir.write("mk.hys", crlf({"'Q1'", "       0.0       0.0       0.0", "      10.0       0.4",
                            "      60.0       0.4"}));
  std::vector<std::string> ops{"AP      Q1              0 1"};
  std::vector<std::string> dat;
  std::size_t k = 1;
  for (; k <= lengths.size(); ++k) {
    const std::string name = "C" + std::to_string(k);
    ops.push_back("CAC     " + name + std::string(16 - name.size(), ' ') + std::to_string(k) + " " +
                  std::to_string(k + 1));
    dat.insert(dat.end(), {"*CAC", name, "       1.0",
                           std::string(10 - lengths[k - 1].size(), ' ') + lengths[k - 1] +
                               "     0.004      60.0       2.0",
                           "       1.0"});
  }
  if (missing)
    ops.push_back("CAC     CX              " + std::to_string(k) + " " + std::to_string(k + 1));
  ops.push_back("SAVE                    " + std::to_string(k) + " 0 10 11:'OUT'");
  ops.push_back("END");
  dir.write("mk.ops", crlf(ops));
  dir.write("mk.dat", crlf(dat));
}

// The step the warning names, written into the command file as printed, is
// not warned of: the bound 2 K (1 - X) is printed rounded down, never up.
// Bounds of 1.3091 min (100 m), 1.2999979 (99 m) and 1.1998029 (88 m), the
// last two just under a value of two decimals, which rounding to the nearest
// would print, naming a step beyond the bound; at 50 m, 0.8536747 under a
// step of 0.854 min, both printed 0.85 with two decimals: three are shown.
TEST(CollectorNetwork, TheStepTheMuskingumWarningNamesIsNotWarnedOf) {
  const struct {
    const char* length;
    const char* dt;
    const char* step;   // as the warning prints it
    const char* bound;  // the step it names
  } rows[] = {{"100.0", "2", "    2.00", "    1.30"},
              {"99.0", "2", "    2.00", "    1.29"},
              {"88.0", "2", "    2.00", "    1.19"},
              {"50.0", "0.854", "   0.854", "   0.853"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.length);
    std::string named;
    {
      TestFolder dir;
      write_muskingum_network(dir, row.dt, {row.length});
      collectors_quav(dir);
      ASSERT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
      const std::string log = dir.read("quav.log");
      EXPECT_NE(log.find(std::string("pas de temps de") + row.step +
                         " mn superieur a 2 K (1 - X) =" + row.bound + " mn"),
                std::string::npos)
          << log;
      const std::string lead = "un pas de temps d au plus";
      const auto at = log.find(lead);
      ASSERT_NE(at, std::string::npos) << log;
      named = log.substr(at + lead.size(), 8);
      EXPECT_EQ(named, row.bound);
    }
    // The step named, run.
    TestFolder dir;
    write_muskingum_network(dir, named, {row.length});
    collectors_quav(dir);
    ASSERT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
    EXPECT_EQ(dir.read("quav.log").find("Muskingum"), std::string::npos) << dir.read("quav.log");
  }
}

// A run stopped after warnings leaves every one of them in the log, before
// the cause of the stop, as in the listing.
TEST(CollectorNetwork, AStopAfterWarningsLeavesThemAllInTheLog) {
  TestFolder dir;
  const std::vector<std::string> lengths(40, "100.0");
  write_muskingum_network(dir, "2", lengths, true);
  collectors_quav(dir);
  ASSERT_EQ(dir.read("quav.err"), "    1\r\n");
  const std::string log = dir.read("quav.log");
  std::size_t at = 0;
  for (std::size_t k = 1; k <= lengths.size(); ++k) {
    at = log.find(" ** attention: collecteur C" + std::to_string(k) + " : pas de temps de", at);
    ASSERT_NE(at, std::string::npos) << "C" << k << ":\n" << log;
  }
  EXPECT_NE(log.find("CX", at), std::string::npos) << log;
  EXPECT_NE(log.find("non trouve dans fichier .dat", at), std::string::npos) << log;
}

TEST(CollectorNetwork, ListingBlocks) {
  const Outputs r = run_network({false, 1, 1, {}});
  ASSERT_EQ(r.err, "    0\r\n") << r.log;
  const std::string& out = r.out;
  const std::string ten(10, ' ');
  // Circular: "8000" read as 0.8 m; H 1.6 above D listed as given.
  EXPECT_NE(out.find(ten + "** routage dans une canalisation circulaire**\r\n\r\n"
                           "     ouvrage : C1              \r\n"
                           "     diametre(m)                :       0.80\r\n"
                           "     longueur(m)                :     250.00\r\n"
                           "     pente                      :    0.00200\r\n"
                           "     coefficient de strickler   :   70.00000\r\n"
                           "     hauteur de debordement(m)  :    1.60000\r\n"
                           "     surface reserv. fictif. amont (m2) :    5.00000\r\n\r\n\r\n"),
            std::string::npos)
      << out;
  // Closed 4-point section: 10 heights and 10 widths, the last 6 repeating
  // the fourth point.
  EXPECT_NE(out.find(ten + "** routage dans un collecteur de section **\r\n" + ten +
                     "** fermee quelconque **\r\n\r\n"
                     " caracteristiques geometriques de la section\r\n"
                     " hauteur (m)   0.00E+00  0.00E+00  0.15E+01  0.15E+01  0.15E+01  0.15E+01"
                     "  0.15E+01  0.15E+01  0.15E+01  0.15E+01\r\n"
                     " largeur (m)   0.00E+00  0.12E+01  0.12E+01  0.00E+00  0.00E+00  0.00E+00"
                     "  0.00E+00  0.00E+00  0.00E+00  0.00E+00\r\n\r\n"
                     "     ouvrage : F1              \r\n"
                     "     diametre eqivalent(m)      :       1.47\r\n"
                     "     surface pleine charge(m2)  :       1.80\r\n"
                     "     perimetre mouille(m)       :       5.40\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(ten + "** ouverte avec lit majeur **\r\n"
                           "     ouvrage : O1              \r\n"
                           "     surface lit mineur(m2)     :       5.50\r\n"
                           "     perimetre mouille(m)       :       7.06\r\n"),
            std::string::npos)
      << out;
  // C1 overflows: its loss is reported and counted on the roadway.
  EXPECT_NE(out.find("     volume de perte par debordement"), std::string::npos);
  EXPECT_NE(out.find("     debit a pleine section d ecoulement : "), std::string::npos);
  EXPECT_NE(out.find("bilan au point amont"), std::string::npos);
}

TEST(CollectorNetwork, DataCheckListsDataAndComputesNothing) {
  const Outputs r = run_network({false, 0, 1, {}});
  ASSERT_EQ(r.err, "    0\r\n") << r.log;
  EXPECT_NE(r.out.find("     ouvrage : F2              "), std::string::npos);
  EXPECT_EQ(r.out.find("bilan au point amont"), std::string::npos);
  EXPECT_EQ(r.out.find("debit a pleine section"), std::string::npos);
  // Only the input operation writes its result record.
  EXPECT_EQ(r.res.size(), 64u);
}

TEST(CollectorNetwork, OverflowHeightBelowTheDiameterIsListedAsZero) {
  std::string dat = text_data;
  // C2: D 1.5, H 0.5
  const std::string from = "     400.0    0.0025      75.0       3.0";
  dat.replace(dat.find(from), from.size(), "     400.0    0.0025      75.0       0.5");
  const Outputs r = run_network({false, 1, 1, {}}, dat);
  ASSERT_EQ(r.err, "    0\r\n") << r.log;
  EXPECT_NE(r.out.find("     ouvrage : C2              \r\n"
                       "     diametre(m)                :       1.50\r\n"
                       "     longueur(m)                :     400.00\r\n"
                       "     pente                      :    0.00250\r\n"
                       "     coefficient de strickler   :   75.00000\r\n"
                       "     hauteur de debordement(m)  :    0.00000\r\n"),
            std::string::npos);
}

TEST(CollectorNetwork, LossesAndOutletsReachTheBalance) {
  const Outputs r = run_network({false, 1, 1, {}});
  ASSERT_EQ(r.err, "    0\r\n") << r.log;
  // C1 overflows; C2 delivers at the outlet (register 0). Their row values
  // and the balance of the tables agree.
  const auto row = [&r](const std::string& name) {
    const auto at = r.sor.find("\"    " + name);
    return at == std::string::npos ? std::string() : r.sor.substr(at, r.sor.find('\r', at) - at);
  };
  const std::string c1 = row("C1              ");
  const std::string c2 = row("C2              ");
  ASSERT_EQ(c1.size(), 105u) << c1;
  ASSERT_EQ(c2.size(), 105u) << c2;
  const std::string loss = c1.substr(93, 12);
  const std::string delivered = c2.substr(81, 12);
  EXPECT_NE(loss, "          0.");
  EXPECT_NE(r.sor.find("pertes sur chaussee (m3)           : " + loss), std::string::npos) << r.sor;
  EXPECT_NE(r.sor.find("exutoires aval (m3)                : " + delivered), std::string::npos)
      << r.sor;
}

// Collectors as a first network draws them before their values are typed:
// flat (routed at the least slope, 0.0005) and some 3.9 km long, on a short
// run. The water has not come through within the run: the outlet gets
// nothing and the tables hold it as stored at the end. A sub-reach it has not
// yet gone through hands nothing on, and the next one routes the same water
// again; that water counts once, so the continuity closes. A conduit
// surcharged from its start on a falling inflow, whose outflow falls from its
// first value, counts its overflow loss once, below its inflow.
TEST(CollectorNetwork, WaterNotYetThroughTheCollectorsCountsOnce) {
  struct Case {
    const char* name;
    const char* tfin;
    const char* dt;
    std::string hydrograph;
    std::string operations;
    std::string data;
    const char* delivered;  // the outlet's volume in the global balance
  };
  const std::string storm = "'BV1             '\r\n"
                            "       0.0       0.0       0.0\r\n"
                            "      20.0       0.3\r\n"
                            "      60.0       0.0\r\n";
  const std::string flat_pair = "AP      BV1             0 1\r\n"
                                "CAC     C1              1 2\r\n"
                                "CAC     C2              2 0\r\n"
                                "END\r\n";
  const std::string flat_data = "*CAC\r\n"
                                "C1\r\n"
                                "       1.0\r\n"
                                "    3900.0       0.0      60.0       0.0\r\n"
                                "       0.0\r\n"
                                "C2\r\n"
                                "       1.0\r\n"
                                "    3900.0       0.0      60.0       0.0\r\n"
                                "       0.0\r\n";
  const Case cases[] = {
      {"none out of C1 yet", "30", "2", storm, flat_pair, flat_data, "          0."},
      {"none out of C2 yet", "90", "2", storm, flat_pair, flat_data, "          0."},
      {"surcharged start, falling", "35", "5",
       "'BV1             '\r\n"
       "       0.0       4.0       0.0\r\n"
       "       5.0       0.0\r\n",
       "AP      BV1             0 1\r\n"
       "CAC     C1              1 0\r\n"
       "END\r\n",
       "*CAC\r\n"
       "C1\r\n"
       "       0.8\r\n"
       "     900.0     0.003      80.0       0.9\r\n"
       "       2.0\r\n",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder dir;
    dir.write("quav.ctl", crlf({"", "*SCENARIO", "NET", "", "*MODE", "1", "", "*TFIN", c.tfin, "",
                                "*DT", c.dt, "", "*FHYDROL", "net.hys", "", "*FOPS", "net.ops", "",
                                "*FDAT", "net.dat", "", "*OPTION_C", "1"}));
    dir.write("net.hys", c.hydrograph);
    dir.write("net.ops", c.operations);
    dir.write("net.dat", c.data);
    collectors_quav(dir);
    const std::string log = dir.read("quav.log");
    // The verdict alone: no continuity warning after it.
    EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << log;
    EXPECT_NE(log.find(" m3 soit    0.000 % des apports"), std::string::npos) << log;
    EXPECT_EQ(log.find("bilan non ferme"), std::string::npos) << log;
    const std::string sor = dir.read("NET.sor");
    if (c.delivered) {
      EXPECT_NE(sor.find(std::string("exutoires aval (m3)                : ") + c.delivered),
                std::string::npos)
          << sor;
    }
    // The loss by overflow is no more than what came in (whole volumes, base
    // flow included, as the listing's continuity gives them).
    const std::string out = dir.read("NET.out");
    const auto value = [&out](const std::string& label) {
      const auto at = out.find(label);
      return at == std::string::npos ? -1.0 : std::stod(out.substr(at + label.size(), 12));
    };
    const double in = value("volume apporte (m3)                          : ");
    ASSERT_GT(in, 0.0) << out;
    EXPECT_LE(value("volume perdu par debordement (m3)            : "), in) << out;
  }
}

struct BadCase {
  const char* name;
  std::string from, to;  // one replacement in the text data
  const char* log;       // a line the message log must hold
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class CollectorBadData : public testing::TestWithParam<BadCase> {};

TEST_P(CollectorBadData, StopsThroughTheFatalPathNamingTheElement) {
  const BadCase& c = GetParam();
  std::string dat = text_data;
  const auto at = dat.find(c.from);
  ASSERT_NE(at, std::string::npos);
  dat.replace(at, c.from.size(), c.to);
  const Outputs r = run_network({false, 1, 1, {}}, dat);
  EXPECT_EQ(r.err, "    1\r\n");
  EXPECT_NE(r.log.find(c.log), std::string::npos) << r.log;
  EXPECT_EQ(r.out.find("nan"), std::string::npos);
  EXPECT_EQ(r.out.find("inf"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, CollectorBadData, testing::Values(
    BadCase{"zero_diameter", "      8000\r\n", "         0\r\n",
            " *** erreur dans les donnees de l ouvrage C1              "},
    BadCase{"zero_length", "     400.0    0.0025", "       0.0    0.0025",
            " *** erreur dans les donnees de l ouvrage C2              "},
    BadCase{"length_beyond_1000_km", "     400.0    0.0025", "   1.0E+07    0.0025",
            " *** erreur dans les donnees de l ouvrage C2              "},
    BadCase{"negative_strickler", "       250     0.002        70", "       250     0.002       -70",
            " *** erreur dans les donnees de l ouvrage F1              "},
    BadCase{"empty_open_section", "   0.00    1.00    1.50 \r\n   2.00    4.00    6.00 \r\n",
            "   0.00\r\n   0.00\r\n",
            "     section vide ou incorrecte : surface ou perimetre nul, valeur negative ou"
            " hauteurs decroissantes"},
    BadCase{"negative_width", "   2.00    4.00    6.00 \r\n", "   2.00   -4.00    6.00 \r\n",
            " *** erreur dans les donnees de l ouvrage O1              "},
    BadCase{"overflowing_value", "      8000\r\n", "  1.0E+039\r\n",
            " *** erreur dans les donnees de l ouvrage C1              "},
    BadCase{"empty_closed_section",
            "   0.00    0.00    1.50    1.50\r\n   0.00    1.20    1.20    0.00\r\n",
            "   0.00\r\n   0.00\r\n", " *** erreur dans les donnees de l ouvrage F1              "},
    // a small inline minor bed that the flow overtops, with no major bed
    BadCase{"no_major_bed_when_needed",
            "'FOSSE           \r\n     250.0     0.001      30.0\r\n      20.0      15.0",
            "   0.00    0.20\r\n   0.50    0.50\r\n     250.0     0.001      30.0\r\n"
            "       0.0      15.0",
            "     lit majeur necessaire : largeur et coefficient de strickler doivent etre > 0"},
    BadCase{"missing_section", "'DALOT           \r\n    1000.0", "'NOWHERE         \r\n    1000.0",
            "  correspondant a l identificateur NOWHERE         ***"}));

TEST(CollectorState, SaveThenRestartFromTheSavedOutflows) {
  TestFolder dir;
  write_network(dir, {true, 1, 1, {"", "*SAVE", "1", "60"}});
  collectors_quav(dir);
  ASSERT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  auto ini = DirectFile::open(dir / "NET.ini", 812, DirectFile::Mode::read);
  ASSERT_TRUE(ini);
  BinaryRecord rec(812);
  ASSERT_TRUE(ini->read(4, rec.bytes()));  // F2: 1000 m, three sub-reaches
  EXPECT_GT(rec.get_f32(0), 0.0f);
  EXPECT_GT(rec.get_f32(8), 0.0f);
  EXPECT_EQ(rec.get_f32(12), 0.0f);
  ini.reset();
  std::filesystem::copy_file(dir / "NET.ini", dir / "start.ini");
  const std::string first = dir.read("NET.out");
  write_command(dir, {true, 1, 1, {"", "*RSTART", "1", "start.ini"}});
  collectors_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
  // The conduits start from the saved outflows, not from their first inflow.
  EXPECT_NE(dir.read("NET.out"), first);

  // A state that is not a number stops the run rather than reach the results.
  {
    auto start = DirectFile::open(dir / "start.ini", 812, DirectFile::Mode::update);
    ASSERT_TRUE(start->read(4, rec.bytes()));
    rec.put_f32(4, std::numeric_limits<float>::quiet_NaN());
    start->write(4, rec.bytes());
  }
  collectors_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_NE(dir.read("quav.log").find("     valeur illisible dans le fichier de reprise"),
            std::string::npos);
}

TEST(CollectorState, MoreThanOneHundredSubReachesCannotBeSaved) {
  TestFolder dir;
  write_network(dir, {true, 1, 1, {"", "*SAVE", "1", "60"}});
  auto li2 = DirectFile::open(dir / "net.li2", 812, DirectFile::Mode::update);
  BinaryRecord r(812);
  ASSERT_TRUE(li2->read(5, r.bytes()));
  r.put_f32(12, 30300.0f);  // C2: 101 sub-reaches
  li2->write(5, r.bytes());
  li2.reset();
  collectors_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_NE(dir.read("quav.log").find("C2"), std::string::npos);
  EXPECT_NE(dir.read("quav.log").find("     101 sous-troncons"), std::string::npos);
}

} // namespace
} // namespace ombreval::routing
