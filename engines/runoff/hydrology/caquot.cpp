#include "caquot.h"

#include "gross_rain.h"
#include "hydrology_fault.h"
#include "transfer.h"

#include <cmath>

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
  float hp = 0.0f;
  float tp = 0.0f;
  float k = f_desbordes(area, length, slope, ci, hp, tp, 3);
  const float k0 = k;
  float kb = 0.0f;
  float kh = 0.0f;
  int count = 1;
  const auto run = [&](float lag) {
    CaquotRain rain = caquot_hyetograph(a, b, lag, k0, ci, dt, grid_times);
    r.hb = rain.hb;
    r.hn = rain.hn;
    r.q = caquot_reservoir(lag, dt, rain.p, area);
    r.inflow = std::move(rain.p);
    r.lag = lag;
    ++r.hydrographs;
  };
  const auto not_converged = [] {
    throw HydrologyFault({" convergence non atteinte apres 20 iterations",
                          " dans routine debit_caquot",
                          " diminuer le pas de temps de simulation "});
  };
  for (;;) {
    ++count;
    const float kmin = 2.0f * dt / 60.0f;
    const float klim = kmin + 0.01f * kmin;
    if (count > 4 && k < klim) {
      run(kmin);
      return r;
    }
    run(k);
    float qmax = r.q.empty() ? 0.0f : r.q[0];
    for (float x : r.q)
      if (x > qmax) qmax = x;
    // A hydrograph of no peak (the storm outside the grid) gives nothing to
    // adjust the lag on.
    if (!(qmax > 0.0f)) not_converged();
    if (std::fabs(r.qcaquot - qmax) / qmax <= 0.01f) return r;
    if (qmax <= r.qcaquot) kb = k;
    else kh = k;
    if (kb == 0.0f || kh == 0.0f) {
      k = k + (qmax - r.qcaquot) * k / qmax;
      if (k < kmin) k = klim;
    } else {
      k = (kb + kh) * 0.5f;
    }
    if (count > 20) not_converged();
  }
}

} // namespace ombreval::runoff::hydrology
