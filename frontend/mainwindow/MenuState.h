// What each entry of the menu bar shows: caption, enabled, visible, ticked. The main window's
// logic changes it headless; the window applies it to its menus.
#pragma once

#include "mainwindow/MenuTree.h"

#include <QString>

#include <map>
#include <string>

namespace ombreval::mainwindow {

struct MenuItemState {
  QString caption;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
};

class MenuState {
 public:
  // Every entry of the tree as it is created.
  MenuState();

  MenuItemState& operator[](const std::string& name);
  const MenuItemState& at(const std::string& name) const { return items_.at(name); }
  bool Enabled(const std::string& name) const { return at(name).enabled; }
  void Enable(const std::string& name, bool enabled) { (*this)[name].enabled = enabled; }
  const std::map<std::string, MenuItemState>& Items() const { return items_; }

 private:
  std::map<std::string, MenuItemState> items_;
};

}  // namespace ombreval::mainwindow
