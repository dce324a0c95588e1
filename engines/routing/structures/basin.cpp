#include "basin.h"

#include "engine_run.h"
#include "fixed_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ombreval::routing {

namespace {

constexpr float root_2g = 4.43f;           // sqrt(2 g), m^0.5/s
constexpr float pi = 3.14f;
constexpr float two_pi = 6.28f;
constexpr float weir_coefficient = 0.4f;   // free overflow over the basin's rim
constexpr float end_weight = 0.6f;         // weight of the end of the step
constexpr float seconds_per_minute = 60.0f;
constexpr float smallest_discharge = 0.0001f;  // m3/s: below, a discharge is 0
constexpr std::size_t last = table_points - 1;

// The highest level starts below any level, so that a basin lying below 0 m
// gets its true maximum.
constexpr float lowest_level = std::numeric_limits<float>::lowest();

float zeroed(float q) { return q < smallest_discharge ? 0.0f : q; }

// The state held for the save point: the start when the save point is 1 (or
// outside the run), the state after the step of that index otherwise.
bool is_save_point(const BasinStep& step, std::size_t i) {
  return step.save_point >= 2 && static_cast<std::size_t>(step.save_point) == i + 1;
}

// One linearised step of a basin with a leak law between its low and high
// levels and a free overflow over its top level: `elem_rs` and `elem_rd`.
struct SeriesBasin {
  const BasinTable& table;
  float qleak;   // leak (restitution) discharge once the basin fills
  float cov;     // overflow coefficient, 0 when sizing
  float a0;      // storage term Sm / (60 DT)
  float zlow;
  float zhigh;

  struct Outcome {
    float qo;
    float qov;
  };

  // Advances the level z from the inflow q0 (start of step) to q1 (end).
  Outcome advance(float& z, float q0, float q1) const {
    float a = a0;
    float b = q0 + end_weight * (q1 - q0);
    float qo = 0.0f;
    if (q1 > qleak || z > zhigh) {
      qo = qleak;
    } else if (z < zlow) {
      qo = q1;
    } else {
      qo = q1 + (qleak - q1) * (z - zlow) / (zhigh - zlow);
    }
    b -= qo;
    float qov = 0.0f;
    float g = 0.0f;
    const float top = table.z[last];
    if (z > top) {
      qov = cov * std::pow(z - top, 1.5f);
      g = 1.5f * cov * std::sqrt(z - top);
      a += end_weight * g;
      b -= qov;
    }
    const float dz = b / a;
    z += dz;
    if (z <= table.z[0]) z = table.z[0];
    // The overflow over the step as the level's continuity counts it (the
    // end of the step weighs end_weight): with the whole g dz the reported
    // overflow held water the basin had already let go, or lost it.
    const float over = qov > 0.0f ? qov + end_weight * g * dz : 0.0f;
    return {zeroed(qo), zeroed(over)};
  }
};

float mean_area(const BasinTable& table) { return table.volume() / table.height(); }

// A step whose level or discharges are no longer numbers (an overflow beyond
// single precision) fails the routing rather than pass them on.
bool finite_step(float z, const SeriesBasin::Outcome& out) {
  return std::isfinite(z) && std::isfinite(out.qo) && std::isfinite(out.qov);
}

} // namespace

