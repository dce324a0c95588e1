#pragma once
// The tag value changer "Tags valChanger" (frmTagsValChanger): a category tag (`iGroup`,
// `iType` or `iName`) rewritten on every object holding a value, and a piece of text replaced
// inside the identifiers of the reach records; each run listed object by object in the tag
// window. Headless: the window only shows the form.
#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>

#include <cstdint>

namespace ombreval::tools {

// Sets tagName to newValue on every object whose tagName equals value (text as given); returns
// the tag-count query of the value read as a whole number (0 for another key). One edit.
std::int32_t TagsValChange(core::ProgramContext& ctx, canvas::Canvas& canvas,
                           const QString& tagName, const QString& value, const QString& newValue);
// In tagName of every object of the kind, each occurrence of searched (any case) becomes the
// replacement as given, the rest in upper case; returns the number of objects of the kind. A
// replacement holding the searched text ends (one pass from left to right). One edit.
std::int32_t TagsValReplace(core::ProgramContext& ctx, canvas::Canvas& canvas,
                            std::int16_t kindCode, const QString& tagName, const QString& searched,
                            const QString& replacement);

// The form of frmTagsValChanger.
class TagsValChangerForm {
 public:
  enum class Option { None, Group, Type, Name };  // Option1, Option2, Option3

  TagsValChangerForm(core::ProgramContext& ctx, canvas::Canvas& canvas);

  Option option = Option::None;
  QString text1;  // the value that selects the objects (Go Variable: the text to replace)
  QString text2;  // the new value (Go Variable: the replacement)

  // The tag key of the chosen option; empty with none.
  QString TagKey() const;
  // "&Go" and "&Go Variable": true when the dialog closes. "&Go Variable" refuses a replacement
  // holding a control character (it would enter the reaches' names) with a box, changing nothing.
  bool Go();
  bool GoVariable();

 private:
  bool Run(bool variable);

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
};

}  // namespace ombreval::tools
