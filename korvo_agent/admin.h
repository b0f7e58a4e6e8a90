// korvo_agent/admin.h — the local admin socket `agent.sock`: one JSON request line in, one JSON
// reply line out, per connection. The desktop client reads the agent's status here, mints
// pairing codes, revokes devices, lowers levels and asks the supervisor to retry the gateway.
// Access is limited by file permissions: the socket is 0600 in a 0700 folder.
//   auto listener = admin::Listener::start(state_dir / "agent.sock", admin);
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "korvo_agent/enroll.h"
#include "korvo_agent/error.h"
#include "korvo_agent/supervisor.h"
#include "korvo_client/io_error.h"
#include "korvo_client/json_fwd.h"
#include "korvo_client/strict_json.h"
#include "korvo_client/unique_fd.h"

namespace korvo_agent::admin {

inline constexpr std::string_view kAgentVersion = "2026.11.2";
// A connection that has sent no request line after this long gets "no request received".
inline constexpr std::chrono::seconds kRequestWait{5};
// Only this much of a connection is read; a longer request line is cut here.
inline constexpr std::size_t kMaxRequest = 64 * 1024;
// The longest path a Unix socket address holds.
inline constexpr std::size_t kMaxSocketPath = 103;

struct MintedCode {
  std::string code;
  std::uint64_t expires_at = 0;
};

// What the admin socket asks of the device authorization state. An empty optional is the
// state's refusal in allow-list mode.
class Authorization {
 public:
  virtual ~Authorization() = default;
  virtual bool is_strict() const = 0;
  virtual std::vector<enroll::Device> devices() const = 0;
  virtual std::optional<MintedCode> mint_enrollment(enroll::Level level) = 0;
  virtual std::optional<std::expected<bool, Error>> revoke_device(std::string_view id) = 0;
  virtual std::optional<enroll::Level> level_of(std::string_view id) const = 0;
  virtual std::optional<std::expected<bool, Error>> lower_level(std::string_view id,
                                                                enroll::Level level) = 0;
};

// The endpoint's id and ticket in their text forms.
struct EndpointInfo {
  std::string id;
  std::string ticket;
};

// What every connection shares. Copies share the authorization state and the link.
struct Admin {
  std::string label;
  EndpointInfo endpoint;
  std::shared_ptr<Authorization> auth;
  std::shared_ptr<supervisor::GatewayLink> link;

  // The reply to one request; errors are replies ({"type":"error","message":...}).
  korvo_client::Json dispatch(const korvo_client::strict_json::Value& request) const;
};

// {"type":"error","message":text}.
korvo_client::Json error(std::string_view text);
// "korvo://pair/" + ticket + "?code=" + the code percent-encoded (unreserved bytes kept).
std::string pairing_link(std::string_view ticket, std::string_view code);

// When the admin listener started (set on first use); restart_needed compares against it.
std::chrono::system_clock::time_point started();
// Whether `exe` was modified more than 2 s after `since`; false when it cannot be examined.
bool modified_after(const std::filesystem::path& exe, std::chrono::system_clock::time_point since);

// The reply line (without its line feed) to what a connection sent: "no request received" for
// nothing, the parser's text for a line that is not JSON, else dispatch's reply.
std::string answer(const Admin& admin, std::optional<std::string_view> request_line);

// Serves one accepted connection: reads one request (at most kMaxRequest bytes, within
// kRequestWait), writes the reply and a line feed, shuts the connection down.
void serve_connection(korvo_client::UniqueFd connection, const Admin& admin);

// The bound admin socket with its accept thread. Dropping it stops accepting (connections in
// progress finish on their own threads); the socket file stays in place.
class Listener {
 public:
  // Creates the parent folder (then 0700), refuses to take over a socket that another agent
  // still answers ("another korvo-agent is serving <path>"), replaces a stale file, binds and
  // sets the socket to 0600. The caller prints "korvo-agent: admin socket stopped: <error>".
  static std::expected<Listener, korvo_client::IoError> start(const std::filesystem::path& path,
                                                              Admin admin);

  Listener(Listener&&) noexcept = default;
  Listener& operator=(Listener&&) noexcept = delete;
  ~Listener();

 private:
  Listener() = default;
  korvo_client::UniqueFd wake_;  // written to stop the accept thread
  std::thread thread_;
};

}  // namespace korvo_agent::admin
