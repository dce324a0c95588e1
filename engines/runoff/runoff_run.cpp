#include "runoff_run.h"

#include "fixed_field.h"

#include <array>

namespace ombreval::runoff {

std::string_view module_keyword(int type) {
  static constexpr std::array<std::string_view, module_type_count> keywords{
      "BV  ", "QUAV", "HYBV", "HY  ", "CAC ", "CAF ", "CAO ",
      "DQ  ", "DH  ", "RS  ", "RSP ", "TRAC", "TRNS", "CLAV"};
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
  std::string name(engines::trim_right(scenario_id));
  name += extension;
  return engines::pad_record(name, file_name_width);
}

DateRecord date_or_stop(RunoffRun& run, std::string_view text) {
  const DateRecord d = date_from_text(text);
  if (!date_is_valid(d)) {
    run.log(" ** erreur: date illisible : " + std::string(engines::trim_right(text)));
    run.stop_on_error();
  }
  return d;
}

float date_minutes_or_stop(RunoffRun& run, std::string_view text) {
  date_or_stop(run, text);
  return date_minutes(text, run.origin_day);
}

} // namespace ombreval::runoff
