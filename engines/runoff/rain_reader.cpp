#include "rain_reader.h"

#include "element_list.h"
#include "engine_files.h"
#include "fixed_field.h"
#include "hydrology_fault.h"
#include "list_reader.h"
#include "messages.h"
#include "runoff_faults.h"
#include "whole_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::runoff {

using engines::ListReader;
using engines::TextReader;

namespace {

constexpr std::size_t record_width = 80;
constexpr std::size_t file_name_width = 256;

std::string upper(std::string s) {
  engines::upcase(s, s.size());
  return s;
}

std::string fit(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

[[noreturn]] void negative_count_error(RunoffRun& run, const std::string& what) {
  stop_with_lines(run, messages::negative_rain_count(what));
}

// A series of more points than it can hold (10000 are taken): how many, whose
// (the storm or a gauge) and where they were read.
[[noreturn]] void points_error(RunoffRun& run, std::size_t count, const std::string& what,
                               const std::string& place) {
  stop_with_lines(run, messages::too_many_rain_points(hydrology::max_series_points, count, what, place));
}

[[noreturn]] void mesh_error(RunoffRun& run) {
  stop_with_lines(run, messages::radar_capacity({messages::radar_limit("nimax_radar", hydrology::radar_meshes),
                                                 messages::radar_limit("njmax_radar", hydrology::radar_meshes)}));
}

// Reads the groups of values of one block, each group from a new record.
class BlockReader {
public:
  BlockReader(RunoffRun& run, TextReader& in, std::string what)
      : run_(run), in_(in), what_(std::move(what)) {}

  template <class... T> void group(T&... values) {
    ListReader r(in_);
    (check(r.real(values), r), ...);
    read_at(r);
  }
  // A count alone on its record.
  void group_int(int& a) {
    ListReader r(in_);
    check(r.integer_alone(a), r);
    read_at(r);
  }
  void group_int(int& a, int& b) {
    ListReader r(in_);
    check(r.integer(a), r);
    check(r.integer(b), r);
    read_at(r);
  }
  // Where the last group was read: the file, the line and what it holds, for
  // a check of the values that comes after their reading.
  std::string place() const {
    return "    " + engines::messages::line_place(in_.name(), line_, record_);
  }
  // The lines from the group read at `first` place to the last one.
  std::string lines_from(long first) const {
    return "    fichier " + std::string(engines::trim_right(in_.name())) + ", lignes " +
           std::to_string(first) + " a " + std::to_string(line_);
  }
  long line() const { return line_; }
  // The next record that is not blank.
  std::string next_text_record() {
    std::string line;
    while (in_.next_line(line))
      if (engines::line_has_text(line)) return line;
    unreadable();
  }
  std::string next_record() {
    std::string line;
    if (!in_.next_line(line)) unreadable();
    return line;
  }
  // The next record that is not blank, if any.
  bool next_filled_record(std::string& line) { return engines::next_filled_line(in_, line); }
  const std::string& file() const { return in_.name(); }
  // The number of the record last read.
  long last_line() { return in_.line_number(); }

  // The block ends before its last value, or holds a value that is no number.
  [[noreturn]] void unreadable() {
    stop_with_lines(run_, messages::rain_block_unreadable(
                              what_, engines::messages::line_place(in_.name(), in_.line_number())));
  }

  // What the values read belong to, for a message: the storm, or one of its
  // gauges.
  void element(std::string place) { element_ = std::move(place); }
  const std::string& element() const { return element_; }

private:
  void check(ListReader::Status s) {
    if (s != ListReader::Status::ok) unreadable();
  }
  void check(ListReader::Status s, const ListReader& r) {
    // A sign or a point alone, which read as 0 would make a Montana
    // coefficient of 0, a gauge at the origin.
    if (s == ListReader::Status::no_digit)
      stop_with_lines(run_, messages::rain_no_digit(element_, in_.name(), in_.line_number(),
                                                    r.record()));
    // "2,5" or "3*2,5": read as two values, or a count of 2, the values
    // after it would be taken for the next ones.
    if (s == ListReader::Status::decimal_comma)
      stop_with_lines(run_, messages::rain_decimal_comma(element_, in_.name(), in_.line_number(),
                                                         r.record()));
    check(s);
  }
  void read_at(const ListReader& r) {
    line_ = in_.line_number();
    record_ = r.record();
  }
  RunoffRun& run_;
  TextReader& in_;
  std::string what_;
  std::string element_;
  long line_ = 0;
  std::string record_;
};

// A refusal's lines, then where the values refused were read.
[[noreturn]] void stop_at(RunoffRun& run, std::vector<std::string> lines, const std::string& place) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  lines.push_back(place);
  lines.emplace_back("");
  stop_with_lines(run, lines);
}

// The text between the first apostrophe of a record and the next one.
std::string between_apostrophes(std::string_view line) {
  const auto a = line.find('\'');
  if (a == std::string_view::npos) return {};
  const auto b = line.find('\'', a + 1);
  return std::string(line.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1));
}

