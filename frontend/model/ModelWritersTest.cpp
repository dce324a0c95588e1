/*
 * Each test builds a small drawing with NetworkBuilder, calls one model writer on the session's
 * path for one extension, then compares what was written with fixed expected text: the raw bytes,
 * or the lines split at CR LF. Some tests also check the tags, session notes, context settings or
 * message boxes the writer leaves behind. The fixture owns the scripted UI, the context, the
 * canvas, the builder, a temporary folder and the session built from all of them. Each test
 * therefore starts from an empty drawing in a folder of its own. Refusals are checked by catching
 * ModelRefusal and comparing its lines.
 */
#include "model/ModelWriters.h"

#include "model/GenModele.h"
#include "model/ModelTestNetwork.h"
#include "network/CoordinateTransform.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <cstring>
#include <tuple>

namespace ombreval::model {
namespace {

using testing::NetworkBuilder;
using testing::Points;
using testing::TagList;
using testing::operator+;

// Right-aligns the decimal text in `width` blanks, as the writers' integer fields do: Right(16, 5)
// is "   16". A text longer than the width comes back whole, because the pad length is clamped at
// 0.
std::string Right(long value, int width) {
  std::string text = std::to_string(value);
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ') + text;
}

// Members are initialized in declaration order: ctx needs ui, b needs canvas, and session needs
// canvas, ctx, ui and dir. So session must stay declared last.
class ModelWritersTest : public ::testing::Test {
 protected:
  // "Essai" is the Id that Scenario gives its kind-111 record, so every test has a matching active
  // scenario unless it renames or omits the record.
  ModelWritersTest() { ctx.activeScenarioId = QStringLiteral("Essai"); }

  // "<missing>" lets a test tell a file never written from one written empty: the rain tests
  // expect both.
  std::string Read(const QString& extension) const {
    QFile file(session.FilePath(extension));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }
  // Splitting at CR LF makes a bare LF fail the comparison, because it stays inside a line. A last
  // piece with no CR LF gets "<no CR LF>" appended for the same reason. An empty file gives no
  // lines, and "x\r\n\r\n" gives "x" then "", which is how the empty section 'Vide' shows.
  std::vector<std::string> Lines(const QString& extension) const {
    const std::string text = Read(extension);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) {
        lines.push_back(text.substr(start) + "<no CR LF>");
        break;
      }
      lines.push_back(text.substr(start, end - start));
      // Skips both bytes of the CR LF.
      start = end + 2;
    }
    return lines;
  }
  QString Path(const char* extension) const { return session.FilePath(QString::fromLatin1(extension)); }
  // The diagnostic mode, 120-minute duration and 2-minute step come first, with `more` appended.
  // The run-parameter test passes the same keys and finds its own duration (180.50) in the file,
  // not 120.
  canvas::Handle Scenario(const TagList& more) {
    return b.Record("111", "Essai",
                    TagList{{"CalcMode", "1: mode diagnostic "}, {"CalcDuree", "120"}, {"CalcDt", "2"}} +
                        more);
  }

  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  canvas::Canvas canvas;
  NetworkBuilder b{canvas};
  // Its path is the session's output folder. QTemporaryDir removes the folder when the fixture is
  // destroyed.
  QTemporaryDir dir;
  // "Essai_Reseau" is the model name; .GEN writes it as its first line.
  ModelSession session{canvas, ctx, ui, dir.path(), QStringLiteral("Essai_Reseau")};
};

