#include "routing_inputs.h"

#include "fixed_field.h"
#include "shared_messages.h"
#include "runoff_run.h"
#include "runoff_utilities.h"

#include <array>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace ombreval::runoff {

using engines::Record;
using engines::TextReader;
using engines::TextWriter;

void write_cmd(RunoffRun& run) {
  auto& out = run.on<TextWriter>(run.cmd_unit);
  auto keyword = [&](std::string_view k) {
    out.line("");
    out.line(k);
  };
  keyword("*SCENARIO");
  out.line(engines::pad_record(run.scenario_id, RunoffRun::id_width));
  keyword("*MODE");
  out.line(Record().integer(2, 5).str());
  keyword("*TFIN");
  out.line(Record().fixed(run.tfin, 10, 3).str());
  keyword("*TINI");
  out.line(Record().fixed(run.tini, 10, 3).str());
  keyword("*DT");
  out.line(Record().fixed(run.dt, 10, 3).str());
  // The runoff hydrographs of this engine and the front end's injections.
  keyword("*FHYDROL");
  out.line(run.file_name_field(".hys"));
  out.line(run.file_name_field(".app"));
  keyword("*FDAT_BIN");
  out.line(run.file_name_field(".li1"));
  out.line(run.file_name_field(".li2"));
  out.line(run.file_name_field(".sc1"));
  keyword("*FOPS_BIN");
  out.line(run.file_name_field(".ops"));
  // The routing engine counts its options from 1: 1 diagnostic, 2 sizing.
  keyword("*OPTION_C");
  out.line(Record().integer(run.calc_option + 1, 5).str());
}

ReducedCurve reduce_curve(const std::array<float, 20>& x, const std::array<float, 20>& y) {
  int n = 1;
  while (n < 20 && !(x[static_cast<std::size_t>(n)] == 0.0f && y[static_cast<std::size_t>(n)] == 0.0f))
    ++n;
  ReducedCurve c;
  if (n <= 10) {
    c.n = n;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      c.x[i] = x[i];
      c.y[i] = y[i];
    }
    return c;
  }
  const auto count = static_cast<std::size_t>(n);
  const std::span<const float> xs(x.data(), count);
  const std::span<const float> ys(y.data(), count);
  const float span = x[count - 1] - x[0];
  for (std::size_t i = 0; i < 10; ++i) {
    c.x[i] = x[0] + static_cast<float>(i) * span / 9.0f;
    int k = 0;
    c.y[i] = interp_clamped(xs, ys, c.x[i], k);
  }
  c.n = 10;
  return c;
}

namespace {

// Twenty fields of 10 columns; a blank field is 0, a field without a decimal
// point a whole number. The number (from 1) of the first field that is not a
// number, 0 when every one is.
int read_values(std::string_view line, std::array<float, 20>& v) {
  for (std::size_t i = 0; i < 20; ++i) {
    const auto value = engines::read_real(engines::field(line, static_cast<int>(1 + 10 * i), 10));
    if (!value) return static_cast<int>(i) + 1;
    v[i] = static_cast<float>(*value);
  }
  return 0;
}

std::string values_record(const std::array<float, 10>& v, int n) {
  Record r;
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) r.fixed(v[i], 7, 2).blanks(1);
  return r.take();
}

} // namespace

