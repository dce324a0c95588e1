#include "network.h"
#include "runoff_driver.h"

#include "element_list.h"
#include "fixed_field.h"
#include "list_reader.h"
#include "messages.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace ombreval::runoff {

using engines::BinaryRecord;
using engines::DirectFile;
using engines::ListReader;
using engines::Record;
using engines::TextReader;

namespace {

// -- messages ----------------------------------------------------------------

// The texts below are written in UTF-8 and converted with cp(); the names and
// labels put into them come from the input files, already in the code page.
std::string cp(std::string_view utf8) { return windows_1252(utf8); }

[[noreturn]] void fail(RunoffRun& run, std::initializer_list<std::string_view> lines) {
  for (auto line : lines) run.log(line);
  run.stop_on_error();
}

std::string node_line(RunoffRun& run, int k) {
  return cp(" ** erreur détectée pour le noeud : ") + run.node(k).label + " numero : " +
         engines::format_integer(k, 5) + " **";
}

std::string link_line(const Element& e) {
  return cp(" ** erreur détectée pour la liaison ") + e.name + " **";
}

std::string element_line(const Element& e) {
  return cp(" ** erreur détectée pour l'element ") + e.name + " **";
}

// The system's two lines name the file by its role and the entry by its
// number; the third names the file, the line and what it holds (or the end
// of the file), and why it cannot be read.
[[noreturn]] void read_error(RunoffRun& run, std::string_view file, std::string_view where,
                             std::string_view place) {
  fail(run, {" ** erreur de lecture dans le fichier " + std::string(file) + " **",
             std::string(where), std::string(place), ""});
}

using engines::ElementListRead;
using engines::read_place;

// -- reading -----------------------------------------------------------------

std::string name16(std::string text) {
  text = engines::pad_record(text, 16);
  engines::upcase(text, 16);
  return text;
}

bool in_nodes(const RunoffRun& run, int k) {
  return k >= 1 && k <= run.node_count + run.catchment_point_count;
}

// The element list, and the bounds every later check relies on.
void load_elements(RunoffRun& run) {
  auto& in = run.on<TextReader>(run.li1_unit);
  int count = 0;
  std::string line;
  if (const auto status = engines::read_element_count(in, line, count); status != ElementListRead::ok)
    read_error(run, "des elements", " nombre d'elements illisible",
               read_place(in, status == ElementListRead::end_of_file, line,
                          engines::element_count_why(status)));
  const long count_line = in.line_number();
  if (count < 0 || count > RunoffRun::max_elements)
    fail(run, {" ** erreur: le nombre d'elements doit etre compris entre 0 et 2000",
               " nombre d'elements :" + engines::format_integer(count, 5),
               engines::entry_place(in.name(), count_line, line), ""});
  run.element_count = count;
  for (auto& e : run.elements) e = Element{};

  // The line that gave each index, and what it holds: the checks below name
  // it, and an index given twice names both lines.
  std::vector<long> line_of(static_cast<std::size_t>(count) + 1, 0);
  std::vector<std::string> text_of(static_cast<std::size_t>(count) + 1);
  for (int entry = 1; entry <= count; ++entry) {
    Element e;
    if (const auto status = engines::read_element_entry(in, line, e); status != ElementListRead::ok)
      read_error(run, "des elements", " element numero :" + engines::format_integer(entry, 5),
                 read_place(in, status == ElementListRead::end_of_file, line,
                            engines::element_entry_why(status, count)));
    const int index = e.index;
    e.name = name16(e.name);
    e.present = true;
    // Written out only for a refusal: a sound list costs no message.
    const auto place = [&] { return engines::entry_place(in.name(), in.line_number(), line); };
    if (index < 1 || index > count)
      fail(run, {element_line(e),
                 " indice d'element hors limites :" + engines::format_integer(index, 5) + " (1 a" +
                     engines::format_integer(count, 5) + ")",
                 place(), cp(" revoir la définition du reseau"), ""});
    // A line written twice gives its index twice, and the entry it stands in
    // place of is then missing: the line is the cause, not the element missing.
    if (const long first = line_of[static_cast<std::size_t>(index)]; first != 0)
      fail(run, {element_line(e),
                 " indice d'element donne deux fois :" + engines::format_integer(index, 5) +
                     ", lignes " + std::to_string(first) + " et " + std::to_string(in.line_number()),
                 place(), cp(" revoir la définition du reseau"), ""});
    line_of[static_cast<std::size_t>(index)] = in.line_number();
    text_of[static_cast<std::size_t>(index)] = line;
    run.element(index) = e;
  }
  // A list of no element is refused as such further on, whatever follows.
  if (count > 0)
    if (const auto left_over = engines::element_line_left_over(in, count, count_line);
        !left_over.empty())
      messages::stop(run, left_over);

  // An entry of the list as a refusal names it: the file, the line and its text.
  const auto entry_of = [&](int k) {
    return engines::entry_place(in.name(), line_of[static_cast<std::size_t>(k)],
                                text_of[static_cast<std::size_t>(k)]);
  };
  for (int i = 1; i <= count; ++i) {
    const Element& e = run.element(i);
    if (!e.present)
      fail(run, {cp(" ** erreur détectée pour l'element numero :") + engines::format_integer(i, 5) + " **",
                 " element absent de la liste", cp(" revoir la définition du reseau"), ""});
    const auto place = [&] { return entry_of(i); };
    if (e.element_class < class_one_node || e.element_class > class_branching || e.kind < 1 || e.kind > module_type_count)
      fail(run, {element_line(e),
                 " classe ou type de module incorrect :" + engines::format_integer(e.element_class, 5) +
                     engines::format_integer(e.kind, 5),
                 place(), cp(" revoir la définition du reseau"), ""});
    const bool nodes_ok = in_nodes(run, e.upstream) &&
                          (e.element_class != class_link || in_nodes(run, e.downstream));
    if (!nodes_ok)
      fail(run, {element_line(e),
                 " numero de noeud hors limites :" + engines::format_integer(e.upstream, 5) +
                     engines::format_integer(e.downstream, 5) + " (1 a" +
                     engines::format_integer(run.node_count + run.catchment_point_count, 5) + ")",
                 place(), cp(" revoir la définition du reseau"), ""});
  }

  // One name per element of a kind, as the front end keeps them: two would
  // give two result rows of one name, and the routing engine finds the first.
  std::map<std::pair<int, std::string>, int> first_of;
  for (int i = 1; i <= count; ++i) {
    const Element& e = run.element(i);
    const auto [at, fresh] = first_of.emplace(std::make_pair(e.kind, e.name), i);
    if (!fresh)
      messages::stop(run, messages::duplicate_name(e.name, module_keyword(e.kind), at->second, i,
                                                   entry_of(at->second), entry_of(i)));
  }

  // Every element has its data record: a file that is empty or cut would read
  // as zeros for each element beyond its end.
  if (run.li2_unit != 0) {
    auto& li2 = run.on<DirectFile>(run.li2_unit);
    const std::int64_t records = li2.record_count();
    if (records < count) {
      const int first = static_cast<int>(records) + 1;
      messages::stop(run, messages::element_record_missing(first, run.element(first).name,
                                                           run.li2_name, records, count));
    }
    // A file of whole records only: bytes left over are a record cut short,
    // or a file of another layout.
    if (li2.byte_count() % static_cast<std::int64_t>(RunoffRun::element_record_size) != 0)
      messages::stop(run, messages::partial_record(run.li2_name, li2.byte_count(),
                                                   RunoffRun::element_record_size));
  }
}

// Hydrological reaches and hydraulic links may not meet at a
// node, except at a catchment outlet; every network node must be connected.
void mixing_and_loose_nodes(RunoffRun& run) {
  for (int k = 1; k <= run.node_count; ++k) run.node(k).flag = 0;
  for (int i = 1; i <= run.element_count; ++i) {
    const Element& e = run.element(i);
    if (e.kind == type_hybv) run.node(e.upstream).flag = 99;
  }
  for (int i = 1; i <= run.element_count; ++i) {
    const Element& e = run.element(i);
    if (e.element_class == class_link) {
      for (int end : {e.upstream, e.downstream}) {
        int& flag = run.node(end).flag;
        const int own = e.kind == type_quav ? 1 : 2;
        const int other = e.kind == type_quav ? 2 : 1;
        if (flag == other)
          fail(run, {link_line(e), " les liaisons hydrologiques et hydrauliques",
                     cp("ne peuvent pas être mélangées"),
                     "revoir la structure du reseau ou la positionde modules exutoires de bv", ""});
        if (flag != 99) flag = own;
      }
    } else if (e.element_class == class_one_node) {
      // A catchment stands on its own catchment point, where only its routing
      // reach starts: it marks nothing, so the order of the list does not matter.
      if (e.kind == type_hybv) run.node(e.upstream).flag = 99;
      else if (e.kind != type_bv) run.node(e.upstream).flag = 2;
    }
  }
  for (int k = 1; k <= run.node_count; ++k)
    if (run.node(k).flag == 0) {
      // An element list of no element leaves every node loose: the list is
      // the cause, not the node.
      if (run.element_count == 0)
        fail(run, {node_line(run, k), cp("noeud isole, non connecté au reseau"),
                   " le fichier " + run.li1_name + " ne donne aucun element : nombre d'elements :" +
                       engines::format_integer(run.element_count, 5)});
      fail(run, {node_line(run, k), cp("noeud isole, non connecté au reseau")});
    }
}

// The downstream links of a branching element, branch 1 first, without a gap.
void check_branches(RunoffRun& run) {
  for (int i = 1; i <= run.element_count; ++i) {
    const Element& b = run.element(i);
    if (b.element_class != class_branching) continue;
    bool gap = false;
    for (int ref : b.references) {
      if (ref == 0) {
        gap = true;
        continue;
      }
      const bool ok = !gap && ref >= 1 && ref <= run.element_count &&
                      run.element(ref).element_class == class_link && run.element(ref).upstream == b.upstream;
      if (!ok) fail(run, {link_line(b), cp(" revoir la définition du reseau"), ""});
    }
  }
}

void count_starts(RunoffRun& run) {
  for (int i = 1; i <= run.element_count; ++i) {
    const Element& e = run.element(i);
    if (e.element_class == class_link) ++run.node(e.upstream).leaving_count;
    if (e.element_class == class_branching) ++run.node(e.upstream).branching_count;
  }
}

// Only a diversion or a basin may split the flow.
void check_leaving_links(RunoffRun& run) {
  for (int k = 1; k <= run.node_count; ++k) {
    const NodeEntry& nd = run.node(k);
    if (nd.leaving_count > 1 && nd.branching_count == 0)
      fail(run, {node_line(run, k), "un noeud ne portant pas de derivation ",
                 cp(" ne peut etre connecté à plus d'une liaison binodale en aval"), ""});
  }
}

// What stands on each node and how many hydraulic links arrive.
void fill_node_table(RunoffRun& run) {
  for (int i = 1; i <= run.element_count; ++i) {
    const Element& e = run.element(i);
    NodeEntry& up = run.node(e.upstream);
    if (e.element_class == class_one_node && e.kind != type_bv) {
      // Two one-node elements on one node would leave only one of them in the
      // operations, and the other's hydrograph would be lost.
      if (up.one_node != 0)
        fail(run, {node_line(run, e.upstream), "un noeud ne peut porter plus d'un module ponctuel",
                   " (exutoire de bv, apport, marqueur ou condition aval)", ""});
      up.one_node = i;
    } else if (e.element_class == class_link) {
      up.leaving = i;
      if (e.kind != type_quav) ++run.node(e.downstream).upstream_count;
    } else if (e.element_class == class_branching) {
      up.branching = i;
    }
  }
}

// Every node can be computed: one kind of element on it, a downstream end,
// at most 5 inflows.
void check_node_table(RunoffRun& run) {
  for (int k = 1; k <= run.node_count + run.catchment_point_count; ++k) {
    const NodeEntry& nd = run.node(k);
    const bool clav = nd.one_node != 0 && run.element(nd.one_node).kind == type_clav;
    if (nd.one_node != 0 && nd.branching != 0)
      fail(run, {node_line(run, k), cp("un noeud ne peut porter à la fois "),
                 " une liaison laterale et une derivation", ""});
    if (clav && (nd.leaving != 0 || nd.branching != 0))
      fail(run, {cp(" ** erreur détectée pour la condition aval  ") + run.element(nd.one_node).name + " **",
                 cp("aucune liaison ne peut etre définie en aval"), ""});
    if (!clav && nd.leaving == 0 && nd.branching == 0)
      fail(run, {node_line(run, k), "il manque une condition limite aval "});
    if (nd.upstream_count > 5)
      fail(run, {node_line(run, k), "le nombre de liaisons amont ne peut exceder 5 "});
  }
}

void clear_node_table(RunoffRun& run) {
  for (int k = 1; k <= run.node_count + run.catchment_point_count; ++k) {
    NodeEntry& nd = run.node(k);
    std::string label = std::move(nd.label);
    const float x = nd.x;
    const float y = nd.y;
    nd = NodeEntry{};
    nd.label = std::move(label);
    nd.x = x;
    nd.y = y;
  }
}

// -- operations ----------------------------------------------------------------

// A boundary is exported when the first value of its data record is 1.0.
bool exported(RunoffRun& run, int index) { return element_values(run, index, 1)[1] == 1.0f; }

void deliver(RunoffRun& run, int node, int index) {
  NodeEntry& nd = run.node(node);
  if (nd.arrived >= static_cast<int>(nd.slots.size()))
    fail(run, {node_line(run, node), "le nombre de liaisons amont ne peut exceder 5 "});
  nd.slots[static_cast<std::size_t>(nd.arrived++)] = index;
}

std::string keyword_of(const Element& e) { return std::string(module_keyword(e.kind)); }

// A node that lies on a loop of links: from a node not done, go up a link
// that comes from another node not done until a node comes round again.
int loop_node(RunoffRun& run) {
  std::vector<int> seen(static_cast<std::size_t>(run.node_count) + 1, 0);
  int node = 0;
  for (int k = 1; k <= run.node_count && node == 0; ++k)
    if (run.node(k).flag == 0) node = k;
  for (int step = 1; node != 0; ++step) {
    if (seen[static_cast<std::size_t>(node)] != 0) return node;
    seen[static_cast<std::size_t>(node)] = step;
    int next = 0;
    for (int i = 1; i <= run.element_count && next == 0; ++i) {
      const Element& e = run.element(i);
      if (e.element_class == class_link && e.downstream == node && e.upstream >= 1 &&
          e.upstream <= run.node_count && run.node(e.upstream).flag == 0)
        next = e.upstream;
    }
    node = next;
  }
  return 0;
}

[[noreturn]] void loop_error(RunoffRun& run) {
  log_text(run, " probleme de bouclage dans la table des operations");
  log_text(run, "revoir la structure du reseau");
  if (const int k = loop_node(run); k != 0)
    run.log(" le noeud " + std::string(engines::trim_right(run.node(k).label)) + " numero :" +
            engines::format_integer(k, 5) + " est sur une boucle de liaisons");
  run.log("");
  for (int k = 1; k <= run.node_count; ++k)
    run.console_free_line(Record()
                              .integer(k, 5)
                              .blanks(1)
                              .text(run.node(k).label)
                              .integer(run.node(k).flag, 5)
                              .str());
  run.stop_on_error();
}

} // namespace

