#include "transfer.h"

#include "hydrology_fault.h"
#include "whole_number.h"

#include <algorithm>
#include <array>
#include <vector>
#include <cmath>
#include <cstddef>

namespace ombreval::runoff::hydrology {

IntenseRain intense_rain_depth(std::span<const float> pb, float dt) {
  IntenseRain r;
  r.tp = 30.0f;
  r.hp = 0.0f;
  const std::size_t npt = pb.size();
  if (npt < 2) return r;
  // The depth of every 30-minute window starting at a grid point: the steps
  // of a window are added in order from its start, the step that passes 30
  // minutes included. The count of steps is the same for every window but
  // the last ones, cut by the end of the grid.
  std::size_t window = 0;
  for (float time = 0.0f; window < npt - 1;) {
    time += dt;
    ++window;
    if (time > 30.0f * 60.0f) break;
  }
  std::vector<float> step(npt - 1);
  for (std::size_t k = 0; k + 1 < npt; ++k) step[k] = (pb[k] + pb[k + 1]) * dt;  // both ends, as the formula was fitted
  const auto keep = [&r](float h) {
    if (h * 1000.0f > r.hp) r.hp = h * 1000.0f;
  };
  // Eight windows side by side: each is still its own sum in its own order,
  // and the largest depth does not depend on the order the windows come in.
  constexpr std::size_t lanes = 8;
  std::size_t i = 0;
  for (; i + lanes - 1 + window <= npt - 1; i += lanes) {
    std::array<float, lanes> h{};
    for (std::size_t m = 0; m < window; ++m)
      for (std::size_t j = 0; j < lanes; ++j) h[j] += step[i + j + m];
    for (float v : h) keep(v);
  }
  for (; i + 1 < npt; ++i) {
    float h = 0.0f;
    for (std::size_t k = i; k < std::min(i + window, npt - 1); ++k) h += step[k];
    keep(h);
  }
  return r;
}

float f_desbordes(float a, float l, float m, float c, float& hp, float& tp, int selector) {
  if (hp <= 0.0f) hp = 1.0f;
  if (tp == 0.0f) tp = 1.0f;
  switch (selector) {
  case 1:
    return 5.07f * std::pow(a, 0.18f) * std::pow(100.0f * m, -0.36f) *
           std::pow(1.0f + c, -1.9f) * std::pow(l, 0.15f) * std::pow(tp, 0.21f) *
           std::pow(hp, -0.07f);
  case 2:
    return 5.3f * std::pow(a, 0.30f) * std::pow(100.0f * m, -0.38f) * std::pow(c, -0.45f);
  case 3:
    return 0.395f * std::pow(c, -0.512f) * std::pow(m, -0.401f) * std::pow(a, -0.0076f) *
           std::pow(l / 100.0f, 0.608f);
  default:
    throw HydrologyFault({" erreur ds p. f_desbordes ", "mauvaise selection de la formule desbordes"},
                         HydrologyFault::Report::console_and_log);
  }
}

float k_giandotti(float a, float l, float m) {
  return (0.4f * std::sqrt(a) + 0.0015f * l) * 60.0f / (0.8f * std::sqrt(m * l));
}

float k_passini(float a, float l, float m) {
  return 0.14f * std::pow(a * l, 0.33f) / std::sqrt(m);
}

int socose_ordinates(float tc_minutes, float dt) {
  // Held below 1e6: far above any count the unit hydrograph may hold, which
  // the checks then refuse, and never an overflowing conversion.
  return engines::whole_part_held(
             3.0 * static_cast<double>(tc_minutes) * 60.0 / static_cast<double>(dt), -1, 1000000)
      .value_or(-1);
}

std::vector<std::string> transfer_faults(const std::string& catchment, int code, float area,
                                         float length, float slope, float k, float dt) {
  std::string why;
  switch (code) {
  case desbordes_reservoir:
  case giandotti_reservoir:
  case passini_reservoir:
    if (!(area > 0.0f) || !(length > 0.0f) || !(slope > 0.0f))
      why = " la surface, la longueur et la pente doivent etre > 0 pour calculer le lag time";
    break;
  case given_lag_reservoir:
    if (!(k > 0.0f)) why = " le lag time K du reservoir lineaire doit etre > 0";
    break;
  case socose:
    if (!(k > 0.0f)) why = " le temps de concentration Tc (K) doit etre > 0";
    // Below a third of the step the unit hydrograph has no ordinate at all.
    else if (socose_ordinates(k, dt) < 1)
      why = " le temps de concentration Tc (K) doit depasser le tiers du pas de temps";
    break;
  default:
    why = " fonction de transfert non reconnue : " + std::to_string(code);
  }
  if (why.empty()) return {};
  return {" ** erreur de donnees pour le bv " + name16(catchment) + " **", why, ""};
}

std::vector<float> linear_reservoir(float k_minutes, float dt, std::span<const float> inflow,
                                    float q1, float floor, bool held_over_steps,
                                    ReservoirStore* store) {
  const std::size_t npt = inflow.size();
  std::vector<float> q(npt, 0.0f);
  if (npt == 0) return q;
  const float ks = k_minutes * 60.0f;
  const float c1 = dt / (2.0f * ks + dt);
  const float c3 = (2.0f * ks - dt) / (2.0f * ks + dt);
  // The store K qs and the outflow of the point before o solve, step by step,
  // K (q - qs) = dt / 2 (inflow's two ends - o - q): with o = qs the scheme's
  // line; with o = 0 (held back), q = (1 - c1) qs + c1 (inflow's ends). Held
  // back, the store keeps the step's half of q too: qs = q / (1 - c1).
  const float keep = 1.0f - c1;
  q[0] = q1;
  float qs = q1;
  bool held = false;
  // The scheme takes the inflow's mean over the step: the two ends' for a
  // line, the step's own value for a value held over it.
  const auto in = [&](std::size_t j) {
    return held_over_steps ? 2.0f * inflow[j - 1] : inflow[j - 1] + inflow[j];
  };
  // Points in a row let out or held back, each its own loop.
  const auto route = [&](std::size_t from, std::size_t to) {
    std::size_t j = from;
    while (j < to) {
      if (!held) {
        for (; j < to; ++j) {
          const float v = c3 * q[j - 1] + c1 * in(j);
          if (v < floor) {
            held = true;
            qs = v / keep;
            q[j++] = 0.0f;
            break;
          }
          q[j] = v;
        }
      } else {
        for (; j < to; ++j) {
          const float v = keep * qs + c1 * in(j);
          if (!(v < floor)) {
            held = false;
            q[j++] = v;
            break;
          }
          qs = v / keep;
        }
      }
    }
  };
  const auto store_at = [&](std::size_t j) { return held ? qs : q[j]; };
  if (store && store->save_at < npt) {
    route(1, store->save_at + 1);
    store->at_save = store_at(store->save_at);
    route(store->save_at + 1, npt);
  } else {
    route(1, npt);
  }
  if (store) store->at_end = store_at(npt - 1);
  return q;
}

TransferResult catchment_transfer(const TransferInput& in, std::vector<float>& pn,
                                  const StateIo& state) {
  TransferResult r;
  const std::size_t npt = pn.size();
  const float to_m3 = in.area * 10000.0f;  // ha to m2
  if (in.code == socose) {
    r.lag = in.k;
    const float tcs = in.k * 60.0f;
    const int n = socose_ordinates(in.k, in.dt);
    // At most 100 ordinates: the whole part of 3 Tc / dt at most 100, a step
    // above 3 Tc / 101.
    if (n > max_socose_ordinates)
      throw HydrologyFault({"pb detecte pour la fonction de transfert Socose",
                            " temps de reponse trop grand par rapport au pas de temps",
                            " augmenter le pas de temps dt ou revoir le temps de reponse :",
                            " il faut respecter dt > 3 rkp/101."});
    std::vector<float> u(static_cast<std::size_t>(n) + 1, 0.0f);  // u[i], i = 1..n
    for (int i = 1; i <= n; ++i) {
      const float x = static_cast<float>(i) * in.dt / tcs;
      u[static_cast<std::size_t>(i)] = 2.35f * std::pow(x, 4.0f) / (std::pow(x, 8.0f) + 1.0f) / tcs;
    }
    // Cut at three concentration times and sampled at the step, the ordinates
    // carry about 97 % of the rain (2.35 x^4 / (x^8 + 1) integrates to 1 only
    // on the whole half-line): scaled so that the hydrograph carries all of it.
    double carried = 0.0;
    for (int i = 1; i <= n; ++i)
      carried += static_cast<double>(u[static_cast<std::size_t>(i)]) * static_cast<double>(in.dt);
    if (carried > 0.0)
      for (int i = 1; i <= n; ++i) {
        auto& ui = u[static_cast<std::size_t>(i)];
        ui = static_cast<float>(static_cast<double>(ui) / carried);
      }
    r.q.assign(npt, 0.0f);
    for (float v : pn) r.net_rain_volume += static_cast<double>(v * in.dt * to_m3);
    // The rain of the steps before a restart that reaches this run's points:
    // water the catchment held at the start, m3.
    double held_at_start = 0.0;
    if (state.restart) {
      // The rain of the steps before the restart, still on its way out.
      for (int i = 1; i <= n && static_cast<std::size_t>(i) <= npt; ++i) {
        float sum = 0.0f;
        for (int m = i; m <= n; ++m)
          sum += state.restart->slot(11 + m - i) * in.dt * to_m3 * u[static_cast<std::size_t>(m)];
        r.q[static_cast<std::size_t>(i - 1)] += sum;
        held_at_start += static_cast<double>(sum) * static_cast<double>(in.dt);
      }
    }
    for (std::size_t j = 0; j < npt; ++j)
      for (int m = 1; m <= n; ++m) {
        const std::size_t target = j + static_cast<std::size_t>(m);
        const float q = in.dt * pn[j] * to_m3 * u[static_cast<std::size_t>(m)];
        if (target < npt) r.q[target] += q;
        else r.stored_change += static_cast<double>(q) * static_cast<double>(in.dt);
      }
    // Each point of the hydrograph carries a pulse of one step, where the
    // volume of the run is read by trapezes between the points: half the
    // last point's pulse is still to leave at the end, half the first one's
    // (a restart's) had left before the start.
    if (npt > 0)
      r.stored_change += 0.5 * static_cast<double>(in.dt) *
                             (static_cast<double>(r.q.front()) + static_cast<double>(r.q.back())) -
                         held_at_start;
    if (state.save && state.save_step >= 1) {
      for (int i = 1; i <= n; ++i) {
        const int src = state.save_step - i;
        state.save->slot(10 + i) =
            src >= 1 && static_cast<std::size_t>(src) <= npt ? pn[static_cast<std::size_t>(src - 1)] : 0.0f;
      }
    }
    return r;
  }

  float hp = in.rain.hp;
  float tp = in.rain.tp;
  switch (in.code) {
  case desbordes_reservoir:
    r.lag = f_desbordes(in.area, in.length, in.slope, in.rc, hp, tp, 1);
    break;
  case giandotti_reservoir:
    r.lag = 0.8f * k_giandotti(in.area, in.length, in.slope);
    break;
  case passini_reservoir:
    r.lag = 0.8f * k_passini(in.area, in.length, in.slope);
    break;
  case given_lag_reservoir:
    r.lag = in.k;
    break;
  default:
    throw HydrologyFault({" ** erreur de donnees pour le bv " + name16(in.name) + " **",
                          " fonction de transfert non reconnue : " + std::to_string(in.code), ""});
  }
  // A runoff coefficient or rain that puts the formula outside its domain.
  if (!std::isfinite(r.lag) || !(r.lag > 0.0f))
    throw HydrologyFault({" ** erreur de donnees pour le bv " + name16(in.name) + " **",
                          " le lag time calcule n'est pas defini (coefficient de ruissellement,"
                          " surface, longueur ou pente)",
                          ""});
  for (auto& v : pn) v *= to_m3;
  if (in.held_over_steps) {
    // Every step's rain, the last one's included, as the run states it.
    for (const float v : pn) r.net_rain_volume += static_cast<double>(in.dt) * static_cast<double>(v);
  } else {
    for (std::size_t j = 1; j < npt; ++j)
      r.net_rain_volume += 0.5 * static_cast<double>(in.dt) *
                           (static_cast<double>(pn[j - 1]) + static_cast<double>(pn[j]));
  }
  const float q1 = state.restart ? state.restart->slot(11) : 0.0f;
  ReservoirStore store;
  const bool saving = state.save && state.save_step >= 1 && static_cast<std::size_t>(state.save_step) <= npt;
  if (saving) store.save_at = static_cast<std::size_t>(state.save_step - 1);
  r.q = linear_reservoir(r.lag, in.dt, pn, q1, reservoir_floor, in.held_over_steps, &store);
  // The scheme's storage is K q, q what the store gives (the water the floor
  // held back included); rain held over steps still has the step that begins
  // at the last point to come in.
  if (!r.q.empty())
    r.stored_change = 60.0 * static_cast<double>(r.lag) *
                      (static_cast<double>(store.at_end) - static_cast<double>(q1));
  if (in.held_over_steps && npt > 0)
    r.stored_change += static_cast<double>(in.dt) * static_cast<double>(pn.back());
  if (saving) state.save->slot(11) = store.at_save;
  return r;
}

} // namespace ombreval::runoff::hydrology
