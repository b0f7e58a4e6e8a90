// korvo_agent/gateway.cpp — starting the gateway child, its descriptor, and the pairing exchange.
#include "korvo_agent/gateway.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <thread>

#include "korvo_agent/internal/net.h"
#include "korvo_client/channel.h"
#include "korvo_client/internal/spawn_tied.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/thread_name.h"
#include "korvo_client/transport.h"
#include "korvo_client/unique_fd.h"

namespace korvo_agent {
namespace {

namespace strict_json = korvo_client::strict_json;
using korvo_client::IoError;
using korvo_client::UniqueFd;
using strict_json::Value;

const Value* member(const Value& object, std::string_view key) {
  const auto* members = object.as_object();
  return members ? strict_json::find_last(*members, key) : nullptr;
}

// A container member counts only when it is an object.
const Value* object_member(const Value& object, std::string_view key) {
  const Value* found = member(object, key);
  return found && found->as_object() ? found : nullptr;
}

std::optional<std::uint64_t> unsigned_of(const Value* value) {
  if (!value) return std::nullopt;
  const auto* number = value->as_number();
  if (!number || number->form != strict_json::Number::Form::Unsigned) return std::nullopt;
  return number->unsigned_value;
}

const std::string* string_of(const Value* value) { return value ? value->as_string() : nullptr; }

// The first of `candidates` that is present, whatever its type.
const Value* first_present(std::initializer_list<const Value*> candidates) {
  for (const Value* v : candidates) {
    if (v) return v;
  }
  return nullptr;
}

std::optional<std::string> read_address(const Value& root) {
  if (const Value* endpoint = object_member(root, "endpoint")) {
    if (auto port = unsigned_of(member(*endpoint, "port"))) {
      const std::string* host = string_of(member(*endpoint, "host"));
      return fmt::format("{}:{}", host ? *host : "127.0.0.1", *port);
    }
  }
  if (const std::string* address = string_of(member(root, "address"))) {
    std::string_view text = *address;
    if (text.starts_with("tcp://")) {
      text.remove_prefix(6);
    } else if (text.starts_with("http://")) {
      text.remove_prefix(7);
    }
    while (text.ends_with('/')) text.remove_suffix(1);
    return std::string(text);
  }
  return std::nullopt;
}

std::string read_version(const Value& root) {
  if (const Value* protocol = object_member(root, "protocol")) {
    const auto major = unsigned_of(member(*protocol, "major"));
    const auto minor = unsigned_of(member(*protocol, "minor"));
    if (major && minor) {
      const std::string* name = string_of(member(*protocol, "name"));
      return fmt::format("{} {}.{}", name ? *name : "dasko-uhp", *major, *minor);
    }
  }
  for (std::string_view key : {"uhp_version", "protocol_version", "version"}) {
    if (const std::string* text = string_of(member(root, key))) return *text;
  }
  return "";
}

// A parse failure's text: the reader's "<message> at line L column C".
std::string parse_failure(const strict_json::ParseError& error) { return error.to_string(); }

// Kills (unless reaped) and reaps `pid`; the exit status, or nullopt when it could not be had.
void kill_and_reap(pid_t pid, bool& reaped, int& status) {
  if (reaped || pid < 0) return;
  ::kill(pid, SIGKILL);
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, 0);
    if (done < 0 && errno == EINTR) continue;
    break;
  }
  reaped = true;
}

using LineResult = std::expected<std::string, IoError>;

// The descriptor reader: one line, sent back, then everything else drained so that a talkative
// gateway never blocks on a full pipe.
void read_descriptor(UniqueFd out, korvo_client::channel::Sender<LineResult> tx) {
  korvo_client::thread_name::set_current("korvo-gateway-descriptor");
  auto line = internal::read_line(out.get(), kMaxGatewayLine);
  if (line && !line->empty() && line->back() != '\n' && line->size() >= kMaxGatewayLine) {
    line = std::unexpected(
        IoError::custom(IoError::Kind::InvalidData, "the descriptor line is too long"));
  } else if (line && korvo_client::internal::from_utf8_lossy(*line) != *line) {
    line = std::unexpected(
        IoError::custom(IoError::Kind::InvalidData, "stream did not contain valid UTF-8"));
  }
  const bool have_line = line && !line->empty();
  const bool failed = !line.has_value();
  if (have_line || failed) {
    (void)tx.send(std::move(line));
  }
  // Dropping the sender before draining tells start() at once that nothing more comes.
  { auto gone = std::move(tx); }
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(out.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
  }
}

}  // namespace

