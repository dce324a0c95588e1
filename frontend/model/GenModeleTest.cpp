/*
 * Tests model generation from a network drawing. A fixture drawing is built once in code and saved
 * as a drawing file, and a generator executable turns that file into model files that must match
 * stored expected files byte for byte. The other tests reload that drawing, with its calibration
 * and the scenario Essai, and call GenModele, PutModelInPlace and the mark functions directly.
 * They check the returned count, the progress values, the message boxes, the run log, and which
 * files end up in the run folder, in the staging folder beside it, and in the mark.
 */
#include "model/GenModele.h"
#include "model/ModelMark.h"

#include "canvas/drawing_file.h"
#include "core/files/TextFiles.h"
#include "model/ModelTestNetwork.h"
#include "network/CoordinateTransform.h"
#include "network/ElementLookups.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace ombreval::model {
namespace {

using testing::NetworkBuilder;
using testing::Points;
using testing::TagList;
using testing::operator+;

// MODEL_TESTDATA is a macro supplied by the build, so the fixture and its expected files are found
// without depending on the working folder.
const QString kTestData = QStringLiteral(MODEL_TESTDATA);
const QString kDrawing = kTestData + QStringLiteral("/fixture/Reseau.mtf");
const QString kExpected = kTestData + QStringLiteral("/fixture/expected");
// The ten files compared byte for byte. The run log is left out because it names the folder the
// model was written to, and that folder differs on every run.
const char* const kFiles[] = {"scenario.nom", "Essai_Reseau.NOD", "Essai_Reseau.GEN",
                              "Essai_Reseau.LI1", "Essai_Reseau.LI2", "Essai_Reseau.BRN",
                              "Essai_Reseau.SEC", "Essai_Reseau.APP", "Essai_Reseau.PLU",
                              "Essai_Reseau.Scn"};

// The fixture drawing: every kind of element, record and rain-gauge event the writers read, on a
// calibrated drawing of 10 drawing units to the metre whose origin is the point (1000 m, 5000 m).
void BuildFixture(canvas::Canvas& canvas) {
  // Three calibration records, each pairing a real point with a drawing point. Pt2 lies 100 m east
  // of Pt1 and 1000 drawing units to the right, which gives 10 units to the metre. Pt3 lies 100 m
  // south and 1000 units down, so drawing y grows southward. Read as an affine map, node N2 at x
  // 3000 then lies at 1000 + 300 = 1300 m.
  NetworkBuilder b(canvas);
  for (const auto& [id, xcal, ycal, xlog, ylog] :
       {std::tuple{"Pt1", "1000", "5000", "0", "0"}, std::tuple{"Pt2", "1100", "5000", "1000", "0"},
        std::tuple{"Pt3", "1000", "4900", "0", "1000"}}) {
    b.Record("150", id, {{"Xcal", xcal}, {"Ycal", ycal}, {"Xlog", xlog}, {"Ylog", ylog}});
  }
  const auto n1 = b.Node("N1", 1000, 2000, "3");
  const auto n2 = b.Node("N2", 3000, 2000, "4");
  const auto n3 = b.Node("N3", 5000, 2000, "");
  // Both catchments leave sNodAm blank, and the generation fills it in. Fpluie appears here with
  // its label text and on Bv_2 as a bare number, so both spellings reach the writers.
  const auto nord = b.Symbol("1", "1", "Bv_1", "BV_NORD", 500, 500,
                             {{"sNodAm", ""}, {"S", "3.8"}, {"L", "320"}, {"m", "0.01"}, {"ci", "0.45"},
                              {"Fpluie", "1. CR constant (Coeff. de Ruissellement)"}, {"Fpluie1", "0.45"},
                              {"Fpluie2", "0"}, {"Fpluie3", "0"}, {"Fruissel", "4"}, {"K", "8"}});
  b.Link(nord, n1, "2", "R_NORD", {{"S", "3.8"}, {"L", "150"}, {"m", "0.01"}});
  const auto sud = b.Symbol("1", "1", "Bv_2", "BV SUD", 2500, 3500,
                            {{"sNodAm", ""}, {"S", "5.1"}, {"L", "400"}, {"m", "0.008"}, {"ci", "0.35"},
                             {"Fpluie", "1"}, {"Fpluie1", "0.35"}, {"Fruissel", "5"}, {"K", "25"}});
  b.Link(sud, n2, "2", "R_SUD", {{"S", "5.1"}, {"L", "220"}, {"m", "0.008"}});
  b.OnNode(n1, "21", "1", "BVS_1", {{"S", "1.2"}, {"L", "100"}, {"m", "0.02"}, {"ci", "0.9"}, {"Fpluie", "1"},
                                    {"Fpluie1", "0.9"}, {"Fruissel", "4"}, {"K", "5"}, {"Qsec", "0.004"}});
  b.OnNode(n1, "3", "1", "EX_NORD", {{"Qsec", "0.004"}, {"SR", "0"}});
  b.OnNode(n3, "4", "1", "HY_AMONT",
           TagList{{"NbPt", "3"}, {"Qsec", "0.012"}, {"SR", "0"}} + Points("X", {"0", "30", "60"}) +
               Points("Y", {"0", "0.125", "0"}));
  // The collectors C_HAUT, C_OVO and Fossé are named by the IdAval, IdDer and IdSurv tags below.
  // Renaming one of them without updating those tags makes the generation refuse the drawing, as
  // the reference test further down shows.
  b.Link(n1, n2, "5", "C_HAUT", {{"ZRam", "52.4"}, {"ZRav", "50.6"}, {"Dn", "0.6"}, {"L", "180"},
                                 {"K", "70"}, {"HD", "1.5"}, {"SR", "0"}});
  // IdSect names the section record OVO_T130 defined further down, and Fossé does the same with
  // TRAPEZE.
  b.Link(n2, n3, "6", "C_OVO", {{"ZRam", "50.5"}, {"ZRav", "48.74"}, {"IdSect", "OVO_T130"}, {"L", "220"},
                                {"K", "70"}, {"HD", "1.3"}, {"SR", "2"}});
  // The accented name makes the writers carry a non-ASCII letter into the files.
  const auto open = b.Link(n3, n2, "7", "Fossé", {{"ZRam", "48"}, {"ZRav", "47"}, {"IdSect", "TRAPEZE"},
                                                  {"L", "100"}, {"Kmin", "25"}, {"Largeur", "6"}, {"Kmaj", "15"}});
  b.Tag(open, {{"Id", "Cao_1"}});
  b.OnNode(n2, "8", "3", "DEV_PARAM",
           TagList{{"IdAval", "C_OVO"}, {"NbDer", "1"}, {"IdDer_a", "Fossé"}, {"IdDer_b", "C_HAUT"}, {"NbPt", "3"}} +
               Points("X", {"0", "0.4", "3"}) + Points("Y", {"0", "0", "2.6"}) + Points("Z", {"0", "0", "0"}) +
               Points("T", {"0", "0", "0"}));
  b.OnNode(n3, "9", "3", "DEV_GEO",
           TagList{{"IdAval", "Fossé"}, {"NbDer", "1"}, {"IdDer_a", "C_HAUT"}, {"TypeAval", "1"},
                   {"TypeDer_a", "4. Loi hauteur-débit"}, {"NbPtAv", "0"}, {"NbPtDa", "2"}} +
               Points("Xav", {"47.5", "2", "0.4"}) + Points("Xda", {"0", "1"}) + Points("Yda", {"47", "48"}));
  b.OnNode(n1, "10", "3", "BASSIN",
           TagList{{"IdAval", "C_HAUT"}, {"IdSurv", "C_OVO"}, {"Qf", "0.05"}, {"Z0", "56"}, {"NbPt", "2"}} +
               Points("X", {"56", "58"}) + Points("Y", {"1500", "2100"}));
  b.OnNode(n2, "11", "3", "BASSIN_V",
           TagList{{"IdAval", "C_OVO"}, {"IdSurv", "Fossé"}, {"Z0", "10.2"}, {"NbPt", "2"}} +
               Points("X", {"10", "12"}) + Points("Y", {"1000", "2000"}) + Points("Z", {"0", "0.05"}) +
               Points("T", {"0", "4"}));
  b.Link(n2, n3, "13", "TR_1");
  b.OnNode(n3, "14", "1", "AVAL", {{"Export", "1"}});
  b.OnNode(n2, "16", "1", "MK_1", {{"Export", "1"}});
  b.Symbol("12", "1", "P_MAIRIE", "Mairie", 800, 900);
  b.Symbol("12", "1", "P_STEP", "Station", 4200, 2600);
  b.Symbol("15", "1", "Pt1", "Pt1", 0, 0);
  b.Symbol("17", "1", "Rayon", "Rayon", 2000, 1000, {{"Xlog", "2000"}, {"Ylog", "1000"}, {"Rayon", "2500"}});
  b.Record("100", "TRONC_01", {{"NbColl", "2"}, {"IdColl1", "C_HAUT"}, {"IdColl2", "C_OVO"}});
  b.Record("101", "OVO_T130", TagList{{"NbPt", "3"}} + Points("X", {"0", "0.65", "0.4"}) +
                                  Points("Y", {"0", "0.45", "1.3"}));
  b.Record("101", "TRAPEZE", TagList{{"NbPt", "4"}} + Points("X", {"2", "6", "20", "40"}) +
                                 Points("Y", {"0", "1", "1.5", "2"}));
  // The rain rows are tab-separated. The first row names the gauge symbols P_MAIRIE and P_STEP
  // placed above, and the last row gives fewer columns than the gauges it lists.
  b.Record("103", "Orage_0607",
           {{"Design", "Orage du 7 juin"}, {"iModePluie", "1"}, {"NbPt", "4"},
            {"Pt1", "Etat pluvio ->\tP_MAIRIE\tP_STEP"}, {"Pt2", "0\t0\t0"}, {"Pt3", "5\t0.4\t0.2"},
            {"Pt4", "10\t1.6"}});
  // The record id Essai matches ctx.activeScenarioId set in the test fixture. Its duration of 180
  // and step of 5 are the values the first GenModele test expects in ctx.calc.
  b.Record("111", "Essai", {{"Design", "Orage du 7 juin, deux pluviographes"},
                            {"CalcMode", "2: mode dimensionnement"}, {"CalcDuree", "180"},
                            {"CalcDt", "5"}, {"IdPluie", "Orage_0607"}, {"UsIdPluie", "Orage_0607"},
                            {"iPluie", "103"}, {"iModePluie", "1"}});
  b.Record("112", "Essai");
}

// A missing or unreadable file reads as the text "<missing>", so a comparison failure shows that
// text instead of an empty array.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Rewrites the fixture drawing and its expected files; run once by hand, then read the files.
TEST(ModelFixture, Regenerate) {
  // Skipped unless the environment variable is set, so ordinary test runs never overwrite the
  // committed fixture.
  if (qEnvironmentVariableIsEmpty("OMBREVAL_REGENERATE_MODEL_FIXTURE")) GTEST_SKIP();
  canvas::Canvas canvas;
  BuildFixture(canvas);
  QDir().mkpath(kExpected);
  canvas::WriteDrawingFile(canvas, kDrawing.toStdString());
  QProcess p;
  // The expected folder is the generator's output folder, so the files written here become the
  // reference for the byte comparison below.
  p.start(QStringLiteral(MODEL_GENERATE_EXE), {kDrawing, kExpected});
  ASSERT_TRUE(p.waitForFinished());
  // The run log holds absolute paths, so it is not kept as a reference file.
  QFile::remove(kExpected + QStringLiteral("/Essai_Reseau.msg"));
}

TEST(ModelFixture, TheDrawingGivesEveryModelFileByteForByte) {
  QTemporaryDir dir;
  QProcess p;
  // The output folder Essai does not exist beforehand. The generator is handed a path inside the
  // temporary folder.
  p.start(QStringLiteral(MODEL_GENERATE_EXE), {kDrawing, dir.path() + QStringLiteral("/Essai")});
  ASSERT_TRUE(p.waitForFinished());
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QString folder = dir.path() + QStringLiteral("/Essai");
  for (const char* name : kFiles) {
    SCOPED_TRACE(name);
    const QByteArray got = ReadBytes(folder + QLatin1Char('/') + QLatin1String(name));
    const QByteArray want = ReadBytes(kExpected + QLatin1Char('/') + QLatin1String(name));
    // The .LI2 file is compared in 4-byte slots read as floats, so a mismatch reports both
    // numbers. Records are 203 slots long, and the message numbers them from 1. For example, slot
    // 205 is reported as record 2, slot 3.
    if (QByteArray(name).endsWith(".LI2")) {
      // The sizes must match before the loop, so that every mid() on want covers the same bytes as
      // on got.
      ASSERT_EQ(got.size(), want.size());
      for (qsizetype slot = 0; slot < got.size() / 4; ++slot) {
        float a = 0;
        float w = 0;
        std::memcpy(&a, got.constData() + 4 * slot, 4);
        std::memcpy(&w, want.constData() + 4 * slot, 4);
        EXPECT_EQ(got.mid(4 * slot, 4), want.mid(4 * slot, 4))
            << "record " << slot / 203 + 1 << " slot " << slot % 203 + 1 << ": " << a << " instead of " << w;
      }
    } else {
      // Converting to std::string makes gtest print the text of both files on a mismatch.
      EXPECT_EQ(got.toStdString(), want.toStdString());
    }
  }
  // The run log: its header, the eight model files, an empty line.
  QStringList expected{QStringLiteral("<<< Début du traitement >>>"), QString(),
                       QStringLiteral("Fichiers mis en oeuvre pour le modèle Essai_Reseau :"), QString()};
  // Only eight files are listed. scenario.nom and the .Scn file are written but do not appear in
  // the log.
  for (const char* extension : {".NOD", ".GEN", ".LI1", ".LI2", ".BRN", ".SEC", ".APP", ".PLU"}) {
    expected << folder + QStringLiteral("/Essai_Reseau") + QLatin1String(extension);
  }
  expected << QString();
  // The output ends with a newline, so splitting on '\n' leaves one trailing empty string, which
  // the extra QString() accounts for.
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')),
            expected + QStringList{QString()});
  QByteArray log;
  // The log file holds the same lines as standard output, but in Latin-1 with CRLF endings.
  for (const QString& line : expected) log += line.toLatin1() + "\r\n";
  EXPECT_EQ(ReadBytes(folder + QStringLiteral("/Essai_Reseau.msg")), log);
}

