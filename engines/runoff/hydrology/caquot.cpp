#include "caquot.h"

#include "gross_rain.h"
#include "hydrology_fault.h"
#include "shared_messages.h"
#include "transfer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ombreval::runoff::hydrology {

std::vector<std::string> caquot_faults(const std::string& catchment, float area, float length,
                                       float slope, float ci) {
  if (area > 0.0f && length > 0.0f && slope > 0.0f && ci > 0.0f) return {};
  return {" ** erreur de donnees pour le bv " + name16(catchment) + " **",
          " pluie type Caquot : la surface, la longueur, la pente et le coefficient",
          " d'impermeabilisation doivent etre > 0",
          ""};
}

float caquot_peak(float area, float length, float slope, float c, float a, float b) {
  const float u = 1.0f + 0.287f * b;
  const float v = -0.41f * b;
  const float w = 0.95f + 0.507f * b;
  const float k = std::pow(0.5f, b) * a / 6.6f;
  float q = std::pow(k, 1.0f / u) * std::pow(slope, v / u) * std::pow(c, 1.0f / u) *
            std::pow(area, w / u);
  const float hm = 0.01f * length;  // hm
  q *= std::pow(4.0f * area / (hm * hm), 0.3f);
  return q;
}

CaquotRain caquot_hyetograph(float a, float b, float k, float k0, float ci, float dt,
                             std::span<const float> grid_times) {
  std::vector<float> t;
  std::vector<float> v;
  if (k0 <= 10.0f) {
    t = {0.0f, 2.0f * k, 2.5f * k, 3.0f * k, 5.0f * k};
    v = {0.0f, 0.0f, 2.0f * a * std::pow(k, b), 0.0f, 0.0f};
  } else {
    const float x = 2.0f * a * std::pow(2.0f, b) * std::pow(0.25f * k, b);
    const float tenth_b = std::pow(0.1f, b);
    const float i1 = (1.0f - std::pow(0.1f, 1.0f + b)) * x / (0.9f * tenth_b);
    const float i2 = (tenth_b - 1.0f) * x / (0.9f * tenth_b);
    t = {0.0f, 2.25f * k, 2.5f * k, 2.75f * k, 5.0f * k};
    v = {0.0f, i1, i2, i1, 0.0f};
  }
  for (auto& x : t) x *= 60.0f;     // min to s
  for (auto& x : v) x /= 60000.0f;  // mm/min to m/s
  CaquotRain r;
  r.p = nterp2_pp(t, v, grid_times);
  for (float x : r.p) r.hb += x * dt;
  for (auto& x : r.p) x *= ci;
  r.hn = ci * r.hb;
  return r;
}

std::vector<float> caquot_reservoir(float k, float dt, std::vector<float>& p, float area) {
  for (auto& x : p) x *= area * 10000.0f;
  return linear_reservoir(k, dt, p, 0.0f, 0.0f);
}

