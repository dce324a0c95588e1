#include "basin.h"

#include "engine_run.h"
#include "storage_release.h"
#include "fixed_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ombreval::routing {

namespace {

constexpr float two_pi = 6.28f;
constexpr float weir_coefficient = 0.4f;   // free overflow over the basin's rim
constexpr float seconds_per_minute = 60.0f;
constexpr float smallest_discharge = 0.0001f;  // m3/s: below, a discharge is 0

// The highest level starts below any level, so that a basin lying below 0 m
// gets its true maximum.
constexpr float lowest_level = std::numeric_limits<float>::lowest();

float zeroed(float q) { return q < smallest_discharge ? 0.0f : q; }

// The state held for the save point: the start when the save point is 1 (or
// outside the run), the state after the step of that index otherwise.
bool is_save_point(const BasinStep& step, std::size_t i) {
  return step.save_point >= 2 && static_cast<std::size_t>(step.save_point) == i + 1;
}

// Below that count of sub-steps a basin's own time is resolved; above it the
// level follows the inflow within a sub-step, which the implicit weight
// carries.
constexpr int max_sub_steps = 16;

// The sub-steps of a step: at most twice the basin's time constant long (at
// most max_sub_steps), each weighing the discharges of its end by theta and
// those of its start by 1 - theta: one half, the trapeze the volumes of the run
// are reckoned with, within twice the time constant; more towards the end
// beyond it, so that a level that follows the inflow within seconds does not
// swing.
struct SubSteps {
  int count;
  double length;  // s
  double theta;
};
SubSteps sub_steps(double step_seconds, double time_constant) {
  const double tau = std::max(time_constant, 1.0e-9);
  const double wanted = std::ceil(step_seconds / (2.0 * tau));
  const int m = wanted >= max_sub_steps ? max_sub_steps : std::max(1, static_cast<int>(wanted));
  const double h = step_seconds / m;
  return {m, h, std::max(0.5, 1.0 - tau / h)};
}

// The level (m) in [lo, hi] where the rising function g changes sign.
template <class G>
double level_root(G g, double lo, double hi) {
  for (int i = 0; i < 100 && hi - lo > 1.0e-12 * std::max(1.0, std::fabs(hi)); ++i) {
    const double mid = 0.5 * (lo + hi);
    if (g(mid) > 0.0) hi = mid; else lo = mid;
  }
  return 0.5 * (lo + hi);
}

// The discharges of a step and the volumes that left over it.
struct BasinOutflow {
  double level = 0.0;
  double volume_leak = 0.0;  // m3 through the leak (restitution)
  double volume_over = 0.0;  // m3 over the rim
  float leak = 0.0f;         // m3/s at the end of the step
  float over = 0.0f;
  double leak_end = 0.0;     // the same, as the next step starts from them
  double over_end = 0.0;
};

// The inflow of sub-step j of m (from 1) of a step whose inflow goes from q0
// to q1 (m3/s), the sub-step h seconds long: its discharge at the end, m3/s,
// and its volume, m3 (the trapeze of its ends).
struct SubStepInflow {
  double end;
  double volume;
};
SubStepInflow sub_step_inflow(float q0, float q1, int j, int m, double h) {
  const double ia = static_cast<double>(q0) + static_cast<double>(q1 - q0) * (j - 1) / m;
  const double ib = j == m ? static_cast<double>(q1)
                           : static_cast<double>(q0) + static_cast<double>(q1 - q0) * j / m;
  return {ib, 0.5 * h * (ia + ib)};
}

// The end of a sub-step: the level, the leak and overflow there (m3/s) and
// the volumes that left by them over the sub-step (m3). `solved`: the level
// is the root of the storage equation, not the bottom of an emptied basin or
// the top of a full one.
struct SubStepEnd {
  double level;
  double leak;
  double over;
  double volume_leak;
  double volume_over;
  bool solved;
};

// The storage equation of one sub-step of `sub`, solved for the level at its
// end: what the basin holds changes by the inflow less the leak and the
// overflow, those of the end weighed by wt and those of the start (leak_now,
// over_now, m3/s) by 1 - wt. The weight of the end follows the time constant
// at the step's start; when the end finds the basin quicker (the overflow has
// begun), the sub-step is solved again with the weight of the end. Leak and
// overflow rise with the level, so the root lies between the bottom and the
// basin's upper bound. The basin gives, at the sub-step's start:
//   change(level): what it holds at `level` less what it holds now, m3;
//   held(): what it holds now above its bottom, m3;
//   at(level, inflow): `.leak` and `.over` at `level` under that inflow, m3/s;
//   time_constant(level, inflow): s;
//   upper(g, net_inflow): a level where the equation g is not below 0;
//   bottom, and, for a basin that fills (RSP's): fills, top and spilled(in),
//   what it holds with the inflow in less what it holds at its top, m3.
template <class Basin>
SubStepEnd solve_sub_step(const Basin& basin, const SubSteps& sub, SubStepInflow inflow,
                          double leak_now, double over_now) {
  const double h = sub.length;
  const double ib = inflow.end;
  const double in = inflow.volume;
  for (double wt = sub.theta;;) {
    const double gone = (1.0 - wt) * h * (leak_now + over_now);
    const auto g = [&](double level) {
      const auto q = basin.at(level, ib);
      return basin.change(level) + wt * h * (q.leak + q.over) - (in - gone);
    };
    if (g(basin.bottom) >= 0.0) {
      // Empty at the end: what it held and what came in leave over the
      // sub-step, by the leak (and the overflow the bottom level gives).
      const double all = basin.held() + in;
      const double over = std::min(basin.at(basin.bottom, ib).over, all / h);
      const double leak = std::max(all / h - over, 0.0);
      return {basin.bottom, leak, over, h * leak, h * over, false};
    }
    if constexpr (requires { basin.spilled(in); }) {
      if (basin.fills && g(basin.top) <= 0.0) {
        // Full: what it cannot hold goes over.
        const double leak = basin.at(basin.top, ib).leak;
        const double volume_leak = h * ((1.0 - wt) * leak_now + wt * leak);
        const double volume_over = basin.spilled(in) - volume_leak;
        return {basin.top, leak, volume_over / h, volume_leak, volume_over, false};
      }
    }
    const double level = level_root(g, basin.bottom, basin.upper(g, in - gone));
    const double wt_end = std::max(0.5, 1.0 - basin.time_constant(level, ib) / h);
    if (wt_end > wt) {
      wt = wt_end;
      continue;
    }
    const auto q = basin.at(level, ib);
    return {level, q.leak, q.over, h * ((1.0 - wt) * leak_now + wt * q.leak),
            h * ((1.0 - wt) * over_now + wt * q.over), true};
  }
}

// A basin with a leak law between its low and high levels and a free
// overflow over its top level, holding Sm (z - Z(1)): `elem_rs` and
// `elem_rd`. The storage equation of each step is solved for the level at its
// end, in implicit sub-steps no longer than the basin's time constant: leak
// and overflow rise with the level, so the root is bracketed between the
// bottom and the level the step's inflow alone would give, and the volume of
// each sub-step is held exactly whatever the inflow.
struct SeriesBasin {
  const BasinTable& table;
  float qleak;   // leak (restitution) discharge once the basin fills
  float cov;     // overflow coefficient, 0 when sizing
  float sm;      // mean plan area, m2
  float zlow;
  float zhigh;

