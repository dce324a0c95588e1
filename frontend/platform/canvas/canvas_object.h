// One object of the canvas as the model stores it. Views and the drawing file read it through
// Canvas::Find; every change goes through the Canvas so that its index, its connectors and its
// listeners stay right.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas_types.h"
#include "canvas/tag_list.h"

namespace ombreval::canvas {

// The line ends of an object, kept apart from it: most objects (every symbol, many links) have
// none but the defaults, which then take sixteen bytes of the object instead of 160. A copy of the
// object (an undo record) shares the ends until one of the two changes them. Reads as an array of
// kLineEndSlots ends; equal when their ends are.
class LineEnds {
 public:
  static constexpr std::size_t size() { return kLineEndSlots; }
  const LineEnd& operator[](std::size_t slot) const {
    static const LineEnd kDefault{};
    return ends_ ? (*ends_)[slot] : kDefault;
  }
  // The end of the slot, to be changed: the ends are this object's own from then on.
  LineEnd& Edit(std::size_t slot) {
    if (!ends_) {
      ends_ = std::make_shared<Slots>();
    } else if (ends_.use_count() > 1) {
      ends_ = std::make_shared<Slots>(*ends_);
    }
    return (*ends_)[slot];
  }
  void Set(std::size_t slot, const LineEnd& end) {
    if (ends_ || end != LineEnd{}) Edit(slot) = end;
  }
  bool AllDefault() const { return !ends_ || *ends_ == Slots{}; }

  friend bool operator==(const LineEnds& a, const LineEnds& b) {
    if (a.ends_ && b.ends_) return a.ends_ == b.ends_ || *a.ends_ == *b.ends_;
    return (a.ends_ ? a : b).AllDefault();
  }

 private:
  using Slots = std::array<LineEnd, kLineEndSlots>;
  std::shared_ptr<Slots> ends_;  // null: every end the default
};

struct CanvasObject {
  ObjectType type = ObjectType::Rectangle;
  Rect bounds;                   // connectors: recomputed from the centres of their end objects
  std::vector<Point> points;     // shapes drawn from points; empty otherwise
  std::string text;              // text objects
  PicturePtr picture;            // picture objects
  Attributes attributes;
  LineEnds lineEnds;
  bool hidden = false;           // data objects: never drawn, never hit by the mouse
  TagList tags;                  // in the order in which their keys were first written
  std::array<Handle, 2> ends{kNoObject, kNoObject};  // connectors: end 0 upstream, end 1 downstream
  std::vector<Handle> connectors;  // connectors joined to this object, in creation order
  // Objects grouped together share the handle of the group's first member (0: in no group):
  // they are selected and moved as one, and each keeps its own tags.
  Handle group = kNoObject;
  // Stacking: objects are drawn by rising layer, then by rising handle. Bringing an object to
  // the front gives it a layer above every other, sending it to the back one below.
  std::int32_t layer = 0;

  bool IsConnector() const { return type == ObjectType::Connector; }
  friend bool operator==(const CanvasObject&, const CanvasObject&) = default;

  // The value of a tag, nothing when the object has no tag of that key. The view holds until the
  // object's tags change.
  std::optional<std::string_view> FindTag(std::string_view key) const { return tags.Find(key); }
};

// True when object a (handle ha) is drawn before, that is under, object b (handle hb).
inline bool DrawnBefore(Handle ha, const CanvasObject& a, Handle hb, const CanvasObject& b) {
  return a.layer != b.layer ? a.layer < b.layer : ha < hb;
}

inline Point Centre(const Rect& r) {
  // Computed in 64 bits: the sum of two coordinates can pass the 32-bit range.
  return {static_cast<std::int32_t>((static_cast<std::int64_t>(r.left) + r.right) / 2),
          static_cast<std::int32_t>((static_cast<std::int64_t>(r.top) + r.bottom) / 2)};
}

}  // namespace ombreval::canvas
