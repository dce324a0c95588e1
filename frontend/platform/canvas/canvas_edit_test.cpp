// Edits of the canvas: rolled back whole, kept as one undo entry, taken back by Undo.
#include "canvas/canvas.h"
#include "canvas/drawing_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ombreval::canvas {
namespace {

using ::testing::ElementsAre;

// What a user could tell apart: the drawing as the file holds it, the handles, the selection,
// and what the index, the rectangle search and the connectors answer.
struct State {
  std::string drawing;
  std::vector<Handle> handles;
  std::vector<Handle> selection;
  std::vector<Handle> byId;
  std::vector<Handle> inRect;
  std::vector<std::vector<Handle>> connectors;
  std::vector<Handle> byHandle;  // every handle given so far that names an object
  friend bool operator==(const State&, const State&) = default;
  friend void PrintTo(const State& s, std::ostream* os) {
    *os << s.drawing << " handles";
    for (Handle h : s.handles) *os << ' ' << h;
    *os << " selection";
    for (Handle h : s.selection) *os << ' ' << h;
    *os << " byId";
    for (Handle h : s.byId) *os << ' ' << h;
    *os << " inRect";
    for (Handle h : s.inRect) *os << ' ' << h;
    *os << " byHandle";
    for (Handle h : s.byHandle) *os << ' ' << h;
    *os << " connectors";
    for (const auto& list : s.connectors) {
      *os << " [";
      for (Handle h : list) *os << ' ' << h;
      *os << " ]";
    }
  }
};

State Snapshot(Canvas& c) {
  State s;
  s.drawing = SerializeDrawing(c);
  for (const auto& [h, object] : c.Objects()) {
    s.handles.push_back(h);
    if (c.IsSelected(h)) s.selection.push_back(h);
    s.connectors.push_back(object.connectors);
  }
  for (const char* id : {"N1", "N2", "N3", "C1", "C2", "X"}) {
    for (Handle h : c.FindAllByTag("Id", id)) s.byId.push_back(h);
  }
  s.inRect = c.ObjectsInRect({-10000, -10000, 10000, 10000});
  // Looked up one by one, past the last handle given (a pasted drawing takes fresh ones).
  for (Handle h = kFirstRealHandle; h < kFirstRealHandle + 40; ++h) {
    const CanvasObject* found = c.Find(h);
    if (found == nullptr) continue;
    s.byHandle.push_back(h);
    if (found != &c.Objects().at(h)) s.byHandle.push_back(-h);  // another object than the drawing's
  }
  return s;
}

// Three nodes and two links N1 -> N2 -> N3, N2 selected.
struct Drawing {
  Canvas c;
  Handle n1, n2, n3, l1, l2;
  Drawing() {
    n1 = Node("N1", 0);
    n2 = Node("N2", 1000);
    n3 = Node("N3", 2000);
    l1 = Link(n1, n2, "C1");
    l2 = Link(n2, n3, "C2");
    c.SetCurrentObject(n2);
    c.SetSelected(true);
  }
  Handle Node(const std::string& id, std::int32_t x) {
    const Handle h = c.AddPrimitive(ObjectType::Ellipse, {x - 50, -50, x + 50, 50});
    c.SetTag("Id", id);
    c.SetTag("iName", "99");
    return h;
  }
  Handle Link(Handle a, Handle b, const std::string& id) {
    const Handle h = c.AddConnector(a, b);
    c.SetTag("Id", id);
    c.SetTag("iName", "5");
    c.SetLineColour(0xFF0000);
    return h;
  }
};

// Gestures of every kind of change, each run inside an edit.
struct Gesture {
  const char* name;
  std::function<void(Drawing&)> run;
};

const std::vector<Gesture>& Gestures() {
  static const std::vector<Gesture> gestures = {
      {"tags written, renamed and removed",
       [](Drawing& d) {
         d.c.SetCurrentObject(d.l1);
         d.c.SetTag("Id", "X");
         d.c.SetTag("L", "25");
         d.c.RemoveTag("iName");
       }},
      {"a node deleted with its two links",
       [](Drawing& d) { d.c.DeleteObject(d.n2); }},
      {"a link broken: new node, two links, old link deleted",
       [](Drawing& d) {
         const Handle n = d.Node("X", 500);
         d.Link(d.n1, n, "C1");
         d.Link(n, d.n2, "C2");
         d.c.DeleteObject(d.l1);
       }},
      {"the selection moved and recoloured",
       [](Drawing& d) {
         d.c.SetCurrentObject(kSelection);
         d.c.MoveBy(300, -200);
         d.c.SetLineColour(0x00FFFF);
       }},
      {"geometry, type, hidden flag and line ends",
       [](Drawing& d) {
         d.c.SetCurrentObject(d.n3);
         d.c.SetBounds({5000, 5000, 5400, 5400});
         d.c.SetType(ObjectType::Rectangle);
         d.c.SetHidden(true);
         d.c.SetCurrentObject(d.l2);
         d.c.SetLineEnd(4, LineEnd{5, -600, -600, 0xFF0000, 0});
       }},
      {"every selected object deleted, then the selection changed",
       [](Drawing& d) {
         d.c.SetCurrentObject(kSelection);
         d.c.DeleteObject();
         d.c.SelectAll();
       }},
      {"moved, then retagged, then a link deleted",
       [](Drawing& d) {
         d.c.SetCurrentObject(d.n1);
         d.c.MoveBy(40, 40);
         d.c.SetTag("Id", "X");
         d.c.SetCurrentObject(d.n3);
         d.c.MoveBy(-40, 0);
         d.c.DeleteObject(d.l2);
       }},
      {"a link made at a node, which is then moved, retagged and deleted",
       [](Drawing& d) {
         const Handle n = d.Node("X", 3000);
         d.Link(d.n3, n, "C1");
         d.c.SetCurrentObject(d.n3);
         d.c.MoveBy(0, 300);
         d.c.SetTag("Id", "N1");
         d.c.DeleteObject(d.n1);
       }},
      {"each element in an edit of its own, as an import makes them",
       [](Drawing& d) {
         for (int i = 0; i < 3; ++i) {
           d.c.BeginEdit("Élément");
           const Handle n = d.Node("X", 3000 + 1000 * i);
           d.Link(d.n3, n, "C1");
           d.c.CommitEdit();
         }
         // An inner edit rolled back gives back its own links only.
         d.c.BeginEdit("Élément");
         d.Link(d.n2, d.n1, "C2");
         d.c.RollbackEdit();
         // Nodes whose links alone changed, then changed otherwise in an inner edit.
         d.c.BeginEdit("Suppression");
         d.c.DeleteObject(d.l1);
         d.c.CommitEdit();
         d.c.BeginEdit("Déplacement");
         d.c.SetCurrentObject(d.n3);
         d.c.MoveBy(100, 0);
         d.c.DeleteObject(d.n1);
         d.c.CommitEdit();
         d.Link(d.n2, d.n3, "C2");
       }},
      {"everything cleared", [](Drawing& d) { d.c.Clear(); }},
      {"a drawing pasted", [](Drawing& d) {
         const std::string payload = SerializeDrawing(d.c);
         PasteDrawing(d.c, payload);
       }},
  };
  return gestures;
}

TEST(CanvasEdits, RollbackAndUndoPutEveryKindOfChangeBack) {
  for (const Gesture& g : Gestures()) {
    SCOPED_TRACE(g.name);
    Drawing d;
    d.c.ClearUndo();
    const State before = Snapshot(d.c);

    d.c.BeginEdit("Geste");
    g.run(d);
    ASSERT_NE(Snapshot(d.c), before);
    d.c.RollbackEdit();
    EXPECT_EQ(Snapshot(d.c), before);
    EXPECT_EQ(d.c.CurrentObject(), d.n2);  // the current object as the edit opened
    EXPECT_EQ(d.c.UndoCount(), 0u);

    d.c.BeginEdit("Geste");
    g.run(d);
    d.c.CommitEdit();
    EXPECT_EQ(d.c.UndoCount(), 1u);
    EXPECT_EQ(d.c.UndoLabel(), "Geste");
    EXPECT_TRUE(d.c.Undo());
    EXPECT_EQ(Snapshot(d.c), before);
    EXPECT_FALSE(d.c.Undo());
  }
}

TEST(CanvasEdits, EntriesAreTakenBackLastFirst) {
  Drawing d;
  d.c.ClearUndo();
  const State s0 = Snapshot(d.c);
  {
    Transaction edit(d.c, "Suppression");
    d.c.DeleteObject(d.l1);
    edit.Commit();
  }
  const State s1 = Snapshot(d.c);
  {
    Transaction edit(d.c, "Déplacement");
    d.c.SetCurrentObject(d.n3);
    d.c.MoveBy(10, 10);
    edit.Commit();
  }
  EXPECT_EQ(d.c.UndoCount(), 2u);
  EXPECT_EQ(d.c.UndoLabel(), "Déplacement");
  d.c.Undo();
  EXPECT_EQ(Snapshot(d.c), s1);
  EXPECT_EQ(d.c.UndoLabel(), "Suppression");
  d.c.Undo();
  EXPECT_EQ(Snapshot(d.c), s0);
  // The link brought back keeps its handle and its ends.
  d.c.SetCurrentObject(d.l1);
  EXPECT_EQ(d.c.ConnectorEnd(0), d.n1);
  EXPECT_EQ(d.c.ConnectorEnd(1), d.n2);
}

TEST(CanvasEdits, NestedEditsRollBackAloneOrJoinTheOuterOne) {
  Drawing d;
  d.c.ClearUndo();
  const State s0 = Snapshot(d.c);
  d.c.BeginEdit("Fusion");
  d.c.SetCurrentObject(d.l1);
  d.c.SetTag("L", "10");
  const State afterFirst = Snapshot(d.c);
  d.c.BeginEdit("interne");
  d.c.SetTag("L", "20");
  d.c.DeleteObject(d.n3);
  d.c.SetCurrentObject(d.n1);
  d.c.RollbackEdit();
  EXPECT_EQ(Snapshot(d.c), afterFirst);
  EXPECT_EQ(d.c.CurrentObject(), d.l1);
  d.c.BeginEdit("interne");
  d.c.DeleteObject(d.n3);
  d.c.CommitEdit();
  EXPECT_EQ(d.c.EditDepth(), 1);
  // Moved by the outer edit, retagged by an inner one.
  d.c.SetCurrentObject(d.n1);
  d.c.MoveBy(5, 5);
  d.c.BeginEdit("interne");
  d.c.SetTag("Id", "X");
  d.c.CommitEdit();
  d.c.CommitEdit();
  EXPECT_EQ(d.c.UndoCount(), 1u);
  EXPECT_EQ(d.c.UndoLabel(), "Fusion");
  d.c.Undo();
  EXPECT_EQ(Snapshot(d.c), s0);
}

// An inner edit that changed the selection alone hands it to the outer one: undone or rolled
// back, the outer edit gives it back with its objects.
TEST(CanvasEdits, ASelectionChangedOnlyInANestedEditComesBack) {
  for (const bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undo" : "rollback");
    Drawing d;
    d.c.ClearUndo();
    const State before = Snapshot(d.c);
    d.c.BeginEdit("Import");
    d.c.SetCurrentObject(d.n1);
    d.c.SetTag("L", "10");
    d.c.BeginEdit("interne");
    d.c.SelectAll();
    d.c.CommitEdit();
    ASSERT_NE(Snapshot(d.c).selection, before.selection);
    if (undo) {
      d.c.CommitEdit();
      ASSERT_TRUE(d.c.Undo());
    } else {
      d.c.RollbackEdit();
    }
    EXPECT_EQ(Snapshot(d.c), before);
  }
}

TEST(CanvasEdits, ATransactionLeftByAnExceptionRollsBack) {
  Drawing d;
  const State before = Snapshot(d.c);
  try {
    Transaction edit(d.c, "Coupure");
    d.c.DeleteObject(d.l1);
    d.c.SetCurrentObject(d.l2);
    d.c.SetTag("Id", "X");
    d.c.ConnectorEnd(3);  // throws
    edit.Commit();
  } catch (const CanvasError&) {
  }
  EXPECT_EQ(Snapshot(d.c), before);
  EXPECT_EQ(d.c.EditDepth(), 0);
}

TEST(CanvasEdits, WhatTheUndoListKeeps) {
  Drawing d;
  d.c.ClearUndo();
  // A highlight given back within the edit and a selection change are no entry.
  {
    Transaction edit(d.c, "Edition");
    d.c.SetCurrentObject(d.l1);
    d.c.SetLineColour(0x00FFFF);
    d.c.SetLineColour(0xFF0000);
    d.c.SelectAll();
    edit.Commit();
  }
  EXPECT_EQ(d.c.UndoCount(), 0u);
  // Selection changes, the template and the page outside an edit leave the list alone.
  {
    Transaction edit(d.c, "Suppression");
    d.c.DeleteObject(d.l2);
    edit.Commit();
  }
  d.c.SelectNone();
  d.c.SetCurrentObject(kTemplate);
  d.c.SetLineColour(0x123456);
  d.c.SetPage(PageSettings{});
  EXPECT_EQ(d.c.UndoCount(), 1u);
  // Neither do the program's own writes made as adjustments.
  {
    const Adjustment numbering(d.c);
    d.c.SetCurrentObject(d.n1);
    d.c.SetTag("sNodAm", "7");
  }
  EXPECT_EQ(d.c.UndoCount(), 1u);
  // A change of an object outside both would take the user's undo away: a debug build stops on
  // it; otherwise it ends the list, whose entries no longer apply.
  d.c.SetCurrentObject(d.n1);
  EXPECT_DEBUG_DEATH(d.c.SetTag("Id", "X"), "outside any edit or adjustment");
#ifdef NDEBUG
  EXPECT_EQ(d.c.UndoCount(), 0u);
#else
  d.c.ClearUndo();
#endif
  // Undo inside an open edit is refused; the list keeps its last entries only.
  for (int i = 0; i < static_cast<int>(Canvas::kMaxUndoEntries) + 5; ++i) {
    Transaction edit(d.c, "Etiquette " + std::to_string(i));
    d.c.SetTag("L", std::to_string(i));
    edit.Commit();
  }
  EXPECT_EQ(d.c.UndoCount(), Canvas::kMaxUndoEntries);
  d.c.BeginEdit("ouverte");
  EXPECT_THROW(d.c.Undo(), CanvasError);
  d.c.RollbackEdit();
  EXPECT_THROW(d.c.CommitEdit(), CanvasError);
  d.c.Undo();
  d.c.SetCurrentObject(d.n1);
  EXPECT_EQ(d.c.Tag("L"), std::to_string(Canvas::kMaxUndoEntries + 3));
}

TEST(CanvasEdits, ViewsAreToldOfWhatUndoChanges) {
  Drawing d;
  Handle added = kNoObject;
  {
    Transaction edit(d.c, "Coupure");
    added = d.Node("X", 500);
    d.c.DeleteObject(d.l1);
    edit.Commit();
  }
  std::vector<std::pair<Change::Kind, Handle>> told;
  d.c.AddListener([&](const Change& change) {
    if (change.kind == Change::Kind::Added || change.kind == Change::Kind::Removed) {
      told.emplace_back(change.kind, change.handle);
    }
  });
  d.c.Undo();
  EXPECT_THAT(told, ElementsAre(std::pair{Change::Kind::Added, d.l1},
                                std::pair{Change::Kind::Removed, added}));
}


// Adjustments adapt how the drawing is shown: no undo entry, the list kept, the revision kept; a
// highlight is written with the object's own colour, and what an undo puts back is adapted too.
TEST(CanvasEdits, AdjustmentsAreShownNotEdited) {
  Drawing d;
  d.c.ClearUndo();
  {
    Transaction edit(d.c, "Déplacement");
    d.c.SetCurrentObject(d.n1);
    d.c.SetBounds({100, -50, 200, 50});
    edit.Commit();
  }
  const std::uint64_t revision = d.c.Revision();
  const std::string own = SerializeDrawing(d.c);
  {
    const Adjustment highlight(d.c, true);
    d.c.SetCurrentObject(d.l1);
    d.c.SetLineColour(0x00FFFF);
    d.c.SetLineColour(0x00FFFE);  // the own colour stays the first one
  }
  EXPECT_EQ(d.c.GetAttributes().lineColour, 0x00FFFEu);
  ASSERT_NE(d.c.OwnAttributes(d.l1), nullptr);
  EXPECT_EQ(d.c.OwnAttributes(d.l1)->lineColour, 0xFF0000u);
  EXPECT_EQ(SerializeDrawing(d.c), own);
  {
    // The symbols resized to a zoom, and the copy the undo list keeps with them.
    const Adjustment zoom(d.c);
    d.c.SetCurrentObject(d.n1);
    d.c.SetBounds({130, -20, 170, 20});
    d.c.AdjustSavedObjects([](CanvasObject& saved, const CanvasObject& tagged) {
      if (tagged.FindTag("Id") == std::optional<std::string_view>("N1")) {
        saved.bounds = {-20, -20, 20, 20};
      }
    });
  }
  EXPECT_EQ(d.c.UndoCount(), 1u);
  EXPECT_EQ(d.c.UndoLabel(), "Déplacement");
  EXPECT_EQ(d.c.Revision(), revision);
  // The user's own change of the colour ends the highlight's record.
  {
    Transaction edit(d.c, "Couleur");
    d.c.SetCurrentObject(d.l1);
    d.c.SetLineColour(0x00FF00);
    edit.Commit();
  }
  EXPECT_EQ(d.c.OwnAttributes(d.l1), nullptr);
  EXPECT_GT(d.c.Revision(), revision);
  d.c.Undo();  // the colour
  d.c.Undo();  // the move: back where it was, at the size of the zoom
  d.c.SetCurrentObject(d.n1);
  EXPECT_EQ(d.c.Bounds(), (Rect{-20, -20, 20, 20}));
  d.c.SetCurrentObject(d.l1);
  EXPECT_EQ(d.c.GetAttributes().lineColour, 0xFF0000u);
}

// A load replaces the drawing outside any edit: it empties the undo list by rule, with no stop.
TEST(CanvasEdits, ALoadEmptiesTheUndoList) {
  Drawing d;
  {
    Transaction edit(d.c, "Suppression");
    d.c.DeleteObject(d.l2);
    edit.Commit();
  }
  ASSERT_EQ(d.c.UndoCount(), 1u);
  const std::uint64_t revision = d.c.Revision();
  Drawing other;
  d.c.ReplaceWith(ParseDrawing(SerializeDrawing(other.c)));
  EXPECT_EQ(d.c.UndoCount(), 0u);
  EXPECT_FALSE(d.c.Undo());
  EXPECT_GT(d.c.Revision(), revision);
}

// The sizes an adjustment gives (the symbols fitted to the zoom, the links' widths) are shown,
// never saved: the file holds each object at its own size, about where it now stands, until the
// user gives it another size.
TEST(CanvasEdits, TheSizesFittedToTheZoomAreShownNotSaved) {
  Drawing d;
  const std::string own = SerializeDrawing(d.c);
  const auto written = [&](Handle h) {
    Canvas read;
    const std::vector<Handle> handles = read.ReplaceWith(ParseDrawing(SerializeDrawing(d.c)));
    std::size_t i = 0;
    for (const auto& entry : d.c.Objects()) {
      if (entry.first == h) break;
      ++i;
    }
    return *read.Find(handles.at(i));
  };
  {
    const Adjustment zoom(d.c, Adjustment::FitToZoom{});
    d.c.SetCurrentObject(d.n1);
    d.c.SetBounds({-200, -200, 200, 200});
    d.c.SetCurrentObject(d.l1);
    d.c.SetLineWidth(-12.5);
  }
  d.c.SetCurrentObject(d.n1);
  ASSERT_EQ(d.c.Bounds(), (Rect{-200, -200, 200, 200}));
  EXPECT_EQ(SerializeDrawing(d.c), own);
  // Moved by the user: written where it now stands, at its own size.
  {
    Transaction edit(d.c, "Déplacement");
    d.c.SetCurrentObject(d.n1);
    d.c.MoveBy(300, 10);
    edit.Commit();
  }
  EXPECT_EQ(written(d.n1).bounds, (Rect{250, -40, 350, 60}));
  EXPECT_EQ(written(d.l1).attributes.lineWidth, 1.0);
  // Fitted once more (F5 twice): still its own size.
  {
    const Adjustment zoom(d.c, Adjustment::FitToZoom{});
    d.c.SetCurrentObject(d.n1);
    d.c.SetBounds({280, -20, 320, 40});
  }
  EXPECT_EQ(written(d.n1).bounds, (Rect{250, -40, 350, 60}));
  // Resized by the user: that size is its own.
  {
    Transaction edit(d.c, "Taille du symbole");
    d.c.SetCurrentObject(d.n1);
    d.c.SetBounds({290, -10, 310, 30});
    d.c.SetCurrentObject(d.l1);
    d.c.SetLineWidth(3.0);
    edit.Commit();
  }
  EXPECT_EQ(written(d.n1).bounds, (Rect{290, -10, 310, 30}));
  EXPECT_EQ(written(d.l1).attributes.lineWidth, 3.0);
  // What the program writes on its own otherwise (a parameter object placed anew) is written.
  {
    const Adjustment aside(d.c);
    d.c.SetCurrentObject(d.n3);
    d.c.SetBounds({1900, -100, 2100, 100});
  }
  EXPECT_EQ(written(d.n3).bounds, (Rect{1900, -100, 2100, 100}));
}

// The whole drawing deleted by an edit that is rolled back or undone comes back fitted to the
// zoom as it was shown, and is still saved at its own size, as a single object deleted and
// brought back is.
TEST(CanvasEdits, ADrawingDeletedWholeThenTakenBackIsSavedAtItsOwnSize) {
  for (const bool undone : {false, true}) {
    SCOPED_TRACE(undone ? "undone" : "rolled back");
    Drawing d;
    const std::string own = SerializeDrawing(d.c);
    {
      const Adjustment zoom(d.c, Adjustment::FitToZoom{});
      d.c.SetCurrentObject(d.n1);
      d.c.SetBounds({-200, -200, 200, 200});
      d.c.SetCurrentObject(d.l1);
      d.c.SetLineWidth(-12.5);
    }
    {
      Transaction edit(d.c, "Suppression");
      d.c.SetCurrentObject(kAllObjects);
      d.c.DeleteObject();
      ASSERT_TRUE(d.c.Objects().empty());
      if (undone) edit.Commit();
    }
    if (undone) {
      ASSERT_TRUE(d.c.Undo());
    }
    d.c.SetCurrentObject(d.n1);
    EXPECT_EQ(d.c.Bounds(), (Rect{-200, -200, 200, 200}));
    EXPECT_EQ(SerializeDrawing(d.c), own);
  }
}

}  // namespace
}  // namespace ombreval::canvas