// The elements are made in the order their lines appear. The last two lines of each case below are
// unresolved references: the writer records a note and writes 0 instead of refusing.
TEST_F(ModelWritersTest, TheElementListNamesNumbersAndLinksEachKindAsTheEnginesReadIt) {
  const auto n1 = b.Node("N1", 100, 100);
  const auto n2 = b.Node("N2", 900, 100);
  // The empty sNodAm is filled by GenFicNod with 3, the first number after the two nodes.
  const auto bv = b.Symbol("1", "1", "Bv_1", "BV NORD", 100, 600, {{"sNodAm", ""}});
  b.Link(bv, n1, "2", "R1");
  const auto nodal = b.OnNode(n1, "21", "1", "BVS");
  const auto open = b.Link(n1, n2, "7", "Fossé");
  b.Tag(open, {{"Id", "Cao_1"}});
  b.OnNode(n2, "16", "1", "MK");
  // With NbDer 1 only IdDer_a counts: IdAval "Fossé" matches element 4 and R1 is element 2, giving
  // {4, 2, 0, 0}. IdDer_b is ignored.
  b.OnNode(n2, "8", "3", "DQ", {{"IdAval", "Fossé"}, {"NbDer", "1"}, {"IdDer_a", "R1"}, {"IdDer_b", "BVS"}});
  // "fossé" differs from "Fossé" only in case, and " R1" has a leading blank. Neither matches, so
  // both columns are 0 and both appear in the notes.
  b.OnNode(n2, "10", "3", "RS", {{"IdAval", "fossé"}, {"IdSurv", " R1"}});
  const auto lost = b.OnNode(n1, "3", "1", "EX");
  b.Tag(lost, {{"sNodAm", "N9"}});
  // This 21-character label is written cut to its first 16, "ABCDEFGHIJKLMNOP".
  b.Link(n2, n1, "5", "ABCDEFGHIJKLMNOPQRSTU", {{"sNodAv", " n1 "}});
  b.Link(n1, n2, "13", "L'Orme");
  // An empty label is written as two apostrophes, ''.
  b.OnNode(n1, "14", "1", "");
  b.Symbol("12", "1", "P1", "P1", 0, 0);  // a gauge is no element
  // A link leaving the nodal catchment gets up node 0. Its note reads "sNodAm 'BVS' introuvable"
  // because BVS is not a node.
  b.Link(nodal, n2, "2", "R2");
  // The engines' list-directed reader ends a name at a comma or a slash and takes "*" for a
  // repeat count: such names go between apostrophes, as a double quote does.
  for (const char* name : {"BV,NORD", "A/B", "A*B", "A\"B"}) b.OnNode(n1, "3", "1", name);

  // GenFicNod must run before GenFicLi1. It writes the catchment's node number into sNodAm, and
  // .LI1 then uses that 3 as the up node of both Bv_1 and R1.
  ASSERT_EQ(GenFicNod(session, Path(".NOD")), 2);
  EXPECT_EQ(b.IdOf(bv), "Bv_1");
  EXPECT_EQ(canvas.Find(bv)->FindTag("sNodAm").value_or(""), "3");
  // 16 elements: the 15 built above, less the gauge, plus the four odd names added in the loop.
  ASSERT_EQ(GenFicLi1(session, Path(".LI1")), 16);

  // Columns: index 5, name 20, class 5, type 5, up node 10, down node 10, then four reference
  // columns of 10. The references default to zeros, so every line carries all four.
  const auto line = [](long index, const std::string& nameField, int cls, int type, long up, long down,
                       std::array<long, 4> refs = {}) {
    std::string l = Right(index, 5) + nameField + Right(cls, 5) + Right(type, 5) + Right(up, 10) + Right(down, 10);
    for (long r : refs) l += Right(r, 10);
    return l;
  };
  const std::vector<std::string> expected{
      "   16",
      line(1, "           'BV NORD'", 1, 1, 3, 0),  // a blank: between apostrophes
      line(2, "                  R1", 2, 2, 3, 1),  // leaves the catchment: its node number
      line(3, "                 BVS", 1, 21, 1, 0),  // node of its sNodAm
      line(4, "               Foss\xE9", 2, 7, 1, 2),  // an open channel goes by its label too
      line(5, "                  MK", 1, 12, 2, 0),  // an output marker is a TRAC element
      line(6, "                  DQ", 3, 8, 2, 0, {4, 2, 0, 0}),  // one branch only
      line(7, "                  RS", 3, 10, 2, 0, {0, 0, 0, 0}),  // labels match exactly
      line(8, "                  EX", 1, 3, 0, 0),
      line(9, "    ABCDEFGHIJKLMNOP", 2, 5, 2, 1),  // cut to the 16 characters kept
      line(10, "           'L''Orme'", 2, 13, 1, 2),
      line(11, "                  ''", 1, 14, 1, 0),
      line(12, "                  R2", 2, 2, 0, 2),  // a simple nodal catchment has no number
      line(13, "           'BV,NORD'", 1, 3, 1, 0),
      line(14, "               'A/B'", 1, 3, 1, 0),
      line(15, "               'A*B'", 1, 3, 1, 0),
      line(16, "               'A\"B'", 1, 3, 1, 0),
  };
  EXPECT_EQ(Lines(".LI1"), expected);
  // The byte of "é" is the Windows-1252 one.
  EXPECT_EQ(Read(".LI1").find('\xC3'), std::string::npos);
  // The notes follow element order. None of them stopped the writer: it still returned 16.
  EXPECT_EQ(session.notes, (QStringList{QStringLiteral("RS : IdAval 'fossé' introuvable"),
                                        QStringLiteral("RS : IdSurv ' R1' introuvable"),
                                        QStringLiteral("EX : sNodAm 'N9' introuvable"),
                                        QStringLiteral("R2 : sNodAm 'BVS' introuvable")}));
}

// The reals of one record of ".LI2", slot 1 first.
std::vector<float> Record(const std::string& bytes, std::size_t n) {
  // Record n starts at byte 812 × (n − 1), so record 4 starts at 2436. The bytes are read as 203
  // host floats, which matches the file's little-endian 4-byte reals only on such a host.
  std::vector<float> values(203);
  std::memcpy(values.data(), bytes.data() + 812 * (n - 1), 812);
  return values;
}

