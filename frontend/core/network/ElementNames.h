// The names references read. The model's files list its elements by their `libell`, and the
// links of an overflow or a basin (`IdAval`, `IdDer_a`, `IdSurv`, ...) name elements by it,
// whatever their kinds: the generation takes the first element holding the name. A name an
// element of the model takes is therefore held by no other element of the model, of any kind;
// other objects (nodes, data records) are named within their kind. Every window that gives an
// element its name asks here, and the generation refuses a drawing holding two.
#pragma once

#include "canvas/canvas.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ombreval::network {

// True for the kinds of the model's elements: 1 to 98 but the rain gauge (12), the calibration
// point (15) and the action radius (17).
bool IsModelElementKind(int kind);

// True for the kinds of links, drawn between two nodes: the routing reach (2), the collectors
// (5, 6, 7) and the hydrograph translation (13).
bool IsLinkKind(int kind);

// A link's new name: the link, the name it had and the one it takes.
struct LinkRename {
  canvas::Handle link;
  std::string before;
  std::string after;
};

// The new names of links carried into the references (`IdAval`, `IdSurv`, `IdDer_a/b/c`) of the
// overflows and basins (kinds 8 to 11) standing on each link's upstream node that named it by
// its former name (trimmed, without regard to letter case): an overflow or a basin names the
// links leaving its node. The renames are carried together, each reference once, by the first
// rename that matches it: two links exchanging their names keep their references. Every window
// or tool that renames links carries the names so. The current object is left undefined.
void CarryLinkNames(canvas::Canvas& canvas, const std::vector<LinkRename>& renames);

// The kind code an object's `iName` holds, read as a number and rounded (0 when it holds none).
int KindCodeOf(const canvas::CanvasObject& object);

// The scope a kind's labels are read in: one for all the model's elements, its own for any
// other kind. Two objects' labels meet when their scopes are the same and their keys too.
int LabelScope(int kind);

// A label as references compare it: trimmed and in upper case ("" for a blank one).
std::string LabelKey(std::string_view label);

// An element by its kind's name and its label: "Collecteur circulaire C_FUITE".
std::string NamedElement(const canvas::Canvas& canvas, canvas::Handle element);

// The object other than `element` that a reference would read under `label`: of the kind
// `kindCode`'s scope whose label has the same key. kNoObject for a blank label or when none
// holds it.
canvas::Handle LabelHolder(const canvas::Canvas& canvas, canvas::Handle element, int kindCode,
                           std::string_view label);

// The refusal of `label` for `element` (of kind `kindCode`, named `oldLabel` until now) because
// `holder` holds it: "<label> existe déjà." for a holder of the same kind; for one of another
// kind, the words name both elements by their kinds and names.
std::string LabelTakenText(const canvas::Canvas& canvas, int kindCode, std::string_view oldLabel,
                           std::string_view label, canvas::Handle holder);

// Each element of the model whose label (trimmed, in upper case, not blank) an earlier element of
// the model holds, with that earlier one: {later, earlier}, in the canvas's order.
std::vector<std::pair<canvas::Handle, canvas::Handle>> SharedModelLabels(
    const canvas::Canvas& canvas);

// Each of `elements` (once each, in their order) whose label another object of the canvas
// holds in its scope, with the first such object in the canvas's order: {element, holder}. A
// pair of two of `elements` is given once.
std::vector<std::pair<canvas::Handle, canvas::Handle>> LabelClashes(
    const canvas::Canvas& canvas, const std::vector<canvas::Handle>& elements);

}  // namespace ombreval::network
