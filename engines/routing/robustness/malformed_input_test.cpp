// The routing engine fed damaged inputs: every run must end within its time
// limit, through the engine's own fatal path ("    1" in "quav.err", a message
// in "quav.log"), with no crash, no sanitizer report (a sanitized build aborts
// by a signal) and no NaN or infinity in any file it wrote; the exit status is
// 1 with a failure in "quav.err" and 0 with a success.
//
// Each row of the tables names a sound scenario, the one file it damages and
// how, and the messages of which the log must hold one (no message: any).

#include "engine_files.h"
#include "run_program.h"
#include "scenario_files.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ombreval::routing {
namespace {

using engines::testing_support::CaseText;
using engines::testing_support::run_program;
using engines::testing_support::Stdin;
using engines::testing_support::TestFolder;
namespace sc = scenario;

// -- sound scenarios ------------------------------------------------------------

enum class Base { text, binary };

const std::string hydrographs = sc::hydrograph_file({
    {"BV1", {{0.0f, 0.0f}, {10.0f, 1.0f}, {20.0f, 0.0f}}, 0.2f},
    {"BV2", {{15.0f, 0.5f}, {25.0f, 1.5f}, {35.0f, 0.5f}}, 0.0f},
});

// Two inputs, a confluence, a translation and a save; T1 and C1 are in the
// element data.
const std::vector<sc::TextOperation> text_ops = {
    {"AP", "BV1", {"0", "2"}},          {"AP", "BV2", {"0", "3"}},
    {"SOM", "", {"4", "2", "3"}},       {"TRNS", "T1", {"4", "5"}},
    {"SAVE", "", {"5", "0", "10", "11:'OUT1'"}},
};
const std::vector<sc::BinaryOperation> binary_ops = {
    {"AP", "BV1", {0, 2, 0, 0, 0}, ""},   {"AP", "BV2", {0, 3, 0, 0, 0}, ""},
    {"SOM", "", {4, 2, 3, 0, 0}, ""},     {"TRNS", "T1", {4, 5, 0, 0, 0}, ""},
    {"SAVE", "", {5, 0, 10, 0, 0}, "OUT1"},
};

std::vector<sc::BinaryOperation> binary_ops_with(const sc::BinaryOperation& extra) {
  auto ops = binary_ops;
  ops.push_back(extra);
  return ops;
}

// The element kinds: keyword, module type of the index, registers of the
// operation (inflow, downstream, then branches or overflow).
struct ElementKind {
  const char* keyword;
  int module_type;
  std::array<std::int32_t, 5> fields;
};
const ElementKind element_kinds[] = {
    {"CAC", 5, {5, 6, 0, 0, 0}},  {"CAF", 6, {5, 6, 0, 0, 0}},  {"CAO", 7, {5, 6, 0, 0, 0}},
    {"DQ", 8, {5, 6, 7, 8, 9}},   {"DH", 9, {5, 6, 7, 8, 9}},   {"RS", 10, {5, 6, 7, 0, 0}},
    {"RSP", 11, {5, 6, 7, 0, 0}}, {"RD", 10, {5, 6, 7, 8, 0}},
};

// The sound scenario, with one more operation on element C1 when `extra` is
// given.
// Each of these inputs brings 1.7E+38 m3 over the run: together, more than
// single precision holds.
const std::string big_inputs = sc::crlf({"'BIG1'", "       0.0       0.0", "       5.0   5.0E+34",
                                         "'BIG2'", "       0.0       0.0", "       5.0   5.0E+34"});

void write_base(const TestFolder& dir, Base base, const ElementKind* extra = nullptr) {
  sc::CommandFile cmd;
  cmd.hydrological_files = {"net.hys", "big.hys"};
  dir.write("big.hys", big_inputs);
  dir.write("scenario.nom", "NET\r\n");
  dir.write("net.hys", hydrographs);
  if (base == Base::text) {
    cmd.fdat = "net.dat";
    cmd.fops = "net.ops";
    dir.write("net.dat", sc::crlf({"*CAC", "C1", "   1.0   2.0"}));
    auto ops = text_ops;
    if (extra) {
      sc::TextOperation op{extra->keyword, "C1", {}};
      for (auto f : extra->fields) op.fields.push_back(std::to_string(f));
      ops.push_back(op);
    }
    dir.write("net.ops", sc::text_operations(ops));
  } else {
    cmd.fdat_bin = {"net.li1", "net.li2", "net.sc1"};
    cmd.fops_bin = "net.ops";
    cmd.restart = "net.rst";
    cmd.save = "30.";
    const int kind = extra ? extra->module_type : 5;
    dir.write("net.li1", sc::element_index({{1, "C1", 0, kind, 1, 2}, {2, "T1", 0, 13, 2, 3}}));
    dir.write("net.li2", std::string(2 * 812, '\0'));
    dir.write("net.sc1", "");
    dir.write("net.rst", std::string(2 * 812, '\0'));
    auto ops = binary_ops;
    if (extra) ops.push_back({extra->keyword, "C1", extra->fields, ""});
    dir.write("net.ops", sc::binary_operations(ops));
  }
  dir.write("NET.cmd", cmd.text());
}

// -- damage ----------------------------------------------------------------------

// Pseudo-random bytes that the readers find hardest: separators, quotes,
// continuation marks, line ends, NUL and bytes above 127.
std::string hostile_bytes(std::size_t n, unsigned seed) {
  static constexpr char pool[] = {'\0', '\xff', '\x80', '\'', '&', '*', ':', '/', ',', 'x',
                                  '\r', '\n',   '-',    '9',  '.', 'E', ' ', '\t', '"', '$'};
  std::string s;
  unsigned x = seed * 2654435761u + 1u;
  for (std::size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    s.push_back(pool[(x >> 16) % sizeof pool]);
  }
  return s;
}

std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < s.size()) {
    auto to = s.find("\r\n", from);
    if (to == std::string::npos) to = s.size();
    lines.push_back(s.substr(from, to - from));
    from = to + 2;
  }
  return lines;
}

struct Damage {
  enum class Kind { remove, whole, repeat, truncate, garble, replace_line, insert_line };
  Kind kind = Kind::whole;
  std::size_t at = 0;  // byte count kept or repeated, line number (from 0), garble seed
  // Made when the case runs, or shared by the copies of the case: GoogleTest builds every
  // table, and copies each case several times, when the program starts, which CTest does once
  // a test.
  CaseText text = "";
};

Damage removed() { return {Damage::Kind::remove, 0, ""}; }
Damage whole(CaseText bytes) { return {Damage::Kind::whole, 0, std::move(bytes)}; }
Damage empty() { return whole(""); }
// n times the character, made when the case runs.
Damage repeated(std::size_t n, char c) { return {Damage::Kind::repeat, n, std::string(1, c)}; }
Damage noise(std::size_t n, unsigned seed) {
  return whole(CaseText::made_by([n, seed] { return hostile_bytes(n, seed); }));
}
Damage truncated(std::size_t keep) { return {Damage::Kind::truncate, keep, ""}; }
Damage halved() { return {Damage::Kind::truncate, SIZE_MAX, ""}; }
Damage garbled(unsigned seed) { return {Damage::Kind::garble, seed, ""}; }
Damage line(std::size_t n, CaseText text) {
  return {Damage::Kind::replace_line, n, std::move(text)};
}
Damage inserted(std::size_t n, CaseText text) {
  return {Damage::Kind::insert_line, n, std::move(text)};
}
// n digits 9, made when the case runs.
CaseText digits(std::size_t n) {
  return CaseText::made_by([n] { return std::string(n, '9'); });
}

void apply(const TestFolder& dir, const std::string& file, const Damage& d) {
  std::string bytes = dir.read(file);
  switch (d.kind) {
  case Damage::Kind::remove: std::filesystem::remove(dir / file); return;
  case Damage::Kind::whole: bytes = *d.text; break;
  case Damage::Kind::repeat: bytes.assign(d.at, (*d.text).at(0)); break;
  case Damage::Kind::truncate: bytes.resize(d.at == SIZE_MAX ? bytes.size() / 2 : std::min(d.at, bytes.size())); break;
  case Damage::Kind::garble: {
    // One byte in 16 replaced, at positions drawn from the seed.
    const std::string with = hostile_bytes(bytes.size() / 16 + 1, static_cast<unsigned>(d.at));
    unsigned x = static_cast<unsigned>(d.at) + 7u;
    for (char c : with) {
      x = x * 1103515245u + 12345u;
      if (!bytes.empty()) bytes[(x >> 8) % bytes.size()] = c;
    }
    break;
  }
  case Damage::Kind::replace_line:
  case Damage::Kind::insert_line: {
    auto lines = split_lines(bytes);
    ASSERT_LE(d.at, lines.size()) << file;
    if (d.kind == Damage::Kind::insert_line) lines.insert(lines.begin() + static_cast<long>(d.at), *d.text);
    else lines.at(d.at) = *d.text;
    bytes = sc::crlf(lines);
    break;
  }
  }
  dir.write(file, bytes);
}