  double leak(double z, double inflow) const {
    const double q = qleak;
    if (inflow > q || z > static_cast<double>(zhigh)) return q;
    if (z < static_cast<double>(zlow)) return inflow;
    return inflow + (q - inflow) * (z - static_cast<double>(zlow)) /
                        (static_cast<double>(zhigh) - static_cast<double>(zlow));
  }
  double over(double z) const {
    const double above = z - static_cast<double>(table.z[last_table_point]);
    return above > 0.0 ? static_cast<double>(cov) * above * std::sqrt(above) : 0.0;
  }
  double time_constant(double z, double inflow) const {
    double slope = 1.5 * static_cast<double>(cov) *
                   std::sqrt(std::max(z - static_cast<double>(table.z[last_table_point]), 0.0));
    if (inflow <= static_cast<double>(qleak))
      slope += (static_cast<double>(qleak) - inflow) /
               std::max(static_cast<double>(zhigh) - static_cast<double>(zlow), 1.0e-9);
    return slope > 0.0 ? static_cast<double>(sm) / slope : 1.0e30;
  }

  // The basin at level z, as solve_sub_step sees it.
  struct Stage {
    const SeriesBasin& basin;
    double area;
    double z;
    double bottom;
    struct Discharges {
      double leak;
      double over;
    };
    double change(double level) const { return area * (level - z); }
    double held() const { return area * (z - bottom); }
    Discharges at(double level, double inflow) const {
      return {basin.leak(level, inflow), basin.over(level)};
    }
    double time_constant(double level, double inflow) const {
      return basin.time_constant(level, inflow);
    }
    template <class G> double upper(const G&, double net_inflow) const {
      return z + net_inflow / area;
    }
  };

