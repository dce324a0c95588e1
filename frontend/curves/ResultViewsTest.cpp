// The capacity map, its colour scale, the reach list and the longitudinal profile, headless.
#include "curves/CapacityMap.h"
#include "curves/CurvesTesting.h"
#include "curves/ReachProfile.h"

#include "canvas/drawing_file.h"
#include "core/files/TextFiles.h"
#include "network/NetworkFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace ombreval::curves {
namespace {

using canvas::Handle;
using network::testing::TagList;

using testing::Bytes;
using testing::Write;

// The four class colours of the fixture scale, the same numbers the settings files below write as
// "Co<n>=<colour>,<bound>".
constexpr std::int32_t kGreen = 65280, kYellow = 65535, kOrange = 33023, kRed = 255;

// Colours and bounds are indexed from 1 with entry 0 unused; a rate takes the class of the highest
// bound it reaches, so 49.99 stays in class 1 and 50 moves to class 2, 250 stays in the top class
// and -3, below every bound, falls to class 1.
TEST(ColourScale, RatesTakeTheirClass) {
  const std::vector<std::int32_t> colours{0, kGreen, kYellow, kOrange, kRed};
  const std::vector<std::int16_t> bounds{0, 0, 50, 80, 100};
  const struct { double rate; std::int32_t colour; } cases[] = {
      {0, kGreen},      {49.99, kGreen}, {50, kYellow}, {79.99, kYellow},
      {80, kOrange},    {99.99, kOrange}, {100, kRed},  {250, kRed}, {-3, kGreen}};
  for (const auto& c : cases) EXPECT_EQ(CoDeSaturation(c.rate, colours, bounds), c.colour) << c.rate;
  // Below the first bound: class 1, not the top class.
  EXPECT_EQ(CoDeSaturation(5, colours, {0, 10, 50, 80, 100}), kGreen);
  // A scale holding only the unused entry 0 has no class, and the colour comes back as 0.
  EXPECT_EQ(CoDeSaturation(5, {0}, {0}), 0);
}

TEST(ColourScale, DialogRowsAndWriteBack) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("ombreval.ini");
  Write(ini, "[Autres]\r\nZoom Ini=1\r\n[Co Echelle]\r\nNombre de Co=3\r\nCo1=65280,0\r\n"
             "Co2=65535,50\r\nCo3=255,80\r\n");
  ColourScale scale;
  // ReadScale returns the number of classes it read from "[Co Echelle]".
  ASSERT_EQ(ReadScale(ini, scale), 3);
  const std::vector<ScaleRow> rows = ScaleRows(scale);
  ASSERT_EQ(rows.size(), 3u);
  // The dialog rows run from the top class down: row 0 is Co3, and its bound is shown with a "%".
  EXPECT_EQ(rows[0].colour, kRed);
  EXPECT_EQ(rows[0].bound, "80%");

  // A bound may carry a trailing "%" and a dot or comma decimal; halves go to the even integer
  // (12.5 gives 12, 13.5 gives 14), other fractions to the nearest (60,7 gives 61), and text that
  // is no number reads as 0.
  const struct { const char* text; int bound; } bounds[] = {
      {"75", 75}, {"75%", 75}, {"12.5%", 12}, {"13.5", 14}, {"13,5", 14}, {"12,5%", 12},
      {"60,7%", 61}, {"abc", 0}, {"-32768", -32768}};
  for (const auto& c : bounds) {
    ASSERT_TRUE(ParseBoundText(c.text).has_value()) << c.text;
    EXPECT_EQ(*ParseBoundText(c.text), c.bound) << c.text;
  }
  // The bound must fit a signed 16-bit integer: -32768 is taken, 32768 is refused.
  EXPECT_FALSE(ParseBoundText("32768%").has_value());

  // A bound out of range refuses the whole write and names its row.
  std::vector<ScaleRow> edited = rows;
  edited[1].bound = "40000";
  const QByteArray before = Bytes(ini);
  // The return value is the 1-based row of the first refused bound, here 2 for edited[1], and the
  // settings file is left byte for byte as it was.
  EXPECT_EQ(SetCoEch2FicIni(edited, ini, scale), 2);
  EXPECT_EQ(Bytes(ini), before);

  edited[1] = {kOrange, "12.5%"};
  // 0 means every row was accepted and written.
  ASSERT_EQ(SetCoEch2FicIni(edited, ini, scale), 0);
  // Rows go back in reverse order, so the edited middle row becomes Co2; its bound is written as
  // the rounded integer, and the other section and lines keep their text and CRLF endings.
  EXPECT_EQ(Bytes(ini), "[Autres]\r\nZoom Ini=1\r\n[Co Echelle]\r\nNombre de Co=3\r\nCo1=65280,0\r\n"
                        "Co2=33023,12\r\nCo3=255,80\r\n");
}

