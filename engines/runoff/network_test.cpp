// The network structure checks and the operations table, run as the front end
// runs the runoff engine: `ruxenta` in a scenario folder, judged by the files
// it leaves.

#include "network.h"
#include "runoff_run.h"
#include "scenario_fixture.h"

#include <gtest/gtest.h>

namespace ombreval::runoff {
namespace {

using testing_support::FixtureElement;
using testing_support::FixtureNetwork;
using testing_support::Operation;
using testing_support::TestFolder;

// Element makers: index, name, nodes.
// A catchment whose production and transfer can run: 1 ha, CR 0.5, K 10 min.
FixtureElement bv(int i, std::string n, int point) {
  return {i, std::move(n), 1, type_bv, point, 0, {}, {1.0f, 100.0f, 0.01f, 0.5f, 1, 0.5f, 0, 0, 4, 10.0f}};
}
FixtureElement quav(int i, std::string n, int a, int b) { return {i, std::move(n), 2, type_quav, a, b}; }
FixtureElement hybv(int i, std::string n, int node) { return {i, std::move(n), 1, type_hybv, node}; }
FixtureElement hy(int i, std::string n, int node) { return {i, std::move(n), 1, type_hy, node}; }
FixtureElement trac(int i, std::string n, int node) { return {i, std::move(n), 1, type_trac, node}; }
FixtureElement cac(int i, std::string n, int a, int b) { return {i, std::move(n), 2, type_cac, a, b}; }
FixtureElement caf(int i, std::string n, int a, int b) { return {i, std::move(n), 2, type_caf, a, b}; }
FixtureElement cao(int i, std::string n, int a, int b) { return {i, std::move(n), 2, type_cao, a, b}; }
FixtureElement dq(int i, std::string n, int node, std::array<int, 4> refs) {
  return {i, std::move(n), 3, type_dq, node, 0, refs};
}
FixtureElement clav(int i, std::string n, int node, bool exported = false) {
  return {i, std::move(n), 1, type_clav, node, 0, {}, {exported ? 1.0f : 0.5f}};
}

// Names in the engine's log messages sit in a 16-character field, so expected lines pad each name
// the same way.
std::string name16(const std::string& s) { return engines::pad_record(s, 16); }

// The fixture names node k "Nod_k", so the expected line is rebuilt from the number alone, which
// is printed in a 5-wide field: node 7 gives "Nod_7" padded to 16, then "    7".
std::string node_line(int k) {
  return " ** erreur détectée pour le noeud : " + name16("Nod_" + std::to_string(k)) +
         " numero : " + testing_support::integer(k, 5) + " **";
}

// The engine writes its log in Windows-1252 with CRLF line ends, so the expected UTF-8 lines are
// converted and joined the same way before comparing with the extracted messages.
std::string log_of(const std::vector<std::string>& utf8_lines) {
  std::string s;
  for (const auto& l : utf8_lines) s += windows_1252(l) + "\r\n";
  return s;
}

const std::string network_scenario = "S1_RES";

// Runs the engine executable with the test folder as its working folder; results are judged only
// by the files it leaves there.
void run_ruxenta(const TestFolder& dir) { testing_support::run_in(RUXENTA_EXE, dir); }

// One faulty network: `what` labels the failure through SCOPED_TRACE, `log` holds the exact
// message lines expected, including any trailing empty line.
struct StructureCase {
  const char* what;
  FixtureNetwork net;
  std::vector<std::string> log;
};

// A network with the given node count, 0 in the second count, and the listed elements.
FixtureNetwork chain_with(int nodes, std::vector<FixtureElement> extra) {
  FixtureNetwork net{nodes, 0, std::move(extra)};
  return net;
}

TEST(NetworkStructure, EachFailureStopsTheRunWithItsMessage) {
  const std::string link_r1 = " ** erreur détectée pour la liaison " + name16("R1") + " **";
  const std::string link_d1 = " ** erreur détectée pour la liaison " + name16("D1") + " **";
  // All three diversion faults give this same message naming the diversion D1, whatever is wrong
  // with its branch references.
  const std::vector<std::string> branch_log{link_d1, " revoir la définition du reseau", ""};
  const std::vector<std::string> duplicate_log{
      node_line(1), "un noeud ne peut porter plus d'un module ponctuel",
      " (exutoire de bv, apport, marqueur ou condition aval)", ""};
  // The entry's line of the list, as written.
  auto element_log = [](const std::string& name, const std::string& detail, int line,
                        const std::string& entry) {
    return std::vector<std::string>{" ** erreur détectée pour l'element " + name16(name) + " **",
                                    detail,
                                    "    fichier S1_RES.li1, ligne " + std::to_string(line) + " : '" +
                                        entry + "'",
                                    " revoir la définition du reseau", ""};
  };
  // Each case carries exactly one fault and is otherwise a working chain. Compare the first case
  // with outlet_on_collector: here the reach R1 ends on node 1, which holds an injection and
  // starts a collector. There it ends on a node holding an outlet element. In the element_log
  // cases the third number of each entry is the class (1 for one-node elements, 2 for links, 3 for
  // the diversion) and the fourth the type, as the quoted lines "1 4" for hy and "2 5" for cac
  // show.
  std::vector<StructureCase> cases{
      {"reach ending where a collector starts",
       {2, 1, {hy(1, "IN", 1), cac(2, "C1", 1, 2), clav(3, "AV", 2), bv(4, "BV1", 3), quav(5, "R1", 3, 1)}},
       {link_r1, " les liaisons hydrologiques et hydrauliques", "ne peuvent pas être mélangées",
        "revoir la structure du reseau ou la positionde modules exutoires de bv", ""}},
      {"loose node",
       chain_with(3, {hy(1, "IN", 1), cac(2, "C1", 1, 2), clav(3, "AV", 2)}),
       {node_line(3), "noeud isole, non connecté au reseau"}},
      {"branch not leaving the diversion's node",
       chain_with(4, {hy(1, "IN", 1), cac(2, "C0", 1, 2), dq(3, "D1", 2, {4, 5, 0, 0}),
                      cac(4, "CA", 2, 3), cac(5, "CB", 3, 4), clav(6, "V4", 4)}),
       branch_log},
      {"branch references with a gap",
       chain_with(4, {hy(1, "IN", 1), cac(2, "C0", 1, 2), dq(3, "D1", 2, {4, 0, 5, 0}),
                      cac(4, "CA", 2, 3), cac(5, "CB", 2, 4), clav(6, "V3", 3), clav(7, "V4", 4)}),
       branch_log},
      {"branch reference beyond the list",
       chain_with(3, {hy(1, "IN", 1), cac(2, "C0", 1, 2), dq(3, "D1", 2, {4, 99, 0, 0}),
                      cac(4, "CA", 2, 3), clav(5, "V3", 3)}),
       branch_log},
      {"two links leaving a node without diversion",
       chain_with(3, {hy(1, "IN", 1), cac(2, "C1", 1, 2), cac(3, "C2", 1, 3), clav(4, "V2", 2),
                      clav(5, "V3", 3)}),
       {node_line(1), "un noeud ne portant pas de derivation ",
        " ne peut etre connecté à plus d'une liaison binodale en aval", ""}},
      {"one-node element on a diversion's node",
       chain_with(3, {hy(1, "IN", 1), cac(2, "C0", 1, 2), hy(3, "X", 2), dq(4, "D1", 2, {5, 0, 0, 0}),
                      cac(5, "CA", 2, 3), clav(6, "V3", 3)}),
       {node_line(2), "un noeud ne peut porter à la fois ", " une liaison laterale et une derivation", ""}},
      {"link below a boundary",
       chain_with(3, {hy(1, "IN", 1), cac(2, "C1", 1, 2), clav(3, "AV", 2), cac(4, "C2", 2, 3),
                      clav(5, "AV3", 3)}),
       {" ** erreur détectée pour la condition aval  " + name16("AV") + " **",
        "aucune liaison ne peut etre définie en aval", ""}},
      {"no downstream end",
       chain_with(2, {hy(1, "IN", 1), cac(2, "C1", 1, 2)}),
       {node_line(2), "il manque une condition limite aval "}},
      {"six inflows",
       chain_with(7, {hy(1, "H1", 1), hy(2, "H2", 2), hy(3, "H3", 3), hy(4, "H4", 4), hy(5, "H5", 5),
                      hy(6, "H6", 6), cac(7, "C1", 1, 7), cac(8, "C2", 2, 7), cac(9, "C3", 3, 7),
                      cac(10, "C4", 4, 7), cac(11, "C5", 5, 7), cac(12, "C6", 6, 7), clav(13, "AV", 7)}),
       {node_line(7), "le nombre de liaisons amont ne peut exceder 5 "}},
      {"head node without input",
       chain_with(2, {cac(1, "C1", 1, 2), clav(2, "AV", 2)}),
       {node_line(1), " erreur detectee en tete de reseau", "un apport hydrologique doit etre defini",
        "pour tout noeud situe en tete de reseau", ""}},
      {"cycle of collectors",
       chain_with(3, {hy(1, "IN", 1), cac(2, "C1", 1, 2), cac(3, "C2", 2, 3), cac(4, "C3", 3, 2)}),
       {" probleme de bouclage dans la table des operations", "revoir la structure du reseau",
        " le noeud Nod_2 numero :    2 est sur une boucle de liaisons", ""}},
      {"outlet and injection on one node",
       chain_with(2, {hybv(1, "E1", 1), hy(2, "IN", 1), cac(3, "C1", 1, 2), clav(4, "AV", 2)}),
       duplicate_log},
      {"boundary and marker on one node",
       chain_with(2, {hy(1, "IN", 1), cac(2, "C1", 1, 2), trac(3, "M2", 2), clav(4, "AV", 2)}),
       {node_line(2), "un noeud ne peut porter plus d'un module ponctuel",
        " (exutoire de bv, apport, marqueur ou condition aval)", ""}},
      {"module type out of range",
       chain_with(2, {hy(1, "IN", 1), {2, "BVS1", 1, 21, 1}, cac(3, "C1", 1, 2), clav(4, "AV", 2)}),
       element_log("BVS1", " classe ou type de module incorrect :    1   21", 3,
                   "    2                BVS1    1   21         1         0         0         0         0         0")},
      {"node number out of range",
       chain_with(2, {hy(1, "IN", 0), cac(2, "C1", 1, 2), clav(3, "AV", 2)}),
       element_log("IN", " numero de noeud hors limites :    0    0 (1 a    2)", 2,
                   "    1                  IN    1    4         0         0         0         0         0         0")},
      {"collector end beyond the nodes",
       chain_with(2, {hy(1, "IN", 1), cac(2, "C1", 1, 5), clav(3, "AV", 2)}),
       element_log("C1", " numero de noeud hors limites :    1    5 (1 a    2)", 3,
                   "    2                  C1    2    5         1         5         0         0         0         0")},
      {"element index beyond the list",
       chain_with(2, {hy(1, "IN", 1), cac(7, "C1", 1, 2), clav(3, "AV", 2)}),
       element_log("C1", " indice d'element hors limites :    7 (1 a    3)", 3,
                   "    7                  C1    2    5         1         2         0         0         0         0")},
  };
  // A fresh folder per case, so no file from an earlier run can satisfy a later check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder dir;
    testing_support::write_scenario(dir, network_scenario, c.net);
    run_ruxenta(dir);
    // The status file holds the exit code as a 5-wide integer and CRLF; 1 marks a stopped run.
    EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
    EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")), log_of(c.log));
    // A failed structure check must stop the run before the .cmd file is written.
    EXPECT_FALSE(dir.exists(network_scenario + ".cmd"));
  }
}

// The catchment is listed before the reach that leaves it, as the front end
// always lists them: the structure is sound and the run goes on.
FixtureNetwork outlet_on_collector() {
  // A catchment BV1 drains through reach R1 onto node 2, where the outlet EXU feeds a collector
  // chain ending at boundary AV on node 3.
  return {3, 1,
          {bv(1, "BV1", 4), quav(2, "R1", 4, 2), hybv(3, "EXU", 2), hy(4, "IN", 1),
           cac(5, "C1", 1, 2), cac(6, "C2", 2, 3), clav(7, "AV", 3)}};
}

// Expected records 2 onward of the .ops table, in order, as keyword, name and fields.
struct OperationsCase {
  const char* what;
  FixtureNetwork net;
  std::vector<Operation> ops;
};

// In these tables AP starts a hydrograph in a register, and the later records name the registers
// they work on. In the first case register 1 carries the whole chain, since each collector reads
// and writes the same one. With five inflows, registers 1..5 are held at once, then folded by SOM
// records 1,1,k for k = 2..5. The exported boundary's SAVE ends in 10 instead of 0. The diversion
// writes its branches into registers 1, 2 and 3, each saved under D1 before its branch's collector
// runs.
TEST(OperationsTable, IsWrittenRecordByRecord) {
  std::vector<OperationsCase> cases{
      {"chain of collectors reusing one register",
       {4, 0, {hy(1, "INJ1", 1), cac(2, "C1", 1, 2), cac(3, "C2", 2, 3), caf(4, "C3", 3, 4),
               clav(5, "AVAL", 4)}},
       {{"AP", "INJ1", {0, 1}}, {"CAC", "C1", {1, 1}}, {"CAC", "C2", {1, 1}}, {"CAF", "C3", {1, 1}},
        {"SAVE", "AVAL", {1, 0, 0}}}},
      {"five inflows and an exported boundary",
       {6, 0, {hy(1, "H1", 1), hy(2, "H2", 2), hy(3, "H3", 3), hy(4, "H4", 4), hy(5, "H5", 5),
               cac(6, "C1", 1, 6), cac(7, "C2", 2, 6), cac(8, "C3", 3, 6), cac(9, "C4", 4, 6),
               cac(10, "C5", 5, 6), clav(11, "AVAL", 6, true)}},
       {{"AP", "H1", {0, 1}}, {"CAC", "C1", {1, 1}}, {"AP", "H2", {0, 2}}, {"CAC", "C2", {2, 2}},
        {"AP", "H3", {0, 3}}, {"CAC", "C3", {3, 3}}, {"AP", "H4", {0, 4}}, {"CAC", "C4", {4, 4}},
        {"AP", "H5", {0, 5}}, {"CAC", "C5", {5, 5}}, {"SOM", "", {1, 1, 2}}, {"SOM", "", {1, 1, 3}},
        {"SOM", "", {1, 1, 4}}, {"SOM", "", {1, 1, 5}}, {"SAVE", "AVAL", {1, 0, 10}}}},
      {"diversion with three branches",
       {5, 0, {hy(1, "IN", 1), cac(2, "C0", 1, 2), dq(3, "D1", 2, {4, 5, 6, 0}), cac(4, "CA", 2, 3),
               cac(5, "CB", 2, 4), cao(6, "CC", 2, 5), clav(7, "V3", 3), clav(8, "V4", 4, true),
               clav(9, "V5", 5)}},
       {{"AP", "IN", {0, 1}}, {"CAC", "C0", {1, 1}}, {"DQ", "D1", {1, 1, 2, 3, 0}},
        {"SAVE", "D1", {1, 1, 1}}, {"SAVE", "D1", {2, 2, 2}}, {"SAVE", "D1", {3, 3, 3}},
        {"CAC", "CA", {1, 1}}, {"CAC", "CB", {2, 2}}, {"CAO", "CC", {3, 3}},
        {"SAVE", "V3", {1, 0, 0}}, {"SAVE", "V4", {2, 0, 10}}, {"SAVE", "V5", {3, 0, 0}}}},
      {"outlet on a node that receives a collector",
       outlet_on_collector(),
       {{"AP", "IN", {0, 1}}, {"CAC", "C1", {1, 1}}, {"AP", "EXU", {1, 1}}, {"CAC", "C2", {1, 1}},
        {"SAVE", "AV", {1, 0, 0}}}},
      {"marker on a node of the chain",
       {3, 0, {hy(1, "IN", 1), cac(2, "C1", 1, 2), trac(3, "M2", 2), cac(4, "C2", 2, 3),
               clav(5, "AV", 3)}},
       {{"AP", "IN", {0, 1}}, {"CAC", "C1", {1, 1}}, {"SAVE", "M2", {1, 1, 0}}, {"CAC", "C2", {1, 1}},
        {"SAVE", "AV", {1, 0, 0}}}},
  };
  // Same per-case isolation as the structure test; here each run must succeed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder dir;
    testing_support::write_scenario(dir, network_scenario, c.net);
    run_ruxenta(dir);
    // Status 0 and an empty log: a sound network writes no messages.
    EXPECT_EQ(dir.read("ruxenta.err"), "    0\r\n");
    EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")), "");
    // The table is compared byte for byte, so record layout, padding and the leading record-count
    // record all count.
    EXPECT_EQ(dir.read(network_scenario + ".ops"), testing_support::operations_bytes(c.ops));
  }
}

