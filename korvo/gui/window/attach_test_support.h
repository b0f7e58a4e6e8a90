// korvo/gui/window/attach_test_support.h — a shell fixture whose daemon home is served by the fake
// daemon over real sockets, with recorders for what a window asks of the desktop, the
// notifications, the agent status tracker and the context menus. Servers are started and
// stopped by the test (no DASKO_BIN: a window never starts one itself), and all are stopped when
// the test ends. Also a one-frame script and a look into the window's toasts.
//   AttachFixture f;  f.script(kOneFrame);  f.start_server("work");
//   EXPECT_TRUE(has_toast(*view, "reconnected"));
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <QtCore/QCoreApplication>

#include "korvo/gui/window/desktop_requests.h"
#include "korvo/gui/window/menu_command.h"
#include "korvo/gui/window/menu_target.h"
#include "korvo/gui/window/window_test_support.h"

namespace korvo::gui::testing {

// A script under which the fake daemon answers an attach with one empty frame.
inline constexpr char kOneFrame[] = R"({"steps": [{"frame": {}}]})";

// Whether the window shows a toast whose message is exactly `message`.
inline bool has_toast(const KorvoView& v, std::string_view message) {
  for (const Toast& t : v.toasts.entries()) {
    if (t.message == message) return true;
  }
  return false;
}

class RecordingDesktop final : public DesktopRequests {
 public:
  void write_clipboard(const std::string& text) override { clipboard.push_back(text); }
  std::vector<ClipboardItem> read_clipboard() override { return clipboard_items; }
  void open_url(const std::string& url) override { urls.push_back(url); }
  void play_cue(CueKind cue, CueStyle style) override { cues.emplace_back(cue, style); }
  void choose_save_path(const std::filesystem::path& folder, const std::string& suggested_name,
                        std::function<void(std::filesystem::path)> on_chosen) override {
    save_panels.push_back({folder, suggested_name, std::move(on_chosen)});
  }
  void choose_upload_paths(
      std::function<void(std::vector<std::filesystem::path>)> on_chosen) override {
    upload_panels.push_back(std::move(on_chosen));
  }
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
  bool available() override { return true; }
  void set_badge(std::uint32_t count) override { badges.push_back(count); }
  void bump_badge() override { ++bumps; }
  void clear_badge() override { ++clears; }
  void withdraw(const std::string& id) override { withdrawn.push_back(id); }
  void post(NotificationRequest request) override { posted.push_back(std::move(request)); }
  std::optional<NotificationTarget> take_notification_target(const std::string&) override {
    return std::nullopt;
  }
  void set_response_handler(std::function<void(const std::string&)>) override {}
  std::unique_ptr<AgentStatusTracker> make() override { return std::make_unique<Shared>(*this); }
  std::vector<AgentStatusEvent> track(std::string_view endpoint,
                                      std::span<const korvo_client::control::AgentInfo> agents,
                                      std::chrono::steady_clock::time_point now) override {
    return table.track(endpoint, agents, now);
  }
  std::optional<std::chrono::steady_clock::time_point> agent_status_since(
      std::string_view endpoint, std::string_view agent) const override {
    return table.agent_status_since(endpoint, agent);
  }
  std::vector<std::string> reset() override {
    ++resets;
    table.reset();
    return delivered;
  }
  AgentStatusTable table;  // the statuses every window's tracker keeps
  int bumps = 0;
  int clears = 0;
  int resets = 0;
  std::vector<std::string> withdrawn;
  std::vector<std::string> delivered;  // what a reset reports as shown
  std::vector<NotificationRequest> posted;
  std::vector<std::uint32_t> badges;  // each set_badge, in order