// getModeCalcFromSor gives 1 only when the text after the colon is DIMENSIONNEMENT; a line without
// a colon or any other line gives 0.
TEST(SorFiles, ModeAndRows) {
  QTemporaryDir dir;
  const struct { const char* text; int mode; } modes[] = {
      {"  mode de calcul (diag. ou dimens.) :  DIAGNOSTIC  \r\n", 0},
      {"  mode de calcul (diag. ou dimens.) :  DIMENSIONNEMENT\r\n", 1},
      {"  mode de calcul sans deux points\r\n", 0},
      {"rien\r\n", 0}};
  for (const auto& c : modes) {
    Write(dir.filePath("r.sor"), c.text);
    EXPECT_EQ(getModeCalcFromSor(dir.filePath("r.sor")), c.mode) << c.text;
  }
  // Only lines whose first character is a double quote are kept, without that quote and the spaces
  // after it; the line starting with spaces before its quote is dropped, so the count is 2.
  Write(dir.filePath("r.sor"), "titre\r\n\"    C_A    1 2\r\n  \"non\r\n\"B 3\r\n");
  EXPECT_EQ(pExtractSorLines(dir.filePath("r.sor"), dir.filePath("t.tmp")), 2);
  EXPECT_EQ(Bytes(dir.filePath("t.tmp")), "C_A    1 2\r\nB 3\r\n");
  // A result file that cannot be opened gives -1.
  EXPECT_EQ(pExtractSorLines(dir.filePath("absent.sor"), dir.filePath("t.tmp")), -1);
}

// The map over a small network of three collectors and the routing engine's rows.
struct MapFixture : ::testing::Test, network::testing::TestNetwork {
  QTemporaryDir dir;
  canvas::Canvas map;
  // The view draws into `map`; the network canvas is only passed to DessMapSource as the source,
  // which the first test checks stays unchanged.
  CapacityMap view{ctx, map};
  Handle n1, n2, n3, n4, c1, c2, c3;

  // The scale has four classes with bounds 0, 50, 80 and 100, so the legend gets four boxes plus
  // the unused entry 0.
  void SetUp() override {
    ctx.workingFolder = dir.path();
    ctx.settingsFile = dir.filePath("ombreval.ini");
    Write(ctx.settingsFile, "[Co Echelle]\r\nNombre de Co=4\r\nCo1=65280,0\r\nCo2=65535,50\r\n"
                            "Co3=33023,80\r\nCo4=255,100\r\n");
    n1 = AddNode("N1", 0, 0);
    n2 = AddNode("N2", 1000, 0);
    n3 = AddNode("N3", 2000, 0);
    n4 = AddNode("N4", 3000, 0);
    c1 = AddLink(n1, n2, "C1", "5");
    c2 = AddLink(n2, n3, "C2", "6");
    c3 = AddLink(n3, n4, "FOSSE_DU_PRE_16C", "7");  // a label of the full 16 characters
    // A reach record (iName 100) in the network; the map must not receive it.
    AddObject({0, 0, 10, 10}, {{"Id", "1"}, {"iName", "100"}, {"libell", "Bief1"}});
    // The prefix names the result file, S_R.sor, read from the working folder.
    view.prefix = "S_R";
  }
  // Each result file starts with the mode line that getModeCalcFromSor reads, followed by the
  // given rows.
  void Sor(const char* mode, const QByteArray& rows) {
    Write(dir.filePath("S_R.sor"),
          QByteArray("  mode de calcul (diag. ou dimens.) :  ") + mode + "\r\n" + rows);
  }
  // "<no tag>" tells a missing tag apart from a tag set to an empty string.
  std::string MapTag(Handle h, const char* key) {
    const canvas::CanvasObject* o = map.Find(h);
    const std::optional<std::string_view> v = o ? o->FindTag(key) : std::nullopt;
    return std::string(v.value_or("<no tag>"));
  }
  canvas::Colour MapColour(Handle h) { return map.Find(h)->attributes.lineColour; }
};

