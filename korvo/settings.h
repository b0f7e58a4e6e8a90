// korvo/settings.h — the client's one settings record and its two homes: the plain settings in
// settings.json of the configuration directory, the window state as the "ui_state" document of
// korvo.db there (korvo/ui_state.h). `load` joins them at start-up, `save` splits them again after
// every change; both contain every failure (logged under the target "korvo::settings").
//   auto settings = Settings::load(korvo_client::discovery::korvo_config_dir());
//   settings.set_github_pinned("owner/repo", true);
//   Settings::save(settings, dir);
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/ui_state.h"
#include "korvo_client/json_fwd.h"
#include "korvo_client/relay.h"

namespace korvo::settings {

enum class ColorScheme { Device, Light, Dark };

// The session icons a session may show, in display order; the first is also the fallback.
inline constexpr std::string_view kSessionIcons[] = {
    "layers", "blocks", "briefcase", "monitor-cloud", "cloud", "user", "flask-conical"};

// The defaults are the member initialisers: `Settings{}` is the default record.
struct Settings {
  // Out of line: a copy or a destruction of some eighty members would otherwise be compiled
  // again in every file that holds a record.
  Settings();
  Settings(const Settings&);
  Settings(Settings&&) noexcept;
  Settings& operator=(const Settings&);
  Settings& operator=(Settings&&) noexcept;
  ~Settings();

  std::optional<std::string> ui_font = "Arimo";
  float ui_font_size = 13.0f;
  std::string terminal_font = "Ioskeley Mono Term";
  float terminal_font_size = 13.0f;
  std::string update_channel = "stable";
  bool auto_check_updates = false;
  std::optional<std::string> update_feed_url;
  bool menu_bar = true;
  std::optional<WindowGeometry> window;  // UI state
  bool connector = false;
  float opacity = 1.0f;
  float blur = 0.0f;
  float corner_radius = 8.0f;
  bool energy_mode = false;
  bool sidebar_workspace_paths = false;
  bool sidebar_agent_paths = false;
  bool terminal_top_spacing = true;
  bool local_terminal_top_spacing = true;
  bool pane_gaps = false;
  bool pane_toolbar = false;
  bool cursor_blink = false;
  bool quick_links = true;
  bool github = true;
  bool github_repositories = true;
  std::vector<std::string> github_pinned;  // UI state
  bool tolka_online = false;
  bool index_agents = false;
  std::vector<std::string> index_machines;  // "local" is this machine
  std::vector<std::string> ctl_tunnels;
  std::vector<std::string> tolka_order;           // UI state
  std::vector<SavedWorkspace> pinned_workspaces;  // UI state
  std::vector<SavedWorkspace> recent_workspaces;  // UI state, newest first
  FilesFolded files_folded;                       // UI state
  bool files_tree_hidden = false;                 // UI state (layout)
  bool right_sidebar_visible = false;             // UI state (layout)
  float right_sidebar_width = 0.0f;               // UI state (layout)
  std::string right_sidebar_tab;                  // UI state (layout)
  TextMap session_labels;                         // UI state
  TextMap session_icons;                          // UI state
  std::optional<std::string> last_session;        // UI state (layout)
  std::optional<std::string> last_endpoint;       // UI state (layout)
  float diff_list_height = 0.0f;                  // UI state (layout)
  float diff_list_width = 0.0f;                   // UI state (layout)
  float git_list_height = 0.0f;                   // UI state (layout)
  korvo_client::relay::RelaySettings relay;
  ColorScheme color_scheme = ColorScheme::Device;
  std::optional<std::string> theme_light;
  std::optional<std::string> theme_dark;
  std::optional<bool> init = false;  // null and false both mean "not yet"

