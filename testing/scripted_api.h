// testing/scripted_api.h — a session's request API for one test: a JsonLineServer on a socket in
// a fresh directory, answering each method with the reply the test set for it (or the default
// reply, a null result until set), and a ControlClient connected to it.
//   ScriptedApi api;
//   api.answer_result("tab.list", R"({"tabs":[]})");
//   auto tabs = control::tabs(api.client);
//   EXPECT_EQ(api.lines()[0], R"({"id":"1","method":"tab.list","params":{}})");
#pragma once

#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "korvo_client/control.h"
#include "testing/json_line_server.h"
#include "testing/temp_dir.h"

namespace korvo_testing {

class ScriptedApi {
 public:
  ScriptedApi();
  ~ScriptedApi();

  // The reply to every method without a reply of its own.
  void answer(Reply reply);
  void answer(const std::string& method, Reply reply);
  // Answers `method` with whatever `handler` makes of each request, called outside the lock on
  // the connection's own thread: a daemon whose replies follow what it was asked, or that takes
  // its time over one of them.
  void answer_with(const std::string& method, std::function<Reply(const Request&)> handler);
  void answer_result(const std::string& result_json);
  void answer_result(const std::string& method, const std::string& result_json);
  // Every request line received so far, exactly as sent.
  std::vector<std::string> lines() const;

 private:
  TempDir dir_;
  std::mutex mu_;
  Reply default_ = Reply::result(nullptr);  // guarded by mu_
  std::map<std::string, Reply> replies_;    // guarded by mu_
  using Handler = std::function<Reply(const Request&)>;
  std::map<std::string, Handler> handlers_;  // guarded by mu_; wins over replies_
  JsonLineServer server_;

 public:
  korvo_client::ControlClient client;
};

// A method's outcome reduced to success or its error, so that tables can hold every method.
template <class T>
std::expected<void, korvo_client::Error> discard(std::expected<T, korvo_client::Error> outcome) {
  if (!outcome) return std::unexpected(outcome.error());
  return {};
}

}  // namespace korvo_testing
