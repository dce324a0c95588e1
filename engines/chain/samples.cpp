/*
 * Builds the four sample scenarios in memory: one small urban network made by a shared builder and
 * paired with three rain files, and a second network with an upstream injection, a diversion and a
 * storage basin. The helpers append elements in a fixed order. That order matters because an
 * element's index is its position plus one, and the diversion and the basin refer to the elements
 * pushed right after them by that index. Catchment points are numbered after all nodes, so the
 * nodes are set before the first catchment is added. Each sample holds only a folder name, a
 * description line and its scenario.
 */
#include "samples.h"

#include "fixed_field.h"

namespace ombreval::chain {
namespace {

using engines::format_fixed;
using engines::format_integer;

// Adds a catchment on its own point, the routing reach from that point to
// `outlet_node` and, when `outlet` is not empty, the outlet element there.
void add_catchment(Scenario& s, const std::string& name, double x, double y,
                   std::vector<float> data, const std::string& reach, float reach_length,
                   float reach_slope, int outlet_node) {
  s.catchment_points.push_back({name, x, y});
  // The number is taken after the push, so it is the new point's own number N + j + 1, the same
  // rule point_number uses; with Tilleuls' four nodes the first catchment gets 5.
  const int point = static_cast<int>(s.nodes.size() + s.catchment_points.size());
  // The area is read before data is moved into the catchment element, because the moved-from
  // vector can no longer be relied on to hold it; the reach repeats it as its first slot.
  const float area = data[0];
  s.elements.push_back({name, 1, bv, point, 0, {}, std::move(data)});
  // The reach is a link (class 2) from the catchment's own point to the given node, so each
  // catchment adds two elements and moves later element indices on by two.
  s.elements.push_back({reach, 2, quav, point, outlet_node, {}, {area, reach_length, reach_slope}});
}

void add_outlet(Scenario& s, const std::string& name, int node, float base) {
  // An outlet is a class-1 element on the node, with the base value in slot 1 and 0 in slot 2.
  s.elements.push_back({name, 1, hybv, node, 0, {}, {base, 0.0f}});
}

void add_pipe(Scenario& s, const std::string& name, int from, int to, float z_up, float z_down,
              float d, float length) {
  // Every collector gets a Strickler of 70 and circular_slots' default overflow height and roadway
  // storage.
  s.elements.push_back({name, 2, cac, from, to, {}, circular_slots(z_up, z_down, d, length, 70.0f)});
}

// The Tilleuls housing estate: three catchments (11.5 ha) draining through
// three outlets into a trunk sewer of 600, 800 and 1000 mm.
Scenario tilleuls(const std::string& scenario, const std::string& design, double duration) {
  // mode keeps its default of 0, the diagnostic run, in every sample.
  Scenario s;
  s.model = scenario + "_Tilleuls";
  s.scenario = scenario;
  s.design = design;
  s.duration = duration;
  s.dt = 2.0;
  // Nodes are numbered 1 to 4 in this order, and the catchments and pipes below refer to them by
  // those numbers; the second literal is split after its hex escape because a following C would
  // otherwise be read as part of the escape.
  s.nodes = {{"N_HAUT", 1210.0, 2380.0},
             {"N_\xC9" "COLE", 1370.0, 2290.0},  // "N_ÉCOLE" in Windows-1252
             {"N_PLACE", 1560.0, 2170.0},
             {"N_AVAL", 1690.0, 2100.0}};
  // Constant runoff coefficient and the Desbordes reservoir; a given lag;
  // the Socose unit hydrograph with a concentration time.
  add_catchment(s, "BV_NORD", 1100.0, 2520.0, catchment_slots(3.8f, 320.0f, 0.010f, 0.45f, 1, 0.45f, 0, 0, 1, 0),
                "R_NORD", 150.0f, 0.010f, 1);
  // Each outlet sits on the node where its catchment's reach ends; EX_ECOLE is the only one with a
  // nonzero base, 0.005.
  add_outlet(s, "EX_NORD", 1, 0.0f);
  add_catchment(s, "BV_ECOLE", 1300.0, 2420.0, catchment_slots(2.6f, 300.0f, 0.008f, 0.50f, 1, 0.50f, 0, 0, 4, 8.0f),
                "R_ECOLE", 100.0f, 0.015f, 2);
  add_outlet(s, "EX_ECOLE", 2, 0.005f);
  add_catchment(s, "BV_SUD", 1480.0, 2010.0, catchment_slots(5.1f, 400.0f, 0.010f, 0.35f, 1, 0.35f, 0, 0, 5, 25.0f),
                "R_SUD", 220.0f, 0.008f, 3);
  add_outlet(s, "EX_SUD", 3, 0.0f);
  // Slopes follow from the inverts: C_HAUT falls 1.80 m over 180 m (0.010), C_ECOLE 1.76 m over
  // 220 m (0.008), C_AVAL 0.90 m over 150 m (0.006); each pipe starts 0.10 to 0.14 m below the end
  // of the one before.
  add_pipe(s, "C_HAUT", 1, 2, 52.40f, 50.60f, 0.6f, 180.0f);
  add_pipe(s, "C_ECOLE", 2, 3, 50.50f, 48.74f, 0.8f, 220.0f);
  add_pipe(s, "C_AVAL", 3, 4, 48.60f, 47.70f, 1.0f, 150.0f);
  // After three catchments of two elements each, three outlets and three pipes, this end element
  // takes index 13, on the last node.
  s.elements.push_back({"AVAL", 1, clav, 4, 0, {}, {1.0f}});
  // The reach file holds a count of 1 in five columns, then one line with 1 in ten columns and the
  // three collectors in upstream order, each right-aligned in ten columns.
  s.brn = {"    1", "         1    C_HAUT   C_ECOLE    C_AVAL"};
  return s;
}

Sample montana_storm() {
  // The title literal is split after its escape because the following c is a hex digit and would
  // extend it; the Caquot title needs no split since t is not one.
  Scenario s = tilleuls("Decennale", "Pluie de projet d\xE9" "cennale double triangle", 300.0);
  // Ten-year storm: 4 h episode on the long-duration Montana coefficients,
  // 30 min intense episode on the short-duration ones, centred at 1 h.
  s.plu = {"PPDT     'T10_DT'",
           format_fixed(1400.0, 10, 0) + format_fixed(2250.0, 10, 0) + format_fixed(9999999.0, 10, 1),
           montana_line(15.0, -0.80), montana_line(5.9, -0.59),
           format_fixed(240.0, 10, 2) + format_fixed(30.0, 10, 2) + format_fixed(60.0, 10, 2)};
  return {"montana-storm",
          "urban catchments under a ten-year double-triangle design storm built on Montana coefficients",
          s};
}

Sample gauge_event() {
  Scenario s = tilleuls("Orage0607", "Orage du 7 juin, deux pluviographes", 180.0);
  // Cumulative depths (mm) every 5 min at two gauges, Thiessen polygons.
  const std::vector<std::pair<float, std::pair<float, float>>> rows{
      {0, {0.0f, 0.0f}},    {5, {0.4f, 0.2f}},    {10, {1.6f, 0.8f}},   {15, {4.2f, 2.4f}},
      {20, {9.8f, 6.0f}},   {25, {16.4f, 11.8f}}, {30, {20.2f, 16.6f}}, {35, {22.6f, 19.8f}},
      {40, {24.0f, 21.6f}}, {45, {25.1f, 22.7f}}, {50, {25.8f, 23.4f}}, {60, {26.6f, 24.2f}},
      {75, {27.2f, 24.8f}}, {90, {27.5f, 25.0f}}};
  // The leading 2 matches the two gauge blocks that the loop below appends.
  s.plu = {"PR     'Orage_0607'", format_integer(2, 5) + format_integer(0, 5)};
  const std::vector<Point> gauges{{"P_MAIRIE", 1150.0, 2450.0}, {"P_STEP", 1600.0, 2050.0}};
  for (std::size_t g = 0; g < gauges.size(); ++g) {
    // The quoted label is cut to ten characters and right-aligned by hand: 'P_MAIRIE' with its
    // quotes is exactly ten, and 'P_STEP' gets two leading blanks.
    std::string id = "'" + gauges[g].label + "'";
    if (id.size() > 10) id = id.substr(0, 10);
    s.plu.push_back(std::string(10 - id.size(), ' ') + id);
    s.plu.push_back(format_fixed(gauges[g].x, 10, 0) + format_fixed(gauges[g].y, 10, 0));
    // After the coordinates, each block gives its row count (14 here) in five columns, then one
    // line of minutes and cumulative depth per row.
    s.plu.push_back(format_integer(static_cast<long>(rows.size()), 5));
    // g picks the column, so the first gauge reads the first depth of each pair and the second
    // gauge reads the other.
    for (const auto& r : rows)
      s.plu.push_back(format_fixed(r.first, 10, 2) +
                      format_fixed(g == 0 ? r.second.first : r.second.second, 10, 2));
    // A blank line closes each gauge block, the last one included.
    s.plu.push_back("");
  }
  return {"gauge-event", "the same catchments under a measured storm at two rain gauges (Thiessen)", s};
}

Sample caquot() {
  Scenario s = tilleuls("Caquot10", "M\xE9thode de Caquot, T = 10 ans", 120.0);
  // Only the short-duration Montana pair is given, the same one as the design storm's second
  // coefficient line.
  s.plu = {"CAQ       'Caquot_T10'", montana_line(5.9, -0.59)};
  return {"caquot", "the same catchments by the Caquot method on the ten-year Montana coefficients", s};
}

// La Prairie business park: two catchments (14.5 ha) and the flow of an
// upstream network reach a diversion that sends what passes 0.4 m3/s to a
// storage basin of about 4000 m3 with a 50 l/s leak.
Sample diversion_basin() {
  Scenario s;
  s.model = "Projet_Prairie";
  s.scenario = "Projet";
  s.design = "Dimensionnement du bassin de la Prairie";
  s.duration = 240.0;
  s.dt = 2.0;
  // The upstream network's node comes last, as number 6, so the catchment points follow as 7 and
  // 8.
  s.nodes = {{"N_AMONT", 2000.0, 5000.0},   {"N_DEVERSOIR", 2150.0, 4900.0},
             {"N_RETOUR", 2400.0, 4700.0},  {"N_BASSIN", 2250.0, 4760.0},
             {"N_RIVIERE", 2480.0, 4620.0}, {"N_RESEAU_AMONT", 1850.0, 5100.0}};
  // Both catchment reaches end on node 1, which also holds the outlet and starts C_ARRIVEE; the
  // areas 8.5 and 6.0 ha make the 14.5 ha.
  add_catchment(s, "BV_PRAIRIE", 1950.0, 5150.0,
                catchment_slots(8.5f, 420.0f, 0.012f, 0.50f, 1, 0.50f, 0, 0, 1, 0), "R_PRAIRIE", 250.0f,
                0.010f, 1);
  add_catchment(s, "BV_ZAC", 2120.0, 5120.0,
                catchment_slots(6.0f, 300.0f, 0.008f, 0.70f, 1, 0.70f, 0, 0, 4, 12.0f), "R_ZAC", 180.0f,
                0.008f, 1);
  add_outlet(s, "EX_PRAIRIE", 1, 0.0f);
  // The upstream network: 30 l/s of dry-weather flow and a small flood.
  const std::vector<float> t{0.0f, 30.0f, 60.0f, 90.0f, 150.0f, 240.0f};
  const std::vector<float> q{0.0f, 0.10f, 0.25f, 0.15f, 0.05f, 0.0f};
  // The hydrograph slots and the injection file come from the same t, q and base, so the two
  // agree; 0.03 m3/s is the 30 l/s dry-weather base.
  s.elements.push_back({"HY_AMONT", 1, hy, 6, 0, {}, injection_slots(t, q, 0.03f)});
  s.app = injection_lines("HY_AMONT", t, q, 0.03f);
  add_pipe(s, "C_AMONT", 6, 1, 61.00f, 59.80f, 0.5f, 160.0f);
  add_pipe(s, "C_ARRIVEE", 1, 2, 59.60f, 58.40f, 1.0f, 200.0f);
  // dev is the index the diversion is about to take, 9 (four catchment elements, the outlet, the
  // injection and two pipes); its refs dev + 1 and dev + 2 hold only because C_CONTINU and
  // C_VERS_BASSIN are pushed right after it.
  const int dev = static_cast<int>(s.elements.size()) + 1;
  // The table sends nothing up to 0.4 m3/s and all the excess above it to the branch: 1.5 upstream
  // gives 1.1, and 5.0 gives 4.6.
  s.elements.push_back({"DEVERSOIR", 3, dq, 2, 0, {dev + 1, dev + 2, 0, 0},
                        diversion_slots({0.0f, 0.4f, 0.8f, 1.5f, 3.0f, 5.0f},
                                        {0.0f, 0.0f, 0.4f, 1.1f, 2.6f, 4.6f})});
  add_pipe(s, "C_CONTINU", 2, 3, 58.30f, 56.50f, 0.6f, 300.0f);
  add_pipe(s, "C_VERS_BASSIN", 2, 4, 58.30f, 58.00f, 1.0f, 60.0f);
  // The same rule holds for the basin: it takes index 12 and names C_FUITE (13) and C_SURVERSE
  // (14), which must follow it directly.
  const int basin = static_cast<int>(s.elements.size()) + 1;
  s.elements.push_back({"BASSIN", 3, rs, 4, 0, {basin + 1, basin + 2, 0, 0},
                        basin_slots(0.05f, 56.0f, {56.0f, 56.5f, 57.0f, 57.5f, 58.0f},
                                    {1500.0f, 1650.0f, 1800.0f, 1950.0f, 2100.0f})});
  // The leak pipe leaves at the basin floor, 56.00 m, and the overflow pipe at 57.90 m, just under
  // the table's top level; both return to node 3.
  add_pipe(s, "C_FUITE", 4, 3, 56.00f, 55.75f, 0.4f, 90.0f);
  add_pipe(s, "C_SURVERSE", 4, 3, 57.90f, 56.60f, 0.8f, 90.0f);
  add_pipe(s, "C_EXUTOIRE", 3, 5, 55.70f, 55.10f, 1.0f, 120.0f);
  // The end element sits on node 5, fed by C_EXUTOIRE; brn keeps its default line, so this network
  // lists no reach.
  s.elements.push_back({"RIVIERE", 1, clav, 5, 0, {}, {1.0f}});
  s.plu = {"PPST     'T10_ST'",
           format_fixed(2100.0, 10, 0) + format_fixed(5000.0, 10, 0) + format_fixed(9999999.0, 10, 1),
           montana_line(5.9, -0.59), format_fixed(60.0, 10, 2) + format_fixed(20.0, 10, 2)};
  return {"diversion-basin",
          "a diversion sending the flow above 0.4 m3/s to a storage basin with a constant leak, "
          "an upstream injection, under a simple-triangle storm",
          s};
}

} // namespace

std::vector<Sample> samples() {
  // The samples come back in this fixed order, and each call builds every scenario anew.
  return {montana_storm(), gauge_event(), caquot(), diversion_basin()};
}

} // namespace ombreval::chain
