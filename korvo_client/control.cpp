#include "korvo_client/control.h"

#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "korvo_client/channel.h"
#include "korvo_client/json.h"
#include "korvo_client/thread_name.h"

namespace korvo_client::control {
namespace {

// How long a failed request waits for an ssh child's last words on stderr.
constexpr std::chrono::milliseconds kStderrWait{200};

Error control_error(std::string text) { return Error(error::Control{std::move(text)}); }

std::expected<transport::Stream, Error> open_tcp(const std::string& address) {
  // "host:port", with the host in brackets for IPv6 ("[::1]:7878").
  const auto colon = address.rfind(':');
  if (colon == std::string::npos) {
    return std::unexpected(
        Error(IoError::custom(IoError::Kind::InvalidData, "invalid socket address")));
  }
  std::string host = address.substr(0, colon);
  const std::string port = address.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    return std::unexpected(Error(IoError::custom(IoError::Kind::Other, ::gai_strerror(rc))));
  }
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, &::freeaddrinfo);
  IoError last = IoError::custom(IoError::Kind::InvalidData, "could not resolve to any addresses");
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    UniqueFd fd(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
    if (fd.get() < 0) {
      last = IoError::last_os_error();
      continue;
    }
    if (::connect(fd.get(), a->ai_addr, a->ai_addrlen) != 0) {
      last = IoError::last_os_error();
      continue;
    }
    return transport::Stream::from_tcp(std::move(fd));
  }
  return std::unexpected(Error(last));
}

// Reads the reply under a watchdog: after kReplyWait the watchdog ends the read (kills the ssh
// child, shuts the TCP socket) and the request reports a time-out whatever the read returned.
std::expected<std::string, Error> read_with_watchdog(std::shared_ptr<transport::Stream> stream,
                                                     reply_budget::Hold& hold) {
  auto [release, released] = channel::bounded<int>(0);
  auto timed_out = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread([stream, timed_out, released = std::move(released)] {
      thread_name::set_current("korvo-control-timeout");
      if (released.recv_timeout(kReplyWait).error() == channel::ChannelError::Timeout) {
        timed_out->store(true, std::memory_order_seq_cst);
        stream->shutdown();
      }
    }).detach();
  } catch (const std::system_error& e) {
    return std::unexpected(Error(IoError::from_errno(e.code().value())));
  }
  auto line = read_reply_line(*stream, kMaxReplyLine, hold);
  { auto done = std::move(release); }  // frees the watchdog
  if (timed_out->load(std::memory_order_acquire)) {
    // The read ends as the killed child dies, while the watchdog may still be reaping it: ending
    // the stream here too waits for that, so that the call returns with its child gone (a caller
    // that limits how many children run counts on it).
    stream->shutdown();
    return std::unexpected(control_error("timed out"));
  }
  return line;
}

// A time-out and a reply too large name the request whose reply they were.
std::optional<Error> named_failure(std::string_view method, const Error& failure) {
  const auto* c = failure.get_if<error::Control>();
  if (c && (c->text == "timed out" || c->text == "reply too large")) {
    return control_error(fmt::format("{}: {}", method, c->text));
  }
  return std::nullopt;
}

// The daemon's own words beat a bare read failure: a remote proxy that could not reach its
// session explains why on stderr.
Error fold_read_error(std::string_view method, Error failure, const transport::Stream& stream) {
  if (auto named = named_failure(method, failure)) return *named;
  if (auto complaint = stream.final_stderr(kStderrWait)) {
    return control_error(fmt::format("{}: {}", method, *complaint));
  }
  return failure;
}

}  // namespace

std::expected<transport::Stream, Error> Endpoint::open() const {
  return std::visit(
      [](const auto& e) -> std::expected<transport::Stream, Error> {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, UnixEndpoint>) {
          return transport::Stream::connect(e.path);
        } else if constexpr (std::is_same_v<T, TcpEndpoint>) {
          return open_tcp(e.address);
        } else {
          return transport::Stream::spawn(e.target.multiplexed_command({"uhp", "proxy"}));
        }
      },
      kind_);
}

ControlClient ControlClient::connect(std::filesystem::path path) {
  return ControlClient(Endpoint(UnixEndpoint{std::move(path)}));
}

std::expected<Json, Error> ControlClient::request(std::string_view method, const Json& params) {
  std::scoped_lock lock(mu_);
  last_reply_ = reply_budget::Hold(*budget_);  // the caller is done with the last result
  const std::string line = request_line(++next_id_, method, params);

  auto opened = endpoint_.open();
  if (!opened) return std::unexpected(opened.error());
  auto stream = std::make_shared<transport::Stream>(std::move(*opened));

  const std::uint8_t newline = '\n';
  auto sent =
      stream->write_all(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
  if (sent) sent = stream->write_all(std::span(&newline, 1));
  if (sent) sent = stream->flush();
  if (!sent) {
    // An ssh child that gave up before reading the request leaves a broken pipe; what it said on
    // stderr explains it. Socket failures stand as they are.
    if (auto complaint = stream->final_stderr(kStderrWait)) {
      return std::unexpected(control_error(fmt::format("{}: {}", method, *complaint)));
    }
    return std::unexpected(Error(sent.error()));
  }

  reply_budget::Hold hold(*budget_);
  const bool local = std::holds_alternative<UnixEndpoint>(endpoint_.kind());
  auto reply =
      local ? read_reply_line(*stream, kMaxReplyLine, hold) : read_with_watchdog(stream, hold);
  if (!reply) return std::unexpected(fold_read_error(method, reply.error(), *stream));
  if (reply->empty()) {
    // An ssh child that gave up (unknown host, refused key) closes its output without a word on
    // it; its stderr says why, which beats "control socket closed".
    if (auto complaint = stream->final_stderr(kStderrWait)) {
      return std::unexpected(control_error(fmt::format("{}: {}", method, *complaint)));
    }
    return std::unexpected(control_error("control socket closed"));
  }

  auto result = read_reply(std::move(*reply), hold);
  last_reply_ = std::move(hold);
  if (!result) {
    if (auto named = named_failure(method, result.error())) return std::unexpected(*named);
  }
  return result;
}

std::expected<void, Error> ControlClient::call(std::string_view method, const Json& params) {
  auto result = request(method, params);
  if (!result) return std::unexpected(result.error());
  return {};
}

}  // namespace korvo_client::control
