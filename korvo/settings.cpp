#include "korvo/settings.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cassert>
#include <system_error>

#include "korvo/internal/settings_json.h"
#include "korvo_client/json.h"
#include "korvo_client/log.h"
#include "korvo_client/private_files.h"
#include "korvo_client/whole_file.h"
#include "korvo_db/db.h"

namespace korvo::settings {
namespace {

namespace fs = std::filesystem;
namespace strict_json = korvo_client::strict_json;
using korvo::internal::f32_json;
using korvo::internal::JsonReader;
using korvo::internal::optional_text_json;
using korvo::internal::Read;
using korvo::internal::Value;
using korvo::internal::set;
using korvo_client::Json;

constexpr std::string_view kTarget = "korvo::settings";
constexpr std::string_view kFile = "settings.json";
constexpr std::string_view kDocument = "ui_state";
// A settings file is a few kilobytes; anything past this is not one, and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 16 * 1024 * 1024;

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

// What is on disk at settings.json.
struct FileText {
  enum class State { Missing, Unreadable, TooLarge, Read } state = State::Missing;
  std::string text;
};

FileText read_file_text(const fs::path& file) {
  std::error_code ec;
  auto status = fs::status(file, ec);
  if (!fs::exists(status)) return {};
  auto size = fs::file_size(file, ec);
  if (ec) return {FileText::State::Unreadable, {}};
  if (size > kMaxFileBytes) return {FileText::State::TooLarge, {}};
  auto text = korvo_client::read_whole_file(file);
  if (!text) return {FileText::State::Unreadable, {}};
  return {FileText::State::Read, std::move(*text)};
}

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
    auto relay = korvo_client::relay::read_settings(v);
    if (!relay) return std::unexpected(r.error_at(v.end, relay.error()));
    s.relay = std::move(*relay);
    return Read<void>();
  }
  if (key == "color_scheme") return set(s.color_scheme, read_scheme(r, v));
  if (key == "theme_light") return set(s.theme_light, r.optional_text(v));
  if (key == "theme_dark") return set(s.theme_dark, r.optional_text(v));
  if (key == "init") return set(s.init, read_init(r, v));
  return std::nullopt;
}

// Writes the ui_state document; first keeps an unreadable one as "ui_state.bad". True when the
// document was written.
bool save_document(korvo_db::Db& db, const Settings& s) {
  auto held = db.conn();
  auto& conn = held.connection();
  if (auto old = korvo_db::get_text(conn, kDocument); old && *old) {
    if (auto state = read_ui_state(**old); !state) {
      if (auto kept = korvo_db::put_text(conn, "ui_state.bad", **old); kept) {
        korvo_client::log::warn(
            kTarget, "kept the unreadable window state as ui_state.bad: " + state.error());
      } else {
        korvo_client::log::warn(
            kTarget, "could not keep the unreadable window state: " + kept.error().message());
      }
    }
  }
  auto written = korvo_db::put(conn, kDocument, UiState::from_settings(s));
  if (!written) {
    korvo_client::log::warn(kTarget,
                            "could not save the window state: " + written.error().message());
    return false;
  }
  return true;
}

}  // namespace

UiState UiState::from_settings(const Settings& s) {
  UiState state;
  state.window = s.window;
  state.session_labels = s.session_labels;
  state.session_icons = s.session_icons;
  state.github_pinned = s.github_pinned;
  state.tolka_order = s.tolka_order;
  state.pinned_workspaces = s.pinned_workspaces;
  state.recent_workspaces = s.recent_workspaces;
  state.files_folded = s.files_folded;
  state.layout = Layout{s.last_session,        s.last_endpoint,     s.right_sidebar_visible,
                        s.right_sidebar_width, s.right_sidebar_tab, s.diff_list_height,
                        s.diff_list_width,     s.git_list_height,   s.files_tree_hidden};
  return state;
}

std::expected<Settings, std::string> parse_settings(std::string_view text) {
  auto parsed = strict_json::parse(text);
  if (!parsed) return std::unexpected(parsed.error().to_string());
  JsonReader r(text);
  const auto* object = parsed->as_object();
  if (object == nullptr) return std::unexpected(r.invalid_type(*parsed, "struct Settings"));
  Settings s;
  std::vector<std::string_view> seen;
  for (const auto& member : *object) {
    auto read = read_key(s, r, member.key, member.value);
    if (!read) continue;  // an unknown key, skipped
    if (std::find(seen.begin(), seen.end(), member.key) != seen.end()) {
      return std::unexpected(r.duplicate(*parsed, member.key));
    }
    seen.push_back(member.key);
    if (!*read) return std::unexpected(read->error());
  }
  return s;
}