// In diagnosis rows the rate is the second number over the fourth: C1 0.500/0.400 gives 125.00 and
// red, FOSSE_DU_PRE_16C 0.200/0.400 gives 50.00; C2's negative flow shows as 0.00 and green.
TEST_F(MapFixture, DiagnosisRowsOnACopy) {
  Sor("DIAGNOSTIC",
      "\"C1                0.000   0.500   10.   0.400   0.5   10.   0.\r\n"
      "\"C2                0.000   -0.1    10.   0.400   0.5\r\n"
      "\"FOSSE_DU_PRE_16C  0.000   0.200   10.   0.400   0.2   10.   3.\r\n"
      "\"N2                0.000   9       10.   0.400   0.2   10.   3.\r\n");
  // The drawing is serialised before and after to prove the results are put only on the map copy.
  const std::string before = canvas::SerializeDrawing(canvas);
  view.DessMapSource(canvas);
  EXPECT_EQ(canvas::SerializeDrawing(canvas), before);
  EXPECT_EQ(MapTag(c1, "Taux"), "  125.00");
  EXPECT_EQ(MapColour(c1), kRed);
  EXPECT_EQ(MapTag(c1, "VolPerte"), "0");
  // C2's row stops after five numbers; it is still accepted, and only the tags its row holds are
  // set.
  EXPECT_EQ(MapTag(c2, "Taux"), "    0.00");
  EXPECT_EQ(MapTag(c2, "VolAv"), "<no tag>");
  EXPECT_EQ(MapColour(c2), kGreen);
  EXPECT_EQ(MapTag(c3, "Taux"), "   50.00");
  EXPECT_EQ(MapTag(c3, "VolAv"), "10");
  EXPECT_EQ(MapTag(c3, "VolPerte"), "<no tag>");  // an open channel loses nothing on the road
  // The row named N2 matches a node, not a collector, so no rate is put on it.
  EXPECT_EQ(MapTag(n2, "Taux"), "<no tag>");
  // The reach record is gone from the map, the legend is there: 4 boxes, 4 labels.
  EXPECT_EQ(map.FindAllByTag("iName", "100").size(), 0u);
  // Entry 0 of the legend vectors is unused, so four classes give five entries.
  EXPECT_EQ(view.legendBoxes.size(), 5u);
  EXPECT_EQ(map.Find(view.legendBoxes[1])->attributes.fillColour, static_cast<canvas::Colour>(kGreen));
  EXPECT_EQ(map.Find(view.legendBoxes[1])->bounds.top, 600);  // class 1 farthest along Y
  // The label of class 4 is its bound, written without a "%".
  EXPECT_EQ(map.Find(view.legendLabels[4])->text, "100");
  EXPECT_TRUE(ui.boxes().empty());
  // The rows are extracted into a work file of the program's own folder (quitting deletes it):
  // the run folder is only read.
  const QString rows = ctx.OwnWorkFolder() + QStringLiteral("/ficSor.tmp");
  // The extracted rows file is registered in temporaryFiles so it goes when the program quits.
  EXPECT_TRUE(QFile::exists(rows));
  EXPECT_TRUE(ctx.temporaryFiles.contains(rows));
  // Only the settings file and the result file stay in the working folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"ombreval.ini", "S_R.sor"}));

  const std::optional<QString> tip = view.TipText(c3);
  ASSERT_TRUE(tip.has_value());
  EXPECT_TRUE(tip->startsWith("Désignation = FOSSE_DU_PRE_16C\r\nTaux de remplissage (%) = 50.00\r\n"));
  // No loss-volume line for the open channel, matching its missing VolPerte tag.
  EXPECT_FALSE(tip->contains("Vol de perte"));
  EXPECT_TRUE(view.TipText(c1)->contains("Vol de perte/chaussée (m3) = 0\r\n"));
  // An object that is no collector gives an empty tip rather than no value.
  EXPECT_EQ(view.TipText(n2), QString());
}

// C1's row is too short and gets no rate; C2 has a capacity of 0 and gets an empty rate and red;
// FOSSE_DU_PRE_16C's row, cut after six numbers, is still read.
TEST_F(MapFixture, BadRowsAreNamedOnceAndLaterRowsStillRead) {
  Sor("DIAGNOSTIC",
      "\"C1                0.000   0.500\r\n"
      "\"C2                0.000   0.300   10.   0       0.5   10.   0.\r\n"
      "\"FOSSE_DU_PRE_16C  0.000   0.200   10.   0.400   0.2   10.\r\n");
  view.DessMapSource(canvas);
  EXPECT_EQ(MapTag(c1, "Taux"), "<no tag>");
  EXPECT_EQ(MapTag(c2, "Taux"), "");
  EXPECT_EQ(MapColour(c2), kRed);  // a flow through no capacity is above any class
  EXPECT_EQ(MapTag(c3, "Taux"), "   50.00");
  // All bad rows are gathered in a single box that ends with their names, comma separated, in file
  // order.
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.startsWith("Il y a incohérence de paramétrage du réseau\r\n"));
  EXPECT_TRUE(ui.boxes()[0].text.endsWith("C1, C2"));
}

