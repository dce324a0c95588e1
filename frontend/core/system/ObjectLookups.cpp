/*
 * Finds canvas objects by their Id tag, always starting the search from the page object. Because a
 * search moves the canvas's current object, each function handles that state in its own way.
 * GetHdleById leaves the found object current. DelObjById runs a fresh search after every
 * deletion, then brings back the object that was current. GetNodZus walks the objects tagged iName
 * "99" and then restores whatever was current.
 */
#include "core/system/ObjectLookups.h"

#include "network/number_text.h"

namespace ombreval::core {
namespace {

// Only spaces are stripped, not tabs, so an Id stored as " Nod_7 " still matches "NOD_7".
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Makes the object current again when it is a pseudo-object or still exists.
void Restore(canvas::Canvas& canvas, canvas::Handle remembered) {
  // A handle that is not real is set back unconditionally; a real one is set back only while it
  // still exists, so a dangling handle is never made current.
  if (!canvas::IsRealHandle(remembered) || canvas.Exists(remembered))
    canvas.SetCurrentObject(remembered);
}

}  // namespace

canvas::Handle GetHdleById(canvas::Canvas& canvas, std::string_view id) {
  // The search starts from the page object; the test shows that the object found is left current.
  canvas.SetCurrentObject(canvas::kPage);
  return canvas.FindFirstByTag("Id", id);
}

std::int32_t DelObjById(canvas::Canvas& canvas, std::string_view id) {
  const canvas::Handle current = canvas.CurrentObject();
  // Only a real handle is remembered. When a pseudo-object was current, it is not restored, and
  // the current object stays where the last search left it.
  const canvas::Handle remembered = canvas::IsRealHandle(current) ? current : canvas::kNoObject;
  std::int32_t count = 0;
  for (;;) {
    // Every pass searches again from the page, because the object just found is deleted. The loop
    // ends when no carrier of the Id is left; three carriers give a count of 3.
    canvas.SetCurrentObject(canvas::kPage);
    const canvas::Handle h = canvas.FindFirstByTag("Id", id);
    if (h == canvas::kNoObject) break;
    ++count;
    canvas.DeleteObject(h);
  }
  if (remembered != canvas::kNoObject && canvas.Exists(remembered))
    canvas.SetCurrentObject(remembered);
  return count;
}

double GetNodZus(canvas::Canvas& canvas, std::string_view nodeId) {
  const canvas::Handle remembered = canvas.CurrentObject();
  // The wanted Id is trimmed and case-folded once; each node's Id gets the same treatment before
  // the comparison.
  const std::string wanted = canvas::FoldCase(Trim(nodeId));
  double zus = 0.0;
  canvas.SetCurrentObject(canvas::kPage);
  // FindNextByTag continues the search for iName "99" that FindFirstByTag began, so nothing may
  // start another search inside this loop.
  for (canvas::Handle h = canvas.FindFirstByTag("iName", "99"); h != canvas::kNoObject;
       h = canvas.FindNextByTag()) {
    if (canvas::FoldCase(Trim(canvas.Tag("Id"))) == wanted) {
      // The first matching node wins; a Zus that is not a number reads 0.
      zus = network::TextToNumber(canvas.Tag("Zus"));
      break;
    }
  }
  Restore(canvas, remembered);
  return zus;
}

}  // namespace ombreval::core
