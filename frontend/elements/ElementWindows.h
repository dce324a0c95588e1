// The element-editing room's windows made known to the rest of the program: the property window
// of each kind in the context's window registry (EditSelectedElement opens them), and the
// collector-section library for the main window's "&Option" > "&Sections de collecteur" >
// "&Ouvrir...".
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "elements/SectionLibrary.h"

class QWidget;

namespace ombreval::elements {

// Registers a window for every kind PropertyFormKinds() lists; each shows modally over the
// parent and edits the canvas's current object.
void RegisterElementWindows(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent);

// The curve editor frmCrbx, shown modally over the parent on the hand-over values the section
// library sets.
frmSect::CurveEditor SectionCurveEditor(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                        QWidget* parent);

// Shows the section library modally over the parent.
void ShowSectionLibrary(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent,
                        frmSect::CurveEditor editor);

}  // namespace ombreval::elements
