/*
 * Regenerates the "Id" or "libell" tag of every network object whose "iName" tag equals a kind
 * code, and provides the picker form that chooses that code. ForEachOfKind collects the objects of
 * one code, opens a "Régénération" transaction, and makes each object current before its callback
 * runs. It also drives the progress gauge. OverKinds runs a regeneration for one code, or sums it
 * over codes 1 to 99 when given -99. The two public entry points report the total in the status
 * line. KindPickerForm lists the kinds plus an all-elements entry and a prompt entry, and stores
 * the chosen code in ctx.currentKindCode.
 */
#include "tools/KindPicker.h"

#include "network/ElementNames.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"
#include "tools/TagMaintenance.h"
#include "tools/TagsViewer.h"

#include <functional>
#include <string>
#include <vector>

namespace ombreval::tools {
namespace {

// Walks the objects of the kind in search order, one edit, the gauge following them.
std::int32_t ForEachOfKind(core::ProgramContext& ctx, canvas::Canvas& canvas,
                           std::int16_t kindCode,
                           const std::function<void(std::int32_t i, canvas::Handle h)>& treat) {
  // The handles are used from index 1 to n.
  network::HandleArray handles;
  const int n = network::CollectHandlesByTag(canvas, "iName", std::to_string(kindCode), handles);
  // With no object of the kind, there is no transaction and no progress update.
  if (n < 1) return 0;
  ctx.ui().showProgress(0);
  canvas::Transaction edit(canvas, "Régénération");
  for (int i = 1; i <= n; ++i) {
    // For example, with n = 3 the gauge shows 33, 67 and then 100.
    ctx.ui().showProgress(static_cast<int>(network::RoundHalfEven(100.0 * i / n)));
    // The callbacks call Tag and SetTag without a handle, so the object must be made current
    // before treat runs.
    canvas.SetCurrentObject(handles[static_cast<std::size_t>(i)]);
    treat(i, handles[static_cast<std::size_t>(i)]);
  }
  edit.Commit();
  ctx.ui().showProgress(0);
  return n;
}

std::int32_t OverKinds(canvas::Canvas& canvas, std::int16_t kindCode,
                       const std::function<std::int32_t(std::int16_t)>& regen) {
  // The current object is reset before any kind is walked.
  canvas.SetCurrentObject(canvas::kAllObjects);
  if (kindCode != -99) return regen(kindCode);
  std::int32_t total = 0;
  // Codes with no objects add 0, so -99 totals every kind from 1 to 99.
  for (std::int16_t code = 1; code <= 99; ++code) total += regen(code);
  return total;
}

}  // namespace

// A code without a prefix here, such as 15, gives an empty text.
QString RegenIdPrefix(int kindCode) {
  switch (kindCode) {
    case 1: return QStringLiteral("Bv_");
    case 2: return QStringLiteral("Rou_");
    case 3: return QStringLiteral("Hbv_");
    case 4: return QStringLiteral("Hy_");
    case 5: return QStringLiteral("Cac_");
    case 6: return QStringLiteral("Caf_");
    case 7: return QStringLiteral("Cao_");
    case 8: return QStringLiteral("Dqq_");
    case 9: return QStringLiteral("Dqz_");
    case 10: return QStringLiteral("Rs_");
    case 11: return QStringLiteral("Rsp_");
    case 12: return QStringLiteral("Plu_");
    case 13: return QStringLiteral("Tr_");
    case 14: return QStringLiteral("Cla_");
    case 16: return QStringLiteral("Mrk_");
    case 99: return QStringLiteral("Nod_");
    default: return {};
  }
}

std::int32_t RegenIdsOfIname(core::ProgramContext& ctx, canvas::Canvas& canvas,
                             std::int16_t kindCode) {
  const std::string prefix = RegenIdPrefix(kindCode).toStdString();
  return ForEachOfKind(ctx, canvas, kindCode, [&](std::int32_t i, canvas::Handle h) {
    // The new Id is the prefix plus the object's rank in search order; for example, the third
    // object of code 99 becomes "Nod_3". With no prefix, Id is left as it was, but MajLibellObj
    // still runs.
    if (!prefix.empty()) canvas.SetTag("Id", prefix + std::to_string(i));
    MajLibellObj(canvas, h);
  });
}

std::int32_t RegenLibellsOfIname(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                 std::int16_t kindCode) {
  // This outer transaction covers both the renaming and CarryLinkNames, which is a separate call
  // from the per-kind walk.
  canvas::Transaction edit(canvas, "Régénération");
  // A link's new name goes into the overflows and basins that named it by its former one.
  std::vector<network::LinkRename> renames;
  const std::int32_t count = ForEachOfKind(ctx, canvas, kindCode, [&](std::int32_t, canvas::Handle h) {
    if (!network::TrimBlanks(canvas.Tag("Libell")).empty()) canvas.RemoveTag("Libell");
    // The old label is kept before it is overwritten, so the link's former name can be found where
    // it is used.
    const std::string before = canvas.Tag("libell");
    canvas.SetTag("libell", canvas.Tag("Id"));
    if (network::IsLinkKind(kindCode)) renames.push_back({h, before, canvas.Tag("Id")});
  });
  // This runs after the whole walk, so every link already carries its new label.
  network::CarryLinkNames(canvas, renames);
  edit.Commit();
  return count;
}

std::int32_t RegenIdsByIname(core::ProgramContext& ctx, canvas::Canvas& canvas,
                             std::int16_t kindCode) {
  const std::int32_t total = OverKinds(
      canvas, kindCode, [&](std::int16_t code) { return RegenIdsOfIname(ctx, canvas, code); });
  ctx.ui().showStatus(QStringLiteral("ok, ") + QString::number(total) +
                      QStringLiteral(" Id régénérés"));
  return total;
}

std::int32_t RegenLibellsByIname(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                 std::int16_t kindCode) {
  const std::int32_t total = OverKinds(canvas, kindCode, [&](std::int16_t code) {
    return RegenLibellsOfIname(ctx, canvas, code);
  });
  ctx.ui().showStatus(QStringLiteral("ok, ") + QString::number(total) +
                      QStringLiteral(" libellés régénérés"));
  return total;
}

KindPickerForm::KindPickerForm(core::ProgramContext& ctx, canvas::Canvas& canvas)
    : ctx_(ctx), canvas_(canvas) {}

void KindPickerForm::Load() {
  caption_ = ctx_.handOver.id;
  entries_ = KindEntries(canvas_);
  // The two fixed entries follow the kinds, so entries_ is never empty and first() always exists.
  entries_ << QStringLiteral("-99 : Tous les éléments du réseau") << kPromptEntry;
  text = entries_.first();
}

bool KindPickerForm::Ok() {
  const std::optional<QString> value = EntryValue(text);
  if (!value) return false;
  const std::optional<std::int16_t> code = EntryCode(*value);
  // Code 0 is refused because it is the value Cancel stores, meaning no kind was chosen.
  if (!code || *code == 0) return false;
  ctx_.currentKindCode = *code;
  return true;
}

void KindPickerForm::Cancel() { ctx_.currentKindCode = 0; }

}  // namespace ombreval::tools
