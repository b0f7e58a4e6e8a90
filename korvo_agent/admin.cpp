// korvo_agent/admin.cpp — binding agent.sock, reading one request per connection, and the replies.
#include "korvo_agent/admin.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "korvo_agent/device_store.h"
#include "korvo_agent/internal/net.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"

namespace korvo_agent::admin {
namespace {

namespace fs = std::filesystem;
namespace strict_json = korvo_client::strict_json;
using korvo_client::IoError;
using korvo_client::Json;
using korvo_client::UniqueFd;
using strict_json::Value;

// A level request member: one of the three words, or the error.
constexpr std::string_view kLevelError = "level must be view, control, or operate";

const Value* member(const Value& object, std::string_view key) {
  const auto* members = object.as_object();
  return members ? strict_json::find_last(*members, key) : nullptr;
}

const std::string* string_member(const Value& object, std::string_view key) {
  const Value* v = member(object, key);
  return v ? v->as_string() : nullptr;
}

// Reads the request: bytes up to the first line feed, at most kMaxRequest, within the wait.
// Nothing when the wait passed, reading failed, or the connection ended before any byte.
std::optional<std::string> read_request(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kRequestWait;
  std::string line;
  char buffer[8192];
  while (line.size() < kMaxRequest) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const std::size_t want = std::min(sizeof buffer, kMaxRequest - line.size());
    const ssize_t n = ::recv(fd, buffer, want, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    const std::string_view got(buffer, static_cast<std::size_t>(n));
    const std::size_t feed = got.find('\n');
    if (feed != std::string_view::npos) {
      line.append(got.substr(0, feed));
      return line;
    }
    line.append(got);
  }
  if (line.empty()) return std::nullopt;
  return line;
}

Json status_reply(const Admin& admin) {
  Json gateway = Json::object();
  gateway["up"] = admin.link->is_up();
  if (auto e = admin.link->error()) {
    gateway["error"] = *e;
  } else {
    gateway["error"] = nullptr;
  }
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  Json reply = Json::object();
  reply["type"] = "status";
  reply["version"] = kAgentVersion;
  reply["label"] = admin.label;
  reply["endpoint_id"] = admin.endpoint.id;
  reply["ticket"] = admin.endpoint.ticket;
  reply["gateway"] = std::move(gateway);
  reply["strict"] = admin.auth->is_strict();
  reply["restart_needed"] = !ec && modified_after(exe, started());
  reply["linger"] = nullptr;
  reply["devices"] = enroll::devices_json(admin.auth->devices());
  return reply;
}

Json new_code_reply(const Admin& admin, const Value& request) {
  enroll::Level level = enroll::Level::Control;
  if (const std::string* word = string_member(request, "level")) {
    auto parsed = enroll::parse_level(*word);
    if (!parsed) return error(kLevelError);
    level = *parsed;
  }
  auto minted = admin.auth->mint_enrollment(level);
  if (!minted) return error("enrollment is disabled by --allow");
  Json reply = Json::object();
  reply["type"] = "code";
  reply["level"] = enroll::level_word(level);
  reply["code"] = minted->code;
  reply["expires_at"] = minted->expires_at;
  reply["link"] = pairing_link(admin.endpoint.ticket, minted->code);
  return reply;
}

Json revoke_reply(const Admin& admin, const Value& request) {
  const std::string* id = string_member(request, "endpoint_id");
  auto removed = admin.auth->revoke_device(id ? *id : "");
  if (!removed) return error("revocation is disabled by --allow");
  if (!*removed) return error(removed->error().message());
  Json reply = Json::object();
  reply["type"] = "revoked";
  reply["removed"] = **removed;
  return reply;
}

Json set_level_reply(const Admin& admin, const Value& request) {
  const std::string* id_member = string_member(request, "endpoint_id");
  const std::string id = id_member ? *id_member : "";
  const std::string* word = string_member(request, "level");
  const auto level = word ? enroll::parse_level(*word) : std::nullopt;
  if (!level) return error(kLevelError);
  const auto current = admin.auth->level_of(id);
  if (!current) return error("no such device");
  if (*level > *current) {
    return error(
        "a level can only be lowered here; add the device again with a new code to "
        "raise it");
  }
  auto changed = admin.auth->lower_level(id, *level);
  if (!changed) return error("levels are fixed by --allow");
  if (!*changed) return error(changed->error().message());
  Json reply = Json::object();
  reply["type"] = "level";
  reply["changed"] = **changed;
  reply["level"] = enroll::level_word(*level);
  return reply;
}

std::expected<sockaddr_un, IoError> socket_address(const fs::path& path) {
  const std::string& text = path.native();
  if (text.find('\0') != std::string::npos) {
    return std::unexpected(
        IoError::custom(IoError::Kind::InvalidData, "paths must not contain interior null bytes"));
  }
  if (text.size() > kMaxSocketPath) {
    return std::unexpected(IoError::custom(
        IoError::Kind::InvalidData,
        fmt::format("the socket path is longer than {} bytes: {}", kMaxSocketPath, text)));
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, text.data(), text.size());
  return address;
}

void accept_loop(UniqueFd listener, UniqueFd stop, Admin admin) {
  for (;;) {
    pollfd fds[2] = {{listener.get(), POLLIN, 0}, {stop.get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      fmt::print(stderr, "korvo-agent: admin socket stopped: {}\n",
                 IoError::last_os_error().message());
      return;
    }
    if (fds[1].revents != 0) return;
    UniqueFd connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.get() < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) {
        continue;
      }
      fmt::print(stderr, "korvo-agent: admin socket stopped: {}\n",
                 IoError::last_os_error().message());
      return;
    }
    try {
      std::thread([connection = std::move(connection), admin]() mutable {
        serve_connection(std::move(connection), admin);
      }).detach();
    } catch (const std::system_error&) {
      // The system refused a thread: this one connection is closed unanswered.
    }
  }
}

}  // namespace

