#include "section_table.h"

#include "engine_run.h"
#include "fixed_field.h"
#include "shared_messages.h"

#include <cmath>
#include <limits>

namespace ombreval::routing {

using engines::field;
using engines::pad_record;
using engines::Record;
using engines::TextReader;

namespace {

constexpr int value_width = section_value_width;    // columns of one value
constexpr int value_stride = section_value_stride;  // one column skipped between two values
constexpr std::size_t record_width = 80;

// The value record just read from `source` holds more than its fields read,
// a field left blank before the last one written (read 0: a point at the
// invert or of no width), or nothing (a blank line, which would move the
// widths onto the next record): its refusal goes to `refusal`. A record
// ending before its tenth field is a section of fewer points.
bool overrun(TextReader& source, std::string_view record, std::string* refusal) {
  auto found = engines::blank_record_refusal(source, record);
  if (!found)
    found = engines::overrun_refusal(source, record, value_width, section_points, value_stride);
  if (!found)
    found = engines::blank_field_refusal(source, record, value_width, section_points, value_stride);
  if (!found) return false;
  if (refusal) *refusal = std::move(*found);
  return true;
}

} // namespace

void pad_section(SectionValues& h, SectionValues& b) {
  for (std::size_t j = 1; j < h.size(); ++j) {
    if (h[j] == 0.0f && b[j] == 0.0f) {
      h[j] = h[j - 1];
      b[j] = b[j - 1];
    }
  }
}

std::optional<SectionValues> read_section_values(std::string_view record) {
  SectionValues v{};
  for (int j = 0; j < section_points; ++j) {
    const auto x = engines::read_real(field(record, 1 + j * value_stride, value_width), 0);
    if (!x || std::fabs(*x) > static_cast<double>(std::numeric_limits<float>::max()))
      return std::nullopt;
    v[static_cast<std::size_t>(j)] = static_cast<float>(*x);
  }
  return v;
}

std::string write_section_values(const float* values, int n) {
  Record r;
  for (int j = 0; j < n && j < section_points; ++j)
    r.fixed(static_cast<double>(values[j]), value_width, 2).blanks(1);
  return r.take();
}

std::string section_identifier(std::string_view id) {
  return pad_record(id, section_id_width);
}

std::optional<std::string> sc1_name_identifier(std::string_view record) {
  const auto first = record.find('\'');
  if (first == std::string_view::npos) return std::nullopt;
  const auto last = record.rfind('\'');
  if (last <= first + 1) return std::string(section_id_width, ' ');
  return section_identifier(record.substr(first + 1, last - first - 1));
}

bool sc1_seek(TextReader& sc1, std::string_view id) {
  const std::string wanted = section_identifier(id);
  sc1.rewind();
  std::string line;
  while (sc1.next_line(line)) {
    const auto name = sc1_name_identifier(pad_record(line, record_width));
    if (name && *name == wanted) return true;
  }
  return false;
}

bool dat_section_seek(TextReader& dat, std::string_view id) {
  const std::string wanted = section_identifier(id);
  dat.rewind();
  std::string line;
  while (dat.next_line(line)) {
    const std::string rec = pad_record(line, 1 + section_id_width);
    if (rec[0] == '*') return false;
    if (rec[0] == '\'' && rec.compare(1, section_id_width, wanted) == 0) return true;
  }
  return false;
}

void schsec(engines::EngineRun& run, TextReader& source, bool binary_data, std::string_view id) {
  const bool found = binary_data ? sc1_seek(source, id) : dat_section_seek(source, id);
  if (found) return;
  const std::string line1 =
      " *** erreur dans routine schsec:il n'existe pas de definition de section";
  const std::string line2 =
      "  correspondant a l identificateur " + section_identifier(id) + "***";
  run.log(line1);
  run.log(line2);
  if (binary_data) {
    run.set_msg(0, line1);
    run.set_msg(1, line2);
    run.msg_flush();
  }
  run.stop_on_error();
}

namespace {

// A section's table from its line of heights, already read, and the line of
// widths after it.
SectionRead section_lines(TextReader& source, const std::string& heights, SectionTable& table,
                          std::string* refusal) {
  if (overrun(source, heights, refusal)) return SectionRead::overrun;
  std::string widths;
  if (!source.next_line(widths)) return SectionRead::missing;
  if (overrun(source, widths, refusal)) return SectionRead::overrun;
  // A field that is no number is said as such before the points are counted:
  // text after the last value would count as one more point.
  const auto h = read_section_values(heights);
  const auto b = read_section_values(widths);
  // A field of a sign or a point alone: the heights line stands just before
  // the widths line, the line last read.
  const auto no_digit = [&](std::string_view line, long back) {
    const auto field = engines::fixed_line_no_digit(line, value_width, section_points, value_stride);
    if (field && refusal)
      *refusal = engines::overrun_message(source.name(), source.line_number() - back, *field);
    return field.has_value();
  };
  if ((!h && no_digit(heights, 1)) || (!b && no_digit(widths, 0))) return SectionRead::overrun;
  if (!h || !b) return SectionRead::bad_value;
  // Each point is a height and its width: a line shorter than the other
  // would give the points it lacks a value of 0.
  const int height_count =
      engines::fixed_line_fields(heights, value_width, section_points, value_stride);
  const int width_count =
      engines::fixed_line_fields(widths, value_width, section_points, value_stride);
  if (height_count != width_count) {
    if (refusal)
      *refusal = engines::messages::section_lines_unequal(source.name(), source.line_number(),
                                                          height_count, width_count);
    return SectionRead::unequal;
  }
  table.h = *h;
  table.b = *b;
  return SectionRead::ok;
}

} // namespace

SectionRead read_section_table(TextReader& source, SectionTable& table, std::string* refusal) {
  std::string heights;
  if (!source.next_line(heights)) return SectionRead::missing;
  return section_lines(source, heights, table, refusal);
}

SectionRead secrd(TextReader& dat, SectionTable& table, SectionSource& source,
                  std::string* refusal) {
  std::string first;
  if (!dat.next_line(first)) return SectionRead::missing;
  const std::string rec = pad_record(first, record_width);
  if (rec[0] == '\'') {
    source.is_reference = true;
    source.identifier = rec.substr(1, section_id_width);
    return SectionRead::ok;
  }
  source.is_reference = false;
  source.identifier.assign(section_id_width, ' ');
  return section_lines(dat, first, table, refusal);
}

} // namespace ombreval::routing
