#include "mainwindow/CoherenceChecks.h"

#include "core/text/StringConversions.h"
#include "core/view/CanvasViewProcedures.h"
#include "model/ModelNumbering.h"
#include "model/ModelWriters.h"
#include "model/TextExports.h"
#include "network/CountTags.h"
#include "network/ElementLookups.h"
#include "network/TagQueries.h"
#include "network/kinds.h"
#include "network/Topology.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <QHash>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ombreval::mainwindow {
namespace {

// Kind codes walked: every element kind and the data records up to the rain records.
constexpr int kLastKind = 110;
// Slopes (m/m) and diameters (m) below these are taken for a missing value.
constexpr double kSmallestSlope = 1e-8;
constexpr double kSmallestDiameter = 0.001;

using core::Q;

std::string Trimmed(const std::string& text) { return network::TrimBlanks(text); }

class CheckRun {
 public:
  CheckRun(NetworkDocument& document, CoherenceCheck check)
      : document_(document),
        ctx_(document.Context()),
        canvas_(document.Canvas()),
        check_(check),
        window_(ctx_.ui().messageWindow(ui::MessageWindowKind::Tag)) {}

  void Run() {
    if (check_ == CoherenceCheck::Orphans) {
      // The nodes the routing reaches start and end at, gathered once: looked for reach by reach,
      // the check took time in the product of the catchments and the reaches.
      network::HandleArray reaches;
      network::CollectHandlesByTag(canvas_, "iName", "2", reaches);
      for (std::size_t i = 1; i < reaches.size(); ++i) {
        if (reaches[i] <= 10) continue;  // an empty entry names no reach
        reachStarts_.insert(network::GetIdNodAm(canvas_, reaches[i]));
        reachEnds_.insert(network::GetIdNodAv(canvas_, reaches[i]));
      }
    }
    static const QString kTitles[] = {QStringLiteral("Recherche de valeur interdite"),
                                      QStringLiteral("Recherche de doublon"),
                                      QStringLiteral("Recherche d'élément orphelin")};
    window_.Debut(kTitles[static_cast<int>(check_)]);
    for (int kind = 1; kind <= kLastKind; ++kind) {
      network::HandleArray handles;
      const int n = network::nbElmX(ctx_, canvas_, kind, handles);
      scanned_ += n;
      for (int i = 1; i <= n; ++i) {
        window_.AfficheJauge(100.0 * i / n, QString());
        const canvas::Handle h = handles[static_cast<std::size_t>(i)];
        if (h < 1 || !canvas_.Exists(h)) continue;
        canvas_.SetCurrentObject(h);
        const std::string id = canvas_.Tag("Id");
        switch (check_) {
          case CoherenceCheck::ForbiddenValues: ForbiddenValues(kind, h, id); break;
          case CoherenceCheck::Duplicates: Duplicates(kind, h, id); break;
          case CoherenceCheck::Orphans: Orphans(kind, h, id); break;
        }
        if (check_ == CoherenceCheck::ForbiddenValues) BranchesFromAnInflowNode(kind, h, id);
      }
    }
    window_.AfficheMessage(QString());
    window_.AfficheMessage(QString::number(scanned_) + QStringLiteral(" éléments ont été scannés"));
    window_.AfficheMessage(QString::number(found_) + (check_ == CoherenceCheck::Duplicates
                                                          ? QStringLiteral(" doublons trouvés : ")
                                                          : QStringLiteral(" éléments trouvés : ")));
    window_.EffaceJauge();
    window_.fIn(false);
  }

 private:
  void Report(canvas::Handle h, const QString& line) {
    canvas_.SetCurrentObject(h);
    canvas_.SetSelected(true);
    ++found_;
    window_.AfficheMessage(line);
  }

  double Number(const char* key) const { return network::TextToNumber(canvas_.Tag(key)); }

  // The tag holds a text that is no number ("nan", "abc"): no calculation takes it. A blank
  // tag is a value left out, not a wrong one.
  bool NoNumber(const char* key) const {
    const std::string text = Trimmed(canvas_.Tag(key));
    if (text.empty()) return false;
    const std::optional<double> number = model::StrictNumber(text);
    return !number || !std::isfinite(*number);
  }