void convert_sections(RunoffRun& run) {
  auto& in = run.on<TextReader>(run.sec_unit);
  const std::string file = run.file_name(".sec");
  // The curves are written once every section has been read: a section that
  // cannot be read leaves no half-written file behind.
  std::vector<std::string> lines;
  std::string name;
  std::string heights;
  std::string widths;
  const auto refuse = [&](const std::string& why, std::string_view section) {
    run.log(why);
    if (!section.empty()) run.log(" section : " + std::string(engines::trim_right(section)));
    run.log("");
    run.stop_on_error();
  };
  // The number of the line last read: counted here, since the reader would
  // read the file again from its start to tell it.
  long at = 0;
  const auto next = [&](std::string& line) {
    if (!in.next_line(line)) return false;
    ++at;
    return true;
  };
  while (next(name)) {
    // Blank lines between the sections hold nothing; any other line where a
    // name is awaited would end the conversion and leave the sections after
    // it out of the curves without a word.
    if (engines::trim(name).empty()) continue;
    name = engines::pad_record(name, 80);
    if (name[0] != '\'') {
      refuse(" ** erreur: ligne qui n est ni un nom de section ni ses valeurs dans le " +
                 engines::messages::line_place(file, at) + " : '" +
                 std::string(engines::trim_right(name)) + "'",
             {});
    }
    // A section cut short by the end of the file has no curve to give.
    if (!next(heights) || !next(widths))
      refuse(" ** erreur: section coupee par la fin du fichier " + file + ", ligne " +
                 std::to_string(at),
             name);
    const long widths_line = at;
    // A value wider than its column, or written after the last one, would be
    // read as another value, a sign or a point alone or a field left blank
    // before the last value as 0 (the point dropped from the curve, the
    // widths after it moved on): the line is refused, its field named.
    for (const auto& [line, number] :
         {std::pair{&heights, widths_line - 1}, std::pair{&widths, widths_line}}) {
      auto overrun = engines::fixed_line_overrun(*line, 10, 20);
      if (!overrun) overrun = engines::fixed_line_no_digit(*line, 10, 20);
      if (!overrun) overrun = engines::fixed_line_blank_inside(*line, 10, 20);
      if (overrun) refuse(engines::overrun_message(file, number, *overrun), name);
    }
    // A field that is no number is named as it stands, before the points are
    // counted: text after the last value would count as one more point.
    std::array<float, 20> x{};
    std::array<float, 20> y{};
    for (const auto& [line, values, number] :
         {std::tuple{&heights, &x, widths_line - 1}, std::tuple{&widths, &y, widths_line}})
      if (const int bad = read_values(*line, *values); bad != 0) {
        log_text(run, " ** erreur de lecture dans le fichier des sections **");
        run.log("    " + engines::messages::line_place(file, number) + ", champ " +
                std::to_string(bad) + " (colonnes " + std::to_string(10 * bad - 9) + " a " +
                std::to_string(10 * bad) + ") : " +
                engines::messages::word_read(engines::field(*line, 10 * bad - 9, 10)) +
                " n est pas un nombre");
        run.log(" section : " + std::string(engines::trim_right(name)));
        run.log("");
        run.stop_on_error();
      }
    // Each point is a height and its width: a line shorter than the other
    // would give the points it lacks a value of 0.
    const int height_count = engines::fixed_line_fields(heights, 10, 20);
    const int width_count = engines::fixed_line_fields(widths, 10, 20);
    if (height_count != width_count)
      refuse(engines::messages::section_lines_unequal(file, widths_line, height_count, width_count),
             name);
    const ReducedCurve c = reduce_curve(x, y);
    // The routing engine reads the curves in columns of 7 with 2 decimals: a
    // value that needs more would be written as stars, which it reads as no
    // number without naming the section. The section is refused here.
    for (const auto* values : {&c.x, &c.y})
      for (std::size_t i = 0; i < static_cast<std::size_t>(c.n); ++i)
        if (!engines::fits_fixed((*values)[i], 7, 2)) {
          log_text(run, " ** erreur: valeur de section trop large pour les 7 colonnes du fichier .sc1 :" +
                            engines::messages::value_text((*values)[i]));
          run.log(" section : " + std::string(engines::trim_right(name)));
          run.log("");
          run.stop_on_error();
        }
    lines.push_back(name);
    lines.push_back(values_record(c.x, c.n));
    lines.push_back(values_record(c.y, c.n));
  }
  if (run.sc1_unit == 0) run.sc1_unit = run.open_result_text(run.file_name(".sc1"));
  auto& out = run.on<TextWriter>(run.sc1_unit);
  for (const auto& line : lines) out.line(line);
}

} // namespace ombreval::runoff
