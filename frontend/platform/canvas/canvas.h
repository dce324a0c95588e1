// The network canvas: a headless document model of drawing objects carrying ordered text tags.
//
// Like the drawing control that the network procedures were written against, every call acts on
// the current object. The current object may be a real object (handle above 10) or one of the
// pseudo-objects: 1 every object, 2 the selection, 4 the attribute template of new objects and
// 5 the page. Attribute writers aimed at object 1 or 2 change every object or every selected
// object; the template holds what new objects take.
//
// Objects are kept in the order of their handles: a handle is never reused, and objects are
// created (and loaded) at the top of the drawing. They are drawn by rising layer, then by that
// order; bringing an object to the front or sending it to the back changes its layer only.
// Grouped objects stay objects of their own, each with its tags (every search finds them), and
// share a group number: gestures select and move a group as one.
//
// Errors (no current object, an unknown handle, a bad argument) rise as CanvasError.
//
// Edits and undo. Every change of the drawing's objects goes through one path: an edit, opened
// by `BeginEdit` (or a `canvas::Transaction`, below) and closed by `CommitEdit` or
// `RollbackEdit`. While an edit is open the canvas keeps, for each object it changes, the
// object as it was before its first change (and the selection as it was before its first
// change). `RollbackEdit` puts all of them back: the drawing is as it was when the edit was
// opened, nothing half done. `CommitEdit` of the outermost edit keeps the change as one entry of
// the undo list (a gesture or a command is one entry, whatever the number of objects it
// touched); an edit that changed no object leaves no entry. `Undo` takes back the last entry.
// Edits nest: an inner edit rolled back restores only what changed since it opened; committed,
// it joins the outer one.
//   - What is undone: objects (creation, deletion, tags, geometry, attributes, connectors) and,
//     when the edit changed it, the selection. The page settings, the attribute template, the
//     current colour and the tool are settings of the canvas, not content: never undone.
//   - Loading a drawing (`ReplaceWith`) is the one change made outside an edit: it is not
//     recorded and empties the undo list. Every other change the program makes is either part
//     of an edit (code that edits the network opens one, so that the user can undo it) or a
//     view adjustment (below), never recorded and never ending the list: what the program writes
//     on its own (the engines' numbering, the parameter objects a save rewrites) never takes the
//     user's undo away. A change outside both still ends the list (its entries could no longer
//     be taken back over it), and a debug build stops on it when the list held entries.
//   - Handles are never reused: an object created by an edit that is rolled back or undone
//     leaves its handle unused; an object deleted and brought back keeps its handle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Lifetime.h"
#include "canvas/canvas_object.h"
#include "canvas/canvas_types.h"
#include "canvas/large_blocks.h"
#include "canvas/object_table.h"
#include "canvas/spatial_grid.h"
#include "canvas/value_index.h"

namespace ombreval::canvas {

// A whole drawing outside any canvas: what the drawing file holds. The ends of a connector hold
// the positions (from 0) of its end objects in `objects`, both before the connector itself. The
// group of an object holds 1 + the position of the group's first member (0: in no group); that
// member names itself.
using DrawingObjects = std::vector<CanvasObject, LargeBlockAllocator<CanvasObject>>;
struct DrawingContent {
  PageSettings page;
  Attributes templateAttributes;
  PicturePtr templatePicture;
  DrawingObjects objects;
};

// Throws CanvasError unless every connector's ends name earlier objects that are not connectors
// and every group names a first member at or before the object.
void CheckContent(const DrawingContent& content);

struct SearchOptions {
  // Compare values without regard to ASCII letter case (tag keys are always compared exactly).
  bool ignoreCase = false;
};

class Canvas {
 public:
  using Listener = std::function<void(const Change&)>;

  Canvas();
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Expires when this canvas is destroyed (see Lifetime).
  std::weak_ptr<const void> Watch() const { return lifetime_.Watch(); }

  // --- Objects and the current object ---------------------------------------------------------
  std::size_t ObjectCount() const { return objects_.size(); }
  bool Exists(Handle h) const { return objects_.count(h) != 0; }
  const CanvasObject* Find(Handle h) const;
  // Every real object in drawing order (for views and the drawing file).
  const ObjectTable& Objects() const { return objects_; }

