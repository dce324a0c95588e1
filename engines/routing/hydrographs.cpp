#include "hydrographs.h"

#include "messages.h"
#include "routing_run.h"

#include "engine_files.h"
#include "fixed_field.h"
#include "interpolate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ombreval::routing {

using engines::Record;
using engines::TextReader;

namespace {

constexpr std::size_t hydrological_record_width = 80;
constexpr std::size_t file_name_width = 256;

std::string library_name(std::string_view name) {
  std::string s = engines::pad_record(name, HydrographLibrary::name_width);
  engines::upcase(s, s.size());
  return s;
}

} // namespace

// -- stores -------------------------------------------------------------------

void RegisterStore::get(std::span<float> q, std::int64_t r) const {
  std::size_t copied = 0;
  if (r > 0) {
    const auto it = registers_.find(r);
    if (it != registers_.end()) {
      copied = std::min(q.size(), it->second.size());
      std::copy_n(it->second.begin(), copied, q.begin());
    }
  }
  std::fill(q.begin() + static_cast<std::ptrdiff_t>(copied), q.end(), 0.0f);
}

void RegisterStore::put(std::span<const float> q, std::int64_t r, float base) {
  if (r < 0) r = -r;
  if (r == 0) return;
  registers_[r].assign(q.begin(), q.end());
  bases_[r] = base;
}

float RegisterStore::base(std::int64_t r) const {
  if (r <= 0) return 0.0f;
  const auto it = bases_.find(r);
  return it == bases_.end() ? 0.0f : it->second;
}

void HydrographLibrary::add(std::string_view name, std::vector<float> values, float base,
                            HydrographOrigin origin) {
  names_.push_back(library_name(name));
  first_.try_emplace(names_.back(), names_.size());
  values_.push_back(std::move(values));
  bases_.push_back(base);
  origins_.push_back(std::move(origin));
}

std::size_t HydrographLibrary::find(std::string_view name) const {
  const auto it = first_.find(engines::pad_record(name, name_width));
  return it == first_.end() ? 0 : it->second;
}

namespace {

// A register is written by its absolute value, so a negative one holds
// nothing an operation could mean to read.
void refuse_negative(RoutingRun& run, std::int64_t r) {
  if (r < 0)
    messages::stop(run, messages::register_negative(run.ledger.current_label(), r, run.operation_read));
}

// Reading a register that no earlier operation wrote gives zeros in place of
// the water the operation expects: the operations are out of order.
void ledger_read(RoutingRun& run, std::span<const float> q, std::int64_t r, bool consumed,
                 bool may_be_unwritten) {
  if (run.ledger.read(r, q, consumed) || may_be_unwritten) return;
  messages::stop(run, messages::register_unwritten(run.ledger.current_label(), r, run.operation_read));
}

// A register written as "-5" would be read back as register 5: refused
// where it is written, as where it is read.
void refuse_negative_written(RoutingRun& run, std::int64_t r) {
  if (r < 0)
    messages::stop(run, messages::register_negative_written(run.ledger.current_label(), r,
                                                            run.operation_read));
}

// A hydrograph that no operation has taken up yet would be lost, its water
// leaving the network by no outlet, as one left at the end.
void refuse_written_over(RoutingRun& run, std::int64_t r) {
  if (const auto unread = run.ledger.unread(r))
    messages::stop(run, messages::hydrograph_written_over(unread->label, unread->reg, unread->place,
                                                          run.ledger.current_label(),
                                                          run.operation_read, unread->seen));
}

void read_for(RoutingRun& run, std::span<float> q, std::int64_t r, bool consumed,
              bool may_be_unwritten = false) {
  refuse_negative(run, r);
  run.registers.get(q, r);
  ledger_read(run, q, r, consumed, may_be_unwritten);
}

} // namespace

void reg_get(RoutingRun& run, std::span<float> q, std::int64_t r) { read_for(run, q, r, true); }

void reg_peek(RoutingRun& run, std::span<float> q, std::int64_t r) { read_for(run, q, r, false); }

void reg_get_flow_start(RoutingRun& run, std::span<float> q, std::int64_t r) {
  read_for(run, q, r, true, true);
}

