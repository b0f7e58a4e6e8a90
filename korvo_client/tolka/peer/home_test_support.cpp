// korvo_client/tolka/peer/home_test_support.cpp — a device's home for the local peer's tests,
// compiled once for every test file.
#include "korvo_client/tolka/peer/home_test_support.h"

#include <asio/ip/address_v4.hpp>

#include <utility>
#include <vector>

namespace korvo_client::tolka::peer::testing {

Home::Home()
    : db(store_test::open_db(tmp.path())),
      directory(contacts::Directory::open(db, tmp.path())),
      chats(chat::Chats::open(db, tmp.path())),
      channels(channels::Channels::open(db, tmp.path())),
      events(std::make_shared<EventLog>()) {}

Home::~Home() = default;

Options Home::options(std::string nickname) const {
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

std::shared_ptr<Local> Home::build(std::string nickname) const {
  auto built = Local::build(options(std::move(nickname)));
  EXPECT_TRUE(built.has_value()) << built.error().message();
  return built ? *built : nullptr;
}

}  // namespace korvo_client::tolka::peer::testing
