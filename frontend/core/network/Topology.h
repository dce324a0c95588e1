// Connectivity of the network on the canvas. A link is a connector (object type 21) whose end 0
// is its upstream node and end 1 its downstream node; its tags `sNodAm`, `sNodAv` name those
// nodes by `Id` and `L` holds its real length in metres. An element of group 1 or 3 stands on
// the node whose `Id` its `sNodAm` holds. What stands on, leaves or reaches a node is found by the
// canvas's rectangle search over the node's bounds, then filtered by tags.
//
// Handle arrays: entry 0 holds 0, the hits fill entries 1 to n and n is the result. Which object
// is current on return is part of each contract and stated with each procedure.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "network/TagText.h"

#include <cstdint>
#include <string>

namespace ombreval::network {

// `Id` of the object at end 0 (end 1) of the link, read from the canvas connection, not from the
// tags; empty for a handle of 10 or less and for an object that is not a connector. Current
// object kept.
std::string GetIdNodAm(canvas::Canvas& canvas, canvas::Handle link);
std::string GetIdNodAv(canvas::Canvas& canvas, canvas::Handle link);
// The object's `Id` when its `iName` reads 99, else empty (also for a handle below 1). Current
// object kept.
std::string GetIdNod(canvas::Canvas& canvas, canvas::Handle object);
// The node that carries the element: the element itself when it is a node, else the first node
// whose `Id` equals its `sNodAm` (trimmed, without regard to case); 0 when none. The given object
// is current on return.
canvas::Handle GetHdleNodAm(core::ProgramContext& ctx, canvas::Canvas& canvas,
                            canvas::Handle element);

// Links leaving the node (connectors of group 2 whose end-0 object has the node's `Id`, without
// regard to case). 0 when the current object is 10 or less or the node handle below 10; any
// failure gives 0. On return the selection is cleared and the object current on entry is
// current again and selected.
int GetTabLinkAval(canvas::Canvas& canvas, canvas::Handle node, HandleArray& links);
// Links reaching the node (connectors of kind 2, 5, 6, 7 or 13 whose end-1 object has exactly
// the node's `Id`). 0 when the current object is 10 or less. Current object kept.
int GetTabLinkAmont(canvas::Canvas& canvas, canvas::Handle node, HandleArray& links);
// Elements of group 1 or 3 in the node's rectangle. 0 when the current object is below 11. The
// selection is cleared first, and again at the end when `refresh` is false. Current object kept.
int GetTabSymbOnNod(canvas::Canvas& canvas, canvas::Handle node, HandleArray& elements,
                    bool refresh = true);
// Every object in the node's rectangle, the node included; otherwise as GetTabSymbOnNod.
int GetTabObjOnNod(canvas::Canvas& canvas, canvas::Handle node, HandleArray& objects,
                   bool refresh = true);
// Routing reaches (`iName` 2) among the objects in the node's rectangle. Current object kept.
int GetTabQuavOnNod(canvas::Canvas& canvas, canvas::Handle node, HandleArray& reaches);
// Element symbols in the object's rectangle: objects with an `Id` other than "RAYON" (any case),
// not of group 2 and not nodes. 0 when the current object is below 11. On return the selection
// is cleared and the object current on entry is current and selected.
int CountSymbOnObj(canvas::Canvas& canvas, canvas::Handle object);
// The node whose centre lies nearest to the centre of the object, among the nodes in the
// object's rectangle (the first found wins a tie); 0 when none. The selection is cleared; the
// object current on entry is current again when it was above 10, else the given object.
canvas::Handle GetNearestNod(canvas::Canvas& canvas, canvas::Handle object);
// True when an element of the group stands on the node. Current object kept.
bool HasSymbolOfGroupOnNod(canvas::Canvas& canvas, canvas::Handle node, int group);
// True when the element is joined to one of the links (entries 1..n): mode 1 compares the
// element's `Id` with the link's upstream node `Id`, mode 3 the element's `sNodAm` with the
// link's downstream node `Id`, exactly; other modes compare nothing. The element is current on
// return when the array holds links.
bool IsLinkedToAny(canvas::Canvas& canvas, canvas::Handle element, int mode,
                   const HandleArray& links);

// Real length (m) of a link from the drawing positions (`Xlog`, `Ylog`) of its end objects
// through the calibration; 0 when the object is not a connector. The link is current on return.
double GetLinkLength(const core::CalibrationTerms& terms, canvas::Canvas& canvas,
                     canvas::Handle link);
// Rewrites `L` of each link (entries 1..n) from the real positions (`Xus`, `Yus`) of its end
// objects. The last link is current on return.
void UpdateLinksLength(canvas::Canvas& canvas, const HandleArray& links);
// Rewrites `L` of every link leaving or reaching the node; the node is current on return.
void MajLongLiens(canvas::Canvas& canvas, canvas::Handle node);

// Reverses the flow direction of the selected links: each is replaced by a connector from its
// former end-1 object to its former end-0 object carrying the same tags in the same order
// (`sNodAm` and `sNodAv` exchanged), the same line-end decorations at the same ends and the same
// line style, colour and width. With nothing selected, says "Une liaison binodale au moins doit
// etre selectionnée !!!" and returns 0. Leaves the creation mode; returns the number reversed.
// The links reversed are one edit of the canvas: one step of Ctrl+Z, whole or not at all.
int ReverseLinkDirection(core::ProgramContext& ctx, canvas::Canvas& canvas);

}  // namespace ombreval::network