// Each test starts from the saved fixture drawing, not from BuildFixture, so it reads the same
// file the generator executable reads.
class GenModeleTest : public ::testing::Test {
 protected:
  GenModeleTest() {
    // Replace mode drops anything the empty canvas might hold before loading.
    canvas::ReadDrawingFile(canvas, kDrawing.toStdString(), canvas::LoadMode::Replace);
    network::RealPoints real{};
    network::DrawingPoints drawing{};
    // The calibration points are read from the drawing and turned into ctx.calibration. If either
    // step fails, the generation works without a calibration, and the test fails here first.
    EXPECT_TRUE(network::GetPtsCalage(canvas, real, drawing));
    EXPECT_TRUE(network::CalageFromPts(ctx.calibration, real, drawing));
    // This must match the id of scenario record 111, or the generation finds no run parameters.
    ctx.activeScenarioId = QStringLiteral("Essai");
  }
  QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
  // Writes short text with a CRLF ending, so an earlier file can be told apart from a file the
  // generation rewrites.
  void Touch(const QString& name) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier\r\n");
  }
  // Sorted by name with case counting, so uppercase names come before lowercase ones in expected
  // lists.
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

  // ui is declared before ctx because ctx is built from a reference to it, and members are
  // initialised in declaration order.
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  canvas::Canvas canvas;
  // The temporary folder, and everything written into it, is removed when the test ends.
  QTemporaryDir dir;
};

