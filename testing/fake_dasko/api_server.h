// testing/fake_dasko/api_server.h — the fake daemon's request API on "dasko.sock": one thread per
// connection, each reading one request line, logging it as received ("api <connection> <line>")
// and answering as the script's api member says, then closing (or, for silence and open streams,
// waiting until the client goes away).
//   auto server = ApiServer::start(std::move(listener), script.api, log);
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/script.h"

namespace korvo_testing::fake_dasko {

// A request line longer than this is refused: the connection is logged and closed unanswered.
inline constexpr std::size_t kMaxRequestLine = 1024 * 1024;

class ApiConnection;

class ApiServer {
 public:
  // Accepts on `listener` on the thread "fake-dasko-api" until destroyed. `log` must outlive the
  // server. Fails when no thread can be started.
  static std::expected<std::unique_ptr<ApiServer>, std::string> start(
      korvo_client::UniqueFd listener, ApiScript api, const EventLog& log);

  // Stops accepting, ends every connection (silent ones included) and joins all threads.
  ~ApiServer();

  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

 private:
  ApiServer(korvo_client::UniqueFd listener, korvo_client::UniqueFd wake, ApiScript api,
            const EventLog& log);
  void accept_loop();
  void reap_finished();

  struct Served {
    std::unique_ptr<ApiConnection> connection;
    std::thread thread;
  };

  korvo_client::UniqueFd listener_;
  korvo_client::UniqueFd wake_;  // eventfd: written once by the destructor
  const ApiScript api_;
  const EventLog& log_;
  // The accept thread alone touches these, and after it has stopped the destructor.
  std::uint64_t next_number_ = 1;
  std::list<Served> connections_;
  std::thread acceptor_;
};

// What the server writes for one request line, and whether the connection then stays open until
// the client closes it.
struct ApiAnswer {
  std::string bytes;
  bool keep_open = false;
  friend bool operator==(const ApiAnswer&, const ApiAnswer&) = default;
};

// The answer to `line` (the request as received, without its line feed): the scripted reply of
// its "method", with its "id" echoed (null when absent). A line that is not a JSON object with a
// text "method" gets the error bad_request.
ApiAnswer answer_request(const ApiScript& api, std::string_view line);

}  // namespace korvo_testing::fake_dasko