TEST_F(ModelWritersTest, TheElementDataHoldEachKindsSlotsAndMarkPointsBeyondTheCount) {
  const auto n1 = b.Node("N1", 0, 0);
  const auto n2 = b.Node("N2", 500, 0);
  std::vector<std::string> t;
  std::vector<std::string> q;
  // X1..X100 hold 1..100 and Y1..Y100 hold 1.5..100.5: exactly the 100 points the injection record
  // can take.
  for (int j = 1; j <= 100; ++j) {
    t.push_back(std::to_string(j));
    q.push_back(std::to_string(j) + ".5");
  }
  const canvas::Handle hy = b.OnNode(n1, "4", "1", "HY", TagList{{"NbPt", "100"}, {"Qsec", "0.012"}, {"SR", "3"}} +
                                                             Points("X", t) + Points("Y", q));
  // NbPtAv is 0 and NbPtDa is 2, so only the first two Xda/Yda points are written. The third (3,
  // 9) is not.
  b.OnNode(n1, "9", "3", "DZ",
           TagList{{"NbDer", "1"}, {"TypeAval", "1"}, {"TypeDer_a", "4. Loi"}, {"NbPtAv", "0"},
                   {"NbPtDa", "2"}} +
               Points("Xav", {"0.2", "1.5", "0.4"}) + Points("Xda", {"1", "2", "3"}) +
               Points("Yda", {"0", "0.5", "9"}));
  // NbPt 2 means the third point of X, Y and T (5, 5, 7) is never written.
  b.OnNode(n2, "8", "3", "DQ", TagList{{"NbDer", "2"}, {"NbPt", "2"}} + Points("X", {"0", "1", "5"}) +
                                   Points("Y", {"0", "0.3", "5"}) + Points("T", {"7", "7", "7"}));
  b.OnNode(n2, "11", "3", "RSP", TagList{{"Z0", "10.2"}, {"NbPt", "1"}, {"Y1", "0"}} + Points("X", {"10"}) + Points("Z", {"0.05"}));
  b.Link(n1, n2, "6", "CF", {{"ZRam", "50.5"}, {"ZRav", "49"}, {"IdSect", "Ovoïde T130 à radier"}, {"L", "80"},
                             {"K", "70"}, {"HD", "1.2"}, {"SR", "4"}});
  b.Link(n2, n1, "7", "CO", {{"ZRam", "3"}, {"IdSect", "S1"}, {"Kmin", "25"}, {"Largeur", "6"}, {"Kmaj", "15"}});
  b.Link(n1, n2, "13", "TR", {{"L", "80"}});
  b.Symbol("1", "1", "Bv", "Bv", 0, 300, {{"S", "2.5"}, {"Fpluie", "1. CR constant (Coeff. de Ruissellement)"}, {"Fruissel", "4"}, {"K", "8"}, {"Qsec", "9"}});
  b.OnNode(n1, "21", "1", "BVS", {{"S", "1.5"}, {"Qsec", "0.004"}});
  b.OnNode(n2, "16", "1", "MK", {{"Export", "1"}});

  // Ten elements make ten records of 812 bytes, in the order they were created; the two nodes make
  // none.
  ASSERT_EQ(GenFicLi2(session, Path(".LI2")), 10);
  const std::string bytes = Read(".LI2");
  ASSERT_EQ(bytes.size(), 10u * 812u);

  // Slot values expected, every other slot 0.
  const auto expect = [&](std::size_t n, const std::map<int, float>& wanted) {
    SCOPED_TRACE("record " + std::to_string(n));
    const std::vector<float> values = Record(bytes, n);
    for (int s = 1; s <= 203; ++s) {
      const auto it = wanted.find(s);
      EXPECT_EQ(values[static_cast<std::size_t>(s - 1)], it == wanted.end() ? 0.0f : it->second) << "slot " << s;
    }
  };
  // Injection layout traced from the expectation: slot 1 holds NbPt (100), slots 2..101 the times,
  // 102..201 the discharges, 202 Qsec and 203 SR.
  std::map<int, float> injection{{1, 100.0f}, {202, 0.012f}, {203, 3.0f}};
  for (int j = 1; j <= 100; ++j) {
    injection[j + 1] = static_cast<float>(j);
    injection[j + 101] = static_cast<float>(j) + 0.5f;
  }
  expect(1, injection);
  // The downstream law of count 0 keeps its stored values (a sill's three parameters).
  std::map<int, float> geometric{{1, 1}, {2, 1}, {3, 4}, {6, 0.2f}, {7, 1.5f}, {8, 0.4f},
                                 {26, 1}, {27, 2}, {36, 0}, {37, 0.5f}};
  // Points 3..10 of each ten-slot downstream table are past NbPtDa 2 and are written as -999.
  for (int j = 3; j <= 10; ++j) geometric[25 + j] = geometric[35 + j] = -999.0f;
  expect(2, geometric);
  // The four ten-slot tables start at slots 2, 12, 22 and 32, and hold X, Y, no tag (zeros), then
  // T. Points 3..10 of each are -999.
  std::map<int, float> parametric{{1, 2}, {2, 0}, {3, 1}, {12, 0}, {13, 0.3f}, {22, 0}, {23, 0}, {32, 7}, {33, 7}};
  for (int j = 3; j <= 10; ++j)
    for (int first : {2, 12, 22, 32}) parametric[first + j - 1] = -999.0f;
  expect(3, parametric);
  // Z0 is in slot 1. Point 1 of the four tables (X 10, Y 0, Z 0.05, none) is followed by points
  // 2..10 set to -999.
  std::map<int, float> variable{{1, 10.2f}, {2, 10}, {12, 0}, {22, 0.05f}, {32, 0}};
  for (int j = 2; j <= 10; ++j)
    for (int first : {2, 12, 22, 32}) variable[first + j - 1] = -999.0f;
  expect(4, variable);
  // Record 7, the link of kind 13, is all zeros even though its L tag is set.
  expect(7, {});
  // "1. CR constant ..." gives its leading code 1 in slot 5. Qsec 9 of this catchment appears in
  // no slot, while the nodal catchment below writes its Qsec in slot 11.
  expect(8, {{1, 2.5f}, {5, 1}, {9, 4}, {10, 8}});
  expect(9, {{1, 1.5f}, {11, 0.004f}});
  expect(10, {{1, 1}});

  // Section records: three reals, the section's name in 16 bytes, four reals, zeros.
  const auto real = [&](std::size_t offset) {
    float v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  };
  // 812 × 4 = 3248, the start of record 5 (CF). Reals are at offsets 0, 4, 24, 28, 32 and 36, with
  // the name in bytes 8..23. The remaining 772 bytes make 40 + 772 = 812.
  const std::size_t closed = 812 * 4;
  EXPECT_EQ(real(closed), 50.5f);
  EXPECT_EQ(real(closed + 4), 49.0f);
  // The section name is cut to 16 Windows-1252 bytes: ï is 0xEF and à is 0xE0.
  EXPECT_EQ(bytes.substr(closed + 8, 16), "Ovo\xEF" "de T130 \xE0 ra");
  EXPECT_EQ(real(closed + 24), 80.0f);
  EXPECT_EQ(real(closed + 28), 70.0f);
  EXPECT_EQ(real(closed + 32), 1.2f);
  EXPECT_EQ(real(closed + 36), 4.0f);
  EXPECT_EQ(bytes.substr(closed + 40, 772), std::string(772, '\0'));
  // 812 × 5 = 4060, record 6 (CO). Its short section name is padded with blanks, not zero bytes.
  const std::size_t channel = 812 * 5;
  EXPECT_EQ(real(channel), 3.0f);
  EXPECT_EQ(bytes.substr(channel + 8, 16), "S1              ");
  EXPECT_EQ(real(channel + 28), 25.0f);
  EXPECT_EQ(real(channel + 32), 6.0f);
  EXPECT_EQ(real(channel + 36), 15.0f);

  // A table beyond what its window holds, or a value that is no number, writes no record.
  for (const auto& [key, value, refusal] :
       {std::tuple{"NbPt", "101", "HY : NbPt = 101 hors limites (0 à 100)"},
        std::tuple{"NbPt", "1.6", "HY : NbPt = 1.6 hors limites (0 à 100)"},
        std::tuple{"X7", "7 mn", "HY : X7 = 7 mn n'est pas un nombre"},
        std::tuple{"SR", "1e40", "HY : SR = 1e40 hors limites"},
        // A 4-byte real keeps about 7 digits: the engine would read another value than shown.
        std::tuple{"SR", "99999999.99",
                   "HY : SR = 99999999.99 ne tient pas dans le fichier des éléments (lu "
                   "100000000.00)"},
        std::tuple{"X7", "16777217", "HY : X7 = 16777217 ne tient pas dans le fichier des "
                                     "éléments (lu 16777216)"}}) {
    b.Tag(hy, {{key, value}});
    try {
      GenFicLi2(session, Path(".LI2"));
      // Reached only when the writer returned instead of throwing.
      ADD_FAILURE() << value;
    } catch (const ModelRefusal& refused) {
      EXPECT_EQ(refused.lines(), QStringList{QString::fromUtf8(refusal)});
    }
    b.Tag(hy, {{"NbPt", "100"}, {"X7", "7"}, {"SR", "3"}});
  }

  // A value held with more decimals than its window shows (a length measured on the drawing and
  // kept whole, a tag set by hand) is written as the window shows it: the surface at 2 decimals,
  // a time at 2, a discharge at 3. Refused only when even that does not fit.
  for (const auto& [key, value, slot, written] :
       {std::tuple{"SR", "1200.66731445476", 203, 1200.67f},
        std::tuple{"X7", "7.004999", 8, 7.0f},
        std::tuple{"Y7", "0.12345678", 108, 0.123f},
        std::tuple{"SR", "-0.0000001", 203, 0.0f}}) {
    SCOPED_TRACE(value);
    b.Tag(hy, {{key, value}});
    ASSERT_EQ(GenFicLi2(session, Path(".LI2")), 10);
    EXPECT_EQ(Record(Read(".LI2"), 1)[static_cast<std::size_t>(slot - 1)], written);
    b.Tag(hy, {{"X7", "7"}, {"Y7", "7.5"}, {"SR", "3"}});
  }
  // At 2 decimals this is 99999999.99, which still becomes 100000000 as a float. The refusal
  // quotes the rounded text, not the tag's.
  b.Tag(hy, {{"SR", "99999999.994"}});
  try {
    GenFicLi2(session, Path(".LI2"));
    ADD_FAILURE() << "99999999.994";
  } catch (const ModelRefusal& refused) {
    EXPECT_EQ(refused.lines(), QStringList{QStringLiteral(
                                   "HY : SR = 99999999.99 ne tient pas dans le fichier des "
                                   "éléments (lu 100000000.00)")});
  }
}

