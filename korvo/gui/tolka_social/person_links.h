// korvo/gui/tolka_social/person_links.h — the chat state's links with the person side filled in:
// reviving a person, delivering its outbox, contact checks, reloading the open thread,
// answering a heard mention, and an agent's outbox and newest page, all on the person side's
// context (session_view/person_chat.h).
//   state.links = std::make_shared<PersonLinks>(state, config_dir, stores, person_chat);
#pragma once

#include <functional>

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
  // The views' drawer of an agent's SVG logo (set before the links are shared); without one no
  // logo is drawn.
  using LogoDrawer =
      std::function<std::shared_ptr<const chat_rows::AgentLogo>(std::string_view svg)>;
  void set_logo_drawer(LogoDrawer drawer) { logo_drawer_ = std::move(drawer); }
  std::shared_ptr<const chat_rows::AgentLogo> draw_logo(std::string_view svg) override {
    return logo_drawer_ ? logo_drawer_(svg) : nullptr;
  }
  // Runs on the caller's thread, which the peer's event hook started for it.
  void answer_mention(std::string_view channel_id, std::string_view agent,
                      std::string_view as_name) override;

 private:
  const std::shared_ptr<session_view::PersonChat> chat_;
  LogoDrawer logo_drawer_;
};

}  // namespace korvo::gui::tolka_social
