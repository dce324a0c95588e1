// The menu bar of the main window as data: every menu, submenu, item and separator in menu order,
// with its control name, its caption as the user sees it ("&" marks the access key; blanks and
// accents are part of the caption), its shortcut, and whether it is created hidden or disabled.
// Items of a control array carry their index in the name: "MnAtFill(3)". The recent-file items
// (`mnuRUF`) are not here: the window creates them from the recent-file list.
#pragma once

#include <QString>

#include <span>
#include <string_view>

namespace ombreval::mainwindow {

enum class MenuKind {
  Command,    // an item the user chooses (a command of the menu bar itself too)
  Menu,       // a menu of the menu bar or a submenu
  Separator,
};

struct MenuItemDef {
  MenuKind kind;
  std::string_view name;
  std::string_view parent;   // empty for an entry of the menu bar
  std::string_view caption;  // UTF-8
  std::string_view shortcut = {};  // "Ctrl+O"
  bool hidden = false;    // created hidden
  bool disabled = false;  // created disabled
};

// Every entry in menu order: a parent always comes before its children.
std::span<const MenuItemDef> MainMenuTree();
const MenuItemDef* FindMenuItem(std::string_view name);

// The caption without its access-key marks and surrounding blanks ("&&" stays one "&").
QString PlainCaption(const QString& caption);

}  // namespace ombreval::mainwindow
