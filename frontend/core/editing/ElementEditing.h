// Editing one element: the dispatch from an element to the property window of its kind, with
// the warning about duplicated identifiers before it, and the command that gives every element
// of a kind another symbol. The property windows themselves belong to the element-editing room:
// they are found in the context's window registry (core/context/WindowRegistry.h).
#pragma once

#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"

#include <cstdint>
#include <string_view>

namespace ombreval::editing {

// True for the kinds that have a property window: 1 to 14 and 16.
bool KindHasPropertyWindow(int kindCode);

// Opens the property window of the element's kind, the element current. A node opens nothing.
// Every object carrying the element's Id is selected first; when there are more than one, the
// box "Il y a <n> doublon(s) pour <Id>" titled "Edition d'élément" says so, the duplicates
// yellow while it is shown when the element is a link (their colours given back after, which
// leaves no undo entry). The element's label then goes to the status text. Kinds 15, 17, 21, 99
// and the others outside the table open no window.
void EditSelectedElement(core::ProgramContext& ctx, canvas::Canvas& canvas,
                         canvas::Handle element);

// Gives another symbol to the selected elements of the kind, or to every element of the kind
// when nothing is selected: "ROND" a round shape, "CARRE" a square, any other text the path of
// a picture file drawn in the old symbol's place and size. Leaves the element-creation mode and
// returns how many elements were changed. One edit: a picture that cannot be read changes
// nothing (canvas::CanvasError rises to the caller).
std::int32_t SetKindSymbol(core::ProgramContext& ctx, canvasview::CanvasView& view, int kindCode,
                           std::string_view shape);

}  // namespace ombreval::editing
