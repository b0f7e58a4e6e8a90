// korvo/gui/window/shell/ports.h — what the main windows and the application use of subsystems that
// come with their own pages and windows: the updater and its window, the About and Appearances
// windows, the remote-access control, the chat, the menu-bar helper, notifications, the agent
// status tracker, the GitHub probe, the daemon's installer and the process-wide stores whose
// revisions the event pump watches. Each is a narrow interface; until a
// subsystem is built its port does nothing (AppPorts::inert), and tests record through their own.
//   AppPorts ports = AppPorts::inert();
//   ports.aux_windows->open_about();
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/agent_status_since.h"
#include "korvo/gui/menubar/status_model.h"
#include "korvo/gui/updater/version.h"
#include "korvo/gui/window/shell/start_context.h"
#include "korvo_client/control.h"

namespace korvo_ui {
class Context;
class Window;
}  // namespace korvo_ui

namespace korvo_client {
namespace agent_service {
enum class Level;
}
namespace control {
struct AgentInfo;
}
}  // namespace korvo_client

namespace korvo::gui::browser {
class WebViewHost;
}  // namespace korvo::gui::browser

namespace korvo::gui::remote_access {
struct RemoteAccessSnapshot;
}  // namespace korvo::gui::remote_access

namespace korvo::gui::updater {
struct FeedConfig;
}  // namespace korvo::gui::updater

