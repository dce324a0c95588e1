#include "element_data.h"

#include "messages.h"
#include "routing_run.h"

#include "element_list.h"
#include "fixed_field.h"
#include "list_reader.h"

#include <unordered_map>

namespace ombreval::routing {

using engines::BinaryRecord;
using engines::DirectFile;
using engines::ListReader;
using engines::Record;
using engines::TextReader;

namespace {

constexpr std::size_t header_width = 17;  // "*" and a 16-column kind keyword
constexpr std::size_t identifier_width = 16;

} // namespace

// -- text element data -------------------------------------------------------------

void DatIndex::build(TextReader& dat) {
  sections_.clear();
  dat.rewind();
  std::string line;
  std::string first;
  // Records before the first header belong to no section.
  std::unordered_map<std::string, Entry>* section = nullptr;
  const auto name_record = [](std::string_view text) {
    return !engines::trim(text).empty() && !engines::data_record_line(text);
  };
  for (std::uint64_t start = 0; dat.next_line(line); start = dat.position()) {
    const std::string rec = engines::pad_record(line, header_width);
    if (rec[0] == '*') {
      section = &sections_[rec.substr(1, identifier_width)];
      continue;
    }
    if (section == nullptr) continue;
    // Every record of a section is a candidate identifier record: the data
    // records of the elements too, by their first 16 columns.
    std::string candidate = rec.substr(0, identifier_width);
    engines::upcase(candidate, identifier_width);
    const auto [at, fresh] = section->try_emplace(std::move(candidate));
    Entry& e = at->second;
    if (fresh) {
      e.start = start;
    } else if (e.second == 0 && name_record(line)) {
      // A second element of the name, whose block would never be read, when
      // the first record is a name too (read again: such pairs are rare).
      const std::uint64_t next = dat.position();
      dat.seek(e.start);
      dat.next_line(first);
      dat.seek(next);
      if (name_record(first)) e.second = start;
    }
  }
  built_ = true;
}

const DatIndex::Entry* DatIndex::find(std::string_view header, std::string_view identifier) const {
  const auto s = sections_.find(engines::pad_record(header, identifier_width));
  if (s == sections_.end()) return nullptr;
  const auto r = s->second.find(std::string(identifier));
  if (r == s->second.end()) return nullptr;
  return &r->second;
}

void dat_lookup(RoutingRun& run, std::string_view keyword, std::string& identifier) {
  identifier = engines::pad_record(identifier, identifier_width);
  engines::upcase(identifier, identifier_width);
  auto& dat = run.on<TextReader>(run.dat_unit);
  // The file is read once per run; each lookup is then a search of the index
  // rather than a scan of the file from its top.
  if (!run.dat_index.built()) run.dat_index.build(dat);
  // The first record in the file of a section of the keyword.
  if (const DatIndex::Entry* at = run.dat_index.find(keyword, identifier)) {
    // Names are keyed as the operations give them, in upper case: the
    // block of a second element of the name would never be read.
    if (at->second != 0) {
      std::string text;
      std::string second_text;
      dat.seek(at->start);
      dat.next_line(text);
      const long line = dat.line_number();
      dat.seek(at->second);
      dat.next_line(second_text);
      messages::stop(run, messages::duplicate_data_block(identifier, dat.name(), line, text,
                                                         dat.line_number(), second_text));
    }
    // The element's records follow its identifier record.
    dat.seek(at->start);
    std::string_view name_line;
    dat.next_line(name_line);
    return;
  }
  // The kind named twice, as the message has always said it.
  const std::string message = " identificateur  " + identifier + " correspondant au module " +
                              std::string(keyword) + " ou " + std::string(keyword) +
                              "  non trouve dans fichier .dat";
  run.log(message);
  run.log("");
  run.console().write_line(message);
  run.console().write_line("");
  run.stop_on_error();
}

void dat_block_end(RoutingRun& run, TextReader& dat, std::string_view name) {
  std::string_view line;
  while (dat.next_line(line)) {
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    if (engines::data_record_line(line)) {
      const std::string text(line);
      messages::stop(run, messages::data_left_over(engines::left_over_refusal(dat, text), name));
    }
    return;
  }
}

void section_block_end(RoutingRun& run, TextReader& dat, std::string_view name,
                       std::string_view identifier) {
  dat_block_end(run, dat, std::string(engines::trim_right(name)) + ", section '" +
                              std::string(engines::trim(identifier.substr(0, identifier.find('\'')))) +
                              "'");
}

// -- element index -------------------------------------------------------------------

namespace {

std::string index_key(int kind, std::string_view identifier) {
  std::string key = std::to_string(kind);
  key += ':';
  key += engines::pad_record(identifier, identifier_width);
  return key;
}

} // namespace

void ElementIndex::assign(std::vector<ElementEntry> entries) {
  entries_ = std::move(entries);
  first_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i)
    first_.emplace(index_key(entries_[i].kind, entries_[i].name), static_cast<int>(i) + 1);
}