void reg_put(RoutingRun& run, std::span<const float> q, std::int64_t r, float base) {
  refuse_negative_written(run, r);
  refuse_written_over(run, r);
  run.registers.put(q, r, base);
  run.delivered_saves.erase(r);
  run.ledger.wrote(r, q);
}

void reg_order(RoutingRun& run, std::initializer_list<std::int64_t> read,
               std::initializer_list<std::int64_t> written, bool consumed, bool may_be_unwritten) {
  for (const std::int64_t r : read) {
    refuse_negative(run, r);
    ledger_read(run, {}, r, consumed, may_be_unwritten);
  }
  for (const std::int64_t r : written) {
    refuse_negative_written(run, r);
    refuse_written_over(run, r);
    run.ledger.wrote(r, {});
  }
}

void reg_put(RoutingRun& run, std::span<const float> q, std::int64_t r) {
  reg_put(run, q, r, q.empty() ? 0.0f : q[0]);
}

float reg_base(const RoutingRun& run, std::int64_t r) { return run.registers.base(r); }

// -- text record family ---------------------------------------------------------

std::optional<std::string> hydrograph_name_record(std::string_view record) {
  record = record.substr(0, std::min(record.size(), hydrological_record_width));
  const auto first = record.find('\'');
  if (first == std::string_view::npos) return std::nullopt;
  // The name runs to the next apostrophe; two apostrophes in a row stand for
  // one inside the name ("'HY_L''AMONT'"), as the element list writes them.
  std::string name;
  for (std::size_t i = first + 1; i < record.size(); ++i) {
    if (record[i] == '\'') {
      if (i + 1 < record.size() && record[i + 1] == '\'') {
        name += '\'';
        ++i;
        continue;
      }
      break;
    }
    name += record[i];
  }
  return engines::pad_record(name, HydrographLibrary::name_width);
}

