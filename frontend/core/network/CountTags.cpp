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
  std::int32_t limit;  // 0: the object's tags bound it
};

// The tables the windows hold and the model files write: the injection's 100 points (the slots
// of its element record), the 10 points of an overflow's or a basin's law; a reach's collectors,
// a section's points, an event's lines and a hyetograph's points have no limit of their own.
constexpr Rule kRules[] = {
    {4, "NbPt", 100},    {8, "NbPt", 10},    {9, "NbPtAv", 10}, {9, "NbPtDa", 10},
    {9, "NbPtDb", 10},   {9, "NbPtDc", 10},  {10, "NbPt", 10},  {11, "NbPt", 10},
    {100, "NbColl", 0},  {101, "NbPt", 0},   {103, "NbPt", 0},  {107, "NbPt", 0},
};

std::optional<int> KindOf(const canvas::CanvasObject& object) {
  const std::optional<std::string_view> code = object.FindTag("iName");
  if (!code) return std::nullopt;
  const std::optional<double> value = StrictNumber(*code);
  if (!value || *value != std::floor(*value) || std::fabs(*value) > 32767.0) return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace

std::int32_t CountTagLimit(int kind, std::string_view key) {
  for (const Rule& rule : kRules) {
    if (rule.kind == kind && rule.key == key) return rule.limit;
  }
  return 0;
}

std::string CountTag::Fault(std::string_view key) const {
  return std::string(key) + " = " + text + " hors limites (0 à " + std::to_string(limit) + ")";
}

CountTag ReadCountTag(const canvas::CanvasObject& object, std::string_view key, std::int32_t limit) {
  CountTag tag;
  tag.text = TrimBlanks(object.FindTag(key).value_or(std::string_view()));
  const auto held = static_cast<std::int32_t>(std::min<std::size_t>(object.tags.size(), 2147483647u));
  tag.limit = limit > 0 ? std::min(limit, held) : held;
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

std::int32_t PresentItems(const canvas::CanvasObject& object, std::string_view stem) {
  std::int32_t n = 0;
  while (static_cast<std::size_t>(n) < object.tags.size() &&
         object.FindTag(std::string(stem) + std::to_string(n + 1))) {
    ++n;
  }
  return n;
}

std::int32_t ShownCount(const canvas::CanvasObject& object, std::string_view key, std::string_view stem) {
  const CountTag count = ReadCountTag(object, key, 0);
  return count.refused ? PresentItems(object, stem) : count.count;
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