// After the rain's block: nothing, blank lines, or a later block (a line
// holding a type before a name between apostrophes), which is never read.
// Any other line is left over: the block was read other than written.
void refuse_line_left_over(RunoffRun& run, BlockReader& block, const std::string& announced) {
  std::string line;
  if (!block.next_filled_record(line)) return;
  const std::string_view head = std::string_view(line).substr(0, std::min(line.find('\''), line.size()));
  if (line.find('\'') != std::string::npos && engines::line_has_text(head)) return;
  stop_with_lines(run, messages::rain_line_left_over(announced, block.file(), block.last_line(), line));
}

// Whether `line` begins with a type of rain.
bool begins_with_rain_type(std::string_view line) {
  static constexpr std::string_view types[] = {"PPST", "PPDT", "PPHY", "PR", "CAQ", "PRAD"};
  const std::string_view text = engines::trim(line);
  const std::string word = upper(std::string(text.substr(0, text.find(' '))));
  return std::find(std::begin(types), std::end(types), word) != std::end(types);
}

// The line of the rain cut before its name, among the lines before line
// `before` (every line when 0): the last that begins with a type of rain,
// else, when `first_filled` is set, the first line that is not blank. Its
// number, its text in `cut`; 0 when there is none.
long line_cut_before_name(TextReader& in, long before, bool first_filled, std::string& cut) {
  in.rewind();
  std::string line;
  long cut_number = 0;
  for (long number = 1; (before == 0 || number < before) && in.next_line(line); ++number) {
    if (!engines::line_has_text(line)) continue;
    const bool typed = begins_with_rain_type(line);
    if ((first_filled && cut_number == 0) || typed) {
      cut = line;
      cut_number = number;
    }
  }
  return cut_number;
}

[[noreturn]] void refuse_name_missing(RunoffRun& run, TextReader& in, long line,
                                      const std::string& text) {
  stop_with_lines(run, messages::rain_name_missing(
                           "    " + engines::messages::line_place(in.name(), line, text)));
}

// The rain's header taken from line `taken` holds no type before its name:
// the line before it that begins with a type of rain, else the first line
// that is not blank, is the rain's line cut before its name. With neither,
// the line taken lacks its type.
[[noreturn]] void refuse_type_without_name(RunoffRun& run, TextReader& in, long taken,
                                           const std::string& taken_place) {
  std::string cut;
  const long cut_number = line_cut_before_name(in, taken, true, cut);
  if (cut_number == 0) stop_with_lines(run, messages::rain_type_unknown("    ", taken_place));
  refuse_name_missing(run, in, cut_number, cut);
}

