/*
 * Connects the chat state to the one local peer of the process. start_peer() builds that peer from
 * the stores, settings and online switch; the other calls look it up through peer::local() each
 * time, so they follow whichever peer is running and must cope with there being none.
 */
#include "korvo/gui/tolka_social/local_links.h"

#include <utility>

#include "korvo/gui/tolka_social/agent_details.h"
#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo/gui/tolka_social/peer_events.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo_client/relay.h"
#include "korvo_client/tolka/node/identity.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo::gui::tolka_social {

namespace peer = korvo_client::tolka::peer;

LocalLinks::LocalLinks(SocialState& state, std::filesystem::path config_dir,
                       korvo_client::tolka::Stores stores, NetworkForTesting network)
    : state_(state),
      config_dir_(std::move(config_dir)),
      stores_(std::move(stores)),
      network_(std::move(network)) {}

std::optional<std::vector<std::string>> LocalLinks::relays() const {
  // A list set by a test wins even when it is empty; the settings are then not read at all.
  if (network_.relays) return network_.relays;
  auto settings = korvo_client::relay::load_settings(config_dir_);
  if (!settings || settings->url.empty()) return std::nullopt;
  return settings->url;  // the relay secret stays out of the peer
}

std::expected<std::string, korvo_client::tolka::TolkaError> LocalLinks::start_peer() {
  // The event callback keeps a reference to the state, so the state must outlive the peer. The
  // online switch is read once here; later changes reach the peer through set_taking_calls().
  peer::Options options{.dir = config_dir_ / "tolka",
                        .nickname = user_name(),
                        .relays = relays(),
                        .directory = stores_.contacts,
                        .chats = stores_.chats,
                        .channels = stores_.channels,
                        .on_event = [&state = state_](peer::Event e) {
                          on_peer_event(state, std::move(e));
                        },
                        .on_answered = {},
                        .taking_calls = online_switch().load(),
                        .bind_addr = network_.bind_addr};
  auto started = peer::Local::start(std::move(options));
  if (!started) return std::unexpected(started.error());
  (*started)->on_heard([] { wake_poller(); });
  return (*started)->id();
}

std::expected<std::string, korvo_client::tolka::node::StartError> LocalLinks::own_device_id() {
  // Uses the same directory as start_peer() and does not need a running peer.
  return korvo_client::tolka::node::device_id(config_dir_ / "tolka");
}

bool LocalLinks::peer_running() { return peer::local() != nullptr; }

void LocalLinks::set_taking_calls(bool on) {
  // Without a peer the change is not stored here; the next start takes its value from
  // online_switch().
  if (auto running = peer::local()) running->taking_calls->store(on);
}

// The namespace must be spelled out, because inside the class the plain name finds this member,
// which takes no argument.
void LocalLinks::publish_daemons() { tolka_social::publish_daemons(state_); }

void LocalLinks::set_daemons(std::vector<peer::Daemon> daemons) {
  // With no peer running the list is dropped, so it has to be set again once one has started.
  if (auto running = peer::local()) running->set_daemons(std::move(daemons));
}

std::shared_ptr<const ConnectTarget> LocalLinks::connect_target(
    const korvo_client::tolka::Target& target) {
  auto running = peer::local();
  // Null tells the caller that there is no peer, and so no node to reach the target through.
  if (!running) return nullptr;
  return std::make_shared<const ConnectTarget>(
      ConnectTarget{korvo_client::tolka::Tolka{target, running->node()}});
}

}  // namespace korvo::gui::tolka_social
