// korvo_client/machines.cpp — the saved machines: the daemon's list and status commands, the
// server commands and shell over ssh, and the attach through the client bridge.
#include "korvo_client/machines.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "korvo_client/channel.h"
#include "korvo_client/child_process.h"
#include "korvo_client/connection.h"
#include "korvo_client/control.h"
#include "korvo_client/discovery.h"
#include "korvo_client/git.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"
#include "korvo_client/netlog.h"
#include "korvo_client/transport.h"
#include "korvo_protocol/utf8.h"

namespace korvo_client::machines {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The protocol versions the client bridge is offered, newest first.
constexpr std::uint32_t kBridgeVersion = 20;
constexpr std::uint32_t kBridgeFallbackVersion = 18;

std::string text_member(const Json& object, std::string_view name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag_member(const Json& object, std::string_view name) {
  auto it = object.find(name);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::string lossy(const std::string& bytes) {
  return korvo_client::internal::from_utf8_lossy(bytes);
}
std::string lossy_trimmed(const std::string& bytes) {
  return std::string(
      korvo_client::internal::trim_white_space(korvo_client::internal::from_utf8_lossy(bytes)));
}

std::uint64_t elapsed_ms(Clock::time_point since) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// The daemon command for `home` and `session` with `words` after it, when there is a binary.
std::optional<Command> daemon_command(const fs::path& home,
                                      const std::optional<std::string>& session,
                                      std::initializer_list<std::string_view> words) {
  const auto binary = discovery::dasko_binary();
  if (!binary) return std::nullopt;
  Command command = discovery::dasko_command(
      *binary, home,
      session ? std::optional<std::string_view>(*session) : std::optional<std::string_view>());
  for (const auto word : words) command.arg(std::string(word));
  return command;
}

Error no_verified_binary(const MachineInfo& machine) {
  return error::Machine{
      fmt::format("machine `{}` has no verified remote binary; run `dasko machine enable {}`",
                  machine.id, machine.id)};
}

std::expected<child_process::Output, Error> run_daemon_words(
    const transport::SshTarget& target, const std::vector<std::string>& words) {
  netlog::note(netlog::Kind::Ssh, target.destination, "server");
  Command command = target.base_command(std::nullopt);
  target.push_daemon_args(command, words);
  auto done = child_process::run(command);
  if (!done) return std::unexpected(Error(done.error()));
  return std::move(*done);
}

// The local entry of a refresh: this computer under its host name.
MachineInfo local_entry() {
  MachineInfo local;
  local.id = "local";
  local.label = "Local";
  local.enabled = true;
  local.destination = "this machine";
  if (auto done = child_process::run(Command("/bin/hostname")); done && done->success()) {
    const std::string& out = done->stdout_bytes;
    if (korvo_protocol::is_valid_utf8(out)) {
      const std::string_view name = korvo_client::internal::trim_white_space(out);
      if (!name.empty()) local.destination = std::string(name);
    }
  }
  return local;
}

}  // namespace

std::optional<MachineInfo> MachineInfo::from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto id = value.find("id");
  if (id == value.end() || !id->is_string()) return std::nullopt;
  MachineInfo info;
  info.id = id->get<std::string>();
  info.label = text_member(value, "label");
  info.destination = text_member(value, "destination");
  info.remote_binary = text_member(value, "remote_binary");
  info.enabled = flag_member(value, "enabled");
  info.automatic_provisioning = flag_member(value, "automatic_provisioning");
  if (std::string session = text_member(value, "preferred_session"); !session.empty()) {
    info.preferred_session = std::move(session);
  }
  return info;
}

std::optional<transport::SshTarget> MachineInfo::ssh_target() const {
  if (destination.empty() || remote_binary.empty()) return std::nullopt;
  return transport::SshTarget{destination, remote_binary, remote_session()};
}

std::optional<std::string> MachineInfo::remote_session() const {
  if (!preferred_session || *preferred_session == "default") return std::nullopt;
  if (!discovery::validate_session(*preferred_session)) return std::nullopt;
  return preferred_session;
}

const std::string& MachineInfo::display_name() const { return label.empty() ? id : label; }

std::vector<MachineInfo> list_machines(const fs::path& home,
                                       const std::optional<std::string>& session) {
  const auto command = daemon_command(home, session, {"machine", "list", "--json"});
  if (!command) return {};
  auto done = child_process::run(*command);
  if (!done || !done->success()) return {};
  const auto root = parse_json(done->stdout_bytes);
  if (!root || !root->is_object()) return {};
  auto list = root->find("machines");
  if (list == root->end() || !list->is_array()) return {};
  std::vector<MachineInfo> machines;
  for (const auto& item : *list) {
    if (auto info = MachineInfo::from_json(item)) machines.push_back(*std::move(info));
  }
  std::stable_sort(machines.begin(), machines.end(), [](const auto& a, const auto& b) {
    return a.display_name() < b.display_name();  // bytewise, a prefix first
  });
  return machines;
}

MachineStatus probe_local(const fs::path& home, const std::optional<std::string>& session) {
  const fs::path socket =
      session ? home / "sessions" / *session / "dasko.sock" : home / "dasko.sock";
  const auto started = Clock::now();
  ControlClient client = ControlClient::connect(socket);
  auto reply = client.request("ping", Json::object());
  if (!reply) return {};
  MachineStatus status;
  status.online = true;
  if (reply->is_object()) {
    if (auto version = reply->find("version"); version != reply->end() && version->is_string()) {
      status.version = version->get<std::string>();
    }
  }
  status.latency_ms = elapsed_ms(started);
  return status;
}

MachineStatus machine_status(const fs::path& home, const std::optional<std::string>& session,
                             std::string_view id) {
  const auto command = daemon_command(home, session, {"machine", "status", id});
  if (!command) return {};
  const auto started = Clock::now();
  auto done = child_process::run(*command);
  if (!done || !done->success()) return {};
  const auto reply = parse_json(done->stdout_bytes);
  if (!reply) return {};
  MachineStatus status;
  status.online = true;
  if (reply->is_object()) {
    if (auto state = reply->find("state"); state != reply->end() && state->is_string()) {
      status.online = state->get<std::string>() == "online";
    }
    if (auto probe = reply->find("probe"); probe != reply->end() && probe->is_object()) {
      if (auto version = probe->find("version"); version != probe->end() && version->is_string()) {
        status.version = version->get<std::string>();
      }
    }
  }
  if (status.online) status.latency_ms = elapsed_ms(started);
  return status;
}

namespace internal {

std::vector<MachineInfo> refresh_machines(const fs::path& home,
                                          const std::optional<std::string>& session,
                                          std::chrono::milliseconds budget) {
  std::vector<MachineInfo> machines = list_machines(home, session);
  machines.insert(machines.begin(), local_entry());
  const auto deadline = Clock::now() + budget;

  auto [results_out, results_in] =
      channel::make_channel<std::pair<std::size_t, MachineStatus>>(std::nullopt);
  for (std::size_t i = 0; i < machines.size(); ++i) {
    try {
      // Detached: a check that hangs must not hold the caller past its budget.
      std::thread([home, session, id = machines[i].id, i, out = results_out] {
        MachineStatus status =
            i == 0 ? probe_local(home, session) : machine_status(home, session, id);
        (void)out.send({i, std::move(status)});  // dropped once the caller has returned
      }).detach();
    } catch (const std::system_error&) {
      // No thread for this entry: it stays unknown, as a check that did not answer in time.
    }
  }
  {
    auto unused = std::move(results_out);  // only the checks hold senders now
  }

  const auto any_unknown = [&] {
    return std::any_of(machines.begin(), machines.end(),
                       [](const auto& m) { return m.online == Online::Unknown; });
  };
  while (any_unknown()) {
    if (Clock::now() >= deadline) break;
    auto message = results_in.recv_deadline(deadline);
    if (!message) break;  // timed out, or every check has ended
    auto& [index, status] = *message;
    if (index >= machines.size()) continue;
    MachineInfo& machine = machines[index];
    machine.online = status.online ? Online::Online : Online::Offline;
    machine.latency_ms = status.latency_ms;
    machine.version = std::move(status.version);
  }
  return machines;
}

}  // namespace internal

std::vector<MachineInfo> refresh_machines(const fs::path& home,
                                          const std::optional<std::string>& session) {
  return internal::refresh_machines(home, session, kRefreshBudget);
}

std::expected<std::string, Error> run_server_command(const MachineInfo& machine,
                                                     std::string_view verb) {
  const auto target = machine.ssh_target();
  if (!target) return std::unexpected(no_verified_binary(machine));
  auto done = run_daemon_words(*target, {"server", std::string(verb)});
  if (!done) return std::unexpected(done.error());
  if (!done->success()) {
    std::string complaint = done->stderr_text();
    if (complaint.empty()) {
      complaint = fmt::format("could not {} the daemon on `{}`", verb, machine.id);
    }
    return std::unexpected(error::Machine{std::move(complaint)});
  }
  return lossy_trimmed(done->stdout_bytes);
}

std::expected<std::string, Error> stop_remote(const MachineInfo& machine) {
  auto stopped = run_server_command(machine, "stop");
  if (!stopped) return std::unexpected(stopped.error());
  const auto target = machine.ssh_target();
  if (!target) return stopped;
  auto status = run_daemon_words(*target, {"server", "status"});
  if (!status) return stopped;
  const std::string out = lossy_trimmed(status->stdout_bytes);
  if (out.find("not running") == std::string::npos) return stopped;

  // A server that died without cleaning up leaves its sockets, and the next start would find
  // them; the status output names the client socket.
  constexpr std::string_view kClientSocket = "/dasko-client.sock";
  std::size_t pos = 0;
  while (pos < out.size()) {
    const std::size_t begin = out.find_first_not_of(" \t\r\n\f\v", pos);
    if (begin == std::string::npos) break;
    std::size_t end = out.find_first_of(" \t\r\n\f\v", begin);
    if (end == std::string::npos) end = out.size();
    const std::string_view word(out.data() + begin, end - begin);
    pos = end;
    if (word.starts_with('/') && word.size() >= 18 && word.ends_with(kClientSocket)) {
      const std::string_view parent = word.substr(0, word.size() - kClientSocket.size());
      const std::string client = fmt::format("{}/dasko-client.sock", parent);
      const std::string api = fmt::format("{}/dasko.sock", parent);
      (void)run_shell(*target,
                      fmt::format("rm -f {} {}", git::shell_quote(client), git::shell_quote(api)));
      break;
    }
  }
  return stopped;
}

std::expected<std::string, Error> run_shell(const transport::SshTarget& target,
                                            std::string_view command) {
  auto done = child_process::run(target.shell(command));
  if (!done) return std::unexpected(Error(done.error()));
  if (!done->success()) {
    std::string complaint = done->stderr_text();
    if (complaint.empty()) {
      complaint = fmt::format("`{}` failed on {}", command, target.destination);
    }
    return std::unexpected(error::Machine{std::move(complaint)});
  }
  return lossy(done->stdout_bytes);
}

std::optional<std::string> find_installed_binary(const MachineInfo& machine,
                                                 std::string_view version) {
  const auto target = machine.ssh_target();
  if (!target) return std::nullopt;
  // The version goes into a remote command line unquoted (inside a glob), so only words that
  // cannot change what the line does get that far.
  const bool plain = !version.empty() && std::all_of(version.begin(), version.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
  });
  if (!plain) return std::nullopt;
  auto out = run_shell(
      *target,
      fmt::format(R"(ls -d "$HOME"/.local/share/dasko/remote/v{}/*/dasko 2>/dev/null | head -n 1)",
                  version));
  if (!out) return std::nullopt;
  const std::string_view path = korvo_client::internal::trim_white_space(*out);
  if (path.empty() || !path.starts_with('/')) return std::nullopt;
  return std::string(path);
}

