// korvo_client/machines.cpp — the saved machines: the daemon's list and status commands. The
// refresh that checks every machine at once is in machine_refresh.cpp, the commands over ssh in
// machine_remote.cpp.
#include "korvo_client/machines.h"

#include <algorithm>
#include <utility>

#include "korvo_client/child_process.h"
#include "korvo_client/control.h"
#include "korvo_client/discovery.h"
#include "korvo_client/json.h"
#include "korvo_client/transport.h"

namespace korvo_client::machines {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string text_member(const Json& object, std::string_view name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag_member(const Json& object, std::string_view name) {
  auto it = object.find(name);
  return it != object.end() && it->is_boolean() && it->get<bool>();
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

}  // namespace

MachineInfo::MachineInfo() = default;
MachineInfo::MachineInfo(const MachineInfo&) = default;
MachineInfo::MachineInfo(MachineInfo&&) noexcept = default;
MachineInfo& MachineInfo::operator=(const MachineInfo&) = default;
MachineInfo& MachineInfo::operator=(MachineInfo&&) noexcept = default;
MachineInfo::~MachineInfo() = default;
bool operator==(const MachineInfo&, const MachineInfo&) = default;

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

}  // namespace korvo_client::machines