  Handle CurrentObject() const { return current_; }
  // 0 clears the current object; 1, 2, 4 and 5 are the pseudo-objects; any other handle must be
  // a real object of the drawing.
  void SetCurrentObject(Handle h);

  // --- Creation: the new object takes the template's attributes and becomes current ----------
  Handle AddPrimitive(ObjectType type, Rect bounds);
  Handle AddPicture(Rect bounds);  // with the template's picture
  Handle AddText(Rect bounds, std::string text);
  // A connector from object `from` (end 0, upstream) to object `to` (end 1, downstream).
  Handle AddConnector(Handle from, Handle to);

  // Deletes the current object with the connectors joined to it; with object 2 current, every
  // selected object; with object 1 current, every object. The current object becomes 0.
  void DeleteObject();
  void DeleteObject(Handle h);
  // Deletes every object. Page settings and the template stay; handles keep rising.
  void Clear();

  // --- Tags of the current object -------------------------------------------------------------
  // A missing key reads as the empty text.
  std::string Tag(std::string_view key) const;
  // The same of any object, the current one left as it is; empty for a missing object too.
  std::string TagOf(Handle h, std::string_view key) const;
  bool HasTag(std::string_view key) const;
  // Replaces the value in place, or appends the tag; an empty value keeps the tag.
  void SetTag(std::string_view key, std::string_view value);
  // Makes room for that many tags at once, for an element about to receive them all (no change).
  void ReserveTags(std::size_t count);
  void RemoveTag(std::string_view key);
  int TagCount() const;
  std::string TagKey(int position) const;  // 0 is the first written
  std::string TagValue(int position) const;
  void SetTagValue(int position, std::string_view value);

  // --- Search by tag value --------------------------------------------------------------------
  // The first search scopes to the selection when object 2 is current, to every object
  // otherwise. Each hit becomes current and is returned; 0 after the last hit (the current object
  // then stays as it was). Matches are visited once each, in drawing order, also when the caller
  // deletes or changes objects between calls.
  Handle FindFirstByTag(std::string_view key, std::string_view value, SearchOptions options = {});
  Handle FindNextByTag();
  // Every object whose tag equals the value, in drawing order, without touching the current
  // object or the search above (for queries that count or collect, and for nested lookups).
  std::vector<Handle> FindAllByTag(std::string_view key, std::string_view value,
                                   SearchOptions options = {});
  // Keys whose values are indexed. Id, iName, libell and iGroup are indexed from the start; a key
  // is added the first time it is searched.
  void AddIndexedKey(std::string_view key);
  bool IsIndexedKey(std::string_view key) const;

  // --- Walks: each visited object becomes current; 0 after the last one ----------------------
  Handle FirstObject();
  Handle NextObject();
  Handle FirstSelected();
  Handle NextSelected();

  // --- Selection ------------------------------------------------------------------------------
  std::size_t SelectedCount() const { return selection_.size(); }
  bool IsSelected(Handle h) const { return selection_.count(h) != 0; }
  bool Selected() const;
  // On object 1, 2 or 5: true selects every shown object, false clears the selection.
  void SetSelected(bool selected);
  std::size_t SelectAll();
  void SelectNone();
  // Objects hit by a rectangle: an object whose bounds meet it (or lie inside it when `inside`),
  // a connector whose end objects meet it (or both lie inside it). Hidden objects are never hit.
  std::vector<Handle> ObjectsInRect(Rect r, bool inside = false) const;
  // The topmost shown object under a point, within `tolerance` drawing units (a connector: of the
  // segment between the centres of its ends); 0 when none. For the view's mouse.
  Handle HitTest(Point p, std::int32_t tolerance) const;
  // What a click at a point picks, by what is drawn there, within `tolerance` drawing units: the
  // topmost symbol or shape drawn under it (a filled area, an outline, a line, a picture, a
  // text; a node's ring holds its inside), else the topmost link whose line, drawn from edge to
  // edge of its end symbols, passes there, else the topmost hollow shape around it; 0 when none.
  Handle PickAt(Point p, std::int32_t tolerance) const;
  // Replaces the selection by the objects hit by the rectangle; returns their number.
  std::size_t SelectInRect(Rect r, bool inside = false);