namespace korvo::gui {

class GithubAccount;        // korvo/gui/github/account_port.h
class DaemonInstaller;      // korvo/gui/jobs/daemon_installer_port.h
struct AgentStatusEvent;    // korvo/gui/agent_status_table.h

// The self-updater's state as the event pump compares it between ticks.
struct UpdaterState {
  enum class Phase {
    Idle,
    Checking,
    UpToDate,
    Available,
    Downloading,
    Installing,
    ReadyToRestart,
    Failed
  };
  Phase phase = Phase::Idle;
  std::optional<updater::Version> version{};  // Available, ReadyToRestart
  std::uint64_t received = 0;                 // Downloading: bytes so far
  std::optional<std::uint64_t> total{};       // Downloading: the size, once the server gives it
  std::string message{};                      // Failed
  friend bool operator==(const UpdaterState&, const UpdaterState&) = default;
};

// A window's (or the application's) self-updater.
class Updater {
 public:
  virtual ~Updater() = default;
  virtual UpdaterState state() const = 0;
  // Replaces the feed and resets the state.
  virtual void reload(const updater::FeedConfig& feed) = 0;
  // Starts a check unless one is checking, downloading or installing.
  virtual void check() = 0;
  // Downloads, verifies and installs the release the last check found; nothing while busy or
  // without one.
  virtual void install() {}
  // Called on the UI thread after every change of state (one observer: the update window).
  virtual void set_on_change(std::function<void()> /*changed*/) {}
  // The program the last install left to start on a restart; none before one.
  virtual std::optional<std::filesystem::path> relaunch_path() const { return std::nullopt; }
  // Shows a failure that happened outside the update itself (a restart that could not start).
  virtual void report_failure(std::string /*message*/) {}
};

class UpdaterFactory {
 public:
  virtual ~UpdaterFactory() = default;
  virtual std::shared_ptr<Updater> make(const updater::FeedConfig& feed) = 0;
};

class AuxWindows {
 public:
  virtual ~AuxWindows() = default;
  // Opens a new "Add Machine" window for the profiles of a main window's daemon home and session
  // (none: the daemon's default session). Nothing where the desktop's windows are not built in.
  virtual void open_add_machine(const std::filesystem::path& /*daemon_home*/,
                                const std::optional<std::string>& /*session*/) {}
  virtual bool update_window_open() = 0;
  // Brings the open update window to the front, or opens one for `updater`.
  virtual void open_update_window(std::shared_ptr<Updater> updater) = 0;
  virtual void open_about() = 0;
  // A new Appearances window for the daemon reached at `target` (a machine's over its SSH
  // target), saving into `config_dir`; `window_is_dark` tells the side in effect under the
  // Device scheme.
  virtual void open_appearances(const korvo_client::control::Endpoint& target,
                                const std::filesystem::path& config_dir,
                                std::function<bool()> window_is_dark) = 0;
};

using remote_access::RemoteAccessSnapshot;

// The remote-access control (korvo/gui/remote_access/control.h), one for the whole process.
// Every call returns at once; the work runs on the control's own threads.
class RemoteAccess {
 public:
  using Level = korvo_client::agent_service::Level;
  virtual ~RemoteAccess() = default;
  // At launch, with the stored setting: true switches remote access on (and restarts the
  // connector when its first status asks), false only stops the polling.
  virtual void start_poll(bool connector) = 0;
  // A copy of the shared record, every field from one locked moment.
  virtual RemoteAccessSnapshot poll() = 0;
  virtual void turn_on(bool check_restart) = 0;
  virtual void turn_off() = 0;
  virtual void restart() = 0;
  virtual void retry() = 0;
  virtual void lower_level(std::string endpoint_id, Level level) = 0;
  virtual void revoke(std::string endpoint_id) = 0;
  // Ignored while a code is being minted.
  virtual void new_code(Level level) = 0;
  virtual void clear_code() = 0;
};

// The chat's process-wide social state, replaced whole on every change.
struct ChatSocial;
namespace session_view {
struct ChatSummary;
struct PersonChat;
}  // namespace session_view

class Chat {
 public:
  virtual ~Chat() = default;
  // The chat worker, with the names of the remembered agents and the on-line setting.
  virtual void start_worker(const settings::Settings& settings) = 0;
  virtual std::shared_ptr<const ChatSocial> snapshot() = 0;
  // Forgets the contact with this id (the chat's session removes it and tells its peers).
  virtual void remove_contact(const std::string& id) = 0;
  // The newest line of each person's and channel's thread, as the overview lists them; none
  // until the chat runs. UI thread: the chat store answers from memory.
  virtual std::vector<session_view::ChatSummary> chat_summaries();
  // The chat's person side that the contacts panel acts through; none until the chat's stores
  // are open (and in a chat without stores).
  virtual std::shared_ptr<session_view::PersonChat> person();
};

class MenubarHelper {
 public:
  virtual ~MenubarHelper() = default;
  // Ends a helper an earlier quit left running; silent on every failure.
  virtual void stop_stale(const std::filesystem::path& config_dir) = 0;
  // Starts the helper process for the target (`--menubar` with its session and socket).
  virtual void spawn(const LaunchTarget& target) = 0;
};

// The menu-bar status item, which keeps a process without windows reachable. The ownership rule
// between windows and the windowless application is korvo/gui/menubar/status_item.h's. UI thread
// only; elsewhere every call does nothing.
class StatusItem {
 public:
  virtual ~StatusItem() = default;
  // Whether a tray host shows the item.
  virtual bool available() = 0;
  // Each main window's pump pass, followed by take_picks with the same key.
  virtual void sync_status_item(menubar::WindowKey window, bool on,
                                const menubar::StatusModel& model) = 0;
  virtual std::vector<menubar::StatusPick> take_picks(menubar::WindowKey window) = 0;
  // The windowless application's pass; returns its picks while no window owns the item.
  virtual std::vector<menubar::StatusPick> update_status_item(bool on,
                                                              const menubar::StatusModel& model) = 0;
  // A main window went.
  virtual void release_status_owner(menubar::WindowKey window) = 0;
  // Runs `handler` when the item itself (not its menu) is clicked.
  virtual void on_click(std::function<void()> handler) = 0;
};

// One notification to post. `identifier` is unique per notice and keys its target; `badge` is
// the application badge it carries, none to leave the badge as it is (a window's agent notice
// bumps the count after it posts).
struct NotificationRequest {
  std::string identifier;
  std::string title;
  std::string body;
  std::string target_scope;
  std::string target_id;
  std::optional<std::uint32_t> badge{};
};

// What a notification is about: the scope "tolka" and a chat's name, or what the window needs to
// focus an agent (its endpoint and pane).
struct NotificationTarget {
  std::string target_scope;
  std::string target_id;
  friend bool operator==(const NotificationTarget&, const NotificationTarget&) = default;
};

class Notifications {
 public:
  virtual ~Notifications() = default;
  // Remembers the request's target under its identifier (replacing an earlier one) and posts it;
  // where notifications cannot be shown it is dropped silently. Its badge, when it carries one,
  // becomes the application badge either way.
  virtual void post(NotificationRequest request) = 0;
  // Removes and returns the target remembered under `identifier`; none for an unknown one.
  virtual std::optional<NotificationTarget> take_notification_target(
      const std::string& identifier) = 0;
  // `respond` gets the identifier of each notification the person clicks (UI thread).
  virtual void set_response_handler(std::function<void(const std::string& identifier)> respond) = 0;
  // False when the process cannot post notifications at all.
  virtual bool available() = 0;
  virtual void set_badge(std::uint32_t count) = 0;
  // One more notice for the badge: it counts, and the application asks for attention, only while
  // the application is not active.
  virtual void bump_badge() = 0;
  // The badge returns to zero and its label goes.
  virtual void clear_badge() = 0;
  // Withdraws the delivered notification with this identifier, if it is still shown.
  virtual void withdraw(const std::string& id) = 0;
};

// A window's agent status tracker: turns the agent lists of each endpoint into blocked and
// cleared notices, and keeps since when each agent has had its status (the sidebar's order).
class AgentStatusTracker : public AgentStatusSince {
 public:
  // Takes `agents` as the whole list of `endpoint` ("local" or a machine name) at `now`; returns
  // the notices it makes due, in list order (see AgentStatusTable::track).
  virtual std::vector<AgentStatusEvent> track(
      std::string_view endpoint, std::span<const korvo_client::control::AgentInfo> agents,
      std::chrono::steady_clock::time_point now) = 0;
  // Forgets every agent state and the seen set; returns the identifiers of the delivered
  // "korvo-blocked-{endpoint}-{agent}" notifications, which the caller withdraws.
  virtual std::vector<std::string> reset() = 0;
};

class AgentStatusTrackers {
 public:
  virtual ~AgentStatusTrackers() = default;
  virtual std::unique_ptr<AgentStatusTracker> make() = 0;
};

// The daemon's install, update and version: korvo/gui/jobs/daemon_installer_port.h. The GitHub
// account's port is korvo/gui/github/account_port.h.

// The window's native context menus: the entries of the request's target, shown at the pointer
// of `window`. A chosen entry comes back through `on_pick`, at most once; `on_close` runs once
// the menu has gone, chosen or not.
struct MenuRequest;
struct MenuPick;
enum class MenuCommand : std::uint16_t;
class ContextMenus {
 public:
  virtual ~ContextMenus() = default;
  virtual void show_context_menu(korvo_ui::Window& window, const MenuRequest& request,
                                 std::function<void(MenuPick)> on_pick,
                                 std::function<void()> on_close) = 0;
  // The menu still on show learnt more (`request` is its target now): the entry of `command`
  // goes where the full menu has it.
  virtual void insert_entry(korvo_ui::Window& window, const MenuRequest& request,
                            MenuCommand command) = 0;
};

// The menus of the desktop: a native pop-up menu at the pointer.
std::shared_ptr<ContextMenus> native_context_menus();

// Process-wide stores that other windows change: the diagram render cache and the machine list.
class SharedStores {
 public:
  virtual ~SharedStores() = default;
  virtual std::uint64_t diagram_generation() = 0;
  virtual std::uint64_t machine_revision() = 0;
  // A machine was installed or updated: every window rereads the machine list (UI thread).
  virtual void bump_machine_revision() = 0;
};

// The running program's stores: the diagram generation read from `diagram_generation` (any
// thread's counter), the machine revision kept on the UI thread.
std::shared_ptr<SharedStores> counting_stores(std::function<std::uint64_t()> diagram_generation);

class KorvoView;

// What the Files tab hands to the parts that show its files: a document inside the tab (the
// documents' own code: shown, or loaded again at the path a rename moved it to) and a changed
// file's diff in the Changes view, which becomes the file the Changes tab shows (`layer`: 0
// staged, 1 worktree, 2 untracked, 3 conflict; `path` as the diff list gives it, relative to the
// repository). UI thread.
class FilesNeighbours {
 public:
  virtual ~FilesNeighbours() = default;
  virtual void show_document(KorvoView& view, korvo_ui::Context& cx, const std::string& path) = 0;
  virtual void load_document(KorvoView& view, korvo_ui::Context& cx, const std::string& path) = 0;
  virtual void diff_refresh(KorvoView& view, korvo_ui::Context& cx, std::uint8_t layer,
                            const std::string& path) = 0;
};

struct AppPorts {
  std::shared_ptr<UpdaterFactory> updaters;
  std::shared_ptr<AuxWindows> aux_windows;
  std::shared_ptr<RemoteAccess> remote_access;
  std::shared_ptr<Chat> chat;
  std::shared_ptr<MenubarHelper> menubar_helper;
  std::shared_ptr<Notifications> notifications;
  std::shared_ptr<SharedStores> stores;
  std::shared_ptr<AgentStatusTrackers> agent_trackers;
  std::shared_ptr<GithubAccount> github;
  std::shared_ptr<DaemonInstaller> daemon_installer;
  std::shared_ptr<StatusItem> status_item;
  std::shared_ptr<ContextMenus> context_menus;
  std::shared_ptr<FilesNeighbours> files_neighbours;
  std::shared_ptr<browser::WebViewHost> web_views;  // korvo/gui/browser/web_view_host.h

  // Ports that do nothing: an updater that stays idle, no auxiliary windows, no connector, no
  // chat, no helper, no notifications, a diagram cache that never changes and a machine revision
  // that only installs move, trackers that only track (they deliver no notification, so a reset has
  // none to withdraw), a probe and an installer that report they are not built in, no status item
  // and no menus (a menu that never shows closes at once), and Files neighbours that show documents
  // in the tab and the diff in the Changes view (through their calls,
  // korvo/gui/window/view/page_calls.h), and a web-view host that builds none.
  static AppPorts inert();
};

}  // namespace korvo::gui