namespace {

// Metres: ten times the earth's circumference, beyond the coordinates of any
// projection a drawing is made in.
constexpr double max_coordinate = 1.0e8;

// The labels of the two entries of one node, when the file gives them.
std::string node_names(const std::string& first, const std::string& second) {
  const auto a = engines::trim(first);
  const auto b = engines::trim(second);
  if (a.empty() && b.empty()) return {};
  return " (" + std::string(a) + (b.empty() || b == a ? "" : " et " + std::string(b)) + ")";
}

} // namespace

void read_node_file(RunoffRun& run, int unit, bool with_labels) {
  auto& in = run.on<TextReader>(unit);
  int n = 0;
  int m = 0;
  long count_line = 0;
  std::string count_record;
  {
    ListReader r(in);
    const auto status = r.integer(n);
    const auto second = status == ListReader::Status::ok ? r.integer(m) : status;
    if (second != ListReader::Status::ok)
      read_error(run, "des noeuds", " nombre de noeuds illisible",
                 read_place(in, second == ListReader::Status::end_of_file, r.record(), "deux nombres attendus (noeuds du reseau, points de bv)"));
    count_line = in.line_number();
    count_record = r.record();
  }
  if (n < 0 || m < 0 || n + m > RunoffRun::max_nodes)
    fail(run, {" ** erreur: le nombre de noeuds doit etre compris entre 0 et 2000",
               " nombre de noeuds :" + engines::format_integer(n, 5) + engines::format_integer(m, 5),
               engines::entry_place(in.name(), count_line, count_record), ""});
  run.node_count = n;
  run.catchment_point_count = m;
  for (auto& nd : run.nodes) nd = NodeEntry{};

  std::string line;
  // The line that gave each node: a node given twice leaves another without
  // its entry, whose label and place would be blank.
  std::vector<long> given(static_cast<std::size_t>(n + m) + 1, 0);
  for (int entry = 1; entry <= n + m; ++entry) {
    // Empty records between entries are skipped, as a free-format read does.
    if (!engines::next_filled_line(in, line))
      read_error(run, "des noeuds", " noeud numero :" + engines::format_integer(entry, 5),
                 read_place(in, true, line,
                            std::to_string(n + m) + " noeuds annonces"));
    // One entry is one record: a node without a label does not take the
    // next record's first value as its label.
    ListReader r(line);
    int k = 0;
    int link = 0;
    double x = 0.0;
    double y = 0.0;
    bool read = r.integer(k) == ListReader::Status::ok && r.integer(link) == ListReader::Status::ok;
    // A coordinate of a sign or a point alone was read as 0: the node, and a
    // catchment's point with it, moved to the axis without a word.
    for (double* v : {&x, &y}) {
      const ListReader::Status s = read ? r.real(*v) : ListReader::Status::bad_value;
      if (s == ListReader::Status::no_digit)
        fail(run, {cp(" ** erreur détectée pour le noeud numero :") + engines::format_integer(k, 5) + " **",
                   " signe ou point sans chiffre dans le " +
                       engines::messages::line_place(in.name(), in.line_number()) + " : '" +
                       std::string(engines::trim_right(line).substr(0, 78)) + "'",
                   ""});
      read = read && s == ListReader::Status::ok;
    }
    if (!read)
      read_error(run, "des noeuds", " noeud numero :" + engines::format_integer(entry, 5),
                 read_place(in, false, line, "numero, lien, X et Y attendus"));
    const auto place = [&] { return engines::entry_place(in.name(), in.line_number(), line); };
    if (k < 1 || k > n + m)
      fail(run, {cp(" ** erreur détectée pour le noeud numero :") + engines::format_integer(k, 5) + " **",
                 " numero de noeud hors limites :" + engines::format_integer(k, 5) + " (1 a" +
                     engines::format_integer(n + m, 5) + " :" + engines::format_integer(n, 5) +
                     " noeuds et" + engines::format_integer(m, 5) + " points de bv annonces)",
                 place(), cp(" revoir la définition du reseau"), ""});
    std::string label;
    if (with_labels && r.text(label) != ListReader::Status::ok) label.clear();
    long& first = given[static_cast<std::size_t>(k)];
    if (first != 0)
      fail(run, {cp(" ** erreur détectée pour le noeud numero :") + engines::format_integer(k, 5) + " **",
                 " noeud donne deux fois dans le " + engines::messages::line_place(in.name(), first) +
                     " et ligne " + std::to_string(in.line_number()) +
                     node_names(run.node(k).label, label),
                 place(), cp(" revoir la définition du reseau"), ""});
    first = in.line_number();
    // The rain reaches a catchment by its place: a place beyond any map puts
    // it out of every storm's reach without a word.
    if (!(std::fabs(x) <= max_coordinate && std::fabs(y) <= max_coordinate))
      fail(run, {cp(" ** erreur détectée pour le noeud : ") + engines::pad_record(label, 16) +
                     " numero :" + engines::format_integer(k, 5) + " **",
                 " coordonnees hors de toute carte dans le " +
                     engines::messages::line_place(in.name(), in.line_number()) + " : X =" +
                     engines::messages::value_text(x) + " Y =" + engines::messages::value_text(y),
                 " chaque coordonnee doit rester entre -1E+08 et 1E+08 m", ""});
    run.node(k).label = engines::pad_record(label, 16);
    run.node(k).x = static_cast<float>(x);
    run.node(k).y = static_cast<float>(y);
  }
  // A count written smaller than the nodes given would leave the last nodes
  // unread, and the elements on them blamed for a node out of bounds.
  if (engines::next_filled_line(in, line))
    fail(run, {" ** erreur: ligne en trop dans le fichier des noeuds : " +
                   engines::format_integer(n, 5) + " noeuds et" + engines::format_integer(m, 5) +
                   " points de bv annonces ligne " + std::to_string(count_line),
               engines::entry_place(in.name(), in.line_number(), line),
               cp(" revoir la définition du reseau"), ""});
}

