#include "core/editing/Reaches.h"

#include "core/parameters/NetworkParameters.h"
#include "network/CountTags.h"
#include "network/ElementFactory.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/TrappedError.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <functional>
#include <queue>
#include <stdexcept>
#include <unordered_map>

namespace ombreval::editing {
namespace {

using canvas::Canvas;
using canvas::Handle;

int KindOf(Canvas& canvas) { return network::TextToLong(canvas.Tag("iName")); }

using network::NumberedKey;

// Entries 1..upper bound of a handle array.
std::int32_t Upper(const HandleArray& handles) {
  return handles.empty() ? 0 : static_cast<std::int32_t>(handles.size() - 1);
}

}  // namespace

std::optional<canvas::Colour> LinkKindColour(int kindCode) {
  switch (kindCode) {
    case 2:
    case 13:
      return kBlack;
    case 5:
      return kBlue;
    case 6:
      return kRed;
    case 7:
      return kCyan;
    default:
      return std::nullopt;
  }
}

int OrdonnerCollecteurs(core::ProgramContext& ctx, const HandleArray& handles,
                        const std::vector<std::string>& upstream,
                        std::vector<std::string>& downstream, HandleArray& ordered) {
  ordered.assign(1, canvas::kNoObject);
  try {
    const std::int32_t n = Upper(handles);
    if (n < 1) return 0;
    if (upstream.size() < handles.size() || downstream.size() < handles.size()) {
      throw std::out_of_range("Indice en dehors de la plage");
    }
    // Nodes numbered by their Id in upper case, the form in which two Ids compare equal.
    const auto last = static_cast<std::size_t>(n);
    std::unordered_map<std::string, std::size_t> nodeNumbers;
    auto node = [&](const std::string& id) {
      return nodeNumbers.try_emplace(network::UpperCase(id), nodeNumbers.size()).first->second;
    };
    std::vector<std::size_t> from(last + 1), to(last + 1);
    for (std::size_t i = 1; i <= last; ++i) {
      from[i] = node(upstream[i]);
      to[i] = node(downstream[i]);
    }
    // The collectors that flow into each node: those left by their downstream node, and those
    // chosen by their upstream one, since a chosen collector keeps the node it leaves closed to
    // every other collector leaving it.
    std::vector<std::int32_t> inflow(nodeNumbers.size(), 0);
    std::vector<std::vector<std::size_t>> leaving(nodeNumbers.size());
    for (std::size_t i = 1; i <= last; ++i) {
      ++inflow[to[i]];
      leaving[from[i]].push_back(i);
    }
    // The collectors free to come next, the first in the selection on top. A node's inflow falls
    // to 0 once at most and a collector chosen from it raises it again for good, so each
    // collector enters once, and one found closed on top stays closed.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
    for (std::size_t i = 1; i <= last; ++i) {
      if (inflow[from[i]] == 0) ready.push(i);
    }
    std::int32_t k = 0;
    while (k < n && !ready.empty()) {
      const std::size_t i = ready.top();
      ready.pop();
      if (inflow[from[i]] != 0) continue;
      ++k;
      ordered.push_back(handles[i]);
      // Chosen: it no longer feeds the collector below it, and it closes its own upstream node.
      downstream[i] = upstream[i];
      ++inflow[from[i]];
      if (--inflow[to[i]] == 0) {
        for (std::size_t j : leaving[to[i]]) ready.push(j);
      }
    }
    if (k == n) return n;
    ordered.assign(1, canvas::kNoObject);
    ctx.ui().messageBox(QStringLiteral("Les collecteurs sélectionnés ne sont pas ordonnable!"),
                        ui::kProgramTitle, ui::MessageIcon::None, ui::MessageButtons::Ok);
    return 0;
  } catch (const std::exception& failure) {
    ordered.assign(1, canvas::kNoObject);
    network::ReportTrappedError(ctx, failure, "OrdonnerCollecteurs");
    return 0;
  }
}

std::string CreateBiefFromSelection(core::ProgramContext& ctx, Canvas& canvas,
                                    const HandleArray& collectors) {
  ctx.handOver.newReachNumber = 0;
  if (ctx.windows.reachNumberWindow) ctx.windows.reachNumberWindow();
  if (ctx.handOver.newReachNumber < 1) return {};

  const std::int32_t n = Upper(collectors);
  std::vector<std::string> upstream(collectors.size());
  std::vector<std::string> downstream(collectors.size());
  for (std::int32_t i = 1; i <= n; ++i) {
    canvas.SetCurrentObject(collectors[static_cast<std::size_t>(i)]);
    upstream[static_cast<std::size_t>(i)] = canvas.Tag("sNodAm");
    downstream[static_cast<std::size_t>(i)] = canvas.Tag("sNodAv");
  }
  HandleArray ordered;
  const int count = OrdonnerCollecteurs(ctx, collectors, upstream, downstream, ordered);
  if (count == 0) return {};

  canvas::Transaction edit(canvas, "Création d'un bief");
  // The record lies at the data point, the corner of the drawing area, away from the network,
  // hidden like every data record.
  const Handle reach = core::NewLibraryObject(ctx, canvas);
  network::CreateElement(ctx, canvas, "X_BIEF", false);
  canvas.SetCurrentObject(reach);
  const std::string id = canvas.Tag("Id");
  canvas.SetTag("NbColl", network::IntegerToText(count));
  for (int j = 1; j <= count; ++j) {
    canvas.SetCurrentObject(ordered[static_cast<std::size_t>(j)]);
    const std::string collectorId = canvas.Tag("Id");
    const std::string code = canvas.Tag("iName");
    canvas.SetCurrentObject(reach);
    canvas.SetTag(NumberedKey("IdColl", j), collectorId);
    canvas.SetTag(NumberedKey("InameColl", j), code);
  }
  edit.Commit();
  return id;
}

void BiefCollHiLight(core::ProgramContext& ctx, Canvas& canvas, Handle reach,
                     std::int32_t& count, bool highlight) {
  // Shown, not edited: neither undone nor saved (see canvas::Adjustment).
  const canvas::Adjustment adjustment(canvas, highlight);
  canvas.SetCurrentObject(reach);
  const std::int32_t collectors = network::ReadCountTag(*canvas.Find(reach), "NbColl").count;
  ctx.pointCount = collectors;
  count = collectors;
  for (std::int32_t j = 1; j <= count; ++j) {
    canvas.SetCurrentObject(reach);
    const std::string id = canvas.Tag(NumberedKey("IdColl", j));
    const std::string code = canvas.Tag(NumberedKey("InameColl", j));
    const Handle collector = network::FindElementByKind(canvas, code, "Id", id);
    if (collector <= 10) continue;
    canvas.SetCurrentObject(collector);
    if (highlight) {
      canvas.SetLineColour(kHighlight);
    } else {
      const int k = KindOf(canvas);
      if (k == 5 || k == 6 || k == 7) canvas.SetLineColour(*LinkKindColour(k));
    }
  }
}

void RestoreLinksColor(Canvas& canvas, std::int32_t count, const HandleArray& links) {
  // The end of a highlight: no edit of the user's.
  const canvas::Adjustment adjustment(canvas);
  for (std::int32_t j = 1; j <= count; ++j) {
    canvas.SetCurrentObject(links.at(static_cast<std::size_t>(j)));
    canvas.SetSelected(false);
    const int k = KindOf(canvas);
    if (k == 5 || k == 6 || k == 7 || k == 13) canvas.SetLineColour(*LinkKindColour(k));
  }
}

void HiLightLinks(Canvas& canvas, const HandleArray& links, bool highlight) {
  const canvas::Adjustment adjustment(canvas, highlight);
  for (std::int32_t j = 1; j <= Upper(links); ++j) {
    canvas.SetCurrentObject(links[static_cast<std::size_t>(j)]);
    if (highlight) {
      canvas.SetLineColour(kHighlight);
      continue;
    }
    if (canvas.GetAttributes().lineColour != kHighlight) continue;
    const std::optional<canvas::Colour> colour = LinkKindColour(KindOf(canvas));
    if (!colour) continue;
    canvas.SetSelected(false);
    canvas.SetLineColour(*colour);
  }
}

}  // namespace ombreval::editing
