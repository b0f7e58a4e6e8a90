// korvo/gui/session_view/mention_answer.h — an attached agent's answer to a mention of it in a
// channel, posted as this device's line in the agent's name, and the start of the answers of all
// the agents a channel line mentions.
//   start_mention_answers(chat, local, channel, text);  // after the line was sent, workers only
#pragma once

#include <memory>
#include <string>

#include "korvo/gui/session_view/person_chat.h"

namespace korvo_client::tolka::peer {
class Local;
}  // namespace korvo_client::tolka::peer

namespace korvo::gui::session_view {

// Lets the agent `agent` (device ID), mentioned as `name`, answer in the channel: an answering
// mark while it runs, the answer posted as this device's line in the agent's name, the outcome
// published, the thread reloaded. An agent without a client is "{name} is not connected.".
// Blocks for as long as the agent takes: workers only.
void answer_mention(const std::shared_ptr<PersonChat>& chat,
                    const korvo_client::tolka::peer::Local& local, const Channel& channel,
                    const std::string& agent, const std::string& name);

// Starts answer_mention, each on a thread of its own, for every agent attached to `channel`
// that `text` mentions. A refused thread publishes kSpawnFailed as the notice.
void start_mention_answers(const std::shared_ptr<PersonChat>& chat,
                           const std::shared_ptr<korvo_client::tolka::peer::Local>& local,
                           const Channel& channel, const std::string& text);

}  // namespace korvo::gui::session_view