TEST(OperationsTable, ReachesWriteNothingAndAnOutletMayHeadTheNetwork) {
  // Node 1 is left by a routing reach, computed by the runoff engine itself:
  // no operation. The outlet on node 2 starts the hydraulic network.
  TestFolder dir;
  // R1 and R2 carry the flow from the catchment to node 2 and leave no record. The outlet's AP
  // gets input 0 here because it heads the network, against input 1 in outlet_on_collector, where
  // it is added onto the hydrograph already in register 1.
  testing_support::write_scenario(
      dir, network_scenario, {3, 1, {bv(1, "BV1", 4), quav(2, "R1", 4, 1), quav(3, "R2", 1, 2),
                             hybv(4, "EXU", 2), cac(5, "C1", 2, 3), clav(6, "AV", 3)}});
  run_ruxenta(dir);
  EXPECT_EQ(dir.read("ruxenta.err"), "    0\r\n");
  EXPECT_EQ(dir.read(network_scenario + ".ops"),
            testing_support::operations_bytes(
                {{"AP", "EXU", {0, 1}}, {"CAC", "C1", {1, 1}}, {"SAVE", "AV", {1, 0, 0}}}));
}

// Built directly on a run with its files open, so the pool is tested without any network.
TEST(RegisterIndexPool, HandsOutTheLowestFreeIndexUpTo100) {
  TestFolder dir;
  RunoffRun run(dir.path(), engines::Console(nullptr, nullptr));
  run.run_files_open();
  // Indices come out 1, 2, … 100 in order while none are freed.
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(select_indice(run), i);
  let_indice(run, 37);
  let_indice(run, 12);
  // 12 comes back before 37 even though 37 was freed first: the pool gives the lowest free index,
  // not the most recently freed one.
  EXPECT_EQ(select_indice(run), 12);
  EXPECT_EQ(select_indice(run), 37);
  // The 101st request stops the run. With the default node 0 the log has no node line, unlike the
  // next test.
  EXPECT_THROW(select_indice(run), engines::FatalStop);
  // Units are closed before the log is read.
  run.close_all_units();
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")),
            log_of({" le reseau compte trop de branches ouvertes a la fois : plus de 100 hydrogrammes",
                    " attendent en meme temps leur confluence ou leur condition aval",
                    " regrouper des branches plus en amont, ou decouper le reseau", ""}));
}

