#include "reach_routing.h"

#include "hydrology_fault.h"
#include "transfer.h"
#include "whole_number.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace ombreval::runoff::hydrology {

void FlowPathSums::add_reach(float s, float l, float m) {
  // A reach of no length adds nothing, whatever its other values.
  if (l == 0.0f) return;
  length += l;
  length_over_root_slope += l / std::sqrt(m);
  length_over_value += l / std::pow(s, 0.333f);
}

FlowPath equivalent_path(const FlowPathSums& sums) {
  FlowPath p;
  p.lp = sums.length;
  if (sums.length == 0.0f) {
    p.ieq = 0.0001f;
    p.ceq = 0.0f;
    return p;
  }
  const float i = sums.length / sums.length_over_root_slope;
  const float c = sums.length / sums.length_over_value;
  p.ieq = i * i;
  p.ceq = c * c * c;
  return p;
}

int sub_reach_count(float lp) {
  if (lp <= 0.0f) lp = 0.1f;
  const int r = engines::whole_part_held(static_cast<double>(lp / sub_reach_length), 0, 1000000)
                    .value_or(1000000);
  return r == 0 ? 1 : r;
}

std::vector<std::string> state_slot_faults(const std::string& catchment, int transfer_code,
                                           float k, float dt, float lp) {
  const int r = sub_reach_count(lp);
  std::string why;
  if (r > max_sub_reaches)
    why = " le chemin hydraulique compte plus de 100 troncons de 300 m";
  else if (transfer_code == socose && 10 + socose_ordinates(k, dt) > 100)
    why = " l'historique de l'hydrogramme unitaire Socose deborde sur les troncons";
  if (why.empty()) return {};
  return {" ** erreur de donnees pour le bv " + name16(catchment) + " **",
          " etat du bv impossible a sauver ou relire :", why, ""};
}

namespace {

// A bound of the count, beyond any path the engine routes: the run refuses
// a path whose water takes longer than the whole run through a sub-reach of
// about 300 m, which keeps a path's sub-reaches below its 300 m ones times
// the run's points (at most 3334 x 3000).
constexpr int most_sub_reaches = 1 << 30;

} // namespace

ReachScheme reach_scheme(FlowPath& path, float dt) {
  if (path.lp <= 0.0f) path.lp = 0.1f;
  if (path.ceq <= 0.0f) path.ceq = 0.01f;
  if (path.ieq <= 0.0f) path.ieq = 0.0005f;
  ReachScheme s;
  s.v = 40.0f * std::sqrt(path.ieq) * std::pow(path.ceq, 0.33f);  // m/s
  s.r = sub_reach_count(path.lp);
  s.dl = path.lp;
  if (s.r == 0) s.r = 1;
  else s.dl = path.lp / static_cast<float>(s.r);
  s.crossing = static_cast<double>(s.dl) / (2.0 * 0.55 * static_cast<double>(s.v));
  s.a = 2.0f * 0.55f * s.v * dt;
  if (s.a < s.dl) {
    // The first count whose sub-reaches the water runs through in a step,
    // as the reals give dl; more than the 300 m ones since a < dl.
    const double needed = std::ceil(static_cast<double>(path.lp) / static_cast<double>(s.a));
    s.r = needed < static_cast<double>(most_sub_reaches) ? std::max(static_cast<int>(needed), s.r + 1)
                                                         : most_sub_reaches;
    s.dl = path.lp / static_cast<float>(s.r);
    while (s.a < s.dl && s.r < most_sub_reaches) {
      ++s.r;
      s.dl = path.lp / static_cast<float>(s.r);
    }
  }
  s.c1 = (s.a - s.dl) / (s.a + s.dl);
  s.c2 = -s.a / (s.a + s.dl);
  return s;
}

std::optional<double> step_for_sub_reaches(FlowPath path, int count) {
  if (sub_reach_count(path.lp <= 0.0f ? 0.1f : path.lp) > count) return std::nullopt;
  const ReachScheme at_one_second = reach_scheme(path, 1.0f);
  // a grows with the step: the step at which a reaches lp / count, in
  // hundredths of a minute upward, checked as the run takes a step typed so.
  const double a_per_second = static_cast<double>(at_one_second.a);
  double hundredths = std::ceil(static_cast<double>(path.lp) / static_cast<double>(count) /
                                a_per_second / 60.0 * 100.0);
  if (!(hundredths >= 1.0)) hundredths = 1.0;
  for (;;) {
    const float minutes = static_cast<float>(hundredths / 100.0);
    if (reach_scheme(path, minutes * 60.0f).r <= count) return hundredths / 100.0;
    // One hundredth more, or a little more where a hundredth no longer
    // tells the reals apart.
    hundredths = std::max(hundredths + 1.0, std::ceil(hundredths * 1.0001));
  }
}

