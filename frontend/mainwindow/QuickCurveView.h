// "&Visu rapide de courbe Quorel" of the "   &Util" menu: the curve file to show, asked for in
// the open dialog; the window then hands it to the quick viewer of result curves. Headless.
#pragma once

#include "core/context/ProgramContext.h"

#include <QString>

namespace ombreval::mainwindow {

// The chosen file, remembered in lastFile (the file shown last) and proposed next time, its
// extension the default one; empty when the user gave none.
QString AskQuickViewFile(core::ProgramContext& ctx, QString& lastFile);

}  // namespace ombreval::mainwindow
