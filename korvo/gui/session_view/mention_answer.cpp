/*
 * Lets agents attached to a channel answer lines that mention them. start_mention_answers picks
 * the agents from a snapshot and gives each a job; answer_mention marks the agent as answering,
 * asks it through its client and posts the reply through the local peer. The social lock is held
 * only while the agent's target is looked up, not during the slow exchange. Success and failure
 * both pass through finish_answer and a reload of the thread.
 */
#include "korvo/gui/session_view/mention_answer.h"

#include <fmt/format.h>

#include <mutex>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/chat_lists.h"
#include "korvo/gui/session_view/request_id.h"
#include "korvo/gui/session_view/thread_lines.h"
#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo/gui/tolka_social/error_text.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/mention/mentioned.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo::gui::session_view {
namespace {

namespace peer = korvo_client::tolka::peer;

// "the channel #ops with Ann, Bo", or "… with no one else yet".
std::string channel_place(const ContactBook& directory, const Channel& channel) {
  std::string members;
  for (const std::string& id : channel.members) {
    if (!members.empty()) members += ", ";
    members += device_short_name(directory, id);
  }
  return fmt::format("the channel #{} with {}", channel.name,
                     members.empty() ? "no one else yet" : members);
}

// The agents attached to the channel that the text mentions: (device ID, name as mentioned).
std::vector<AgentPair> mentioned_agents(const PersonChat& chat, const Channel& channel,
                                        const std::string& text) {
  // A snapshot is read, so no lock is held while names are matched.
  const auto snap = tolka_social::snapshot(*chat.state);
  std::vector<AgentPair> pairs;
  for (const auto& row : snap->agents) pairs.push_back({row.id, chat_rows::display_name(row)});
  // Narrowing to attached agents comes before the text is searched, so naming a followed agent
  // that is not attached to this channel finds nothing.
  const auto attached =
      agents_in_channel(std::move(pairs), chat.stores.channels->agents(channel.id));
  const auto names = agent_names(attached);
  std::vector<AgentPair> out;
  // Matching goes back from name to ID, so two attached agents both shown as "bot" are both picked
  // by one @bot.
  for (const std::string& name : korvo_client::tolka::mention::mentioned(text, names)) {
    for (const AgentPair& pair : attached) {
      if (pair.name == name) out.push_back(pair);
    }
  }
  return out;
}

}  // namespace

void answer_mention(const std::shared_ptr<PersonChat>& chat, const peer::Local& local,
                    const Channel& channel, const std::string& agent, const std::string& name) {
  tolka_social::SocialState& state = *chat->state;
  const std::string thread = channel_thread_key(channel.id);
  // Set before anything that can fail; each return of the lambda below leads to the finish_answer
  // call that reports on the same thread and name.
  tolka_social::mark_answering(state, thread, name);
  std::shared_ptr<const tolka_social::ConnectTarget> target;
  {
    // Copies the shared pointer under the lock, which keeps the target alive through the long wait
    // even if the watched entry changes its own.
    std::scoped_lock lock(state.mu);
    for (const tolka_social::Watched& entry : state.watched) {
      if (entry.id == agent && entry.target) target = entry.target;
    }
  }
  // Gathers the three ways to fail (no target, no answer, post refused) into one error text, so
  // the publishing below is written once.
  const auto outcome = [&]() -> std::expected<void, std::string> {
    if (!target) return std::unexpected(fmt::format("{} is not connected.", name));
    const ContactBook& directory = *chat->jobs->directory;
    const std::string own = tolka_social::user_name();
    // The question to the agent and the post to the channel get separate request IDs; this one
    // belongs to the question.
    const korvo_client::tolka::mention::Job job{.chats = chat->stores.chats,
                                                .agent = chat->agent_client(*target),
                                                .key = agent,
                                                .name = name,
                                                .thread = thread,
                                                .place = channel_place(directory, channel),
                                                .request = new_request_id()};
    const auto answer = korvo_client::tolka::mention::answer(
        job, [&](const Line& line) { return mention_author(own, directory, line); }, chat->pacing);
    if (!answer) return std::unexpected(tolka_social::tolka_error_text(answer.error()));
    // Passing the name is what marks the line as the agent's; send_worker passes none for a line
    // the user typed.
    auto posted = local.say_replying(channel, *answer, new_request_id(), name, std::nullopt);
    if (!posted) return std::unexpected(tolka_social::tolka_error_text(posted.error()));
    return {};
  }();
  tolka_social::finish_answer(state, thread, name, outcome);
  // Runs after a failure too, so the open thread is refreshed whichever way the answer ended.
  load_thread(*chat);
}

void start_mention_answers(const std::shared_ptr<PersonChat>& chat,
                           const std::shared_ptr<peer::Local>& local, const Channel& channel,
                           const std::string& text) {
  for (AgentPair& agent : mentioned_agents(*chat, channel, text)) {
    // Captures copies, because the job outlives this call and its loop variable. `local` is a
    // shared pointer, so the peer object stays alive until the answer is done.
    auto started = jobs::spawn_job([chat, local, channel, agent] {
      answer_mention(chat, *local, channel, agent.id, agent.name);
    });
    // No answering mark needs clearing here, since the mark is set inside the job; the loop goes
    // on to the next agent.
    if (!started) {
      tolka_social::publish(*chat->state,
                            [](auto& s) { s.notice = std::string(jobs::kSpawnFailed); });
    }
  }
}

}  // namespace korvo::gui::session_view