// Worked case: drawing x 3005 is 1000 + 300.5 = 1300.5 m, written 1301. Drawing y 505 is 5000 −
// 50.5 = 4949.5 m, written 4950. The header "3 2" counts three nodes and two catchments of kind 1;
// BVS (kind 21) is not written.
TEST_F(ModelWritersTest, NodesAndCatchmentsTakeTheirSymbolCentresInRealCoordinatesAndTheirNumbers) {
  // 10 drawing units to the metre, drawing (0, 0) at (1000 m, 5000 m), north up.
  ASSERT_TRUE(network::CalageFromPts(ctx.calibration, {{{1000, 5000}, {1100, 5000}, {1000, 4900}}},
                                     {{{0, 0}, {1000, 0}, {0, 1000}}}));
  b.Node("N1", 1000, 2000, "3");
  b.Node("N2", 3005, 2000, "");
  b.Node("N3", 4015, 2000, "1");
  const auto bv1 = b.Symbol("1", "1", "Bv_1", "BV Nord", 500, 500, {{"sNodAm", "old"}});
  b.Symbol("21", "1", "Bvs_1", "BVS", 700, 700);
  const auto bv2 = b.Symbol("1", "1", "Bv_2", "Bv_2", 600, 505);
  // The second pass starts with sNodAm set to "x". The same file and numbers show that GenFicNod
  // overwrites the tag whatever it held.
  for (int generation = 0; generation < 2; ++generation) {
    ASSERT_EQ(GenFicNod(session, Path(".NOD")), 3);
    EXPECT_EQ(Lines(".NOD"),
              (std::vector<std::string>{
                  "         3         2",
                  "         1         3     1100.     4800.                  N1",
                  "         2         0     1301.     4800.                  N2",  // 1300.5 m: half up
                  "         3         1     1402.     4800.                  N3",
                  "         4         0     1050.     4950.           'BV Nord'",
                  "         5         0     1060.     4950.                Bv_2",
              }));
    EXPECT_EQ(*canvas.Find(bv1)->FindTag("sNodAm"), "4");
    EXPECT_EQ(*canvas.Find(bv2)->FindTag("sNodAm"), "5");
    b.Tag(bv1, {{"sNodAm", "x"}});
  }
}

