// korvo/ui_state.h — the window state kept apart from the user's settings: the window frame,
// names, icons and pins, the chat order, file-tree folds and panel sizes. Stored whole as the
// document "ui_state" of korvo.db; the same fields appear at the top level of settings.json when
// the database cannot take them (korvo/settings.h).
//   auto state = db.get<korvo::settings::UiState>("ui_state");
#pragma once

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/internal/settings_json.h"
#include "korvo_client/json_fwd.h"

namespace korvo::settings {

struct Settings;

using TextMap = std::map<std::string, std::string>;  // ordered by key bytes
// Folded folders of the files tab: tree key, then folder key, then the folded paths.
using FilesFolded = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

struct WindowGeometry {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool maximized = false;
  std::optional<std::string> display;
  friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

struct SavedWorkspace {
  std::optional<std::string> session;
  std::string endpoint;
  std::string path;
  std::string name;

  // Same session (both absent or equal), same endpoint, and paths equal once trailing slashes
  // are dropped ("/a/b" matches "/a/b//"; "///" is "/"). Nothing else is normalised.
  bool matches(const std::optional<std::string>& session, std::string_view endpoint,
               std::string_view path) const;

  friend bool operator==(const SavedWorkspace&, const SavedWorkspace&) = default;
};

struct Layout {
  std::optional<std::string> last_session;
  std::optional<std::string> last_endpoint;
  bool right_sidebar_visible = false;
  float right_sidebar_width = 0;
  std::string right_sidebar_tab;
  float diff_list_height = 0;
  float diff_list_width = 0;
  float git_list_height = 0;
  bool files_tree_hidden = false;
  friend bool operator==(const Layout&, const Layout&) = default;
};

struct UiState {
  std::optional<WindowGeometry> window;
  TextMap session_labels;
  TextMap session_icons;
  std::vector<std::string> github_pinned;
  std::vector<std::string> tolka_order;
  std::vector<SavedWorkspace> pinned_workspaces;
  std::vector<SavedWorkspace> recent_workspaces;
  FilesFolded files_folded;
  std::optional<Layout> layout;

  // Copies of the settings' eight UI-state fields and a present layout of its nine layout
  // fields (korvo/settings.h).
  static UiState from_settings(const Settings& settings);

  friend bool operator==(const UiState&, const UiState&) = default;
};

// The path without its trailing slashes; a path of slashes only is "/".
std::string_view trim_trailing_slashes(std::string_view path);

// The document body: exactly one JSON object, only white space after it. Unknown keys are
// skipped; a repeated key, a wrong type or a missing required field fails the whole read with the
// reader's text.
std::expected<UiState, std::string> read_ui_state(std::string_view body);
// Compact JSON with every key, in field order.
std::string write_ui_state(const UiState& state);

// The JSON forms shared with settings.json.
korvo_client::Json to_json(const WindowGeometry& window);
korvo_client::Json to_json(const SavedWorkspace& workspace);
korvo_client::Json to_json(const Layout& layout);
korvo_client::Json workspaces_json(const std::vector<SavedWorkspace>& list);
korvo_client::Json text_map_json(const TextMap& map);
korvo_client::Json folded_json(const FilesFolded& folded);

namespace internal {
using korvo::internal::JsonReader;
using korvo::internal::Read;
using korvo::internal::Value;
// An object or null (absent).
Read<std::optional<WindowGeometry>> read_window(const JsonReader& r, const Value& v);
Read<std::vector<SavedWorkspace>> read_workspaces(const JsonReader& r, const Value& v);
}  // namespace internal

}  // namespace korvo::settings

// How korvo_db's documents store the UI state (see korvo_db/db.h; declared here so that this
// header need not include the database's).
namespace korvo_db {
template <class T>
struct Document;
}  // namespace korvo_db

template <>
struct korvo_db::Document<korvo::settings::UiState> {
  static std::expected<korvo::settings::UiState, std::string> parse(std::string_view body) {
    return korvo::settings::read_ui_state(body);
  }
  static std::expected<std::string, std::string> dump(const korvo::settings::UiState& state) {
    return korvo::settings::write_ui_state(state);
  }
};
