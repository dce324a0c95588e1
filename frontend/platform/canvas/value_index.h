// The objects of a canvas by the value of one tag key: value (as the index keys it, letters
// folded) -> handles in rising order. An open-addressing table whose slots hold the hash beside
// the entry, so that a lookup reads the slot and, on a hash match, the entry, and nothing else:
// the writes of a large import stay cheap however many values the drawing holds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "canvas/canvas_types.h"

namespace ombreval::canvas {

class ValueIndex {
 public:
  using Handles = std::set<Handle>;

  // The handles of the value; null when no object has it.
  const Handles* Find(std::string_view value) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[Locate(value, Hash(value))];
    return slot.entry ? &slot.entry->handles : nullptr;
  }

  void Add(std::string_view value, Handle h) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t hash = Hash(value);
    Slot& slot = slots_[Locate(value, hash)];
    if (!slot.entry) {
      slot.entry = std::make_unique<Entry>(Entry{std::string(value), {}});
      slot.hash = hash;
      ++size_;
    }
    Handles& handles = slot.entry->handles;
    // Objects are created with rising handles: most go at the end, with no search down the tree.
    if (handles.empty() || *handles.rbegin() < h) {
      handles.emplace_hint(handles.end(), h);
    } else {
      handles.insert(h);
    }
  }

  void Remove(std::string_view value, Handle h) {
    if (slots_.empty()) return;
    std::size_t i = Locate(value, Hash(value));
    if (!slots_[i].entry) return;
    Handles& handles = slots_[i].entry->handles;
    handles.erase(h);
    if (!handles.empty()) return;
    // Frees the slot, then moves back the entries after it that may no longer be found past the
    // gap (linear probing without markers of removed entries).
    slots_[i] = Slot{};
    --size_;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t j = (i + 1) & mask; slots_[j].entry; j = (j + 1) & mask) {
      const std::size_t home = slots_[j].hash & mask;
      const bool movable = j > i ? home <= i || home > j : home <= i && home > j;
      if (!movable) continue;
      slots_[i] = std::move(slots_[j]);
      slots_[j] = Slot{};
      i = j;
    }
  }

  void clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    size_ = 0;
  }

 private:
  struct Entry {
    std::string value;
    Handles handles;
  };
  struct Slot {
    std::size_t hash = 0;
    std::unique_ptr<Entry> entry;  // null: free
  };

  static std::size_t Hash(std::string_view value) { return std::hash<std::string_view>{}(value); }

  // The slot of the value, or the free slot where it would go. The table is never full.
  std::size_t Locate(std::string_view value, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].entry && !(slots_[i].hash == hash && slots_[i].entry->value == value)) {
      i = (i + 1) & mask;
    }
    return i;
  }

  // Doubles the table (at most half full after).
  void Grow() {
    std::vector<Slot> grown(std::max<std::size_t>(16, slots_.size() * 2));
    std::vector<Slot> old = std::exchange(slots_, std::move(grown));
    const std::size_t mask = slots_.size() - 1;
    for (Slot& slot : old) {
      if (!slot.entry) continue;
      std::size_t i = slot.hash & mask;
      while (slots_[i].entry) i = (i + 1) & mask;
      slots_[i] = std::move(slot);
    }
  }

  std::vector<Slot> slots_;  // a power of two in size, at most half full
  std::size_t size_ = 0;     // entries
};

}  // namespace ombreval::canvas
