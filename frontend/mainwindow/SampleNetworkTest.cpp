// The drawn networks of the sample scenarios: what the sample program draws today, with the
// positions and values of the samples' engine files (frontend/model checks that generating the
// model of each gives those files byte for byte).
#include "canvas/drawing_file.h"
#include "core/context/ProgramContext.h"
#include "network/CoordinateTransform.h"
#include "network/ElementLookups.h"
#include "network/number_text.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

namespace ombreval::mainwindow {
namespace {

namespace fs = std::filesystem;

// Path built from the compile-time OMBREVAL_EXAMPLES_DIR; the second and third tests both read
// this one drawing.
const fs::path kSample = fs::path(OMBREVAL_EXAMPLES_DIR) / "montana-storm" / "Tilleuls.mtf";

// Reads the whole file in binary mode, so line endings and any non-ASCII bytes are compared
// exactly rather than translated.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SampleNetworkTest, KeptDrawingIsWhatTheSampleProgramDraws) {
  // The samples are generated into this temporary directory, which is removed when the test ends,
  // so the kept files under OMBREVAL_EXAMPLES_DIR are only read, never overwritten.
  QTemporaryDir dir;
  const fs::path out = fs::path(dir.path().toStdString());
  const fs::path kept = fs::path(OMBREVAL_EXAMPLES_DIR);
  const std::pair<const char*, const char*> drawings[] = {{"montana-storm", "Tilleuls.mtf"},
                                                          {"gauge-event", "Tilleuls.mtf"},
                                                          {"caquot", "Tilleuls.mtf"},
                                                          {"diversion-basin", "Prairie.mtf"}};
  // Each sample folder must exist before the program runs, because the program writes each drawing
  // into out/folder.
  for (const auto& [folder, name] : drawings) fs::create_directories(out / folder);
  // The output path is single-quoted for the shell so a path with spaces stays one argument, and
  // the program's standard output is discarded.
  const std::string command = std::string(OMBREVAL_MAKE_SAMPLES) + " '" + out.string() + "' >/dev/null";
  // A non-zero exit status stops the test here, before any comparison against files that may not
  // have been written.
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const auto& [folder, name] : drawings) {
    SCOPED_TRACE(folder);
    // SCOPED_TRACE names the folder, so a failure shows which of the four drawings differs.
    EXPECT_EQ(Bytes(out / folder / name), Bytes(kept / folder / name));
  }
}

TEST(SampleNetworkTest, PositionsAndValuesAreThoseOfTheEngineFiles) {
  canvas::Canvas c;
  // Replace mode loads the drawing into the empty canvas as it stands in the file.
  canvas::ReadDrawingFile(c, kSample, canvas::LoadMode::Replace);
  ui::ScriptedUserInterface port;
  core::ProgramContext ctx{port};
  network::RealPoints real{};
  network::DrawingPoints drawing{};
  // Both steps must succeed: the first collects the paired real and drawing reference points from
  // the canvas, and the second turns them into ctx.calibration, which XlogToXus and YlogToYus use
  // below.
  ASSERT_TRUE(network::GetPtsCalage(c, real, drawing));
  ASSERT_TRUE(network::CalageFromPts(ctx.calibration, real, drawing));

  // Real coordinates of the symbol centres (metres), as the node file takes them.
  struct Place {
    int kind;
    const char* label;
    double x, y;
  };
  const Place places[] = {{99, "N_HAUT", 1210, 2380},   {99, "N_ÉCOLE", 1370, 2290},
                          {99, "N_PLACE", 1560, 2170},  {99, "N_AVAL", 1690, 2100},
                          {1, "BV_NORD", 1100, 2520},   {1, "BV_ECOLE", 1300, 2420},
                          {1, "BV_SUD", 1480, 2010},    {3, "EX_ECOLE", 1370, 2290},
                          {14, "AVAL", 1690, 2100}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.label);
    const canvas::Handle h = network::FindElementByLabel(c, p.kind, p.label);
    // The test treats a handle of 10 or less as no element found; ASSERT stops this loop rather
    // than querying a missing object.
    ASSERT_GT(h, 10);
    c.SetCurrentObject(h);
    const canvas::Rect b = c.Bounds();
    // The centre is the midpoint of the bounds, rounded half to even to an integer drawing
    // coordinate. For example, left 100 and right 105 give 102.5, which rounds to 102.
    const auto cx = static_cast<std::int32_t>(network::RoundHalfEven((b.left + b.right) / 2.0));
    const auto cy = static_cast<std::int32_t>(network::RoundHalfEven((b.top + b.bottom) / 2.0));
    // The tolerance of 1e-6 metres means the converted centre must match the node file's
    // coordinate up to floating-point error.
    EXPECT_NEAR(network::XlogToXus(ctx.calibration, cx, cy), p.x, 1e-6);
    EXPECT_NEAR(network::YlogToYus(ctx.calibration, cx, cy), p.y, 1e-6);
  }

  struct Value {
    int kind;
    const char* label;
    const char* key;
    const char* value;
  };
  const Value values[] = {
      {1, "BV_NORD", "S", "3.8"},         {1, "BV_ECOLE", "K", "8"},
      {1, "BV_SUD", "Fruissel", "5. Tc (imposé) + hydrogramme unitaire type Socose"},
      {1, "BV_SUD", "ci", "0.35"},        {2, "R_SUD", "L", "220"},
      {2, "R_ECOLE", "m", "0.015"},       {2, "R_NORD", "sNodAv", "N_HAUT"},
      {3, "EX_ECOLE", "Qsec", "0.005"},   {5, "C_HAUT", "ZRam", "52.40"},
      {5, "C_ECOLE", "ZRav", "48.74"},    {5, "C_AVAL", "Dn", "1.0"},
      {5, "C_ECOLE", "L", "220"},         {5, "C_AVAL", "K", "70"},
      {5, "C_AVAL", "sNodAv", "N_AVAL"},   {14, "AVAL", "Export", "1"},
      {99, "N_PLACE", "iLink", "3"},
  };
  for (const Value& v : values) {
    SCOPED_TRACE(std::string(v.label) + " " + v.key);
    const canvas::Handle h = network::FindElementByLabel(c, v.kind, v.label);
    ASSERT_GT(h, 10);
    c.SetCurrentObject(h);
    // Values are compared as text, so formatting counts: "52.40" must keep its trailing zero and
    // "1.0" its decimal point.
    EXPECT_EQ(c.Tag(v.key), v.value);
  }
}