// A result file missing, empty or cut before its first row (a run killed) shows no results and
// says so, naming the file, instead of a map left without a word.
TEST_F(MapFixture, ResultFileMissingOrEmptyIsNamed) {
  // Each case removes the result file first, then writes it only when the case has text, so the
  // missing case really has no file.
  const struct {
    const char* what;
    std::optional<QByteArray> text;
  } cases[] = {{"missing", std::nullopt},
               {"empty", QByteArray()},
               {"cut before its first row",
                QByteArray("  mode de calcul (diag. ou dimens.) :  DIAGNOSTIC\r\n")}};
  for (const auto& c : cases) {
    QFile::remove(dir.filePath("S_R.sor"));
    if (c.text) Write(dir.filePath("S_R.sor"), *c.text);
    ui.clear();
    canvas::Canvas fresh;
    // A fresh map and view for each case, so no rate left by an earlier case can pass the check.
    CapacityMap again{ctx, fresh};
    again.prefix = "S_R";
    again.DessMapSource(canvas);
    EXPECT_EQ(ui.boxes().size(), 1u) << c.what;
    // Skips the text checks when the box count is wrong, so boxes()[0] is never read from an empty
    // list.
    if (ui.boxes().size() != 1u) continue;
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Il y a incohérence de paramétrage du réseau\r\n"))
        << c.what;
    // The box ends with the result file's name.
    EXPECT_TRUE(ui.boxes()[0].text.endsWith("S_R.sor")) << c.what;
    EXPECT_EQ(fresh.Find(c1)->FindTag("Taux"), std::nullopt) << c.what;
  }
}

// The context's mode 1 matches the file's DIMENSIONNEMENT; a row ending in "oui" colours its
// collector kSizingRed and stores the new diameter as written shortest ("0.80" gives "0.8"); "non"
// gives the button-face colour and an empty NewDiam.
TEST_F(MapFixture, DesignRowsAndModeMismatch) {
  ctx.calc.mode = 1;
  Sor("DIMENSIONNEMENT",
      "\"C1                0.500   10.   0.400   0.71   oui   0.80\r\n"
      "\"C2                0.100   10.   0.400   0.71   non\r\n"
      "\"FOSSE_DU_PRE_16C  0.100   10.   0.400   1.20   OUI\r\n");
  view.DessMapSource(canvas);
  EXPECT_EQ(MapColour(c1), static_cast<canvas::Colour>(kSizingRed));
  EXPECT_EQ(MapTag(c1, "Extens"), "oui");
  EXPECT_EQ(MapTag(c1, "NewDiam"), "0.8");
  EXPECT_EQ(MapTag(c2, "NewDiam"), "");
  EXPECT_EQ(MapColour(c2), static_cast<canvas::Colour>(kButtonFace));
  // Design mode draws no legend: only the unused entry 0 is there.
  EXPECT_EQ(view.legendBoxes.size(), 1u);  // no legend in design mode
  EXPECT_TRUE(view.TipText(c1)->contains("Nouveau diamètre du coll. circulaire équivalent (m) = 0.8"));
  EXPECT_TRUE(view.TipText(c3)->contains("Section mouillée à pleins bords (m2) = 1.2\r\n"));
  EXPECT_FALSE(view.TipText(c3)->contains("Nouveau"));

  // The context now says diagnosis while the file still says sizing: the mismatch box shows and no
  // rate is put on the new map.
  ctx.calc.mode = 0;
  canvas::Canvas other;
  CapacityMap again(ctx, other);
  again.prefix = "S_R";
  again.DessMapSource(canvas);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.startsWith("Attention le mode de calcul actuel"));
  EXPECT_EQ(other.Find(c1)->FindTag("Taux"), std::nullopt);
}

// The single row gives 0.500/1.000, a rate of 50.
TEST_F(MapFixture, ScaleProblems) {
  Sor("DIAGNOSTIC", "\"C1                0.000   0.500   10.   1.000   0.5   10.   0.\r\n");
  // Five classes announced, four written: the box, no legend, results coloured by the four.
  Write(ctx.settingsFile, "[Co Echelle]\r\nNombre de Co=5\r\nCo1=65280,0\r\nCo2=65535,50\r\n"
                          "Co3=33023,80\r\nCo4=255,100\r\n");
  // Five classes are announced but four written: the box, no legend, yet the rate of 50 is still
  // coloured yellow by the four classes read.
  view.DessMapSource(canvas);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.startsWith("Incoherence de 'Nombre de Co', revoir"));
  EXPECT_EQ(view.legendBoxes.size(), 1u);
  EXPECT_EQ(MapColour(c1), kYellow);
  // No section: no legend, black collectors.
  Write(ctx.settingsFile, "[Autres]\r\n");
  canvas::Canvas fresh;
  CapacityMap second{ctx, fresh};
  second.prefix = "S_R";
  second.DessMapSource(canvas);
  EXPECT_EQ(fresh.Find(c1)->attributes.lineColour, 0u);
  EXPECT_EQ(second.legendBoxes.size(), 1u);
}

