/*
 * Walks the network drawn on the canvas, where links are connectors between node objects. Objects
 * around a node are found by a rectangle search on the node's own bounds and filtered by their
 * tags. Links are matched to a node through the Id at their end 0 or end 1, and lengths are
 * measured between a link's end objects. ReverseLinkDirection rebuilds selected connectors with
 * swapped ends inside one transaction. The shared state is the canvas's current object: nearly
 * every step reads or writes its tags, so each function restores it with CurrentObjectKeeper, puts
 * it back by hand, or leaves a stated object current, and several also clear the selection.
 */
#include "network/Topology.h"

#include "network/CoordinateTransform.h"
#include "network/ElementLookups.h"
#include "network/field_decimals.h"
#include "network/TagQueries.h"
#include "network/kinds.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <cmath>
#include <string>
#include <vector>

namespace ombreval::network {
namespace {

using canvas::Canvas;
using canvas::Handle;
using canvas::ObjectType;

// Clears the selection; the view redraws itself from the change notice. Current object kept.
void RefreshCanvas(Canvas& canvas) { canvas.SelectNone(); }

// Leaves any element-creation mode: no creation pointer, the canvas in its selection tool.
void ResetDrawMode(core::ProgramContext& ctx, Canvas& canvas) {
  // Tool 11 is the selection tool that SelectByTag also sets.
  ctx.view.canvasPointer = 0;
  canvas.SetTool(11);
}

// The objects hit by the object's own rectangle, in the canvas's order; the object is current.
std::vector<Handle> ObjectsOnObject(Canvas& canvas, Handle object) {
  // Bounds reads the current object, so the object is made current first, and it stays current on
  // return.
  canvas.SetCurrentObject(object);
  return canvas.ObjectsInRect(canvas.Bounds());
}

// The Id of the object at connector end `end` (0 or 1) of the link. Handles of 10 and below, and
// objects that are not connectors, give an empty string. The keeper restores the caller's current
// object on every return.
std::string EndId(Canvas& canvas, Handle link, int end) {
  if (link <= 10) return {};
  CurrentObjectKeeper keeper(canvas);
  canvas.SetCurrentObject(link);
  if (canvas.Type() != ObjectType::Connector) return {};
  const Handle endObject = canvas.ConnectorEnd(end);
  canvas.SetCurrentObject(endObject);
  return canvas.Tag("Id");
}

// Reads the text as a number, so texts such as "99" and "99.0" that read as the same number are
// treated alike, as in ObjIsAnod.
bool IsNodeCode(const std::string& iName) { return TextToNumber(iName) == kind::kNOD; }

std::int32_t TagAsLong(const Canvas& canvas, std::string_view key) {
  return TextToLong(canvas.Tag(key));
}

// Entry 0 is the placeholder, so the count is the size minus 1. Callers must put that entry in
// first, as assign(1, kNoObject) does.
int FinishArray(HandleArray& array) { return static_cast<int>(array.size() - 1); }

// Rectangle search on the node; keeps the hits that pass the filter (current at the call).
template <typename Keep>
int CollectOnNode(Canvas& canvas, Handle node, HandleArray& out, Keep&& keep) {
  // Each hit is made current before the filter runs, so the filter reads the hit's tags; the hit
  // left current is not restored here.
  for (Handle h : ObjectsOnObject(canvas, node)) {
    canvas.SetCurrentObject(h);
    if (keep(h)) out.push_back(h);
  }
  return FinishArray(out);
}

int ObjectsOnNode(Canvas& canvas, Handle node, HandleArray& out, bool refresh, bool elementsOnly,
                  bool finalRefresh) {
  // The array is reset to {0} even when the guard below returns early.
  out.assign(1, canvas::kNoObject);
  // The guard checks the current object at entry, not the node; with no real object current,
  // nothing is searched.
  if (canvas.CurrentObject() < canvas::kFirstRealHandle) return 0;
  // The selection is cleared before the keeper is made, so only the current object is restored,
  // not the selection.
  RefreshCanvas(canvas);
  CurrentObjectKeeper keeper(canvas);
  const int count = CollectOnNode(canvas, node, out, [&](Handle) {
    if (!elementsOnly) return true;
    // The iGroup texts "1" and "3" are compared exactly as text, so "1.0" is not kept.
    const std::string group = canvas.Tag("iGroup");
    return group == "1" || group == "3";
  });
  // Restore, then Dismiss, so that the destructor does not restore a second time; the final clear
  // below runs with the entry object current again.
  keeper.Restore();
  keeper.Dismiss();
  // `refresh` only decides whether this closing clear is skipped. GetTabQuavOnNod passes true and
  // false, so it gets no second clear.
  if (finalRefresh && !refresh) RefreshCanvas(canvas);
  return count;
}

// Real distance between the end objects of a link from two positions read by `position`.
template <typename Position>
double EndDistance(Canvas& canvas, Position&& position) {
  // The link must be current: its ends are read from it, `position` runs with each end current,
  // and then the link is made current again. With ends at (0,0) and (3,4) the distance is 5.
  const Handle end0 = canvas.ConnectorEnd(0);
  const Handle end1 = canvas.ConnectorEnd(1);
  const Handle link = canvas.CurrentObject();
  canvas.SetCurrentObject(end0);
  const core::RealPoint p0 = position();
  canvas.SetCurrentObject(end1);
  const core::RealPoint p1 = position();
  canvas.SetCurrentObject(link);
  return std::sqrt((p0.y - p1.y) * (p0.y - p1.y) + (p0.x - p1.x) * (p0.x - p1.x));
}

}  // namespace

std::string GetIdNodAm(Canvas& canvas, Handle link) { return EndId(canvas, link, 0); }

std::string GetIdNodAv(Canvas& canvas, Handle link) { return EndId(canvas, link, 1); }

std::string GetIdNod(Canvas& canvas, Handle object) {
  if (object < 1) return {};
  CurrentObjectKeeper keeper(canvas);
  canvas.SetCurrentObject(object);
  return IsNodeCode(canvas.Tag("iName")) ? canvas.Tag("Id") : std::string();
}

Handle GetHdleNodAm(core::ProgramContext& ctx, Canvas& canvas, Handle element) {
  // A node given as the element is returned as is and left current.
  if (ObjIsAnod(ctx, canvas, element)) {
    canvas.SetCurrentObject(element);
    return element;
  }
  // Handles below 1 give 0 without moving the current object.
  if (element < 1) return canvas::kNoObject;
  canvas.SetCurrentObject(element);
  const std::string upstream = TrimBlanks(canvas.Tag("sNodAm"));
  Handle node = canvas::kNoObject;
  // The node is looked up by the iName text "99" and an Id equal to the trimmed sNodAm. An empty
  // or blank sNodAm gives 0 without any search, and the element is current again on return.
  if (!upstream.empty()) node = FindHandleByTwoTags(canvas, "iName", "99", "Id", upstream);
  canvas.SetCurrentObject(element);
  return node;
}

int GetTabLinkAval(Canvas& canvas, Handle node, HandleArray& links) {
  links.assign(1, canvas::kNoObject);
  // Needs a real object above 10 current and a node handle of 10 or more; otherwise the result is
  // {0} and 0.
  if (canvas.CurrentObject() <= 10 || node < 10) return 0;
  const Handle entry = canvas.CurrentObject();
  try {
    canvas.SetCurrentObject(node);
    const std::string nodeId = canvas.Tag("Id");
    // Keeps connectors of iGroup "2" whose end 0 Id equals the node's Id, ignoring case.
    // GetIdNodAm restores the hit as current, so the filter reads only the hit's tags.
    CollectOnNode(canvas, node, links, [&](Handle h) {
      return canvas.Type() == ObjectType::Connector && canvas.Tag("iGroup") == "2" &&
             SameTextIgnoringCase(GetIdNodAm(canvas, h), nodeId);
    });
    // The selection is cleared, then the entry object is made current and selected, so on return
    // it is the only selected object.
    RefreshCanvas(canvas);
    canvas.SetCurrentObject(entry);
    canvas.SetSelected(true);
    return FinishArray(links);
  } catch (const std::exception&) {
    links.assign(1, canvas::kNoObject);
    return 0;
  }
}

int GetTabLinkAmont(Canvas& canvas, Handle node, HandleArray& links) {
  links.assign(1, canvas::kNoObject);
  // Only the current object is checked here, not the node handle.
  if (canvas.CurrentObject() <= 10) return 0;
  CurrentObjectKeeper keeper(canvas);
  canvas.SetCurrentObject(node);
  const std::string nodeId = canvas.Tag("Id");
  return CollectOnNode(canvas, node, links, [&](Handle h) {
    if (canvas.Type() != ObjectType::Connector) return false;
    const std::string code = canvas.Tag("iName");
    // The iName must be one of the texts "2", "5", "6", "7" or "13". The end 1 Id must equal the
    // node's Id exactly, case included, unlike GetTabLinkAval.
    if (code != "2" && code != "5" && code != "6" && code != "7" && code != "13") return false;
    return GetIdNodAv(canvas, h) == nodeId;
  });
}

int GetTabSymbOnNod(Canvas& canvas, Handle node, HandleArray& elements, bool refresh) {
  // Only elements of iGroup "1" or "3" are kept; with refresh false, the selection is cleared
  // again at the end.
  return ObjectsOnNode(canvas, node, elements, refresh, true, true);
}

int GetTabObjOnNod(Canvas& canvas, Handle node, HandleArray& objects, bool refresh) {
  return ObjectsOnNode(canvas, node, objects, refresh, false, true);
}

int GetTabQuavOnNod(Canvas& canvas, Handle node, HandleArray& reaches) {
  HandleArray objects;
  // With refresh true and finalRefresh false, no closing clear runs. The hits are then filtered by
  // iName read as a number equal to kind::kQUAV.
  const int found = ObjectsOnNode(canvas, node, objects, true, false, false);
  reaches.assign(1, canvas::kNoObject);
  if (found == 0) return 0;
  CurrentObjectKeeper keeper(canvas);
  // Entries 1 to found hold the objects; the placeholder at entry 0 is skipped.
  for (int i = 1; i <= found; ++i) {
    const Handle h = objects[static_cast<std::size_t>(i)];
    canvas.SetCurrentObject(h);
    if (TextToNumber(canvas.Tag("iName")) == kind::kQUAV) reaches.push_back(h);
  }
  return FinishArray(reaches);
}

int CountSymbOnObj(Canvas& canvas, Handle object) {
  // Needs a real object current at entry; that object ends current and, after the selection is
  // cleared, selected.
  if (canvas.CurrentObject() < canvas::kFirstRealHandle) return 0;
  const Handle entry = canvas.CurrentObject();
  int count = 0;
  for (Handle h : ObjectsOnObject(canvas, object)) {
    canvas.SetCurrentObject(h);
    const std::string id = UpperCase(canvas.Tag("Id"));
    // Skips objects whose Id is "RAYON" in any case or is empty, objects of iGroup "2", and nodes;
    // every other hit is counted.
    if (id == "RAYON" || id.empty()) continue;
    if (canvas.Tag("iGroup") == "2") continue;
    if (IsNodeCode(canvas.Tag("iName"))) continue;
    ++count;
  }
  RefreshCanvas(canvas);
  canvas.SetCurrentObject(entry);
  canvas.SetSelected(true);
  return count;
}

Handle GetNearestNod(Canvas& canvas, Handle object) {
  const Handle entry = canvas.CurrentObject();
  RefreshCanvas(canvas);
  canvas.SetCurrentObject(object);
  const canvas::Rect r = canvas.Bounds();
  // Centres are computed in double, so left + right cannot overflow. An object at {0,0,10,10} has
  // its centre at (5,5); a node at {2,2,4,4} has its centre at (3,3), sqrt(8) or about 2.83 away.
  const double cx = (static_cast<double>(r.left) + r.right) / 2.0;
  const double cy = (static_cast<double>(r.top) + r.bottom) / 2.0;
  // Any node closer than this start value wins. The strict < keeps the first of equally near
  // nodes, and no node at all gives kNoObject.
  double best = 999999999.0;
  Handle nearest = canvas::kNoObject;
  for (Handle h : canvas.ObjectsInRect(r)) {
    canvas.SetCurrentObject(h);
    if (!IsNodeCode(canvas.Tag("iName"))) continue;
    const canvas::Rect b = canvas.Bounds();
    const double dx = (static_cast<double>(b.left) + b.right) / 2.0 - cx;
    const double dy = (static_cast<double>(b.top) + b.bottom) / 2.0 - cy;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance < best) {
      best = distance;
      nearest = h;
    }
  }
  // The entry object is made current again only when it is above 10; otherwise the object stays
  // current. The selection is then cleared.
  canvas.SetCurrentObject(entry > 10 ? entry : object);
  RefreshCanvas(canvas);
  return nearest;
}

