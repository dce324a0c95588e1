#include "reach_routing.h"

#include "hydrology_fault.h"
#include "transfer.h"
#include "whole_number.h"

#include <algorithm>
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
  double stored_change = 0.0;
  std::vector<float> w(npt, 0.0f);
  for (int s = 1; s <= r; ++s) {
    if (npt == 0) break;
    const int slot = 100 + s;
    w[0] = state.restart && slot <= StateRecord::slot_count ? state.restart->slot(slot) : 0.0f;
    for (std::size_t j = 1; j < npt; ++j) {
      w[j] = w[j - 1] + c1 * (q[j] - q[j - 1]) + c2 * (w[j - 1] - q[j - 1]);
      if (w[j] < 0.0001f) w[j] = 0.0f;
    }
    stored_change += content(q[npt - 1], w[npt - 1]) - content(q[0], w[0]);
    if (state.save && slot <= StateRecord::slot_count && state.save_step >= 1 &&
        static_cast<std::size_t>(state.save_step) <= npt)
      state.save->slot(slot) = w[static_cast<std::size_t>(state.save_step - 1)];
    q = w;
  }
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
