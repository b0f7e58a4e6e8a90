// korvo_client/machine_remote.cpp — what the client does on a saved machine over ssh: the
// daemon's server commands, a shell command, the installed binary and its version, and the attach
// through the client bridge.
#include "korvo_client/machines.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

#include "korvo_client/child_process.h"
#include "korvo_client/connection.h"
#include "korvo_client/git.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/netlog.h"
#include "korvo_client/transport.h"

namespace korvo_client::machines {
namespace {

// The protocol versions the client bridge is offered, newest first.
constexpr std::uint32_t kBridgeVersion = 20;
constexpr std::uint32_t kBridgeFallbackVersion = 18;

std::string lossy(const std::string& bytes) {
  return korvo_client::internal::from_utf8_lossy(bytes);
}
std::string lossy_trimmed(const std::string& bytes) {
  return std::string(
      korvo_client::internal::trim_white_space(korvo_client::internal::from_utf8_lossy(bytes)));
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

}  // namespace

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
