#include "bench_network.h"

#include "fixed_field.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ombreval::chain {

using engines::format_fixed;

namespace {

constexpr int laterals = 48;
constexpr int lateral_length = 10;
constexpr int injections = 15;
} // namespace

Scenario bench_network(const BenchNetwork& options) {
  const float scale = options.diameter_scale;
  Scenario s;
  s.model = "Bench_Reseau";
  s.scenario = "Bench";
  s.design = scale < 1.0f ? "Reseau sous-dimensionne" : "Plus grand reseau admis";
  s.duration = options.duration;
  s.dt = options.step;
  // Node numbers: trunk nodes 1..laterals, the outfall, the lateral nodes,
  // then the injection nodes; catchment points after all of them.
  const int outfall = laterals + 1;
  const auto lateral_node = [&](int l, int k) { return outfall + l * lateral_length + k + 1; };
  const int first_injection_node = lateral_node(laterals - 1, lateral_length - 1) + 1;
  for (int t = 1; t <= laterals; ++t) s.nodes.push_back({"T_" + std::to_string(t), 1000.0 * t, 0.0});
  s.nodes.push_back({"EXUTOIRE", 1000.0 * outfall, 0.0});
  for (int l = 0; l < laterals; ++l)
    for (int k = 0; k < lateral_length; ++k)
      s.nodes.push_back({"L" + std::to_string(l) + "_" + std::to_string(k), 1000.0 * (l + 1),
                         200.0 * (lateral_length - k)});
  for (int j = 0; j < injections; ++j)
    s.nodes.push_back({"I_" + std::to_string(j), 1000.0 * (j + 1), -300.0});
  const int total_nodes = static_cast<int>(s.nodes.size());

  int point = total_nodes;
  for (int l = 0; l < laterals; ++l)
    for (int k = 0; k < lateral_length; ++k) {
      const std::string tag = std::to_string(l) + "_" + std::to_string(k);
      const int node = lateral_node(l, k);
      const int next = k + 1 < lateral_length ? lateral_node(l, k + 1) : l + 1;
      const int production = 1 + (l + k) % 4;
      const int transfer = 1 + (l + 2 * k) % 4;  // the four reservoir lags
      const float p1 = production == 1 ? 0.5f : production == 2 ? 0.3f : production == 3 ? 2.0f : 40.0f;
      const float p2 = production == 2 ? 0.2f : production == 3 ? 30.0f : production == 4 ? 2.0f : 0.0f;
      const float p3 = production == 3 ? 20.0f : production == 4 ? 1.0f : 0.0f;
      const float area = 1.0f + 0.25f * static_cast<float>((l * 7 + k * 3) % 17);
      s.catchment_points.push_back({"BV_" + tag, 1000.0 * (l + 1) - 150.0, 200.0 * (lateral_length - k)});
      ++point;
      s.elements.push_back({"BV_" + tag, 1, bv, point, 0, {},
                            catchment_slots(area, 150.0f + 10.0f * static_cast<float>(k), 0.01f, 0.4f,
                                            production, p1, p2, p3, transfer, 10.0f)});
      s.elements.push_back({"R_" + tag, 2, quav, point, node, {}, {area, 120.0f, 0.01f}});
      s.elements.push_back({"EX_" + tag, 1, hybv, node, 0, {}, {0.0f, 0.0f}});
      const float d = scale * (0.4f + 0.1f * static_cast<float>(k));
      s.elements.push_back({"C_" + tag, 2, cac, node, next, {},
                            circular_slots(50.0f - 0.6f * static_cast<float>(k), 49.5f - 0.6f * static_cast<float>(k),
                                           d, 120.0f, 70.0f)});
    }
  for (int t = 1; t <= laterals; ++t)
    s.elements.push_back({"T_" + std::to_string(t), 2, cac, t, t + 1, {},
                          circular_slots(40.0f - 0.5f * static_cast<float>(t), 39.6f - 0.5f * static_cast<float>(t),
                                         scale * (1.5f + 0.02f * static_cast<float>(t)), 300.0f, 75.0f)});
  const auto end = static_cast<float>(options.duration);
  const std::vector<float> times{0.0f, 60.0f, 180.0f, std::min(600.0f, 0.5f * (180.0f + end)), end};
  const std::vector<float> flows{0.0f, 0.2f, 0.4f, 0.1f, 0.0f};
  for (int j = 0; j < injections; ++j) {
    const std::string name = "HY_" + std::to_string(j);
    s.elements.push_back({name, 1, hy, first_injection_node + j, 0, {}, injection_slots(times, flows, 0.02f)});
    const auto lines = injection_lines(name, times, flows, 0.02f);
    s.app.insert(s.app.end(), lines.begin(), lines.end());
    s.elements.push_back({"CI_" + std::to_string(j), 2, cac, first_injection_node + j, j + 1, {},
                          circular_slots(42.0f, 41.0f, scale * 0.6f, 200.0f, 70.0f)});
  }
  s.elements.push_back({"EXUTOIRE", 1, clav, outfall, 0, {}, {1.0f}});
  // A ten-year double triangle of 4 h centred at 1 h, then dry weather.
  s.plu = {"PPDT     'T10_DT'",
           format_fixed(25000.0, 10, 0) + format_fixed(1000.0, 10, 0) + format_fixed(9999999.0, 10, 1),
           format_fixed(15.0, 10, 2) + format_fixed(-0.80, 10, 2),
           format_fixed(5.9, 10, 2) + format_fixed(-0.59, 10, 2),
           format_fixed(240.0, 10, 2) + format_fixed(30.0, 10, 2) + format_fixed(60.0, 10, 2)};
  return s;
}

} // namespace ombreval::chain
