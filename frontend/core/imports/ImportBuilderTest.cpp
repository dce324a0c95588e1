/*
 * Tests drive the import builder through its public functions on a real canvas, with a scripted
 * interface that records messages instead of showing them. The fixture places node symbols of kind
 * 99 and reads an object's tags back in written order, so each expected TagList fixes both the
 * values and their order. The cases cover every kind's default tags, Ids taken straight from the
 * counter, links refused or failing, link attributes, symbol bounds at several zooms, and the
 * rollback of a failed symbol.
 */
#include "core/imports/ImportBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ScriptedUserInterface.h"

namespace ombreval::imports {
namespace {

using canvas::Handle;
using TagList = std::vector<std::pair<std::string, std::string>>;

const QString kSymbols = QStringLiteral(OMBREVAL_SYMBOLS_DIR);

// Each test gets a fresh context and canvas, so the canvas starts empty.
struct Builder : ::testing::Test {
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  canvas::Canvas canvas;

  // Joins with a backslash, which the builder turns into a slash before loading.
  QString Symbol(const char* name) { return kSymbols + QStringLiteral("\\") + name; }
  // Each call raises the node counter, so the first node of a test is Nod_1.
  Handle Node(double x, double y) {
    return clim_CreateSymbolInamed(ctx, canvas, Symbol("Nod.wmf"), x, y, 99);
  }
  // An unknown handle gives an empty list, so a failed build compares as having no tags.
  TagList Tags(Handle h) {
    const canvas::CanvasObject* o = canvas.Find(h);
    return o ? TagList(o->tags.begin(), o->tags.end()) : TagList{};
  }
};

// Expected tags of a catchment placed at (1000, 2000) with no node under the mouse: sNodAm is
// empty and the rest are the table's defaults.
TagList Catchment(const std::string& id, const std::string& label, const std::string& code) {
  return {{"Id", id},        {"libell", label},     {"iName", code},    {"iGroup", "1"},
          {"sNodAm", ""},    {"Xlog", "1000"},      {"Ylog", "2000"},   {"S", "5"},
          {"L", "50"},       {"m", "0.005"},        {"ci", "0.60"},
          {"Fpluie", "1. CR constant (Coeff. de Ruissellement)"},      {"Fpluie1", "0.50"},
          {"Fpluie2", ""},   {"Fpluie3", ""},       {"Fruissel", "1. k (Desbordes)"},
          {"K", ""}};
}

TEST_F(Builder, EveryKindGetsItsTagsInOrder) {
  // A node under the last mouse-down gives sNodAm; every counter starts at 0.
  const Handle n1 = Node(500, 500);
  const Handle n2 = Node(3000, 500);
  // n1 is Nod_1, so every kind that reads the node under the mouse writes sNodAm "Nod_1".
  ctx.mouseDownElement = n1;
  // The nodal catchment (code 21) has the Id "Bvs_1" but keeps the label "Bv_1" and group 1 from
  // the catchment row; index 4 is sNodAm, filled from the node, and Qsec comes last.
  TagList bvs = Catchment("Bvs_1", "Bv_1", "21");
  bvs[4].second = "Nod_1";
  bvs.push_back({"Qsec", "0.1"});
  const std::vector<std::pair<int, TagList>> cases = {
      {1, Catchment("Bv_1", "Bv_1", "1")},
      {21, bvs},
      {2, {{"Id", "Rou_1"}, {"libell", "Rou_1"}, {"iName", "2"}, {"iGroup", "2"}, {"S", "1"},
           {"m", "0.005"}}},
      {3, {{"Id", "Hbv_1"}, {"libell", "Hbv_1"}, {"iName", "3"}, {"iGroup", "1"},
           {"sNodAm", "Nod_1"}, {"Qsec", "0.1"}, {"SR", "0"}}},
      {4, {{"Id", "Hy_1"}, {"libell", "Hy_1"}, {"iName", "4"}, {"iGroup", "1"},
           {"sNodAm", "Nod_1"}, {"Qsec", "0"}, {"SR", "0"}, {"NbPt", "0"}, {"X1", "0"},
           {"Y1", "0"}, {"X2", "0"}, {"Y2", "0"}, {"X3", "0"}, {"Y3", "0"}}},
      {5, {{"Id", "Cac_1"}, {"libell", "Cac_1"}, {"iName", "5"}, {"iGroup", "2"},
           {"iBief", "0"}, {"Dn", "1"}, {"K", "60"}, {"HD", "0"}, {"SR", "0"}}},
      {6, {{"Id", "Caf_1"}, {"libell", "Caf_1"}, {"iName", "6"}, {"iGroup", "2"},
           {"iBief", "0"}, {"IdSect", ""}, {"K", "60"}, {"HD", "0"}, {"SR", "0"}}},
      {7, {{"Id", "Cao_1"}, {"libell", "Cao_1"}, {"iName", "7"}, {"iGroup", "2"},
           {"iBief", "0"}, {"IdSect", ""}, {"Kmin", "50"}, {"Largeur", "100"},
           {"Kmaj", "30"}}},
      {8, {{"Id", "Dqq_1"}, {"libell", "Dqq_1"}, {"iName", "8"}, {"iGroup", "3"},
           {"sNodAm", "Nod_1"}, {"IdAval", ""}, {"NbDer", "0"}, {"IdDer_a", ""},
           {"IdDer_b", ""}, {"IdDer_c", ""}, {"NbPt", "0"}, {"X1", "0"}, {"Y1", "0"},
           {"Z1", "0"}, {"T1", "0"}}},
      {9, {{"Id", "Dqz_1"}, {"libell", "Dqz_1"}, {"iName", "9"}, {"iGroup", "3"},
           {"sNodAm", "Nod_1"}, {"IdAval", ""}, {"NbDer", "0"}, {"IdDer_a", ""},
           {"IdDer_b", ""}, {"IdDer_c", ""}, {"TypeAval", "3"}, {"TypeDer_a", "3"},
           {"TypeDer_b", "3"}, {"TypeDer_c", "3"}, {"NbPtAv", "0"}, {"NbPtDa", "0"},
           {"NbPtDb", "0"}, {"NbPtDc", "0"}, {"Xav1", "0"}, {"Yav1", "0"}, {"Xda1", "0"},
           {"Yda1", "0"}, {"Xdb1", "0"}, {"Ydb1", "0"}, {"Xdc1", "0"}, {"Ydc1", "0"}}},
      {10, {{"Id", "Rs_1"}, {"libell", "Rs_1"}, {"iName", "10"}, {"iGroup", "3"},
            {"sNodAm", "Nod_1"}, {"IdAval", ""}, {"IdSurv", ""}, {"Qf", "0"}, {"Z0", "0"},
            {"NbPt", "0"}, {"X1", "0"}, {"Y1", "0"}, {"X10", "0"}, {"Y10", "0"}}},
      {11, {{"Id", "Rsp_1"}, {"libell", "Rsp_1"}, {"iName", "11"}, {"iGroup", "3"},
            {"sNodAm", "Nod_1"}, {"IdAval", ""}, {"IdSurv", ""}, {"Z0", "0"}, {"NbPt", "0"},
            {"X1", "0"}, {"Y1", "0"}, {"Z1", "0"}, {"T1", "0"}, {"X10", "0"}, {"Y10", "0"},
            {"Z10", "0"}, {"T10", "0"}}},
      {12, {{"Id", "Plu_1"}, {"libell", "Plu_1"}, {"iGroup", "1"}, {"iName", "12"},
            {"Xlog", "1000"}, {"Ylog", "2000"}}},
      {13, {{"Id", "Tr_1"}, {"libell", "Tr_1"}, {"iName", "13"}, {"iGroup", "2"}}},
      {14, {{"Id", "Cla_1"}, {"libell", "Cla_1"}, {"iName", "14"}, {"iGroup", "1"},
            {"sNodAm", "Nod_1"}}},
      {15, {{"Id", "Pt_1"}, {"libell", "Pt_1"}, {"iName", "15"}, {"Xlog", "1000"},
            {"Ylog", "2000"}}},
      {16, {{"Id", "Mrk_1"}, {"libell", "Mrk_1"}, {"iName", "16"}, {"iGroup", "1"},
            {"sNodAm", "Nod_1"}}},
      // No calibration offsets yet: the radius tags hold 0.
      {17, {{"Id", "Rayon"}, {"iName", "17"}, {"Xlog", "1000"}, {"Ylog", "2000"}, {"Xus", "0"},
            {"Yus", "0"}, {"Rayon", "0"}}},
      {99, {{"Id", "Nod_3"}, {"libell", "Nod_3"}, {"iName", "99"}, {"iGroup", "99"},
            {"Xlog", "1000"}, {"Ylog", "2000"}}},
      {18, {}},
      {50, {}},
  };
  // Links are drawn from n1 to n2 for codes 2, 5 to 7 and 13; symbols are placed at (1000, 2000)
  // for the rest, which gives the expected Xlog and Ylog of 1000 and 2000.
  for (const auto& [kind, expected] : cases) {
    SCOPED_TRACE(kind);
    const bool link = kind == 2 || (kind >= 5 && kind <= 7) || kind == 13;
    const Handle h = link ? clim_Draw_A_Link(ctx, canvas, kind, n1, n2)
                          : clim_CreateSymbolInamed(ctx, canvas, Symbol("BV.wmf"), 1000, 2000,
                                                    kind);
    // Codes 18 and 50 still return a symbol, with an empty tag list.
    ASSERT_NE(h, 0);
    EXPECT_EQ(Tags(h), expected);
    EXPECT_EQ(canvas.CurrentObject(), h);
    EXPECT_EQ(ctx.currentKindCode, kind);
    EXPECT_EQ(ctx.idCounters.Get(kind), kind == 99 ? 3 : 1);  // kinds without tags count too
    const canvas::CanvasObject* o = canvas.Find(h);
    // Only the collector codes get a hot spot.
    EXPECT_EQ(o->attributes.hotSpot.enabled, kind >= 5 && kind <= 7);
    if (link) {
      EXPECT_EQ(o->ends[0], n1);
      EXPECT_EQ(o->ends[1], n2);
    }
  }
  // No case reported a failure.
  EXPECT_EQ(ui.recorded.size(), 0u);
}

TEST_F(Builder, IdsFollowTheCounterWithoutLookingForDuplicates) {
  // The next raise gives 8.
  ctx.idCounters.Set(1, 7);
  const TagList bv8 = Catchment("Bv_8", "Bv_8", "1");
  // Three builds give three consecutive Ids.
  for (const char* id : {"Bv_8", "Bv_9", "Bv_10"}) {
    const Handle h = clim_CreateSymbolInamed(ctx, canvas, Symbol("BV.wmf"), 1000, 2000, 1);
    TagList expected = Catchment(id, id, "1");
    EXPECT_EQ(Tags(h), expected);
  }
  // An Id already in the drawing is taken again: the importer resolves duplicates.
  ctx.idCounters.Set(1, 7);
  const Handle again = clim_CreateSymbolInamed(ctx, canvas, Symbol("BV.wmf"), 1000, 2000, 1);
  EXPECT_EQ(Tags(again), bv8);
}

TEST_F(Builder, ALinkWithoutTwoDistinctEndsDrawsNothing) {
  const Handle n1 = Node(0, 0);
  const Handle n2 = Node(1000, 0);
  // Set to 4 to show that refused and failed calls leave it unchanged.
  ctx.idCounters.Set(5, 4);
  const std::size_t objects = canvas.ObjectCount();
  // Zero, negative and repeated ends are all refused before any edit.
  const std::vector<std::pair<Handle, Handle>> cases = {
      {0, n2}, {n1, 0}, {n1, n1}, {-3, n2}, {n2, n2}};
  for (const auto& [up, down] : cases) {
    EXPECT_EQ(clim_Draw_A_Link(ctx, canvas, 5, up, down), 0) << up << " " << down;
  }
  // Refusals are silent: nothing is recorded.
  EXPECT_EQ(ui.recorded.size(), 0u);
  // An end that is no object fails inside the canvas: reported, nothing half drawn.
  EXPECT_EQ(clim_Draw_A_Link(ctx, canvas, 5, n1, 9999), 0);
  // 9999 names no object: the failure is reported once, with the link's tag at the end.
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_TRUE(ui.recorded[0].text.endsWith(QStringLiteral("La liaison importée n'est pas tracée")));
  // The uncommitted edit leaves the object count as it was, and the counter is put back to 4.
  EXPECT_EQ(canvas.ObjectCount(), objects);
  EXPECT_EQ(ctx.idCounters.Get(5), 4);
}

TEST_F(Builder, ALinkTakesTheCurrentAttributesAndNoEndTags) {
  const Handle n1 = Node(0, 0);
  const Handle n2 = Node(1000, 0);
  ctx.attributes.lineStyle = 2;
  ctx.attributes.lineColour = 0xFF0000;
  ctx.attributes.lineWidth = 35;
  const Handle link = clim_Draw_A_Link(ctx, canvas, 6, n1, n2);
  const canvas::CanvasObject* o = canvas.Find(link);
  EXPECT_EQ(o->attributes.lineStyle, 2);
  EXPECT_EQ(o->attributes.lineColour, 0xFF0000u);
  // Width 35 is stored as -35, the sign marking drawing units.
  EXPECT_EQ(o->attributes.lineWidth, -35.0);
  EXPECT_EQ(o->lineEnds[0].style, 0);
  EXPECT_EQ(o->lineEnds[1].style, 0);
  // None of the end or length tags is written on the link.
  for (const char* key : {"sNodAm", "sNodAv", "ZRam", "ZRav", "L"}) {
    EXPECT_EQ(o->FindTag(key), std::nullopt) << key;
  }
}

TEST_F(Builder, AnImportedSymbolKeepsItsCentreAtAnyZoom) {
  // Symbol side 120 for every case.
  ctx.view.curSymbolSize = 120;
  struct Case {
    int kind;
    double zoom;
    bool scaleToZoom;
    double x, y;
    canvas::Rect bounds;
  };
  // Half-side f x round(120 / z) / ZoomFactor, f = 2 for a catchment.
  const Case cases[] = {
      {99, 2.0, true, 1000.4, 2000.5, {970, 1970, 1030, 2030}},
      {1, 2.0, true, 1000.4, 2000.5, {940, 1940, 1060, 2060}},
      {99, 2.0, false, 1001, 2001, {941, 1941, 1061, 2061}},
      {99, 1.0, true, 1001.5, 2002.5, {882, 1882, 1122, 2122}},
      {12, 0.6, true, 77, 33, {-256, -300, 410, 366}},
  };
  // Example, last case: round(120 / 0.6) = 200, and 200 / 0.6 is about 333, so the point (77, 33)
  // gives -256 to 410 and -300 to 366.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ctx.view.zoomFactor = c.zoom;
    ctx.view.symbolScaleFlag = c.scaleToZoom;
    const Handle h = clim_CreateSymbolInamed(ctx, canvas, Symbol("NOD.wmf"), c.x, c.y, c.kind);
    ASSERT_NE(h, 0);
    EXPECT_EQ(canvas.Find(h)->bounds, c.bounds);
    // The centre equals the rounded point: in the fourth case 1001.5 and 2002.5 round half to even
    // to 1002 and 2002, the centre of 882, 1882, 1122, 2122.
    EXPECT_EQ(canvas::Centre(c.bounds), (canvas::Point{ctx.mouseLogX, ctx.mouseLogY}));
  }
}

TEST_F(Builder, AFailedSymbolLeavesNothingBehind) {
  // A missing picture fails before the tags; a kind code outside the counters after the symbol
  // was added; a zoom factor of 0 when the symbol is resized, after its tags.
  struct Case {
    QString file;
    int kind;
    double zoom;
  };
  const Case cases[] = {{kSymbols + "/Absent.wmf", 99, 1.0},
                        {Symbol("NOD.wmf"), -1, 1.0},
                        {Symbol("NOD.wmf"), 99, 0.0}};
  for (const auto& [file, kind, zoom] : cases) {
    SCOPED_TRACE(kind);
    // Cleared so that each case's single message is counted alone.
    ui.clear();
    ctx.view.zoomFactor = zoom;
    // Set before each call to check that the failed build puts the node counter back.
    ctx.idCounters.Set(99, 2);
    EXPECT_EQ(clim_CreateSymbolInamed(ctx, canvas, file, 10, 10, kind), 0);
    // No object and no undo step: the whole edit was dropped.
    EXPECT_EQ(canvas.ObjectCount(), 0u);
    EXPECT_EQ(canvas.UndoCount(), 0u);
    EXPECT_EQ(ctx.idCounters.Get(99), 2);
    ASSERT_EQ(ui.recorded.size(), 1u);
    // Reported through the scripted interface with an exclamation icon and the symbol's tag at the
    // end of the text.
    EXPECT_EQ(ui.recorded[0].icon, ui::MessageIcon::Exclamation);
    EXPECT_TRUE(ui.recorded[0].text.endsWith(QStringLiteral("L'élément importé n'est pas placé")));
  }
}

}  // namespace
}  // namespace ombreval::imports