void read_network(RunoffRun& run) {
  load_elements(run);
  mixing_and_loose_nodes(run);
  check_branches(run);
  count_starts(run);
  check_leaving_links(run);
  clear_node_table(run);
  fill_node_table(run);
  check_node_table(run);
}

void read_network_ctl(RunoffRun& run) {
  load_elements(run);
  mixing_and_loose_nodes(run);
  count_starts(run);
  fill_node_table(run);
}

void selem_search_node(RunoffRun& run, int& node) {
  for (int k = node + 1; k <= run.node_count; ++k)
    if (run.node(k).flag == 0) {
      node = k;
      return;
    }
  for (int k = 1; k <= node && k <= run.node_count; ++k)
    if (run.node(k).flag == 0) {
      node = k;
      return;
    }
  fail(run, {cp(" erreur détectée dans routine selem_search_node"),
             cp(" anomalie détectée dans la structure du réseau"), cp(" revoir la structure du réseau")});
}

int select_indice(RunoffRun& run, int node) {
  for (int i = 1; i <= RunoffRun::index_pool_size; ++i) {
    if (!run.index_in_use[static_cast<std::size_t>(i)]) {
      run.index_in_use[static_cast<std::size_t>(i)] = true;
      return i;
    }
  }
  const bool known = node >= 1 && node <= RunoffRun::max_nodes &&
                     static_cast<std::size_t>(node) < run.nodes.size();
  messages::stop(run, messages::too_many_open_branches(known ? run.node(node).label : std::string(),
                                                       known ? node : 0, RunoffRun::index_pool_size));
}

