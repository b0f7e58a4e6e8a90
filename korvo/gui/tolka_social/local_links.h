// korvo/gui/tolka_social/local_links.h — the chat state's links on the process's local peer:
// starting it with the chat's stores, this device's name, the relay settings and the online
// switch; its identity; its taking-calls switch. The agent connections and the person side
// override the rest.
//   state.links = std::make_shared<LocalLinks>(state, config_dir, tolka_stores(config_dir));
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/tolka_social/social_links.h"
#include "korvo/gui/tolka_social/social_state.h"
#include "korvo_client/tolka/stores.h"
#include "korvo_p2p/addr.h"

namespace korvo::gui::tolka_social {

class LocalLinks : public ChatLinks {
 public:
  // Tests bind the loopback address and name the relays; the program leaves both unset.
  struct NetworkForTesting {
    std::optional<korvo_p2p::UdpEndpoint> bind_addr;
    std::optional<std::vector<std::string>> relays;
  };

  LocalLinks(SocialState& state, std::filesystem::path config_dir,
             korvo_client::tolka::Stores stores, NetworkForTesting network = {});

  std::expected<std::string, korvo_client::tolka::TolkaError> start_peer() override;
  std::expected<std::string, korvo_client::tolka::node::StartError> own_device_id() override;
  bool peer_running() override;
  void set_taking_calls(bool on) override;
  void publish_daemons() override;
  void set_daemons(std::vector<korvo_client::tolka::peer::Daemon> daemons) override;
  std::shared_ptr<const ConnectTarget> connect_target(
      const korvo_client::tolka::Target& target) override;

 private:
  // The relay URLs of the settings; none (the defaults) when they do not load or list none.
  std::optional<std::vector<std::string>> relays() const;

  SocialState& state_;
  const std::filesystem::path config_dir_;
  const korvo_client::tolka::Stores stores_;
  const NetworkForTesting network_;
};

}  // namespace korvo::gui::tolka_social
