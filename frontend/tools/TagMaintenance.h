// Keeping the tags of older or merged drawings in the shape the rest of the front end expects:
// the label tag of older drawings (`Libell`, capital L) moved into `libell`, the Ids of every
// object listed, and an element's symbol put back where its data say it belongs. Headless; each
// change of the drawing is one edit of the canvas.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <cstdint>

namespace ombreval::tools {

// Tidies one object's label: a `Libell` holding more than blanks moves, unchanged, into `libell`
// and is removed; a `libell` then blank takes the `Id`. The current object is kept.
void MajLibellObj(canvas::Canvas& canvas, canvas::Handle handle);

// The `Libell` move of MajLibellObj on every object of the kind (a blank `libell` stays blank),
// with the main window's gauge. Returns the number of objects of the kind (0: nothing done).
std::int32_t Libell2libell(core::ProgramContext& ctx, canvas::Canvas& canvas,
                           std::int16_t kindCode);

// Lists the trimmed `Id` of every object of the drawing in drawing order (an empty line for an
// object without one) in the message window titled "fichier " and the network file. Returns the
// number of objects listed.
std::int32_t ListObjIds(core::ProgramContext& ctx, canvas::Canvas& canvas);

// Puts one element's symbol back where its data say it belongs:
//   - a catchment (1) or a rain gauge (12) moves by the offset between its `Xlog`, `Ylog` and the
//     drawing position of its `Xus`, `Yus` (those two tags are not rewritten);
//   - another element of group 1 takes the rectangle of the object whose `Id` is its `sNodAm`;
//   - then any element takes the rectangle of the node that carries it (`GetHdleNodAm`).
// Links (group 2) are left alone: they follow their end nodes, and a node's rectangle would
// destroy their course. A blank `sNodAm` names no object. A handle that names no object does
// nothing. The element is current on return.
void SnapSymbolToNod(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle handle);

}  // namespace ombreval::tools