  // A collector's end names a node that the network does not hold (compared as the engines
  // compare names, without regard to letter case).
  bool UnknownNode(const std::string& node) {
    if (node.empty()) return false;
    for (const canvas::Handle n : canvas_.FindAllByTag("Id", node, {true}))
      if (canvas_.TagOf(n, "iName") == "99") return false;
    return true;
  }

  void ForbiddenValues(int kind, canvas::Handle h, const std::string& id) {
    const QString head = QStringLiteral("Id : ") + Q(id);
    const auto noNumber = [&](const char* key, const QString& what) {
      if (!NoNumber(key)) return;
      Report(h, head + QStringLiteral(" : ") + what + QStringLiteral(" non numérique (") +
                    Q(Trimmed(canvas_.Tag(key))) + QStringLiteral(")"));
      canvas_.SetCurrentObject(h);
    };
    if (kind == 99) {
      noNumber("Zus", QStringLiteral("cote du sol"));
      return;
    }
    // Each value the generation would refuse to write into the engines' files, in its own
    // words: the element named as it names it (label, else Id), the line locating it by that
    // tag. A value it does not write from the tags (a catchment's coordinates) is not judged.
    const QString named = Trimmed(canvas_.Tag("libell")).empty() ? QStringLiteral("Id : ")
                                                                  : QStringLiteral("libell : ");
    for (const QString& fault : model::WrittenValueFaults(*canvas_.Find(h))) {
      Report(h, named + fault);
      canvas_.SetCurrentObject(h);
    }
    // A link named by an overflow or a basin that no element of the model holds (a collector
    // renamed since): the runoff engine stops on it.
    if (kind >= 8 && kind <= 11) {
      if (!numbering_) numbering_.emplace(canvas_);
      for (const QString& fault : model::ReferenceFaults(*numbering_, *canvas_.Find(h))) {
        Report(h, named + fault);
        canvas_.SetCurrentObject(h);
      }
    }
    if (kind == 1 || kind == 21) noNumber("S", QStringLiteral("surface"));
    if (kind == 5 || kind == 6 || kind == 7) {
      for (const char* key : {"sNodAm", "sNodAv"}) {
        canvas_.SetCurrentObject(h);
        const std::string node = Trimmed(canvas_.Tag(key));
        if (UnknownNode(node))
          Report(h, head + QStringLiteral(" : noeud inconnu (") + Q(node) + QStringLiteral(")"));
      }
      canvas_.SetCurrentObject(h);
    }
    if (kind == 1 || kind == 21) {
      if (Number("m") < kSmallestSlope) Report(h, head + QStringLiteral(" : pente nulle"));
    } else if (kind == 5 || (kind == 2 && canvas_.HasTag("Dn"))) {
      // A routing reach is a catchment's flow path, drawn without a diameter: only one that
      // carries one is checked.
      if (Number("Dn") < kSmallestDiameter) Report(h, head + QStringLiteral(" : diametre nul"));
    } else if (kind == 6 || kind == 7) {
      const std::string section = Trimmed(canvas_.Tag("IdSect"));
      if (section.empty()) {
        Report(h, head + QStringLiteral(" : section inconnue"));
        return;
      }
      const canvas::Handle record = network::FindElementByKind(canvas_, "101", "Id", section);
      if (!canvas::IsRealHandle(record)) {
        // A collector naming no section record cannot be computed either.
        Report(h, head + QStringLiteral(" : section inconnue (") + Q(section) + QStringLiteral(")"));
        return;
      }
      canvas_.SetCurrentObject(record);
      // A count its points cannot fill defines no section either.
      if (network::ReadCountTag(*canvas_.Find(record), "NbPt").count == 0)
        Report(h, head + QStringLiteral(" : section non définie (") + Q(section) + QStringLiteral(")"));
    }
  }

