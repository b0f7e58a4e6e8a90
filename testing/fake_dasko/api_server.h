// testing/fake_dasko/api_server.h — the fake daemon's request API on "dasko.sock": one thread per
// connection, each reading one request line, logging it as received ("api <connection> <line>")
// and handing it to the responder: the script's fixed answers, or the live daemon's. A responder
// writes its answer and returns; a subscription keeps writing until the client goes away.
//   auto server = serve_api(std::move(listener), scripted_responder(script.api), log);
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/connection_server.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/script.h"

namespace korvo_testing::fake_dasko {

// A request line longer than this is refused: the connection is logged and closed unanswered.
inline constexpr std::size_t kMaxRequestLine = 1024 * 1024;

// The client's side of one exchange, as a responder sees it.
class ApiReplyStream {
 public:
  virtual ~ApiReplyStream() = default;
  // Writes `bytes` whole; false once the client is gone.
  virtual bool write(std::string_view bytes) = 0;
  // Waits up to `timeout` for the client to close its side (or the server to end the
  // connection), dropping whatever it sends meanwhile: true when it closed.
  virtual bool closed_within(std::chrono::milliseconds timeout) = 0;
};

// What answers the API socket's requests. Runs on the connections' threads, several at once.
class ApiResponder {
 public:
  virtual ~ApiResponder() = default;
  // Answers one request line (without its line feed) of connection `connection`; returns when
  // the exchange is over.
  virtual void respond(std::uint64_t connection, std::string_view line,
                       ApiReplyStream& out) const = 0;
};

// The script's answers (answer_request); after a silence or an open stream the connection stays
// until the client closes it.
std::shared_ptr<const ApiResponder> scripted_responder(ApiScript api);

// Serves `responder` on `listener` until the server is destroyed, which ends every connection.
// `log` must outlive the server. Fails when no thread can be started.
std::expected<std::unique_ptr<ConnectionServer>, std::string> serve_api(
    korvo_client::UniqueFd listener, std::shared_ptr<const ApiResponder> responder,
    const EventLog& log);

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
