#include "conduit.h"

#include "storage_release.h"
#include "zero_stretches.h"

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
constexpr float seconds_per_minute = 60.0f;
// A free-surface outflow below it is reported as 0, m3/s.
constexpr float smallest_outflow = 0.0001f;
// Below it the free-surface outflow is 0 outright, m3/s.
constexpr float trace_outflow = 1.0e-12f;

float largest(std::span<const float> q, float start) {
  float m = start;
  for (float v : q) m = std::max(m, v);
  return m;
}

// largest(q, q[0]), over the points between the first and the last that are
// not 0: before them every point equals q[0] and leaves it the largest; after
// them the first 0 is what the rest of the points would give.
float largest_from_first(std::span<const float> q, const WetSpan& wet) {
  const std::size_t n = q.size();
  if (n == 0) return 0.0f;
  if (wet.first == n) return q[0];
  float m = largest(q.subspan(wet.first, wet.last + 1 - wet.first), q[0]);
  if (wet.last + 1 < n) m = std::max(m, q[wet.last + 1]);
  return m;
}

// Below that count of sub-steps the reservoir's own time is resolved; above it
// the level follows the inflow within a sub-step, which the implicit weight
// carries.
constexpr int max_sub_steps = 16;
// A step that starts under load is cut into sub-steps as its flows change:
// one sub-step for each 0.5 % of the change of its inflow over the step, or
// of the change of its outflow and spill over the step before, whichever is
// the larger (of the largest of the flows at its start, its inflows and the
// full-pipe discharge). A level that follows its inflow within a sub-step
// lags it by half that sub-step, so that the outflow at the end of the step
// strays from the inflow's by 0.25 % at most. A step that loads the conduit,
// whose flows turn at the kink between the free surface and the reservoir,
// takes every sub-step the time constant asks for.
constexpr double change_per_sub_step = 0.005;

// The surcharge model of one sub-reach, integrated so that it holds its
// water. The content (m3) of the sub-reach is its Muskingum storage
// 60 Km (X I + (1 - X) O) with O at most qw, plus the fictitious reservoir's
// Sres (z - d) above the crown. Its state is the excess E of the content over
// that of the full pipe at the present inflow: E <= 0 is the free surface
// (O = qw + E / (60 Km (1 - X))), E > 0 the reservoir at level
// z = d + E / Sres, whose outflow follows the linear or quadratic surcharge
// law and which spills 13.29 (z - H)^1.5 over the overflow level. Outflow and
// spill rise with E, so the implicit step of the storage equation has one
// root: stable for any plan area, step and inflow. The laws' constants are
// reckoned once per sub-reach, in double precision.
class SurchargeReservoir {
public:
  SurchargeReservoir(const Muskingum& mk, float qw, float d, float h, float hreq, float t, float sres)
      : qw_(qw), area_(sres), hreq_(hreq), t_(t),
        // Seconds of Muskingum storage per m3/s of outflow, kept above 0 for
        // a sub-reach without travel time.
        free_time_(std::max(static_cast<double>(seconds_per_minute) * static_cast<double>(mk.km) *
                                (1.0 - static_cast<double>(mk.x)),
                            1.0e-3)),
        full_inflow_(static_cast<double>(seconds_per_minute) * static_cast<double>(mk.km) *
                     static_cast<double>(mk.x)),
        full_outflow_(static_cast<double>(seconds_per_minute) * static_cast<double>(mk.km) *
                      (1.0 - static_cast<double>(mk.x)) * static_cast<double>(qw)),
        crown_to_overflow_(static_cast<double>(h) - static_cast<double>(d)),
        linear_gain_(qw_ / t_ / area_),
        quadratic_gain_(qw_ / std::sqrt(area_ * hreq_)),
        crown_time_(area_ * t_ / qw_),
        overflow_content_(area_ * crown_to_overflow_),
        overflow_outflow_(qw_ * (1.0 + std::sqrt(crown_to_overflow_ / hreq_))),
        overflow_root_(std::sqrt(overflow_content_)) {}

  double full_content(float inflow) const {
    return full_inflow_ * static_cast<double>(inflow) + full_outflow_;
  }
  double free_excess(float q) const { return free_time_ * (static_cast<double>(q) - qw_); }

