// korvo/gui/tolka_social/agent_outbox.h — messages written to an agent conversation while the
// agent cannot be reached: queued in the offline store (at most its limit per agent), delivered
// in order by one worker per agent once a connection succeeds, and discarded by the user.
//   tolka_social::queue_for_agent(state, agent, conversation, text, reply);  // UI thread
//   tolka_social::spawn_outbox_delivery(state, agent, target, token);        // after a connect
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/tolka_social/social_state.h"
#include "korvo_client/tolka/transcript.h"

namespace korvo::gui::tolka_social {

inline constexpr std::string_view kAgentQueueFull =
    "Too many messages are waiting for it to come back";

// What an agent is sent for a message: the reply quote inline in front of the body,
// "> {who}: {text}" and a blank line, since the agent's API carries no quote of its own.
std::string agent_message_content(std::string_view text,
                                  const std::optional<korvo_client::tolka::Quote>& reply);

// Queues the message for the agent's conversation; publishes the open outbox with `sent` one
// more, or the queue-limit notice; then touches the agent and wakes the poller. Any thread.
void queue_for_agent(SocialState& state, std::string_view agent, std::string_view conversation,
                     std::string_view text, std::optional<korvo_client::tolka::Quote> reply);

// Starts the agent's delivery worker when the entry carries `token`, its outbox holds messages
// and no delivery runs for it. A refused thread is logged with "failed to spawn thread". Any
// thread.
void spawn_outbox_delivery(const std::shared_ptr<SocialState>& state, std::string_view agent,
                           std::shared_ptr<const ConnectTarget> target, std::uint64_t token);

// The delivery worker's body: sends the outbox as it stood, in order, until a failure other
// than "unauthorized" or the entry's token goes; then the open conversation of the agent is
// reloaded when nothing watches it. Clears the entry's delivering flag. Blocks.
void deliver_agent_outbox(SocialState& state, const std::string& agent, const ConnectTarget& target,
                          std::uint64_t token, const SharedFlag& delivering);

// Removes a waiting message of the open agent conversation or person thread; the outbox shown
// is reloaded. UI thread.
void discard_queued(SocialState& state, std::string_view request);

}  // namespace korvo::gui::tolka_social
