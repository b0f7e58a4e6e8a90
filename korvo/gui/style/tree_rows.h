// korvo/gui/style/tree_rows.h — rows of hierarchical lists: the disclosure chevron that turns a
// quarter when its section opens, and one row of a file tree (indentation by depth, the chevron
// for folders, a folder or file icon, the name, an optional status mark at the right end). The
// page owns the open, selected and depth state and attaches the click to the returned row.
//   tree_item("korvo-diff-file-3", TreeItem{TreeBadge::letter("M", theme.ok), "main.rs", 1},
//             theme, appearance)
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// How long an animated chevron takes to turn.
inline constexpr std::chrono::milliseconds kChevronTurnDuration{160};
// Indentation per level, and the extra indentation of a leaf: a folder's 12 px chevron and the
// 4 px gap after it, so that a file's icon lines up with its folder-siblings' icons.
inline constexpr float kTreeIndent = 14.0f;
inline constexpr float kLeafIndent = 16.0f;

// The status mark at the right end of a row: none, a small coloured disc, or a short text (as a
// rule one status letter) in a colour.
struct TreeBadge {
  struct Dot {
    Rgba color;
  };
  struct Letter {
    std::string text;
    Rgba color;
  };
  std::variant<std::monostate, Dot, Letter> mark;

  static TreeBadge none() { return {}; }
  static TreeBadge dot(Rgba c) { return {Dot{c}}; }
  static TreeBadge letter(std::string t, Rgba c) { return {Letter{std::move(t), c}}; }
};

// One row of a tree, owned by the page.
struct TreeItem {
  TreeBadge badge;
  std::string label;
  std::uint16_t depth = 0;   // 0 for top-level entries
  std::optional<bool> open;  // absent for a leaf; false for a closed folder, true for an open one
  bool animate = false;      // whether the folder's chevron animates its turn
  bool selected = false;
};

// The "chevron-right" icon with `id`, `size` square, not shrinking, in `color`, turned by π/2
// (pointing down) when `open`, else 0. With `animate`, each change of `open` plays one 160 ms turn
// (ease-out quint) from the other state's angle, keyed by `id` and the open state, so that renders
// in one state do not restart it; without, the angle jumps.
korvo_ui::Element disclosure_chevron(const std::string& id, bool open, bool animate, Rgba color,
                                     float size);

// The id of a folder row's chevron: "korvo-tree-chevron-", the depth, "-", the label. Rows with
// the same label and depth share it.
std::string tree_chevron_id(std::uint16_t depth, const std::string& label);

// One row with `id`, U the interface font size of `appearance`: a row centred with a 4 px gap,
// max(U + 11, 8) tall, left margin depth × 14 (+ 16 for a leaf), padded 8 px left and 0.5 rem
// right, corners G, pointing hand; its hover fill rests and hovers in `panel` when selected, else
// rests transparent and hovers in `panel_dim`. Children: the chevron (folders; 12 px, `muted`),
// the "folder" or "file" icon (14 px, `muted`), the label (taking the rest of the row and cut with
// "…", max(U, 8) px, `panel_fg`, bold when selected, 4 px left padding), and the badge (a 6 px
// disc, or the letter at max(U − 2, 8) px, weight 700, in its colour), which a long label never
// pushes out.
korvo_ui::Element tree_item(std::string id, const TreeItem& item, const Theme& theme,
                            const Appearance& appearance);

}  // namespace korvo::gui::style
