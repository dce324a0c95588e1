#pragma once
// The data of collectors and open channels as the element routines read them:
// from the text element-data file (the records after the element's identifier
// record) or from the element's 812-byte record of the binary element data.
// The checks that keep bad data away from the numerics, and the messages of
// the fatal path, live here too.

#include "section_table.h"

#include <functional>
#include <string>
#include <string_view>

namespace ombreval::engines {
class BinaryRecord;
class TextReader;
} // namespace ombreval::engines

namespace ombreval::routing {

class RoutingRun;

// `overrun`: a record holds more than its fields read (a number wider than
// its column, text after the last field), a field of a sign or a point alone,
// or is blank; the reader's `refusal` then names the file, the line and the
// field.
enum class DataRead { ok, missing, bad_value, overrun };

// Circular collector. Text: D; L, I, K, H; S, each in 10 columns, a field
// without a decimal point having its last four digits as decimals ("800" is
// 0.08 m). Binary: upstream and downstream invert levels, D, L, K, H, S.
struct CircularData {
  float upstream = 0.0f;    // invert levels, m (binary data only)
  float downstream = 0.0f;
  float d = 0.0f;
  float length = 0.0f;
  float slope = 0.0f;
  float k = 0.0f;
  float overflow = 0.0f;
  float surface = 0.0f;
};
DataRead read_cac_text(engines::TextReader& dat, CircularData& data,
                       std::string* refusal = nullptr);
void read_cac_binary(const engines::BinaryRecord& record, CircularData& data);

// Closed collector of any section. Text: the section (inline or a reference);
// L, I, K, H; S, whole numbers when written without a decimal point. Binary:
// invert levels, the section identifier, L, K, H, S.
struct ClosedData {
  SectionTable table;
  SectionSource section;
  float upstream = 0.0f;
  float downstream = 0.0f;
  float length = 0.0f;
  float slope = 0.0f;
  float k = 0.0f;
  float overflow = 0.0f;
  float surface = 0.0f;
};
DataRead read_caf_text(engines::TextReader& dat, ClosedData& data,
                       std::string* refusal = nullptr);
void read_caf_binary(const engines::BinaryRecord& record, ClosedData& data);

// Open channel. Text: the section; L, I, Kmin; Bmaj, Kmaj. Binary: invert
// levels, the section identifier, L, Kmin, Bmaj, Kmaj.
struct ChannelInput {
  SectionTable table;
  SectionSource section;
  float upstream = 0.0f;
  float downstream = 0.0f;
  float length = 0.0f;
  float slope = 0.0f;
  float kmin = 0.0f;
  float bmaj = 0.0f;
  float kmaj = 0.0f;
};
DataRead read_cao_text(engines::TextReader& dat, ChannelInput& data,
                       std::string* refusal = nullptr);
void read_cao_binary(const engines::BinaryRecord& record, ChannelInput& data);

// The slope of binary data: the fall of the invert over the length.
inline float invert_slope(float upstream, float downstream, float length) {
  return (upstream - downstream) / length;
}

// -- the fatal path ----------------------------------------------------------
// Each writes its lines to the message log, naming the element, then stops.
[[noreturn]] void stop_unreadable_data(RoutingRun& run, std::string_view name);
// The stop after a read of text data that did not succeed: the refusal of a
// record that holds more than its fields read, else stop_unreadable_data.
[[noreturn]] void stop_unread_data(RoutingRun& run, std::string_view name, DataRead status,
                                   const std::string& refusal);
[[noreturn]] void stop_bad_dimensions(RoutingRun& run, std::string_view name);
// A Strickler coefficient below 1 (`what` names it as the listing does).
void check_strickler(RoutingRun& run, std::string_view name, std::string_view what, float k);
// A diameter below 1 mm: its full-pipe discharge is so small that the
// surcharge law takes the discharges beyond the reals. `where` gives the
// data file and the record or line it was read from, asked for the message
// only.
void check_diameter(RoutingRun& run, std::string_view name, float d,
                    const std::function<std::string()>& where);
// Invert levels beyond 10,000 m either way, or not numbers.
void check_levels(RoutingRun& run, std::string_view name, float upstream, float downstream);
[[noreturn]] void stop_empty_section(RoutingRun& run, std::string_view name);
[[noreturn]] void stop_beyond_tables(RoutingRun& run, std::string_view name);
[[noreturn]] void stop_no_major_bed(RoutingRun& run, std::string_view name);
[[noreturn]] void stop_state_too_long(RoutingRun& run, std::string_view name, int sub_reaches);
[[noreturn]] void stop_state_unreadable(RoutingRun& run, std::string_view name);

// True when every value is a finite number above 0.
bool all_positive(std::initializer_list<float> values);
// True when every value is a finite number.
bool all_finite(std::initializer_list<float> values);
// True when every height and width is a finite number, none below 0.
bool section_values_valid(const SectionTable& table);

} // namespace ombreval::routing
