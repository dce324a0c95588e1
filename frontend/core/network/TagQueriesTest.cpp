/*
 * Checks the tag queries against one small drawing built in SetUp. The drawing holds three
 * collectors of kind 5 whose Ids, labels and Ref tags differ only by case, blanks or duplication,
 * three nodes whose iName texts are "99" or "99.0", and two hidden objects. Table-driven tests run
 * each query with the same real object current, then compare either its result or the current
 * object it leaves behind. A query that changes its comparison rule or stops restoring the current
 * object therefore fails under its case name. Other tests cover the handle arrays, the selection,
 * trapped failures and the dialog helpers.
 */
#include "network/TagQueries.h"

#include "network/NetworkFixture.h"
#include "network/kinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace ombreval::network {
namespace {

using canvas::Handle;
using testing::NetworkFixture;

// Collectors, nodes, a hidden parameter object and a hidden data record.
class TagQueries : public NetworkFixture {
 protected:
  void SetUp() override {
    // The labels "ABC", "ABC " and "abc" become two distinct labels in upper case ("ABC" twice,
    // "ABC " once). The Ref values "abc", "  ABC  " and " abd" separate trimming from case.
    cac1 = AddObject({0, 0, 10, 10}, {{"Id", "Cac_1"}, {"iName", "5"}, {"libell", "ABC"},
                                      {"Ref", "abc"}});
    cac2 = AddObject({20, 0, 30, 10}, {{"Id", "Cac_2"}, {"iName", "5"}, {"libell", "ABC "},
                                       {"Ref", "  ABC  "}});
    // Same Id as cac2, so collecting by Id "Cac_2" gives two hits.
    cac3 = AddObject({40, 0, 50, 10}, {{"Id", "Cac_2"}, {"iName", "5"}, {"libell", "abc"},
                                       {"Ref", " abd"}});
    nod3 = AddObject({0, 100, 10, 110}, {{"Id", "Nod_3"}, {"iName", "99"}, {"UsId", "  N3  "}});
    nod12 = AddObject({20, 100, 30, 110}, {{"Id", "Nod_12"}, {"iName", "99"}});
    // "99.0" is the node kind when read as a number but not when compared as text. This separates
    // ObjIsAnod and ElementExists("99.0") from CountByTag, CountElmByIname and nbNodInCont, which
    // each see only two nodes.
    nodN7 = AddObject({40, 100, 50, 110}, {{"Id", "N7"}, {"iName", "99.0"}});
    param = AddObject({}, {{"Id", "ParamReseau"}, {"iName", "-1"}});
    record = AddObject({}, {{"Id", "Pt1"}, {"iName", "150"}, {"Xcal", "652000.5"},
                            {"Ycal", "6862000"}});
    // SetHidden acts on the current object, so each object is made current before it is hidden.
    for (Handle h : {param, record}) {
      canvas.SetCurrentObject(h);
      canvas.SetHidden(true);
    }
    // The entry object is a node that no case hits, so a query that keeps the current object can
    // be told apart from one that leaves its hit current.
    entry = nod12;
    canvas.SetCurrentObject(entry);
  }