TEST_F(GenModeleTest, TheGaugeMovesEightStepsAndTheCatchmentsKeepTheirNumbers) {
  EXPECT_EQ(GenModele(canvas, ctx, ui, dir.path(), QStringLiteral("Essai_Reseau")), 8);
  // The gauge advances in eighths of 100 and ends at 0. The half values 12.5, 37.5, 62.5 and 87.5
  // show as 12, 38, 62 and 88. A complete run returns 8, matching the eight non-zero values.
  EXPECT_EQ(ui.progressValues, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100, 0}));
  // The scripted interface recorded no message during the run.
  EXPECT_TRUE(ui.recorded.empty());
  EXPECT_EQ(ctx.calc.mode, 1);
  EXPECT_EQ(ctx.calc.duration, 180.0);
  EXPECT_EQ(ctx.calc.timeStep, 5.0);
  std::vector<std::string> numbers;
  // Catchments carry iName 1. Their sNodAm tags were blank in the fixture and hold numbers after
  // the generation, listed in the canvas's find order.
  for (const canvas::Handle h : canvas.FindAllByTag("iName", "1")) {
    numbers.emplace_back(*canvas.Find(h)->FindTag("sNodAm"));
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"4", "5"}));
}

// A writer that fails ends the generation naming its file, and the run folder keeps the earlier
// model, in whatever case its names were; the next generation replaces it whole.
// A generation leaves no mark beside its model: the run that makes results from it writes one,
// vouching for those results as they are. The drawing the model came from, reopened (the file
// keeps no node number), gives that model's mark again without a box and without a change, in a
// folder of the program's own; a change the model holds gives another, one it does not hold the
// same; a drawing that gives no model is another. Results the mark does not name as they are, and
// a run folder without a mark, are told apart.
TEST_F(GenModeleTest, ARunFolderSaysWhoseDrawingItsResultsComeFrom) {
  const QString model = QStringLiteral("Essai_Reseau");
  ASSERT_EQ(GenModele(canvas, ctx, ui, dir.path(), model), 8);
  // The mark file is absent after the generation. The check uses the model's own case followed by
  // kModelMarkExtension.
  EXPECT_FALSE(QFile::exists(Path(model + kModelMarkExtension)));
  const QString mark = ModelMark(dir.path(), model);
  // The mark computed from the model files in the folder is 16 characters long.
  EXPECT_EQ(mark.size(), 16);
  EXPECT_EQ(DrawingModelMark(canvas, ctx, model), mark);
  const QString result = model + QStringLiteral(".Sor");
  const auto writeResult = [&](const QByteArray& bytes) {
    // The result is written under a lowercase name, so finding it relies on the lookup not
    // depending on case.
    QFile file(Path(result.toLower()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  writeResult("resultats\r\n");
  // From here on, the mark names this result file with its present contents.
  ASSERT_TRUE(MarkResults(dir.path(), model, {result}));
  struct Change {
    const char* what;
    const char* kind;  // iName of the object changed; empty for none
    const char* id;
    const char* key;
    const char* value;
    ResultsDrawing whose;
  };
  // Each case reloads the fixture, applies at most one tag change, and states which drawing the
  // results should be said to come from. A tag absent from every model file leaves the answer
  // unchanged. A non-numeric area gives no model at all and is reported as another drawing.
  const Change changes[] = {
      {"the same drawing", "", "", "", "", ResultsDrawing::ThisOne},
      {"a catchment's area", "1", "Bv_1", "S", "20", ResultsDrawing::Another},
      {"the scenario's duration", "111", "Essai", "CalcDuree", "240", ResultsDrawing::Another},
      {"a collector's invert", "5", "C_HAUT", "ZRam", "52.5", ResultsDrawing::Another},
      {"a tag no model file holds", "1", "Bv_1", "Commentaire", "vu le 3 mai", ResultsDrawing::ThisOne},
      {"a drawing that gives no model", "1", "Bv_1", "S", "abc", ResultsDrawing::Another},
  };
  const auto change = [](canvas::Canvas& drawing, const Change& c) {
    // kind holds the iName as text, so atoi turns "5" into 5 for the lookup.
    const canvas::Handle h = network::FindElementById(drawing, std::atoi(c.kind), c.id);
    ASSERT_NE(h, canvas::kNoObject);
    // The edit runs inside a committed transaction, so canvas.Undo() further down can reverse it.
    canvas::Transaction edit(drawing, "essai");
    drawing.SetCurrentObject(h);
    drawing.SetTag(c.key, c.value);
    edit.Commit();
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    canvas::Canvas drawing;
    canvas::ReadDrawingFile(drawing, kDrawing.toStdString(), canvas::LoadMode::Replace);
    // Cases with an empty kind apply no change.
    if (*c.kind != '\0') change(drawing, c);
    const std::string before = canvas::SerializeDrawing(drawing);
    const std::uint64_t revision = drawing.Revision();
    // ctx.calc is reset to its defaults and checked after the call, which shows that WhoseResults
    // leaves the run settings as it found them.
    ctx.calc = {};
    ui.clear();
    EXPECT_EQ(WhoseResults(drawing, ctx, dir.path(), model, {result}).whose, c.whose);
    // The streamed message is built only when the expectation fails, which is exactly when
    // recorded is non-empty, so indexing [0] there has an element.
    EXPECT_TRUE(ui.recorded.empty()) << ui.recorded[0].text.toStdString();
    // The drawing's serialized text and its revision must both be unchanged: asking whose results
    // these are must not edit the drawing.
    EXPECT_EQ(canvas::SerializeDrawing(drawing), before);
    EXPECT_EQ(drawing.Revision(), revision);
    EXPECT_EQ(ctx.calc.duration, core::CalculationSettings{}.duration);
  }
  // The drawing of the generation, changed since: the mark the generation gave is its no more.
  EXPECT_EQ(WhoseResults(canvas, ctx, dir.path(), model, {result}).whose, ResultsDrawing::ThisOne);
  change(canvas, changes[1]);
  EXPECT_EQ(WhoseResults(canvas, ctx, dir.path(), model, {result}).whose, ResultsDrawing::Another);
  // Undoing the committed area change restores a drawing that gives the marked model again.
  canvas.Undo();
  EXPECT_EQ(WhoseResults(canvas, ctx, dir.path(), model, {result}).whose, ResultsDrawing::ThisOne);
  // A result the mark does not name as it is, no mark, or a file under its name that holds none:
  // nothing vouches for the results.
  writeResult("autres resultats\r\n");
  EXPECT_EQ(WhoseResults(canvas, ctx, dir.path(), model, {result}).whose, ResultsDrawing::Unknown);
  writeResult("resultats\r\n");
  // The .Deb file is listed but absent from disk at this point, and the answer is still ThisOne.
  EXPECT_EQ(WhoseResults(canvas, ctx, dir.path(), model, {result, model + QStringLiteral(".Deb")}).whose,
            ResultsDrawing::ThisOne);
  // Written in lowercase, so it is found under the listed name .Deb, which the mark never named.
  QFile deb(Path(model + QStringLiteral(".deb")));
  ASSERT_TRUE(deb.open(QIODevice::WriteOnly));
  deb.write("debits\r\n");
  deb.close();
  EXPECT_EQ(WhoseResults(canvas, ctx, dir.path(), model, {result, model + QStringLiteral(".Deb")}).whose,
            ResultsDrawing::Unknown);
  // The first pass leaves no mark file at all. The second leaves a lowercase mark file whose text
  // is not a mark. Both give Unknown.
  for (const QByteArray& held : {QByteArray(), QByteArray("pas une empreinte\r\n")}) {
    QFile::remove(Path(model + kModelMarkExtension));
    if (!held.isEmpty()) {
      QFile file(Path(model.toLower() + kModelMarkExtension));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(held);
    }
    EXPECT_EQ(WhoseResults(canvas, ctx, dir.path(), model, {result}).whose, ResultsDrawing::Unknown);
    QFile::remove(Path(model.toLower() + kModelMarkExtension));
  }
}

TEST_F(GenModeleTest, AFailingWriterEndsTheGenerationNamingItsFileAndTheEarlierModelStaysUntilReplaced) {
  QStringList earlier;
  // Earlier files in mixed case, including two .scn names that differ only in case, which requires
  // a case-sensitive file system. Autre_Reseau.NOD and the .txt file are not model files of
  // Essai_Reseau.
  for (const char* name : {"essai_reseau.nod", "ESSAI_RESEAU.APP", "Essai_Reseau.plu", "essai_reseau.scn",
                           "Essai_Reseau.Scn", "Autre_Reseau.NOD", "Essai_Reseau.txt"}) {
    Touch(QString::fromLatin1(name));
    earlier << QString::fromLatin1(name);
  }
  // A folder in the place where the section file is written: it cannot be written.
  const QString aside = dir.path() + QStringLiteral("/.ombreval-modele-Essai_Reseau");
  // A directory at the section file's path inside the staging folder makes that write fail.
  ASSERT_TRUE(QDir().mkpath(aside + QStringLiteral("/Essai_Reseau.SEC")));
  // The failure comes at the fifth step. The returned 5 matches the five gauge values before the
  // closing 0 below.
  EXPECT_EQ(GenModele(canvas, ctx, ui, dir.path(), QStringLiteral("Essai_Reseau")), 5);
  earlier << QStringLiteral("Essai_Reseau.msg");
  earlier.sort();
  QStringList files = Files();
  files.sort();
  // The run folder holds exactly the earlier files plus the run log, so no earlier file was
  // replaced.
  EXPECT_EQ(files, earlier);
  // The staging folder keeps only the blocking directory, so the files already written there were
  // removed.
  EXPECT_EQ(QDir(aside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Essai_Reseau.SEC"});
  QStringList log;
  ASSERT_TRUE(core::ReadTextLines(Path(QStringLiteral("Essai_Reseau.msg")), log));
  // Four header lines, then an empty line, the failing file with its cause, and the closing line.
  ASSERT_EQ(log.size(), 4 + 3);
  EXPECT_EQ(log[4], QString());
  EXPECT_TRUE(log[5].startsWith(Path(QStringLiteral("Essai_Reseau.SEC")) + QStringLiteral(" : écriture impossible")))
      << log[5].toStdString();
  EXPECT_EQ(log[6], QStringLiteral("Génération du modèle non réussie : aucun calcul lancé."));
  EXPECT_EQ(ui.progressValues, (std::vector<int>{12, 25, 38, 50, 62, 0}));
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].icon, ui::MessageIcon::Exclamation);
  EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("écriture impossible du fichier ") +
                                    Path(QStringLiteral("Essai_Reseau.SEC")) +
                                    QStringLiteral(" (un dossier porte ce nom)"));

  ASSERT_TRUE(QDir(aside).removeRecursively());
  // With the blocker gone the run succeeds, and every earlier model file, whatever its case, is
  // replaced by one under the generation's own spelling. Autre_Reseau.NOD and the .txt file stay,
  // and the staging folder is gone.
  EXPECT_EQ(GenModele(canvas, ctx, ui, dir.path(), QStringLiteral("Essai_Reseau")), 8);
  EXPECT_EQ(Files(), (QStringList{"Autre_Reseau.NOD", "Essai_Reseau.APP", "Essai_Reseau.BRN", "Essai_Reseau.GEN",
                                  "Essai_Reseau.LI1", "Essai_Reseau.LI2", "Essai_Reseau.NOD", "Essai_Reseau.PLU",
                                  "Essai_Reseau.SEC", "Essai_Reseau.Scn", "Essai_Reseau.msg",
                                  "Essai_Reseau.txt", "scenario.nom"}));
  EXPECT_FALSE(QFileInfo::exists(aside));
  // Something else than a file in the place of a model file: refused before anything is written,
  // the box naming it.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("essai_reseau.app")));
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("Essai_Reseau.APP"))));
  const QStringList before = Files();
  ui.clear();
  // Returning 0 with the folder unchanged shows that the refusal comes before anything is written
  // or staged.
  EXPECT_EQ(GenModele(canvas, ctx, ui, dir.path(), QStringLiteral("Essai_Reseau")), 0);
  EXPECT_EQ(Files(), before);
  EXPECT_FALSE(QFileInfo::exists(aside));
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Le fichier\n") +
                                            Path(QStringLiteral("essai_reseau.app")) +
                                            QStringLiteral("\n(propriétaire : ")))
      << ui.boxes()[0].text.toStdString();
  EXPECT_TRUE(ui.boxes()[0].text.contains(QStringLiteral(" : un dossier porte ce nom.")))
      << ui.boxes()[0].text.toStdString();
}

