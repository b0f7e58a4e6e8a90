/*
 * Supplies the ports an application can start from before its real subsystems are plugged in, and
 * the store counter of a running program. AppPorts::inert() puts one InertPorts object behind
 * thirteen fields and a NoWebViews behind the last; a caller then replaces single fields without
 * disturbing the others. Actions mostly do nothing, and queries answer with empty values or an
 * error text. A few calls do act: the Files calls are forwarded to the view, a context menu
 * reports itself closed, the machine revision counts, and real status trackers are handed out.
 */
#include "korvo/gui/window/shell/ports.h"

#include <string_view>

#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/github/account_port.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/jobs/daemon_installer_port.h"
#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/session_view/chat_summary.h"
#include "korvo/gui/window/shell/agent_notice_record.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_client/diffs.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

class IdleUpdater final : public Updater {
 public:
  // A value-initialised state has phase Idle and no version, so successive polls compare equal and
  // show no change.
  UpdaterState state() const override { return {}; }
  void reload(const updater::FeedConfig&) override {}
  void check() override {}
};

// What the inert probe and installer answer: this build cannot do it yet.
constexpr std::string_view kNotBuiltIn = "not available in this build";

// One class implements all these interfaces, so a signature that occurs in two of them is answered
// by a single override. Methods with a default body in their interface, such as open_add_machine()
// and chat_summaries(), are left to that default. When an interface gains a pure virtual method,
// it needs an answer here too, or inert() stops compiling.
class InertPorts final : public UpdaterFactory,
                         public AuxWindows,
                         public RemoteAccess,
                         public Chat,
                         public MenubarHelper,
                         public Notifications,
                         public SharedStores,
                         public AgentStatusTrackers,
                         public GithubAccount,
                         public DaemonInstaller,
                         public StatusItem,
                         public ContextMenus,
                         public FilesNeighbours {
 public:
  void show_document(KorvoView& view, korvo_ui::Context& cx, const std::string& path) override {
    calls::show_document(view, cx, path);
  }
  void load_document(KorvoView& view, korvo_ui::Context& cx, const std::string& path) override {
    calls::load_document(view, cx, path);
  }
  void diff_refresh(KorvoView& view, korvo_ui::Context& cx, std::uint8_t layer,
                    const std::string& path) override {
    // The layer arrives as a bare byte and is cast without a range check, so the caller must pass
    // one of the values 0 to 3 listed at FilesNeighbours.
    calls::select_diff_file(view, cx, static_cast<korvo_client::diff::DiffLayer>(layer), path);
  }
  // Each call makes a separate updater, so no two windows share one. The overload without
  // arguments further down belongs to AgentStatusTrackers.
  std::shared_ptr<Updater> make(const updater::FeedConfig&) override {
    return std::make_shared<IdleUpdater>();
  }
  bool update_window_open() override { return false; }
  void open_update_window(std::shared_ptr<Updater>) override {}
  void open_about() override {}
  void open_appearances(const korvo_client::control::Endpoint&, const std::filesystem::path&,
                        std::function<bool()>) override {}
  void start_poll(bool) override {}
  RemoteAccessSnapshot poll() override { return {}; }
  void turn_on(bool) override {}
  void turn_off() override {}
  void restart() override {}
  void retry() override {}
  void lower_level(std::string, Level) override {}
  void revoke(std::string) override {}
  void new_code(Level) override {}
  void clear_code() override {}
  void start_worker(const settings::Settings&) override {}
  // Null means there is no social state at all, so callers must test the pointer before reading
  // through it.
  std::shared_ptr<const ChatSocial> snapshot() override { return nullptr; }
  void remove_contact(const std::string&) override {}
  void stop_stale(const std::filesystem::path&) override {}
  void spawn(const LaunchTarget&) override {}
  // Answers for both StatusItem and Notifications, which declare the same signature: no tray host
  // shows an item, and notifications can't be posted.
  bool available() override { return false; }
  void sync_status_item(menubar::WindowKey, bool, const menubar::StatusModel&) override {}
  std::vector<menubar::StatusPick> take_picks(menubar::WindowKey) override { return {}; }
  std::vector<menubar::StatusPick> update_status_item(bool, const menubar::StatusModel&) override {
    return {};
  }
  void release_status_owner(menubar::WindowKey) override {}
  void on_click(std::function<void()>) override {}
  void set_badge(std::uint32_t) override {}
  void bump_badge() override {}
  void clear_badge() override {}
  void withdraw(const std::string&) override {}
  void post(NotificationRequest) override {}
  // post() above remembers no target, so every identifier is an unknown one here.
  std::optional<NotificationTarget> take_notification_target(const std::string&) override {
    return std::nullopt;
  }
  void set_response_handler(std::function<void(const std::string&)>) override {}
  void show_context_menu(korvo_ui::Window&, const MenuRequest&, std::function<void(MenuPick)>,
                         std::function<void()> on_close) override {
    // Runs inside the call itself, before show_context_menu() returns, so a caller must have its
    // menu state set up beforehand. Without it, a caller waiting for the close would consider the
    // menu open forever. The pick callback is never run.
    if (on_close) on_close();
  }
  void insert_entry(korvo_ui::Window&, const MenuRequest&, MenuCommand) override {}
  std::uint64_t diagram_generation() override { return 0; }
  std::uint64_t machine_revision() override { return machine_revision_; }
  // Counts even in the inert ports, because windows notice a changed machine list by comparing
  // this number with the one they saw last.
  void bump_machine_revision() override { ++machine_revision_; }
  // The window's own tracker: its notices go to this port's notifications, which drop them.
  std::unique_ptr<AgentStatusTracker> make() override { return notice_trackers()->make(); }
  std::expected<std::string, github::GhAdvice> probe() override {
    return std::unexpected(github::GhAdvice{std::string(kNotBuiltIn), false});
  }
  std::expected<github::RepoList, std::string> repos(std::string_view, bool) override {
    // The conversion is spelled out because std::string has no implicit constructor from a
    // string_view.
    return std::unexpected(std::string(kNotBuiltIn));
  }
  std::expected<RepoSummary, std::string> repo_summary(std::string_view, bool) override {
    return std::unexpected(std::string(kNotBuiltIn));
  }
  std::expected<std::vector<github::ItemSummary>, std::string> repo_pulls(std::string_view,
                                                                         bool) override {
    return std::unexpected(std::string(kNotBuiltIn));
  }
  std::expected<std::vector<github::ItemSummary>, std::string> repo_issues(std::string_view,
                                                                          bool) override {
    return std::unexpected(std::string(kNotBuiltIn));
  }
  // The saved_ queries have no error to return; an empty optional says that nothing is stored,
  // which is different from an empty list.
  std::optional<std::string> saved_login() override { return std::nullopt; }
  std::optional<github::RepoList> saved_repos(std::string_view) override { return std::nullopt; }
  std::expected<std::vector<github::RunSummary>, std::string> repo_runs(std::string_view,
                                                                        bool) override {
    return std::unexpected(std::string(kNotBuiltIn));
  }
  std::expected<github::GhPullDetail, std::string> pull_detail(std::string_view, std::uint64_t,
                                                              bool) override {
    return std::unexpected(std::string(kNotBuiltIn));
  }
  std::expected<github::GhIssueDetail, std::string> issue_detail(std::string_view, std::uint64_t,
                                                                bool) override {
    return std::unexpected(std::string(kNotBuiltIn));
  }
  std::optional<std::vector<github::ItemSummary>> saved_items(std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::vector<github::RunSummary>> saved_runs(std::string_view) override {
    return std::nullopt;
  }
  std::optional<updater::Version> installed_version() override { return std::nullopt; }
  std::expected<std::optional<updater::Release>, std::string> check(
      const std::optional<updater::Version>&) override {
    // An error rather than a success holding an empty optional, so that the caller can tell a
    // check that didn't take place from one that returned no release.
    return std::unexpected(std::string(kNotBuiltIn));
  }
  std::optional<updater::Version> latest_version() override { return std::nullopt; }
  std::expected<std::filesystem::path, std::string> install(const updater::Release&) override {
    return std::unexpected(std::string(kNotBuiltIn));
  }
  std::expected<updater::Version, std::string> pinned_version() override {
    return std::unexpected(std::string(kNotBuiltIn));
  }

 private:
  std::uint64_t machine_revision_ = 0;  // UI thread only
};

}  // namespace

