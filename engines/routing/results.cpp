/*
 * Writes one binary index record for each operation and one result record for each computing
 * operation into two direct-access files. It then reads them back to print the synthesis tables
 * and the global volume balance into the .sor text. index_entry must run for an operation before
 * its result_record, since it numbers the result record and returns that number m; run.index_count
 * and run.result_count carry this numbering across calls. synth_results comes last: it groups the
 * index records by kind in one pass, then each table reads its rows' results by number, pages and
 * formats them, and stops the run on the first value too wide for its field.
 */
#include "results.h"

#include "messages.h"

#include "routing_run.h"

#include "fixed_field.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace ombreval::routing {

using engines::BinaryRecord;
using engines::DirectFile;
using engines::Record;
using engines::TextWriter;

namespace {

// Every index and result record is 64 bytes; an index record uses 48 of them, and the largest
// result uses 44 (one integer and ten reals, or eleven reals).
constexpr std::size_t record_size = 64;
// The identifier fills bytes 4 to 19 of an index record, just before its result number at byte 20.
constexpr std::size_t result_identifier_width = 16;

// Logs the file and the record number, then calls stop_on_error; being noreturn, its callers write
// nothing after it.
[[noreturn]] void write_failed(RoutingRun& run, std::string_view file, int record) {
  run.log(Record()
              .text(" ** erreur: ecriture impossible dans le fichier ")
              .text(file)
              .text(", enregistrement")
              .integer(record, 6)
              .str());
  run.stop_on_error();
}

// True for the kinds whose numeric value lies from cac to ap inclusive, so the enum's order
// decides which operations get a result record.
bool has_result(IndexKind kind) {
  return static_cast<std::int32_t>(kind) >= static_cast<std::int32_t>(IndexKind::cac) &&
         static_cast<std::int32_t>(kind) <= static_cast<std::int32_t>(IndexKind::ap);
}

// A result record: an optional leading integer, then reals, from byte 0 on.
void write_result(RoutingRun& run, int m, std::initializer_list<float> reals,
                  std::optional<std::int32_t> leading = std::nullopt) {
  // Reals are stored as 4-byte floats one after another; with a leading integer they start at byte
  // 4 instead of 0, which is why diversion_row reads its values from byte 4.
  BinaryRecord rec(record_size);
  std::size_t offset = 0;
  if (leading) {
    rec.put_i32(0, *leading);
    offset = 4;
  }
  for (float v : reals) {
    // A value computed from data beyond single precision: never into the file.
    if (!std::isfinite(v)) {
      run.log(" ** erreur: resultat hors des limites de la simple precision, operation " +
              std::string(engines::trim_right(run.operation.keyword)) + " " +
              std::string(engines::trim_right(run.operation.identifier)));
      run.stop_on_error();
    }
    rec.put_f32(offset, v);
    offset += 4;
  }
  // A record number below 1, a results unit of 0 or a failed write stops the run.
  if (m < 1 || run.res_unit == 0 || !run.on<DirectFile>(run.res_unit).write(m, rec.bytes()))
    write_failed(run, run.file_name(".res"), m);
}

} // namespace

// -- operation index and result records ------------------------------------------

int index_entry(RoutingRun& run, IndexKind kind, std::string_view identifier,
                const std::array<std::int32_t, 6>& fields) {
  // Every operation takes the next index record, so index records keep the order in which the
  // operations ran.
  ++run.index_count;
  int m = 0;
  // A kind with a result takes the next result number. TRNS records the last number already given,
  // without taking a new one, and other kinds record 0. For example, two kinds with results around
  // a TRNS get 1 and 2, and the TRNS is indexed with 1.
  if (has_result(kind)) m = ++run.result_count;
  else if (kind == IndexKind::trns) m = run.result_count;
  // SOM and SAVE are indexed with a blank identifier.
  const bool anonymous = kind == IndexKind::som || kind == IndexKind::save;
  BinaryRecord rec(record_size);
  // Index layout: kind at byte 0, identifier at 4, result number at 20, the six fields at 24 to
  // 47.
  rec.put_i32(0, static_cast<std::int32_t>(kind));
  rec.put_text(4, anonymous ? std::string_view() : identifier, result_identifier_width);
  rec.put_i32(20, m);
  for (std::size_t k = 0; k < fields.size(); ++k) rec.put_i32(24 + 4 * k, fields[k]);
  if (run.idx_unit == 0 || !run.on<DirectFile>(run.idx_unit).write(run.index_count, rec.bytes()))
    write_failed(run, "index des operations", run.index_count);
  // TRNS returns 0 although its index record holds the last result number, so only a kind with a
  // result gets back a number to write under.
  return kind == IndexKind::trns ? 0 : m;
}

