// The element routines of the flow diversions DQ and DH: read the element's
// data (text FDAT or binary FDAT_BIN), list them, take the operation index
// entry, and in a computing run share the inflow between the downstream
// register (field 2) and the registers of diverted branches 1 to 3 (fields 3
// to 5), report each hydrograph, count what goes to register 0 as delivered
// at the outlets and write the result record. The numerics live in
// structures/diversion.h.

#include "element_routines.h"

#include "collector_data.h"
#include "diversion.h"
#include "element_data.h"
#include "hydrographs.h"
#include "messages.h"
#include "operations.h"
#include "results.h"
#include "routing_run.h"
#include "section_table.h"
#include "messages.h"
#include "structure_data.h"
#include "transfer_operations.h"

#include "fixed_field.h"
#include "interpolate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ombreval::routing {

using engines::BinaryRecord;
using engines::Record;
using engines::TextReader;

namespace {

// Messages of the diversions.
constexpr std::string_view branch_count_text = "nombre de derivations hors de 0 a 3 pour l element";
constexpr std::string_view branch_number_text = "numero de derivation hors de 1 a n pour l element";
constexpr std::string_view no_capacity_text =
    "collecteur sans capacite pour la loi strickler de la derivation";

// The listing's exponent fields.
void exponents(Record& r, std::span<const float> values, int width, int digits) {
  for (float v : values) r.exponent(d(v), width, digits);
}


// A law type written as a real: truncated; what cannot be one is no type.
int law_type_value(float v) {
  return std::isfinite(v) && std::fabs(v) < 1.0e6f ? static_cast<int>(v) : 0;
}

// Steps 5 to 7 of both diversions: the inflow shared by the tables (x, Qav,
// Qd), the registers, the summaries, the outlet volumes and the result record.
// An inflow above the table's last point gets the last point's shares, which
// add up to that point; the rest of it goes on downstream, lest it be lost.
// `named` says so in the log for a table of the user's (DQ), naming the
// largest such inflow; a DH table, built by the engine up to 0.99 of the
// inflow's peak at least, sends on its last per cent in silence.
struct Shares {
  std::vector<float> down;
  std::array<std::vector<float>, max_branches> branch;
  float beyond = 0.0f;  // the largest inflow above the table's last point
  bool held = false;    // the law asked for more than the inflow somewhere
};

Shares split(RoutingRun& run, std::span<const float> qin, const TableValues& x,
             const TableValues& qav, const std::array<TableValues, max_branches>& qd, int n) {
  Shares sh;
  auto& down = sh.down;
  auto& branch = sh.branch;
  down.assign(qin.size(), 0.0f);
  engines::nterpn(run, x, qav, qin, down);
  for (int i = 0; i < n; ++i) {
    const auto b = static_cast<std::size_t>(i);
    branch[b].assign(qin.size(), 0.0f);
    engines::nterpn(run, x, qd[b], qin, branch[b]);
  }
  const float top = x.back();
  for (std::size_t k = 0; k < qin.size() && k < down.size(); ++k) {
    if (!(qin[k] > top)) continue;
    down[k] += qin[k] - top;
    sh.beyond = std::max(sh.beyond, qin[k]);
  }
  // A diversion sends on no more than arrives: the branches take what their
  // law asks, up to the inflow, in turn; the downstream flow the rest of it
  // at most. A law asking for more is named once.
  for (std::size_t k = 0; k < qin.size() && k < down.size(); ++k) {
    float left = std::max(qin[k], 0.0f);
    // A negative share (the continuing flow of a table whose branches take
    // more than the inflow) is water sent on by the others.
    float asked_total = down[k];
    bool negative = down[k] < 0.0f;
    for (int i = 0; i < n; ++i) {
      asked_total += branch[static_cast<std::size_t>(i)][k];
      negative = negative || branch[static_cast<std::size_t>(i)][k] < 0.0f;
    }
    // Rounding of the tables' interpolation is not an excess.
    if (!negative && !(asked_total > left * (1.0f + 1.0e-5f) + 1.0e-6f)) continue;
    sh.held = true;
    for (int i = 0; i < n; ++i) {
      float& q = branch[static_cast<std::size_t>(i)][k];
      q = std::clamp(q, 0.0f, left);
      left -= q;
    }
    down[k] = std::clamp(down[k], 0.0f, left);
  }
  return sh;
}

// Each of the `n` branches the data give goes to the register its field
// names: a field left blank would send it to the kind's default, another
// branch's. A data check refuses it as the computation does.
void check_branch_registers(RoutingRun& run, const Operation& op, int n) {
  for (int i = 0; i < n; ++i)
    if (!op.was_given(3 + i))
      messages::stop(run, messages::operation_field_blank(
                              messages::operation_name(op.keyword, op.identifier), 3 + i,
                              "registre de la derivation " + std::to_string(i + 1),
                              run.operation_read));
}

// A data check: the inflow read, then the downstream register and the n
// branch registers written, as share writes them.
void branch_order(RoutingRun& run, const Operation& op, int n) {
  reg_order(run, {op.integer(1)}, {op.integer(2)});
  for (int i = 0; i < n; ++i) reg_order(run, {}, {op.integer(3 + i)});
}

void share(RoutingRun& run, const Operation& op, int m, std::span<const float> qin,
           const TableValues& x, const TableValues& qav,
           const std::array<TableValues, max_branches>& qd, int n, bool named) {
  using namespace structure_data;
  Shares sh = split(run, qin, x, qav, qd, n);
  auto& down = sh.down;
  auto& branch = sh.branch;
  if (named && sh.beyond > 0.0f)
    run.log(messages::inflow_beyond_table(op.identifier, d(sh.beyond), d(x.back())));
  // The base flow is shared by the same law.
  const float in_base = reg_base(run, op.integer(1));
  const Shares base = split(run, std::array{in_base}, x, qav, qd, n);
  if (sh.held)
    run.log(" ** attention: la loi de l element " +
            std::string(engines::trim_right(op.identifier)) +
            " derive plus que le debit amont : debits limites au debit amont");
  reg_put(run, down, op.integer(2), base.down[0]);
  const HydrographSummary up = hyd_summary(run, qin, label("bilan au point amont"), in_base);
  const HydrographSummary dn = hyd_summary(run, down, label("bilan au point aval"), base.down[0]);
  if (op.integer(2) == 0) run.volume_outlets += dn.runoff_volume;

  DiversionResult r{n, up.first, up.peak, dn.peak, dn.runoff_volume, {}, {}};
  for (int i = 0; i < n; ++i) {
    const auto b = static_cast<std::size_t>(i);
    auto& q = branch[b];
    const std::int32_t reg = op.integer(3 + i);
    reg_put(run, q, reg, base.branch[b][0]);
    const HydrographSummary s =
        hyd_summary(run, q, label("bilan deriv. " + std::to_string(i + 1)), base.branch[b][0]);
    if (reg == 0) run.volume_outlets += s.runoff_volume;
    r.branch_peak[b] = s.peak;
    r.branch_volume[b] = s.runoff_volume;
  }
  result_record(run, m, r);
}

// -- DQ data ------------------------------------------------------------------

struct DqData {
  int n = 0;
  TableValues qam{};
  std::array<TableValues, max_branches> qd{};
};

DqData dq_binary(RoutingRun& run, const Operation& op, std::string_view name) {
  using namespace structure_data;
  DqData data;
  const int index = li1_lookup(run, ModuleType::dq, op.identifier);
  BinaryRecord rec(element_record_size);
  li2_read(run, index, rec);
  data.n = count_value(run, rec.get_f32(0), max_branches, branch_count_text, name);
  for (std::size_t j = 0; j < table_points; ++j) {
    data.qam[j] = rec.get_f32(4 + 4 * j);
    for (std::size_t b = 0; b < max_branches; ++b) data.qd[b][j] = rec.get_f32(44 + 40 * b + 4 * j);
  }
  // The front end marks unused points with a negative value, from the first
  // point whose inflow is negative on. Before it, a negative discharge
  // diverted is no mark but a value that would take water the inflow never
  // brought (read as 0, it sent the water on downstream).
  require_finite(run, data.qam, name);
  std::size_t used = 1;
  while (used < table_points && !(data.qam[used] < 0.0f)) ++used;
  clear_negative(data.qam);
  for (int i = 0; i < data.n; ++i) {
    auto& qd = data.qd[static_cast<std::size_t>(i)];
    require_finite(run, qd, name);
    for (std::size_t j = 0; j < used; ++j)
      if (qd[j] < 0.0f)
        messages::stop(run, messages::negative_diverted(name, i + 1, static_cast<int>(j) + 1, qd[j]));
    clear_negative(qd);
  }
  return data;
}

DqData dq_text(RoutingRun& run, const Operation& op, std::string_view name) {
  using namespace structure_data;
  DqData data;
  std::string id = op.identifier;
  dat_lookup(run, "DQ", id);
  data.qam = ten_values(run, name);
  const std::string rec = next_record(run, name, 5, 1);
  data.n = integer_field(run, rec, 1, 5, name);
  if (data.n < 0 || data.n > max_branches) record_error(run, branch_count_text, name, rec);
  // The count line written twice: its copy would be read as the first
  // branch's table, a single point, and the last branch line left over.
  auto& dat = run.on<TextReader>(run.dat_unit);
  if (data.n > 0) {
    const std::uint64_t at = dat.position();
    std::string copy;
    if (dat.next_line(copy) && engines::trim_right(copy) == engines::trim_right(rec))
      messages::stop(run, messages::data_record_refused(engines::left_over_refusal(dat, copy), name));
    dat.seek(at);
  }
  for (int i = 0; i < data.n; ++i) data.qd[static_cast<std::size_t>(i)] = ten_values(run, name);
  dat_block_end(run, dat, name);
  // Text data mark no unused point: a negative discharge diverted would take
  // water the inflow never brought.
  for (int i = 0; i < data.n; ++i)
    for (std::size_t j = 0; j < table_points; ++j)
      if (data.qd[static_cast<std::size_t>(i)][j] < 0.0f)
        messages::stop(run, messages::negative_diverted(name, i + 1, static_cast<int>(j) + 1,
                                                        data.qd[static_cast<std::size_t>(i)][j]));
  return data;
}

void list_dq(RoutingRun& run, const Operation& op, const DqTable& t) {
  auto& out = run.listing();
  out.line(Record().text("     ouvrage : ").text(op.identifier).str());
  Record r;
  r.text("  debit amont(m3/s)  ");
  exponents(r, t.qam, 10, 3);
  out.line(r.take());
  r.clear();
  r.text("  debit aval(m3/s)   ");
  exponents(r, t.qav, 10, 3);
  out.line(r.take());
  out.empty_lines(1);
  for (int i = 0; i < t.n; ++i) {
    r.clear();
    r.text("  debit derive ").integer(i + 1, 1).blanks(5);
    exponents(r, t.qd[static_cast<std::size_t>(i)], 10, 3);
    out.line(r.take());
  }
}

// -- DH laws ----------------------------------------------------------------------

struct Branch {
  DerivationLaw law;
  std::string collector_type;  // Strickler: "CAC", "CAF" (or "cac", "caf"), "CAO"
  std::string collector_name = std::string(16, ' ');
  // Text data: where the law's type and the law's first record stand (byte
  // offsets in the element data), and whether the type's field was blank.
  std::optional<std::uint64_t> type_at;
  std::optional<std::uint64_t> law_at;
  bool type_blank = false;
};

// Where a branch's record was read, for a message: the file, and in text
// data the line and (`with_text`) what it holds; binary data name the file
// of records.
std::string record_place(RoutingRun& run, std::optional<std::uint64_t> at, bool with_text = true) {
  if (!at) return "fichier " + messages::name_of(run.li2_name);
  auto& dat = run.on<TextReader>(run.dat_unit);
  dat.seek(*at);
  std::string line;
  dat.next_line(line);
  return with_text ? engines::messages::line_place(dat.name(), dat.line_number(), line)
                   : engines::messages::line_place(dat.name(), dat.line_number());
}

[[noreturn]] void bad_law_type(RoutingRun& run, const Branch& branch, int b, std::string_view name) {
  messages::stop(run, messages::bad_law_type(name, b, branch.law.type, branch.type_blank,
                                             record_place(run, branch.type_at)));
}

// A weir's or an orifice's width (diameter) and coefficient: below 0, no
// level would carry the inflow ("calcul impossible" without its cause).
void refuse_negative_law(RoutingRun& run, const Branch& branch, int b, std::string_view name) {
  const int type = branch.law.type;
  if (type != law_weir && type != law_orifice) return;
  const bool weir = type == law_weir;
  const std::pair<std::size_t, std::string_view> values[] = {
      {1, weir ? "largeur" : "diametre"}, {2, "coefficient"}};
  for (const auto& [k, what] : values) {
    if (!(branch.law.p[k] < 0.0f)) continue;
    messages::stop(run, messages::negative_law_value(name, record_place(run, branch.law_at, false), b,
                                                     weir ? "seuil" : "orifice", what,
                                                     d(branch.law.p[k])));
  }
}

// A parametric law's discharges and levels, once padded, rise from point to
// point: the level of a discharge is read from them, and the discharge at a
// level.
void refuse_falling_law(RoutingRun& run, const DerivationLaw& law, int b, std::string_view name) {
  const std::string file = run.fdat_bin ? run.li2_name : run.on<TextReader>(run.dat_unit).name();
  for (const bool levels : {false, true}) {
    const std::size_t at = levels ? table_points : 0;
    for (std::size_t j = 1; j < table_points; ++j)
      if (law.p[at + j] < law.p[at + j - 1])
        messages::stop(run, messages::falling_law(name, file, b, static_cast<int>(j) + 1, levels,
                                                  d(law.p[at + j - 1]), d(law.p[at + j])));
  }
}

// `law_dispatch` mode 1: reads the law's text data and lists them.
void law_text(RoutingRun& run, Branch& branch, int b, std::string_view name) {
  using namespace structure_data;
  auto& out = run.listing();
  auto& p = branch.law.p;
  const auto parameter = [&](std::string_view text, float v) {
    out.line(Record().blanks(5).text(text).exponent(d(v), 12, 3).str());
  };
  branch.law_at = run.on<TextReader>(run.dat_unit).position();
  switch (branch.law.type) {
  case law_weir:
  case law_orifice: {
    const std::string rec = next_full_record(run, name, 10, 3);
    for (int k = 0; k < 3; ++k)
      p[static_cast<std::size_t>(k)] = real_field(run, rec, 1 + 10 * k, 10, name);
    refuse_negative_law(run, branch, b, name);
    const bool weir = branch.law.type == law_weir;
    out.line(Record()
                 .blanks(5)
                 .text(weir ? "loi de derivation de type seuil" : "loi de derivation de type orifice")
                 .str());
    out.empty_lines(1);
    parameter(weir ? "hauteur seuil (m)             :" : "hauteur radier orifice (m)    :", p[0]);
    parameter(weir ? "largeur seuil (m)             :" : "diametre orifice (m)          :", p[1]);
    parameter(weir ? "coefficient de seuil          :" : "coefficient d orifice         :", p[2]);
    out.empty_lines(2);
    return;
  }
  case law_table: {
    const TableValues q = ten_values(run, name);
    const TableValues h = ten_values(run, name);
    std::copy(q.begin(), q.end(), p.begin());
    std::copy(h.begin(), h.end(), p.begin() + table_points);
    text_table_law(branch.law);
    refuse_falling_law(run, branch.law, b, name);
    out.line(Record().blanks(5).text("loi de derivation de type parametrique").str());
    out.empty_lines(1);
    for (int half = 0; half < 2; ++half) {
      Record r;
      r.blanks(2).text(half == 0 ? "debit(m3/s)" : "hauteur(m)");
      for (std::size_t j = 0; j < table_points; ++j)
        r.exponent(d(p[static_cast<std::size_t>(half) * table_points + j]), 10, 3).blanks(1);
      out.line(r.take());
    }
    out.empty_lines(1);
    return;
  }
  case law_strickler: {
    const std::string rec = next_record(run, name);
    // The threshold's 10 columns are checked; the collector's type and name
    // stand further on, in columns 15 to 20 and 25 to 40.
    refuse_overrun(run, std::string_view(rec).substr(0, std::min<std::size_t>(rec.size(), 14)),
                   10, 1, 0, name);
    // A threshold left blank before the type: 10 columns every 14, the
    // second field's holding the type.
    refuse_blank_inside(run, rec, 10, 2, 14, name);
    p[10] = real_field(run, rec, 1, 10, name);
    branch.collector_type = std::string(engines::trim(engines::field(rec, 15, 6)));
    branch.collector_name = engines::pad_record(engines::field(rec, 25, 16), 16);
    out.line(Record().blanks(5).text("loi de derivation de type strickler").str());
    out.empty_lines(1);
    out.line(Record().blanks(2).text("hauteur de seuil : ").exponent(d(p[10]), 12, 4).str());
    Record t;
    t.blanks(2).text("type de collecteur     : ");
    t.blanks(16 - static_cast<int>(std::min<std::size_t>(branch.collector_type.size(), 16)));
    t.text(branch.collector_type.substr(0, 16));
    out.line(t.take());
    out.line(Record().blanks(2).text("designation collecteur : ").text(branch.collector_name).str());
    out.empty_lines(1);
    return;
  }
  default:
    bad_law_type(run, branch, b, name);
  }
}

// `check_div_downstream`: binary data of one branch.
void check_div_downstream(RoutingRun& run, Branch& branch, int element_index, int b,
                          std::string_view name) {
  if (branch.law.type == law_table) {
    binary_table_law(branch.law);
    refuse_falling_law(run, branch.law, b, name);
    return;
  }
  if (branch.law.type != law_strickler) return;
  const auto& index = run.element_index;
  const int linked = index.entry(element_index).references[static_cast<std::size_t>(b)];
  int kind = 0;
  if (linked >= 1 && static_cast<std::size_t>(linked) <= index.size())
    kind = index.entry(linked).kind;
  switch (kind) {
  case static_cast<int>(ModuleType::cac): branch.collector_type = "CAC"; break;
  case static_cast<int>(ModuleType::caf): branch.collector_type = "CAF"; break;
  case static_cast<int>(ModuleType::cao): branch.collector_type = "CAO"; break;
  default:
    run.log(" erreur pour la derivation " + std::string(name));
    run.log(" incompatibilite entre la loi srickler et l'\xe9l\xe9ment aval");
    run.log(" revoir la definition de la loi de derivation");
    run.stop_on_error();
  }
  branch.collector_name = index.entry(linked).name;
}

// The collector that starts a Strickler branch, read as its own routine reads
// it. Its faults stop the run naming the collector.
struct Collector {
  bool circular = true;
  float d = 0.0f;       // diameter, m
  SectionTable section;
  float length = 0.0f;  // m
  float slope = 0.0f;   // m/m
  float k = 0.0f;       // Strickler coefficient
};

Collector read_collector(RoutingRun& run, bool circular, std::string name) {
  const std::string shown(engines::trim_right(name));
  const ModuleType kind = circular ? ModuleType::cac : ModuleType::caf;
  const std::string_view keyword = circular ? "CAC" : "CAF";
  BinaryRecord rec(element_record_size);
  auto& dat = run.fdat_bin ? run.on<TextReader>(run.sc1_unit) : run.on<TextReader>(run.dat_unit);
  if (run.fdat_bin) li2_read(run, li1_lookup(run, kind, name), rec);
  else dat_lookup(run, keyword, name);

  Collector c;
  c.circular = circular;
  if (circular) {
    CircularData data;
    if (run.fdat_bin) {
      read_cac_binary(rec, data);
      data.slope = invert_slope(data.upstream, data.downstream, data.length);
    } else {
      std::string refusal;
      if (const DataRead r = read_cac_text(dat, data, &refusal); r != DataRead::ok)
        stop_unread_data(run, shown, r, refusal);
      // Read by the law alone, the block is checked to its end here.
      dat_block_end(run, dat, shown);
    }
    if (!all_positive({data.d})) stop_bad_dimensions(run, shown);
    c.d = data.d;
    c.length = data.length;
    c.slope = data.slope;
    c.k = data.k;
  } else {
    ClosedData data;
    if (run.fdat_bin) {
      read_caf_binary(rec, data);
      data.slope = invert_slope(data.upstream, data.downstream, data.length);
    } else {
      std::string refusal;
      if (const DataRead r = read_caf_text(dat, data, &refusal); r != DataRead::ok)
        stop_unread_data(run, shown, r, refusal);
      dat_block_end(run, dat, shown);
    }
    // A referenced section stands in the ".sc1" file (binary data) or among
    // the sections of the text element data.
    if (data.section.is_reference) {
      schsec(run, dat, run.fdat_bin, data.section.identifier);
      std::string refusal;
      const SectionRead r = read_section_table(dat, data.table, &refusal);
      if (r == SectionRead::overrun || r == SectionRead::unequal)
        stop_unread_data(run, shown, DataRead::overrun, refusal);
      if (r != SectionRead::ok) stop_unreadable_data(run, shown);
      if (!run.fdat_bin) section_block_end(run, dat, shown, data.section.identifier);
    }
    if (!section_values_valid(data.table)) stop_empty_section(run, shown);
    c.section = data.table;
    c.length = data.length;
    c.slope = data.slope;
    c.k = data.k;
  }
  if (!all_positive({c.length, c.k})) stop_bad_dimensions(run, shown);
  check_strickler(run, shown, "coefficient de strickler", c.k);
  if (!all_finite({c.slope})) stop_unreadable_data(run, shown);
  return c;
}

// `law_dispatch` mode 4: the Strickler law takes the rating table of its
// collector.
void prepare_strickler(RoutingRun& run, Branch& branch, int b, std::string_view name) {
  using namespace structure_data;
  const std::string& type = branch.collector_type;
  const bool circular = type == "CAC" || type == "cac";
  if (!circular && type != "CAF" && type != "caf")
    messages::stop(run, messages::strickler_collector_type(name, b, type, branch.collector_name,
                                                           record_place(run, branch.law_at)));
  const Collector c = read_collector(run, circular, branch.collector_name);
  const float threshold = branch.law.p[10];
  const float s = strickler_factor(c.k, c.slope);
  const StricklerRating rating =
      circular ? strk_circ(threshold, c.d, s) : strk_sect(threshold, c.section, s);
  if (!strickler_usable(rating)) element_error(run, no_capacity_text, name);
  strickler_law(branch.law, rating, c.length, strickler_slope(c.slope));
}

void list_dh_table(RoutingRun& run, const DerivationTable& t) {
  auto& out = run.listing();
  out.line(Record().blanks(10).text("* lois de derivation *").str());
  out.empty_lines(1);
  Record r;
  r.blanks(5).text("hauteur").blanks(8);
  for (int k = 0; k < 5; ++k) r.text("debit").blanks(10);
  out.line(r.take());
  r.clear();
  r.blanks(7).text("d'eau").blanks(5).text("br.amont").blanks(8).text("br.aval").blanks(8);
  r.text("deriv.1").blanks(8).text("deriv.2").blanks(8).text("deriv.3");
  out.line(r.take());
  out.empty_lines(1);
  r.clear();
  r.blanks(9).text("(m)").blanks(7);
  for (int k = 0; k < 5; ++k) r.text("(m3/s)").blanks(9);
  out.line(r.take());
  out.empty_lines(2);
  for (std::size_t m = 0; m < table_points; ++m) {
    r.clear();
    r.exponent(d(t.h[m]), 12, 3).blanks(1).exponent(d(t.qt[m]), 12, 3);
    r.blanks(3).exponent(d(t.qav[m]), 12, 3);
    for (int i = 0; i < t.n; ++i) r.blanks(3).exponent(d(t.qd[static_cast<std::size_t>(i)][m]), 12, 3);
    out.line(r.take());
  }
}

} // namespace

