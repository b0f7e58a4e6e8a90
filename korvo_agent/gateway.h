// korvo_agent/gateway.h — the daemon's gateway: the child `dasko [--session S] uhp access ...`
// that listens on a TCP address and announces itself with one JSON line, the descriptor, on its
// standard output; reading that descriptor; and the pairing exchange that yields the gateway's
// access token. The descriptor format is defined here and nowhere else.
//   auto gateway = Gateway::start(binary, options);
//   if (!gateway) return std::unexpected(gateway.error());
//   auto token = pair(*gateway);
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/error.h"
#include "korvo_client/command.h"
#include "korvo_client/io_error.h"
#include "korvo_client/strict_json.h"

namespace korvo_agent {

// What the gateway is asked to grant. The ttl's range is the daemon's to enforce.
struct AccessOptions {
  std::optional<std::string> session;
  std::optional<std::uint32_t> ttl;
  bool machines = false;
  bool control = false;
  bool no_expiry = false;

  // `exe [--session S] uhp access [--machines] [--control] [--ttl N] [--no-expiry]`; the child
  // inherits the agent's environment unchanged.
  korvo_client::Command command(const std::filesystem::path& exe) const;

  friend bool operator==(const AccessOptions&, const AccessOptions&) = default;
};

// What the gateway announced.
struct Descriptor {
  std::string address;  // "host:port", used as given (an IPv6 host is not bracketed)
  std::string pairing_code;
  std::string version;  // "name major.minor", a version string, or empty
  std::optional<std::string> mode;
  std::vector<std::string> scopes;
  std::optional<std::uint64_t> expires_at;
  bool expires_on_close = false;
  bool machines = false;

  // One descriptor line (already trimmed). Descriptor "<message> at line L column C" when it is
  // not one JSON value; otherwise from_json.
  static std::expected<Descriptor, Error> parse(std::string_view line);
  // MissingField "endpoint.host/port" or "pairing.code" when those cannot be found; every other
  // field falls back to its default.
  static std::expected<Descriptor, Error> from_json(const korvo_client::strict_json::Value& value);

  friend bool operator==(const Descriptor&, const Descriptor&) = default;
};

// The gateway answers within this long with its descriptor, or is killed.
inline constexpr std::chrono::seconds kDescriptorWait{10};
// The whole pairing exchange, connect included, and each socket read and write in it.
inline constexpr std::chrono::seconds kPairingWait{10};
// A descriptor or pairing reply longer than this is refused instead of read on without end.
inline constexpr std::size_t kMaxGatewayLine = 1 << 20;

// A running gateway child. Move-only; owned by one thread at a time. Dropping it kills the child
// with SIGKILL (unless it was already reaped) and reaps it. The child also dies with the thread
// that started it, so an agent killed with SIGKILL leaves no gateway listening with its token.
class Gateway {
 public:
  // Starts the gateway and waits up to `wait` for its descriptor: Io when it cannot be started
  // or its output cannot be read, NoDescriptor when it printed nothing (or an empty line) before
  // its output ended, Timeout "gateway descriptor" when the wait ran out, and the errors of
  // Descriptor::parse. After a failure no child is left running. Standard input is the null
  // device, standard error the agent's; a reader thread drains the rest of standard output.
  // Call it on the thread that keeps the gateway: the kernel kills the child when that ends.
  static std::expected<Gateway, Error> start(const std::filesystem::path& exe,
                                             const AccessOptions& options,
                                             std::chrono::milliseconds wait = kDescriptorWait);

  Gateway(Gateway&& other) noexcept;
  Gateway& operator=(Gateway&& other) noexcept;
  Gateway(const Gateway&) = delete;
  Gateway& operator=(const Gateway&) = delete;
  ~Gateway();

  const Descriptor& descriptor() const { return descriptor_; }
  pid_t pid() const { return pid_; }

  // Polls the child without blocking: true once it has exited (it is reaped then).
  std::expected<bool, korvo_client::IoError> has_exited();

  // Kills and reaps the child now; what the destructor does.
  void stop();

 private:
  Gateway(pid_t pid, Descriptor descriptor) : pid_(pid), descriptor_(std::move(descriptor)) {}

  pid_t pid_ = -1;
  bool reaped_ = true;
  int exit_status_ = 0;
  Descriptor descriptor_;
};

// The pairing exchange with the gateway at the descriptor's address: sends
// {"type":"pair","code":CODE} and returns the token of the reply. Io for an address that is not
// host and port and for socket errors, Gateway "`A` resolves to nothing", Timeout
// "gateway pairing" when the deadline passes or a socket times out, Gateway with the parser's
// text or the reply's `error` message ("pairing rejected" without one), MissingField "token".
std::expected<std::string, Error> pair(const Gateway& gateway);
std::expected<std::string, Error> pair_with(const Descriptor& descriptor);

// Creates a new file (it must not exist) with permissions 0600 and writes `bytes` into it.
std::expected<void, korvo_client::IoError> write_private_file(const std::filesystem::path& path,
                                                              std::span<const std::uint8_t> bytes);

}  // namespace korvo_agent
