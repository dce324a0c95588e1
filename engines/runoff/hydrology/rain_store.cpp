#include "rain_store.h"

#include "hydrology_fault.h"

#include <algorithm>
#include <cmath>

namespace ombreval::runoff::hydrology {

std::string name16(const std::string& name) {
  std::string s = name.substr(0, 16);
  s.resize(16, ' ');
  return s;
}

float RadarGrid::at(int step, int i, int j) const {
  if (step < 1 || step > steps() || i < 1 || i > radar_meshes || j < 1 || j > radar_meshes)
    return 0.0f;
  const auto& image = images_[static_cast<std::size_t>(step - 1)];
  return image.empty() ? 0.0f : image[cell(i, j)];
}

void RadarGrid::set(int step, int i, int j, float value) {
  if (step < 1 || step > max_radar_steps || i < 1 || i > radar_meshes || j < 1 ||
      j > radar_meshes)
    return;
  if (step > steps()) images_.resize(static_cast<std::size_t>(step));
  auto& image = images_[static_cast<std::size_t>(step - 1)];
  if (image.empty()) image.assign(static_cast<std::size_t>(radar_meshes * radar_meshes), 0.0f);
  image[cell(i, j)] = value;
}

namespace {

[[noreturn]] void duration_fault() {
  throw HydrologyFault({" ** erreur de donnees pour la pluie de projet **",
                        " incoherence entre les donnees de duree de temps ", ""});
}

void add_point(RainSeries& s, float t, float v) {
  s.t.push_back(t);
  s.v.push_back(v);
}

} // namespace

void to_engine_units(RainSeries& s) {
  for (auto& t : s.t) t *= 60.0f;        // min to s
  for (auto& v : s.v) v /= 60000.0f;     // mm/min to m/s
}

RainSeries simple_triangle(float a, float b, float duration, float peak_time) {
  // A peak at time 0 would make two points share one time: the reading of the
  // series on the grid divides by their distance.
  if (peak_time > duration || peak_time <= 0.0f) duration_fault();
  RainSeries s;
  add_point(s, 0.0f, 0.0f);
  add_point(s, peak_time, 2.0f * a * std::pow(duration, b));
  add_point(s, duration, 0.0f);
  to_engine_units(s);
  return s;
}

RainSeries double_triangle(float a_total, float b_total, float a_intense, float b_intense,
                           float duration, float intense_duration, float peak_time) {
  const float d = intense_duration;
  const float t0 = peak_time - d * 0.5f;
  const float t1 = peak_time + d * 0.5f;
  // D equal to d leaves no time for the base episode (its intensity divides by
  // D - d); an intense episode of no duration has no intensity.
  if (t0 < 0.0f || t1 > duration || duration < 120.0f || d > 120.0f || d <= 0.0f ||
      duration <= d)
    duration_fault();
  const float h_int = a_intense * d * std::pow(d, b_intense);
  const float h120 = a_total * 120.0f * std::pow(120.0f, b_total);
  const float h_tot = std::pow(duration / 120.0f, 0.26f) * h120;
  // An intense episode without rain would put the base episode's points at
  // infinite times and lose the whole storm without a word.
  if (!(h_int > 0.0f) || !std::isfinite(h_tot))
    throw HydrologyFault({"  ** erreur de coherence pour les donnees de la pluie",
                          "     double triangle **",
                          " Haut. pluie duree intense nulle ou illisible", ""});
  if (h_tot < h_int)
    throw HydrologyFault({"  ** erreur de coherence pour les donnees de la pluie",
                          "     double triangle **",
                          " Haut pluie totale sup.haut. pluie duree intense", ""});
  const float i_int = 2.0f * h_int / d;
  const float i_b = 2.0f * (h_tot - h_int) / (duration - d);
  const float x = d * 0.5f * i_b / i_int;
  RainSeries s;
  add_point(s, 0.0f, 0.0f);
  add_point(s, peak_time - d / 2.0f + x, i_b);
  add_point(s, peak_time, i_int);
  add_point(s, peak_time + d / 2.0f - x, i_b);
  add_point(s, duration, 0.0f);
  to_engine_units(s);
  return s;
}

RainSeries hyetograph_series(std::span<const float> t_minutes, std::span<const float> i_mm_h) {
  RainSeries s;
  for (std::size_t k = 0; k < t_minutes.size() && k < i_mm_h.size(); ++k)
    add_point(s, t_minutes[k], i_mm_h[k] / 60.0f);  // mm/h to mm/min
  to_engine_units(s);
  return s;
}

RainSeries gauge_record(std::span<const float> t, std::span<const float> h, const std::string& gauge) {
  const std::size_t n = std::min(t.size(), h.size());
  // A single point holds no depth over any time.
  if (n < 2)
    throw HydrologyFault({" ** erreur de donnees dans le fichier pluie **",
                          "    le pluviographe " + gauge + " doit compter au moins 2 points",
                          ""});
  RainSeries s;
  for (std::size_t k = 0; k < n; ++k) {
    // Times that do not rise give no intensity between them.
    if (k > 0 && !(t[k] > t[k - 1]))
      throw HydrologyFault({" ** erreur de donnees dans le fichier pluie **",
                            "    les temps du pluviographe " + gauge + " doivent etre croissants",
                            ""});
    s.t.push_back(t[k] * 60.0f);       // min to s
    s.v.push_back(h[k] / 1000.0f);     // mm to m
  }
  return s;
}

float cumulated_depth(const RainSeries& record, float t) {
  const auto& x = record.t;
  const auto& y = record.v;
  if (x.empty()) return 0.0f;
  if (!(t > x.front())) return y.front();
  if (!(t < x.back())) return y.back();
  // The first point after t: t lies between it and the one before.
  const auto after = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), t) - x.begin());
  const std::size_t before = after - 1;
  return y[before] + (y[after] - y[before]) * (t - x[before]) / (x[after] - x[before]);
}

} // namespace ombreval::runoff::hydrology
