/*
 * Rebuilds a drawn network's topology tags from the drawing, and moves on-node symbols back onto
 * their nodes. The four group tools share WalkGroup. It finds the group's objects by their
 * `iGroup` text, runs a visitor on each inside one canvas transaction, drives the gauge and posts
 * the count. MajNodILink and ResetLibellFromId wrap it in their own transaction so that their
 * extra writes join the same undo entry. The canvas works on a current object, so each tag or
 * bounds access is preceded by SetCurrentObject, and a CurrentObjectKeeper puts the caller's
 * object back.
 */
#include "tools/NodeConsistency.h"

#include "network/ElementLookups.h"
#include "network/ElementNames.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/Topology.h"
#include "network/kinds.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace ombreval::tools {
namespace {

using canvas::Handle;
using network::CurrentObjectKeeper;

// The gauge value for `done` objects out of `total`, rounded (halves to even).
int GaugeValue(std::size_t done, std::size_t total) {
  // An empty set gives 0 rather than a division by zero. Otherwise 3 of 8 gives 37.5, rounded to
  // even as 38, and 1 of 8 gives 12.5, rounded to 12.
  if (total == 0) return 0;
  return static_cast<int>(network::RoundHalfEven(100.0 * static_cast<double>(done) /
                                                 static_cast<double>(total)));
}

QString TreatedStatus(std::int32_t count) {
  return QString::number(count) + QStringLiteral(" obj ont été traités");
}

// Visits every object whose `iGroup` is the group's text, in drawing order, with the gauge; the
// visitor says whether the object counts. Ends with the status of the count.
std::int32_t WalkGroup(core::ProgramContext& ctx, canvas::Canvas& canvas, std::int16_t group,
                       const char* editLabel, const std::function<bool(Handle)>& visit) {
  CurrentObjectKeeper keeper(canvas);
  const std::vector<Handle> members =
      canvas.FindAllByTag(network::tag::kGroup, network::IntegerToText(group));
  canvas::Transaction edit(canvas, editLabel);
  std::int32_t count = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    ctx.ui().showProgress(GaugeValue(i + 1, members.size()));
    // Handles that no longer name an object are skipped but still advance the gauge, and the
    // visitor never sees them.
    if (!canvas.Exists(members[i])) continue;
    if (visit(members[i])) ++count;
  }
  edit.Commit();
  ctx.ui().showProgress(0);
  ctx.ui().showStatus(TreatedStatus(count));
  return count;
}

// The symbol takes the position and size of the node's rectangle.
void LayOnNode(canvas::Canvas& canvas, Handle element, Handle node) {
  // Bounds works on the current object, so the node must be current to read it and the element
  // current to write it.
  canvas.SetCurrentObject(node);
  const canvas::Rect bounds = canvas.Bounds();
  canvas.SetCurrentObject(element);
  canvas.SetBounds(bounds);
}

std::string IdOf(canvas::Canvas& canvas, Handle h) {
  canvas.SetCurrentObject(h);
  return canvas.Tag(network::tag::kId);
}

bool IsOnNodeGroup(int group) {
  return group == network::group::kOneNode || group == network::group::kOnNodeBranches;
}

// Tags hold text, and the number read is rounded half to even, so a group tag of "2.5" counts as
// 2.
int NumberTag(canvas::Canvas& canvas, std::string_view key) {
  return static_cast<int>(network::RoundHalfEven(network::TextToNumber(canvas.Tag(key))));
}

}  // namespace

std::int32_t MajNodILink(core::ProgramContext& ctx, canvas::Canvas& canvas, std::int16_t group) {
  const std::vector<Handle> nodes = canvas.FindAllByTag(network::tag::kKind, "99");
  if (nodes.empty()) {
    ctx.ui().showProgress(0);
    ctx.ui().showStatus(TreatedStatus(0));
    return 0;
  }
  CurrentObjectKeeper keeper(canvas);
  // One edit for the reset and the count: the walk's own edit joins it.
  canvas::Transaction edit(canvas, "Maj les iLink des noeuds");
  // Each node starts at "0" before any end is counted, so a node that no link touches ends at 0
  // whatever it held.
  for (Handle node : nodes) {
    canvas.SetCurrentObject(node);
    canvas.SetTag("iLink", "0");
  }
  const std::int32_t count = WalkGroup(ctx, canvas, group, "Maj les iLink des noeuds", [&](Handle link) {
    canvas.SetCurrentObject(link);
    if (canvas.Type() != canvas::ObjectType::Connector) return true;
    const Handle ends[2] = {canvas.ConnectorEnd(0), canvas.ConnectorEnd(1)};
    for (Handle end : ends) {
      // An end that names no existing object is passed over. When both ends are the same object,
      // that object is incremented twice.
      if (!canvas.Exists(end)) continue;
      canvas.SetCurrentObject(end);
      // The stored count is read as a number and rounded before one is added, so "2" becomes "3".
      const double links = network::TextToNumber(canvas.Tag("iLink"));
      canvas.SetTag("iLink", network::IntegerToText(
                                 static_cast<std::int64_t>(network::RoundHalfEven(links)) + 1));
    }
    return true;
  });
  edit.Commit();
  return count;
}