// Each overload writes its struct's values in the order in which the matching row writer reads
// them back by position.
void result_record(RoutingRun& run, int m, const InputResult& r) {
  write_result(run, m, {r.first_discharge, r.peak_discharge, r.peak_time, r.runoff_volume});
}

// Positions 0 to 6 here are what collector_diagnostic_row prints, with 3, 3, 0, 3, 3, 0, 0
// decimals.
void result_record(RoutingRun& run, int m, const CollectorDiagnostic& r) {
  write_result(run, m, {r.base_upstream, r.peak_upstream, r.volume_upstream, r.capacity,
                        r.peak_downstream, r.volume_downstream, r.volume_lost});
}

void result_record(RoutingRun& run, int m, const CollectorSizing& r) {
  write_result(run, m, {r.peak_upstream, r.volume_upstream, r.reference_capacity, r.diameter,
                        r.new_diameter});
}

// The seventh value is printed by channel_diagnostic_row only if it is below position 6; that row
// stops at position 5.
void result_record(RoutingRun& run, int m, const ChannelDiagnostic& r) {
  write_result(run, m, {r.base_upstream, r.peak_upstream, r.volume_upstream,
                        r.capacity_minor_bed, r.peak_downstream, r.volume_downstream, r.seventh});
}

void result_record(RoutingRun& run, int m, const ChannelSizing& r) {
  write_result(run, m, {r.peak_upstream, r.volume_upstream, r.reference_capacity, r.section,
                        r.new_section});
}

void result_record(RoutingRun& run, int m, const DiversionResult& r) {
  // The branch count goes first as an integer, and all three branch slots are written;
  // diversion_row prints only as many of them as the count says.
  write_result(run, m,
               {r.base_upstream, r.peak_upstream, r.peak_downstream, r.volume_downstream,
                r.branch_peak[0], r.branch_peak[1], r.branch_peak[2], r.branch_volume[0],
                r.branch_volume[1], r.branch_volume[2]},
               r.branches);
}

// Nine reals, read back by basin_diagnostic_row in this order.
void result_record(RoutingRun& run, int m, const BasinDiagnostic& r) {
  write_result(run, m, {r.base_upstream, r.peak_upstream, r.volume_upstream, r.peak_downstream,
                        r.volume_downstream, r.max_stored_volume, r.filling_coefficient,
                        r.overflow_peak, r.overflow_volume});
}

// Position 3 (reference capacity) and position 4 (required capacity) decide OUI or NON in
// basin_sizing_row.
void result_record(RoutingRun& run, int m, const BasinSizing& r) {
  write_result(run, m, {r.peak_upstream, r.volume_upstream, r.leak_discharge,
                        r.reference_capacity, r.required_capacity});
}

// Eleven reals, the most any result record holds, filling 44 of its 64 bytes.
void result_record(RoutingRun& run, int m, const DiversionBasinDiagnostic& r) {
  write_result(run, m, {r.base_upstream, r.peak_upstream, r.volume_upstream, r.peak_downstream,
                        r.volume_downstream, r.stored_volume, r.filling_coefficient,
                        r.overflow_peak, r.overflow_volume, r.restitution_peak,
                        r.restitution_volume});
}

// Position 4 (reference capacity) and position 5 (required capacity) decide OUI or NON in
// diversion_basin_sizing_row.
void result_record(RoutingRun& run, int m, const DiversionBasinSizing& r) {
  write_result(run, m, {r.peak_upstream, r.volume_upstream, r.reference_discharge,
                        r.restitution_discharge, r.reference_capacity, r.required_capacity});
}

// -- result tables ------------------------------------------------------------------

