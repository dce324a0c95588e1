/*
 * Gives each module type its keyword, builds the run's file names from the scenario identifier,
 * and sizes the element and node tables for 1-based numbers. It also converts UTF-8 messages to
 * Windows-1252 for the log, and it logs and stops a run whose date text cannot be read.
 */
#include "runoff_run.h"

#include "fixed_field.h"

#include <array>

namespace ombreval::runoff {

std::string_view module_keyword(int type) {
  static constexpr std::array<std::string_view, module_type_count> keywords{
      "BV  ", "QUAV", "HYBV", "HY  ", "CAC ", "CAF ", "CAO ",
      "DQ  ", "DH  ", "RS  ", "RSP ", "TRAC", "TRNS", "CLAV"};
  // Type 1 is at index 0, so a type outside 1..14 would read outside the table; it gets four
  // blanks instead.
  if (type < 1 || type > module_type_count) return "    ";
  return keywords[static_cast<std::size_t>(type - 1)];
}

RunoffRun::RunoffRun(std::filesystem::path folder, engines::Console console)
    : EngineRun(engines::EngineProfile::runoff(), std::move(folder), console),
      elements(max_elements + 1),
      nodes(max_nodes + 1) {}

RunoffRun::~RunoffRun() = default;

std::string RunoffRun::file_name(std::string_view extension) const {
  return std::string(engines::trim_right(file_name_field(extension)));
}

std::string RunoffRun::file_name_field(std::string_view extension) const {
  // For the identifier "S01" and ".hye", the trailing blanks are dropped, giving "S01.hye", which
  // is then padded to 28 columns; file_name removes those blanks again.
  std::string name(engines::trim_right(scenario_id));
  name += extension;
  return engines::pad_record(name, file_name_width);
}

std::string windows_1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
      ++i;
    } else {
      // A longer sequence: skip its continuation bytes.
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
      out.push_back('?');
    }
  }
  return out;
}

void log_text(RunoffRun& run, std::string_view utf8) { run.log(windows_1252(utf8)); }

DateRecord date_or_stop(RunoffRun& run, std::string_view text) {
  const DateRecord d = date_from_text(text);
  if (!date_is_valid(d)) {
    run.log(" ** erreur: date illisible : " + std::string(engines::trim_right(text)));
    // The unreadable text is logged before the stop, so the message log shows which date failed.
    run.stop_on_error();
  }
  return d;
}

float date_minutes_or_stop(RunoffRun& run, std::string_view text) {
  // Only the check matters here; the minutes are computed from the same text, measured from the
  // run's origin day.
  date_or_stop(run, text);
  return date_minutes(text, run.origin_day);
}

} // namespace ombreval::runoff
