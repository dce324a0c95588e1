/*
 * Reads an element's text data from the run's .dat unit record by record, and stops the run when a
 * record is missing, blank, overruns its fields, leaves a field blank, lacks a digit or holds an
 * unreadable value; the stop names the element and, for records, the data file and line. The
 * readers build on one another: next_record fetches a line and refuses a blank one, its
 * width/count overloads and ten_values add the field refusals, and the field readers convert one
 * field. require_finite and count_value check values of binary data, and basin_values writes table
 * values into listing records.
 */
#include "structure_data.h"

#include "messages.h"
#include "operations.h"
#include "routing_run.h"

#include "fixed_field.h"

#include <cmath>

namespace ombreval::routing::structure_data {

using engines::Record;
using engines::TextReader;

std::string element_name(const Operation& op) {
  return std::string(engines::trim_right(op.identifier));
}

void element_error(RoutingRun& run, std::string_view text, std::string_view name) {
  run.log(std::string(" ** erreur: ") + std::string(text) + " : " + std::string(name));
  run.stop_on_error();
}

void require_finite(RoutingRun& run, std::span<const float> values, std::string_view name) {
  for (float v : values)
    if (!std::isfinite(v))
      element_error(run, "donnee illisible dans le fichier .li2 pour l element", name);
}

namespace {

constexpr std::string_view unreadable_text = "donnee illisible dans le fichier .dat pour l element";

// A record of the element's text data that cannot be read, or the end of the
// file where one was awaited: the system's line, then the data file by its
// name, the line and what it holds.
[[noreturn]] void data_unread(RoutingRun& run, std::string_view text, std::string_view name,
                              std::string_view record, bool end_of_file) {
  auto& dat = run.on<TextReader>(run.dat_unit);
  // The reader's line number is taken here, so the message points at the record just read, or at
  // the end of the file.
  const long line = dat.line_number();
  messages::stop(run, {" ** erreur: " + std::string(text) + " : " + std::string(name),
                       "    " + (end_of_file
                                     ? engines::messages::end_of_file_place(dat.name(), line)
                                     : engines::messages::line_place(dat.name(), line, record)),
                       ""});
}

} // namespace

void record_error(RoutingRun& run, std::string_view text, std::string_view name,
                  std::string_view record) {
  data_unread(run, text, name, record, false);
}

std::string next_record(RoutingRun& run, std::string_view name) {
  std::string line;
  auto& dat = run.on<TextReader>(run.dat_unit);
  // At the end of the file there is no record text, so the place is given as the end of the file.
  if (!dat.next_line(line))
    data_unread(run, "donnees incompletes dans le fichier .dat pour l element", name, {}, true);
  if (const auto refusal = engines::blank_record_refusal(dat, line))
    messages::stop(run, messages::data_record_refused(*refusal, name));
  return line;
}

void refuse_overrun(RoutingRun& run, std::string_view record, int width, int count, int stride,
                    std::string_view name) {
  auto& dat = run.on<TextReader>(run.dat_unit);
  if (const auto refusal = engines::overrun_refusal(dat, record, width, count, stride))
    messages::stop(run, messages::data_record_refused(*refusal, name));
}

void refuse_no_digit(RoutingRun& run, std::string_view record, int width, int count, int stride,
                     std::string_view name) {
  auto& dat = run.on<TextReader>(run.dat_unit);
  if (const auto refusal = engines::no_digit_refusal(dat, record, width, count, stride))
    messages::stop(run, messages::data_record_refused(*refusal, name));
}

void refuse_blank_inside(RoutingRun& run, std::string_view record, int width, int count,
                         int stride, std::string_view name) {
  auto& dat = run.on<TextReader>(run.dat_unit);
  if (const auto refusal = engines::blank_field_refusal(dat, record, width, count, stride))
    messages::stop(run, messages::data_record_refused(*refusal, name));
}

std::string next_record(RoutingRun& run, std::string_view name, int width, int count) {
  std::string line = next_record(run, name);
  refuse_overrun(run, line, width, count, 0, name);
  return line;
}

std::string next_full_record(RoutingRun& run, std::string_view name, int width, int count) {
  std::string line = next_record(run, name, width, count);
  refuse_blank_inside(run, line, width, count, 0, name);
  return line;
}

TableValues ten_values(RoutingRun& run, std::string_view name, int* written) {
  const std::string rec = next_record(run, name);
  // The overrun and blank-field refusals run before the conversion, so a malformed record gets its
  // specific message rather than the generic unreadable one.
  refuse_overrun(run, rec, section_value_width, section_points, section_value_stride, name);
  refuse_blank_inside(run, rec, section_value_width, section_points, section_value_stride, name);
  if (written)
    *written = engines::fixed_line_fields(rec, section_value_width, section_points,
                                          section_value_stride);
  const auto v = read_section_values(rec);
  // refuse_no_digit stops only for a sign or a point alone; any other failed conversion falls
  // through to the generic stop on the next line.
  if (!v) refuse_no_digit(run, rec, section_value_width, section_points, section_value_stride, name);
  if (!v) data_unread(run, unreadable_text, name, rec, false);
  for (float x : *v)
    if (!std::isfinite(x)) data_unread(run, unreadable_text, name, rec, false);
  return *v;
}

float real_field(RoutingRun& run, std::string_view record, int start, int width,
                 std::string_view name, int implied_decimals) {
  const auto v = engines::read_real(engines::field(record, start, width), implied_decimals);
  // The field's rank among adjacent fields of this width: start 21 and width 10 give (20 / 10) + 1
  // = 3, so the check covers fields 1 to 3, this one included.
  if (!v) refuse_no_digit(run, record, width, (start - 1) / width + 1, 0, name);
  // The 0 only keeps the expression defined; a missing value never returns, because data_unread
  // stops the run.
  const float f = v ? static_cast<float>(*v) : 0.0f;
  if (!v || !std::isfinite(f)) data_unread(run, unreadable_text, name, record, false);
  return f;
}

int integer_field(RoutingRun& run, std::string_view record, int start, int width,
                  std::string_view name) {
  const auto v = engines::read_integer(engines::field(record, start, width));
  if (!v) refuse_no_digit(run, record, width, (start - 1) / width + 1, 0, name);
  // The ±99999 bounds keep the cast to int below within range.
  if (!v || *v < -99999 || *v > 99999) data_unread(run, unreadable_text, name, record, false);
  return static_cast<int>(*v);
}

int count_value(RoutingRun& run, float value, int most, std::string_view what,
                std::string_view name) {
  // Truncated toward zero, as a real written for an integer is read.
  if (!std::isfinite(value) || value <= -1.0f || value >= static_cast<float>(most + 1))
    element_error(run, what, name);
  return static_cast<int>(value);
}

std::string label(std::string_view text) { return engines::pad_record(text, 24); }

void basin_values(Record& r, std::span<const float> values) {
  for (float v : values) {
    if (v < 0.0f) {
      // "-0.1234E+02" without its zero.
      std::string s = engines::format_exponent(static_cast<double>(v), 11, 4);
      // A value of -0.0 is not below zero, so it takes the positive branch.
      if (s.starts_with("-0.")) s.erase(1, 1);
      r.text(s, 10);
    } else {
      // A positive value uses all five digits, as .12500E+02 for 12.5.
      r.exponent(static_cast<double>(v), 10, 5);
    }
    // One blank follows each value, so n values fill 11 × n characters.
    r.blanks(1);
  }
}

} // namespace ombreval::routing::structure_data
