// korvo_client/agent_service.cpp — running the agent's service actions, the access level's words,
// and one request over the admin socket. The exchanges with their lenient reply readers are in
// agent_exchanges.cpp; the log tail and the text helpers in agent_log.cpp.
#include "korvo_client/agent_service.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/connector.h"
#include "korvo_client/discovery.h"
#include "korvo_client/internal/agent_replies.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/strict_json.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::agent_service {
namespace {

namespace fs = std::filesystem;
namespace json_read = internal::json_read;
using internal::agent_connector_error;
using internal::agent_refusal;

// Reaches the agent in two ways: run_agent() starts its binary with two arguments and takes the
// trimmed output, and request() trades one line of JSON each way over a Unix socket. Each request
// opens its own connection, sends through send_all(), reads through receive_line() and checks the
// reply before handing it on. Both return failures as the error side of std::expected, with the
// agent's own message where it gave one. No state is kept between calls.
std::string exit_status_text(int wait_status) {
  if (WIFEXITED(wait_status)) return fmt::format("exit status: {}", WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) return fmt::format("signal: {}", WTERMSIG(wait_status));
  return fmt::format("wait status: {}", wait_status);
}

std::expected<void, Error> send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL, writing to a connection the agent has closed would raise SIGPIPE,
    // which ends the process by default; this way it is an ordinary error.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(Error(IoError::last_os_error()));
    if (n == 0) {
      return std::unexpected(
          Error(IoError::custom(IoError::Kind::WriteZero, "failed to write whole buffer")));
    }
    // send() may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// One line (without its line feed), or what came before the end of the connection.
std::expected<std::string, Error> receive_line(int fd) {
  std::string line;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(Error(IoError::last_os_error()));
    if (n == 0) return line;
    const std::string_view got(buffer, static_cast<std::size_t>(n));
    if (const std::size_t feed = got.find('\n'); feed != std::string_view::npos) {
      // Whatever follows the line feed in this chunk is dropped, which suits a connection that
      // carries a single reply.
      line.append(got.substr(0, feed));
      return line;
    }
    line.append(got);
    // Bounds the memory a peer can use up by never sending a line feed. The test follows the
    // append, so the line may pass the limit by up to one buffer first.
    if (line.size() > kMaxReplyLine) {
      return std::unexpected(
          Error(IoError::custom(IoError::Kind::InvalidData, "the reply line is too long")));
    }
  }
}

bool is_error_reply(const Json& reply) {
  // A reply that is not an object, such as an array, is never taken for an error.
  return reply.is_object() && json_read::optional_text(reply, "type") == "error";
}

}  // namespace

std::string_view level_word(Level level) {
  switch (level) {
    case Level::View:
      return "view";
    case Level::Control:
      return "control";
    case Level::Operate:
      return "operate";
  }
  // Reached only for a value outside the enumerators; it gives the same level that read_level()
  // falls back to.
  return "control";
}

Level read_level(const Json& word) {
  if (word.is_string()) {
    if (word == "view") return Level::View;
    if (word == "operate") return Level::Operate;
  }
  // The word "control", an unknown word and a value that is not a string all end here.
  return Level::Control;
}

fs::path admin_socket() { return discovery::korvo_config_dir() / "agent" / "agent.sock"; }

std::expected<std::string, Error> run_agent(std::string_view first, std::string_view second) {
  const auto exe = connector::agent_binary();
  if (!exe) {
    return std::unexpected(agent_connector_error(
        "korvo-agent not found; set KORVO_AGENT_BIN or install it beside korvo"));
  }
  auto done = child_process::run(Command(*exe).arg(std::string(first)).arg(std::string(second)));
  if (!done) return std::unexpected(Error(done.error()));
  if (done->success()) {
    return std::string(internal::trim_white_space(internal::from_utf8_lossy(done->stdout_bytes)));
  }
  const std::string err = done->stderr_text();
  constexpr std::string_view kMarker = "Error: ";
  // Takes the text after the first marker: "Error: no unit" becomes "no unit". A marker with
  // nothing behind it falls through to the exit status, so that the message is not empty.
  if (const std::size_t at = err.find(kMarker);
      at != std::string::npos && at + kMarker.size() < err.size()) {
    return std::unexpected(agent_connector_error(err.substr(at + kMarker.size())));
  }
  return std::unexpected(agent_connector_error(fmt::format(
      "korvo-agent {} {} failed ({})", first, second, exit_status_text(done->wait_status))));
}

std::expected<Json, Error> request(const Json& request) {
  const fs::path path = admin_socket();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // The path must be shorter than sun_path: the zeroed address then keeps at least one zero byte
  // after the copy to end the string.
  if (path.native().size() >= sizeof address.sun_path || fd.get() < 0) {
    return std::unexpected(agent_connector_error("the connector is not running"));
  }
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return std::unexpected(agent_connector_error("the connector is not running"));
  }
  timeval wait{};
  // The limit holds for each single send or receive, not for the exchange as a whole, so a reply
  // that trickles in can take longer.
  wait.tv_sec = kSocketWait.count();
  if (::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0 ||
      ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0) {
    return std::unexpected(Error(IoError::last_os_error()));
  }
  if (auto sent =
          send_all(fd.get(), request.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
      !sent) {
    return std::unexpected(sent.error());
  }
  auto line = receive_line(fd.get());
  if (!line) return std::unexpected(line.error());
  const std::string_view text = internal::trim_white_space(*line);
  // The strict parser only checks the text and supplies the reason for a refusal; the value itself
  // comes from the second parse, which has its own failure check.
  if (auto checked = strict_json::parse(text); !checked) {
    return std::unexpected(
        agent_connector_error(fmt::format("unreadable reply: {}", checked.error().to_string())));
  }
  Json reply = parse_json_or_discarded(text);
  if (reply.is_discarded()) {
    return std::unexpected(agent_connector_error("unreadable reply: invalid JSON"));
  }
  // Callers therefore never get an error reply as a result, but the value may still be any other
  // kind of JSON, so they must check its shape.
  if (is_error_reply(reply)) return std::unexpected(agent_connector_error(agent_refusal(reply)));
  return reply;
}

}  // namespace korvo_client::agent_service

namespace korvo_client::internal {

Error agent_connector_error(std::string text) { return Error(error::Connector{std::move(text)}); }

std::string agent_refusal(const Json& reply) {
  // Falls back to a fixed text when the reply gives no message.
  return json_read::optional_text(reply, "message").value_or(std::string(kAgentRefused));
}

}  // namespace korvo_client::internal
