// The topology of a network is kept twice: in the drawing (a link is a connector between two
// node objects, a single-node element is a symbol laid over its node) and in tags (`sNodAm`,
// `sNodAv` name the Ids of an element's nodes, `iLink` on a node counts the link ends touching
// it). The model writers and the network checks read the tags; these tools rebuild the tags from
// the drawing, or put the drawing back in line with the tags. Headless.
//
// The group walks (`MajNodILink`, `WriteIdInNodsOfLink`, `WriteIdInNodsOfIgroup`,
// `ResetLibellFromId`) visit, in drawing order, every object whose `iGroup` is the group's text;
// they drive the main window's gauge (100 x done / total, rounded, hidden at the end) and end with
// the status "<count> obj ont été traités". Every tool that changes the drawing is one edit of the
// canvas (one undo entry). The current object is kept.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <cstdint>

namespace ombreval::tools {

// Recounts `iLink` on every node: "0" on each, then one more on the object at each end of every
// object of the group (a link whose two ends are the same object adds 2 to it). Without any node
// nothing is visited or written and the result is 0. Returns the number of objects visited.
std::int32_t MajNodILink(core::ProgramContext& ctx, canvas::Canvas& canvas, std::int16_t group);

// Writes into each object of the group the `Id` of the object at its first end into `sNodAm` and
// the one at its second end into `sNodAv` (empty for an object that is not a connector). Every
// object visited counts.
std::int32_t WriteIdInNodsOfLink(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                 std::int16_t group);

// Writes into each element of the group the `Id` of the nearest node under its symbol
// (`GetNearestNod`) into `sNodAm`; an element with no node under it is left alone and not counted.
std::int32_t WriteIdInNodsOfIgroup(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                   std::int16_t group);

// `libell` := `Id` on every object of the group, without any uniqueness check; a link's new
// name is carried into the overflows and basins that named it (network::CarryLinkNames).
std::int32_t ResetLibellFromId(core::ProgramContext& ctx, canvas::Canvas& canvas,
                               std::int16_t group);

// After a click that selected one element (the context's current element): an element of group
// 1 or 3 that is not the node pressed at the mouse-down goes onto the node named by its `sNodAm`,
// else onto the nearest node under it; the node's `Id` is written into `sNodAm` and the symbol
// takes the node's rectangle. Nothing happens when no node is found.
void AttachToNearestNod(core::ProgramContext& ctx, canvas::Canvas& canvas);

// Puts every element of group 1 or 3 (rain gauges excepted) onto the nearest node under its
// symbol, whatever its `sNodAm` names, and writes that node's `Id` into `sNodAm`. The gauge runs
// over every object. Returns the number of elements put on a node; the caller shows the status.
std::int32_t SnapSymbols(core::ProgramContext& ctx, canvas::Canvas& canvas);

}  // namespace ombreval::tools
