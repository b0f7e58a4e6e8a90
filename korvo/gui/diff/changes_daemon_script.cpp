/*
 * Plays the daemon for the Changes view's tests: a JSON-lines server answers the diff requests
 * from three stored JSON values, which a test can replace at any time. A mutex guards these
 * values, because the test writes them while the server answers. The requests received can be read
 * back by method name, to check what the view sent. The free functions build the JSON in the
 * shapes that the replies use.
 */
#include "korvo/gui/diff/changes_daemon_script.h"

#include <mutex>
#include <optional>
#include <utility>

#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui::testing {
namespace {

using korvo_client::Json;

// A missing number leaves its key out instead of writing null, so a deletion has no "new_line" at
// all.
Json hunk_line(std::string kind, std::optional<int> old_line, std::optional<int> new_line) {
  Json l = {{"kind", std::move(kind)}, {"text", "x"}};
  if (old_line) l["old_line"] = *old_line;
  if (new_line) l["new_line"] = *new_line;
  return l;
}

}  // namespace

// The server's handler captures `this`, so a Served must stay at one address; the owner keeps it
// behind a unique_ptr.
struct ChangesDaemon::Served {
  explicit Served(std::filesystem::path socket)
      : server(std::move(socket), [this](const korvo_testing::Request& r) { return answer(r); }) {}

  korvo_testing::Reply answer(const korvo_testing::Request& r) {
    using korvo_testing::Reply;
    // Held for the whole answer, so a reply never mixes values from before and after a set().
    std::scoped_lock lock(mu);
    if (r.method == "diff.list") return Reply::result(list);
    if (r.method == "diff.note.list") return Reply::result({{"notes", notes}});
    if (r.method == "diff.get") {
      // Echoes the path and layer asked for, so the same hunks serve for whichever file is
      // selected.
      return Reply::result(
          {{"file", {{"path", r.params["path"]}, {"layer", r.params["layer"]}}}, {"hunks", hunks}});
    }
    // The reply is a fixed note whatever was sent, and it isn't added to `notes`: a later
    // diff.note.list still returns what the test set.
    if (r.method == "diff.note.add") {
      return Reply::result(
          {{"note", {{"id", "new"}, {"path", "a.txt"}, {"layer", "worktree"}, {"start_line", 1}}}});
    }
    // Any other method, such as diff.note.remove, succeeds with a null result and changes nothing.
    return Reply::result(nullptr);
  }

  std::mutex mu;
  Json list = Json::object();            // guarded by mu
  Json notes = Json::array();            // guarded by mu
  Json hunks = Json::array();            // guarded by mu
  korvo_testing::JsonLineServer server;  // last: its threads read the lists
};

ChangesDaemon::ChangesDaemon(std::filesystem::path socket)
    : served_(std::make_unique<Served>(std::move(socket))) {}

// Defined here, where Served is complete, as the unique_ptr needs in order to delete it.
ChangesDaemon::~ChangesDaemon() = default;

// Replaces all three under one lock, so no request sees a new list beside old notes.
void ChangesDaemon::set(Json list, Json notes, Json hunks) {
  std::scoped_lock lock(served_->mu);
  served_->list = std::move(list);
  served_->notes = std::move(notes);
  served_->hunks = std::move(hunks);
}

void ChangesDaemon::set_list(Json list) {
  std::scoped_lock lock(served_->mu);
  served_->list = std::move(list);
}

// Parses the server's recorded lines afresh on each call and skips those that aren't JSON objects.
// A request without params counts too, as an empty object, so the size of the result is the number
// of matching requests.
std::vector<Json> ChangesDaemon::params_of(std::string_view method) const {
  std::vector<Json> out;
  for (const auto& line : served_->server.lines()) {
    const Json request = korvo_client::parse_json_or_discarded(line);
    if (request.is_object() && request.value("method", "") == method) {
      out.push_back(request.value("params", Json::object()));
    }
  }
  return out;
}

Json files_list(std::string repo, Json files) {
  return {{"repo", std::move(repo)}, {"branch", "main"}, {"files", std::move(files)}};
}

// The fingerprint stands for the file's version: listing the same path with another one makes it a
// changed file to the view.
Json listed(std::string path, std::string layer, std::string fingerprint) {
  return {{"path", std::move(path)},
          {"layer", std::move(layer)},
          {"status", "M"},
          {"fingerprint", std::move(fingerprint)}};
}

Json two_hunks() {
  Json first = Json::array();
  for (int n = 1; n <= 5; ++n) first.push_back(hunk_line("context", n, n));
  Json second = Json::array();
  for (int n = 10; n <= 12; ++n) second.push_back(hunk_line("deletion", n, std::nullopt));
  second.push_back(hunk_line("context", 13, 9));
  return Json::array({{{"header", "@@ -1,5 +1,5 @@"}, {"lines", first}},
                      {{"header", "@@ -10,4 +6,1 @@"}, {"lines", second}}});
}

Json a_note(std::string id, int line, std::string state) {
  return {{"id", std::move(id)},
          {"path", "a.txt"},
          {"layer", "worktree"},
          {"start_line", line},
          {"state", std::move(state)}};
}

std::vector<std::string> member_names(const Json& object) {
  std::vector<std::string> out;
  for (const auto& [name, value] : object.items()) out.push_back(name);
  return out;
}

}  // namespace korvo::gui::testing
