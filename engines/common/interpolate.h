#pragma once
// Linear interpolation in a table, held at the end values outside it.

#include <span>

namespace ombreval::engines {

class EngineRun;

// yy(i) from xx(i) alone, so yy may be the same array as xx. x is expected in
// increasing order; with an unordered table the first bracketing point wins.
// A search that finds no bracket (a value that is not a number) is a fatal
// error of the run: "  erreur de coherence dans sp nterpn".
void nterpn(EngineRun& run, std::span<const float> x, std::span<const float> y,
            std::span<const float> xx, std::span<float> yy);

} // namespace ombreval::engines
