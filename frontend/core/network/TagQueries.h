// Queries of the canvas by tag value. Each one states where its search starts (the page, object
// 5, or every object, object 1: both reach every real object, hidden data records included), how
// values are compared, and which object is current when it returns, because callers rely on all
// three. The canvas compares tag values exactly; queries that trim or ignore case test each hit
// themselves.
//
// Counts are returned in full: a drawing may hold more than 32767 matching objects.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "network/TagText.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ombreval::network {

// First object whose `Id` equals the value, 0 when none. Scope page; current object kept.
canvas::Handle FindHandleById(canvas::Canvas& canvas, std::string_view id);
// First object whose tag equals the value, 0 when none. Scope page; the hit stays current, on a
// miss the page.
canvas::Handle FindHandleByTag(canvas::Canvas& canvas, std::string_view key,
                               std::string_view value);
// True when some object has `iName` equal to the kind code text. Scope all; the hit stays
// current, on a miss object 1.
bool ElementExists(canvas::Canvas& canvas, std::string_view kindCode);
// Every object whose tag equals the value, in search order: array 0..n, n returned (array {0}
// with no hit). Scope page; the current object is kept when it was an object (handle 1 or more)
// at entry, otherwise the last hit stays current.
int CollectHandlesByTag(canvas::Canvas& canvas, std::string_view key, std::string_view value,
                        HandleArray& handles);
// Number of objects whose tag equals the value. Scope all; current object kept.
std::int32_t CountByTag(canvas::Canvas& canvas, std::string_view key, std::string_view value);
// Number of objects of the kind whose `libell` equals the label once both are in upper case,
// neither trimmed. Scope page; current object kept.
int CountSameKindLabel(canvas::Canvas& canvas, int kindCode, std::string_view label);
// The same counts for every label of the kind at once, by label in upper case: the count
// CountSameKindLabel gives for a label is the one of its upper case here (none: 0). Scope page;
// current object kept.
std::unordered_map<std::string, int> CountKindLabels(canvas::Canvas& canvas, int kindCode);
// Selects every object whose tag equals the value (objects already selected stay so) and puts
// the canvas in its selection tool; returns their number. Scope page; current object kept.
int SelectByTag(canvas::Canvas& canvas, std::string_view key, std::string_view value);
// Number of objects of the kind. Scope page; current object kept.
int CountElmByIname(canvas::Canvas& canvas, int kindCode);
// The highest number of the Ids of the kind: the text after the first "_" read as a leading
// number, rounded (halves to even); Ids without "_" are skipped; 0 when there is none or all are
// below 0. Scope page; current object kept.
std::int32_t GetMaxIdNum(canvas::Canvas& canvas, int kindCode);
// First object of the kind (`iName` text) whose tag, trimmed, equals the value (not trimmed),
// both in upper case; 0 when none. Scope page; the match stays current, on a miss where the
// search left it.
canvas::Handle FindElementByKind(canvas::Canvas& canvas, std::string_view kindCode,
                                 std::string_view key, std::string_view value);
// The `UsId`, trimmed, of the node whose `Id` is given (FindElementById, kind 99); empty when no
// node has it. Current object kept.
std::string GetNodUsId(canvas::Canvas& canvas, std::string_view nodeId);
// Number of nodes (`iName` 99); 0 for an empty canvas. Current object kept. A failure is
// reported under "nbNodInCont" and gives 0.
std::int32_t nbNodInCont(core::ProgramContext& ctx, canvas::Canvas& canvas);

// True when the object's `iName` reads as the number 99 ("99" and "99.0" alike); false for a
// handle below 1. The current object is kept when it was a real object. A failure is reported
// under "ObjIsAnod" and gives false.
bool ObjIsAnod(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle handle);
// Replaces the selection by the objects lying in the context's view.boundsRect; their number.
std::int32_t FindObjInRect(core::ProgramContext& ctx, canvas::Canvas& canvas);
// Adds to the selection every object whose `iName`, read as a number (0 when absent), lies in
// low..high, and the object whose `Id` is "ParamReseau"; selection tool set; returns the number
// of those objects. The page is current on return.
std::int32_t SelectByInameRange(canvas::Canvas& canvas, std::int32_t low, std::int32_t high);
// The selected objects in the canvas's order: array 0..n, n returned ({0} and 0 with no
// selection). A failure is reported under "GetHdleObjInSelection" and gives 0.
int GetHdleObjInSelection(core::ProgramContext& ctx, canvas::Canvas& canvas,
                          HandleArray& handles);

// Writes a calibration point's `Xcal` into column 1 and `Ycal` into column 2 of the grid row
// given by the hand-over count (the point number 1 to 3); for a handle above 10 only. The point
// stays current.
using GridCellWriter = std::function<void(int row, int column, const std::string& text)>;
void ShowPtCalageInSS(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle handle,
                      const GridCellWriter& setCell);
// Empties the curve editor's hand-over values before the all-elements editor fills them.
void ResetCrbxContext(core::ProgramContext& ctx);

}  // namespace ombreval::network
