/*
 * Routes a hydrograph through an open channel, splitting the flow between a minor bed described by
 * a section table and a rectangular major bed. cao_prop cuts the channel into sub-reaches and
 * derives each bed's celerity and diffusion at a reference discharge with cdlmin and cdlmaj.
 * mkc_coef turns those into routing coefficients. At each step cao_split shares the inflow by a
 * depth above the banks, and each bed's outflow is advanced separately. Within a sub-reach that
 * depth carries from step to step, and each sub-reach's output becomes the next one's input.
 */
#include "open_channel.h"

#include "conduit.h"

#include <algorithm>
#include <cmath>

namespace ombreval::routing {

namespace {

constexpr float channel_strickler_exponent = 0.66f;
constexpr float table_exponent = 0.6f;       // flow table of the celerity
constexpr float min_celerity = 0.1f;         // m/s
constexpr float split_step = 0.05f;          // m
constexpr float split_tolerance = 0.001f;    // m3/s
// The reference discharge lies this share of the way from the first inflow to the peak, and is
// capped at this share of the capacity.
constexpr float reference_share = 0.75f;
constexpr float weight = 0.6f;
constexpr float cut_off = 0.0001f;           // m3/s

// Past this many steps of 0.05 m (100 m of depth) the step doubles, so that
// an outlandish discharge still brackets in a bounded number of trials.
constexpr int plain_steps = 2000;
constexpr int max_steps = 2100;
constexpr int max_halvings = 64;

} // namespace

MinorBed minor_bed(const SectionTable& table) {
  const auto& h = table.h;
  const auto& b = table.b;
  MinorBed bed;
  // The perimeter starts at the bottom width, and each slice adds two sloped banks. For the test
  // trapeze this gives 2 + 2√2 + 2√1.25 = 7.0645 and an area of 3 + 2.5 = 5.5; repeated padding
  // points add nothing.
  bed.perimeter = b[0];
  for (std::size_t j = 1; j < h.size(); ++j) {
    const float dh = h[j] - h[j - 1];
    const float half_db = (b[j] - b[j - 1]) * 0.5f;
    bed.area += (b[j] + b[j - 1]) * 0.5f * dh;
    bed.perimeter += 2.0f * std::sqrt(dh * dh + half_db * half_db);
  }
  return bed;
}

float bankfull_discharge(const MinorBed& bed, float kmin, float slope) {
  return bed.area * kmin * std::pow(bed.area / bed.perimeter, channel_strickler_exponent) *
         std::sqrt(slope);
}

float cao_qmin(const ChannelBeds& beds, float y) {
  // Above the banks the minor bed gains a rectangle Btop·y of area and the two vertical sides 2y
  // of perimeter.
  const float a = beds.aw + beds.btop * y;
  const float p = beds.pw + 2.0f * y;
  return beds.kmin * a * std::pow(a / p, channel_strickler_exponent) * std::sqrt(beds.slope);
}

float cao_qmaj(const ChannelBeds& beds, float y) {
  return beds.kmaj * beds.bmaj * y * std::pow(y, channel_strickler_exponent) * std::sqrt(beds.slope);
}

BedSplit cao_split(const ChannelBeds& beds, float qcap, float q, float& y) {
  // Below the capacity y is left as it was.
  if (q <= qcap) return {q, 0.0f};
  const auto total = [&beds](float depth) { return cao_qmin(beds, depth) + cao_qmaj(beds, depth); };

  if (y == 0.0f) y = 0.01f;
  float lo = y;
  float hi = y;
  float step = split_step;
  // Stepping keeps lo on the side below q and hi on the side above, so the bisection starts from a
  // bracket.
  if (total(y) < q) {
    for (int n = 0; total(y) < q && n < max_steps; ++n) {
      if (n >= plain_steps) step *= 2.0f;
      lo = y;
      y += step;
      hi = y;
    }
  } else if (total(y) > q) {
    for (int n = 0; total(y) > q && y > 0.0f && n < max_steps; ++n) {
      if (n >= plain_steps) step *= 2.0f;
      hi = y;
      y -= step;
      if (y < 0.0f) y = 0.0f;
      lo = y;
    }
  }

  // If total(y) already equals q, lo and hi are both y, and the loop stops at once on ym <= lo.
  float ym = 0.5f * (lo + hi);
  for (int n = 0; n < max_halvings; ++n) {
    ym = 0.5f * (lo + hi);
    const float s = total(ym);
    if (std::fabs(s - q) < split_tolerance) break;
    if (ym <= lo || ym >= hi) break;  // the bracket no longer shrinks
    if (s > q) hi = ym;
    else lo = ym;
  }
  const float q1 = cao_qmin(beds, ym);
  y = ym;
  // q2 is taken as the remainder rather than from cao_qmaj, so the two parts add up to q.
  return {q1, q - q1};
}

std::optional<Celerity> cdlmin(const SectionTable& table, float ls, float slope, float k,
                               float qr) {
  const auto& h = table.h;
  const auto& b = table.b;
  const float root_slope = std::sqrt(slope);
  float a = 0.0f;
  float q = 0.0f;
  float p = b[0];
  for (std::size_t j = 1; j < h.size(); ++j) {
    const float dh = h[j] - h[j - 1];
    const float half_db = (b[j] - b[j - 1]) * 0.5f;
    const float a_prev = a;
    const float q_prev = q;
    a += (b[j] + b[j - 1]) * dh * 0.5f;
    p += 2.0f * std::sqrt(dh * dh + half_db * half_db);
    q = a > 0.0f ? a * k * std::pow(a / p, table_exponent) * root_slope : 0.0f;
    // The first point whose discharge reaches qr gives the celerity dQ/dA over the slice just
    // below it.
    if (q >= qr) {
      Celerity cel;
      // No area between the two points (a point repeated at the bottom): the
      // slowest celerity rather than 0/0.
      cel.c = a > a_prev ? (q - q_prev) / (a - a_prev) : min_celerity;
      if (cel.c < min_celerity) cel.c = min_celerity;
      const float cap = 0.5f * ls * cel.c;
      // Capping dd at 0.5·Ls·c keeps x = 1/2 − D/(cL) at or above 0 in the storage law.
      cel.dd = b[j] > 0.0f ? qr / (2.0f * slope * b[j]) : cap;
      if (cel.dd > cap) cel.dd = cap;
      return cel;
    }
  }
  return std::nullopt;
}

Celerity cdlmaj(float slope, float bmaj, float kmaj, float ls, float qr) {
  Celerity cel;
  cel.dd = qr / (2.0f * slope * bmaj);
  // This is the normal depth of the rectangle from Q = B·K·y^(1/0.6)·√I. For Qr 10, I 0.001, B 20,
  // K 15: y = 1.0321, c = 15/(1.0321·20) = 0.7267, and dd drops from 250 to the cap 45.42.
  const float y = std::pow(qr / (std::sqrt(slope) * bmaj * kmaj), table_exponent);
  cel.c = 1.5f * qr / (y * bmaj);
  // The negated test also replaces a NaN, such as the 0/0 that a zero qr gives.
  if (!(cel.c >= min_celerity)) cel.c = min_celerity;
  const float cap = 0.5f * ls * cel.c;
  if (cel.dd > cap) cel.dd = cap;
  return cel;
}

BedCoefficients mkc_coef(float ls, float dt, float w, float c, float dd) {
  const float t = 60.0f * dt;  // seconds
  const float den = ls + 2.0f * w * c * t + 2.0f * dd / c;
  // For Ls 125, dt 5, w 0.6, c 1.2, dd 30: den = 125 + 432 + 50 = 607, so cb = 357/607 = 0.588 and
  // ca = −720/607 = −1.186.
  return {(2.0f * dd / c + 2.0f * w * c * t - ls) / den, -2.0f * c * t / den};
}

ChannelResult cao_prop(std::span<float> qin, std::span<float> qout, float dt,
                       SectionTable& table, const ChannelData& data, int option_c,
                       std::optional<float> restarted_base) {
  const std::size_t npt = std::min(qin.size(), qout.size());
  ChannelResult result;
  result.areq = data.amin;
  const SubReaches reach = sub_reaches(data.length, channel_step);
  result.n = reach.n;
  const float ls = reach.length;
  // An empty series returns status ok, with n and areq already set.
  if (npt == 0) return result;
  float qcap = data.qps;

  for (int sub = 1; sub <= reach.n; ++sub) {
    float qmax = qin[0];
    // The peak is recomputed for each sub-reach, because qin holds the previous sub-reach's output
    // after the first one.
    for (std::size_t i = 0; i < npt; ++i) qmax = std::max(qmax, qin[i]);

    // Sizing applies only on the first sub-reach. Raising qcap to the peak keeps the whole flow in
    // the widened minor bed.
    if (sub == 1 && option_c > 1) {
      const float r = qmax / data.qps;
      if (r > 1.0f) {
        // Sizing: a minor bed widened to carry the peak bankfull.
        for (float& w : table.b) w *= r;
        result.areq = minor_bed(table).area;
        qcap = qmax;
      }
    }

    const MinorBed bed = minor_bed(table);
    const ChannelBeds beds{data.slope, data.kmin, bed.area, table.b[section_points - 1],
                           bed.perimeter, data.bmaj, data.kmaj};

    // Example: first inflow 0.5, peak 3, capacity 4.42 gives 0.5 + 0.75·2.5 = 2.375, below the cap
    // 3.32.
    float qr1 = qin[0] + reference_share * (std::min(qmax, qcap) - qin[0]);
    qr1 = std::min(qr1, reference_share * qcap);
    const auto minor = cdlmin(table, ls, data.slope, data.kmin, qr1);
    if (!minor) {
      result.status = ChannelStatus::no_table_point;
      return result;
    }
    const BedCoefficients k1 = mkc_coef(ls, dt, weight, minor->c, minor->dd);

    // The storage law behind each bed's coefficients.
    struct BedStorage {
      double k = 0.0;  // s
      double x = 0.0;
      double of(float inflow, float outflow) const {
        return k * (x * static_cast<double>(inflow) + (1.0 - x) * static_cast<double>(outflow));
      }
    };
    const auto storage = [ls](const Celerity& c) {
      BedStorage s;
      if (c.c > 0.0f) {
        s.k = static_cast<double>(ls) / static_cast<double>(c.c);
        s.x = 0.5 - static_cast<double>(c.dd) /
                        (static_cast<double>(c.c) * static_cast<double>(ls));
      }
      return s;
    };
    const BedStorage s1 = storage(*minor);
    // When the major bed is not needed, its coefficients and storage stay zero, so do2 is 0 at
    // every step.
    BedStorage s2;
    BedCoefficients k2;
    if (qmax > qcap) {
      if (!(data.bmaj > 0.0f && data.kmaj > 0.0f)) {
        result.status = ChannelStatus::no_major_bed;
        return result;
      }
      // The major bed's reference is the same share of the peak's excess over capacity.
      const Celerity major = cdlmaj(data.slope, data.bmaj, data.kmaj, ls,
                                    reference_share * (qmax - qcap));
      k2 = mkc_coef(ls, dt, weight, major.c, major.dd);
      s2 = storage(major);
    }

    float y = 0.0f;
    BedSplit in = cao_split(beds, qcap, qin[0], y);
    // Each bed starts with an outflow equal to its inflow, a steady start.
    float o1 = in.q1;
    float o2 = in.q2;
    qout[0] = qin[0];
    const double start = s1.of(in.q1, o1) + s2.of(in.q2, o2);
    if (restarted_base) {
      float y_rest = 0.0f;
      const BedSplit rest = cao_split(beds, qcap, *restarted_base, y_rest);
      // This adds the storage at the first inflow minus the storage at the base flow, both split
      // between the beds.
      result.held_at_start += start - (s1.of(rest.q1, rest.q1) + s2.of(rest.q2, rest.q2));
    }
    for (std::size_t i = 1; i < npt; ++i) {
      const BedSplit next = cao_split(beds, qcap, qin[i], y);
      const float do1 = k1.ca * (o1 - in.q1) + k1.cb * (next.q1 - in.q1);
      const float do2 = k2.ca * (o2 - in.q2) + k2.cb * (next.q2 - in.q2);
      // The total outflow grows from the previous total by both beds' changes.
      float q = qout[i - 1] + do1 + do2;
      if (std::fabs(q) < cut_off) q = 0.0f;
      qout[i] = q;
      in = next;
      o1 += do1;
      o2 += do2;
    }
    result.stored_change += s1.of(in.q1, o1) + s2.of(in.q2, o2) - start;

    // The output becomes the next sub-reach's input, so on return qin holds the last sub-reach's
    // input.
    if (sub < reach.n) std::copy_n(qout.begin(), npt, qin.begin());
  }
  return result;
}

} // namespace ombreval::routing
