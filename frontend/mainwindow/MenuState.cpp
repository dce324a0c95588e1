/*
 * Builds a name-keyed state for every entry of the static menu tree, from its caption and inverted
 * hidden and disabled flags. The operator[] lookup throws on unknown names instead of inserting.
 */
#include "mainwindow/MenuState.h"

#include <stdexcept>

namespace ombreval::mainwindow {

MenuState::MenuState() {
  for (const MenuItemDef& def : MainMenuTree()) {
    MenuItemState& s = items_[std::string(def.name)];
    s.caption = QString::fromUtf8(def.caption.data(), static_cast<qsizetype>(def.caption.size()));
    s.visible = !def.hidden;
    s.enabled = !def.disabled;
  }
}

MenuItemState& MenuState::operator[](const std::string& name) {
  auto it = items_.find(name);
  if (it == items_.end()) throw std::out_of_range("menu entry " + name);
  return it->second;
}

}  // namespace ombreval::mainwindow
