#include "tools/LinkReferences.h"

#include "network/ElementLookups.h"
#include "network/TagText.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::tools {
namespace {

using canvasview::ViewSettings;

// Switches the canvas's redrawing off for a walk and on again at its end, also after a failure.
class RedrawOff {
 public:
  explicit RedrawOff(canvasview::CanvasView& view) : view_(view) {
    view_.Update([](ViewSettings& s) { s.redraw = false; });
  }
  RedrawOff(const RedrawOff&) = delete;
  RedrawOff& operator=(const RedrawOff&) = delete;
  ~RedrawOff() {
    view_.Update([](ViewSettings& s) { s.redraw = true; });
  }

 private:
  canvasview::CanvasView& view_;
};

// The reference tags of a kind, in the order they are handled; none for other kinds.
std::vector<std::string_view> ReferenceTags(std::int32_t kind) {
  switch (kind) {
    case 8:
    case 9:
      return {"IdAval", "IdDer_a", "IdDer_b", "IdDer_c"};
    case 10:
    case 11:
      return {"IdAval", "IdSurv"};
    default:
      return {};
  }
}

// Walks the objects of the group; for overflows and basins, each reference that names a link by
// `searchKey` takes the link's `writeKey`.
std::int32_t RewriteReferences(core::ProgramContext& ctx, canvasview::CanvasView& view,
                               std::int16_t group, std::string_view searchKey,
                               std::string_view writeKey) {
  canvas::Canvas& canvas = view.Model();
  const RedrawOff redrawOff(view);
  const std::vector<canvas::Handle> members =
      canvas.FindAllByTag("iGroup", network::IntegerToText(group));
  const double total = static_cast<double>(members.size());
  std::int32_t count = 0;
  std::int32_t visited = 0;
  canvas::Transaction edit(canvas, "Références des liens");
  for (const canvas::Handle h : members) {
    ++visited;
    ctx.ui().showProgress(static_cast<int>(std::lround(100.0 * visited / total)));
    if (!canvas.Exists(h)) continue;
    canvas.SetCurrentObject(h);
    const std::vector<std::string_view> tags =
        ReferenceTags(network::TextToLong(canvas.Tag("iName")));
    if (tags.empty()) continue;
    ++count;
    for (const std::string_view key : tags) {
      canvas.SetCurrentObject(h);
      const std::string value = canvas.Tag(key);
      // An empty reference names no link, even one left without a label.
      if (network::TrimBlanks(value).empty()) continue;
      const canvas::Handle link =
          network::FindHandleByTwoTags(canvas, "iGroup", "2", searchKey, value);
      if (link == canvas::kNoObject) continue;
      const std::string replacement = canvas.Tag(writeKey);
      canvas.SetCurrentObject(h);
      canvas.SetTag(key, replacement);
    }
  }
  edit.Commit();
  ctx.ui().showStatus(QString::number(count) + QStringLiteral(" obj ont été traités"));
  ctx.ui().showProgress(0);
  return count;
}

}  // namespace

std::int32_t WriteLinkIdInGroup3(core::ProgramContext& ctx, canvasview::CanvasView& view,
                                 std::int16_t group) {
  return RewriteReferences(ctx, view, group, "libell", "Id");
}

std::int32_t WriteLinkLibInGroup3(core::ProgramContext& ctx, canvasview::CanvasView& view,
                                  std::int16_t group) {
  return RewriteReferences(ctx, view, group, "Id", "libell");
}

}  // namespace ombreval::tools
