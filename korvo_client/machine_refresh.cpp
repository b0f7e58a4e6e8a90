// korvo_client/machine_refresh.cpp — the refresh that checks every saved machine at once, this
// computer first, each check on a thread of its own within one time budget.
#include "korvo_client/machines.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "korvo_client/channel.h"
#include "korvo_client/child_process.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_protocol/utf8.h"

namespace korvo_client::machines {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

}  // namespace korvo_client::machines
