// The size of the rain windows' list grids.
#pragma once

namespace ombreval::rain {

// A row of 14 points (280 twips).
inline constexpr int kRowHeight = 280;
// The rows a list shows at once.
inline constexpr int kRowsShown = 20;

}  // namespace ombreval::rain
