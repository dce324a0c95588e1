/*
 * Numbers the drawing's nodes and model elements from 1, in two ways: free procedures that search
 * the canvas on each call, and ModelNumbering, which walks the objects once and keeps hash maps.
 * Nodes are objects whose iName tag is "99". Elements are objects of a model element kind. Node
 * identifiers are compared trimmed and upper-cased through NodeKey; element labels are compared
 * exactly. In both, a blank key gives 0.
 */
#include "model/ModelNumbering.h"

#include "network/TrappedError.h"

#include <exception>

namespace ombreval::model {

namespace {

// An unknown handle gives no value instead of a null dereference.
std::optional<std::string_view> TagOf(const canvas::Canvas& canvas, canvas::Handle h,
                                      std::string_view key) {
  const canvas::CanvasObject* object = canvas.Find(h);
  return object == nullptr ? std::nullopt : object->FindTag(key);
}

// The single normalisation of node identifiers: " N2 " and "n2" both become "N2", in the
// procedures and in the map alike.
std::string NodeKey(std::string_view id) { return network::UpperCase(network::TrimBlanks(id)); }

}  // namespace

std::vector<canvas::Handle> ModelElements(const canvas::Canvas& canvas) {
  std::vector<canvas::Handle> elements;
  for (const auto& [handle, object] : canvas.Objects()) {
    if (IsModelElementKind(KindCodeOf(object))) elements.push_back(handle);
  }
  return elements;
}

int GetTabNodHdle(core::ProgramContext& ctx, canvas::Canvas& canvas,
                  network::HandleArray& handles) {
  // Entry 0 is a placeholder, so node n sits at index n. The catch resets it too, so a failure
  // never leaves a half-filled array.
  handles.assign(1, canvas::kNoObject);
  try {
    const std::vector<canvas::Handle> nodes = canvas.FindAllByTag("iName", "99");
    handles.insert(handles.end(), nodes.begin(), nodes.end());
    return static_cast<int>(nodes.size());
  } catch (const std::exception& failure) {
    handles.assign(1, canvas::kNoObject);
    network::ReportTrappedError(ctx, failure, "GetTabNodHdle");
    return 0;
  }
}

int GetTabNodId(core::ProgramContext& ctx, canvas::Canvas& canvas, std::vector<std::string>& ids) {
  ids.assign(1, std::string());
  try {
    for (const canvas::Handle h : canvas.FindAllByTag("iName", "99")) {
      // A node without an Id still takes its slot, as an empty string, so ids stays aligned with
      // the same tag search GetTabNodHdle makes.
      ids.emplace_back(TagOf(canvas, h, "Id").value_or(std::string_view()));
    }
    return static_cast<int>(ids.size()) - 1;
  } catch (const std::exception& failure) {
    ids.assign(1, std::string());
    network::ReportTrappedError(ctx, failure, "GetTabNodId");
    return 0;
  }
}

int GetNodNumById(const std::vector<std::string>& ids, std::string_view id) {
  const std::string key = NodeKey(id);
  if (key.empty()) return 0;
  // The scan starts at 1 to skip the placeholder, and a duplicate Id resolves to its first node.
  // Example: ids {"", "Amont", " N2 "} with id "n2" gives key "N2", which entry 2 matches, so the
  // result is 2.
  for (std::size_t i = 1; i < ids.size(); ++i) {
    if (NodeKey(ids[i]) == key) return static_cast<int>(i);
  }
  return 0;
}

std::int32_t GetLinkIndexByLibell(canvas::Canvas& canvas, canvas::Handle current,
                                  std::string_view label) {
  if (network::TrimBlanks(label).empty() || current < 10 || canvas.ObjectCount() == 0) return 0;
  network::CurrentObjectKeeper keeper(canvas);
  std::int32_t index = 0;
  std::int32_t found = 0;
  for (canvas::Handle h = canvas.FirstObject(); h != canvas::kNoObject; h = canvas.NextObject()) {
    const canvas::CanvasObject* object = canvas.Find(h);
    if (object == nullptr || !IsModelElementKind(KindCodeOf(*object))) continue;
    // The count rises only on elements, so the index numbers elements alone, in walk order.
    ++index;
    const std::optional<std::string_view> libell = object->FindTag("libell");
    if (libell.has_value() && *libell == label) {
      found = index;
      break;
    }
  }
  // After the walk, the handle passed in becomes current again if it still exists.
  keeper.Dismiss();
  if (canvas.Exists(current)) canvas.SetCurrentObject(current);
  return found;
}

ModelNumbering::ModelNumbering(const canvas::Canvas& canvas) : elements_(ModelElements(canvas)) {
  for (const auto& [handle, object] : canvas.Objects()) {
    const std::optional<std::string_view> code = object.FindTag("iName");
    if (!code || *code != "99") continue;
    nodes_.push_back(handle);
    const std::optional<std::string_view> id = object.FindTag("Id");
    const std::string key = NodeKey(!id ? std::string_view() : *id);
    // emplace keeps an existing key, so a later node with the same normalised Id never replaces
    // the first. Blank Ids get no entry.
    if (!key.empty()) nodeByKey_.emplace(key, static_cast<int>(nodes_.size()));
  }
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    const std::optional<std::string_view> libell = canvas.Find(elements_[i])->FindTag("libell");
    // Labels are kept with their blanks and case. emplace keeps the first element of a label, as
    // the walk stops at its first match.
    if (libell.has_value()) elementByLabel_.emplace(*libell, static_cast<std::int32_t>(i + 1));
  }
}

int ModelNumbering::NodeNumber(std::string_view id) const {
  const std::string key = NodeKey(id);
  if (key.empty()) return 0;
  const auto it = nodeByKey_.find(key);
  return it == nodeByKey_.end() ? 0 : it->second;
}

std::int32_t ModelNumbering::ElementIndex(std::string_view label) const {
  // A blank label gives 0 even when some element carries such a label in the map.
  if (network::TrimBlanks(label).empty()) return 0;
  const auto it = elementByLabel_.find(std::string(label));
  return it == elementByLabel_.end() ? 0 : it->second;
}

}  // namespace ombreval::model
