// korvo/ctl/client.cpp — the socket choice, the one exchange and the printing of `korvo ctl`.
#include "korvo/ctl/client.h"

#include <cerrno>
#include <cstdlib>

#include <fmt/format.h>

#include "korvo/ctl/command_line.h"
#include "korvo/ctl/internal/line_socket.h"
#include "korvo/ctl/server.h"
#include "korvo_client/discovery.h"
#include "korvo_client/json.h"

namespace korvo::ctl {
namespace {

using korvo_client::IoError;

constexpr std::string_view kTunnelHint =
    "if this is a host and the window is on another computer, tick \"Let agents on <this machine> "
    "drive this window\" in that window's Ports tab";

using internal::failure;

// Probes by connecting and letting go of the connection at once, so the server sees a client that
// sends nothing. A connect error of whatever kind counts as nobody listening.
bool listening(const std::filesystem::path& path) {
  return internal::connect_unix(path).has_value();
}

std::expected<Reply, cli::Failure> exchange_once(const std::filesystem::path& path,
                                                 const Request& request,
                                                 std::chrono::milliseconds timeout) {
  auto socket = internal::connect_unix(path);
  if (!socket) {
    const int os = socket.error().os_error();
    // ENOENT means there is no socket file, ECONNREFUSED that the path exists but no one accepts
    // on it. Both are told as korvo not running; other errors, such as EACCES, keep the system's
    // own message.
    if (os == ENOENT || os == ECONNREFUSED) {
      return std::unexpected(cli::Failure{
          {fmt::format("korvo is not running (nothing is listening on {})", path.string())}});
    }
    return std::unexpected(failure(fmt::format("connect to {}", path.string()), socket.error()));
  }
  const int fd = socket->get();
  // Both calls run while the list is built, before either result is looked at. They have to come
  // before write_all, since without them a silent server would block the client for good.
  for (auto set :
       {internal::set_receive_timeout(fd, timeout), internal::set_send_timeout(fd, timeout)}) {
    if (!set) return std::unexpected(cli::Failure{{set.error().message()}});
  }
  if (auto sent = internal::write_all(fd, write_request(request)); !sent) {
    return std::unexpected(failure("send the request", sent.error()));
  }
  auto line = internal::read_line(fd, kReplyLimit, kReadBuffer);
  if (!line) return std::unexpected(failure("read the reply", line.error()));
  auto reply = read_reply(internal::trim(*line));
  if (!reply) return std::unexpected(cli::Failure{{"the reply was not understood", reply.error()}});
  return std::move(*reply);
}

}  // namespace

std::filesystem::path socket_path(const char* env_socket, const std::filesystem::path& config_dir) {
  // The variable's path is taken without a probe, so a wrong one ends in a connect failure and not
  // in a fall back to the other sockets.
  if (env_socket != nullptr && *env_socket != '\0') return env_socket;
  const auto local = config_dir / kSocketFile;
  // A window on this machine wins over a tunnel. When neither listens the local path is returned,
  // so the failure that follows names korvo.sock.
  if (listening(local)) return local;
  const auto remote = config_dir / "korvo-remote.sock";
  if (listening(remote)) return remote;
  return local;
}

std::expected<Reply, cli::Failure> send_request(const std::filesystem::path& path,
                                                const Request& request,
                                                std::chrono::milliseconds timeout) {
  auto reply = exchange_once(path, request, timeout);
  // Matches the wording made in exchange_once, so the two must change together. The hint goes to
  // the front because the chain is shown from its first entry on: the hint, then "korvo is not
  // running (...)".
  if (!reply && reply.error().chain.front().find("not running") != std::string::npos) {
    reply.error().chain.emplace(reply.error().chain.begin(), kTunnelHint);
  }
  return reply;
}

std::expected<std::string, cli::Failure> output_of(const Reply& reply) {
  if (!reply.ok) return std::unexpected(cli::Failure{{reply.error.value_or("the window refused")}});
  if (!reply.data || reply.data->is_null()) return std::string("ok\n");
  if (reply.data->is_string()) return reply.data->get<std::string>() + "\n";
  // The replace handler turns invalid UTF-8 inside strings into U+FFFD, where the library's
  // default would throw.
  return reply.data->dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::expected<void, cli::Failure> run(std::span<const std::string> words, std::FILE* out) {
  // Parsing comes before socket_path because choosing the socket already connects to probe it.
  auto request = parse_words(words);
  if (!request) return std::unexpected(cli::Failure{{std::move(request.error())}});
  const auto path =
      socket_path(std::getenv("KORVO_CTL_SOCKET"), korvo_client::discovery::korvo_config_dir());
  auto reply = send_request(path, *request);
  if (!reply) return std::unexpected(std::move(reply.error()));
  auto text = output_of(*reply);
  if (!text) return std::unexpected(std::move(text.error()));
  // Written by size, so a NUL inside a reply string does not cut the output short.
  std::fwrite(text->data(), 1, text->size(), out);
  return {};
}

}  // namespace korvo::ctl