  // Advances the level z from the inflow q0 (start of step) to q1 (end); the
  // leak and overflow at the start are those of the end of the last step.
  BasinOutflow advance(double z, float q0, float q1, double leak_start, double over_start,
                       double step_seconds) const {
    BasinOutflow o;
    const SubSteps sub = sub_steps(step_seconds, time_constant(z, q1));
    const double area = sm;
    const double bottom = table.z[0];
    double leak_now = leak_start;
    double over_now = over_start;
    for (int j = 1; j <= sub.count; ++j) {
      const SubStepInflow inflow = sub_step_inflow(q0, q1, j, sub.count, sub.length);
      const SubStepEnd end =
          solve_sub_step(Stage{*this, area, z, bottom}, sub, inflow, leak_now, over_now);
      o.volume_leak += end.volume_leak;
      o.volume_over += end.volume_over;
      // The level moves by the volume kept, so that the sub-step holds the water.
      z = end.solved ? z + (inflow.volume - end.volume_leak - end.volume_over) / area : end.level;
      leak_now = end.leak;
      over_now = end.over;
    }
    o.level = z;
    o.leak = static_cast<float>(leak_now);
    o.over = static_cast<float>(over_now);
    o.leak_end = leak_now;
    o.over_end = over_now;
    return o;
  }
};

float mean_area(const BasinTable& table) { return table.volume() / table.height(); }

// A step whose level or discharges are no longer numbers (an overflow beyond
// single precision) fails the routing rather than pass them on.
bool finite_step(const BasinOutflow& out) {
  return std::isfinite(out.level) && std::isfinite(static_cast<float>(out.level)) &&
         std::isfinite(out.volume_leak) && std::isfinite(out.volume_over) &&
         std::isfinite(out.leak) && std::isfinite(out.over);
}

// The reported leak and overflow of a basin, each released against the volume
// that left by it (storage_release.h). A leak never goes above the highest
// value its law has given (what is pending while it stays there goes out when
// it falls); an overflow never above the inflow peak.
struct BasinRelease {
  StorageRelease leak;
  StorageRelease over;
  float leak_top = 0.0f;
  float over_top = 0.0f;  // the inflow peak, or the true overflow where higher

