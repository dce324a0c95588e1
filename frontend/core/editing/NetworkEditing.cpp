/*
 * Whole-element editing steps built on the canvas's current-object cursor: each step picks an
 * object with SetCurrentObject before Tag or SetTag, so any call in between changes which object
 * those reach. Deletion and catchment placing wrap their changes in a canvas::Transaction
 * committed only at the end, giving one undo entry per gesture. GetHdlesByTag feeds
 * LocaliseElement, and GetKindShortName labels the objects it finds. GetNewIdOfLink tries
 * GetNewIdFromOld kind by kind, using the Id lists the program context holds after a merge.
 */
#include "core/editing/NetworkEditing.h"

#include "core/files/ErrorReport.h"
#include "core/placing/Placing.h"
#include "core/settings/GeneralProcedures.h"
#include "core/text/StringConversions.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/CoordinateTransform.h"
#include "network/ElementLookups.h"
#include "network/Topology.h"
#include "network/TrappedError.h"
#include "network/kinds.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <vector>

namespace ombreval::editing {
namespace {

using canvas::Canvas;
using canvas::Handle;
using network::IntegerToText;
using network::TextToLong;
using network::TextToNumber;

using network::IsNode;
using network::kErrInvalidCall;

using core::Q;

}  // namespace

std::string GetKindShortName(int kindCode) {
  // Indexed directly by kind code. Entry 0 is a placeholder and is never returned through the
  // range check below.
  static const char* const kNames[] = {"",    "BV",  "QUAV", "HYBV", "HY", "CAC",
                                       "CAF", "CAO", "DQQ",  "DQZ",  "RS", "RSP",
                                       "PLV", "TR",  "CLAV", "PT",   "MRK"};
  if (kindCode >= 1 && kindCode <= 16) return kNames[kindCode];
  if (kindCode == network::kind::kNOD) return "NOD";
  return {};
}

void DelSelectedObjs(core::ProgramContext& ctx, canvasview::CanvasView& view) {
  Canvas& canvas = view.Model();
  // The select tool is set even when nothing is selected.
  canvas.SetTool(canvasview::kToolSelect);
  const std::size_t n = canvas.SelectedCount();
  if (n < 1) return;
  std::vector<Handle> selected;
  // The handles are gathered first, so the walk over the selection ends before any object is
  // deleted.
  for (Handle h = canvas.FirstSelected(); h != canvas::kNoObject; h = canvas.NextSelected()) {
    selected.push_back(h);
  }
  canvas::Transaction edit(canvas, "Suppression");
  // The links that go with a deleted node without the user having selected them: the status
  // line says how many, since they vanish from the drawing with it.
  const std::set<Handle> chosen(selected.begin(), selected.end());
  int nodesDeleted = 0;
  int linksWithNodes = 0;
  std::string nodeName;
  for (Handle h : selected) {
    // A link deleted earlier in this loop along with its node.
    if (!canvas.Exists(h)) continue;  // gone with its node
    canvas.SetCurrentObject(h);
    const int code = TextToLong(canvas.Tag("iName"));
    // Skipped objects are neither deleted nor deselected.
    if (canvas.Tag("Id") == "ObjAlpha" || code >= 100) continue;
    // The counter of kind 15 is lowered only while positive, so it never goes below 0.
    if (code == network::kind::kCALAGE && ctx.idCounters.Get(code) > 0) {
      ctx.idCounters.Set(code, ctx.idCounters.Get(code) - 1);
    }
    // The nodes that lose a link or an element with it.
    std::vector<Handle> nodes;
    const canvas::CanvasObject& object = *canvas.Find(h);
    if (object.IsConnector()) {
      for (Handle end : object.ends) {
        if (IsNode(canvas, end)) nodes.push_back(end);
      }
    } else if (code == network::kind::kNOD) {
      ++nodesDeleted;
      // The status line names the last node deleted, by its trimmed label or else its Id. It is
      // only shown when one node went.
      nodeName = network::TrimBlanks(canvas.Tag("libell"));
      if (nodeName.empty()) nodeName = canvas.Tag("Id");
      for (Handle link : object.connectors) {
        if (chosen.count(link) == 0) ++linksWithNodes;
        const canvas::CanvasObject& joined = *canvas.Find(link);
        // The end that is not the deleted node is the neighbour that loses a link.
        const Handle far = joined.ends[0] == h ? joined.ends[1] : joined.ends[0];
        if (IsNode(canvas, far)) nodes.push_back(far);
      }
    } else if (!canvas.Tag("sNodAm").empty()) {
      const Handle node = network::GetHdleNodAm(ctx, canvas, h);
      // The node is found through the element's upstream node tag. An element naming itself is not
      // counted.
      if (node > 0 && node != h) nodes.push_back(node);
    }
    canvas.DeleteObject(h);
    for (Handle node : nodes) {
      // A neighbour deleted earlier in the same selection needs no count.
      if (!canvas.Exists(node)) continue;
      canvas.SetCurrentObject(node);
      const std::int32_t links = TextToLong(canvas.Tag("iLink"));
      // For example, a node at 1 losing a collector and an overflow goes 1 → 0 → 0.
      canvas.SetTag("iLink", IntegerToText(std::max(links - 1, 0)));
    }
  }
  edit.Commit();
  // For example, deleting node N2 with three links, one of them also selected, reports "2 liaisons
  // supprimées avec le noeud N2".
  if (nodesDeleted > 0) {
    const QString links =
        linksWithNodes == 0 ? QStringLiteral("Aucune liaison supprimée")
        : linksWithNodes == 1
            ? QStringLiteral("1 liaison supprimée")
            : QString::number(linksWithNodes) + QStringLiteral(" liaisons supprimées");
    const QString nodes = nodesDeleted == 1
                              ? QStringLiteral(" avec le noeud ") + Q(nodeName)
                              : QStringLiteral(" avec les ") + QString::number(nodesDeleted) +
                                    QStringLiteral(" noeuds");
    ctx.ui().showStatus(links + nodes);
  }
}

std::int32_t GetHdlesByTag(Canvas& canvas, std::string_view key, std::string_view value,
                           HandleArray& handles) {
  // Slot 0 is filled with kNoObject, so the found handles sit at 1..n and the count is the size
  // minus one.
  handles.assign(1, canvas::kNoObject);
  for (Handle h : canvas.FindAllByTag(key, value, canvas::SearchOptions{true})) {
    handles.push_back(h);
  }
  return static_cast<std::int32_t>(handles.size() - 1);
}

void LocaliseElement(core::ProgramContext& ctx, canvasview::CanvasView& view,
                     std::string_view key) {
  Canvas& canvas = view.Model();
  const QString title = QStringLiteral("Localisation d'élément");
  // An empty file name or fewer than 10 objects on the canvas is treated as no network loaded.
  if (ctx.networkFile.trimmed().isEmpty() || canvas.ObjectCount() < 10) {
    ctx.ui().plain(QStringLiteral("Un réseau doit être chargé."), title);
    return;
  }
  const QString prompt = QStringLiteral("Rentrer la désignation de l'élément à localiser.\r\n");
  // The prompt is passed both as text and as title.
  const QString answer = core::AskInput(ctx, prompt, prompt);
  if (answer.isEmpty()) return;
  HandleArray found;
  const std::int32_t n = GetHdlesByTag(canvas, key, answer.toStdString(), found);
  if (n == 0) {
    const QString none = QStringLiteral("Aucun élément ") + answer;
    ctx.ui().information(none, none);
    return;
  }
  QString report = QString::number(n) +
                   (n == 1 ? QStringLiteral(" élément trouvé:") : QStringLiteral(" éléments trouvés:")) +
                   QStringLiteral("\r");
  view::RefreshCanvas(view);
  canvas.SetTool(canvasview::kToolSelect);
  // 1-based, matching GetHdlesByTag's layout. Each object found is selected as it is listed.
  for (std::int32_t i = 1; i <= n; ++i) {
    canvas.SetCurrentObject(found[static_cast<std::size_t>(i)]);
    canvas.SetSelected(true);
    report += QStringLiteral("\r") + Q(network::TrimBlanks(canvas.Tag(key))) +
              QStringLiteral(" type ") +
              Q(GetKindShortName(TextToLong(canvas.Tag("iName"))));
  }
  const canvas::Rect r = canvas.Bounds();  // the last one found
  // Widened to 64 bits so 8 widths added to the coordinates cannot overflow before the clamp. A
  // width below 1 is taken as 100.
  std::int64_t w = static_cast<std::int64_t>(r.right) - r.left;
  if (w < 1) w = 100;
  auto clamp = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  // 8 widths on each side. For an object 100 wide with its left edge at 8950, the view starts near
  // 8150.
  view::ZoomToRect(ctx, view, clamp(r.left - 8 * w), clamp(r.top - 8 * w), clamp(r.right + 8 * w),
                   clamp(r.bottom + 8 * w));
  ctx.ui().plain(report, title);
}

void AutoCreateBvOfExutoire(core::ProgramContext& ctx, canvasview::CanvasView& view,
                            resources::CResDll& resourceDll, std::string_view kindKey,
                            Handle element) {
  Canvas& canvas = view.Model();
  try {
    // The transaction is inside the try, so a throw skips the Commit and the failure is reported
    // instead.
    canvas::Transaction edit(canvas, "Bassin versant");
    if (element >= 1) {
      canvas.SetCurrentObject(element);
      // Given an outlet (kind 3), its carrying node is looked up by the outlet's upstream node
      // tag. Otherwise the element itself is used as the node.
      const bool outlet = TextToLong(canvas.Tag("iName")) == network::kind::kHYBV;
      Handle node = element;
      if (outlet) {
        node = network::FindElementById(canvas, network::kind::kNOD, canvas.Tag("sNodAm"));
        if (node < 1) {
          throw core::OmbrevalError(kErrInvalidCall,
                                    QStringLiteral("Pas de noeud sous l'exutoire"));
        }
      }
      canvas.SetCurrentObject(node);
      const canvas::Rect box = canvas.Bounds();
      // The centre is computed in double so the sum of two int coordinates cannot overflow.
      const double cx = (static_cast<double>(box.left) + box.right) / 2;
      const double cy = (static_cast<double>(box.top) + box.bottom) / 2;
      if (!outlet) {
        placing::SetCreationKind(ctx, view, resourceDll, "X_HYBV");
        // The outlet goes on the node, whatever the mouse went down on.
        const std::int32_t hit = ctx.mouseDownElement;
        ctx.mouseDownElement = node;
        const Handle placed = placing::Draw_A_Symbol(ctx, view, cx, cy, "X_HYBV");
        ctx.mouseDownElement = hit;
        if (placed == canvas::kNoObject) {
          throw core::OmbrevalError(kErrInvalidCall, QStringLiteral("Exutoire non placé"));
        }
      }
      network::HandleArray reaches;
      canvas.SetCurrentObject(node);
      // k is the number of routing reaches already on the node. With 2 of them, a = π/4 × 3, i.e.
      // 135°.
      const int k = network::GetTabQuavOnNod(canvas, node, reaches);
      // 3.1416 rather than the full pi: successive catchments step by 45 degrees.
      const double a = 3.1416 / 4 * (k + 1);
      // With a symbol size of 120, the catchment goes 1200 units from the node's centre.
      const double r = 10 * ctx.view.curSymbolSize;
      placing::SetCreationKind(ctx, view, resourceDll, "X_BV");
      const Handle catchment =
          placing::Draw_A_Symbol(ctx, view, cx + r * std::cos(a), cy + r * std::sin(a), kindKey);
      if (catchment == canvas::kNoObject) {
        throw core::OmbrevalError(kErrInvalidCall, QStringLiteral("Bassin versant non placé"));
      }
      canvas.SetCurrentObject(catchment);
      const canvas::Rect placed = canvas.Bounds();
      // The placed symbol's actual centre is written, rounded half to even, rather than the
      // requested point.
      const std::int32_t x = static_cast<std::int32_t>(
          network::RoundHalfEven((static_cast<double>(placed.left) + placed.right) / 2));
      const std::int32_t y = static_cast<std::int32_t>(
          network::RoundHalfEven((static_cast<double>(placed.top) + placed.bottom) / 2));
      canvas.SetTag("Xlog", IntegerToText(x));
      canvas.SetTag("Ylog", IntegerToText(y));
      canvas.SetTag("Xus", network::DoubleToText(network::XlogToXus(ctx.calibration, x, y)));
      canvas.SetTag("Yus", network::DoubleToText(network::YlogToYus(ctx.calibration, x, y)));
      // Set before Draw_A_Link, so the pending link starts at the new catchment.
      ctx.pendingLink.element1 = catchment;
      if (placing::Draw_A_Link(ctx, view, "X_QUAV", catchment, node, 0, 0) == canvas::kNoObject) {
        throw core::OmbrevalError(kErrInvalidCall, QStringLiteral("Liaison non placée"));
      }
    }
    // Reached even when no element was given, so the kind key is still reset.
    ctx.currentKindKey = QStringLiteral("X_BV");
    edit.Commit();
  } catch (const std::exception& failure) {
    network::ReportTrappedError(ctx, failure, "AutoCreateBvOfExutoire");
  }
}

QString GetNewIdFromOld(const core::ProgramContext& ctx, int kindCode, const QString& oldId) {
  // The old and new Id lists of a kind are parallel: index i of one pairs with index i of the
  // other. Matching stops at the shorter list.
  const auto olds = ctx.merge.oldIds.find(kindCode);
  const auto news = ctx.merge.newIds.find(kindCode);
  if (olds == ctx.merge.oldIds.end() || news == ctx.merge.newIds.end()) return {};
  for (qsizetype i = 0; i < olds->second.size() && i < news->second.size(); ++i) {
    if (olds->second[i] == oldId) return news->second[i];
  }
  return {};
}

QString GetNewIdOfLink(const core::ProgramContext& ctx, const QString& oldId) {
  // The first kind with a match wins. A link listed under both kind 10 and kind 13 takes kind 10's
  // new Id.
  for (int code : {5, 6, 7, 8, 9, 10, 11, 13}) {
    const QString id = GetNewIdFromOld(ctx, code, oldId);
    if (!id.isEmpty()) return id;
  }
  return oldId;
}

}  // namespace ombreval::editing
