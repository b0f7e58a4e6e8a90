// korvo/gui/diff/changes_daemon_script.h — the daemon's request API as the Changes view's tests
// script it: a JSON-lines server on a socket of the test's choosing that answers with the change
// list, notes and hunks the test sets and logs every request; and builders for those lists. Kept
// apart from the window's headers (changes_test_support.h holds the window that it serves).
//   ChangesDaemon daemon(socket);  daemon.set(files_list("/w", ...), Json::array(), two_hunks());
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/json_fwd.h"

namespace korvo::gui::testing {

// A daemon whose change list, notes and hunks the test sets; it logs every request.
class ChangesDaemon {
 public:
  explicit ChangesDaemon(std::filesystem::path socket);
  ~ChangesDaemon();
  ChangesDaemon(const ChangesDaemon&) = delete;
  ChangesDaemon& operator=(const ChangesDaemon&) = delete;

  void set(korvo_client::Json list, korvo_client::Json notes, korvo_client::Json hunks);
  void set_list(korvo_client::Json list);
  // The params of every request of `method`, in order, with their members in the sent order.
  std::vector<korvo_client::Json> params_of(std::string_view method) const;

 private:
  struct Served;  // the lists, behind a lock, and the server that answers with them
  std::unique_ptr<Served> served_;
};

// A diff.list answer: `files` of `repo` on branch main.
korvo_client::Json files_list(std::string repo, korvo_client::Json files);
// One modified file of the list.
korvo_client::Json listed(std::string path, std::string layer, std::string fingerprint = "f1");
// Context lines 1 to 5, then deletions of old lines 10 to 12.
korvo_client::Json two_hunks();
// A note of a.txt's worktree diff at `line`.
korvo_client::Json a_note(std::string id, int line, std::string state = "open");
// The object's member names, in order.
std::vector<std::string> member_names(const korvo_client::Json& object);

}  // namespace korvo::gui::testing
