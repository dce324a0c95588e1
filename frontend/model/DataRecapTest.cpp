/*
 * Tests the data recap end to end: the written file against a reference byte for byte, the
 * progress gauge, how the file is named and replaced, the failure on a folder that cannot take it,
 * the head's rain descriptions, the averaging mode of a gauge event, and the block of each section
 * writer. The fixture gives every test the network base "Reseau", the active scenario "Scn-1", a
 * temporary working folder and a calibration that turns the y axis over. Tests build canvas
 * elements through a NetworkBuilder and then call WriteDataRecap, RecapLines or one writer on a
 * fresh RecapSession. Listings are compared as UTF-8 std::string lines, case by case under
 * SCOPED_TRACE.
 */
#include "model/DataRecap.h"

#include "core/files/TextFiles.h"
#include "model/ModelTestNetwork.h"
#include "model/ModelWriters.h"
#include "network/CoordinateTransform.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ombreval::model {
namespace {

using testing::NetworkBuilder;
using testing::Points;
using testing::TagList;
using testing::operator+;
using Lines = std::vector<std::string>;

// The TAB that starts each element line; expected lines are built as T plus the label and value.
const std::string T = "\t";

// Joins expected listings from shared pieces such as top and noCircle; a is taken by value, so
// neither operand is changed.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DataRecapTest : public ::testing::Test {
 protected:
  // Every test starts from these names, so the recap file is "<dir>/Scn-1_Reseau.Txt" unless a
  // test changes them.
  DataRecapTest() {
    ctx.networkBaseName = QStringLiteral("Reseau");
    ctx.activeScenarioId = QStringLiteral("Scn-1");
    ctx.workingFolder = dir.path();
    // Drawing (0, 0), (10000, 0), (0, 10000) stand for real (0, 10000), (10000, 10000), (0, 0).
    network::CalageFromPts(ctx.calibration, {{{0, 10000}, {10000, 10000}, {0, 0}}},
                           {{{0, 0}, {10000, 0}, {0, 10000}}});
  }

  // The fixture network of the listing's reference file.
  void BuildFixture() {
    // The scenario record names its rain by two tags: iPluie holds the kind code of the rain
    // record and IdPluie its name, which here point at the record built next.
    b.Record("111", "Scn-1", {{"iPluie", "105"}, {"IdPluie", "PST_1"}});
    b.Record("105", "PST_1",
             {{"IdMonta", "Mont1"}, {"Design", "Paris"}, {"Pret", "10"}, {"Ca", "5.5"},
              {"Cb", "-0.65"}, {"Duree", "60"}, {"Timax", "20"}});
    // The action circle of kind 17; its coordinates and radius feed the head's circle lines, which
    // are otherwise replaced by "Rayon d'action non renseigné".
    b.Symbol("17", "-1", "Rayon", "Rayon", 5000, 4000,
             {{"Xlog", "5000"}, {"Ylog", "4000"}, {"Rayon", "2500"}});
    const auto n1 = b.Node("N1", 1000, 1000);
    const auto n2 = b.Node("N2", 2000, 1000);
    // The choice tags hold full texts led by their digit, as the catchment window stores them; the
    // section test below also covers a digit alone.
    b.Symbol("1", "1", "Bv_1", "B1", 500, 500,
             {{"S", "2.5"}, {"L", "120"}, {"m", "0.005"}, {"ci", "0.6"},
              {"Fpluie", "1. CR constant (Coeff. de Ruissellement)"}, {"Fpluie1", "0.5"},
              {"Fruissel", "4. k (imposé) + réservoir linéaire"}, {"K", "12.5"}});
    // Link takes no identifier, so the Id tag is added afterwards, as it is for the elements
    // placed on nodes below.
    const auto c1 = b.Link(n1, n2, "5", "C1",
                           {{"ZRam", "100.5"}, {"ZRav", "100.2"}, {"Dn", "0.5"}, {"L", "50"},
                            {"K", "70"}, {"HD", "1.2"}, {"SR", "0"}});
    b.Tag(c1, {{"Id", "Cac_1"}});
    // An overflow on N1 with one weir diversion, so the listing holds the downstream Strickler
    // lines and one diversion block.
    const auto d1 = b.OnNode(n1, "9", "3", "D1",
                             {{"IdAval", "C1"}, {"TypeAval", "3. Strickler"}, {"NbDer", "1"},
                              {"IdDer_a", "C2"}, {"TypeDer_a", "1. Seuil"}, {"Xda1", "101.2"},
                              {"Xda2", "3"}, {"Xda3", "0.4"}});
    b.Tag(d1, {{"Id", "Dqz_1"}});
    const auto r1 = b.OnNode(n2, "10", "3", "R1",
                             {{"IdAval", "C1"}, {"IdSurv", "C2"}, {"Qf", "0.25"}, {"Z0", "100"},
                              {"NbPt", "2"}, {"X1", "100"}, {"Y1", "350"}, {"X2", "101.5"},
                              {"Y2", "400"}});
    b.Tag(r1, {{"Id", "Rs_1"}});
    // A downstream end with no tags: RecapClav lists it by its Id alone.
    b.OnNode(n2, "14", "1", "Cla_1");
    const auto m1 = b.OnNode(n2, "16", "1", "M1");
    b.Tag(m1, {{"Id", "Mrk_1"}});
    // A reach record holding seven collector ids; "CollecteurLong_9" is longer than the
    // ten-character field the reach case below shows, so the reference file also fixes how an
    // overlong id is written.
    b.Record("100", "1",
             TagList{{"NbColl", "7"}} + Points("IdColl", {"Cac_1", "Cac_2", "Cac_3", "Cac_4",
                                                          "Caf_1", "Caf_2", "CollecteurLong_9"}));
  }