// The result file of a stored run and the sample network; the settings file does not exist, and
// the three rates are still computed from the rows.
TEST(CapacityMapSample, MontanaStormRates) {
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  ctx.settingsFile = dir.filePath("none.ini");
  QFile::copy(QStringLiteral(CHAIN_EXPECTED_DIR "/montana-storm/Decennale_Tilleuls.sor"),
              dir.filePath("Decennale_Tilleuls.sor"));
  canvas::Canvas network, map;
  canvas::ReadDrawingFile(network, std::filesystem::path(EXAMPLES_DIR) / "montana-storm" / "Tilleuls.mtf", canvas::LoadMode::Replace);
  CapacityMap view{ctx, map};
  view.prefix = "Decennale_Tilleuls";
  view.DessMapSource(network);
  const struct { const char* id; const char* rate; } cases[] = {
      {"C_HAUT", "   46.82"}, {"C_ECOLE", "   45.77"}, {"C_AVAL", "   33.47"}};
  for (const auto& c : cases) {
    const auto found = map.FindAllByTag("Id", c.id);
    ASSERT_EQ(found.size(), 1u) << c.id;
    map.SetCurrentObject(found[0]);
    EXPECT_EQ(map.Tag("Taux"), c.rate) << c.id;
  }
}

// The diversion-basin network: its seven collectors take the default scale's classes, its
// diversion and basin rows match no collector; then the same network in sizing mode.
TEST(CapacityMapSample, DiversionBasinBothModes) {
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  ctx.settingsFile = QStringLiteral(DEFAULT_INI);
  QFile::copy(QStringLiteral(CHAIN_EXPECTED_DIR "/diversion-basin/Projet_Prairie.sor"),
              dir.filePath("Projet_Prairie.sor"));
  canvas::Canvas network;
  canvas::ReadDrawingFile(network, std::filesystem::path(EXAMPLES_DIR) / "diversion-basin" / "Prairie.mtf",
                          canvas::LoadMode::Replace);
  // "<no object>" tells a collector absent from the map apart from a present one without the tag.
  const auto tagOf = [](canvas::Canvas& c, const char* id, const char* key) {
    const auto found = c.FindAllByTag("Id", id);
    if (found.empty()) return std::string("<no object>");
    const std::optional<std::string_view> v = c.Find(found[0])->FindTag(key);
    return std::string(v.value_or("<no tag>"));
  };
  // at(0) throws when no object carries the Id, so a missing collector fails the test instead of
  // reading past the end.
  const auto colourOf = [](canvas::Canvas& c, const char* id) {
    return c.Find(c.FindAllByTag("Id", id).at(0))->attributes.lineColour;
  };
  constexpr canvas::Colour green = 40960, yellow = 48870, orange = 33023;
  {
    canvas::Canvas map;
    CapacityMap view{ctx, map};
    view.prefix = "Projet_Prairie";
    view.DessMapSource(network);
    // 49.50 and 50.61 fall into different classes, so a class bound lies between them.
    const struct { const char* id; const char* rate; canvas::Colour colour; } cases[] = {
        {"C_AMONT", "   92.72", orange},      {"C_ARRIVEE", "   69.70", yellow},
        {"C_CONTINU", "   91.32", orange},    {"C_VERS_BASSIN", "   50.61", yellow},
        {"C_FUITE", "   49.50", green},       {"C_SURVERSE", "    0.00", green},
        {"C_EXUTOIRE", "   28.90", green}};
    for (const auto& c : cases) {
      EXPECT_EQ(tagOf(map, c.id, "Taux"), c.rate) << c.id;
      EXPECT_EQ(colourOf(map, c.id), c.colour) << c.id;
    }
    // The diversion and basin rows name no collector, so neither gets a rate.
    EXPECT_EQ(tagOf(map, "DEVERSOIR", "Taux"), "<no tag>");
    EXPECT_EQ(tagOf(map, "BASSIN", "Taux"), "<no tag>");
    EXPECT_EQ(view.legendBoxes.size(), 5u);
    EXPECT_TRUE(ui.boxes().empty());
  }
  // Rows of the sample run in sizing mode (mode 1 in its ".GEN"), one of them enlarged.
  ctx.calc.mode = 1;
  // Rows with different spacing after the quote and a mode line with trailing spaces; BASSIN again
  // matches no collector.
  Write(dir.filePath("Projet_Prairie.sor"),
        "  mode de calcul (diag. ou dimens.) :  DIMENSIONNEMENT    \r\n"
        "\"    C_AMONT                    0.280       1260.       0.302             0.500       NON\r\n"
        "\"    C_ARRIVEE                  1.189       3931.       1.706             1.000       NON\r\n"
        "\"    C_FUITE                    0.150        675.       0.101             0.400       oui       0.500\r\n"
        "\"     BASSIN                     0.788       1693.       0.050       3600.      NON\r\n");
  canvas::Canvas map;
  CapacityMap view{ctx, map};
  view.prefix = "Projet_Prairie";
  view.DessMapSource(network);
  EXPECT_EQ(colourOf(map, "C_AMONT"), static_cast<canvas::Colour>(kButtonFace));
  EXPECT_EQ(tagOf(map, "C_AMONT", "NewDiam"), "");
  // In sizing rows the rate is the first number over the third: 1.189/1.706 is 0.6970, shown as
  // 69.70, and C_AMONT 0.280/0.302 gives the same 92.72 as in diagnosis.
  EXPECT_EQ(tagOf(map, "C_ARRIVEE", "Taux"), "   69.70");
  EXPECT_EQ(colourOf(map, "C_FUITE"), static_cast<canvas::Colour>(kSizingRed));
  EXPECT_EQ(tagOf(map, "C_FUITE", "Extens"), "oui");
  EXPECT_EQ(tagOf(map, "C_FUITE", "NewDiam"), "0.5");
  // C_FUITE's sizing row puts no Qbase tag on the map.
  EXPECT_EQ(tagOf(map, "C_FUITE", "Qbase"), "<no tag>");
  EXPECT_EQ(tagOf(map, "BASSIN", "Taux"), "<no tag>");
  EXPECT_TRUE(ui.boxes().empty());
}