TEST_F(ModelWritersTest, RunParametersComeFromTheActiveScenarioAndSetTheCalculationSettings) {
  // A second scenario, "Autre", exists. The active Id " essai " has blanks and another case, yet
  // "Essai" is the one read.
  Scenario({{"CalcMode", "2: mode dimensionnement"}, {"CalcDuree", " 180.5 "}, {"CalcDt", "2.25"}});
  b.Record("111", "Autre", {{"CalcMode", "1: mode diagnostic "}, {"CalcDuree", "60"}, {"CalcDt", "1"}});
  ctx.activeScenarioId = QStringLiteral(" essai ");
  ASSERT_TRUE(GenFicGen(session, Path(".GEN")));
  // The choice coded 2 is written as mode 1 in a 5-wide field. " 180.5 " is trimmed and written
  // with 2 decimals in 10 columns.
  EXPECT_EQ(Lines(".GEN"), (std::vector<std::string>{"Essai_Reseau", "    1", "    180.50", "      2.25"}));
  EXPECT_EQ(ctx.calc.mode, 1);
  EXPECT_EQ(ctx.calc.duration, 180.5);
  EXPECT_EQ(ctx.calc.timeStep, 2.25);
  // A scenario that is set correctly opens no box.
  EXPECT_TRUE(ui.recorded.empty());
}

// The box names each row of the scenario's window at fault with the value it holds.
TEST_F(ModelWritersTest, ABadlySetScenarioGetsItsBoxAndNoRunParameters) {
  const struct {
    const char* what;
    TagList tags;
    const char* rows;  // the lines naming the rows at fault; none without a scenario record
  } cases[] = {
      {"no scenario record", {{"Id", "Autre"}}, ""},
      {"no mode", {{"CalcMode", "  "}}, "Mode de calcul : \"  \""},
      {"duration not a number", {{"CalcDuree", "abc"}}, "Durée de simulation (mn) : \"abc\""},
      // A thousands separator is no decimal point: written 1000 before.
      {"duration with a comma", {{"CalcDuree", "1,000"}}, "Durée de simulation (mn) : \"1,000\""},
      {"step beyond the reals", {{"CalcDt", "1e999"}}, "Pas de temps de calcul (mn) : \"1e999\""},
      {"empty duration", {{"CalcDuree", ""}}, "Durée de simulation (mn) : \"\""},
      {"step of 0", {{"CalcDt", "0"}}, "Pas de temps de calcul (mn) : \"0\""},
      {"negative step", {{"CalcDt", "-2"}}, "Pas de temps de calcul (mn) : \"-2\""},
      // Checked as the file holds it, with 2 decimals: written 0.00 and 2.01 before.
      {"duration written 0", {{"CalcDuree", "0.004"}}, "Durée de simulation (mn) : \"0.004\""},
      {"step the file rounds", {{"CalcDt", "2.005"}}, "Pas de temps de calcul (mn) : \"2.005\""},
      {"duration and step", {{"CalcDuree", "abc"}, {"CalcDt", "0"}},
       "Durée de simulation (mn) : \"abc\"\r\nPas de temps de calcul (mn) : \"0\""},
  };
  // Each case clears the drawing, the boxes and ctx.calc, so only its own box and settings are
  // checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    Scenario(c.tags);
    ui.clear();
    ctx.calc = {};
    EXPECT_FALSE(GenFicGen(session, Path(".GEN")));
    // A refused scenario leaves no .GEN file at all, not even an empty one.
    EXPECT_EQ(Read(".GEN"), "<missing>");
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Contrôle de cohérence"));
    const QString rows = QString::fromUtf8(c.rows);
    EXPECT_EQ(ui.boxes()[0].text,
              QStringLiteral("Le scénario Essai est mal paramétré.\r\n\r\n") +
                  (rows.isEmpty() ? QString() : rows + QStringLiteral("\r\n\r\n")) +
                  QStringLiteral("Revoir 'Scénario/Paramétrage d'un scénario de simulation...'"));
    EXPECT_EQ(ui.boxes()[0].icon, ui::MessageIcon::Information);
    // The duration is still 120, the value it holds after the reset: a refused scenario sets no
    // calculation setting.
    EXPECT_EQ(ctx.calc.duration, 120.0);
  }
}

