#pragma once
// A scenario folder as the front end writes it for the engines: "scenario.nom"
// and the model files "<model>.NOD", ".GEN", ".LI1", ".LI2", ".BRN", ".SEC",
// ".APP", ".PLU" and ".Scn", in Windows-1252 with CR LF line ends, the binary
// element data in 812-byte records of little-endian 4-byte reals. Used to
// write the sample scenarios of examples/ and the benchmark's scenario.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace ombreval::chain {

// Module types of the element list.
enum Type : int {
  bv = 1, quav = 2, hybv = 3, hy = 4, cac = 5, caf = 6, cao = 7, dq = 8, dh = 9, rs = 10,
  rsp = 11, trac = 12, trns = 13, clav = 14
};

// A node, or the point where a catchment meets the reach leaving it: real
// coordinates (m) and the label shown in messages (Windows-1252 bytes).
struct Point {
  std::string label;
  double x = 0.0;
  double y = 0.0;
};

struct Element {
  std::string name;   // at most 16 characters
  int cls = 1;        // 1 on a node, 2 link, 3 on a node with branches
  int type = bv;
  int upstream = 0;   // node numbers (catchment points follow the nodes)
  int downstream = 0;
  std::array<int, 4> refs{};  // element indices (from 1) of the branches
  std::vector<float> slots{}; // the reals of the general record, slot 1 first
};

struct Scenario {
  std::string model;      // "<scenario>_<network>", at most 24 characters
  std::string scenario;   // the scenario's identifier (".Scn" line 1)
  std::string design;     // its title (".Scn" line 2)
  int mode = 0;           // 0 diagnostic, 1 sizing
  double duration = 0.0;  // min
  double dt = 0.0;        // min
  std::vector<Point> nodes;              // node numbers 1..N
  std::vector<Point> catchment_points;   // numbers N+1..N+M
  std::vector<Element> elements;         // element index = position + 1
  std::vector<std::string> plu;          // lines of the rain file
  std::vector<std::string> app;          // lines of the injection file
  std::vector<std::string> brn{"    0"};  // lines of the reach file
};

// The number of the catchment point or node called `label`; 0 when none.
int point_number(const Scenario& s, const std::string& label);
// The element index of `name`; 0 when none.
int element_index(const Scenario& s, const std::string& name);

// Writes every file of the scenario into `folder` (created when missing),
// replacing files of the same names.
void write_scenario(const std::filesystem::path& folder, const Scenario& s);

// A real as the front end's formatter writes it: `decimals` decimals right-
// aligned in `width` columns, a negative value above -1 without its 0 ("-.590").
std::string front_fixed(double value, int width, int decimals);
// The Montana coefficients a and b of a rain block: three decimals each.
std::string montana_line(double a, double b);

// -- element records as the front end fills them ------------------------------
// Catchment: area ha, length m, slope m/m, imperviousness, production code and
// its three parameters, transfer code, given lag min.
std::vector<float> catchment_slots(float area, float length, float slope, float ci, int production,
                                   float p1, float p2, float p3, int transfer, float lag);
// Circular collector: invert levels m, diameter m, length m, Strickler,
// overflow height m, roadway storage area.
std::vector<float> circular_slots(float z_up, float z_down, float d, float length, float k,
                                  float hd = 1.5f, float sr = 0.0f);
// Parametric diversion of one branch: upstream discharges and the discharges
// sent to the branch (m3/s), at most 10 points; -999 marks the unused ones.
std::vector<float> diversion_slots(const std::vector<float>& q_up, const std::vector<float>& q_branch);
// Basin with a constant leak: leak m3/s, initial level m, levels m and plan
// areas m2, at most 10 points.
std::vector<float> basin_slots(float leak, float z0, const std::vector<float>& z,
                               const std::vector<float>& area);
// Injection: time (min) and discharge (m3/s) points, at most 100, base discharge.
std::vector<float> injection_slots(const std::vector<float>& t, const std::vector<float>& q,
                                   float base);
// The injection file's block of one injection: minutes, then m3/s to three
// decimals, the base discharge on the first point.
std::vector<std::string> injection_lines(const std::string& name, const std::vector<float>& t,
                                         const std::vector<float>& q, float base);

} // namespace ombreval::chain
