/*
 * Exercises Canvas, the drawing model, through its public calls: tag writes and reads, tag
 * searches with first/next cursors and collecting calls, walks over all or selected objects,
 * rectangle queries, hit testing and picking, connectors tied to their end objects, attributes,
 * edits with undo, and change listeners. Most calls act on the current object. AddPrimitive,
 * AddConnector, the searches and the walks all move the current object, and the tests rely on that
 * instead of setting it each time. Many tests are tables of cases, each run on a fresh Canvas.
 * Several compare the canvas's answers against a plain walk over the objects or an ordered map
 * kept alongside.
 */
#include "canvas/canvas.h"
#include "canvas/drawing_file.h"
#include "canvas/object_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ombreval::canvas {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Returns h's tags in stored order; h must name an existing object, since the result of Find is
// dereferenced as it comes.
std::vector<Tag> TagsOf(const Canvas& c, Handle h) { return c.Find(h)->tags.ToVector(); }

// SetTag writes to the current object, so this relies on AddPrimitive making the new rectangle
// current, which ReadsAndErrors checks. The new object is still current on return.
Handle AddTagged(Canvas& c, Rect r, std::initializer_list<Tag> tags) {
  const Handle h = c.AddPrimitive(ObjectType::Rectangle, r);
  for (const Tag& t : tags) c.SetTag(t.first, t.second);
  return h;
}

// --- Tags -------------------------------------------------------------------------------------

TEST(CanvasTags, WritesKeepTheOrderOfFirstWriting) {
  // One scripted call on the ellipse: 's' and 'r' use key, while 'p' uses position and value.
  struct Step {
    char op;  // 's' set, 'r' remove, 'p' set by position
    const char* key;
    const char* value;
    int position;
  };
  // Each case pairs a list of calls with the tags expected after them, in stored order.
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<Tag> expected;
  } cases[] = {
      {"appends new keys", {{'s', "Id", "Nod_1", 0}, {'s', "iName", "99", 0}},
       {{"Id", "Nod_1"}, {"iName", "99"}}},
      {"rewrites in place", {{'s', "Id", "a", 0}, {'s', "L", "5", 0}, {'s', "Id", "b", 0}},
       {{"Id", "b"}, {"L", "5"}}},
      {"empty value keeps the tag", {{'s', "K", "60", 0}, {'s', "K", "", 0}, {'s', "IdSect", "", 0}},
       {{"K", ""}, {"IdSect", ""}}},
      {"remove, then write again at the end",
       {{'s', "a", "1", 0}, {'s', "b", "2", 0}, {'r', "a", "", 0}, {'s', "a", "3", 0}},
       {{"b", "2"}, {"a", "3"}}},
      {"removing a missing key changes nothing", {{'s', "a", "1", 0}, {'r', "zz", "", 0}},
       {{"a", "1"}}},
      {"keys are compared as written", {{'s', "Id", "1", 0}, {'s', "id", "2", 0}},
       {{"Id", "1"}, {"id", "2"}}},
      {"value written by position", {{'s', "a", "1", 0}, {'s', "b", "2", 0}, {'p', "", "x", 1}},
       {{"a", "1"}, {"b", "x"}}},
      {"accented values", {{'s', "libell", "Déversoir été", 0}}, {{"libell", "Déversoir été"}}},
      {"values growing, shrinking and removed again and again",
       {{'s', "a", "1", 0}, {'s', "b", "22", 0}, {'s', "a", "333", 0}, {'s', "b", "4444", 0},
        {'s', "a", "55555", 0}, {'s', "a", "", 0}, {'r', "b", "", 0}, {'s', "c", "7", 0},
        {'s', "a", "666666", 0}, {'p', "", "Chemin de la Prairie", 1}},
       {{"a", "666666"}, {"c", "Chemin de la Prairie"}}},
  };
  // Each case gets a fresh canvas. The ellipse just added is current, so every step writes to it.
  for (const auto& c : cases) {
    Canvas canvas;
    const Handle h = canvas.AddPrimitive(ObjectType::Ellipse, {0, 0, 10, 10});
    for (const Step& s : c.steps) {
      if (s.op == 's') canvas.SetTag(s.key, s.value);
      if (s.op == 'r') canvas.RemoveTag(s.key);
      if (s.op == 'p') canvas.SetTagValue(s.position, s.value);
    }
    // Checked twice: through the object's own tag list and through the position-based reads of the
    // current object.
    EXPECT_EQ(TagsOf(canvas, h), c.expected) << c.name;
    // ASSERT ends the case when the counts differ, before the loop below could read expected past
    // its end.
    ASSERT_EQ(canvas.TagCount(), static_cast<int>(c.expected.size())) << c.name;
    for (int i = 0; i < canvas.TagCount(); ++i) {
      EXPECT_EQ(canvas.TagKey(i), c.expected[static_cast<std::size_t>(i)].first) << c.name;
      EXPECT_EQ(canvas.TagValue(i), c.expected[static_cast<std::size_t>(i)].second) << c.name;
    }
  }
}

// A value read from the object as a view, written back to the same object: the write may move
// the object's tags, never the text it is given.
TEST(CanvasTags, AValueReadFromTheObjectIsWrittenBackWhole) {
  Canvas canvas;
  // Keys and values fill the object's first block exactly: the next write makes it grow.
  const Handle h = AddTagged(canvas, {0, 0, 10, 10}, {{"a", "Déversoir"}, {"b", "xyz"}});
  // Returns the view FindTag gives into the object's own tag storage. Each SetTag below is handed
  // such a view, so it must take the text before it moves or packs the storage the view points
  // into.
  const auto value = [&](const char* key) { return *canvas.Find(h)->FindTag(key); };
  canvas.SetTag("b", value("a"));                   // longer: written again at the end
  canvas.SetTag("c", value("b"));                   // a new tag
  // substr counts bytes: D is one byte and é two in UTF-8, so three bytes in "Déversoir" leaves
  // "versoir". It is read from a's own place while a is being rewritten.
  canvas.SetTag("a", value("a").substr(3));         // shorter, from its own place (bytes)
  canvas.SetTag("b", std::string(300, 'z'));        // the block packed and grown
  // Taken from the 300-byte value just written: bytes 290 to 299, which are ten z.
  canvas.SetTag("d", value("b").substr(290));
  EXPECT_EQ(TagsOf(canvas, h), (std::vector<Tag>{{"a", "versoir"},
                                                 {"b", std::string(300, 'z')},
                                                 {"c", "Déversoir"},
                                                 {"d", std::string(10, 'z')}}));
  // The search index holds c's value, which was written from a view rather than a literal.
  EXPECT_EQ(canvas.FindFirstByTag("c", "Déversoir"), h);
}

