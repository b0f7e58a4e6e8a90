// The agent connections' fixture, compiled once (agent_peers_test_support.h).
#include "korvo/gui/tolka_social/agent_peers_test_support.h"

#include <asio/ip/address_v4.hpp>
#include <algorithm>

#include "korvo/gui/session_view/person_chat.h"
#include "korvo/gui/tolka_social/person_links.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo::gui::tolka_social::testing {

using namespace std::chrono_literals;
namespace peer = korvo_client::tolka::peer;

namespace {

// Clock ticks since the epoch of Instant. Atomic because the test moves it while other threads
// read it, and global because state->clock is given a plain function, which cannot carry a
// fixture.
std::atomic<Instant::rep> g_peer_clock{0};

}  // namespace

Instant peer_test_now() { return Instant(Duration(g_peer_clock.load())); }

// The time moves before the wake, so the woken poller already sees the new value.
void step_clock(Duration by) {
  g_peer_clock.fetch_add(by.count());
  wake_poller();
}

AgentPeerFixture::AgentPeerFixture()
    : stores(korvo_client::tolka::open_stores(dir.path())),
      state(std::make_shared<SocialState>()),
      active(std::make_shared<std::atomic<bool>>(true)) {
  // Set before the chat and the links are made, as they may read the clock. After step_clock(3s)
  // it stands at 1003 s.
  g_peer_clock = (Instant{} + 1000s).time_since_epoch().count();
  state->clock = &peer_test_now;
  state->offline = stores.offline;
  // The lambda holds its own share of `active`, so a test's f.active->store(false) reaches the
  // chat.
  chat = session_view::make_person_chat(
      state, stores, [] { return peer_test_now(); }, [a = active] { return a->load(); });
  // Comes last because it takes the finished chat. Port 0 lets the system choose a free port on
  // the loopback address.
  state->links = std::make_shared<PersonLinks>(
      *state, dir.path(), stores, chat,
      LocalLinks::NetworkForTesting{korvo_p2p::UdpEndpoint(asio::ip::address_v4::loopback(), 0),
                                    std::vector<std::string>{}});
}

AgentPeerFixture::~AgentPeerFixture() = default;

// Returns a copy from one snapshot. The empty row lets a test poll for an agent that has not
// appeared yet.
AgentRow AgentPeerFixture::row(const std::string& id) {
  const auto s = snapshot(*state);
  auto it = std::ranges::find(s->agents, id, &AgentRow::id);
  return it != s->agents.end() ? *it : AgentRow{};
}

std::vector<std::string> AgentPeerFixture::spoken_for() {
  std::vector<std::string> ids;
  if (auto local = peer::local()) {
    for (const auto& d : local->daemons()->copy()) ids.push_back(d.id);
  }
  return ids;
}

bool AgentPeerFixture::peer_runs() { return peer::local() != nullptr; }

// Needs a running peer, as the pointer is used unchecked; peer_runs() tells whether there is one.
std::string AgentPeerFixture::own_id() { return peer::local()->id(); }

}  // namespace korvo::gui::tolka_social::testing
