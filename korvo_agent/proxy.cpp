// korvo_agent/proxy.cpp — accepting, connecting and copying for the plain TCP forward.
#include "korvo_agent/proxy.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>
#include <thread>

#include "korvo_agent/internal/net.h"

namespace korvo_agent::proxy {
namespace {

using korvo_client::IoError;
using korvo_client::UniqueFd;

void log_failure(const IoError& error) {
  fmt::print(stderr, "korvo-agent: connection failed: {}\n", error.message());
}

std::expected<UniqueFd, IoError> duplicate(int fd) {
  UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (copy.get() < 0) return std::unexpected(IoError::last_os_error());
  return copy;
}

// Starts `body` on a detached thread; false when the system refused the thread.
template <class F>
bool detach(F&& body) {
  try {
    std::thread(std::forward<F>(body)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

std::expected<UniqueFd, IoError> bind_listener(std::string_view address) {
  auto resolved = internal::resolve(address);
  if (!resolved) return std::unexpected(resolved.error());
  if (resolved->empty()) {
    return std::unexpected(
        IoError::custom(IoError::Kind::InvalidData, "address resolves to nothing"));
  }
  std::optional<IoError> last;
  for (const auto& a : *resolved) {
    UniqueFd fd(::socket(a.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) {
      last = IoError::last_os_error();
      continue;
    }
    const int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&a.storage), a.length) != 0 ||
        ::listen(fd.get(), 128) != 0) {
      last = IoError::last_os_error();
      continue;
    }
    return fd;
  }
  return std::unexpected(*last);
}

IoError serve(UniqueFd listener, std::string gateway_address) {
  for (;;) {
    UniqueFd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (client.get() < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return IoError::last_os_error();
    }
    // A refused thread drops this one connection (closing it); the listener goes on.
    detach([client = std::move(client), address = gateway_address]() mutable {
      forward_connection(std::move(client), std::move(address));
    });
  }
}

void forward_connection(UniqueFd client, std::string gateway_address) {
  auto resolved = internal::resolve(gateway_address);
  if (!resolved) {
    log_failure(resolved.error());
    return;
  }
  std::optional<UniqueFd> gateway;
  IoError last = IoError::custom(IoError::Kind::InvalidData, "could not resolve to any addresses");
  for (const auto& a : *resolved) {
    auto connected = internal::connect_to(a, std::nullopt);
    if (connected) {
      gateway = std::move(*connected);
      break;
    }
    last = connected.error();
  }
  if (!gateway) {
    log_failure(last);
    return;
  }
  auto client_copy = duplicate(client.get());
  if (!client_copy) {
    log_failure(client_copy.error());
    return;
  }
  auto gateway_copy = duplicate(gateway->get());
  if (!gateway_copy) {
    log_failure(gateway_copy.error());
    return;
  }
  std::optional<std::thread> pump;
  try {
    pump.emplace(pump_to_gateway, std::move(*client_copy), std::move(*gateway_copy));
  } catch (const std::system_error& e) {
    log_failure(IoError::from_errno(e.code().value()));
    return;
  }
  auto copied = copy(gateway->get(), client.get());
  if (copied) {
    ::shutdown(client.get(), SHUT_WR);
    pump->join();
    return;
  }
  // The other direction goes on with its own duplicates.
  pump->detach();
  log_failure(copied.error());
}

void pump_to_gateway(UniqueFd client, UniqueFd gateway) {
  (void)copy(client.get(), gateway.get());
  ::shutdown(gateway.get(), SHUT_WR);
}

std::expected<std::uint64_t, IoError> copy(int from, int to) {
  char buffer[8192];
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(IoError::last_os_error());
    if (n == 0) return total;
    auto written = internal::write_all(to, std::string_view(buffer, static_cast<std::size_t>(n)));
    if (!written) return std::unexpected(written.error());
    total += static_cast<std::uint64_t>(n);
  }
}

}  // namespace korvo_agent::proxy
