/*
 * Splits text lines into fixed-width fields, interpolates linearly in point tables with the end
 * values held outside them, and moves the run's console messages into its log. split_fields blanks
 * every output slot first and writes each field through store, which silently drops fields past
 * the span while the caller goes on counting them. Both interpolations give the earlier ordinate
 * when two consecutive abscissae are equal, so neither divides by zero. log_message reads the
 * RunoffRun message buffer and then blanks it, so messages must be set before it is called.
 */
#include "runoff_utilities.h"

#include "fixed_field.h"
#include "runoff_run.h"

namespace ombreval::runoff {

namespace {

// Field numbers are 1-based, so count 1 goes to slot 0; a count past the span is ignored here,
// which lets split_fields return more fields than it stored.
void store(std::span<std::string> fields, int count, std::string_view text, std::size_t width) {
  if (count < 1 || static_cast<std::size_t>(count) > fields.size()) return;
  fields[static_cast<std::size_t>(count - 1)] = engines::pad_record(text.substr(0, width), width);
}

} // namespace

int split_fields(std::string_view line, char separator, std::span<std::string> fields,
                 std::size_t width) {
  for (auto& f : fields) f.assign(width, ' ');
  // A blank separator turns on the skipping of runs of blanks.
  const bool blank = separator == ' ';
  const std::size_t last = line.find_last_not_of(' ');
  // The end of the text without trailing blanks: for "120 " it is 3, so with a blank separator the
  // blank at 3 ends the line instead of opening an empty field.
  const std::size_t text_end = last == std::string_view::npos ? 0 : last + 1;
  const auto max_fields = static_cast<int>(fields.size());
  int count = 0;
  std::size_t pos = 0;
  auto skip_blanks = [&] {
    if (blank)
      while (pos < line.size() && line[pos] == ' ') ++pos;
  };
  skip_blanks();
  for (;;) {
    std::string_view value;
    std::size_t scan = pos;
    bool quoted = false;
    if (pos < line.size() && line[pos] == '"') {
      const std::size_t close = line.find('"', pos + 1);
      // An unclosed quote leaves the quote and everything after it to the last-field step below.
      if (close == std::string_view::npos) break;  // runs to the end: the last field
      value = line.substr(pos + 1, close - pos - 1);
      scan = close + 1;
      quoted = true;
    }
    // After a quoted field the search starts past the closing quote, so separators inside the
    // quotes do not split, and text between the quote and the next separator is dropped.
    const std::size_t q = line.find(separator, scan);
    const bool ends_line = q == std::string_view::npos || (blank && q >= text_end);
    if (ends_line) break;
    if (!quoted) value = line.substr(pos, q - pos);
    ++count;
    store(fields, count, value, width);
    pos = q + 1;
    skip_blanks();
  }
  // What follows the last separator is the last field.
  if (count < max_fields && pos < line.size()) {
    std::string_view rest = line.substr(pos);
    // Only a non-blank separator can leave a remainder that starts with a blank, as in "a, b";
    // such a remainder is not counted.
    const bool counts = rest.front() != ' ';
    if (rest.front() == '"') {
      rest.remove_prefix(1);
      const std::size_t close = rest.find('"');
      if (close != std::string_view::npos) rest = rest.substr(0, close);
    }
    rest = engines::trim_right(rest);
    if (counts) {
      ++count;
      store(fields, count, rest, width);
    }
  }
  return count;
}

// Needs y at least as long as x. For x {0, 10, 20}, y {1, 3, 2} and xv 15, the loop stops at i 2
// and returns 3 + (2 - 3) * 5 / 10 = 2.5 with k 2; xv equal to x[0] gives k 1.
float interp_clamped(std::span<const float> x, std::span<const float> y, float xv, int& k) {
  const auto n = x.size();
  if (n == 0) {
    k = 0;
    return 0.0f;
  }
  if (xv < x[0]) {
    k = 0;
    return y[0];
  }
  if (xv > x[n - 1]) {
    k = static_cast<int>(n);
    return y[n - 1];
  }
  for (std::size_t i = 1; i < n; ++i) {
    if (xv <= x[i]) {
      k = static_cast<int>(i);  // the interval from point i (1-based) to i+1
      // Two equal abscissae: the value at the first of them, not a division by zero.
      if (x[i] == x[i - 1]) return y[i - 1];
      return y[i - 1] + (y[i] - y[i - 1]) * (xv - x[i - 1]) / (x[i] - x[i - 1]);
    }
  }
  // Reached for a one-point table with xv equal to its point, or when no comparison holds, as with
  // a NaN xv.
  k = static_cast<int>(n);
  return y[n - 1];
}

void interp_vector(std::span<const float> x, std::span<const float> y,
                   std::span<const float> xx, std::span<float> yy) {
  const auto n = x.size();
  // Only the shorter of xx and yy is filled.
  for (std::size_t i = 0; i < xx.size() && i < yy.size(); ++i) {
    const float v = xx[i];
    if (n == 0) {
      yy[i] = 0.0f;
    } else if (v <= x[0]) {
      yy[i] = y[0];
    } else if (v >= x[n - 1]) {
      yy[i] = y[n - 1];
    } else {
      float out = y[0];
      for (std::size_t j = 1; j < n; ++j) {
        if (x[j] >= v) {
          const float f = x[j] == x[j - 1] ? 0.0f : (v - x[j - 1]) / (x[j] - x[j - 1]);
          out = y[j - 1] + f * (y[j] - y[j - 1]);
          break;
        }
      }
      yy[i] = out;
    }
  }
}

// Nothing after the first blank line is logged, but every line of the buffer is blanked.
void log_message(RunoffRun& run) {
  for (const auto& line : run.msg_buffer()) {
    if (!engines::line_has_text(line)) break;
    run.log(line);
  }
  for (std::size_t i = 0; i < EngineRun::msg_lines; ++i) run.set_msg(i, "");
}

} // namespace ombreval::runoff