// -- verdict ---------------------------------------------------------------------

const std::vector<std::string> written_text = {".out", ".deb", ".ext", ".sor", ".log", ".err"};

// A word "nan" or "inf" (any case and sign): a number printed without the
// fixed-field writers, which fill with '*' what they cannot show. Text
// between apostrophes on a line is the text a message quotes as read ("mot
// cle : TFIN ... : 'nan'"), not a number written.
bool holds_non_finite_word(const std::string& text) {
  std::string word;
  bool quoted = false;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      continue;
    }
    if (!quoted && (word == "nan" || word == "inf" || word == "infinity")) return true;
    word.clear();
    if (c == '\'') quoted = !quoted;
    if (c == '\n') quoted = false;
  }
  return false;
}

// Every file the run wrote: no non-finite number in the text files, no
// non-finite value in the result records.
void expect_finite_outputs(const TestFolder& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    const std::string ext = e.path().extension().string();
    const std::string bytes = dir.read(name);
    if (std::find(written_text.begin(), written_text.end(), ext) != written_text.end()) {
      EXPECT_FALSE(holds_non_finite_word(bytes)) << name;
    }
    if (ext == ".res") {
      for (std::size_t k = 0; k + 4 <= bytes.size(); k += 4) {
        float v = 0;
        std::memcpy(&v, bytes.data() + k, 4);
        EXPECT_TRUE(std::isfinite(v)) << name << " byte " << k;
      }
    }
  }
}

void run_quav(const TestFolder& dir, Stdin stdin_kind = Stdin::null_device) {
  const auto r = run_program(QUAV_EXE, {}, dir.path().string(), stdin_kind, {},
                             std::chrono::seconds(60));
  ASSERT_TRUE(r.finished) << "no end within the time limit";
  // Anything but 0 or 1 is a crash, an abort of a sanitizer (the test command
  // has them abort) or an exception out of main. 1 goes with a failure in
  // "quav.err", 0 with a success.
  ASSERT_TRUE(r.exit_status == 0 || r.exit_status == 1) << r.exit_status << "\n" << r.errors;
  // A sanitizer's report, whatever status it leaves.
  ASSERT_EQ(r.errors.find("runtime error"), std::string::npos) << r.errors;
  ASSERT_EQ(r.errors.find("Sanitizer"), std::string::npos) << r.errors;
  EXPECT_EQ(r.exit_status, engines::testing_support::status_for_verdict(dir.read("quav.err")))
      << r.output;
}

TEST(RoutingRobustness, SoundScenariosRun) {
  for (Base base : {Base::text, Base::binary}) {
    TestFolder dir;
    write_base(dir, base);
    run_quav(dir);
    EXPECT_EQ(dir.read("quav.err"), "    0\r\n") << dir.read("quav.log");
    expect_finite_outputs(dir);
  }
}

// Register numbers at the ends of the integers, a register read before it
// is written, a grid of the largest size: sound, if odd, inputs that run.
TEST(RoutingRobustness, ExtremeButSoundInputsRun) {
  struct Extreme {
    Base base;
    std::string file;
    std::string bytes;
  };
  const Extreme extremes[] = {
      {Base::text, "net.ops",
       // Registers 1 to 2147483647; a negative one, written or read, is
       // refused (rows of the malformed inputs).
       // (A number of eleven characters is read from its first ten: the
       // confluence writes register 2147483640, which the last save delivers.)
       sc::text_operations({{"AP", "BV1", {"0", "2147483647"}},
                            {"SOM", "", {"21474836409", "2147483647", "2147483647"}},
                            {"TRNS", "T1", {"2147483647", "1"}},
                            {"SAVE", "", {"1", "1", "10", "11:'X'"}},
                            {"SAVE", "", {"2147483640", "0", "0", "11:'Y'"}}})},
      // Keywords in any letter case, the END line's as the others'.
      {Base::text, "net.ops",
       [] {
         std::string ops = sc::text_operations(text_ops);
         ops.replace(ops.find("SOM"), 3, "Som");
         ops.replace(ops.rfind("END"), 3, "End");
         return ops;
       }()},
      {Base::binary, "net.ops",
       sc::binary_operations({{"AP", "BV1", {0, INT32_MAX, 0, 0, 0}, ""},
                              {"TRNS", "T1", {INT32_MAX, 1, 0, 0, 0}, ""},
                              {"SAVE", "", {1, 0, INT32_MAX, 0, 0}, "X"}})},
      {Base::text, "NET.cmd", [] {
         sc::CommandFile cmd;
         cmd.hydrological_files = {"net.hys"};
         cmd.tfin = "1999.";
         cmd.dt = "1.";
         cmd.fdat = "net.dat";
         cmd.fops = "net.ops";
         return cmd.text();
       }()},
  };
  for (const auto& e : extremes) {
    TestFolder dir;
    write_base(dir, e.base);
    dir.write(e.file, e.bytes);
    run_quav(dir);
    EXPECT_EQ(engines::testing_support::verdict_line(dir.read("quav.err")), "    0\r\n") << dir.read("quav.log");
    expect_finite_outputs(dir);
  }
}

// A collector named by a number, "2.", and a record of values of another
// collector whose first 16 columns read the same: a name and a record of
// values, not two elements of one name. Both collectors are found and run.
TEST(RoutingRobustness, ANameAndARecordOfValuesReadingAlikeAreNoTwoElements) {
  TestFolder dir;
  write_base(dir, Base::text);
  dir.write("net.dat", sc::crlf({"*CAC", "2.", "       0.8", "     120.0     0.003      70.0       2.0",
                                 "       1.0", "C1", "       0.8",
                                 "2.              .003      70.0       2.0", "       1.0"}));
  dir.write("net.ops", sc::text_operations({{"AP", "BV1", {"0", "2"}},
                                            {"AP", "BV2", {"0", "3"}},
                                            {"SOM", "", {"4", "2", "3"}},
                                            {"CAC", "2.", {"4", "5"}},
                                            {"CAC", "C1", {"5", "6"}},
                                            {"SAVE", "", {"6", "0", "10", "11:'OUT1'"}}}));
  run_quav(dir);
  EXPECT_EQ(engines::testing_support::verdict_line(dir.read("quav.err")), "    0\r\n")
      << dir.read("quav.log");
  expect_finite_outputs(dir);
}