bool HasSymbolOfGroupOnNod(Canvas& canvas, Handle node, int group) {
  CurrentObjectKeeper keeper(canvas);
  HandleArray elements;
  // With refresh false, the selection is cleared at the end; the keeper restores the caller's
  // current object even on the early return.
  const int count = GetTabSymbOnNod(canvas, node, elements, false);
  for (int i = 1; i <= count; ++i) {
    canvas.SetCurrentObject(elements[static_cast<std::size_t>(i)]);
    // iGroup is compared as a number, so "3" and "3.0" both match group 3.
    if (TextToNumber(canvas.Tag("iGroup")) == group) return true;
  }
  return false;
}

bool IsLinkedToAny(Canvas& canvas, Handle element, int mode, const HandleArray& links) {
  // Entry 0 is the placeholder and is skipped.
  for (std::size_t i = 1; i < links.size(); ++i) {
    // Empty entries (an array of a kind with no element) name no link, and an
    // element without a node is linked to nothing.
    if (links[i] <= 10) continue;
    canvas.SetCurrentObject(element);
    std::string mine;
    std::string theirs;
    // Mode 1 matches the element's Id against the Id at end 0 of the link; mode 3 matches its
    // sNodAm against the Id at end 1. Any other mode matches nothing, and an empty value never
    // matches.
    if (mode == 1) {
      mine = canvas.Tag("Id");
      theirs = GetIdNodAm(canvas, links[i]);
    } else if (mode == 3) {
      mine = canvas.Tag("sNodAm");
      theirs = GetIdNodAv(canvas, links[i]);
    } else {
      continue;
    }
    if (!mine.empty() && mine == theirs) return true;
  }
  return false;
}

