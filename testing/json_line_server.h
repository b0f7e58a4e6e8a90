// testing/json_line_server.h — a stand-in for the daemon's request API in tests: listens on a
// Unix socket (or on 127.0.0.1), logs every request line exactly as received, and answers each
// with the reply its handler gives. One connection per request, as the real API.
//   JsonLineServer server(dir.path() / "dasko.sock", [](const Request& r) {
//     return Reply::line(R"({"result":{"pane":"%1"}})");
//   });
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/thread_group.h"

namespace korvo_testing {

struct Request {
  std::string line;    // exactly as received, without the line feed
  std::string method;  // "" when the line is not a JSON object with a string "method"
  korvo_client::Json params;
};

// One connection held open after its request, that the test writes to whenever it likes: a live
// subscription. Made by the test, handed to the server in Reply::stream, shared by both.
class LiveReply {
 public:
  // Writes `text` and a line feed, waiting until the connection is open; false when the client
  // has closed it (or it did not open within `timeout`).
  bool push(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Waits until the server holds the connection; true when it did within `timeout`.
  bool wait_open(std::chrono::milliseconds timeout) const;
  // Waits until the client has closed its end (or the server ended); true within `timeout`.
  bool wait_closed(std::chrono::milliseconds timeout) const;
  bool closed() const;
  // Ends the connection from the server's side, as a gateway that stops its feed.
  void close();

 private:
  friend class JsonLineServer;
  void opened(int fd);
  void ended();

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  int fd_ = -1;                   // guarded by mu_: the open connection
  bool closed_ = false;           // guarded by mu_
  bool close_requested_ = false;  // guarded by mu_: close() came, perhaps before the opening
};

// What the server does with one request.
struct Reply {
  std::optional<std::string> bytes;   // written as they are; nullopt: never answer
  bool close_after = true;            // close the connection after writing
  std::shared_ptr<LiveReply> live{};  // set: keep the connection open for the test to write to

  // `first` (as it stands) at once, then whatever the test pushes through `live`, until the
  // client closes the connection.
  static Reply stream(std::shared_ptr<LiveReply> live, std::string first = "") {
    return Reply{std::move(first), false, std::move(live)};
  }

  // `text` followed by one line feed.
  static Reply line(std::string text) { return Reply{std::move(text) + "\n", true}; }
  // `text` without a line feed, then the connection closes.
  static Reply raw(std::string text) { return Reply{std::move(text), true}; }
  // Nothing at all: the connection stays open until the server is destroyed.
  static Reply silence() { return Reply{std::nullopt, false}; }
  // {"id":..,"result":<result>} as one line.
  static Reply result(const korvo_client::Json& result);
  // {"id":..,"error":{"code":..,"message":..}} as one line.
  static Reply error(std::string_view code, std::string_view message);
};

class JsonLineServer {
 public:
  using Handler = std::function<Reply(const Request&)>;

  // Listens on the Unix socket at `path`, making its folder first when it is missing.
  JsonLineServer(std::filesystem::path path, Handler handler);
  // Listens on 127.0.0.1 at a free port; see port().
  explicit JsonLineServer(Handler handler);
  JsonLineServer(const JsonLineServer&) = delete;
  JsonLineServer& operator=(const JsonLineServer&) = delete;
  // Stops accepting, ends silent connections and joins every thread.
  ~JsonLineServer();

  int port() const { return port_; }
  // Every request line received so far, in arrival order.
  std::vector<std::string> lines() const;

 private:
  void serve();
  void answer(int fd);

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::filesystem::path path_;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mu_;
  std::vector<std::string> lines_;    // guarded by mu_
  std::vector<int> open_fds_;  // guarded by mu_: connections kept open
  // One per connection, gone when its connection is: a fuzzer's long run holds only the open
  // ones. After every member the answers use, so that it waits for them before those go.
  korvo_client::ThreadGroup workers_;
  std::thread acceptor_;
};

}  // namespace korvo_testing