  void report(const BasinOutflow& out, std::vector<float>& qleak, std::vector<float>& qover,
              std::size_t i, double step_seconds) {
    leak_top = std::max(leak_top, out.leak);
    over_top = std::max(over_top, out.over);
    qleak[i] = leak.report(zeroed(out.leak), out.volume_leak, qleak[i - 1], step_seconds, leak_top);
    qover[i] = over.report(zeroed(out.over), out.volume_over, qover[i - 1], step_seconds, over_top);
  }
  double pending() const { return leak.pending + over.pending; }
};


float peak_of(std::span<const float> q) {
  float p = 0.0f;
  for (float v : q) p = std::max(p, v);
  return p;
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
      step.sizing ? 0.0f : weir_coefficient * engine_root_2g * std::sqrt(table.s[last_table_point]);
  const SeriesBasin basin{table, qf, cov, sm, table.low_level(), table.high_level()};
  const double step_seconds =
      static_cast<double>(seconds_per_minute) * static_cast<double>(step.dt);

  double z = basin.zlow;
  if (restart) {
    z = restart->level;
    r.qout[0] = restart->qout;
    r.qover[0] = restart->qover;
  } else {
    r.qout[0] = qin[0];
    r.qover[0] = 0.0f;
    r.base_warning = qin[0] > qf;
  }
  r.held = {static_cast<float>(z), r.qout[0], r.qover[0]};
  r.highest = npt > 1 ? lowest_level : static_cast<float>(z);
  const double z_start = z;
  r.held_at_start = static_cast<double>(sm) * (z_start - static_cast<double>(table.z[0]));
  BasinRelease release{{}, {}, r.qout[0], std::max(r.qover[0], peak_of(qin))};
  double leak_now = r.qout[0];
  double over_now = r.qover[0];

  for (std::size_t i = 1; i < npt; ++i) {
    const BasinOutflow out =
        basin.advance(z, qin[i - 1], qin[i], leak_now, over_now, step_seconds);
    leak_now = out.leak_end;
    over_now = out.over_end;
    if (!finite_step(out)) {
      r.status = BasinStatus::step_failed;
      return r;
    }
    z = out.level;
    release.report(out, r.qout, r.qover, i, step_seconds);
    r.highest = std::max(r.highest, static_cast<float>(z));
    // The saved level holds what the release still owes the hydrographs, so
    // that a restarted run lets it out and no water is lost between runs.
    if (is_save_point(step, i))
      r.held = {static_cast<float>(z + release.pending() / static_cast<double>(sm)), r.qout[i],
                r.qover[i]};
  }
  r.volume_used = (r.highest - table.z[0]) * sm;
  r.stored_change = static_cast<double>(sm) * (z - z_start) + release.pending();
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
                                : weir_coefficient * engine_root_2g * two_pi *
                                      std::sqrt(table.s[last_table_point] / engine_pi);
  const SeriesBasin basin{table, qrest, cov, sm, table.low_level(), table.high_level()};
  const double step_seconds =
      static_cast<double>(seconds_per_minute) * static_cast<double>(step.dt);

  double z = basin.zlow;
  const double z_start = z;
  r.held_at_start = static_cast<double>(sm) * (z_start - static_cast<double>(table.z[0]));
  r.qrest[0] = qd[0];
  r.qover[0] = 0.0f;
  r.base_warning = qd[0] > qrest;
  r.highest = npt > 1 ? lowest_level : static_cast<float>(z);
  BasinRelease release{{}, {}, r.qrest[0], peak_of(qd)};
  double leak_now = r.qrest[0];
  double over_now = 0.0;

  for (std::size_t i = 1; i < npt; ++i) {
    // The highest level of RD is taken at the start of each step.
    r.highest = std::max(r.highest, static_cast<float>(z));
    const BasinOutflow out = basin.advance(z, qd[i - 1], qd[i], leak_now, over_now, step_seconds);
    leak_now = out.leak_end;
    over_now = out.over_end;
    if (!finite_step(out)) {
      r.status = BasinStatus::step_failed;
      return r;
    }
    z = out.level;
    release.report(out, r.qrest, r.qover, i, step_seconds);
  }
  for (std::size_t i = 0; i < npt; ++i) r.qout[i] = qin[i] >= qref ? qref : qin[i];
  r.stored_change = static_cast<double>(sm) * (z - z_start) + release.pending();
  r.volume_used = ztov(table, r.highest);
  if (!std::isfinite(r.volume_used)) r.status = BasinStatus::step_failed;
  return r;
}

std::optional<RspCheckFailure> rsp_check(const BasinTable& table, const RspLaws& laws) {
  const float z1 = table.z[0];
  const float z10 = table.z[last_table_point];
  if (laws.hf[0] < z1) return RspCheckFailure{1, laws.hf[0], z1};
  if (laws.hd[0] < z1) return RspCheckFailure{2, laws.hd[0], z1};
  if (laws.hf[last_table_point] > z10) return RspCheckFailure{3, laws.hf[last_table_point], z10};
  if (laws.hd[last_table_point] > z10) return RspCheckFailure{4, laws.hd[last_table_point], z10};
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

namespace {

// The volume (m3) of a basin at a level: the plan area goes linearly between
// the points of its table, so the volume is the trapezes below the level; above
// the top level it grows with the top area. Continuous and rising, so a level
// step that holds this volume holds the water.
double basin_volume(const BasinTable& table, double z) {
  if (z <= static_cast<double>(table.z[0])) return 0.0;
  for (std::size_t j = 0; j < last_table_point; ++j) {
    const double z0 = table.z[j];
    const double z1 = table.z[j + 1];
    if (z > z1 || z1 <= z0) continue;
    const double s0 = table.s[j];
    const double s = s0 + (static_cast<double>(table.s[j + 1]) - s0) * (z - z0) / (z1 - z0);
    return static_cast<double>(table.v[j]) + (z - z0) * 0.5 * (s0 + s);
  }
  return static_cast<double>(table.v[last_table_point]) +
         (z - static_cast<double>(table.z[last_table_point])) * static_cast<double>(table.s[last_table_point]);
}

// The area (m2) of a basin at a level, from its volume: what a rise of 1 mm
// holds.
double basin_area(const BasinTable& table, double z) {
  return std::max(basin_volume(table, z + 0.001) - basin_volume(table, z), 0.0) / 0.001;
}

// An RSP basin at level z holding `volume`, as solve_sub_step sees it.
// `laws_at(level)` gives the leak and overflow laws there with the slope of
// their sum; `fills`: in diagnostic mode, what the basin cannot hold at its
// top goes over.
template <class LawsAt> struct RspStage {
  const BasinTable& table;
  const LawsAt& laws_at;
  double bottom;
  double top;
  bool fills;
  double z;
  double volume;  // m3

  double change(double level) const { return basin_volume(table, level) - volume; }
  double held() const { return volume; }
  auto at(double level, double) const { return laws_at(level); }
  double time_constant(double level, double) const {
    const auto w = laws_at(level);
    return w.slope > 0.0 ? basin_area(table, level) / w.slope : 1.0e30;
  }
  template <class G> double upper(const G& g, double) const {
    double hi = fills ? top : std::max(z, top) + 1.0;
    for (int k = 0; k < 200 && g(hi) < 0.0; ++k) hi += hi - bottom;
    return hi;
  }
  double spilled(double in) const { return volume + in - basin_volume(table, top); }
};

} // namespace

RspResult rsp_route(engines::EngineRun&, const BasinTable& table, const RspLaws& laws, float z0,
                    std::span<const float> qin, const BasinStep& step,
                    const std::optional<BasinState>& restart) {
  RspResult r;
  const std::size_t npt = qin.size();
  r.qout.assign(npt, 0.0f);
  r.qover.assign(npt, 0.0f);
  if (npt == 0) return r;

  const double bottom = table.z[0];
  const double top = table.z[last_table_point];
  const double step_seconds =
      static_cast<double>(seconds_per_minute) * static_cast<double>(step.dt);
  const bool overflow = !step.sizing;

  // The leak and overflow laws at a level, with the slope of their sum; false
  // when a law table cannot be read there.
  bool readable = true;
  struct Laws {
    double leak = 0.0;
    double over = 0.0;
    double slope = 0.0;
  };
  const auto laws_at = [&](double level) {
    const auto z = static_cast<float>(level);
    const auto l = sxtoy(laws.hf, laws.qf, z);
    const auto o = sxtoy(laws.hd, laws.qd, z);
    if (!l || !o) {
      readable = false;
      return Laws{};
    }
    Laws w{static_cast<double>(l->value), 0.0, static_cast<double>(l->slope)};
    if (overflow) {
      w.over = static_cast<double>(o->value);
      w.slope += static_cast<double>(o->slope);
    }
    return w;
  };

  double z = restart ? restart->level : z0;
  if (restart) {
    r.qout[0] = restart->qout;
    r.qover[0] = restart->qover;
  } else {
    const auto l = sxtoy(laws.hf, laws.qf, static_cast<float>(z));
    const auto o = sxtoy(laws.hd, laws.qd, static_cast<float>(z));
    if (!l || !o) {
      r.status = BasinStatus::sxtoy_failed;
      return r;
    }
    r.qout[0] = l->value;
    r.qover[0] = o->value;
  }
  r.held = {static_cast<float>(z), r.qout[0], r.qover[0]};
  r.highest = npt > 1 ? lowest_level : static_cast<float>(z);
  double held = basin_volume(table, z);
  const double held_start = held;
  r.held_at_start = held_start;
  double leak_now = r.qout[0];
  double over_now = overflow ? static_cast<double>(r.qover[0]) : 0.0;
  BasinRelease release{{}, {}, r.qout[0], std::max(r.qover[0], peak_of(qin))};
  const auto stage = [&] {
    return RspStage<decltype(laws_at)>{table, laws_at, bottom, top, overflow, z, held};
  };

  for (std::size_t i = 1; i < npt; ++i) {
    // The storage equation of the step, in implicit sub-steps no longer than
    // the basin's time constant: what is held changes by the inflow less leak
    // and overflow at the end of each sub-step. Below the bottom the basin is
    // empty and lets out only what it had and took in; at the top, in
    // diagnostic mode, what it cannot hold goes over.
    const SubSteps sub = sub_steps(step_seconds, stage().time_constant(z, qin[i]));
    BasinOutflow out;
    for (int j = 1; j <= sub.count; ++j) {
      const SubStepInflow inflow = sub_step_inflow(qin[i - 1], qin[i], j, sub.count, sub.length);
      const SubStepEnd end = solve_sub_step(stage(), sub, inflow, leak_now, over_now);
      if (!readable) {
        r.status = BasinStatus::sxtoy_failed;
        return r;
      }
      z = end.level;
      leak_now = end.leak;
      over_now = end.over;
      held += inflow.volume - end.volume_leak - end.volume_over;
      out.volume_leak += end.volume_leak;
      out.volume_over += end.volume_over;
      r.highest = std::max(r.highest, static_cast<float>(z));
    }
    out.level = z;
    out.leak = static_cast<float>(leak_now);
    out.over = static_cast<float>(over_now);
    // A step whose discharges are no longer numbers fails the routing rather
    // than pass them on.
    if (!finite_step(out) || !std::isfinite(held)) {
      r.status = BasinStatus::step_failed;
      return r;
    }
    release.report(out, r.qout, r.qover, i, step_seconds);
    // The saved level holds what the release still owes the hydrographs.
    if (is_save_point(step, i)) {
      const double owed = held + release.pending();
      const double level = level_root(
          [&](double x) { return basin_volume(table, x) - owed; }, bottom,
          std::max(z, top) + std::max(release.pending(), 0.0) /
                                 std::max(static_cast<double>(table.s[last_table_point]), 1.0e-6) + 1.0);
      r.held = {static_cast<float>(level), r.qout[i], r.qover[i]};
    }
  }
  r.volume_used = ztov(table, r.highest);
  r.stored_change = held - held_start + release.pending();
  if (!std::isfinite(r.volume_used)) r.status = BasinStatus::step_failed;
  return r;
}

} // namespace ombreval::routing