  Handle cac1 = 0, cac2 = 0, cac3 = 0, nod3 = 0, nod12 = 0, nodN7 = 0, param = 0, record = 0;
  Handle entry = 0;
};

// Worked results: GetMaxIdNum on nodes reads 3 and 12 from "Nod_3" and "Nod_12" and gives 12.
// CountByTag with Ref "" gives 0 because no object holds an empty Ref, and objects without the tag
// do not count.
TEST_F(TagQueries, ComparisonRules) {
  HandleArray handles;
  // Results are widened to long so that handles, booleans and counts share one table.
  const struct {
    const char* name;
    std::function<long()> query;
    long expected;
  } cases[] = {
      // The canvas search compares whole values exactly.
      {"FindHandleById exact", [&] { return FindHandleById(canvas, "Nod_12"); }, nod12},
      {"FindHandleById other case", [&] { return FindHandleById(canvas, "nod_12"); }, 0},
      {"FindHandleById with a blank", [&] { return FindHandleById(canvas, "Nod_12 "); }, 0},
      {"FindHandleById reaches hidden records", [&] { return FindHandleById(canvas, "Pt1"); },
       record},
      {"FindHandleByTag first hit", [&] { return FindHandleByTag(canvas, "iName", "5"); }, cac1},
      {"FindHandleByTag other case", [&] { return FindHandleByTag(canvas, "libell", "abc "); }, 0},
      {"ElementExists", [&] { return long{ElementExists(canvas, "150")}; }, 1},
      {"ElementExists none", [&] { return long{ElementExists(canvas, "101")}; }, 0},
      {"ElementExists compares the text", [&] { return long{ElementExists(canvas, "99.0")}; }, 1},
      {"CollectHandlesByTag", [&] { return long{CollectHandlesByTag(canvas, "Id", "Cac_2", handles)}; }, 2},
      {"CountByTag", [&] { return long{CountByTag(canvas, "iName", "99")}; }, 2},
      {"CountByTag empty value", [&] { return long{CountByTag(canvas, "Ref", "")}; }, 0},
      // Both in upper case, neither trimmed.
      {"CountSameKindLabel abc", [&] { return long{CountSameKindLabel(canvas, 5, "abc")}; }, 2},
      {"CountSameKindLabel abc blank", [&] { return long{CountSameKindLabel(canvas, 5, "abc ")}; }, 1},
      {"CountSameKindLabel other kind", [&] { return long{CountSameKindLabel(canvas, 7, "ABC")}; }, 0},
      // The counts of every label at once, as CountSameKindLabel gives them one by one.
      {"CountKindLabels abc", [&] { return long{CountKindLabels(canvas, 5)["ABC"]}; }, 2},
      {"CountKindLabels abc blank", [&] { return long{CountKindLabels(canvas, 5)["ABC "]}; }, 1},
      {"CountKindLabels labels", [&] { return long(CountKindLabels(canvas, 5).size()); }, 2},
      {"CountKindLabels other kind", [&] { return long(CountKindLabels(canvas, 7).size()); }, 0},
      {"CountElmByIname", [&] { return long{CountElmByIname(canvas, 5)}; }, 3},
      {"CountElmByIname 99 text only", [&] { return long{CountElmByIname(canvas, 99)}; }, 2},
      // Tag value trimmed, both in upper case; the value asked for is not trimmed.
      {"FindElementByKind ABC", [&] { return FindElementByKind(canvas, "5", "Ref", "ABC"); }, cac1},
      {"FindElementByKind between blanks",
       [&] {
         // Changing cac1's Ref moves the first match to cac2, whose "  ABC  " matches only once
         // trimmed. The change lasts for the later cases, but none of them would hit cac1.
         canvas.SetCurrentObject(cac1);
         canvas.SetTag("Ref", "x");
         return FindElementByKind(canvas, "5", "Ref", "abc");
       },
       cac2},
      {"FindElementByKind value with a blank",
       [&] { return FindElementByKind(canvas, "5", "Ref", " abd"); }, 0},
      {"FindElementByKind trimmed tag", [&] { return FindElementByKind(canvas, "5", "Ref", "ABD"); },
       cac3},
      // Counted as numbers.
      {"GetMaxIdNum nodes", [&] { return long{GetMaxIdNum(canvas, 99)}; }, 12},
      {"GetMaxIdNum none", [&] { return long{GetMaxIdNum(canvas, 4)}; }, 0},
      {"nbNodInCont", [&] { return long{nbNodInCont(ctx, canvas)}; }, 2},
      {"ObjIsAnod 99", [&] { return long{ObjIsAnod(ctx, canvas, nod3)}; }, 1},
      {"ObjIsAnod 99.0", [&] { return long{ObjIsAnod(ctx, canvas, nodN7)}; }, 1},
      {"ObjIsAnod collector", [&] { return long{ObjIsAnod(ctx, canvas, cac1)}; }, 0},
      {"ObjIsAnod handle 0", [&] { return long{ObjIsAnod(ctx, canvas, 0)}; }, 0},
  };
  // Every case starts with the entry object current, since some queries leave a hit or the page
  // current.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(entry);
    EXPECT_EQ(c.query(), c.expected);
  }
  // None of these queries reports a failure on this valid input.
  EXPECT_TRUE(ui.recorded.empty());
}