TEST(CanvasTags, ReadsAndErrors) {
  Canvas canvas;
  const Handle bv = AddTagged(canvas, {0, 0, 1, 1}, {{"Id", "Bv_1"}, {"K", ""}});
  // Tag reads the current object, here bv, the object just added.
  EXPECT_EQ(canvas.Tag("Id"), "Bv_1");
  // Any object's tag, the current object left as it is.
  const Handle other = AddTagged(canvas, {5, 5, 6, 6}, {{"Id", "Nod_1"}});
  // TagOf reads any object by handle. It gives an empty string both for a missing key and for a
  // handle with no object.
  EXPECT_EQ(canvas.TagOf(bv, "Id"), "Bv_1");
  EXPECT_EQ(canvas.TagOf(bv, "missing"), "");
  EXPECT_EQ(canvas.TagOf(999, "Id"), "");
  // Reading through TagOf has not moved the current object off other, the last object added.
  EXPECT_EQ(canvas.CurrentObject(), other);
  canvas.SetCurrentObject(bv);
  EXPECT_EQ(canvas.Tag("missing"), "");
  EXPECT_TRUE(canvas.HasTag("K"));
  EXPECT_FALSE(canvas.HasTag("missing"));
  // Positions outside 0..TagCount()-1 throw. bv holds two tags, so 2 is one past the end.
  EXPECT_THROW(canvas.TagKey(2), CanvasError);
  EXPECT_THROW(canvas.TagValue(-1), CanvasError);
  // Refused writes: an empty key, a value that is not UTF-8, and a key one byte over
  // kMaxTagKeyBytes.
  EXPECT_THROW(canvas.SetTag("", "x"), CanvasError);
  EXPECT_THROW(canvas.SetTag("Id", "\xE9t\xE9"), CanvasError);  // Windows-1252, not UTF-8
  EXPECT_THROW(canvas.SetTag(std::string(kMaxTagKeyBytes + 1, 'k'), "x"), CanvasError);
  // None of the refused writes touched the existing tag.
  EXPECT_EQ(canvas.Tag("Id"), "Bv_1");
  // Pseudo-objects carry no tags: reads give nothing, writes are refused.
  canvas.SetCurrentObject(kPage);
  // kPage reads as an object with no tags at all.
  EXPECT_EQ(canvas.Tag("Id"), "");
  EXPECT_EQ(canvas.TagCount(), 0);
  EXPECT_THROW(canvas.SetTag("Id", "x"), CanvasError);
  canvas.SetCurrentObject(kNoObject);
  EXPECT_THROW(canvas.SetTag("Id", "x"), CanvasError);
  EXPECT_THROW(canvas.SetCurrentObject(999), CanvasError);
  EXPECT_THROW(canvas.SetCurrentObject(3), CanvasError);
}

// --- Search -----------------------------------------------------------------------------------

class CanvasSearch : public ::testing::Test {
 protected:
  // Drawing order is n1, n2, link, bv, n3. The values Nod_1, nod_1 and NOD_1 differ only in case,
  // so exact and case-blind searches give different hits.
  void SetUp() override {
    n1 = AddTagged(canvas, {0, 0, 10, 10}, {{"Id", "Nod_1"}, {"iName", "99"}});
    n2 = AddTagged(canvas, {100, 0, 110, 10}, {{"Id", "Nod_2"}, {"iName", "99"}});
    link = canvas.AddConnector(n1, n2);
    // AddConnector leaves the new link current, so these three tags go on link.
    canvas.SetTag("Id", "Cac_1");
    canvas.SetTag("iName", "5");
    canvas.SetTag("sNodAm", "Nod_1");
    bv = AddTagged(canvas, {0, 50, 10, 60},
                   {{"Id", "Bv_1"}, {"iName", "1"}, {"sNodAm", "nod_1"}, {"K", ""}});
    n3 = AddTagged(canvas, {200, 0, 210, 10}, {{"Id", "NOD_1"}, {"iName", "99"}});
  }
  // Collects every hit of a first/next search and checks at each step that the hit became current.
  // A return of 0 ends the loop, since both calls give 0 when nothing is left.
  std::vector<Handle> All(const char* key, const char* value, SearchOptions options = {}) {
    std::vector<Handle> hits;
    for (Handle h = canvas.FindFirstByTag(key, value, options); h != 0; h = canvas.FindNextByTag()) {
      EXPECT_EQ(canvas.CurrentObject(), h);
      hits.push_back(h);
    }
    return hits;
  }
  Canvas canvas;
  Handle n1 = 0, n2 = 0, link = 0, bv = 0, n3 = 0;
};

TEST_F(CanvasSearch, FindsEveryMatchInDrawingOrder) {
  const struct {
    const char* key;
    const char* value;
    bool ignoreCase;
    std::vector<Handle> expected;
  } cases[] = {
      {"iName", "99", false, {n1, n2, n3}},
      {"iName", "5", false, {link}},
      {"Id", "Nod_1", false, {n1}},
      {"Id", "nod_1", true, {n1, n3}},
      {"sNodAm", "Nod_1", false, {link}},        // a key that is not indexed at first
      {"sNodAm", "NOD_1", true, {link, bv}},
      {"K", "", false, {bv}},                    // an empty value is found; a missing tag is not
      {"Id", "", false, {}},
      {"iName", "99 ", false, {}},               // no trimming
      {"iname", "99", false, {}},                // keys compared as written
      {"Id", "Rou_9", false, {}},
  };
  // Worked case: Id=nod_1 ignoring case matches n1's Nod_1 and n3's NOD_1. It does not match bv,
  // whose nod_1 sits under sNodAm, not Id.
  for (const auto& c : cases) {
    EXPECT_EQ(All(c.key, c.value, {c.ignoreCase}), c.expected) << c.key << "=" << c.value;
  }
  // Searching sNodAm above has left it among the indexed keys.
  EXPECT_TRUE(canvas.IsIndexedKey("sNodAm"));
}

TEST_F(CanvasSearch, AMissLeavesTheCurrentObjectAndTheSearchFollowsChanges) {
  // A missed search returns 0, keeps bv current, and leaves nothing for FindNextByTag.
  canvas.SetCurrentObject(bv);
  EXPECT_EQ(canvas.FindFirstByTag("Id", "none"), 0);
  EXPECT_EQ(canvas.CurrentObject(), bv);
  EXPECT_EQ(canvas.FindNextByTag(), 0);

  // Values written after the index was built are found; old values are not.
  canvas.SetCurrentObject(n2);
  // n2's Id is rewritten: the index must drop Nod_2 for n2 and add Nod_22.
  canvas.SetTag("Id", "Nod_22");
  EXPECT_EQ(All("Id", "Nod_2"), std::vector<Handle>{});
  EXPECT_EQ(All("Id", "Nod_22"), std::vector<Handle>{n2});
  canvas.RemoveTag("Id");
  EXPECT_EQ(All("Id", "Nod_22"), std::vector<Handle>{});
  // With Id removed, iName is n2's only tag and sits at position 0.
  canvas.SetTagValue(0, "100");  // iName by position
  EXPECT_EQ(All("iName", "100"), std::vector<Handle>{n2});
}

TEST_F(CanvasSearch, CollectingInsideASearchLeavesItAlone) {
  // A query nested in a first/next loop (the end nodes of each link, say) collects without
  // disturbing the outer search or the current object.
  std::vector<Handle> outer;
  std::vector<std::size_t> inner;
  // The outer cursor runs over iName=99. The FindAllByTag call inside must neither reset it nor
  // move the current object.
  for (Handle h = canvas.FindFirstByTag("iName", "99"); h != 0; h = canvas.FindNextByTag()) {
    outer.push_back(h);
    // Worked counts: n1's Id Nod_1 meets link's Nod_1 and bv's nod_1 ignoring case, giving 2. n2's
    // Nod_2 meets none. n3's NOD_1 meets the same two as n1.
    inner.push_back(canvas.FindAllByTag("sNodAm", canvas.Tag("Id"), {true}).size());
    EXPECT_EQ(canvas.CurrentObject(), h);
  }
  EXPECT_EQ(outer, (std::vector<Handle>{n1, n2, n3}));
  EXPECT_EQ(inner, (std::vector<std::size_t>{2, 0, 2}));
  // After the loop, a collecting call still finds both case variants.
  EXPECT_EQ(canvas.FindAllByTag("Id", "nod_1", {true}), (std::vector<Handle>{n1, n3}));
}