  // A state's flows, with the roots its slope is reckoned from.
  struct Flow {
    double excess;
    double out;         // m3/s through the conduit
    double over;        // m3/s over the overflow level
    double root;        // sqrt(level above the crown / hreq) on the quadratic law, else 0
    double spill_root;  // sqrt(level above the overflow level) when it spills, else 0
    bool quadratic;     // on the quadratic surcharge law
    bool spilling;
  };
  Flow flow(double excess) const {
    if (excess <= 0.0) return {excess, qw_ + excess / free_time_, 0.0, 0.0, 0.0, false, false};
    const double above = excess / area_;
    Flow f{excess, 0.0, 0.0, 0.0, 0.0, false, false};
    if (above >= static_cast<double>(linear_law_limit)) {
      f.root = std::sqrt(above / hreq_);
      f.out = qw_ * (1.0 + f.root);
      f.quadratic = true;
    } else {
      f.out = qw_ * (1.0 + above / t_);
    }
    const double spill = above - crown_to_overflow_;
    if (spill > 0.0) {
      f.spill_root = std::sqrt(spill);
      f.over = static_cast<double>(weir) * spill * f.spill_root;
      f.spilling = true;
    }
    return f;
  }
  // d(out + over)/dE, 1/s.
  double slope(const Flow& f) const {
    if (f.excess <= 0.0) return 1.0 / free_time_;
    double slope = f.quadratic ? qw_ / (2.0 * f.root * hreq_) / area_ : linear_gain_;
    if (f.spilling) slope += 1.5 * static_cast<double>(weir) * f.spill_root / area_;
    return slope;
  }
  // Whether 1 / slope(f), the state's own time, is surely at or above x, told
  // without its divisions: slope(f) x below 1 by more than their rounding.
  bool time_at_least(const Flow& f, double x) const {
    const double w = static_cast<double>(weir);
    if (f.excess <= 0.0) return false;
    // slope = rate / per, by the law the state is on.
    const double rate =
        f.quadratic ? qw_ + (f.spilling ? 3.0 * w * f.spill_root * f.root * hreq_ : 0.0)
                    : linear_gain_ * area_ + (f.spilling ? 1.5 * w * f.spill_root : 0.0);
    const double per = f.quadratic ? 2.0 * f.root * hreq_ * area_ : area_;
    const double left = x * rate;
    const double right = (1.0 - 1.0e-8) * per;
    return left <= right && left > 1.0e-200 && right < 1.0e200;
  }

  // The excess e at the end of a sub-step of `dt` seconds that solves
  // e + dt (out(e) + over(e)) = rhs. Each piece of the laws is solved on its
  // own, the first whose end lies beyond the root: the free surface and the
  // linear law in closed form, the quadratic law as a quadratic in sqrt(e);
  // above the overflow level, Newton's method on s = sqrt(z - H), in which
  // the balance is convex and rising, so that from above the root (the last
  // step's root, else a bound of it) it comes down to it without overshooting.
  //
  // Under load the pieces below the root are mostly far below it: a c that
  // lies beyond a piece's end by more than the rounding of these tests goes
  // past that piece without its divisions and roots, to the same root.
  double solve(double rhs, double dt) {
    const double c = rhs - dt * qw_;
    const double margin = 1.0 + 1.0e-9;
    // The c at which the linear law's root reaches its limit above the crown,
    // and that at which the quadratic law's reaches the overflow level:
    // sqrt(e)^2 + b sqrt(e) = c at sqrt(e) = r = sqrt(Sres (H - d)).
    const double linear_end =
        static_cast<double>(linear_law_limit) * area_ * (1.0 + dt * linear_gain_);
    if (c > linear_end * margin && c < 1.0e100 && linear_end > 1.0e-100) {
      const double b = dt * quadratic_gain_;
      const double quadratic_end = overflow_content_ + b * overflow_root_;
      if (c > quadratic_end * margin) return spilling(rhs, dt);
      const double s = 2.0 * c / (b + std::sqrt(b * b + 4.0 * c));
      const double quadratic = s * s;
      if (quadratic / area_ <= crown_to_overflow_) return quadratic;
      return spilling(rhs, dt);
    }
    const double free = c / (1.0 + dt / free_time_);
    if (free <= 0.0) return free;
    const double linear = c / (1.0 + dt * linear_gain_);
    if (linear / area_ < static_cast<double>(linear_law_limit)) return linear;
    const double b = dt * quadratic_gain_;
    const double s = 2.0 * c / (b + std::sqrt(b * b + 4.0 * c));
    const double quadratic = s * s;
    if (quadratic / area_ <= crown_to_overflow_) return quadratic;
    return spilling(rhs, dt);
  }

