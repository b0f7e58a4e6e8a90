// korvo/settings_read.cpp — settings.json's text read into the record: every known key checked
// for its type, unknown keys skipped, a repeated key refused.
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "korvo/internal/settings_json.h"
#include "korvo/settings.h"
#include "korvo_client/relay.h"
#include "korvo_client/strict_json.h"

namespace korvo::settings {
namespace {

namespace strict_json = korvo_client::strict_json;
using korvo::internal::JsonReader;
using korvo::internal::Read;
using korvo::internal::Value;
using korvo::internal::set;

// Accepts the three lower-case names exactly; "Dark" is refused like any other unknown word, and
// so is a value that isn't a string. Either error makes the whole file unacceptable, as there is
// no fallback to the default scheme.
Read<ColorScheme> read_scheme(const JsonReader& r, const Value& v) {
  const auto* text = v.as_string();
  if (text == nullptr) return std::unexpected(r.invalid_type(v, "enum ColorScheme"));
  if (*text == "device") return ColorScheme::Device;
  if (*text == "light") return ColorScheme::Light;
  if (*text == "dark") return ColorScheme::Dark;
  return std::unexpected(r.error_at(
      v.end,
      fmt::format("unknown variant `{}`, expected one of `device`, `light`, `dark`", *text)));
}

Read<std::optional<bool>> read_init(const JsonReader& r, const Value& v) {
  // An explicit null is kept as an empty optional, apart from the `false` that a missing key
  // leaves in place.
  if (v.is_null()) return std::optional<bool>();
  auto b = r.boolean(v);
  if (!b) return std::unexpected(b.error());
  return std::optional<bool>(*b);
}

// Reads one known key into the record; false when the key is not one of the record's.
std::optional<Read<void>> read_key(Settings& s, const JsonReader& r, std::string_view key,
                                   const Value& v) {
  using korvo::settings::internal::read_window;
  using korvo::settings::internal::read_workspaces;
  // Each key pairs its field with the reader for that field's type, and the result of `set` goes
  // back as the outcome for the key. A new field of the record needs a line here, otherwise its
  // key is skipped as unknown and the field keeps its default.
  if (key == "ui_font") return set(s.ui_font, r.optional_text(v));
  if (key == "ui_font_size") return set(s.ui_font_size, r.f32(v));
  if (key == "terminal_font") return set(s.terminal_font, r.text(v));
  if (key == "terminal_font_size") return set(s.terminal_font_size, r.f32(v));
  if (key == "update_channel") return set(s.update_channel, r.text(v));
  if (key == "auto_check_updates") return set(s.auto_check_updates, r.boolean(v));
  if (key == "update_feed_url") return set(s.update_feed_url, r.optional_text(v));
  if (key == "menu_bar") return set(s.menu_bar, r.boolean(v));
  if (key == "window") return set(s.window, read_window(r, v));
  if (key == "connector") return set(s.connector, r.boolean(v));
  if (key == "opacity") return set(s.opacity, r.f32(v));
  if (key == "blur") return set(s.blur, r.f32(v));
  if (key == "corner_radius") return set(s.corner_radius, r.f32(v));
  if (key == "energy_mode") return set(s.energy_mode, r.boolean(v));
  if (key == "sidebar_workspace_paths") return set(s.sidebar_workspace_paths, r.boolean(v));
  if (key == "sidebar_agent_paths") return set(s.sidebar_agent_paths, r.boolean(v));
  if (key == "terminal_top_spacing") return set(s.terminal_top_spacing, r.boolean(v));
  if (key == "local_terminal_top_spacing") {
    return set(s.local_terminal_top_spacing, r.boolean(v));
  }
  if (key == "pane_gaps") return set(s.pane_gaps, r.boolean(v));
  if (key == "pane_toolbar") return set(s.pane_toolbar, r.boolean(v));
  if (key == "cursor_blink") return set(s.cursor_blink, r.boolean(v));
  if (key == "quick_links") return set(s.quick_links, r.boolean(v));
  if (key == "github") return set(s.github, r.boolean(v));
  if (key == "github_repositories") return set(s.github_repositories, r.boolean(v));
  // A UI-state key, as are several below. They are still read from the file because `load` creates
  // a missing ui_state document from these values.
  if (key == "github_pinned") return set(s.github_pinned, r.texts(v));
  if (key == "tolka_online") return set(s.tolka_online, r.boolean(v));
  if (key == "index_agents") return set(s.index_agents, r.boolean(v));
  if (key == "index_machines") return set(s.index_machines, r.texts(v));
  if (key == "ctl_tunnels") return set(s.ctl_tunnels, r.texts(v));
  if (key == "tolka_order") return set(s.tolka_order, r.texts(v));
  if (key == "pinned_workspaces") return set(s.pinned_workspaces, read_workspaces(r, v));
  if (key == "recent_workspaces") return set(s.recent_workspaces, read_workspaces(r, v));
  if (key == "files_folded") return set(s.files_folded, r.folded(v));
  if (key == "files_tree_hidden") return set(s.files_tree_hidden, r.boolean(v));
  if (key == "right_sidebar_visible") return set(s.right_sidebar_visible, r.boolean(v));
  if (key == "right_sidebar_width") return set(s.right_sidebar_width, r.f32(v));
  if (key == "right_sidebar_tab") return set(s.right_sidebar_tab, r.text(v));
  if (key == "session_labels") return set(s.session_labels, r.text_map(v));
  if (key == "session_icons") return set(s.session_icons, r.text_map(v));
  if (key == "last_session") return set(s.last_session, r.optional_text(v));
  if (key == "last_endpoint") return set(s.last_endpoint, r.optional_text(v));
  if (key == "diff_list_height") return set(s.diff_list_height, r.f32(v));
  if (key == "diff_list_width") return set(s.diff_list_width, r.f32(v));
  if (key == "git_list_height") return set(s.git_list_height, r.f32(v));
  if (key == "relay") {
    // The relay section has its own reader, whose error carries no position from here; it is
    // wrapped with the end of the section's value as the place. The field is replaced only once
    // the whole section was read.
    auto relay = korvo_client::relay::read_settings(v);
    if (!relay) return std::unexpected(r.error_at(v.end, relay.error()));
    s.relay = std::move(*relay);
    return Read<void>();
  }
  if (key == "color_scheme") return set(s.color_scheme, read_scheme(r, v));
  if (key == "theme_light") return set(s.theme_light, r.optional_text(v));
  if (key == "theme_dark") return set(s.theme_dark, r.optional_text(v));
  if (key == "init") return set(s.init, read_init(r, v));
  // An empty optional means "unknown key", which differs from a known key whose value failed: that
  // one holds a `Read` with an error. The caller has to test the two levels separately.
  return std::nullopt;
}

}  // namespace

std::expected<Settings, std::string> parse_settings(std::string_view text) {
  // `parsed` has to outlive the loop below, which walks its members and keeps views of their keys.
  auto parsed = strict_json::parse(text);
  if (!parsed) return std::unexpected(parsed.error().to_string());
  JsonReader r(text);
  const auto* object = parsed->as_object();
  // Valid JSON isn't enough: an array, a number or a null at the top level is refused.
  if (object == nullptr) return std::unexpected(r.invalid_type(*parsed, "struct Settings"));
  // Starts from the defaults, so a key missing from the file keeps its default and `{}` gives the
  // default record. An error returns without this partly filled record.
  Settings s;
  std::vector<std::string_view> seen;
  for (const auto& member : *object) {
    auto read = read_key(s, r, member.key, member.value);
    // Comes before the check for repeats, so this function lets an unknown key occur more than
    // once.
    if (!read) continue;  // an unknown key, skipped
    // The repeated value has already been read into `s` by now, which has no effect because the
    // record is dropped with the error. As this check comes before the one for a bad value, a
    // second "blur" is reported as a duplicate even if its value is also of the wrong type.
    if (std::find(seen.begin(), seen.end(), member.key) != seen.end()) {
      return std::unexpected(r.duplicate(*parsed, member.key));
    }
    seen.push_back(member.key);
    // The first bad value ends the reading: one wrong type anywhere rejects the file as a whole,
    // and later members aren't looked at.
    if (!*read) return std::unexpected(read->error());
  }
  return s;
}

}  // namespace korvo::settings
