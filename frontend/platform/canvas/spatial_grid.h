// A uniform grid over the drawing that tells which objects may meet a rectangle, so that the
// rectangle searches of the topology queries (one per node) do not visit the whole drawing.
#pragma once

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "canvas/canvas_types.h"

namespace ombreval::canvas {

class SpatialGrid {
 public:
  // An object must be erased with the rectangle it was inserted with.
  void Insert(Handle h, const Rect& r);
  void Erase(Handle h, const Rect& r);
  void Clear();
  // The objects whose rectangles may meet r, in rising order of handle, each once.
  std::vector<Handle> Candidates(const Rect& r) const;

 private:
  // Cells of 1024 drawing units: a symbol covers one to four of them.
  static constexpr int kCellShift = 10;
  // An object over more cells than this (a frame, a background) is kept apart and always tried.
  static constexpr std::int64_t kMaxCellsPerObject = 64;

  struct CellRange {
    std::int32_t x0, y0, x1, y1;
    std::int64_t Count() const {
      return (static_cast<std::int64_t>(x1) - x0 + 1) * (static_cast<std::int64_t>(y1) - y0 + 1);
    }
  };
  static CellRange RangeOf(const Rect& r);
  static std::uint64_t Key(std::int32_t x, std::int32_t y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(y);
  }

  // Each cell's handles in rising order.
  std::unordered_map<std::uint64_t, std::vector<Handle>> cells_;
  std::set<Handle> large_;
};

}  // namespace ombreval::canvas
