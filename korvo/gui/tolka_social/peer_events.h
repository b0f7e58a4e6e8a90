// korvo/gui/tolka_social/peer_events.h — how the local peer's events reach the windows: heard
// lines and knocks wait in one process-wide queue (its own mutex, never the social one) that the
// windows' event pumps take, and wake the poller; a mention of an agent starts its answer.
//   options.on_event = [](peer::Event e) { tolka_social::on_peer_event(social_state(), e); };
//   for (auto& event : tolka_social::take_peer_events()) ...
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/tolka_social/social_state.h"
#include "korvo_client/tolka/peer/event.h"

namespace korvo_client::tolka::channels {
class Channels;
}  // namespace korvo_client::tolka::channels

namespace korvo::gui::tolka_social {

using PeerEvent = korvo_client::tolka::peer::Event;

// Called by the local peer on its own threads; returns at once. A mention whose thread cannot
// start shows kSpawnFailed as the chat's notice.
void on_peer_event(SocialState& state, PeerEvent event);

// Every queued event in arrival order; the queue is left empty. Any thread.
std::vector<PeerEvent> take_peer_events();

// The channel a mention is answered in: its thread is a channel's ("#" and its ID), the channel
// is known, and the agent is attached to it there. None otherwise.
std::optional<std::string> mention_channel(const korvo_client::tolka::channels::Channels& channels,
                                           const korvo_client::tolka::peer::Mention& mention);

}  // namespace korvo::gui::tolka_social