std::vector<float> restart_outflows(const ReachScheme& scheme, float dt, float inflow,
                                    const StateIo& state) {
  const int r = scheme.r;
  std::vector<float> w(static_cast<std::size_t>(std::max(r, 0)), 0.0f);
  if (!state.restart || r < 1) return w;
  const StateRecord& saved = *state.restart;
  const auto slot_of = [&](int s) {
    const int slot = 100 + s;
    return slot <= StateRecord::slot_count ? saved.slot(slot) : 0.0f;
  };
  // A record of an earlier build does not say its cut: taken as this run's.
  const int rs =
      engines::whole_part_held(static_cast<double>(saved.slot(StateRecord::saved_sub_reaches_slot)), 0,
                               max_sub_reaches)
          .value_or(0);
  const double saved_dt = 60.0 * static_cast<double>(saved.slot(StateRecord::saved_step_slot));
  if (rs == 0 || rs == r || !(saved_dt > 0.0)) {
    for (int s = 1; s <= r; ++s) w[static_cast<std::size_t>(s - 1)] = slot_of(s);
    return w;
  }
  // The saved discharges at the ends of the saved sub-reaches (f[0] the
  // head), and at the ends of the run's (g), read in a line between them.
  std::array<double, max_sub_reaches + 1> saved_ends{};
  const std::span<double> f(saved_ends.data(), static_cast<std::size_t>(rs) + 1);
  f[0] = static_cast<double>(inflow);
  for (int k = 1; k <= rs; ++k) f[static_cast<std::size_t>(k)] = static_cast<double>(slot_of(k));
  std::vector<double> ends(static_cast<std::size_t>(r) + 1, 0.0);
  const std::span<double> g(ends);
  g[0] = f[0];
  for (int m = 1; m <= r; ++m) {
    const double x = static_cast<double>(m) * rs / r;  // in saved sub-reaches from the head
    const auto k = std::min(static_cast<std::size_t>(x), static_cast<std::size_t>(rs - 1));
    const double part = x - static_cast<double>(k);
    g[static_cast<std::size_t>(m)] = f[k] + (f[k + 1] - f[k]) * part;
  }
  // What the path holds by the storage law behind the scheme (see
  // propagate_reach_chain), over 2 Lp / (1.1 V): the discharge's mean along
  // the path (trapezes between the ends), less a / (4 Lp) times its inflow
  // less its outflow. The second term is the step's: the same water is held
  // by other discharges at another step.
  const double lp = static_cast<double>(scheme.dl) * r;
  const double a = static_cast<double>(scheme.a);
  const auto held = [&](std::span<const double> v, double step_a) {
    double sum = 0.0;
    for (std::size_t k = 1; k < v.size(); ++k) sum += 0.5 * (v[k - 1] + v[k]);
    return sum / static_cast<double>(v.size() - 1) - step_a / (4.0 * lp) * (v.front() - v.back());
  };
  const double wanted = held(f, a * saved_dt / static_cast<double>(dt));
  // Read at other points, a bent line holds a little more or less: the
  // inner ends (the outlet's where the run has one sub-reach) are scaled to
  // hold what was saved, the head (the run's own inflow) and the outlet kept.
  const std::size_t first = 1;
  const std::size_t last = r >= 2 ? static_cast<std::size_t>(r) - 1 : 1;
  std::vector<double> part(g.size(), 0.0);
  for (std::size_t m = first; m <= last; ++m) part[m] = g[m];
  const double scaled = held(part, a);
  const double kept = held(g, a) - scaled;
  if (scaled > 0.0) {
    const double factor = std::max((wanted - kept) / scaled, 0.0);
    for (std::size_t m = first; m <= last; ++m) g[m] *= factor;
  } else {
    for (std::size_t m = first; m <= last; ++m) part[m] = 1.0;
    const double each = (wanted - kept) / held(part, a);
    if (each > 0.0)
      for (std::size_t m = first; m <= last; ++m) g[m] = each;
  }
  for (int m = 1; m <= r; ++m)
    w[static_cast<std::size_t>(m - 1)] = static_cast<float>(g[static_cast<std::size_t>(m)]);
  return w;
}

