// Reaches of collectors: a reach record (kind 100) lists, from upstream to downstream, the
// collectors the user selected (`NbColl`, `IdColl`i, `InameColl`i), and the colour procedures
// that highlight a reach or any set of links in yellow and give them back their kind's colour.
//
// Every change here is one edit of the canvas (one undo entry, rolled back whole on a failure).
// The highlight is plain line colour, saved with the drawing like any other.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "network/TagText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ombreval::editing {

using network::HandleArray;

// Colours 0x00BBGGRR.
inline constexpr canvas::Colour kHighlight = 65535;  // yellow
inline constexpr canvas::Colour kBlue = 16711680;    // circular collector
inline constexpr canvas::Colour kRed = 255;          // closed collector
inline constexpr canvas::Colour kCyan = 16776960;    // open channel
inline constexpr canvas::Colour kBlack = 0;          // routing reach, translation

// The colour of the links of a kind: 2 and 13 black, 5 blue, 6 red, 7 cyan; none for the others.
std::optional<canvas::Colour> LinkKindColour(int kindCode);

// Makes a reach of the collectors (entries 1..n): asks for its number through the reach-number
// window (newReachNumber set to 0 first), orders the collectors, then creates the record, a data
// record at the data point (NewLibraryObject), with the factory's tags of X_BIEF and the
// ordered list.
// Returns the reach's Id; empty, with nothing created, when no number was chosen or the
// collectors cannot be ordered.
std::string CreateBiefFromSelection(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                    const HandleArray& collectors);

// Orders collectors from upstream to downstream by the Ids of their nodes (without regard to
// case): a collector comes next when no collector left flows into its upstream node and none
// chosen leaves it, the first such in the selection when there are several. Arrays 1..n (entry
// 0 unused); `downstream` is working storage and comes back changed (a chosen collector's entry
// holds its upstream node). Fills
// `ordered` (entry 0 holds 0) and returns n; 0 after the box "Les collecteurs sélectionnés ne
// sont pas ordonnable!" when they cannot be ordered (a branch, a loop, a collector joining a node
// to itself).
int OrdonnerCollecteurs(core::ProgramContext& ctx, const HandleArray& handles,
                        const std::vector<std::string>& upstream,
                        std::vector<std::string>& downstream, HandleArray& ordered);

// Highlights the collectors of the reach in yellow, or gives those of kinds 5, 6 and 7 back their
// kind colour. Sets `count` (every caller passes the context's pointCount) to the reach's NbColl
// first, then walks that many entries; a collector that no longer exists is skipped.
void BiefCollHiLight(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle reach,
                     std::int32_t& count, bool highlight);

// Links 1..count: deselected, and given the colour of kinds 5, 6, 7 and 13; others keep theirs.
void RestoreLinksColor(canvas::Canvas& canvas, std::int32_t count, const HandleArray& links);

// Links 1..upper bound: yellow when highlighting; otherwise each yellow one is deselected and
// given its kind's colour (LinkKindColour), a link of another kind keeping the yellow.
void HiLightLinks(canvas::Canvas& canvas, const HandleArray& links, bool highlight);

}  // namespace ombreval::editing
