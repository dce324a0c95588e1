/*
 * Turns an in-memory Scenario into the text and binary files of a scenario folder, and supplies
 * helpers that fill element slot vectors and rain or injection lines in the column layouts these
 * files use. Nodes are numbered from 1, then catchment points after them, and elements by list
 * position; point_number and element_index return the same numbers. Text lines are padded to
 * fixed-width fields. Each element's reals go into the binary file as one 812-byte record in
 * element order, so a record's offset follows from its element index. The slot helpers mark table
 * points beyond the given ones with -999.
 */
#include "scenario_files.h"

#include "fixed_field.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace ombreval::chain {
namespace {

using engines::format_fixed;
using engines::format_integer;

// 812 bytes hold 203 four-byte reals, the cap write_scenario applies and the length
// injection_slots fills.
constexpr std::size_t record_bytes = 812;
constexpr float unused_point = -999.0f;

// A text right-aligned in `width` columns, cut to its first `width`
// characters; an empty text is one blank, as the front end's formatter does.
std::string align_right(const std::string& text, std::size_t width) {
  if (text.empty()) return " ";
  if (text.size() >= width) return text.substr(0, width);
  // "C_HAUT" in 20 columns gets 14 leading blanks; a longer text keeps only its first width
  // characters.
  return std::string(width - text.size(), ' ') + text;
}

void write_lines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::string bytes;
  // Every line, the last included, ends in CR LF, so an empty list gives an empty file, as for
  // .SEC.
  for (const auto& l : lines) bytes += l + "\r\n";
  std::filesystem::remove(path);
  // Binary mode keeps the CR LF bytes as written, with no newline translation on platforms that
  // would add one.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

int links_at(const Scenario& s, int node) {
  // Counts the links (class 2) touching the node at either end, catchment reaches included: node 1
  // of Tilleuls has R_NORD and C_HAUT, so 2.
  return static_cast<int>(std::count_if(s.elements.begin(), s.elements.end(), [&](const Element& e) {
    return e.cls == 2 && (e.upstream == node || e.downstream == node);
  }));
}

// Sixty columns: number and link count in ten each, coordinates without decimals in ten each, then
// the label in twenty.
std::string point_line(int number, int link, const Point& p) {
  return format_integer(number, 10) + format_integer(link, 10) + format_fixed(p.x, 10, 0) +
         format_fixed(p.y, 10, 0) + align_right(p.label, 20);
}

void put_f32(std::string& record, std::size_t slot, float v) {
  std::uint32_t bits = 0;
  // memcpy copies the float's bit pattern into an integer, and the loop stores its bytes least
  // significant first, so records are little-endian on any host.
  std::memcpy(&bits, &v, 4);
  // Slots count from 1, so slot 3 fills bytes 8 to 11; slot must be at least 1.
  for (std::size_t b = 0; b < 4; ++b)
    record[4 * (slot - 1) + b] = static_cast<char>((bits >> (8 * b)) & 0xFFu);
}

} // namespace

int point_number(const Scenario& s, const std::string& label) {
  // Nodes are searched before catchment points and the first match wins, so a label used by both
  // resolves to the node.
  for (std::size_t i = 0; i < s.nodes.size(); ++i)
    if (s.nodes[i].label == label) return static_cast<int>(i + 1);
  for (std::size_t j = 0; j < s.catchment_points.size(); ++j)
    if (s.catchment_points[j].label == label) return static_cast<int>(s.nodes.size() + j + 1);
  return 0;
}

int element_index(const Scenario& s, const std::string& name) {
  // Indices count from 1 so that 0 can mean no match; the first element with the name is returned.
  for (std::size_t i = 0; i < s.elements.size(); ++i)
    if (s.elements[i].name == name) return static_cast<int>(i + 1);
  return 0;
}

void write_scenario(const std::filesystem::path& folder, const Scenario& s) {
  std::filesystem::create_directories(folder);
  const auto file = [&](const std::string& ext) { return folder / (s.model + ext); };
  // scenario.nom carries only the model name, which is also the base name of every other file.
  write_lines(folder / "scenario.nom", {s.model});

  const int n = static_cast<int>(s.nodes.size());
  std::vector<std::string> nod{format_integer(n, 10) +
                               format_integer(static_cast<long>(s.catchment_points.size()), 10)};
  // Nodes get their link count from links_at; catchment points follow from N + 1 with a count of
  // 0, even though reaches start there.
  for (int i = 1; i <= n; ++i) nod.push_back(point_line(i, links_at(s, i), s.nodes[static_cast<std::size_t>(i - 1)]));
  for (std::size_t j = 0; j < s.catchment_points.size(); ++j)
    nod.push_back(point_line(n + static_cast<int>(j) + 1, 0, s.catchment_points[j]));
  write_lines(file(".NOD"), nod);

  // .GEN holds the model, the mode in five columns, then duration and dt in minutes with two
  // decimals.
  write_lines(file(".GEN"), {s.model, format_integer(s.mode, 5), format_fixed(s.duration, 10, 2),
                             format_fixed(s.dt, 10, 2)});

  std::vector<std::string> li1{format_integer(static_cast<long>(s.elements.size()), 5)};
  std::string li2;
  for (std::size_t i = 0; i < s.elements.size(); ++i) {
    const Element& e = s.elements[i];
    // Each .LI1 line gives the 1-based index, name, class, type and end nodes, then all four refs,
    // zeros included.
    std::string line = format_integer(static_cast<long>(i + 1), 5) + align_right(e.name, 20) +
                       format_integer(e.cls, 5) + format_integer(e.type, 5) +
                       format_integer(e.upstream, 10) + format_integer(e.downstream, 10);
    for (int r : e.refs) line += format_integer(r, 10);
    li1.push_back(line);
    // Each record starts zero-filled, so slots not given stay 0 and slots past 203 are dropped;
    // element i's record starts at byte 812 × (i − 1).
    std::string record(record_bytes, '\0');
    for (std::size_t k = 0; k < e.slots.size() && k < 203; ++k) put_f32(record, k + 1, e.slots[k]);
    li2 += record;
  }
  write_lines(file(".LI1"), li1);
  // .LI2 is written here rather than by write_lines so the records get no CR LF; the inner scope
  // closes the stream before the remaining files are written.
  std::filesystem::remove(file(".LI2"));
  {
    std::ofstream out(file(".LI2"), std::ios::binary);
    out << li2;
    if (!out) throw std::runtime_error("cannot write " + file(".LI2").string());
  }
  write_lines(file(".BRN"), s.brn);
  // .SEC is always empty, while .APP and .BRN take the scenario's lines as they are.
  write_lines(file(".SEC"), {});
  write_lines(file(".APP"), s.app);
  write_lines(file(".Scn"), {s.scenario, s.design});
  write_lines(file(".PLU"), s.plu);
}