// 125 head nodes, each with its injection, join five by five down to one
// boundary: the heads all hold their hydrograph before the first confluence
// can run, more than the routing engine's 100 registers. The run stops at the
// head that asks for the 101st, said in the engineer's words.
TEST(RegisterIndexPool, MoreBranchesOpenThanRegistersAreNamedAtTheirNode) {
  // Builds a five-to-one tree: heads 1..125, then nodes 126..150, 151..155 and 156, then node 157
  // for the boundary, 157 nodes and 282 elements in all.
  FixtureNetwork net;
  int index = 0;
  int node = 0;
  std::vector<int> level;
  for (int k = 0; k < 125; ++k) {
    ++node;
    net.elements.push_back(hy(++index, "HY" + std::to_string(node), node));
    level.push_back(node);
  }
  while (level.size() > 1) {
    std::vector<int> next;
    // Taking five at a time relies on each level's size being a multiple of 5: 125, 25, 5.
    for (std::size_t k = 0; k < level.size(); k += 5) {
      ++node;
      for (std::size_t j = k; j < k + 5; ++j)
        net.elements.push_back(cac(++index, "C" + std::to_string(level[j]), level[j], node));
      next.push_back(node);
    }
    level = next;
  }
  ++node;
  // The last confluence node 156 is joined to the boundary node by one more collector.
  net.elements.push_back(cac(++index, "C" + std::to_string(level[0]), level[0], node));
  net.elements.push_back(clav(++index, "AV", node));
  net.nodes = node;
  TestFolder dir;
  testing_support::write_scenario(dir, network_scenario, net);
  run_ruxenta(dir);
  // Heads 1..100 each hold a register, so head 101 is the one that asks for the 101st and is named
  // in the log.
  EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")),
            log_of({node_line(101),
                    " le reseau compte trop de branches ouvertes a la fois : plus de 100 hydrogrammes",
                    " attendent en meme temps leur confluence ou leur condition aval",
                    " regrouper des branches plus en amont, ou decouper le reseau", ""}));
  // The run stops before writing its hydrograph file.
  EXPECT_FALSE(dir.exists(network_scenario + ".hys"));
}