TEST_F(CanvasSearch, InTheSelectionWhenObjectTwoIsCurrent) {
  // n3 is selected before n1, yet the search below gives n1 first: hits follow drawing order, not
  // the order of selecting.
  canvas.SetCurrentObject(n3);
  canvas.SetSelected(true);
  canvas.SetCurrentObject(n1);
  canvas.SetSelected(true);
  // With kSelection current, the search covers only the selected objects. With kPage current, it
  // covers every object.
  canvas.SetCurrentObject(kSelection);
  EXPECT_EQ(All("iName", "99"), (std::vector<Handle>{n1, n3}));
  canvas.SetCurrentObject(kPage);
  EXPECT_EQ(All("iName", "99"), (std::vector<Handle>{n1, n2, n3}));
}

TEST_F(CanvasSearch, EveryMatchVisitedOnceWhileTheCallerDeletes) {
  // Deleting each hit in turn, as the delete-by-tag command does, visits every match once.
  std::vector<Handle> visited;
  // Each hit is deleted while the cursor stands on it, and the next call must still go on from
  // there.
  for (Handle h = canvas.FindFirstByTag("iName", "99"); h != 0; h = canvas.FindNextByTag()) {
    visited.push_back(h);
    // DeleteObject with no argument removes the current object and leaves no object current.
    canvas.DeleteObject();
    EXPECT_EQ(canvas.CurrentObject(), kNoObject);
  }
  EXPECT_EQ(visited, (std::vector<Handle>{n1, n2, n3}));
  EXPECT_FALSE(canvas.Exists(link));  // gone with its nodes
  // Only bv remains: n1, n2 and n3 were deleted, and link went with n1.
  EXPECT_EQ(canvas.ObjectCount(), 1u);
}

TEST(CanvasSearchChanges, MatchesAheadFollowTheDrawingAsItIsNow) {
  const struct {
    const char* name;
    int action;  // what happens after the first hit
    std::vector<int> expected;  // positions of the objects visited
  } cases[] = {
      {"deleting a match ahead skips it", 1, {0, 2, 3}},
      {"a match ahead that no longer matches is skipped", 2, {0, 2, 3}},
      {"an object made to match behind is not visited again", 3, {0, 1, 2, 3}},
      {"a new matching object is visited at the end", 4, {0, 1, 2, 3, 4}},
      {"deleting the hit, then its neighbour", 5, {0, 2, 3}},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    // other is added first, so it lies before every h[i] in drawing order. Case 3 makes it match
    // behind the cursor.
    const Handle other = AddTagged(canvas, {9, 9, 10, 10}, {{"iName", "1"}});
    std::vector<Handle> h;
    // Four matching objects, h[0] to h[3], follow other.
    for (int i = 0; i < 4; ++i) h.push_back(AddTagged(canvas, {i, 0, i + 1, 1}, {{"iName", "5"}}));
    std::vector<Handle> visited;
    for (Handle hit = canvas.FindFirstByTag("iName", "5"); hit != 0; hit = canvas.FindNextByTag()) {
      visited.push_back(hit);
      // Only the first hit, h[0], triggers the case's action.
      if (visited.size() != 1) continue;
      switch (c.action) {
        case 1: canvas.DeleteObject(h[1]); break;
        case 2: canvas.SetCurrentObject(h[1]); canvas.SetTag("iName", "6"); break;
        case 3: canvas.SetCurrentObject(other); canvas.SetTag("iName", "5"); break;
        case 4: h.push_back(AddTagged(canvas, {0, 0, 1, 1}, {{"iName", "5"}})); break;
        // Deletes h[0], where the cursor stands, then h[1], the next match. The walk must resume
        // at h[2].
        case 5: canvas.DeleteObject(); canvas.DeleteObject(h[1]); break;
      }
    }
    std::vector<Handle> expected;
    // Positions are mapped to handles after the actions run, so the object case 4 adds is h[4].
    for (int p : c.expected) expected.push_back(h[static_cast<std::size_t>(p)]);
    EXPECT_EQ(visited, expected) << c.name;
  }
}

TEST(CanvasSearchChanges, EveryValueFoundWhileManyComeAndGo) {
  // Enough values for the index to grow several times and to hold runs of neighbouring ones; they
  // go in a scattered order, some by a changed value, and come back by rollback and by undo. Each
  // object also shares a group value with hundreds of others, which come back in the middle of
  // the objects that kept it.
  constexpr std::size_t kCount = 1400;
  Canvas canvas;
  std::vector<Handle> h;
  // Objects alternate between g0 and g1, so each group holds 700 of the 1400 objects.
  const auto group = [](std::size_t i) { return "g" + std::to_string(i % 2); };
  for (std::size_t i = 0; i < kCount; ++i) {
    h.push_back(AddTagged(canvas, {0, 0, 1, 1},
                          {{"Id", "v" + std::to_string(i)}, {"iGroup", group(i)}}));
  }
  std::vector<bool> present(kCount, true);  // with its Id
  std::vector<bool> kept(kCount, true);     // not deleted
  // Checks every Id ignoring case, searching V for a stored v. Each group is checked in drawing
  // order against the objects not deleted.
  const auto check = [&](const char* when) {
    std::vector<Handle> groups[2];
    for (std::size_t i = 0; i < kCount; ++i) {
      const std::vector<Handle> expected =
          present[i] ? std::vector<Handle>{h[i]} : std::vector<Handle>{};
      ASSERT_EQ(canvas.FindAllByTag("Id", "V" + std::to_string(i), {true}), expected)
          << when << ", value " << i;
      if (kept[i]) groups[i % 2].push_back(h[i]);
    }
    for (std::size_t g = 0; g < 2; ++g) {
      ASSERT_EQ(canvas.FindAllByTag("iGroup", group(g)), groups[g]) << when << ", group " << g;
    }
  };
  const auto remove = [&] {
    for (std::size_t step = 0; step < kCount / 2; ++step) {
      // 389 shares no factor with 1400, so the 700 steps reach 700 different objects in a
      // scattered order: 0, 389, 778, 1167 and so on. Every third step renames the Id to w instead
      // of deleting, so that object stays in its group.
      const std::size_t i = step * 389 % kCount;
      if (step % 3 == 0) {
        canvas.SetCurrentObject(h[i]);
        canvas.SetTag("Id", "w" + std::to_string(i));
      } else {
        canvas.DeleteObject(h[i]);
        kept[i] = false;
      }
      // Either way, the object no longer carries its v Id.
      present[i] = false;
    }
  };
  canvas.BeginEdit("Suppression");
  remove();
  check("removed");
  // The rollback must bring every removed value and object back into the index.
  canvas.RollbackEdit();
  present.assign(kCount, true);
  kept.assign(kCount, true);
  check("rolled back");
  canvas.BeginEdit("Suppression");
  remove();
  // This time the edit is committed, then undone below, which brings the values back into the
  // index by the other route.
  canvas.CommitEdit();
  check("removed again");
  ASSERT_TRUE(canvas.Undo());
  present.assign(kCount, true);
  kept.assign(kCount, true);
  check("undone");
  // Object 0 was renamed to w0 at step 0. Undo put v0 back, so w0 must be gone from the index.
  EXPECT_EQ(canvas.FindAllByTag("Id", "w0"), std::vector<Handle>{});
}

