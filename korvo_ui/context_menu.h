// korvo_ui/context_menu.h — a native context menu: labelled items, separators and submenus, each
// item carrying the caller's tag and an optional icon. The window pops it at the pointer one
// event-loop turn after the press that asked for it, so the press is handled first; the pick comes
// back at most once. Its colours are light or dark as the caller's window is, not as the system.
//   window.show_context_menu({{ContextItem{"Copy", 22}, ContextSeparator{}}, on_pick, on_close});
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace korvo_ui {

// An icon as an SVG document drawn in currentColor, which becomes the menu's text colour; a
// document that does not draw leaves its entry without an image.
using ContextIcon = std::shared_ptr<const std::vector<std::uint8_t>>;

// `label` is plain text (an "&" shows as itself). `checked` shows a check mark.
struct ContextItem {
  std::string label;
  std::uint64_t tag = 0;
  bool checked = false;
  ContextIcon icon = nullptr;
  friend bool operator==(const ContextItem&, const ContextItem&) = default;
};

struct ContextSeparator {
  friend bool operator==(const ContextSeparator&, const ContextSeparator&) = default;
};

struct ContextMenuEntry;

struct ContextSubmenu {
  std::string label;
  std::vector<ContextMenuEntry> entries;
  ContextIcon icon = nullptr;
  friend bool operator==(const ContextSubmenu&, const ContextSubmenu&) = default;
};

struct ContextMenuEntry {
  std::variant<ContextItem, ContextSeparator, ContextSubmenu> kind;

  ContextMenuEntry(ContextItem item) : kind(std::move(item)) {}   // NOLINT: a menu reads as a list
  ContextMenuEntry(ContextSeparator sep) : kind(sep) {}           // NOLINT
  ContextMenuEntry(ContextSubmenu sub) : kind(std::move(sub)) {}  // NOLINT
  friend bool operator==(const ContextMenuEntry&, const ContextMenuEntry&) = default;
};

// One menu to show. `on_pick` gets the chosen item's tag and runs at most once, on the UI thread;
// a menu closed without a choice never calls it. `on_close` runs once when the menu goes away,
// picked or not (after `on_pick`), or when a newer menu replaces it; not when the window showing
// it is destroyed first, since what it would tell is going away too.
struct ContextMenu {
  std::vector<ContextMenuEntry> entries;
  std::function<void(std::uint64_t tag)> on_pick;
  std::function<void()> on_close;
  bool dark = false;  // dark colours (the window shows a dark theme), else light ones
};

}  // namespace korvo_ui
