#include "korvo/gui/mission/work_pages_poll_test_support.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "korvo/gui/automations/automations_view.h"
#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui::testing {
namespace {

using korvo_testing::Reply;
using korvo_testing::Request;

// Waits for the window's own machine refresh, which reads the environment.
void wait_for_machine_refresh(ShellFixture& f, const korvo_ui::Entity<KorvoView>& view) {
  // Gives up quietly after 500 rounds of 5 ms, about 2.5 s, so a refresh that hangs can't block
  // the teardown.
  for (int i = 0; i < 500 && view->machine_refresh_in_flight; ++i) {
    f.tick(view);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

struct SnapshotDaemon::Served {
  explicit Served(const std::filesystem::path& socket)
      : server(socket, [this](const Request& r) { return answer(r); }) {}

  Reply answer(const Request& r) {
    // Other methods are answered but not logged, so that unrelated requests from the window don't
    // disturb tests that compare the whole log.
    static const std::set<std::string> kLogged = {"mission.refresh", "mission.snapshot",
                                                  "config.get", "agent.read"};
    // Held for the whole answer, because the test reads the log and sets the flag while the server
    // may be answering.
    std::scoped_lock lock(mu);
    if (kLogged.contains(r.method)) log.push_back(r.method);
    if (r.method == "config.get") {
      return Reply::result(korvo_client::parse_json(R"({"config":{"mission_budget":20}})").value());
    }
    if (r.method == "mission.snapshot") {
      // One snapshot serves both pages: a blocked agent, whose question is then read with
      // agent.read, and one automation row.
      auto json = korvo_client::parse_json(R"({"rows":[
          {"agent":"claude","state":"blocked","pane":"7"}],
          "automation":{"rows":[{"id":"a","name":"Nightly","state":"scheduled"}]}})")
                      .value();
      // Added when the request is answered, so a change of the flag shows from the next snapshot
      // on.
      json["refreshing"] = refreshing;
      return Reply::result(json);
    }
    if (r.method == "agent.read") {
      return Reply::result(korvo_client::parse_json(R"({"text":"> Allow write?\n"})").value());
    }
    return Reply::result(korvo_client::Json::object());
  }

  std::mutex mu;
  std::vector<std::string> log;
  bool refreshing = false;
  // Declared last, so it is built after the mutex, log and flag its handler uses, and destroyed
  // before them.
  korvo_testing::JsonLineServer server;
};

SnapshotDaemon::SnapshotDaemon(const std::filesystem::path& socket)
    : served_(std::make_unique<Served>(socket)) {}

// Defined here, where Served is complete, as unique_ptr needs that to delete it.
SnapshotDaemon::~SnapshotDaemon() = default;

std::vector<std::string> SnapshotDaemon::take_log() {
  std::scoped_lock lock(served_->mu);
  return std::exchange(served_->log, {});
}

void SnapshotDaemon::set_refreshing(bool refreshing) {
  std::scoped_lock lock(served_->mu);
  served_->refreshing = refreshing;
}

PollWindow::PollWindow() : view(f.open_window()), daemon(view->api_socket()) {
  run([](KorvoView& v, korvo_ui::Context& cx) { mission::open_mission_page(v, cx); });
}

PollWindow::~PollWindow() { wait_for_machine_refresh(f, view); }

void PollWindow::run(const ViewStep& step) {
  view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
}

void PollWindow::settle() {
  for (int i = 0; i < 500; ++i) {
    f.tick(view);
    // The budget arrives by a request of its own, so in_flight alone could end the first wait too
    // early. Once read, the budget stays set and only in_flight matters.
    if (!page().in_flight && page().budget) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "the fetch never answered";
}

bool PollWindow::fetches_after(std::chrono::milliseconds d) {
  f.clock.advance(d);
  f.tick(view);
  settle();
  // Read after settle(), when the requests of a fetch started by this step have been answered and
  // logged.
  const auto log = daemon.take_log();
  return std::ranges::count(log, std::string("mission.snapshot")) > 0;
}

mission::MissionPageState& PollWindow::page() {
  return view->pages.get<mission::MissionPageState>();
}

AutomationsPollWindow::AutomationsPollWindow() : view(f.open_window()), daemon(view->api_socket()) {
  run([](KorvoView& v, korvo_ui::Context& cx) { automations::open_automations_page(v, cx); });
}

AutomationsPollWindow::~AutomationsPollWindow() { wait_for_machine_refresh(f, view); }

void AutomationsPollWindow::run(const ViewStep& step) {
  view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
}

void AutomationsPollWindow::settle() {
  for (int i = 0; i < 500; ++i) {
    f.tick(view);
    // This page reads no budget, so the running refresh is all there is to wait for.
    if (!page().in_flight) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "the refresh never answered";
}

bool AutomationsPollWindow::refreshes_after(std::chrono::milliseconds d) {
  f.clock.advance(d);
  f.tick(view);
  settle();
  const auto log = daemon.take_log();
  // The automations page gets its rows from the same mission.snapshot request, so the same method
  // is counted.
  return std::ranges::count(log, std::string("mission.snapshot")) > 0;
}

automations::AutomationsPage& AutomationsPollWindow::page() {
  return view->pages.get<automations::AutomationsPage>();
}

}  // namespace korvo::gui::testing