  struct Step {
    double excess;
    double volume_out;   // m3 through the conduit over the step
    double volume_over;  // m3 over the overflow level
    float q_end;         // outflow at the end of the step
    int sub_steps;       // sub-steps solved
  };
  // One step of `step_seconds` with the inflow going linearly from i0 to i1,
  // in sub-steps of at most twice the reservoir's time constant (at most
  // max_sub_steps) and no more than the change of its flows asks for
  // (change_per_sub_step). Each sub-step weighs the flows of its end by theta
  // and those of its start by 1 - theta: one half, the trapeze the volumes of
  // the run are reckoned with, while the sub-step stays within twice the time
  // constant; more towards the end beyond it, so that a level that follows
  // the inflow within seconds does not swing. Each sub-step holds the water
  // exactly: the content changes by the inflow less the outflow and the
  // spill.
  //
  // A state under load whose time constants all pass half the step takes
  // one sub-step weighed by halves, and one whose flows change little over
  // the step one sub-step: both are told without the divisions that reckon
  // the count, by margins far beyond their rounding. The flows at the step's
  // start are those the last step ended with.
  Step advance(double excess, float i0, float i1, double step_seconds) {
    const Flow start = last_end_valid_ && excess == last_end_.excess ? last_end_ : flow(excess);
    const double total_start = start.out + start.over;
    int m = 1;
    double theta = 0.5;
    const double half_step = 0.5 * step_seconds * (1.0 + 1.0e-8);
    const bool slow = !(free_time_ >= half_step && crown_time_ >= half_step &&
                        time_at_least(start, half_step));
    if (slow) {
      const double tau = std::min({free_time_, crown_time_, 1.0 / slope(start)});
      const double scale = std::max(
          {total_start, static_cast<double>(i0), static_cast<double>(i1), qw_});
      const double change =
          std::max(last_change_, std::fabs(static_cast<double>(i1) - static_cast<double>(i0)));
      if (excess > 0.0 && change <= change_per_sub_step * scale) {
        // One sub-step (the change over the count's divisor is at most 1,
        // rounded or not), however short tau; a division by 1 is exact.
        theta = std::max(0.5, 1.0 - tau / step_seconds);
      } else {
        const double wanted = std::ceil(step_seconds / (2.0 * tau));
        m = wanted >= max_sub_steps ? max_sub_steps : std::max(1, static_cast<int>(wanted));
        if (excess > 0.0 && m > 1) {
          const double need = std::ceil(change / (change_per_sub_step * scale));
          if (!(need > 1.0)) m = 1;
          else if (need < m) m = static_cast<int>(need);
        }
        theta = std::max(0.5, 1.0 - tau / (step_seconds / m));
      }
    }
    Flow end{};
    const Step s = sub_steps(excess, start, i0, i1, step_seconds, theta, m, end);
    last_change_ = std::fabs(end.out + end.over - total_start);
    last_end_ = end;
    last_end_valid_ = true;
    return s;
  }

private:
  Step sub_steps(double excess, Flow start, float i0, float i1, double step_seconds, double theta,
                 int m, Flow& end) {
    const double dt = step_seconds / m;
    Step s{excess, 0.0, 0.0, 0.0f, m};
    float ia = i0;
    for (int j = 1; j <= m; ++j) {
      const float ib =
          j == m ? i1 : i0 + (i1 - i0) * static_cast<float>(j) / static_cast<float>(m);
      const double rhs = s.excess + full_content(ia) - full_content(ib) +
                         0.5 * dt * (static_cast<double>(ia) + static_cast<double>(ib)) -
                         (1.0 - theta) * dt * (start.out + start.over);
      // The state is what the balance leaves with the flows at the root, so
      // that the water is held to the last rounding whatever the solve's own.
      end = flow(solve(rhs, theta * dt));
      s.excess = rhs - theta * dt * (end.out + end.over);
      s.volume_out += dt * ((1.0 - theta) * start.out + theta * end.out);
      s.volume_over += dt * ((1.0 - theta) * start.over + theta * end.over);
      start = end;
      ia = ib;
    }
    end = flow(s.excess);
    s.q_end = static_cast<float>(end.out);
    return s;
  }

