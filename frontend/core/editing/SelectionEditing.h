// What acts on the selected objects or on every object of a canvas: moving the selection with
// the arrow keys or an object to a point, deleting the selected texts, preparing the delete
// tool, line and text attributes of the selection, clearing numbered tags, rescaling the
// element symbols and links to the zoom, the arrowheads of the links, collecting objects by two
// tags, and whether the selection holds an element of a kind.
//
// Each change is one edit of the canvas (one undo entry). Long walks report their progress
// through the port's gauge.
#pragma once

#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"
#include "core/resources/ResourceLibrary.h"
#include "network/TagText.h"
#include "platform/ui/UserInterface.h"

#include <cstdint>
#include <string_view>

namespace ombreval::editing {

using network::HandleArray;

// Groups the selection into one object (one edit); with fewer than two objects selected, the box
// "Au moins 2 elm doient être sélectionnés pour se regrouper en un" and nothing changes.
void GroupSelected(core::ProgramContext& ctx, canvas::Canvas& canvas);
// Splits the selected groups into their objects (one edit); with nothing selected, the box
// "Un elm doit être sélectionné pour être décomposé en plusieurs elm".
void UngroupSelected(core::ProgramContext& ctx, canvas::Canvas& canvas);

// Key codes of the arrow keys, as the canvas's key handler passes them.
inline constexpr std::int16_t kKeyLeft = 37;
inline constexpr std::int16_t kKeyUp = 38;
inline constexpr std::int16_t kKeyRight = 39;
inline constexpr std::int16_t kKeyDown = 40;

// Moves the selection by `step` drawing units in the key's direction (another key moves it by
// nothing); nothing without a selection.
void MoveSelectionByKey(canvas::Canvas& canvas, std::int16_t key, std::int32_t step);
// Moves the object so that its centre (halves to the even unit) lands on (x, y); a handle below
// 10 is ignored; a failure is reported under "MDmoveLogic".
void MDmoveLogic(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle handle,
                 std::int32_t x, std::int32_t y);
// Deletes the selected texts and returns how many; with nothing selected, says "Les textes à
// supprimer doivent être sélectionnés !" and returns 0. The selection is cleared.
std::int32_t DeleteSelectedTexts(core::ProgramContext& ctx, canvasview::CanvasView& view);
// The delete tool: selection tool, the cursor of the identifier, and its status text.
void BeginDeleteSelection(core::ProgramContext& ctx, canvasview::CanvasView& view,
                          resources::CResDll& resourceDll, std::int16_t cursorId);

// Attributes of the selected lines (object types 1, 2, 8, 9) and texts.
void SetSelLineColour(canvas::Canvas& canvas, canvas::Colour colour);
void SetSelLineWidth(canvas::Canvas& canvas, double width);
void SetSelTextColour(canvas::Canvas& canvas, canvas::Colour colour);
// Text height -20 × points / zoom factor (drawing units), natural width. A zoom factor of 0
// raises core::OmbrevalError 11, nothing changed.
void SetSelTextSize(core::ProgramContext& ctx, canvas::Canvas& canvas, double points);
void SetSelTextAngle(canvas::Canvas& canvas, double degrees);
// The context's current font, size and text colour on the selected texts, with the styles of
// the font dialog's last choice. Zoom factor 0: as SetSelTextSize.
void ApplyFontToSelTexts(core::ProgramContext& ctx, canvas::Canvas& canvas,
                         const ui::FontChoice& choice);
// The same font on the canvas's attribute template, so that the texts placed next wear it.
void ApplyFontToTemplate(core::ProgramContext& ctx, canvas::Canvas& canvas,
                         const ui::FontChoice& choice);

// Empties the tags prefix1 .. prefix<count> of the object (handle above 10).
void ClearNumberedTags(canvas::Canvas& canvas, canvas::Handle handle, std::int16_t count,
                       std::string_view prefix);

// Switches the element symbols between their base size and five times it (the context's
// symbolScaleFlag), at the current zoom (at most 58): every symbol of an element (kinds 1 to 99
// but the design-storm circle, 17) is centred again on a square of the symbol size, a catchment
// 1.5 times as large; links drawn in pixels get the link thickness in drawing units. Drawn shapes,
// texts and data records keep their geometry. A drawing of fewer than two objects is left alone.
// Then the arrowheads when asked. A zoom factor of 0 raises core::OmbrevalError 11, nothing
// changed.
void RescaleNetworkSymbols(core::ProgramContext& ctx, canvasview::CanvasView& view, bool arrows);
// RescaleNetworkSymbols, then the canvas's pointer of the context.
void RefreshSymbols(core::ProgramContext& ctx, canvasview::CanvasView& view, bool arrows);
// Centres the current object on a box of size × kx by size × ky (a text: size by size), twice as
// large for a catchment, divided by the zoom factor (0: core::OmbrevalError 11).
void ResizeCurrentSymbol(core::ProgramContext& ctx, canvas::Canvas& canvas, double size,
                         double kx, double ky);
// Scales the object about its centre (handle above 10).
void ScaleObject(canvas::Canvas& canvas, canvas::Handle handle, double fx, double fy);
// Arrowheads on every link, in its line colour, sized from the symbols (5 or 2.5 times the
// half-size of new symbols as the symbols are at their base size or not).
void ShowLinkArrows(core::ProgramContext& ctx, canvasview::CanvasView& view);
void HideLinkArrows(core::ProgramContext& ctx, canvas::Canvas& canvas);
// The flow arrows of every link shown (ShowLinkArrows) or hidden (HideLinkArrows) as the view
// wants them: no entry in the undo list, and an undo of an earlier edit puts the links back with
// the arrows as they now are. The drawing file keeps the arrows, so the switch counts as a change
// of the drawing (Canvas::Revision) for the save question.
void SwitchLinkArrows(core::ProgramContext& ctx, canvasview::CanvasView& view, bool show);

// Every object whose tag1 equals value1 and whose tag2, trimmed, equals value2 trimmed without
// regard to case: handles 1..n (entry 0 holds 0), n returned; the current object is kept.
std::int32_t CollectHandlesByTwoTags(canvas::Canvas& canvas, std::string_view value1,
                                     std::string_view tag1, std::string_view tag2,
                                     std::string_view value2, HandleArray& handles);
// True when a selected object is of the kind; the object found stays current.
bool SelectionHasKind(canvas::Canvas& canvas, std::int16_t kindCode);

}  // namespace ombreval::editing