  // Returns the raw bytes, so the comparison covers the Windows-1252 encoding and the CR LF line
  // ends as well as the text.
  static std::string Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }
  // toStdString gives UTF-8, which is why the expected literals with accented letters can be
  // written directly in this source.
  static Lines Utf8(const QStringList& lines) {
    Lines out;
    for (const QString& line : lines) out.push_back(line.toStdString());
    return out;
  }
  // Runs one writer on a fresh session, so the result holds only that section's lines and none
  // from the head.
  Lines Section(void (*writer)(RecapSession&, int), int kind) {
    RecapSession session{canvas, ctx, {}};
    writer(session, kind);
    return Utf8(session.out.Lines());
  }
  // The expected heads below end with the action circle lines, so this call checks them along with
  // the rain.
  Lines Head() {
    RecapSession session{canvas, ctx, {}};
    RecapPluie(session);
    return Utf8(session.out.Lines());
  }

  // The scripted interface records every value given to the gauge, which the gauge test reads
  // back.
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  canvas::Canvas canvas;
  NetworkBuilder b{canvas};
  // Removed with everything in it when the fixture is destroyed, so no test sees another's files.
  QTemporaryDir dir;
};

// MODEL_TESTDATA is the test data folder that the build defines; the reference file is the whole
// listing of BuildFixture's network.
TEST_F(DataRecapTest, TheFixtureNetworkGivesTheReferenceListingByteForByte) {
  BuildFixture();
  ASSERT_EQ(WriteDataRecap(canvas, ctx), RecapResult::Written);
  EXPECT_EQ(Read(dir.path() + QStringLiteral("/Scn-1_Reseau.Txt")),
            Read(QStringLiteral(MODEL_TESTDATA "/recap/Scn-1_Reseau.Txt")));
}

// Expects 17 values: 0 at the start, round(100 × k / 15) for k = 1 to 14 (k = 1 gives 6.67, so 7;
// k = 14 gives 93.33, so 93), then 100 at the end and 0 when the gauge is hidden.
TEST_F(DataRecapTest, TheGaugeMovesByFifteenthsAndEndsHidden) {
  BuildFixture();
  RecapLines(canvas, ctx);
  std::vector<int> expected{0};
  for (int k = 1; k <= 14; ++k) expected.push_back(static_cast<int>(std::lround(100.0 * k / 15)));
  expected.push_back(100);
  expected.push_back(0);
  EXPECT_EQ(ui.progressValues, expected);
}