// A drawing of many objects put in place at once (an opening, a paste) has its tag values indexed
// beside the placing; every indexed key then finds what a walk over the objects finds, exactly
// and without regard to case, also for the objects that were there before.
TEST(CanvasSearchChanges, ALargeDrawingPutInPlaceIsFoundByEveryIndexedKey) {
  constexpr int kCount = 24'000;
  DrawingContent content;
  for (int i = 0; i < kCount; ++i) {
    CanvasObject& o = content.objects.emplace_back();
    o.bounds = {i, 0, i + 5, 5};
    o.tags.Append("Id", "Obj_" + std::to_string(i));
    // Four objects in five carry libell. Its prefix differs in case between odd and even objects;
    // since 700 is even, all objects sharing a number share one spelling.
    if (i % 5 != 0) {
      o.tags.Append("libell", (i % 2 ? "Nœud " : "NŒUD ") + std::to_string(i % 700));
    }
    o.tags.Append("iName", std::to_string(i % 7));
    if (i % 3 == 0) o.tags.Append("sNodAm", "amont_" + std::to_string(i % 1000));
  }
  // iGroup must be indexed even though no object here carries it. For that key, only IsIndexedKey
  // is really checked.
  const std::vector<std::string> keys = {"Id", "libell", "iName", "iGroup", "sNodAm"};
  // The oracle walks every object and groups handles by exact value and by FoldCase of the value.
  // FindAllByTag must give each group in that same order.
  const auto check = [&](Canvas& canvas, const char* when) {
    for (const std::string& key : keys) {
      ASSERT_TRUE(canvas.IsIndexedKey(key)) << key;
      std::map<std::string, std::vector<Handle>> exact;
      std::map<std::string, std::vector<Handle>> anyCase;
      for (const auto& [h, object] : canvas.Objects()) {
        if (const auto value = object.FindTag(key)) {
          exact[std::string(*value)].push_back(h);
          anyCase[FoldCase(*value)].push_back(h);
        }
      }
      for (const auto& [value, handles] : exact) {
        ASSERT_EQ(canvas.FindAllByTag(key, value), handles) << when << ", " << key << " " << value;
      }
      for (const auto& [value, handles] : anyCase) {
        ASSERT_EQ(canvas.FindAllByTag(key, value, {true}), handles)
            << when << ", " << key << " " << value << " in any case";
      }
    }
  };
  Canvas opened;
  // sNodAm is made an indexed key before the content is placed, so its values must be indexed
  // during placing too.
  opened.AddIndexedKey("sNodAm");
  // ReplaceWith gets a copy, which leaves content intact for the paste below.
  opened.ReplaceWith(DrawingContent(content));
  check(opened, "opened");

  Canvas pasted;
  pasted.AddIndexedKey("sNodAm");
  for (int i = 0; i < 3; ++i) {
    // These three objects exist before the paste and share values with it: Obj_0 to Obj_2, iName 3
    // and amont_0. Their lower-case "nœud 1" must be grouped, ignoring case, with the pasted "Nœud
    // 1" of odd objects.
    AddTagged(pasted, {0, 0, 1, 1}, {{"Id", "Obj_" + std::to_string(i)}, {"iName", "3"},
                                      {"libell", "nœud 1"}, {"sNodAm", "amont_0"}});
  }
  // AddFrom places the content after the objects already there, and the check covers both.
  pasted.AddFrom(std::move(content));
  check(pasted, "pasted");
}

// --- Walks ------------------------------------------------------------------------------------

TEST(CanvasWalks, EveryObjectOnceWhileTheCallerChangesTheDrawing) {
  const struct {
    const char* name;
    bool selection;  // walk the selection (objects 0, 1, 3 and 4 selected) instead of all
    int action;      // what happens when object 1 is visited
    std::vector<int> expected;  // positions of the objects visited
  } cases[] = {
      {"nothing changes", false, 0, {0, 1, 2, 3, 4}},
      {"the visited object is deleted", false, 1, {0, 1, 2, 3, 4}},
      {"the next object is deleted", false, 2, {0, 1, 3, 4}},
      {"an object behind is deleted", false, 3, {0, 1, 2, 3, 4}},
      {"every object ahead is deleted", false, 4, {0, 1}},
      {"a new object is visited at the end", false, 5, {0, 1, 2, 3, 4, 5}},
      {"selection: nothing changes", true, 0, {0, 1, 3, 4}},
      {"selection: the visited object is deleted", true, 1, {0, 1, 3, 4}},
      {"selection: the next selected object is deleted", true, 6, {0, 1, 4}},
      {"selection: the next one is unselected", true, 7, {0, 1, 4}},
      {"selection: one ahead is selected", true, 8, {0, 1, 2, 3, 4}},
  };
  // Worked case 7: at h[1], h[3] is unselected, so the selection walk goes from h[1] straight to
  // h[4]. Case 8 selects h[2], which lies ahead, so it is visited.
  for (const auto& c : cases) {
    Canvas canvas;
    std::vector<Handle> h;
    // Objects 0, 1, 3 and 4 are selected as each is added and current; object 2 is not.
    for (int i = 0; i < 5; ++i) {
      h.push_back(canvas.AddPrimitive(ObjectType::Ellipse, {i, i, i + 1, i + 1}));
      if (i != 2) canvas.SetSelected(true);
    }
    // Hiding h[4] drops it from the selection, as SelectionFlagsThroughThePseudoObjects shows, so
    // it is selected again afterwards.
    canvas.SetCurrentObject(h[4]);
    canvas.SetHidden(true);   // hidden objects are walked too
    canvas.SetSelected(true);
    std::vector<Handle> visited;
    // Either walk ends on 0 and makes each visited object current.
    for (Handle x = c.selection ? canvas.FirstSelected() : canvas.FirstObject(); x != 0;
         x = c.selection ? canvas.NextSelected() : canvas.NextObject()) {
      EXPECT_EQ(canvas.CurrentObject(), x) << c.name;
      visited.push_back(x);
      // The actions run only while h[1] is being visited.
      if (x != h[1]) continue;
      switch (c.action) {
        case 1: canvas.DeleteObject(); break;
        case 2: canvas.DeleteObject(h[2]); break;
        case 3: canvas.DeleteObject(h[0]); break;
        case 4: for (int k = 2; k < 5; ++k) canvas.DeleteObject(h[static_cast<std::size_t>(k)]); break;
        // The new line is added last, so the walk reaches it at position 5.
        case 5: h.push_back(canvas.AddPrimitive(ObjectType::Line, {0, 0, 1, 1})); break;
        case 6: canvas.DeleteObject(h[3]); break;
        case 7: canvas.SetCurrentObject(h[3]); canvas.SetSelected(false); break;
        case 8: canvas.SetCurrentObject(h[2]); canvas.SetSelected(true); break;
        default: break;
      }
    }
    std::vector<Handle> expected;
    for (int p : c.expected) expected.push_back(h[static_cast<std::size_t>(p)]);
    EXPECT_EQ(visited, expected) << c.name;
  }
  Canvas empty;
  // An empty canvas gives 0 at once, and NextObject with no walk started does too.
  EXPECT_EQ(empty.FirstObject(), 0);
  EXPECT_EQ(empty.FirstSelected(), 0);
  EXPECT_EQ(empty.NextObject(), 0);
}

