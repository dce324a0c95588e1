/*
 * Tests the network parameter functions on a fresh canvas and a context built over a scripted user
 * interface. The fixture puts the data point at (50000, 40000), sets a half-size of 120.5 and a
 * background colour, so that bounds and colours can be checked to the unit. Its helpers find every
 * object with a given Id, list an object's tag keys in stored order, read one tag and add a
 * rectangle record. Each test starts from a new fixture, so no canvas state passes from one test
 * to the next.
 */
#include "core/parameters/NetworkParameters.h"

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "network/number_text.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ombreval::core {
namespace {

using canvas::Handle;

class NetworkParametersTest : public ::testing::Test {
 protected:
  NetworkParametersTest() {
    // These extents are the data point; every parameter object and data record is expected to be
    // centred here.
    ctx.view.drawExtentX = 50000;
    ctx.view.drawExtentY = 40000;
    ctx.view.curSymbolSize = 120.5;  // corners at .5 round to the even unit
    ctx.view.backgroundColour = 0x00C0FFEE;
  }
  // Returns every match rather than the first, so the tests can count the copies left after a
  // save.
  std::vector<Handle> WithId(const std::string& id) { return canvas.FindAllByTag("Id", id); }
  // Keys are listed in the order the object stores them, which lets the test check the write order
  // of the parameter tags.
  std::vector<std::string> KeysOf(Handle h) {
    std::vector<std::string> keys;
    for (const auto& tag : canvas.Find(h)->tags) keys.emplace_back(tag.first);
    return keys;
  }
  std::string TagOf(Handle h, const std::string& key) {
    const std::optional<std::string_view> value = canvas.Find(h)->FindTag(key);
    return std::string(value.value_or("<none>"));
  }
  // The SetTag calls write to the canvas's current object, which the tests take to be the
  // rectangle just added. An empty kind writes no iName at all, as on the parameter objects.
  Handle AddRecord(const std::string& kind, const std::string& id, canvas::Rect bounds) {
    const Handle h = canvas.AddPrimitive(canvas::ObjectType::Rectangle, bounds);
    if (!kind.empty()) canvas.SetTag("iName", kind);
    canvas.SetTag("Id", id);
    return h;
  }

