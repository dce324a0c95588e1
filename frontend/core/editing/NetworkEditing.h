// Operations of the drawing editor on whole elements: deleting the selected elements while
// keeping the link counts of their nodes, locating an element by its identifier, the kinds'
// short names, placing a catchment with its outlet and routing reach around a node in one
// gesture, and the identifiers of elements brought in by the last merge of a network file.
#pragma once

#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"
#include "core/resources/ResourceLibrary.h"
#include "network/TagText.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace ombreval::editing {

using network::HandleArray;

// "BV", "QUAV", "HYBV", "HY", "CAC", "CAF", "CAO", "DQQ", "DQZ", "RS", "RSP", "PLV", "TR", "CLAV",
// "PT", "MRK" for kinds 1 to 16, "NOD" for 99; empty for any other code.
std::string GetKindShortName(int kindCode);

// Deletes the selected network elements as one edit: data records (kinds 100 and above) and the
// object "ObjAlpha" are skipped and stay selected; each node losing a link or an element has its
// `iLink` lowered by one (never below 0): both end nodes of a deleted link, the far nodes of the
// links that go with a deleted node, the node carrying a deleted element. Deleting a calibration
// symbol (kind 15) lowers its Id counter. Objects gone with a node already are skipped. A node
// goes with its links; when nodes were deleted the status line says how many links went with
// them that were not selected themselves ("2 liaisons supprimées avec le noeud N1").
void DelSelectedObjs(core::ProgramContext& ctx, canvasview::CanvasView& view);

// Asks for an identifier and selects every object whose tag `key` ("Id" or "libell") carries it
// (without regard to case), lists them ("<n> éléments trouvés:" then one line per object: value,
// " type ", short name) and zooms on the last one. Needs a network: "Un réseau doit être
// chargé." otherwise; "Aucun élément <answer>" when none carries it.
void LocaliseElement(core::ProgramContext& ctx, canvasview::CanvasView& view, std::string_view key);

// Every object whose tag `key` (compared exactly) equals the value without regard to case:
// handles 1..n (entry 0 holds 0), n returned. The current object is kept.
std::int32_t GetHdlesByTag(canvas::Canvas& canvas, std::string_view key, std::string_view value,
                           HandleArray& handles);

// The catchment tool used on a node or a catchment outlet (the element): an outlet on the node
// when the element is not one, then a catchment of the kind key (X_BV or X_BVS) 10 symbol sizes
// from the node's centre, at 45° more for each routing reach the node already has, with a
// routing reach from it to the node. The catchment's own centre is written in Xlog, Ylog, Xus,
// Yus. The current kind key is X_BV at the end. One edit; a failure is reported under
// "AutoCreateBvOfExutoire" with nothing drawn.
void AutoCreateBvOfExutoire(core::ProgramContext& ctx, canvasview::CanvasView& view,
                            resources::CResDll& resourceDll, std::string_view kindKey,
                            canvas::Handle element);

// The Id given by the last merge of a network file to the element of the kind whose Id was
// `oldId` (compared exactly); empty when it kept its Id.
QString GetNewIdFromOld(const core::ProgramContext& ctx, int kindCode, const QString& oldId);
// The same for a downstream element: a collector, an overflow or a basin (kinds 5 to 11), then a
// translation (13); the old Id itself when none was renamed.
QString GetNewIdOfLink(const core::ProgramContext& ctx, const QString& oldId);

}  // namespace ombreval::editing