TEST(CanvasObjectTable, HoldsWhatAnOrderedMapHolds) {
  // Objects created, deleted in a scattered order, brought back by undo among and before the
  // others, and a table emptied then filled from far newer handles: each step seen through every
  // way of reading the table, against an ordered map. The count of the objects of every table
  // follows.
  const std::size_t livedBefore = ObjectTable::Live();
  ObjectTable table;
  std::map<Handle, std::int32_t> expected;  // handle -> the layer given to its object
  const auto add = [&](Handle h) {
    CanvasObject object;
    // The layer is a marker derived from the handle, so each check can see that an entry's object
    // travelled with its key.
    object.layer = h * 7;
    const auto [it, added] = table.emplace(h, std::move(object));
    // emplace reports whether it added, as std::map does, so a duplicate handle must be refused by
    // both alike.
    ASSERT_EQ(added, expected.emplace(h, h * 7).second) << h;
    ASSERT_EQ(it->first, h);
  };
  const auto remove = [&](Handle h) {
    table.erase(table.find(h));
    expected.erase(h);
  };
  const auto check = [&](const char* when) {
    ASSERT_EQ(table.size(), expected.size()) << when;
    ASSERT_EQ(ObjectTable::Live(), livedBefore + expected.size()) << when;
    using Entries = std::vector<std::pair<Handle, std::int32_t>>;
    Entries forward;
    for (const auto& [h, object] : table) forward.emplace_back(h, object.layer);
    ASSERT_EQ(forward, Entries(expected.begin(), expected.end())) << when;
    std::vector<Handle> backward;
    for (auto it = table.rbegin(); it != table.rend(); ++it) backward.push_back(it->first);
    std::vector<Handle> expectedBackward;
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) {
      expectedBackward.push_back(it->first);
    }
    ASSERT_EQ(backward, expectedBackward) << when;
    // On an empty table, the probe still runs up to kFirstRealHandle plus 130.
    const Handle last = expected.empty() ? kFirstRealHandle : expected.rbegin()->first;
    // upper_bound and count are probed for every handle from 0 to 130 past the largest. This
    // covers gaps, handles below every entry, and the space after the last one.
    for (Handle h = 0; h <= last + 130; ++h) {
      const auto it = table.upper_bound(h);
      const auto want = expected.upper_bound(h);
      ASSERT_EQ(it == table.end() ? kNoObject : it->first,
                want == expected.end() ? kNoObject : want->first) << when << ", after " << h;
      ASSERT_EQ(table.count(h), expected.count(h)) << when << ", " << h;
    }
  };
  std::vector<Handle> gone;
  for (Handle h = kFirstRealHandle; h < 1000; ++h) add(h);
  check("created");
  for (int i = 0; i < 700; ++i) {
    // 389 shares no factor with 989, so the 700 values of i give 700 distinct offsets from
    // kFirstRealHandle, in a scattered order.
    const Handle h = kFirstRealHandle + (i * 389) % 989;
    remove(h);
    gone.push_back(h);
  }
  check("deleted");
  // Every third deleted handle is added back, landing among the entries that stayed.
  for (std::size_t i = 0; i < gone.size(); i += 3) add(gone[i]);
  check("some brought back");
  while (!expected.empty()) remove(expected.begin()->first);
  check("emptied");
  for (Handle h = 5000; h < 5100; ++h) add(h);
  // The old handles go in after 5000..5099, each below every handle present.
  for (Handle h : gone) add(h);  // older than every object left: room made in front
  check("brought back before newer ones");
  for (Handle h = 5000; h < 5100; ++h) remove(h);
  check("newest deleted");
  table.clear();
  expected.clear();
  check("cleared");
  // After the clear, two handles far above any earlier one are added in descending order.
  add(70000);
  add(69999);
  check("filled again");
  {
    // A second table raises Live() by one. Once that table is destroyed, the count drops back.
    ObjectTable other;
    other.emplace(kFirstRealHandle, CanvasObject{});
    EXPECT_EQ(ObjectTable::Live(), livedBefore + expected.size() + 1);
  }
  check("another table gone");
}

// --- Selection and rectangles -----------------------------------------------------------------

class CanvasNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drawing order is a, b, c, ab, bc, symbol, record. symbol surrounds a. record has a's bounds
    // but is hidden, so rectangle searches, hit tests and SelectAll leave it out.
    a = canvas.AddPrimitive(ObjectType::Picture, {0, 0, 100, 100});
    b = canvas.AddPrimitive(ObjectType::Picture, {1000, 0, 1100, 100});
    c = canvas.AddPrimitive(ObjectType::Picture, {1000, 1000, 1100, 1100});
    ab = canvas.AddConnector(a, b);
    bc = canvas.AddConnector(b, c);
    symbol = canvas.AddPrimitive(ObjectType::Ellipse, {-20, -20, 120, 120});  // on node a
    record = canvas.AddPrimitive(ObjectType::Rectangle, {0, 0, 100, 100});
    // SetHidden applies to record, the object just added.
    canvas.SetHidden(true);
  }
  Canvas canvas;
  Handle a = 0, b = 0, c = 0, ab = 0, bc = 0, symbol = 0, record = 0;
};

TEST_F(CanvasNetwork, RectangleSearchHitsObjectsAndConnectorsByTheirEnds) {
  const struct {
    const char* name;
    Rect rect;
    bool inside;
    std::vector<Handle> expected;
  } cases[] = {
      {"a node's own rectangle", {0, 0, 100, 100}, false, {a, ab, symbol}},
      {"node b: both of its links", {1000, 0, 1100, 100}, false, {b, ab, bc}},
      {"touching an edge counts", {100, 100, 200, 200}, false, {a, ab, symbol}},
      {"the middle of link ab alone hits nothing", {500, 40, 510, 60}, false, {}},
      {"a reversed rectangle is normalised", {1100, 1100, 1000, 1000}, false, {c, bc}},
      {"inside: node a only", {-1, -1, 101, 101}, true, {a}},
      {"inside: a, b and their link", {-50, -50, 1200, 200}, true, {a, b, ab, symbol}},
      {"everything", {-5000, -5000, 5000, 5000}, false, {a, b, c, ab, bc, symbol}},
  };
  // Worked case: {0,0,100,100} hits a, ab through its end a, and the overlapping symbol; record,
  // with the same bounds as a, is hidden. Inside {-1,-1,101,101} leaves symbol out, since symbol
  // spans -20..120.
  for (const auto& t : cases) {
    EXPECT_EQ(canvas.ObjectsInRect(t.rect, t.inside), t.expected) << t.name;
    // SelectInRect returns how many objects it selected. The walk below shows that the earlier
    // case's selection was replaced, not added to.
    EXPECT_EQ(canvas.SelectInRect(t.rect, t.inside), t.expected.size()) << t.name;
    std::vector<Handle> selected;
    for (Handle h = canvas.FirstSelected(); h != 0; h = canvas.NextSelected()) selected.push_back(h);
    EXPECT_EQ(selected, t.expected) << t.name;
  }
}