  // A diversion or a basin shares its node with no element that stands on one node (a catchment's
  // outlet, an injection, a marker, a downstream condition, a simple nodal catchment): the runoff
  // engine takes such a node either as the start of branches or as a lateral inflow, and stops the
  // run that gives it both ("un noeud ne peut porter à la fois une liaison laterale et une
  // derivation"), after the generation has written the model. Named on the diversion or basin,
  // with each element beside it. Nodes are named without regard to letter case, as the engines
  // read them.
  void BranchesFromAnInflowNode(int kind, canvas::Handle h, const std::string& id) {
    using namespace network::kind;
    if (kind != kDQQ && kind != kDQZ && kind != kRS && kind != kRSP) return;
    if (!oneNodeElements_) {
      oneNodeElements_.emplace();
      for (const int standing : {kHYBV, kHY, kCLAV, kMARK, kBVS})
        for (const canvas::Handle o : canvas_.FindAllByTag("iName", std::to_string(standing))) {
          const std::string node = network::UpperCase(Trimmed(canvas_.TagOf(o, "sNodAm")));
          if (!node.empty()) (*oneNodeElements_)[node].push_back(Trimmed(canvas_.TagOf(o, "Id")));
        }
    }
    canvas_.SetCurrentObject(h);
    const std::string node = Trimmed(canvas_.Tag("sNodAm"));
    const auto standing = oneNodeElements_->find(network::UpperCase(node));
    if (node.empty() || standing == oneNodeElements_->end()) return;
    for (const std::string& other : standing->second)
      Report(h, QStringLiteral("Id : ") + Q(id) + QStringLiteral(" : le noeud ") + Q(node) +
                    QStringLiteral(" porte aussi ") + Q(other) +
                    QStringLiteral(" : un noeud ne peut porter à la fois une liaison latérale et "
                                   "une dérivation"));
    canvas_.SetCurrentObject(h);
  }

  // Each object sharing its Id with another, or (not a link) its label with another element of
  // its kind, is reported once, with the size n of its group; the count of duplicates found grows
  // by n at each of the n reports, so a pair counts 4.
  void Duplicates(int kind, canvas::Handle h, const std::string& id) {
    if (Trimmed(id).empty()) return;
    const bool link = Trimmed(canvas_.Tag("iGroup")) == "2";
    const std::string label = canvas_.Tag("libell");
    std::vector<canvas::Handle> members = OnePerPoint(canvas_.FindAllByTag("Id", id));
    int count = static_cast<int>(members.size());
    if (count < 2) {
      members.clear();
      if (!link && kind < 100 && !Trimmed(label).empty()) {
        const KindLabels& labels = LabelsOf(kind);
        const auto counted = labels.counts.find(network::UpperCase(label));
        count = counted == labels.counts.end() ? 0 : counted->second;
        if (count >= 2) {
          const auto same = labels.members.find(Q(label).toUpper());
          if (same != labels.members.end()) members = *same;
        }
      }
    }
    if (count < 2) return;
    for (canvas::Handle m : members) {
      canvas_.SetCurrentObject(m);
      canvas_.SetSelected(true);
    }
    canvas_.SetCurrentObject(h);
    found_ += count;
    window_.AfficheMessage(QStringLiteral("Id : ") + Q(id) + QStringLiteral(" : ") +
                           QString::number(count) + QStringLiteral(" doublons"));
  }

  // A calibration point is drawn as its symbol and kept as its record under the same Id: the
  // pair is one point. Each record that has a symbol of its Id is left out of the members.
  std::vector<canvas::Handle> OnePerPoint(std::vector<canvas::Handle> members) {
    const auto kindIs = [this](canvas::Handle h, int kind) {
      return Trimmed(canvas_.TagOf(h, "iName")) == std::to_string(kind);
    };
    std::size_t symbols = 0;
    for (const canvas::Handle h : members)
      if (kindIs(h, network::kind::kCALAGE)) ++symbols;
    std::vector<canvas::Handle> kept;
    for (const canvas::Handle h : members) {
      if (symbols > 0 && kindIs(h, network::kind::kCalibrationRecord)) {
        --symbols;
        continue;
      }
      kept.push_back(h);
    }
    return kept;
  }

  // The labels of a kind's elements, gathered once for the whole check: counted element by
  // element, the check took time in the square of the kind's count.
  struct KindLabels {
    std::unordered_map<std::string, int> counts;  // by label in capitals, as CountSameKindLabel
    QHash<QString, std::vector<canvas::Handle>> members;  // by label in capitals, search order
  };
  const KindLabels& LabelsOf(int kind) {
    const auto [at, added] = labels_.try_emplace(kind);
    KindLabels& labels = at->second;
    if (added) {
      labels.counts = network::CountKindLabels(canvas_, kind);
      for (canvas::Handle m : canvas_.FindAllByTag("iName", std::to_string(kind))) {
        canvas_.SetCurrentObject(m);
        labels.members[Q(canvas_.Tag("libell")).toUpper()].push_back(m);
      }
    }
    return labels;
  }