  // --- Geometry of the current object ---------------------------------------------------------
  ObjectType Type() const;
  void SetType(ObjectType type);  // between symbol shapes and pictures; not to or from a connector
  Rect Bounds() const;
  void SetBounds(Rect bounds);  // the points of a shape follow the rectangle
  std::vector<Point> Points() const;
  void SetPoints(std::vector<Point> points);  // the bounds become the points' box
  // Both at once, as given: for arcs, chords and pies, whose points only give the directions of
  // their ends from the centre of their bounds.
  void SetShape(Rect bounds, std::vector<Point> points);
  // Moves the current object, the selection (object 2) or everything (object 1), with the other
  // members of their groups; connectors follow their end objects.
  void MoveBy(std::int32_t dx, std::int32_t dy);

  // --- Groups and stacking --------------------------------------------------------------------
  // Groups the selected objects, with the other members of the groups they belong to, into one
  // group; returns its number (the handle of its first member), 0 with fewer than 2 objects
  // (then nothing changes).
  Handle GroupSelection();
  // Releases every member of the group of the current object, of the selection's groups (object
  // 2) or of every group (object 1); returns the number of objects released.
  std::size_t Ungroup();
  // The members of the object's group in handle order; the object alone when in no group.
  std::vector<Handle> GroupMembers(Handle h) const;
  // Draws the current object (object 2: the selection), with the members of its groups, above
  // (BringToFront) or under (SendToBack) every other object, keeping their own order.
  void BringToFront();
  void SendToBack();

  // --- Connectors -----------------------------------------------------------------------------
  Handle ConnectorEnd(int end) const;  // of the current connector: 0 upstream, 1 downstream
  int ConnectorCount(Handle object) const;
  std::vector<Handle> Connectors(Handle object) const;

  // --- Attributes of the current object (4: the template; writers also on 1 and 2) -----------
  const Attributes& GetAttributes() const;
  void SetAttributes(const Attributes& attributes);
  void SetLineStyle(int style);
  void SetLineWidth(double width);
  void SetLineColour(Colour colour);
  void SetFillStyle(int style);
  void SetFillColour(Colour colour);
  void SetTextStyle(const TextStyle& style);
  void SetFinish(int finish);
  void SetHotSpot(const HotSpot& hotSpot);
  LineEnd GetLineEnd(int slot) const;
  void SetLineEnd(int slot, const LineEnd& end);
  bool Hidden() const;
  void SetHidden(bool hidden);
  std::string Text() const;
  void SetText(std::string text);
  PicturePtr GetPicture() const;
  void SetPicture(PicturePtr picture);

  // --- Page and canvas-wide settings ----------------------------------------------------------
  const PageSettings& Page() const { return page_; }
  void SetPage(const PageSettings& page);
  const Attributes& TemplateAttributes() const { return template_.attributes; }
  PicturePtr TemplatePicture() const { return template_.picture; }
  // The pattern that new shapes take as their fill picture while the template's fill style is 8
  // (a setting, not saved with the template).
  PicturePtr TemplateFillPattern() const { return fillPattern_; }
  void SetTemplateFillPattern(PicturePtr pattern) { fillPattern_ = std::move(pattern); }
  Colour CurrentColour() const { return currentColour_; }
  void SetCurrentColour(Colour colour) { currentColour_ = colour; }
  // Drawing tool, read by the view: 0 none, 11 select and edit, other codes the view's own.
  int Tool() const { return tool_; }
  void SetTool(int tool) { tool_ = tool; }

  // --- Bulk loading ---------------------------------------------------------------------------
  // Replaces the whole drawing, page and template by the content. Returns the new handles.
  std::vector<Handle> ReplaceWith(DrawingContent&& content);
  // Adds the content's objects with fresh handles (its page and template are not used); the
  // added objects become the selection and object 2 becomes current.
  std::vector<Handle> AddFrom(DrawingContent&& content);

