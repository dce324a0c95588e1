#include "routing_run.h"

#include "fixed_field.h"

namespace ombreval::routing {

using engines::BinaryRecord;
using engines::DirectFile;
using engines::Record;
using engines::TextReader;

namespace {

constexpr std::size_t ops_record_size = 128;
constexpr std::size_t ops_line_width = 78;

// Columns 1 to n with their blanks dropped.
std::string packed(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ') s.push_back(c);
  return s;
}

void elem_dispatch(RoutingRun& run, std::string keyword) {
  keyword = engines::pad_record(keyword, 8);
  engines::upcase(keyword, 8);
  run.log("  MOT CLE NON RECONNU:  " + keyword);
  run.stop_on_error();
}

void read_binary(RoutingRun& run) {
  auto& ops = run.on<DirectFile>(run.ops_unit);
  BinaryRecord rec(ops_record_size);
  if (!ops.read(1, rec.bytes())) {
    run.log(" ** erreur: fichier des operations illisible");
    run.stop_on_error();
  }
  const std::int32_t last = rec.get_i32(0);
  for (std::int32_t r = 2; r <= last; ++r) {
    if (!ops.read(r, rec.bytes())) {
      run.log(Record().text(" ** erreur: operation manquante, enregistrement").integer(r, 8).str());
      run.stop_on_error();
    }
    elem_dispatch(run, rec.get_text(0, 8));
  }
}

void read_text(RoutingRun& run) {
  auto& ops = run.on<TextReader>(run.ops_unit);
  std::string line;
  while (ops.next_line(line)) {
    const std::string rec = engines::pad_record(line, ops_line_width);
    auto& out = run.listing();
    out.empty_lines(3);
    out.line(std::string(80, '-'));
    out.line(rec);
    if (run.mode != 2) run.console_free_line(rec);
    if (rec[0] == '$') continue;
    const std::string keyword = engines::pad_record(packed(rec.substr(0, 8)), 8);
    if (keyword == "END     " || keyword == "end     ") return;
    elem_dispatch(run, keyword);
  }
  run.log(" ** erreur: fichier des operations sans ligne END");
  run.stop_on_error();
}

} // namespace

void ops_read(RoutingRun& run) {
  if (run.fops_bin) read_binary(run);
  else read_text(run);
}

} // namespace ombreval::routing
