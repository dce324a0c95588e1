#include "collector_data.h"

#include "messages.h"

#include "engine_files.h"
#include "fixed_field.h"
#include "routing_run.h"

#include <cmath>
#include <limits>

namespace ombreval::routing {

using engines::BinaryRecord;
using engines::Record;
using engines::TextReader;

namespace {

constexpr int value_width = 10;
// Circular collectors are written with four implied decimals (a diameter of
// "800" is 0.08 m); the other kinds with none.
constexpr int cac_implied_decimals = 4;

// The next record's `n` fields of 10 columns. A record that holds more than
// they read (a number wider than its column, text after the last field), a
// field of a sign or a point alone or a blank record is refused: `refusal`
// names the file, the line and the field. A record missing or holding a
// value that is no number: `refusal` says where, the file by its name.
DataRead read_values(TextReader& dat, int implied, std::initializer_list<float*> out,
                     std::string* refusal) {
  std::string line;
  if (!dat.next_line(line)) {
    if (refusal) *refusal = engines::messages::end_of_file_place(dat.name(), dat.line_number());
    return DataRead::missing;
  }
  auto found = engines::blank_record_refusal(dat, line);
  if (!found) found = engines::overrun_refusal(dat, line, value_width, static_cast<int>(out.size()));
  if (!found)
    found = engines::blank_field_refusal(dat, line, value_width, static_cast<int>(out.size()));
  if (found) {
    if (refusal) *refusal = std::move(*found);
    return DataRead::overrun;
  }
  int start = 1;
  for (float* v : out) {
    const auto x = engines::read_real(engines::field(line, start, value_width), implied);
    if (!x) {
      found = engines::no_digit_refusal(dat, line, value_width, static_cast<int>(out.size()));
      if (found && refusal) *refusal = std::move(*found);
      if (found) return DataRead::overrun;
    }
    // A number beyond single precision is as unreadable as a word.
    if (!x || std::fabs(*x) > static_cast<double>(std::numeric_limits<float>::max())) {
      if (refusal)
        *refusal = engines::messages::line_place(dat.name(), dat.line_number(), line);
      return DataRead::bad_value;
    }
    *v = static_cast<float>(*x);
    start += value_width;
  }
  return DataRead::ok;
}

DataRead from_section(SectionRead r) {
  switch (r) {
  case SectionRead::ok: return DataRead::ok;
  case SectionRead::missing: return DataRead::missing;
  // Either way the reader's refusal names the file and the line.
  case SectionRead::overrun:
  case SectionRead::unequal: return DataRead::overrun;
  case SectionRead::bad_value: break;
  }
  return DataRead::bad_value;
}

// Reads the records in turn, stopping at the first that fails.
template <class... Reads> DataRead in_turn(Reads&&... reads) {
  DataRead r = DataRead::ok;
  ((r == DataRead::ok ? (r = reads(), 0) : 0), ...);
  return r;
}

// The line after a section given in the element's own block. Its heights
// line written twice has the copy read as its widths and the widths standing
// where the lengths are awaited, where they would be refused as a number wider
// than its column: a line of the section's shape that the `fields` of the
// next record cannot read is said as the line left over.
DataRead section_line_left_over(TextReader& dat, const SectionSource& source, int fields,
                                std::string* refusal) {
  if (source.is_reference) return DataRead::ok;
  const std::uint64_t at = dat.position();
  std::string line;
  if (dat.next_line(line) && read_section_values(line) &&
      engines::fixed_line_fields(line, section_value_width, section_points, section_value_stride) > 1 &&
      !engines::overrun_refusal(dat, line, section_value_width, section_points, section_value_stride) &&
      engines::overrun_refusal(dat, line, value_width, fields)) {
    if (refusal) *refusal = engines::left_over_refusal(dat, line);
    return DataRead::overrun;
  }
  dat.seek(at);
  return DataRead::ok;
}

std::string name16(std::string_view name) { return engines::pad_record(name, 16); }

[[noreturn]] void stop_with(RoutingRun& run, std::string_view name, std::string_view why,
                            std::string_view where = {}) {
  run.log(" *** erreur dans les donnees de l ouvrage " + name16(name));
  run.log(std::string("     ") + std::string(why));
  if (!where.empty()) run.log(std::string("     ") + std::string(where));
  run.stop_on_error();
}

constexpr std::string_view unreadable_text = "enregistrement manquant ou valeur illisible";

} // namespace

DataRead read_cac_text(TextReader& dat, CircularData& d, std::string* refusal) {
  return in_turn([&] { return read_values(dat, cac_implied_decimals, {&d.d}, refusal); },
                 [&] {
                   return read_values(dat, cac_implied_decimals,
                                      {&d.length, &d.slope, &d.k, &d.overflow}, refusal);
                 },
                 [&] { return read_values(dat, cac_implied_decimals, {&d.surface}, refusal); });
}

void read_cac_binary(const BinaryRecord& r, CircularData& d) {
  d.upstream = r.get_f32(0);
  d.downstream = r.get_f32(4);
  d.d = r.get_f32(8);
  d.length = r.get_f32(12);
  d.k = r.get_f32(16);
  d.overflow = r.get_f32(20);
  d.surface = r.get_f32(24);
}

DataRead read_caf_text(TextReader& dat, ClosedData& d, std::string* refusal) {
  return in_turn(
      [&] { return from_section(secrd(dat, d.table, d.section, refusal)); },
      [&] { return section_line_left_over(dat, d.section, 4, refusal); },
      [&] { return read_values(dat, 0, {&d.length, &d.slope, &d.k, &d.overflow}, refusal); },
      [&] { return read_values(dat, 0, {&d.surface}, refusal); });
}

void read_caf_binary(const BinaryRecord& r, ClosedData& d) {
  d.upstream = r.get_f32(0);
  d.downstream = r.get_f32(4);
  d.section.is_reference = true;
  d.section.identifier = r.get_text(8, section_id_width);
  d.length = r.get_f32(24);
  d.k = r.get_f32(28);
  d.overflow = r.get_f32(32);
  d.surface = r.get_f32(36);
}

DataRead read_cao_text(TextReader& dat, ChannelInput& d, std::string* refusal) {
  return in_turn([&] { return from_section(secrd(dat, d.table, d.section, refusal)); },
                 [&] { return section_line_left_over(dat, d.section, 3, refusal); },
                 [&] { return read_values(dat, 0, {&d.length, &d.slope, &d.kmin}, refusal); },
                 [&] { return read_values(dat, 0, {&d.bmaj, &d.kmaj}, refusal); });
}

void read_cao_binary(const BinaryRecord& r, ChannelInput& d) {
  d.upstream = r.get_f32(0);
  d.downstream = r.get_f32(4);
  d.section.is_reference = true;
  d.section.identifier = r.get_text(8, section_id_width);
  d.length = r.get_f32(24);
  d.kmin = r.get_f32(28);
  d.bmaj = r.get_f32(32);
  d.kmaj = r.get_f32(36);
}

bool all_positive(std::initializer_list<float> values) {
  for (float v : values)
    if (!(std::isfinite(v) && v > 0.0f)) return false;
  return true;
}

bool all_finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

bool section_values_valid(const SectionTable& table) {
  for (const auto* values : {&table.h, &table.b})
    for (float v : *values)
      if (!(std::isfinite(v) && v >= 0.0f)) return false;
  // Heights rise from the invert up; a (0, 0) point after the first one is
  // padding that repeats the point before it.
  float last = table.h[0];
  for (std::size_t j = 1; j < table.h.size(); ++j) {
    if (table.h[j] == 0.0f && table.b[j] == 0.0f) continue;
    if (table.h[j] < last) return false;
    last = table.h[j];
  }
  return true;
}

void check_strickler(RoutingRun& run, std::string_view name, std::string_view what, float k) {
  if (k < 1.0f) messages::stop(run, messages::strickler_below_one(name, what, k));
}

void check_diameter(RoutingRun& run, std::string_view name, float d,
                    const std::function<std::string()>& where) {
  constexpr double min_diameter = 1.0e-3;  // m
  if (static_cast<double>(d) < min_diameter)
    stop_with(run, name,
              "diametre hors des limites du calcul :" + messages::value_text(static_cast<double>(d)) +
                  " m (au moins" + messages::value_text(min_diameter) + " m)",
              where());
}

void check_levels(RoutingRun& run, std::string_view name, float upstream, float downstream) {
  const auto within = [](float z) { return static_cast<double>(std::fabs(z)) <= messages::max_level; };
  if (!within(upstream) || !within(downstream))
    messages::stop(run, messages::level_out_of_range(name, upstream, downstream));
}

void stop_unreadable_data(RoutingRun& run, std::string_view name) {
  stop_with(run, name, unreadable_text);
}

void stop_unread_data(RoutingRun& run, std::string_view name, DataRead status,
                      const std::string& refusal) {
  if (status == DataRead::overrun) messages::stop(run, messages::data_record_refused(refusal, name));
  stop_with(run, name, unreadable_text, refusal);
}

void stop_bad_dimensions(RoutingRun& run, std::string_view name) {
  stop_with(run, name,
            "diametre, longueur et coefficient de strickler doivent etre > 0,"
            " longueur au plus 1000 km");
}

void stop_empty_section(RoutingRun& run, std::string_view name) {
  stop_with(run, name,
            "section vide ou incorrecte : surface ou perimetre nul, valeur negative ou hauteurs"
            " decroissantes");
}

void stop_beyond_tables(RoutingRun& run, std::string_view name) {
  stop_with(run, name,
            "debit capable superieur a 1E+06 m3/s (ou section requise hors des limites) :"
            " hors des tableaux de resultats");
}

void stop_no_major_bed(RoutingRun& run, std::string_view name) {
  stop_with(run, name,
            "lit majeur necessaire : largeur et coefficient de strickler doivent etre > 0");
}

void stop_state_too_long(RoutingRun& run, std::string_view name, int sub_reaches) {
  stop_with(run, name,
            Record()
                .text("reprise ou sauvegarde impossible :")
                .integer(sub_reaches, 8)
                .text(" sous-troncons (100 au plus, longueur < 30300 m)")
                .str());
}

void stop_state_unreadable(RoutingRun& run, std::string_view name) {
  stop_with(run, name, "valeur illisible dans le fichier de reprise");
}

} // namespace ombreval::routing