TEST_F(ModelWritersTest, ReachesSectionsAndInjectionsAreWrittenInTheirFixedColumns) {
  // With no record, .BRN still holds its count line, while .SEC and .APP are written empty.
  EXPECT_EQ(GenFicBrn(session, Path(".BRN")), 0);
  EXPECT_EQ(Read(".BRN"), "    0\r\n");
  EXPECT_EQ(GenFicSec(session, Path(".SEC")), 0);
  EXPECT_EQ(Read(".SEC"), "");
  EXPECT_EQ(GenFicApp(session, Path(".APP")), 0);
  EXPECT_EQ(Read(".APP"), "");

  b.Record("100", "TRONC_PRINCIPAL", {{"NbColl", "2"}, {"IdColl1", "C_HAUT"}, {"IdColl2", "C_TRES_LONG_NOM"}});
  // An empty NbColl counts as 0, so B2's line holds only its name and IdColl1 is not written.
  b.Record("100", "B2", {{"NbColl", ""}, {"IdColl1", "C1"}});
  b.Record("101", "Ovoïde", TagList{{"NbPt", "3"}} + Points("X", {"0", "0.6", "0.4"}) + Points("Y", {"0", "0.5", "1.25"}));
  b.Record("101", "Vide", {{"NbPt", "0"}});
  const auto n1 = b.Node("N1", 0, 0);
  b.OnNode(n1, "4", "1", "HY_AMONT", TagList{{"NbPt", "3"}, {"Qsec", "0.004"}} + Points("X", {"0", "30", "60"}) +
                                          Points("Y", {"0.013", "-0.635", "1"}));
  EXPECT_EQ(GenFicBrn(session, Path(".BRN")), 2);
  // Fields are 10 wide, right-aligned and cut to 10: "TRONC_PRINCIPAL" becomes "TRONC_PRIN" and
  // "C_TRES_LONG_NOM" becomes "C_TRES_LON".
  EXPECT_EQ(Lines(".BRN"), (std::vector<std::string>{"    2", "TRONC_PRIN    C_HAUTC_TRES_LON", "        B2"}));
  EXPECT_EQ(GenFicSec(session, Path(".SEC")), 2);
  // The section name is between apostrophes even without a blank. The Y row comes before the X
  // row, each value in 10 columns with 3 decimals. NbPt 0 gives two empty rows.
  EXPECT_EQ(Lines(".SEC"), (std::vector<std::string>{"'Ovo\xEF" "de'", "     0.000     0.500     1.250",
                                                     "     0.000     0.600     0.400", "'Vide'", "", ""}));
  // An apostrophe in a name is written twice, as the element list writes it.
  const auto n2 = b.Node("N2", 100, 0);
  b.OnNode(n2, "4", "1", "HY_L'AMONT", TagList{{"NbPt", "1"}, {"Qsec", "0.004"}} + Points("X", {"0"}) +
                                           Points("Y", {"0.5"}));
  // Each point is a whole time followed by a discharge with 3 decimals; only the first line adds
  // Qsec. -0.635 is written "-.635".
  EXPECT_EQ(GenFicApp(session, Path(".APP")), 2);
  // Discharges and base discharge to the litre per second: 4 l/s is kept.
  EXPECT_EQ(Lines(".APP"), (std::vector<std::string>{"'HY_AMONT'", "        0.     0.013     0.004",
                                                     "       30.     -.635", "       60.     1.000",
                                                     "'HY_L''AMONT'", "        0.     0.500     0.004"}));
}

