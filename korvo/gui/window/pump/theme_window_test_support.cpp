/*
 * Answers theme requests from a small in-memory list and drives a window against it. A request
 * reaches the handler, which logs it and reads or changes the active theme under one mutex; a test
 * reads the log as a copy taken under the same mutex. The window side ticks until the view's own
 * in-flight flags clear, since a reply takes effect through later ticks.
 */
#include "korvo/gui/window/pump/theme_window_test_support.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "korvo/gui/window/pump/daemon_theme.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui::testing {
namespace {

using korvo_testing::Reply;
using korvo_testing::Request;

}  // namespace

struct ThemeDaemon::Served {
  Served(const std::filesystem::path& socket, std::vector<std::string> theme_ids,
         std::string active_id, const std::atomic<bool>& refuse)
      : ids(std::move(theme_ids)),
        active(std::move(active_id)),
        refuse_use(refuse),
        server(socket, [this](const Request& r) { return answer(r); }) {}

  Reply answer(const Request& r) {
    std::scoped_lock lock(mu);
    if (r.method == "theme.use") {
      const std::string id = r.params.value("id", "");
      // Logged before the refusal is decided, so a refused request counts too.
      log.push_back("theme.use " + id);
      if (refuse_use) return Reply::error("not_found", "no such theme");
      active = id;
      return Reply::result(korvo_client::Json::object());
    }
    // Whatever is not theme.use gets the list. With ids noir and mocha and mocha active, the flags
    // sent are false, then true.
    log.push_back(r.method);
    korvo_client::Json themes = korvo_client::Json::array();
    for (const auto& id : ids) themes.push_back({{"id", id}, {"active", id == active}});
    return Reply::result({{"themes", themes}});
  }

  mutable std::mutex mu;
  std::vector<std::string> log;
  std::vector<std::string> ids;
  std::string active;
  // Refers to the flag in ThemeDaemon, which is declared before served_ and so outlives this.
  const std::atomic<bool>& refuse_use;
  // Declared last: the handler uses the members above, which must exist before the server starts
  // and until it has stopped.
  korvo_testing::JsonLineServer server;
};

ThemeDaemon::ThemeDaemon(const std::filesystem::path& socket, std::vector<std::string> ids,
                         std::string active)
    : served_(std::make_unique<Served>(socket, std::move(ids), std::move(active), refuse_use)) {}

ThemeDaemon::~ThemeDaemon() = default;

std::vector<std::string> ThemeDaemon::log() const {
  std::scoped_lock lock(served_->mu);
  return served_->log;
}

std::size_t ThemeDaemon::count(std::string_view entry) const {
  const auto all = log();
  // Whole entries are compared: "theme.use" does not count "theme.use noir".
  return std::count(all.begin(), all.end(), entry);
}

// The window opens first because its socket path is where the daemon listens.
ThemeWindow::ThemeWindow(std::vector<std::string> ids, std::string active)
    : view(f.open_window()), daemon(view->api_socket(), std::move(ids), std::move(active)) {
  f.activity = true;
  view->core.daemon_theme->system_dark = [this] { return dark.load(); };
}

ThemeWindow::~ThemeWindow() {
  // Gives up after 500 rounds of 5 ms, about 2.5 seconds, without failing the test.
  for (int i = 0; i < 500 && view->machine_refresh_in_flight; ++i) {
    f.tick(view);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void ThemeWindow::settle() {
  for (int i = 0; i < 500; ++i) {
    // Ticks before it looks at the flag, so a request that this very tick starts is waited for as
    // well.
    f.tick(view);
    if (!view->core.daemon_theme->in_flight) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "a theme request never ended";
}

}  // namespace korvo::gui::testing
