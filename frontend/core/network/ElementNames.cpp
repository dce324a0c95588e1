/*
 * Keeps element names apart the way the generated model reads them: labels are compared as trimmed
 * upper-case keys, all the model's element kinds share one scope, and any other kind keeps its
 * own. LabelHolder, SharedModelLabels and LabelClashes tell who else holds a key, and
 * LabelTakenText words a refusal. CarryLinkNames rewrites the references of overflows and basins
 * after links are renamed. The lookups read the canvas's objects directly, so only CarryLinkNames
 * moves the current object.
 */
#include "network/ElementNames.h"

#include "network/TagText.h"
#include "network/Topology.h"
#include "network/kinds.h"
#include "network/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace ombreval::network {
namespace {

// A missing libell reads as blank, so such an object is skipped wherever a blank key is.
std::string LabelOf(const canvas::CanvasObject& object) {
  return TrimBlanks(object.FindTag("libell").value_or(std::string_view()));
}

// "Collecteur circulaire C_FUITE": the element by its kind's name and its own.
std::string Named(int kind, std::string_view label) {
  const std::string_view name = GetKindName(kind);
  return (name.empty() ? std::string("Elément") : std::string(name)) + " " +
         TrimBlanks(label);
}

// The scope of the model's elements: no kind code reads as it (KindCodeOf stays within 1e6).
constexpr int kModelScope = std::numeric_limits<int>::min();

}  // namespace

bool IsLinkKind(int kind) {
  return kind == 2 || kind == 5 || kind == 6 || kind == 7 || kind == 13;
}

void CarryLinkNames(canvas::Canvas& canvas, const std::vector<LinkRename>& renames) {
  // By the upstream node's key: the former name's key and the new name.
  std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> carried;
  // The first pass groups the renames by the key of the link's upstream node. It skips a blank
  // former name, a rename to the same text, and a link no longer on the canvas.
  for (const LinkRename& rename : renames) {
    const std::string before = TrimBlanks(rename.before);
    if (before.empty() || before == rename.after || !canvas.Exists(rename.link)) continue;
    // The upstream node comes from the topology, and the link's own sNodAm tag is used when that
    // gives nothing.
    std::string node = GetIdNodAm(canvas, rename.link);
    if (node.empty()) node = canvas.TagOf(rename.link, "sNodAm");
    carried[LabelKey(node)].emplace_back(LabelKey(before), rename.after);
  }
  if (carried.empty()) return;
  // In the second pass, only overflows and basins (kinds 8 to 11) standing on a node with renames
  // are touched.
  for (const char* kind : {"8", "9", "10", "11"}) {
    for (const canvas::Handle h : canvas.FindAllByTag("iName", kind)) {
      const auto onNode = carried.find(LabelKey(canvas.TagOf(h, "sNodAm")));
      if (onNode == carried.end()) continue;
      canvas.SetCurrentObject(h);
      for (const char* key : {"IdAval", "IdSurv", "IdDer_a", "IdDer_b", "IdDer_c"}) {
        if (!canvas.HasTag(key)) continue;
        const std::string named = LabelKey(canvas.Tag(key));
        // Each reference is matched on the key read before any rewrite, and the loop stops at the
        // first match. With Cac_1→Cac_2 and Cac_2→Cac_1, a reference to Cac_1 becomes Cac_2 and is
        // not turned back.
        for (const auto& [before, after] : onNode->second) {
          if (before != named) continue;
          canvas.SetTag(key, after);
          break;
        }
      }
    }
  }
}

int LabelScope(int kind) { return IsModelElementKind(kind) ? kModelScope : kind; }

std::string LabelKey(std::string_view label) { return UpperCase(TrimBlanks(label)); }

std::string NamedElement(const canvas::Canvas& canvas, canvas::Handle element) {
  const canvas::CanvasObject* object = canvas.Find(element);
  // A handle not on the canvas gives an empty string.
  return object == nullptr ? std::string() : Named(KindCodeOf(*object), LabelOf(*object));
}

bool IsModelElementKind(int kind) {
  return kind > 0 && kind < 99 && kind != 12 && kind != 15 && kind != 17;
}