double GetLinkLength(const core::CalibrationTerms& terms, Canvas& canvas, Handle link) {
  canvas.SetCurrentObject(link);
  // A non-connector gives 0.0 and stays current; for a connector, the connector is current again
  // on return.
  if (canvas.Type() != ObjectType::Connector) return 0.0;
  return EndDistance(canvas, [&] {
    // Positions come from the end objects' Xlog and Ylog tags, converted with the calibration
    // terms; UpdateLinksLength reads Xus and Yus directly instead.
    const std::int32_t x = TagAsLong(canvas, "Xlog");
    const std::int32_t y = TagAsLong(canvas, "Ylog");
    return core::RealPoint{XlogToXus(terms, x, y), YlogToYus(terms, x, y)};
  });
}

void UpdateLinksLength(Canvas& canvas, const HandleArray& links) {
  for (std::size_t i = 1; i < links.size(); ++i) {
    // Entries from 1 onward are taken as links: their ends are read as a connector's ends.
    canvas.SetCurrentObject(links[i]);
    const double length = EndDistance(canvas, [&] {
      return core::RealPoint{TextToNumber(canvas.Tag("Xus")), TextToNumber(canvas.Tag("Yus"))};
    });
    // The length is written as text by ComputedFieldText, for the link's kind (its iName read as a
    // number) and the field "L".
    canvas.SetTag("L", ComputedFieldText(static_cast<int>(TextToNumber(canvas.Tag("iName"))), "L",
                                         length));
  }
}

