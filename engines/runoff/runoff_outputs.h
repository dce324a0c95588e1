#pragma once
// Records of the runoff engine's three outputs: the hyetographs ".hye" (hours,
// mm/h), the catchment balance ".bv" (mm, m3/s, minutes, thousands of m3) and
// the runoff hydrographs ".hys" (minutes, m3/s) that the routing engine reads.

#include <string>
#include <string_view>
#include <vector>

namespace ombreval::engines {
class Record;
}

namespace ombreval::runoff {

// ".hye": the name record of a series, then one record per grid point.
std::string hye_name_record(std::string_view catchment, bool gross);
std::string hye_value_record(float time_s, float intensity_m_s);
// The same record built in `r` (emptied first), which keeps its storage from
// one record to the next: the text of r.
const std::string& hye_value_record(engines::Record& r, float time_s, float intensity_m_s);

// ".bv": the heading (the Caquot form shows the Caquot peak where the other
// shows the runoff coefficient), one row per catchment, then its outlet's.
std::vector<std::string> bv_heading(bool caquot);
struct BalanceRow {
  std::string name;
  float hb_mm = 0.0f;
  float hn_mm = 0.0f;
  float third = 0.0f;       // Caquot peak (m3/s) or runoff coefficient
  float qmax = 0.0f;        // m3/s, at the catchment
  float lag = 0.0f;         // min
  float volume = 0.0f;      // thousands of m3, at the catchment
  float qmax_out = 0.0f;    // m3/s, at the outlet
  float tmax_out = 0.0f;    // min
  float volume_out = 0.0f;  // thousands of m3, at the outlet
};
std::string bv_catchment_row(const BalanceRow& r);
// An empty line, the outlet's row under the three outlet columns, an empty line.
std::vector<std::string> bv_outlet_rows(std::string_view outlet, float qmax, float tmax_min,
                                        float volume_thousands);

// ".hys": the name record, then (minutes, m3/s) with the base discharge on the
// first value record only.
std::string hys_name_record(std::string_view outlet);
// The same value records appended to `out` (a writer's buffer).
void put_hye_values(std::string& out, float time_s, float intensity_m_s);
void put_hys_values(std::string& out, float time_min, float q);

std::string hys_first_record(float time_min, float q, float base);
std::string hys_value_record(float time_min, float q);
const std::string& hys_value_record(engines::Record& r, float time_min, float q);

} // namespace ombreval::runoff