namespace {

// Heading blocks, from the line after the title to the line before the
// first row.
constexpr std::string_view collector_diagnostic_heading[] = {
    "",
    "",
    " designation               debit       debit      volume       debit       debit      volume   volume de",
    "                          de base     maximum    ruissele     capable     maximum    ruissele   perte sur",
    "                                        amont       amont                    aval        aval    chaussee",
    "",
    "                           (m3/s)      (m3/s)        (m3)      (m3/s)      (m3/s)        (m3)        (m3)",
    "",
};
// Heading blocks are printed line by line as they stand, after the title on each page of their
// table.
constexpr std::string_view collector_sizing_heading[] = {
    "",
    " designation                     debit      volume       debit        diametre      extension   nouv. diametre",
    "                               maximum    ruissele     capable      cana. circ.        taille     cana. circ.",
    "                                 amont       amont   reference      equivalente   collecteur?      equivalente",
    "",
    "                                (m3/s)       (m3)      (m3/s)               (m)     (o/n)                 (m)",
    "",
};
constexpr std::string_view channel_diagnostic_heading[] = {
    "",
    " designation                debit       debit      volume       debit       debit      volume",
    "                          de base     maximum    ruissele     capable     maximum    ruissele",
    "                                        amont       amont   lit mineur        aval         aval",
    "",
    "                           (m3/s)      (m3/s)        (m3)      (m3/s)      (m3/s)      (m3)",
    "",
};
constexpr std::string_view channel_sizing_heading[] = {
    "",
    " designation                     debit      volume       debit ancienne section     extension   nouvelle section",
    "                               maximum    ruissele     capable          mouillee     dimension           mouillee",
    "                                 amont       amont   reference   a pleins bords       (O/N)       a pleins bords",
    "",
    "                                (m3/s)        (m3)      (m3/s)             (m2)                      (m2)",
    "",
    "",
};
// Every caption ends over the last column of its values, the third line's too: "amont" of the
// base discharge over that discharge, not over the name.
constexpr std::string_view diversion_heading[] = {
    "",
    "",
    " designation                debit       debit       debit      volume       debit      volume       debit      volume       debit      volume",
    "                          de base     maximum     maximum    ruissele     maximum    ruissele     maximum    ruissele     maximum    ruissele",
    "                            amont       amont        aval        aval     deriv.1     deriv.1     deriv.2     deriv.2     deriv.3     deriv.3",
    "",
    "                           (m3/s)      (m3/s)      (m3/s)        (m3)      (m3/s)        (m3)      (m3/s)        (m3)      (m3/s)        (m3)",
    "",
};
constexpr std::string_view basin_diagnostic_heading[] = {
    "",
    " designation                debit       debit      volume      debit       volume      volume      coeff.       debit      volume",
    "                          de base     maximum   ruissele    maximum      ruissele  max.stocke remplissage     maximum    surverse",
    "                            amont       amont       amont       aval         aval      bassin      bassin    surverse",
    "",
    "                           (m3/s)      (m3/s)        (m3)      (m3/s)        (m3)       (m3)                  (m3/s)        (m3)",
    "",
};
constexpr std::string_view basin_sizing_heading[] = {
    "",
    " designation                     debit      volume       debit capacite de extension   nouvelle",
    "                               maximum    ruissele    de fuite   reference  capacite   capacite",
    "                                 amont       amont               du bassin   bassin?     bassin",
    "",
    "                                (m3/s)        (m3)      (m3/s)        (m3)     (O/N)       (m3)",
    "",
};
constexpr std::string_view diversion_basin_diagnostic_heading[] = {
    "",
    " designation                 debit      debit      volume      debit    volume    volume    coeff.     debit    volume    debit    volume",
    "                          de base     maximum    ruissele    maximum  ruissele    stocke  remplis.   maximum  surverse   maximum   restit.",
    "                            amont       amont       amont       aval      aval    bassin    bassin  surverse             restit.",
    "",
    "                           (m3/s)      (m3/s)        (m3)     (m3/s)      (m3)      (m3)              (m3/s)      (m3)    (m3/s)      (m3)",
    "",
};
constexpr std::string_view diversion_basin_sizing_heading[] = {
    "",
    "designation                     debit      volume    debit de    debit de   capacite de extension   nouvelle",
    "                               maximum    ruissele   reference restitution     reference  capacite  capacite",
    "                                 amont       amont                  bassin     du bassin   bassin     bassin",
    "",
    "                                (m3/s)         (m3)      (m3/s)      (m3/s)          (m3)     (O/N)       (m3)",
    "",
};

// One index entry of a table.
struct Entry {
  // The identifier comes from the index record, the values from the result record read by its
  // number.
  std::string identifier;
  BinaryRecord values{record_size};
  // Real k sits at byte 4k, which holds for records with no leading integer.
  float real(int k) const { return values.get_f32(4 * static_cast<std::size_t>(k)); }
};

// A table row being written: its record, and the first value that did not
// fit its field (a field of '*' that no reader takes for a number).
struct Row {
  Record record;
  // Only the first value that did not fit is kept, so the stop message names that one even when
  // later values overflow too.
  std::optional<double> too_wide;
  Row& blanks(int n) {
    record.blanks(n);
    return *this;
  }
  Row& text(std::string_view s) {
    record.text(s);
    return *this;
  }
  // fixed_fits writes the value into the record and reports whether it fit its width and decimals.
  Row& fixed(double v, int width, int decimals) {
    if (!record.fixed_fits(v, width, decimals) && !too_wide) too_wide = v;
    return *this;
  }
};

// One table: the kinds it lists (the first completely before the second),
// its title, its heading block, the rows between two heading blocks and the
// writer of a row.
struct Table {
  std::vector<IndexKind> kinds;
  std::string_view title;
  std::span<const std::string_view> heading;
  // Rows are counted across both kinds of a table: a new page heading comes before row 0 and after
  // each rows_per_page rows.
  int rows_per_page;
  void (*row)(Row&, const Entry&);
};



// Collectors and channels grow when the upstream peak is above the reference
// capacity; basins when the reference capacity is below the required one.
void collector_diagnostic_row(Row& r, const Entry& e) {
  // Four blanks and the identifier, then seven values in 12-column fields; the volumes (positions
  // 2, 5, 6) have no decimals.
  r.blanks(4).text(e.identifier);
  const int decimals[] = {3, 3, 0, 3, 3, 0, 0};
  for (int k = 0; k < 7; ++k) r.fixed(d(e.real(k)), 12, decimals[k]);
}

void collector_sizing_row(Row& r, const Entry& e) {
  r.blanks(4).text(e.identifier).blanks(4);
  r.fixed(d(e.real(0)), 12, 3).fixed(d(e.real(1)), 12, 0).fixed(d(e.real(2)), 12, 3);
  r.blanks(6).fixed(d(e.real(3)), 12, 3).blanks(7);
  // The collector grows when its upstream peak (value 0) is above its reference capacity (value
  // 2): 2.1 over 1.8 prints OUI and the new diameter, otherwise NON with no new diameter.
  if (e.real(0) > e.real(2)) r.text("OUI").blanks(9).fixed(d(e.real(4)), 12, 3);
  else r.text("NON");
}

void channel_diagnostic_row(Row& r, const Entry& e) {
  r.blanks(5).text(e.identifier);
  const int decimals[] = {3, 3, 0, 3, 3, 0};
  // Fields of 11 columns, with one blank between them and none before the first.
  for (int k = 0; k < 6; ++k) {
    if (k > 0) r.blanks(1);
    r.fixed(d(e.real(k)), 11, decimals[k]);
  }
}

void channel_sizing_row(Row& r, const Entry& e) {
  r.blanks(4).text(e.identifier).blanks(6);
  r.fixed(d(e.real(0)), 11, 3).blanks(1).fixed(d(e.real(1)), 11, 0).blanks(1);
  r.fixed(d(e.real(2)), 11, 3).blanks(6).fixed(d(e.real(3)), 11, 2).blanks(9);
  // OUI and the new section (value 4) appear only when the upstream peak exceeds the reference
  // capacity (value 2).
  if (e.real(0) > e.real(2)) r.text("OUI").blanks(10).fixed(d(e.real(4)), 11, 2);
  else r.text("NON");
}

void diversion_row(Row& r, const Entry& e) {
  // Record: the number of branches, then base, peaks, volume downstream, the
  // three branch peaks and the three branch volumes.
  const auto value = [&](int k) { return d(e.values.get_f32(4 + 4 * static_cast<std::size_t>(k))); };
  // The branch count is held to 0 to 3, so a stored count outside that range prints no branches or
  // at most three pairs.
  const int branches = std::clamp(e.values.get_i32(0), 0, 3);
  r.blanks(4).text(e.identifier);
  r.fixed(value(0), 12, 3).fixed(value(1), 12, 3).fixed(value(2), 12, 3).fixed(value(3), 12, 0);
  // Branch b's peak is value 4+b and its volume 7+b; with 2 branches the row ends with peak 1,
  // volume 1, peak 2, volume 2, and the third pair is left out.
  for (int b = 0; b < branches; ++b) r.fixed(value(4 + b), 12, 3).fixed(value(7 + b), 12, 0);
}

void basin_diagnostic_row(Row& r, const Entry& e) {
  r.blanks(4).text(e.identifier);
  const int decimals[] = {3, 3, 0, 3, 0, 0, 3, 3, 0};
  // Nine values, each after one blank in an 11-column field.
  for (int k = 0; k < 9; ++k) r.blanks(1).fixed(d(e.real(k)), 11, decimals[k]);
}

void basin_sizing_row(Row& r, const Entry& e) {
  r.blanks(5).text(e.identifier).blanks(5);
  r.fixed(d(e.real(0)), 11, 3).blanks(1).fixed(d(e.real(1)), 11, 0).blanks(1);
  r.fixed(d(e.real(2)), 11, 3).blanks(1).fixed(d(e.real(3)), 11, 0).blanks(6);
  // A basin grows when its reference capacity (value 3) is below the required one (value 4).
  if (e.real(3) < e.real(4)) r.text("OUI").blanks(2).fixed(d(e.real(4)), 11, 0);
  else r.text("NON");
}

void diversion_basin_diagnostic_row(Row& r, const Entry& e) {
  r.blanks(4).text(e.identifier);
  r.blanks(2).fixed(d(e.real(0)), 10, 3).blanks(2).fixed(d(e.real(1)), 10, 3);
  r.blanks(2).fixed(d(e.real(2)), 10, 0).blanks(1).fixed(d(e.real(3)), 10, 3);
  // The filling coefficient too is written without decimals.
  const int decimals[] = {0, 0, 0, 3, 0, 3, 0};
  // Values 4 to 10 in 10-column fields, with the decimals looked up at k - 4.
  for (int k = 4; k < 11; ++k) r.fixed(d(e.real(k)), 10, decimals[k - 4]);
}

void diversion_basin_sizing_row(Row& r, const Entry& e) {
  r.blanks(5).text(e.identifier).blanks(5);
  r.fixed(d(e.real(0)), 11, 3).blanks(1).fixed(d(e.real(1)), 11, 0).blanks(1);
  r.fixed(d(e.real(2)), 11, 3).fixed(d(e.real(3)), 11, 3).blanks(3);
  r.fixed(d(e.real(4)), 11, 0).blanks(6);
  // Here the reference capacity is value 4 and the required one value 5.
  if (e.real(4) < e.real(5)) r.text("OUI").blanks(1).fixed(d(e.real(5)), 11, 0);
  else r.text("NON");
}

constexpr std::string_view collectors_title = "**** TRONCONS DE COLLECTEURS FERMES ****";
constexpr std::string_view channels_title =
    "**** TRONCONS DE CANAUX OUVERTS AVEC LIT MAJEUR ****";
constexpr std::string_view diversions_title = "**** ORGANES DE DERIVATION ****";
constexpr std::string_view basins_title = "**** RESERVOIR DE STOCKAGE EN SERIE ****";
constexpr std::string_view diversion_basins_title = "**** RESERVOIR DE STOCKAGE EN DERIVATION **** ";

// sizing is true when option_c is above 1. The diversion table is the same in both modes; the
// others swap heading and row writer.
std::vector<Table> tables(bool sizing) {
  using K = IndexKind;
  // Rows per page: 45 for collectors and channels, 46 for diversions, 40 for both basin tables.
  if (!sizing)
    return {
        {{K::cac, K::caf}, collectors_title, collector_diagnostic_heading, 45, collector_diagnostic_row},
        {{K::cao}, channels_title, channel_diagnostic_heading, 45, channel_diagnostic_row},
        {{K::dq, K::dh}, diversions_title, diversion_heading, 46, diversion_row},
        {{K::rs, K::rsp}, basins_title, basin_diagnostic_heading, 40, basin_diagnostic_row},
        {{K::rd}, diversion_basins_title, diversion_basin_diagnostic_heading, 40,
         diversion_basin_diagnostic_row},
    };
  return {
      {{K::cac, K::caf}, collectors_title, collector_sizing_heading, 45, collector_sizing_row},
      {{K::cao}, channels_title, channel_sizing_heading, 45, channel_sizing_row},
      {{K::dq, K::dh}, diversions_title, diversion_heading, 46, diversion_row},
      {{K::rs, K::rsp}, basins_title, basin_sizing_heading, 40, basin_sizing_row},
      {{K::rd}, diversion_basins_title, diversion_basin_sizing_heading, 40,
       diversion_basin_sizing_row},
  };
}

// Names a record that the index or results file could not give back, then stops the run.
[[noreturn]] void read_failed(RoutingRun& run, std::string_view file, int record) {
  run.log(Record()
              .text(" ** erreur: enregistrement")
              .integer(record, 6)
              .text(" absent du fichier ")
              .text(file)
              .str());
  run.stop_on_error();
}

// What a table row needs of an operation's index entry.
struct IndexedRow {
  std::string identifier;
  // The result record number stored at byte 20 of the index entry.
  int result = 0;  // its result record
};

// The entries of the operation index by kind, in the order the operations
// ran: one pass over the index for every table.
std::vector<std::vector<IndexedRow>> rows_by_kind(RoutingRun& run) {
  auto& index = run.on<DirectFile>(run.idx_unit);
  // One list for each kind value from 0 to trns; an index record with a kind outside that range is
  // skipped.
  std::vector<std::vector<IndexedRow>> rows(static_cast<std::size_t>(IndexKind::trns) + 1);
  BinaryRecord rec(record_size);
  // Index records are numbered 1 to index_count, as index_entry wrote them.
  for (int n = 1; n <= run.index_count; ++n) {
    if (!index.read(n, rec.bytes())) read_failed(run, "index des operations", n);
    const std::int32_t kind = rec.get_i32(0);
    if (kind < 0 || static_cast<std::size_t>(kind) >= rows.size()) continue;
    rows[static_cast<std::size_t>(kind)].push_back({rec.get_text(4, result_identifier_width), rec.get_i32(20)});
  }
  return rows;
}

void write_table(RoutingRun& run, TextWriter& out, const Table& table,
                 const std::vector<std::vector<IndexedRow>>& by_kind) {
  auto& results = run.on<DirectFile>(run.res_unit);
  // One Entry is reused for every row: its identifier and values are overwritten before each one.
  Entry e;
  int rows = 0;
  for (IndexKind kind : table.kinds) {
    for (const IndexedRow& row : by_kind[static_cast<std::size_t>(kind)]) {
      e.identifier = row.identifier;
      if (!results.read(row.result, e.values.bytes()))
        read_failed(run, run.file_name(".res"), row.result);
      // With 45 rows per page, rows 0, 45 and 90 each start a page: three empty lines, the title
      // after 10 blanks and the heading block.
      if (rows % table.rows_per_page == 0) {
        out.empty_lines(3);
        out.line(Record().blanks(10).text(table.title).str());
        for (std::string_view l : table.heading) out.line(l);
      }
      Row r;
      // Each row starts with a double quote, before the blanks of the row writer.
      r.text("\"");
      table.row(r, e);
      // A row with a value too wide stops the run before the row is written, naming the entry and
      // the value.
      if (r.too_wide)
        messages::stop(run, messages::result_too_wide(e.identifier, "valeur du tableau", *r.too_wide,
                                                      run.file_name(".sor")));
      out.line(r.record.str());
      ++rows;
    }
  }
}

} // namespace