// An empty scenario name still gives "_Reseau.Txt" and an empty base gives "Scn-1_.Txt"; only when
// both are empty does the command write nothing.
TEST_F(DataRecapTest, TheCommandNamesItsFileFromTheScenarioAndTheNetworkAndReplacesAnOlderOne) {
  struct Case {
    const char* scenario;
    const char* base;
    const char* file;  // nullptr: no file
  };
  for (const Case& c : {Case{"", "Reseau", "_Reseau.Txt"}, Case{"Scn-1", "", "Scn-1_.Txt"},
                        Case{"", "", nullptr}}) {
    SCOPED_TRACE(std::string(c.scenario) + "|" + c.base);
    QTemporaryDir folder;
    ctx.workingFolder = folder.path();
    ctx.activeScenarioId = QString::fromUtf8(c.scenario);
    ctx.networkBaseName = QString::fromUtf8(c.base);
    // NotRun must leave the folder untouched: not even a temporary file stays behind.
    if (c.file == nullptr) {
      EXPECT_EQ(WriteDataRecap(canvas, ctx), RecapResult::NotRun);
      EXPECT_TRUE(QDir(folder.path()).isEmpty());
      continue;
    }
    const QString path = folder.path() + QStringLiteral("/") + QString::fromUtf8(c.file);
    // A 5000-byte file of 'x' longer than the new listing: any 'x' left at the end would show that
    // the old file was overwritten in place instead of replaced whole.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();
    ASSERT_EQ(WriteDataRecap(canvas, ctx), RecapResult::Written);
    // No element at all: the head only, the scenario record missing.
    const QString head = QStringLiteral("\r\n\r\n\r\n\r\nRéseau : ") + QString::fromUtf8(c.base) +
                         QStringLiteral("\r\n\r\nScénario : ") + QString::fromUtf8(c.scenario) +
                         QStringLiteral("\r\n\r\n\r\nScénario de pluie non renseigné.\r\n\r\n");
    // The expected text is encoded the same way the file is, so "é" is compared as its one
    // Windows-1252 byte.
    EXPECT_EQ(Read(path), core::EncodeWindows1252(head).toStdString());
  }
}

// The subfolder does not exist, so the file cannot be created there and the command reports
// Failed.
TEST_F(DataRecapTest, AFolderThatCannotTakeTheFileIsAFailure) {
  ctx.workingFolder = dir.path() + QStringLiteral("/absent");
  EXPECT_EQ(WriteDataRecap(canvas, ctx), RecapResult::Failed);
}

