// korvo_client/machines.h — the remote machines the daemon keeps (its `machine` commands; the
// client keeps no list of its own): reading the list, the ssh target and session of each machine,
// a health check of all machines at once, the daemon's server commands on a machine, the lookup of
// an installed daemon binary, version comparison, and attaching to a remote session through the
// daemon's client bridge. Every call blocks on child processes: worker threads only.
//   for (const auto& m : machines::list_machines(discovery::config_dir(), session)) ...
//   auto connection = machines::connect_machine(machine, 120, 40);
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/error.h"
#include "korvo_client/json_fwd.h"
#include "korvo_client/ssh_target.h"

namespace korvo_client {
namespace connection {
class Connection;
}  // namespace connection
using connection::Connection;
}  // namespace korvo_client

namespace korvo_client::machines {

enum class Online { Unknown, Online, Offline };

// One saved machine, with the health its last check found.
struct MachineInfo {
  // Out of line: the window copies, compares and moves whole lists of records in many files, and
  // each would otherwise compile the members' copies and comparisons again.
  MachineInfo();
  MachineInfo(const MachineInfo&);
  MachineInfo(MachineInfo&&) noexcept;
  MachineInfo& operator=(const MachineInfo&);
  MachineInfo& operator=(MachineInfo&&) noexcept;
  ~MachineInfo();

  std::optional<std::uint64_t> latency_ms;  // the last successful check's duration
  std::string id;                           // never empty in a record read from the daemon
  std::string label;                        // may be empty
  std::string destination;                  // as ssh takes it; may be empty
  std::string remote_binary;                // the verified Dasko binary there; empty while none is
  std::optional<std::string> version;       // what the last check reported
  std::optional<std::string> preferred_session;  // never empty
  bool enabled = false;
  bool automatic_provisioning = false;
  Online online = Online::Unknown;

  // A machine object of the daemon's list: none when `value` is not an object or its "id" is not
  // text. Text members that are missing or not text read as empty, flags as false; an empty
  // "preferred_session" as absent. The record has no latency, no version and state unknown.
  static std::optional<MachineInfo> from_json(const Json& value);

  // How ssh reaches the machine: none while `destination` or `remote_binary` is empty. `enabled`
  // is not consulted.
  std::optional<transport::SshTarget> ssh_target() const;
  // The preferred session, unless it is "default" or not a valid session name.
  std::optional<std::string> remote_session() const;
  // `label` when not empty, else `id`: orders the list and names the connection.
  const std::string& display_name() const;

  friend bool operator==(const MachineInfo&, const MachineInfo&);
};

// The outcome of one health check.
struct MachineStatus {
  std::optional<std::uint64_t> latency_ms;
  bool online = false;
  std::optional<std::string> version;

  friend bool operator==(const MachineStatus&, const MachineStatus&) = default;
};

// How long refresh_machines waits for the health checks.
inline constexpr std::chrono::seconds kRefreshBudget{8};

// "<dasko> [--session S] machine list --json" with DASKO_HOME = `home`, stably sorted by display
// name (bytewise). Empty when there is no daemon binary, it fails, or its output is not an object
// with a "machines" array; an entry that cannot be read is skipped.
std::vector<MachineInfo> list_machines(const std::filesystem::path& home,
                                       const std::optional<std::string>& session);

// The list with this computer first (id "local", label "Local", destination its host name) and
// every entry's health filled in as far as kRefreshBudget allows; a check that has not answered
// by then leaves its entry unknown, and its result is dropped when it comes.
std::vector<MachineInfo> refresh_machines(const std::filesystem::path& home,
                                          const std::optional<std::string>& session);

// The local daemon's health: a "ping" on the session's (or the home's) "dasko.sock".
MachineStatus probe_local(const std::filesystem::path& home,
                          const std::optional<std::string>& session);

// One saved machine's health as the local daemon reports it ("machine status <id>").
MachineStatus machine_status(const std::filesystem::path& home,
                             const std::optional<std::string>& session, std::string_view id);

// "server <verb>" of the machine's daemon over ssh, and its trimmed standard output. Machine
// errors carry what the remote side wrote on stderr, or "could not <verb> the daemon on `<id>`".
std::expected<std::string, Error> run_server_command(const MachineInfo& machine,
                                                     std::string_view verb);

// Stops the machine's daemon and returns what the stop printed, trimmed (often nothing); then,
// best effort, removes the socket files a stopped server left behind when its status names them.
std::expected<std::string, Error> stop_remote(const MachineInfo& machine);

// `command` under the remote /bin/sh, and its whole standard output (not trimmed).
std::expected<std::string, Error> run_shell(const transport::SshTarget& target,
                                            std::string_view command);

// The installed daemon binary of `version` under ~/.local/share/dasko/remote on the machine, or
// none. A version other than ASCII letters, digits, dots and dashes runs nothing.
std::optional<std::string> find_installed_binary(const MachineInfo& machine,
                                                 std::string_view version);

// Whether version `a` is older than `b`; false when either does not parse.
bool is_behind(std::string_view a, std::string_view b);
// The numbers of a version text: trimmed, leading "v"s removed, cut at the first "-" or "+",
// split at "."; none unless every part is an unsigned 64-bit decimal number.
std::optional<std::vector<std::uint64_t>> parse_version(std::string_view text);

// Attaches to the machine's session through "<dasko> remote-client-bridge" over ssh, offering
// protocol 20 and then, on a fresh bridge, 18. VersionMismatch (client 20) when both are refused.
std::expected<Connection, Error> connect_machine(const MachineInfo& machine, std::uint16_t columns,
                                                 std::uint16_t rows);

namespace internal {
// refresh_machines with the wait given, so that tests need not wait 8 s.
std::vector<MachineInfo> refresh_machines(const std::filesystem::path& home,
                                          const std::optional<std::string>& session,
                                          std::chrono::milliseconds budget);
}  // namespace internal

}  // namespace korvo_client::machines
