// korvo_ui/menu.h — the application's menu model: menus of labelled actions and separators,
// rendered by the platform as a native menu bar. Plain values, compared to skip rebuilding a bar
// that has not changed.
//   Menu{"File", {MenuItem{"New Window", AnyAction::of(NewWindow{})}, MenuSeparator{}}}
#pragma once

#include "korvo_ui/action.h"

#include <string>
#include <variant>
#include <vector>

namespace korvo_ui {

// `label` is plain text (an "&" shows as itself). `checked` shows a check mark.
struct MenuItem {
  std::string label;
  AnyAction action;
  bool checked = false;
  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

struct MenuSeparator {
  friend bool operator==(const MenuSeparator&, const MenuSeparator&) = default;
};

using MenuEntry = std::variant<MenuItem, MenuSeparator>;

struct Menu {
  std::string title;
  std::vector<MenuEntry> entries;
  friend bool operator==(const Menu&, const Menu&) = default;
};

}  // namespace korvo_ui
