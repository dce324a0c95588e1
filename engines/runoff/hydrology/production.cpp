/*
 * Computes how much of each step's gross rain runs off, by the model code chosen per catchment,
 * with evapotranspiration read from a built-in day-of-year table. production_faults screens a
 * model's parameters. net_rain then runs the model step by step and throws on an unknown code.
 * Store levels pass between runs through the StateIo slots: they are read from the restart record
 * at the start and written to the save record when the save step begins.
 */
#include "production.h"

#include "hydrology_fault.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace ombreval::runoff::hydrology {

namespace {

// Days of the year, rising from 0 to 365; etp_table_values holds the mm/day at the same index.
constexpr std::array<float, 10> etp_table_days{0.0f,   32.0f,  60.0f,  81.0f,  137.0f,
                                               186.0f, 245.0f, 289.0f, 335.0f, 365.0f};
constexpr std::array<float, 10> etp_table_values{0.4f, 0.4f, 1.0f,  1.45f, 3.2f,
                                                 3.6f, 3.2f, 1.45f, 0.4f,  0.4f};

// mm/day to m/s.
constexpr float mm_day_to_m_s = 86400000.0f;

// Linear interpolation in x, which must rise, held at y's first and last values. Example: v = 100
// lies between 81 and 137, so f = 19/56 and the result is 1.45 + f * 1.75 = 2.04375.
float table_at(std::span<const float> x, std::span<const float> y, float v) {
  const std::size_t n = x.size();
  if (n == 0) return 0.0f;
  if (v <= x[0]) return y[0];
  if (v >= x[n - 1]) return y[n - 1];
  for (std::size_t k = 1; k < n; ++k) {
    if (x[k] >= v) {
      const float f = (v - x[k - 1]) / (x[k] - x[k - 1]);
      return y[k - 1] + f * (y[k] - y[k - 1]);
    }
  }
  // Reached only when v is NaN, since every comparison then fails.
  return y[0];
}

} // namespace

std::span<const float> etp_days() { return etp_table_days; }
std::span<const float> etp_values() { return etp_table_values; }

// Example: 20 May 06:30 gives 4 * 30.5 + 20 + 6/24 + 30/1440 = 142.27.
float start_day_of_year(int month, int day, int hour, int minute) {
  return static_cast<float>(month - 1) * 30.5f + static_cast<float>(day) +
         static_cast<float>(hour) / 24.0f + static_cast<float>(minute) / 1440.0f;
}

float etp_lookup(std::span<const float> days, std::span<const float> values, float d0,
                 float elapsed_days) {
  // fmod first: a start day and a run of any length give a day of the year.
  const float of_year = std::fmod(d0 + elapsed_days, 365.0f);
  // fmod turns an infinite sum into NaN, so that case reads day 0. The cast truncates, so 400.0
  // becomes 35 and the lookup gives 0.4 + (3/28) * 0.6.
  const int day = std::isfinite(of_year) ? static_cast<int>(of_year) : 0;
  return table_at(days, values, static_cast<float>(day));
}

// Returns a header naming the catchment padded to 16 columns, the reason, and a blank line. The
// constant-coefficient and Horner models are never refused.
std::vector<std::string> production_faults(const std::string& catchment, const Production& p) {
  std::string why;
  switch (p.code) {
  case constant_coefficient:
  case horner:
    break;
  case holtan:
    // The relative store 1 - L/p3 needs a store of some capacity.
    if (!(p.p3 > 0.0f)) why = " modele de Holtan : la capacite du reservoir (p3) doit etre > 0";
    break;
  case scs:
    if (p.p1 < 0.0f) why = " modele SCS : la retention maximale (p1) doit etre >= 0";
    else if (p.p3 < 0.0f) why = " modele SCS : la capacite du premier reservoir (p3) doit etre >= 0";
    break;
  default:
    why = " fonction de production non reconnue : " + std::to_string(p.code);
  }
  if (why.empty()) return {};
  return {" ** erreur de donnees pour le bv " + name16(catchment) + " **", why, ""};
}

// Example: p2 = 0.002 days is 172.8 s, which is shorter than a 300 s step, so this returns true.
bool base_flow_outruns_step(const Production& p, float dt) {
  const float base_constant = p.p2 * 86400.0f;  // s
  return p.code == scs && base_constant > 0.0f && base_constant < dt;
}

