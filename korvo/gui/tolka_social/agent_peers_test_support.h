// korvo/gui/tolka_social/agent_peers_test_support.h — the agent connections' fixture with this
// device's peer on 127.0.0.1: the person side on its own stores, its peer started through the
// chat state's links, and the chat's clock moved by hand (a step wakes the poller). Compiled
// once (agent_peers_test_support.cpp).
//   AgentPeerFixture f;
//   tolka_panel::connect_agents(f.chat, {ticket}, true);
//   step_clock(3s);
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "korvo/gui/tolka_social/social_state.h"
#include "korvo_client/tolka/stores.h"
#include "testing/temp_dir.h"

namespace korvo::gui::session_view {
struct PersonChat;
}  // namespace korvo::gui::session_view

namespace korvo::gui::tolka_social::testing {

// The chat's clock in these tests; the fixture starts it at 1000 s.
Instant peer_test_now();
// Moves the clock and wakes the poller.
void step_clock(Duration by);

struct AgentPeerFixture {
  AgentPeerFixture();
  ~AgentPeerFixture();
  AgentPeerFixture(const AgentPeerFixture&) = delete;
  AgentPeerFixture& operator=(const AgentPeerFixture&) = delete;

  // The snapshot's row of the agent `id`; an empty row when there is none.
  AgentRow row(const std::string& id);
  // The device IDs of the agents this device's peer speaks for.
  std::vector<std::string> spoken_for();
  // Whether this process runs a peer, and its device ID.
  static bool peer_runs();
  static std::string own_id();

  korvo_testing::TempDir dir;
  korvo_client::tolka::Stores stores;
  std::shared_ptr<SocialState> state;
  std::shared_ptr<std::atomic<bool>> active;
  std::shared_ptr<session_view::PersonChat> chat;
};

}  // namespace korvo::gui::tolka_social::testing
