// korvo/gui/window/view/window_parts.h — what the window's parts (its pages, its sidebars, its
// notices) give the window's core: their records, the event pump, the instants they wait for, the
// pages of the main area with their keys, the tabs of the right sidebar, what closes them, what a
// native menu's entry does, and the calls one part makes of another. The assembly fills one
// WindowParts for the process, in the orders the window runs them
// (korvo/gui/window/root/window_pages.cpp); the core runs what is there and names no part, so a new
// page touches its own folder and that one file.
//   AppShell shell(ui, start, ports, window_parts());
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/github_route.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/tolka_chat/chat_thread.h"
#include "korvo/gui/window/menus/menu_command.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::settings {
struct Settings;
}  // namespace korvo::settings

namespace korvo_index::model {
struct IndexedSession;
}  // namespace korvo_index::model

namespace korvo_client::diff {
enum class DiffLayer;
}  // namespace korvo_client::diff

namespace korvo::gui {
namespace files {
struct FilesTab;
}  // namespace files
namespace jobs {
struct AgentModels;
}  // namespace jobs
namespace style {
struct Rgba;
struct Theme;
}  // namespace style

class KorvoView;
class PageStates;
struct NotesSurfaceView;
struct SplitterState;

using Instant = std::chrono::steady_clock::time_point;

// What a window's page records are made from when it opens: its first copy of the settings and
// the default theme (the window's own comes with its first sync); and the list splitters, whose
// sizes a page restores from the settings.
struct RecordInputs {
  korvo_ui::App& app;
  const settings::Settings& settings;
  const style::Theme& theme;
  SplitterState& splitters;
};

using KeyHandler = void (*)(KorvoView& view, const korvo_ui::KeyDownEvent& e,
                            korvo_ui::Context& cx);

// The sizes a work page takes beside or above the panes, and the main area's width and height.
struct PageLayout {
  float side_width = 0;
  float stacked_height = 0;
  float full_width = 0;
  float full_height = 0;
};

// The area a page is given, before its frame (page_area in page_router.h).
struct PageArea {
  float width = 0;
  float height = 0;
};

// How the router places a page: in a bordered card, as it is, or sliding in on its own.
enum class PageFrame : std::uint8_t { Card, Plain, Slide };

// A page of the main area. The router shows the first one whose `open_id` names it.
struct MainAreaPage {
  // The page's element id ("korvo-page-…") while it is open; empty while it is closed.
  std::string_view (*open_id)(const KorvoView& view) = nullptr;
  // The content, without the frame.
  korvo_ui::Element (*render)(KorvoView& view, korvo_ui::Window& window,
                              const PageLayout& layout) = nullptr;
  PageFrame frame = PageFrame::Card;
  // A work page: the panes may stay beside or below it.
  bool shares_main_area = false;
  // Where the keys go while the page is on show and has them; none: to the terminal.
  KeyHandler keys = nullptr;
};

// An area that takes the keys ahead of the right sidebar and the pages while it is open (the home
// page, the Settings page).
struct KeyArea {
  bool (*open)(const KorvoView& view) = nullptr;
  KeyHandler keys = nullptr;
};

// Keys that go ahead of every area and of the focused field while `open` says so (the Markdown
// notes' composer): a key `keys` takes (true) goes no further; the others go on to the focused
// field alone.
struct FieldKeys {
  bool (*open)(const KorvoView& view) = nullptr;
  bool (*keys)(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) = nullptr;
};

// A tab of the right sidebar, as the sidebar's navigation needs it.
struct SideTab {
  // The tab's content loads again the next time it is drawn.
  void (*mark_stale)(KorvoView& view) = nullptr;
  // What the place on show holds of the tab (the Changes file, the Files document).
  void (*locate)(const KorvoView& view, right_sidebar::Location& place) = nullptr;
  // Shows what a place taken from the history holds.
  void (*restore)(KorvoView& view, korvo_ui::Context& cx, right_sidebar::Location& place) = nullptr;
  // While the sidebar has the keyboard on this tab: whether the tab takes the keys, and where.
  bool (*holds_keys)(const KorvoView& view) = nullptr;
  KeyHandler keys = nullptr;
  // The tab's content under the sidebar's header, at the sidebar's `width` this frame (none: an
  // empty area).
  korvo_ui::Element (*render)(KorvoView& view, korvo_ui::Window& window, float width) = nullptr;
  // What the sidebar's footer bar holds while the tab is on show; none: no footer.
  std::optional<korvo_ui::Element> (*footer)(KorvoView& view) = nullptr;
};

// The calls one part makes of another. Each is set by the part that answers it; one that no part
// answers does nothing (its caller's fallback is named beside it).
struct PageCalls {
  // The home composer's agent choices, read again where they are stale; and a machine's agent
  // configurations as a worker found them.
  void (*refresh_home_choices)(KorvoView& view) = nullptr;
  void (*take_agent_models)(KorvoView& view, jobs::AgentModels models) = nullptr;
  // Asks `machine` ("local" for this computer) for its agent configurations, unless they are
  // cached or being fetched.
  void (*load_agent_choices)(KorvoView& view, const std::string& machine) = nullptr;
  // The Files tab's tree (none: no part keeps one).
  const files::FilesTab* (*files_tab)(const KorvoView& view) = nullptr;
  // Opens `path` in the Files tab as a click on its entry does.
  void (*open_in_files)(KorvoView& view, korvo_ui::Context& cx, const std::string& path) = nullptr;
  // Shows, or loads again, the Files tab's document at `path`.
  void (*show_document)(KorvoView& view, korvo_ui::Context& cx, const std::string& path) = nullptr;
  void (*load_document)(KorvoView& view, korvo_ui::Context& cx, const std::string& path) = nullptr;
  // The Changes view selects the listed change of `path` in `layer` and asks for its diff.
  void (*select_diff_file)(KorvoView& view, korvo_ui::Context& cx,
                           korvo_client::diff::DiffLayer layer, const std::string& path) = nullptr;
  // The Markdown notes' floating elements over a surface's review (none: nothing).
  std::vector<korvo_ui::Element> (*md_notes_bar)(KorvoView& view, korvo_ui::Window& window,
                                                 const NotesSurfaceView& surface) = nullptr;
  // The browser's badge on its tab (none: an empty element).
  korvo_ui::Element (*browser_badge)(KorvoView& view, bool selected) = nullptr;
  // How many port forwards are active (none: 0).
  std::size_t (*active_forwards)(const KorvoView& view) = nullptr;
  // The transcript index's update, the search page's search, the statistics' reload, the
  // overview's recent sessions and its refresh.
  void (*spawn_index_update)(KorvoView& view) = nullptr;
  void (*run_search)(KorvoView& view) = nullptr;
  void (*open_index)(KorvoView& view) = nullptr;
  void (*read_session_index)(KorvoView& view) = nullptr;
  // True when the refresh started, or failed to, and the overview shows it.
  bool (*spawn_overview_refresh)(KorvoView& view, korvo_ui::Context& cx) = nullptr;
  // The GitHub page shows `route` (its navigation reset to that one place) and loads it.
  void (*github_navigate)(KorvoView& view, korvo_ui::Context& cx,
                          github::GithubRoute route) = nullptr;
  // Continues an indexed session in its folder, or with `fork` starts one from its history.
  void (*spawn_session_resume)(KorvoView& view, korvo_ui::Context& cx,
                               const korvo_index::model::IndexedSession& session,
                               bool fork) = nullptr;
  // The session search's consent and sources panel, which the statistics page shows too (none:
  // an empty element).
  korvo_ui::Element (*render_search_consent)(KorvoView& view) = nullptr;
  // Opens the overview, the session search, the statistics.
  void (*show_overview)(KorvoView& view, korvo_ui::Context& cx) = nullptr;
  void (*open_search)(KorvoView& view, korvo_ui::Context& cx) = nullptr;
  void (*open_insights)(KorvoView& view, korvo_ui::Context& cx) = nullptr;
  // Opens the tasks page (with `board`, as the orchestration board), Mission Control, the
  // automations page.
  void (*open_tasks_page)(KorvoView& view, korvo_ui::Context& cx, bool board) = nullptr;
  void (*open_mission_page)(KorvoView& view, korvo_ui::Context& cx) = nullptr;
  void (*open_automations_page)(KorvoView& view, korvo_ui::Context& cx) = nullptr;
  // The home composer that the overview embeds.
  korvo_ui::Element (*render_home_composer)(KorvoView& view, korvo_ui::Window& window) = nullptr;
  // Opens `thread` on the chat page, leaving every other page; whether the page shows it.
  void (*open_chat_thread)(KorvoView& view, korvo_ui::Context& cx,
                           const tolka_chat::ChatThread& thread) = nullptr;
  bool (*chat_thread_shown)(const KorvoView& view, const tolka_chat::ChatThread& thread) = nullptr;
  // The two-click removal of a chat contact, for the chat's contact pane.
  std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> (*chat_contact_remove)(
      korvo_ui::WeakEntity<KorvoView> self, std::string contact) = nullptr;
  // A chat text as the chat draws it (Markdown when it looks like Markdown, parsed once in the
  // chat page's cache), in `color` with five text sizes, largest first (none: plain text).
  korvo_ui::Element (*chat_rich_text)(KorvoView& view, std::string_view text,
                                      const style::Rgba& color,
                                      const std::array<float, 5>& sizes) = nullptr;
  // The tab bar's browser button: the right sidebar on the Browser tab, or away from it.
  void (*toggle_browser_sidebar)(KorvoView& view, korvo_ui::Context& cx) = nullptr;
  // The window's contacts panel, made on the first call and kept; the sidebar's Tolka tab shows
  // it (none: the tab is empty).
  void (*open_tolka_panel)(KorvoView& view, korvo_ui::Context& cx) = nullptr;
  // Opens the chat's conversation of a clicked notification.
  void (*open_chat_from_notification)(KorvoView& view, korvo_ui::Context& cx,
                                      std::string_view name) = nullptr;
  // A folder the workspace picker opened (its machine, "local" for this computer): the folder of
  // the new-agent picker while the home page is open.
  void (*take_opened_folder)(KorvoView& view, const std::string& machine,
                             const std::string& path) = nullptr;
  // The home composer's "Open Workspace…" item: its dropdowns close, then the workspace picker.
  void (*open_workspace_from_home)(KorvoView& view, korvo_ui::Context& cx) = nullptr;
  // The statistics page's machine picker: its button's click handler, and an option's choice
  // (none for all machines).
  std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> (
      *stats_machine_menu_click)(korvo_ui::WeakEntity<KorvoView> self) = nullptr;
  void (*choose_stats_machine)(KorvoView& view, korvo_ui::Context& cx,
                               const std::optional<std::string>& machine) = nullptr;
};

struct WindowParts {
  // Makes each part's records, in order, when a window opens.
  std::vector<void (*)(PageStates& pages, const RecordInputs& in)> records;
  // The root render: the view's element tree for this frame.
  korvo_ui::Element (*render)(KorvoView& view, korvo_ui::Window& window,
                              korvo_ui::Context& cx) = nullptr;
  // The event pump: one pass over every step, true when a step changed what is drawn.
  bool (*pump)(KorvoView& view, korvo_ui::Context& cx) = nullptr;
  // The instants the parts wait for (none: nothing), beside the core's own (tick_schedule.h).
  std::vector<std::optional<Instant> (*)(const KorvoView& view, Instant now)> due;
  // The pages of the main area, in their precedence.
  std::vector<MainAreaPage> pages;
  // The areas that keep the keys ahead of the sidebar and the pages, in their precedence.
  std::vector<KeyArea> key_areas;
  // The keys ahead of the focused field, after a pending dialog's.
  FieldKeys field_keys;
  // The right sidebar's tabs, indexed by RightSidebarTab.
  std::array<SideTab, kRightSidebarTabCount> side_tabs{};
  // What closing the transient pages resets, in order (page_navigation.h).
  std::vector<void (*)(KorvoView& view)> resets;
  // What a native menu's chosen entry does on its target.
  void (*run_menu_command)(KorvoView& view, korvo_ui::Context& cx, const MenuTarget& target,
                           MenuPick pick) = nullptr;
  PageCalls calls;
};

}  // namespace korvo::gui
