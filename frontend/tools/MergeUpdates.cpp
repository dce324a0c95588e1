#include "tools/MergeUpdates.h"

#include "core/editing/NetworkEditing.h"
#include "network/CoordinateTransform.h"
#include "network/TagText.h"
#include "network/Topology.h"
#include "network/kinds.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"
#include "tools/TagMaintenance.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::tools {
namespace {

using canvasview::ViewSettings;

std::vector<canvas::Handle> SelectedObjects(canvas::Canvas& canvas) {
  std::vector<canvas::Handle> handles;
  handles.reserve(canvas.SelectedCount());
  for (canvas::Handle h = canvas.FirstSelected(); h != canvas::kNoObject;
       h = canvas.NextSelected()) {
    handles.push_back(h);
  }
  return handles;
}

// The kind code of the current object; 0 for a text that reads as no whole number.
int CurrentKind(const canvas::Canvas& canvas) {
  const double code = network::TextToNumber(canvas.Tag("iName"));
  return code == std::floor(code) && std::abs(code) < 1e9 ? static_cast<int>(code) : 0;
}

QString TagText(const canvas::Canvas& canvas, std::string_view key) {
  return QString::fromStdString(canvas.Tag(key));
}

void SetTagText(canvas::Canvas& canvas, std::string_view key, const QString& value) {
  canvas.SetTag(key, value.toStdString());
}

// `sNodAm` of an element standing on a node: the new Id of the merged node it named, when the
// merge brought that node in; otherwise unchanged.
void RemapCarrierNode(core::ProgramContext& ctx, canvas::Canvas& canvas) {
  const QString old = TagText(canvas, "sNodAm").trimmed();
  if (old.isEmpty()) return;
  const QString id = editing::GetNewIdFromOld(ctx, 99, old);
  if (!id.isEmpty()) SetTagText(canvas, "sNodAm", id);
}

// A downstream link named by Id or by label: looked up under its prefixed form, so that it
// becomes prefix + "_" + its value, the new Id or the new label of the merged link it named. An
// empty reference names no link and stays empty.
void RemapLinkReferences(core::ProgramContext& ctx, canvas::Canvas& canvas, const QString& prefix,
                         std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) {
    const QString value = TagText(canvas, key).trimmed();
    if (value.isEmpty()) continue;
    const QString prefixed = (prefix + QStringLiteral("_") + value).trimmed();
    const QString id = editing::GetNewIdOfLink(ctx, prefixed);
    if (!id.isEmpty()) SetTagText(canvas, key, id);
  }
}

void UpdateMergedElement(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle h,
                         int kind, const QString& prefix) {
  const QString oldId = TagText(canvas, "Id");
  const QString oldLabel = TagText(canvas, "libell");
  ctx.idCounters.Raise(kind);
  switch (kind) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 13:
      // A link takes the Ids of the objects it joins in the drawing (the merged nodes are
      // already renamed).
      if (canvas.Type() == canvas::ObjectType::Connector) {
        const std::string upstream = network::GetIdNodAm(canvas, h);
        const std::string downstream = network::GetIdNodAv(canvas, h);
        canvas.SetCurrentObject(h);
        canvas.SetTag("sNodAm", upstream);
        canvas.SetTag("sNodAv", downstream);
      }
      break;
    case 3:
    case 4:
    case 14:
    case 16:
      RemapCarrierNode(ctx, canvas);
      break;
    case 8:
    case 9:
      RemapCarrierNode(ctx, canvas);
      RemapLinkReferences(ctx, canvas, prefix, {"IdAval", "IdDer_a", "IdDer_b", "IdDer_c"});
      break;
    case 10:
    case 11:
      RemapCarrierNode(ctx, canvas);
      RemapLinkReferences(ctx, canvas, prefix, {"IdAval", "IdSurv"});
      break;
    default:
      break;
  }
  // Catchments and downstream boundary conditions keep their Id and label.
  if (kind == 1 || kind == 14) return;
  SetTagText(canvas, "Id", prefix + QStringLiteral("_") + oldId);
  SetTagText(canvas, "libell", prefix + QStringLiteral("_") + oldLabel);
}

}  // namespace