TEST_F(CanvasNetwork, HitTestFindsTheTopmostShownObject) {
  const struct {
    const char* name;
    Point p;
    int tolerance;
    Handle expected;
  } cases[] = {
      {"over node a, under the symbol drawn later", {50, 50}, 0, symbol},
      {"on link ab, far from both nodes", {500, 52}, 5, ab},
      {"near link ab, outside the tolerance", {500, 70}, 5, 0},
      {"within the tolerance of node b", {1050, -3}, 5, b},
      {"beyond the end of a link", {1050, 1200}, 5, 0},
      {"nothing there", {5000, 5000}, 10, 0},
  };
  // Worked cases: ab runs at y=50 between the centres of a and b. So {500,52} is 2 away and within
  // 5, while {500,70} is 20 away. {1050,-3} is 3 above b's box. At {50,50}, symbol, drawn after a,
  // wins.
  for (const auto& t : cases) EXPECT_EQ(canvas.HitTest(t.p, t.tolerance), t.expected) << t.name;
}

// A click picks what is drawn under it: a ring drawn over the network lets the link inside it
// be picked; a filled shape covers what lies under it; a symbol comes before the links ending
// on it; the inside of a ring picks the ring when nothing is drawn there.
TEST_F(CanvasNetwork, PickAtFindsWhatIsDrawnUnderThePointer) {
  const Handle ring = canvas.AddPrimitive(ObjectType::Ellipse, {300, -150, 700, 250});  // hollow
  const Handle cover = canvas.AddPrimitive(ObjectType::Rectangle, {1040, 400, 1060, 600});
  // SetFillStyle acts on cover, which is current after being added. The cases below show cover
  // then hides bc where the two overlap.
  canvas.SetFillStyle(0);
  const Handle line = canvas.AddPrimitive(ObjectType::Line, {2000, 0, 3000, 1000});
  const struct {
    const char* name;
    Point p;
    Handle expected;
  } cases[] = {
      {"on link ab, inside the ring drawn over it", {500, 52}, ab},
      {"on the ring's outline", {500, -150}, ring},
      {"inside the ring, on nothing else", {500, 180}, ring},
      {"on link bc, under the filled rectangle", {1050, 500}, cover},
      {"on link bc, beside the rectangle", {1050, 700}, bc},
      {"node a, seen through the hollow symbol over it", {50, 50}, a},
      {"the hollow symbol's outline", {50, -18}, symbol},
      {"inside node b's box where link ab ends", {1005, 50}, b},
      {"on the line", {2503, 500}, line},
      {"inside the line's box, away from it", {2900, 100}, kNoObject},
      {"nothing there", {5000, 5000}, kNoObject},
  };
  // Worked case: the line runs from (2000,0) to (3000,1000), so at x=2503 it lies at y=503. That
  // puts (2503,500) 3 off vertically, within 5. At x=2900 the line is at y=900, 800 from the
  // point.
  for (const auto& t : cases) EXPECT_EQ(canvas.PickAt(t.p, 5), t.expected) << t.name;
}

