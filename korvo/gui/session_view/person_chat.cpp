// The person side's context and the chat jobs' hand-backs into it (person_chat.h).
#include "korvo/gui/session_view/person_chat.h"

#include <utility>

#include "korvo/gui/session_view/mention_answer.h"
#include "korvo/gui/session_view/person_reach.h"
#include "korvo/gui/session_view/thread_lines.h"
#include "korvo/gui/tolka_social/agent_connect.h"
#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/store_ports.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo::gui::session_view {
namespace {

namespace peer = korvo_client::tolka::peer;

// The chat jobs' calls back into the chat views.
class PersonViews final : public ChatViews {
 public:
  // Holds the chat weakly because the chat owns its jobs and the jobs own these views; a shared
  // pointer would close the circle and none of them would ever be freed.
  explicit PersonViews(std::weak_ptr<PersonChat> chat) : chat_(std::move(chat)) {}

  // Does nothing once the chat is gone. The lock gives a shared pointer that keeps the chat alive
  // for the length of the call.
  void deliver_outbox(const Contact& contact) override {
    if (auto chat = chat_.lock()) spawn_contact_delivery(chat, contact);
  }
  // An accepted agent is followed like the saved ones, by its ticket, else its device ID.
  void spawn_worker(const Contact& agent) override {
    if (auto chat = chat_.lock()) {
      tolka_panel::connect_agents(chat, {agent.ticket.value_or(agent.id)},
                                  tolka_social::online_switch().load());
    }
  }
  // Works on the state passed in and takes no lock of its own, so it needs no chat pointer.
  void retry_notice(tolka_social::SocialState& locked, const std::string& agent,
                    const std::string& text) override {
    tolka_social::note_connect_failure(locked, agent, text);
  }
  // The token is passed on unchanged, so finish_connect can tell which connection attempt this
  // health result belongs to.
  void post_tolka_event(const std::string& agent, std::uint64_t token,
                        const Health& health) override {
    if (auto chat = chat_.lock()) tolka_social::finish_connect(*chat->state, agent, token, health);
  }
  void post_event() override { tolka_social::wake_poller(); }
  // Turns the thread key back into an open thread and builds the row from its arguments alone, so
  // it works even after the chat is gone.
  TranscriptItem thread_line(const ContactBook& directory, std::string_view thread,
                             const Line& line) const override {
    return line_row(directory, open_of_key(thread), line);
  }

 private:
  std::weak_ptr<PersonChat> chat_;
};

// Looks for the peer at each call, so delivery can begin once a peer runs, without rebuilding the
// chat. The returned sender holds the peer by shared pointer and keeps it alive while lines go
// out.
std::optional<OutboxSend> process_outbox_sender() {
  auto local = peer::local();
  if (!local) return std::nullopt;
  return [local](const Contact& contact, const Queued& queued) {
    // Reuses the request ID stored with the queued line, so repeated attempts at one line carry
    // the same ID, unlike a direct send, which makes a new one.
    return local->send_replying(contact, queued.text, queued.request, std::nullopt, queued.reply);
  };
}

}  // namespace

std::shared_ptr<PersonChat> make_person_chat(std::shared_ptr<tolka_social::SocialState> state,
                                             korvo_client::tolka::Stores stores,
                                             std::function<tolka_social::Instant()> now,
                                             std::function<bool()> active) {
  // Created before its jobs because PersonViews needs a weak pointer to it. Until `jobs` is
  // assigned below, the chat's now() and active() must not be called, as both go through it.
  auto chat = std::make_shared<PersonChat>();
  // `state` and `stores` are copied rather than moved, since the jobs built next use them too;
  // `now` and `active` are needed only there and are moved.
  chat->state = state;
  chat->stores = stores;
  chat->jobs = std::make_shared<const ChatJobs>(
      ChatJobs{state, std::make_shared<tolka_social::StoreContactBook>(stores.contacts),
               std::make_shared<tolka_social::StoreChannelBook>(stores.channels),
               std::make_shared<tolka_social::ProcessChatNet>(),
               std::make_shared<PersonViews>(chat), std::move(now), std::move(active)});
  // Stores the function itself and does not call it, so no peer has to run when the chat is made.
  chat->outbox_sender = &process_outbox_sender;
  chat->agent_client = [](const tolka_social::ConnectTarget& target) {
    return korvo_client::tolka::mention::agent_of(target.client);
  };
  return chat;
}

}  // namespace korvo::gui::session_view