void elem_dq(RoutingRun& run, Operation& op) {
  using namespace structure_data;
  const std::string name = element_name(op);
  const DqData data = run.fdat_bin ? dq_binary(run, op, name) : dq_text(run, op, name);
  const DqTable t =
      dq_table(data.qam, std::span(data.qd).first(static_cast<std::size_t>(data.n)));
  if (falls(t.qam))
    element_error(run, "debits amont decroissants dans la table de la derivation", name);
  list_dq(run, op, t);
  const int m = index_entry(run, IndexKind::dq, op.identifier,
                            {op.integer(1), 0, op.integer(2), op.integer(3), op.integer(4),
                             op.integer(5)});
  check_branch_registers(run, op, t.n);
  if (run.mode == 0) return branch_order(run, op, t.n);

  auto qin = hydrograph(run);
  reg_get(run, qin, op.integer(1));
  share(run, op, m, qin, t.qam, t.qav, t.qd, t.n, true);
}

void elem_dh(RoutingRun& run, Operation& op) {
  using namespace structure_data;
  const std::string name = element_name(op);
  std::array<Branch, max_branches + 1> branches;
  int n = 0;
  if (run.fdat_bin) {
    const int index = li1_lookup(run, ModuleType::dh, op.identifier);
    BinaryRecord rec(element_record_size);
    li2_read(run, index, rec);
    n = count_value(run, rec.get_f32(0), max_branches, branch_count_text, name);
    for (std::size_t b = 0; b <= max_branches; ++b) {
      branches[b].law.type = law_type_value(rec.get_f32(4 + 4 * b));
      for (std::size_t k = 0; k < law_parameters; ++k)
        branches[b].law.p[k] = rec.get_f32(20 + 80 * b + 4 * k);
    }
    for (int b = 0; b <= n; ++b) {
      require_finite(run, branches[static_cast<std::size_t>(b)].law.p, name);
      check_div_downstream(run, branches[static_cast<std::size_t>(b)], index, b, name);
      refuse_negative_law(run, branches[static_cast<std::size_t>(b)], b, name);
    }
  } else {
    std::string id = op.identifier;
    dat_lookup(run, "DH", id);
    auto& out = run.listing();
    out.empty_lines(2);
    out.line("     donnees de base concernant la branche aval");
    auto& dat = run.on<TextReader>(run.dat_unit);
    branches[0].type_at = dat.position();
    std::string rec = next_record(run, name, 5, 2);
    branches[0].law.type = integer_field(run, rec, 6, 5, name);
    branches[0].type_blank = engines::trim(engines::field(rec, 6, 5)).empty();
    law_text(run, branches[0], 0, name);
    rec = next_record(run, name, 5, 1);
    n = integer_field(run, rec, 1, 5, name);
    if (n < 0 || n > max_branches) record_error(run, branch_count_text, name, rec);
    for (int k = 0; k < n; ++k) {
      const auto at = dat.position();
      rec = next_record(run, name, 5, 2);
      const int i = integer_field(run, rec, 1, 5, name);
      if (i < 1 || i > n) record_error(run, branch_number_text, name, rec);
      auto& branch = branches[static_cast<std::size_t>(i)];
      branch.type_at = at;
      branch.law.type = integer_field(run, rec, 6, 5, name);
      branch.type_blank = engines::trim(engines::field(rec, 6, 5)).empty();
      out.empty_lines(2);
      out.line(Record().text("     donnees de base pour la derivation no").integer(i, 3).str());
      law_text(run, branch, i, name);
    }
    dat_block_end(run, run.on<TextReader>(run.dat_unit), name);
  }
  const int m = index_entry(run, IndexKind::dh, op.identifier,
                            {op.integer(1), 0, op.integer(2), op.integer(3), op.integer(4),
                             op.integer(5)});
  check_branch_registers(run, op, n);
  if (run.mode == 0) return branch_order(run, op, n);

  auto qin = hydrograph(run);
  reg_get(run, qin, op.integer(1));
  const float qmax = dh_peak(qin);
  for (int b = 0; b <= n; ++b) {
    auto& branch = branches[static_cast<std::size_t>(b)];
    if (branch.law.type == law_strickler) prepare_strickler(run, branch, b, name);
  }
  std::array<DerivationLaw, max_branches + 1> laws;
  for (std::size_t b = 0; b <= max_branches; ++b) laws[b] = branches[b].law;
  const DerivationResult result =
      dh_table(run, std::span(laws).first(static_cast<std::size_t>(n) + 1), qmax);
  if (result.status == DerivationStatus::bad_law_type) {
    int b = 0;
    while (b < n && law_type_known(branches[static_cast<std::size_t>(b)].law.type)) ++b;
    bad_law_type(run, branches[static_cast<std::size_t>(b)], b, name);
  }
  if (result.status == DerivationStatus::impossible) {
    const auto lines = messages::derivation_impossible(name, qmax);
    for (const auto& line : lines) run.listing().line(line);
    messages::stop(run, lines);
  }
  const DerivationTable& t = result.table;
  list_dh_table(run, t);

  // The inflow read again is the water already counted in: the divider's own
  // balance takes it on once.
  reg_peek(run, qin, op.integer(1));
  share(run, op, m, qin, t.qt, t.qav, t.qd, t.n, false);
}

} // namespace ombreval::routing