RsResult rs_route(const BasinTable& table, std::span<const float> qin, float qf,
                  const BasinStep& step, const std::optional<BasinState>& restart) {
  RsResult r;
  const std::size_t npt = qin.size();
  r.qout.assign(npt, 0.0f);
  r.qover.assign(npt, 0.0f);
  if (npt == 0) return r;

  const float sm = mean_area(table);
  const float cov =
      step.sizing ? 0.0f : weir_coefficient * root_2g * std::sqrt(table.s[last]);
  const SeriesBasin basin{table, qf, cov, sm / (seconds_per_minute * step.dt),
                          table.low_level(), table.high_level()};

  float z = basin.zlow;
  if (restart) {
    z = restart->level;
    r.qout[0] = restart->qout;
    r.qover[0] = restart->qover;
  } else {
    r.qout[0] = qin[0];
    r.qover[0] = 0.0f;
    r.base_warning = qin[0] > qf;
  }
  r.held = {z, r.qout[0], r.qover[0]};
  r.highest = npt > 1 ? lowest_level : z;
  const double z_start = z;

  for (std::size_t i = 1; i < npt; ++i) {
    const auto out = basin.advance(z, qin[i - 1], qin[i]);
    if (!finite_step(z, out)) {
      r.status = BasinStatus::step_failed;
      return r;
    }
    r.qout[i] = out.qo;
    r.qover[i] = out.qov;
    r.highest = std::max(r.highest, z);
    if (is_save_point(step, i)) r.held = {z, r.qout[i], r.qover[i]};
  }
  r.volume_used = (r.highest - table.z[0]) * sm;
  r.stored_change = static_cast<double>(sm) * (static_cast<double>(z) - z_start);
  if (!std::isfinite(r.volume_used)) r.status = BasinStatus::step_failed;
  return r;
}

RdResult rd_route(const BasinTable& table, std::span<const float> qin, float qref, float qrest,
                  const BasinStep& step) {
  RdResult r;
  const std::size_t npt = qin.size();
  r.qout.assign(npt, 0.0f);
  r.qrest.assign(npt, 0.0f);
  r.qover.assign(npt, 0.0f);
  if (npt == 0) return r;

  // The basin takes the part of the inflow above the reference discharge.
  std::vector<float> qd(npt);
  for (std::size_t i = 0; i < npt; ++i) qd[i] = std::max(qin[i] - qref, 0.0f);

  const float sm = mean_area(table);
  // The overflow crest is the rim of a circle of the top area.
  const float cov = step.sizing ? 0.0f
                                : weir_coefficient * root_2g * two_pi *
                                      std::sqrt(table.s[last] / pi);
  const SeriesBasin basin{table, qrest, cov, sm / (seconds_per_minute * step.dt),
                          table.low_level(), table.high_level()};

  float z = basin.zlow;
  const double z_start = z;
  r.qrest[0] = qd[0];
  r.qover[0] = 0.0f;
  r.base_warning = qd[0] > qrest;
  r.highest = npt > 1 ? lowest_level : z;

  for (std::size_t i = 1; i < npt; ++i) {
    // The highest level of RD is taken at the start of each step.
    r.highest = std::max(r.highest, z);
    const auto out = basin.advance(z, qd[i - 1], qd[i]);
    if (!finite_step(z, out)) {
      r.status = BasinStatus::step_failed;
      return r;
    }
    r.qrest[i] = out.qo;
    r.qover[i] = out.qov;
  }
  for (std::size_t i = 0; i < npt; ++i) r.qout[i] = qin[i] >= qref ? qref : qin[i];
  r.stored_change = static_cast<double>(sm) * (static_cast<double>(z) - z_start);
  r.volume_used = ztov(table, r.highest);
  if (!std::isfinite(r.volume_used)) r.status = BasinStatus::step_failed;
  return r;
}

std::optional<RspCheckFailure> rsp_check(const BasinTable& table, const RspLaws& laws) {
  const float z1 = table.z[0];
  const float z10 = table.z[last];
  if (laws.hf[0] < z1) return RspCheckFailure{1, laws.hf[0], z1};
  if (laws.hd[0] < z1) return RspCheckFailure{2, laws.hd[0], z1};
  if (laws.hf[last] > z10) return RspCheckFailure{3, laws.hf[last], z10};
  if (laws.hd[last] > z10) return RspCheckFailure{4, laws.hd[last], z10};
  return std::nullopt;
}

