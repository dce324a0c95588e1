#pragma once
// The rain of a run, filled once by the rain reader and read by the gross-rain
// computation. Inside the engine times are in seconds and intensities in m/s.
// Builders of the series from the values of a rain file (minutes, mm) sit here
// too: they are numerics, free of any file.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace ombreval::runoff::hydrology {

enum class RainType : int {
  none = 0,
  simple_triangle = 1,  // PPST
  double_triangle = 2,  // PPDT
  hyetograph = 3,       // PPHY
  gauges = 4,           // PR
  caquot = 5,           // CAQ
  radar = 6,            // PRAD
};

inline constexpr int max_series_points = 10000;
inline constexpr int max_gauges = 20;
inline constexpr int max_radar_catchments = 1500;
inline constexpr int max_radar_pixels = 1500;
inline constexpr int radar_meshes = 70;    // mesh indices run from 1 to 70 both ways
inline constexpr int max_radar_steps = 2000;

// One series: a design storm (intensities, a polyline) or a gauge (its
// record as it stands: the depth cumulated since the start of the event).
struct RainSeries {
  float x = 0.0f;  // gauge position or storm centre, m
  float y = 0.0f;
  std::vector<float> t;  // s
  std::vector<float> v;  // m/s; a gauge's: m
};

struct RadarPixel {
  int i = 0;
  int j = 0;
  float weight = 0.0f;
};

struct RadarCatchment {
  std::string name;  // upper case, 16 columns
  std::vector<RadarPixel> pixels;
};

// Radar intensities by time step of the run and mesh; 0 where nothing was read.
// Only the steps that hold a value take memory.
class RadarGrid {
public:
  float at(int step, int i, int j) const;
  void set(int step, int i, int j, float value);
  int steps() const { return static_cast<int>(images_.size()); }

private:
  static std::size_t cell(int i, int j) {
    return static_cast<std::size_t>((i - 1) * radar_meshes + (j - 1));
  }
  std::vector<std::vector<float>> images_;  // images_[step - 1], 70 x 70
};

struct RainStore {
  RainType type = RainType::none;
  std::string name;                 // the rain scenario's name, as the rain file gives it
  float radius = 0.0f;              // design storms: action radius around the centre, m
  int interpolation_mode = 0;       // gauges: 0 nearest gauge, else inverse square distance
  std::vector<RainSeries> series;   // design storms: one; gauges: one per gauge
  float caquot_a = 0.0f;            // Montana coefficients, mm/min for minutes
  float caquot_b = 0.0f;
  std::vector<RadarCatchment> radar_catchments;
  RadarGrid radar;
};

// -- builders (file values in minutes and mm) ---------------------------------

// Simple triangle of a rain of duration D with its peak at tp (min): twice the
// mean intensity a*D^b at the peak, so that it holds the depth a*D^(1+b).
RainSeries simple_triangle(float a, float b, float duration, float peak_time);

// Double triangle: an intense episode of duration d centred on tp inside a
// total episode of duration D (min), with their Montana coefficients.
RainSeries double_triangle(float a_total, float b_total, float a_intense, float b_intense,
                           float duration, float intense_duration, float peak_time);

// A design storm given point by point: times in minutes, intensities in mm/h.
RainSeries hyetograph_series(std::span<const float> t_minutes, std::span<const float> i_mm_h);

// A gauge's record: the depth cumulated since the start of the event (H in
// mm) at each of its times (t in minutes), converted to s and m. Each step
// of a run takes the depth the record holds between the step's two ends,
// however fine or coarse the record. At least 2 points, times rising.
RainSeries gauge_record(std::span<const float> t_minutes, std::span<const float> depth_mm,
                        const std::string& gauge);

// The depth of a gauge's record at time t (s), m: linear between its points,
// its first depth before them, its last after.
float cumulated_depth(const RainSeries& record, float t);

// The conversion of points in minutes and mm/min into seconds and m/s.
void to_engine_units(RainSeries& s);

} // namespace ombreval::runoff::hydrology
