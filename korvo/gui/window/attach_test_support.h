// korvo/gui/window/attach_test_support.h — a shell fixture whose daemon home is served by the fake
// daemon over real sockets, with recorders for what a window asks of the desktop, the
// notifications, the agent status tracker and the context menus. Servers are started and
// stopped by the test (no DASKO_BIN: a window never starts one itself), and all are stopped when
// the test ends. Also a one-frame script and a look into the window's toasts. The recorders and
// the fixture are compiled once, in attach_test_support.cpp.
//   AttachFixture f;  f.script(kOneFrame);  f.start_server("work");
//   EXPECT_TRUE(has_toast(*view, "reconnected"));
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo/gui/agent_status_table.h"
#include "korvo/gui/window/desktop_requests.h"
#include "korvo/gui/window/menu_command.h"
#include "korvo/gui/window/menu_target.h"
#include "korvo/gui/window/window_test_support.h"
#include "testing/scoped_env.h"

namespace korvo::gui::testing {

// A script under which the fake daemon answers an attach with one empty frame.
inline constexpr char kOneFrame[] = R"({"steps": [{"frame": {}}]})";

// Whether the window shows a toast whose message is exactly `message`.
bool has_toast(const KorvoView& v, std::string_view message);

class RecordingDesktop final : public DesktopRequests {
 public:
  ~RecordingDesktop() override;
  void write_clipboard(const std::string& text) override;
  std::vector<ClipboardItem> read_clipboard() override;
  void open_url(const std::string& url) override;
  void play_cue(CueKind cue, CueStyle style) override;
  void choose_save_path(const std::filesystem::path& folder, const std::string& suggested_name,
                        std::function<void(std::filesystem::path)> on_chosen) override;
  void choose_upload_paths(
      std::function<void(std::vector<std::filesystem::path>)> on_chosen) override;
  std::vector<std::function<void(std::vector<std::filesystem::path>)>> upload_panels;
  struct SavePanel {
    std::filesystem::path folder;
    std::string suggested_name;
    std::function<void(std::filesystem::path)> on_chosen;
  };
  std::vector<std::string> clipboard;
  std::vector<SavePanel> save_panels;
  std::vector<ClipboardItem> clipboard_items;  // what read_clipboard gives
  std::vector<std::string> urls;
  std::vector<std::pair<CueKind, CueStyle>> cues;
};

class RecordingNotices final : public Notifications,
                               public AgentStatusTrackers,
                               public AgentStatusTracker {
 public:
  ~RecordingNotices() override;
  bool available() override;
  void set_badge(std::uint32_t count) override;
  void bump_badge() override;
  void clear_badge() override;
  void withdraw(const std::string& id) override;
  void post(NotificationRequest request) override;
  std::optional<NotificationTarget> take_notification_target(const std::string&) override;
  void set_response_handler(std::function<void(const std::string&)>) override;
  std::unique_ptr<AgentStatusTracker> make() override;
  std::vector<AgentStatusEvent> track(std::string_view endpoint,
                                      std::span<const korvo_client::control::AgentInfo> agents,
                                      std::chrono::steady_clock::time_point now) override;
  std::optional<std::chrono::steady_clock::time_point> agent_status_since(
      std::string_view endpoint, std::string_view agent) const override;
  std::vector<std::string> reset() override;
  AgentStatusTable table;  // the statuses every window's tracker keeps
  int bumps = 0;
  int clears = 0;
  int resets = 0;
  std::vector<std::string> withdrawn;
  std::vector<std::string> delivered;  // what a reset reports as shown
  std::vector<NotificationRequest> posted;
  std::vector<std::uint32_t> badges;  // each set_badge, in order
};

// Every context menu a window asked for, in order; the last one stays open until a test picks
// one of its commands or dismisses it.
class RecordingMenus final : public ContextMenus {
 public:
  ~RecordingMenus() override;
  void show_context_menu(korvo_ui::Window&, const MenuRequest& request,
                         std::function<void(MenuPick)> on_pick,
                         std::function<void()> on_close) override;
  void insert_entry(korvo_ui::Window&, const MenuRequest& request, MenuCommand command) override;
  // As the person choosing `command` in the open menu; false when none is open.
  bool pick(MenuCommand command, std::uint32_t extra = 0);
  void dismiss();
  std::vector<MenuRequest> requests;
  std::vector<std::pair<MenuRequest, MenuCommand>> inserted;

 private:
  std::function<void(MenuPick)> pick_;
  std::function<void()> close_;
};

class AttachFixture {
 public:
  // Declared first: the shell, built next, takes the recorders as its ports.
  std::shared_ptr<RecordingNotices> notices = std::make_shared<RecordingNotices>();
  std::shared_ptr<RecordingMenus> menus = std::make_shared<RecordingMenus>();
  std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();

  AttachFixture();
  ~AttachFixture();
  AttachFixture(const AttachFixture&) = delete;
  AttachFixture& operator=(const AttachFixture&) = delete;

  ShellFixture& shell() { return shell_; }

  void script(std::string_view json) const;
  // "default" or a session name; the fake reads the script as it starts. A start that fails
  // fails the test.
  void start_server(const std::string& session);
  // As if the daemon were killed: SIGKILL, and its sockets left behind are removed.
  void stop_server(const std::string& session) const;
  std::filesystem::path session_dir(const std::string& session) const;

  std::vector<std::string> log_lines_containing(std::string_view part) const;

  korvo_ui::Entity<KorvoView> open_window();

  // Ticks the window (its clock standing still) until `done` holds or `limit` of real time
  // passes. `done` may give anything that tests as true or false (an optional, a pointer).
  template <class Pred>
  bool tick_until(const korvo_ui::Entity<KorvoView>& view, const Pred& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    return tick_until_holds(
        view, [&done](const KorvoView& v) { return static_cast<bool>(done(v)); }, limit);
  }
  bool tick_until_holds(const korvo_ui::Entity<KorvoView>& view,
                        const std::function<bool(const KorvoView&)>& done,
                        std::chrono::milliseconds limit);
  // Ticks until the opening's machine list and its first refresh have come (the list then holds
  // this computer's entry), so that no later list drops the machines a test adds.
  bool settle_machine_lists(const korvo_ui::Entity<KorvoView>& view);
  // Ticks for `span` of real time.
  void tick_for(const korvo_ui::Entity<KorvoView>& view, std::chrono::milliseconds span);

 private:
  ShellFixture shell_;
  korvo_testing::ScopedEnv env_;
  std::vector<std::string> started_;
};

}  // namespace korvo::gui::testing
