// The objects of a canvas by handle: an ordered map (drawing order, walks, searches) with, beside
// it, a table from handle to map entry, so that finding an object by its handle costs the same
// whatever the size of the drawing. Handles rise and are never reused, and map entries stay where
// they are until erased, so the table is a plain vector indexed from the first real handle.
#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "canvas/canvas_object.h"
#include "canvas/canvas_types.h"

namespace ombreval::canvas {

class ObjectTable {
 public:
  using Map = std::map<Handle, CanvasObject>;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

  ObjectTable() = default;
  // Slots point into this very map: neither copied nor moved.
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  const Map& map() const { return map_; }
  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }

  iterator begin() { return map_.begin(); }
  iterator end() { return map_.end(); }
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }
  auto rbegin() { return map_.rbegin(); }
  auto rend() { return map_.rend(); }
  auto rbegin() const { return map_.rbegin(); }
  auto rend() const { return map_.rend(); }
  iterator upper_bound(Handle h) { return map_.upper_bound(h); }
  const_iterator upper_bound(Handle h) const { return map_.upper_bound(h); }

  iterator find(Handle h) {
    if (!IsRealHandle(h)) return map_.find(h);
    const std::size_t slot = Slot(h);
    return slot < slots_.size() ? slots_[slot] : map_.end();
  }
  const_iterator find(Handle h) const { return const_cast<ObjectTable&>(*this).find(h); }
  std::size_t count(Handle h) const { return find(h) == end() ? 0 : 1; }
  CanvasObject& at(Handle h) {
    const iterator it = find(h);
    if (it == map_.end()) throw std::out_of_range("Objet absent de la table");
    return it->second;
  }
  const CanvasObject& at(Handle h) const { return const_cast<ObjectTable&>(*this).at(h); }

  std::pair<iterator, bool> emplace(Handle h, CanvasObject&& object) {
    if (const iterator found = find(h); found != map_.end()) return {found, false};
    // The slot first: a failure leaves both as they were.
    if (IsRealHandle(h) && Slot(h) >= slots_.size()) slots_.resize(Slot(h) + 1, map_.end());
    // New objects take the highest handle: their entry goes at the end of the map.
    const iterator it = map_.empty() || map_.rbegin()->first < h
                            ? map_.emplace_hint(map_.end(), h, std::move(object))
                            : map_.emplace(h, std::move(object)).first;
    if (IsRealHandle(h)) slots_[Slot(h)] = it;
    return {it, true};
  }
  void erase(iterator it) {
    if (IsRealHandle(it->first)) slots_[Slot(it->first)] = map_.end();
    map_.erase(it);
  }
  void clear() {
    map_.clear();
    slots_.clear();
  }

 private:
  static std::size_t Slot(Handle h) { return static_cast<std::size_t>(h - kFirstRealHandle); }

  Map map_;
  std::vector<iterator> slots_;  // by handle from the first real one; end() where none
};

}  // namespace ombreval::canvas
