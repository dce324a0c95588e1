/*
 * Tidies the tags and symbol positions of canvas objects: it moves the legacy `Libell` label into
 * `libell`, lists every object's `Id`, and snaps an element's symbol onto its real coordinates or
 * onto its carrying node. Each public function picks an object by making it the canvas's current
 * object, then reads and writes tags through it. The anonymous-namespace helpers therefore expect
 * the caller to have made the right object current already. Edits go through a canvas::Transaction
 * that is committed as the last step.
 */
#include "tools/TagMaintenance.h"

#include "network/CoordinateTransform.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/Topology.h"
#include "network/kinds.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ombreval::tools {
namespace {

using canvas::Handle;
using network::CurrentObjectKeeper;

// Differs from the current label key only by its capital L, so the two keys must stay distinct
// under case-sensitive lookup.
constexpr std::string_view kLegacyLabel = "Libell";

// Blank-only text such as "   " trims to empty and yields false.
bool HoldsMoreThanBlanks(const std::string& text) { return !network::TrimBlanks(text).empty(); }

// Moves a legacy `Libell` of the current object into `libell`, value unchanged.
void MoveLegacyLabel(canvas::Canvas& canvas) {
  // Reads from whatever object is current, so the caller must select it first.
  const std::string legacy = canvas.Tag(kLegacyLabel);
  // A blank legacy label is neither moved nor removed, so an existing `libell` is never
  // overwritten with blanks.
  if (!HoldsMoreThanBlanks(legacy)) return;
  // The value is set before the old key is removed, so it exists under one of the two keys at
  // every step.
  canvas.SetTag(network::tag::kLabel, legacy);
  canvas.RemoveTag(kLegacyLabel);
}

// Reads a tag's text as a number and rounds it with network::RoundHalfEven to a whole code that
// can be compared against the group and kind constants.
int WholeNumberTag(canvas::Canvas& canvas, std::string_view key) {
  return static_cast<int>(network::RoundHalfEven(network::TextToNumber(canvas.Tag(key))));
}

// Rounds, then saturates to the int32 range; for example, 3e9 gives 2147483647. Writing
// -2147483647 - 1 spells INT32_MIN without an out-of-range literal.
std::int32_t WholeNumberTag32(canvas::Canvas& canvas, std::string_view key) {
  const double value = network::RoundHalfEven(network::TextToNumber(canvas.Tag(key)));
  if (value > 2147483647.0) return 2147483647;
  if (value < -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(value);
}

// Ends with element current, which SetBounds needs; source is made current only to read its
// rectangle.
void TakeBounds(canvas::Canvas& canvas, Handle element, Handle source) {
  canvas.SetCurrentObject(source);
  const canvas::Rect bounds = canvas.Bounds();
  canvas.SetCurrentObject(element);
  canvas.SetBounds(bounds);
}

}  // namespace

// A missing handle returns before any transaction or keeper exists.
void MajLibellObj(canvas::Canvas& canvas, canvas::Handle handle) {
  if (!canvas.Exists(handle)) return;
  // Built before the transaction, so it is destroyed after it and restores the previous current
  // object once the edit has ended.
  CurrentObjectKeeper keeper(canvas);
  canvas::Transaction edit(canvas, "Libellé");
  canvas.SetCurrentObject(handle);
  MoveLegacyLabel(canvas);
  // Runs after the move, so a moved `Libell` counts as a label. The Id fallback fills only a label
  // that is still blank: Id Nod_7 with a blank libell gives libell Nod_7.
  if (!HoldsMoreThanBlanks(canvas.Tag(network::tag::kLabel)))
    canvas.SetTag(network::tag::kLabel, canvas.Tag(network::tag::kId));
  edit.Commit();
}

std::int32_t Libell2libell(core::ProgramContext& ctx, canvas::Canvas& canvas,
                           std::int16_t kindCode) {
  CurrentObjectKeeper keeper(canvas);
  const std::vector<Handle> objects =
      canvas.FindAllByTag(network::tag::kKind, network::IntegerToText(kindCode));
  // Returning before the first showProgress leaves the gauge untouched for a kind without objects.
  if (objects.empty()) return 0;
  const auto n = static_cast<std::int32_t>(objects.size());
  ctx.ui().showProgress(0);
  canvas::Transaction edit(canvas, "Libellés");
  // The loop is 1-based so that the last step reports exactly 100.
  for (std::int32_t i = 1; i <= n; ++i) {
    // The rounded percentage of objects done: with n = 4 the gauge reads 25, 50, 75, 100, between
    // the zeros set before and after.
    ctx.ui().showProgress(static_cast<int>(network::RoundHalfEven(100.0 * i / n)));
    canvas.SetCurrentObject(objects[static_cast<std::size_t>(i - 1)]);
    MoveLegacyLabel(canvas);
  }
  edit.Commit();
  ctx.ui().showProgress(0);
  return n;
}

std::int32_t ListObjIds(core::ProgramContext& ctx, canvas::Canvas& canvas) {
  // Unlike the label functions, no keeper is used here, so the current object is left changed.
  canvas.SetCurrentObject(canvas::kAllObjects);
  ui::MessageWindow& window = ctx.ui().messageWindow(ui::MessageWindowKind::Message);
  window.Debut(QStringLiteral("fichier ") + ctx.networkFile);
  ctx.ui().showProgress(0);
  std::int32_t count = 0;
  // The walk stops at the first handle below kFirstRealHandle.
  for (Handle h = canvas.FirstObject(); h >= canvas::kFirstRealHandle; h = canvas.NextObject()) {
    ++count;
    // An object without an Id prints an empty line, keeping exactly one line per counted object.
    window.AfficheMessage(
        QString::fromStdString(network::TrimBlanks(canvas.Tag(network::tag::kId))));
  }
  ctx.ui().showProgress(0);
  // Ends the listing without closing the window, so the user can still read it.
  window.fIn(false);
  return count;
}

void SnapSymbolToNod(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle handle) {
  // Rejects pseudo handles such as kNoObject before the current object is touched.
  if (handle < canvas::kFirstRealHandle || !canvas.Exists(handle)) return;
  canvas.SetCurrentObject(handle);
  const int group = WholeNumberTag(canvas, network::tag::kGroup);
  const int kind = WholeNumberTag(canvas, network::tag::kKind);
  // A link follows its end nodes; giving it a node's rectangle would destroy its course.
  if (group == network::group::kLink || canvas.Type() == canvas::ObjectType::Connector) return;
  canvas::Transaction edit(canvas, "Repositionner le symbole");
  if (group == network::group::kOneNode) {
    if (kind == network::kind::kBV || kind == network::kind::kPLU) {
      const double xus = network::TextToNumber(canvas.Tag(network::tag::kXus));
      const double yus = network::TextToNumber(canvas.Tag(network::tag::kYus));
      const std::int32_t xlog = WholeNumberTag32(canvas, network::tag::kXlog);
      const std::int32_t ylog = WholeNumberTag32(canvas, network::tag::kYlog);
      // Each offset is the drawing position of the real coordinates minus the stored one, computed
      // in 64 bits so that subtracting two int32 values cannot overflow. For example, a drawing x
      // of 1100 with Xlog 1000 gives dx = 100, a move of 100 to the right.
      const std::int64_t dx =
          static_cast<std::int64_t>(network::XusToXlog(ctx.calibration, xus, yus)) - xlog;
      const std::int64_t dy =
          static_cast<std::int64_t>(network::YusToYlog(ctx.calibration, xus, yus)) - ylog;
      if (dx != 0 || dy != 0) {
        // Clamped back into int32 because MoveBy takes 32-bit offsets.
        canvas.MoveBy(static_cast<std::int32_t>(std::clamp<std::int64_t>(dx, INT32_MIN, INT32_MAX)),
                      static_cast<std::int32_t>(std::clamp<std::int64_t>(dy, INT32_MIN, INT32_MAX)));
      }
    } else {
      const std::string carrier = canvas.Tag(network::tag::kUpstreamNode);
      if (HoldsMoreThanBlanks(carrier)) {
        // Matched by exact Id. A blank `sNodAm` is never looked up, so an object whose Id is blank
        // cannot be taken as its carrier.
        const Handle source = network::FindHandleByTag(canvas, network::tag::kId, carrier);
        if (source >= canvas::kFirstRealHandle && source != handle)
          TakeBounds(canvas, handle, source);
      }
    }
  }
  // Reached by every group that is not a link, including catchments just moved, so a carrying node
  // found here takes precedence over that move.
  const Handle node = network::GetHdleNodAm(ctx, canvas, handle);
  if (node >= canvas::kFirstRealHandle && node != handle) TakeBounds(canvas, handle, node);
  edit.Commit();
  // Makes the element current on return, whichever branch ran.
  canvas.SetCurrentObject(handle);
}

}  // namespace ombreval::tools
