// korvo_agent/uhp_bridge.cpp — the stream bridge: two copy loops, one per direction.
#include "korvo_agent/uhp_bridge.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
  std::unique_ptr<korvo_p2p::RecvStream> device_in;
  std::unique_ptr<korvo_p2p::SendStream> device_out;
  std::atomic<bool> down_over{false};    // the gateway-to-device copy has ended
  std::atomic<bool> device_gone{false};  // the device stopped reading, or its connection ended
  std::atomic<std::chrono::steady_clock::rep> last_down{0};  // when the gateway last sent
};

// Once the device's side is over the stream lives on only while the gateway may still answer:
// it ends when the device stops reading or its connection ends, since nobody is left to take
// an answer, or when the gateway has sent nothing for `silence` since the device's end or its
// own last bytes. Either way the gateway connection is shut down, which ends copy_down's read.
void await_end(Shared& shared, std::chrono::milliseconds silence) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point device_end = Clock::now();
  while (!shared.down_over) {
    const Clock::time_point spoke{Clock::duration(shared.last_down.load())};
    const Clock::time_point quiet_until = std::max(device_end, spoke) + silence;
    const Clock::time_point now = Clock::now();
    if (now >= quiet_until) break;
    // In steps, so that a copy_down that failed without finishing the stream is noticed.
    auto stop = shared.device_out->stopped(std::min(quiet_until, now + kBridgeWatchStep));
    if (stop && !*stop) return;  // finished and every byte taken: the bridge is done
    if (stop || !stop.error().is<korvo_p2p::Error::TimedOut>()) {
      shared.device_gone = true;
      break;
    }
  }
  if (!shared.down_over) ::shutdown(shared.gateway.get(), SHUT_RDWR);
}

// Device to gateway; the gateway then sees its input end, whatever stopped the copy.
void copy_up(const std::shared_ptr<Shared>& shared, std::chrono::milliseconds silence) {
  std::vector<std::uint8_t> buffer(kBridgeBuffer);
  const int fd = shared->gateway.get();
  for (bool open = true; open;) {
    auto n = shared->device_in->read_some(buffer);
    if (!n || *n == 0) break;
    for (std::size_t done = 0; done < *n;) {
      const ssize_t sent = ::send(fd, buffer.data() + done, *n - done, MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) {
        open = false;
        break;
      }
      done += static_cast<std::size_t>(sent);
    }
  }
  ::shutdown(fd, SHUT_WR);
  await_end(*shared, silence);
}

// Gateway to device, until the gateway closes; the failure text when a read or write fails.
std::optional<std::string> copy_down(Shared& shared) {
  std::vector<std::uint8_t> buffer(kBridgeBuffer);
  for (;;) {
    const ssize_t n = ::read(shared.gateway.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoError::from_errno(errno).message();
    if (n == 0) return std::nullopt;
    shared.last_down = std::chrono::steady_clock::now().time_since_epoch().count();
    auto written = shared.device_out->write_all({buffer.data(), static_cast<std::size_t>(n)});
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

void bridge_uhp(korvo_p2p::BiStream stream, std::shared_ptr<supervisor::GatewayLink> link,
                std::chrono::milliseconds silence) {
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
  auto shared = std::make_shared<Shared>();
  shared->gateway = std::move(*gateway);
  shared->device_in = std::move(stream.recv);
  shared->device_out = std::move(stream.send);
  std::thread up;
  try {
    up = std::thread([shared, silence] { copy_up(shared, silence); });
  } catch (const std::system_error& e) {
    report_failure(e.what());
    return;
  }
  const auto failed = copy_down(*shared);
  shared->down_over = true;
  if (failed) {
    // The other direction ends by itself once the device or the gateway lets go.
    up.detach();
    report_failure(*failed);
    return;
  }
  // A device that went away takes no end of stream.
  if (!shared->device_gone) {
    if (auto finished = shared->device_out->finish(); !finished) {
      up.detach();
      report_failure(finished.error().message());
      return;
    }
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
      std::thread([stream = std::move(*stream), link = link_, view_only,
                   silence = silence_]() mutable {
        if (view_only) {
          answer_with_line(*stream.send, error_line("forbidden", kViewCannotOpenTerminals));
          return;
        }
        bridge_uhp(std::move(stream), std::move(link), silence);
      }).detach();
    } catch (const std::system_error& e) {
      report_failure(e.what());
    }
  }
}

}  // namespace korvo_agent::p2p
