// korvo/gui/files/files_daemon_script.h — the daemon's request API as the Files tab tests script
// it: the tree it lists (rows under one root), the methods it fails, and a files.tree answer a
// test may hold back, served on a socket of the test's choosing. Kept apart from the window's
// headers (files_test_support.h holds the window that it serves).
//   FilesDaemon daemon(socket, script);  script->fail("files.open", "no pane to open it in");
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "korvo_client/json_fwd.h"

namespace korvo_testing {
class JsonLineServer;
struct Reply;
struct Request;
}  // namespace korvo_testing

namespace korvo::gui::testing {

// What the scripted daemon answers; the server's threads read it, so it sits behind a lock.
class FilesDaemonScript {
 public:
  // From now on files.tree lists `root`: src (listed, holding a.txt when `src_expanded`) and lib
  // (not listed). At first the root is /w.
  void set_tree_under(std::string root, bool src_expanded = true);
  // From now on files.tree answers with `tree` as it stands.
  void set_tree(const korvo_client::Json& tree);
  void fail(const std::string& method, std::string message);
  // The next files.tree waits until release() before it answers (with the tree of then).
  void hold_next_tree();
  void release();

  korvo_testing::Reply answer(const korvo_testing::Request& r);

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::string root_ = "/w";
  bool src_expanded_ = true;
  std::optional<std::string> tree_;  // set_tree's answer, as its text
  std::map<std::string, std::string> failures_;
  bool hold_ = false;
  bool released_ = false;
};

// The script served on a socket, as the daemon's request API.
class FilesDaemon {
 public:
  FilesDaemon(std::filesystem::path socket, std::shared_ptr<FilesDaemonScript> script);
  ~FilesDaemon();
  FilesDaemon(const FilesDaemon&) = delete;
  FilesDaemon& operator=(const FilesDaemon&) = delete;

  // Each request received, as "method params", in order.
  std::vector<std::string> requests() const;

 private:
  std::unique_ptr<korvo_testing::JsonLineServer> server_;
};

}  // namespace korvo::gui::testing
