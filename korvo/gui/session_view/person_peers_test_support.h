// korvo/gui/session_view/person_peers_test_support.h — this device's person side with a peer of
// its own, for the tests against other devices on 127.0.0.1: the fixture starts the peer through
// the chat state's links. Compiled once (person_peers_test_support.cpp); a person's device is in
// served_person_test_support.h, the mention tests' channel in mention_test_support.h.
//   PeerFixture f;
//   if (!f.start()) GTEST_SKIP() << "a peer already runs in this process";
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/session_view/person_test_support.h"

namespace korvo::gui::session_view::testing {

// This device: the person side on its own stores, with its peer started through the links.
struct PeerFixture {
  PeerFixture();
  ~PeerFixture();
  PeerFixture(const PeerFixture&) = delete;
  PeerFixture& operator=(const PeerFixture&) = delete;

  // Starts this device's peer; false when the process already runs another one.
  bool start();
  std::string id() const;
  std::shared_ptr<const tolka_social::SocialSnapshot> snap() const;
  void open(tolka_social::OpenThread thread);
  // Waits for every job that the chat started.
  void settle();
  std::optional<tolka_social::Presence> presence(const std::string& id);
  tolka_social::ContactRetry retry(const std::string& id);
  std::vector<std::string> outbox(const std::string& id);

  korvo_testing::TempDir dir;
  korvo_client::tolka::Stores stores;
  std::shared_ptr<tolka_social::SocialState> state;
  std::shared_ptr<TestClock> clock;
  std::shared_ptr<std::atomic<bool>> active;
  std::shared_ptr<PersonChat> chat;
};

// The texts of `lines`, in order.
std::vector<std::string> texts_of(const std::vector<Line>& lines);

}  // namespace korvo::gui::session_view::testing
