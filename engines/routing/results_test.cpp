// The operation index, the result records and the result tables: records of
// every kind written through the writers the element routines call, then the
// tables compared byte for byte with the expected "<identifier>.sor".

#include "results.h"
#include "test_folder.h"
#include "routing_test_run.h"

#include "engine_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ombreval::routing {
namespace {

using engines::testing_support::file_bytes;
using engines::BinaryRecord;
using engines::DirectFile;
using engines::testing_support::TestFolder;
using testing_support::TestRun;

const std::filesystem::path tables = std::filesystem::path(ROUTING_TESTDATA) / "tables";

const std::map<std::string, IndexKind> kinds = {
    {"CAC", IndexKind::cac}, {"CAF", IndexKind::caf}, {"CAO", IndexKind::cao},
    {"DQ", IndexKind::dq},   {"DH", IndexKind::dh},   {"RS", IndexKind::rs},
    {"RSP", IndexKind::rsp}, {"RD", IndexKind::rd},   {"AP", IndexKind::ap},
    {"SOM", IndexKind::som}, {"SAVE", IndexKind::save}, {"TRNS", IndexKind::trns}};

// One operation of the fixture: its kind, identifier ("-" for none) and the
// values of its result record in the record's order.
void record_operation(RoutingRun& run, const std::string& kind, const std::string& id,
                      const std::vector<float>& v) {
  const int m = index_entry(run, kinds.at(kind), id == "-" ? "" : id, {1, 2, 0, 0, 0, 0});
  const bool sizing = run.option_c > 1;
  const auto at = [&](std::size_t k) { return v.at(k); };
  if (kind == "AP") {
    result_record(run, m, InputResult{at(0), at(1), at(2), at(3)});
  } else if (kind == "CAC" || kind == "CAF") {
    if (sizing) result_record(run, m, CollectorSizing{at(0), at(1), at(2), at(3), at(4)});
    else result_record(run, m, CollectorDiagnostic{at(0), at(1), at(2), at(3), at(4), at(5), at(6)});
  } else if (kind == "CAO") {
    if (sizing) result_record(run, m, ChannelSizing{at(0), at(1), at(2), at(3), at(4)});
    else result_record(run, m, ChannelDiagnostic{at(0), at(1), at(2), at(3), at(4), at(5), at(6)});
  } else if (kind == "DQ" || kind == "DH") {
    result_record(run, m,
                  DiversionResult{static_cast<std::int32_t>(at(0)), at(1), at(2), at(3), at(4),
                                  {at(5), at(6), at(7)}, {at(8), at(9), at(10)}});
  } else if (kind == "RS" || kind == "RSP") {
    if (sizing) result_record(run, m, BasinSizing{at(0), at(1), at(2), at(3), at(4)});
    else
      result_record(run, m, BasinDiagnostic{at(0), at(1), at(2), at(3), at(4), at(5), at(6),
                                             at(7), at(8)});
  } else if (kind == "RD") {
    if (sizing)
      result_record(run, m, DiversionBasinSizing{at(0), at(1), at(2), at(3), at(4), at(5)});
    else
      result_record(run, m, DiversionBasinDiagnostic{at(0), at(1), at(2), at(3), at(4), at(5),
                                                     at(6), at(7), at(8), at(9), at(10)});
  }
}

class ResultTables : public testing::TestWithParam<const char*> {};

// Every table of the option with its heading blocks, written again after 45
// collector rows, 46 diversion rows and 40 basin rows; the first kind of a
// table listed whole before the second; sizing rows with OUI and the new
// value, or NON alone; the global balance after the last table.
// The tables of the fixture's records for the option ("diagnostic" or "sizing").
std::string written_tables(const std::string& option) {
  TestFolder dir;
  TestRun t(dir, 289);
  RoutingRun& run = t.run;
  run.option_c = option == "sizing" ? 2 : 1;
  std::ifstream in(tables / (option + ".records"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, id;
    fields >> kind >> id;
    std::vector<float> v;
    for (float x; fields >> x;) v.push_back(x);
    record_operation(run, kind, id, v);
  }
  run.volume_runoff = 123456.0f;
  run.volume_outlets = 100000.0f;
  run.volume_overflow = 3456.0f;
  // The continuity's totals, from which the storage at the end comes: the
  // same volumes, no base flow (a constant inflow over one second).
  run.ledger.set_step(1.0f / 60.0f);
  const std::vector<float> inflow(2, 123456.0f);
  run.ledger.brought_in(inflow);
  run.ledger.delivered(100000.0);
  run.ledger.lost(3456.0);
  synth_results(run);
  t.close();
  return dir.read("IDT.sor");
}

TEST_P(ResultTables, AreWrittenFromTheIndexAndTheResultRecords) {
  const std::string option = GetParam();
  EXPECT_EQ(written_tables(option), file_bytes(tables / (option + ".sor")));
}

// The diversions' heading read column by column: a row holds the name in its first 21
// columns, then values of 12; each column's captions, joined, are those of its values, in
// either option (the diversions' table is the same in both).
TEST_P(ResultTables, EveryCaptionOfTheDiversionsStandsOverItsValues) {
  std::istringstream in(written_tables(GetParam()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  const auto title = std::find(lines.begin(), lines.end(),
                               "          **** ORGANES DE DERIVATION ****");
  ASSERT_LT(title + 9, lines.end());
  std::vector<std::string> columns;
  for (std::size_t k = 0; k < 10; ++k) {
    std::string words;
    for (int i = 3; i <= 7; ++i) {
      const std::string& line = *(title + i);
      const std::size_t from = 21 + 12 * k;
      std::string cell = from < line.size() ? line.substr(from, 12) : "";
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      if (!cell.empty()) words += (words.empty() ? "" : " ") + cell;
    }
    columns.push_back(words);
  }
  EXPECT_EQ(columns, (std::vector<std::string>{
                         "debit de base amont (m3/s)", "debit maximum amont (m3/s)",
                         "debit maximum aval (m3/s)", "volume ruissele aval (m3)",
                         "debit maximum deriv.1 (m3/s)", "volume ruissele deriv.1 (m3)",
                         "debit maximum deriv.2 (m3/s)", "volume ruissele deriv.2 (m3)",
                         "debit maximum deriv.3 (m3/s)", "volume ruissele deriv.3 (m3)"}));
  // The first row's values end where their captions do.
  const std::string& row = *(title + 9);
  ASSERT_EQ(row.rfind("\"    D", 0), 0u) << row;
  for (std::size_t k = 1; 21 + 12 * k <= row.size(); ++k) {
    EXPECT_NE(row[21 + 12 * k - 1], ' ') << row;
    EXPECT_EQ(row[21 + 12 * k - 12], ' ') << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Options, ResultTables, testing::Values("diagnostic", "sizing"));

TEST(ResultTables, OnlyInputsAndTransfersGiveTheHeadAndTheBalance) {
  TestFolder dir;
  TestRun t(dir, 13);
  index_entry(t.run, IndexKind::ap, "BV1", {0, 2, 0, 0, 0, 0});
  index_entry(t.run, IndexKind::som, "", {3, 2, 1, 0, 0, 0});
  synth_results(t.run);
  t.close();
  const std::string sor = dir.read("IDT.sor");
  // Thirteen points of 5 minutes span 60 minutes.
  EXPECT_NE(sor.find("   duree de la simulation (mn)    :    0.600E+02\r\n"), std::string::npos);
  EXPECT_EQ(sor.find("****  "), std::string::npos);
  EXPECT_EQ(sor.find("TRONCONS"), std::string::npos);
  EXPECT_NE(sor.find("**** BILAN GLOBAL DES VOLUMES RUISSELES ****"), std::string::npos);
}

// The index entry of each kind: its code, its identifier (none for SOM and
// SAVE), its result record (TRNS: the count so far; SOM and SAVE: 0) and its
// six fields; the result records stay in "<identifier>.res".
TEST(OperationIndex, EntriesCountTheResultRecords) {
  TestFolder dir;
  TestRun t(dir);
  RoutingRun& run = t.run;
  EXPECT_EQ(index_entry(run, IndexKind::ap, "BV1             ", {0, 2, 0, 0, 0, 0}), 1);
  EXPECT_EQ(index_entry(run, IndexKind::som, "IGNORED", {4, 2, 3, 0, 0, 0}), 0);
  EXPECT_EQ(index_entry(run, IndexKind::dh, "DH1", {1, 0, 2, 3, 4, 5}), 2);
  EXPECT_EQ(index_entry(run, IndexKind::trns, "T1", {2, 7, 0, 0, 0, 0}), 0);
  EXPECT_EQ(index_entry(run, IndexKind::save, "X", {7, 0, 10, 0, 0, 0}), 0);
  result_record(run, 1, InputResult{0.5f, 2.0f, 35.0f, 1500.0f});
  EXPECT_EQ(run.index_count, 5);
  EXPECT_EQ(run.result_count, 2);

  struct Expected {
    std::int32_t kind;
    std::string id;
    std::int32_t record;
    std::array<std::int32_t, 6> fields;
  };
  const Expected expected[] = {{9, "BV1", 1, {0, 2, 0, 0, 0, 0}},
                               {10, "", 0, {4, 2, 3, 0, 0, 0}},
                               {5, "DH1", 2, {1, 0, 2, 3, 4, 5}},
                               {12, "T1", 2, {2, 7, 0, 0, 0, 0}},
                               {11, "", 0, {7, 0, 10, 0, 0, 0}}};
  auto& index = run.on<DirectFile>(run.idx_unit);
  BinaryRecord rec(64);
  for (int n = 1; n <= 5; ++n) {
    const Expected& e = expected[n - 1];
    ASSERT_TRUE(index.read(n, rec.bytes()));
    EXPECT_EQ(rec.get_i32(0), e.kind) << n;
    EXPECT_EQ(rec.get_text(4, 16), engines::pad_record(e.id, 16)) << n;
    EXPECT_EQ(rec.get_i32(20), e.record) << n;
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(rec.get_i32(24 + 4 * k), e.fields[k]) << n;
  }
  t.close();
  const std::string res = dir.read("IDT.res");
  ASSERT_EQ(res.size(), 64u);
  BinaryRecord ap(64);
  std::memcpy(ap.bytes().data(), res.data(), 64);
  EXPECT_EQ(ap.get_f32(0), 0.5f);
  EXPECT_EQ(ap.get_f32(8), 35.0f);
  EXPECT_EQ(ap.get_f32(12), 1500.0f);
}

} // namespace
} // namespace ombreval::routing
