/*
 * Runs both section imports over a table of small input files and checks, for each case, the count
 * returned, the exact bytes of the log and the tags of every record made; a second test checks the
 * lookup of a section by kind and trimmed Id. Each case gets a fresh context, canvas and temporary
 * directory, seeds the library with the named sections, and writes the input bytes unchanged, so
 * CR LF and LF endings both reach the reader. Records made by the import are told from seeded ones
 * by their handle.
 */
#include "core/imports/SectionImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ScriptedUserInterface.h"

namespace ombreval::imports {
namespace {

using TagList = std::vector<std::pair<std::string, std::string>>;

// One table row: the input, how often it is imported, and what the last run must return, log and
// leave on the canvas.
struct Case {
  const char* what;
  bool curveFile;
  std::vector<std::string> present;  // sections already in the library
  std::string file;
  int runs;  // the same file imported this many times; the last run is checked
  // The value returned by the last run only: in "the same file twice" both sections are present by
  // then, so it is 0.
  int count;
  std::string log;  // bytes of the log
  // Gathered over all runs, in canvas order; each list starts at the third tag, so with NbPt.
  std::vector<TagList> records;  // the sections made, tags after iName and Id
};

// The log is Windows-1252: é is E9, ê is EA.
const std::string kImported = "import\xE9\r\n";
const std::string kPresent = ": existe d\xE9j\xE0 dans la BD section\r\n";
// The literal is split before "e" because a hex escape takes every hex digit that follows, and
// "\xE9e" would be one escape.
const std::string kOne = "\r\nok 1 section a \xE9t\xE9 import\xE9" "e.\r\n";
const std::string kZero = "\r\nok 0 section a \xE9t\xE9 import\xE9" "e.\r\n";
// Starts with CR LF for the empty log line written before a refusal; point is "0" when fewer than
// two points were read.
std::string Refusal(const std::string& name, const std::string& point) {
  return "\r\nLes hauteurs de la section " + name + " doivent \xEAtre croissante.\r\n" +
         "Revoir la section " + name + " (" + point + "e point)\r\n";
}
std::string UnequalCounts(const std::string& name, const std::string& heights,
                          const std::string& widths) {
  return "Les hauteurs et les largeurs de la section " + name +
         " ne sont pas en m\xEAme nombre (hauteurs : " + heights + ", largeurs : " + widths +
         ") : revoir la section " + name + "\r\n";
}

// Worked cases: in the first, S2's heights 0 1 1 stop rising at the third point, so the log names
// point 3; count is 2 since S2 was taken in hand, yet only S1's record exists and no closing line
// follows. In the fourth, S2's heights give 3 fields and its widths 4, so the first 3 of each pair
// up: Y3 1.5 goes with X3 1.2.
const Case kCases[] = {
    {"the second section falls on its third height", false, {},
     "'S1'\r\n0 0.5 1.2\r\n0.8 1.0 1.1\r\n'S2'\r\n0 1 1\r\n0.8 1.0 1.1\r\n", 1, 2,
     "S1\t: " + kImported + Refusal("S2", "3"),
     {{{"NbPt", "3"}, {"X1", "0.8"}, {"Y1", "0"}, {"X2", "1"}, {"Y2", "0.5"}, {"X3", "1.1"},
       {"Y3", "1.2"}}}},
    {"the same file twice", false, {}, "'S1'\n0 0.5\n0.8 1.0\n' s3 '\n0 2\n1 1\n", 2, 0,
     "S1\t" + kPresent + "s3\t" + kPresent + kZero,
     {{{"NbPt", "2"}, {"X1", "0.8"}, {"Y1", "0"}, {"X2", "1"}, {"Y2", "0.5"}},
      {{"NbPt", "2"}, {"X1", "1"}, {"Y1", "0"}, {"X2", "1"}, {"Y2", "2"}}}},
    {"four heights and three widths", false, {},
     "' ovoide T130 ' comment\n0 0.4 0.9 1.3\n0 0.6 0.8\n", 1, 1,
     UnequalCounts("ovoide T130", "4", "3") + "ovoide T130\t: " + kImported + kOne,
     {{{"NbPt", "3"}, {"X1", "0"}, {"Y1", "0"}, {"X2", "0.6"}, {"Y2", "0.4"}, {"X3", "0.8"},
       {"Y3", "0.9"}}}},
    {"a field left blank in the heights of the second section", false, {},
     "'S1'\r\n      0.00      0.50\r\n      0.80      1.00\r\n"
     "'S2'\r\n      0.00      0.50                1.50\r\n"
     "      0.00      1.00      1.20      1.40\r\n'S3'\r\n0 1\r\n2 2\r\n",
     1, 3,
     "S1\t: " + kImported + UnequalCounts("S2", "3", "4") + "S2\t: " + kImported + "S3\t: " +
         kImported + "\r\nok 3 sections ont \xE9t\xE9 import\xE9" "es.\r\n",
     {{{"NbPt", "2"}, {"X1", "0.8"}, {"Y1", "0"}, {"X2", "1"}, {"Y2", "0.5"}},
      {{"NbPt", "3"}, {"X1", "0"}, {"Y1", "0"}, {"X2", "1"}, {"Y2", "0.5"}, {"X3", "1.2"},
       {"Y3", "1.5"}},
      {{"NbPt", "2"}, {"X1", "2"}, {"Y1", "0"}, {"X2", "2"}, {"Y2", "1"}}}},
    {"a name differing in case", false, {"Cadre 2x1"}, "'CADRE 2X1'\n0 1\n2 2\n", 1, 0,
     "CADRE 2X1\t" + kPresent + kZero, {}},
    {"a header without a name is passed over", false, {}, "''\n0 1\n2 2\n'B'\n0 1\n2 2\n", 1, 1,
     "B\t: " + kImported + kOne, {{{"NbPt", "2"}, {"X1", "2"}, {"Y1", "0"}, {"X2", "2"},
                                   {"Y2", "1"}}}},
    {"a file ending after a header", false, {}, "'S9'\n", 1, 1, Refusal("S9", "0"), {}},
    {"a file ending after the heights", false, {}, "'S9'\n0 1 2\n", 1, 1, Refusal("S9", "0"),
     {}},
    {"a curve line with text after column 20", true, {},
     "'Dalot'\r\n      1.50      2.25 hauteur\r\n\r\n      1.80      2.75\r\n", 1, 1,
     "Dalot\t: " + kImported + kOne,
     {{{"NbPt", "2"}, {"X1", "1.5"}, {"Y1", "2.25"}, {"X2", "1.8"}, {"Y2", "2.75"}}}},
    {"a curve of one point", true, {}, "'P'\n      1.00      1.00\n'Q'\n", 1, 1,
     Refusal("P", "0"), {}},
    {"curves: nameless and present headers are passed over with their points", true, {"A"},
     "texte\n''\n 1 2\n'a'\n         1         2\n'B'\n         1         0\n         2"
     "         1\n'C'\n         1         0\n         1         5\n",
     1, 2, "a\t" + kPresent + "B\t: " + kImported + "C\t: " + kImported +
               "\r\nok 2 sections ont \xE9t\xE9 import\xE9" "es.\r\n",
     {{{"NbPt", "2"}, {"X1", "1"}, {"Y1", "0"}, {"X2", "2"}, {"Y2", "1"}},
      {{"NbPt", "2"}, {"X1", "1"}, {"Y1", "0"}, {"X2", "1"}, {"Y2", "5"}}}},
};

TEST(SectionImport, EdgeCasesWithTheirLogs) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ui::ScriptedUserInterface ui;
    core::ProgramContext ctx{ui};
    canvas::Canvas canvas;
    for (const std::string& name : c.present) {
      // The new object becomes current, so the two SetTag calls that follow tag it.
      canvas.AddPrimitive(canvas::ObjectType::Rectangle, {0, 0, 1, 1});
      canvas.SetTag("iName", "101");
      canvas.SetTag("Id", name);
    }
    // Handles after kFirstRealHandle plus this count belong to objects the import made.
    const std::size_t before = canvas.ObjectCount();
    QTemporaryDir dir;
    const QString data = dir.filePath(c.curveFile ? "sections.crb" : "sections.sec");
    const QString log = dir.filePath("sections.msg");
    QFile out(data);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.file.data(), static_cast<qint64>(c.file.size()));
    out.close();