int ElementIndex::find(int kind, std::string_view identifier) const {
  const auto it = first_.find(index_key(kind, identifier));
  return it == first_.end() ? 0 : it->second;
}

namespace {

// The system's line names the file by its role and the entry by its number;
// the next names the file, the line and what it holds, or the end of the file.
[[noreturn]] void li1_unreadable(RoutingRun& run, int entry, const std::string& place) {
  run.log(Record()
              .text(" ** erreur de lecture dans fichier LI1, element no")
              .integer(entry, 5)
              .str());
  run.log(place);
  run.stop_on_error();
}

} // namespace

void li1_index_load(RoutingRun& run) {
  auto& in = run.on<TextReader>(run.li1_unit);
  in.rewind();
  int n = 0;
  std::string line;
  if (const auto status = engines::read_element_count(in, line, n);
      status != engines::ElementListRead::ok)
    li1_unreadable(run, 0,
                   engines::read_place(in, status == engines::ElementListRead::end_of_file, line,
                                       engines::element_count_why(status)));
  const long count_line = in.line_number();
  if (n < 0 || n > max_elements) {
    run.log(Record()
                .text(" ** erreur: nombre d elements hors limites dans fichier LI1 :")
                .integer(n, 6)
                .str());
    run.log(engines::entry_place(in.name(), count_line, line));
    run.stop_on_error();
  }
  std::vector<ElementEntry> entries(static_cast<std::size_t>(n));
  std::vector<bool> seen(static_cast<std::size_t>(n), false);
  for (int k = 1; k <= n; ++k) {
    engines::ElementListEntry read;
    if (const auto status = engines::read_element_entry(in, line, read);
        status != engines::ElementListRead::ok) {
      const bool ended = status == engines::ElementListRead::end_of_file;
      li1_unreadable(run, k,
                     engines::read_place(in, ended, line, engines::element_entry_why(status, n)));
    }
    const int index = read.index;
    // The lookup scans indices 1 to N: each must come exactly once.
    if (index < 1 || index > max_elements) {
      run.log(Record()
                  .text(" ** erreur: indice d element hors limites (1 a 2000) dans fichier LI1 :")
                  .integer(index, 6)
                  .str());
      run.log(engines::entry_place(in.name(), in.line_number(), line));
      run.stop_on_error();
    }
    if (index > n || seen[static_cast<std::size_t>(index - 1)]) {
      run.log(Record()
                  .text(" ** erreur: les indices du fichier LI1 doivent aller de 1 a")
                  .integer(n, 5)
                  .text(" sans repetition, indice :")
                  .integer(index, 5)
                  .str());
      run.log(engines::entry_place(in.name(), in.line_number(), line));
      run.stop_on_error();
    }
    read.name = engines::pad_record(read.name, identifier_width);
    engines::upcase(read.name, identifier_width);
    seen[static_cast<std::size_t>(index - 1)] = true;
    entries[static_cast<std::size_t>(index - 1)] = std::move(read);
  }
  if (const auto left_over = engines::element_line_left_over(in, n, count_line); !left_over.empty())
    messages::stop(run, left_over);
  // One name per element of a kind, as the front end keeps them: a second
  // would never be found, and its results would stand under the first's name.
  std::unordered_map<std::string, int> first_of;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ElementEntry& e = entries[i];
    const auto [at, fresh] =
        first_of.emplace(std::to_string(e.kind) + ":" + e.name, static_cast<int>(i) + 1);
    if (!fresh)
      messages::stop(run, messages::duplicate_element(e.name, e.kind, at->second,
                                                      static_cast<int>(i) + 1));
  }
  run.element_index.assign(std::move(entries));
}