// The records carry the tags their windows write, in the order they write them: a scenario as
// the list adds it, the parameter window opens and validates it; the marker as the choice window
// makes and writes it; a Montana set without comment or group; the storms' copies of their sets.
TEST(SampleNetworkTest, RecordsAreAsTheirWindowsLeaveThem) {
  canvas::Canvas c;
  canvas::ReadDrawingFile(c, kSample, canvas::LoadMode::Replace);
  struct Record {
    const char* kind;
    const char* id;
    std::vector<std::pair<std::string, std::string>> tags;
  };
  const Record records[] = {
      {"111", "Decennale",
       {{"Id", "Decennale"}, {"UsId", "Pluie de projet décennale double triangle"}, {"iName", "111"},
        {"iGroup", "-1"}, {"CalcDuree", "300"}, {"CalcDt", "2"}, {"IdPluie", "T10_DT"},
        {"CalcMode", "1: mode diagnostic "},
        {"UsIdPluie", "Pluie de projet décennale, 4 h dont 30 mn intenses"}, {"iPluie", "106"},
        {"iModePluie", ""}}},
      {"112", "Decennale",
       {{"iName", "112"}, {"iGroup", "-1"}, {"Id", "Decennale"},
        {"UsId", "Pluie de projet décennale double triangle"}}},
      {"102", "Mont1",
       {{"iName", "102"}, {"Id", "Mont1"}, {"Design", "Les Tilleuls, 6 mn à 1 h"}, {"Pret", "10"},
        {"Ca", "5.9"}, {"Cb", "-0.59"}}},
      {"104", "Caquot_T10",
       {{"Id", "Caquot_T10"}, {"UsId", "Pluie de Caquot décennale"}, {"iName", "104"}, {"iGroup", "-1"},
        {"IdMonta", "Mont1"}, {"Design", "Les Tilleuls, 6 mn à 1 h"}, {"Pret", "10"}, {"Ca", "5.9"},
        {"Cb", "-0.59"}}},
  };
  for (const Record& r : records) {
    SCOPED_TRACE(std::string(r.kind) + " " + r.id);
    canvas::Handle found = 0;
    // Several records can share one iName. Records 111 and 112 both have the Id "Decennale", so
    // the pair of iName and Id selects the record. If more than one record matches, the last one
    // wins. If none matches, found stays 0 and the assertion below fails.
    for (const canvas::Handle h : c.FindAllByTag("iName", r.kind)) {
      c.SetCurrentObject(h);
      if (c.Tag("Id") == r.id) found = h;
    }
    ASSERT_GT(found, 10);
    c.SetCurrentObject(found);
    std::vector<std::pair<std::string, std::string>> tags;
    // Tags are collected in their stored order, so the comparison checks the order, the values and
    // that no extra tag is present.
    for (int i = 0; i < c.TagCount(); ++i) tags.emplace_back(c.TagKey(i), c.TagValue(i));
    EXPECT_EQ(tags, r.tags);
  }
  // The double-triangle storm copies the set of each episode; the event marks both gauges.
  for (const auto& [kind, key, value] :
       {std::tuple{"106", "CaTot", "15"}, std::tuple{"106", "CbInt", "-0.59"},
        std::tuple{"106", "DesignTot", "Les Tilleuls, 1 h à 24 h"}, std::tuple{"103", "NbPt", "15"},
        std::tuple{"103", "Pt1", "Etat pluvio ->\t1\t1"}}) {
    // Only the first record with this iName is checked.
    const auto found = c.FindAllByTag("iName", kind);
    ASSERT_FALSE(found.empty()) << kind;
    c.SetCurrentObject(found.front());
    // Streaming the key adds it to the failure message, since this loop has no SCOPED_TRACE.
    EXPECT_EQ(c.Tag(key), value) << key;
  }
}

}  // namespace
}  // namespace ombreval::mainwindow