void read_gauges(RunoffRun& run, BlockReader& block, hydrology::RainStore& rain) {
  int count = 0;
  int mode = 0;
  block.group_int(count, mode);
  const long count_line = block.line();
  std::string gauge;
  int n = 0;
  long points_line = 0;
  if (count > hydrology::max_gauges)
    stop_with_lines(run, messages::too_many_gauges(hydrology::max_gauges, count, block.place()));
  if (count < 0) negative_count_error(run, "pluviographes");
  if (count == 0) stop_with_lines(run, messages::no_gauge(count));
  rain.interpolation_mode = mode;
  for (int g = 1; g <= count; ++g) {
    // The gauge's identifier record: the front end writes the identifier
    // between apostrophes there; it names the gauge in the messages.
    gauge = engines::trim(between_apostrophes(block.next_text_record()));
    if (gauge.empty()) gauge = "no " + std::to_string(g);
    block.element("le pluviographe " + gauge);
    hydrology::RainSeries position;
    block.group(position.x, position.y);
    block.group_int(n);
    points_line = block.line();
    // Refused before anything is stored: the series could not hold it.
    if (n > hydrology::max_series_points)
      points_error(run, static_cast<std::size_t>(n), block.element(), block.place());
    if (n < 0) negative_count_error(run, "points du pluviographe " + gauge);
    std::vector<float> t(static_cast<std::size_t>(n));
    std::vector<float> h(t.size());
    for (std::size_t k = 0; k < t.size(); ++k) {
      block.group(t[k], h[k]);
      if (k == 0) continue;
      // The depths are cumulated from the start of the event: they never
      // fall, and the times rise.
      if (h[k] < h[k - 1]) stop_at(run, messages::gauge_depths_fall(gauge), block.place());
      if (!(t[k] > t[k - 1])) stop_at(run, messages::gauge_times_do_not_rise(gauge), block.place());
    }
    try {
      auto series = hydrology::gauge_record(t, h, gauge);
      series.x = position.x;
      series.y = position.y;
      rain.series.push_back(std::move(series));
    } catch (const hydrology::HydrologyFault& f) {
      stop_with(run, f);
    }
  }
  // A count one too low leaves a gauge, or a gauge's last point, unread.
  refuse_line_left_over(run, block, messages::gauges_announced(count, count_line, gauge, n, points_line));
}

void read_connectivity(RunoffRun& run, const std::string& file, hydrology::RainStore& rain) {
  const int unit = run.open_text_read(file);
  auto& in = run.on<TextReader>(unit);
  std::string line;
  while (in.next_line(line)) {
    if (line.size() > record_width) line.resize(record_width);
    if (!line.empty() && line[0] == '\'') {
      if (rain.radar_catchments.size() >= static_cast<std::size_t>(hydrology::max_radar_catchments))
        stop_with_lines(run, messages::radar_capacity({messages::radar_limit(
                                 "nmax_bve", hydrology::max_radar_catchments)}));
      const auto close = line.find('\'', 1);
      hydrology::RadarCatchment c;
      c.name = fit(upper(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)), 16);
      rain.radar_catchments.push_back(std::move(c));
      continue;
    }
    if (!engines::line_has_text(line)) continue;
    hydrology::RadarPixel p;
    ListReader r(line);
    if (r.integer(p.i) != ListReader::Status::ok || r.integer(p.j) != ListReader::Status::ok ||
        r.real(p.weight) != ListReader::Status::ok || rain.radar_catchments.empty())
      stop_with_lines(run, messages::radar_line_unreadable("connectivites", "ligne illisible ou sans bv",
                                                           line));
    auto& pixels = rain.radar_catchments.back().pixels;
    if (pixels.size() >= static_cast<std::size_t>(hydrology::max_radar_pixels))
      stop_with_lines(run, messages::radar_capacity({messages::radar_limit(
                               "npixelmax_bve", hydrology::max_radar_pixels)}));
    if (p.i < 1 || p.i > hydrology::radar_meshes || p.j < 1 || p.j > hydrology::radar_meshes)
      mesh_error(run);
    pixels.push_back(p);
  }
  run.clsdev(unit);
}

