#include "network/ElementNames.h"

#include "network/TagText.h"
#include "network/kinds.h"
#include "network/number_text.h"

#include <cmath>
#include <optional>
#include <unordered_map>

namespace ombreval::network {
namespace {

std::string LabelKey(std::string_view label) { return UpperCase(TrimBlanks(label)); }

std::string LabelOf(const canvas::CanvasObject& object) {
  return TrimBlanks(object.FindTag("libell").value_or(std::string_view()));
}

// "Collecteur circulaire C_FUITE": the element by its kind's name and its own.
std::string Named(int kind, std::string_view label) {
  const std::string_view name = GetKindName(kind);
  return (name.empty() ? std::string("Elément") : std::string(name)) + " " +
         TrimBlanks(label);
}

}  // namespace

bool IsModelElementKind(int kind) {
  return kind > 0 && kind < 99 && kind != 12 && kind != 15 && kind != 17;
}

int KindCodeOf(const canvas::CanvasObject& object) {
  const std::optional<std::string_view> code = object.FindTag("iName");
  if (!code) return 0;
  const double value = RoundHalfEven(TextToNumber(*code));
  // Codes are small: anything out of range is no kind of ours.
  return std::fabs(value) < 1.0e6 ? static_cast<int>(value) : 0;
}

canvas::Handle LabelHolder(const canvas::Canvas& canvas, canvas::Handle element, int kindCode,
                           std::string_view label) {
  const std::string wanted = LabelKey(label);
  if (wanted.empty()) return canvas::kNoObject;
  const bool model = IsModelElementKind(kindCode);
  for (const auto& [h, object] : canvas.Objects()) {
    if (h == element) continue;
    const int kind = KindCodeOf(object);
    if (kind != kindCode && !(model && IsModelElementKind(kind))) continue;
    if (LabelKey(LabelOf(object)) == wanted) return h;
  }
  return canvas::kNoObject;
}

std::string LabelTakenText(const canvas::Canvas& canvas, int kindCode, std::string_view oldLabel,
                           std::string_view label, canvas::Handle holder) {
  const std::string taken = TrimBlanks(label) + " existe déjà";
  const canvas::CanvasObject* other = canvas.Find(holder);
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
    const auto [it, inserted] = first.emplace(key, h);
    if (!inserted) shared.emplace_back(h, it->second);
  }
  return shared;
}

}  // namespace ombreval::network
