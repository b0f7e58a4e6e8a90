// korvo/gui/window/tab_bar/pinned_workspaces.cpp — pinned workspaces of the window's session.
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/window/palette/palette_entries.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/tab_bar/tab_bar.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/git.h"

namespace korvo::gui {
namespace {

using korvo_ui::px;

// A window without a session name owns the entries that have none either: two empty optionals
// compare equal.
bool of_this_session(const KorvoView& v, const settings::SavedWorkspace& entry) {
  return entry.session == v.session_name;
}

}  // namespace

std::string expand_path(const KorvoView& v, std::string_view endpoint, std::string_view path) {
  if (endpoint == kLocalEndpoint) return korvo_client::git::expand_local(path);
  // A machine whose home is not known yet keeps its "~", so the same path can expand differently
  // later. Whatever compares paths has to expand both sides at that moment.
  if (auto home = v.machine_homes.find(std::string(endpoint)); home != v.machine_homes.end()) {
    return korvo_client::git::expand_remote(path, home->second);
  }
  return std::string(path);
}

settings::SavedWorkspace workspace_entry(const KorvoView& v, std::string_view endpoint,
                                         std::string_view path, std::string_view name) {
  return settings::SavedWorkspace{v.session_name, std::string(endpoint),
                                  expand_path(v, endpoint, path), std::string(name)};
}

std::optional<std::size_t> pinned_workspace_index(const KorvoView& v, std::string_view endpoint,
                                                  std::string_view path) {
  // The name plays no part in the match, so it is left empty here.
  const settings::SavedWorkspace wanted = workspace_entry(v, endpoint, path, "");
  const auto& pinned = v.settings.pinned_workspaces;
  for (std::size_t i = 0; i < pinned.size(); ++i) {
    if (!of_this_session(v, pinned[i])) continue;
    // The stored path is expanded again, since it may have been pinned before the machine's home
    // was known. A stored "~/app" then still matches "/home/box/app" once the home is "/home/box".
    const settings::SavedWorkspace entry =
        workspace_entry(v, pinned[i].endpoint, pinned[i].path, pinned[i].name);
    // The index counts the entries of other sessions too, so it can be used on the whole list
    // directly.
    if (entry.matches(v.session_name, wanted.endpoint, wanted.path)) return i;
  }
  return std::nullopt;
}

void pin_workspace(KorvoView& v, korvo_ui::Context& cx, std::string_view endpoint,
                   std::string_view path, std::string_view name, bool pin) {
  // Pinning builds a new record, while unpinning hands over the stored one, whose path may still
  // read "~/app" although the argument expands to something else. Unpinning a path that is not
  // pinned changes no entry, but the settings are still saved and the view is still notified.
  if (pin) {
    v.settings.set_pinned(workspace_entry(v, endpoint, path, name), true);
  } else if (auto index = pinned_workspace_index(v, endpoint, path)) {
    v.settings.set_pinned(v.settings.pinned_workspaces[*index], false);
  }
  v.save_settings();
  cx.notify();
}

std::size_t pinned_count(const KorvoView& v) {
  return static_cast<std::size_t>(std::ranges::count_if(
      v.settings.pinned_workspaces, [&](const auto& entry) { return of_this_session(v, entry); }));
}

std::optional<korvo_ui::Element> render_pinned_button(KorvoView& v, std::string id) {
  const std::size_t count = pinned_count(v);
  // Callers must handle the missing button: the tab bar, for one, gives its parked area less width
  // without it.
  if (count == 0) return std::nullopt;
  const korvo_ui::Hsla fill = style::to_hsla(v.theme.panel_fg.with_alpha(0.08f));
  auto button =
      bar_button(std::move(id), style::corner_radius())
          .hover([fill](korvo_ui::Style& s) { s.bg(fill); })
          .child(
              style::icon("folder-bookmark").size(px(14)).text_color(style::to_hsla(v.theme.muted)))
          .tooltip(style::text_tooltip(v.theme, fmt::format("Pinned workspaces · {}", count),
                                       v.settings.ui_font_size))
          .on_click(view_click(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
            // The click decides from the state at that moment, not from the one the button was
            // drawn with.
            v.overlays.pinned_open = !v.overlays.pinned_open;
            // The menu lists the session's pins of every endpoint, so it holds the grid and
            // Escape whenever it has entries.
            v.overlays.pinned_here = pinned_count(v) > 0;
            // The session menu is closed whichever way the popover goes, so the two are not open
            // together.
            v.overlays.session_menu_open = false;
            cx.notify();
          }));
  // While the popover is open the button keeps its hover fill without the pointer.
  if (v.overlays.pinned_open) button.bg(fill);
  return button;
}

}  // namespace korvo::gui
