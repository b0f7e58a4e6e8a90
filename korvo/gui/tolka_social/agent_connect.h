// korvo/gui/tolka_social/agent_connect.h — keeping the followed tolka agents connected: the
// poller's connect job of one agent, the end of an agent's first connection, and the start of
// following the agents the user added (module tolka_panel).
//   tolka_panel::connect_agents(person_chat, {ticket}, settings.tolka_online);
//   tolka_social::connect_agent(state, id, target, token, std::nullopt);  // a worker
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/tolka_social/agent_details.h"
#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::session_view {
struct PersonChat;
}  // namespace korvo::gui::session_view

namespace korvo::gui::tolka_social {

// One attempt's outcome: the health answer with the details, or the error's display text.
struct AgentAttemptResult {
  std::expected<tolka::Health, std::string> connection;
  AgentDetails details;
};

// Applies an attempt to the entry with this ID and token; a newer entry of the agent (another
// token) drops it. Then the local peer learns the online agents. Whether the row is online now.
// Takes the mutex.
bool settle_attempt(SocialState& state, std::string_view device_id, std::uint64_t token,
                    const AgentAttemptResult& result);

// The poller's job of one agent: connects, loads the details its row still lacks, settles the
// attempt; an online agent then sends its outbox and, with `conversation`, loads that
// conversation's newest items. Blocks: workers only.
void connect_agent(SocialState& state, std::string_view device_id, const ConnectTarget& target,
                   std::uint64_t token, const std::optional<std::string>& conversation);

// The first connection of an agent succeeded with `health`: its details (all of them) are
// loaded with the entry's target and settled, and an online agent sends its outbox. Nothing when
// the entry with this token is gone. Blocks: workers only.
void finish_connect(SocialState& state, std::string_view device_id, std::uint64_t token,
                    const tolka::Health& health);

}  // namespace korvo::gui::tolka_social

namespace korvo::gui::tolka_panel {

// Follows the saved agents (device IDs or tickets; texts that do not parse are skipped) afresh
// with the user's online switch `online`: starts the poller on the first call, publishes each
// agent as trying, then on one worker starts the local peer and each agent's first connection.
// A refused worker is logged with "failed to spawn thread". UI thread or any other.
void connect_agents(const std::shared_ptr<session_view::PersonChat>& chat,
                    const std::vector<std::string>& saved_targets, bool online);

}  // namespace korvo::gui::tolka_panel
