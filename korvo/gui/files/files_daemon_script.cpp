// The Files tab tests' scripted daemon: what it answers and the server that answers it. Kept
// apart from the window's side of the fixture so that neither pays for the other's headers.
#include <chrono>
#include <utility>

#include "korvo/gui/files/files_daemon_script.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui::testing {
namespace {

using korvo_client::Json;

// Plays the daemon for the Files tab tests: a test sets the script from its own thread while the
// server's threads call answer() for each request, both under one mutex. A files.tree request gets
// either the fixed tree of set_tree or one built here from the root and the src flag. Other
// methods succeed with null unless the test made them fail.
Json tree_under(const std::string& root, bool src_expanded) {
  Json rows = Json::array();
  rows.push_back(Json{{"path", root + "/src"},
                      {"name", "src"},
                      {"depth", 0},
                      {"dir", true},
                      {"expanded", src_expanded}});
  if (src_expanded) {
    rows.push_back(Json{{"path", root + "/src/a.txt"},
                        {"name", "a.txt"},
                        {"depth", 1},
                        {"dir", false},
                        {"expanded", false}});
  }
  rows.push_back(Json{
      {"path", root + "/lib"}, {"name", "lib"}, {"depth", 0}, {"dir", true}, {"expanded", false}});
  return Json{{"root", root}, {"rows", rows}};
}

}  // namespace

void FilesDaemonScript::set_tree_under(std::string root, bool src_expanded) {
  std::scoped_lock lock(mu_);
  root_ = std::move(root);
  src_expanded_ = src_expanded;
  // Drops a tree fixed by set_tree, which answer() would otherwise go on preferring to the new
  // root.
  tree_.reset();
}

void FilesDaemonScript::set_tree(const Json& tree) {
  std::scoped_lock lock(mu_);
  tree_ = tree.dump();
}

void FilesDaemonScript::fail(const std::string& method, std::string message) {
  std::scoped_lock lock(mu_);
  failures_[method] = std::move(message);
}

void FilesDaemonScript::hold_next_tree() {
  std::scoped_lock lock(mu_);
  hold_ = true;
}

void FilesDaemonScript::release() {
  std::scoped_lock lock(mu_);
  // Stays true, so a release that comes before the held request does not leave that request
  // waiting.
  released_ = true;
  cv_.notify_all();
}

korvo_testing::Reply FilesDaemonScript::answer(const korvo_testing::Request& r) {
  using korvo_testing::Reply;
  std::unique_lock lock(mu_);
  // Looked up before the hold, so a files.tree that is set to fail answers at once and leaves the
  // hold for a later one.
  if (auto failure = failures_.find(r.method); failure != failures_.end()) {
    return Reply::error("failed", failure->second);
  }
  if (r.method != "files.tree") return Reply::result(nullptr);
  if (hold_) {
    // Cleared before the wait, so only one request is held back. The wait gives up the lock, which
    // lets the test change the tree and other requests be answered meanwhile.
    hold_ = false;
    // After 10 seconds it answers even without a release, so a test that forgot it does not hang.
    cv_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
  }
  if (tree_) return Reply::result(korvo_client::parse_json(*tree_).value());
  return Reply::result(tree_under(root_, src_expanded_));
}

// The handler owns a share of the script, which therefore lives as long as the server may call it.
FilesDaemon::FilesDaemon(std::filesystem::path socket, std::shared_ptr<FilesDaemonScript> script)
    : server_(std::make_unique<korvo_testing::JsonLineServer>(
          std::move(socket), [script = std::move(script)](const korvo_testing::Request& r) {
            return script->answer(r);
          })) {}

// Defined here because JsonLineServer is only declared in the header, and the unique_ptr needs the
// full type to destroy it.
FilesDaemon::~FilesDaemon() = default;

std::vector<std::string> FilesDaemon::requests() const {
  std::vector<std::string> out;
  for (const auto& line : server_->lines()) {
    // A connection that closed before its request came (a probe of the socket) logs no JSON.
    auto json = korvo_client::parse_json_or_discarded(line);
    if (!json.is_object()) continue;
    out.push_back(json.value("method", "") + " " + json.value("params", Json()).dump());
  }
  return out;
}

}  // namespace korvo::gui::testing
