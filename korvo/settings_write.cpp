// korvo/settings_write.cpp — the record written as settings.json's keys, and the merge of one
// window's changes into the settings another window saved.
#include <algorithm>
#include <cassert>

#include "korvo/internal/settings_json.h"
#include "korvo/settings.h"
#include "korvo_client/json.h"
#include "korvo_client/relay.h"

namespace korvo::settings {
namespace {

using korvo::internal::f32_json;
using korvo::internal::optional_text_json;
using korvo_client::Json;

// The seventeen keys that move to the ui_state document, in the order the save removes them.
constexpr std::string_view kUiStateKeys[] = {"window",
                                             "session_labels",
                                             "session_icons",
                                             "github_pinned",
                                             "tolka_order",
                                             "last_session",
                                             "last_endpoint",
                                             "right_sidebar_visible",
                                             "right_sidebar_width",
                                             "right_sidebar_tab",
                                             "diff_list_height",
                                             "diff_list_width",
                                             "git_list_height",
                                             "pinned_workspaces",
                                             "recent_workspaces",
                                             "files_folded",
                                             "files_tree_hidden"};

// These lowercase names are what the file stores, and the reader refuses "Dark". Device leaves the
// switch for the final return, which also covers a value outside the enumeration. With no default
// label, compilers can warn when a new scheme is not handled.
std::string_view scheme_name(ColorScheme scheme) {
  switch (scheme) {
    case ColorScheme::Light:
      return "light";
    case ColorScheme::Dark:
      return "dark";
    case ColorScheme::Device:
      break;
  }
  return "device";
}

}  // namespace

// The order of this list is part of the file format. It is the key order of a full save, the
// starting point for the swaps in settings_json_text, and what lets merge_changed_fields match
// keys by index. The list must therefore have the same length and order for every record, so an
// empty optional is written as null and not left out.
std::vector<std::pair<std::string, Json>> Settings::json_members() const {
  // The defaults are handed to f32_json as the value to write when a field is NaN or infinite,
  // which JSON cannot express.
  const Settings d;
  auto text_list = [](const std::vector<std::string>& list) { return Json(list); };
  return {
      {"ui_font", optional_text_json(ui_font)},
      {"ui_font_size", f32_json(ui_font_size, d.ui_font_size)},
      {"terminal_font", terminal_font},
      {"terminal_font_size", f32_json(terminal_font_size, d.terminal_font_size)},
      {"update_channel", update_channel},
      {"auto_check_updates", auto_check_updates},
      {"update_feed_url", optional_text_json(update_feed_url)},
      {"menu_bar", menu_bar},
      {"window", window ? to_json(*window) : Json(nullptr)},
      {"connector", connector},
      {"opacity", f32_json(opacity, d.opacity)},
      {"blur", f32_json(blur, d.blur)},
      {"corner_radius", f32_json(corner_radius, d.corner_radius)},
      {"energy_mode", energy_mode},
      {"sidebar_workspace_paths", sidebar_workspace_paths},
      {"sidebar_agent_paths", sidebar_agent_paths},
      {"terminal_top_spacing", terminal_top_spacing},
      {"local_terminal_top_spacing", local_terminal_top_spacing},
      {"pane_gaps", pane_gaps},
      {"pane_toolbar", pane_toolbar},
      {"cursor_blink", cursor_blink},
      {"quick_links", quick_links},
      {"github", github},
      {"github_repositories", github_repositories},
      {"github_pinned", text_list(github_pinned)},
      {"tolka_online", tolka_online},
      {"index_agents", index_agents},
      {"index_machines", text_list(index_machines)},
      {"ctl_tunnels", text_list(ctl_tunnels)},
      {"tolka_order", text_list(tolka_order)},
      {"pinned_workspaces", workspaces_json(pinned_workspaces)},
      {"recent_workspaces", workspaces_json(recent_workspaces)},
      {"files_folded", folded_json(files_folded)},
      {"files_tree_hidden", files_tree_hidden},
      {"right_sidebar_visible", right_sidebar_visible},
      {"right_sidebar_width", f32_json(right_sidebar_width, d.right_sidebar_width)},
      {"right_sidebar_tab", right_sidebar_tab},
      {"session_labels", text_map_json(session_labels)},
      {"session_icons", text_map_json(session_icons)},
      {"last_session", optional_text_json(last_session)},
      {"last_endpoint", optional_text_json(last_endpoint)},
      {"diff_list_height", f32_json(diff_list_height, d.diff_list_height)},
      {"diff_list_width", f32_json(diff_list_width, d.diff_list_width)},
      {"git_list_height", f32_json(git_list_height, d.git_list_height)},
      {"relay", korvo_client::relay::to_json(relay)},
      {"color_scheme", std::string(scheme_name(color_scheme))},
      {"theme_light", optional_text_json(theme_light)},
      {"theme_dark", optional_text_json(theme_dark)},
      {"init", init ? Json(*init) : Json(nullptr)},
  };
}

// Gives the indented text of settings.json. Pass true when the window state is stored in the
// document, which leaves 32 keys, and false to keep all 49 in the file.
std::string settings_json_text(const Settings& s, bool without_ui_state) {
  auto members = s.json_members();
  if (without_ui_state) {
    // Each removal moves the then-last key into the removed key's place; the order that gives is
    // the one earlier versions wrote, so files stay comparable across versions.
    for (auto key : kUiStateKeys) {
      auto it = std::find_if(members.begin(), members.end(),
                             [&](const auto& m) { return m.first == key; });
      if (it == members.end()) continue;
      // For example, removing window moves init into its place, then session_labels is replaced by
      // theme_dark and session_icons by theme_light. The check avoids moving an element onto
      // itself when the removed key is already last, as git_list_height is when its turn comes.
      if (it != members.end() - 1) *it = std::move(members.back());
      members.pop_back();
    }
  }
  // The object must keep insertion order, or the order worked out above would be lost in the
  // output.
  Json object = Json::object();
  for (auto& [key, value] : members) object[key] = std::move(value);
  // The replace handler writes a substitute character for invalid UTF-8, where the default handler
  // would throw and abandon the save.
  return object.dump(2, ' ', false, Json::error_handler_t::replace);
}

// A three-way merge by top-level key: where mine differs from base the value of mine is taken,
// otherwise shared keeps its own. A key is the smallest unit, so if both windows changed
// session_labels, the whole map of mine replaces the one in shared. For example, with base 13,
// mine 15 and shared 14, ui_font_size becomes 15; with mine still 13 it stays 14.
void merge_changed_fields(const Settings& mine, const Settings& base, Settings& shared) {
  // Without a change there is nothing to carry over, and shared is left alone without a trip
  // through JSON.
  if (mine == base) return;
  auto members = shared.json_members();
  auto mine_members = mine.json_members();
  auto base_members = base.json_members();
  Json object = Json::object();
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Index i names the same key in all three lists, because json_members has a fixed order. The
    // comparison comes before the moves below, which empty the entries.
    const bool changed = mine_members[i].second != base_members[i].second;
    object[members[i].first] = changed ? std::move(mine_members[i].second)
                                       : std::move(members[i].second);
  }
  // Going back through the parser means a new setting needs no code here, provided that
  // json_members writes it and parse_settings reads it.
  auto merged = parse_settings(object.dump());
  assert(merged && "a settings record must read back from its own keys");
  // Where assertions are compiled out, a failed parse falls back to the whole of mine.
  shared = merged ? std::move(*merged) : mine;
}

}  // namespace korvo::settings