void MajXYlogFromXYus(core::ProgramContext& ctx, canvas::Canvas& canvas) {
  const std::vector<canvas::Handle> selected = SelectedObjects(canvas);
  const double total = static_cast<double>(selected.size());
  canvas::Transaction edit(canvas, "Positions des noeuds");
  std::size_t visited = 0;
  for (const canvas::Handle h : selected) {
    ++visited;
    ctx.ui().showProgress(
        static_cast<int>(std::lround(100.0 * static_cast<double>(visited) / total)));
    if (!canvas.Exists(h)) continue;
    canvas.SetCurrentObject(h);
    if (CurrentKind(canvas) != 99) continue;
    const std::int32_t oldX = network::TextToLong(canvas.Tag("Xlog"));
    const std::int32_t oldY = network::TextToLong(canvas.Tag("Ylog"));
    const double xus = network::TextToNumber(canvas.Tag("Xus"));
    const double yus = network::TextToNumber(canvas.Tag("Yus"));
    const std::int32_t x = network::XusToXlog(ctx.calibration, xus, yus);
    const std::int32_t y = network::YusToYlog(ctx.calibration, xus, yus);
    canvas.SetTag("Xlog", network::IntegerToText(x));
    canvas.SetTag("Ylog", network::IntegerToText(y));
    canvas.MoveBy(static_cast<std::int32_t>(static_cast<std::int64_t>(x) - oldX),
                  static_cast<std::int32_t>(static_cast<std::int64_t>(y) - oldY));
  }
  edit.Commit();
  ctx.ui().showProgress(0);
}

std::int32_t MajImportedKind(core::ProgramContext& ctx, canvasview::CanvasView& view,
                             std::int16_t kind, const QString& prefix) {
  if (kind > 99) return 0;
  canvas::Canvas& canvas = view.Model();
  view.Update([](ViewSettings& s) { s.redraw = false; });
  const std::string_view name = network::GetKindName(kind);
  ctx.ui().showStatus(QStringLiteral(" Maj ") +
                      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  if (canvas.SelectedCount() == 0 || kind == 15) return 0;
  const std::vector<canvas::Handle> selected = SelectedObjects(canvas);
  canvas::Transaction edit(canvas, "Mise à jour des objets importés");
  QStringList& oldIds = ctx.merge.oldIds[kind];
  QStringList& newIds = ctx.merge.newIds[kind];
  std::int32_t count = 0;
  for (const canvas::Handle h : selected) {
    if (!canvas.Exists(h)) continue;
    canvas.SetCurrentObject(h);
    if (CurrentKind(canvas) != kind) continue;
    ++count;
    oldIds.append(TagText(canvas, "Id"));
    UpdateMergedElement(ctx, canvas, h, kind, prefix);
    canvas.SetCurrentObject(h);
    newIds.append(TagText(canvas, "Id"));
    SnapSymbolToNod(ctx, canvas, h);
    // A catchment or rain gauge has moved to its real coordinates: its drawing coordinates
    // follow, or a later re-placing would move it by the same offset again.
    if (kind == 1 || kind == 12) {
      canvas.SetCurrentObject(h);
      const double xus = network::TextToNumber(canvas.Tag("Xus"));
      const double yus = network::TextToNumber(canvas.Tag("Yus"));
      canvas.SetTag("Xlog", network::IntegerToText(network::XusToXlog(ctx.calibration, xus, yus)));
      canvas.SetTag("Ylog", network::IntegerToText(network::YusToYlog(ctx.calibration, xus, yus)));
    }
  }
  edit.Commit();
  view.Update([](ViewSettings& s) { s.redraw = true; });
  return count;
}

QString MergedElementId(int kind, const QString& id, const QString& prefix) {
  const bool prefixed = kind == 99 || kind == 16 || (kind >= 2 && kind <= 13);
  return prefixed ? prefix + QStringLiteral("_") + id : id;
}

std::int32_t GetMaxIdBief(canvas::Canvas& canvas) {
  std::int32_t best = -999;
  for (const canvas::Handle h : canvas.FindAllByTag("iName", "100")) {
    const canvas::CanvasObject* reach = canvas.Find(h);
    const std::optional<std::string_view> id = reach ? reach->FindTag("Id") : std::nullopt;
    const double value = network::TextToNumber(id ? *id : std::string());
    if (value > best) {
      best = static_cast<std::int32_t>(std::min(network::RoundHalfEven(value), 2147483647.0));
    }
  }
  return best;
}

}  // namespace ombreval::tools
