/*
 * Builds the input files of a routing scenario as strings. `CommandFile::text` collects keyword
 * and value records and joins them with `crlf`. The hydrograph, text-operation and element-index
 * writers also end each record with CR LF, while `binary_operations` packs fixed 128-byte records
 * behind a header record. The functions share no state and can be called in any order.
 */
#include "scenario_files.h"

#include "engine_files.h"
#include "fixed_field.h"

namespace ombreval::routing::scenario {

using engines::BinaryRecord;
using engines::Record;

// Every line gets CR LF, the last one too; an empty list gives an empty string.
std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

std::string CommandFile::text() const {
  std::vector<std::string> l = {"*SCENARIO", identifier, "", "*MODE", std::to_string(mode), "",
                                "*TFIN",     tfin,       "", "*TINI", tini,                  "",
                                "*DT",       dt,         ""};
  l.push_back("*FHYDROL");
  for (const auto& f : hydrological_files) l.push_back(f);
  l.push_back("");
  // Text element data wins whenever `fdat` is set; otherwise all three FDAT_BIN names are written,
  // even empty ones.
  if (!fdat.empty()) {
    l.insert(l.end(), {"*FDAT", fdat, ""});
  } else {
    l.push_back("*FDAT_BIN");
    l.insert(l.end(), fdat_bin.begin(), fdat_bin.end());
    l.push_back("");
  }
  // The same choice holds for operations: FOPS when `fops` is set, else FOPS_BIN.
  if (!fops.empty()) l.insert(l.end(), {"*FOPS", fops, ""});
  else l.insert(l.end(), {"*FOPS_BIN", fops_bin, ""});
  l.insert(l.end(), {"*OPTION_C", std::to_string(option_c), ""});
  // Written only when the optional holds a value, with the flag fixed at "1".
  if (restart) l.insert(l.end(), {"*RSTART", "1", *restart, ""});
  if (save) l.insert(l.end(), {"*SAVE", "1", *save, ""});
  return crlf(l);
}

std::string hydrograph_file(const std::vector<Hydrograph>& hydrographs) {
  std::string s;
  for (const auto& h : hydrographs) {
    s += "'" + h.name + "'\r\n";
    bool first = true;
    for (const auto& [t, q] : h.points) {
      Record r;
      r.fixed(static_cast<double>(t), 10, 3).fixed(static_cast<double>(q), 10, 4);
      // The base discharge goes only on the first record and only when nonzero, so a zero base
      // leaves that record with two fields.
      if (first && h.base != 0.0f) r.fixed(static_cast<double>(h.base), 10, 4);
      first = false;
      s += r.str();
      s += "\r\n";
    }
  }
  return s;
}

std::string text_operations(const std::vector<TextOperation>& operations) {
  std::string s;
  for (const auto& op : operations) {
    Record r;
    r.text(op.keyword, 8).text(op.identifier, 16);
    bool first = true;
    for (const auto& f : op.fields) {
      // One blank between fields and none before the first, so fields {"0","2"} follow the
      // identifier as "0 2".
      if (!first) r.blanks(1);
      r.text(f);
      first = false;
    }
    s += r.str();
    s += "\r\n";
  }
  // END closes the file even when there are no operations.
  return s + "END\r\n";
}

std::string binary_operations(const std::vector<BinaryOperation>& operations) {
  std::string bytes;
  const auto add = [&](const BinaryRecord& r) {
    for (std::byte b : r.bytes()) bytes.push_back(static_cast<char>(b));
  };
  BinaryRecord head(128);
  // The count includes the header itself: 3 operations give 4, the number of the last record.
  head.put_i32(0, static_cast<std::int32_t>(operations.size()) + 1);
  add(head);
  for (const auto& op : operations) {
    BinaryRecord r(128);
    r.put_text(0, op.keyword, 8);
    r.put_text(8, op.identifier, 16);
    for (std::size_t k = 0; k < 5; ++k) r.put_i32(24 + 4 * k, op.fields[k]);
    r.put_text(44, op.name, 16);
    add(r);
  }
  return bytes;
}

std::string element_index(const std::vector<IndexEntry>& entries) {
  // The first line is the entry count; each entry ends with four zero fields.
  std::vector<std::string> l = {std::to_string(entries.size())};
  for (const auto& e : entries)
    l.push_back(std::to_string(e.index) + ",'" + e.identifier + "'," +
                std::to_string(e.element_class) + "," + std::to_string(e.kind) + "," +
                std::to_string(e.upstream_node) + "," + std::to_string(e.downstream_node) +
                ",0,0,0,0");
  return crlf(l);
}

} // namespace ombreval::routing::scenario
