#include "korvo/gui/ctl_tunnel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "korvo_client/log.h"
#include "korvo_client/thread_name.h"
#include "korvo_client/tunnel.h"

namespace korvo::gui::ctl_tunnel {
namespace {

namespace fs = std::filesystem;
using korvo_client::transport::SshTarget;
using korvo_client::tunnel::CtlKiller;
using korvo_client::tunnel::CtlTunnel;

constexpr std::string_view kLogTarget = "korvo::gui::ctl_tunnel";

// Shared by one tunnel's thread and the registry. Lock order: the registry mutex before either
// mutex here; the thread never takes the registry mutex while holding one of them.
struct TunnelControl {
  std::mutex flag_mu;
  bool stopped = false;  // guarded by flag_mu
  std::condition_variable stop_cv;

  std::mutex killer_mu;
  std::optional<CtlKiller> killer;  // guarded by killer_mu; set while a tunnel is open
};

struct Entry {
  SshTarget target;
  std::shared_ptr<TunnelControl> control;
};

struct Registry {
  std::mutex mu;
  std::map<std::string, Entry, std::less<>> tunnels;       // guarded by mu
  std::map<std::string, TunnelState, std::less<>> states;  // guarded by mu
  std::atomic<std::uint64_t> generation = 0;
};

Registry& registry() {
  // Never destroyed: detached tunnel threads may still set a state while the process exits.
  static Registry* const instance = new Registry();
  return *instance;
}

bool is_stopped(TunnelControl& control) {
  std::scoped_lock lock(control.flag_mu);
  return control.stopped;
}

void stop(TunnelControl& control) {
  {
    std::scoped_lock lock(control.flag_mu);
    control.stopped = true;
  }
  control.stop_cv.notify_all();
  std::optional<CtlKiller> killer;
  {
    std::scoped_lock lock(control.killer_mu);
    killer = std::exchange(control.killer, std::nullopt);
  }
  if (killer) killer->kill();
}

void store_killer(TunnelControl& control, std::optional<CtlKiller> killer) {
  std::scoped_lock lock(control.killer_mu);
  control.killer = std::move(killer);
}

// Only the thread of the machine's current entry may publish: a thread whose entry was removed
// (or replaced, when the target changed) has its states dropped.
void set_state(std::string_view machine_id, const TunnelControl& control, TunnelState state) {
  Registry& r = registry();
  std::scoped_lock lock(r.mu);
  const auto entry = r.tunnels.find(machine_id);
  if (entry == r.tunnels.end() || entry->second.control.get() != &control) return;
  r.states.insert_or_assign(std::string(machine_id), std::move(state));
  ++r.generation;
}

// Waits out the retry wait, or less when a stop arrives; spurious wake-ups wait on against the
// same deadline. steady_clock is CLOCK_MONOTONIC, which stands still while the machine sleeps.
void wait_before_retry(TunnelControl& control, std::chrono::seconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::unique_lock lock(control.flag_mu);
  control.stop_cv.wait_until(lock, deadline, [&] { return control.stopped; });
}

void run(const std::string& machine_id, const SshTarget& target, const fs::path& local_socket,
         const std::shared_ptr<TunnelControl>& control) {
  std::size_t failures = 0;
  while (!is_stopped(*control)) {
    set_state(machine_id, *control, {TunnelState::Kind::Connecting, {}});
    std::string reason;
    auto tunnel = CtlTunnel::start(target, local_socket);
    if (tunnel) {
      store_killer(*control, tunnel->killer());
      // A stop that arrived while the tunnel was starting found no killer to use; it is
      // honoured here, after the killer is stored, so that no tunnel outlives its stop.
      if (is_stopped(*control)) {
        store_killer(*control, std::nullopt);
        tunnel->killer().kill();
        (void)std::move(*tunnel).wait_exit();
        return;
      }
      set_state(machine_id, *control, {TunnelState::Kind::Up, {}});
      korvo_client::log::info(kLogTarget, "ctl tunnel is up", {{"machine", machine_id}});
      reason = std::move(*tunnel).wait_exit();
      store_killer(*control, std::nullopt);
      failures = 0;
    } else {
      ++failures;
      reason = std::move(tunnel.error());
    }
    if (is_stopped(*control)) return;
    korvo_client::log::info(kLogTarget, "ctl tunnel is down",
                            {{"machine", machine_id}, {"why", reason}});
    set_state(machine_id, *control, {TunnelState::Kind::Down, reason});
    wait_before_retry(*control, retry_wait(failures));
  }
}

bool same_target(const SshTarget& a, const SshTarget& b) {
  return a.destination == b.destination && a.binary == b.binary && a.session == b.session;
}

}  // namespace

std::chrono::seconds retry_wait(std::size_t failures) {
  return kRetryWaits[std::min(failures, kRetryWaits.size() - 1)];
}

void sync(const std::vector<WantedTunnel>& wanted, const fs::path& local_socket) {
  Registry& r = registry();
  std::scoped_lock lock(r.mu);

  std::vector<std::string> gone;
  for (const auto& [id, entry] : r.tunnels) {
    const bool kept = std::ranges::any_of(wanted, [&](const WantedTunnel& w) {
      return w.machine_id == id && same_target(w.target, entry.target);
    });
    if (!kept) gone.push_back(id);
  }
  for (const auto& id : gone) {
    auto node = r.tunnels.extract(id);
    stop(*node.mapped().control);
    r.states.erase(id);
    ++r.generation;
  }

  for (const auto& w : wanted) {
    if (r.tunnels.contains(w.machine_id)) continue;
    auto control = std::make_shared<TunnelControl>();
    r.tunnels.emplace(w.machine_id, Entry{w.target, control});
    r.states.insert_or_assign(w.machine_id, TunnelState{TunnelState::Kind::Connecting, {}});
    ++r.generation;
    try {
      std::thread([id = w.machine_id, target = w.target, local_socket, control] {
        korvo_client::thread_name::set_current("korvo-ctl-tunnel");
        run(id, target, local_socket, control);
      }).detach();
    } catch (const std::system_error& error) {
      korvo_client::log::warn(
          kLogTarget, fmt::format("ctl tunnel: could not start a thread: {}", error.what()));
      r.tunnels.erase(w.machine_id);
      r.states.erase(w.machine_id);
      ++r.generation;
    }
  }
}

std::optional<TunnelState> state(std::string_view machine_id) {
  Registry& r = registry();
  std::scoped_lock lock(r.mu);
  const auto found = r.states.find(machine_id);
  if (found == r.states.end()) return std::nullopt;
  return found->second;
}

void stop_all() {
  Registry& r = registry();
  std::scoped_lock lock(r.mu);
  for (auto& [id, entry] : r.tunnels) stop(*entry.control);
  r.tunnels.clear();
  r.states.clear();
  ++r.generation;
}

std::uint64_t generation() { return registry().generation.load(); }

}  // namespace korvo::gui::ctl_tunnel
