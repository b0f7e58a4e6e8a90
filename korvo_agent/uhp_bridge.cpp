// korvo_agent/uhp_bridge.cpp — the stream bridge: two copy loops, one per direction.
#include "korvo_agent/uhp_bridge.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/internal/net.h"
#include "korvo_agent/supervisor.h"
#include "korvo_client/json.h"
#include "korvo_client/io_error.h"
#include "korvo_client/unique_fd.h"

namespace korvo_agent::p2p {
namespace {

using korvo_client::IoError;
using korvo_client::UniqueFd;

void report_failure(std::string_view text) {
  fmt::print(stderr, "korvo-agent: stream bridge failed: {}\n", text);
}

// Sends the whole line and finishes the stream; a failure is printed.
void answer_with_line(korvo_p2p::SendStream& send, const std::string& line) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
  auto written = send.write_all({bytes, line.size()});
  if (written) written = send.finish();
  if (!written) report_failure(written.error().message());
}

std::expected<UniqueFd, IoError> connect_gateway(const std::string& address) {
  auto addresses = internal::resolve(address);
  if (!addresses) return std::unexpected(addresses.error());
  std::optional<IoError> last;
  for (const auto& a : *addresses) {
    auto fd = internal::connect_to(a, std::nullopt);
    if (fd) return fd;
    last = fd.error();
  }
  if (!last) return std::unexpected(IoError::from_errno(EADDRNOTAVAIL));
  return std::unexpected(*last);
}

// What both directions hold: the gateway connection closes when the last of them lets go.
struct Shared {
  UniqueFd gateway;
  std::unique_ptr<korvo_p2p::RecvStream> device;
};

// Device to gateway; the gateway then sees its input end, whatever stopped the copy.
void copy_up(const std::shared_ptr<Shared>& shared) {
  std::vector<std::uint8_t> buffer(kBridgeBuffer);
  const int fd = shared->gateway.get();
  for (;;) {
    auto n = shared->device->read_some(buffer);
    if (!n || *n == 0) break;
    std::size_t done = 0;
    while (done < *n) {
      const ssize_t sent = ::send(fd, buffer.data() + done, *n - done, MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) {
        ::shutdown(fd, SHUT_WR);
        return;
      }
      done += static_cast<std::size_t>(sent);
    }
  }
  ::shutdown(fd, SHUT_WR);
}

// Gateway to device, until the gateway closes; the failure text when a read or write fails.
std::optional<std::string> copy_down(int fd, korvo_p2p::SendStream& send) {
  std::vector<std::uint8_t> buffer(kBridgeBuffer);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoError::from_errno(errno).message();
    if (n == 0) return std::nullopt;
    auto written = send.write_all({buffer.data(), static_cast<std::size_t>(n)});
    if (!written) return written.error().message();
  }
}

}  // namespace

std::string error_line(std::string_view code, std::string_view message) {
  korvo_client::Json line;
  line["error"]["code"] = code;
  line["error"]["message"] = message;
  return line.dump() + "\n";
}

void bridge_uhp(korvo_p2p::BiStream stream, std::shared_ptr<supervisor::GatewayLink> link) {
  const auto address = link->address();
  if (!address) {
    const std::string message = link->error().value_or(std::string(kGatewayNotRunning));
    answer_with_line(*stream.send, error_line("unavailable", message));
    return;
  }
  auto gateway = connect_gateway(*address);
  if (!gateway) {
    report_failure(gateway.error().message());
    return;
  }
  auto shared = std::make_shared<Shared>(Shared{std::move(*gateway), std::move(stream.recv)});
  std::thread up;
  try {
    up = std::thread([shared] { copy_up(shared); });
  } catch (const std::system_error& e) {
    report_failure(e.what());
    return;
  }
  if (auto failed = copy_down(shared->gateway.get(), *stream.send)) {
    // The other direction ends by itself once the device or the gateway lets go.
    up.detach();
    report_failure(*failed);
    return;
  }
  if (auto finished = stream.send->finish(); !finished) {
    up.detach();
    report_failure(finished.error().message());
    return;
  }
  up.join();
}

std::expected<void, korvo_p2p::Error> Uhp::accept(std::shared_ptr<korvo_p2p::Connection> connection) {
  const std::string device = connection->remote_id().to_string();
  for (;;) {
    auto stream = connection->accept_bi();
    if (!stream) return {};
    const bool view_only = auth_ && auth_->level_of(device) == enroll::Level::View;
    try {
      std::thread([stream = std::move(*stream), link = link_, view_only]() mutable {
        if (view_only) {
          answer_with_line(*stream.send, error_line("forbidden", kViewCannotOpenTerminals));
          return;
        }
        bridge_uhp(std::move(stream), std::move(link));
      }).detach();
    } catch (const std::system_error& e) {
      report_failure(e.what());
    }
  }
}

}  // namespace korvo_agent::p2p
