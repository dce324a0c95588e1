/*
 * Holds the element-kind table and the names of the data kinds, and answers lookups over both by
 * linear search. The per-kind Id counters sit in a fixed array, and every access goes through a
 * bounds check. GetNewIdForKind raises the counter before it builds any text. So an overflowing
 * counter throws first and stays at its maximum.
 */
#include "network/kinds.h"

#include <limits>
#include <stdexcept>

namespace ombreval::network {
namespace {

// Ordered by code. Lookups by key and by code both return the first match, so a duplicate key or
// code would hide the later entry.
constexpr KindInfo kKinds[] = {
    {"X_BV", kind::kBV, group::kOneNode, "Bv_", "Bassins Versants"},
    {"X_QUAV", kind::kQUAV, group::kLink, "Rou_", "Routage"},
    {"X_HYBV", kind::kHYBV, group::kOneNode, "Hbv_", "Exutoire de BV"},
    {"X_HY", kind::kHY, group::kOneNode, "Hy_", "Hydrogramme"},
    {"X_CAC", kind::kCAC, group::kLink, "Cac_", "Collecteur circulaire"},
    {"X_CAF", kind::kCAF, group::kLink, "Caf_", "Collecteur paramétrique fermé"},
    {"X_CAO", kind::kCAO, group::kLink, "Cao_", "Collecteur paramétrique ouvert"},
    {"X_DQQ", kind::kDQQ, group::kOnNodeBranches, "Dqq_", "Déversoir DQQ"},
    {"X_DQZ", kind::kDQZ, group::kOnNodeBranches, "Dqz_", "Déversoir DQZ"},
    {"X_RS", kind::kRS, group::kOnNodeBranches, "Rs_", "Bassin RS"},
    {"X_RSP", kind::kRSP, group::kOnNodeBranches, "Rsp_", "Bassin RSP"},
    {"X_PLU", kind::kPLU, group::kOneNode, "Plu_", "Pluviographe"},
    {"X_TR", kind::kTR, group::kLink, "Tr_", "Raccord"},
    {"X_CLAV", kind::kCLAV, group::kOneNode, "Cla_", "Condition Limite aval"},
    {"X_CALAGE", kind::kCALAGE, group::kNone, "Pt_", ""},
    {"X_MARK", kind::kMARK, group::kOneNode, "Mrk_", "Marquage de sortie"},
    {"X_RAYON", kind::kRAYON, group::kNone, "", ""},
    {"X_BVS", kind::kBVS, group::kOneNode, "Bvs_", ""},
    {"X_NOD", kind::kNOD, group::kNode, "Nod_", "Noeud"},
    {"X_BIEF", kind::kBIEF, group::kNone, "", "Bief"},
};

struct DataKindName {
  int code;
  std::string_view name;
};
// Only data kinds 101 to 108 have a name here, so codes such as 111 or 150 get the empty text.
constexpr DataKindName kDataKindNames[] = {
    {kind::kSection, "Section paramétrique"},
    {kind::kMontana, "Coef. de Montana"},
    {kind::kRainEvent, "Pluie réelle H(t)"},
    {kind::kCaquotStorm, "Pluie Caquot"},
    {kind::kSimpleTriangle, "Pluie simple triangle"},
    {kind::kDoubleTriangle, "Pluie double triangle"},
    {kind::kSyntheticStorm, "Pluie synthétique I(t)"},
    {kind::kRadarRain, "Pluie captée par radar"},
};

// Valid codes run from 0 to 99. Negatives, 100 (the reach kind) and every data-kind code throw
// std::out_of_range, so IdCounters cannot number data records.
std::size_t CheckedIndex(int code) {
  if (code < 0 || code >= IdCounters::kSize) {
    throw std::out_of_range("Code de type sans compteur : " + std::to_string(code));
  }
  return static_cast<std::size_t>(code);
}

}  // namespace

std::span<const KindInfo> Kinds() { return kKinds; }

const KindInfo* FindKindByKey(std::string_view key) {
  for (const KindInfo& k : kKinds) {
    if (k.key == key) return &k;
  }
  return nullptr;
}

const KindInfo* FindKindByCode(int code) {
  for (const KindInfo& k : kKinds) {
    if (k.code == code) return &k;
  }
  return nullptr;
}

// No kind has code 0, so 0 marks an unmatched key.
int GetInameFromKindKey(std::string_view key) {
  const KindInfo* k = FindKindByKey(key);
  return k == nullptr ? 0 : k->code;
}

// Element kinds are searched first. A code found there returns its own name even when that name is
// empty, so 15 gives the empty text and never reaches the data-kind names.
std::string_view GetKindName(int code) {
  if (const KindInfo* k = FindKindByCode(code)) return k->name;
  for (const DataKindName& d : kDataKindNames) {
    if (d.code == code) return d.name;
  }
  return {};
}

std::int32_t IdCounters::Get(int code) const { return counters_[CheckedIndex(code)]; }

void IdCounters::Set(int code, std::int32_t value) { counters_[CheckedIndex(code)] = value; }

// The maximum is checked before the increment, so the signed counter never wraps. At 2147483647 it
// throws and stays there, and every later call throws again.
std::int32_t IdCounters::Raise(int code) {
  std::int32_t& counter = counters_[CheckedIndex(code)];
  if (counter == std::numeric_limits<std::int32_t>::max()) {
    throw std::overflow_error("Dépassement de capacité du compteur du type " +
                              std::to_string(code));
  }
  return ++counter;
}

// The count comes from the kind's counter, never from a number in prefixSource. With a counter of
// 41 and the source "Nod_7", the result is "Nod_42". The prefix runs through the first '_', so
// "Dqq_a_b" gives "Dqq_".
std::string GetNewIdForKind(IdCounters& counters, int code, std::string_view prefixSource) {
  const std::int32_t count = counters.Raise(code);
  const std::size_t underscore = prefixSource.find('_');
  const std::string prefix = underscore == std::string_view::npos
                                 ? std::string("Obj_")
                                 : std::string(prefixSource.substr(0, underscore + 1));
  return prefix + std::to_string(count);
}

}  // namespace ombreval::network
