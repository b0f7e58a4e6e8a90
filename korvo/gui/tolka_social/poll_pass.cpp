/*
 * Runs one poll pass: it hands out what the peer heard, takes a fingerprint of what the rows are
 * built from, and rebuilds them only if that differs from state.last_poll. The change counters are
 * read before the lists, so a change that lands in between is counted as new by the next pass. The
 * lists are fetched before state.mu is taken, and the rows are built and merged while it is held.
 */
#include "korvo/gui/tolka_social/poll_pass.h"

#include <utility>

#include "korvo/gui/session_view/chat_lists.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/tolka_social/store_ports.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo::gui::tolka_social {
namespace {

class ProcessPolledPeer final : public PolledPeer {
 public:
  explicit ProcessPolledPeer(std::shared_ptr<korvo_client::tolka::peer::Local> local)
      : local_(std::move(local)) {}
  std::vector<std::string> take_heard() override { return local_->take_heard(); }
  std::string device_id() const override { return local_->id(); }
  bool online() const override { return local_->taking_calls->load(); }

 private:
  std::shared_ptr<korvo_client::tolka::peer::Local> local_;
};

// Step 2: a heard agent is tried again now; a heard person is retried and gets its queue.
void handle_heard(SocialState& state, ChatLinks& links, PolledPeer& peer,
                  const korvo_client::tolka::contacts::Directory& directory) {
  // take_heard empties the peer's list, so an ID is handled by one pass only.
  for (const std::string& id : peer.take_heard()) {
    if (is_watched(state, id)) {
      wake_for(state, id);
      continue;
    }
    links.revive_contact(id);
    // A device that is no contact is still revived above but has no delivery to start.
    if (directory.contact(id)) links.spawn_contact_delivery(id);
  }
}

}  // namespace

std::shared_ptr<PolledPeer> process_polled_peer() {
  auto local = korvo_client::tolka::peer::local();
  if (!local) return nullptr;
  return std::make_shared<ProcessPolledPeer>(std::move(local));
}

void poll_once(SocialState& state, const PollSources& sources, Instant now, bool active) {
  auto links = links_of(state);
  // An empty peer function counts as no running peer.
  auto peer = sources.peer ? sources.peer() : nullptr;
  if (peer) {
    handle_heard(state, *links, *peer, *sources.directory);
    // Stands before the unchanged check, so contact checks go on in passes that rebuild nothing.
    links->spawn_presence_check(now, active);
  }

  PollFingerprint seen;
  seen.directory_changes = sources.directory->changes();
  seen.chats_changes = sources.chats->changes();
  seen.channels_changes = sources.channels->changes();
  seen.peer_running = peer != nullptr;
  seen.peer_online = peer && peer->online();
  seen.open = snapshot(state)->open;
  {
    std::scoped_lock lock(state.mu);
    seen.presence_changes = state.presence_changes;
    // Compared and stored under one lock, so of two overlapping passes with the same fingerprint
    // only one rebuilds.
    if (state.last_poll == seen) return;
    state.last_poll = seen;
  }

  auto agents = session_view::agent_pairs(sources.directory->daemons());
  auto contacts = sources.directory->contacts();
  auto channels = sources.channels->list();
  auto requests = sources.directory->requests();
  const StoreChatThreads chats(sources.chats);
  const StoreChannelBook book(sources.channels);
  {
    std::scoped_lock lock(state.mu);
    const session_view::PresenceMap presence = state.presence;
    PollRows rows;
    rows.contacts = session_view::contact_rows(std::move(contacts), presence, chats);
    rows.channels = session_view::channel_rows(std::move(channels), chats, book);
    rows.requests = std::move(requests);
    for (auto& pair : agents) rows.agent_names.emplace_back(std::move(pair.id), std::move(pair.name));
    rows.peer_running = peer != nullptr;
    if (peer) {
      rows.peer_device_id = peer->device_id();
      rows.peer_online = peer->online();
    }
    merge_poll(state, std::move(rows));
  }
  // Reached only after a rebuild, and called once state.mu is released.
  links->load_thread();
}

}  // namespace korvo::gui::tolka_social