TEST_F(TagQueries, GetMaxIdNumRoundsHalvesToEvenAndSkipsIdsWithoutNumber) {
  AddObject({}, {{"Id", "Hy_2.5"}, {"iName", "4"}});
  AddObject({}, {{"Id", "Hy_1.5x"}, {"iName", "4"}});
  AddObject({}, {{"Id", "Hy7"}, {"iName", "4"}});
  // "Hy_2.5" gives 2.5, which rounds to 2 (halves to even, not 3). "Hy_1.5x" reads its leading
  // 1.5, which rounds to 2. "Hy7" has no "_" and is skipped, so the maximum is 2.
  EXPECT_EQ(GetMaxIdNum(canvas, 4), 2);
  AddObject({}, {{"Id", "Hy_-3"}, {"iName", "3"}});
  // The only kind 3 number is -3, which is below 0, so the result is 0.
  EXPECT_EQ(GetMaxIdNum(canvas, 3), 0);
}

TEST_F(TagQueries, CurrentObjectOnReturn) {
  HandleArray handles;
  // Where the current object must be after the query: the entry object, the query's hit, the page,
  // or the all-objects pseudo-object.
  enum Left { kEntry, kHit, kPage, kAll };
  const struct {
    const char* name;
    std::function<void()> query;
    Left left;
    Handle hit;
  } cases[] = {
      {"FindHandleById hit", [&] { FindHandleById(canvas, "Nod_3"); }, kEntry, 0},
      {"FindHandleById miss", [&] { FindHandleById(canvas, "none"); }, kEntry, 0},
      {"FindHandleByTag hit", [&] { FindHandleByTag(canvas, "Id", "Nod_3"); }, kHit, nod3},
      {"FindHandleByTag miss", [&] { FindHandleByTag(canvas, "Id", "none"); }, kPage, 0},
      {"ElementExists hit", [&] { ElementExists(canvas, "99"); }, kHit, nod3},
      {"ElementExists miss", [&] { ElementExists(canvas, "101"); }, kAll, 0},
      {"CollectHandlesByTag", [&] { CollectHandlesByTag(canvas, "iName", "5", handles); }, kEntry, 0},
      {"CountByTag", [&] { CountByTag(canvas, "iName", "5"); }, kEntry, 0},
      {"CountSameKindLabel", [&] { CountSameKindLabel(canvas, 5, "ABC"); }, kEntry, 0},
      {"SelectByTag", [&] { SelectByTag(canvas, "iName", "99"); }, kEntry, 0},
      {"CountElmByIname", [&] { CountElmByIname(canvas, 5); }, kEntry, 0},
      {"GetMaxIdNum", [&] { GetMaxIdNum(canvas, 99); }, kEntry, 0},
      {"FindElementByKind hit", [&] { FindElementByKind(canvas, "5", "Ref", "abc"); }, kHit, cac1},
      // On a miss the search leaves the last object of the kind that it compared.
      {"FindElementByKind miss", [&] { FindElementByKind(canvas, "5", "Ref", "zz"); }, kHit, cac3},
      {"GetNodUsId", [&] { GetNodUsId(canvas, "nod_3"); }, kEntry, 0},
      {"nbNodInCont", [&] { nbNodInCont(ctx, canvas); }, kEntry, 0},
      {"ObjIsAnod", [&] { ObjIsAnod(ctx, canvas, nod3); }, kEntry, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(entry);
    c.query();
    const Handle expected = c.left == kEntry  ? entry
                            : c.left == kHit  ? c.hit
                            : c.left == kPage ? canvas::kPage
                                              : canvas::kAllObjects;
    EXPECT_EQ(canvas.CurrentObject(), expected);
  }
}

TEST_F(TagQueries, CollectingQueriesFillEntriesOneToN) {
  // The prefilled entries show that the array is replaced, not appended to: entry 0 becomes 0 and
  // the three collectors follow in the order they were added.
  HandleArray handles{99, 98};
  EXPECT_EQ(CollectHandlesByTag(canvas, "iName", "5", handles), 3);
  EXPECT_EQ(handles, (HandleArray{0, cac1, cac2, cac3}));
  // A miss leaves only the placeholder {0} and returns 0.
  EXPECT_EQ(CollectHandlesByTag(canvas, "iName", "404", handles), 0);
  EXPECT_EQ(handles, HandleArray{0});

  // With no object current at entry the last hit stays current.
  canvas.SetCurrentObject(canvas::kNoObject);
  // With no object current at entry there is nothing to keep, so the last hit, cac3, stays
  // current.
  CollectHandlesByTag(canvas, "iName", "5", handles);
  EXPECT_EQ(canvas.CurrentObject(), cac3);

  // The Id is matched trimmed and ignoring case, and the stored UsId "  N3  " comes back trimmed.
  EXPECT_EQ(GetNodUsId(canvas, " NOD_3 "), "N3");
  // Cac_1 exists but is not a node, so no UsId is returned.
  EXPECT_EQ(GetNodUsId(canvas, "Cac_1"), "");
}

TEST_F(TagQueries, SelectionQueries) {
  HandleArray handles{5};
  // With nothing selected, the prefilled {5} becomes {0}.
  EXPECT_EQ(GetHdleObjInSelection(ctx, canvas, handles), 0);
  EXPECT_EQ(handles, HandleArray{0});

  // Setting tool 0 first shows that SelectByTag itself sets tool 11.
  canvas.SetTool(0);
  EXPECT_EQ(SelectByTag(canvas, "iName", "99"), 2);
  EXPECT_EQ(canvas.Tool(), 11);
  EXPECT_EQ(GetHdleObjInSelection(ctx, canvas, handles), 2);
  EXPECT_EQ(handles, (HandleArray{0, nod3, nod12}));

  // Objects selected before stay selected; the parameter object joins the elements, the data
  // record does not.
  EXPECT_EQ(SelectByInameRange(canvas, 1, 99), 7);
  EXPECT_EQ(canvas.CurrentObject(), canvas::kPage);
  EXPECT_TRUE(canvas.IsSelected(param));
  EXPECT_TRUE(canvas.IsSelected(nodN7));
  EXPECT_FALSE(canvas.IsSelected(record));

  // The rectangle replaces the selection.
  ctx.view.boundsRect = {-5, -5, 35, 12};
  EXPECT_EQ(FindObjInRect(ctx, canvas), 2);
  // The earlier selection is gone; only the two collectors remain.
  EXPECT_EQ(GetHdleObjInSelection(ctx, canvas, handles), 2);
  EXPECT_EQ(handles, (HandleArray{0, cac1, cac2}));
}

TEST_F(TagQueries, TrappedFailuresAreReportedUnderTheProcedureName) {
  // Handle 12345 names no object. The failure is trapped inside ObjIsAnod and reported once, with
  // an exclamation icon and text ending in "\r" plus the procedure name, and no error stays
  // pending.
  EXPECT_FALSE(ObjIsAnod(ctx, canvas, 12345));
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_TRUE(ui.recorded[0].text.endsWith(QStringLiteral("\rObjIsAnod")));
  EXPECT_EQ(ui.recorded[0].icon, ui::MessageIcon::Exclamation);
  EXPECT_FALSE(ctx.error.pending());

  // A canvas with no objects gives 0 nodes.
  canvas::Canvas empty;
  EXPECT_EQ(nbNodInCont(ctx, empty), 0);
}

TEST_F(TagQueries, DialogHelpers) {
  std::map<std::pair<int, int>, std::string> grid;
  auto setCell = [&](int row, int column, const std::string& text) { grid[{row, column}] = text; };
  // Hand-over count 2 selects grid row 2; columns 1 and 2 get Xcal and Ycal as their stored text.
  ctx.handOver.count = 2;
  ShowPtCalageInSS(ctx, canvas, record, setCell);
  EXPECT_EQ(grid, (std::map<std::pair<int, int>, std::string>{{{2, 1}, "652000.5"},
                                                              {{2, 2}, "6862000"}}));
  EXPECT_EQ(canvas.CurrentObject(), record);
  // Handle 5 is not above 10, so no cell is written and the grid keeps its two entries.
  ShowPtCalageInSS(ctx, canvas, 5, setCell);
  EXPECT_EQ(grid.size(), 2u);

  ctx.handOver.path = QStringLiteral("a.crb");
  ctx.handOver.text[2] = QStringLiteral("Q");
  // Clears the path, the hand-over texts and the count.
  ResetCrbxContext(ctx);
  EXPECT_TRUE(ctx.handOver.path.isEmpty());
  EXPECT_TRUE(ctx.handOver.text[2].isEmpty());
  EXPECT_EQ(ctx.handOver.count, 0);
}

}  // namespace
}  // namespace ombreval::network