void MajLongLiens(Canvas& canvas, Handle node) {
  // GetTabLinkAmont resets the array itself, so one array serves both passes; the node is current
  // at the end.
  HandleArray links;
  if (GetTabLinkAval(canvas, node, links) > 0) UpdateLinksLength(canvas, links);
  if (GetTabLinkAmont(canvas, node, links) > 0) UpdateLinksLength(canvas, links);
  canvas.SetCurrentObject(node);
}

int ReverseLinkDirection(core::ProgramContext& ctx, Canvas& canvas) {
  // With nothing selected, a message is shown and 0 is returned before any transaction is opened.
  if (canvas.SelectedCount() == 0) {
    ctx.ui().plain(QStringLiteral("Une liaison binodale au moins doit etre selectionnée !!!"));
    return 0;
  }
  // The selection pseudo-object is made current before the selected handles are read.
  canvas.SetCurrentObject(canvas::kSelection);
  HandleArray selected;
  const int n = GetHdleObjInSelection(ctx, canvas, selected);
  int count = 0;
  // Every link reversed is one step of the user's undo, whole or not at all.
  canvas::Transaction edit(canvas, "Inverser le sens d'écoulement");
  for (int i = 1; i <= n; ++i) {
    const Handle old = selected[static_cast<std::size_t>(i)];
    // Handles that no longer exist, and objects that are not connectors, are passed over and not
    // counted.
    if (old <= 0 || !canvas.Exists(old)) continue;
    canvas.SetCurrentObject(old);
    if (canvas.Type() != ObjectType::Connector) continue;
    ++count;
    std::vector<canvas::Tag> tags;
    // Everything the new connector must carry is copied before it is made: its tags, line-end
    // slots 0 to 3, its attributes and both ends.
    for (int t = 0; t < canvas.TagCount(); ++t) tags.emplace_back(canvas.TagKey(t), canvas.TagValue(t));
    std::vector<canvas::LineEnd> lineEnds;
    for (int slot = 0; slot <= 3; ++slot) lineEnds.push_back(canvas.GetLineEnd(slot));
    const canvas::Attributes attributes = canvas.GetAttributes();
    const Handle end0 = canvas.ConnectorEnd(0);
    const Handle end1 = canvas.ConnectorEnd(1);

    // The new connector runs from end1 to end0, and the calls below act on it as the current
    // object. The old connector is deleted only after everything has been copied.
    canvas.AddConnector(end1, end0);
    for (const canvas::Tag& tag : tags) canvas.SetTag(tag.first, tag.second);
    // The swap runs only when at least one of the two tags exists. Example: sNodAm "N1" and sNodAv
    // "N2" become "N2" and "N1".
    if (canvas.HasTag("sNodAm") || canvas.HasTag("sNodAv")) {
      const std::string upstream = canvas.Tag("sNodAm");
      const std::string downstream = canvas.Tag("sNodAv");
      canvas.SetTag("sNodAm", downstream);
      canvas.SetTag("sNodAv", upstream);
    }
    for (int slot = 0; slot <= 3; ++slot) {
      canvas.SetLineEnd(slot, lineEnds[static_cast<std::size_t>(slot)]);
    }
    canvas.SetLineStyle(attributes.lineStyle);
    canvas.SetLineColour(attributes.lineColour);
    canvas.SetLineWidth(attributes.lineWidth);
    // A collector keeps its pick-mode hot spot: the reversed link must still
    // answer the pointer as the one it replaces did.
    canvas.SetHotSpot(attributes.hotSpot);
    canvas.SetFinish(2);
    canvas.DeleteObject(old);
  }
  // One commit after the loop covers every reversal; the creation mode is then left.
  edit.Commit();
  ResetDrawMode(ctx, canvas);
  return count;
}

}  // namespace ombreval::network