namespace {

// The routing engine holds 2000 points a hydrograph (the runoff engine 3000):
// a step proposed to the user gives the run at most that many.
constexpr double max_remedy_points = 2000.0;

// A lag's hydrograph is searched on the run's step from the run's first time
// up to the first point past its storm: beyond, no rain comes in and the
// discharge only falls. However long the storm, at most this many points.
constexpr std::size_t max_search_points = 200000;

struct LagTry {
  float lag;   // min
  float qmax;  // m3/s
};

// The points t0 + j dt of the run's grid, from the first, up to the first
// at or past the end of the storm of lag K (5 K), whatever the run's length.
std::vector<float> grid_through_storm(float t0, float dt, float lag) {
  const float storm_end = 5.0f * lag * 60.0f;  // s
  const double needed = std::ceil((static_cast<double>(storm_end) - static_cast<double>(t0)) /
                                  static_cast<double>(dt)) + 2.0;
  if (!(needed <= static_cast<double>(max_search_points)))
    throw HydrologyFault(
        {" hydrogramme de Caquot trop long pour le pas de temps : sa pluie d'un lag time de" +
             engines::messages::fixed_text(static_cast<double>(lag), 10, 2) + " mn",
         " dure" + engines::messages::fixed_text(5.0 * static_cast<double>(lag), 10, 2) + " mn, plus de " + std::to_string(max_search_points) +
             " pas de temps de" + engines::messages::fixed_text(static_cast<double>(dt) / 60.0, 10, 2) + " mn",
         " revoir la longueur de cheminement, la surface et la pente du bv"});
  std::vector<float> t;
  t.reserve(static_cast<std::size_t>(std::max(needed, 1.0)));
  for (std::size_t j = 0;; ++j) {
    t.push_back(t0 + static_cast<float>(j) * dt);
    if (!(t.back() < storm_end)) break;
  }
  return t;
}

// The lag search on the grid of step dt from t0: true with `r.lag` holding
// the lag found; false when no lag of at least 2 steps gives the Caquot
// peak. Each lag's peak is read on its whole hydrograph, however long the
// run. `tries` gets every lag tried and its peak.
bool search_lag(CaquotResult& r, float area, float ci, float k0, float dt, float t0, float a,
                float b, std::vector<LagTry>& tries) {
  float k = k0;
  const float qc = r.qcaquot;
  const auto run = [&](float lag) {
    const std::vector<float> t = grid_through_storm(t0, dt, lag);
    CaquotRain rain = caquot_hyetograph(a, b, lag, k0, ci, dt, t);
    const std::vector<float> q = caquot_reservoir(lag, dt, rain.p, area);
    r.lag = lag;
    ++r.hydrographs;
    float qmax = q.empty() ? 0.0f : q[0];
    for (float x : q)
      if (x > qmax) qmax = x;
    tries.push_back({lag, qmax});
    return qmax;
  };
  // A lag under half a step turns the reservoir's discharge negative at every
  // other step (its C3 below 0), which the cut at 0 makes water of: no answer
  // however close its peak.
  const float half_step = 0.5f * dt / 60.0f;
  const auto close = [qc, half_step, &r](float qmax) {
    return r.lag >= half_step && qmax > 0.0f && std::fabs(qc - qmax) / qmax <= 0.01f;
  };

  // The secant search, then halving once both sides are found; its lag stands
  // wherever it converges. A lag falling to its floor of 2 steps after the
  // fourth hydrograph stands there only where the floor's peak is within 1%
  // of the Caquot peak; elsewhere the bracket below looks on from the floor.
  const float kmin = 2.0f * dt / 60.0f;
  const float klim = kmin + 0.01f * kmin;
  float kb = 0.0f;
  float kh = 0.0f;
  for (int count = 2; count <= 21; ++count) {
    if (count > 4 && k < klim) {
      if (close(run(kmin))) return true;
      break;
    }
    const float qmax = run(k);
    // A hydrograph of no peak (the storm before the grid) gives the secant
    // nothing to adjust the lag on.
    if (!(qmax > 0.0f)) break;
    if (close(qmax)) return true;
    if (qmax <= qc) kb = k;
    else kh = k;
    if (kb == 0.0f || kh == 0.0f) {
      k = k + (qmax - qc) * k / qmax;
      if (k < kmin) k = klim;
    } else {
      k = (kb + kh) * 0.5f;
    }
  }

  // Bracketing: a lag of at least 2 steps whose peak is above the Caquot
  // peak (too short a lag), and a longer one whose peak is below it. The
  // peak grows as the lag shortens, but unevenly where the storm's triangle
  // spans a few steps only: the shortest lags are looked at one after the
  // other up to twice the floor before the peak is said out of reach.
  float high = -1.0f;
  const auto best_high = [&] {
    for (const LagTry& t : tries)
      if (t.lag >= kmin && t.qmax > qc && t.lag > high) high = t.lag;
  };
  best_high();
  if (high < 0.0f) {
    for (int i = 0; i <= 32 && high < 0.0f; ++i) {
      const float lag = kmin * (1.0f + static_cast<float>(i) / 32.0f);
      if (close(run(lag))) return true;
      best_high();
    }
    if (high < 0.0f) return false;
  }
  float low = -1.0f;
  for (const LagTry& t : tries)
    if (t.lag > high && t.qmax < qc && (low < 0.0f || t.lag < low)) low = t.lag;
  // Longer lags lower the peak.
  for (float lag = 2.0f * high; low < 0.0f && std::isfinite(lag); lag *= 2.0f) {
    const float qmax = run(lag);
    if (close(qmax)) return true;
    if (qmax < qc) low = lag;
  }
  if (low < 0.0f) return false;
  // The peak varies continuously with the lag: halving the bracket closes on
  // a lag whose peak is the Caquot peak, to the precision of the reals.
  for (;;) {
    const float mid = 0.5f * (high + low);
    if (!(mid > high && mid < low)) return false;
    const float qmax = run(mid);
    if (close(qmax)) return true;
    if (qmax > qc) high = mid;
    else low = mid;
  }
}

float first_lag(float area, float length, float slope, float ci) {
  float hp = 0.0f;
  float tp = 0.0f;
  return f_desbordes(area, length, slope, ci, hp, tp, 3);
}

} // namespace