  // --- Change notification --------------------------------------------------------------------
  int AddListener(Listener listener);
  void RemoveListener(int id);

  // --- Edits and undo (see the head of this file) ---------------------------------------------
  // Opens an edit; the label names the gesture or command for the undo list ("Suppression").
  // An inner edit keeps the label of the outermost one.
  void BeginEdit(std::string label);
  // Closes the innermost edit keeping its changes. Throws CanvasError when no edit is open.
  void CommitEdit();
  // Closes the innermost edit putting back every object it changed, the selection and the
  // current object as they were when it opened. Never throws; nothing when no edit is open.
  void RollbackEdit() noexcept;
  // Number of edits open (0: none).
  int EditDepth() const { return static_cast<int>(edits_.size()); }
  std::size_t UndoCount() const { return undo_.size(); }
  // Label of the entry that Undo would take back; empty when there is none.
  std::string UndoLabel() const;
  // Takes back the last entry of the undo list: its objects as they were before it, its
  // selection when it changed the selection. False when the list is empty. Throws CanvasError
  // while an edit is open.
  bool Undo();
  void ClearUndo() {
    undo_.clear();
    undoObjects_ = 0;
  }
  // The undo list keeps at most this many entries, and the objects they save at most this many
  // in all (the last entry is always kept); the oldest entries go first. Saved objects hold
  // their tags only when the edit changed them, so an entry that moved or resized every object
  // of a large network weighs a few hundred bytes per object.
  static constexpr std::size_t kMaxUndoEntries = 100;
  static constexpr std::size_t kMaxUndoObjects = 1'000'000;

  // --- Adjustments: how the drawing is shown, not the user's edits ----------------------------
  // Changes made while an adjustment is open (canvas::Adjustment, below) adapt the drawing to
  // the view: symbols resized to the zoom, a collector highlighted and given back its colour.
  // They leave no entry in the undo list and do not end it. In a highlighting adjustment the
  // canvas also keeps the attributes each object had before its first change there: those stay
  // the object's own, which the drawing file and the clipboard hold, until its attributes change
  // outside a highlight or an undo puts the object back.
  // A fitting adjustment resizes objects to the zoom: each keeps the size it had before for the
  // drawing file (see AsOwn).
  void BeginAdjustment(bool highlight, bool fitting = false);
  void EndAdjustment();
  bool Adjusting() const { return !adjustments_.empty(); }
  // Adapts the objects that the undo list and the open edits keep, so that an undo puts them
  // back as the view now wants them. `adapt` gets the kept object and the object whose tags
  // apply to it (itself when it kept its tags, else the object in the drawing).
  void AdjustSavedObjects(
      const std::function<void(CanvasObject& saved, const CanvasObject& tagged)>& adapt);
  // The attributes a highlighted object had before it was highlighted; null for any other.
  const Attributes* OwnAttributes(Handle h) const;
  // The object as the drawing file and the clipboard hold it, when the view shows it otherwise:
  // with its own attributes while highlighted, and at its own size (a symbol's width and height
  // about its present centre, a link's line width) when a fitting adjustment (the symbols fitted
  // to the zoom) resized it since. An edit that changes that size makes the new one its own.
  // Nothing when the object is held as it is shown.
  std::optional<CanvasObject> AsOwn(Handle h) const;
  // Changes with each change of the drawing's objects that is no adjustment: each edit kept in
  // the undo list, each undo, each change that no edit records (a load), each adjustment counted
  // below. Equal revisions at two moments mean that nothing the user did changed the drawing in
  // between. Revisions are drawn from one count of the whole program, so that no two canvases
  // ever show the same one.
  std::uint64_t Revision() const { return revision_; }
  // Counts an adjustment that the drawing file keeps all the same (the flow arrows shown or
  // hidden) as a change of the drawing, still with no entry in the undo list.
  void CountAdjustmentAsChange() { NewRevision(); }