// Reach 1 of the sample network: each curve point is a cumulated distance and a level, each
// written in ten characters with two decimals.
TEST(ProfileSample, MontanaStormReachOne) {
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  ctx.handOver.pageTitle = "Profil en long";
  canvas::Canvas network;
  canvas::ReadDrawingFile(network, std::filesystem::path(EXAMPLES_DIR) / "montana-storm" / "Tilleuls.mtf", canvas::LoadMode::Replace);
  ASSERT_TRUE(WriteProfile(ctx, network, {"1"}));
  const QDir own(ctx.OwnWorkFolder());
  const QString curves = QString::fromLatin1(Bytes(own.filePath("Prof.Crb")));
  EXPECT_TRUE(curves.startsWith("'ZR_1'\r\n      0.00     52.40\r\n    180.00     50.60\r\n"));
  EXPECT_TRUE(curves.contains("    550.00     47.70\r\n'ZV_1'"));
  EXPECT_TRUE(curves.contains("'ZTN_1'\r\n      0.00     54.90\r\n    180.00     53.20\r\n"
                              "    400.00     51.60\r\n    550.00     50.30\r\n"));
  const QString page = QString::fromLatin1(Bytes(own.filePath("Prof.Mst")));
  EXPECT_TRUE(page.contains("    Echelle \"F\" 0  550  44  60  10  2 "));
  // The ground line, present here, is plotted last.
  EXPECT_TRUE(page.contains("    Plotxy 1 \"Prof.crb\" \"ZTN_1\" \"\" 0 2 0 0  0 \r\n"));
  EXPECT_TRUE(ui.boxes().empty());
}

// A reach fixture: two circular collectors with ground levels.
struct ReachFixture : ::testing::Test, network::testing::TestNetwork {
  QTemporaryDir dir;
  Handle n1, n2, n3, c1, c2;
  void SetUp() override {
    ctx.workingFolder = dir.path();
    n1 = AddNode("N1", 0, 0);
    n2 = AddNode("N2", 1000, 0);
    n3 = AddNode("N3", 2000, 0);
    c1 = AddLink(n1, n2, "C1", "5");
    // C1 falls from 10.0 to 9.5 over 50 m and C2 from 9.5 to 9.2 over 30 m, both 0.8 wide, both in
    // reach 1.
    Tags(c1, {{"Dn", "0.8"}, {"L", "50"}, {"ZRam", "10.0"}, {"ZRav", "9.5"}, {"iBief", "1"}});
    c2 = AddLink(n2, n3, "C2", "5");
    Tags(c2, {{"Dn", "0.8"}, {"L", "30"}, {"ZRam", "9.5"}, {"ZRav", "9.2"}, {"iBief", "1"}});
    // Ground levels at the three nodes, one per distance of the ground line.
    Ground("12.0", "11.8", "11.5");
  }
  void Tags(Handle h, const TagList& tags) {
    canvas.SetCurrentObject(h);
    for (const auto& [k, v] : tags) canvas.SetTag(k, v);
  }
  void Ground(const char* a, const char* b, const char* c) {
    Tags(n1, {{"Zus", a}});
    Tags(n2, {{"Zus", b}});
    Tags(n3, {{"Zus", c}});
  }
  // A reach record lists its collectors as IdColl<i> and InameColl<i>, 1-based, with NbColl giving
  // their count.
  Handle Reach(const std::string& n, const TagList& collectors) {
    TagList tags{{"Id", n}, {"iName", "100"}, {"libell", "Bief" + n},
                 {"NbColl", std::to_string(collectors.size())}};
    for (std::size_t i = 0; i < collectors.size(); ++i) {
      tags.emplace_back("IdColl" + std::to_string(i + 1), collectors[i].first);
      tags.emplace_back("InameColl" + std::to_string(i + 1), collectors[i].second);
    }
    return AddObject({0, 0, 10, 10}, tags);
  }
  // Writes the curve file, expecting success, and gives back its bytes read as Latin-1.
  QString Crb(const QStringList& ids, QStringList* missing = nullptr) {
    QStringList m;
    EXPECT_TRUE(pWriteProfCrb(canvas, ids, dir.filePath("Prof.Crb"), missing ? *missing : m));
    return QString::fromLatin1(Bytes(dir.filePath("Prof.Crb")));
  }
};

