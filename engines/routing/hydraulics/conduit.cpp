#include "conduit.h"

#include <algorithm>
#include <cmath>

namespace ombreval::routing {

namespace {

constexpr float strickler_exponent = 0.66f;   // the engine's exponent, not 2/3
constexpr float quarter_pi = 0.7853975f;
constexpr float min_slope = 0.0005f;          // m/m
constexpr float min_overflow_above_crown = 0.5f;  // m
constexpr float weir = 13.29f;                // overflow discharge per m^1.5
constexpr float linear_law_limit = 0.5f;      // m above the crown
constexpr float implicit_weight = 0.6f;       // weight of the end of the step
constexpr float seconds_per_minute = 60.0f;

float largest(std::span<const float> q, float start) {
  float m = start;
  for (float v : q) m = std::max(m, v);
  return m;
}

// The surcharge laws tie the outflow q to the level z above the crown d:
// linear while z - d < 0.5, quadratic above.
struct Surcharge {
  float qw;    // working full-pipe discharge
  float d;     // crown level above the invert
  float hreq;  // head needed to pass qw
  float t;     // scale of the linear law

  float outflow(float z) const {
    const float above = z - d;
    if (above >= linear_law_limit) return qw * (1.0f + std::sqrt(above / hreq));
    return qw * (1.0f + above / t);
  }
};

} // namespace

float circ_theta(float y) {
  const float u = 1.0f - 2.0f * y;
  return 2.0f * (1.5708f - std::atan(u / std::sqrt(1.0f - u * u)));
}

float circ_rh(float d, float theta) { return d * (theta - std::sin(theta)) / (4.0f * theta); }

float circ_area(float d, float theta) { return d * d * (theta - std::sin(theta)) / 8.0f; }

float full_pipe_discharge(float d, float k, float slope) {
  const float rh = 0.25f * d;
  const float a = quarter_pi * d * d;
  return a * k * std::pow(rh, strickler_exponent) * std::sqrt(slope);
}

SubReaches sub_reaches(float length, float step) {
  SubReaches s;
  // Truncation toward zero, as an integer conversion does it.
  const float count = std::trunc(length / step);
  s.n = count >= 1.0f ? static_cast<int>(std::min(count, 1.0e9f)) : 0;
  if (s.n == 0) {
    s.n = 1;
    s.length = length;
  } else {
    s.length = length / static_cast<float>(s.n);
  }
  return s;
}

Muskingum cond_mkpar(float dw, float ls, float slope, float k, float qw, float qin1, float qmax) {
  const float s = k * std::sqrt(slope);
  const float qref = qin1 > qw ? 0.95f * qw : qin1 + 0.8f * (std::min(qw, qmax) - qin1);

  // Flow table of the circle at relative depths 0.1011 to 0.99; the search
  // always ends by the ninth point, whose discharge is 1.052 times the
  // full-pipe one.
  float a_prev = 0.0f;
  float q_prev = 0.0f;
  float a = 0.0f;
  float q = 0.0f;
  for (int j = 2; j <= 10; ++j) {
    const float y = static_cast<float>(j - 1) * 0.11111111f - 0.01f;
    const float theta = circ_theta(y);
    a_prev = a;
    q_prev = q;
    a = circ_area(dw, theta);
    q = s * std::pow(circ_rh(dw, theta), strickler_exponent) * a;
    if (q >= qref) break;
  }
  const float c = (q - q_prev) / (a - a_prev);  // celerity, m/s
  Muskingum m;
  m.km = ls / c / seconds_per_minute;
  m.x = 0.5f * (1.0f - qref / (c * ls * dw * slope));
  if (m.x <= 0.0f) m.x = 0.0f;
  return m;
}

MuskingumCoefficients muskingum_coefficients(const Muskingum& m, float dt) {
  const float two_kx = 2.0f * m.km * m.x;
  const float two_k1x = 2.0f * m.km * (1.0f - m.x);
  const float den = two_k1x + dt;
  return {(dt - two_kx) / den, (dt + two_kx) / den, (two_k1x - dt) / den};
}

ConduitResult cond_prop(std::span<float> qin, std::span<float> qout, float dt, ConduitData& data,
                        int option_c, ConduitState& state) {
  const std::size_t npt = std::min(qin.size(), qout.size());
  ConduitResult result;
  const float d = data.d;
  if (data.slope < min_slope) data.slope = min_slope;
  const float slope = data.slope;
  const float k = data.k;
  result.qps = full_pipe_discharge(d, k, slope);
  result.dreq = d;
  float qw = result.qps;
  float dw = d;
  if (data.overflow < d + min_overflow_above_crown) data.overflow = d + min_overflow_above_crown;
  const float h = data.overflow;

  const SubReaches reach = sub_reaches(data.length, conduit_step);
  result.n = reach.n;
  const float ls = reach.length;
  const bool restarting = state.restart != nullptr;
  const bool saving = state.save_point > 0;
  if (saving) state.saved.assign(static_cast<std::size_t>(reach.n), 0.0f);
  if (npt == 0) return result;
  const std::size_t save_at =
      std::min(static_cast<std::size_t>(std::max(state.save_point, 1)), npt) - 1;

  for (int sub = 1; sub <= reach.n; ++sub) {
    const auto ks = static_cast<std::size_t>(sub - 1);
    const float qmax = largest(qin.first(npt), qin[0]);
    if (sub == 1 && option_c > 1) {
      // Sizing: the circle that carries the peak full, kept for every
      // sub-reach.
      if (qmax > result.qps) {
        result.dreq = std::pow(qmax / (0.3145f * k * std::sqrt(slope)), 0.375f);
        dw = result.dreq;
        qw = qmax;
      }
    }

    const Muskingum mk = cond_mkpar(dw, ls, slope, k, qw, qin[0], qmax);
    const MuskingumCoefficients step = muskingum_coefficients(mk, dt);
    const float sres = std::max({1.0f, 0.78f * dw * dw, data.surface});
    const float q_head = qw / (2.08653f * dw * dw);
    const float hreq = q_head * q_head + ls * slope;
    const float t = std::sqrt(hreq) / 1.414f;
    const Surcharge law{qw, d, hreq, t};

    float vloss = 0.0f;
    bool overflowing = false;
    float z = d;
    // The sub-reach's content for an inflow, an outflow and a level, m3.
    const auto content = [&](float inflow, float outflow, float level) {
      const double x = static_cast<double>(mk.x);
      double s = static_cast<double>(seconds_per_minute) * static_cast<double>(mk.km) *
                 (x * static_cast<double>(inflow) +
                  (1.0 - x) * static_cast<double>(std::min(outflow, qw)));
      if (outflow > qw)
        s += static_cast<double>(sres) * static_cast<double>(std::max(level - d, 0.0f));
      return s;
    };

    qout[0] = restarting && ks < state.restart->size() ? (*state.restart)[ks] : qin[0];
    if (qout[0] > qw) {
      // Surcharged start: the level that passes the first outflow.
      const float ratio = qout[0] / qw - 1.0f;
      z = d + hreq * ratio * ratio;
      if (z - d < linear_law_limit) z = d + t * ratio;
      if (z > h) {
        qout[0] = qw * (1.0f + std::sqrt((h - d) / hreq));
        z = h + 0.001f;
        overflowing = true;
      }
    }

    const double content_start = content(qin[0], qout[0], z);
    for (std::size_t i = 1; i < npt; ++i) {
      const float q_prev = qout[i - 1];
      if (q_prev <= qw) {
        // Free surface.
        float q = step.c2 * q_prev + step.c1 * qin[i - 1] + step.c0 * qin[i];
        if (q < 0.0001f) q = 0.0f;
        if (q > qw) {
          // Goes under load during the step: from the moment r (minutes) the
          // outflow reaches qw, the reservoir fills over the rest dt'.
          const float r = (qw - q_prev) * dt / (q - q_prev);
          const float iq = qin[i - 1] + (qin[i] - qin[i - 1]) * r / dt;
          const float rest = dt - r;
          z = d;
          const float dz = (iq + implicit_weight * (qin[i] - iq) - qw) /
                           (sres / (seconds_per_minute * rest) + implicit_weight * qw / t);
          z += dz;
          q = qw * (1.0f + (z - d) / t);  // linear law whatever the rise
        }
        qout[i] = q;
        continue;
      }

      // Surcharged: a linearised step of the reservoir's continuity.
      const float g = z - d < linear_law_limit ? qw / t : qw / (2.0f * hreq * (q_prev / qw - 1.0f));
      float qov = 0.0f;
      float gov = 0.0f;
      if (z > h) {
        const float above = z - h;
        qov = weir * above * std::sqrt(above);
        gov = 0.9f * weir * std::sqrt(above);
      }
      const float dz = (qin[i - 1] + implicit_weight * (qin[i] - qin[i - 1]) - q_prev - qov) /
                       (sres / (seconds_per_minute * dt) + gov + implicit_weight * g);
      const float z_start = z;
      z += dz;
      float q = law.outflow(z);
      if (z > h) {
        if (overflowing) {
          // Spill over the step, from the level at its start.
          const float above = std::max(z_start - h, 0.0f);
          vloss += seconds_per_minute * dt * weir *
                   (above * std::sqrt(above) + 0.9f * dz * std::sqrt(above));
        } else {
          overflowing = true;
          vloss += (z - h) * sres;
          z = h + 0.001f;
        }
      } else {
        overflowing = false;
      }
      if (q < qw) {
        // Unloads during the step: Muskingum over the rest of it.
        const float r = (qw - q_prev) * dt / (q - q_prev);
        const float iq = qin[i - 1] + (qin[i] - qin[i - 1]) * r / dt;
        const MuskingumCoefficients rest = muskingum_coefficients(mk, dt - r);
        q = rest.c2 * qw + rest.c1 * iq + rest.c0 * qin[i];
        if (q < qin[0]) q = 0.001f;
      }
      qout[i] = q;
    }

    if (saving) state.saved[ks] = qout[save_at];
    result.vloss += vloss;
    result.stored_change += content(qin[npt - 1], qout[npt - 1], z) - content_start;

    if (sub < reach.n && largest(qout.first(npt), 0.0f) != qout[0])
      std::copy_n(qout.begin(), npt, qin.begin());
  }
  return result;
}

ClosedSection sec_closed(SectionTable& table) {
  pad_section(table);
  const auto& h = table.h;
  const auto& b = table.b;
  ClosedSection s;
  s.perimeter = b[0];
  for (std::size_t j = 1; j < h.size(); ++j) {
    const float dh = h[j] - h[j - 1];
    const float half_db = (b[j] - b[j - 1]) * 0.5f;
    s.area += dh * (b[j] + b[j - 1]) * 0.5f;
    s.perimeter += 2.0f * std::sqrt(dh * dh + half_db * half_db);
  }
  s.perimeter += b[h.size() - 1];
  if (!(s.area > 0.0f && s.perimeter > 0.0f)) return s;  // empty section: Deq 0
  s.deq = 1.5483f * std::pow(s.area * std::pow(s.area / s.perimeter, strickler_exponent), 0.375f);
  return s;
}

} // namespace ombreval::routing
