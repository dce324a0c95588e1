// The objects of a canvas by the value of one tag key: value (as the index keys it, letters
// folded) -> handles in rising order. An open-addressing table whose slots hold the hash beside
// the number of the entry, so that a lookup reads the slot and, on a hash match, the entry, and
// nothing else: the writes of a large import stay cheap however many values the drawing holds.
// The entries lie side by side in a few large blocks, not each in a block of its own: opening a
// drawing of 100,000 elements would otherwise ask the allocator for hundreds of thousands.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "canvas/canvas_types.h"

namespace ombreval::canvas {

// Handles in rising order, kept in short sorted runs: adding or removing one costs the same
// however many objects share the value (an iName that 40,000 nodes hold).
class SortedHandles {
 public:
  bool empty() const { return runs_.empty(); }
  std::size_t size() const { return size_; }
  Handle front() const { return runs_.front().front(); }

  void Insert(Handle h) {
    // Objects are created with rising handles: most go at the end, with no search.
    if (runs_.empty() || runs_.back().back() < h) {
      if (runs_.empty() || runs_.back().size() >= kRun) {
        // A value that fills a run is a common one: the next run takes its full size at once.
        const std::size_t room = runs_.empty() ? 2 : kRun;
        runs_.emplace_back().reserve(room);
      }
      runs_.back().push_back(h);
      ++size_;
      return;
    }
    const auto run = RunOf(h);
    const auto at = std::lower_bound(run->begin(), run->end(), h);
    if (*at == h) return;
    run->insert(at, h);
    ++size_;
    if (run->size() > kRun) {
      // Split in two halves, so that the next insertions here move no more than half a run.
      std::vector<Handle> upper(run->begin() + kRun / 2, run->end());
      run->resize(kRun / 2);
      runs_.insert(run + 1, std::move(upper));
    }
  }

  void Erase(Handle h) {
    if (runs_.empty() || runs_.back().back() < h) return;
    const auto run = RunOf(h);
    const auto at = std::lower_bound(run->begin(), run->end(), h);
    if (*at != h) return;
    run->erase(at);
    --size_;
    if (run->empty()) runs_.erase(run);
  }

  // The first handle after `after`, in rising order, that `accept` takes; 0 when none.
  template <typename F>
  Handle FirstAfter(Handle after, F&& accept) const {
    auto run = std::upper_bound(runs_.begin(), runs_.end(), after,
                                [](Handle value, const std::vector<Handle>& r) {
                                  return value < r.back();
                                });
    if (run == runs_.end()) return kNoObject;
    for (auto it = std::upper_bound(run->begin(), run->end(), after); it != run->end(); ++it) {
      if (accept(*it)) return *it;
    }
    for (++run; run != runs_.end(); ++run) {
      for (Handle h : *run) {
        if (accept(h)) return h;
      }
    }
    return kNoObject;
  }

 private:
  static constexpr std::size_t kRun = 256;

  // The run that holds h or where h belongs: the first whose last handle is not below h. The
  // caller has checked that h is not above the last run.
  std::vector<std::vector<Handle>>::iterator RunOf(Handle h) {
    return std::lower_bound(runs_.begin(), runs_.end(), h,
                            [](const std::vector<Handle>& r, Handle value) {
                              return r.back() < value;
                            });
  }

  std::vector<std::vector<Handle>> runs_;  // none empty; each wholly below the next
  std::size_t size_ = 0;
};

class ValueIndex {
 public:
  // The objects that have one value. Most values (an Id, a label) belong to one object: it is
  // kept in the entry itself, and the runs are used only for a value that two objects share.
  class Entry {
   public:
    // The first handle after `after`, in rising order, that `accept` takes; 0 when none.
    template <typename F>
    Handle FirstAfter(Handle after, F&& accept) const {
      if (single_ != kNoObject) return single_ > after && accept(single_) ? single_ : kNoObject;
      return shared_.FirstAfter(after, std::forward<F>(accept));
    }

    Entry() = default;

   private:
    friend class ValueIndex;
    bool Empty() const { return single_ == kNoObject && shared_.empty(); }
    void Add(Handle h) {
      if (Empty()) {
        single_ = h;
        return;
      }
      if (single_ != kNoObject) {
        if (single_ == h) return;
        shared_.Insert(single_);
        single_ = kNoObject;
      }
      shared_.Insert(h);
    }
    void Remove(Handle h) {
      if (single_ != kNoObject) {
        if (single_ == h) single_ = kNoObject;
        return;
      }
      shared_.Erase(h);
      if (shared_.size() == 1) {
        single_ = shared_.front();
        shared_ = SortedHandles();
      }
    }