// A closed collector's crown is its invert plus the height of its section's last point, the
// point its count names (read as every count is: "3.0" is 3); a count above the points the
// section holds gives no height.
TEST_F(ReachFixture, AClosedCollectorsCrownIsItsSectionsLastCountedPoint) {
  // C2 becomes a closed collector (kind 6) whose section is S1, with Y3 = 1.2.
  Tags(c2, {{"iName", "6"}, {"IdSect", "S1"}});
  const struct {
    const char* count;
    const char* crown;  // the crown line's points of C2
  } cases[] = {{"3", "     50.00     10.70\r\n     80.00     10.40\r\n"},
               {"3.0", "     50.00     10.70\r\n     80.00     10.40\r\n"},
               {"5", "     50.00      9.50\r\n     80.00      9.20\r\n"}};
  // The reach's kind for C2 is 6, matching the collector's new iName.
  const Handle reach = Reach("1", {{"C1", "5"}, {"C2", "6"}});
  ASSERT_NE(reach, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const Handle section = AddObject(
        {0, 0, 10, 10}, {{"Id", "S1"}, {"iName", "101"}, {"NbPt", c.count}, {"X1", "0"},
                         {"Y1", "0"}, {"X2", "1"}, {"Y2", "0.6"}, {"X3", "0.2"}, {"Y3", "1.2"}});
    // C1 stays circular: crown 10.0 + 0.8 = 10.80, 9.5 + 0.8 = 10.30; for counts 3 and "3.0" C2's
    // crown is 9.5 + 1.2 = 10.70 and 9.2 + 1.2 = 10.40, while count 5, above the three points,
    // gives height 0 and the invert levels.
    const QString curves = Crb({"1"});
    const qsizetype crown = curves.indexOf(QStringLiteral("'ZV_1'"));
    ASSERT_GE(crown, 0);
    EXPECT_TRUE(curves.mid(crown).startsWith(QStringLiteral("'ZV_1'\r\n      0.00     10.80\r\n"
                                                            "     50.00     10.30\r\n") +
                                             QString::fromLatin1(c.crown)))
        << curves.toStdString();
    // The section is deleted so that the next case's S1 is the only one in the canvas.
    canvas.SetCurrentObject(section);
    canvas.DeleteObject(section);
  }
}

