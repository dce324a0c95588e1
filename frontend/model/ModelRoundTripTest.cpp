// The generated files read back by the engines themselves: ruxenta then quav on the model of a
// network holding every element kind the engines compute, under each kind of rain.
#include "model/GenModele.h"

#include "model/ModelTestNetwork.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::model {
namespace {

using testing::NetworkBuilder;
using testing::Points;
using testing::TagList;
using testing::operator+;

// Two networks on one drawing. The first: two catchments (one with an imposed lag of 8 min) and
// an injection reach an outlet, a marker and the boundary AVAL_A through circular and closed
// collectors. The second: a catchment drains through a parametric and a geometric overflow, an
// open channel, a translation and both kinds of basin to the boundary AVAL_B.
void BuildNetwork(canvas::Canvas& canvas) {
  // Each builder call tags one canvas object; objects go on the same canvas, so both networks
  // share one drawing and one numbering.
  NetworkBuilder b(canvas);
  // A circular collector (kind 5) from invert `up` to invert `down`. ElementRecord writes ZRam,
  // ZRav, Dn, L, K, HD and SR into slots 1 to 7.
  const auto circular = [](const char* up, const char* down) {
    return TagList{{"ZRam", up}, {"ZRav", down}, {"Dn", "0.8"}, {"L", "100"}, {"K", "70"}, {"HD", "1.5"}, {"SR", "0"}};
  };
  // `transfer` goes to Fruissel and `k` to K. sNodAm is left empty because GenFicNod writes each
  // catchment's own node number there. The untagged Fpluie2 and Fpluie3 read as empty fields,
  // which give 0.
  const auto catchment = [](const char* transfer, const char* k) {
    return TagList{{"sNodAm", ""}, {"S", "4"},       {"L", "300"},         {"m", "0.01"},
                   {"ci", "0.5"},  {"Fpluie", "1"}, {"Fpluie1", "0.5"},  {"Fruissel", transfer}, {"K", k}};
  };
  const auto a1 = b.Node("NA1", 2000, 2000);
  const auto a2 = b.Node("NA2", 1000, 3000);
  const auto a3 = b.Node("NA3", 3000, 2000);
  const auto a4 = b.Node("NA4", 4000, 2000);
  // BV1 has transfer 4 and K 8. This is the lag the balance row is expected to show as "8.0".
  const auto bv1 = b.Symbol("1", "1", "Bv_1", "BV1", 1500, 1000, catchment("4", "8"));
  const auto bv2 = b.Symbol("1", "1", "Bv_2", "BV2", 2500, 1000, catchment("1", "0"));
  // A reach (kind 2) leaving a catchment: GenFicLi1 starts it at the catchment's node number, not
  // at a node of the node list.
  b.Link(bv1, a1, "2", "R1", {{"S", "4"}, {"L", "150"}, {"m", "0.01"}});
  b.Link(bv2, a1, "2", "R2", {{"S", "4"}, {"L", "100"}, {"m", "0.01"}});
  // The outlet's dry-weather flow of 0.004 m3/s is the 4 l/s counted in AVAL_A's first discharge.
  b.OnNode(a1, "3", "1", "EX1", {{"Qsec", "0.004"}, {"SR", "0"}});
  // Three injection points go to slots 2–4 (X) and 102–104 (Y), and slots 5–101 and 105–201 get
  // -999. The 0.012 Qsec is the 12 l/s injected before any runoff.
  b.OnNode(a2, "4", "1", "HY1", TagList{{"NbPt", "3"}, {"Qsec", "0.012"}, {"SR", "0"}} +
                                    Points("X", {"0", "30", "60"}) + Points("Y", {"0", "0.1", "0"}));
  // C1 ends at 50.5 and C2 starts at 50.4, so each collector begins below the end of the one
  // upstream.
  b.Link(a2, a1, "5", "C1", circular("51", "50.5"));
  b.Link(a1, a3, "5", "C2", circular("50.4", "50"));
  // A marker (kind 16), which GenFicLi1 writes into the element list as class 12.
  b.OnNode(a3, "16", "1", "MK", {{"Export", "1"}});
  // A closed collector (kind 6). SectionRecord writes its section name OVO into bytes 8–23, padded
  // to 16, and K, HD and SR after L.
  b.Link(a3, a4, "6", "C3", {{"ZRam", "49.9"}, {"ZRav", "49.5"}, {"IdSect", "OVO"}, {"L", "150"},
                             {"K", "70"}, {"HD", "1.5"}, {"SR", "0"}});
  // The boundary whose saved hydrograph FirstDischarge reads.
  b.OnNode(a4, "14", "1", "AVAL_A", {{"Export", "1"}});

  // Second network: seven nodes along y = 6000, 1000 drawing units apart.
  const auto n1 = b.Node("NB1", 2000, 6000);
  const auto n2 = b.Node("NB2", 3000, 6000);
  const auto n3 = b.Node("NB3", 4000, 6000);
  const auto n4 = b.Node("NB4", 5000, 6000);
  const auto n5 = b.Node("NB5", 6000, 6000);
  const auto n6 = b.Node("NB6", 7000, 6000);
  const auto n7 = b.Node("NB7", 8000, 6000);
  const auto bv3 = b.Symbol("1", "1", "Bv_3", "BV3", 1500, 5000, catchment("4", "5"));
  b.Link(bv3, n1, "2", "R3", {{"S", "4"}, {"L", "200"}, {"m", "0.01"}});
  // Qsec is 0, so this network adds no dry-weather flow.
  b.OnNode(n1, "3", "1", "EX3", {{"Qsec", "0"}, {"SR", "0"}});
  b.Link(n1, n2, "5", "C4", circular("49", "48.5"));
  // Parametric overflow (kind 8). With NbDer 1, ReferenceKeys picks IdAval (C5) and IdDer_a (TR).
  // The three law points fill slots 2–4, 12–14, 22–24 and 32–34; points 4 to 10 get -999.
  b.OnNode(n2, "8", "3", "DQ", TagList{{"IdAval", "C5"}, {"NbDer", "1"}, {"IdDer_a", "TR"}, {"NbPt", "3"}} +
                                   Points("X", {"0", "0.2", "5"}) + Points("Y", {"0", "0", "4"}) +
                                   Points("Z", {"0", "0", "0"}) + Points("T", {"0", "0", "0"}));
  b.Link(n2, n3, "5", "C5", circular("48.4", "48"));
  // Translation (kind 13): a link with no data of its own, written as a record of zeros.
  b.Link(n2, n6, "13", "TR");
  // Sills: the downstream one at the invert, the branch's 0.5 m above.
  b.OnNode(n3, "9", "3", "DZ",
           TagList{{"IdAval", "Fossé"}, {"NbDer", "1"}, {"IdDer_a", "C6"}, {"TypeAval", "1"},
                   {"TypeDer_a", "1"}, {"NbPtAv", "0"}, {"NbPtDa", "0"}} +
               Points("Xav", {"0", "5", "0.4"}) + Points("Xda", {"0.5", "1", "0.4"}));
  // Open channel (kind 7). For this kind SectionRecord writes Kmin, Largeur and Kmaj where a
  // closed collector has K, HD and SR.
  const auto open = b.Link(n3, n4, "7", "Fossé", {{"ZRam", "47.9"}, {"ZRav", "47.5"}, {"IdSect", "TRAP"},
                                                  {"L", "200"}, {"Kmin", "25"}, {"Largeur", "6"}, {"Kmaj", "15"}});
  // The Id now differs from the label. DZ's IdAval still names it "Fossé", its label, which is
  // what overflow and basin references are matched against.
  b.Tag(open, {{"Id", "Cao_1"}});
  b.Link(n3, n6, "5", "C6", circular("47.9", "46"));
  // Basin (kind 10). Qf and Z0 fill slots 1–2. IdAval C7 and IdSurv C8 become its first two
  // references. The three X/Y points fill slots 3–5 and 13–15.
  b.OnNode(n4, "10", "3", "RS", TagList{{"IdAval", "C7"}, {"IdSurv", "C8"}, {"Qf", "0.05"}, {"Z0", "46"}, {"NbPt", "3"}} +
                                    Points("X", {"46", "47", "48"}) + Points("Y", {"1500", "1800", "2100"}));
  b.Link(n4, n5, "5", "C7", circular("46", "45.8"));
  b.Link(n4, n5, "5", "C8", circular("47.5", "45.8"));
  // Basin (kind 11). Z0 is in slot 1, and its five-point law fills slots 2–6, 12–16, 22–26 and
  // 32–36.
  b.OnNode(n5, "11", "3", "RSP",
           TagList{{"IdAval", "C9"}, {"IdSurv", "C10"}, {"Z0", "45.8"}, {"NbPt", "5"}} +
               Points("X", {"45.8", "46.3", "46.8", "47.8", "48.8"}) +
               Points("Y", {"1000", "1500", "2000", "2600", "3200"}) +
               Points("Z", {"0", "0.05", "0.08", "0.12", "0.15"}) + Points("T", {"0", "0", "0.5", "2", "4"}));
  b.Link(n5, n6, "5", "C9", circular("45.8", "45.5"));
  b.Link(n5, n6, "5", "C10", circular("46.8", "45.5"));
  b.Link(n6, n7, "5", "C11", circular("45.4", "45"));
  b.OnNode(n7, "14", "1", "AVAL_B", {{"Export", "1"}});

  // Section for C3. SectionLines writes its name, then the Y heights, then the X widths, each with
  // 3 decimals.
  b.Record("101", "OVO", TagList{{"NbPt", "5"}} + Points("X", {"0", "0.8", "1", "0.8", "0"}) +
                             Points("Y", {"0", "0.3", "0.6", "0.9", "1.2"}));
  b.Record("101", "TRAP", TagList{{"NbPt", "4"}} + Points("X", {"2", "4", "6", "10"}) +
                              Points("Y", {"0", "0.5", "1", "2"}));
  // Gauges (kind 12). GaugeBlock writes them in canvas order and gives gauge g the g-th tab field
  // after the time in each table row.
  b.Symbol("12", "1", "Plu_1", "Plu_1", 1500, 1500);
  b.Symbol("12", "1", "Plu_2", "Plu_2", 2000, 5500);
}

// One rain run: a trace label, the rain record's kind, its tags, and the scenario's CalcDt (5
// unless set).
struct RainCase {
  const char* what;
  const char* kind;
  TagList rain;
  const char* step = "5";
};

// `outside` is the file both outside-rain kinds name in FileSpec.
std::vector<RainCase> RainCases(const QString& outside) {
  const std::string file = outside.toStdString();
  return {
      {"gauge event", "103",
       {{"iModePluie", "1"}, {"NbPt", "5"}, {"Pt1", "Etat pluvio ->\tPlu_1\tPlu_2"}, {"Pt2", "0\t0\t0"},
        {"Pt3", "10\t4\t2"}, {"Pt4", "20\t12\t6"}, {"Pt5", "30\t15\t9"}}},
      {"Caquot", "104", {{"Ca", "5.9"}, {"Cb", "-0.59"}}, "1"},
      {"simple triangle", "105", {{"Ca", "5.9"}, {"Cb", "-0.59"}, {"Duree", "60"}, {"Timax", "20"}}},
      {"double triangle", "106",
       {{"CaTot", "6"}, {"CbTot", "-0.6"}, {"CaInt", "4"}, {"CbInt", "-0.4"}, {"DureeTot", "120"},
        {"DureeInt", "30"}, {"Timax", "45"}}},
      {"intensity hyetograph", "107",
       TagList{{"NbPt", "4"}} + Points("X", {"0", "15", "30", "60"}) + Points("Y", {"0", "40", "60", "0"})},
      {"radar", "108", {{"CrbFile", "bassins.crb"}, {"PrfFile", "radar.txt"}, {"iMode", "1"}}},
      {"outside gauge record", "127", {{"FileSpec", file}}},
      {"outside hyetograph", "128", {{"FileSpec", file}}},
  };
}

// An ASSERT here returns only from this helper; the failure is still recorded against the test.
void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that cannot be opened reads as "<missing>", so the comparisons fail and show it.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Standard input is the null device, so an engine that reads input sees end of file rather than
// waiting. The result is true only if the process ends within 120 s; its exit code is not checked,
// as the tests read the .err file.
bool RunEngine(const QString& program, const QString& folder) {
  QProcess p;
  p.setWorkingDirectory(folder);
  p.setStandardInputFile(QProcess::nullDevice());
  p.start(program, {});
  return p.waitForFinished(120000);
}

// The fields of the catchment's row of the balance ".bv" after its name.
QStringList BalanceRow(const QByteArray& bv, const QString& name) {
  // The first line that starts with the name and a space. The rest is split on single blanks after
  // simplifying, so "BV1  a  b" gives {"a", "b"}. It returns empty when no line matches, which
  // fails the size checks.
  for (const QByteArray& line : bv.split('\n')) {
    const QString text = QString::fromLatin1(line).trimmed();
    if (text.startsWith(name + QLatin1Char(' '))) return text.mid(name.size()).simplified().split(QLatin1Char(' '));
  }
  return {};
}

// The first discharge of a saved hydrograph of ".deb".
double FirstDischarge(const QByteArray& deb, const QString& name) {
  // A line opening with a quote starts a hydrograph named by the text up to the next quote. The
  // first non-empty line after the matching one gives its second field, e.g. "0.00 0.016" gives
  // 0.016. It returns -1 when there is no match.
  bool inside = false;
  for (const QByteArray& line : deb.split('\n')) {
    const QString text = QString::fromLatin1(line).trimmed();
    if (text.startsWith(QLatin1Char('\''))) {
      inside = text.mid(1).section(QLatin1Char('\''), 0, 0).trimmed() == name;
    } else if (inside && !text.isEmpty()) {
      return text.simplified().section(QLatin1Char(' '), 1, 1).toDouble();
    }
  }
  return -1.0;
}

// The drawing's scenario "Essai" generated into `folder` as "Essai_Reseau" without a box, then
// both engines run on the files and succeed.
void GenerateAndRunBothEngines(canvas::Canvas& canvas, const QString& folder) {
  // The scripted interface records any box shown; the empty check below means the generation
  // showed none.
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx(ui);
  ctx.activeScenarioId = QStringLiteral("Essai");
  ASSERT_EQ(GenModele(canvas, ctx, ui, folder, QStringLiteral("Essai_Reseau")), 8);
  EXPECT_TRUE(ui.recorded.empty());
  ASSERT_TRUE(RunEngine(QStringLiteral(RUXENTA_EXE), folder));
  // The run succeeded when the .err file holds only "    0" and CRLF; on a mismatch the log is
  // printed.
  ASSERT_EQ(Read(folder + QStringLiteral("/ruxenta.err")), "    0\r\n")
      << Read(folder + QStringLiteral("/ruxenta.log")).toStdString();
  // Reached only after ruxenta passed, because the ASSERTs above return from this helper.
  ASSERT_TRUE(RunEngine(QStringLiteral(QUAV_EXE), folder));
  EXPECT_EQ(Read(folder + QStringLiteral("/quav.err")), "    0\r\n")
      << Read(folder + QStringLiteral("/quav.log")).toStdString();
}

TEST(ModelRoundTrip, BothEnginesReadTheGeneratedFilesUnderEveryKindOfRain) {
  QTemporaryDir root;
  const QString outside = root.filePath(QStringLiteral("pluies_ext.txt"));
  // Two blocks for Evt_1: a PR gauge record with two gauges, and a PPHY hyetograph.
  // XtPluieFromFile copies from the matching header line up to the next line starting PR or PP.
  Write(outside,
        "PR     'Evt_1'\r\n    2    0\r\n   'Plu_1'\r\n     1500.     3500.\r\n    4\r\n      0.00      0.00\r\n"
        "     10.00      4.00\r\n     20.00     12.00\r\n     30.00     15.00\r\n\r\n   'Plu_2'\r\n     2000.     -500.\r\n"
        "    3\r\n      0.00      0.00\r\n     15.00      5.00\r\n     40.00      9.00\r\n\r\n"
        "PPHY     'Evt_1'\r\n      500.      500. 9999999.0\r\n    3\r\n      0.00      0.00\r\n     15.00     40.00\r\n"
        "     60.00      0.00\r\n");
  for (const RainCase& c : RainCases(outside)) {
    SCOPED_TRACE(c.what);
    // A fresh canvas for each case, so only one rain record and one scenario exist per run.
    canvas::Canvas canvas;
    BuildNetwork(canvas);
    NetworkBuilder b(canvas);
    b.Record(c.kind, "Evt_1", c.rain);
    // Design mode: GenFicGen reads the first character "2" and writes mode 1.
    b.Record("111", "Essai", {{"CalcMode", "2: mode dimensionnement"}, {"CalcDuree", "120"},
                              {"CalcDt", c.step}, {"IdPluie", "Evt_1"}, {"iPluie", c.kind}});
    // One folder per rain kind, so the runs' files stay apart.
    const QString folder = root.filePath(QString::fromLatin1(c.kind));
    ASSERT_TRUE(QDir().mkpath(folder));
    Write(folder + QStringLiteral("/bassins.crb"),
          "'BV1'\r\n1 1 1.\r\n'BV2'\r\n1 2 0.5\r\n2 2 0.5\r\n'BV3'\r\n3 3 1.\r\n");
    Write(folder + QStringLiteral("/radar.txt"),
          "'01/03/2007 00:00'\r\n1 1 12.\r\n2 2 24.\r\n3 3 6.\r\n'x'\r\n1 1 30.\r\n2 2 36.\r\n3 3 12.\r\n'x'\r\n"
          "1 1 6.\r\n3 3 3.\r\n");

    ASSERT_NO_FATAL_FAILURE(GenerateAndRunBothEngines(canvas, folder));

    // The imposed lag of BV1 (transfer 4, K = 8 min) is the balance's lag; the Caquot method
    // computes a lag of its own.
    const QStringList bv1 = BalanceRow(Read(folder + QStringLiteral("/Essai_Reseau.bv")), QStringLiteral("BV1"));
    // Guards the index 4 read below.
    ASSERT_GE(bv1.size(), 5);
    if (QByteArray(c.kind) != "104") {
      EXPECT_EQ(bv1[4], QStringLiteral("8.0"));
    }
    // Before any runoff the boundary carries the base discharges: 4 l/s at the outlet, 12 l/s
    // injected.
    EXPECT_NEAR(FirstDischarge(Read(folder + QStringLiteral("/Essai_Reseau.deb")), QStringLiteral("AVAL_A")),
                0.016, 0.0005);
  }
}

// Names holding what the engines' list-directed reader would split or repeat ("," "/" "*") and a
// double quote reach both engines whole, and name their results.
TEST(ModelRoundTrip, NamesWithSeparatorsReachBothEnginesWhole) {
  QTemporaryDir folder;
  canvas::Canvas canvas;
  BuildNetwork(canvas);
  NetworkBuilder b(canvas);
  // Each label holds a character EngineName quotes. "BV,NORD" is written 'BV,NORD', and the double
  // quote in "M\"K" also forces quoting.
  const struct {
    const char* id;
    const char* label;
  } renamed[] = {{"Bv_1", "BV,NORD"}, {"C1", "C/1"}, {"MK", "M\"K"}, {"AVAL_A", "AVAL*A"}};
  // Only the label changes; at(0) throws if no object has the Id.
  for (const auto& r : renamed) b.Tag(canvas.FindAllByTag("Id", r.id).at(0), {{"libell", r.label}});
  b.Record("105", "Evt_1", {{"Ca", "5.9"}, {"Cb", "-0.59"}, {"Duree", "60"}, {"Timax", "20"}});
  // Mode "1" gives 0. Only the first character is read, so the trailing blank does not matter.
  b.Record("111", "Essai", {{"CalcMode", "1: mode diagnostic "}, {"CalcDuree", "120"}, {"CalcDt", "5"},
                            {"IdPluie", "Evt_1"}, {"iPluie", "105"}});
  ASSERT_NO_FATAL_FAILURE(GenerateAndRunBothEngines(canvas, folder.path()));
  // The row is sought under the bare label, without the quotes the files give it.
  const QStringList bv = BalanceRow(Read(folder.filePath(QStringLiteral("Essai_Reseau.bv"))),
                                    QStringLiteral("BV,NORD"));
  ASSERT_GE(bv.size(), 5);
  EXPECT_EQ(bv[4], QStringLiteral("8.0"));  // its imposed lag, so the row is the catchment's own
  EXPECT_NEAR(FirstDischarge(Read(folder.filePath(QStringLiteral("Essai_Reseau.deb"))),
                             QStringLiteral("AVAL*A")),
              0.016, 0.0005);
}

// The simple nodal catchment reaches the engines as type 21, which they do not compute: the
// runoff engine refuses it, naming the element.
TEST(ModelRoundTrip, TheRunoffEngineRefusesASimpleNodalCatchment) {
  QTemporaryDir folder;
  canvas::Canvas canvas;
  BuildNetwork(canvas);
  NetworkBuilder b(canvas);
  // A kind 21 element on NA2. ElementRecord gives it the catchment's ten slots plus Qsec in slot
  // 11.
  b.OnNode(canvas.FindAllByTag("Id", "NA2").front(), "21", "1", "BVS_1",
           {{"S", "1"}, {"Fpluie", "1"}, {"Fpluie1", "0.9"}, {"Fruissel", "4"}, {"K", "5"}});
  b.Record("105", "Evt_1", {{"Ca", "5.9"}, {"Cb", "-0.59"}, {"Duree", "60"}, {"Timax", "20"}});
  b.Record("111", "Essai", {{"CalcMode", "1: mode diagnostic "}, {"CalcDuree", "120"}, {"CalcDt", "5"},
                            {"IdPluie", "Evt_1"}, {"iPluie", "105"}});
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx(ui);
  ctx.activeScenarioId = QStringLiteral("Essai");
  // The generation does not refuse kind 21: only the engine run does.
  ASSERT_EQ(GenModele(canvas, ctx, ui, folder.path(), QStringLiteral("Essai_Reseau")), 8);
  ASSERT_TRUE(RunEngine(QStringLiteral(RUXENTA_EXE), folder.path()));
  // "    1" in the .err file marks the refused run, against "    0" for success.
  EXPECT_EQ(Read(folder.filePath(QStringLiteral("ruxenta.err"))), "    1\r\n");
  const QByteArray log = Read(folder.filePath(QStringLiteral("ruxenta.log")));
  EXPECT_TRUE(log.contains("BVS_1")) << log.toStdString();
  // The log names the class (1) and type (21) of the refused module.
  EXPECT_TRUE(log.contains(" classe ou type de module incorrect :    1   21")) << log.toStdString();
}

}  // namespace
}  // namespace ombreval::model
