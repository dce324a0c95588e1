#pragma once
// The element-kind picker (frmGet_InameFromCbo) and the regeneration of the identifiers and
// labels of one kind, or of every kind (-99): identifiers become the kind's prefix and 1, 2, 3
// ... in the order the canvas search finds the objects; labels become the identifiers. Headless:
// the window only shows the form.
#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ombreval::tools {

// The prefix of the identifiers of a kind; empty for a kind whose identifiers are kept.
QString RegenIdPrefix(int kindCode);

// Over every kind 1 to 99 for -99, else the kind: status "ok, <n> Id régénérés" (labels: "ok,
// <n> libellés régénérés"); the total of objects treated. Each is one edit.
std::int32_t RegenIdsByIname(core::ProgramContext& ctx, canvas::Canvas& canvas,
                             std::int16_t kindCode);
std::int32_t RegenLibellsByIname(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                 std::int16_t kindCode);
// One kind: new identifiers (kinds with a prefix) and the label fix-up of MajLibellObj; the
// number of objects of the kind, the gauge following them.
std::int32_t RegenIdsOfIname(core::ProgramContext& ctx, canvas::Canvas& canvas,
                             std::int16_t kindCode);
// One kind: the legacy tag `Libell` removed, `libell` := `Id`.
std::int32_t RegenLibellsOfIname(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                 std::int16_t kindCode);

// The form of frmGet_InameFromCbo. Its answer is the context's currentKindCode: the code
// picked, -99 for every kind, 0 when cancelled.
class KindPickerForm {
 public:
  KindPickerForm(core::ProgramContext& ctx, canvas::Canvas& canvas);

  // The caption (the hand-over designation) and the list; the first entry shown.
  void Load();
  // "&Ok": true when a code was taken and the picker closes; a text without a colon, a code of
  // 0, or one that is not a number within the 16-bit range leaves it open.
  bool Ok();
  // "&Annuler": the answer 0.
  void Cancel();

  const QString& Caption() const { return caption_; }
  const QStringList& Entries() const { return entries_; }
  QString text;  // the combo's text, editable

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  QString caption_;
  QStringList entries_;
};

}  // namespace ombreval::tools
