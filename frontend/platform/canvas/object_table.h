// The objects of a canvas by handle, walked in rising handle order (drawing order, walks,
// searches). Handles rise and are never reused, so the objects lie in blocks of 64 neighbouring
// handles, each object in the place its handle names: finding one costs the same whatever the
// size of the drawing, a walk reads the blocks in order, and opening a drawing of 100,000
// elements asks the allocator for 1,600 blocks instead of one for each object. An object stays
// where it is until it is erased. Each entry is a pair of the handle and the object, as in an
// ordered map.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "canvas/canvas_object.h"
#include "canvas/canvas_types.h"

namespace ombreval::canvas {

class ObjectTable {
  static constexpr std::size_t kBlock = 64;

  struct Block {
    Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() {
      for (std::uint64_t bits = used; bits != 0; bits &= bits - 1) {
        std::destroy_at(At(static_cast<std::size_t>(std::countr_zero(bits))));
      }
    }
    std::pair<const Handle, CanvasObject>* At(std::size_t i) {
      return std::launder(reinterpret_cast<std::pair<const Handle, CanvasObject>*>(
          places + i * sizeof(std::pair<const Handle, CanvasObject>)));
    }

    std::uint64_t used = 0;  // bit i: place i holds an object
    alignas(std::pair<const Handle, CanvasObject>) unsigned char
        places[kBlock * sizeof(std::pair<const Handle, CanvasObject>)];
  };
  static_assert(kBlock == 64, "one bit of Block::used a place");

 public:
  using value_type = std::pair<const Handle, CanvasObject>;

  template <bool kConst>
  class Iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = ObjectTable::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<kConst, const value_type&, value_type&>;
    using pointer = std::conditional_t<kConst, const value_type*, value_type*>;

    Iterator() = default;
    // A plain iterator is also a read-only one.
    template <bool kOther, typename = std::enable_if_t<kConst && !kOther>>
    Iterator(const Iterator<kOther>& other) : table_(other.table_), place_(other.place_) {}

