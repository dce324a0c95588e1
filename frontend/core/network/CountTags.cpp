#include "network/CountTags.h"

#include "network/TagText.h"
#include "network/number_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ombreval::network {

namespace {

struct Rule {
  int kind;
  std::string_view key;
  std::int32_t limit;      // 0: the items the object holds bound it
  std::string_view first;  // the tags of item i: <first>i and, when not empty, <second>i
  std::string_view second;
  std::string_view item;   // what an item is called in a box, in the singular
};

// The tables the windows hold and the model files write: the injection's 100 points (the slots
// of its element record), the 10 points of an overflow's or a basin's law; a reach's collectors,
// a section's points, an event's lines and a hyetograph's points have no limit of their own.
// A point is its pair of tags X<i> and Y<i> (the overflow's laws: Xav<i> and Yav<i>, ...): a
// count loops on the points, so it is held to the pairs the object holds.
constexpr Rule kRules[] = {
    {4, "NbPt", 100, "X", "Y", "point"},       {8, "NbPt", 10, "X", "Y", "point"},
    {9, "NbPtAv", 10, "Xav", "Yav", "point"},  {9, "NbPtDa", 10, "Xda", "Yda", "point"},
    {9, "NbPtDb", 10, "Xdb", "Ydb", "point"},  {9, "NbPtDc", 10, "Xdc", "Ydc", "point"},
    {10, "NbPt", 10, "X", "Y", "point"},       {11, "NbPt", 10, "X", "Y", "point"},
    {100, "NbColl", 0, "IdColl", "", "collecteur"}, {101, "NbPt", 0, "X", "Y", "point"},
    {103, "NbPt", 0, "Pt", "", "ligne"},       {107, "NbPt", 0, "X", "Y", "point"},
};

std::optional<int> KindOf(const canvas::CanvasObject& object) {
  const std::optional<std::string_view> code = object.FindTag("iName");
  if (!code) return std::nullopt;
  const std::optional<double> value = StrictNumber(*code);
  if (!value || *value != std::floor(*value) || std::fabs(*value) > 32767.0) return std::nullopt;
  return static_cast<int>(*value);
}

const Rule* RuleOf(std::optional<int> kind, std::string_view key) {
  if (!kind) return nullptr;
  for (const Rule& rule : kRules) {
    if (rule.kind == *kind && rule.key == key) return &rule;
  }
  return nullptr;
}

}  // namespace

std::int32_t HeldItems(const canvas::CanvasObject& object, std::string_view first,
                       std::string_view second) {
  std::int32_t n = 0;
  while (static_cast<std::size_t>(n) < object.tags.size()) {
    const std::string number = std::to_string(n + 1);
    if (!object.FindTag(std::string(first) + number)) break;
    if (!second.empty() && !object.FindTag(std::string(second) + number)) break;
    ++n;
  }
  return n;
}

std::int32_t CountTagLimit(int kind, std::string_view key) {
  const Rule* rule = RuleOf(kind, key);
  return rule != nullptr ? rule->limit : 0;
}

std::string CountTag::Fault(std::string_view key) const {
  std::string fault = std::string(key) + " = " + text + " hors limites ";
  if (item.empty()) return fault + "(0 à " + std::to_string(limit) + ")";
  return fault + "(l'objet tient " + std::to_string(limit) + " " + item + (limit > 1 ? "s)" : ")");
}

CountTag ReadCountTag(const canvas::CanvasObject& object, std::string_view key, std::int32_t limit) {
  CountTag tag;
  tag.text = TrimBlanks(object.FindTag(key).value_or(std::string_view()));
  const Rule* rule = RuleOf(KindOf(object), key);
  const auto held = rule != nullptr ? HeldItems(object, rule->first, rule->second)
                                    : static_cast<std::int32_t>(std::min<std::size_t>(object.tags.size(), 2147483647u));
  tag.limit = limit > 0 ? std::min(limit, held) : held;
  // The box says the bound as the items held when they bound the count, not the table.
  if (rule != nullptr && (limit <= 0 || held < limit)) tag.item = rule->item;
  if (tag.text.empty()) return tag;
  const std::optional<double> value = StrictNumber(tag.text);
  if (value && *value == std::floor(*value) && *value >= 0.0 && *value <= tag.limit) {
    tag.count = static_cast<std::int32_t>(*value);
  } else {
    tag.refused = true;
  }
  return tag;
}

CountTag ReadCountTag(const canvas::CanvasObject& object, std::string_view key) {
  const std::optional<int> kind = KindOf(object);
  return ReadCountTag(object, key, kind ? CountTagLimit(*kind, key) : 0);
}

std::int32_t ShownCount(const canvas::CanvasObject& object, std::string_view key, std::string_view stem) {
  const CountTag count = ReadCountTag(object, key, 0);
  return count.refused ? HeldItems(object, stem) : count.count;
}

GridCount ReadGridCount(const canvas::CanvasObject& object) {
  GridCount grid;
  const CountTag rows = ReadCountTag(object, "iRow", 0);
  const CountTag cols = ReadCountTag(object, "iCol", 0);
  if (rows.refused) {
    grid.fault = rows.Fault("iRow");
  } else if (cols.refused) {
    grid.fault = cols.Fault("iCol");
  } else if (static_cast<std::int64_t>(rows.count) * cols.count > rows.limit) {
    grid.fault = "iRow × iCol = " + rows.text + " × " + cols.text + " hors limites (0 à " +
                 std::to_string(rows.limit) + ")";
  } else {
    grid.rows = rows.count;
    grid.cols = cols.count;
  }
  return grid;
}

std::vector<std::string> CountTagFaults(const canvas::Canvas& canvas) {
  std::vector<std::string> faults;
  for (const auto& [handle, object] : canvas.Objects()) {
    const std::string id = "Id = " + TrimBlanks(object.FindTag("Id").value_or(std::string_view())) + ", ";
    if (const std::optional<int> kind = KindOf(object)) {
      for (const Rule& rule : kRules) {
        if (rule.kind != *kind) continue;
        const CountTag tag = ReadCountTag(object, rule.key, rule.limit);
        if (tag.refused) faults.push_back(id + tag.Fault(rule.key));
      }
    }
    if (!object.FindTag("iRow") && !object.FindTag("iCol")) continue;
    const GridCount grid = ReadGridCount(object);
    if (!grid.fault.empty()) faults.push_back(id + grid.fault);
  }
  return faults;
}

}  // namespace ombreval::network