// A file that cannot be moved while the model takes its place, whether an earlier file set aside
// or a new one put in place: every earlier file is back in the run folder as it was, and no new
// one is left there.
TEST_F(GenModeleTest, AModelThatCannotTakeItsPlaceLeavesEveryEarlierFile) {
  // PutModelInPlace is given a move function that counts its calls and refuses exactly one path.
  // That path is either the earlier scenario.nom in the run folder or the new one in the staging
  // folder.
  const struct {
    const char* what;
    bool placing;  // the move that fails: "scenario.nom" written aside, else the earlier one
  } cases[] = {
      {"an earlier file cannot be set aside", false},
      {"a new file cannot take its place", true},
  };
  // Three of these names are model files of Essai_Reseau in some case. Autre_Reseau.NOD is not,
  // and must be left alone throughout.
  const QStringList earlier{"Autre_Reseau.NOD", "ESSAI_RESEAU.APP", "essai_reseau.nod", "scenario.nom"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir run;
    const QString folder = run.path();
    const QString aside = folder + QStringLiteral("/.ombreval-modele-Essai_Reseau");
    // The staging folder is filled by hand with four new files, so no generation runs in this
    // test.
    ASSERT_TRUE(QDir().mkpath(aside));
    const auto write = [](const QString& path, const QByteArray& bytes) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    };
    for (const QString& name : earlier) write(folder + QLatin1Char('/') + name, "earlier " + name.toLatin1());
    for (const char* name : {"Essai_Reseau.APP", "Essai_Reseau.GEN", "Essai_Reseau.NOD", "scenario.nom"}) {
      write(aside + QLatin1Char('/') + QLatin1String(name), "new");
    }
    // When placing fails, the path refused is the new scenario.nom. Otherwise it is the earlier
    // one being set aside.
    const QString failing = (c.placing ? aside : folder) + QStringLiteral("/scenario.nom");
    int moves = 0;
    const std::optional<PlaceFailure> refused = PutModelInPlace(
        aside, folder, QStringLiteral("Essai_Reseau"),
        [&](const QString& from, const QString& to, QString& cause) {
          ++moves;
          if (from == failing) {
            cause = QStringLiteral("refusé");
            return false;
          }
          // Every other move is a plain rename. Restoring files goes through the same function, so
          // it is counted too.
          return QFile::rename(from, to);
        });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->name, QStringLiteral("scenario.nom"));
    EXPECT_EQ(refused->cause, QStringLiteral("refusé"));
    // With three earlier model files and four new ones, more than 3 or more than 6 calls means the
    // refused move was not among the first ones tried.
    EXPECT_GT(moves, c.placing ? 6 : 3) << "the failure came before the other files had moved";
    // Afterwards the run folder lists exactly the earlier names, in their own case, with no new
    // file left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), earlier);
    for (const QString& name : earlier) {
      // The contents are checked as well as the names, so a new file left under an earlier name
      // would also fail.
      EXPECT_EQ(ReadBytes(folder + QLatin1Char('/') + name), "earlier " + name.toLatin1()) << name.toStdString();
    }
  }
}