// Results too large for the columns of the files they go to: the run stops,
// naming the element, the column and the value, and leaves no result file
// (a row of '*' in them would pass for results).
TEST(RoutingRobustness, ResultsBeyondTheirColumnsStopTheRun) {
  struct Wide {
    const char* what;
    std::vector<sc::TextOperation> ops;
    std::string message;
  };
  // 1999 steps of 1000 minutes: the last time, 1 999 000 minutes, does not
  // fit the 10 columns of a saved hydrograph; 9.0E+05 m3/s over them (from 0
  // at the start) brings more than the 12 columns of the volume balance hold.
  const Wide cases[] = {
      {"saved times", text_ops,
       " ** erreur: resultat trop grand pour le fichier NET.deb, element OUT1\r\n"
       "    temps (mn) =  0.1999E+07 : valeur trop grande pour son champ"},
      {"volume balance", {{"AP", "HUGE", {"0", "2"}}, {"SOM", "", {"0", "2", "0"}}},
       " ** erreur: resultat trop grand pour le fichier NET.sor, element BILAN GLOBAL\r\n"
       "    exutoires aval (m3) =  0.1079E+15 : valeur trop grande pour son champ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder dir;
    write_base(dir, Base::text);
    sc::CommandFile cmd;
    cmd.hydrological_files = {"net.hys", "huge.hys"};
    cmd.tfin = "1999000.";
    cmd.dt = "1000.";
    cmd.fdat = "net.dat";
    cmd.fops = "net.ops";
    dir.write("NET.cmd", cmd.text());
    dir.write("huge.hys", sc::crlf({"'HUGE'", "     0.000     0.000", "  1000.000 9.000E+05", "2000000.00 9.000E+05"}));
    dir.write("net.ops", sc::text_operations(c.ops));
    run_quav(dir);
    EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
    EXPECT_NE(dir.read("quav.log").find(c.message), std::string::npos) << dir.read("quav.log");
    for (const char* ext : {"NET.sor", "NET.deb", "NET.ext", "NET.res"}) EXPECT_FALSE(dir.exists(ext)) << ext;
  }
}

// Neither a scenario name nor a control file: the identifier is asked on the
// console, which never answers. The run must not wait for it.
TEST(RoutingRobustness, SilentConsoleDoesNotHoldTheRun) {
  for (Stdin in : {Stdin::null_device, Stdin::open_empty_pipe}) {
    TestFolder dir;
    write_base(dir, Base::text);
    std::filesystem::remove(dir / "scenario.nom");
    run_quav(dir, in);
    EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
    EXPECT_NE(dir.read("quav.log").find("aucun identificateur de scenario fourni"), std::string::npos);
  }
}

// -- the damaged inputs ---------------------------------------------------------------

struct Case {
  const char* name;
  Base base;
  std::string file;
  Damage damage;
  std::vector<std::string> messages;  // the log holds one of them; empty: any message
  const ElementKind* operation = nullptr;  // an element operation added to the scenario
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string case_name(const testing::TestParamInfo<Case>& p) { return p.param.name; }

class RoutingMalformedInput : public testing::TestWithParam<Case> {};

TEST_P(RoutingMalformedInput, StopsWithAMessage) {
  const Case& c = GetParam();
  TestFolder dir;
  write_base(dir, c.base, c.operation);
  apply(dir, c.file, c.damage);
  run_quav(dir);
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n") << dir.read("quav.log");
  const std::string log = dir.read("quav.log");
  EXPECT_FALSE(log.empty());
  if (!c.messages.empty()) {
    bool found = false;
    for (const auto& m : c.messages) found = found || log.find(m) != std::string::npos;
    EXPECT_TRUE(found) << log;
  }
  expect_finite_outputs(dir);
}

// Lines of the command file (from 0): value records of its keywords.
constexpr std::size_t cmd_scenario = 1, cmd_mode = 4, cmd_tfin = 7, cmd_tini = 10, cmd_dt = 13,
                      cmd_fhydrol = 16, cmd_fdat = 20, cmd_fops = 23, cmd_option = 26;
constexpr std::size_t cmd_restart = 31, cmd_save_flag = 35, cmd_save = 36;  // binary scenario: the saving time

const std::string bad_value = "valeur manquante ou illisible";
const std::string grid = "pas de temps ou duree incorrects";
const std::string too_many_points = "nombre max. de points";
const std::string not_found = "fichier non trouve";
const std::string syntax = "ERREUR DE SYNTAXE";
const std::string no_end = "sans ligne END";
const std::string unreadable_hys = "ENREGISTREMENT ILLISIBLE";
const std::string no_hydrograph = "IL N EXISTE PAS";
const std::string non_finite = "hors des limites";

const Case command_cases[] = {
    {"CommandFileMissing", Base::text, "NET.cmd", removed(), {"SCENARIO non trouve"}},
    {"CommandFileEmpty", Base::text, "NET.cmd", empty(), {"SCENARIO non trouve"}},
    {"CommandFileHalved", Base::text, "NET.cmd", halved(), {"MOT CLE NON RECONNU:  FHYDRO"}},
    {"CommandFileEndsAfterKeyword", Base::text, "NET.cmd", truncated(62), {"DT " + bad_value}},
    {"CommandFileNoise", Base::text, "NET.cmd", noise(4096, 1), {}},
    {"CommandFileGarbled1", Base::text, "NET.cmd", garbled(1), {}},
    {"CommandFileGarbled2", Base::text, "NET.cmd", garbled(2), {}},
    {"CommandFileGarbled3", Base::text, "NET.cmd", garbled(3), {}},
    {"ModeNotANumber", Base::text, "NET.cmd", line(cmd_mode, "x1"), {"MODE " + bad_value}},
    {"ModeBeyondInteger", Base::text, "NET.cmd", line(cmd_mode, "99999999999"), {"MODE " + bad_value}},
    // Times the listing would show as a row of '*' are refused naming their keyword.
    {"TfinHuge", Base::text, "NET.cmd", line(cmd_tfin, "1e30"),
     {"    mot cle : TFIN = 0.1000E+31 : valeur hors de -999999.99 a 9999999.99, trop grande pour son "
      "champ du listing"}},
    {"TfinBeyondSinglePrecision", Base::text, "NET.cmd", line(cmd_tfin, "1e39"), {"TFIN " + bad_value}},
    {"TfinNan", Base::text, "NET.cmd", line(cmd_tfin, "nan"), {"TFIN " + bad_value}},
    {"TfinInfinite", Base::text, "NET.cmd", line(cmd_tfin, "-inf"), {"TFIN " + bad_value}},
    {"TfinMegabyteOfDigits", Base::text, "NET.cmd", line(cmd_tfin, digits(1 << 20)), {"TFIN " + bad_value}},
    {"TiniAfterTfin", Base::text, "NET.cmd", line(cmd_tini, "100."), {grid}},
    {"TiniFarBelowTfin", Base::text, "NET.cmd", line(cmd_tini, "-3e38"), {"    mot cle : TINI = -0.3000E+39 : valeur hors"}},
    {"ModeBeyondTheListing", Base::text, "NET.cmd", line(cmd_mode, "-99999"),
     {"    mot cle : MODE = -99999 : valeur hors de -9999 a 99999"}},
    // A decimal comma, as a French user types it: read as 2 and as 180 before.
    {"DtWithADecimalComma", Base::text, "NET.cmd", line(cmd_dt, "2,5"),
     {"    mot cle : DT virgule decimale dans le fichier NET.cmd, ligne    14 : '2,5' (le separateur "
      "decimal est le point)"}},
    {"TfinWithADecimalComma", Base::text, "NET.cmd", line(cmd_tfin, "180,5"),
     {"    mot cle : TFIN virgule decimale dans le fichier NET.cmd, ligne     8 : '180,5'"}},
    // -- a repeat read other than written ------------------------------------------
    // "3*2,5": read as 2, 2, 2 and 5, the step taken as 2.
    {"DtRepeatedWithADecimalComma", Base::text, "NET.cmd", line(cmd_dt, "3*2,5"),
     {"    mot cle : DT virgule decimale dans le fichier NET.cmd, ligne    14 : '3*2,5'"}},
    {"DtZero", Base::text, "NET.cmd", line(cmd_dt, "0."), {grid}},
    {"DtNegative", Base::text, "NET.cmd", line(cmd_dt, "-5."), {grid}},
    {"DtTiny", Base::text, "NET.cmd", line(cmd_dt, "1e-30"), {too_many_points}},
    {"DtDenormal", Base::text, "NET.cmd", line(cmd_dt, "1e-45"), {too_many_points}},
    {"OptionNotANumber", Base::text, "NET.cmd", line(cmd_option, "'x'"),
     {"    mot cle : OPTION_C valeur manquante ou illisible dans le fichier NET.cmd, ligne    27 : "
      "''x''\r\n"}},
    // 1 diagnostic, any value above 1 sizing: below 1 names neither.
    {"OptionZero", Base::text, "NET.cmd", line(cmd_option, "0"), {"OPTION_C  option de calcul incorrecte :           0"}},
    {"OptionNegative", Base::text, "NET.cmd", line(cmd_option, "-2"), {"OPTION_C  option de calcul incorrecte :          -2"}},
    {"OptionBeyondTheListing", Base::text, "NET.cmd", line(cmd_option, "999999"),
     {"    mot cle : OPTION_C = 999999 : valeur hors de 1 a 99999"}},
    {"IdentifierClimbsOut", Base::text, "scenario.nom", whole("../NET\r\n"), {"identificateur de scenario incorrect"}},
    {"ScenarioNameNoise", Base::text, "scenario.nom", noise(300, 4), {}},
    {"ScenarioOfAnotherRun", Base::text, "NET.cmd", line(cmd_scenario, "OTHER"), {"doit correspondre"}},
    {"HydrologicalFileMissing", Base::text, "NET.cmd", line(cmd_fhydrol, "absent.hys"),
     {" *** FICHIER HYDROLOGIQUE NON TROUVE ***\r\nabsent.hys\r\n    mot cle : FHYDROL du fichier NET.cmd\r\n"}},
    {"HydrologicalFileIsAFolder", Base::text, "NET.cmd", line(cmd_fhydrol, "."), {"impossible de lire le fichier . : un dossier porte ce nom"}},
    {"ElementDataMissing", Base::text, "NET.cmd", line(cmd_fdat, "absent.dat"), {not_found}},
    {"OperationsMissing", Base::text, "NET.cmd", line(cmd_fops, "absent.ops"), {not_found}},
    {"OperationsKeywordMisspelt", Base::text, "NET.cmd", line(cmd_fops - 1, "*FOOPS"), {"MOT CLE NON RECONNU:  FOOPS", "fichier NET.cmd, ligne    23 : mot lu 'FOOPS'"}},
    {"SaveWithTextData", Base::text, "NET.cmd", inserted(cmd_option + 2, "*SAVE\r\n1\r\n30."), {"sans FDAT_BIN"}},
    {"SaveTimeOutsideTheRun", Base::binary, "NET.cmd", line(cmd_save, "1000."), {"tsav doit etre compris"}},
    {"SaveTimeNotANumber", Base::binary, "NET.cmd", line(cmd_save, "3O."), {"SAVE " + bad_value}},
    {"SaveFlagBeyondInteger", Base::binary, "NET.cmd", line(cmd_save_flag, "99999999999"), {"SAVE " + bad_value}},
    {"RestartFlagNotANumber", Base::binary, "NET.cmd", line(cmd_restart, "un"), {"RSTART " + bad_value}},
    {"RestartFileNameBlank", Base::binary, "NET.cmd", line(cmd_restart + 1, ""), {"mot cle : RSTART sans nom de fichier dans le fichier NET.cmd"}},
    {"RestartFileMissing", Base::binary, "net.rst", removed(), {not_found}},
    // A control file takes the place of the scenario name and the command file.
    {"ControlFileEmpty", Base::text, "quav.ctl", empty(), {"SCENARIO non trouve"}},
    {"ControlFileNoise", Base::text, "quav.ctl", noise(4096, 15), {}},
};
INSTANTIATE_TEST_SUITE_P(CommandFile, RoutingMalformedInput, testing::ValuesIn(command_cases),
                         case_name);

// OPTION_C outside the two values the listing names sizes, as every value
// above 1 does, and the log says so.
TEST(RoutingRobustness, AnOptionAboveTwoSizesAndSaysSo) {
  TestFolder dir;
  write_base(dir, Base::text);
  apply(dir, "NET.cmd", line(cmd_option, "7"));
  run_quav(dir);
  EXPECT_EQ(engines::testing_support::verdict_line(dir.read("quav.err")), "    0\r\n") << dir.read("quav.log");
  EXPECT_NE(dir.read("quav.log").find(" ** attention: OPTION_C =     7 hors de 1 (diagnostic) et 2 "
                                      "(dimensionnement) : calcul de dimensionnement\r\n"),
            std::string::npos)
      << dir.read("quav.log");
}

// Long texts, made when their case runs.
CaseText value_lines(std::size_t n) {
  return CaseText::made_by([n] {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "    " + std::to_string(i) + ".     1.0\r\n";
    return s;
  });
}
CaseText names(std::size_t n) {
  return CaseText::made_by([n] {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "'H" + std::to_string(i) + "'\r\n     0.0       1.0\r\n";
    return s;
  });
}

const Case hydrograph_cases[] = {
    {"Empty", Base::text, "net.hys", empty(), {no_hydrograph}},
    {"Halved", Base::text, "net.hys", halved(), {"derniere ligne coupee dans le fichier hydrologique net.hys"}},
    // Cut in its last line: of the discharge "0.5000" only "0" is left.
    {"LastLineCut", Base::text, "net.hys", truncated(hydrographs.size() - 7),
     {" ** erreur: derniere ligne coupee dans le fichier hydrologique net.hys\r\n"
      "    hydrogramme BV2, ligne : '    35.000    0'"}},
    {"Noise", Base::text, "net.hys", noise(2048, 5), {}},
    {"Garbled1", Base::text, "net.hys", garbled(6), {}},
    {"Garbled2", Base::text, "net.hys", garbled(7), {}},
    {"ValueNotANumber", Base::text, "net.hys", line(2, "    10.0x0     1.000"), {unreadable_hys}},
    {"DischargeBeyondSinglePrecision", Base::text, "net.hys", line(2, "    10.000    1.0E39"), {unreadable_hys}},
    // No network carries 1E+20 m3/s: the input operation refuses it.
    {"DischargeNoNetworkCarries", Base::text, "net.hys", line(2, "    10.000    1.0E20"),
     {"hydrogramme d apport BV1 : debit de  0.1000E+21 m3/s superieur a 1.0E+06 m3/s"}},
    {"TimeBeyondSinglePrecision", Base::text, "net.hys", line(2, "   -1.0E39     1.000"), {unreadable_hys}},
    {"DischargeNearSinglePrecisionLimit", Base::text, "net.hys", line(2, "    10.000   3.0E+38"), {non_finite}},
    // A value line before any name line belongs to no hydrograph (after a
    // blank line too): dropped, the hydrograph after it lost a point.
    {"ValuesBeforeTheFirstName", Base::text, "net.hys", inserted(0, "\r\n     0.000     1.000"),
     {"valeurs avant le premier nom d hydrogramme dans le fichier hydrologique net.hys\r\n"
      "    avant le premier hydrogramme, ligne 2 : '     0.000     1.000'"}},
    // A value line before any name line: it belongs to no hydrograph.
    {"MegabyteLineWithoutLineEnd", Base::text, "net.hys", repeated(1 << 20, '7'),
     {"valeurs avant le premier nom d hydrogramme dans le fichier hydrologique net.hys"}},
    {"TooManyPoints", Base::text, "net.hys", inserted(1, value_lines(2001)), {"HYDROGRAMME DOIT ETRE AU PLUS NPTS:  2000"}},
    {"TooManyHydrographs", Base::text, "net.hys", whole(names(501)),
     {"  au plus 500\r\n    fichier net.hys, hydrogramme H500, ligne 1001 : ''H500''\r\n"}},
    // Inputs that make no physical sense: time going back, water taken away.
    {"TimeGoesBack", Base::text, "net.hys", line(3, "     5.000     0.000"), {"BV1 du fichier net.hys : temps non croissants"}},
    {"TimeRepeated", Base::text, "net.hys", line(3, "    10.000     0.000"), {"temps non croissants"}},
    {"NegativeDischarge", Base::text, "net.hys", line(2, "    10.000    -1.000"), {"debit ou debit de base negatif"}},
    {"NegativeBaseDischarge", Base::text, "net.hys", line(1, "     0.000     0.000    -0.200"), {"debit ou debit de base negatif"}},
};
INSTANTIATE_TEST_SUITE_P(HydrographFile, RoutingMalformedInput, testing::ValuesIn(hydrograph_cases),
                         case_name);

const std::size_t ops_end = text_ops.size();  // the line of END

const Case text_operation_cases[] = {
    {"Empty", Base::text, "net.ops", empty(), {no_end}},
    {"WithoutEnd", Base::text, "net.ops", line(ops_end, "$ no end"), {no_end}},
    {"Halved", Base::text, "net.ops", halved(), {}},
    {"Noise", Base::text, "net.ops", noise(4096, 8), {}},
    {"Garbled1", Base::text, "net.ops", garbled(9), {}},
    {"Garbled2", Base::text, "net.ops", garbled(10), {}},
    {"ContinuationOnTheLastLine", Base::text, "net.ops", line(ops_end, "SAVE                    5 &"), {no_end}},
    {"UnknownKeyword", Base::text, "net.ops", inserted(0, "XYZ     A               1 2"), {"MOT CLE NON RECONNU"}},
    {"FieldSixteen", Base::text, "net.ops", inserted(0, "AP      BV1             16:1"), {syntax}},
    {"FieldNumberNotADigit", Base::text, "net.ops", inserted(0, "AP      BV1             x:1"), {syntax}},
    {"TextLongerThanItsField", Base::text, "net.ops", inserted(0, "SAVE                    5 0 10 11:'" + std::string(45, 'N') + "'"), {syntax}},
    {"RegisterBeyondInteger", Base::text, "net.ops", inserted(0, "AP      BV1             0 99999999999"), {syntax}},
    {"RegisterNotANumber", Base::text, "net.ops", inserted(0, "AP      BV1             0 2x"), {syntax}},
    {"CoefficientBeyondSinglePrecision", Base::text, "net.ops", inserted(0, "AP      BV1             0 2 6:1e39"), {syntax}},
    {"CoefficientOverflowsTheHydrograph", Base::text, "net.ops", inserted(0, "AP      BV1             0 2 6:3e38"), {non_finite}},
    {"ConfluenceOverflows", Base::text, "net.ops",
     whole(sc::text_operations({{"AP", "BV1", {"0", "2", "6:1e38"}}, {"SOM", "", {"3", "2", "2"}},
                                {"SOM", "", {"4", "3", "3"}}})), {non_finite}},
    {"VolumesOfTwoInputsOverflow", Base::text, "net.ops",
     whole(sc::text_operations({{"AP", "BIG1", {"0", "2"}}, {"AP", "BIG2", {"0", "3"}}})),
     {"volumes cumules hors des limites", "hydrogramme d apport BIG1 : debit de  0.5000E+35"}},
    // A register is written by its absolute value: reading a negative one
    // reads nothing the network wrote.
    {"RegisterNegative", Base::text, "net.ops", line(ops_end - 2, "TRNS    T1              -4 5"),
     {"l operation TRNS T1 lit le registre negatif -4"}},
    {"UnknownHydrograph", Base::text, "net.ops", inserted(0, "AP      NONE            0 2"), {no_hydrograph}},
    // Out of order: a register read before any operation wrote it.
    {"RegisterReadBeforeWritten", Base::text, "net.ops", inserted(0, "TRNS    T1              9 5"),
     {"l operation TRNS T1 lit le registre 9 qu aucune operation precedente n a ecrit"}},
    // A register written as "-5" would be read back as register 5.
    {"RegisterWrittenThroughItsNegative", Base::text, "net.ops", inserted(ops_end - 1, "TRNS    T1              4 -5"),
     {" ** erreur: l operation TRNS T1 ecrit dans le registre negatif -5\r\n    fichier net.ops, ligne"}},
    {"SaveOfAnUnwrittenRegister", Base::text, "net.ops", line(ops_end - 1, "SAVE                    7 0 10 11:'OUT1'"),
     {"l operation SAVE lit le registre 7"}},
    // Field 2 of a save: 0 an outlet, above 0 the register that keeps the
    // water; a negative one left the outlet's water in the registers.
    {"SaveToANegativeRegister", Base::text, "net.ops", line(ops_end - 1, "SAVE                    5 -1 10 11:'OUT1'"),
     {" ** erreur: l operation SAVE sauve vers le registre negatif -1 (0 : exutoire, au-dessus de 0 : "
      "registre conserve)\r\n    fichier net.ops, ligne"}},
};
INSTANTIATE_TEST_SUITE_P(TextOperations, RoutingMalformedInput, testing::ValuesIn(text_operation_cases),
                         case_name);

std::string binary_with_count(std::int32_t count) {
  std::string b = sc::binary_operations(binary_ops);
  std::memcpy(b.data(), &count, 4);
  return b;
}

const Case binary_operation_cases[] = {
    {"Empty", Base::binary, "net.ops", empty(), {"fichier des operations illisible"}},
    {"CutInARecord", Base::binary, "net.ops", truncated(3 * 128 + 50), {"operation manquante"}},
    {"CountHuge", Base::binary, "net.ops", whole(binary_with_count(INT32_MAX)), {"operation manquante"}},
    {"CountNegative", Base::binary, "net.ops", whole(binary_with_count(-5)), {"nombre d operations incorrect"}},
    {"TextFile", Base::binary, "net.ops", whole(sc::text_operations(text_ops)), {}},
    {"Noise", Base::binary, "net.ops", noise(4096, 11), {}},
    {"Garbled", Base::binary, "net.ops", garbled(12), {}},
    {"UnknownKeyword", Base::binary, "net.ops", whole(sc::binary_operations(binary_ops_with({"\xff\x01", "A", {}, ""}))),
     // The keyword upper-cased by the code page, y diaeresis (0xff) becoming 0x9f, then the word
     // as written.
     {"  MOT CLE NON RECONNU:  \x9f\x01      \r\n    fichier net.ops, enregistrement     7 : mot lu '\xff?'"}},
};
INSTANTIATE_TEST_SUITE_P(BinaryOperations, RoutingMalformedInput, testing::ValuesIn(binary_operation_cases),
                         case_name);

const Case element_index_cases[] = {
    {"IndexMissing", Base::binary, "net.li1", removed(), {"net.li1"}},
    {"IndexEmpty", Base::binary, "net.li1", empty(), {"erreur de lecture dans fichier LI1"}},
    {"IndexHalved", Base::binary, "net.li1", halved(), {"erreur de lecture dans fichier LI1"}},
    {"IndexCountHuge", Base::binary, "net.li1", line(0, "999999999"), {"hors limites"}},
    {"IndexCountNegative", Base::binary, "net.li1", line(0, "-1"), {"hors limites"}},
    {"IndexRepeated", Base::binary, "net.li1", line(2, "1,'T1',0,13,2,3,0,0,0,0"), {"sans repetition"}},
    {"NameRepeatedInAKind", Base::binary, "net.li1", line(2, "2,'c1',0,5,2,3,0,0,0,0"),
     {" ** erreur: deux elements de meme nom et de meme type dans fichier LI1 : C1\r\n"
      "    type  5, indices    1 et    2"}},
    {"IndexBeyondTheLimit", Base::binary, "net.li1", line(2, "2001,'T1',0,13,2,3,0,0,0,0"), {"hors limites"}},
    {"IndexNoise", Base::binary, "net.li1", noise(1024, 13), {}},
    {"IndexGarbled", Base::binary, "net.li1", garbled(14), {}},
    // An entry cut short, the count line blank: the file, the line and the
    // text read, not the entry whose values would have been taken instead.
    {"IndexLineCut", Base::binary, "net.li1", line(1, "1,'C1',0,5"),
     {" ** erreur de lecture dans fichier LI1, element no    1\r\n"
      "    fichier net.li1, ligne 2 : '1,'C1',0,5' : 10 valeurs attendues (indice, nom, classe, type, "
      "noeuds amont et aval, 4 references)\r\n"}},
    {"IndexCountLineBlank", Base::binary, "net.li1", line(0, ""),
     {" ** erreur de lecture dans fichier LI1, element no    0\r\n"
      "    fichier net.li1, ligne 2 : '1,'C1',0,5,1,2,0,0,0,0' : le nombre d'elements doit etre seul "
      "sur sa ligne, avant les elements\r\n"}},
    {"DataMissing", Base::binary, "net.li2", removed(), {"net.li2"}},
    {"SectionsMissing", Base::binary, "net.sc1", removed(), {"net.sc1"}},
};
INSTANTIATE_TEST_SUITE_P(ElementIndex, RoutingMalformedInput, testing::ValuesIn(element_index_cases),
                         case_name);

// Text element data of each kind with one record that holds more than its
// fields read. Values of 10 columns, of 7 columns with a skipped column (the
// tables, the sections) and integers of 5 columns.
struct OverrunRow {
  const char* keyword;
  const char* what;
  std::vector<std::string> dat;
  std::string message;
};
const std::string wider = " ** erreur: nombre plus large que sa colonne dans le fichier net.dat, ";
const std::string after_last = " ** erreur: texte apres le dernier champ dans le fichier net.dat, ";
const std::string caf_lengths = "     120.0     0.003      70.0       2.0";
const OverrunRow overrun_rows[] = {
    {"CAC", "DiameterWiderThanItsColumn", {"*CAC", "C1", "   0.80000001", caf_lengths, "       1.0"},
     wider + "ligne 3, champ 1 (colonnes 1 a 10) : '   0.80000001'"},
    // A field left blank among the values: the slope read as 0.
    {"CAC", "SlopeLeftBlank",
     {"*CAC", "C1", "       0.8", "     120.0               70.0       2.0", "       1.0"},
     " ** erreur: champ vide avant le dernier champ ecrit dans le fichier net.dat, ligne 4, champ 2 "
     "(colonnes 11 a 20) : '     120.0               70.0       2.0'"},
    {"CAF", "StricklerLeftBlank",
     {"*CAF", "C1", "   0.00    1.00", "   0.00    1.20", "     120.0     0.003                 2.0",
      "       1.0"},
     " ** erreur: champ vide avant le dernier champ ecrit dans le fichier net.dat, ligne 5, champ 3 "
     "(colonnes 21 a 30) : '     120.0     0.003                 2.0'"},
    {"CAC", "TextAfterTheLastField", {"*CAC", "C1", "       0.8", caf_lengths + "  123456", "       1.0"},
     after_last + "ligne 4, champ 4 (colonnes 31 a 40) : '       2.0  123456'"},
    // "1234.567" read as 1234.56: the 7 of the skipped column lost.
    {"CAF", "SectionHeightWiderThanItsColumn",
     {"*CAF", "C1", "   0.00    1.00 1234.567", "   0.00    1.20    1.20", caf_lengths, "       1.0"},
     wider + "ligne 3, champ 3 (colonnes 17 a 23) : '1234.567'"},
    // A section of the data file, named by the collector.
    {"CAF", "NamedSectionWidthWiderThanItsColumn",
     {"'S1'", "   0.00    1.00    2.00", "   0.00    1.20-1.20", "*CAF", "C1", "'S1'", caf_lengths,
      "       1.0"},
     wider + "ligne 3, champ 2 (colonnes 9 a 15) : '   1.20-1.20'"},
    {"CAO", "StricklerWiderThanItsColumn",
     {"*CAO", "C1", "   0.00    1.00    2.00", "   2.00    4.00    8.00", "     120.0     0.003      70.01234",
      "      20.0      15.0"},
     wider + "ligne 5, champ 3 (colonnes 21 a 30) : '      70.01234'"},
    {"DQ", "InflowWiderThanItsColumn",
     {"*DQ", "C1", "   0.00    1.00    2.001", "    1", "   0.00    0.20    0.50"},
     wider + "ligne 3, champ 3 (colonnes 17 a 23) : '   2.001'"},
    {"DQ", "TextAfterTheBranchCount",
     {"*DQ", "C1", "   0.00    1.00    2.00", "    1  x", "   0.00    0.20    0.50"},
     after_last + "ligne 4, champ 1 (colonnes 1 a 5) : '    1  x'"},
    // Law type 12 read as 1.
    {"DH", "LawTypeWiderThanItsColumn", {"*DH", "C1", "    1    12", "       0.5       2.0       1.5"},
     wider + "ligne 3, champ 2 (colonnes 6 a 10) : '    12'"},
    // The threshold of a Strickler law, before the collector's type and name.
    {"DH", "ThresholdWiderThanItsColumn", {"*DH", "C1", "    1    3", "      0.501   CAC       C2"},
     wider + "ligne 4, champ 1 (colonnes 1 a 10) : '      0.501'"},
    {"RS", "TextAfterTheLastField",
     {"*RS", "C1", "  10.00   10.50   11.00", "1000.00 1500.00 2000.00", "       0.2      10.5  x"},
     after_last + "ligne 5, champ 2 (colonnes 11 a 20) : '      10.5  x'"},
    {"RSP", "InitialLevelWiderThanItsColumn",
     {"*RSP", "C1", "  10.00   10.50   11.00", "1000.00 1500.00 2000.00", "  10.00   11.00",
      "   0.00    0.05", "  10.00   13.00", "   0.00    4.00", "      10.25"},
     wider + "ligne 9, champ 1 (colonnes 1 a 10) : '      10.25'"},
    {"RD", "InitialLevelWiderThanItsColumn",
     {"*RD", "C1", "  10.00   10.50   11.00", "1000.00 1500.00 2000.00", "       0.5       0.2      10.55"},
     wider + "ligne 5, champ 3 (colonnes 21 a 30) : '      10.55'"},
};

// Text element data whose records would be read other than written: a
// field of a sign or a point alone (read as 0 before: a DQ branch diverting
// 19 % less, an RS basin's leak of 0), a blank line among an element's
// records, or one of them written twice, which moves the records after it
// on (the last read as zeros, or the next left over). Each is refused naming
// the file, the line, the text and the element.
const std::string dq_inflows = "   0.00    0.50    1.00    2.00    4.00";
const std::string dq_branch1 = "   0.00    0.00    0.30    1.00    2.00";
const std::string dq_branch2 = "   0.00    0.00    0.10    0.40    1.00";
const std::string basin_levels = "  10.00   10.50   11.00   11.50   12.00   12.50   13.00";
const std::string basin_areas = "1000.00 1500.00 2000.00 2600.00 3200.00 3800.00 4400.00";
const std::vector<std::string> rsp_laws = {"  10.00   10.50   11.00   12.00   13.00",
                                           "   0.00    0.05    0.08    0.12    0.15",
                                           "  10.00   12.50   12.60   12.80   13.00",
                                           "   0.00    0.00    0.50    2.00    4.00"};
std::vector<std::string> rsp_block(const std::string& start_level, bool twice = false) {
  std::vector<std::string> dat = {"*RSP", "C1", basin_levels, basin_areas};
  dat.insert(dat.end(), rsp_laws.begin(), rsp_laws.end());
  dat.push_back(start_level);
  if (twice) dat.push_back(start_level);
  return dat;
}
const std::string no_digit = " ** erreur: signe ou point sans chiffre dans le fichier net.dat, ";
const std::string blank_record =
    " ** erreur: ligne vide a la place d une ligne de valeurs dans le fichier net.dat, ";
const std::string left_over = " ** erreur: ligne de valeurs en trop dans le fichier net.dat, ";
const std::string of_c1 = "\r\n    donnees de l element C1\r\n";
const std::string after_c1 =
    "\r\n    apres les donnees de l element C1 : une ligne de ses donnees ecrite deux fois ou en trop";
const std::string blank_inside =
    " ** erreur: champ vide avant le dernier champ ecrit dans le fichier net.dat, ";
const OverrunRow shape_rows[] = {
    // A field left blank before the last one written: read as 0, a basin
    // with no area at its third level, no leak, a branch diverting nothing at
    // the third inflow, a weir of no width, a Strickler law's threshold at 0.
    {"RS", "AreaLeftBlank",
     {"*RS", "C1", basin_levels, "1000.00 1500.00         2600.00 3200.00 3800.00 4400.00",
      "       0.2      10.5"},
     blank_inside + "ligne 4, champ 3 (colonnes 17 a 23) : '1000.00 1500.00         2600.00 "
                    "3200.00 3800.00 4400.00'" + of_c1},
    {"RS", "LeakLeftBlank", {"*RS", "C1", basin_levels, basin_areas, "                10.5"},
     blank_inside + "ligne 5, champ 1 (colonnes 1 a 10) : '                10.5'" + of_c1},
    {"RSP", "LeakLawLevelLeftBlank",
     {"*RSP", "C1", basin_levels, basin_areas, "  10.00           11.00   12.00   13.00",
      rsp_laws[1], rsp_laws[2], rsp_laws[3], "      10.2"},
     blank_inside + "ligne 5, champ 2 (colonnes 9 a 15) : '  10.00           11.00   12.00   13.00'" +
         of_c1},
    {"DQ", "BranchDischargeLeftBlank",
     {"*DQ", "C1", dq_inflows, "    2", "   0.00    0.00            1.00    2.00", dq_branch2},
     blank_inside + "ligne 5, champ 3 (colonnes 17 a 23) : '   0.00    0.00            1.00    2.00'" +
         of_c1},
    {"DH", "WeirWidthLeftBlank", {"*DH", "C1", "    0    1", "       1.0                 0.4", "    0"},
     blank_inside + "ligne 4, champ 2 (colonnes 11 a 20) : '       1.0                 0.4'" + of_c1},
    {"DH", "StricklerThresholdLeftBlank",
     {"*DH", "C1", "    0    1", "       1.0       2.0       0.4", "    1", "    1    3",
      "              CAC       C2"},
     blank_inside + "ligne 7, champ 1 (colonnes 1 a 10) : '              CAC       C2'" + of_c1},
    // A section's height or width: a point of the section at the invert or
    // of no width. The last line of a table is shorter than ten values; a
    // field left blank before the last value written is refused.
    {"CAF", "SectionHeightLeftBlank",
     {"*CAF", "C1", "   0.00            2.00", "   0.00    1.20    1.20", caf_lengths,
      "       1.0"},
     blank_inside + "ligne 3, champ 2 (colonnes 9 a 15) : '   0.00            2.00'" + of_c1},
    {"CAF", "NamedSectionWidthLeftBlank",
     {"'S1'", "   0.00    1.00    2.00", "   0.00            1.20", "*CAF", "C1", "'S1'",
      caf_lengths, "       1.0"},
     blank_inside + "ligne 3, champ 2 (colonnes 9 a 15) : '   0.00            1.20'"},
    {"CAO", "SectionWidthLeftBlank",
     {"*CAO", "C1", "   0.00    1.00    2.00", "   2.00            8.00",
      "     120.0     0.003      70.0", "      20.0      15.0"},
     blank_inside + "ligne 4, champ 2 (colonnes 9 a 15) : '   2.00            8.00'" + of_c1},
    {"DQ", "BranchValueASignAlone",
     {"*DQ", "C1", dq_inflows, "    2", "   0.00    0.00    0.30       -    2.00", dq_branch2},
     no_digit + "ligne 5, champ 4 (colonnes 25 a 31) : '      -'" + of_c1},
    {"DQ", "BlankLineAfterABranch", {"*DQ", "C1", dq_inflows, "    2", dq_branch1, "", dq_branch2},
     blank_record + "ligne 6" + of_c1},
    {"DQ", "BranchLineTwice", {"*DQ", "C1", dq_inflows, "    2", dq_branch1, dq_branch1, dq_branch2},
     left_over + "ligne 7 : '" + dq_branch2 + "'" + after_c1},
    {"DQ", "CountLineTwice", {"*DQ", "C1", dq_inflows, "    2", "    2", dq_branch1, dq_branch2},
     left_over + "ligne 5 : '    2'" + of_c1},
    {"RS", "LeakASignAlone", {"*RS", "C1", basin_levels, basin_areas, "         -      10.5"},
     no_digit + "ligne 5, champ 1 (colonnes 1 a 10) : '         -'" + of_c1},
    {"RS", "BlankLineAfterTheAreas", {"*RS", "C1", basin_levels, basin_areas, "", "       0.2      10.5"},
     blank_record + "ligne 5" + of_c1},
    {"RD", "RestitutionAPointAlone", {"*RD", "C1", basin_levels, basin_areas, "       0.5         .      10.0"},
     no_digit + "ligne 5, champ 2 (colonnes 11 a 20) : '         .'" + of_c1},
    {"RSP", "StartLevelASignAlone", rsp_block("         +"),
     no_digit + "ligne 9, champ 1 (colonnes 1 a 10) : '         +'" + of_c1},
    {"RSP", "StartLevelTwice", rsp_block("      10.2", true),
     left_over + "ligne 10 : '      10.2'" + after_c1},
    {"DH", "WeirWidthASignAlone", {"*DH", "C1", "    0    1", "       1.0         -       0.4", "    0"},
     no_digit + "ligne 4, champ 2 (colonnes 11 a 20) : '         -'" + of_c1},
    // A branch's Strickler law, the block's last line, written twice.
    {"DH", "LastLawTwice",
     {"*DH", "C1", "    0    1", "       1.0       2.0       0.4", "    1", "    1    3",
      "       1.2    CAC       C2", "       1.2    CAC       C2"},
     left_over + "ligne 8 : '       1.2    CAC       C2'" + after_c1},
    {"CAC", "BlankLineAfterTheDiameter", {"*CAC", "C1", "       0.8", "", caf_lengths, "       1.0"},
     blank_record + "ligne 4" + of_c1},
    {"CAC", "SurfaceTwice", {"*CAC", "C1", "       0.8", caf_lengths, "       1.0", "       1.0"},
     left_over + "ligne 6 : '       1.0'" + after_c1},
    // Two blocks of one name, as the operations name the element (upper
    // case, blanks at the end aside): the second was never read.
    {"CAC", "TwoBlocksOfOneName",
     {"*CAC", "C1", "       0.8", caf_lengths, "       1.0", "c1  ", "       1.2", caf_lengths,
      "       1.0"},
     " ** erreur: deux elements de meme nom et de meme type dans le fichier net.dat : C1\r\n"
     "    fichier net.dat, ligne 2 : 'C1'\r\n"
     "    et fichier net.dat, ligne 6 : 'c1'\r\n"},
    {"CAF", "SectionHeightASignAlone",
     {"*CAF", "C1", "   0.00       -    2.00", "   0.00    1.20    1.20", caf_lengths, "       1.0"},
     no_digit + "ligne 3, champ 2 (colonnes 9 a 15) : '      -'" + of_c1},
    // A section of the data file whose heights line is written twice: the
    // copy read as its widths, its widths left over.
    {"CAF", "NamedSectionHeightsTwice",
     {"'S1'", "   0.00    1.00    2.00", "   0.00    1.00    2.00", "   0.00    1.20    1.20", "*CAF",
      "C1", "'S1'", caf_lengths, "       1.0"},
     left_over + "ligne 4 : '   0.00    1.20    1.20'\r\n    apres les donnees de l element C1, section 'S1' :"},
    // The same in the element's own block: its widths stand where the
    // lengths are awaited.
    {"CAF", "InlineSectionHeightsTwice",
     {"*CAF", "C1", "   0.00    1.00    2.00", "   0.00    1.00    2.00", "   0.00    1.20    1.20",
      caf_lengths, "       1.0"},
     left_over + "ligne 5 : '   0.00    1.20    1.20'" + of_c1},
};

// Text element data whose value cannot be read, or that end where a record
// is awaited: after the system's lines, the data file by its name, the line
// and what it holds.
const std::string unreadable_c1 =
    " ** erreur: donnee illisible dans le fichier .dat pour l element : C1\r\n    fichier net.dat, ";
const std::string collector_unreadable =
    " *** erreur dans les donnees de l ouvrage C1              \r\n"
    "     enregistrement manquant ou valeur illisible\r\n     ";
const OverrunRow unread_rows[] = {
    {"CAC", "DiameterNotANumber", {"*CAC", "C1", "       abc", caf_lengths, "       1.0"},
     collector_unreadable + "fichier net.dat, ligne 3 : '       abc'"},
    {"DQ", "BranchCountNotANumber", {"*DQ", "C1", dq_inflows, "    x", dq_branch1},
     unreadable_c1 + "ligne 4 : '    x'"},
    // Two signs: "+-10.0" was read as a first level of -10 m.
    {"RS", "FirstLevelTwoSigns",
     {"*RS", "C1", " +-10.0   10.50   11.00", "1000.00 1500.00 2000.00", "       0.2      10.5"},
     unreadable_c1 + "ligne 3 : ' +-10.0   10.50   11.00'"},
    {"RS", "AreaBeyondTheReals",
     {"*RS", "C1", "  10.00   10.50   11.00", "1000.00 1e+39   2000.00", "       0.2      10.5"},
     unreadable_c1 + "ligne 4 : '1000.00 1e+39   2000.00'"},
    {"CAC", "CutAfterTheDiameter", {"*CAC", "C1", "       0.8"},
     collector_unreadable + "fichier net.dat : fin du fichier apres la ligne 3"},
    {"DQ", "CutBeforeItsBranches", {"*DQ", "C1", dq_inflows, "    2", dq_branch1},
     " ** erreur: donnees incompletes dans le fichier .dat pour l element : C1\r\n"
     "    fichier net.dat : fin du fichier apres la ligne 5"},
    // A branch's number left blank: read as 0, no branch of the diversion.
    {"DH", "BranchNumberLeftBlank",
     {"*DH", "C1", "    0    1", "       1.0       2.0       0.4", "    1", "         3",
      "       1.2    CAC       C2"},
     " ** erreur: numero de derivation hors de 1 a n pour l element : C1\r\n"
     "    fichier net.dat, ligne 6 : '         3'"},
};

// The element routines. Their rows add an operation of the kind on element
// C1 to the sound scenario (whose element data hold no valid record of any
// kind) and damage what the routine reads.
std::vector<Case> element_cases() {
  std::vector<Case> cases;
  static std::deque<std::string> names;  // a deque: the names stay where the rows point
  const auto add = [&](const ElementKind& k, const std::string& what, Base base, std::string file,
                       Damage damage, std::vector<std::string> messages) {
    names.push_back(std::string(k.keyword) + what);
    cases.push_back({names.back().c_str(), base, std::move(file), std::move(damage),
                     std::move(messages), &k});
  };
  // Tables whose abscissae fall: section heights, basin levels, the
  // diversion's inflows, the levels of an RSP law.
  const std::string levels = "  10.00   10.50   11.00   11.50   12.00   12.50   13.00";
  const std::string areas = "1000.00 1500.00 2000.00 2600.00 3200.00 3800.00 4400.00";
  for (const auto& k : element_kinds) {
    const std::string kw = k.keyword;
    if (kw == "CAF")
      add(k, "SectionHeightsFall", Base::text, "net.dat",
          whole(sc::crlf({"*CAF", "C1", "   0.00    1.00    0.50    1.50",
                          "   0.00    1.20    1.20    0.00", "     120.0     0.003      70.0       2.0",
                          "       1.0"})),
          {"hauteurs decroissantes"});
    // A section given in the element data whose line of widths is shorter
    // than its line of heights: the widths it lacks would read 0.
    if (kw == "CAF")
      add(k, "InlineSectionLinesUnequal", Base::text, "net.dat",
          whole(sc::crlf({"*CAF", "C1", "   0.00    0.50    1.00    1.50",
                          "   0.00    1.20    1.20", "     120.0     0.003      70.0       2.0",
                          "       1.0"})),
          {" ** erreur: lignes de longueurs differentes dans le fichier net.dat, lignes 3 et 4 :  4 "
           "hauteurs pour  3 largeurs"});
    // A section given in the element data with text after its last height:
    // refused as a value that is no number, not counted as one more point.
    if (kw == "CAF")
      add(k, "InlineSectionTextAfterTheLastHeight", Base::text, "net.dat",
          whole(sc::crlf({"*CAF", "C1", "   0.00    0.50    1.00    1.50    abcd",
                          "   0.00    1.20    1.20    0.00", "     120.0     0.003      70.0       2.0",
                          "       1.0"})),
          {" *** erreur dans les donnees de l ouvrage C1              \r\n"
           "     enregistrement manquant ou valeur illisible\r\n"});
    // A parameter beyond what the result tables hold, a leak that creates water.
    if (kw == "CAC")
      add(k, "CapacityBeyondTheTables", Base::text, "net.dat",
          whole(sc::crlf({"*CAC", "C1", "    1000.0", "     120.0     0.003      70.0    1200.0",
                          "       1.0"})),
          {"hors des tableaux de resultats"});
    // Values the listing would show as a row of '*'.
    if (kw == "CAC")
      add(k, "StricklerBeyondTheListing", Base::text, "net.dat",
          whole(sc::crlf({"*CAC", "C1", "       0.8", "     120.0     0.003    1.0E06       1.0",
                          "       1.0"})),
          {" *** erreur dans les donnees de l ouvrage C1              \r\n"
           "     coefficient de strickler   :  0.1000E+07 : valeur trop grande pour son champ du listing"});
    if (kw == "CAC")
      add(k, "OverflowLevelBeyondTheListing", Base::text, "net.dat",
          whole(sc::crlf({"*CAC", "C1", "       0.8", "     120.0     0.003      70.0    1.0E38",
                          "       1.0"})),
          {"     hauteur de debordement(m)  :  0.1000E+39 : valeur trop grande pour son champ du listing"});
    if (kw == "RS")
      add(k, "LeakNegative", Base::text, "net.dat",
          whole(sc::crlf({"*RS", "C1", levels, areas, "      -0.2      10.5"})),
          {"debit de fuite, de restitution ou de surverse negatif"});
    if (kw == "RS")
      add(k, "LevelsFall", Base::text, "net.dat",
          whole(sc::crlf({"*RS", "C1", "  10.00   10.50   11.00   10.80   12.00   12.50   13.00",
                          areas, "       0.2      10.5"})),
          {"cotes decroissantes dans la table de la retenue : C1"});
    if (kw == "DQ")
      add(k, "InflowsFall", Base::text, "net.dat",
          whole(sc::crlf({"*DQ", "C1", "   0.00    1.00    0.50    2.00", "    1",
                          "   0.00    0.20    0.10    1.00"})),
          {"debits amont decroissants dans la table de la derivation : C1"});
    // A parametric diversion law whose discharges fall (1.00 then 0.50): the
    // level of a discharge would be read from a table that goes back on
    // itself.
    if (kw == "DH")
      add(k, "TableDischargesFall", Base::text, "net.dat",
          whole(sc::crlf({"*DH", "C1", "    1    4", "   0.00    1.00    0.50    2.00",
                          "  10.00   10.50   11.00   11.50", "    0"})),
          {" ** erreur: debits decroissants dans la loi parametrique de la derivation : C1\r\n"
           "    fichier net.dat, branche aval, point  3 : debit =  0.5000E+00 apres  0.1000E+01"});
    // Its levels falling (10.50 then 10.30): the discharge at a level would be
    // read from a table that goes back on itself.
    if (kw == "DH")
      add(k, "TableLevelsFall", Base::text, "net.dat",
          whole(sc::crlf({"*DH", "C1", "    1    4", "   0.00    1.00    1.50    2.00",
                          "  10.00   10.50   10.30   11.50", "    0"})),
          {" ** erreur: cotes decroissantes dans la loi parametrique de la derivation : C1\r\n"
           "    fichier net.dat, branche aval, point  3 : cote =  0.1030E+02 apres  0.1050E+02"});
    // The same laws in binary data: the levels first, then the discharges,
    // the points past the fourth marked unused by a negative value.
    if (kw == "DH") {
      const struct {
        const char* name;
        std::array<float, 4> h;
        std::array<float, 4> q;
        const char* message;
      } laws[] = {
          {"BinaryTableDischargesFall", {10.0f, 10.5f, 11.0f, 11.5f}, {0.0f, 1.0f, 0.5f, 2.0f},
           " ** erreur: debits decroissants dans la loi parametrique de la derivation : C1\r\n"
           "    fichier net.li2, branche aval, point  3 : debit =  0.5000E+00 apres  0.1000E+01"},
          {"BinaryTableLevelsFall", {10.0f, 10.5f, 10.3f, 11.5f}, {0.0f, 1.0f, 1.5f, 2.0f},
           " ** erreur: cotes decroissantes dans la loi parametrique de la derivation : C1\r\n"
           "    fichier net.li2, branche aval, point  3 : cote =  0.1030E+02 apres  0.1050E+02"},
      };
      for (const auto& law : laws) {
        std::string li2(2 * 812, '\0');
        const auto put = [&](std::size_t at, float v) { std::memcpy(li2.data() + at, &v, 4); };
        put(4, 4.0f);
        for (std::size_t j = 0; j < 10; ++j) {
          put(20 + 4 * j, j < 4 ? law.h[j] : -1.0f);
          put(60 + 4 * j, j < 4 ? law.q[j] : -1.0f);
        }
        add(k, law.name, Base::binary, "net.li2", whole(li2), {law.message});
      }
    }
    // A table line with fewer values than the other line of its pair: the
    // points it lacks read 0 (a last area of 0, a last discharge of 0).
    if (kw == "RS" || kw == "RD")
      add(k, "AreasShorterThanLevels", Base::text, "net.dat",
          whole(sc::crlf({"*" + kw, "C1", levels, areas.substr(0, 47),
                          kw == "RS" ? "       0.2      10.5" : "       0.5       0.2      10.5"})),
          {" ** erreur: lignes de longueurs differentes dans la table de la retenue : C1\r\n"
           "    fichier net.dat, lignes 3 et 4 :  7 cotes pour  6 surfaces"});
    if (kw == "RSP")
      add(k, "LawDischargesShorterThanLevels", Base::text, "net.dat",
          whole(sc::crlf({"*RSP", "C1", levels, areas, "  10.00   11.00   12.00   13.00",
                          "   0.00    0.05    0.15", "  10.00   13.00", "   0.00    4.00",
                          "      10.2"})),
          {" ** erreur: lignes de longueurs differentes dans la table de la retenue : C1\r\n"
           "    fichier net.dat, lignes 5 et 6 :  4 cotes pour  3 debits"});
    if (kw == "RSP")
      add(k, "LawLevelsFall", Base::text, "net.dat",
          whole(sc::crlf({"*RSP", "C1", levels, areas, "  10.00   11.00   10.50   13.00",
                          "   0.00    0.05    0.08    0.15", "  10.00   13.00", "   0.00    4.00",
                          "      10.2"})),
          {"cotes decroissantes dans une loi de fuite ou de surverse : C1"});
    // -- values the arithmetic cannot hold ----------------------------------
    // A plan area of 9.9E+37 m2 among the points of the table: the water a
    // step brings would not raise the level, leaving the balance with only
    // the continuity warning. Refused, naming the element, the point and the
    // value.
    if (kw == "RS" || kw == "RD" || kw == "RSP") {
      const std::string huge_area = "1000.00 1500.00 9.9E+37 2600.00 3200.00 3800.00 4400.00";
      std::vector<std::string> dat{"*" + kw, "C1", levels, huge_area};
      if (kw == "RS") dat.push_back("       0.2      10.5");
      if (kw == "RD") dat.push_back("       0.5       0.2      10.5");
      if (kw == "RSP")
        for (const char* line : {"  10.00   11.00   12.00   13.00", "   0.00    0.05    0.15    0.30",
                                 "  10.00   13.00", "   0.00    4.00", "      10.2"})
          dat.push_back(line);
      add(k, "AreaBeyondTheRouting", Base::text, "net.dat", whole(sc::crlf(dat)),
          {" ** erreur: surface hors des limites du calcul dans la table de la retenue : C1\r\n"
           "    point  3 : surface =  0.9900E+38 m2 (au plus  0.1000E+11 m2)"});
    }
    // Text data: a value wider than its column, or text after the last field
    // of a record, would be read as another value: the file, the line and
    // the field are named.
    for (const auto& w : overrun_rows)
      if (kw == w.keyword)
        add(k, w.what, Base::text, "net.dat", whole(sc::crlf(w.dat)), {w.message});
    for (const auto& w : shape_rows)
      if (kw == w.keyword)
        add(k, w.what, Base::text, "net.dat", whole(sc::crlf(w.dat)), {w.message});
    for (const auto& w : unread_rows)
      if (kw == w.keyword)
        add(k, w.what, Base::text, "net.dat", whole(sc::crlf(w.dat)), {w.message});
    // Text data: an element the data do not hold, data that are noise or cut.
    add(k, "NotInTheData", Base::text, "net.dat", whole(sc::crlf({"*" + kw, "OTHER", "   1.0"})),
        {"non trouve dans fichier .dat"});
    add(k, "DataNoise", Base::text, "net.dat", noise(2048, 20), {});
    add(k, "DataCut", Base::text, "net.dat", truncated(7), {});
    // Binary data: an element the index does not hold, records missing from
    // the data and the restart file, sections that are noise.
    // The delayed-restitution basin is read from text data only.
    add(k, "NotInTheIndex", Base::binary, "net.li1", line(1, "1,'OTHER',0,5,1,2,0,0,0,0"),
        {"non trouve dans fichier LI1", "non disponible dans le mode de lecture"});
    add(k, "RecordMissing", Base::binary, "net.li2", truncated(0), {});
    // A flow-split diversion carries no state and reads no section.
    if (kw == "DQ") continue;
    add(k, "RestartRecordMissing", Base::binary, "net.rst", truncated(100), {});
    add(k, "SectionsNoise", Base::binary, "net.sc1", noise(2048, 21), {});
  }
  return cases;
}
INSTANTIATE_TEST_SUITE_P(ElementRoutines, RoutingMalformedInput, testing::ValuesIn(element_cases()),
                         case_name);

} // namespace
} // namespace ombreval::routing