TEST_F(DataRecapTest, TheHeadDescribesEachRainOfTheActiveScenario) {
  // The head common to every case: four empty lines, the network line, an empty line, the scenario
  // line and two empty lines.
  const Lines top{"", "", "", "", "Réseau : Reseau", "", "Scénario : Scn-1", "", ""};
  const Lines noCircle{"", "Rayon d'action non renseigné"};
  struct Case {
    const char* name;
    std::function<void(NetworkBuilder&)> build;
    Lines rest;  // after the two empty lines of the scenario line
  };
  // An empty iPluie gives two empty lines and no circle lines; a record that names another
  // scenario gives the "non renseigné" line; a storm whose record is absent (PC_9) still gets the
  // circle lines.
  const std::vector<Case> cases{
      {"scenario without rain",
       [](NetworkBuilder& n) { n.Record("111", "Scn-1", {{"iPluie", ""}}); },
       {"", ""}},
      {"record of the active scenario missing",
       [](NetworkBuilder& n) { n.Record("111", "Autre", {{"iPluie", "104"}}); },
       {"Scénario de pluie non renseigné.", ""}},
      {"deleted Caquot storm, no action circle",
       [](NetworkBuilder& n) {
         n.Record("111", "Scn-1", {{"iPluie", "104"}, {"IdPluie", "PC_9"}});
       },
       Lines{""} + noCircle + Lines{""}},
      {"Caquot storm",
       [](NetworkBuilder& n) {
         // Montana coefficients are written with three decimals (0.5 gives 0.500), while the
         // return period keeps its tag's text, "20".
         n.Record("111", "Scn-1", {{"iPluie", "104"}, {"IdPluie", "PC_1"}});
         n.Record("104", "PC_1",
                  {{"IdMonta", "M"}, {"Design", "D"}, {"Pret", "20"}, {"Ca", "0.5"},
                   {"Cb", "0.65"}});
       },
       Lines{"", "Pluie Caquot PC_1 (D)", "Période de retour      = 20",
             "Coef a et b de Montana = 0.500, 0.650"} +
           noCircle + Lines{""}},
      {"double triangle, named by the storm and the place of its total episode's set",
       [](NetworkBuilder& n) {
         // The title takes the storm's name and DesignTot. Negative coefficients lose their
         // leading zero (-0.5 gives "-.500"), and durations and the peak time take two decimals
         // (240 gives 240.00).
         n.Record("111", "Scn-1", {{"iPluie", "106"}, {"IdPluie", "Décennale_2T"}});
         n.Record("106", "Décennale_2T",
                  {{"IdTot", "Mont2"}, {"DesignTot", "Paris"}, {"IdInt", "Mont3"},
                   {"DesignInt", "Lyon"}, {"PretTot", "10"}, {"PretInt", "2"},
                   {"CaTot", "5"}, {"CbTot", "-0.5"}, {"CaInt", "4"}, {"CbInt", "-0.6"},
                   {"DureeTot", "240"}, {"DureeInt", "30"}, {"Timax", "100"}});
       },
       Lines{"", "Pluie double triangle Décennale_2T (Paris)",
             "Période de retour de l'épisode total         = 10",
             "Période de retour de l'épisode intense       = 2", "",
             "Coef a et b de Montana  de l'épisode total   = 5.000, -.500",
             "Coef a et b de Montana  de l'épisode intense = 4.000, -.600", "",
             "Durée de l'épisode total   (mn) = 240.00", "Durée de l'épisode intense (mn) = 30.00",
             "", "Instant du pic pluvieux (mn)    = 100.00"} +
           noCircle + Lines{""}},
      {"synthetic hyetograph",
       [](NetworkBuilder& n) {
         // One point (5, 36): each value is right-aligned in 15 characters with two decimals, so
         // "5.00" is preceded by eleven blanks.
         n.Record("111", "Scn-1", {{"iPluie", "107"}, {"IdPluie", "PPH_1"}});
         n.Record("107", "PPH_1", TagList{{"NbPt", "1"}} + Points("X", {"5"}) + Points("Y", {"36"}));
       },
       Lines{"", "Hyétogramme PPHYE", "",
             T + "     Temps (mn)       I (mm/h)", T + "           5.00          36.00"} +
           noCircle + Lines{""}},
      {"radar rain",
       [](NetworkBuilder& n) {
         // A radar rain lists its IdPluie and UsIdPluie on lines of their own, with no circle
         // lines after them.
         n.Record("111", "Scn-1", {{"iPluie", "108"}, {"IdPluie", "R_1"}, {"UsIdPluie", "Radar 1"}});
       },
       {"", "Pluie Radar", "R_1", "Radar 1", ""}},
      {"gauge event with missing columns",
       [](NetworkBuilder& n) {
         // The scenario's own Design "faux" is ignored in favour of the event's "Orage". The
         // columns of Pt1 name the gauges by label; the missing G2 value of Pt2 and the missing
         // value of Pt3 are both listed as 0.00. Gauge coordinates go through the calibration:
         // drawing (1000, 2000) is listed as 1000.00, 8000.00.
         n.Record("111", "Scn-1", {{"iPluie", "103"}, {"IdPluie", "EV_1"}, {"Design", "faux"}});
         n.Record("103", "EV_1",
                  {{"Design", "Orage"}, {"iMode", "1"}, {"NbPt", "3"}, {"Pt1", "T\tG1\tG2"},
                   {"Pt2", "0\t0"}, {"Pt3", "10\t2.5"}});
         n.Symbol("12", "1", "Plu_1", "G1", 1000, 2000, {{"Xlog", "1000"}, {"Ylog", "2000"}});
         n.Symbol("12", "1", "Plu_2", "G2", 3000, 4000, {{"Xlog", "3000"}, {"Ylog", "4000"}});
       },
       {"", "Désignation de l'événement : Orage (EV_1)", "",
        "Méthode d'abattement : distance pondérée", "", "Nombre de pluviographes = 2", "",
        "Id. Pluviographe : G1(Plu_1)", "Coord. X,Y = 1000.00, 8000.00",
        T + "     Temps (mn)     Hauteur cumulée (mm)", T + "           0.00           0.00",
        T + "          10.00           2.50", "", "", "Id. Pluviographe : G2(Plu_2)",
        "Coord. X,Y = 3000.00, 6000.00", T + "     Temps (mn)     Hauteur cumulée (mm)",
        T + "           0.00           0.00", T + "          10.00           0.00", "", ""}},
      {"gauge event without gauges",
       [](NetworkBuilder& n) {
         // With no event record and no gauge, the head after the scenario line is just two empty
         // lines.
         n.Record("111", "Scn-1", {{"iPluie", "103"}, {"IdPluie", "EV_1"}});
       },
       {"", ""}},
  };
  // The canvas is cleared before each case because b keeps adding to the same canvas.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Clear();
    c.build(b);
    EXPECT_EQ(Head(), top + c.rest);
  }
}

