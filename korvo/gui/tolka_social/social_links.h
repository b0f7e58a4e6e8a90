// korvo/gui/tolka_social/social_links.h — what the shared chat state calls of the chat's other
// parts: the local peer's start and its taking-calls switch, the agent connections (which agents
// this device speaks for) and the person side (retries, deliveries, checks, thread loads, mention
// answers). The process installs the real ones; until then every call does nothing.
//   social_state().links = std::make_shared<MyLinks>();
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/tolka/node/start_error.h"
#include "korvo_client/tolka/peer/daemons.h"
#include "korvo_client/tolka/tolka_error.h"

namespace korvo_client::tolka {
struct Target;
}  // namespace korvo_client::tolka

namespace korvo::gui::chat_rows {
struct AgentLogo;
}  // namespace korvo::gui::chat_rows

namespace korvo::gui::tolka_social {

struct ConnectTarget;

class ChatLinks {
 public:
  virtual ~ChatLinks() = default;

  // Starts the local peer when it does not run yet; its device ID, or why it could not start.
  virtual std::expected<std::string, korvo_client::tolka::TolkaError> start_peer() {
    return std::unexpected(korvo_client::tolka::TolkaError::Start{"the chat is not built in"});
  }
  // This device's ID from the identity folder (the key is made when missing).
  virtual std::expected<std::string, korvo_client::tolka::node::StartError> own_device_id() {
    return std::unexpected(korvo_client::tolka::node::StartError::endpoint("not built in"));
  }
  // Whether the local peer runs.
  virtual bool peer_running() { return false; }
  // Sets the running peer's taking-calls switch; nothing while it does not run.
  virtual void set_taking_calls(bool /*on*/) {}
  // Tells the local peer which tolka agents this device speaks for.
  virtual void publish_daemons() {}
  // Hands the running local peer the agents it speaks for; nothing while it does not run.
  virtual void set_daemons(std::vector<korvo_client::tolka::peer::Daemon> /*daemons*/) {}
  // The agent's client through the running local peer; null while it does not run.
  virtual std::shared_ptr<const ConnectTarget> connect_target(
      const korvo_client::tolka::Target& /*target*/) {
    return nullptr;
  }
  // An agent's SVG logo drawn for the views; null when it cannot be drawn.
  virtual std::shared_ptr<const chat_rows::AgentLogo> draw_logo(std::string_view /*svg*/) {
    return nullptr;
  }
  // Starts sending the agent's queued messages (it just came online) through `target`, while
  // its entry carries `token`.
  virtual void spawn_outbox_delivery(std::string_view /*device_id*/,
                                     std::shared_ptr<const ConnectTarget> /*target*/,
                                     std::uint64_t /*token*/) {}
  // Loads the newest items of the agent's open conversation. Blocks.
  virtual void load_newest(std::string_view /*device_id*/, const ConnectTarget& /*target*/,
                           std::uint64_t /*token*/, std::string_view /*conversation*/) {}

  // A person who just called is worth retrying at once.
  virtual void revive_contact(std::string_view /*device_id*/) {}
  // Starts delivering the person's queued messages.
  virtual void spawn_contact_delivery(std::string_view /*device_id*/) {}
  // Starts a round of contact checks when one is due (`active`: the application is active).
  virtual void spawn_presence_check(std::chrono::steady_clock::time_point /*now*/,
                                    bool /*active*/) {}
  // Reloads the open person or channel thread's lines.
  virtual void load_thread() {}
  // Answers a mention of `agent` in the channel.
  virtual void answer_mention(std::string_view /*channel_id*/, std::string_view /*agent*/,
                              std::string_view /*as_name*/) {}
};

}  // namespace korvo::gui::tolka_social
