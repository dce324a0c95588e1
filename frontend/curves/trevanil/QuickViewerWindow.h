#pragma once
// The quick viewer with its windows: the selection list in its curve mode, then the drawing
// window Trevanil32 on the page of the ticked curves.
#include "core/context/ProgramContext.h"

#include <QString>

class QWidget;

namespace ombreval::curves {

void ShowQuickViewer(core::ProgramContext& ctx, const QString& curveFile, QWidget* parent = nullptr);

}  // namespace ombreval::curves