void synth_header(RoutingRun& run) {
  auto& out = run.on<TextWriter>(run.sor_unit);
  // A line of 90 stars after 10 blanks, written above and below the description.
  const std::string stars = Record().blanks(10).repeat('*', 90).take();
  out.empty_lines(5);
  out.line(stars);
  out.empty_lines(1);
  out.line(Record().blanks(15).text(run.description).str());
  out.empty_lines(1);
  out.line(stars);
  out.empty_lines(5);
  out.line(Record()
               .blanks(10)
               .text("*** TABLEAUX DE SYNTHESE DES RESULTATS DU PROGRAMME")
               .text(" DE ROUTAGE ***")
               .str());
  out.empty_lines(3);
  // option_c of 1 or below is a diagnostic run and above 1 a sizing one, the same test tables()
  // makes.
  out.line(Record()
               .blanks(10)
               .text("   mode de calcul (diag. ou dimens.) : ")
               .text(run.option_c <= 1 ? " DIAGNOSTIC    " : " DIMENSIONNEMENT    ")
               .str());
  out.empty_lines(1);
  // The simulated period spans the time grid, from its first point to its last.
  const float duration = static_cast<float>(run.npt - 1) * run.dt;
  // With npt 61 and dt 5, the line shows 300 mn: 60 steps from the first point to the last.
  out.line(Record()
               .blanks(10)
               .text("   duree de la simulation (mn)    : ")
               .exponent(d(duration), 12, 3)
               .str());
  out.empty_lines(1);
  out.line(Record()
               .blanks(10)
               .text("   pas de temps de calcul (mn)    : ")
               .exponent(d(run.dt), 12, 3)
               .str());
  out.empty_lines(2);
}

