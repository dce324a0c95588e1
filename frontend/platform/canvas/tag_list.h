// The tags of one canvas object, in the order in which their keys were first written. An element
// carries some forty short tags, most of a network's weight: they are kept in one block of
// characters (each key followed by its value) and one list of places in it, two allocations per
// object instead of one per tag, so that a large drawing takes a third of the memory and opens
// without the cost of touching it.
#pragma once

#include <algorithm>
#include <compare>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ombreval::canvas {

using Tag = std::pair<std::string, std::string>;  // key, value: a tag as callers build one

// A tag as the list holds it: views into the list, valid until the list changes.
struct TagView {
  std::string_view first;   // key
  std::string_view second;  // value

  friend bool operator==(const TagView&, const TagView&) = default;
  friend bool operator==(const TagView& a, const Tag& b) {
    return a.first == b.first && a.second == b.second;
  }
  explicit operator Tag() const { return {std::string(first), std::string(second)}; }
};

class TagList {
 public:
  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TagView;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TagView;

    Iterator() = default;
    Iterator(const TagList* list, std::size_t i) : list_(list), i_(static_cast<difference_type>(i)) {}
    TagView operator*() const { return (*list_)[static_cast<std::size_t>(i_)]; }
    TagView operator[](difference_type n) const { return *(*this + n); }
    Iterator& operator++() { ++i_; return *this; }
    Iterator operator++(int) { Iterator old = *this; ++i_; return old; }
    Iterator& operator--() { --i_; return *this; }
    Iterator operator--(int) { Iterator old = *this; --i_; return old; }
    Iterator& operator+=(difference_type n) { i_ += n; return *this; }
    Iterator& operator-=(difference_type n) { i_ -= n; return *this; }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.i_ - b.i_; }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.i_ <=> b.i_; }

   private:
    const TagList* list_ = nullptr;
    difference_type i_ = 0;
  };

  TagList() = default;
  TagList(const TagList&) = default;
  TagList& operator=(const TagList&) = default;
  // A list moved from is empty.
  TagList(TagList&& other) noexcept
      : places_(std::move(other.places_)), chars_(std::move(other.chars_)),
        unused_(std::exchange(other.unused_, 0)) {
    other.Clear();
  }
  TagList& operator=(TagList&& other) noexcept {
    places_ = std::move(other.places_);
    chars_ = std::move(other.chars_);
    unused_ = std::exchange(other.unused_, 0);
    other.Clear();
    return *this;
  }

  std::size_t size() const { return places_.size(); }
  bool empty() const { return places_.empty(); }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, places_.size()}; }
  TagView front() const { return (*this)[0]; }
  TagView back() const { return (*this)[places_.size() - 1]; }
  TagView operator[](std::size_t i) const {
    const Place& p = places_[i];
    const char* key = chars_.data() + p.offset;
    return {{key, p.keySize}, {key + p.keySize, p.valueSize}};
  }

  std::vector<Tag> ToVector() const { return {begin(), end()}; }

  // The position of the tag of that key; size() when there is none.
  std::size_t IndexOf(std::string_view key) const {
    for (std::size_t i = 0; i < places_.size(); ++i) {
      const Place& p = places_[i];
      if (p.keySize == key.size() &&
          std::equal(key.begin(), key.end(), chars_.data() + p.offset)) {
        return i;
      }
    }
    return places_.size();
  }
  std::optional<std::string_view> Find(std::string_view key) const {
    const std::size_t i = IndexOf(key);
    if (i == places_.size()) return std::nullopt;
    return (*this)[i].second;
  }

  // Room for that many more tags.
  void Reserve(std::size_t tags) { places_.reserve(places_.size() + tags); }
  // A new tag last; the caller has checked that no tag has that key. Key and value may be views
  // into this very list.
  void Append(std::string_view key, std::string_view value) {
    if (Inside(key) || Inside(value)) {
      const std::string copy = std::string(key).append(value);
      const std::string_view both(copy);
      Append(both.substr(0, key.size()), both.substr(key.size()));
      return;
    }
    const std::uint32_t offset = Grow(key.size() + value.size());
    chars_.append(key).append(value);
    places_.push_back({offset, static_cast<std::uint32_t>(key.size()),
                       static_cast<std::uint32_t>(value.size())});
  }
  void SetValue(std::size_t i, std::string_view value) {
    Place& p = places_[i];
    if (value.size() <= p.valueSize) {
      std::char_traits<char>::move(chars_.data() + p.offset + p.keySize, value.data(), value.size());
      unused_ += p.valueSize - static_cast<std::uint32_t>(value.size());
      p.valueSize = static_cast<std::uint32_t>(value.size());
      return;
    }
    if (Inside(value)) {
      SetValue(i, std::string(value));
      return;
    }
    // Written again at the end, key and value: the old place is left unused until the block is
    // packed.
    const std::uint32_t offset = Grow(p.keySize + value.size());
    chars_.append(chars_, p.offset, p.keySize).append(value);  // may move the block: copied first
    unused_ += p.keySize + p.valueSize;
    p = {offset, p.keySize, static_cast<std::uint32_t>(value.size())};
    if (unused_ > chars_.size() / 2) Pack();
  }
  void Erase(std::size_t i) {
    unused_ += places_[i].keySize + places_[i].valueSize;
    places_.erase(places_.begin() + static_cast<std::ptrdiff_t>(i));
    if (unused_ > chars_.size() / 2) Pack();
  }
  void Clear() {
    places_.clear();
    chars_.clear();
    unused_ = 0;
  }

  friend bool operator==(const TagList& a, const TagList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const TagList& a, const std::vector<Tag>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TagView& x, const Tag& y) { return x == y; });
  }

 private:
  struct Place {
    std::uint32_t offset;     // of the key in chars_; the value follows it
    std::uint32_t keySize;
    std::uint32_t valueSize;
  };

  // True when the text lies in this list's characters (which an append may move).
  bool Inside(std::string_view text) const {
    const std::less<const char*> before;
    return !text.empty() && !before(text.data(), chars_.data()) &&
           before(text.data(), chars_.data() + chars_.size());
  }
  // The offset at which `more` characters will be appended; refuses a block past 4 GB.
  std::uint32_t Grow(std::size_t more) const {
    if (more > std::numeric_limits<std::uint32_t>::max() - chars_.size()) {
      throw std::length_error("étiquettes trop longues");
    }
    return static_cast<std::uint32_t>(chars_.size());
  }
  void Pack() {
    std::string packed;
    packed.reserve(chars_.size() - unused_);
    for (Place& p : places_) {
      const auto offset = static_cast<std::uint32_t>(packed.size());
      packed.append(chars_, p.offset, std::size_t{p.keySize} + p.valueSize);
      p.offset = offset;
    }
    chars_ = std::move(packed);
    unused_ = 0;
  }

  std::vector<Place> places_;
  std::string chars_;
  std::uint32_t unused_ = 0;  // characters of chars_ no tag uses
};

}  // namespace ombreval::canvas
