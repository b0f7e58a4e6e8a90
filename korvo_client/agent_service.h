// korvo_client/agent_service.h — the client side of the remote-access agent `korvo-agent`: its
// service actions (run as `korvo-agent service ...`), one-request exchanges with the running agent
// over its admin socket `agent.sock`, and the end of its log; and the readers of what a host
// reports, such as its UTC offset as `date +%z` prints it. Every call blocks: worker threads only.
//   auto code = agent_service::new_code(agent_service::Level::View);
//   auto offset = agent_service::parse_utc_offset("+0530\n");  // 19800
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/error.h"
#include "korvo_client/io_error.h"
#include "korvo_client/json_fwd.h"

namespace korvo_client::agent_service {

// A paired device's access level, in rising order.
enum class Level { View, Control, Operate };
// "view", "control", "operate".
std::string_view level_word(Level level);
// "view" and "operate" name their levels; every other value (absent, not a string) is Control.
Level read_level(const Json& word);

struct AgentDevice {
  std::string endpoint_id;
  std::string label;
  std::uint64_t enrolled_at = 0;
  Level level = Level::Control;
  friend bool operator==(const AgentDevice&, const AgentDevice&) = default;
};

struct AgentStatus {
  std::string label;
  std::string endpoint_id;
  std::string ticket;
  std::vector<AgentDevice> devices;
  std::optional<std::string> error;  // the gateway's, while it is down
  bool up = false;
  bool strict = false;
  bool restart_needed = false;
  std::optional<bool> linger;
  friend bool operator==(const AgentStatus&, const AgentStatus&) = default;
};

struct NewCode {
  std::string code;
  std::string link;
  std::uint64_t expires_at = 0;
  Level level = Level::Control;
  friend bool operator==(const NewCode&, const NewCode&) = default;
};

// Each socket read and write waits at most this long.
inline constexpr std::chrono::seconds kSocketWait{5};
// A reply line longer than this is refused rather than read on without end.
inline constexpr std::size_t kMaxReplyLine = 1 << 20;
// How much of the end of agent.log log_tail reads.
inline constexpr std::size_t kLogTailBytes = 32768;

// The agent's admin socket and log: agent.sock and agent.log in the folder `agent` of the
// client's configuration directory.
std::filesystem::path admin_socket();
std::filesystem::path log_path();

// Runs the agent with two words ("service", "install") and returns its trimmed standard output.
// Connector "korvo-agent not found; ..." without an agent, Io when it cannot be started, and for
// a failure Connector with the text after "Error: " on its standard error, else
// "korvo-agent <words> failed (exit status: N)".
std::expected<std::string, Error> run_agent(std::string_view first, std::string_view second);

// One exchange on a connection of its own: the request line, then the reply. Connector "the
// connector is not running" when nothing listens, Io for socket failures and time-outs,
// Connector "unreadable reply: ..." for a reply that is not JSON, and Connector with the agent's
// message (or "the connector refused the request") for an error reply.
std::expected<Json, Error> request(const Json& request);

// The agent's status; nothing when it cannot be asked or answers with anything but a status.
std::optional<AgentStatus> status();
std::expected<NewCode, Error> new_code(Level level);
// Whether a device was removed. Connector "unexpected reply to revoke" without a boolean.
std::expected<bool, Error> revoke(std::string_view endpoint_id);
std::expected<void, Error> lower_level(std::string_view endpoint_id, Level level);
std::expected<void, Error> retry();

// The last `n` lines of agent.log (read from its last kLogTailBytes, a cut first line dropped),
// each through printable_line; empty when the file cannot be read.
std::vector<std::string> log_tail(std::size_t n);

// `line` with only the characters whose code point is at least 32 and below 127 or at least 160:
// tabs, other control characters, DEL and the C1 controls are dropped.
std::string printable_line(std::string_view line);

// Seconds east of UTC from "+hhmm" or "-hhmm" with white space around it: sign × (hh × 3600 +
// mm × 60). Any other text, also "+05:30", "0530" or a digit too few or too many, gives nothing.
// The hours and minutes are not range-checked.
std::optional<std::int32_t> parse_utc_offset(std::string_view text);

// Moves the agent's "identity.key" and then "devices.json" from the `agent` folder of the
// daemon's home (where older agents kept them) into the `agent` folder of the client's
// configuration folder, each only when the old one is a regular file and no new one exists; the
// two folders being one folder moves nothing. The new folder is made owner-only; a file that
// cannot be renamed across file systems is written there privately and in one piece, and only
// then is the old one removed. The first I/O error ends it; files moved before stay moved.
std::expected<void, IoError> adopt_legacy_state();

}  // namespace korvo_client::agent_service
