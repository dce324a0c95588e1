#include "operations.h"

#include "element_routines.h"
#include "messages.h"
#include "routing_run.h"

#include "fixed_field.h"

#include <cmath>
#include <limits>
#include <optional>

namespace ombreval::routing {

using engines::BinaryRecord;
using engines::DirectFile;
using engines::Record;
using engines::TextReader;

void Operation::clear_fields() {
  integers.fill(empty_integer);
  reals.fill(empty_real);
  for (auto& t : texts) t.assign(text_width, '.');
  given = 0;
}

namespace {

// -- dispatch table ---------------------------------------------------------------

constexpr std::int32_t no_default = -2147483647 - 1;

// A field of an operation as its kind has it: one its routine cannot do
// without (`required` says what it holds), one left to a default, or one the
// kind leaves empty.
struct FieldRule {
  std::string_view required;
  std::int32_t default_value = no_default;
};

constexpr FieldRule needed(std::string_view what) { return {what, no_default}; }
constexpr FieldRule or_else(std::int32_t value) { return {{}, value}; }
constexpr FieldRule free_field{};

struct DispatchRow {
  std::string_view keyword;
  std::array<FieldRule, 5> fields;
  std::optional<float> coefficient_default;  // field 6
  ElementRoutine routine;
};

constexpr FieldRule upstream = needed("registre amont");
constexpr FieldRule downstream = needed("registre aval");
constexpr std::array<FieldRule, 5> link{upstream, downstream, free_field, free_field, free_field};
// A conduit's field 5 defaults to 1.
constexpr std::array<FieldRule, 5> conduit{upstream, downstream, free_field, free_field, or_else(1)};
// A diversion names as many branch registers as its data give branches: its
// routine asks for them once the data are read (those it does not use keep
// their defaults in the operation index).
constexpr std::array<FieldRule, 5> diversion{upstream, downstream, or_else(2), or_else(3), or_else(4)};
constexpr std::array<FieldRule, 5> series_basin{upstream, downstream,
                                                needed("registre de la surverse"), free_field,
                                                free_field};

// The element routines, by keyword, with the fields an operation of the kind
// gives and the defaults of those it may leave empty.
const DispatchRow dispatch_table[] = {
    // An input may leave both registers to the default: register 1, the
    // memory register, which the first input starts.
    {"AP", {or_else(1), or_else(1), free_field, free_field, free_field}, 1.0f, elem_ap},
    {"CAC", conduit, std::nullopt, elem_cac},
    {"CAF", conduit, std::nullopt, elem_caf},
    {"CAO", conduit, std::nullopt, elem_cao},
    {"DQ", diversion, std::nullopt, elem_dq},
    {"DH", diversion, std::nullopt, elem_dh},
    {"RS", series_basin, std::nullopt, elem_rs},
    {"RD", {upstream, downstream, needed("registre de la restitution"), needed("registre de la surverse"),
            free_field},
     std::nullopt, elem_rd},
    {"RSP", series_basin, std::nullopt, rsp},
    {"SAVE", {needed("registre sauve"), needed("0 exutoire ou registre conserve"),
              needed("code de sauvegarde"), free_field, free_field},
     std::nullopt, elem_save},
    {"SOM", {downstream, needed("registre amont 1"), needed("registre amont 2"), free_field, free_field},
     std::nullopt, elem_som},
    {"TRNS", link, std::nullopt, elem_trns},
};

// The operation as its kind has it: a register or flag left blank would be
// read as a default, and the water routed elsewhere than written (the fields
// after it moved back by one). The fields left empty take their defaults.
void check_shape(RoutingRun& run, const DispatchRow& row, Operation& op) {
  for (int n = 1; n <= 5; ++n) {
    const FieldRule& f = row.fields[static_cast<std::size_t>(n - 1)];
    if (!f.required.empty() && !op.was_given(n))
      messages::stop(run, messages::operation_field_blank(
                              messages::operation_name(op.keyword, op.identifier), n, f.required,
                              run.operation_read));
    if (f.default_value != no_default && op.integer_empty(n)) op.integer(n) = f.default_value;
  }
  if (row.coefficient_default && op.real_empty(6)) op.real(6) = *row.coefficient_default;
}

} // namespace

void elem_dispatch(RoutingRun& run) {
  Operation& op = run.operation;
  op.keyword = engines::pad_record(op.keyword, Operation::keyword_width);
  const std::string as_written = op.keyword;
  engines::upcase(op.keyword, Operation::keyword_width);
  if (op.identifier.find('\0') != std::string::npos)
    messages::stop(run, engines::messages::element_identifier_refused(op.identifier, run.operation_read));
  for (const DispatchRow& row : dispatch_table) {
    if (engines::pad_record(row.keyword, Operation::keyword_width) != op.keyword) continue;
    // A data check refuses what the computation would: it lists the
    // operations as read, with the defaults of the fields left to them.
    check_shape(run, row, op);
    run.ledger.begin_operation(messages::operation_name(op.keyword, op.identifier),
                               run.operation_read);
    row.routine(run, op);
    run.ledger.end_operation();
    return;
  }
  messages::stop(run, messages::unknown_keyword(op.keyword, run.operation_place, as_written));
}

namespace {

constexpr std::size_t ops_record_size = 128;
constexpr std::size_t ops_line_width = 78;

// Text with its blanks dropped.
std::string packed(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ') s.push_back(c);
  return s;
}

// The current operation's fields move to the previous-operation record and
// the current ones are emptied.
void next_operation(RoutingRun& run) {
  // The messages of the operation done reach the log's file: a run killed in
  // a later one leaves them there.
  run.log_written();
  run.previous_operation = run.operation;
  run.operation.clear_fields();
}

// -- binary operations -------------------------------------------------------------

void read_binary(RoutingRun& run) {
  auto& ops = run.on<DirectFile>(run.ops_unit);
  BinaryRecord rec(ops_record_size);
  if (!ops.read(1, rec.bytes())) {
    run.log(" ** erreur: fichier des operations illisible");
    run.log("    fichier " + run.ops_name + " :" + engines::format_integer(ops.byte_count(), 12) +
            " octets, moins que son premier enregistrement de" +
            engines::format_integer(static_cast<std::int64_t>(ops_record_size), 4) + " octets");
    run.stop_on_error();
  }
  // Record 1 holds the number of the last record used.
  const std::int32_t last = rec.get_i32(0);
  if (last < 1) {
    run.log(Record()
                .text(" ** erreur: nombre d operations incorrect dans le fichier des operations :")
                .integer(last, 12)
                .str());
    run.stop_on_error();
  }
  for (std::int32_t r = 2; r <= last; ++r) {
    if (!ops.read(r, rec.bytes())) {
      run.log(Record().text(" ** erreur: operation manquante, enregistrement").integer(r, 8).str());
      run.stop_on_error();
    }
    next_operation(run);
    run.operation_place = messages::operation_place(run.ops_name, "enregistrement", r);
    run.operation_read = run.operation_place;
    Operation& op = run.operation;
    op.keyword = rec.get_text(0, Operation::keyword_width);
    op.identifier = rec.get_text(8, Operation::identifier_width);
    for (int n = 1; n <= 5; ++n) {
      op.integer(n) = rec.get_i32(24 + 4 * static_cast<std::size_t>(n - 1));
      if (!op.integer_empty(n)) op.given |= 1u << n;
    }
    // The second name: the saved hydrograph's name of a SAVE.
    op.text(11) = engines::pad_record(rec.get_text(44, 16), Operation::text_width);
    elem_dispatch(run);
  }
}

// -- text operations ------------------------------------------------------------------

// Where a text operation is being read, for its syntax errors: the file and
// line, the operation (keyword and identifier) and the line itself.
struct TextPlace {
  RoutingRun& run;
  TextReader& in;
  int line_number = 0;
  std::string operation;
  std::string line;  // as read, whole
  std::string place() const { return messages::operation_place(run.ops_name, "ligne", line_number); }
};

[[noreturn]] void syntax_error(const TextPlace& at, const std::string& why) {
  messages::stop(at.run, messages::syntax_error(at.place(), at.operation, why, at.line, at.line.size()));
}

[[noreturn]] void missing_end(RoutingRun& run) {
  messages::stop(run, messages::missing_end(run.ops_name));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The field texts of one operation, numbered 1 to 15; empty when not given.
using FieldTexts = std::array<std::string, 16>;

// Scans the fields of an operation from column 25 of `rec` on, going on to
// the next lines where a "&" asks for it.
FieldTexts scan_fields(TextPlace& at, std::string rec) {
  RoutingRun& run = at.run;
  FieldTexts fields;
  int counter = 0;       // number of the last field started
  int current = 0;       // field receiving characters
  bool quoted = false;   // inside a text between apostrophes
  bool fresh = false;    // no character of the current field read yet
  // The field area begins after the identifier: its first character starts
  // a field.
  char before = ' ';
  std::size_t pos = 24;
  while (pos < rec.size()) {
    const char c = rec[pos];
    if (c == '&') {
      // The rest of the line is ignored; the scan goes on at column 1 of the
      // next line, the character before "&" standing before it.
      std::string line;
      if (!at.in.next_line(line)) missing_end(run);
      ++at.line_number;
      at.line = line;
      rec = engines::pad_record(line, ops_line_width);
      pos = 0;
      continue;
    }
    if (c == ' ' && !quoted) {
      before = c;
      fresh = false;
      ++pos;
      continue;
    }
    if (before == ' ' && !quoted) {
      // A new field, with or without a field-number prefix "n:" or "nn:".
      int number = counter + 1;
      std::size_t skip = 0;
      if (pos + 1 < rec.size() && rec[pos + 1] == ':') {
        if (c < '1' || c > '9')
          syntax_error(at, "numero de champ incorrect : '" + rec.substr(pos, 2) + "' (1 a 15)");
        number = c - '0';
        skip = 2;
      } else if (pos + 2 < rec.size() && rec[pos + 2] == ':') {
        if (!is_digit(c) || !is_digit(rec[pos + 1]))
          syntax_error(at, "numero de champ incorrect : '" + rec.substr(pos, 3) + "' (1 a 15)");
        number = (c - '0') * 10 + (rec[pos + 1] - '0');
        if (number < 10 || number > 15)
          syntax_error(at, "numero de champ incorrect : '" + rec.substr(pos, 3) + "' (1 a 15)");
        skip = 3;
      }
      if (number > 15) syntax_error(at, "plus de 15 champs dans l operation");
      counter = current = number;
      fields[static_cast<std::size_t>(current)].clear();
      fresh = true;
      if (skip > 0) {
        before = ':';
        pos += skip;
        continue;
      }
    }
    if (current == 0) syntax_error(at, "caractere hors d un champ");
    auto& f = fields[static_cast<std::size_t>(current)];
    f.push_back(c);
    if (f.size() > Operation::text_width)
      syntax_error(at, "champ " + std::to_string(current) + " de plus de 40 caracteres : '" + f + "...'");
    // A text field that starts with an apostrophe keeps its blanks up to the
    // next apostrophe.
    if (c == '\'') {
      if (fresh && current >= 11) quoted = true;
      else if (quoted) quoted = false;
    }
    fresh = false;
    before = c;
    ++pos;
  }
  return fields;
}

bool starts_number(const std::string& s) {
  const char c = s.front();
  return is_digit(c) || c == '.' || c == '+' || c == '-';
}

// "I1".."I5" and the like: the number of the previous operation's field in
// its group, or 0.
int reference_to(const std::string& s, char letter) {
  if (s.size() >= 2 && s[0] == letter && s[1] >= '1' && s[1] <= '5') return s[1] - '0';
  return 0;
}

void convert_fields(const TextPlace& at, const FieldTexts& fields) {
  RoutingRun& run = at.run;
  Operation& op = run.operation;
  const Operation& previous = run.previous_operation;
  const auto unreadable = [&](int n, const std::string& s, std::string_view what) {
    syntax_error(at, "champ " + std::to_string(n) + " : '" + s + "' " + std::string(what));
  };
  for (int n = 1; n <= 15; ++n) {
    const std::string& s = fields[static_cast<std::size_t>(n)];
    if (s.empty()) continue;
    op.given |= 1u << n;
    const std::string_view first10 = std::string_view(s).substr(0, 10);
    if (n <= 5) {
      if (starts_number(s)) {
        const auto v = engines::read_integer(first10);
        if (!v) unreadable(n, s, "n est pas un entier lisible (registre ou code)");
        if (*v < INT32_MIN || *v > INT32_MAX)
          unreadable(n, s, "depasse les entiers (registre ou code de -2147483648 a 2147483647)");
        op.integer(n) = static_cast<std::int32_t>(*v);
      } else if (const int k = reference_to(s, 'I')) {
        op.integer(n) = previous.integer(k);
      } else {
        unreadable(n, s, "n est ni un entier ni une reference I1 a I5");
      }
    } else if (n <= 10) {
      if (starts_number(s)) {
        const auto v = engines::read_real(first10);
        if (!v) unreadable(n, s, "n est pas un reel lisible");
        if (std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max()))
          unreadable(n, s, "depasse les reels de simple precision");
        op.real(n) = static_cast<float>(*v);
      } else if (const int k = reference_to(s, 'R')) {
        op.real(n) = previous.real(5 + k);
      } else {
        unreadable(n, s, "n est ni un reel ni une reference R1 a R5");
      }
    } else {
      if (s.front() == '\'') {
        std::string_view inner = std::string_view(s).substr(1);
        const auto close = inner.find('\'');
        if (close != std::string_view::npos) inner = inner.substr(0, close);
        op.text(n) = engines::pad_record(inner.substr(0, 39), Operation::text_width);
      } else if (const int k = reference_to(s, 'C')) {
        op.text(n) = previous.text(10 + k);
      } else {
        unreadable(n, s, "n est ni un texte entre apostrophes ni une reference C1 a C5");
      }
    }
  }
}

// The END line ends the operations: an operation written after it would
// never run, and the water it was to carry would stay where it is. Only
// blank and comment lines may follow.
void operations_after_end(RoutingRun& run, TextReader& in, int end_line) {
  std::string line;
  for (int number = end_line + 1; in.next_line(line); ++number) {
    if (engines::trim_right(line).empty() || line.front() == '$') continue;
    messages::stop(run, messages::operation_after_end(run.ops_name, number, line, end_line));
  }
}

void read_text(RoutingRun& run) {
  auto& in = run.on<TextReader>(run.ops_unit);
  TextPlace at{run, in, 0, {}, {}};
  std::string line;
  while (in.next_line(line)) {
    ++at.line_number;
    const std::string rec = engines::pad_record(line, ops_line_width);
    auto& out = run.listing();
    out.empty_lines(3);
    out.line(std::string(80, '-'));
    out.line(rec);
    if (run.mode != 2) run.console_free_line(rec);
    if (rec[0] == '$') continue;
    // A line of blanks holds no operation: the file goes on to its END line.
    if (engines::trim_right(rec).empty()) continue;
    const std::string keyword = engines::pad_record(packed(rec.substr(0, 8)), 8);
    // Keywords in any letter case, END as the others ("End", "Som").
    std::string upper = keyword;
    engines::upcase(upper, upper.size());
    if (upper == "END     ") {
      operations_after_end(run, in, at.line_number);
      return;
    }
    const std::string identifier =
        engines::pad_record(packed(rec.substr(8, 16)), Operation::identifier_width);
    at.operation = std::string(engines::trim_right(keyword)) + " " +
                   std::string(engines::trim_right(identifier));
    at.line = line;
    const int first_line = at.line_number;
    const FieldTexts fields = scan_fields(at, rec);
    next_operation(run);
    run.operation.keyword = keyword;
    run.operation.identifier = identifier;
    convert_fields(at, fields);
    run.operation_place = messages::operation_place(run.ops_name, "ligne", first_line);
    run.operation_read = engines::messages::line_place(run.ops_name, first_line, line);
    elem_dispatch(run);
  }
  missing_end(run);
}

} // namespace

void ops_read(RoutingRun& run) {
  if (run.fops_bin) read_binary(run);
  else read_text(run);
}

} // namespace ombreval::routing
