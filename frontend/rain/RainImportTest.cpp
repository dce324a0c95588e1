// The blocks of a rain file read into rain records: each reader on a small block, the headers the
// scan counts, the refusals, the pre-check, the file's encodings and line ends, and the sample
// file of two rains that the runoff engine reads as its rain file.
#include "rain/RainImport.h"

#include "model/ModelWriters.h"
#include "network/NetworkFixture.h"
#include "platform/process/ProcessRunner.h"
#include "rain/RainRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ombreval::rain {
namespace {

using network::testing::TagList;

// The sample of two rains used by the last test: it must hold one PR block, Orage_0708, and one
// PPHY block, Hyeto_Ecole, with the values that test expects.
const QString kSample = QStringLiteral(RAIN_TESTDATA_DIR "/pluies_externes.txt");

// Each test writes its files into `dir`, a temporary directory that lives as long as the fixture;
// the canvas, the context and the recorded boxes come from the network fixture.
class RainImportTest : public network::testing::NetworkFixture {
 protected:
  // The bytes go out unchanged, so a test chooses its own encoding and line ends. Every call with
  // the default name overwrites the same file, which lets a loop of cases reuse it. A failed open
  // is reported, but the path is still returned.
  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("pluies.txt")) {
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QString WriteLines(const std::vector<std::string>& lines) {
    QByteArray bytes;
    // Every line, the last one included, ends with CR LF.
    for (const std::string& line : lines) bytes += QByteArray::fromStdString(line) + "\r\n";
    return Write(bytes);
  }
  // The tags of the record after its Id, UsId, iName and iGroup.
  TagList Written(canvas::Handle h) {
    TagList tags = TagsOf(h);
    // A record with fewer than four tags comes back whole, so the comparison shows what it does
    // hold instead of failing on the slice.
    return tags.size() < 4 ? tags : TagList(tags.begin() + 4, tags.end());
  }

  QTemporaryDir dir;
};

TEST_F(RainImportTest, EachReaderWritesItsTagsFromASmallBlock) {
  struct Case {
    const char* what;
    const char* keyword;
    int kind;
    std::vector<std::string> lines;
    TagList tags;
  };
  const Case cases[] = {
      {"Caquot, numbers as written back", "CAQ", 104, {"CAQ 'c1'", "5.50 abc"},
       {{"IdMonta", ""}, {"Design", ""}, {"Pret", ""}, {"Ca", "5.5"}, {"Cb", "0"}}},
      {"Caquot, its line blank", "caq", 104, {"caq 'c1'", "", "5 -0.5"},
       {{"IdMonta", ""}, {"Design", ""}, {"Pret", ""}, {"Ca", "0"}, {"Cb", "0"}}},
      {"simple triangle", "PPST", 105, {"PPST 's1'", "100 200 1500", "6.1 -0.55", "240 60"},
       {{"IdMonta", ""}, {"Design", ""}, {"Pret", ""}, {"Ca", "6.1"}, {"Cb", "-0.55"},
        {"Duree", "240"}, {"Timax", "60"}}},
      {"simple triangle, the centre line blank", "PPST", 105, {"PPST 's1'", "", "6 -0.5", "1 2"},
       {{"IdMonta", ""}, {"Design", ""}, {"Pret", ""}, {"Ca", "0"}, {"Cb", "0"},
        {"Duree", "0"}, {"Timax", "0"}}},
      {"double triangle, the file ends early", "PPDT", 106,
       {"PPDT 'd1'", "0 0 800", "6 -0.6", "4 -0.4"},
       {{"IdMonta", ""}, {"Design", ""}, {"Pret", ""}, {"CaTot", "6"}, {"CbTot", "-0.6"},
        {"CaInt", "4"}, {"CbInt", "-0.4"}, {"DureeTot", "0"}, {"DureeInt", "0"}, {"Timax", "0"}}},
      {"double triangle", "PPDT", 106, {"PPDT 'd1'", "0 0 800", "6 -0.6", "4 -0.4", "240 30 90"},
       {{"IdMonta", ""}, {"Design", ""}, {"Pret", ""}, {"CaTot", "6"}, {"CbTot", "-0.6"},
        {"CaInt", "4"}, {"CbInt", "-0.4"}, {"DureeTot", "240"}, {"DureeInt", "30"},
        {"Timax", "90"}}},
      {"hyetograph, a blank point line keeps its place", "PPHY", 128,
       {"PPHY 'h'", "0 0 100", "3", "0 10", "", "20 5"},
       {{"NbPt", "3"}, {"X1", "0"}, {"Y1", "10"}, {"X2", "0"}, {"Y2", "0"}, {"X3", "20"},
        {"Y3", "5"}}},
      {"hyetograph, as many points as announced", "PPHY", 128,
       {"PPHY 'h'", "0 0 100", "2", "0 10", "5 20", "fin"},
       {{"NbPt", "2"}, {"X1", "0"}, {"Y1", "10"}, {"X2", "5"}, {"Y2", "20"}}},
      {"hyetograph, its line after the header blank", "PPHY", 128, {"PPHY 'h'", "", "3", "0 1"},
       {{"NbPt", "0"}}},
      {"hyetograph, a count of 0", "PPHY", 128, {"PPHY 'h'", "x", "0", "0 1"}, {{"NbPt", "0"}}},
      {"hyetograph, a count rounded half to even", "PPHY", 128,
       {"PPHY 'h'", "x", "2.5", "1 1", "2 2", "3 3"},
       {{"NbPt", "2"}, {"X1", "1"}, {"Y1", "1"}, {"X2", "2"}, {"Y2", "2"}}},
      {"radar: whole lines, the second missing", "PRAD", 108,
       {"PRAD 'r'", "  c:/radar/zones du bv.crb  "},
       {{"CrbFile", "c:/radar/zones du bv.crb"}, {"PrfFile", ""}}},
      {"gauges into a rain-gauge event", "PR", 103,
       {"PR 'ev'", "2 1", "'P1' 1", "10 20", "3", "0 0", "5 1.5", "10 4", "", "'P2' 0", "30 40",
        "3", "0 0", "", "10 2.25"},
       {{"iModePluie", "2"}, {"NbPt", "4"}, {"Pt1", "Etat pluvio ->\t1\t0"}, {"Pt2", "0\t0\t0"},
        {"Pt3", "0\t1.5\t0"}, {"Pt4", "10\t4\t2.25"}}},
      {"gauges: the first line blank", "PR", 103, {"PR 'ev'", "", "2 1"},
       {{"iModePluie", "1"}, {"NbPt", "1"}, {"Pt1", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    ui.clear();
    const QString path = WriteLines(c.lines);
    const RainImportResult result =
        ImportRainBlocks(ctx, canvas, path, QString::fromLatin1(c.keyword), c.kind);
    EXPECT_EQ(result.count, 1);
    ASSERT_EQ(result.created.size(), 1u);
    const canvas::Handle h = result.created[0];
    // The expected name is the text between the header's first and last apostrophe.
    const std::string name = c.lines[0].substr(c.lines[0].find('\'') + 1,
                                               c.lines[0].rfind('\'') - c.lines[0].find('\'') - 1);
    const TagList tags = TagsOf(h);
    ASSERT_GE(tags.size(), 4u);
    // Every reader starts its record the same way: Id and UsId both the block's name, iName the
    // kind as given, and iGroup -1.
    EXPECT_EQ(TagList(tags.begin(), tags.begin() + 4),
              (TagList{{"Id", name}, {"UsId", name}, {"iName", std::to_string(c.kind)},
                       {"iGroup", "-1"}}));
    EXPECT_EQ(Written(h), c.tags);
    // None of these blocks is refused or warned about.
    EXPECT_TRUE(ui.boxes().empty());
  }
}

// In these cases "PR 'my rain'" makes the record "my". A 16-character name is kept, while a
// 17-character one is refused and the scan goes on. A PR header read for kind 104 is counted but
// makes no record. Lines outside any block, such as "note" and "fin", are passed over.
TEST_F(RainImportTest, TheScanCountsTheHeadersOfItsKeywordAndNamesTheRecords) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int kind;
    int count;
    QStringList ids;  // of the records made
  };
  const Case cases[] = {
      {"a header in any case counts", {"pr 'x'"}, 127, 1, {"x"}},
      {"another keyword does not", {"PRAD 'x'", "PPHY 'y'"}, 127, 0, {}},
      {"a name ends at its first blank", {"PR 'my rain'"}, 127, 1, {"my"}},
      {"an empty name is refused", {"PR ''", "PR 'a'"}, 127, 1, {"a"}},
      {"a name without apostrophes is refused", {"PR orage"}, 127, 0, {}},
      {"a name of 16 characters is taken, of 17 refused",
       {"PR 'Orage_du_06_07_a'", "PR 'Orage_du_06_07_ab'"}, 127, 1, {"Orage_du_06_07_a"}},
      {"a PR header for another kind makes nothing", {"PR 'x'"}, 104, 1, {}},
      {"lines between blocks are skipped", {"note", "PR 'a'", "2 0", "PR 'b'", "", "fin"}, 127,
       2, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    const RainImportResult result =
        ImportRainBlocks(ctx, canvas, WriteLines(c.lines), QStringLiteral("PR"), c.kind);
    EXPECT_EQ(result.count, c.count);
    QStringList ids;
    for (const canvas::Handle h : result.created) ids << QString::fromStdString(TagOf(h, "Id"));
    EXPECT_EQ(ids, c.ids);
  }
}

// Each case raises exactly one box. A refused block makes no record, but the scan goes on to the
// next header, so "ok" is still counted and made (1, 1). A gauge state of 2 is a different
// refusal: the record is made and counted, only its table is left out, and the next event is read
// as usual.
TEST_F(RainImportTest, BlocksPastTheEngineLimitsAndBadGaugeStatesAreRefusedWithABox) {
  struct Case {
    const char* what;
    const char* keyword;
    int kind;
    std::vector<std::string> lines;
    QString boxTitle;
    QString boxStart;
    int count;
    int records;
  };
  const Case cases[] = {
      {"10001 hyetograph points", "PPHY", 128, {"PPHY 'big'", "x", "10001", "0 1", "PPHY 'ok'",
                                                "x", "1", "0 1"},
       kRainImportCheckTitle, QStringLiteral("La pluie 'big' n'est pas importée :\r\nle nombre de points"),
       1, 1},
      {"21 gauges", "PR", 103, {"PR 'big'", "21 0"}, kRainImportCheckTitle,
       QStringLiteral("La pluie 'big' n'est pas importée :\r\nle nombre de pluviomètres doit "
                      "rester inférieur ou égal à 20."),
       0, 0},
      {"10001 points at a gauge", "PR", 103, {"PR 'big'", "1 0", "'P1'", "0 0", "10001"},
       kRainImportCheckTitle, QStringLiteral("La pluie 'big' n'est pas importée :"), 0, 0},
      {"21 gauges in a block kept in its file", "PR", 127, {"PR 'big'", "21 0", "PR 'ok'", "1 0"},
       kRainImportCheckTitle,
       QStringLiteral("La pluie 'big' n'est pas importée :\r\nle nombre de pluviomètres"), 1, 1},
      {"10001 points at the second gauge of a block kept in its file", "PR", 127,
       {"PR 'big'", "2 0", "'P1'", "0 0", "1", "0 0", "", "'P2'", "0 0", "10001", "PR 'ok'"},
       kRainImportCheckTitle,
       QStringLiteral("La pluie 'big' n'est pas importée :\r\nle nombre de points"), 1, 1},
      {"a gauge state above 1: the record without its table, the next block read", "PR", 103,
       {"PR 'ev'", "1 0", "'P1' 2", "0 0", "1", "0 0", "PR 'ev2'", "1 0", "'P1' 1", "0 0", "1",
        "0 0"},
       QStringLiteral("Import de données issues des pluviomètres"),
       QStringLiteral("Format de fichier incorrect pour\r\n- Pluviomètre P1\r\n- Evenement ev"), 2,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    ui.clear();
    const RainImportResult result =
        ImportRainBlocks(ctx, canvas, WriteLines(c.lines), QString::fromLatin1(c.keyword), c.kind);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].title, c.boxTitle);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(c.boxStart)) << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(result.count, c.count);
    EXPECT_EQ(static_cast<int>(result.created.size()), c.records);
    EXPECT_EQ(static_cast<int>(canvas.FindAllByTag("iName", std::to_string(c.kind)).size()),
              c.records);
  }
  // The record of the bad state keeps only its four tags.
  EXPECT_EQ(TagsOf(canvas.FindAllByTag("Id", "ev")[0]).size(), 4u);
  // The state row plus the single point of ev2 give NbPt 2.
  EXPECT_EQ(TagOf(canvas.FindAllByTag("Id", "ev2")[0], "NbPt"), "2");
}

// Both encodings must decode the accented name to the same text, and CR alone, LF and CR LF must
// each end a line. In the last case the final line has no end and is still read.
TEST_F(RainImportTest, FilesAreReadInEitherEncodingWithAnyLineEnd) {
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const QString name = QStringLiteral("Orage_été");
  const Case cases[] = {
      {"Windows-1252, CR", QByteArray("PR 'Orage_\xe9t\xe9'\r2 0\rPR 'b'\r")},
      {"UTF-8, LF", QByteArray("PR 'Orage_\xc3\xa9t\xc3\xa9'\n2 0\nPR 'b'\n")},
      {"UTF-8, CR LF, no end on the last line", QByteArray("PR 'Orage_\xc3\xa9t\xc3\xa9'\r\nPR 'b'")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    const QString path = Write(c.bytes);
    // The pre-check finds both headers in each file; 3 is passed for every case, including the
    // file of two lines.
    EXPECT_EQ(ControlePluieImport(ctx, path, 3, QStringLiteral("PR"), {}), 2);
    const RainImportResult result = ImportRainBlocks(ctx, canvas, path, QStringLiteral("PR"), 127);
    EXPECT_EQ(result.names, (QStringList{name, QStringLiteral("b")}));
    ASSERT_EQ(result.created.size(), 2u);
    EXPECT_EQ(QString::fromStdString(TagOf(result.created[0], "Id")), name);
  }
}

// The pre-check compares names regardless of case. Against the network's rains, "B" matches "b"
// and the box names the network file. Within the file, the second spelling ("A") is the one named.
// Two empty names are not taken as one rain named twice. A file with no header of the keyword gets
// a box and a count of 0.
TEST_F(RainImportTest, ThePreCheckRefusesANameOfTheNetworkOrOneNamedTwice) {
  ctx.networkFile = QStringLiteral("/reseaux/Tilleuls.mtf");
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    QStringList existing;
    int count;
    QString box;  // its start; empty: no box
  };
  const Case cases[] = {
      {"two new rains", {"PR 'a'", "1 0", "PR 'b'"}, {"c"}, 2, {}},
      {"a rain of the network, in another case", {"PR 'a'", "PR 'B'"}, {"b"}, 0,
       QStringLiteral("Import d'une pluie existante non autorisé: \r\n\r\nla pluie 'B' existe déjà "
                      "dans la base de données \r\n/reseaux/Tilleuls.mtf\r\n")},
      {"one rain named twice", {"PR 'a'", "PR 'b'", "pr 'A'"}, {}, 0,
       QStringLiteral("Import de pluie non autorisé: \r\n\r\nla pluie 'A' est nommée deux fois")},
      {"two headers without a name", {"PR ''", "PR ''"}, {}, 2, {}},
      {"no header of the keyword", {"PRAD 'a'", "note"}, {}, 0,
       QStringLiteral("Aucune pluie n'est importée :\r\nle fichier ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.clear();
    const QString path = WriteLines(c.lines);
    EXPECT_EQ(ControlePluieImport(ctx, path, static_cast<int>(c.lines.size()),
                                  QStringLiteral("PR"), c.existing),
              c.count);
    if (c.box.isEmpty()) {
      EXPECT_TRUE(ui.boxes().empty());
      // A pre-check that passes ends with its progress at 100.
      EXPECT_EQ(ui.progressValues.back(), 100);
    } else {
      ASSERT_EQ(ui.boxes().size(), 1u);
      EXPECT_EQ(ui.boxes()[0].title, kRainImportCheckTitle);
      EXPECT_EQ(ui.boxes()[0].icon, ui::MessageIcon::Information);
      EXPECT_TRUE(ui.boxes()[0].text.startsWith(c.box)) << ui.boxes()[0].text.toStdString();
    }
  }
}

// The sample file's two rains imported as outside records, then each copied by the model writer
// into the rain file of the gauge-event scenario, which the runoff engine reads to a clean end.
TEST_F(RainImportTest, TheSampleFileImportsItsTwoRainsAndTheEngineReadsEachAsItsRainFile) {
  // The PR block read as an outside gauge record keeps only a FileSpec holding the file's absolute
  // path.
  const RainImportResult gauges =
      ImportRainBlocks(ctx, canvas, kSample, QStringLiteral("PR"), kKindOutsideGauges);
  ASSERT_EQ(gauges.names, QStringList{QStringLiteral("Orage_0708")});
  ASSERT_EQ(gauges.created.size(), 1u);
  EXPECT_EQ(TagsOf(gauges.created[0]),
            (TagList{{"Id", "Orage_0708"}, {"UsId", "Orage_0708"}, {"iName", "127"},
                     {"iGroup", "-1"},
                     {"FileSpec", QFileInfo(kSample).absoluteFilePath().toStdString()}}));
  const RainImportResult hyeto =
      ImportRainBlocks(ctx, canvas, kSample, QStringLiteral("PPHY"), kKindOutsideHyetograph);
  ASSERT_EQ(hyeto.created.size(), 1u);
  EXPECT_EQ(Written(hyeto.created[0]),
            (TagList{{"NbPt", "3"}, {"X1", "0"}, {"Y1", "0"}, {"X2", "15"}, {"Y2", "60"},
                     {"X3", "30"}, {"Y3", "0"}}));
  // The same file as the rain-gauge event of the network: the two gauges' cumulative depths.
  const RainImportResult event =
      ImportRainBlocks(ctx, canvas, kSample, QStringLiteral("PR"), kKindGaugeEvent);
  // NbPt 5 counts the state row and the four point rows, each a time then the depth at each of the
  // two gauges.
  ASSERT_EQ(event.created.size(), 1u);
  EXPECT_EQ(Written(event.created[0]),
            (TagList{{"iModePluie", "1"}, {"NbPt", "5"}, {"Pt1", "Etat pluvio ->\t0\t0"},
                     {"Pt2", "0\t0\t0"}, {"Pt3", "5\t2.4\t1.2"}, {"Pt4", "10\t5.5\t4.8"},
                     {"Pt5", "20\t6\t5.5"}}));

  namespace fs = std::filesystem;
  struct Rain {
    const char* keyword;
    const char* id;
  };
  // Each rain gets its own copy of the example directory, named after its keyword, so the two
  // engine runs share no files. The model writer puts the rain into that copy's .PLU file before
  // the engine runs there.
  for (const Rain& rain : {Rain{"PR", "Orage_0708"}, Rain{"PPHY", "Hyeto_Ecole"}}) {
    SCOPED_TRACE(rain.keyword);
    const fs::path run = fs::path(dir.path().toStdString()) / rain.keyword;
    fs::copy(fs::path(EXAMPLES_DIR) / "gauge-event", run, fs::copy_options::recursive);
    const QString plu = QString::fromStdString((run / "Orage0607_Tilleuls.PLU").string());
    ASSERT_TRUE(model::XtPluieFromFile(ui, QString::fromLatin1(rain.keyword), kSample, plu,
                                       QString::fromLatin1(rain.id)));
    const auto result = platform::RunAndWait({RUXENTA_EXE, {}, run.string()});
    ASSERT_TRUE(result.started);
    std::ifstream err(run / "ruxenta.err");
    // The value stays -1 when ruxenta.err is missing or holds no number, so the check then fails
    // instead of passing on a default of 0.
    int errors = -1;
    err >> errors;
    EXPECT_EQ(errors, 0);
    // Either case of the output name is accepted.
    EXPECT_TRUE(fs::exists(run / "orage0607_tilleuls.hys") ||
                fs::exists(run / "Orage0607_Tilleuls.hys"));
  }
}

}  // namespace
}  // namespace ombreval::rain
