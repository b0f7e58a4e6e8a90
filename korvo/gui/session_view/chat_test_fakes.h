// korvo/gui/session_view/chat_test_fakes.h — in-memory stand-ins for the chat client and the chat
// views that the chat jobs' tests drive: each records every call under its own mutex, and the
// clock is a base instant moved by hand. Their bodies are compiled once (chat_test_fakes.cpp).
//   ChatFixture f;  f.directory->people = {person("p1")};
//   start_presence_round(f.chat, f.clock->now(), true);
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "korvo/gui/session_view/chat_jobs.h"
#include "korvo/gui/session_view/chat_ports.h"
#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::session_view::testing {

Contact person(std::string id, std::string name = {});
Contact tolka_agent(std::string id, std::string name = {});
Health health(bool allowed);

class TestClock {
 public:
  tolka_social::Instant now() const { return base_ + std::chrono::nanoseconds(offset_.load()); }
  void advance(std::chrono::nanoseconds by) { offset_ += by.count(); }
  tolka_social::Instant base() const { return base_; }

 private:
  tolka_social::Instant base_{std::chrono::hours(1)};
  std::atomic<std::int64_t> offset_{0};
};

class FakeDirectory : public ContactBook {
 public:
  std::vector<Contact> contacts() const override;
  std::vector<Contact> daemons() const override;
  std::optional<Contact> contact(std::string_view id) const override;
  std::expected<bool, std::string> accept(std::string_view id) override;

  mutable std::mutex mu;
  std::vector<Contact> people;
  std::vector<Contact> agents;
  std::expected<bool, std::string> accept_result = false;
  std::vector<std::string> accepted;
};

class FakeChannels : public ChannelBook {
 public:
  std::optional<Channel> get(std::string_view id) const override;
  std::vector<std::string> agents(std::string_view id) const override;

  mutable std::mutex mu;
  std::map<std::string, Channel> channels;
  std::map<std::string, std::vector<std::string>> attached;
  mutable std::vector<std::string> calls;
};

class FakeThreads : public ChatThreads {
 public:
  std::uint64_t unread(std::string_view thread) const override;
  std::optional<Line> last(std::string_view thread) const override;

  mutable std::mutex mu;
  std::map<std::string, std::uint64_t> counts;
  std::map<std::string, Line> lasts;
};

// Answers each contact from `answers` (a missing one fails with "unreachable"). While `hold` is
// set, a check waits until release().
class FakePeer : public LocalPeer {
 public:
  std::expected<Health, std::string> check(const Contact& contact) override;
  void release();
  bool wait_for_checks(std::size_t n);
  std::vector<std::string> checks();

  std::mutex mu;
  std::condition_variable changed;
  std::map<std::string, std::expected<Health, std::string>> answers;
  std::vector<std::string> checked;
  bool hold = false;
};

class FakeNet : public ChatNet {
 public:
  std::shared_ptr<LocalPeer> local() override;
  std::mutex mu;
  std::shared_ptr<FakePeer> peer;
  int asked = 0;  // calls of local()
};

// Records every call of the chat jobs into the views; a retry notice lands in `notes` by agent.
class RecordingViews : public ChatViews {
 public:
  void deliver_outbox(const Contact& contact) override;
  void spawn_worker(const Contact& agent) override;
  void retry_notice(tolka_social::SocialState&, const std::string& agent,
                    const std::string& text) override;
  void post_tolka_event(const std::string& agent, std::uint64_t, const Health&) override;
  // The windows' wake: a fresh snapshot, counted.
  void post_event() override;
  TranscriptItem thread_line(const ContactBook&, std::string_view thread,
                             const Line& line) const override;

  std::weak_ptr<tolka_social::SocialState> state;
  std::mutex mu;
  std::vector<std::string> delivered;
  std::vector<Contact> workers;
  std::vector<std::pair<std::string, std::string>> notes;
  std::vector<std::string> connected;
  std::atomic<int> wakes{0};
};

struct ChatFixture {
  ChatFixture();
  ~ChatFixture();
  ChatFixture(const ChatFixture&) = delete;
  ChatFixture& operator=(const ChatFixture&) = delete;

  std::shared_ptr<tolka_social::SocialState> state;
  std::shared_ptr<FakeDirectory> directory;
  std::shared_ptr<FakeChannels> channels;
  std::shared_ptr<FakeNet> net;
  std::shared_ptr<RecordingViews> views;
  std::shared_ptr<TestClock> clock;
  std::shared_ptr<std::atomic<bool>> active;
  std::shared_ptr<const ChatJobs> chat;
};

// Gives the fixture's net a fresh fake peer, and returns it.
std::shared_ptr<FakePeer> add_fake_peer(ChatFixture& f);

// Waits, at most a minute, for the jobs the test started; a failed assertion when they outlast it.
void wait_for_chat_jobs();

}  // namespace korvo::gui::session_view::testing
