// Lookups of network elements by kind code (`iName`) and one identifying tag, the search on two
// tags, the collector roughness, the deletion of every object carrying a value, and the queries
// on the selection. Each search starts from the page and asks the canvas for `iName` (or the
// first key) before comparing the second tag in the way stated with each procedure; which object
// is current on return is part of each contract.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "network/TagText.h"

#include <string>
#include <string_view>

namespace ombreval::network {

// First object of the kind whose `libell`, trimmed, equals the label trimmed, without regard to
// case; 0 when none. Current on return: the match; on a miss whatever the search left.
// Whether the handle is an object of the drawing that is a node (its `iName` the node's kind).
bool IsNode(const canvas::Canvas& canvas, canvas::Handle h);

canvas::Handle FindElementByLabel(canvas::Canvas& canvas, int kindCode, std::string_view label);
// First object of the kind whose `Id`, trimmed, equals the identifier trimmed, without regard to
// case; 0 when none. Current on return: the match; on a miss the object current on entry.
canvas::Handle FindElementById(canvas::Canvas& canvas, int kindCode, std::string_view id);
// Number of objects of the kind whose `Id`, trimmed, equals the identifier trimmed (case
// counts). The object current on entry is current on return.
int CountElementsById(canvas::Canvas& canvas, int kindCode, std::string_view id);
// Every object of the kind: the array is 0..n (0..1 when there is none) and n is returned.
// A failure is reported under "nbElmX" and gives 0. Current on return: whatever the search left.
int nbElmX(core::ProgramContext& ctx, canvas::Canvas& canvas, int kindCode, HandleArray& handles);
// First object whose tag key1 equals value1 exactly (the canvas search) and whose tag key2,
// trimmed, equals value2 trimmed, without regard to case; 0 when none. Current on return: the
// match; on a miss the object current on entry.
canvas::Handle FindHandleByTwoTags(canvas::Canvas& canvas, std::string_view key1,
                                   std::string_view value1, std::string_view key2,
                                   std::string_view value2);
// The roughness text of the first object whose `Id` equals the identifier: `Kmin` of an open
// channel (kind 7), `K` of any other; "-999" when no object carries it. The current object is
// kept.
std::string GetCollectorK(canvas::Canvas& canvas, std::string_view id);
// Deletes every object whose tag equals the value (with the connectors joined to it) and returns
// how many were found. No object is current on return.
int DeleteElementsByTag(canvas::Canvas& canvas, std::string_view key, std::string_view value);
// Appends to the array (sized by the caller to entry 0) every selected object of the canvas
// object type; true when at least one was appended. Current on return: the last object walked.
bool GetSelectedByObjType(canvas::Canvas& canvas, canvas::ObjectType type, HandleArray& handles);
// When the flag is not 0 and the identifier is not blank: collects every object whose `Id`
// equals it and, when there are two or more, selects them all (selection tool) and returns their
// number; otherwise 0 with nothing selected. Current on return: the last object selected.
int SelectDuplicateIds(canvas::Canvas& canvas, int flag, std::string_view id,
                       HandleArray& handles);

}  // namespace ombreval::network
