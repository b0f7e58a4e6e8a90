// The peer fixture's parts, compiled once for the peer tests (person_peers_test_support.h).
#include "korvo/gui/session_view/person_peers_test_support.h"

#include <asio/ip/address_v4.hpp>

#include "korvo/gui/session_view/person_reach.h"
#include "korvo/gui/tolka_social/peer_start.h"
#include "korvo/gui/tolka_social/person_links.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo::gui::session_view::testing {

using namespace std::chrono_literals;
namespace peer = korvo_client::tolka::peer;
namespace tolka = korvo_client::tolka;

// The members are built in the order of their declaration, so `dir` exists before the stores are
// opened in it. The links come last, because they are given the finished chat.
PeerFixture::PeerFixture()
    : stores(tolka::open_stores(dir.path())),
      state(std::make_shared<tolka_social::SocialState>()),
      clock(std::make_shared<TestClock>()),
      active(std::make_shared<std::atomic<bool>>(true)) {
  state->offline = stores.offline;
  // The clock and the flag are captured as shared pointers by value, so they live as long as the
  // chat that calls them. Tests move the time and switch `active` through the fixture's own
  // pointers.
  chat = make_person_chat(
      state, stores, [c = clock] { return c->now(); }, [a = active] { return a->load(); });
  // Port 0 lets the system choose a free port on the loopback address.
  state->links = std::make_shared<tolka_social::PersonLinks>(
      *state, dir.path(), stores, chat,
      tolka_social::LocalLinks::NetworkForTesting{
          korvo_p2p::UdpEndpoint(asio::ip::address_v4::loopback(), 0),
          std::vector<std::string>{}});
}

PeerFixture::~PeerFixture() {
  // Jobs may still use the chat and the links, so they end first. A destructor cannot hold a fatal
  // assertion, hence EXPECT.
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(120s));
  // The state holds links that were built on that same state and chat. Its hold on them is dropped
  // here, while the directory and the stores still exist.
  state->links = std::make_shared<tolka_social::ChatLinks>();
}

// The local peer belongs to the whole process. A failed start also returns false, but is recorded
// as a test failure first.
bool PeerFixture::start() {
  if (peer::local()) return false;
  auto started = tolka_social::ensure_peer(*state);
  EXPECT_TRUE(started) << started.error().message();
  return started.has_value();
}

// Needs a start() that returned true, because the local peer is dereferenced unchecked.
std::string PeerFixture::id() const { return peer::local()->id(); }

std::shared_ptr<const tolka_social::SocialSnapshot> PeerFixture::snap() const {
  return tolka_social::snapshot(*state);
}

void PeerFixture::open(tolka_social::OpenThread thread) {
  tolka_social::publish(*state, [&](auto& s) { s.open = thread; });
}

void PeerFixture::settle() { ASSERT_TRUE(jobs::wait_for_jobs_for_testing(120s)); }

// nullopt means that no check or send has recorded anything for the person, which differs from
// Unreachable.
std::optional<tolka_social::Presence> PeerFixture::presence(const std::string& id) {
  std::scoped_lock lock(state->mu);
  auto it = state->presence.find(id);
  return it == state->presence.end() ? std::nullopt : std::optional(it->second);
}

tolka_social::ContactRetry PeerFixture::retry(const std::string& id) {
  std::scoped_lock lock(state->mu);
  return tolka_social::retry_for(*state, id);
}

std::vector<std::string> PeerFixture::outbox(const std::string& id) {
  std::vector<std::string> out;
  for (const Queued& q : person_outbox(*chat, id)) out.push_back(q.text);
  return out;
}

std::vector<std::string> texts_of(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (const Line& l : lines) out.push_back(l.text);
  return out;
}

}  // namespace korvo::gui::session_view::testing
