/*
 * Splits the flow arriving at a diversion node between a downstream branch and up to three
 * diverted branches. A DQ table takes fixed discharge shares. For DH, each branch's derivation law
 * converts a level to a discharge and back, and dh_table samples the summed laws into a ten-point
 * table of level against discharge. Table and Strickler laws keep discharges in p[0..9] and levels
 * in p[10..19]. A Strickler law must first be filled by strickler_law from a strk_circ or
 * strk_sect rating, because the law functions read its table, full_area and head_loss.
 */
#include "diversion.h"

#include "conduit.h"

#include <algorithm>
#include <cmath>

namespace ombreval::routing {

namespace {

constexpr float weir_exponent = 1.5f;
constexpr float inverse_weir_exponent = 0.66f;  // stands for 1/1.5
constexpr float strickler_exponent = 0.66f;     // the engine's exponent, not 2/3
constexpr float min_slope = 0.0005f;            // m/m
constexpr float load_coefficient = 0.6f;        // discharge coefficient of a loaded collector
constexpr float smallest_peak = 0.1f;           // m3/s
// dh_table accepts a trial top level once the summed discharge there exceeds this share of qmax.
constexpr float carried_share = 0.99f;          // share of the peak the table must carry

// The two halves of a law's parameters: discharges p(1..10), levels p(11..20).
TableValues discharges_of(const DerivationLaw& law) {
  TableValues q{};
  std::copy_n(law.p.begin(), table_points, q.begin());
  return q;
}

TableValues levels_of(const DerivationLaw& law) {
  TableValues h{};
  std::copy_n(law.p.begin() + table_points, table_points, h.begin());
  return h;
}

void set_halves(DerivationLaw& law, const TableValues& q, const TableValues& h) {
  std::copy(q.begin(), q.end(), law.p.begin());
  std::copy(h.begin(), h.end(), law.p.begin() + table_points);
}

float orifice_area(float d) { return engine_pi * d * d / 4.0f; }

// Head of the load law of a Strickler branch above the top of its collector.
float load_head(const DerivationLaw& law) {
  const float qtop = law.p[last_table_point];
  // The top discharge is treated as an orifice flow through the full area, plus the collector's
  // friction loss. At a level one load head above the top, law_discharge gives twice the top
  // discharge.
  const float r = qtop / (load_coefficient * engine_root_2g * law.full_area);
  return r * r + law.head_loss;
}

bool finite(const TableValues& v) {
  return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

} // namespace

DqTable dq_table(const TableValues& qam, std::span<const TableValues> qd) {
  DqTable t;
  // Diverted tables beyond the third are ignored.
  t.n = static_cast<int>(std::min<std::size_t>(qd.size(), max_branches));
  t.qam = qam;
  for (int i = 0; i < t.n; ++i) t.qd[static_cast<std::size_t>(i)] = qd[static_cast<std::size_t>(i)];
  for (std::size_t j = 0; j < table_points; ++j) {
    // For example, Qam 1.0 with diverted 0.3 and 0.1 leaves Qav 0.6.
    float rest = t.qam[j];
    for (int i = 0; i < t.n; ++i) rest -= t.qd[static_cast<std::size_t>(i)][j];
    t.qav[j] = rest;
  }
  // The first two points always stand: a table starts with two real points.
  for (std::size_t j = 2; j < table_points; ++j) {
    // Padding runs left to right, so a tail of zeros takes the last real point. Qam {0, 0.5, 1, 2,
    // 0, ...} becomes 2 from the fifth point on. Every qd array is copied, including those past n.
    if (t.qam[j] == 0.0f && t.qav[j] == 0.0f) {
      t.qam[j] = t.qam[j - 1];
      t.qav[j] = t.qav[j - 1];
      for (auto& d : t.qd) d[j] = d[j - 1];
    }
  }
  return t;
}

float law_discharge(engines::EngineRun& run, const DerivationLaw& law, float level) {
  const auto& p = law.p;
  switch (law.type) {
  case law_weir:
    // For example, crest 1, width 2, coefficient 0.4 at level 1.1 gives 4.43 * 0.4 * 2 * 0.1^1.5 ≈
    // 0.112 m3/s.
    return level > p[0] ? engine_root_2g * p[2] * p[1] * std::pow(level - p[0], weir_exponent) : 0.0f;
  case law_orifice:
    return level > p[0] ? engine_root_2g * p[2] * orifice_area(p[1]) * std::sqrt(level - p[0]) : 0.0f;
  case law_strickler:
    // p[19] is the last level of the rating table, the collector's top. Above it the load law
    // applies, and it equals p[9] at the top, so the curve is continuous.
    if (level > p[table_points + last_table_point]) {
      // The collector is under load above its top.
      return p[last_table_point] * (1.0f + std::sqrt((level - p[table_points + last_table_point]) / load_head(law)));
    }
    return interpolate(run, levels_of(law), discharges_of(law), level);
  case law_table:
    return interpolate(run, levels_of(law), discharges_of(law), level);
  default:
    return 0.0f;
  }
}

float law_level(engines::EngineRun& run, const DerivationLaw& law, float discharge) {
  const auto& p = law.p;
  switch (law.type) {
  case law_weir:
    // No discharge: the crest (also for a weir of no width).
    if (discharge <= 0.0f) return p[0];
    // The exponent 0.66 times 1.5 is 0.99, so converting a level to a discharge and back does not
    // return exactly the same level.
    return p[0] + std::pow(discharge / (engine_root_2g * p[2] * p[1]), inverse_weir_exponent);
  case law_orifice: {
    if (discharge <= 0.0f) return p[0];
    const float r = discharge / (engine_root_2g * orifice_area(p[1]) * p[2]);
    // The inverse of the orifice law: the head is the square of Q / (4.43 A c).
    return p[0] + r * r;
  }
  case law_strickler:
    if (discharge > p[last_table_point]) {
      const float r = discharge / p[last_table_point] - 1.0f;
      // The inverse of the load law: top + head * (Q/Qtop - 1)^2.
      return p[table_points + last_table_point] + load_head(law) * r * r;
    }
    return interpolate(run, discharges_of(law), levels_of(law), discharge);
  case law_table:
    return interpolate(run, discharges_of(law), levels_of(law), discharge);
  default:
    return 0.0f;
  }
}

void binary_table_law(DerivationLaw& law) {
  // Levels first in the record: p(1..10) are levels, p(11..20) discharges.
  TableValues h = discharges_of(law);
  TableValues q = levels_of(law);
  replace_unused_points(h, q);
  set_halves(law, q, h);
}

void text_table_law(DerivationLaw& law) {
  TableValues q = discharges_of(law);
  TableValues h = levels_of(law);
  pad_table(q, h);
  set_halves(law, q, h);
}

// Slopes below 0.0005 are raised to 0.0005, so a flat or negative slope still gives a positive
// factor.
float strickler_slope(float slope) { return slope >= min_slope ? slope : min_slope; }

float strickler_factor(float k, float slope) { return k * std::sqrt(strickler_slope(slope)); }

StricklerRating strk_circ(float threshold, float d, float s) {
  StricklerRating r;
  r.q[0] = 0.0f;
  r.h[0] = threshold;
  for (std::size_t j = 1; j < table_points; ++j) {
    // Just below the crown at the last point: the wetted arc stays open.
    const float y = static_cast<float>(j) / 9.0f - 0.0001f;
    const float theta = circ_theta(y);
    const float area = circ_area(d, theta);
    r.q[j] = s * std::pow(circ_rh(d, theta), strickler_exponent) * area;
    r.h[j] = threshold + y * d;
    // Overwritten on each pass, so it keeps the area at the last, nearly full point.
    r.full_area = area;
  }
  return r;
}

StricklerRating strk_sect(float threshold, SectionTable section, float s) {
  pad_section(section);
  StricklerRating r;
  r.q[0] = 0.0f;
  r.h[0] = threshold;
  float area = 0.0f;
  // The wetted perimeter starts with the bottom width. Each slice adds two slanted walls, and its
  // area is a trapezoid.
  float perimeter = section.b[0];
  for (std::size_t j = 1; j < table_points; ++j) {
    const float dh = section.h[j] - section.h[j - 1];
    const float db = (section.b[j] - section.b[j - 1]) * 0.5f;
    area += (section.b[j] + section.b[j - 1]) * dh * 0.5f;
    perimeter += 2.0f * std::sqrt(dh * dh + db * db);
    // A section with no wall yet carries nothing.
    const float radius = perimeter > 0.0f ? area / perimeter : 0.0f;
    r.q[j] = s * std::pow(std::max(radius, 0.0f), strickler_exponent) * area;
    // Levels are measured from the section's bottom and added to the threshold.
    r.h[j] = threshold + (section.h[j] - section.h[0]);
  }
  r.full_area = area;
  return r;
}

bool strickler_usable(const StricklerRating& rating) {
  // The load law divides by the full area and scales by the top discharge, so both must be
  // positive.
  return finite(rating.q) && finite(rating.h) && std::isfinite(rating.full_area) &&
         rating.q[last_table_point] > 0.0f && rating.full_area > 0.0f;
}

void strickler_law(DerivationLaw& law, const StricklerRating& rating, float length, float slope) {
  set_halves(law, rating.q, rating.h);
  law.full_area = rating.full_area;
  // For example, 120 m at slope 0.003 gives a head loss of 0.36 m.
  law.head_loss = length * slope;
}

float dh_peak(std::span<const float> qin) {
  float qmax = 0.0f;
  for (float q : qin) qmax = std::max(qmax, q);
  // qmax starts at 0, so negative inflows never lower the peak.
  return qmax < smallest_peak ? smallest_peak : qmax;
}

DerivationResult dh_table(engines::EngineRun& run, std::span<const DerivationLaw> laws,
                          float qmax) {
  DerivationResult result;
  auto& t = result.table;
  t.qmax = qmax;
  if (laws.empty()) {
    result.status = DerivationStatus::impossible;
    return result;
  }
  // laws[0] is the downstream branch. At most three more laws are used.
  t.n = static_cast<int>(std::min<std::size_t>(laws.size() - 1, max_branches));
  const auto used = laws.first(static_cast<std::size_t>(t.n) + 1);
  for (const auto& law : used) {
    if (!law_type_known(law.type)) {
      result.status = DerivationStatus::bad_law_type;
      return result;
    }
  }

  // Bracket: the lowest level at which one branch alone carries the peak, and
  // the lowest level at which a branch starts to flow.
  float ha = law_level(run, used[0], qmax);
  float hb = law_level(run, used[0], 0.0f);
  for (const auto& law : used.subspan(1)) {
    ha = std::min(ha, law_level(run, law, qmax));
    hb = std::min(hb, law_level(run, law, 0.0f));
  }
  if (!std::isfinite(ha) || !std::isfinite(hb)) {
    result.status = DerivationStatus::impossible;
    return result;
  }

  auto total = [&](float h) {
    float q = 0.0f;
    for (const auto& law : used) q += law_discharge(run, law, h);
    return q;
  };

  // The bracket is tried at nine coarse levels, hb + dh through hb + 9 dh, and the first that
  // carries 0.99 of qmax becomes the table's top.
  const float dh = (ha - hb) / 9.0f;
  float top = 0.0f;
  bool found = false;
  for (int k = 2; k <= table_points && !found; ++k) {
    top = hb + static_cast<float>(k - 1) * dh;
    found = total(top) > carried_share * qmax;
  }
  if (!found) {
    result.status = DerivationStatus::impossible;
    return result;
  }

  // The final table spans hb to top in ten even levels. For example, hb 0.5 and top 1.5 give a
  // step of 0.111.
  const float step = (top - hb) / 9.0f;
  for (std::size_t m = 0; m < table_points; ++m) {
    const float h = hb + static_cast<float>(m) * step;
    t.h[m] = h;
    t.qav[m] = law_discharge(run, used[0], h);
    float q = t.qav[m];
    for (int i = 0; i < t.n; ++i) {
      const auto b = static_cast<std::size_t>(i);
      t.qd[b][m] = law_discharge(run, used[b + 1], h);
      q += t.qd[b][m];
    }
    t.qt[m] = q;
  }
  // The table is returned even when it is refused, so callers must check the status before using
  // it.
  bool table_finite = finite(t.h) && finite(t.qt) && finite(t.qav);
  for (int i = 0; i < t.n; ++i) table_finite = table_finite && finite(t.qd[static_cast<std::size_t>(i)]);
  if (!table_finite) result.status = DerivationStatus::impossible;
  return result;
}

} // namespace ombreval::routing