// The recap and the engine's rain file read a gauge event's averaging mode alike, whether the
// event library (`iModePluie`, 1 or 2) or the rain import (`iMode`, the rain file's 0 or 1) kept it.
TEST_F(DataRecapTest, TheRecapAndTheRainFileReadAGaugeEventsModeAlike) {
  // The library tag iModePluie uses 1 and 2, the import tag iMode uses 0 and 1, and the library
  // tag wins when both are present. With neither tag the recap writes no method line, while the
  // rain file falls back to "    1    0".
  const struct {
    const char* name;
    TagList mode;
    const char* recapLine;  // nullptr: no line
    const char* fileLine;
  } cases[] = {
      {"library, Thiessen", {{"iModePluie", "1"}}, "Méthode d'abattement : Thiessen", "    1    0"},
      {"library, weighted", {{"iModePluie", "2"}}, "Méthode d'abattement : distance pondérée",
       "    1    1"},
      {"import, Thiessen", {{"iMode", "0"}}, "Méthode d'abattement : Thiessen", "    1    0"},
      {"import, weighted", {{"iMode", "1"}}, "Méthode d'abattement : distance pondérée",
       "    1    1"},
      {"library's tag first", {{"iModePluie", "1"}, {"iMode", "1"}},
       "Méthode d'abattement : Thiessen", "    1    0"},
      {"none", {}, nullptr, "    1    0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Clear();
    b.Record("111", "Scn-1", {{"iPluie", "103"}, {"IdPluie", "EV_1"}});
    // A single row "Etat pluvio ->" gives the event one gauge column, filled by the G1 symbol
    // below.
    b.Record("103", "EV_1", TagList{{"Design", "Orage"}, {"NbPt", "1"}, {"Pt1", "Etat pluvio ->"}} + c.mode);
    b.Symbol("12", "1", "Plu_1", "G1", 1000, 2000, {{"Xlog", "1000"}, {"Ylog", "2000"}});
    const Lines head = Head();
    // rfind at position 0 tests whether a line starts with the prefix, so the count catches a
    // method line whatever follows it.
    const auto methods = std::count_if(head.begin(), head.end(), [](const std::string& line) {
      return line.rfind("Méthode d'abattement", 0) == 0;
    });
    EXPECT_EQ(methods, c.recapLine ? 1 : 0);
    if (c.recapLine) {
      EXPECT_NE(std::find(head.begin(), head.end(), c.recapLine), head.end());
    }
    // Writes the engine's rain file for the same canvas under the prefix "Scn-1_Reseau". The
    // second line of that file holds the mode as its second field, 0 for Thiessen and 1 for the
    // weighted mode.
    ModelSession session{canvas, ctx, ui, dir.path(), QStringLiteral("Scn-1_Reseau")};
    ASSERT_EQ(GenFicPlu(session, session.FilePath(QStringLiteral(".PLU"))), 1);
    QStringList lines;
    ASSERT_TRUE(core::ReadTextLines(session.FilePath(QStringLiteral(".PLU")), lines));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1].toStdString(), c.fileLine);
  }
}

// A listing is an empty line, the heading, an empty line, the element blocks and a closing empty
// line; block holds only the element blocks, so the heading text itself goes unchecked.
struct SectionCase {
  const char* name;
  void (*writer)(RecapSession&, int);
  int kind;
  std::function<void(NetworkBuilder&)> build;
  Lines block;  // the lines between the heading's empty line and the closing one
};