void let_indice(RunoffRun& run, int index) {
  if (index >= 1 && index <= RunoffRun::index_pool_size)
    run.index_in_use[static_cast<std::size_t>(index)] = false;
}

void ops_write(RunoffRun& run, std::string_view keyword, std::string_view name, int f1, int f2,
               int f3, int f4, int f5) {
  ++run.ops_record;
  BinaryRecord rec(RunoffRun::operation_record_size);
  rec.put_text(0, keyword, 8);
  rec.put_text(8, name, 16);
  const int fields[] = {f1, f2, f3, f4, f5};
  for (std::size_t j = 0; j < 5; ++j) rec.put_i32(24 + 4 * j, fields[j]);
  rec.put_text(44, name, 16);
  run.operations.insert(run.operations.end(), rec.bytes().begin(), rec.bytes().end());
}

void write_operations_table(RunoffRun& run) {
  auto& file = run.on<DirectFile>(run.ops_unit);
  BinaryRecord head(RunoffRun::operation_record_size);
  head.put_i32(0, run.ops_record);
  bool ok = file.write(1, head.bytes());
  const std::size_t size = RunoffRun::operation_record_size;
  for (std::size_t r = 0; ok && (r + 1) * size <= run.operations.size(); ++r)
    ok = file.write(static_cast<std::int64_t>(r + 2),
                    std::span<const std::byte>(run.operations).subspan(r * size, size));
  if (!ok) {
    log_text(run, " ** erreur: ecriture impossible dans la table des operations");
    run.stop_on_error();
  }
}

