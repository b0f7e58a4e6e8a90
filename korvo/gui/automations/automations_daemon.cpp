// The stand-in daemon of the automations window tests (automations_window_test_support.h),
// compiled apart from their window so that neither file compiles both the JSON header and the
// window's headers.
#include "korvo/gui/automations/automations_window_test_support.h"

#include <mutex>

#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui::testing {
namespace {

using korvo_testing::Reply;
using korvo_testing::Request;

}  // namespace

// Answers the window's requests with fixed replies and logs them for the tests, which read the log
// through log() and count(). The mutex guards the log between the server's handler and those
// reads.
struct AutomationsDaemon::Served {
  explicit Served(const std::filesystem::path& socket)
      : server(socket, [this](const Request& r) { return answer(r); }) {}

  Reply answer(const Request& r) {
    std::scoped_lock lock(mu);
    // Returns before the log entry, so these requests do not appear in what the tests compare.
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
  // Declared last, so it is built after the mutex and the log its handler uses, and destroyed
  // before them.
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
  // The space ends the method name as in the log entry: "automation.run" does not match a line
  // starting "automation.runs ". log() returns a copy, so the lock is not held while counting.
  for (const auto& line : log()) n += line.starts_with(std::string(method) + " ");
  return n;
}

}  // namespace korvo::gui::testing