TEST(RegisterIndexPool, NodeSearchGoesOnFromTheTop) {
  TestFolder dir;
  RunoffRun run(dir.path(), engines::Console(nullptr, nullptr));
  run.run_files_open();
  // The count is set directly; the node table needs no network for the search.
  run.node_count = 5;
  for (int k : {1, 3, 4}) run.node(k).flag = 1;  // done
  int node = 2;
  // From node 2 the search skips done nodes 3 and 4 and lands on 5.
  selem_search_node(run, node);
  EXPECT_EQ(node, 5);
  // From 5 it wraps past done node 1 to 2.
  selem_search_node(run, node);
  EXPECT_EQ(node, 2);
  selem_search_node(run, node);
  EXPECT_EQ(node, 5);  // the given node counts last
  run.node(2).flag = run.node(5).flag = 1;
  // With every node done the search has nothing to return and stops the run; its message ends
  // without an empty line.
  EXPECT_THROW(selem_search_node(run, node), engines::FatalStop);
  run.close_all_units();
  EXPECT_EQ(engines::testing_support::log_messages(dir.read("ruxenta.log")),
            log_of({" erreur détectée dans routine selem_search_node",
                    " anomalie détectée dans la structure du réseau", " revoir la structure du réseau"}));
}

} // namespace
} // namespace ombreval::runoff
