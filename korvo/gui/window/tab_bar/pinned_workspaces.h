// korvo/gui/window/tab_bar/pinned_workspaces.h — the window's side of pinned workspaces: a
// workspace path with its leading "~" expanded for its machine, the saved record of a workspace of
// this session, finding, pinning and unpinning it, and the pinned-workspaces button of the tab bar
// and the sidebar. The list itself lives in the settings. UI thread.
//   pin_workspace(view, cx, "local", "~/src/app", "app", true);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/ui_state.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// `path` with a leading "~" expanded: with this computer's home for the endpoint "local"
// (exactly), with a machine's home once the window knows it, else unchanged.
std::string expand_path(const KorvoView& view, std::string_view endpoint, std::string_view path);
// The saved record of a workspace of the window's session (its path expanded).
settings::SavedWorkspace workspace_entry(const KorvoView& view, std::string_view endpoint,
                                         std::string_view path, std::string_view name);
// The index in `pinned_workspaces` of the entry of this session that is this workspace (both
// paths expanded, trailing "/" ignored), or none.
std::optional<std::size_t> pinned_workspace_index(const KorvoView& view, std::string_view endpoint,
                                                  std::string_view path);
// Pins (once) or unpins a workspace of this session, then saves the settings.
void pin_workspace(KorvoView& view, korvo_ui::Context& cx, std::string_view endpoint,
                   std::string_view path, std::string_view name, bool pin);
// How many pinned workspaces belong to the window's session, on any endpoint.
std::size_t pinned_count(const KorvoView& view);
// The pinned-workspaces button (28 × 26, "folder-bookmark", "Pinned workspaces · {n}"), which
// opens and closes the pinned popover; none while this session has no pinned workspace.
std::optional<korvo_ui::Element> render_pinned_button(KorvoView& view, std::string id);

}  // namespace korvo::gui
