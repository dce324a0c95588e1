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
  // The objects that have one value. Most values (an Id, a label) belong to one object: it is
  // kept in the entry itself, and a tree is made only for a value that two objects share.
  class Entry {
   public:
    // The first handle after `after`, in rising order, that `accept` takes; 0 when none.
    template <typename F>
    Handle FirstAfter(Handle after, F&& accept) const {
      if (single_ != kNoObject) return single_ > after && accept(single_) ? single_ : kNoObject;
      for (auto it = shared_.upper_bound(after); it != shared_.end(); ++it) {
        if (accept(*it)) return *it;
      }
      return kNoObject;
    }

   private:
    friend class ValueIndex;
    explicit Entry(std::string_view value) : value_(value) {}
    bool Empty() const { return single_ == kNoObject && shared_.empty(); }
    void Add(Handle h) {
      if (Empty()) {
        single_ = h;
        return;
      }
      if (single_ != kNoObject) {
        if (single_ == h) return;
        shared_.insert(single_);
        single_ = kNoObject;
      }
      // Objects are created with rising handles: most go at the end, with no search down the
      // tree.
      if (*shared_.rbegin() < h) {
        shared_.emplace_hint(shared_.end(), h);
      } else {
        shared_.insert(h);
      }
    }
    void Remove(Handle h) {
      if (single_ != kNoObject) {
        if (single_ == h) single_ = kNoObject;
        return;
      }
      shared_.erase(h);
      if (shared_.size() == 1) {
        single_ = *shared_.begin();
        shared_.clear();
      }
    }

    std::string value_;
    Handle single_ = kNoObject;  // the one object that has the value, or 0 with shared_ used
    std::set<Handle> shared_;    // two objects or more
  };

  // The entry of the value; null when no object has it.
  const Entry* Find(std::string_view value) const {
    if (slots_.empty()) return nullptr;
    return slots_[Locate(value, Hash(value))].entry.get();
  }

  void Add(std::string_view value, Handle h) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t hash = Hash(value);
    Slot& slot = slots_[Locate(value, hash)];
    if (!slot.entry) {
      slot.entry.reset(new Entry(value));
      slot.hash = hash;
      ++size_;
    }
    slot.entry->Add(h);
  }

  void Remove(std::string_view value, Handle h) {
    if (slots_.empty()) return;
    std::size_t i = Locate(value, Hash(value));
    if (!slots_[i].entry) return;
    slots_[i].entry->Remove(h);
    if (!slots_[i].entry->Empty()) return;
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
  struct Slot {
    std::size_t hash = 0;
    std::unique_ptr<Entry> entry;  // null: free
  };

  static std::size_t Hash(std::string_view value) { return std::hash<std::string_view>{}(value); }

  // The slot of the value, or the free slot where it would go. The table is never full.
  std::size_t Locate(std::string_view value, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].entry && !(slots_[i].hash == hash && slots_[i].entry->value_ == value)) {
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
