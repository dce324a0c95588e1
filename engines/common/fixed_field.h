#pragma once
// Fixed-column text fields, as the engines read and write every record of their
// text files. One rule for a number too wide for its column: the column is
// filled with '*', so that a reader sees at once that the value did not fit and
// never takes it for another number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ombreval::engines {

// Appends fields to one output record. Every writer right-aligns in its width.
class Record {
public:
  Record() { text_.reserve(136); }

  Record& blanks(int n);
  // Text left-aligned in exactly `width` columns: cut or padded with blanks.
  Record& text(std::string_view s, int width);
  // Text as it stands.
  Record& text(std::string_view s);
  Record& repeat(char c, int n);
  // Integer right-aligned in `width` columns ("I" fields).
  Record& integer(std::int64_t v, int width);
  // Fixed point with `decimals` decimals ("F" fields); 0 decimals ends on the
  // decimal point: 900 gives "900.".
  Record& fixed(double v, int width, int decimals);
  // The same field, saying whether the value fit: false when it is a row of
  // '*'. For writers that refuse such a value, checked from the one
  // formatting that is written.
  bool fixed_fits(double v, int width, int decimals);
  // Exponent form with `digits` significant digits ("E" fields): a leading
  // "0.", the digits, E and a signed two-digit exponent: 2700 gives 0.2700E+04.
  Record& exponent(double v, int width, int digits);

  const std::string& str() const { return text_; }
  std::string take() { return std::move(text_); }
  void clear() { text_.clear(); }

private:
  std::string text_;
};

// The "F" field of Record::fixed appended to `out`: for writers that build
// their records in a buffer of their own.
void append_fixed(std::string& out, double v, int width, int decimals);

// The same field where its width and decimals are fixed by the format, for the
// value records written by the million: the digits go straight into a field
// of `Width` blanks appended at once. Built for 10 columns and 3 decimals.
template <int Width, int Decimals> void append_fixed(std::string& out, double v);

// Single-field helpers, for tests and one-off uses.
std::string format_integer(std::int64_t v, int width);
std::string format_fixed(double v, int width, int decimals);
std::string format_exponent(double v, int width, int digits);
// False when Record::fixed would fill the field with '*': the value (or its
// sign) does not fit in `width` columns with `decimals` decimals.
bool fits_fixed(double v, int width, int decimals);

// The field of `width` columns starting at column `start` (1-based). The end of
// the line is the end of the field: what lies beyond it reads as blanks.
std::string_view field(std::string_view line, int start, int width);

// Reads a real from a fixed field. A field without a decimal point has
// `implied_decimals` implied ("800" with 4 reads 0.08); blanks inside the field
// are ignored and an empty field reads 0. An exponent (E or D) is accepted.
// No value when the field holds anything else: a sign or a point alone ("-",
// "+", ".") is no number either, where a field of blanks is 0 (read as 0, a
// "-" left for a value the user had still to write would pass unseen).
std::optional<double> read_real(std::string_view field_text, int implied_decimals = 0);

// Reads `count` adjacent real fields of `width` columns from column
// 1 of `line` into `out`, as read_real reads each of them; false when one of
// them holds no number. Meant for value records read by the thousand.
bool read_reals(std::string_view line, int width, int count, double* out);

// The line as the programs write their value records: at most `count`
// adjacent fields of 10 columns, each "[blanks][sign]digits.ddd" with its
// point in column 7, and nothing else (the line's length a multiple of 10).
// The number of fields read into `out`, the values read_reals gives them; 0
// for any other line, which the general readers then take. No field of such a
// line runs on into the next (fixed_line_overrun finds nothing in it), and
// every field holds a number: the whole of a line's reading and checking
// costs one look at each character where the file is as written.
int read_written_fields(std::string_view line, int count, double* out);

// What a line of `count` fields of `width` columns holds that no field reads:
// a number wider than its column (its characters run on into the next
// field's first column, into a skipped column, or past the last field), or
// text after the last field. The fields begin every `stride` columns from
// column 1: adjacent when `stride` is `width` (or less), else the columns
// between them are skipped, read by nobody. Read field by field, such a line
// would give a value other than the one written (the "e37" of "9.999e37"
// dropped) without a word.
struct FieldOverrun {
  int field = 0;            // from 1: the field that runs on, or the last field
  int first_column = 0;     // the field's columns, from 1
  int last_column = 0;
  bool after_last = false;  // text after the last field, parted from it by blanks
  bool no_digit = false;    // a field of a sign or a point alone (fixed_line_no_digit)
  bool blank = false;       // a field of blanks before a field written (fixed_line_blank_inside)
  std::string text;         // the field and what runs on from it, up to the next blank
};
std::optional<FieldOverrun> fixed_line_overrun(std::string_view line, int width, int count,
                                               int stride = 0);
// The first of a line's `count` fields of `width` columns (every `stride`
// columns from column 1) that holds a sign or a point alone, which read_real
// takes for no number: `text` is the field as written.
std::optional<FieldOverrun> fixed_line_no_digit(std::string_view line, int width, int count,
                                                int stride = 0);
// The first of a line's `count` fields of `width` columns (every `stride`
// columns from column 1) left blank before a field that holds a value: where
// every field of a record is needed, such a field read 0 in silence (a
// collector's slope) where the fields after it show the user meant to write
// them all. `text` is the line as written. Blank fields after the last one
// written are a record written short, which its reader judges.
std::optional<FieldOverrun> fixed_line_blank_inside(std::string_view line, int width, int count,
                                                    int stride = 0);
// True for a field of a sign or a point alone, blanks aside ("  - ", "+.").
bool sign_or_point_alone(std::string_view field_text);
// The refusal of such a line, naming the file, the line (from 1) and the field.
std::string overrun_message(std::string_view file, long line_number, const FieldOverrun& overrun);

// The number of the last of a line's `count` fields of `width` columns (from
// column 1, every `stride` columns) that holds more than blanks: how many
// values the line gives. 0 for a blank line.
int fixed_line_fields(std::string_view line, int width, int count, int stride = 0);

// Reads an integer from a fixed field: blanks ignored, empty reads 0.
std::optional<std::int64_t> read_integer(std::string_view field_text);

// The line cut or padded with blanks to `width` columns: a fixed-length record.
std::string pad_record(std::string_view line, std::size_t width);

// Without the blanks at its end.
std::string_view trim_right(std::string_view s);
std::string_view trim(std::string_view s);

} // namespace ombreval::engines
