/*
 * Builds the text records of the runoff engine's three output files: hyetograph series converted
 * to hours and mm/h, the catchment balance table, and runoff hydrographs in minutes and m3/s.
 * Every value sits in a 10-column field with a fixed number of decimals, written through Record or
 * append_fixed. The hyetograph and hydrograph value records each come in three forms that give the
 * same text: appended to a caller's buffer, rebuilt in a reused Record, or returned as a new
 * string.
 */
#include "runoff_outputs.h"

#include "fixed_field.h"

namespace ombreval::runoff {

using engines::Record;

// The catchment name loses its trailing blanks and gets "_brut" for the gross series or "_net" for
// the net one; the quoted result is written into a 24-column field, e.g. "BV1" net gives
// 'BV1_net'.
std::string hye_name_record(std::string_view catchment, bool gross) {
  std::string s = "'";
  s += engines::trim_right(catchment);
  s += gross ? "_brut" : "_net";
  s += "'";
  return Record().text(s, 24).take();
}

void put_hye_values(std::string& out, float time_s, float intensity_m_s) {
  // Seconds over 3600 give hours, and m/s times 3.6e6 gives mm/h (1000 mm per m, 3600 s per h):
  // 1800 s and 5e-6 m/s give 0.500 and 18.000.
  engines::append_fixed<10, 3>(out, static_cast<double>(time_s / 3600.0f));
  engines::append_fixed<10, 3>(out, static_cast<double>(intensity_m_s * 3.6f * 1000000.0f));
}

const std::string& hye_value_record(Record& r, float time_s, float intensity_m_s) {
  // Clearing first keeps the previous record's text out of this one; the returned text stays valid
  // only until `r` is changed again.
  r.clear();
  return r.fixed(static_cast<double>(time_s / 3600.0f), 10, 3)
      .fixed(static_cast<double>(intensity_m_s * 3.6f * 1000000.0f), 10, 3)
      .str();
}

std::string hye_value_record(float time_s, float intensity_m_s) {
  Record r;
  return hye_value_record(r, time_s, intensity_m_s);
}

std::vector<std::string> bv_heading(bool caquot) {
  // Every word of the heading ends in the last column of its values: a row's name takes 18
  // columns, each value 12, so "apport" and "(m3/s)" stand under "qmax", not under the column
  // before it.
  std::string names =
      "  exutoire               hbrut        hnet     qcaquot        qmax    lag time       vruis"
      "        qmax        tmax       vruis";
  std::string units =
      "                          (mm)        (mm)      (m3/s)      (m3/s)        (mn)       (mm3)"
      "      (m3/s)        (mn)       (mm3)";
  // Only the third column changes: "cr" replaces "qcaquot" and its unit becomes blanks, each still
  // 12 columns wide, so every later column keeps its place.
  if (!caquot) {
    names.replace(names.find("     qcaquot"), 12, "          cr");
    units.replace(units.find("      (m3/s)"), 12, std::string(12, ' '));
  }
  return {"",
          "",
          "",
          "      *** bilan des apports hydrologiques ***",
          "",
          names,
          "                                                            apport      apport      apport"
          "        aval        aval        aval",
          units,
          ""};
}

namespace {
// Two blanks plus a 10-column value make the 12 columns of each value in the heading.
Record& cell(Record& r, float v, int decimals) {
  return r.blanks(2).fixed(static_cast<double>(v), 10, decimals);
}
} // namespace

std::string bv_catchment_row(const BalanceRow& b) {
  Record r;
  // Two blanks plus the 16-column name make the row's 18-column name field.
  r.blanks(2).text(b.name, 16);
  cell(r, b.hb_mm, 1);
  cell(r, b.hn_mm, 1);
  cell(r, b.third, 2);
  cell(r, b.qmax, 3);
  cell(r, b.lag, 1);
  cell(r, b.volume, 2);
  cell(r, b.qmax_out, 3);
  cell(r, b.tmax_out, 1);
  cell(r, b.volume_out, 2);
  return r.take();
}

std::vector<std::string> bv_outlet_rows(std::string_view outlet, float qmax, float tmax_min,
                                        float volume_thousands) {
  Record r;
  // The 72 blanks skip the six catchment columns (6 × 12), so the three outlet values fall under
  // the "aval" columns.
  r.blanks(2).text(outlet, 16).blanks(72);
  cell(r, qmax, 3);
  cell(r, tmax_min, 1);
  cell(r, volume_thousands, 2);
  return {"", r.take(), ""};
}

std::string hys_name_record(std::string_view outlet) {
  // An apostrophe of the name is written twice, as in the element list, so
  // that the routing engine reads the name whole.
  const std::string padded = Record().text(outlet, 16).take();
  std::string s = "'";
  // The name is padded to 16 columns before the apostrophes are doubled, so the blanks stay inside
  // the quotes: "L'A" gives 'L''A followed by 13 blanks and a closing quote.
  for (char c : padded) {
    s += c;
    if (c == '\'') s += '\'';
  }
  return s + "'";
}

std::string hys_first_record(float time_min, float q, float base) {
  return Record()
      .fixed(static_cast<double>(time_min), 10, 3)
      .fixed(static_cast<double>(q), 10, 3)
      .fixed(static_cast<double>(base), 10, 3)
      .take();
}

void put_hys_values(std::string& out, float time_min, float q) {
  engines::append_fixed<10, 3>(out, static_cast<double>(time_min));
  engines::append_fixed<10, 3>(out, static_cast<double>(q));
}

const std::string& hys_value_record(Record& r, float time_min, float q) {
  r.clear();
  return r.fixed(static_cast<double>(time_min), 10, 3).fixed(static_cast<double>(q), 10, 3).str();
}

std::string hys_value_record(float time_min, float q) {
  Record r;
  return hys_value_record(r, time_min, q);
}

} // namespace ombreval::runoff