  // The user interface is declared before the context, which is constructed on it, so it exists by
  // the time the context is built.
  ui::ScriptedUserInterface ui;
  ProgramContext ctx{ui};
  canvas::Canvas canvas;
};

TEST_F(NetworkParametersTest, ANewRecordIsAHiddenEmptySquareOnTheDataPoint) {
  const Handle h = NewLibraryObject(ctx, canvas);
  ASSERT_TRUE(canvas::IsRealHandle(h));
  EXPECT_EQ(canvas.CurrentObject(), h);
  const canvas::CanvasObject& o = *canvas.Find(h);
  EXPECT_EQ(o.type, canvas::ObjectType::Rectangle);
  // 50000 - 120.5 = 49879.5 -> 49880 (even), 50000 + 120.5 = 50120.5 -> 50120.
  EXPECT_EQ(o.bounds, (canvas::Rect{49880, 39880, 50120, 40120}));
  EXPECT_EQ(o.attributes.lineColour, 0x00C0FFEEu);
  EXPECT_TRUE(o.hidden);
  // Not even an Id: the record carries no tag until the calling window gives it one.
  EXPECT_TRUE(o.tags.empty());
}

TEST_F(NetworkParametersTest, SavingTwiceLeavesOneObjectOfEachWithItsTagsInOrder) {
  ctx.calc = {1, 360.0, 0.5};
  ctx.view.curLinkThick = 40.0;
  ctx.calibration.xori = 1.2e-17;
  ctx.calibration.xlacos = -1.0;
  ctx.view.zoomFactor = 0.25;
  // A merged network may bring further copies; the save keeps one of each.
  AddRecord("", "ParamReseau", {0, 0, 10, 10});
  SaveParamReseau(ctx, canvas, {1234.5, -77.4});
  // A second save must replace the objects from the first, not add to them.
  SaveParamReseau(ctx, canvas, {1234.5, -77.4});

  ASSERT_EQ(WithId("ParamReseau").size(), 1u);
  ASSERT_EQ(WithId("ZoomFactors").size(), 1u);
  const Handle param = WithId("ParamReseau")[0];
  const Handle zoom = WithId("ZoomFactors")[0];
  EXPECT_EQ(KeysOf(param),
            (std::vector<std::string>{"Id", "CalcMode", "CalcDuree", "CalcDt", "SymbolSize",
                                      "LinkThick", "Xecran", "Yecran", "XORI", "YORI", "XMUCOS",
                                      "XMUSIN", "XLAMU", "XLACOS", "XLASIN"}));
  EXPECT_EQ(KeysOf(zoom), (std::vector<std::string>{"Id", "iGroup", "zZoom", "zDx", "zDy"}));

  // XMUCOS is never set in this test, so its "1" comes from the fresh context. Integers are
  // written without decimals ("360", "40") and reals with the digits they need ("0.5", "120.5").
  const std::pair<std::string, std::string> expected[] = {
      {"CalcMode", "1"},    {"CalcDuree", "360"}, {"CalcDt", "0.5"},   {"SymbolSize", "120.5"},
      {"LinkThick", "40"},  {"Xecran", "50000"},  {"Yecran", "40000"}, {"XLACOS", "-1"},
      {"XMUCOS", "1"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(TagOf(param, key), value) << key;
  // XORI is compared as a number after reading it back, so the check holds for whatever digits are
  // written, as long as the value survives the round trip.
  EXPECT_EQ(network::TextToNumber(TagOf(param, "XORI")), 1.2e-17);
  EXPECT_EQ(TagOf(zoom, "iGroup"), "-1");
  EXPECT_EQ(TagOf(zoom, "zZoom"), "0.25");
  EXPECT_EQ(TagOf(zoom, "zDx"), "1234");  // half to even
  // -77.4 rounds to the nearest unit, -77.
  EXPECT_EQ(TagOf(zoom, "zDy"), "-77");

  for (const Handle h : {param, zoom}) {
    EXPECT_TRUE(canvas.Find(h)->hidden);
    EXPECT_FALSE(canvas.Find(h)->FindTag("iName"));
    EXPECT_EQ(canvas::Centre(canvas.Find(h)->bounds), (canvas::Point{50000, 40000}));
  }
}

TEST_F(NetworkParametersTest, DataObjectsAndParamReseauGatherOnTheDataPoint) {
  struct Case {
    std::string kind;
    std::string id;
    bool moves;
  };
  // The range 100..1000 is inclusive at both ends, and iName is read as a number: "100.0" moves,
  // "99.5" does not. ParamReseau moves by its Id even without iName; ZoomFactors stays. Six cases
  // move: 100, 101, 150, 1000, 100.0 and ParamReseau.
  const Case cases[] = {
      {"100", "Bief_1", true},   {"101", "Sect", true},       {"150", "Pt1", true},
      {"1000", "Top", true},     {"1001", "Beyond", false},   {"99", "Nod_1", false},
      {"1", "Bv_1", false},      {"", "ParamReseau", true},   {"", "ZoomFactors", false},
      {"99.5", "Odd", false},    {"100.0", "Written", true},
  };
  std::vector<Handle> handles;
  for (const Case& c : cases) handles.push_back(AddRecord(c.kind, c.id, {10, 20, 31, 60}));

  EXPECT_EQ(MoveDataObjectsToDataPoint(ctx, canvas, 100, 1000, 7000, 8000), 6);
  for (std::size_t i = 0; i < handles.size(); ++i) {
    const canvas::CanvasObject& o = *canvas.Find(handles[i]);
    if (cases[i].moves) {
      // Centre (20.5 -> 20, 40): moved by (6980, 7960).
      EXPECT_EQ(o.bounds, (canvas::Rect{6990, 7980, 7011, 8020})) << cases[i].id;
      EXPECT_EQ(o.attributes.lineColour, 0x00C0FFEEu);
      EXPECT_EQ(o.attributes.fillColour, 0x00C0FFEEu);
      EXPECT_TRUE(o.hidden);
    } else {
      EXPECT_EQ(o.bounds, (canvas::Rect{10, 20, 31, 60})) << cases[i].id;
      EXPECT_FALSE(o.hidden);
    }
  }
}

// The active scenario's Id "SCN_A" matches the record tagged " scn_a ", so spaces and letter case
// do not count. A second scenario in diagnostic mode would give a wrong label if it were picked
// instead.
TEST_F(NetworkParametersTest, TheCalculationModeComesFromTheActiveScenario) {
  struct Case {
    std::string calcMode;
    QString label;
    std::int16_t mode;
  };
  const Case cases[] = {
      {"1: mode diagnostic", " (diag)", 0},
      {"2: mode dimensionnement", " (dim)", 1},
      {"", " (dim)", -1},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty canvas, so records from an earlier case cannot be matched.
    canvas.Clear();
    const Handle other = AddRecord("111", "Autre", {0, 0, 1, 1});
    canvas.SetTag("CalcMode", "1: mode diagnostic");
    AddRecord("111", " scn_a ", {0, 0, 1, 1});
    canvas.SetTag("CalcMode", c.calcMode);
    canvas.SetCurrentObject(other);
    ctx.activeScenarioId = "SCN_A";
    // 7 is not a mode that GetCalcModeLabel produces, so any value seen afterwards was written by
    // it.
    ctx.calc.mode = 7;
    EXPECT_EQ(GetCalcModeLabel(ctx, canvas), c.label) << c.calcMode;
    EXPECT_EQ(ctx.calc.mode, c.mode) << c.calcMode;
    EXPECT_EQ(canvas.CurrentObject(), other);
  }
  // A scenario without its record: no label, the mode kept.
  ctx.activeScenarioId = "Absent";
  ctx.calc.mode = 1;
  EXPECT_EQ(GetCalcModeLabel(ctx, canvas), QString());
  EXPECT_EQ(ctx.calc.mode, 1);
}

TEST_F(NetworkParametersTest, ReadersOfTheRecordsLeaveTheirArgumentsWhenNothingIsThere) {
  // The record and the handle hold values that no read produces, so the test can see that nothing
  // was written.
  CalcParams record{1, 9.0, 9.0};
  Handle scenario = 4242;
  ctx.activeScenarioId = "S1";
  EXPECT_EQ(GetParamCalc(canvas, record), canvas::kNoObject);
  EXPECT_EQ(GetIdPluieScn(ctx, canvas, scenario), QString());
  EXPECT_EQ(scenario, 4242);
  EXPECT_EQ(record.duration, 9.0);

  ctx.calc = {1, 180.0, 5.0};
  // A default scroll position is enough: only the calculation tags are read back here.
  SaveParamReseau(ctx, canvas, {});
  const Handle s1 = AddRecord("111", "S1", {0, 0, 1, 1});
  canvas.SetTag("IdPluie", "Orage_1");
  EXPECT_EQ(GetParamCalc(canvas, record), WithId("ParamReseau")[0]);
  EXPECT_EQ(record.mode, 1);
  EXPECT_EQ(record.duration, 180.0);
  EXPECT_EQ(record.timeStep, 5.0);
  EXPECT_EQ(GetIdPluieScn(ctx, canvas, scenario), QString("Orage_1"));
  EXPECT_EQ(scenario, s1);
}

// Each call reads only the file it is given: keys missing from that file come back as 0 and are
// not left at the fixture's values.
TEST_F(NetworkParametersTest, DrawingPreferencesComeFromTheSettingsFileWithoutFloor) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("ombreval.ini");
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Autres]\r\nx=1\r\n");
  }
  LoadParamDessin(ctx, ini);
  EXPECT_EQ(ctx.view.curSymbolSize, 0.0);
  EXPECT_EQ(ctx.view.curLinkThick, 0.0);
  // The fixture's 50000 is replaced by 0, since the file has no [Paramètres] section.
  EXPECT_EQ(ctx.view.drawExtentX, 0);
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Section and key names are written in UTF-8, as in "Paramètres".
    f.write("[Param\xc3\xa8tres]\r\nTaille des symboles=150\r\nEpaisseur de trait=12.5\r\n"
            "R\xc3\xa9solution Maxi=99999.5\r\n");
  }
  LoadParamDessin(ctx, ini);
  EXPECT_EQ(ctx.view.curSymbolSize, 150.0);
  EXPECT_EQ(ctx.view.curLinkThick, 12.5);
  // 99999.5 rounds to 100000, and the same value goes into both extents.
  EXPECT_EQ(ctx.view.drawExtentX, 100000);
  EXPECT_EQ(ctx.view.drawExtentY, 100000);
}

}  // namespace
}  // namespace ombreval::core