std::array<std::string, 3> rsp_check_lines(const RspCheckFailure& failure) {
  static constexpr std::array<const char*, 4> labels = {"hf(1)<h0(1)  ", "hd(1)<h0(1)  ",
                                                        "hf(10)>h0(10)  ", "hd(10)>h0(10)  "};
  const auto k = static_cast<std::size_t>(std::clamp(failure.check, 1, 4) - 1);
  engines::Record third;
  third.blanks(1).text(labels[k]).fixed(failure.law_level, 10, 3).fixed(failure.basin_level, 10, 3);
  return {"  erreur de coherence dans les donnees du modume RSP", "", third.take()};
}

RspResult rsp_route(engines::EngineRun& run, const BasinTable& table, const RspLaws& laws,
                    float z0, std::span<const float> qin, const BasinStep& step,
                    const std::optional<BasinState>& restart) {
  RspResult r;
  const std::size_t npt = qin.size();
  r.qout.assign(npt, 0.0f);
  r.qover.assign(npt, 0.0f);
  if (npt == 0) return r;

  const float z1 = table.z[0];
  const float z10 = table.z[last];
  const float storage_time = seconds_per_minute * step.dt;
  const bool overflow = !step.sizing;

  TableReading leak;
  TableReading over;
  float z = restart ? restart->level : z0;
  {
    const auto l = sxtoy(laws.hf, laws.qf, z);
    const auto o = sxtoy(laws.hd, laws.qd, z);
    if (!l || !o) {
      r.status = BasinStatus::sxtoy_failed;
      return r;
    }
    leak = *l;
    over = *o;
    if (restart) {
      leak.value = restart->qout;
      over.value = restart->qover;
    }
  }
  r.qout[0] = leak.value;
  r.qover[0] = over.value;
  r.held = {z, r.qout[0], r.qover[0]};
  r.highest = npt > 1 ? lowest_level : z;
  const float z_first = z;

  for (std::size_t i = 1; i < npt; ++i) {
    const float zs = z;
    const float s_start = interpolate(run, table.z, table.s, zs);
    float qo = 0.0f;
    float qv = 0.0f;
    for (int pass = 0; pass < 3; ++pass) {
      const float sm = (s_start + interpolate(run, table.z, table.s, z)) / 2.0f;
      float a = sm / storage_time + end_weight * leak.slope;
      float b = qin[i - 1] + end_weight * (qin[i] - qin[i - 1]) - leak.value;
      if (overflow) {
        a += end_weight * over.slope;
        b -= over.value;
      }
      z = zs + b / a;
      if (!std::isfinite(z)) {
        r.status = BasinStatus::step_failed;
        return r;
      }
      const auto l = sxtoy(laws.hf, laws.qf, z);
      const auto o = sxtoy(laws.hd, laws.qd, z);
      if (!l || !o) {
        r.status = BasinStatus::sxtoy_failed;
        return r;
      }
      leak = *l;
      over = *o;
      qo = leak.value;
      qv = overflow ? over.value : 0.0f;
      // What the basin cannot hold below its bottom leaves by the leak, above
      // its top by the overflow.
      if (z < z1) {
        qo += sm * (z1 - z) / storage_time;
        z = z1;
      }
      if (overflow && z > z10) {
        qv += sm * (z - z10) / storage_time;
        z = z10;
      }
      r.highest = std::max(r.highest, z);
    }
    // A step whose discharges are no longer numbers fails the routing rather
    // than pass them on.
    if (!std::isfinite(qo) || !std::isfinite(qv)) {
      r.status = BasinStatus::step_failed;
      return r;
    }
    r.qout[i] = qo;
    r.qover[i] = qv;
    if (is_save_point(step, i)) r.held = {z, r.qout[i], r.qover[i]};
  }
  r.volume_used = ztov(table, r.highest);
  r.stored_change =
      static_cast<double>(ztov(table, z)) - static_cast<double>(ztov(table, z_first));
  if (!std::isfinite(r.volume_used)) r.status = BasinStatus::step_failed;
  return r;
}

} // namespace ombreval::routing