  // The root above the overflow level, where e = Sres (H - d + s^2):
  // g(s) = e + dt (qw (1 + sqrt((H - d + s^2) / hreq)) + 13.29 s^3) - rhs,
  // convex and rising in s. Newton's method from above the root comes down to
  // it without overshooting; from below, its first step lands above it. It
  // starts from the last step's root, near the new one while the level moves
  // little, else from a bound.
  //
  // This is the innermost loop of a network under load, a chain of
  // divisions and roots: g and its slope share their root, g(0) is reckoned
  // once per sub-reach, and the cube root of the bound is taken only when a
  // comparison with it cannot be settled by cubes.
  double spilling(double rhs, double dt) {
    const double hd = crown_to_overflow_;
    const double w = static_cast<double>(weir);
    struct Balance {
      double value;  // g(s)
      double root;   // sqrt((H - d + s^2) / hreq)
    };
    const auto g = [&](double s) {
      const double above = hd + s * s;
      const double root = std::sqrt(above / hreq_);
      return Balance{area_ * above + dt * (qw_ * (1.0 + root) + w * s * s * s) - rhs, root};
    };
    const auto rise = [&](double s, const Balance& b) {
      return 2.0 * area_ * s + dt * (qw_ * s / (hreq_ * b.root) + 3.0 * w * s * s);
    };
    // g(0): no spill, and qw (1 + sqrt((H - d) / hreq)) through the conduit.
    const double short_of = -(overflow_content_ + dt * overflow_outflow_ - rhs);
    if (!(short_of > 0.0)) return area_ * hd;
    // Each rising term alone bounds the root from above.
    const Bound bound(short_of, area_, w * dt);
    double s = 0.0;
    // Started from the last root at or above the new one, the loop's first
    // balance is the one just reckoned there.
    Balance b{0.0, 0.0};
    bool known = false;
    if (last_spill_ > 0.0 && bound.above(last_spill_)) {
      s = last_spill_;
      b = g(s);
      if (b.value < 0.0) s = bound.at_most(s - b.value / rise(s, b));
      else known = true;
    } else {
      s = bound.value();
    }
    for (int iteration = 0; iteration < 100; ++iteration) {
      if (!known) b = g(s);
      known = false;
      if (b.value <= 0.0) break;
      const double ds = b.value / rise(s, b);
      s -= ds;
      if (!(ds > 1.0e-13 * s)) break;
    }
    s = std::max(s, 0.0);
    last_spill_ = s;
    return area_ * (hd + s * s);
  }

  // The bound min(sqrt(short / Sres), cbrt(short / (w dt))) of the root, each
  // term reckoned only when a comparison with it cannot be settled by the
  // square or the cube of the value weighed against it: those stray from the
  // true ones by a few units of their last place, the roots by less than one,
  // far within the margin.
  class Bound {
  public:
    Bound(double short_of, double area, double weir_dt)
        : short_(short_of), area_(area), weir_dt_(weir_dt) {}
    // The bound, exactly as std::min gives it.
    double value() const {
      const double a = std::sqrt(short_ / area_);
      if (settled(a) && a * a * a * weir_dt_ < short_ * (1.0 - margin)) return a;
      return std::min(a, std::cbrt(short_ / weir_dt_));
    }
    // v < the bound.
    bool above(double v) const {
      if (settled(v)) {
        if (v * v * area_ >= short_ * (1.0 + margin) || v * v * v * weir_dt_ >= short_ * (1.0 + margin))
          return false;
        if (v * v * area_ < short_ * (1.0 - margin) && v * v * v * weir_dt_ < short_ * (1.0 - margin))
          return true;
      }
      return v < value();
    }
    // std::min(v, the bound).
    double at_most(double v) const {
      if (settled(v) && v * v * area_ < short_ * (1.0 - margin) &&
          v * v * v * weir_dt_ < short_ * (1.0 - margin))
        return v;
      return std::min(v, value());
    }

