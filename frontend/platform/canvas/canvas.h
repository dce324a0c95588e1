// The network canvas: a headless document model of drawing objects carrying ordered text tags.
//
// Like the drawing control that the network procedures were written against, every call acts on
// the current object. The current object may be a real object (handle above 10) or one of the
// pseudo-objects: 1 every object, 2 the selection, 4 the attribute template of new objects and
// 5 the page. Attribute writers aimed at object 1 or 2 change every object or every selected
// object; the template holds what new objects take.
//
// Objects are kept in drawing order, which is the order of their handles: a handle is never
// reused, and objects are created (and loaded) at the top of the drawing.
//
// Errors (no current object, an unknown handle, a bad argument) rise as CanvasError.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "canvas/canvas_object.h"
#include "canvas/canvas_types.h"
#include "canvas/spatial_grid.h"

namespace ombreval::canvas {

// A whole drawing outside any canvas: what the drawing file holds. The ends of a connector hold
// the positions (from 0) of its end objects in `objects`, both before the connector itself.
struct DrawingContent {
  PageSettings page;
  Attributes templateAttributes;
  PicturePtr templatePicture;
  std::vector<CanvasObject> objects;
};

// Throws CanvasError unless every connector's ends name earlier objects that are not connectors.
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

  // --- Objects and the current object ---------------------------------------------------------
  std::size_t ObjectCount() const { return objects_.size(); }
  bool Exists(Handle h) const { return objects_.count(h) != 0; }
  const CanvasObject* Find(Handle h) const;
  // Every real object in drawing order (for views and the drawing file).
  const std::map<Handle, CanvasObject>& Objects() const { return objects_; }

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
  bool HasTag(std::string_view key) const;
  // Replaces the value in place, or appends the tag; an empty value keeps the tag.
  void SetTag(std::string_view key, std::string_view value);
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
  // Replaces the selection by the objects hit by the rectangle; returns their number.
  std::size_t SelectInRect(Rect r, bool inside = false);

  // --- Geometry of the current object ---------------------------------------------------------
  ObjectType Type() const;
  void SetType(ObjectType type);  // between symbol shapes and pictures; not to or from a connector
  Rect Bounds() const;
  void SetBounds(Rect bounds);  // the points of a shape follow the rectangle
  std::vector<Point> Points() const;
  void SetPoints(std::vector<Point> points);  // the bounds become the points' box
  // Moves the current object, the selection (object 2) or everything (object 1); connectors follow
  // their end objects.
  void MoveBy(std::int32_t dx, std::int32_t dy);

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

 private:
  struct SearchState {
    bool active = false;
    std::string key;
    std::string value;
    bool ignoreCase = false;
    bool inSelection = false;
    Handle last = kNoObject;
  };
  using ValueIndex = std::unordered_map<std::string, std::set<Handle>>;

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
  Handle Insert(CanvasObject&& object);
  Handle Create(CanvasObject&& object);
  void Erase(Handle h);
  void UpdateConnectorBounds(CanvasObject& connector) const;
  void IndexTag(Handle h, const std::string& key, const std::string& value);
  void UnindexTag(Handle h, const std::string& key, const std::string& value);
  bool Matches(const CanvasObject& object, const SearchState& s) const;
  Handle NextMatch(SearchState& s);
  std::vector<Handle> Adopt(DrawingContent&& content);
  void Notify(Change::Kind kind, Handle h) const;

  std::map<Handle, CanvasObject> objects_;
  std::set<Handle> selection_;
  SpatialGrid grid_;  // objects other than connectors, by their bounds
  CanvasObject template_;
  PageSettings page_;
  Handle current_ = kNoObject;
  Handle lastHandle_ = kFirstRealHandle - 1;
  Colour currentColour_ = kBlack;
  int tool_ = 11;
  SearchState search_;
  Handle walkAll_ = kNoObject;
  Handle walkSelected_ = kNoObject;
  std::unordered_map<std::string, ValueIndex> index_;  // key -> folded value -> handles
  // Shared, so that a listener may add or remove listeners while it is told of a change.
  std::vector<std::pair<int, std::shared_ptr<Listener>>> listeners_;
  int nextListenerId_ = 1;
  mutable int notifying_ = 0;
};

// The value as the index keys it: ASCII letters in upper case.
std::string FoldCase(std::string_view text);

}  // namespace ombreval::canvas
