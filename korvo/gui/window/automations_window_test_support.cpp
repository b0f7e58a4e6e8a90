/*
 * Runs a fake daemon on the socket of a freshly opened window and puts that window on the
 * automations page, so a test can send keys and then read which requests came out. Requests reach
 * the handler given to the server, which logs each one except snapshots before choosing a canned
 * reply. The log is shared with the test under one mutex, and readers get a copy. Waiting is done
 * by polling: tick the window, sleep 5 ms, look again, at most 500 times.
 */
#include "korvo/gui/window/automations_window_test_support.h"

#include <chrono>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/window/automations_view.h"
#include "korvo/gui/window/endpoints.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui::testing {
namespace {

using korvo_testing::Reply;
using korvo_testing::Request;

}  // namespace

struct AutomationsDaemon::Served {
  explicit Served(const std::filesystem::path& socket)
      : server(socket, [this](const Request& r) { return answer(r); }) {}

  Reply answer(const Request& r) {
    std::scoped_lock lock(mu);
    // Returning before the log line keeps snapshot requests out of both the log and the counts.
    if (r.method == "mission.snapshot") return Reply::silence();
    log.push_back(r.method + " " + r.params.dump());
    if (r.method == "automation.get") {
      const std::string id = r.params.value("id", "");
      return Reply::result({{"automation", {{"id", id}, {"name", "Nightly"}, {"enabled", false}}}});
    }
    if (r.method == "automation.history")
      return Reply::result({{"runs", korvo_client::Json::array()}});
    if (r.method == "automation.run" || r.method == "automation.enable" ||
        r.method == "automation.disable") {
      return Reply::result(korvo_client::Json::object());
    }
    return Reply::result(nullptr);
  }

  mutable std::mutex mu;
  std::vector<std::string> log;
  // Declared last because its handler uses the mutex and the log: both exist before the server
  // starts and outlive it on destruction.
  korvo_testing::JsonLineServer server;
};

AutomationsDaemon::AutomationsDaemon(const std::filesystem::path& socket)
    : served_(std::make_unique<Served>(socket)) {}

AutomationsDaemon::~AutomationsDaemon() = default;

std::vector<std::string> AutomationsDaemon::log() const {
  std::scoped_lock lock(served_->mu);
  return served_->log;
}

std::size_t AutomationsDaemon::count(std::string_view method) const {
  std::size_t n = 0;
  // The added space ends the method name, so counting "automation.run" would not also match a
  // longer name that begins the same way.
  for (const auto& line : log()) n += line.starts_with(std::string(method) + " ");
  return n;
}

// The daemon takes its socket path from the open view, so the view has to be constructed first.
AutomationsWindow::AutomationsWindow() : view(f.open_window()), daemon(view->api_socket()) {
  run([](KorvoView& v, korvo_ui::Context& cx) {
    open_automations_page(v, cx);
    v.pages.automations.machine_key = endpoint_key(v.endpoint);
    v.pages.automations.rows = std::vector{
        automations::AutomationRow{
            .state = "scheduled", .id = "a", .name = "Nightly", .active = true},
        automations::AutomationRow{.state = "failed", .id = "b", .name = "", .active = true},
    };
  });
}

AutomationsWindow::~AutomationsWindow() {
  for (int i = 0; i < 500 && view->machine_refresh_in_flight; ++i) {
    f.tick(view);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void AutomationsWindow::run(const std::function<void(KorvoView&, korvo_ui::Context&)>& step) {
  view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
}

void AutomationsWindow::key(std::string name) {
  run([&](KorvoView& v, korvo_ui::Context& cx) {
    korvo_ui::KeyDownEvent e;
    e.keystroke.key = name;
    automations_key(v, e, cx);
  });
}

void AutomationsWindow::tick_until(
    const std::function<bool(const automations::AutomationsPage&)>& done) {
  for (int i = 0; i < 500; ++i) {
    f.tick(view);
    // Checked after the tick, so at least one tick runs even when the condition already holds.
    if (done(page())) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "the page never got there";
}

automations::AutomationsPage& AutomationsWindow::page() { return view->pages.automations; }

}  // namespace korvo::gui::testing
