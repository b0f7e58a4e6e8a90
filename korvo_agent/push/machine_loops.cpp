// korvo_agent/push/machine_loops.cpp — the saved-machines loop: one watch (machine_watch.cpp) per
// enabled machine with an ssh route, replaced when its machine changes.
#include <map>
#include <utility>
#include <vector>

#include "korvo_agent/internal/guarded.h"
#include "korvo_agent/push/loops.h"
#include "korvo_agent/push/store.h"
#include "korvo_client/discovery.h"
#include "korvo_client/machines.h"

namespace korvo_agent::push {
namespace {

using korvo_client::transport::SshTarget;

}  // namespace

// Works in rounds: drop ended watches, read the machine list, retire watches that no longer fit
// it, start those it lacks, then pause. While no device is registered it holds no running watch
// and sleeps in the store instead.
void follow_machines(const PushContext& context, std::stop_token stop) {
  struct Running {
    SshTarget route;
    MachineWatch watch;
  };
  std::map<std::string, Running> running;
  // Watches asked to stop: their threads are joined once they have ended, never in a round's way.
  std::vector<MachineWatch> retired;
  const auto retire = [&](MachineWatch watch) {
    // The abort only asks. A jthread joins when destroyed, so dropping the watch here could hold
    // up the round for as long as an ssh poll takes.
    watch.abort();
    retired.push_back(std::move(watch));
  };

  while (!stop.stop_requested()) {
    std::erase_if(retired, [](const MachineWatch& w) { return w.finished(); });
    // Once a registration arrives the round carries on with the machine list at once, so new
    // watches need not wait out a refresh pause.
    if (context.store->is_empty()) {
      for (auto& [id, entry] : running) retire(std::move(entry.watch));
      running.clear();
      if (!context.store->wait_for_registration(stop)) break;
    }
    auto listed = internal::guarded([&] {
      return korvo_client::machines::list_machines(korvo_client::discovery::config_dir(),
                                                   context.session);
    });
    std::map<std::string, SshTarget> kept;
    for (const auto& machine :
         listed ? *listed : std::vector<korvo_client::machines::MachineInfo>{}) {
      if (!machine.enabled || machine.id == "local") continue;
      // A machine without an ssh route is left out, and thereby counts as gone in the comparison
      // below.
      if (auto route = machine.ssh_target()) kept.emplace(machine.id, std::move(*route));
    }
    for (auto it = running.begin(); it != running.end();) {
      const auto now = kept.find(it->first);
      // A finished watch must go too: watch_machine returns by itself when it finds the store
      // empty. If a device registers again before this loop looks, the dead entry would otherwise
      // block a new watch for that id.
      if (it->second.watch.finished() || now == kept.end() || now->second != it->second.route) {
        retire(std::move(it->second.watch));
        it = running.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [id, route] : kept) {
      // An unchanged machine keeps its watch and so its memory of agent states; a restarted one
      // would merely record its first list.
      if (running.contains(id)) continue;
      running.emplace(id, Running{route, start_machine_watch(context, id, route)});
    }
    if (!pause_for(*context.clock, kMachineListRefresh, stop)) break;
  }
  // Every watch is asked to stop before the destructors join the threads, so they wind down side
  // by side instead of one after another.
  for (auto& [id, entry] : running) entry.watch.abort();
  for (auto& watch : retired) watch.abort();
}

}  // namespace korvo_agent::push
