/*
 * Plays the daemon for sidebar tests: a JSON line server on a socket gives canned answers to the
 * diff and git methods. A test can hold one method's replies until release and read back the
 * requests that arrived. The mutex and the gate are shared between the test's calls and the
 * server's answers.
 */
#include "korvo/gui/diff/sidebar_upkeep_test_support.h"

#include <algorithm>
#include <string>
#include <utility>

#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui::testing {
namespace {

using korvo_client::Json;
using korvo_testing::Reply;
using korvo_testing::Request;

// b.txt is listed here although diff.get answers not_found for it, which gives tests a file that
// shows up but fails to load.
constexpr char kTwoFiles[] = R"({"repo":"/nowhere/app","branch":"main","files":[
    {"path":"a.txt","layer":"worktree","status":"M","fingerprint":"f1"},
    {"path":"b.txt","layer":"worktree","status":"M","fingerprint":"f2"}]})";

}  // namespace

SidebarDaemon::SidebarDaemon(std::filesystem::path socket, std::size_t commits)
    : commits_(commits),
      server_(std::make_unique<korvo_testing::JsonLineServer>(
          std::move(socket), [this](const Request& r) { return answer(r); })) {}

// Runs before the members are destroyed, so a reply still waiting at the gate can finish while the
// server exists.
SidebarDaemon::~SidebarDaemon() { release(); }

void SidebarDaemon::hold(std::string method) {
  std::scoped_lock lock(mu_);
  held_ = std::move(method);
}

void SidebarDaemon::release() {
  std::scoped_lock lock(mu_);
  // A promise can be set only once, and the destructor calls this again after a test's own
  // release.
  if (!released_) {
    released_ = true;
    gate_.set_value();
  }
}

std::vector<std::string> SidebarDaemon::asked() const {
  std::vector<std::string> out;
  for (const auto& line : server_->lines()) {
    // A connection that closed before its request came (a probe of the socket) logs no JSON.
    const Json request = korvo_client::parse_json_or_discarded(line);
    if (!request.is_object() || !request.contains("method") || !request["method"].is_string()) {
      continue;
    }
    std::string method = request["method"].get<std::string>();
    // The count asked for is part of the entry, as in "git.log 50", so count("git.log") alone
    // matches nothing.
    if (method == "git.log") method += " " + std::to_string(request["params"]["n"].get<int>());
    out.push_back(std::move(method));
  }
  return out;
}

std::size_t SidebarDaemon::count(std::string_view method) const {
  const auto all = asked();
  return static_cast<std::size_t>(std::ranges::count(all, method));
}

Reply SidebarDaemon::answer(const Request& r) {
  std::shared_future<void> wait;
  {
    std::scoped_lock lock(mu_);
    if (r.method == held_) wait = gate_future_;
  }
  // The wait comes after the lock is dropped: release needs the same mutex to open the gate, and
  // waiting under it would deadlock. A method that isn't held leaves the future invalid.
  if (wait.valid()) wait.wait();
  if (r.method == "diff.list") return Reply::result(korvo_client::parse_json(kTwoFiles).value());
  if (r.method == "diff.note.list") return Reply::result({{"notes", Json::array()}});
  if (r.method == "diff.get") {
    if (r.params["path"] == "b.txt") return Reply::error("not_found", "no such file");
    return Reply::result(
        {{"file", {{"path", r.params["path"]}, {"layer", "worktree"}}}, {"hunks", Json::array()}});
  }
  if (r.method == "git.status") return Reply::result({{"branch", "main"}});
  if (r.method == "git.log") {
    // With 3 commits, a request for 50 gets c0 to c2.
    const std::size_t n = std::min<std::size_t>(r.params["n"].get<std::size_t>(), commits_);
    Json commits = Json::array();
    for (std::size_t i = 0; i < n; ++i) {
      commits.push_back({{"sha", "c" + std::to_string(i)}, {"subject", "commit"}});
    }
    return Reply::result({{"commits", commits}});
  }
  return Reply::result(nullptr);
}

}  // namespace korvo::gui::testing
