#include "korvo/gui/tolka_chat/social_chat.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/chat_lists.h"
#include "korvo/gui/session_view/contact_ops.h"
#include "korvo/gui/session_view/person_chat.h"
#include "korvo/gui/tolka_chat/agent_logo.h"
#include "korvo/gui/tolka_social/agent_connect.h"
#include "korvo/gui/tolka_social/peer_start.h"
#include "korvo/gui/tolka_social/person_links.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/store_ports.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo_client/tolka/stores.h"

namespace korvo::gui::tolka_chat {
namespace {

namespace social = tolka_social;

// The directory's agent contacts, each by its ticket, else its device ID. Worker.
void connect_saved_agents(const std::shared_ptr<session_view::PersonChat>& person, bool online) {
  std::vector<std::string> targets;
  for (const auto& agent : person->jobs->directory->daemons()) {
    targets.push_back(agent.ticket.value_or(agent.id));
  }
  tolka_panel::connect_agents(person, targets, online);
}

class SocialChat final : public Chat {
 public:
  // The stores, once the worker opened them; shared with it.
  struct Opened {
    std::mutex mu;
    std::shared_ptr<korvo_client::tolka::chat::Chats> chats;  // guarded by mu
    std::shared_ptr<session_view::PersonChat> person;         // guarded by mu
    // The online switch start_worker was called with before the stores were open.
    std::optional<bool> start_online;  // guarded by mu
  };

  explicit SocialChat(std::shared_ptr<Opened> opened) : opened_(std::move(opened)) {}

  // Follows the directory's agents once the stores are open (at once when they are).
  void start_worker(const settings::Settings& settings) override {
    std::shared_ptr<session_view::PersonChat> person;
    {
      std::scoped_lock lock(opened_->mu);
      person = opened_->person;
      if (!person) opened_->start_online = settings.tolka_online;
    }
    if (!person) return;
    auto started = jobs::spawn_job(
        [person, online = settings.tolka_online] { connect_saved_agents(person, online); });
    if (!started) spdlog::warn("{}", jobs::kSpawnFailed);
  }
  std::shared_ptr<const ChatSocial> snapshot() override {
    return social::snapshot(social::social_state());
  }
  void remove_contact(const std::string& id) override {
    std::shared_ptr<session_view::PersonChat> person;
    {
      std::scoped_lock lock(opened_->mu);
      person = opened_->person;
    }
    if (person) session_view::remove_contact(*person, id);
  }
  std::shared_ptr<session_view::PersonChat> person() override {
    std::scoped_lock lock(opened_->mu);
    return opened_->person;
  }
  std::vector<session_view::ChatSummary> chat_summaries() override {
    std::shared_ptr<korvo_client::tolka::chat::Chats> chats;
    {
      std::scoped_lock lock(opened_->mu);
      chats = opened_->chats;
    }
    if (!chats) return {};
    const auto s = snapshot();
    return session_view::chat_summaries(s->contacts, s->channel_rows,
                                        social::StoreChatThreads(std::move(chats)));
  }

 private:
  std::shared_ptr<Opened> opened_;
};

// Opens the process's chat stores, hands them to the shared state and publishes the own
// identity. Worker.
void open_chat_stores(const std::filesystem::path& config_dir,
                      const std::shared_ptr<SocialChat::Opened>& opened) {
  const auto& stores = korvo_client::tolka::tolka_stores(config_dir);
  social::SocialState& state = social::social_state();
  // The process's state lives as long as the process: the person side holds it without owning.
  auto person = session_view::make_person_chat(
      std::shared_ptr<social::SocialState>(std::shared_ptr<void>(), &state), stores,
      [] { return std::chrono::steady_clock::now(); }, [] { return app_active(); });
  auto links = std::make_shared<social::PersonLinks>(state, config_dir, stores, person);
  links->set_logo_drawer(&rasterise_logo);
  {
    std::scoped_lock lock(state.mu);
    state.offline = stores.offline;
    state.links = std::move(links);
  }
  // The own device ID (or why it cannot be read) is in the snapshot from the start, also while
  // the chat is off or its peer cannot start. Before the stores are handed out: a later start
  // of the agents then publishes the online switch after it, never under it.
  social::refresh_identity(state);
  std::optional<bool> start_online;
  {
    std::scoped_lock lock(opened->mu);
    opened->chats = stores.chats;
    opened->person = person;
    start_online = std::exchange(opened->start_online, std::nullopt);
  }
  if (start_online) connect_saved_agents(person, *start_online);
}

}  // namespace

std::shared_ptr<Chat> social_chat(const std::filesystem::path& config_dir) {
  add_app_wake_hook(&social::note_app_activated);
  auto opened = std::make_shared<SocialChat::Opened>();
  auto started = jobs::spawn_job([config_dir, opened] { open_chat_stores(config_dir, opened); });
  if (!started) spdlog::warn("{}", jobs::kSpawnFailed);
  return std::make_shared<SocialChat>(std::move(opened));
}

}  // namespace korvo::gui::tolka_chat
