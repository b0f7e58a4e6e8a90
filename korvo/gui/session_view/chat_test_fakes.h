// korvo/gui/session_view/chat_test_fakes.h — in-memory stand-ins for the chat client and the chat
// views that the chat jobs' tests drive: each records every call under its own mutex, and the
// clock is a base instant moved by hand.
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

inline Contact person(std::string id, std::string name = {}) {
  return Contact{std::move(id), std::move(name), std::nullopt, 0, false};
}
inline Contact tolka_agent(std::string id, std::string name = {}) {
  return Contact{std::move(id), std::move(name), std::nullopt, 0, true};
}
inline Health health(bool allowed) {
  Health h;
  h.kind = korvo_client::tolka::NodeKind::Korvo;
  h.allowed = allowed;
  return h;
}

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
  std::vector<Contact> contacts() const override {
    std::scoped_lock lock(mu);
    return people;
  }
  std::vector<Contact> daemons() const override {
    std::scoped_lock lock(mu);
    return agents;
  }
  std::optional<Contact> contact(std::string_view id) const override {
    std::scoped_lock lock(mu);
    for (const auto* list : {&people, &agents}) {
      for (const Contact& c : *list) {
        if (c.id == id) return c;
      }
    }
    return std::nullopt;
  }
  std::expected<bool, std::string> accept(std::string_view id) override {
    std::scoped_lock lock(mu);
    accepted.emplace_back(id);
    return accept_result;
  }

  mutable std::mutex mu;
  std::vector<Contact> people;
  std::vector<Contact> agents;
  std::expected<bool, std::string> accept_result = false;
  std::vector<std::string> accepted;
};

class FakeChannels : public ChannelBook {
 public:
  std::optional<Channel> get(std::string_view id) const override {
    std::scoped_lock lock(mu);
    calls.push_back("get " + std::string(id));
    const auto it = channels.find(std::string(id));
    if (it == channels.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::string> agents(std::string_view id) const override {
    std::scoped_lock lock(mu);
    calls.push_back("agents " + std::string(id));
    const auto it = attached.find(std::string(id));
    return it == attached.end() ? std::vector<std::string>{} : it->second;
  }

  mutable std::mutex mu;
  std::map<std::string, Channel> channels;
  std::map<std::string, std::vector<std::string>> attached;
  mutable std::vector<std::string> calls;
};

class FakeThreads : public ChatThreads {
 public:
  std::uint64_t unread(std::string_view thread) const override {
    std::scoped_lock lock(mu);
    const auto it = counts.find(std::string(thread));
    return it == counts.end() ? 0 : it->second;
  }
  std::optional<Line> last(std::string_view thread) const override {
    std::scoped_lock lock(mu);
    const auto it = lasts.find(std::string(thread));
    if (it == lasts.end()) return std::nullopt;
    return it->second;
  }

  mutable std::mutex mu;
  std::map<std::string, std::uint64_t> counts;
  std::map<std::string, Line> lasts;
};

// Answers each contact from `answers` (a missing one fails with "unreachable"). While `hold` is
// set, a check waits until release().
class FakePeer : public LocalPeer {
 public:
  std::expected<Health, std::string> check(const Contact& contact) override {
    std::unique_lock lock(mu);
    checked.push_back(contact.id);
    changed.notify_all();
    changed.wait(lock, [&] { return !hold; });
    const auto it = answers.find(contact.id);
    if (it == answers.end()) return std::unexpected(std::string("unreachable"));
    return it->second;
  }
  void release() {
    std::scoped_lock lock(mu);
    hold = false;
    changed.notify_all();
  }
  bool wait_for_checks(std::size_t n) {
    std::unique_lock lock(mu);
    return changed.wait_for(lock, std::chrono::seconds(30), [&] { return checked.size() >= n; });
  }
  std::vector<std::string> checks() {
    std::scoped_lock lock(mu);
    return checked;
  }

  std::mutex mu;
  std::condition_variable changed;
  std::map<std::string, std::expected<Health, std::string>> answers;
  std::vector<std::string> checked;
  bool hold = false;
};

class FakeNet : public ChatNet {
 public:
  std::shared_ptr<LocalPeer> local() override {
    std::scoped_lock lock(mu);
    ++asked;
    return peer;
  }
  std::mutex mu;
  std::shared_ptr<FakePeer> peer;
  int asked = 0;  // calls of local()
};

// Records every call of the chat jobs into the views; a retry notice lands in `notes` by agent.
class RecordingViews : public ChatViews {
 public:
  struct Sent {
    std::string channel;
    std::string agent;
    std::string text;
    friend bool operator==(const Sent&, const Sent&) = default;
  };

  void deliver_outbox(const Contact& contact) override {
    std::scoped_lock lock(mu);
    delivered.push_back(contact.id);
  }
  void send_to_channel_agent(std::shared_ptr<LocalPeer>, const Channel& channel,
                             const std::string& agent, const std::string& text) override {
    std::scoped_lock lock(mu);
    sent.push_back({channel.id, agent, text});
  }
  void spawn_worker(const Contact& agent) override {
    std::scoped_lock lock(mu);
    workers.push_back(agent);
  }
  void retry_notice(tolka_social::SocialState&, const std::string& agent,
                    const std::string& text) override {
    std::scoped_lock lock(mu);
    notes.emplace_back(agent, text);
  }
  void post_tolka_event(const std::string& agent, std::uint64_t, const Health&) override {
    std::scoped_lock lock(mu);
    connected.push_back(agent);
  }
  // The windows' wake: a fresh snapshot, counted.
  void post_event() override {
    if (auto s = state.lock()) tolka_social::publish_fresh(*s);
    wakes.fetch_add(1);
  }
  TranscriptItem thread_line(const ContactBook&, std::string_view thread,
                             const Line& line) const override {
    TranscriptItem item;
    item.id = line.id;
    item.text = std::string(thread) + ":" + line.text;
    return item;
  }

  std::weak_ptr<tolka_social::SocialState> state;
  std::mutex mu;
  std::vector<std::string> delivered;
  std::vector<Sent> sent;
  std::vector<Contact> workers;
  std::vector<std::pair<std::string, std::string>> notes;
  std::vector<std::string> connected;
  std::atomic<int> wakes{0};
};

struct ChatFixture {
  ChatFixture() {
    views->state = state;
    chat = std::make_shared<const ChatJobs>(ChatJobs{state, directory, channels, net, views,
                                                     [c = clock] { return c->now(); },
                                                     [a = active] { return a->load(); }});
  }

  std::shared_ptr<tolka_social::SocialState> state = std::make_shared<tolka_social::SocialState>();
  std::shared_ptr<FakeDirectory> directory = std::make_shared<FakeDirectory>();
  std::shared_ptr<FakeChannels> channels = std::make_shared<FakeChannels>();
  std::shared_ptr<FakeNet> net = std::make_shared<FakeNet>();
  std::shared_ptr<RecordingViews> views = std::make_shared<RecordingViews>();
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  std::shared_ptr<std::atomic<bool>> active = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<const ChatJobs> chat;
};

}  // namespace korvo::gui::session_view::testing
