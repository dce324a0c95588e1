// A section record's curve in a curve file, for the curve editor: the widths of the free surface
// (`X1` ..) against the heights above the invert (`Y1` ..), `NbPt` points. The file holds one
// curve: a line of its name between apostrophes, then one line per point, the width and the
// height each in 10 characters with 3 decimals.
#pragma once

#include "canvas/canvas.h"

#include <QString>

namespace ombreval::ui {
class UserInterface;
}

namespace ombreval::elements {

// Rewrites the file (whole or not at all) with the object's curve under the name: the points 1
// to `NbPt` whose X is not empty. False when the file cannot be written. The object is current
// on return.
bool XYTags2CrbxFile(canvas::Canvas& canvas, canvas::Handle handle, const QString& file,
                     const QString& name);

// Reads the named curve of the file into the object: `Id` the name, `NbPt` the points read, then
// `Y<i>` and `X<i>` of each point as 10-character texts with 3 decimals. The points of the old
// count are emptied first, so no point of a longer old curve is left behind. The object is
// current on return.
void CrbxFile2TagsXY(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                     const QString& file, const QString& name);

}  // namespace ombreval::elements
