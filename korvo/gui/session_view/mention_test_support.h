// korvo/gui/session_view/mention_test_support.h — the mention tests' channel: this device's peer
// (person_peers_test_support.h) with the fake tolka agent "bot" followed, the empty channel
// "ops" open, and the agent's entry connected on demand. Compiled once
// (mention_test_support.cpp).
//   MentionFixture f;
//   f.set_up(**fake, /*attach=*/true);
//   f.connect(**fake);
#pragma once

#include <string>
#include <vector>

#include "korvo/gui/session_view/person_peers_test_support.h"

namespace korvo_testing::fake_tolka {
class FakeTolka;
}  // namespace korvo_testing::fake_tolka

namespace korvo::gui::session_view::testing {

struct MentionFixture : PeerFixture {
  // "bot", followed, and attached to the empty channel "ops", which is open. The mention's wait
  // runs on a clock of its own that moves only when the answer sleeps.
  void set_up(const korvo_testing::fake_tolka::FakeTolka& fake, bool attach);
  // The agent's entry reaches it through this device's peer.
  void connect(const korvo_testing::fake_tolka::FakeTolka& fake);
  std::vector<Line> lines();
  std::string channel;
};

}  // namespace korvo::gui::session_view::testing