std::optional<HydrographPoint> hydrograph_value_record(std::string_view record) {
  // The fields lie within the first 30 columns: past the end of the record
  // they read as blanks, so the record needs no padding.
  const std::string_view r = record.substr(0, std::min(record.size(), hydrological_record_width));
  double v[3];
  if (!engines::read_reals(r, 10, 3, v)) return std::nullopt;
  // The engine computes in single precision: a value beyond it is unreadable.
  constexpr double largest = static_cast<double>(std::numeric_limits<float>::max());
  if (std::fabs(v[0]) > largest || std::fabs(v[1]) > largest || std::fabs(v[2]) > largest)
    return std::nullopt;
  return HydrographPoint{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

std::string hydrograph_name_line(std::string_view name) {
  return "'" + std::string(name) + "'";
}

std::string hydrograph_value_line(float time, float discharge) {
  return Record().fixed(static_cast<double>(time), 10, 3).fixed(static_cast<double>(discharge), 10, 3).take();
}

// -- library --------------------------------------------------------------------

std::size_t hyd_lookup(RoutingRun& run, std::string_view name) {
  const std::size_t k = run.library.find(name);
  if (k == 0) {
    run.log(" ERREUR:IL N EXISTE PAS,DANS LES FICHIERS EXTERNES ,D IDENTIFICATEUR NOMME: " +
            engines::pad_record(name, HydrographLibrary::name_width));
    run.stop_on_error();
  }
  return k;
}

float hyd_get(RoutingRun& run, std::string& name, std::span<float> q) {
  name = engines::pad_record(name, HydrographLibrary::name_width);
  engines::upcase(name, name.size());
  const std::size_t k = hyd_lookup(run, name);
  const auto& values = run.library.values(k);
  std::fill(q.begin(), q.end(), 0.0f);
  std::copy_n(values.begin(), std::min(q.size(), values.size()), q.begin());
  return run.library.base(k);
}

namespace {

// The hydrograph being read from a hydrological file.
struct PendingHydrograph {
  std::string name;
  long line_number = 0;  // of its name line
  std::string name_line;
  std::vector<float> times;
  std::vector<float> discharges;
  float base = 0.0f;
};

// Resamples the points on the time grid (held at the end values outside
// them) and stores the result as the next library hydrograph. A name line
// followed by no value (another name line, the end of the file) is a
// hydrograph whose values were lost: it is refused, not read as zeros.
void finish(RoutingRun& run, PendingHydrograph& h, std::string_view file) {
  if (h.times.empty())
    messages::stop(run, messages::hydrograph_line("hydrogramme sans valeur", file, h.name,
                                                  h.line_number, h.name_line));
  // The inputs find their hydrograph by its name in upper case, blanks at
  // its end aside: a second one of that name would never be read, and the
  // first would be taken in its place.
  if (const std::size_t first = run.library.find(library_name(h.name)); first != 0) {
    const HydrographOrigin& o = run.library.origin(first);
    messages::stop(run, messages::duplicate_hydrograph(run.library.name(first), o.file, o.line,
                                                       o.text, file, h.line_number, h.name_line));
  }
  std::vector<float> values(static_cast<std::size_t>(run.npt), 0.0f);
  engines::nterpn(run, h.times, h.discharges, run.time_grid, values);
  run.library.add(h.name, std::move(values), h.base,
                  {std::string(file), h.line_number, h.name_line});
}

bool blank_line(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Field k (from 0) of a value line, within the columns read.
std::string_view value_field(std::string_view line, std::size_t k) {
  const std::size_t from = 10 * k;
  return from < line.size() ? line.substr(from, 10) : std::string_view{};
}

bool has_digit(std::string_view field) {
  return field.find_first_of("0123456789") != std::string_view::npos;
}

// What a value line read by the general reader holds that no hydrograph reads
// as written: a time or a discharge missing (a blank field, or a sign or a
// point alone, read as 0), a base discharge without a digit, or a base
// discharge after the hydrograph's first value line (only that one is read).
const char* value_line_fault(std::string_view line, bool first) {
  const std::string_view time = value_field(line, 0);
  const std::string_view discharge = value_field(line, 1);
  const std::string_view base = value_field(line, 2);
  if (blank_line(time)) return "temps absent";
  if (!has_digit(time)) return "temps sans chiffre";
  if (blank_line(discharge)) return "debit absent";
  if (!has_digit(discharge)) return "debit sans chiffre";
  if (blank_line(base)) return nullptr;
  if (!first) return "debit de base hors de la premiere ligne de l hydrogramme";
  if (!has_digit(base)) return "debit de base sans chiffre";
  return nullptr;
}

// A value line before the file's first name line belongs to no hydrograph:
// dropped, it took the first point and the base discharge of the hydrograph
// whose name line came after it (two lines swapped).
[[noreturn]] void values_before_first_name(RoutingRun& run, std::string_view file, long line_number,
                                           std::string_view line) {
  messages::stop(run, messages::hydrograph_line("valeurs avant le premier nom d hydrogramme", file,
                                                {}, line_number, line));
}

void read_hydrological_file(RoutingRun& run, const std::string& file_name) {
  const int unit = run.open_text_read(file_name);
  auto& in = run.on<TextReader>(unit);
  // The hydrographs go into the run's memory.
  engines::heap_for_inputs(in.size());
  const std::string_view file = engines::trim_right(file_name);
  std::optional<PendingHydrograph> pending;
  std::string_view line;
  long line_number = 0;
  // Blank lines end a hydrograph's values or the file; among values they are
  // refused once the next value line shows it. The first of them, or 0.
  long blank_from = 0;
  while (in.next_line(line)) {
    ++line_number;
    double v[3] = {0.0, 0.0, 0.0};
    // The lines the programs write are read and checked in one look; any
    // other line is read field by field and checked for all it may hide.
    const int fields = engines::read_written_fields(line, 3, v);
    if (fields == 0) {
      if (auto name = hydrograph_name_record(line)) {
        if (pending) finish(run, *pending, file);
        if (run.library.size() + 1 > HydrographLibrary::max_hydrographs)
          messages::stop(run, messages::too_many_hydrographs(HydrographLibrary::max_hydrographs, file,
                                                             *name, line_number, line));
        pending.emplace();
        pending->name = *name;
        pending->line_number = line_number;
        pending->name_line = line;
        blank_from = 0;
        continue;
      }
      if (pending && blank_line(line)) {
        if (blank_from == 0) blank_from = line_number;
        continue;
      }
      const auto point = hydrograph_value_record(line);
      // A sign or a point alone is no number: the line says which value
      // lacks its digits.
      if (!point && pending && engines::fixed_line_no_digit(line, 10, 3))
        if (const char* fault = value_line_fault(line, pending->times.empty()))
          messages::stop(run, messages::hydrograph_line(fault, file, pending->name, line_number, line));
      if (!point)
        messages::stop(run, messages::hydrograph_line_unreadable(
                                file, pending ? std::string_view(pending->name) : std::string_view{},
                                line_number, line));
      if (!pending) {
        if (blank_line(line)) continue;
        values_before_first_name(run, file, line_number, line);
      }
      // A value wider than its column, or written after the last one, would be
      // read as another value: the line is refused, its field named.
      if (const auto overrun = engines::fixed_line_overrun(line, 10, 3)) {
        run.log(engines::overrun_message(file_name, line_number, *overrun));
        run.stop_on_error();
      }
      v[0] = point->time;
      v[1] = point->discharge;
      v[2] = point->base;
    } else if (!pending) {
      values_before_first_name(run, file, line_number, line);
    }
    if (blank_from != 0)
      messages::stop(run, messages::hydrograph_line("ligne vide parmi les valeurs", file,
                                                    pending->name, blank_from, ""));
    // Every record written has its time and its discharge whole, 20 columns,
    // and a line end: a last line that stops short of them is a file cut in
    // the middle, whose discharge would be read from what is left of it.
    if (!in.line_ended() && engines::trim_right(line).size() < 2 * 10)
      messages::stop(run, messages::cut_last_line(file, pending->name, line));
    const bool first = pending->times.empty();
    // A line as written holds its time and discharge, and its base discharge
    // on the first line alone.
    const char* missing = fields == 0 ? value_line_fault(line, first)
                          : fields == 1 ? "debit absent"
                          : fields == 3 && !first
                              ? "debit de base hors de la premiere ligne de l hydrogramme"
                              : nullptr;
    if (missing)
      messages::stop(run, messages::hydrograph_line(missing, file, pending->name, line_number, line));
    if (pending->times.size() + 1 > static_cast<std::size_t>(RoutingRun::NPTS))
      messages::stop(run, messages::hydrograph_too_long(RoutingRun::NPTS, file, pending->name,
                                                        line_number, line));
    const HydrographPoint point{static_cast<float>(v[0]), static_cast<float>(v[1]),
                                static_cast<float>(v[2])};
    // Times rise and no discharge is negative: a hydrograph that goes back
    // in time or takes water away has no meaning as an input.
    const char* fault = nullptr;
    if (!first && !(point.time > pending->times.back())) fault = "temps non croissants";
    else if (point.discharge < 0.0f || (first && point.base < 0.0f))
      fault = "debit ou debit de base negatif";
    if (fault) {
      run.log(" ** erreur: hydrogramme " + std::string(engines::trim_right(pending->name)) +
              " du fichier " + std::string(file) + " : " + fault);
      run.log(engines::trim_right(engines::pad_record(line, hydrological_record_width)));
      run.stop_on_error();
    }
    // The base discharge comes from the first value record alone and is added
    // to every discharge of the hydrograph.
    if (first) pending->base = point.base;
    pending->times.push_back(point.time);
    pending->discharges.push_back(pending->base + point.discharge);
  }
  if (pending) finish(run, *pending, file);
  run.clsdev(unit);
}

} // namespace

void shydr(RoutingRun& run) {
  auto& out = run.listing();
  out.line(Record().blanks(10).text("noms des fichiers hydrologiques lus : ").str());
  out.empty_lines(1);
  if (run.cmd_unit == 0 || !run.cmd_find(run.cmd_unit, "FHYDROL")) return;
  // One file name per record, up to a record of blanks (or the end of the file).
  for (;;) {
    std::string line;
    if (!run.on<TextReader>(run.cmd_unit).next_line(line)) return;
    const std::string name = engines::pad_record(line, file_name_width);
    if (engines::trim_right(name).empty()) return;
    if (!run.exists_in_folder(name))
      messages::stop(run, messages::hydrological_file_missing(name, run.cmd_name));
    run.listing().line(Record().blanks(10).text(name).str());
    // The command file keeps its position while the hydrological file is read.
    read_hydrological_file(run, name);
  }
}

std::vector<float> hydrograph(const RoutingRun& run) {
  return std::vector<float>(static_cast<std::size_t>(std::max(run.npt, 0)), 0.0f);
}

} // namespace ombreval::routing