int KindCodeOf(const canvas::CanvasObject& object) {
  const std::optional<std::string_view> code = object.FindTag("iName");
  if (!code) return 0;
  // A tag reading 5.0 gives 5, and one reading 2000000 is out of range and gives 0, as does a
  // missing tag.
  const double value = RoundHalfEven(TextToNumber(*code));
  // Codes are small: anything out of range is no kind of ours.
  return std::fabs(value) < 1.0e6 ? static_cast<int>(value) : 0;
}

canvas::Handle LabelHolder(const canvas::Canvas& canvas, canvas::Handle element, int kindCode,
                           std::string_view label) {
  const std::string wanted = LabelKey(label);
  if (wanted.empty()) return canvas::kNoObject;
  // A kind-7 collector asked about a label held by a kind-5 collector meets it, since both are in
  // the model's scope. A node (kind 99) meets only other kind-99 objects.
  const int scope = LabelScope(kindCode);
  for (const auto& [h, object] : canvas.Objects()) {
    // The element's own label never counts against it, so keeping the same name passes.
    if (h == element) continue;
    if (LabelScope(KindCodeOf(object)) != scope) continue;
    if (LabelKey(LabelOf(object)) == wanted) return h;
  }
  return canvas::kNoObject;
}

std::string LabelTakenText(const canvas::Canvas& canvas, int kindCode, std::string_view oldLabel,
                           std::string_view label, canvas::Handle holder) {
  const std::string taken = TrimBlanks(label) + " existe déjà";
  const canvas::CanvasObject* other = canvas.Find(holder);
  // A holder no longer on the canvas takes kindCode, so the same-kind sentence is given and
  // `other` is read only when it was found.
  const int kind = other == nullptr ? kindCode : KindCodeOf(*other);
  if (kind == kindCode) return taken + ".";
  return taken + " : " + Named(kind, LabelOf(*other)) + ".\r\n" + Named(kindCode, oldLabel) +
         " ne peut pas porter le nom d'un autre élément : les déversoirs et les bassins "
         "désignent leurs liaisons par leur nom.";
}

std::vector<std::pair<canvas::Handle, canvas::Handle>> SharedModelLabels(
    const canvas::Canvas& canvas) {
  std::vector<std::pair<canvas::Handle, canvas::Handle>> shared;
  std::unordered_map<std::string, canvas::Handle> first;
  for (const auto& [h, object] : canvas.Objects()) {
    if (!IsModelElementKind(KindCodeOf(object))) continue;
    const std::string key = LabelKey(LabelOf(object));
    if (key.empty()) continue;
    // emplace keeps the first holder of a key, and each later holder pairs with it: three holders
    // A, B, C give {B, A} and {C, A}.
    const auto [it, inserted] = first.emplace(key, h);
    if (!inserted) shared.emplace_back(h, it->second);
  }
  return shared;
}

std::vector<std::pair<canvas::Handle, canvas::Handle>> LabelClashes(
    const canvas::Canvas& canvas, const std::vector<canvas::Handle>& elements) {
  // Every label by scope and key, with its holders in the canvas's order: one pass, whatever
  // the number of elements asked about.
  std::map<std::pair<int, std::string>, std::vector<canvas::Handle>> holders;
  // Every labelled object enters the map, model element or not, and the scope in the key keeps
  // kinds apart as LabelScope decides.
  for (const auto& [h, object] : canvas.Objects()) {
    std::string key = LabelKey(LabelOf(object));
    if (!key.empty()) holders[{LabelScope(KindCodeOf(object)), std::move(key)}].push_back(h);
  }
  std::vector<std::pair<canvas::Handle, canvas::Handle>> clashes;
  std::set<std::pair<canvas::Handle, canvas::Handle>> given;
  for (const canvas::Handle element : elements) {
    const canvas::CanvasObject* object = canvas.Find(element);
    if (object == nullptr) continue;
    const auto found =
        holders.find({LabelScope(KindCodeOf(*object)), LabelKey(LabelOf(*object))});
    if (found == holders.end()) continue;
    // Only the first holder other than the element is considered.
    for (const canvas::Handle holder : found->second) {
      if (holder == element) continue;
      // minmax orders the pair, so A asked after B gives one pair. With elements {A, B} sharing a
      // label, A gives {A, B} and B's pair is dropped.
      if (given.insert(std::minmax(element, holder)).second) clashes.emplace_back(element, holder);
      break;
    }
  }
  return clashes;
}

}  // namespace ombreval::network