TEST(CanvasRectangles, TheGridAgreesWithAWalkOverEveryObject) {
  // Random symbols of all sizes (some spanning many grid cells), then hundreds crowded into a
  // few cells as in a large network; moved, resized, deleted and brought back by undo in a
  // scattered order. Every rectangle search must give what a plain walk over the drawing gives.
  Canvas canvas;
  std::uint32_t seed = 12345;
  // A fixed-seed linear congruential generator, so every run repeats the same drawing; n must be
  // positive for the modulo.
  auto next = [&](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  std::vector<Handle> shapes;
  for (int i = 0; i < 300; ++i) {
    const int x = next(20000) - 5000;
    const int y = next(20000) - 5000;
    // Every 50th symbol is 12000 wide and so spans many grid cells.
    const int w = i % 50 == 0 ? 12000 : next(600);
    shapes.push_back(canvas.AddPrimitive(ObjectType::Ellipse, {x, y, x + w, y + next(600)}));
    // Every third symbol is linked to a random earlier one, so connectors ride along through all
    // the changes.
    if (i > 0 && i % 3 == 0) canvas.AddConnector(shapes[static_cast<std::size_t>(next(i))], shapes.back());
  }
  // Four hundred small symbols crowd into a 2000 by 2000 area.
  for (int i = 0; i < 400; ++i) {
    const int x = next(2000);
    const int y = next(2000);
    shapes.push_back(canvas.AddPrimitive(ObjectType::Ellipse, {x, y, x + next(60), y + next(60)}));
  }
  for (int i = 0; i < 600; ++i) {
    const Handle h = shapes[static_cast<std::size_t>(next(static_cast<int>(shapes.size())))];
    // One step in six is an undo, so the switch never sees 5. An undo may bring back a deleted
    // object or earlier bounds.
    if (i % 6 == 5) {
      canvas.Undo();
      continue;
    }
    // A picked handle may already be deleted; such handles are skipped.
    if (!canvas.Exists(h)) continue;
    canvas.SetCurrentObject(h);
    switch (i % 6) {
      case 0: canvas.MoveBy(next(4000) - 2000, next(4000) - 2000); break;
      case 1: canvas.SetBounds({0, 0, next(3000), next(3000)}); break;
      case 2: canvas.SetPoints({{next(9000), next(9000)}, {next(9000), next(9000)}}); break;
      case 3: canvas.DeleteObject(); break;
      case 4: canvas.SetBounds({next(2000), next(2000), 2000 + next(60), 2000 + next(60)}); break;
    }
  }
  // Everything is moved once more through kAllObjects before querying.
  canvas.SetCurrentObject(kAllObjects);
  canvas.MoveBy(-100, 100);
  for (int i = 0; i < 200; ++i) {
    const int x = next(24000) - 7000;
    const int y = next(24000) - 7000;
    // Every tenth query rectangle is up to 30000 wide.
    const Rect r{x, y, x + next(i % 10 == 0 ? 30000 : 2500), y + next(2500)};
    for (bool inside : {false, true}) {
      std::vector<Handle> expected;
      for (const auto& [h, o] : canvas.Objects()) {
        // Both tests count touching edges as meeting the rectangle.
        auto meets = [&](const Rect& b) {
          return inside ? b.left >= r.left && b.right <= r.right && b.top >= r.top &&
                              b.bottom <= r.bottom
                        : !(b.right < r.left || b.left > r.right || b.bottom < r.top ||
                            b.top > r.bottom);
        };
        // A connector is judged by its ends' bounds: it is inside only if both ends are, and it
        // meets the rectangle if either end does.
        const bool hit =
            !o.IsConnector()
                ? meets(o.bounds)
                : (inside ? meets(canvas.Find(o.ends[0])->bounds) && meets(canvas.Find(o.ends[1])->bounds)
                          : meets(canvas.Find(o.ends[0])->bounds) || meets(canvas.Find(o.ends[1])->bounds));
        if (hit) expected.push_back(h);
      }
      // The canvas's answer must match the walk exactly, in drawing order.
      ASSERT_EQ(canvas.ObjectsInRect(r, inside), expected) << i << (inside ? " inside" : "");
    }
  }
}

TEST_F(CanvasNetwork, SelectionFlagsThroughThePseudoObjects) {
  // Six of the seven objects are selected; record is hidden.
  EXPECT_EQ(canvas.SelectAll(), 6u);  // the hidden record is not selected
  EXPECT_FALSE(canvas.IsSelected(record));
  canvas.SetCurrentObject(kAllObjects);
  // SetSelected through kAllObjects clears every object, and setting it again below leaves hidden
  // record out. Through kPage, SetSelected(false) clears too.
  canvas.SetSelected(false);
  EXPECT_EQ(canvas.SelectedCount(), 0u);
  canvas.SetSelected(true);
  EXPECT_EQ(canvas.SelectedCount(), 6u);
  canvas.SetCurrentObject(kPage);
  canvas.SetSelected(false);
  EXPECT_EQ(canvas.SelectedCount(), 0u);
  canvas.SetCurrentObject(record);  // an explicit selection of a hidden object is kept
  canvas.SetSelected(true);
  EXPECT_TRUE(canvas.Selected());
  canvas.SetCurrentObject(b);
  canvas.SetSelected(true);
  canvas.SetHidden(true);  // hiding removes from the selection
  EXPECT_FALSE(canvas.IsSelected(b));
  canvas.SetCurrentObject(kSelection);
  // record stays selected, so kSelection still reads as selected.
  EXPECT_TRUE(canvas.Selected());
  // SelectNone clears everything, record included.
  canvas.SelectNone();
  EXPECT_FALSE(canvas.Selected());
}

TEST_F(CanvasNetwork, ConnectorsFollowTheirEndsAndGoWithThem) {
  canvas.SetCurrentObject(ab);
  EXPECT_EQ(canvas.ConnectorEnd(0), a);
  EXPECT_EQ(canvas.ConnectorEnd(1), b);
  EXPECT_THROW(canvas.ConnectorEnd(2), CanvasError);
  EXPECT_EQ(canvas.Type(), ObjectType::Connector);
  // A connector's bounds run between its ends' centres: a's centre is (50,50) and b's is
  // (1050,50).
  EXPECT_EQ(canvas.Bounds(), (Rect{50, 50, 1050, 50}));
  EXPECT_EQ(canvas.ConnectorCount(b), 2);
  EXPECT_EQ(canvas.ConnectorCount(symbol), 0);
  // Listed in drawing order: ab was added before bc.
  EXPECT_EQ(canvas.Connectors(b), (std::vector<Handle>{ab, bc}));

  // The selection moved through object 2: the links follow, a link alone does not move.
  for (Handle h : {a, ab}) {
    canvas.SetCurrentObject(h);
    canvas.SetSelected(true);
  }
  canvas.SetCurrentObject(kSelection);
  // a is selected, so it moves by (10,-20). ab is also selected but moves only with its end a: its
  // start goes from (50,50) to (60,30), and its end stays at b's centre.
  canvas.MoveBy(10, -20);
  EXPECT_EQ(canvas.Find(a)->bounds, (Rect{10, -20, 110, 80}));
  EXPECT_EQ(canvas.Find(b)->bounds, (Rect{1000, 0, 1100, 100}));
  EXPECT_EQ(canvas.Find(ab)->bounds, (Rect{60, 30, 1050, 50}));
  canvas.SetCurrentObject(c);
  canvas.SetBounds({2000, 2000, 2100, 2100});
  // c's centre is now (2050,2050), and bc follows it.
  EXPECT_EQ(canvas.Find(bc)->bounds, (Rect{1050, 50, 2050, 2050}));
  canvas.SetCurrentObject(ab);
  // A connector's bounds and type come only from its ends, so setting either throws.
  EXPECT_THROW(canvas.SetBounds({0, 0, 1, 1}), CanvasError);
  EXPECT_THROW(canvas.SetType(ObjectType::Line), CanvasError);

  // Deleting a node deletes its links, and the current object with them.
  canvas.SetCurrentObject(bc);
  // bc is current. Deleting b removes both of its links, so no object stays current.
  canvas.DeleteObject(b);
  EXPECT_FALSE(canvas.Exists(ab));
  EXPECT_FALSE(canvas.Exists(bc));
  EXPECT_EQ(canvas.CurrentObject(), kNoObject);
  EXPECT_EQ(canvas.ConnectorCount(a), 0);
  EXPECT_EQ(canvas.ConnectorCount(c), 0);
  // Deleting a link leaves its ends.
  const Handle ac = canvas.AddConnector(a, c);
  EXPECT_GT(ac, record);  // handles are never reused
  // Deletes ac, the current object after AddConnector.
  canvas.DeleteObject();
  EXPECT_TRUE(canvas.Exists(a));
  EXPECT_EQ(canvas.ConnectorCount(a), 0);
}

TEST_F(CanvasNetwork, ConnectorErrors) {
  // Refused: a link from an object to itself, to a missing handle, from a connector, and from a
  // pseudo-object. Connectors come only from AddConnector.
  EXPECT_THROW(canvas.AddConnector(a, a), CanvasError);
  EXPECT_THROW(canvas.AddConnector(a, 9999), CanvasError);
  EXPECT_THROW(canvas.AddConnector(ab, c), CanvasError);
  EXPECT_THROW(canvas.AddConnector(kPage, c), CanvasError);
  EXPECT_THROW(canvas.AddPrimitive(ObjectType::Connector, {0, 0, 1, 1}), CanvasError);
  EXPECT_THROW(canvas.ConnectorCount(9999), CanvasError);
  canvas.SetCurrentObject(a);
  // ConnectorEnd on an object that is not a connector throws.
  EXPECT_THROW(canvas.ConnectorEnd(0), CanvasError);
}

TEST(CanvasGeometry, PointsFollowTheRectangle) {
  Canvas canvas;
  canvas.AddPrimitive(ObjectType::Polyline, {0, 0, 0, 0});
  canvas.SetPoints({{0, 0}, {100, 50}, {200, 0}});
  // The bounds follow from the points.
  EXPECT_EQ(canvas.Bounds(), (Rect{0, 0, 200, 50}));
  // Points are scaled into the new rectangle: x from 0..200 to 1000..1400 and y from 0..50 to
  // 1000..1100, both doubled. So (100,50) goes to (1200,1100).
  canvas.SetBounds({1000, 1000, 1400, 1100});
  EXPECT_EQ(canvas.Points(), (std::vector<Point>{{1000, 1000}, {1200, 1100}, {1400, 1000}}));
  canvas.MoveBy(-1000, 0);
  EXPECT_EQ(canvas.Points(), (std::vector<Point>{{0, 1000}, {200, 1100}, {400, 1000}}));
  EXPECT_EQ(canvas.Bounds(), (Rect{0, 1000, 400, 1100}));
  canvas.SetType(ObjectType::Polygon);
  EXPECT_EQ(canvas.Type(), ObjectType::Polygon);
  // Everything, through object 1.
  canvas.AddText({0, 0, 10, 10}, "Légende");
  // MoveBy through kAllObjects moves the text object as well, leaving its text unchanged.
  canvas.SetCurrentObject(kAllObjects);
  canvas.MoveBy(5, 5);
  EXPECT_EQ(canvas.Find(12)->bounds, (Rect{5, 5, 15, 15}));
  EXPECT_EQ(canvas.Find(12)->text, "Légende");
}

// --- Attributes -------------------------------------------------------------------------------

TEST(CanvasAttributes, TemplateSelectionAndAll) {
  Canvas canvas;
  // Attributes written while kTemplate is current go to the template, and objects added later take
  // them.
  canvas.SetCurrentObject(kTemplate);
  canvas.SetLineColour(255);
  // A negative width is kept as given.
  canvas.SetLineWidth(-50);
  auto picture = std::make_shared<Picture>(Picture{"svg", {'<', 's', '/', '>'}});
  canvas.SetPicture(picture);
  const Handle p = canvas.AddPicture({0, 0, 10, 10});
  EXPECT_EQ(canvas.GetAttributes().lineColour, 255u);
  EXPECT_EQ(canvas.GetAttributes().lineWidth, -50);
  EXPECT_EQ(canvas.GetPicture(), picture);
  const Handle q = canvas.AddPrimitive(ObjectType::Rectangle, {0, 0, 10, 10});
  EXPECT_EQ(canvas.GetPicture(), nullptr);  // only picture objects take the template's picture
  // Selects q, the current object.
  canvas.SetSelected(true);
  canvas.SetCurrentObject(kSelection);
  canvas.SetFillColour(0x00FF00);
  EXPECT_EQ(canvas.Find(q)->attributes.fillColour, 0x00FF00u);
  // p is not selected, so it keeps the default fill.
  EXPECT_EQ(canvas.Find(p)->attributes.fillColour, kWhite);
  canvas.SetCurrentObject(kAllObjects);
  canvas.SetHotSpot({true, 2, 3});
  EXPECT_EQ(canvas.Find(p)->attributes.hotSpot, (HotSpot{true, 2, 3}));
  EXPECT_EQ(canvas.Find(q)->attributes.hotSpot, (HotSpot{true, 2, 3}));
  EXPECT_THROW(canvas.GetAttributes(), CanvasError);  // no single object to read
  canvas.SetCurrentObject(kPage);
  // kPage takes no attributes.
  EXPECT_THROW(canvas.SetLineColour(1), CanvasError);
  canvas.SetCurrentObject(p);
  // An infinite width throws on a real object.
  EXPECT_THROW(canvas.SetLineWidth(std::numeric_limits<double>::infinity()), CanvasError);
}

TEST(CanvasAttributes, FiveLineEndSlots) {
  Canvas canvas;
  const Handle a = canvas.AddPrimitive(ObjectType::Ellipse, {0, 0, 10, 10});
  const Handle b = canvas.AddPrimitive(ObjectType::Ellipse, {90, 0, 100, 10});
  canvas.AddConnector(a, b);
  // SetLineEnd acts on the connector just added.
  canvas.SetLineEnd(4, {5, -240, -240, 255, 0});
  canvas.SetLineEnd(0, {0, 0, 0, 0, 7});
  EXPECT_EQ(canvas.GetLineEnd(4), (LineEnd{5, -240, -240, 255, 0}));
  EXPECT_EQ(canvas.GetLineEnd(0).extra, 7);
  EXPECT_EQ(canvas.GetLineEnd(2), LineEnd{});
  // Slots run from 0 to 4, so 5 and -1 throw.
  EXPECT_THROW(canvas.GetLineEnd(5), CanvasError);
  EXPECT_THROW(canvas.SetLineEnd(-1, {}), CanvasError);

  // Ends given and taken back within one edit are no change; undone, the ends are as before.
  const Handle c = canvas.AddConnector(b, a);
  // Cleared so that UndoCount below counts only the two edits.
  canvas.ClearUndo();
  {
    Transaction edit(canvas, "Flèches");
    canvas.SetCurrentObject(c);
    // Slot 3 is set and set back to the default inside one edit. The edit changes nothing, so it
    // leaves no undo entry.
    canvas.SetLineEnd(3, {5, -100, -100, 255, 0});
    canvas.SetLineEnd(3, {});
    edit.Commit();
  }
  EXPECT_EQ(canvas.UndoCount(), 0u);
  {
    Transaction edit(canvas, "Flèches");
    canvas.SetCurrentObject(c);
    canvas.SetLineEnd(1, {1, -80, -80, 0, 0});
    edit.Commit();
  }
  // The one real change is undone, so slot 1 reads as the default again.
  ASSERT_TRUE(canvas.Undo());
  canvas.SetCurrentObject(c);
  EXPECT_EQ(canvas.GetLineEnd(1), LineEnd{});
  // A drawing that lists its ends, all the defaults, reads as one that lists none.
  std::string text = SerializeDrawing(canvas);
  const std::string plain = text;
  // The last link written is c's.
  const std::size_t at = text.find(']', text.rfind("\"ends\":["));
  ASSERT_NE(at, std::string::npos);
  text.insert(at + 1,
              ",\"lineEnds\":[[0,0,0,0,0],[0,0,0,0,0],[0,0,0,0,0],[0,0,0,0,0],[0,0,0,0,0]]");
  Canvas listed;
  listed.ReplaceWith(ParseDrawing(text));
  // Parsed back, the object equals the original and serializes to the same text, so default ends
  // are never written.
  EXPECT_EQ(*listed.Find(c), *canvas.Find(c));
  EXPECT_EQ(SerializeDrawing(listed), plain);
}

// --- Notifications ----------------------------------------------------------------------------

TEST(CanvasListeners, ViewsAreToldOfEachChange) {
  Canvas canvas;
  std::vector<std::pair<Change::Kind, Handle>> heard;
  const int id = canvas.AddListener([&](const Change& c) { heard.emplace_back(c.kind, c.handle); });
  const Handle a = canvas.AddPrimitive(ObjectType::Ellipse, {0, 0, 1, 1});
  canvas.SetTag("Id", "x");
  canvas.SetTag("Id", "x");  // no change, no notice
  canvas.SetLineColour(3);
  canvas.MoveBy(1, 1);
  canvas.SetSelected(true);
  canvas.DeleteObject();
  canvas.Clear();
  using K = Change::Kind;
  // One notice per change, in order. Clear gives Reset with no object.
  EXPECT_THAT(heard, ElementsAre(std::pair{K::Added, a}, std::pair{K::Tags, a},
                                 std::pair{K::Attributes, a}, std::pair{K::Geometry, a},
                                 std::pair{K::Selection, a}, std::pair{K::Removed, a},
                                 std::pair{K::Reset, kNoObject}));
  canvas.RemoveListener(id);
  canvas.AddPrimitive(ObjectType::Ellipse, {0, 0, 1, 1});
  // After RemoveListener nothing more is heard, so the count stays at seven.
  EXPECT_EQ(heard.size(), 7u);

  // A listener that leaves while it is told; the next ones still hear the change.
  int first = 0;
  int second = 0;
  int self = 0;
  // self is captured by reference, so the listener sees the id assigned once AddListener returns.
  self = canvas.AddListener([&](const Change&) {
    ++first;
    canvas.RemoveListener(self);
  });
  canvas.AddListener([&](const Change&) { ++second; });
  canvas.SetTag("a", "1");
  canvas.SetTag("a", "2");
  // first heard one write and then left. second heard both writes, so leaving during a notice did
  // not skip the next listener.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace ombreval::canvas