std::vector<float> net_rain(const NetRainInput& in, std::vector<float>& pb, const StateIo& state) {
  const std::size_t npt = pb.size();
  std::vector<float> pn(npt, 0.0f);
  const float dt = in.dt;
  const auto& m = in.model;
  const auto days = etp_days();
  const auto values = etp_values();
  // A store is saved as the save step finds it, before that step's rain: the
  // restarted run begins with that same step and takes its rain itself.
  const auto save_slot = [&](std::size_t j, int slot, float value) {
    // saving_at takes the step number counted from 1, so the value stored is the store as that
    // step finds it.
    if (state.saving_at(static_cast<int>(j + 1))) state.save->slot(slot) = value;
  };
  switch (m.code) {
  case constant_coefficient:
    for (std::size_t j = 0; j < npt; ++j) pn[j] = m.p1 * pb[j];
    break;
  case horner: {
    float level = state.restart ? state.restart->slot(1) : 0.0f;  // m of loss
    // Horner and Holtan take one evapotranspiration rate, at the start day, for the whole run. SCS
    // reads the table again at every step.
    const float e = etp_lookup(days, values, in.start_day, 0.0f) / mm_day_to_m_s;
    for (std::size_t j = 0; j < npt; ++j) {
      save_slot(j, 1, level);
      // x is the fraction of the rain lost; it decays with the loss stored so far, measured in mm.
      const float x = m.p1 * std::exp(-m.p2 * level * 1000.0f);
      pn[j] = in.ci * pb[j] * (1.0f - x);
      level += x * pb[j] * dt;
      if (in.start_date_known) {
        level -= e * dt;
        if (level < 0.0f) level = 0.0f;
      }
    }
    break;
  }
  case holtan: {
    float level = state.restart ? state.restart->slot(1) : 0.0f;  // m
    const float e = etp_lookup(days, values, in.start_day, 0.0f) / mm_day_to_m_s;
    for (std::size_t j = 0; j < npt; ++j) {
      save_slot(j, 1, level);
      // r is the store's free fraction. When r <= 0 the store is full and only the final capacity
      // p1 infiltrates.
      const float r = 1.0f - level * 1000.0f / m.p3;
      float f = r <= 0.0f ? m.p1 : m.p1 + m.p2 * std::pow(r, 0.7f);
      f *= 0.000000278f;  // mm/h to m/s
      // Rain below the infiltration capacity all infiltrates, and none runs off.
      if (pb[j] <= f) {
        pn[j] = 0.0f;
        level += pb[j] * dt;
      } else {
        pn[j] = pb[j] - f;
        level += f * dt;
      }
      if (in.start_date_known) {
        level -= e * dt;
        if (level < 0.0f) level = 0.0f;
      }
      // The store drains with a 10-day constant.
      level -= (level / 864000.0f) * dt;
      if (level < 0.0f) level = 0.0f;
    }
    break;
  }
  case scs: {
    const float retention = m.p1 / 1000.0f;       // m
    const float base_constant = base_flow_outruns_step(m, dt) ? dt : m.p2 * 86400.0f;  // s
    const float first_capacity = m.p3 / 1000.0f;  // m
    // Both stores come back from a saved state: S2 in slot 1, S1 in slot 2.
    float s2 = state.restart ? state.restart->slot(1) : 0.0f;
    float s1 = state.restart ? state.restart->slot(2) : 0.0f;
    for (std::size_t j = 0; j < npt; ++j) {
      save_slot(j, 1, s2);
      save_slot(j, 2, s1);
      const float elapsed = static_cast<float>(j + 1) * dt / 86400.0f;
      const float e = etp_lookup(days, values, in.start_day, elapsed) / mm_day_to_m_s;
      s1 = s1 + pb[j] * dt - e * dt;
      if (s1 < 0.0f) s1 = 0.0f;
      float u = 0.0f;
      if (s1 > first_capacity) {
        // The overflow of the first store, as an intensity, becomes the rain this model passes on;
        // pb is overwritten with it on the next line.
        u = (s1 - first_capacity) / dt;
        s1 = first_capacity;
      }
      pb[j] = u;
      float b = 0.0f;
      if (base_constant > 0.0f) {
        b = s2 / base_constant;
        if (b < 0.0f) b = 0.0f;
      }
      float c = 0.0f;
      // c stays 0 until S2 passes 0.2 times the retention. With a retention of 0, c = S2^2 / S2^2
      // = 1 as soon as S2 > 0.
      if (s2 > 0.2f * retention) {
        const float den = s2 + 0.8f * retention;
        c = (s2 - 0.2f * retention) * (s2 + 1.8f * retention) / (den * den);
      }
      pn[j] = b + c * u;
      s2 = s2 + (u - pn[j]) * dt;
      if (s2 < 0.0f) s2 = 0.0f;
    }
    break;
  }
  default:
    // Thrown with the defaults: the fault goes to the log only and is not counted.
    throw HydrologyFault({" ** erreur de donnees : fonction de production non reconnue : " +
                          std::to_string(m.code)});
  }
  return pn;
}

} // namespace ombreval::runoff::hydrology