    reference operator*() const { return *table_->PlaceAt(place_); }
    pointer operator->() const { return table_->PlaceAt(place_); }
    Iterator& operator++() {
      place_ = table_->NextUsed(place_ + 1);
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    Iterator& operator--() {
      place_ = table_->PreviousUsed(place_);
      return *this;
    }
    Iterator operator--(int) {
      Iterator before = *this;
      --*this;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.place_ == b.place_; }

   private:
    friend class ObjectTable;
    template <bool>
    friend class Iterator;
    using Table = std::conditional_t<kConst, const ObjectTable, ObjectTable>;
    Iterator(Table* table, std::size_t place) : table_(table), place_(place) {}

    Table* table_ = nullptr;
    std::size_t place_ = 0;  // from the first block's first place; the table's end past the last
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  ObjectTable() = default;
  // Callers keep pointers to the objects: the table is neither copied nor moved.
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;
  ~ObjectTable() { live_.fetch_sub(size_, std::memory_order_relaxed); }

  // The objects of every table of the program: what the drawings hold in memory.
  static std::size_t Live() { return live_.load(std::memory_order_relaxed); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  iterator begin() { return {this, NextUsed(0)}; }
  iterator end() { return {this, EndPlace()}; }
  const_iterator begin() const { return {this, NextUsed(0)}; }
  const_iterator end() const { return {this, EndPlace()}; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  // The first object whose handle is above h.
  iterator upper_bound(Handle h) {
    if (h < first_) return begin();
    const std::size_t place = static_cast<std::size_t>(h - first_) + 1;
    return {this, place >= EndPlace() ? EndPlace() : NextUsed(place)};
  }
  const_iterator upper_bound(Handle h) const {
    return const_cast<ObjectTable&>(*this).upper_bound(h);
  }

  iterator find(Handle h) {
    const std::size_t place = PlaceOf(h);
    return place != kNowhere && Used(place) ? iterator{this, place} : end();
  }
  const_iterator find(Handle h) const { return const_cast<ObjectTable&>(*this).find(h); }
  std::size_t count(Handle h) const { return find(h) == end() ? 0 : 1; }
  CanvasObject& at(Handle h) {
    const iterator it = find(h);
    if (it == end()) throw std::out_of_range("Objet absent de la table");
    return it->second;
  }
  const CanvasObject& at(Handle h) const { return const_cast<ObjectTable&>(*this).at(h); }

  std::pair<iterator, bool> emplace(Handle h, CanvasObject&& object) {
    if (!IsRealHandle(h)) throw std::out_of_range("Numéro d'objet réservé");
    if (const iterator found = find(h); found != end()) return {found, false};
    // An empty table starts again from the handle that comes: handles are never reused, so
    // those of a drawing opened earlier leave no room behind.
    if (size_ == 0) {
      blocks_.clear();
      first_ = h - static_cast<Handle>(static_cast<std::size_t>(h) % kBlock);
    }
    if (h < first_) {
      // A handle older than every block (an undone deletion): room in front.
      const std::size_t added = (static_cast<std::size_t>(first_ - h) + kBlock - 1) / kBlock;
      std::vector<std::unique_ptr<Block>> grown(added);
      grown.insert(grown.end(), std::make_move_iterator(blocks_.begin()),
                   std::make_move_iterator(blocks_.end()));
      blocks_ = std::move(grown);
      first_ -= static_cast<Handle>(added * kBlock);
    }
    const std::size_t place = static_cast<std::size_t>(h - first_);
    const std::size_t b = place / kBlock;
    if (b >= blocks_.size()) blocks_.resize(b + 1);
    if (!blocks_[b]) blocks_[b] = std::make_unique_for_overwrite<Block>();  // places left as they are
    Block& block = *blocks_[b];
    const std::size_t i = place % kBlock;
    // Nothing throws from here on: the object is moved, not copied.
    new (block.At(i)) value_type(h, std::move(object));
    block.used |= std::uint64_t{1} << i;
    ++size_;
    live_.fetch_add(1, std::memory_order_relaxed);
    return {iterator{this, place}, true};
  }

  void erase(iterator it) {
    Block& block = *blocks_[it.place_ / kBlock];
    const std::size_t i = it.place_ % kBlock;
    std::destroy_at(block.At(i));
    block.used &= ~(std::uint64_t{1} << i);
    --size_;
    live_.fetch_sub(1, std::memory_order_relaxed);
    if (block.used == 0) blocks_[it.place_ / kBlock].reset();
    // Blocks of no object at the end are let go, so that end() stays near the last object.
    while (!blocks_.empty() && !blocks_.back()) blocks_.pop_back();
  }

  void clear() {
    blocks_.clear();
    live_.fetch_sub(size_, std::memory_order_relaxed);
    size_ = 0;
  }

 private:
  static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

  std::size_t EndPlace() const { return blocks_.size() * kBlock; }
  std::size_t PlaceOf(Handle h) const {
    if (h < first_) return kNowhere;
    const std::size_t place = static_cast<std::size_t>(h - first_);
    return place < EndPlace() ? place : kNowhere;
  }
  bool Used(std::size_t place) const {
    const Block* block = blocks_[place / kBlock].get();
    return block != nullptr && (block->used >> (place % kBlock) & 1u) != 0;
  }
  value_type* PlaceAt(std::size_t place) const { return blocks_[place / kBlock]->At(place % kBlock); }

  // The first used place from `place` on; EndPlace() when none.
  std::size_t NextUsed(std::size_t place) const {
    for (std::size_t b = place / kBlock; b < blocks_.size(); ++b) {
      if (!blocks_[b]) continue;
      const std::size_t from = b == place / kBlock ? place % kBlock : 0;
      const std::uint64_t bits = from >= kBlock ? 0 : blocks_[b]->used >> from << from;
      if (bits != 0) return b * kBlock + static_cast<std::size_t>(std::countr_zero(bits));
    }
    return EndPlace();
  }
  // The last used place before `place`; the caller knows there is one.
  std::size_t PreviousUsed(std::size_t place) const {
    for (std::size_t b = place / kBlock + 1; b-- > 0;) {
      if (b >= blocks_.size() || !blocks_[b]) continue;
      const std::size_t below = b == place / kBlock ? place % kBlock : kBlock;
      const std::uint64_t mask = below >= kBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << below) - 1;
      const std::uint64_t bits = blocks_[b]->used & mask;
      if (bits != 0) return b * kBlock + 63 - static_cast<std::size_t>(std::countl_zero(bits));
    }
    return kNowhere;
  }

  std::vector<std::unique_ptr<Block>> blocks_;  // null: no object in the block's handles
  Handle first_ = kFirstRealHandle;             // the handle of the first block's first place
  std::size_t size_ = 0;
  static inline std::atomic<std::size_t> live_{0};
};

}  // namespace ombreval::canvas