  private:
    static constexpr double margin = 1.0e-8;
    // Where the squares, the cubes and the products keep their full precision.
    bool settled(double v) const {
      return v > 1.0e-60 && v < 1.0e60 && short_ > 1.0e-200 && short_ < 1.0e200 &&
             area_ > 1.0e-60 && area_ < 1.0e60 && weir_dt_ > 1.0e-60 && weir_dt_ < 1.0e60;
    }
    double short_;
    double area_;
    double weir_dt_;
  };

  double qw_;    // working full-pipe discharge
  double area_;  // plan area of the reservoir, m2
  double hreq_;  // head needed to pass qw, m
  double t_;     // scale of the linear law, m
  double free_time_;
  double full_inflow_;   // s: the full pipe's content per m3/s of inflow
  double full_outflow_;  // m3: the full pipe's content of its outflow qw
  double crown_to_overflow_;  // m
  double linear_gain_;        // d(out)/dE of the linear law, 1/s
  double quadratic_gain_;     // qw / sqrt(Sres hreq): out = qw + gain sqrt(E)
  double crown_time_;         // s
  double overflow_content_;   // m3: Sres (H - d)
  double overflow_outflow_;   // m3/s: the surcharge law's outflow at the overflow level
  double overflow_root_;      // sqrt(m3): sqrt(Sres (H - d))
  double last_spill_ = 0.0;   // the last root above the overflow level, sqrt(m)
  double last_change_ = 0.0;  // change of outflow and spill over the last loaded step, m3/s
  Flow last_end_{};           // the flows the last loaded step ended with
  bool last_end_valid_ = false;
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
    const WetSpan wet = wet_span(qin.first(npt));
    const float qmax = largest_from_first(qin.first(npt), wet);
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
    if (step.c2 < 0.0f) {
      const float bound = 2.0f * mk.km * (1.0f - mk.x);
      if (result.negative_c2_step <= 0.0f || bound < result.negative_c2_step)
        result.negative_c2_step = bound;
    }
    const float sres = std::max({1.0f, 0.78f * dw * dw, data.surface});
    const float q_head = qw / (2.08653f * dw * dw);
    const float hreq = q_head * q_head + ls * slope;
    const float t = std::sqrt(hreq) / 1.414f;

    // The start: a level above the crown when the first outflow passes qw.
    float z = d;
    qout[0] = restarting && ks < state.restart->size() ? (*state.restart)[ks] : qin[0];
    if (qout[0] > qw) {
      // Surcharged start: the level that passes the first outflow.
      const float ratio = qout[0] / qw - 1.0f;
      z = d + hreq * ratio * ratio;
      if (z - d < linear_law_limit) z = d + t * ratio;
      if (z > h) {
        qout[0] = qw * (1.0f + std::sqrt((h - d) / hreq));
        z = h + 0.001f;
      }
    }

