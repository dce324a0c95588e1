/*
 * Tag searches over the canvas, built on one helper that makes a scope object current and walks
 * the canvas's tag search, each hit current while it is visited. The finders, counters and
 * selectors differ in scope (the page or all objects), in how they compare a second tag, and in
 * whether a CurrentObjectKeeper wraps the walk. Where none does, the current object is left where
 * the search stopped. A few procedures read the program context instead: the view rectangle, the
 * hand-over row for calibration points, and the curve editor reset.
 */
#include "network/TagQueries.h"

#include "network/ElementLookups.h"
#include "network/TrappedError.h"
#include "network/kinds.h"
#include "network/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace ombreval::network {
namespace {

using canvas::Canvas;
using canvas::Handle;

// Runs the canvas search from a scope object and calls `visit` on each hit (current at the call)
// until it returns false or the hits run out.
template <typename Visit>
void ForEachHit(Canvas& canvas, Handle scope, std::string_view key, std::string_view value,
                Visit&& visit) {
  // The search starts from whatever is current, so the scope must be set first; a hit below 1 ends
  // the walk.
  canvas.SetCurrentObject(scope);
  for (Handle h = canvas.FindFirstByTag(key, value); h >= 1; h = canvas.FindNextByTag()) {
    if (!visit(h)) return;
  }
}

std::string CodeText(int kindCode) { return std::to_string(kindCode); }

}  // namespace

Handle FindHandleById(Canvas& canvas, std::string_view id) {
  CurrentObjectKeeper keeper(canvas);
  Handle found = canvas::kNoObject;
  // The visit stops at the first hit, so `found` is the first match in the canvas's order, or
  // kNoObject.
  ForEachHit(canvas, canvas::kPage, "Id", id, [&](Handle h) {
    found = h;
    return false;
  });
  return found;
}

Handle FindHandleByTag(Canvas& canvas, std::string_view key, std::string_view value) {
  // No keeper here, so the match stays current; on a miss the current object is whatever the
  // search left.
  Handle found = canvas::kNoObject;
  ForEachHit(canvas, canvas::kPage, key, value, [&](Handle h) {
    found = h;
    return false;
  });
  return found;
}

bool ElementExists(Canvas& canvas, std::string_view kindCode) {
  bool found = false;
  // The scope is all objects rather than the page.
  ForEachHit(canvas, canvas::kAllObjects, "iName", kindCode, [&](Handle) {
    found = true;
    return false;
  });
  return found;
}

int CollectHandlesByTag(Canvas& canvas, std::string_view key, std::string_view value,
                        HandleArray& handles) {
  CurrentObjectKeeper keeper(canvas);
  // When nothing real was current on entry (a saved handle below 1), the keeper is dismissed.
  if (keeper.Saved() < 1) keeper.Dismiss();
  // Entry 0 is an empty slot: three hits give {0, h1, h2, h3} and a return of 3.
  handles.assign(1, canvas::kNoObject);
  ForEachHit(canvas, canvas::kPage, key, value, [&](Handle h) {
    handles.push_back(h);
    return true;
  });
  return static_cast<int>(handles.size() - 1);
}

std::int32_t CountByTag(Canvas& canvas, std::string_view key, std::string_view value) {
  CurrentObjectKeeper keeper(canvas);
  std::int32_t count = 0;
  ForEachHit(canvas, canvas::kAllObjects, key, value, [&](Handle) {
    ++count;
    return true;
  });
  return count;
}

int CountSameKindLabel(Canvas& canvas, int kindCode, std::string_view label) {
  CurrentObjectKeeper keeper(canvas);
  // Only case is ignored and neither side is trimmed, so " Rue" does not count for "RUE".
  const std::string wanted = UpperCase(label);
  int count = 0;
  ForEachHit(canvas, canvas::kPage, "iName", CodeText(kindCode), [&](Handle) {
    if (UpperCase(canvas.Tag("libell")) == wanted) ++count;
    return true;
  });
  return count;
}

std::unordered_map<std::string, int> CountKindLabels(Canvas& canvas, int kindCode) {
  CurrentObjectKeeper keeper(canvas);
  std::unordered_map<std::string, int> counts;
  ForEachHit(canvas, canvas::kPage, "iName", CodeText(kindCode), [&](Handle) {
    // Labels are keyed in upper case, so "Rue" and "RUE" add to one count.
    ++counts[UpperCase(canvas.Tag("libell"))];
    return true;
  });
  return counts;
}

int SelectByTag(Canvas& canvas, std::string_view key, std::string_view value) {
  CurrentObjectKeeper keeper(canvas);
  // The tool is switched before the walk, and each hit is selected while current.
  canvas.SetTool(11);
  int count = 0;
  ForEachHit(canvas, canvas::kPage, key, value, [&](Handle) {
    canvas.SetSelected(true);
    ++count;
    return true;
  });
  return count;
}

int CountElmByIname(Canvas& canvas, int kindCode) {
  CurrentObjectKeeper keeper(canvas);
  int count = 0;
  ForEachHit(canvas, canvas::kPage, "iName", CodeText(kindCode), [&](Handle) {
    ++count;
    return true;
  });
  return count;
}

