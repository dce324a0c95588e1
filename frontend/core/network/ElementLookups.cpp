/*
 * Finds, counts, collects, deletes and selects canvas objects by their tags. Each walk starts from
 * the page and follows the canvas's find-by-tag chain, which moves the current object. Walks over
 * one kind go through ForEachOfKind on the iName tag. Id and label matches trim blanks and ignore
 * case, except CountElementsById, which only trims. Handle arrays keep entry 0 as a placeholder,
 * so results start at entry 1.
 */
#include "network/ElementLookups.h"

#include "network/TagQueries.h"
#include "network/TrappedError.h"
#include "network/kinds.h"
#include "network/number_text.h"

#include <string>

namespace ombreval::network {
namespace {

using canvas::Canvas;
using canvas::Handle;

// Calls `visit` on each object of the kind, current at the call, until it returns false.
template <typename Visit>
void ForEachOfKind(Canvas& canvas, int kindCode, Visit&& visit) {
  // Starting from the page makes the search cover the whole drawing, whatever object was current
  // before.
  canvas.SetCurrentObject(canvas::kPage);
  for (Handle h = canvas.FindFirstByTag("iName", std::to_string(kindCode)); h >= 1;
       h = canvas.FindNextByTag()) {
    if (!visit(h)) return;
  }
}

}  // namespace

bool IsNode(const canvas::Canvas& canvas, canvas::Handle h) {
  return canvas.Exists(h) && TextToNumber(canvas.TagOf(h, "iName")) == kind::kNOD;
}

Handle FindElementByLabel(Canvas& canvas, int kindCode, std::string_view label) {
  // Both sides are trimmed and upper-cased, so " bv_1 " finds an object labelled "BV_1".
  const std::string wanted = UpperCase(TrimBlanks(label));
  Handle found = canvas::kNoObject;
  ForEachOfKind(canvas, kindCode, [&](Handle h) {
    if (UpperCase(TrimBlanks(canvas.Tag("libell"))) != wanted) return true;
    found = h;
    return false;
  });
  return found;
}

Handle FindElementById(Canvas& canvas, int kindCode, std::string_view id) {
  CurrentObjectKeeper keeper(canvas);
  const std::string wanted = UpperCase(TrimBlanks(id));
  Handle found = canvas::kNoObject;
  ForEachOfKind(canvas, kindCode, [&](Handle h) {
    if (UpperCase(TrimBlanks(canvas.Tag("Id"))) != wanted) return true;
    found = h;
    return false;
  });
  // Dismissed only on a match, which the walk left current.
  if (found != canvas::kNoObject) keeper.Dismiss();
  return found;
}

int CountElementsById(Canvas& canvas, int kindCode, std::string_view id) {
  CurrentObjectKeeper keeper(canvas);
  // Trimmed but not upper-cased, so "bv_1" does not count an object whose Id is "BV_1", unlike
  // FindElementById.
  const std::string wanted = TrimBlanks(id);
  int count = 0;
  ForEachOfKind(canvas, kindCode, [&](Handle) {
    if (TrimBlanks(canvas.Tag("Id")) == wanted) ++count;
    return true;
  });
  return count;
}

int nbElmX(core::ProgramContext& ctx, Canvas& canvas, int kindCode, HandleArray& handles) {
  // Entries 0 and 1 exist even with no object; the handles fill entries 1 to n.
  handles.assign(2, canvas::kNoObject);
  try {
    int count = 0;
    ForEachOfKind(canvas, kindCode, [&](Handle h) {
      ++count;
      // Grows one entry at a time: three objects give a size of 4, with the handles in entries 1
      // to 3; no object leaves the size at 2.
      if (static_cast<std::size_t>(count) >= handles.size()) handles.resize(handles.size() + 1);
      handles[static_cast<std::size_t>(count)] = h;
      return true;
    });
    return count;
  } catch (const std::exception& failure) {
    ReportTrappedError(ctx, failure, "nbElmX");
    // The count is 0, but entries filled before the failure stay in handles.
    return 0;
  }
}

Handle FindHandleByTwoTags(Canvas& canvas, std::string_view key1, std::string_view value1,
                           std::string_view key2, std::string_view value2) {
  CurrentObjectKeeper keeper(canvas);
  const std::string wanted = UpperCase(TrimBlanks(value2));
  canvas.SetCurrentObject(canvas::kPage);
  for (Handle h = canvas.FindFirstByTag(key1, value1); h >= 1; h = canvas.FindNextByTag()) {
    if (UpperCase(TrimBlanks(canvas.Tag(key2))) == wanted) {
      keeper.Dismiss();
      return h;
    }
  }
  return canvas::kNoObject;
}

std::string GetCollectorK(Canvas& canvas, std::string_view id) {
  CurrentObjectKeeper keeper(canvas);
  const Handle h = FindHandleByTag(canvas, "Id", id);
  // "-999" means that no object carries that Id.
  if (h < 1) return "-999";
  canvas.SetCurrentObject(h);
  return canvas.Tag("iName") == std::to_string(kind::kCAO) ? canvas.Tag("Kmin") : canvas.Tag("K");
}

int DeleteElementsByTag(Canvas& canvas, std::string_view key, std::string_view value) {
  int count = 0;
  for (;;) {
    // Each deletion ends the search chain, so every pass restarts from the page until no object
    // carries the tag.
    canvas.SetCurrentObject(canvas::kPage);
    if (canvas.FindFirstByTag(key, value) < 1) return count;
    ++count;
    canvas.DeleteObject();
  }
}

bool GetSelectedByObjType(Canvas& canvas, canvas::ObjectType type, HandleArray& handles) {
  // Appends after whatever handles already holds; only an empty array gets the entry-0
  // placeholder.
  if (handles.empty()) handles.push_back(canvas::kNoObject);
  const std::size_t selected = canvas.SelectedCount();
  bool any = false;
  for (std::size_t step = 0; step < selected; ++step) {
    const Handle h = step == 0 ? canvas.FirstSelected() : canvas.NextSelected();
    if (h < 1 || canvas.Type() != type) continue;
    handles.push_back(h);
    any = true;
  }
  return any;
}

int SelectDuplicateIds(Canvas& canvas, int flag, std::string_view id, HandleArray& handles) {
  handles.assign(1, canvas::kNoObject);
  if (flag == 0 || TrimBlanks(id).empty()) return 0;
  const int count = CollectHandlesByTag(canvas, "Id", id, handles);
  // A single holder is no duplicate: nothing is selected, though handles keeps what was collected.
  if (count < 2) return 0;
  for (int i = 1; i <= count; ++i) {
    canvas.SetCurrentObject(handles[static_cast<std::size_t>(i)]);
    canvas.SetTool(11);
    canvas.SetSelected(true);
  }
  return count;
}

}  // namespace ombreval::network