void read_radar_images(RunoffRun& run, const std::string& file, hydrology::RainStore& rain) {
  const int unit = run.open_text_read(file);
  auto& in = run.on<TextReader>(unit);
  std::string line;
  int step = 0;
  bool have = in.next_line(line);
  if (have && line.size() > record_width) line.resize(record_width);
  if (have && line.find('\'') != std::string::npos) {
    // The first image's date places it on the run's grid; the header is then
    // read again as an image header, which moves on to that step.
    const auto first = line.find('\'');
    const auto last = line.rfind('\'');
    const std::string date = fit(line.substr(first + 1, last > first ? last - first - 1 : 0), 24);
    const float tdate = date_minutes_or_stop(run, date);
    // Held within a million steps either way: the step count is checked
    // against the largest count of images as the images are read.
    const double steps = (static_cast<double>(tdate) - static_cast<double>(run.tini)) /
                         static_cast<double>(run.dt);
    const int k = engines::whole_part_held(steps + 1.0,
                                           -1000000, 1000000)
                      .value_or(-1000000);
    step = k - 1;
  } else {
    have = in.next_line(line);
  }
  for (; have; have = in.next_line(line)) {
    if (line.size() > record_width) line.resize(record_width);
    if (!line.empty() && line[0] == '\'') {
      ++step;
      if (step > hydrology::max_radar_steps)
        stop_with_lines(run, messages::radar_capacity({messages::radar_limit(
                                 "nplmax_radar", hydrology::max_radar_steps)}));
      continue;
    }
    if (step <= 0 || !engines::line_has_text(line)) continue;
    int i = 0;
    int j = 0;
    float value = 0.0f;
    ListReader r(line);
    if (r.integer(i) != ListReader::Status::ok || r.integer(j) != ListReader::Status::ok ||
        r.real(value) != ListReader::Status::ok)
      stop_with_lines(run, messages::radar_line_unreadable("hyetogrammes", "ligne illisible", line));
    if (i < 1 || i > hydrology::radar_meshes || j < 1 || j > hydrology::radar_meshes)
      mesh_error(run);
    rain.radar.set(step, i, j, value / 3600000.0f);  // mm/h to m/s
  }
  run.clsdev(unit);
}

void read_radar(RunoffRun& run, BlockReader& block, hydrology::RainStore& rain) {
  const std::string connectivity(engines::trim(fit(block.next_record(), file_name_width)));
  const std::string images(engines::trim(fit(block.next_record(), file_name_width)));
  refuse_line_left_over(run, block, messages::block_announced("PRAD", block.last_line()));
  for (const auto& f : {connectivity, images})
    if (f.empty() || !run.exists_in_folder(f))
      stop_with_lines(run, messages::rain_file_missing(fit(f, file_name_width)));
  read_connectivity(run, connectivity, rain);
  read_radar_images(run, images, rain);
}

// Montana's law a t^b gives an intensity that falls with the duration: a b of
// 0 or above makes a longer rain ever more intense.
void check_montana(RunoffRun& run, const std::string& storm, std::string_view episode, float a,
                   float b, const std::string& place) {
  if (!(b < 0.0f)) stop_at(run, messages::montana_b(storm, episode, a, b), place);
}

} // namespace

bool find_rain_scenario(TextReader& in, std::string& type_code, std::string& name,
                        std::string* record) {
  std::string line;
  while (in.next_line(line)) {
    if (line.size() > record_width) line.resize(record_width);
    if (line.find('\'') == std::string::npos) continue;
    const std::size_t p = line.find_first_not_of(' ');
    const std::size_t end = std::min(line.find(' ', p), line.find('\'', p));
    type_code = fit(upper(line.substr(p, end - p)), 4);
    name = fit(upper(between_apostrophes(line)), 16);
    if (record) *record = line;
    return true;
  }
  return false;
}

