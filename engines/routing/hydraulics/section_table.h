#pragma once
// Section tables: the cross-section of a closed collector or of an open
// channel's minor bed as ten points (height above the invert, width at that
// height, metres, heights rising), and the records that carry them in the
// section-curve file ".sc1" and in the text element-data file.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ombreval::engines {
class EngineRun;
class TextReader;
} // namespace ombreval::engines

namespace ombreval::routing {

inline constexpr int section_points = 10;
inline constexpr std::size_t section_id_width = 16;
// A value record: fields of 7 columns, one every 8 columns.
inline constexpr int section_value_width = 7;
inline constexpr int section_value_stride = 8;

using SectionValues = std::array<float, section_points>;

struct SectionTable {
  SectionValues h{};  // heights above the invert, m
  SectionValues b{};  // widths, m
};

// The padding rule every reader applies after reading the 2 x 10 values: for
// j = 2..10 in order, a point whose height and width are both exactly 0 takes
// the values of point j - 1. An n-point table thus ends with copies of its
// last point and keeps the geometry of its n points.
void pad_section(SectionValues& h, SectionValues& b);
inline void pad_section(SectionTable& t) { pad_section(t.h, t.b); }

// One heights or widths record: 10 fields of 7 columns, one skipped column
// between them (columns 1-7, 9-15, ..., 73-79). A field without a decimal
// point is a whole number; an empty or missing field reads 0 (the readers of
// the files refuse an empty one before the last field written). No value
// when a field holds anything but a number within single precision.
std::optional<SectionValues> read_section_values(std::string_view record);

// The record as the runoff engine writes it: n <= 10 values, each right-aligned
// in 7 columns with 2 decimals and followed by one blank.
std::string write_section_values(const float* values, int n);

// A ".sc1" name record: the characters strictly between the first and the last
// apostrophe, cut or padded with blanks to 16; 16 blanks when the two are
// adjacent or there is only one. No value when the record holds no apostrophe.
std::optional<std::string> sc1_name_identifier(std::string_view record);

// The identifier padded with blanks (or cut) to 16 characters.
std::string section_identifier(std::string_view id);

// Positions the source just after the name record of `id` (16 characters,
// compared exactly), so that the next two records read are the heights and
// the widths. Both rewind the source first.
// - ".sc1" file: any record holding an apostrophe is a name record.
// - text element data: a record with an apostrophe in column 1 and the
//   identifier in columns 2 to 17; the search gives up at the first record
//   with an asterisk in column 1, so sections stand before the element blocks.
bool sc1_seek(engines::TextReader& sc1, std::string_view id);
bool dat_section_seek(engines::TextReader& dat, std::string_view id);

// `schsec`: the lookup of either source (binary element data: the ".sc1"
// file; text element data: the element-data file). A missing identifier is
// fatal: two lines in the message log (and, with binary data, on the console),
// then the run stops.
void schsec(engines::EngineRun& run, engines::TextReader& source, bool binary_data,
            std::string_view id);

// Reads the heights record and the widths record that follow the current
// position. Status `missing` at the end of the file, `bad_value` when a field
// is not a number, `overrun` when a record holds more than its fields read (a
// number wider than its 7 columns, running on into the skipped column, or
// text after the last field), a field of a sign or a point alone, a field
// left blank before the last one written, or a blank record: `refusal` then
// names the file, the line and the field; `unequal`
// when one record gives fewer values than the other, `refusal` then names the
// file and the lines. The table is not padded.
enum class SectionRead { ok, missing, bad_value, overrun, unequal };
SectionRead read_section_table(engines::TextReader& source, SectionTable& table,
                               std::string* refusal = nullptr);

// `secrd`: the first record of a CAF or CAO block of the text element data.
// Column 1 an apostrophe: a reference, identifier in columns 2 to 17, table
// untouched. Otherwise that record is the heights record and the next one the
// widths record; the identifier is then 16 blanks.
struct SectionSource {
  bool is_reference = false;
  std::string identifier = std::string(section_id_width, ' ');
};
SectionRead secrd(engines::TextReader& dat, SectionTable& table, SectionSource& source,
                  std::string* refusal = nullptr);

} // namespace ombreval::routing