    // Starts at -1 so a case with no run cannot pass by chance.
    int count = -1;
    for (int run = 0; run < c.runs; ++run) {
      count = c.curveFile ? ImportSectionsFromCurves(ctx, canvas, data, log)
                          : ImportSections(ctx, canvas, data, log);
    }
    EXPECT_EQ(count, c.count);
    QFile in(log);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll().toStdString(), c.log);

    std::vector<TagList> made;
    for (const auto& [handle, object] : canvas.Objects()) {
      if (handle < canvas::kFirstRealHandle + static_cast<canvas::Handle>(before)) continue;
      EXPECT_TRUE(object.hidden);
      EXPECT_EQ(object.tags[0], (canvas::Tag{"iName", "101"}));
      // tags[0] is iName and tags[1] the Id, so the comparison starts at the third tag.
      made.emplace_back(object.tags.begin() + 2, object.tags.end());
    }
    EXPECT_EQ(made, c.records);
    // No import case may show anything to the user.
    EXPECT_EQ(ui.recorded.size(), 0u);
  }
}

// The stored Id has blanks around it and a non-ASCII letter; "Caf_1" exists but under kind 6, and
// the empty value matches nothing.
TEST(SectionImport, SectionsAreFoundByKindAndTrimmedIdWithoutCase) {
  canvas::Canvas canvas;
  canvas.AddPrimitive(canvas::ObjectType::Rectangle, {0, 0, 1, 1});
  canvas.SetTag("iName", "101");
  // Split so the hex escape stops before "de".
  canvas.SetTag("Id", " Ovo\xC3\xAF" "de ");
  const canvas::Handle other = canvas.AddPrimitive(canvas::ObjectType::Rectangle, {0, 0, 1, 1});
  canvas.SetTag("iName", "6");
  canvas.SetTag("Id", "Caf_1");
  const std::vector<std::pair<QString, bool>> cases = {
      {QStringLiteral("OVOÏDE"), true}, {QStringLiteral(" ovoïde"), true},
      {QStringLiteral("Caf_1"), false}, {QString(), false}};
  for (const auto& [value, found] : cases) {
    EXPECT_EQ(KindTagValueExists(canvas, value, QStringLiteral("Id"), 101), found)
        << value.toStdString();
    // The lookup leaves the last added object current.
    EXPECT_EQ(canvas.CurrentObject(), other);
  }
}

}  // namespace
}  // namespace ombreval::imports
