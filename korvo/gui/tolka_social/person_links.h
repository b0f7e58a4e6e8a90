// korvo/gui/tolka_social/person_links.h — the chat state's links with the person side filled in:
// reviving a person, delivering its outbox, contact checks, reloading the open thread,
// answering a heard mention, and an agent's outbox and newest page, all on the person side's
// context (session_view/person_chat.h).
//   state.links = std::make_shared<PersonLinks>(state, config_dir, stores, person_chat);
#pragma once

#include <memory>

#include "korvo/gui/session_view/person_chat.h"
#include "korvo/gui/tolka_social/local_links.h"

namespace korvo::gui::tolka_social {

class PersonLinks : public LocalLinks {
 public:
  PersonLinks(SocialState& state, std::filesystem::path config_dir,
              korvo_client::tolka::Stores stores, std::shared_ptr<session_view::PersonChat> chat,
              NetworkForTesting network = {});

  void revive_contact(std::string_view device_id) override;
  void spawn_contact_delivery(std::string_view device_id) override;
  void spawn_presence_check(std::chrono::steady_clock::time_point now, bool active) override;
  void load_thread() override;
  void spawn_outbox_delivery(std::string_view device_id,
                             std::shared_ptr<const ConnectTarget> target,
                             std::uint64_t token) override;
  void load_newest(std::string_view device_id, const ConnectTarget& target, std::uint64_t token,
                   std::string_view conversation) override;
  // Runs on the caller's thread, which the peer's event hook started for it.
  void answer_mention(std::string_view channel_id, std::string_view agent,
                      std::string_view as_name) override;

 private:
  const std::shared_ptr<session_view::PersonChat> chat_;
};

}  // namespace korvo::gui::tolka_social
