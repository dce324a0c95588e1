#include "network/field_decimals.h"

#include "network/kinds.h"
#include "network/number_text.h"

#include <charconv>
#include <span>

namespace ombreval::network {

namespace {

struct FieldDecimals {
  std::string_view key;
  int decimals;
};

constexpr FieldDecimals kCatchment[] = {{"S", 2}, {"L", 2}, {"m", 5}, {"ci", 2},
                                {"Fpluie1", 3}, {"Fpluie2", 3}, {"Fpluie3", 3}, {"K", 2},
                                {"Qsec", 3}};
constexpr FieldDecimals kRoutingReach[] = {{"S", 2}, {"L", 2}, {"m", 5}};
constexpr FieldDecimals kOutlet[] = {{"Qsec", 3}, {"SR", 2}};
// A hydrograph's table: times (min, whole as the injection file holds them) X, discharges
// (m3/s) Y.
constexpr FieldDecimals kInjection[] = {{"Qsec", 3}, {"SR", 2}, {"X", 0}, {"Y", 3}};
constexpr FieldDecimals kCollector[] = {{"ZRam", 2}, {"ZRav", 2}, {"Dn", 2}, {"L", 2},
                                {"K", 2},    {"HD", 2},   {"SR", 2}, {"Kmin", 2},
                                {"Largeur", 2}, {"Kmaj", 2}};
// The split law: upstream discharge and the branches' discharges, all in m3/s.
constexpr FieldDecimals kSplit[] = {{"X", 3}, {"Y", 3}, {"Z", 3}, {"T", 3}};
// The laws Q = f(Z) of the geometric overflow, and a sill's or an orifice's three parameters
// held in their first points.
constexpr FieldDecimals kGeometricOverflow[] = {{"Xav", 2}, {"Yav", 2}, {"Xda", 2},
                                        {"Yda", 2}, {"Xdb", 2}, {"Ydb", 2}, {"Xdc", 2},
                                        {"Ydc", 2}};
// The basins' fill curves: level (m NGF) X, plan area (m2) Y, and for the variable one the
// leak and overflow discharges (m3/s) Z and T.
constexpr FieldDecimals kConstantBasin[] = {{"Qf", 3}, {"Z0", 2}, {"X", 2}, {"Y", 2}};
constexpr FieldDecimals kVariableBasin[] = {{"Z0", 2}, {"X", 2}, {"Y", 2}, {"Z", 3},
                                    {"T", 3}};

std::optional<int> Find(std::span<const FieldDecimals> fields, std::string_view key) {
  for (const FieldDecimals& f : fields) {
    if (f.key == key) return f.decimals;
  }
  return std::nullopt;
}

std::optional<int> Lookup(int kindCode, std::string_view key) {
  switch (kindCode) {
    case kind::kBV:
    case kind::kBVS:
      return Find(kCatchment, key);
    case kind::kQUAV:
      return Find(kRoutingReach, key);
    case kind::kHYBV:
      return Find(kOutlet, key);
    case kind::kHY:
      return Find(kInjection, key);
    case kind::kCAC:
    case kind::kCAF:
    case kind::kCAO:
      return Find(kCollector, key);
    case kind::kDQQ:
      return Find(kSplit, key);
    case kind::kDQZ:
      return Find(kGeometricOverflow, key);
    case kind::kRS:
      return Find(kConstantBasin, key);
    case kind::kRSP:
      return Find(kVariableBasin, key);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<int> ShownDecimals(int kindCode, std::string_view key) {
  if (const std::optional<int> decimals = Lookup(kindCode, key)) return decimals;
  // A point of a table: its column's stem followed by the point's number.
  const std::size_t digits = key.find_last_not_of("0123456789");
  if (digits == std::string_view::npos || digits + 1 == key.size()) return std::nullopt;
  const std::string_view stem = key.substr(0, digits + 1);
  constexpr std::string_view kTableColumns[] = {"X",   "Y",   "Z",   "T",   "Xav", "Yav",
                                                "Xda", "Yda", "Xdb", "Ydb", "Xdc", "Ydc"};
  for (const std::string_view column : kTableColumns) {
    if (column == stem) return Lookup(kindCode, stem);
  }
  return std::nullopt;
}

std::string FixedText(double value, int decimals) {
  char buffer[400];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 std::chars_format::fixed, decimals);
  return std::string(buffer, end.ptr);
}

std::string RoundedText(double value, int decimals) {
  const std::string fixed = FixedText(value, decimals);
  double rounded = 0.0;
  std::from_chars(fixed.data(), fixed.data() + fixed.size(), rounded);
  return DoubleToText(rounded);
}

namespace {

// The text of a value shown at its cell's decimals by `shown`, or the text trimmed.
template <class Shown>
std::string CellText(int kindCode, std::string_view key, std::string_view text, Shown shown) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::string_view trimmed =
      first == std::string_view::npos
          ? std::string_view()
          : text.substr(first, text.find_last_not_of(" \t") - first + 1);
  const std::optional<int> decimals = ShownDecimals(kindCode, key);
  const std::optional<double> value = decimals ? StrictNumber(trimmed) : std::nullopt;
  return value ? shown(*value, *decimals) : std::string(trimmed);
}

}  // namespace

std::string ShownValueText(int kindCode, std::string_view key, std::string_view text) {
  return CellText(kindCode, key, text, RoundedText);
}

std::string ShownCellText(int kindCode, std::string_view key, std::string_view text) {
  return CellText(kindCode, key, text, FixedText);
}

std::string ComputedFieldText(int kindCode, std::string_view key, double value) {
  const std::optional<int> decimals = ShownDecimals(kindCode, key);
  return decimals ? RoundedText(value, *decimals) : DoubleToText(value);
}

}  // namespace ombreval::network