void synth_results(RoutingRun& run) {
  synth_header(run);
  auto& out = run.on<TextWriter>(run.sor_unit);
  const auto by_kind = rows_by_kind(run);
  // All tables come before the balance, and each one is given the same grouped index.
  for (const Table& table : tables(run.option_c > 1)) write_table(run, out, table, by_kind);

  // Every balance value is printed after 10 blanks and its label, in 12 columns without decimals.
  const auto line = [&](std::string_view label, float v) {
    out.line(Record().blanks(10).text(label).fixed(d(v), 12, 0).str());
  };
  const auto held = static_cast<float>(run.volume_held_at_start);
  const float stored = run.stored_at_end();
  const float base = run.stored_beyond_runoff();
  const std::pair<std::string_view, float> totals[] = {
      {"exutoires aval (m3)", run.volume_outlets}, {"pertes sur chaussee (m3)", run.volume_overflow},
      {"stockage initial (m3)", held}, {"stockage en fin de simulation (m3)", stored},
      {"dont hors ruissellement (m3)", base}, {"apports de ruissellement (m3)", run.volume_runoff}};
  // All totals are checked before the balance heading is written, so a value too wide stops the
  // run with none of the balance in the file.
  for (const auto& [label, v] : totals)
    if (!engines::fits_fixed(d(v), 12, 0))
      messages::stop(run, messages::result_too_wide("BILAN GLOBAL", label, d(v), run.file_name(".sor")));
  out.empty_lines(3);
  out.line(Record().blanks(10).text("**** BILAN GLOBAL DES VOLUMES RUISSELES ****").str());
  out.empty_lines(3);
  line("exutoires aval (m3)                : ", run.volume_outlets);
  out.empty_lines(1);
  line("pertes sur chaussee (m3)           : ", run.volume_overflow);
  out.empty_lines(1);
  // What the network held at the start (a basin's water below its start
  // level, the water of a restart): with the inflow, it makes what left and
  // what the network holds at the end.
  if (std::fabs(d(held)) >= 0.5) {
    // A start storage under 0.5 m3 in size, such as 0.3, is left out, since it would print as 0.
    line("stockage initial (m3)              : ", held);
    out.empty_lines(1);
  }
  line("stockage en fin de simulation (m3) : ", stored);
  // A storage printed below 0 is said beside it, and in the log.
  if (d(stored) <= -0.5) {
    const std::string warning = messages::negative_storage(d(stored));
    out.line(warning);
    run.log(warning);
  }
  // The storage counts every m3 the network holds; what the runoff volumes
  // leave out of what the run stored (the base flow a basin keeps, a
  // hydrograph a translation sent out of the network, which no runoff figure
  // counts) is said apart, and the total of the runoff leaves it out, as it
  // leaves out the storage at the start.
  if (std::fabs(d(base)) >= 0.5) line("  dont hors ruissellement (m3)     : ", base);
  out.empty_lines(2);
  // The total line and the runoff line both print volume_runoff, which leaves out the start
  // storage and what the storage counts beyond the runoff.
  out.line(Record()
               .blanks(10)
               .text("total (m3)                         : ")
               .fixed(d(run.volume_runoff), 12, 0)
               .blanks(10)
               .text("apports de ruissellement (m3)      : ")
               .fixed(d(run.volume_runoff), 12, 0)
               .str());
  // Flushes the .sor writer once the balance is complete.
  out.flush();
}

} // namespace ombreval::routing
