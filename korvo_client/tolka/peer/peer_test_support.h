// korvo_client/tolka/peer/peer_test_support.h — what the peer service's tests share: a device's
// three chat stores on a database of its own, the service built on them as the local peer builds
// it, a record of every event it raised, fresh device IDs, and a home for a whole local peer.
//   PeerFixture b;
//   b.directory->add(a, "A", std::nullopt);
//   EXPECT_EQ(b.call(a, "chat.send", {{"content", "hi"}}), Json::object());
#pragma once

#include <gtest/gtest.h>

#include <asio/ip/address_v4.hpp>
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
#include "korvo_client/tolka/peer/local.h"
#include "korvo_client/tolka/peer/service.h"
#include "korvo_client/tolka/store_test_support.h"
#include "korvo_p2p/keys.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::peer::testing {

// A device ID of a fresh key: a valid Ed25519 point, as tickets need.
inline std::string new_device_id() {
  return korvo_p2p::SecretKey::generate().public_id().to_string();
}

// Every event, in the order raised; safe from any thread.
class EventLog {
 public:
  void push(Event e) {
    std::scoped_lock lock(mu_);
    events_.push_back(std::move(e));
  }
  std::vector<Event> take() {
    std::scoped_lock lock(mu_);
    return std::exchange(events_, {});
  }

 private:
  std::mutex mu_;
  std::vector<Event> events_;
};

inline EventHook hook_into(const std::shared_ptr<EventLog>& log) {
  return [log](Event e) { log->push(std::move(e)); };
}

struct PeerFixture {
  korvo_testing::TempDir tmp;
  korvo_db::Db db = store_test::open_db(tmp.path());
  std::shared_ptr<contacts::Directory> directory = contacts::Directory::open(db, tmp.path());
  std::shared_ptr<chat::Chats> chats = chat::Chats::open(db, tmp.path());
  std::shared_ptr<channels::Channels> channels = channels::Channels::open(db, tmp.path());
  std::string self = new_device_id();
  std::shared_ptr<DaemonList> daemons = std::make_shared<DaemonList>();
  std::shared_ptr<Presence> presence = std::make_shared<Presence>();
  std::shared_ptr<std::atomic<bool>> taking_calls = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
  PeerService service{ServiceParts{.id = self,
                                   .nickname = "B",
                                   .daemons = daemons,
                                   .presence = presence,
                                   .taking_calls = taking_calls,
                                   .directory = directory,
                                   .chats = chats,
                                   .channels = channels,
                                   .on_event = hook_into(events),
                                   .on_answered = {}}};

  std::expected<Json, wire::WireError> call(const std::string& caller, const std::string& method,
                                            const Json& params = Json::object()) {
    return service.handle(caller, method, params);
  }

  // Rows of one SQL query, as the sqlite3 shell prints them.
  std::string query(const std::string& sql) { return store_test::query(db, sql); }
};

// One device's configuration directory: its stores, and the options of a local peer on them,
// bound to 127.0.0.1 without relays.
struct Home {
  korvo_testing::TempDir tmp;
  korvo_db::Db db = store_test::open_db(tmp.path());
  std::shared_ptr<contacts::Directory> directory = contacts::Directory::open(db, tmp.path());
  std::shared_ptr<chat::Chats> chats = chat::Chats::open(db, tmp.path());
  std::shared_ptr<channels::Channels> channels = channels::Channels::open(db, tmp.path());
  std::shared_ptr<EventLog> events = std::make_shared<EventLog>();

  Options options(std::string nickname) const {
    return Options{.dir = tmp.path() / "tolka",
                   .nickname = std::move(nickname),
                   .relays = std::vector<std::string>{},
                   .directory = directory,
                   .chats = chats,
                   .channels = channels,
                   .on_event = hook_into(events),
                   .on_answered = {},
                   .taking_calls = true,
                   .bind_addr = korvo_p2p::UdpEndpoint(asio::ip::address_v4::loopback(), 0)};
  }

  std::shared_ptr<Local> build(std::string nickname) const {
    auto built = Local::build(options(std::move(nickname)));
    EXPECT_TRUE(built.has_value()) << built.error().message();
    return built ? *built : nullptr;
  }
};

inline std::expected<Json, wire::WireError> refused(std::string code, std::string message) {
  return std::unexpected(wire::WireError(std::move(code), std::move(message)));
}

inline std::expected<Json, wire::WireError> empty_answer() { return Json::object(); }

}  // namespace korvo_client::tolka::peer::testing

namespace korvo_client::tolka::peer {
inline void PrintTo(const Line& e, std::ostream* os) {
  *os << "Line(" << e.thread << ", " << e.from << ", " << e.who << ", " << e.text << ", "
      << e.channel.value_or("-") << ")";
}
inline void PrintTo(const Knock& e, std::ostream* os) { *os << "Knock(" << e.id << ")"; }
inline void PrintTo(const Mention& e, std::ostream* os) {
  *os << "Mention(" << e.thread << ", " << e.agent << ", " << e.name << ")";
}
}  // namespace korvo_client::tolka::peer

namespace korvo_client::tolka::wire {
inline void PrintTo(const WireError& e, std::ostream* os) { *os << e.code << ": " << e.message; }
}  // namespace korvo_client::tolka::wire