 private:
  // Each window's tracker reports into the one recorder.
  struct Shared final : AgentStatusTracker {
    explicit Shared(RecordingNotices& r) : recorder(r) {}
    std::vector<AgentStatusEvent> track(std::string_view endpoint,
                                        std::span<const korvo_client::control::AgentInfo> agents,
                                        std::chrono::steady_clock::time_point now) override {
      return recorder.track(endpoint, agents, now);
    }
    std::optional<std::chrono::steady_clock::time_point> agent_status_since(
        std::string_view endpoint, std::string_view agent) const override {
      return recorder.agent_status_since(endpoint, agent);
    }
    std::vector<std::string> reset() override { return recorder.reset(); }
    RecordingNotices& recorder;
  };
};

// Every context menu a window asked for, in order; the last one stays open until a test picks
// one of its commands or dismisses it.
class RecordingMenus final : public ContextMenus {
 public:
  void show_context_menu(korvo_ui::Window&, const MenuRequest& request,
                         std::function<void(MenuPick)> on_pick,
                         std::function<void()> on_close) override {
    dismiss();
    requests.push_back(request);
    pick_ = std::move(on_pick);
    close_ = std::move(on_close);
  }
  void insert_entry(korvo_ui::Window&, const MenuRequest& request, MenuCommand command) override {
    inserted.emplace_back(request, command);
  }
  // As the person choosing `command` in the open menu; false when none is open.
  bool pick(MenuCommand command, std::uint32_t extra = 0) {
    if (!pick_) return false;
    auto pick = std::exchange(pick_, nullptr);
    pick(MenuPick{command, extra});
    dismiss();
    return true;
  }
  void dismiss() {
    pick_ = nullptr;
    if (auto close = std::exchange(close_, nullptr)) close();
  }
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

  AttachFixture()
      : shell_([this](AppPorts& ports) {
          ports.notifications = notices;
          ports.agent_trackers = notices;
          ports.context_menus = menus;
        }),
        env_({{"DASKO_BIN", std::nullopt},
              {"FAKE_DASKO_SCRIPT", (shell_.daemon_home() / "script.json").string()},
              {"FAKE_DASKO_LOG", (shell_.daemon_home() / "fake-dasko.log").string()}}) {
    std::filesystem::create_directories(shell_.daemon_home());
    script("{}");
  }
  ~AttachFixture() {
    shell_.close_windows();  // before env_ puts the environment back
    for (const auto& session : started_) stop_server(session);
  }

  ShellFixture& shell() { return shell_; }

  void script(std::string_view json) const {
    std::ofstream(shell_.daemon_home() / "script.json") << json;
  }
  // "default" or a session name; the fake reads the script as it starts.
  void start_server(const std::string& session) {
    std::string command = std::string(FAKE_DASKO_PATH);
    if (session != "default") command += " --session " + session;
    command += " server start >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    started_.push_back(session);
  }
  // As if the daemon were killed: SIGKILL, and its sockets left behind are removed.
  void stop_server(const std::string& session) const {
    const auto dir = session_dir(session);
    std::ifstream in(dir / "fake-dasko.pid");
    pid_t pid = 0;
    if (!(in >> pid) || pid <= 0) return;
    std::error_code ec;
    if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) !=
        std::filesystem::path(FAKE_DASKO_PATH)) {
      return;
    }
    ::kill(pid, SIGKILL);
    for (int i = 0; i < 300 && ::kill(pid, 0) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::filesystem::remove(dir / "dasko-client.sock", ec);
    std::filesystem::remove(dir / "dasko.sock", ec);
    std::filesystem::remove(dir / "fake-dasko.pid", ec);
  }
  std::filesystem::path session_dir(const std::string& session) const {
    return session == "default" ? shell_.daemon_home()
                                : shell_.daemon_home() / "sessions" / session;
  }

  std::vector<std::string> log_lines_containing(std::string_view part) const {
    std::vector<std::string> out;
    std::ifstream in(shell_.daemon_home() / "fake-dasko.log");
    for (std::string line; std::getline(in, line);) {
      if (line.find(part) != std::string::npos) out.push_back(line);
    }
    return out;
  }

  korvo_ui::Entity<KorvoView> open_window() {
    auto view = shell_.open_window();
    view->desktop = desktop;
    return view;
  }

  // Ticks the window (its clock standing still) until `done` holds or 5 s of real time pass.
  template <class Pred>
  bool tick_until(const korvo_ui::Entity<KorvoView>& view, Pred done,
                  std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      QCoreApplication::processEvents();
      shell_.tick(view);
      if (done(*view)) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Ticks until the opening's machine list and its first refresh have come (the list then holds
  // this computer's entry), so that no later list drops the machines a test adds.
  bool settle_machine_lists(const korvo_ui::Entity<KorvoView>& view) {
    return tick_until(view, [](const KorvoView& v) {
      return !v.machine_refresh_in_flight && !v.machines.empty();
    });
  }
  // Ticks for `span` of real time.
  void tick_for(const korvo_ui::Entity<KorvoView>& view, std::chrono::milliseconds span) {
    tick_until(
        view, [](const KorvoView&) { return false; }, span);
  }

 private:
  ShellFixture shell_;
  korvo_testing::ScopedEnv env_;
  std::vector<std::string> started_;
};

}  // namespace korvo::gui::testing