int li1_lookup(RoutingRun& run, ModuleType kind, std::string_view identifier) {
  const int index = run.element_index.find(static_cast<int>(kind), identifier);
  if (index == 0) {
    run.log(" identificateur  " + engines::pad_record(identifier, identifier_width) +
            " non trouve dans fichier LI1");
    run.stop_on_error();
  }
  return index;
}

// -- element records -------------------------------------------------------------------

namespace {

void read_record(RoutingRun& run, int unit, int index, BinaryRecord& record,
                 std::string_view file_label) {
  if (unit == 0 || index < 1 ||
      !run.on<DirectFile>(unit).read(index, record.bytes())) {
    run.log(Record()
                .text(" ** erreur: enregistrement")
                .integer(index, 6)
                .text(" absent du fichier ")
                .text(file_label)
                .str());
    run.stop_on_error();
  }
}

} // namespace

void li2_read(RoutingRun& run, int index, BinaryRecord& record) {
  read_record(run, run.li2_unit, index, record, "LI2");
  // Every value of the record is a real, but the section's name that a closed
  // collector or an open channel holds in bytes 9 to 24 (values 3 to 6).
  const ElementEntry e = static_cast<std::size_t>(index) <= run.element_index.size()
                             ? run.element_index.entry(index)
                             : ElementEntry{};
  const bool named_section = e.kind == static_cast<int>(ModuleType::caf) ||
                             e.kind == static_cast<int>(ModuleType::cao);
  constexpr std::size_t values = element_record_size / 4;
  int k = record.first_non_finite(0, named_section ? 2 : values);
  if (k == 0 && named_section)
    if (const int after = record.first_non_finite(24, values - 6)) k = after + 6;
  if (k != 0)
    messages::stop(run, engines::messages::record_value_not_finite(
                            run.li2_name, index, e.name, k,
                            static_cast<double>(record.get_f32(static_cast<std::size_t>(k - 1) * 4))));
}

void state_marks(RoutingRun& run) {
  run.saved_origin = {run.tsav, engines::scenario_mark(run.identifier),
                      engines::element_list_mark(run.element_index.entries())};
  run.restart_check =
      engines::RestartCheck(run.rst_name, run.identifier,
                            {run.tini, run.saved_origin.scenario, run.saved_origin.network});
}

// A restarted run takes the states as its values at TINI, each element the
// record of its index: a restart at another time than they were saved at,
// or from states another run saved, says so (engines::RestartCheck).
void restart_read(RoutingRun& run, int index, BinaryRecord& record) {
  // A restart file cut short, or empty: the message names it.
  read_record(run, run.rst_unit, index, record, "de reprise " + std::string(engines::trim_right(run.rst_name)));
  for (const std::string& warning : run.restart_check.warnings(record)) {
    run.log(warning);
    run.listing().line(warning);
  }
}

void state_write(RoutingRun& run, int index, const BinaryRecord& state) {
  BinaryRecord record = state;
  engines::mark_state_origin(record, run.saved_origin);
  if (run.ini_unit == 0 || index < 1 || !run.on<DirectFile>(run.ini_unit).write(index, record.bytes())) {
    run.log(Record()
                .text(" ** erreur: ecriture impossible de l enregistrement")
                .integer(index, 6)
                .text(" du fichier .ini")
                .str());
    run.stop_on_error();
  }
}

} // namespace ombreval::routing