korvo_client::Command AccessOptions::command(const std::filesystem::path& exe) const {
  korvo_client::Command command(exe);
  if (session) command.arg("--session").arg(*session);
  command.arg("uhp").arg("access");
  if (machines) command.arg("--machines");
  if (control) command.arg("--control");
  if (ttl) command.arg("--ttl").arg(std::to_string(*ttl));
  if (no_expiry) command.arg("--no-expiry");
  return command;
}

std::expected<Descriptor, Error> Descriptor::parse(std::string_view line) {
  auto value = strict_json::parse(line);
  if (!value) return std::unexpected(error::Descriptor{parse_failure(value.error())});
  return from_json(*value);
}

std::expected<Descriptor, Error> Descriptor::from_json(const Value& root) {
  if (!root.as_object()) return std::unexpected(error::MissingField{"endpoint.host/port"});
  Descriptor d;
  auto address = read_address(root);
  if (!address) return std::unexpected(error::MissingField{"endpoint.host/port"});
  d.address = std::move(*address);

  const Value* pairing = object_member(root, "pairing");
  const Value* code = first_present({pairing ? member(*pairing, "code") : nullptr,
                                     member(root, "pairing_code"), member(root, "code")});
  if (!string_of(code)) return std::unexpected(error::MissingField{"pairing.code"});
  d.pairing_code = *string_of(code);

  d.version = read_version(root);

  const Value* authority = object_member(root, "authority");
  const Value* mode = first_present({authority ? member(*authority, "mode") : nullptr,
                                     member(root, "mode"), member(root, "access_mode")});
  if (const std::string* text = string_of(mode)) d.mode = *text;

  const Value* scopes =
      first_present({authority ? member(*authority, "scopes") : nullptr, member(root, "scopes")});
  if (const auto* list = scopes ? scopes->as_array() : nullptr) {
    for (const Value& scope : *list) {
      if (const std::string* text = scope.as_string()) d.scopes.push_back(*text);
    }
  }
  if (authority) {
    d.expires_at = unsigned_of(member(*authority, "expires_at"));
    const Value* on_close = member(*authority, "expires_on_close");
    d.expires_on_close = on_close && on_close->as_bool() && *on_close->as_bool();
  }
  if (const Value* features = object_member(root, "features")) {
    const Value* machines = member(*features, "machines");
    d.machines = machines && machines->as_bool() && *machines->as_bool();
  }
  return d;
}

std::expected<Gateway, Error> Gateway::start(const std::filesystem::path& exe,
                                             const AccessOptions& options,
                                             std::chrono::milliseconds wait) {
  UniqueFd null_input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (null_input.get() < 0) return std::unexpected(IoError::last_os_error());
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::unexpected(IoError::last_os_error());
  UniqueFd read_end(ends[0]);
  UniqueFd write_end(ends[1]);
  namespace transport = korvo_client::transport;
  auto pid = transport::internal::spawn_tied_to_caller(
      transport::internal::exec_image(options.command(exe)),
      {null_input.get(), write_end.get(), STDERR_FILENO});
  if (!pid) return std::unexpected(pid.error());
  Gateway gateway(*pid, Descriptor{});
  gateway.reaped_ = false;
  write_end = UniqueFd();

  auto [tx, rx] = korvo_client::channel::bounded<LineResult>(1);
  try {
    std::thread(read_descriptor, std::move(read_end), std::move(tx)).detach();
  } catch (const std::system_error& e) {
    return std::unexpected(IoError::from_errno(e.code().value()));
  }
  auto got = rx.recv_timeout(wait);
  if (!got) {
    if (got.error() == korvo_client::channel::ChannelError::Timeout) {
      return std::unexpected(error::Timeout{"gateway descriptor"});
    }
    return std::unexpected(error::NoDescriptor{});
  }
  if (!*got) return std::unexpected(got->error());
  const std::string_view line = korvo_client::internal::trim_white_space(**got);
  if (line.empty()) return std::unexpected(error::NoDescriptor{});
  auto descriptor = Descriptor::parse(line);
  if (!descriptor) return std::unexpected(descriptor.error());
  gateway.descriptor_ = std::move(*descriptor);
  return gateway;
}