void read_rain(RunoffRun& run, int rain_unit) {
  auto& in = run.on<TextReader>(rain_unit);
  auto store = std::make_shared<RainStore>();
  run.rain_store = store;
  std::string code;
  std::string name;
  std::string header;
  // No line holds a name between apostrophes. A line that begins with a type
  // of rain is the rain's line, its name missing ("PPDT" alone); with none
  // (an empty file, a file of no rain), the file and its end are named, the
  // scenario whole.
  if (!find_rain_scenario(in, code, name, &header)) {
    const std::string end = engines::messages::end_of_file_place(in.name(), in.line_number());
    std::string cut;
    if (const long cut_number = line_cut_before_name(in, 0, false, cut))
      refuse_name_missing(run, in, cut_number, cut);
    stop_with_lines(run, messages::rain_not_found(run.scenario_id, end));
  }
  const std::string header_place =
      "    " + engines::messages::line_place(in.name(), in.line_number(), header);
  // A first line cut before its apostrophe ("PR") leaves the type to a later
  // line that holds one, a gauge's name: the type's line, without its name,
  // is the one at fault.
  if (!engines::line_has_text(code)) refuse_type_without_name(run, in, in.line_number(), header_place);
  BlockReader block(run, in, code);
  hydrology::RainStore& rain = *store;
  rain.name = std::string(engines::trim_right(name));
  block.element("la pluie " + rain.name);
  try {
    if (code == "PPST" || code == "PPDT" || code == "PPHY") {
      hydrology::RainSeries centre;
      block.group(centre.x, centre.y, rain.radius);
      // A disc of no radius gives rain to no catchment.
      if (!(rain.radius > 0.0f))
        stop_at(run, messages::storm_radius(name, rain.radius), block.place());
      hydrology::RainSeries s;
      if (code == "PPST") {
        rain.type = hydrology::RainType::simple_triangle;
        float a = 0, b = 0, d = 0, tp = 0;
        block.group(a, b);
        const std::string montana = block.place();
        block.group(d, tp);
        check_montana(run, name, "", a, b, montana);
        try {
          s = hydrology::simple_triangle(a, b, d, tp);
        } catch (const hydrology::HydrologyFault& f) {
          stop_at(run, messages::storm_fault(f.lines(), name, {{"D", d}, {"tp", tp}}),
                  block.place());
        }
      } else if (code == "PPDT") {
        rain.type = hydrology::RainType::double_triangle;
        float at = 0, bt = 0, ai = 0, bi = 0, d = 0, di = 0, tp = 0;
        block.group(at, bt);
        const std::string total = block.place();
        const long first = block.line();
        block.group(ai, bi);
        const std::string intense = block.place();
        block.group(d, di, tp);
        check_montana(run, name, " de l episode total", at, bt, total);
        check_montana(run, name, " de l episode intense", ai, bi, intense);
        try {
          s = hydrology::double_triangle(at, bt, ai, bi, d, di, tp);
        } catch (const hydrology::HydrologyFault& f) {
          const bool durations = f.lines().size() > 1 &&
                                 f.lines()[1].find("duree de temps") != std::string::npos;
          stop_at(run, messages::storm_fault(
                                  f.lines(), name,
                                  durations ? std::vector<messages::Figure>{{"D", d}, {"d", di}, {"tp", tp}}
                                            : std::vector<messages::Figure>{{"a total", at}, {"b total", bt},
                                                                            {"a intense", ai}, {"b intense", bi},
                                                                            {"D", d}, {"d", di}}),
                  durations ? block.place() : block.lines_from(first));
        }
      } else {
        rain.type = hydrology::RainType::hyetograph;
        int n = 0;
        block.group_int(n);
        if (n > hydrology::max_series_points)
          points_error(run, static_cast<std::size_t>(n), block.element(), block.place());
        if (n < 0) negative_count_error(run, "points du hyetogramme");
        const long points_line = block.line();
        std::vector<float> t(static_cast<std::size_t>(n));
        std::vector<float> i(t.size());
        for (std::size_t k = 0; k < t.size(); ++k) block.group(t[k], i[k]);
        s = hydrology::hyetograph_series(t, i);
        // A count one too low leaves the last point unread.
        refuse_line_left_over(run, block, messages::hyetograph_announced(n, points_line));
      }
      s.x = centre.x;
      s.y = centre.y;
      rain.series.push_back(std::move(s));
      if (code != "PPHY") refuse_line_left_over(run, block, messages::block_announced(code, block.line()));
    } else if (code == "PR  ") {
      rain.type = hydrology::RainType::gauges;
      read_gauges(run, block, rain);
    } else if (code == "CAQ ") {
      rain.type = hydrology::RainType::caquot;
      block.group(rain.caquot_a, rain.caquot_b);
      check_montana(run, name, "", rain.caquot_a, rain.caquot_b, block.place());
      // The Caquot formula raises a / 6.6 to a fractional power.
      if (!(rain.caquot_a > 0.0f) || 1.0f + 0.287f * rain.caquot_b == 0.0f)
        stop_at(run, messages::caquot_coefficients(), block.place());
      refuse_line_left_over(run, block, messages::block_announced(code, block.line()));
    } else if (code == "PRAD") {
      rain.type = hydrology::RainType::radar;
      read_radar(run, block, rain);
    } else {
      stop_with_lines(run, messages::rain_type_unknown(code, header_place));
    }
  } catch (const hydrology::HydrologyFault& f) {
    stop_with(run, f);
  }
}

} // namespace ombreval::runoff
