/*
 * Splits the local peer's events into two paths. A mention gets a job of its own, which looks up
 * the channel and asks the links to answer; other events wait in a queue until take_peer_events
 * swaps it out. Only the queue path wakes the poller.
 */
#include "korvo/gui/tolka_social/peer_events.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo::gui::tolka_social {
namespace {

struct PeerEventQueue {
  std::mutex mu;
  std::vector<PeerEvent> events;  // guarded by mu
};

PeerEventQueue& peer_event_queue() {
  static PeerEventQueue queue;
  return queue;
}

void answer_if_attached(SocialState& state, const korvo_client::tolka::peer::Mention& mention) {
  auto local = korvo_client::tolka::peer::local();
  if (!local) return;
  if (auto channel = mention_channel(*local->channels(), mention))
    links_of(state)->answer_mention(*channel, mention.agent, mention.name);
}

}  // namespace

void on_peer_event(SocialState& state, PeerEvent event) {
  if (auto* mention = std::get_if<korvo_client::tolka::peer::Mention>(&event)) {
    // The job holds state by reference, so state must outlive it.
    auto started =
        jobs::spawn_job([&state, mention = std::move(*mention)] { answer_if_attached(state, mention); });
    if (!started) publish(state, [](SocialSnapshot& s) { s.notice = std::string(jobs::kSpawnFailed); });
    return;
  }
  {
    // The block ends the lock before wake_poller runs.
    PeerEventQueue& queue = peer_event_queue();
    std::scoped_lock lock(queue.mu);
    queue.events.push_back(std::move(event));
  }
  wake_poller();
}

std::vector<PeerEvent> take_peer_events() {
  PeerEventQueue& queue = peer_event_queue();
  std::scoped_lock lock(queue.mu);
  // Swapping under the lock puts an event in exactly one batch: this one or a later one.
  return std::exchange(queue.events, {});
}

std::optional<std::string> mention_channel(const korvo_client::tolka::channels::Channels& channels,
                                           const korvo_client::tolka::peer::Mention& mention) {
  // Thread "#c1" gives the ID "c1"; a thread without the "#", such as "p1", is no channel's and
  // gives none.
  if (!mention.thread.starts_with('#')) return std::nullopt;
  std::string id = mention.thread.substr(1);
  if (!channels.get(id)) return std::nullopt;
  const auto agents = channels.agents(id);
  if (std::ranges::find(agents, mention.agent) == agents.end()) return std::nullopt;
  return id;
}

}  // namespace korvo::gui::tolka_social
