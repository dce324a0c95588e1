#include "canvas/spatial_grid.h"

#include <algorithm>

namespace ombreval::canvas {

SpatialGrid::CellRange SpatialGrid::RangeOf(const Rect& r) {
  // An arithmetic shift rounds towards minus infinity, so negative coordinates fall into the
  // right cells.
  return {r.left >> kCellShift, r.top >> kCellShift, r.right >> kCellShift,
          r.bottom >> kCellShift};
}

void SpatialGrid::Insert(Handle h, const Rect& r) {
  const CellRange range = RangeOf(r);
  if (range.Count() > kMaxCellsPerObject) {
    large_.insert(h);
    return;
  }
  for (std::int32_t x = range.x0; x <= range.x1; ++x) {
    for (std::int32_t y = range.y0; y <= range.y1; ++y) {
      // A cell keeps its handles in rising order. The object placed or moved is most often the
      // newest one, so it goes at the end without a search.
      auto& list = cells_[Key(x, y)];
      if (list.empty() || list.back() < h) {
        list.push_back(h);
      } else {
        list.insert(std::lower_bound(list.begin(), list.end(), h), h);
      }
    }
  }
}

void SpatialGrid::Erase(Handle h, const Rect& r) {
  const CellRange range = RangeOf(r);
  if (range.Count() > kMaxCellsPerObject) {
    large_.erase(h);
    return;
  }
  for (std::int32_t x = range.x0; x <= range.x1; ++x) {
    for (std::int32_t y = range.y0; y <= range.y1; ++y) {
      auto it = cells_.find(Key(x, y));
      if (it == cells_.end()) continue;
      // A search, not a walk: a crowded cell of a large network holds thousands of handles.
      auto& list = it->second;
      const auto [first, last] = std::equal_range(list.begin(), list.end(), h);
      list.erase(first, last);
      if (list.empty()) cells_.erase(it);
    }
  }
}

void SpatialGrid::Clear() {
  cells_.clear();
  large_.clear();
}

std::vector<Handle> SpatialGrid::Candidates(const Rect& r) const {
  std::vector<Handle> out(large_.begin(), large_.end());
  const CellRange range = RangeOf(r);
  if (range.Count() > static_cast<std::int64_t>(cells_.size())) {
    // A rectangle over more cells than are filled: every filled cell is nearer to hand.
    for (const auto& cell : cells_) {
      const std::int32_t x = static_cast<std::int32_t>(cell.first >> 32);
      const std::int32_t y = static_cast<std::int32_t>(cell.first & 0xFFFFFFFFu);
      if (x < range.x0 || x > range.x1 || y < range.y0 || y > range.y1) continue;
      out.insert(out.end(), cell.second.begin(), cell.second.end());
    }
  } else {
    for (std::int32_t x = range.x0;; ++x) {
      for (std::int32_t y = range.y0;; ++y) {
        if (auto it = cells_.find(Key(x, y)); it != cells_.end()) {
          out.insert(out.end(), it->second.begin(), it->second.end());
        }
        if (y == range.y1) break;
      }
      if (x == range.x1) break;
    }
  }
  // Each list is in order: one cell alone needs no sort.
  if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace ombreval::canvas