// Each name must be refused with one box before any file is written and before the gauge moves. A
// name of blanks only counts as empty. Path separators, a leading dot or dash, quotes, a tab, a
// wildcard, and letters outside the engines' code page are all refused.
TEST_F(GenModeleTest, AnEmptyOrUnusableModelNameWritesNothing) {
  const struct {
    const char* name;
    const char* box;
  } cases[] = {
      {"", "nom de fichier du réseau inconnu."},
      {"   ", "nom de fichier du réseau inconnu."},
      {"Essai/Reseau", "Nom de modèle incorrect : Essai/Reseau"},
      {"Essai\\Reseau", "Nom de modèle incorrect : Essai\\Reseau"},
      {"../Essai", "Nom de modèle incorrect : ../Essai"},
      {"-Essai", "Nom de modèle incorrect : -Essai"},
      {".Essai", "Nom de modèle incorrect : .Essai"},
      {"Essai\"Reseau", "Nom de modèle incorrect : Essai\"Reseau"},
      {"Essai'Reseau", "Nom de modèle incorrect : Essai'Reseau"},
      {"Essai\tReseau", "Nom de modèle incorrect : Essai\tReseau"},
      {"Essai*", "Nom de modèle incorrect : Essai*"},
      // A letter that the engines' code page does not hold.
      {"Łódź_Reseau", "Nom de modèle incorrect : Łódź_Reseau"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.clear();
    EXPECT_EQ(GenModele(canvas, ctx, ui, dir.path(), QString::fromUtf8(c.name)), 0);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, QString::fromUtf8(c.box));
    // Both refusals use the program's title.
    EXPECT_EQ(ui.boxes()[0].title, ui::kProgramTitle);
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(ui.progressValues.empty());
  }
}