std::optional<std::vector<std::uint64_t>> parse_version(std::string_view text) {
  std::string_view rest = korvo_client::internal::trim_white_space(text);
  while (rest.starts_with('v')) rest.remove_prefix(1);
  rest = rest.substr(0, rest.find_first_of("-+"));
  std::vector<std::uint64_t> numbers;
  for (;;) {
    const std::size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) {
      return std::nullopt;
    }
    numbers.push_back(n);
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  return numbers;
}

bool is_behind(std::string_view a, std::string_view b) {
  const auto left = parse_version(a);
  const auto right = parse_version(b);
  if (!left || !right) return false;
  return std::lexicographical_compare(left->begin(), left->end(), right->begin(), right->end());
}

std::expected<Connection, Error> connect_machine(const MachineInfo& machine, std::uint16_t columns,
                                                 std::uint16_t rows) {
  const auto target = machine.ssh_target();
  if (!target) return std::unexpected(no_verified_binary(machine));
  const auto attach = [&](std::uint32_t version) -> std::expected<Connection, Error> {
    netlog::note(netlog::Kind::Ssh, target->destination, "remote-client-bridge");
    Command command = target->base_command(std::nullopt);
    target->push_daemon_args(command, {"remote-client-bridge"});
    auto stream = transport::Stream::spawn(command);
    if (!stream) {
      return std::unexpected(error::Machine{
          fmt::format("could not launch ssh for {}: {}", machine.id, stream.error().message())});
    }
    return Connection::attach(*std::move(stream), machine.display_name(), columns, rows, version);
  };
  auto attached = attach(kBridgeVersion);
  if (attached || !attached.error().is<error::VersionMismatch>()) return attached;
  attached = attach(kBridgeFallbackVersion);
  if (!attached) {
    if (const auto* mismatch = attached.error().get_if<error::VersionMismatch>()) {
      return std::unexpected(error::VersionMismatch{kBridgeVersion, mismatch->server});
    }
  }
  return attached;
}

}  // namespace korvo_client::machines