namespace {

// Joins two counters with different owners: the diagram generation is fetched from outside on each
// call, while the machine revision lives in this object and moves by one per bump.
class CountingStores final : public SharedStores {
 public:
  explicit CountingStores(std::function<std::uint64_t()> diagram_generation)
      : diagram_generation_(std::move(diagram_generation)) {}
  // Nothing is cached, so a reader gets the counter's present value. The function must not be
  // empty: calling an empty std::function throws std::bad_function_call.
  std::uint64_t diagram_generation() override { return diagram_generation_(); }
  std::uint64_t machine_revision() override { return machine_revision_; }
  void bump_machine_revision() override { ++machine_revision_; }

 private:
  std::function<std::uint64_t()> diagram_generation_;
  // A plain integer without a lock, so reads and bumps must stay on that one thread.
  std::uint64_t machine_revision_ = 0;  // UI thread only
};

}  // namespace

std::shared_ptr<SharedStores> counting_stores(std::function<std::uint64_t()> diagram_generation) {
  return std::make_shared<CountingStores>(std::move(diagram_generation));
}

// Defaults for a chat that has no threads or stores to offer. This one is defined here rather than
// in the header, where ChatSummary is just declared: returning the vector needs the complete type.
std::vector<session_view::ChatSummary> Chat::chat_summaries() { return {}; }
std::shared_ptr<session_view::PersonChat> Chat::person() { return nullptr; }

// Browser tabs stay without a page.
class NoWebViews final : public browser::WebViewHost {
 public:
  void build(browser::BrowserTab&, std::string, korvo_ui::Window&) override {}
  void set_zoom(browser::BrowserTab&, double) override {}
  void round_corners(browser::BrowserTab&, float, bool) override {}
  void set_shield(browser::BrowserTab&, bool) override {}
};

AppPorts AppPorts::inert() {
  // The fields share ownership of this one object, which lives until the last of them lets go.
  // Copies of the returned AppPorts therefore see the same machine revision, while another call to
  // inert() starts again at 0.
  auto all = std::make_shared<InertPorts>();
  // Filled by position: the thirteen pointers each convert to the interface of their field, and
  // web_views comes last. A field added to AppPorts needs its entry at the matching place.
  return AppPorts{all, all, all, all, all, all, all, all, all, all, all, all, all,
                  std::make_shared<NoWebViews>()};
}

}  // namespace korvo::gui