// A French engineer's names: every model file bears the name on disk, and the names inside the
// files are in the engines' code page.
TEST_F(GenModeleTest, AccentedNamesAndBlanksNameTheModelFiles) {
  // An accented letter and a blank in the model name.
  const QString name = QStringLiteral("Essai_Réseau Nord");
  EXPECT_EQ(GenModele(canvas, ctx, ui, dir.path(), name), 8);
  EXPECT_TRUE(ui.boxes().empty());
  QStringList expected;
  for (const char* extension : {".APP", ".BRN", ".GEN", ".LI1", ".LI2", ".NOD", ".PLU", ".SEC",
                                ".Scn", ".msg"}) {
    expected << name + QLatin1String(extension);
  }
  expected << QStringLiteral("scenario.nom");
  // The expected order follows the case-sensitive sort of Files(), so scenario.nom comes last.
  EXPECT_EQ(Files(), expected);
  // The é is a single byte in the engines' code page, not two bytes of UTF-8, and the line ends
  // with CRLF.
  EXPECT_EQ(ReadBytes(Path(QStringLiteral("scenario.nom"))), QByteArray("Essai_R\xE9seau Nord\r\n"));
  EXPECT_TRUE(ReadBytes(Path(name + QStringLiteral(".GEN"))).startsWith("Essai_R\xE9seau Nord\r\n"));
}

