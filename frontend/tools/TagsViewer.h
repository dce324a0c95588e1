#pragma once
// The tag viewer "Viewer de dataBase" (frmTagsViewer) and what it runs: the scan of a category of
// elements into the tag window, the labels of a category placed on the canvas, the symbol of a
// kind changed; with the tag-count queries and the kind and group lists that the other network
// tools share. A category is a tag key (`iName` the kind code, `iGroup` the group, `iType`) and
// a whole number. Headless: the window only shows the form.
//
// The context's current action tells the form its job: "SCAN", "ETIQ" or "APPSYMBOLE".
#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"
#include "network/TagText.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ombreval::tools {

// Number of objects whose tag `iGroup`, `iType` or `iName` is the value written in decimal.
// The search starts from the page; the current object is not restored.
std::int32_t GetObjIgroup(canvas::Canvas& canvas, std::int16_t value);
std::int32_t GetObjItype(canvas::Canvas& canvas, std::int16_t value);
std::int32_t GetObjIname(canvas::Canvas& canvas, std::int16_t value);
// The count of the category for the key (`iGroup`, `iType` or `iName`), the value read as a
// number made whole; 0 for another key or a number out of the 16-bit range that the counts take.
std::int32_t CountCategory(canvas::Canvas& canvas, const QString& tagName, const QString& value);

// The prompt entry closing the pickers' lists.
inline const QString kPromptEntry = QStringLiteral("?? : rentrez un nombre entier suivi de 2 points");
// The kinds present in the drawing, one entry each in the pickers' order (without the prompt).
QStringList KindEntries(canvas::Canvas& canvas);
// pLoadItm2Combo: mode 3 the kinds present and the prompt, mode 1 the five group entries, any
// other mode nothing.
QStringList pLoadItm2Combo(canvas::Canvas& canvas, int mode);

// The value of a picker's text: what stands before its first ":", trimmed; nullopt when the
// text holds no colon.
std::optional<QString> EntryValue(const QString& text);
// The value as a category code: a number (C locale) made whole, halves to even, within the
// signed 16-bit range; nullopt for anything else ("??", "12a", "40000"), which the pickers
// refuse and stay open.
std::optional<std::int16_t> EntryCode(const QString& value);

// Lists ("SCAN") or labels ("ETIQ") the objects whose tag equals the value text; returns the
// count of the tag-count query for the value read as a code (0 for another key).
std::int32_t ScanObjByTag(core::ProgramContext& ctx, canvasview::CanvasView& view,
                          const QString& tagName, const QString& value, const QString& action);
// Places one text object per handle (entries 1..n, entry 0 unused) showing its `libell`: at the
// centre of a symbol, or at the middle of a link's end nodes turned along it; the text takes the
// template's attributes with the angle. One edit, the canvas not redrawn meanwhile; status
// " ok <k> étiquettes ont été placés.". Returns the number placed.
std::int32_t PlaceLabels(core::ProgramContext& ctx, canvasview::CanvasView& view,
                         const network::HandleArray& handles);
// The picture file asked for, drawn in place of the symbols of the kind (the selected ones, or
// all of them when none is selected); status "<n> elm ont été changés"; 0 when none was chosen.
std::int32_t AppSymbolChange(core::ProgramContext& ctx, canvasview::CanvasView& view,
                             std::int16_t kindCode);

// The form of frmTagsViewer.
class TagsViewerForm {
 public:
  TagsViewerForm(core::ProgramContext& ctx, canvasview::CanvasView& view);

  // The load: the kind option chosen, both options unavailable in the symbol mode, the kind list.
  void Load();
  // Option1 ("par Groupe (iGroup)") and Option3 ("par type (iName)").
  void ChooseGroups();
  void ChooseKinds();
  // cmdGo on the combo's text; true when the treatment ran and the dialog closes.
  bool Go();

  bool ByGroup() const { return byGroup_; }
  bool OptionsEnabled() const { return optionsEnabled_; }
  const QStringList& Entries() const { return entries_; }
  QString text;  // the combo's text, editable

 private:
  void Fill(int mode);

  core::ProgramContext& ctx_;
  canvasview::CanvasView& view_;
  bool byGroup_ = false;
  bool optionsEnabled_ = true;
  QStringList entries_;
};

}  // namespace ombreval::tools
