// Breaking a link at the clicked point into two links joined by a new node, and merging the two
// links of a node into one. Both carry lengths, invert levels, section data, reach membership and
// identity over to the new links.
//
// Each is checked first and done whole or not at all: one edit of the canvas, rolled back before
// a failure is reported (its cause, then the gesture refused, through the error reporter), so a
// refused break or merge leaves the drawing exactly as it was.
#pragma once

#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ombreval::editing {

// What the box of a failed break or merge says after the cause: the gesture refused.
inline constexpr std::string_view kBreakRefused =
    "Division du tronçon refusée : le réseau est laissé tel qu'il était";
inline constexpr std::string_view kMergeRefused =
    "Fusion des collecteurs refusée : le réseau est laissé tel qu'il était";

// 100 × |P0P2| / |P0P1|; 0 when |P0P1| is not above 0.00001.
double RatioDistPct(double x0, double y0, double x1, double y1, double x2, double y2);

// Splits the link at the last mouse position (context mouseLogX/Y): a new node there (drawn with
// the factory's tags), a first link from the upstream node to it keeping the link's Id and
// label, a second link from it to the downstream node with the next Id of the link's prefix;
// lengths and invert levels shared in the ratio of the straight-line distances from the upstream
// node (real coordinates); the second link enters the reach list just after the broken one.
// Refused (and reported) when the link has no length above 0, when an end is not a node or when
// the click does not lie strictly between the ends (ratio not strictly between 0 and 100). An
// object that is not a connector is left alone. The new links' handles come back through the
// out-arguments (0 when nothing was done).
void LinkBreakMode(core::ProgramContext& ctx, canvasview::CanvasView& view, canvas::Handle link,
                   canvas::Handle& first, canvas::Handle& second);

// A saved tag of the broken link: key and value.
using SavedTags = std::vector<std::pair<std::string, std::string>>;

// Gives a link made by a break its line attributes (the context's current line colour and style,
// width -lineWidth, no line-end decoration, finish 2), the default tags of the kind and then the
// broken link's values key by key (a key the defaults lack is added after them). The first part
// keeps the broken link's Id and label; the second gets the next Id of its prefix, unique in the
// drawing, as label too, and the reach text as `iBief`.
void SetNewLinkTags(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle link,
                    const SavedTags& saved, std::string_view kindKey, bool firstPart,
                    std::string_view reach = {});

// Merges the two links of a node (the main window calls it for a node with exactly two links):
// one link from the upstream end of the arriving link u to the downstream end of the leaving
// link d, of u's kind, with u's tags (Id, label, section, friction and the others), the summed
// length, u's upstream and d's downstream invert levels and u's reach; d leaves its reach's list.
// The node goes, and with it the elements that stand on it (group 1 or 3 whose `sNodAm` is the
// node's Id), after the question "La singularité portée par le noeud sera également
// supprimée.Voulez-vous poursuivre ?" titled "Fusion de collecteurs" (No: nothing changes). A
// node without an arriving or a leaving link is left alone.
void MergeLinks(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle node);

// Removes the collector from the list of its reach (kind 100, Id the number); the entries after
// it move up one place, so the list stays 1 to NbColl without a hole. Nothing when there is no
// such reach or the collector is not in it.
void RemoveCollFromBief(canvas::Canvas& canvas, std::int32_t reachNumber,
                        std::string_view collectorId);

}  // namespace ombreval::editing