TEST_F(ModelWritersTest, TheRainFileHoldsTheBlockOfTheScenariosRainKind) {
  const struct {
    const char* what;
    const char* kind;
    TagList rain;
    bool radius;  // an action-radius object on the drawing
    std::vector<std::string> lines;
  } cases[] = {
      {"Caquot", "104", {{"Ca", "5.9"}, {"Cb", "-0.635"}}, false,
       {"CAQ       'r1'", "     5.900     -.635"}},
      {"simple triangle without action radius", "105",
       {{"Ca", "5.9"}, {"Cb", "-0.59"}, {"Duree", "240"}, {"Timax", "60.01"}}, false,
       {"PPST     'r1'", "      500.      500. 9999999.0", "     5.900     -.590", "    240.00     60.01"}},
      {"simple triangle", "105", {{"Ca", "5.9"}, {"Cb", "-0.59"}, {"Duree", "240"}, {"Timax", "60"}}, true,
       {"PPST     'r1'", "      300.      200.    1500.0", "     5.900     -.590", "    240.00     60.00"}},
      {"double triangle", "106",
       {{"CaTot", "15"}, {"CbTot", "-0.8"}, {"CaInt", "5.9"}, {"CbInt", "-0.59"}, {"DureeTot", "240"},
        {"DureeInt", "30"}, {"Timax", "60"}},
       true,
       {"PPDT     'r1'", "      300.      200.    1500.0", "    15.000     -.800", "     5.900     -.590",
        "    240.00     30.00     60.00"}},
      {"intensity hyetograph", "107", TagList{{"NbPt", "2"}} + Points("X", {"0", "15"}) + Points("Y", {"40", "60.13"}),
       false, {"PPHY     'r1'", "      500.      500. 9999999.0", "    2", "      0.00     40.00", "     15.00     60.13"}},
      {"radar", "108", {{"CrbFile", " bassins.crb "}, {"PrfFile", "radar.txt"}, {"iMode", "1"}}, false,
       {"PRAD    'r1'", "bassins.crb", "radar.txt"}},
      {"a kind without rain", "102", {{"Ca", "5.9"}}, false, {}},
  };
  // The scenario names " r1 " with blanks and in lower case, while the record's Id is "R1". The
  // header is then written with 'r1'. .Scn holds the scenario Id and its Design in Windows-1252.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    Scenario({{"IdPluie", " r1 "}, {"iPluie", c.kind}, {"Design", "Projet décennal"}});
    b.Record(c.kind, "R1", c.rain);
    // Without this kind-17 object the storm line holds 500, 500 and radius 9999999.0. With it, the
    // line takes Xlog, Ylog and Rayon.
    if (c.radius) b.Symbol("17", "1", "Rayon", "Rayon", 0, 0, {{"Xlog", "300"}, {"Ylog", "200"}, {"Rayon", "1500"}});
    EXPECT_EQ(GenFicPlu(session, Path(".PLU")), 1);
    EXPECT_EQ(Lines(".PLU"), c.lines);
    EXPECT_EQ(Lines(".Scn"), (std::vector<std::string>{"Essai", "Projet d\xE9" "cennal"}));
  }
  // A value that is no number, or no finite one, is never written 0: the rain file is refused
  // naming the record, the tag and the text.
  const struct {
    const char* kind;
    TagList rain;
    TagList radius;
    const char* refusal;
  } refused[] = {
      {"104", {{"Ca", "5.9"}, {"Cb", "-0,635"}}, {}, "R1 : Cb = -0,635 n'est pas un nombre"},
      {"105", {{"Ca", "5.9"}, {"Cb", "-0.59"}, {"Duree", "deux heures"}, {"Timax", "60"}}, {},
       "R1 : Duree = deux heures n'est pas un nombre"},
      {"107", TagList{{"NbPt", "2"}} + Points("X", {"0", "15"}) + Points("Y", {"40", "1e999"}), {},
       "R1 : Y2 = 1e999 n'est pas un nombre"},
      {"105", {{"Ca", "5.9"}, {"Cb", "-0.59"}, {"Duree", "240"}, {"Timax", "60"}}, {{"Rayon", "abc"}},
       "Rayon : Rayon = abc n'est pas un nombre"},
      // A value with more decimals than the file keeps (a drawing written by the tag editor) is
      // refused as the Montana and storm windows refuse it at their save, never rounded.
      {"104", {{"Ca", "5.9123"}, {"Cb", "-0.635"}}, {}, "R1 : Ca = 5.9123 : trop de décimales, le fichier en garde 3"},
      {"106",
       {{"CaTot", "15"}, {"CbTot", "-0.8"}, {"CaInt", "5.9"}, {"CbInt", "-0.59"}, {"DureeTot", "240.125"},
        {"DureeInt", "30"}, {"Timax", "60"}},
       {}, "R1 : DureeTot = 240.125 : trop de décimales, le fichier en garde 2"},
      {"107", TagList{{"NbPt", "2"}} + Points("X", {"0", "15.005"}) + Points("Y", {"40", "60"}), {},
       "R1 : X2 = 15.005 : trop de décimales, le fichier en garde 2"},
  };
  // Unlike the element data, rain values are refused rather than rounded. A decimal comma, a word
  // or 1e999 is "no number", and the radius object's own tags are checked too.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.refusal);
    canvas.Clear();
    Scenario({{"IdPluie", "r1"}, {"iPluie", c.kind}});
    b.Record(c.kind, "R1", c.rain);
    if (!c.radius.empty()) {
      b.Symbol("17", "1", "Rayon", "Rayon", 0, 0, TagList{{"Xlog", "300"}, {"Ylog", "200"}} + c.radius);
    }
    try {
      GenFicPlu(session, Path(".PLU"));
      ADD_FAILURE() << "written";
    } catch (const ModelRefusal& refusal) {
      EXPECT_EQ(refusal.lines(), QStringList{QString::fromUtf8(c.refusal)});
    }
  }
}

TEST_F(ModelWritersTest, AGaugeEventGivesEachGaugeItsColumnOfTheRows) {
  const struct {
    const char* what;
    TagList rain;
    std::vector<std::string> lines;
  } cases[] = {
      {"a row shorter than the gauge count",
       {{"iModePluie", "1"}, {"NbPt", "3"}, {"Pt1", "Etat pluvio ->\tP\tQ"}, {"Pt2", "0\t0\t0"}, {"Pt3", "5\t1.25"}},
       {"PR     'EV'", "    2    0", "'P_MAIRIE1", "      100.      200.", "    2", "      0.00      0.00",
        "      5.00      1.25", "", "      'P2'", "      300.      400.", "    2", "      0.00      0.00",
        "      5.00      0.00", ""}},
      {"one row: the heading only",
       {{"iModePluie", "2"}, {"NbPt", "1"}, {"Pt1", "Etat pluvio ->\tP\tQ"}},
       {"PR     'EV'", "    2    1", "'P_MAIRIE1", "      100.      200.", "    0", "", "      'P2'",
        "      300.      400.", "    0", ""}},
      // The rain import keeps the engine's mode itself.
      {"imported weighted distance", {{"iMode", "1"}, {"NbPt", "1"}, {"Pt1", "Etat pluvio ->"}},
       {"PR     'EV'", "    2    1", "'P_MAIRIE1", "      100.      200.", "    0", "", "      'P2'",
        "      300.      400.", "    0", ""}},
      {"no mode: Thiessen", {{"NbPt", "1"}, {"Pt1", "Etat pluvio ->"}},
       {"PR     'EV'", "    2    0", "'P_MAIRIE1", "      100.      200.", "    0", "", "      'P2'",
        "      300.      400.", "    0", ""}},
      {"a mode of 0 is not weighted distance", {{"iModePluie", "0"}, {"NbPt", "1"}, {"Pt1", "Etat pluvio ->"}},
       {"PR     'EV'", "    2    0", "'P_MAIRIE1", "      100.      200.", "    0", "", "      'P2'",
        "      300.      400.", "    0", ""}},
  };
  // The gauges are created around the record. The second line is the gauge count and the mode on
  // the file's scale: iModePluie 1 gives 0, 2 gives 1, iMode 1 gives 1, no mode gives 0, and
  // iModePluie 0 gives 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    Scenario({{"IdPluie", "EV"}, {"iPluie", "103"}});
    b.Symbol("12", "1", "P_MAIRIE1", "Mairie", 100, 200);
    b.Record("103", "EV", c.rain);
    b.Symbol("12", "1", "P2", "Station", 300, 400);
    EXPECT_EQ(GenFicPlu(session, Path(".PLU")), 1);
    // Each gauge lists its rows after the heading (NbPt − 1 of them) as the time and its own
    // column. The first gauge takes the first column and P2 the second. The row "5\t1.25" has no
    // second column, so P2 gets 0.00.
    EXPECT_EQ(Lines(".PLU"), c.lines);
  }
}

