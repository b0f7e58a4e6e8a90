// korvo/gui/window/menus/workspace_menu.h — the opener of the window's native context menus: it
// drops an open inline prompt, prefetches a sidebar workspace's git worktrees once so that a later
// menu can offer the worktree commands, and hands the target with its worktree state and display
// flags to the menus. UI thread; the lookup runs on a worker.
//   open_workspace_menu(view, cx, WorkspaceTarget{"local", "w1", "app", "~/app", "main", 1});
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/jobs/worktree_key.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// A saved workspace's menu (a row of the pinned or recent lists), pinned or not as the settings
// say.
void show_workspace_menu(KorvoView& view, korvo_ui::Context& cx, std::string_view endpoint,
                         std::string_view path, std::string_view name);
// Shows the menu for `target`. A sidebar workspace with a branch whose worktrees were never
// looked up starts one lookup; the menu says `in_worktree` only once a lookup found one.
void open_workspace_menu(KorvoView& view, korvo_ui::Context& cx, MenuTarget target);
// Shows the menu `request` describes as the caller filled it (a browser tab's, with its notes and
// viewport), in the window's light or dark look.
void open_menu_request(KorvoView& view, korvo_ui::Context& cx, MenuRequest request);
// Step of the pump's workspace results: a finished lookup settles its pending key and stores
// its worktree (none for a failed lookup); the workspace's menu, while open, gains "Delete
// Worktree".
void store_worktree_lookup(KorvoView& view, WorktreeKey key, std::optional<std::string> worktree);

}  // namespace korvo::gui
