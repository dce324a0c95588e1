// Records name one another by `Id`: design storms name their Montana sets (`IdMonta`, `IdTot`,
// `IdInt`), scenarios name their rain (`IdPluie`, and its kind `iPluie`). When a library list
// gives a record a new `Id`, these procedures carry it into the records that name it. Only the
// identifier tags follow: the values copied from the renamed record (designation, coefficients,
// rain title) stay as they are.
// Each call is one edit of the canvas; after it the current object is the last record written,
// or the one current before when nothing matched.
// Headless: Qt Core only.
#pragma once

#include "canvas/canvas.h"
#include "network/TagText.h"

#include <QString>

namespace ombreval::rain {

// Writes the value into the tag of every handle above 10 (real objects), first to last.
void SetTagOnHandles(canvas::Canvas& canvas, const network::HandleArray& handles,
                     const QString& tagName, const QString& value);

// Every record of the kind (`iName`, the trimmed decimal text) whose tag equals oldId (trimmed,
// any case) receives newId, unchanged. Returns how many.
int RenameTagValue(canvas::Canvas& canvas, int kindCode, const QString& tagName,
                   const QString& oldId, const QString& newId);

// A Montana set renamed: the Caquot storms (104, `IdMonta`), the simple-triangle storms (105,
// `IdMonta`) and the double-triangle storms (106, `IdTot` then `IdInt`) follow.
void RenameMontanaRefs(canvas::Canvas& canvas, const QString& oldId, const QString& newId);

// A rain of the kind renamed: the scenarios (111) naming it follow, those whose `IdPluie` is
// oldId (trimmed, any case) and whose `iPluie` (`RainKindCode`) is the rain's kind. A
// scenario naming a rain of another kind under that name keeps it: a network saved before rain
// names were unique across kinds may hold two.
void RenameRainRefs(canvas::Canvas& canvas, int rainKind, const QString& oldId,
                    const QString& newId);

}  // namespace ombreval::rain