std::int32_t GetMaxIdNum(Canvas& canvas, int kindCode) {
  CurrentObjectKeeper keeper(canvas);
  double maximum = -999.0;
  // Ids Cac_3 and Cac_12 give 12, and an Id without an underscore is passed over.
  ForEachHit(canvas, canvas::kPage, "iName", CodeText(kindCode), [&](Handle) {
    const std::string id = canvas.Tag("Id");
    const std::size_t underscore = id.find('_');
    if (underscore != std::string::npos) {
      maximum = std::max(maximum, RoundHalfEven(TextToNumber(id.substr(underscore + 1))));
    }
    return true;
  });
  // With no numbered Id, maximum stays at -999 and 0 is returned, as for any negative maximum.
  if (maximum < 0.0) return 0;
  // A number beyond the 32-bit range leaves the counter at its top: the next Id then overflows.
  return maximum > std::numeric_limits<std::int32_t>::max()
             ? std::numeric_limits<std::int32_t>::max()
             : static_cast<std::int32_t>(maximum);
}

Handle FindElementByKind(Canvas& canvas, std::string_view kindCode, std::string_view key,
                         std::string_view value) {
  const std::string wanted = UpperCase(value);
  Handle found = canvas::kNoObject;
  ForEachHit(canvas, canvas::kPage, "iName", kindCode, [&](Handle h) {
    // The tag is trimmed and upper-cased but the value is only upper-cased, so a value with blanks
    // never matches.
    if (UpperCase(TrimBlanks(canvas.Tag(key))) != wanted) return true;
    found = h;
    return false;
  });
  return found;
}

std::string GetNodUsId(Canvas& canvas, std::string_view nodeId) {
  CurrentObjectKeeper keeper(canvas);
  // The node found stays current, so UsId is read from it; a miss returns an empty string.
  if (FindElementById(canvas, kind::kNOD, nodeId) < 1) return {};
  return TrimBlanks(canvas.Tag("UsId"));
}

std::int32_t nbNodInCont(core::ProgramContext& ctx, Canvas& canvas) {
  try {
    // An empty canvas returns 0 before any search.
    if (canvas.ObjectCount() < 1) return 0;
    CurrentObjectKeeper keeper(canvas);
    std::int32_t count = 0;
    // Objects of kind 99 are counted over all objects.
    ForEachHit(canvas, canvas::kAllObjects, "iName", "99", [&](Handle) {
      ++count;
      return true;
    });
    return count;
  } catch (const std::exception& failure) {
    ReportTrappedError(ctx, failure, "nbNodInCont");
    return 0;
  }
}

bool ObjIsAnod(core::ProgramContext& ctx, Canvas& canvas, Handle handle) {
  if (handle < 1) return false;
  try {
    CurrentObjectKeeper keeper(canvas);
    // When nothing real was current on entry, the keeper is dismissed.
    if (!canvas::IsRealHandle(keeper.Saved())) keeper.Dismiss();
    canvas.SetCurrentObject(handle);
    // The handle is made current and its iName read as a number. A failure is reported and reads
    // as false.
    return TextToNumber(canvas.Tag("iName")) == kind::kNOD;
  } catch (const std::exception& failure) {
    ReportTrappedError(ctx, failure, "ObjIsAnod");
    return false;
  }
}

std::int32_t FindObjInRect(core::ProgramContext& ctx, Canvas& canvas) {
  const core::LogicalRect& r = ctx.view.boundsRect;
  // The view's bounds rectangle is passed as a canvas rectangle, and the canvas's count of the
  // objects it selected is returned.
  return static_cast<std::int32_t>(
      canvas.SelectInRect(canvas::Rect{r.left, r.top, r.right, r.bottom}));
}

std::int32_t SelectByInameRange(Canvas& canvas, std::int32_t low, std::int32_t high) {
  canvas.SetCurrentObject(canvas::kPage);
  canvas.SetTool(11);
  std::int32_t count = 0;
  // This walks every object rather than running a tag search. Low 1 and high 98 select the objects
  // of kinds 1 to 98 plus the ParamReseau record, whatever its kind.
  for (Handle h = canvas.FirstObject(); canvas::IsRealHandle(h); h = canvas.NextObject()) {
    const double code = TextToNumber(canvas.Tag("iName"));
    if ((code >= low && code <= high) || canvas.Tag("Id") == "ParamReseau") {
      canvas.SetSelected(true);
      ++count;
    }
  }
  // The page is made current again after the walk.
  canvas.SetCurrentObject(canvas::kPage);
  return count;
}

int GetHdleObjInSelection(core::ProgramContext& ctx, Canvas& canvas, HandleArray& handles) {
  handles.assign(1, canvas::kNoObject);
  try {
    const std::size_t selected = canvas.SelectedCount();
    // The selection is stepped SelectedCount times, first then next. A handle below 1 is skipped,
    // so the count returned can be lower.
    for (std::size_t step = 0; step < selected; ++step) {
      const Handle h = step == 0 ? canvas.FirstSelected() : canvas.NextSelected();
      if (h < 1) continue;
      handles.push_back(h);
    }
    return static_cast<int>(handles.size() - 1);
  } catch (const std::exception& failure) {
    ReportTrappedError(ctx, failure, "GetHdleObjInSelection");
    // A failure leaves the array holding only its empty slot.
    handles.assign(1, canvas::kNoObject);
    return 0;
  }
}

void ShowPtCalageInSS(core::ProgramContext& ctx, Canvas& canvas, Handle handle,
                      const GridCellWriter& setCell) {
  if (!canvas::IsRealHandle(handle)) return;
  canvas.SetCurrentObject(handle);
  // The row is the hand-over count, columns 1 and 2 take Xcal and Ycal, and the handle stays
  // current.
  const int row = ctx.handOver.count;
  setCell(row, 1, canvas.Tag("Xcal"));
  setCell(row, 2, canvas.Tag("Ycal"));
}

void ResetCrbxContext(core::ProgramContext& ctx) { ctx.handOver.resetCurveEditor(); }

}  // namespace ombreval::network