// A basin or an overflow naming a link that no element of the model holds (a collector renamed
// since) would stop the runoff engine after the model is written: the generation refuses it,
// naming the element, the reference and the name, and writes no model.
TEST_F(GenModeleTest, AReferenceToNoElementStopsTheGeneration) {
  NetworkBuilder b(canvas);
  // The node is looked up in the loaded drawing by its Id tag.
  const canvas::Handle n1 = canvas.FindAllByTag("Id", "N1").front();
  // A second basin on N1 whose downstream link names no element. Its overflow tag is left blank.
  b.OnNode(n1, "10", "3", "BASSIN_2", {{"IdAval", "C_INCONNU"}, {"IdSurv", ""}});
  const QString fault = QStringLiteral("BASSIN_2 : IdAval = C_INCONNU ne désigne aucun élément du modèle");
  // Stopping at the first step returns 1. The box is the consistency check's, and no element list
  // is written.
  EXPECT_EQ(GenModele(canvas, ctx, ui, dir.path(), QStringLiteral("Essai_Reseau")), 1);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Contrôle de cohérence"));
  EXPECT_TRUE(ui.boxes()[0].text.contains(fault)) << ui.boxes()[0].text.toStdString();
  EXPECT_FALSE(Files().contains(QStringLiteral("Essai_Reseau.LI1")));
  QStringList log;
  ASSERT_TRUE(core::ReadTextLines(Path(QStringLiteral("Essai_Reseau.msg")), log));
  EXPECT_TRUE(log.contains(fault)) << log.join('\n').toStdString();
  // The run log records both the fault line and the standard stop line.
  EXPECT_TRUE(log.contains(kGenerationStopped));
}