  // True when the element's tag names a node that a routing reach starts (or ends) at.
  bool LinkedAt(const std::unordered_set<std::string>& nodes, const char* key) {
    const std::string node = canvas_.Tag(key);
    return !node.empty() && nodes.count(node) != 0;
  }

  bool SameBounds(canvas::Handle a, canvas::Handle b) {
    canvas_.SetCurrentObject(a);
    const canvas::Rect ra = canvas_.Bounds();
    canvas_.SetCurrentObject(b);
    const canvas::Rect rb = canvas_.Bounds();
    return ra.left == rb.left && ra.top == rb.top && ra.right == rb.right && ra.bottom == rb.bottom;
  }

  void Orphans(int kind, canvas::Handle h, const std::string& id) {
    const QString head = QStringLiteral("Id : ") + Q(id);
    if (kind < 100 && Trimmed(id).empty()) {
      canvas_.SetCurrentObject(h);
      canvas_.SetSelected(true);
      ++found_;
      window_.AfficheMessage(QStringLiteral("Id : "));
      window_.AfficheMessage(QStringLiteral("iName : ") + Q(canvas_.Tag("iName")));
    }
    switch (kind) {
      case 1:
        canvas_.SetCurrentObject(h);
        if (!LinkedAt(reachStarts_, "Id")) Report(h, head);
        break;
      case 3: case 4: case 8: case 9: case 10: case 11: case 16: case 21: {
        canvas_.SetCurrentObject(h);
        const std::string node = Trimmed(canvas_.Tag("sNodAm"));
        const canvas::Handle nodeHandle =
            node.empty() ? canvas::kNoObject : network::FindHandleByTag(canvas_, "Id", node);
        if (node.empty() || !canvas::IsRealHandle(nodeHandle) || !SameBounds(h, nodeHandle)) {
          Report(h, head);
        }
        canvas_.SetCurrentObject(h);
        if (kind == 3 && !LinkedAt(reachEnds_, "sNodAm")) Report(h, head);
        break;
      }
      case 99: {
        canvas_.SetCurrentObject(h);
        if (network::RoundHalfEven(Number("iLink")) < 1) Report(h, head);
        break;
      }
      default:
        break;
    }
  }

  NetworkDocument& document_;
  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  CoherenceCheck check_;
  ui::MessageWindow& window_;
  std::unordered_set<std::string> reachStarts_;  // node Ids
  std::unordered_set<std::string> reachEnds_;
  std::map<int, KindLabels> labels_;
  // The model's elements by their names, as the element list reads references, gathered once.
  std::optional<model::ModelNumbering> numbering_;
  // Node Id in capitals -> the Ids of the elements standing on it alone, gathered once.
  std::optional<std::unordered_map<std::string, std::vector<std::string>>> oneNodeElements_;
  long long scanned_ = 0;
  long long found_ = 0;
};

}  // namespace

void RunCoherenceCheck(NetworkDocument& document, CoherenceCheck check) {
  core::ProgramContext& ctx = document.Context();
  if (ctx.networkFile.trimmed().isEmpty()) {
    ctx.ui().plain(QStringLiteral("un reseau doit être chargé !"));
    return;
  }
  if (check == CoherenceCheck::Orphans) view::RefreshCanvas(document.View());
  document.Canvas().SetTool(11);
  CheckRun(document, check).Run();
}

void RegisterCoherenceChecks(NetworkDocument& document) {
  document.AddCommand("mnuExploit_Coherence_D0",
                      [&document] { RunCoherenceCheck(document, CoherenceCheck::ForbiddenValues); });
  document.AddCommand("mnuExploit_Coherence_Doublon",
                      [&document] { RunCoherenceCheck(document, CoherenceCheck::Duplicates); });
  document.AddCommand("mnuExploit_Coherence_orphelin",
                      [&document] { RunCoherenceCheck(document, CoherenceCheck::Orphans); });
}

}  // namespace ombreval::mainwindow