double propagate_reach_chain(FlowPath& path, float dt, std::vector<float>& q,
                             const StateIo& state) {
  const ReachScheme scheme = reach_scheme(path, dt);
  const int r = scheme.r;
  const float dl = scheme.dl;
  const float a = scheme.a;
  const float c1 = scheme.c1;
  const float c2 = scheme.c2;
  const std::size_t npt = q.size();
  // The coefficients are those of a Muskingum storage S = K (x I + (1 - x) O)
  // with K x = dt dl / a - dt / 2 and K (1 - x) = dt dl / a + dt / 2 (s).
  const double kx = static_cast<double>(dt) * static_cast<double>(dl) / static_cast<double>(a) -
                    0.5 * static_cast<double>(dt);
  const double k1x = kx + static_cast<double>(dt);
  const auto content = [&](float inflow, float outflow) {
    return kx * static_cast<double>(inflow) + k1x * static_cast<double>(outflow);
  };
  // A step whose outflow stays in the store: the store then holds, besides
  // what the law gives for that outflow, the half step of it that did not
  // leave; the outflow it gives is that much larger, (dl + a) / (dl + a / 2)
  // times. The step after, solved from that store and an outflow of 0 at its
  // start, lets out -c2 / 2 times the state more than the scheme's line.
  const float held_gain = (dl + a) / (dl + 0.5f * a);
  const float half_c2 = 0.5f * c2;
  const std::vector<float> start = restart_outflows(scheme, dt, npt > 0 ? q[0] : 0.0f, state);
  double stored_change = 0.0;
  std::vector<float> w(npt, 0.0f);
  for (int s = 1; s <= r; ++s) {
    if (npt == 0) break;
    const int slot = 100 + s;
    float state_outflow = start[static_cast<std::size_t>(s - 1)];
    w[0] = state_outflow;
    bool held = false;
    // Points in a row let out or held back, each its own loop.
    const auto route = [&](std::size_t from, std::size_t to) {
      std::size_t j = from;
      while (j < to) {
        if (!held) {
          for (; j < to; ++j) {
            const float o = state_outflow + c1 * (q[j] - q[j - 1]) + c2 * (state_outflow - q[j - 1]);
            if (o < sub_reach_floor) {
              held = true;
              state_outflow = o * held_gain;
              w[j++] = 0.0f;
              break;
            }
            state_outflow = o;
            w[j] = o;
          }
        } else {
          for (; j < to; ++j) {
            const float o = state_outflow + c1 * (q[j] - q[j - 1]) + c2 * (state_outflow - q[j - 1]) -
                            half_c2 * state_outflow;
            if (!(o < sub_reach_floor)) {
              held = false;
              state_outflow = o;
              w[j++] = o;
              break;
            }
            state_outflow = o * held_gain;
            w[j] = 0.0f;
          }
        }
      }
    };
    if (state.save && slot <= StateRecord::slot_count && state.save_step >= 1 &&
        static_cast<std::size_t>(state.save_step) <= npt) {
      const auto at = static_cast<std::size_t>(state.save_step);
      route(1, at);
      state.save->slot(slot) = state_outflow;
      route(at, npt);
    } else {
      route(1, npt);
    }
    stored_change += content(q[npt - 1], state_outflow) - content(q[0], start[static_cast<std::size_t>(s - 1)]);
    q.swap(w);
  }
  if (state.save) state.save->slot(StateRecord::saved_sub_reaches_slot) = static_cast<float>(r);
  return stored_change;
}

HydStats hyd_stats(std::span<const float> x, float dt) {
  HydStats s;
  if (x.empty()) return s;
  s.maximum = x[0];
  std::size_t at = 0;
  for (std::size_t j = 1; j < x.size(); ++j)
    if (x[j] > s.maximum) {
      s.maximum = x[j];
      at = j;
    }
  s.time_of_maximum = static_cast<float>(at) * dt;
  for (std::size_t j = 1; j < x.size(); ++j) s.volume += (x[j] + x[j - 1]) * 0.5f * dt;
  return s;
}

} // namespace ombreval::runoff::hydrology