// The scenario's box, then the generation stops: the engines would find no run parameters. The
// run log names the cause in the box's words.
TEST_F(GenModeleTest, ABadlySetScenarioStopsTheGenerationAfterItsBox) {
  NetworkBuilder b(canvas);
  // A time step of 0 on each scenario record makes the scenario badly set.
  for (const canvas::Handle h : canvas.FindAllByTag("iName", "111")) b.Tag(h, {{"CalcDt", "0"}});
  // The generation returns 2 after two gauge steps, and only the run log is left in the folder.
  EXPECT_EQ(GenModele(canvas, ctx, ui, dir.path(), QStringLiteral("Essai_Reseau")), 2);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Contrôle de cohérence"));
  EXPECT_EQ(Files(), (QStringList{"Essai_Reseau.msg"}));
  QStringList log;
  ASSERT_TRUE(core::ReadTextLines(Path(QStringLiteral("Essai_Reseau.msg")), log));
  // The log names the file it could not write, then the scenario's fault in the box's words, then
  // the standard closing line.
  EXPECT_EQ(log.mid(4), (QStringList{QString(),
                                     Path(QStringLiteral("Essai_Reseau.GEN")) + QStringLiteral(" : non écrit"),
                                     QStringLiteral("Le scénario Essai est mal paramétré."),
                                     QStringLiteral("Pas de temps de calcul (mn) : \"0\""),
                                     QStringLiteral("Revoir 'Scénario/Paramétrage d'un scénario de "
                                                    "simulation...'"),
                                     QStringLiteral("Génération du modèle non réussie : aucun calcul lancé.")}));
  EXPECT_EQ(ui.progressValues, (std::vector<int>{12, 25, 0}));
}

// The element list is shown and the later files are still tried, so that the run log names every
// failure, but the generation has failed: none of its files is put in place.
TEST_F(GenModeleTest, AnElementListThatCannotBeWrittenIsShownAndTheGenerationFails) {
  // A directory in the staging folder at the element list's path, so the element list file cannot
  // be written.
  ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/.ombreval-modele-Essai_Reseau/Essai_Reseau.LI1")));
  // The run returns 3 and shows one box naming the writer. Later files are still tried, but
  // nothing is placed, so only the run log remains.
  EXPECT_EQ(GenModele(canvas, ctx, ui, dir.path(), QStringLiteral("Essai_Reseau")), 3);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].icon, ui::MessageIcon::Exclamation);
  EXPECT_TRUE(ui.boxes()[0].text.endsWith(QStringLiteral("\rGenFicLi1"))) << ui.boxes()[0].text.toStdString();
  EXPECT_EQ(Files(), QStringList{"Essai_Reseau.msg"});
  QStringList log;
  ASSERT_TRUE(core::ReadTextLines(Path(QStringLiteral("Essai_Reseau.msg")), log));
  ASSERT_EQ(log.size(), 4 + 3);
  EXPECT_EQ(log[4], QString());
  // The log line names the full path the element list would have taken in the run folder, not the
  // staging path.
  EXPECT_TRUE(log[5].startsWith(Path(QStringLiteral("Essai_Reseau.LI1")) + QStringLiteral(" : ")));
  EXPECT_EQ(log[6], QStringLiteral("Génération du modèle non réussie : aucun calcul lancé."));
}

}  // namespace
}  // namespace ombreval::model
