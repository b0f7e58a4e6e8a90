// korvo_client/tolka/peer/peer_test_support.h — what the peer service's tests share: a device's
// three chat stores on a database of its own, the service built on them as the local peer builds
// it, a record of every event it raised, fresh device IDs, and a home for a whole local peer.
//   PeerFixture b;
//   b.directory->add(a, "A", std::nullopt);
//   EXPECT_EQ(b.call(a, "chat.send", {{"content", "hi"}}), Json::object());
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <expected>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/peer/service.h"
#include "korvo_client/tolka/store_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::peer::testing {

// What the service answers one call with.
using Answer = std::expected<Json, wire::WireError>;

// A device ID of a fresh key: a valid Ed25519 point, as tickets need.
std::string new_device_id();

// Every event, in the order raised; safe from any thread.
class EventLog {
 public:
  EventLog();
  ~EventLog();

  void push(Event e);
  std::vector<Event> take();

 private:
  std::mutex mu_;
  std::vector<Event> events_;
};

EventHook hook_into(const std::shared_ptr<EventLog>& log);

struct PeerFixture {
  PeerFixture();
  ~PeerFixture();

  korvo_testing::TempDir tmp;
  korvo_db::Db db;
  std::shared_ptr<contacts::Directory> directory;
  std::shared_ptr<chat::Chats> chats;
  std::shared_ptr<channels::Channels> channels;
  std::string self;
  std::shared_ptr<DaemonList> daemons;
  std::shared_ptr<Presence> presence;
  std::shared_ptr<std::atomic<bool>> taking_calls;
  std::shared_ptr<EventLog> events;
  PeerService service;

  Answer call(const std::string& caller, const std::string& method,
              const Json& params = Json::object());

  // Rows of one SQL query, as the sqlite3 shell prints them.
  std::string query(const std::string& sql);
};

Answer refused(std::string code, std::string message);

Answer empty_answer();

}  // namespace korvo_client::tolka::peer::testing

namespace korvo_client::tolka::peer {
void PrintTo(const Line& e, std::ostream* os);
void PrintTo(const Knock& e, std::ostream* os);
void PrintTo(const Mention& e, std::ostream* os);
}  // namespace korvo_client::tolka::peer

namespace korvo_client::tolka::wire {
void PrintTo(const WireError& e, std::ostream* os);
}  // namespace korvo_client::tolka::wire

// Checking an answer or the events with EXPECT_EQ compiles their comparison and the printers of
// what they hold: compiled once, in peer_test_support.cpp, instead of in each test file.
extern template ::testing::AssertionResult testing::internal::CmpHelperEQ(
    const char*, const char*, const korvo_client::tolka::peer::testing::Answer&,
    const korvo_client::tolka::peer::testing::Answer&);
extern template ::testing::AssertionResult testing::internal::CmpHelperEQ(
    const char*, const char*, const korvo_client::tolka::peer::testing::Answer&,
    const korvo_client::Json&);
extern template ::testing::AssertionResult testing::internal::CmpHelperEQ(
    const char*, const char*, const std::vector<korvo_client::tolka::peer::Event>&,
    const std::vector<korvo_client::tolka::peer::Event>&);
