// The toolbar tests' entry: a tool of a name and a caption.
#pragma once

#include "platform/toolbar/ToolbarModel.h"

#include <QString>

namespace ombreval::toolbar::testing {

inline Tool T(const char* name, const char* caption = "") {
  Tool t;
  t.name = QString::fromUtf8(name);
  t.caption = QString::fromUtf8(caption);
  return t;
}

}  // namespace ombreval::toolbar::testing