 private:
  // An object as it was before an edit changed it. When the edit changed only its geometry or
  // attributes, its tags are not kept (withTags false): they are those the object still has.
  struct SavedObject {
    CanvasObject object;
    bool withTags = true;
  };
  // Objects as they were before an edit changed them: null for an object that did not exist
  // (an object created by the edit costs an entry, not a whole object). Found by handle in
  // constant time however large the edit; put back in the order of their handles.
  using Saved = std::unordered_map<Handle, std::unique_ptr<SavedObject>>;
  // The lists of connectors of objects whose only change in the edit was a link made or deleted
  // at them, as they were: a node that an import links to costs its list, not a copy of it. An
  // object is in `Saved` or here, never both; once it changes otherwise, its list moves into its
  // record.
  using SavedLinks = std::unordered_map<Handle, std::vector<Handle>>;
  struct OpenEdit {
    std::string label;
    Saved before;
    SavedLinks links;
    std::optional<std::set<Handle>> selection;  // before its first change in this edit
    Handle current = kNoObject;
  };
  struct UndoEntry {
    std::string label;
    Saved before;
    SavedLinks links;
    std::optional<std::set<Handle>> selection;
  };

  struct SearchState {
    bool active = false;
    std::string key;
    std::string value;
    bool ignoreCase = false;
    bool inSelection = false;
    Handle last = kNoObject;
  };

  CanvasObject& CurrentReal();
  const CanvasObject& CurrentReal() const;
  // The object whose attributes are read: the current real object or the template.
  const CanvasObject& AttributeSource() const;
  // Applies an attribute change to the current object, the template, the selection or all.
  template <typename F>
  void ChangeAttributes(F&& change);
  Handle NewHandle();
  void SelectedFlag(Handle h, bool selected);
  CanvasObject NewObject(ObjectType type, Rect bounds) const;
  // Puts the object in place with a new handle; its tag values are indexed unless the caller
  // indexes them itself.
  Handle Insert(CanvasObject&& object, bool indexTags = true);
  Handle Create(CanvasObject&& object);
  void Erase(Handle h);
  // Removes every object (each already touched), with the selection, the current object, the
  // search and the walks: the emptying shared by Clear and a load.
  void RemoveAllObjects();
  void UpdateConnectorBounds(CanvasObject& connector) const;
  // The values of a key, when the key is indexed; null otherwise. Cheap for keys not indexed.
  const ValueIndex* IndexOf(std::string_view key) const;
  ValueIndex* IndexOf(std::string_view key) {
    return const_cast<ValueIndex*>(std::as_const(*this).IndexOf(key));
  }
  void IndexTag(Handle h, std::string_view key, std::string_view value);
  void UnindexTag(Handle h, std::string_view key, std::string_view value);
  bool Matches(const CanvasObject& object, const SearchState& s) const;
  Handle NextMatch(SearchState& s);
  std::vector<Handle> Adopt(DrawingContent&& content);
  void Notify(Change::Kind kind, Handle h) const;
  // Called before an object or the selection changes: records it in the open edit, or ends the
  // undo list when no edit is open (the selection alone never ends it).
  void Touch(Handle h, bool tags = true);
  // Called before a link is made or deleted at object h: records its list of connectors.
  void TouchLinks(Handle h);
  // A change of an object while no edit and no adjustment is open (see the head of this file).
  void ChangeOutsideEdits();
  // True when the object is as saved (tags compared only when saved).
  bool Unchanged(Handle h, const std::unique_ptr<SavedObject>& saved);
  void TouchSelection();
  // Adds to the set the other members of the groups of its objects.
  void AddGroupMembers(std::set<Handle>& handles) const;
  // The objects a group or stacking command acts on: the current object or the selection, with
  // their groups.
  std::set<Handle> GroupTargets() const;
  void Restack(bool front);
  // Puts back the saved objects (and the selection when saved), then tells the listeners.
  void Restore(const Saved& before, const SavedLinks& links,
               const std::optional<std::set<Handle>>& selection) noexcept;
  void RemoveRaw(Handle h);
  void InsertRaw(Handle h, CanvasObject&& object);
  // The indexes follow an object's tags from one list to the other.
  void Reindex(Handle h, const TagList& from, const TagList& to);

