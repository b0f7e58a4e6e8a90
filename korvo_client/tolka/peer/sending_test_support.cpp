// korvo_client/tolka/peer/sending_test_support.cpp — the sending tests' device and its log.
#include "korvo_client/tolka/peer/sending_test_support.h"

#include <gtest/gtest.h>

#include <asio/ip/address_v4.hpp>
#include <utility>

#include "korvo_client/json.h"
#include "korvo_client/tolka/store_test_support.h"

namespace korvo_client::tolka::peer::testing {

// Builds a complete local peer on loopback, with its own stores in a temporary directory and a log
// of the requests it answered. Each answered call reaches the log as the method, a space and the
// params' JSON text, so tests can compare key order as well as values. Devices must befriend each
// other before they can exchange lines as contacts.
void AnsweredLog::push(const std::string& method, const Json& params) {
  std::scoped_lock lock(mu_);
  entries_.push_back(method + " " + params.dump());
}

std::vector<std::string> AnsweredLog::take() {
  std::scoped_lock lock(mu_);
  return std::exchange(entries_, {});
}

Device::Device(std::string nickname)
    : dir(tmp.path() / "tolka"),
      db(store_test::open_db(tmp.path())),
      directory(contacts::Directory::open(db, dir)),
      chats(chat::Chats::open(db, dir)),
      channels(channels::Channels::open(db, dir)),
      name(std::move(nickname)) {
  // Port 0 lets the system choose a free port, so several devices can run in one test. The answer
  // hook captures its own reference to the log.
  auto built = Local::build(
      Options{.dir = dir,
              .nickname = name,
              .relays = std::vector<std::string>{},
              .directory = directory,
              .chats = chats,
              .channels = channels,
              .on_event = hook_into(events),
              .on_answered =
                  [log = answered](
                      const std::string&, const std::string& method, const Json& params,
                      const std::expected<Json, wire::WireError>&) { log->push(method, params); },
              .taking_calls = true,
              .bind_addr = korvo_p2p::UdpEndpoint(asio::ip::address_v4::loopback(), 0)});
  EXPECT_TRUE(built.has_value()) << built.error().message();
  // A failed build is recorded without stopping the constructor, and `peer` then stays null.
  if (built) peer = *built;
}

Device::~Device() = default;

const std::string& Device::id() const { return peer->id(); }

contacts::Contact Device::as_contact() const {
  return contacts::Contact{.id = peer->id(), .name = name, .ticket = peer->node().ticket()};
}

// Contacts are added on both sides, each with the other's current ticket, so both peers must be
// running. A failed assertion returns from this function only, not from the calling test.
void Device::befriend(Device& other) {
  ASSERT_TRUE(directory->add(other.id(), other.name, other.peer->node().ticket()).has_value());
  ASSERT_TRUE(other.directory->add(id(), name, peer->node().ticket()).has_value());
}

std::string Device::query(const std::string& sql) { return store_test::query(db, sql); }

}  // namespace korvo_client::tolka::peer::testing