Json error(std::string_view text) {
  Json reply = Json::object();
  reply["type"] = "error";
  reply["message"] = text;
  return reply;
}

std::string pairing_link(std::string_view ticket, std::string_view code) {
  std::string link = "korvo://pair/";
  link += ticket;
  link += "?code=";
  for (unsigned char c : code) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      link += static_cast<char>(c);
    } else {
      link += fmt::format("%{:02X}", c);
    }
  }
  return link;
}

std::chrono::system_clock::time_point started() {
  static const std::chrono::system_clock::time_point at = std::chrono::system_clock::now();
  return at;
}

bool modified_after(const fs::path& exe, std::chrono::system_clock::time_point since) {
  struct stat info {};
  if (::stat(exe.c_str(), &info) != 0) return false;
  const auto modified = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(info.st_mtim.tv_sec) +
          std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
  return modified > since + std::chrono::seconds(2);
}

Json Admin::dispatch(const Value& request) const {
  const std::string* type = string_member(request, "type");
  if (!type) return error("unknown request");
  if (*type == "retry") {
    link->wake.store(true);
    Json reply = Json::object();
    reply["type"] = "retrying";
    return reply;
  }
  if (*type == "status") return status_reply(*this);
  if (*type == "new_code") return new_code_reply(*this, request);
  if (*type == "revoke") return revoke_reply(*this, request);
  if (*type == "set_level") return set_level_reply(*this, request);
  return error("unknown request");
}

std::string answer(const Admin& admin, std::optional<std::string_view> request_line) {
  if (!request_line) return error("no request received").dump();
  auto request = strict_json::parse(korvo_client::internal::trim_white_space(*request_line));
  if (!request) return error(request.error().to_string()).dump();
  return admin.dispatch(*request).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void serve_connection(UniqueFd connection, const Admin& admin) {
  const auto request = read_request(connection.get());
  std::string reply =
      answer(admin, request ? std::optional<std::string_view>(*request) : std::nullopt);
  reply += '\n';
  (void)internal::set_timeouts(connection.get(), kRequestWait);
  (void)internal::write_all(connection.get(), reply);
  ::shutdown(connection.get(), SHUT_WR);
}

std::expected<Listener, IoError> Listener::start(const fs::path& path, Admin admin) {
  (void)started();
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return std::unexpected(IoError::from_errno(ec.value()));
    if (::chmod(path.parent_path().c_str(), 0700) != 0) {
      return std::unexpected(IoError::last_os_error());
    }
  }
  auto address = socket_address(path);
  if (!address) return std::unexpected(address.error());

  // Replacing the file of a live agent would leave it serving nobody while this one takes its
  // clients, so a socket that still answers is left alone.
  {
    UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (probe.get() >= 0 && ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&*address),
                                      sizeof *address) == 0) {
      return std::unexpected(IoError::custom(
          IoError::Kind::Other, fmt::format("another korvo-agent is serving {}", path.string())));
    }
  }
  ::unlink(path.c_str());

  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) return std::unexpected(IoError::last_os_error());
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::listen(listener.get(), 128) != 0) {
    return std::unexpected(IoError::last_os_error());
  }
  while (::chmod(path.c_str(), 0600) != 0) {
    if (errno != EINTR) return std::unexpected(IoError::last_os_error());
  }
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::unexpected(IoError::last_os_error());
  UniqueFd stop_read(ends[0]);
  Listener out;
  out.wake_ = UniqueFd(ends[1]);
  try {
    out.thread_ =
        std::thread(accept_loop, std::move(listener), std::move(stop_read), std::move(admin));
  } catch (const std::system_error& e) {
    return std::unexpected(IoError::from_errno(e.code().value()));
  }
  return out;
}

Listener::~Listener() {
  if (!thread_.joinable()) return;
  const char byte = 0;
  (void)!::write(wake_.get(), &byte, 1);
  thread_.join();
}

}  // namespace korvo_agent::admin
