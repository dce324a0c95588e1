// The element factory: gives the object just drawn on the canvas the complete default tag set
// of its kind (DefaultTags.h), its Id drawn from the per-kind counters and made unique over the
// drawing, and its computed values: creation point, real coordinates, node under the click, link
// ends and length, reach number.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <string_view>

namespace ombreval::network {

// Writes the default tag set of the kind on the current object of the canvas and leaves it
// current, the canvas in its selection tool. Reads from the context: the creation point
// (mouseLogX, mouseLogY), the node hit by the last mouse-down (mouseDownElement), the
// calibration, the reach number (handOver.newReachNumber) and the Id counters (raised unless
// `noCount`, for kind codes below 100); sets currentKindCode. A key outside the table writes no
// tag. A reach is written only for a reach number above 0, a design-storm circle only when an
// object is current. The Id is then renewed from the kind's counter until no other object
// carries it; a reach keeps its number.
void CreateElement(core::ProgramContext& ctx, canvas::Canvas& canvas, std::string_view kindKey,
                   bool noCount);

// Writes the tags of a design-storm circle on it: Id "Rayon", iName "17", the centre of its
// rectangle (Xlog, Ylog, halves to even), its real centre (Xus, Yus) and real radius to a corner
// (Rayon, metres); all three real values 0 while the calibration offsets are both below
// 0.00001 (no calibration yet). Nothing for handle 0; the circle is current on return.
void SetRayonTags(const core::CalibrationTerms& terms, canvas::Canvas& canvas,
                  canvas::Handle circle);

// Makes a collector react to the pointer passing over it in pick mode: hot spot on, mode 2,
// style 3. For handles above 10; errors are ignored.
void SetElementHotSpot(canvas::Canvas& canvas, canvas::Handle handle);

}  // namespace ombreval::network