    SurchargeReservoir reservoir(mk, qw, d, h, hreq, t, sres);
    // The sub-reach's content for an inflow, an outflow and a level, m3.
    const auto free_content = [&](float inflow, float outflow) {
      const double x = static_cast<double>(mk.x);
      return static_cast<double>(seconds_per_minute) * static_cast<double>(mk.km) *
             (x * static_cast<double>(inflow) +
              (1.0 - x) * static_cast<double>(std::min(outflow, qw)));
    };
    // The state: the excess (m3) of the content over that of the full pipe at
    // the present inflow; at or below 0 the free surface, whose outflow
    // `q_free` the Muskingum step carries exactly as computed.
    double excess = qout[0] > qw ? static_cast<double>(sres) * static_cast<double>(z - d)
                                 : reservoir.free_excess(qout[0]);
    float q_free = qout[0];
    const double content_start =
        excess > 0.0 ? reservoir.full_content(qin[0]) + excess : free_content(qin[0], qout[0]);
    const double content_at_rest =
        restarting ? free_content(state.base_flow, state.base_flow) : content_start;
    const float peak_in = qmax;
    StorageRelease release;
    double vloss = 0.0;
    const double step_seconds =
        static_cast<double>(seconds_per_minute) * static_cast<double>(dt);
    // A step whose inflow is 0 at both ends, taken dry, routes 0 to 0 and
    // leaves the state as it found it: the steps before the water comes and
    // after it has gone are filled at once rather than routed one by one
    // (most of a long chain's steps, whose lower pipes the wave reaches late).
    // With a coefficient that is not finite, 0 times it is not 0: every step
    // is routed.
    const bool dry_steps_skip =
        std::isfinite(step.c0) && std::isfinite(step.c1) && std::isfinite(step.c2);
    const std::size_t first_wet = wet.first;
    const std::size_t last_wet = wet.last;
    for (std::size_t i = 1; i < npt; ++i) {
      float q_phys = 0.0f;
      double volume_out = 0.0;
      bool loaded_step = excess > 0.0;
      if (!loaded_step) {
        // Free surface.
        const float raw = step.c2 * q_free + step.c1 * qin[i - 1] + step.c0 * qin[i];
        if (raw >= smallest_outflow && raw > qw) {
          loaded_step = true;
        } else {
          // The storage follows the Muskingum outflow as computed; an outflow
          // below the smallest one reported goes out as 0 (below), what it
          // carries held until the outflow rises again, so that no water is
          // lost or made of setting a small or negative one to 0. Below a
          // trace the outflow is 0 outright, lest the recession run on into
          // numbers too small to reckon with: it leaves behind less than
          // 1e-9 m3 a step.
          q_phys = std::fabs(raw) < trace_outflow ? 0.0f : raw;
          volume_out = 0.5 * step_seconds * (static_cast<double>(q_free) + static_cast<double>(q_phys));
          excess = reservoir.free_excess(q_phys);
        }
      }
      if (loaded_step) {
        // Under load at either end of the step: the reservoir's storage
        // equation, solved over sub-steps (below).
        const auto out = reservoir.advance(excess, qin[i - 1], qin[i], step_seconds);
        excess = out.excess;
        volume_out = out.volume_out;
        vloss += out.volume_over;
        q_phys = out.q_end;
        ++result.loaded_steps;
        result.sub_steps += out.sub_steps;
      }
      if (!loaded_step && q_phys == 0.0f && q_free == 0.0f && qout[i - 1] == 0.0f &&
          release.pending < static_cast<double>(smallest_outflow) * step_seconds) {
        // Dry, with less held than one step of the smallest outflow reported
        // would carry: it stays held, and 0 goes out.
        qout[i] = 0.0f;
        if (dry_steps_skip) {
          if (i + 1 < first_wet) {
            std::fill(qout.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      qout.begin() + static_cast<std::ptrdiff_t>(first_wet), 0.0f);
            i = first_wet - 1;
          } else if (last_wet == npt || i > last_wet) {
            std::fill(qout.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      qout.begin() + static_cast<std::ptrdiff_t>(npt), 0.0f);
            break;
          }
        }
        continue;
      }
      qout[i] = release.report(q_phys, volume_out, qout[i - 1], step_seconds, peak_in);
      if (!loaded_step && qout[i] < smallest_outflow)
        qout[i] = release.hold(qout[i], step_seconds);
      q_free = q_phys;
    }

    if (saving) state.saved[ks] = qout[save_at];
    // An outflow that never rises above its first value (none at all, while
    // the water has not yet come through this sub-reach) is not handed on:
    // the next sub-reach routes this one's inflow again. This sub-reach's
    // routing is then no part of the conduit's: what it holds at the end and
    // what it spilled are held and spilled again by the sub-reach that routes
    // the same water, and count once, there.
    // A restarted sub-reach starts from its saved outflow, which the next
    // sub-reach's saved outflow followed: on a falling inflow it never rises
    // above it yet carries the water on, so it is always handed on (skipping
    // it would take the restarted wave through one sub-reach less).
    const bool handed_on =
        sub == reach.n || restarting || largest(qout.first(npt), 0.0f) != qout[0];
    if (!handed_on) continue;
    result.vloss += static_cast<float>(vloss);
    const double content_end = excess > 0.0 ? reservoir.full_content(qin[npt - 1]) + excess
                                            : free_content(qin[npt - 1], q_free);
    result.stored_change += content_end + release.pending - content_start;
    result.held_at_start += content_start - content_at_rest;

    if (sub < reach.n) std::copy_n(qout.begin(), npt, qin.begin());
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
