// korvo/gui/tolka_social/social_agents.h — the followed tolka agents and the user's switches on
// the shared chat state: adding and removing an agent, marking it wanted now, the online switch,
// and the readers the views use.
//   const auto token = tolka_social::add_agent(state, device_id, saved_target);
//   tolka_social::wake_for(state, device_id);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::tolka_social {

// $USER when set, valid UTF-8 and not empty, else "korvo".
std::string user_name();

// Readers.
bool is_watched(SocialState& state, std::string_view device_id);
// The row of the agent whose conversation is open, or null.
const AgentRow* open_agent_row(const SocialSnapshot& snapshot);
// The agents still answering in the open person's or channel's thread, in mark order.
std::vector<std::string> answering_here(const SocialSnapshot& snapshot);

// Follows the agent afresh (any earlier entry of it goes) and shows its row as trying, named
// from the offline store; the new entry's number. Takes the mutex.
std::uint64_t add_agent(SocialState& state, std::string_view device_id,
                        std::string_view saved_target);

// Marks a followed agent as wanted now: an online one only polls now; any other one also gets
// one more attempt before it stops again, and a stopped one shows trying. The caller holds the
// mutex.
void touch(SocialState& locked, std::string_view device_id);
// A stopped agent's row shows trying and loses its note. The caller holds the mutex.
void mark_trying(SocialState& locked, std::string_view device_id);
// touch, then wake the poller (the mutex released first). Take the mutex themselves.
void wake_for(SocialState& state, std::string_view device_id);
void wake_all(SocialState& state);

// The user's online switch: published at once; a worker starts the local peer and switches its
// taking calls on, or switches them off. A refused worker shows kSpawnFailed on the panel.
void set_online(SocialState& state, bool online);

// The agent contact was removed from the stores: its entry and row go, its open conversation
// closes, and the local peer stops speaking for it.
void after_contact_removed(SocialState& state, std::string_view device_id);

}  // namespace korvo::gui::tolka_social
