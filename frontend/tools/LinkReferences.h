#pragma once
// The links named downstream of the elements placed on a node with branches (overflows, kinds 8
// and 9: `IdAval`, `IdDer_a`, `IdDer_b`, `IdDer_c`; storage basins, kinds 10 and 11: `IdAval`,
// `IdSurv`) may hold a link's label or its Id: the engine writers read labels. These two tools
// rewrite every such reference of a group from one form to the other. A reference that names no
// link, or an empty one, keeps its value. Headless.
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"

#include <cstdint>

namespace ombreval::tools {

// Labels to Ids: each reference takes the `Id` of the first link (`iGroup` 2) whose `libell`
// equals it, trimmed and without regard to case. Returns the number of overflows and basins of
// the group visited, also shown as "<n> obj ont été traités".
std::int32_t WriteLinkIdInGroup3(core::ProgramContext& ctx, canvasview::CanvasView& view,
                                 std::int16_t group);
// Ids to labels: the same walk, the link found by its `Id`, the reference taking its `libell`.
std::int32_t WriteLinkLibInGroup3(core::ProgramContext& ctx, canvasview::CanvasView& view,
                                  std::int16_t group);

}  // namespace ombreval::tools