  // settings.json of `dir` alone. The defaults when the file is missing, unreadable or not
  // acceptable (one bad value, a repeated key, trailing text); nothing is logged.
  static Settings read_file(const std::filesystem::path& dir);
  // read_file joined with the ui_state document of dir's korvo.db, which wins over the file's
  // copies; a missing document (or layout) is created from the file's values. First removes the
  // stale temporary files of saves that were killed before their rename.
  static Settings load(const std::filesystem::path& dir);
  // Writes the ui_state document (when korvo.db is on disk) and settings.json (without the
  // seventeen UI-state keys when the document was written). An unacceptable settings.json, or an
  // unreadable document, is first kept as settings.json.bad or the document "ui_state.bad".
  // Failures are logged, never reported.
  static void save(const Settings& settings, const std::filesystem::path& dir);

  // Pins (appends) or unpins (removes every spelling of) a repository; names compare ASCII
  // case-insensitively, and a pin that exists keeps its spelling.
  void set_github_pinned(std::string_view repo, bool pinned);
  // Swaps the first matching pinned repository with its neighbour above or below.
  void move_github_pinned(std::string_view repo, bool up);
  // The session's icon name: its entry when that is one of kSessionIcons, else "layers".
  std::string_view session_icon(std::string_view session) const;
  // tolka_order becomes `entries` without repeats, with `moved` taken out and put where `target`
  // stood; unchanged when either is not among the entries.
  void move_in_tolka_order(const std::vector<std::string>& entries, std::string_view moved,
                           std::string_view target);
  // A copy of the pinned entry of that workspace, or a fresh unnamed one.
  SavedWorkspace pinned_workspace(const std::optional<std::string>& session,
                                  std::string_view endpoint, std::string_view path) const;
  // Moves the dragged pinned entry to the target's place (same session only).
  void move_pinned_workspace(const SavedWorkspace& dragged, const SavedWorkspace& target);
  // Sorts the session's pinned entries by label, ascending, or reverses them when they already
  // are; other sessions' entries keep their places.
  void sort_pinned_workspaces(const std::optional<std::string>& session);
  // Pins (appends, unless already pinned) or unpins (removes every match of) a workspace.
  void set_pinned(SavedWorkspace workspace, bool pinned);

  // Every key of settings.json with its JSON value, in the record's order.
  std::vector<std::pair<std::string, korvo_client::Json>> json_members() const;

  friend bool operator==(const Settings&, const Settings&);
};

// Writes into `shared` the settings.json keys whose values differ between `mine` and `base`, the
// copy `mine` started from; keys that only another window changed keep that window's values. Key
// by key of the file's form, so that no field can be missed; a record that would not read back
// (never expected) is copied whole instead.
void merge_changed_fields(const Settings& mine, const Settings& base, Settings& shared);

// A workspace's label: its trimmed name, else the last component of its path.
std::string workspace_label(const SavedWorkspace& workspace);

// settings.json text parsed into a record; the error says why the file is not acceptable.
std::expected<Settings, std::string> parse_settings(std::string_view text);
// The pretty-printed settings.json of a record, with every key, or without the UI-state keys.
std::string settings_json_text(const Settings& settings, bool without_ui_state);

// What the settings operations need of a window: its own copy of the settings, and the save
// that writes them and refreshes the copy shared by all windows. The main window implements it.
class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;
  virtual Settings& settings() = 0;
  // Settings::save of the window's copy, then the shared copy replaced by a fresh copy of it.
  virtual void save_settings() = 0;
};

// The window's edits: the operation of the same name on the window's copy, then one save, also
// when nothing changed.
void pin_github_repository(SettingsWindow& window, std::string_view repo, bool pinned);
void move_github_repository(SettingsWindow& window, std::string_view repo, bool up);
void reorder_chat(SettingsWindow& window, const std::vector<std::string>& entries,
                  std::string_view moved, std::string_view target);
void drop_pinned_workspace(SettingsWindow& window, const SavedWorkspace& dragged,
                           const SavedWorkspace& target);
void sort_pinned_workspaces(SettingsWindow& window, const std::optional<std::string>& session);
void pin_workspace(SettingsWindow& window, SavedWorkspace workspace, bool pinned);

}  // namespace korvo::settings