TEST_F(ModelWritersTest, WithoutItsRecordTheRainFileStaysEmpty) {
  const struct {
    const char* what;
    const char* rainId;
    const char* kind;
  } cases[] = {
      {"gauge event not found", "EV2", "103"},
      {"record of another kind", "EV", "105"},
      {"no rain chosen", "Parcourir...", "103"},
      {"empty rain", "", "104"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    Scenario({{"IdPluie", c.rainId}, {"iPluie", c.kind}});
    b.Symbol("12", "1", "P1", "P1", 100, 200);
    b.Record("103", "EV", {{"NbPt", "1"}, {"Pt1", "Etat pluvio ->"}});
    // When the scenario exists but its rain cannot be found, GenFicPlu still returns 1 and writes
    // .PLU empty.
    EXPECT_EQ(GenFicPlu(session, Path(".PLU")), 1);
    EXPECT_EQ(Read(".PLU"), "");
  }
  // No scenario record: the box, and neither file.
  canvas.Clear();
  // The earlier passes wrote both files. Removing them lets "<missing>" prove this call wrote
  // neither.
  QFile::remove(Path(".PLU"));
  QFile::remove(Path(".Scn"));
  ui.clear();
  EXPECT_EQ(GenFicPlu(session, Path(".PLU")), 0);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("scenario de pluie non trouvé !"));
  EXPECT_EQ(ui.boxes()[0].title, ui::kProgramTitle);
  EXPECT_EQ(ui.boxes()[0].buttons, ui::MessageButtons::Ok);
  EXPECT_EQ(Read(".PLU"), "<missing>");
  EXPECT_EQ(Read(".Scn"), "<missing>");
}

TEST_F(ModelWritersTest, AnOutsideRainFileGivesItsBlockOrItsOnlyBlock) {
  const QString two = dir.filePath(QStringLiteral("pluies.txt"));
  QFile f2(two);
  ASSERT_TRUE(f2.open(QIODevice::WriteOnly));
  // Blocks: PR 'Autre', "  PR 'orage'  " with blanks around it, PPHY 'Orage', PR 'ORAGE'. Names
  // differ only in case.
  f2.write("' une pluie\r\nPR     'Autre'\r\n    1    0\r\n  PR 'orage'   \r\n    1    0\r\n      'P1'\r\n"
           "PPHY 'Orage'\r\n    1\r\nPR 'ORAGE'\r\n    9    9\r\n");
  f2.close();
  const QString one = dir.filePath(QStringLiteral("seule.txt"));
  QFile f1(one);
  ASSERT_TRUE(f1.open(QIODevice::WriteOnly));
  f1.write("PPHY     'Seule'\r\n    1\r\n      0.00      0.00\r\n");
  f1.close();

  const struct {
    const char* what;
    const char* kind;
    QString file;
    const char* rainId;
    std::vector<std::string> lines;
    int notes;
  } cases[] = {
      {"its block, up to the next block", "127", two, "Orage", {"PR 'orage'", "    1    0", "      'P1'"}, 0},
      {"the hyetograph block, to the end", "128", two, "ORAGE", {"PPHY 'Orage'", "    1"}, 0},
      {"one block of another name: copied whole", "128", one, "Orage",
       {"PPHY     'Seule'", "    1", "      0.00      0.00"}, 0},
      {"several blocks, none of the name: empty", "127", two, "Pluie", {}, 1},
  };
  // Kind 127 reads PR blocks and kind 128 reads PPHY ones. "Orage" matches "PR 'orage'", whose
  // copy is trimmed and stops before the PPHY line. "ORAGE" matches "PPHY 'Orage'" and stops
  // before "PR 'ORAGE'".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    session.notes.clear();
    Scenario({{"IdPluie", c.rainId}, {"iPluie", c.kind}});
    b.Record(c.kind, c.rainId, {{"FileSpec", c.file.toStdString()}});
    EXPECT_EQ(GenFicPlu(session, Path(".PLU")), 1);
    EXPECT_EQ(Lines(".PLU"), c.lines);
    // A file with one block of another name is copied whole without a note. Several blocks with no
    // match give an empty .PLU and exactly one note.
    EXPECT_EQ(session.notes.size(), c.notes) << session.notes.join(QLatin1Char('\n')).toStdString();
  }
  // An outside file that is missing ends the generation.
  canvas.Clear();
  Scenario({{"IdPluie", "X"}, {"iPluie", "127"}});
  b.Record("127", "X", {{"FileSpec", "/nulle/part.txt"}});
  // A missing outside file throws core::OmbrevalError, not ModelRefusal.
  EXPECT_THROW(GenFicPlu(session, Path(".PLU")), core::OmbrevalError);
}

}  // namespace
}  // namespace ombreval::model