// Each collector adds two invert and two crown points, so the shared distance 50 appears twice;
// the ground line has one point per node, at 0, 50 and 80.
TEST_F(ReachFixture, ProfileCurves) {
  Reach("1", {{"C1", "5"}, {"C2", "5"}});
  EXPECT_EQ(Crb({"1"}),
            "'ZR_1'\r\n      0.00     10.00\r\n     50.00      9.50\r\n     50.00      9.50\r\n"
            "     80.00      9.20\r\n"
            "'ZV_1'\r\n      0.00     10.80\r\n     50.00     10.30\r\n     50.00     10.30\r\n"
            "     80.00     10.00\r\n"
            "'ZTN_1'\r\n      0.00     12.00\r\n     50.00     11.80\r\n     80.00     11.50\r\n");
  // Two reaches end to end; no ground: no ground line, the page plots the invert first.
  Ground("0", "0", "0");
  // Reach 2 starts where reach 1 ended, 80 m: C2 gives 80 → 110 at 9.50 → 9.20, and GONE, absent
  // from the network, is named once in `missing`.
  Reach("2", {{"C2", "5"}, {"GONE", "5"}});
  QStringList missing;
  const QString two = Crb({"1", "2"}, &missing);
  EXPECT_FALSE(two.contains("ZTN"));
  EXPECT_TRUE(two.contains("'ZR_2'\r\n     80.00      9.50\r\n    110.00      9.20\r\n'ZV_2'"));
  EXPECT_EQ(missing, QStringList{"GONE"});
  ctx.handOver.pageTitle = "Profil en long";
  // The page goes to the program's own work folder and its path is put in the hand-over.
  ASSERT_TRUE(WriteProfile(ctx, canvas, {"1", "2"}));
  const QString pageFile = ctx.OwnWorkFolder() + QStringLiteral("/Prof.Mst");
  EXPECT_EQ(ctx.handOver.path, pageFile);
  const QString page = QString::fromLatin1(Bytes(pageFile));
  EXPECT_TRUE(page.startsWith("PAGE  \"A4\"  \"H\"  \"Profil en long\"\r\n"
                              " Cadre  2 28 2 20  \"Bief 1, 2\"  6 0 0 6 0 0\r\n"));
  // With no ground line the last invert line is plotted, first starred with style 0, then with
  // colour 16711680, the same value C1 gets back once its highlight is removed.
  EXPECT_TRUE(page.contains("    Plotxy 0 \"Prof.crb\" \"*ZR_2\" \"\" 0  0  0  0  0 \r\n"
                            "    Plotxy 1 \"Prof.crb\" \"ZR_2\" \"\" 0 1 16711680 0  0 \r\n"));
  EXPECT_TRUE(page.endsWith(" EndCadre\r\nENDPAGE\r\n"));
}

// C1 as a closed collector with Y3 = 1.2: crown 10.0 + 1.2 = 11.20 and 9.5 + 1.2 = 10.70.
TEST_F(ReachFixture, ClosedSectionCrownAndNoReach) {
  Tags(c1, {{"iName", "6"}, {"IdSect", "S1"}});
  AddObject({0, 0, 10, 10}, {{"Id", "S1"}, {"iName", "101"}, {"NbPt", "3"}, {"X1", "0"},
                             {"Y1", "0"}, {"X2", "2"}, {"Y2", "0.5"}, {"X3", "2.4"}, {"Y3", "1.2"}});
  Reach("1", {{"C1", "6"}});
  EXPECT_TRUE(Crb({"1"}).contains("'ZV_1'\r\n      0.00     11.20\r\n     50.00     10.70\r\n"));
  // No reach ids: the box, false, and the hand-over path stays empty.
  EXPECT_FALSE(WriteProfile(ctx, canvas, {}));
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, "aucun bief n'a été défini !!!");
  EXPECT_EQ(ctx.handOver.path, "");
}

TEST_F(ReachFixture, ReachListRowsHighlightAndDelete) {
  const Handle r1 = Reach("1", {{"C1", "5"}});
  Reach("2", {{"C2", "5"}});
  Reach("5", {});
  // Rows are indexed by reach number; number 3 has no reach and gives an empty string.
  const std::vector<std::string> rows = ReachRows(canvas, 100);
  EXPECT_EQ(rows[1], "1");
  EXPECT_EQ(rows[2], "2");
  EXPECT_EQ(rows[5], "5");
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(HighestReachNumber(canvas), 5);

  // Highlighting sets yellow (65535, kYellow); removing it gives back the kind colour 16711680 of
  // a kind 5 collector.
  HighlightReach(ctx, canvas, 1, true);
  EXPECT_EQ(canvas.Find(c1)->attributes.lineColour, 65535u);
  HighlightReach(ctx, canvas, 1, false);
  EXPECT_EQ(canvas.Find(c1)->attributes.lineColour, 16711680u);

  // 101 ticks so that index 100 exists; entry 0 is unused.
  std::vector<QString> ticks(101);
  ticks[1] = ticks[2] = ticks[5] = "1";
  ticks[2] = "0";  // marked for deletion
  ticks[3] = "0";  // a row without reach
  // Rows 1 and 5 are kept; row 2 is deleted; row 3 is ticked "0" but has no Id, so nothing happens
  // to it.
  ApplyReachMarks(ctx, canvas, rows, ticks);
  EXPECT_TRUE(canvas.Exists(r1));
  EXPECT_EQ(canvas.FindAllByTag("libell", "Bief2").size(), 0u);
  EXPECT_EQ(TagOf(c2, "iBief"), "0");
  EXPECT_EQ(TagOf(c1, "iBief"), "1");
  // C2 is out of every reach (iBief "0") and has its kind colour back.
  EXPECT_EQ(canvas.Find(c2)->attributes.lineColour, 16711680u);
  // No record is labelled "Bief9", so nothing changes and reach 5 is still listed.
  Supprimer1Bief(ctx, canvas, "9");  // no such reach
  EXPECT_EQ(ReachRows(canvas, 100)[5], "5");
}

}  // namespace
}  // namespace ombreval::curves