    std::string value_;
    Handle single_ = kNoObject;  // the one object that has the value, or 0 with shared_ used
    SortedHandles shared_;       // two objects or more
  };

  // The entry of the value; null when no object has it. It holds until the index changes.
  const Entry* Find(std::string_view value) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[Locate(value, Hash(value))];
    return slot.entry == kFree ? nullptr : &entries_[slot.entry];
  }

  void Add(std::string_view value, Handle h) {
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
    const std::uint32_t hash = Hash(value);
    Slot& slot = slots_[Locate(value, hash)];
    if (slot.entry == kFree) {
      entries_.push_back(value);
      slot.entry = static_cast<std::uint32_t>(entries_.size() - 1);
      slot.hash = hash;
    }
    entries_[slot.entry].Add(h);
  }

  void Remove(std::string_view value, Handle h) {
    if (slots_.empty()) return;
    std::size_t i = Locate(value, Hash(value));
    const std::uint32_t number = slots_[i].entry;
    if (number == kFree) return;
    entries_[number].Remove(h);
    if (!entries_[number].Empty()) return;
    // Frees the slot, then moves back the entries after it that may no longer be found past the
    // gap (linear probing without markers of removed entries).
    slots_[i] = Slot{};
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t j = (i + 1) & mask; slots_[j].entry != kFree; j = (j + 1) & mask) {
      const std::size_t home = slots_[j].hash & mask;
      const bool movable = j > i ? home <= i || home > j : home <= i && home > j;
      if (!movable) continue;
      slots_[i] = slots_[j];
      slots_[j] = Slot{};
      i = j;
    }
    // The last entry of the list takes the freed place, and its slot follows it.
    const std::uint32_t last = static_cast<std::uint32_t>(entries_.size() - 1);
    if (number != last) {
      const std::uint32_t lastHash = Hash(entries_[last].value_);
      std::size_t s = lastHash & mask;
      while (slots_[s].entry != last) s = (s + 1) & mask;
      slots_[s].entry = number;
      entries_[number] = std::move(entries_[last]);
    }
    entries_.pop_back();
  }

  void clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    entries_.clear();
  }

 private:
  // The entries in blocks of a fixed size that never move: a growing index adds a block instead
  // of copying every entry to a larger list.
  class Entries {
   public:
    std::size_t size() const { return size_; }
    Entry& operator[](std::uint32_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const Entry& operator[](std::uint32_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    void push_back(std::string_view value) {
      if (size_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<Entry[]>(kBlock));
      (*this)[static_cast<std::uint32_t>(size_)].value_ = value;
      ++size_;
    }
    void pop_back() {
      --size_;
      (*this)[static_cast<std::uint32_t>(size_)] = Entry();
      if (size_ % kBlock == 0) blocks_.pop_back();
    }
    void clear() {
      blocks_.clear();
      size_ = 0;
    }

   private:
    static constexpr std::size_t kBlock = 256;
    std::vector<std::unique_ptr<Entry[]>> blocks_;
    std::size_t size_ = 0;
  };

  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;

  // Eight bytes a slot: eight slots to a cache line.
  struct Slot {
    std::uint32_t hash = 0;       // the low half of the value's hash
    std::uint32_t entry = kFree;  // the entry's place in entries_, or kFree
  };

  static std::uint32_t Hash(std::string_view value) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(value));
  }

  // The slot of the value, or the free slot where it would go. The table is never full.
  std::size_t Locate(std::string_view value, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].entry != kFree &&
           !(slots_[i].hash == hash && entries_[slots_[i].entry].value_ == value)) {
      i = (i + 1) & mask;
    }
    return i;
  }

  // Doubles the table (at most half full after). The entries stay where they are.
  void Grow() {
    std::vector<Slot> grown(std::max<std::size_t>(16, slots_.size() * 2));
    const std::vector<Slot> old = std::exchange(slots_, std::move(grown));
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.entry == kFree) continue;
      std::size_t i = slot.hash & mask;
      while (slots_[i].entry != kFree) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;      // a power of two in size, at most half full
  Entries entries_;              // in no order
};

}  // namespace ombreval::canvas
