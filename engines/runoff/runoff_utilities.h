#pragma once
// Small routines that several parts of the runoff engine share: a splitter of
// a text line into fields, two linear interpolations on tables of points, and
// the copy of the console message buffer into the message log.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::runoff {

class RunoffRun;

// Splits `line` at `separator` into at most fields.size() fields, each cut to
// `width` characters (fields beyond are left blank). With a blank separator,
// leading blanks and runs of blanks count as one separator. A field in double
// quotes keeps its separators and loses its quotes; "" is a blank field.
// Returns the count of fields met: fields beyond the last stored one are
// counted, except the one that ends the line.
int split_fields(std::string_view line, char separator, std::span<std::string> fields,
                 std::size_t width);

// The table's value at xv, held at its end values outside it; `k` is the
// interval used (0 below x(1), n above x(n), else i-1 for the first x(i) >= xv).
float interp_clamped(std::span<const float> x, std::span<const float> y, float xv, int& k);

// The table's values at every xx(i), held at its end values outside it.
void interp_vector(std::span<const float> x, std::span<const float> y,
                   std::span<const float> xx, std::span<float> yy);

// Writes the lines of the message buffer to the message log up to the first
// blank one, then blanks the whole buffer.
void log_message(RunoffRun& run);

} // namespace ombreval::runoff