Gateway::Gateway(Gateway&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      reaped_(std::exchange(other.reaped_, true)),
      exit_status_(other.exit_status_),
      descriptor_(std::move(other.descriptor_)) {}

Gateway& Gateway::operator=(Gateway&& other) noexcept {
  if (this != &other) {
    stop();
    pid_ = std::exchange(other.pid_, -1);
    reaped_ = std::exchange(other.reaped_, true);
    exit_status_ = other.exit_status_;
    descriptor_ = std::move(other.descriptor_);
  }
  return *this;
}

Gateway::~Gateway() { stop(); }

void Gateway::stop() { kill_and_reap(pid_, reaped_, exit_status_); }

std::expected<bool, IoError> Gateway::has_exited() {
  if (reaped_) return true;
  for (;;) {
    const pid_t done = ::waitpid(pid_, &exit_status_, WNOHANG);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return std::unexpected(IoError::last_os_error());
    if (done == 0) return false;
    reaped_ = true;
    return true;
  }
}

std::expected<std::string, Error> pair(const Gateway& gateway) {
  return pair_with(gateway.descriptor());
}

std::expected<std::string, Error> pair_with(const Descriptor& descriptor) {
  const auto deadline = std::chrono::steady_clock::now() + kPairingWait;
  // A socket time-out shows as one of these; everything else is a plain I/O failure.
  const auto socket_error = [](const IoError& e) -> Error {
    const int os = e.os_error();
    if (e.kind() == IoError::Kind::TimedOut || os == ETIMEDOUT || os == EAGAIN ||
        os == EWOULDBLOCK) {
      return error::Timeout{"gateway pairing"};
    }
    return e;
  };
  auto addresses = internal::resolve(descriptor.address);
  if (!addresses) return std::unexpected(addresses.error());
  if (addresses->empty()) {
    return std::unexpected(
        error::Gateway{fmt::format("`{}` resolves to nothing", descriptor.address)});
  }
  std::optional<UniqueFd> socket;
  std::optional<IoError> last;
  for (const auto& address : *addresses) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::unexpected(error::Timeout{"gateway pairing"});
    auto connected = internal::connect_to(address, left);
    if (connected) {
      socket = std::move(*connected);
      break;
    }
    last = connected.error();
  }
  if (!socket) return std::unexpected(socket_error(*last));
  if (auto set = internal::set_timeouts(socket->get(), kPairingWait); !set) {
    return std::unexpected(socket_error(set.error()));
  }
  std::string request = R"({"type":"pair","code":)";
  strict_json::append_quoted(request, descriptor.pairing_code);
  request += "}\n";
  if (auto sent = internal::write_all(socket->get(), request); !sent) {
    return std::unexpected(socket_error(sent.error()));
  }
  auto line = internal::read_line(socket->get(), kMaxGatewayLine);
  if (!line) return std::unexpected(socket_error(line.error()));
  auto reply = strict_json::parse(korvo_client::internal::trim_white_space(*line));
  if (!reply) return std::unexpected(error::Gateway{parse_failure(reply.error())});
  if (const Value* failure = member(*reply, "error")) {
    const std::string* message = string_of(member(*failure, "message"));
    return std::unexpected(error::Gateway{message ? *message : "pairing rejected"});
  }
  const Value* token =
      first_present({member(*reply, "token"), member(*reply, "auth"), member(*reply, "secret")});
  if (!string_of(token)) return std::unexpected(error::MissingField{"token"});
  return *string_of(token);
}

std::expected<void, IoError> write_private_file(const std::filesystem::path& path,
                                                std::span<const std::uint8_t> bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
  auto written = internal::write_all(
      fd.get(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!written) return std::unexpected(written.error());
  return {};
}

}  // namespace korvo_agent
