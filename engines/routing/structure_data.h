#pragma once
// What the diversion and basin routines share: reading their text element
// data record by record, the fatal errors that name the element, the listing
// fields of their tables, and the hydrograph bookkeeping of an outlet.

#include "level_table.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::engines {
class Record;
} // namespace ombreval::engines

namespace ombreval::routing {

class RoutingRun;
struct Operation;

namespace structure_data {

// The element's identifier without its trailing blanks, for messages.
std::string element_name(const Operation& op);

// A data error of the element: " ** erreur: ", the text, " : " and the
// element's name in the message log, then the fatal stop.
// True when a padded table's abscissae fall somewhere: the interpolation
// needs them to rise (a padded point repeats the one before it).
template <class Table> bool falls(const Table& x) {
  for (std::size_t j = 1; j < x.size(); ++j)
    if (x[j] < x[j - 1]) return true;
  return false;
}

[[noreturn]] void element_error(RoutingRun& run, std::string_view text, std::string_view name);
// Stops the run (element_error) when a value of the element's data read from the .li2 file is no
// finite number.
void require_finite(RoutingRun& run, std::span<const float> values, std::string_view name);
// The same for a value of `record`, the record of the text element data just
// read, followed by the data file's name, the line and what it holds.
[[noreturn]] void record_error(RoutingRun& run, std::string_view text, std::string_view name,
                               std::string_view record);

// The next record of the text element data; a missing or a blank one is
// fatal (a blank line would move the records after it on).
std::string next_record(RoutingRun& run, std::string_view name);
// The same, a record of `count` adjacent fields of `width` columns: one that
// holds more than its fields read (a number wider than its column, text after
// the last field) is refused, naming the file, the line, the field and the
// element.
std::string next_record(RoutingRun& run, std::string_view name, int width, int count);
// The same, a record whose every field is needed: a field left blank before
// the last one written is refused as well.
std::string next_full_record(RoutingRun& run, std::string_view name, int width, int count);
// That refusal for `record`, the record of the text element data just read,
// of `count` fields of `width` columns, one every `stride` columns.
void refuse_overrun(RoutingRun& run, std::string_view record, int width, int count, int stride,
                    std::string_view name);
// The refusal of that record when one of its fields is left blank before
// one written: where every field is needed, such a field would read 0.
void refuse_blank_inside(RoutingRun& run, std::string_view record, int width, int count,
                         int stride, std::string_view name);
// The refusal of that record when one of its first `count` fields, found
// unreadable, holds a sign or a point alone (no number, though a plain
// conversion would read 0); nothing else.
void refuse_no_digit(RoutingRun& run, std::string_view record, int width, int count, int stride,
                     std::string_view name);
// A record of ten values in fields of 7 columns with one skipped column
// between them (a field without a decimal point is a whole number), the
// points written from the first: a field left blank before the last one
// written is refused.
// `written`, when given, receives how many fields the record holds, up to its
// last field that is not blank.
TableValues ten_values(RoutingRun& run, std::string_view name, int* written = nullptr);
// A real of the record in columns start..start+width-1 (whole number without a
// decimal point unless `implied_decimals`), an integer likewise.
float real_field(RoutingRun& run, std::string_view record, int start, int width,
                 std::string_view name, int implied_decimals = 0);
int integer_field(RoutingRun& run, std::string_view record, int start, int width,
                  std::string_view name);
// A 4-byte real of binary data read as a count from 0 to `most` (truncated);
// anything else is fatal.
int count_value(RoutingRun& run, float value, int most, std::string_view what,
                std::string_view name);

// A summary label, padded with blanks to 24 characters.
std::string label(std::string_view text);

// The basin tables are listed in exponent fields of 10 columns with 5 digits
// and a blank after each. A positive value drops its leading zero to fit
// (.12345E+02); a negative one keeps 4 digits (-.1234E+02).
void basin_values(engines::Record& r, std::span<const float> values);

} // namespace structure_data
} // namespace ombreval::routing
