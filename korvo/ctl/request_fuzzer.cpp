// korvo/ctl/request_fuzzer.cpp — libFuzzer target for what a `korvo ctl` client sends the window:
// any process of the user's may connect to the control socket and write anything. The bytes
// arrive on a socket and are read as the server reads them (one line within its limit), then as
// a request. Any text must give a request or the reader's error, never a crash; a request read
// must write a line that reads back to the same request, and the answer to a refused one must
// be a reply line the client reads back with the server's text.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/ctl/internal/line_socket.h"
#include "korvo/ctl/reply.h"
#include "korvo/ctl/request.h"
#include "korvo/ctl/server.h"
#include "korvo_client/unique_fd.h"

namespace {

using korvo_client::UniqueFd;
namespace ctl = korvo::ctl;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

// The line the server reads of `bytes` written by a client that then closes its end.
std::optional<std::string> line_read_from(std::string_view bytes) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return std::nullopt;
  UniqueFd server(fds[0]);
  {
    UniqueFd client(fds[1]);
    // The limit keeps the write within the socket's buffer: nothing reads while it writes.
    if (!ctl::internal::write_all(client.get(), bytes.substr(0, 2 * ctl::kRequestLimit))) {
      return std::nullopt;
    }
  }
  auto line = ctl::internal::read_line(server.get(), ctl::kRequestLimit, ctl::kReadBuffer);
  if (!line) return std::nullopt;
  require(line->size() <= ctl::kRequestLimit);
  return *std::move(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto line = line_read_from(bytes);
  if (!line) return 0;
  auto request = ctl::read_request(ctl::internal::trim(*line));
  if (!request) {
    const std::string answer =
        ctl::answer_line(ctl::Reply{.ok = false, .error = "bad request: " + request.error()});
    require(!answer.empty() && answer.back() == '\n');
    auto reply = ctl::read_reply(std::string_view(answer).substr(0, answer.size() - 1));
    require(reply && !reply->ok && reply->error == "bad request: " + request.error());
    return 0;
  }
  const std::string written = ctl::write_request(*request);
  require(!written.empty() && written.back() == '\n');
  auto again = ctl::read_request(std::string_view(written).substr(0, written.size() - 1));
  require(again && *again == *request);
  return 0;
}