std::vector<std::pair<std::string, Json>> Settings::json_members() const {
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

std::string settings_json_text(const Settings& s, bool without_ui_state) {
  auto members = s.json_members();
  if (without_ui_state) {
    // Each removal moves the then-last key into the removed key's place; the order that gives is
    // the one earlier versions wrote, so files stay comparable across versions.
    for (auto key : kUiStateKeys) {
      auto it = std::find_if(members.begin(), members.end(),
                             [&](const auto& m) { return m.first == key; });
      if (it == members.end()) continue;
      if (it != members.end() - 1) *it = std::move(members.back());
      members.pop_back();
    }
  }
  Json object = Json::object();
  for (auto& [key, value] : members) object[key] = std::move(value);
  return object.dump(2, ' ', false, Json::error_handler_t::replace);
}

void merge_changed_fields(const Settings& mine, const Settings& base, Settings& shared) {
  if (mine == base) return;
  auto members = shared.json_members();
  auto mine_members = mine.json_members();
  auto base_members = base.json_members();
  Json object = Json::object();
  for (std::size_t i = 0; i < members.size(); ++i) {
    const bool changed = mine_members[i].second != base_members[i].second;
    object[members[i].first] = changed ? std::move(mine_members[i].second)
                                       : std::move(members[i].second);
  }
  auto merged = parse_settings(object.dump());
  assert(merged && "a settings record must read back from its own keys");
  shared = merged ? std::move(*merged) : mine;
}

Settings Settings::read_file(const fs::path& dir) {
  FileText found = read_file_text(dir / kFile);
  if (found.state != FileText::State::Read) return Settings{};
  auto parsed = parse_settings(found.text);
  return parsed ? std::move(*parsed) : Settings{};
}

Settings Settings::load(const fs::path& dir) {
  // Each save killed before its rename leaves a temporary file under a name of its own; starts
  // are where they are cleared, so that they cannot pile up over the program's life.
  if (auto removed = korvo_client::private_files::remove_stale_temporaries(dir / kFile)) {
    korvo_client::log::info(kTarget, "removed the temporary files of interrupted saves",
                            {{"count", std::to_string(removed)}});
  }
  Settings s = read_file(dir);
  korvo_db::Db db = korvo_db::Db::at(dir);
  auto stored = db.get<UiState>(kDocument);
  if (!stored) {
    korvo_client::log::warn(kTarget,
                            "could not read the window state: " + stored.error().message());
    return s;
  }
  if (!*stored) {
    if (auto put = db.put(kDocument, UiState::from_settings(s)); !put) {
      korvo_client::log::warn(
          kTarget, "could not move the window state into korvo.db: " + put.error().message());
    }
    return s;
  }
  UiState& state = **stored;
  s.window = std::move(state.window);
  s.session_labels = std::move(state.session_labels);
  s.session_icons = std::move(state.session_icons);
  s.github_pinned = std::move(state.github_pinned);
  s.tolka_order = std::move(state.tolka_order);
  s.pinned_workspaces = std::move(state.pinned_workspaces);
  s.recent_workspaces = std::move(state.recent_workspaces);
  s.files_folded = std::move(state.files_folded);
  if (!state.layout) {
    if (auto put = db.put(kDocument, UiState::from_settings(s)); !put) {
      korvo_client::log::warn(
          kTarget, "could not move the pane layout into korvo.db: " + put.error().message());
    }
    return s;
  }
  Layout& l = *state.layout;
  s.last_session = std::move(l.last_session);
  s.last_endpoint = std::move(l.last_endpoint);
  s.right_sidebar_visible = l.right_sidebar_visible;
  s.right_sidebar_width = l.right_sidebar_width;
  s.right_sidebar_tab = std::move(l.right_sidebar_tab);
  s.diff_list_height = l.diff_list_height;
  s.diff_list_width = l.diff_list_width;
  s.git_list_height = l.git_list_height;
  s.files_tree_hidden = l.files_tree_hidden;
  return s;
}

void Settings::save(const Settings& s, const fs::path& dir) {
  korvo_db::Db db = korvo_db::Db::at(dir);
  bool document_written = db.on_disk() && save_document(db, s);
  std::string text = settings_json_text(s, document_written);
  (void)korvo_client::private_files::private_dir(dir);  // the write below reports what matters

  fs::path file = dir / kFile;
  // Saving over a file the reader refused would lose what the user wrote there (the relay
  // secret included); keep the newest such file beside it first.
  if (FileText found = read_file_text(file);
      found.state == FileText::State::TooLarge ||
      (found.state == FileText::State::Read && !parse_settings(found.text))) {
    korvo_client::private_files::keep_bad_file(file,
                                               found.state == FileText::State::Read
                                                   ? std::optional<std::string_view>(found.text)
                                                   : std::nullopt,
                                               kTarget, "settings file");
  }
  if (auto written = korvo_client::private_files::write_private(file, text); !written) {
    korvo_client::log::warn(kTarget, "could not save the settings: " + written.error().message());
  }
}

}  // namespace korvo::settings
