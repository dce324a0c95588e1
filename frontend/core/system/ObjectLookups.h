#pragma once
// Lookups of canvas objects by their identifier (the Id tag), shared by the rain writer, the data
// recap, the rain dialogs, the network parameter objects and the longitudinal profile.

#include "canvas/canvas.h"

#include <cstdint>
#include <string_view>

namespace ombreval::core {

// The first object, searching from the page object, whose Id equals the identifier exactly; that
// object is left current. 0 when there is none.
canvas::Handle GetHdleById(canvas::Canvas& canvas, std::string_view id);

// Deletes every object whose Id equals the identifier (with the links joined to it) and returns
// how many it deleted; the object that was current is made current again when it still exists.
std::int32_t DelObjById(canvas::Canvas& canvas, std::string_view id);

// The ground level Zus (metres) of the node (kind 99) whose Id equals the identifier, compared
// trimmed and without regard to case; 0 when there is no such node or the tag is not a number.
// The current object is left as it was.
double GetNodZus(canvas::Canvas& canvas, std::string_view nodeId);

}  // namespace ombreval::core
