#pragma once
// The caption under which the engineer reads one value of an element: the one its property window
// gives the row showing that tag, else the one of its column in the general editor. Windows that
// list an element's values for the engineer (the canvas's tag bubble) show it in place of the
// tag's internal name; files, listings and the raw tag editor keep the names.
#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>

#include <string>

namespace ombreval::elements {

// The caption without its trailing "=" and blanks; empty when no window of the element's kind
// shows the tag. The canvas's current object is left as it was.
QString ElementTagCaption(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle element,
                          const std::string& key);

}  // namespace ombreval::elements
