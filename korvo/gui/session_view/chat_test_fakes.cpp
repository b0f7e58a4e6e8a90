// The chat fakes' bodies, compiled once for the test programs that share them
// (chat_test_fakes.h).
#include "korvo/gui/session_view/chat_test_fakes.h"

#include <gtest/gtest.h>

#include "korvo/gui/jobs/spawn.h"

namespace korvo::gui::session_view::testing {

// The final false is what separates a person from the contact tolka_agent builds, which passes
// true there.
Contact person(std::string id, std::string name) {
  return Contact{std::move(id), std::move(name), std::nullopt, 0, false};
}

Contact tolka_agent(std::string id, std::string name) {
  return Contact{std::move(id), std::move(name), std::nullopt, 0, true};
}

// The kind is fixed to Korvo, so this answer never describes a daemon; a test that needs one must
// change the kind itself.
Health health(bool allowed) {
  Health h;
  h.kind = korvo_client::tolka::NodeKind::Korvo;
  h.allowed = allowed;
  return h;
}

// Returns a copy made under the lock, so the caller can walk it while a test changes the list.
std::vector<Contact> FakeDirectory::contacts() const {
  std::scoped_lock lock(mu);
  return people;
}

std::vector<Contact> FakeDirectory::daemons() const {
  std::scoped_lock lock(mu);
  return agents;
}

// People are searched first, so an id present in both lists yields the person.
std::optional<Contact> FakeDirectory::contact(std::string_view id) const {
  std::scoped_lock lock(mu);
  for (const auto* list : {&people, &agents}) {
    for (const Contact& c : *list) {
      if (c.id == id) return c;
    }
  }
  return std::nullopt;
}

// Records the id and gives the preset answer; neither list changes, so a test that expects the new
// contact must add it itself.
std::expected<bool, std::string> FakeDirectory::accept(std::string_view id) {
  std::scoped_lock lock(mu);
  accepted.emplace_back(id);
  return accept_result;
}

// The call is noted before the lookup, so a miss is recorded too.
std::optional<Channel> FakeChannels::get(std::string_view id) const {
  std::scoped_lock lock(mu);
  calls.push_back("get " + std::string(id));
  const auto it = channels.find(std::string(id));
  if (it == channels.end()) return std::nullopt;
  return it->second;
}

// An unknown channel gives an empty list, the same answer as a channel without agents.
std::vector<std::string> FakeChannels::agents(std::string_view id) const {
  std::scoped_lock lock(mu);
  calls.push_back("agents " + std::string(id));
  const auto it = attached.find(std::string(id));
  return it == attached.end() ? std::vector<std::string>{} : it->second;
}

// The key is matched exactly as passed, so x and #x are separate threads; one without a count
// reads as 0.
std::uint64_t FakeThreads::unread(std::string_view thread) const {
  std::scoped_lock lock(mu);
  const auto it = counts.find(std::string(thread));
  return it == counts.end() ? 0 : it->second;
}

std::optional<Line> FakeThreads::last(std::string_view thread) const {
  std::scoped_lock lock(mu);
  const auto it = lasts.find(std::string(thread));
  if (it == lasts.end()) return std::nullopt;
  return it->second;
}

// The id is recorded before the wait, so wait_for_checks can see a check that is still held. The
// answer is looked up after it, so a test may set answers while holding.
std::expected<Health, std::string> FakePeer::check(const Contact& contact) {
  std::unique_lock lock(mu);
  checked.push_back(contact.id);
  changed.notify_all();
  // Waiting gives up the mutex, which lets further checks and release() in; with hold unset it
  // passes at once.
  changed.wait(lock, [&] { return !hold; });
  const auto it = answers.find(contact.id);
  if (it == answers.end()) return std::unexpected(std::string("unreachable"));
  return it->second;
}

// Held checks and wait_for_checks share one condition variable, so a single notify could wake the
// wrong waiter.
void FakePeer::release() {
  std::scoped_lock lock(mu);
  hold = false;
  changed.notify_all();
}

// Counts the checks since the peer was made, not since the last call, and returns false after 30 s
// without reaching n.
bool FakePeer::wait_for_checks(std::size_t n) {
  std::unique_lock lock(mu);
  return changed.wait_for(lock, std::chrono::seconds(30), [&] { return checked.size() >= n; });
}

std::vector<std::string> FakePeer::checks() {
  std::scoped_lock lock(mu);
  return checked;
}

// The request is counted even while peer is null, which stands for a peer that has not started.
std::shared_ptr<LocalPeer> FakeNet::local() {
  std::scoped_lock lock(mu);
  ++asked;
  return peer;
}

void RecordingViews::deliver_outbox(const Contact& contact) {
  std::scoped_lock lock(mu);
  delivered.push_back(contact.id);
}

void RecordingViews::spawn_worker(const Contact& agent) {
  std::scoped_lock lock(mu);
  workers.push_back(agent);
}

// The port calls this with the state's mutex held, so mu is taken second; code holding mu must not
// go on to lock the state.
void RecordingViews::retry_notice(tolka_social::SocialState&, const std::string& agent,
                                  const std::string& text) {
  std::scoped_lock lock(mu);
  notes.emplace_back(agent, text);
}

void RecordingViews::post_tolka_event(const std::string& agent, std::uint64_t, const Health&) {
  std::scoped_lock lock(mu);
  connected.push_back(agent);
}

// Publishes before counting, so a test that sees wakes grow finds the new snapshot in place. Once
// the state is gone only the count moves.
void RecordingViews::post_event() {
  if (auto s = state.lock()) tolka_social::publish_fresh(*s);
  wakes.fetch_add(1);
}

TranscriptItem RecordingViews::thread_line(const ContactBook&, std::string_view thread,
                                           const Line& line) const {
  TranscriptItem item;
  item.id = line.id;
  item.text = std::string(thread) + ":" + line.text;
  return item;
}

// The clock and the active flag are captured as shared pointers by value, so a job that outlives
// the fixture can still read them.
ChatFixture::ChatFixture()
    : state(std::make_shared<tolka_social::SocialState>()),
      directory(std::make_shared<FakeDirectory>()),
      channels(std::make_shared<FakeChannels>()),
      net(std::make_shared<FakeNet>()),
      views(std::make_shared<RecordingViews>()),
      clock(std::make_shared<TestClock>()),
      active(std::make_shared<std::atomic<bool>>(true)) {
  views->state = state;
  chat = std::make_shared<const ChatJobs>(ChatJobs{state, directory, channels, net, views,
                                                   [c = clock] { return c->now(); },
                                                   [a = active] { return a->load(); }});
}

ChatFixture::~ChatFixture() = default;

// Assigns without taking the net's mutex, so call it before any job can ask for the peer.
std::shared_ptr<FakePeer> add_fake_peer(ChatFixture& f) {
  f.net->peer = std::make_shared<FakePeer>();
  return f.net->peer;
}

// ASSERT_TRUE returns only from this function, so the calling test runs on after a timeout.
void wait_for_chat_jobs() {
  constexpr std::chrono::seconds kJobsEnd{60};
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(kJobsEnd));
}

}  // namespace korvo::gui::session_view::testing