std::string front_fixed(double value, int width, int decimals) {
  std::string text = format_fixed(value, width, decimals);
  const auto minus = text.find("-0.");
  // Only the first "-0." is rewritten and the width is kept: -0.59 at three decimals gives
  // "-0.590" padded to ten, then " -.590" in its place; values at -1 or below hold no "-0.".
  if (minus != std::string::npos) text.replace(minus, 3, " -.");
  return text;
}

std::string montana_line(double a, double b) {
  // Twenty columns, a then b: 5.9 and -0.59 give "     5.900     -.590".
  return front_fixed(a, 10, 3) + front_fixed(b, 10, 3);
}

std::vector<float> catchment_slots(float area, float length, float slope, float ci, int production,
                                   float p1, float p2, float p3, int transfer, float lag) {
  // The codes are stored as reals like every other slot, in argument order with the area in slot
  // 1.
  return {area, length, slope, ci, static_cast<float>(production), p1, p2, p3,
          static_cast<float>(transfer), lag};
}

std::vector<float> circular_slots(float z_up, float z_down, float d, float length, float k,
                                  float hd, float sr) {
  // Seven slots in argument order; hd and sr default to 1.5 and 0.
  return {z_up, z_down, d, length, k, hd, sr};
}

std::vector<float> diversion_slots(const std::vector<float>& q_up, const std::vector<float>& q_branch) {
  // 41 reals: slot 1 holds 1, then four tables of ten points, namely upstream discharges, branch
  // discharges and two tables set to 0 for the points in use.
  std::vector<float> v(41, 0.0f);
  v[0] = 1.0f;
  for (std::size_t j = 0; j < 10; ++j) {
    // q_up decides how many points are used, so q_branch must be at least as long, and points past
    // ten are dropped; with the sample's six points, positions 7 to 10 of each table are -999.
    const bool used = j < q_up.size();
    v[1 + j] = used ? q_up[j] : unused_point;
    v[11 + j] = used ? q_branch[j] : unused_point;
    v[21 + j] = used ? 0.0f : unused_point;
    v[31 + j] = used ? 0.0f : unused_point;
  }
  return v;
}

std::vector<float> basin_slots(float leak, float z0, const std::vector<float>& z,
                               const std::vector<float>& area) {
  // 22 reals: leak, initial level, ten levels and ten areas; z decides how many points are used,
  // so area must be at least as long.
  std::vector<float> v(22, 0.0f);
  v[0] = leak;
  v[1] = z0;
  for (std::size_t j = 0; j < 10; ++j) {
    v[2 + j] = j < z.size() ? z[j] : unused_point;
    v[12 + j] = j < z.size() ? area[j] : unused_point;
  }
  return v;
}

std::vector<float> injection_slots(const std::vector<float>& t, const std::vector<float>& q,
                                   float base) {
  // 203 reals fill one record exactly: the point count in slot 1, times in slots 2 to 101,
  // discharges in 102 to 201, the base in 202, and slot 203 left at 0.
  std::vector<float> v(203, 0.0f);
  v[0] = static_cast<float>(t.size());
  for (std::size_t j = 0; j < 100; ++j) {
    v[1 + j] = j < t.size() ? t[j] : unused_point;
    v[101 + j] = j < t.size() ? q[j] : unused_point;
  }
  v[201] = base;
  return v;
}

std::vector<std::string> injection_lines(const std::string& name, const std::vector<float>& t,
                                         const std::vector<float>& q, float base) {
  std::vector<std::string> lines{"'" + name + "'"};
  for (std::size_t j = 0; j < t.size(); ++j)
    lines.push_back(format_fixed(t[j], 10, 0) + front_fixed(q[j], 10, 3) +
                    (j == 0 ? front_fixed(base, 10, 3) : std::string{}));
  return lines;
}

} // namespace ombreval::chain
