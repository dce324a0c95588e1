// Import of collector sections into the section library (records of kind 101) from a section
// file (".sec") or a curve file (".crb", ".txt" in the 10-column curve layout).
//
// A section record is a data record at the data point (parameters/NetworkParameters.h) with the
// tags iName "101", Id (the section's name), NbPt (n), then X1, Y1 ... Xn, Yn: X the width and Y
// the height of each point, as the section library and the engines' section file read them. A
// section file gives the heights on the first value line and the widths on the second; a curve
// file gives the width in columns 1 to 10 and the height in columns 11 to 20, as the curve editor
// writes a section. The heights must rise strictly.
//
// Sections are known by their Id, trimmed and without regard to case; an import never replaces
// one. The log (Windows-1252, CR LF) is written whole at the end; each import is one edit of the
// canvas, and a refused section stops the import, keeping those already made.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>

#include <cstdint>

namespace ombreval::imports {

// Both return the number of sections taken in hand: those not already present, a refused one
// included. A section file that cannot be read raises core::OmbrevalError (53) and a log that
// cannot be written core::OmbrevalError (75), the sections imported staying.
std::int16_t ImportSections(core::ProgramContext& ctx, canvas::Canvas& canvas,
                            const QString& sectionFile, const QString& logFile);
std::int16_t ImportSectionsFromCurves(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                      const QString& curveFile, const QString& logFile);

// True when an object whose iName is the kind code has the tag equal to the value, both trimmed
// and compared without regard to case. The current object is kept.
bool KindTagValueExists(canvas::Canvas& canvas, const QString& value, const QString& key,
                        std::int16_t kind);

}  // namespace ombreval::imports