void ops_write_b(RunoffRun& run, std::string_view keyword, std::string_view name, int f1, int f2,
                 int f3, int f4, int f5) {
  ops_write(run, keyword, name, f1, f2, f3, f4, f5);
}

void build_operations(RunoffRun& run) {
  const std::string no_name(16, ' ');
  int done = 0;
  int last_done = -1;
  int stall = 0;
  int current = 0;
  bool first_input = false;
  run.operations.clear();
  for (int k = 1; k <= run.node_count; ++k) run.node(k).flag = 0;

  for (;;) {
    if (done == last_done) {
      if (++stall > 2000) loop_error(run);
    } else {
      last_done = done;
      stall = 0;
    }
    if (done == run.node_count) return;
    selem_search_node(run, current);
    NodeEntry& nd = run.node(current);
    auto mark_done = [&] {
      nd.flag = 1;
      ++done;
    };

    // Reaches are computed by the runoff engine itself: nothing to write.
    if (nd.leaving != 0 && run.element(nd.leaving).kind == type_quav) {
      mark_done();
      continue;
    }

    if (nd.upstream_count == 0) {
      // A head node: its input starts the node's hydrograph.
      if (nd.one_node == 0) {
        run.log(node_line(run, current));
        log_text(run, " erreur detectee en tete de reseau");
        log_text(run, "un apport hydrologique doit etre defini");
        log_text(run, "pour tout noeud situe en tete de reseau");
        run.log("");
        ++run.error_count;
        run.stop_on_error();
      }
      const int r = select_indice(run, current);
      ops_write(run, "AP", run.element(nd.one_node).name, 0, r, 0, 0, 0);
      nd.upstream_count = 1;
      nd.arrived = 1;
      nd.slots[0] = r;
      first_input = true;
    } else if (nd.arrived == nd.upstream_count) {
      for (int j = 2; j <= nd.arrived; ++j)
        ops_write(run, "SOM", no_name, nd.slots[0], nd.slots[0],
                  nd.slots[static_cast<std::size_t>(j - 1)], 0, 0);
      for (int j = 2; j <= nd.arrived; ++j) let_indice(run, nd.slots[static_cast<std::size_t>(j - 1)]);
    } else {
      continue;  // inflows still missing: visited again later
    }

    const Element* one = nd.one_node != 0 ? &run.element(nd.one_node) : nullptr;
    if (first_input) {
      first_input = false;
    } else if (one && (one->kind == type_hybv || one->kind == type_hy)) {
      if (nd.slots[0] == 0) {
        nd.slots[0] = select_indice(run, current);
        ops_write(run, "AP", one->name, 0, nd.slots[0], 0, 0, 0);
      } else {
        ops_write(run, "AP", one->name, nd.slots[0], nd.slots[0], 0, 0, 0);
      }
    }
    const int r = nd.slots[0];

    if (one && one->kind == type_clav) {
      ops_write_b(run, "SAVE", one->name, r, 0, exported(run, nd.one_node) ? 10 : 0, 0, 0);
      let_indice(run, r);
      mark_done();
      continue;
    }

    if (nd.branching == 0) {
      if (one && one->kind == type_trac) ops_write_b(run, "SAVE", one->name, r, r, 0, 0, 0);
      const Element& link = run.element(nd.leaving);
      ops_write(run, keyword_of(link), link.name, r, r, 0, 0, 0);
      deliver(run, link.downstream, r);
      mark_done();
      continue;
    }

    // A branching element: branch 1 carries on in the node's register.
    const Element& b = run.element(nd.branching);
    int k = 0;
    for (int ref : b.references)
      if (ref > 0) ++k;
    std::array<int, 4> regs{};
    regs[0] = r;
    for (int j = 1; j < k; ++j) regs[static_cast<std::size_t>(j)] = select_indice(run, current);
    ops_write(run, keyword_of(b), b.name, r, regs[0], regs[1], regs[2], regs[3]);
    mark_done();
    for (int j = 0; j < k; ++j) {
      const int rj = regs[static_cast<std::size_t>(j)];
      ops_write_b(run, "SAVE", b.name, rj, rj, j + 1, 0, 0);
    }
    for (int j = 0; j < k; ++j) {
      const int rj = regs[static_cast<std::size_t>(j)];
      const Element& link = run.element(b.references[static_cast<std::size_t>(j)]);
      ops_write(run, keyword_of(link), link.name, rj, rj, 0, 0, 0);
      deliver(run, link.downstream, rj);
    }
  }
}

} // namespace ombreval::runoff