TEST_F(DataRecapTest, EachSectionListsItsKindWithItsLabels) {
  // Builds one symbol of the given kind at (100, 100) with the second builder argument fixed at
  // "1".
  const auto one = [](const char* kind, const char* id, const char* label, TagList tags) {
    return [=](NetworkBuilder& n) { n.Symbol(kind, "1", id, label, 100, 100, tags); };
  };
  // Missing numbers are written as 0 with the label's usual decimals, while an unreadable one
  // ("abc") is copied as is. Labels and ids are trimmed (" B2 " gives "B2"), and a choice given by
  // its digit alone gives an empty choice text but keeps its coefficient lines. A count of
  // 999999999 lists only the one point the element holds. The basin's 200.125 and 0.0625 are
  // listed as 200.12 and 0.062.
  const std::vector<SectionCase> cases{
      {"catchment, choice digit alone, transfer 2", RecapBV, 1,
       one("1", "Bv_2", " B2 ", {{"S", "abc"}, {"Fpluie", "1"}, {"Fpluie1", "0.9"}, {"Fruissel", "2"}}),
       {T + "* Id. bassin versant ..................... = B2 (Bv_2)",
        T + "  Superficie (ha)                          = abc",
        T + "  Longueur de cheminnement (m)             = 0.00",
        T + "  Pente moyenne (m/m)                      = 0.00000",
        T + "  Coef d'imperméabilisation (-)            = 0.00",
        T + "  Fonction de production de la pluie nette = ",
        T + T + "  Coef de ruissellement (-) = 0.900",
        T + "  Fonction de transformation pluis/débit = ", ""}},
      {"catchment, Holtan, transfer 5, production unknown", RecapBV, 1,
       one("1", "Bv_3", "B3", {{"Fpluie", "3. Holtan"}, {"Fpluie1", "1"}, {"Fpluie2", "2"},
                               {"Fpluie3", "3"}, {"Fruissel", "5. Tc"}, {"K", "-1.5"}}),
       {T + "* Id. bassin versant ..................... = B3 (Bv_3)",
        T + "  Superficie (ha)                          = 0.00",
        T + "  Longueur de cheminnement (m)             = 0.00",
        T + "  Pente moyenne (m/m)                      = 0.00000",
        T + "  Coef d'imperméabilisation (-)            = 0.00",
        T + "  Fonction de production de la pluie nette =  Holtan",
        T + T + "  Vitesse d'infiltration de saturation fc(mm/h) = 1.000",
        T + T + "  Vitesse d'infiltration à sec          A(mm/h) = 2.000",
        T + T + "  Capacité de Stockage potentiel du sol   T(mm) = 3.000",
        T + "  Fonction de transformation pluis/débit =  Tc",
        T + "  Temps de réponse du BV (mn) = -1.50", ""}},
      {"injection with one row", RecapHy, 4,
       one("4", "Hy_1", "H1", {{"Qsec", "0.01"}, {"SR", "20"}, {"NbPt", "1"}, {"X1", "5"}, {"Y1", "0.25"}}),
       {T + "* Id. Hydrogramme ............. = H1 (Hy_1)",
        T + "  Débit de temps sec     (m3/s) = 0.010",
        T + "  Surface au miroir équivalente = 20.00", T + "          du réseau amont  (m2)",
        T + "     Temps (mn)   Débit (m3/s)", T + "           5.00          0.250", ""}},
      // A damaged count (named when the network opens) lists the points the element holds.
      {"injection whose count its points cannot fill", RecapHy, 4,
       one("4", "Hy_2", "H2", {{"NbPt", "999999999"}, {"X1", "5"}, {"Y1", "0.25"}}),
       {T + "* Id. Hydrogramme ............. = H2 (Hy_2)",
        T + "  Débit de temps sec     (m3/s) = 0.000",
        T + "  Surface au miroir équivalente = 0.00", T + "          du réseau amont  (m2)",
        T + "     Temps (mn)   Débit (m3/s)", T + "           5.00          0.250", ""}},
      {"catchment outlet", RecapHyBv, 3, one("3", "HyBv_1", "E1", {}),
       {T + "* Id. Exutoire de BV .......... = E1 (HyBv_1)",
        T + "  Débit de temps sec     (m3/s) = 0.000",
        T + "  Surface au miroir équivalente = 0.00", T + "          du réseau amont  (m2)", ""}},
      {"open channel", RecapCao, 7,
       one("7", "Cao_1", "F1", {{"IdSect", " S1 "}, {"Kmin", "30"}, {"Largeur", "8"}, {"Kmaj", "15"}}),
       {T + "* Id. Collecteur ................. = F1 (Cao_1)",
        T + "  Cote radier amont (m)            = 0.00", T + "  Cote radier aval  (m)            = 0.00",
        T + "  Identifiant de la section        = S1", T + "  Longueur (m)                     = 0.00",
        T + "  Coef Strickler du lit mineur (-) = 30.00", T + "  Etendue du lit majeur (m)        = 8.00",
        T + "  Coef Strickler du lit majeur (-) = 15.00", ""}},
      {"closed collector", RecapCaf, 6, one("6", "Caf_1", "K1", {{"IdSect", "OV"}, {"K", "80"}}),
       {T + "* Id. Collecteur .......... = K1 (Caf_1)", T + "  Cote radier amont (m)     = 0.00",
        T + "  Cote radier aval  (m)     = 0.00", T + "  Identifiant de la section = OV",
        T + "  Longueur (m)              = 0.00", T + "  Coef Strickler (-)        = 80.00",
        T + "  Hauteur moyenne sous chaussée (m) = 0.00", T + "  Surface au miroir équivalente     = 0.00",
        T + "           du réseau amont (m2)", ""}},
      {"routing reach", RecapQuav, 2, one("2", "Qv_1", "Q1", {{"S", "1.25"}}),
       {T + "* Id. Routage ...................... = Q1 (Qv_1)",
        T + "  Section moyenne du collecteur (m2) = 1.25",
        T + "  Longueur de routage            (m) = 0.00",
        T + "  Pente moyenne du collecteur  (m/m) = 0.00000", ""}},
      {"reach of five collectors", RecapBief, 100,
       [](NetworkBuilder& n) {
         // The name " 2 " is trimmed into "Bief 2"; each collector id is right-aligned in ten
         // characters, separated by TABs, and an empty id is written as a single blank.
         n.Record("100", " 2 ", TagList{{"NbColl", "5"}} + Points("IdColl", {"a", "", "c", "d", "e"}));
       },
       {"", T + "* Bief 2", T + "         a" + T + " " + T + "         c" + T + "         d" + T + "         e", ""}},
      {"downstream ends by Id", RecapClav, 14,
       [](NetworkBuilder& n) {
         // The Id " Cla_2 " is listed trimmed, and no label appears in this section.
         n.Symbol("14", "1", "Cla_1", "Sortie", 0, 0);
         n.Symbol("14", "1", " Cla_2 ", "Autre", 0, 0);
       },
       {T + "* Cla_1", T + "* Cla_2"}},
      {"geometric overflow, bare Strickler choice unmatched, no diversion", RecapDqz, 9,
       one("9", "Dqz_2", "D2", {{"IdAval", "Nulle"}, {"TypeAval", "3"}, {"NbDer", "0"}}),
       {T + "* Id. Déversoir ............... = D2 (Dqz_2)",
        T + "  Identifiant de l'élément aval = Nulle", T + "  Type de l'élément aval        = ",
        T + T + "  Coef. strickler   (-) = -999", "", T + "  Nombre de dérivation          = 0",
        "", ""}},
      {"geometric overflow, laws, orifice diversion, Strickler by Id", RecapDqz, 9,
       [](NetworkBuilder& n) {
         // The Strickler diversion reads Kmin from the open channel whose Id it names, so it is
         // listed as 25. In the case before, the downstream element "Nulle" matches nothing and
         // its coefficient is listed as -999.
         n.Symbol("7", "2", "Cao_7", "Fossé", 0, 0, {{"Kmin", "25"}});
         n.Symbol("9", "3", "Dqz_3", "D3", 0, 0,
                  {{"IdAval", "X"}, {"TypeAval", "4. Z = f(Q)"}, {"NbPtAv", "2"}, {"Xav1", "12.5"},
                   {"Yav1", "0.3"}, {"NbDer", "3"}, {"IdDer_a", "Y"}, {"TypeDer_a", "2. Orifice"},
                   {"Xda1", "99"}, {"Xda2", "0.8"}, {"Xda3", "0.6"}, {"IdDer_b", "Cao_7"},
                   {"TypeDer_b", "3. Strickler"}, {"IdDer_c", "Z"}, {"TypeDer_c", "4"},
                   {"NbPtDc", "1"}, {"Xdc1", "1"}, {"Ydc1", "2"}});
       },
       {T + "* Id. Déversoir ............... = D3 (Dqz_3)",
        T + "  Identifiant de l'élément aval = X", T + "  Type de l'élément aval        = Z = f(Q)",
        T + "      Z eau (m)       Q (m3/s)", T + "          12.50           0.30",
        "",
        T + "  Nombre de dérivation          = 3", "",
        T + "  Identif. de la dérivation 1   = Y", T + "  Type de la dérivation 1       = Orifice",
        T + T + "  Cote radier d'orifice   (m) = 99.00", T + T + "  Diamètre de l'orifice   (m) = 0.80",
        T + T + "  Coefficient d'orifice   (-) = 0.60",
        T + "  Identif. de la dérivation 2   = Cao_7", T + "  Type de la dérivation 2       = Strickler",
        T + T + "  Coef. Strickler         (-) = 25",
        T + "  Identif. de la dérivation 3   = Z", T + "  Type de la dérivation 3       = ",
        T + "      Z eau (m)       Q (m3/s)", T + "           1.00           2.00", ""}},
      {"parametric overflow of two diversions and three rows", RecapDqq, 8,
       one("8", "Dqq_1", "P1",
           TagList{{"IdAval", "A"}, {"NbDer", "2"}, {"IdDer_a", "B"}, {"IdDer_b", " C "}, {"NbPt", "3"}} +
               Points("X", {"1", "2", "3"}) + Points("Y", {"0.1", "0.2", "0.3"}) +
               Points("Z", {"0", "0.5", "1"})),
       {T + "* Id. Déversoir ................... = P1 (Dqq_1)",
        T + "  Identifiant de l'élément aval     = A", T + "  Nombre de dérivation              = 2",
        T + "  Identifiant de la 1ère dérivation = B", T + "  Identifiant de la 2ème dérivation = C",
        T + "  Qamont (m3/s)     Qd1 (m3/s)     Qd2 (m3/s)",
        T + "          1.000          0.100          0.000",
        T + "          2.000          0.200          0.500",
        T + "          3.000          0.300          1.000", ""}},
      {"parametric overflow of no diversion", RecapDqq, 8, one("8", "Dqq_2", "P2", {{"NbPt", "2"}}),
       {T + "* Id. Déversoir ................... = P2 (Dqq_2)",
        T + "  Identifiant de l'élément aval     = ", T + "  Nombre de dérivation              = 0", ""}},
      // Ties rounded as the basin's window shows them and ".LI2" gets them.
      {"basin with variable outflow", RecapRsp, 11,
       one("11", "Rsp_1", "V1", {{"Z0", "99"}, {"NbPt", "1"}, {"X1", "101.5"}, {"Y1", "200.125"},
                                 {"Z1", "0.0625"}, {"T1", "2"}}),
       {T + "* Id. Bassin .................. = V1 (Rsp_1)", T + "  Id. du récepteur aval         = ",
        T + "  Id. du récepteur de surverse  = ", "", T + "  Z initiale dans le bassin (m) = 99.00",
        T + "  Z retenue (m)   Surface (m2)  Qfuite (m3/s)  Qsurverse (m3/s)",
        T + "         101.50         200.12          0.062          2.000", ""}},
  };
  // Every case is checked for the same frame around its blocks: first, third and last lines empty,
  // and at least four lines in all.
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Clear();
    c.build(b);
    const Lines lines = Section(c.writer, c.kind);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(Lines(lines.begin() + 3, lines.end() - 1), c.block);
  }
  // On an empty canvas a writer writes nothing at all, not even its heading or empty lines.
  canvas.Clear();
  for (const auto& writer : {RecapBV, RecapHy, RecapDqz, RecapBief, RecapClav}) {
    EXPECT_TRUE(Section(writer, 1).empty());
  }
}

}  // namespace
}  // namespace ombreval::model