CaquotResult debit_caquot(float area, float length, float slope, float ci, float dt,
                          std::span<const float> grid_times, float a, float b) {
  CaquotResult r;
  r.qcaquot = caquot_peak(area, length, slope, ci, a, b);
  // A peak beyond the reals (an area of 1e38 ha) leaves the lag nothing to
  // match: no time step would make it converge.
  if (!std::isfinite(r.qcaquot) || !(r.qcaquot > 0.0f))
    throw HydrologyFault({" debit de pointe de Caquot non defini ou trop grand",
                          " revoir la surface, la longueur, la pente et le coefficient"
                          " d'impermeabilisation du bv"});
  const float k0 = first_lag(area, length, slope, ci);
  const float t0 = grid_times.empty() ? 0.0f : grid_times.front();
  std::vector<LagTry> tries;
  if (search_lag(r, area, ci, k0, dt, t0, a, b, tries)) {
    // The run's hydrograph: the lag's, over the run's own points.
    CaquotRain rain = caquot_hyetograph(a, b, r.lag, k0, ci, dt, grid_times);
    r.hb = rain.hb;
    r.hn = rain.hn;
    r.q = caquot_reservoir(r.lag, dt, rain.p, area);
    r.inflow = std::move(rain.p);
    for (std::size_t j = 1; j < r.inflow.size(); ++j)
      r.net_rain_volume += 0.5 * static_cast<double>(dt) *
                           (static_cast<double>(r.inflow[j - 1]) + static_cast<double>(r.inflow[j]));
    if (!r.q.empty()) r.stored_at_end = 60.0 * static_cast<double>(r.lag) * static_cast<double>(r.q.back());
    return r;
  }

  // Out of reach on this grid: the largest peak of a lag of at least 2 steps,
  // and the shorter steps over the same times at which the peak is reached.
  const float kmin = 2.0f * dt / 60.0f;
  LagTry reached{kmin, 0.0f};
  for (const LagTry& t : tries)
    if (t.lag >= kmin && t.qmax > reached.qmax) reached = t;
  const CaquotRemedy remedy = caquot_remedy(area, length, slope, ci, dt, grid_times, a, b);
  throw CaquotPeakOutOfReach(r.qcaquot, reached.qmax, reached.lag, dt / 60.0f, remedy);
}

CaquotRemedy caquot_remedy(float area, float length, float slope, float ci, float dt,
                           std::span<const float> grid_times, float a, float b) {
  CaquotRemedy remedy;
  if (grid_times.empty()) return remedy;
  const float qc = caquot_peak(area, length, slope, ci, a, b);
  const float k0 = first_lag(area, length, slope, ci);
  const float t0 = grid_times.front();
  const double span = static_cast<double>(grid_times.back()) - static_cast<double>(t0);
  // Steps in hundredths of a minute, as a scenario holds them: below the
  // run's, and giving the run at most the routing engine's points.
  const auto points = [span](int k) { return std::floor(span / (static_cast<double>(k) * 0.6)) + 1.0; };
  const int below_run = static_cast<int>(std::ceil(static_cast<double>(dt) / 60.0 * 100.0 - 1.0e-3)) - 1;
  int shortest = 1;
  while (shortest <= below_run && points(shortest) > max_remedy_points) ++shortest;
  const auto reaches = [&](int k) {
    // The step as the engine reads it from the scenario.
    const float step = static_cast<float>(static_cast<double>(k) / 100.0) * 60.0f;
    CaquotResult trial;
    trial.qcaquot = qc;
    std::vector<LagTry> ignored;
    return search_lag(trial, area, ci, k0, step, t0, a, b, ignored);
  };
  // From the shortest step up: the longest step below which every step
  // reaches the peak.
  int k = shortest;
  for (; k <= below_run && reaches(k); ++k) remedy.at_most = static_cast<float>(k) / 100.0f;
  if (remedy.at_most > 0.0f || k > below_run) {
    remedy.shortest = static_cast<float>(shortest) / 100.0f;
    return remedy;
  }
  // The shortest step misses it: the steps that reach it, one by one.
  for (++k; k <= below_run; ++k)
    if (reaches(k)) remedy.steps.push_back(static_cast<float>(k) / 100.0f);
  remedy.shortest = static_cast<float>(shortest) / 100.0f;
  return remedy;
}

} // namespace ombreval::runoff::hydrology