std::int32_t WriteIdInNodsOfLink(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                 std::int16_t group) {
  return WalkGroup(ctx, canvas, group, "Ecrire les Id. des noeuds des liaisons", [&](Handle link) {
    // Both Ids come from the connector's ends, not from the tags being overwritten. The link is
    // made current only after both lookups, so the writes land on it whichever object those
    // lookups left current.
    const std::string upstream = network::GetIdNodAm(canvas, link);
    const std::string downstream = network::GetIdNodAv(canvas, link);
    canvas.SetCurrentObject(link);
    canvas.SetTag(network::tag::kUpstreamNode, upstream);
    canvas.SetTag(network::tag::kDownstreamNode, downstream);
    return true;
  });
}

std::int32_t WriteIdInNodsOfIgroup(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                   std::int16_t group) {
  return WalkGroup(ctx, canvas, group, "Ecrire les Id. des noeuds des uninodaux",
                   [&](Handle element) {
                     const Handle node = network::GetNearestNod(canvas, element);
                     if (node == canvas::kNoObject) return false;
                     const std::string id = IdOf(canvas, node);
                     // IdOf left the node current, so the element must be made current again
                     // before its tag is written.
                     canvas.SetCurrentObject(element);
                     canvas.SetTag(network::tag::kUpstreamNode, id);
                     return true;
                   });
}

std::int32_t ResetLibellFromId(core::ProgramContext& ctx, canvas::Canvas& canvas,
                               std::int16_t group) {
  CurrentObjectKeeper keeper(canvas);
  canvas::Transaction edit(canvas, "Réinitialiser les libellés");
  // A link's new name goes into the overflows and basins that named it by its former one.
  std::vector<network::LinkRename> renames;
  const std::int32_t count =
      WalkGroup(ctx, canvas, group, "Réinitialiser les libellés", [&](Handle object) {
        canvas.SetCurrentObject(object);
        const std::string before = canvas.Tag(network::tag::kLabel);
        const std::string after = canvas.Tag(network::tag::kId);
        canvas.SetTag(network::tag::kLabel, after);
        // Only links are recorded, each with its former label, so that references can be matched
        // against that text.
        if (network::IsLinkKind(network::KindCodeOf(*canvas.Find(object))))
          renames.push_back({object, before, after});
        return true;
      });
  // The renames are carried in one call after every label is set, so two links that exchange names
  // do not undo each other. Because this runs inside the outer transaction, labels and references
  // form one undo entry.
  network::CarryLinkNames(canvas, renames);
  edit.Commit();
  return count;
}

void AttachToNearestNod(core::ProgramContext& ctx, canvas::Canvas& canvas) {
  const Handle element = ctx.currentElement;
  if (element <= 10 || !canvas.Exists(element)) return;
  CurrentObjectKeeper keeper(canvas);
  canvas.SetCurrentObject(element);
  if (!IsOnNodeGroup(NumberTag(canvas, network::tag::kGroup))) return;
  if (element == ctx.mouseDownElement) return;
  // The nearest-node search clears the selection; the element the user clicked stays selected.
  std::vector<Handle> selected;
  for (Handle h = canvas.FirstSelected(); h != canvas::kNoObject; h = canvas.NextSelected())
    selected.push_back(h);
  const auto reselect = [&] {
    for (Handle h : selected) {
      if (!canvas.Exists(h) || canvas.IsSelected(h)) continue;
      canvas.SetCurrentObject(h);
      canvas.SetSelected(true);
    }
  };
  // The node named by the element's `sNodAm` wins over a nearer node. The nearest node under the
  // symbol is taken only when no named node is found.
  Handle node = network::GetHdleNodAm(ctx, canvas, element);
  if (node == canvas::kNoObject) node = network::GetNearestNod(canvas, element);
  // When there is no node, or the element is found as its own node, nothing is written and no
  // transaction is opened, but the selection is still restored.
  if (node == canvas::kNoObject || node == element) {
    reselect();
    return;
  }
  canvas::Transaction edit(canvas, "Rattachement au noeud");
  const std::string id = IdOf(canvas, node);
  canvas.SetCurrentObject(element);
  canvas.SetTag(network::tag::kUpstreamNode, id);
  LayOnNode(canvas, element, node);
  reselect();
  edit.Commit();
}

std::int32_t SnapSymbols(core::ProgramContext& ctx, canvas::Canvas& canvas) {
  CurrentObjectKeeper keeper(canvas);
  std::vector<Handle> objects;
  objects.reserve(canvas.ObjectCount());
  // The handles are copied first, so the loop does not run over the canvas's object list while
  // tags and bounds change.
  for (const auto& entry : canvas.Objects()) objects.push_back(entry.first);
  canvas::Transaction edit(canvas, "Repositionner les uninodaux");
  std::int32_t count = 0;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The gauge counts every object, not only the ones moved; with 40 objects, each one advances
    // it by 2.5 before rounding.
    ctx.ui().showProgress(GaugeValue(i + 1, objects.size()));
    const Handle element = objects[i];
    if (!canvas.Exists(element)) continue;
    canvas.SetCurrentObject(element);
    // Rain gauges are dropped before their group is checked, so they keep both their place and
    // their `sNodAm`.
    if (NumberTag(canvas, network::tag::kKind) == network::kind::kPLU) continue;
    if (!IsOnNodeGroup(NumberTag(canvas, network::tag::kGroup))) continue;
    const Handle node = network::GetNearestNod(canvas, element);
    if (node == canvas::kNoObject) continue;
    const std::string id = IdOf(canvas, node);
    canvas.SetCurrentObject(element);
    canvas.SetTag(network::tag::kUpstreamNode, id);
    LayOnNode(canvas, element, node);
    ++count;
  }
  edit.Commit();
  ctx.ui().showProgress(0);
  return count;
}

}  // namespace ombreval::tools