  ObjectTable objects_;
  std::set<Handle> selection_;
  SpatialGrid grid_;  // objects other than connectors, by their bounds
  CanvasObject template_;
  PageSettings page_;
  Handle current_ = kNoObject;
  Handle lastHandle_ = kFirstRealHandle - 1;
  Colour currentColour_ = kBlack;
  PicturePtr fillPattern_;
  int tool_ = 11;
  SearchState search_;
  Handle walkAll_ = kNoObject;
  Handle walkSelected_ = kNoObject;
  std::unordered_map<std::string, ValueIndex> index_;  // key -> folded value -> handles
  // Lengths (up to 63) and first bytes of the indexed keys: most keys written are told apart
  // from them without hashing the key.
  std::uint64_t indexedLengths_ = 0;
  std::array<bool, 256> indexedFirstBytes_{};
  // Shared, so that a listener may add or remove listeners while it is told of a change.
  std::vector<std::pair<int, std::shared_ptr<Listener>>> listeners_;
  platform::Lifetime lifetime_;
  int nextListenerId_ = 1;
  // Gives the drawing a revision of its own, none before it had (Revision()).
  void NewRevision();

  mutable int notifying_ = 0;
  std::vector<OpenEdit> edits_;  // open edits, the innermost last
  std::deque<UndoEntry> undo_;   // the last entry is taken back first
  std::size_t undoObjects_ = 0;  // objects saved by the entries of undo_
  std::uint64_t revision_ = 0;
  bool loading_ = false;  // within ReplaceWith
  // Open adjustments, the innermost last: kHighlightAdjustment and kFittingAdjustment bits.
  static constexpr std::uint8_t kHighlightAdjustment = 1;
  static constexpr std::uint8_t kFittingAdjustment = 2;
  std::vector<std::uint8_t> adjustments_;
  int fitting_ = 0;  // fitting adjustments open
  std::unordered_map<Handle, Attributes> ownAttributes_;  // of the highlighted objects
  // The size of each object before the first fitting adjustment that touched it (see AsOwn).
  struct OwnSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    double lineWidth = 0.0;
  };
  std::unordered_map<Handle, OwnSize> ownSizes_;
  // Keeps or forgets an object's own attributes before they change (see OwnAttributes).
  void NoteAttributes(Handle h, const Attributes& before);
};

// An adjustment of a canvas for one scope (see Canvas::BeginAdjustment): what the program writes
// on its own, or with `highlight` a collector drawn in the highlight colour.
class Adjustment {
 public:
  explicit Adjustment(Canvas& canvas, bool highlight = false) : canvas_(canvas) {
    canvas_.BeginAdjustment(highlight);
  }
  // The symbols resized to the zoom: shown, while the file keeps their own sizes.
  struct FitToZoom {};
  Adjustment(Canvas& canvas, FitToZoom) : canvas_(canvas) { canvas_.BeginAdjustment(false, true); }
  Adjustment(const Adjustment&) = delete;
  Adjustment& operator=(const Adjustment&) = delete;
  ~Adjustment() { canvas_.EndAdjustment(); }

 private:
  Canvas& canvas_;
};

// An edit of a canvas for one scope: opened by the constructor, kept by Commit, rolled back by
// the destructor when Commit was not reached (an exception, an early return):
//
//   canvas::Transaction edit(canvas, "Coupure de liaison");
//   ... changes, which may throw ...
//   edit.Commit();
class Transaction {
 public:
  Transaction(Canvas& canvas, std::string label) : canvas_(canvas) {
    canvas_.BeginEdit(std::move(label));
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction() {
    if (open_) canvas_.RollbackEdit();
  }
  void Commit() {
    if (!open_) return;
    open_ = false;
    canvas_.CommitEdit();
  }
  // Rolls back now (the caller reports the failure with the drawing already put back).
  void Rollback() noexcept {
    if (!open_) return;
    open_ = false;
    canvas_.RollbackEdit();
  }
  bool Open() const { return open_; }

 private:
  Canvas& canvas_;
  bool open_ = true;
};

// The value as the index keys it: ASCII letters in upper case.
std::string FoldCase(std::string_view text);

}  // namespace ombreval::canvas
