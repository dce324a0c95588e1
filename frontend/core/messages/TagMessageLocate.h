// What the tag window (frmTagMessage) does on the network canvas: a line the user chooses that
// reads "Id : <identifier> ..." or "libell : <label> ..." selects that object; while the window
// exists the selection shows red (the page's highlight colour 1).
// Headless: Qt Core only.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>

namespace ombreval::core {

// Colour of the selection while the tag window is open (0x00BBGGRR).
inline constexpr canvas::Colour kTagWindowSelection = 0x0000FF;

// Splits the line at ":"; with fewer than two fields nothing happens. Otherwise the selection is
// cleared; when the first field is exactly "Id" or "libell" the first object whose tag of that
// name equals the second field becomes current, selected, with the selection tool; and the
// whole line goes to the status text.
void LocateTagMessageLine(ProgramContext& ctx, canvas::Canvas& canvas, const QString& line);

// Connects the port's tag window to the canvas: lines chosen are located, the selection is red
// while the window exists and takes back its colour of before when the window closes. The
// canvas must outlive the port's tag window or a later call of this function.
void AttachTagMessageWindow(ProgramContext& ctx, canvas::Canvas& canvas);

}  // namespace ombreval::core
